// The field object: names, copies, its value and width, and the SQL texts and queries it builds
// for one column, on both engines.

#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTables_cls.h"

#include "LedgerFieldTest.h"
#include "LedgerTestSupport.h"

#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"

#include <functional>

namespace {

// The type codes in these tests match the columns of the Ledger table: -2 for Code, -3 for Note, 0
// for N, -1 for Amount, -5 for D, -4 for Pic and -7 for Flag. The code is not checked against the
// database, so a wrong one changes the SQL that the field builds.
std::unique_ptr<TField> fieldOf(const QString &table, const QString &name, qint16 type)
{
    auto field = std::make_unique<TField>();
    field->FatherTable = table;
    field->setName_Str(name);
    field->setType_int(type);
    return field;
}

} // namespace

// ---- without a database -----------------------------------------------------------------------

TEST(TField, FullNamesTakeTheGivenPrefixElseTheOwner)
{
    // A given prefix wins over the owner, and with neither the dot is left out too. GetFullName2
    // puts brackets around the column name only, so owner "T" with prefix "U" gives "U.[Code]".
    const struct
    {
        QString owner;
        QString prefix;
        QString fullName;
        QString fullName2;
    } cases[] = {
        {QString(), QString(), "Code", "[Code]"},
        {"T", QString(), "T.Code", "T.[Code]"},
        {"T", "U", "U.Code", "U.[Code]"},
        {QString(), "U", "U.Code", "U.[Code]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.owner + QLatin1Char('|') + c.prefix).toStdString());
        const auto field = fieldOf(c.owner, QStringLiteral("Code"), -2);
        EXPECT_EQ(field->GetFullName(c.prefix), c.fullName);
        EXPECT_EQ(field->GetFullName2(c.prefix), c.fullName2);
    }
}

// setValue neither adopts nor copies the object it is given. It only makes sure that the field has
// a value object, so callers change the value through Value() and may keep that address across
// later setValue calls.
TEST(TField, ValueSetKeepsTheFieldsOwnValueObject)
{
    TField field;
    TFieldValue other;
    other.setFieldValue_str(QStringLiteral("other"));

    field.setValue(other);
    TFieldValue *const own = &field.Value();
    EXPECT_NE(own, &other);
    // The text is empty and not "other", which shows that nothing was taken from the argument.
    EXPECT_EQ(own->FieldValue_str(), QString()) << "a field without a value gets an empty one";

    own->setFieldValue_str(QStringLiteral("mine"));
    // The second call meets a field that already has a value object. Both the address and the text
    // "mine" must survive it.
    field.setValue(other);
    EXPECT_EQ(&field.Value(), own);
    EXPECT_EQ(field.Value().FieldValue_str(), QStringLiteral("mine"));
}

// ---- on a database -----------------------------------------------------------------------------

class FieldTest : public LedgerFieldTest
{
protected:
    void SetUp() override
    {
        LedgerFieldTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, and control
        // comes back here. Without this check the CREATE TABLE would run on a database that is not
        // ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // There is one column for each kind of type the field object tells apart, so a single
        // table serves the condition, prompt and count tests.
        exec("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(255), Note MEMO, "
             "N Integer, Amount Double, D Date, Pic OLEOBJECT, Flag Integer)");
    }

    void addLedgerRow(const QString &code, const QString &n)
    {
        // The code is turned into a quoted literal, while n goes in as bare SQL text and has to be
        // a number or NULL. The other columns stay NULL.
        exec(QStringLiteral("INSERT INTO Ledger (Code, N) VALUES (%1, %2)").arg(quoted(code), n));
    }
};

// The field's type decides how the value is written. Each condition is run against real rows,
// because the count proves that the database understood the literal, which comparing texts could
// not.
TEST_P(FieldTest, GetWhereSqlWritesALiteralTheDatabaseReadsAsTheValue)
{
    ASSERT_TRUE(gDBBase->OpenConnection()); // the schema editor comes with the first connection
    // The value 12 appears as N in the first row and as Code in the second. The text type and the
    // number type must each find exactly one row with it, though not the same one.
    exec("INSERT INTO Ledger (Code, Note, N, Amount, D) VALUES ('O''Brien', 'x', 12, 1.5, '2009-01-01 00:00:00')");
    exec("INSERT INTO Ledger (Code, Note, N, Amount, D) VALUES ('12', 'it''s', 7, 2, '2010-05-06 00:00:00')");

    const struct
    {
        QString column;
        qint16 type;
        QString value;
        bool withOwner;
        qint64 rows; // rows the condition selects
    } cases[] = {
        {"Code", -2, "O'Brien", false, 1},
        {"Code", -2, "12", true, 1},
        {"Code", -2, "' or '1'='1", false, 0},
        {"Note", -3, "it's", true, 1},
        {"N", 0, "12", false, 1},
        {"N", 0, "12 or 1=1", false, 0}, // not a number: a text literal, never SQL
        {"Amount", -1, "1.5", true, 1},
        {"D", -5, "2009-01-01", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.column + QLatin1Char('=') + c.value).toStdString());
        const auto field = fieldOf(QStringLiteral("Ledger"), c.column, c.type);
        const QString where = field->GetWhereSQL(c.withOwner, c.value);
        // The column name must come bare or with its owner, as asked. This is checked before the
        // jump below, so it also holds for the case that PostgreSQL does not run.
        EXPECT_TRUE(where.startsWith((c.withOwner ? QStringLiteral("Ledger.") : QString()) + c.column + QLatin1Char('=')))
            << where.toStdString();
        const qint64 expected = c.rows;
        // The server refuses a text compared with a number, which is all it needs to do here.
        if (c.type == 0 && c.value.contains(QLatin1Char(' ')) && GetParam() == Engine::PostgreSQL)
            continue;
        // A value that broke out of its literal would count more rows than expected: "' or '1'='1"
        // would match both rows instead of none.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE ") + where).toLongLong(), expected);
    }
}

TEST_P(FieldTest, GetWhereSqlEdges)
{
    ASSERT_TRUE(gDBBase->OpenConnection());
    auto field = fieldOf(QString(), QStringLiteral("N"), 0);
    // When the owner is asked for but not set, the whole condition is empty, not just the prefix.
    // A caller has to expect an empty text before putting it behind WHERE.
    EXPECT_EQ(field->GetWhereSQL(true, QStringLiteral("1")), QString()) << "no owner to prefix";

    // An empty argument stands for the field's current value and not for a search for empty text.
    // As type 0 is a number, 12 is written without quotes.
    field->Value().setFieldValue_str(QStringLiteral("12"));
    EXPECT_EQ(field->GetWhereSQL(false, QString()), QStringLiteral("N=12")) << "the current value";

    for (qint16 type : {qint16(-4), qint16(-7)}) {
        field->setType_int(type);
        EXPECT_EQ(field->GetWhereSQL(false, QStringLiteral("1")), QStringLiteral("N=")) << type;
    }
}

// The value b is stored twice and must come once, and the list runs downwards from c to a. The
// order is compared as it comes, without sorting, since it is part of the result.
TEST_P(FieldTest, ReadDistinctListGivesEachValueOnceHighestFirst)
{
    for (const char *code : {"b", "a", "b", "c"})
        addLedgerRow(QString::fromLatin1(code), QStringLiteral("1"));
    EXPECT_EQ(firstColumn(fieldOf(QStringLiteral("Ledger"), QStringLiteral("Code"), -2)->ReadDistinctList()),
              (QStringList{"c", "b", "a"}));
    // With neither an owner nor a usable name there is nothing to query. The answer is a null
    // recordset without a message, so callers have to test for null before reading.
    EXPECT_EQ(fieldOf(QString(), QStringLiteral(" "), -2)->ReadDistinctList(), nullptr);
    EXPECT_TRUE(messages->errors.isEmpty());
}

// The rows come from one of three sources: the stored query if the setting has the select flag,
// else the column's own prompt SQL, else its distinct values. The fragment may match anywhere and
// in either case, blanks around it are dropped, and %, _ and the backslash count as plain
// characters.
TEST_P(FieldTest, GetPromptDataMatchesTheTypedFragmentLiterally)
{
    // The codes are chosen so that a wildcard would give itself away. Read as a pattern, '%_ would
    // also find O'Neil and O'x, and a lone _ would find every code. A backslash taken as an escape
    // would let \d find Cd too.
    for (const char *code : {"O'%_1", "O'Neil", "O'x", "C:\\dir", "Cd", "plain"})
        addLedgerRow(QString::fromUtf8(code), QStringLiteral("1"));
    exec("INSERT INTO TSysInputData (DataOne, Rela) VALUES ('fixed one', 'K')");
    exec("INSERT INTO TSysInputData (DataOne, Rela) VALUES ('fixed two', 'K')");
    // Code 5 is the select factor alone, which allows the stored query. WithQuery and WithList are
    // not columns of Ledger, so their rows can only come from that query.
    addInputSetting("Ledger", "WithQuery", "Select Code from Ledger", 5);
    // The rows of this query come back unfiltered: the fragment "one" still answers "fixed two" as
    // well.
    addInputSetting("Ledger", "WithList", "Select DataOne from TSysInputData where Rela='K'", 5);
    // Code's stored setting does not offer its query: the column's own list is used.
    addInputSetting("Ledger", "Code", "Select DataOne from TSysInputData", 1);

    const struct
    {
        QString field;
        QString owner;
        QString fragment;
        QStringList rows; // sorted
    } cases[] = {
        {"Code", "Ledger", " '%_ ", {"O'%_1"}},
        {"Code", "Ledger", "\\d", {"C:\\dir"}},
        {"Code", "Ledger", "'n", {"O'Neil"}},
        {"Code", "Ledger", QString(), {"C:\\dir", "Cd", "O'%_1", "O'Neil", "O'x", "plain"}},
        {"WithQuery", "Ledger", "'%_", {"O'%_1"}},
        {"WithQuery", "Ledger", "_", {"O'%_1"}},
        {"WithList", "Ledger", "one", {"fixed one", "fixed two"}},
        {"Code", QString(), "x", {"<null set>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.field + QLatin1Char('|') + c.fragment).toStdString());
        // A new field for each case matters, because a field keeps the input settings it has read.
        auto field = fieldOf(c.owner, c.field, -2);
        QStringList rows = firstColumn(field->GetPromptData(c.fragment));
        // The order is not part of this check, and engines may sort quotes, case and punctuation
        // differently. Sorting here makes the lists comparable on both.
        rows.sort();
        EXPECT_EQ(rows, c.rows);
    }

    // The column's own prompt SQL, filtered by its name.
    auto prompted = fieldOf(QStringLiteral("Ledger"), QStringLiteral("Code"), -2);
    // This SQL already has a WHERE, so the filter must be joined to it and not start a second one.
    // "PLAIN" finds "plain", as the match ignores case.
    prompted->setcSelecr_Prompt_str(QStringLiteral("Select Code from Ledger where N=1"));
    EXPECT_EQ(firstColumn(prompted->GetPromptData(QStringLiteral("PLAIN"))), QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(messages->errors.isEmpty());
}

// The answer gives the number of rows and, of these, the empty ones. For Code both NULL and '' are
// empty, which makes 2 of 3, and for N the NULL makes 1 of 3.
TEST_P(FieldTest, GetDataInfoCountsRowsAndEmptyValues)
{
    // This row has NULL in the four columns that are counted, and Pic is NULL in the other two
    // rows as well. For types -4 and -7 the empty count is 0 all the same: it is not worked out
    // for them, so that 0 does not say that the column is filled.
    exec("INSERT INTO Ledger (Code, N, Pic, Flag) VALUES (NULL, NULL, NULL, NULL)");
    exec("INSERT INTO Ledger (Code, N, Flag) VALUES ('', 1, 1)");
    exec("INSERT INTO Ledger (Code, N, Flag) VALUES ('x', 2, 0)");

    const struct
    {
        QString column;
        qint16 type;
        QString owner;
        QString info;
    } cases[] = {
        {"Code", -2, "Ledger", QString::fromUtf8("总数量【3】其中空【2】")},
        {"N", 0, "Ledger", QString::fromUtf8("总数量【3】其中空【1】")},
        {"Pic", -4, "Ledger", QString::fromUtf8("总数量【3】其中空【0】")},
        {"Flag", -7, "Ledger", QString::fromUtf8("总数量【3】其中空【0】")},
        {"Code", -2, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        EXPECT_EQ(fieldOf(c.owner, c.column, c.type)->GetDataInfo(false), c.info);
    }
    // Neither a message nor a log row may appear. This would uncover a count that failed on some
    // type and had its error swallowed on the way to the answer.
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

// The key is compared with VFC_Tablename. Two rows share "O'Key", and the first one is loaded.
TEST_P(FieldTest, GetVFieldByKeyLoadsTheFirstRowOfTheKeyOrLeavesTheField)
{
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName, VFC_FiledType, VFC_ACtSQL, "
         "VFC_ACTWhere, VFC_ACtPara, VFC_SELGroup, VFC_ColsType, VFC_Tag, VFC_ExpTxt) VALUES ('O''Key', 'Total', "
         "'合计', -1, 'Select Sum(N) from Ledger', 'N>0', 'A=T.X', 'G', 1, 'tag', 'explained')");
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ColsType) VALUES ('O''Key', 'Second', 0)");
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName) VALUES ('Nulls', 'Bare')");

    TField field;
    // The method fills the object it is called on and returns that same object, so calls can be
    // chained. No new field is made.
    EXPECT_EQ(&field.GetVFieldByKEy(QStringLiteral("O'Key")), &field);
    EXPECT_EQ(field.Name_Str(), QStringLiteral("Total"));
    EXPECT_EQ(field.cViewName_str(), QString::fromUtf8("合计"));
    EXPECT_EQ(field.Type_int(), -1);
    // The stored names and the properties do not match by name: VFC_ACtSQL goes to the prompt SQL,
    // VFC_ACTWhere to Unique_Str and a VFC_ColsType of 1 to Unique_bol. Code that reads these
    // properties of a loaded field has to know this.
    EXPECT_EQ(field.cSelecr_Prompt_str(), QStringLiteral("Select Sum(N) from Ledger"));
    EXPECT_EQ(field.Unique_Str, QStringLiteral("N>0"));
    EXPECT_TRUE(field.Unique_bol());
    EXPECT_EQ(field.Tag, QStringLiteral("tag"));
    EXPECT_EQ(field.Exp_str, QStringLiteral("explained"));
    EXPECT_EQ(field.SQLpara, QString()) << "read by the report data builder itself";
    EXPECT_EQ(field.SameGroup, QString());

    // The same field is loaded again on purpose. NULL columns must overwrite what the first load
    // left, with an empty text, 0 or false, or the old caption and type would stay behind.
    field.GetVFieldByKEy(QStringLiteral("Nulls"));
    EXPECT_EQ(field.Name_Str(), QStringLiteral("Bare"));
    EXPECT_EQ(field.cViewName_str(), QString());
    EXPECT_EQ(field.Type_int(), 0);
    EXPECT_FALSE(field.Unique_bol());

    // An unknown key is no error and does not clear the field. The return value is the same in
    // both cases, so a caller cannot tell from it whether a row was found.
    const QString before = field.ToString();
    EXPECT_EQ(&field.GetVFieldByKEy(QStringLiteral("missing")), &field);
    EXPECT_EQ(field.ToString(), before);
    EXPECT_TRUE(messages->errors.isEmpty());
}

// Clone and TFields::AddItem copy different sets of members, and the table below fixes both sets.
TEST_P(FieldTest, CloneAndAddItemCopyTheirOwnSetsAndNeverTheValue)
{
    addInputSetting("Src", "Amount", "Select Code from Ledger", 5);
    TField source;
    // A member can only be seen as not copied if the source holds something other than the
    // default. NotView, the value, the input settings and the width are therefore given values of
    // their own below.
    fillEveryProperty(source);
    source.NotView = true;
    source.Value().setFieldValue_str(QStringLiteral("source value"));
    source.FieldInputt().setSQlstr(QStringLiteral("edited in memory")); // the copies read the stored one
    SetCurrentSignedInUserReader(nullptr); // nobody signed in: the width stays with the field
    source.setWidth(33);

    const std::shared_ptr<TField> cloned = source.Clone();
    TFields fields;
    // AddItem stores a copy and not the source itself, and Item counts from 1.
    ASSERT_TRUE(fields.AddItem(source, QString(), QString()));
    const std::shared_ptr<TField> added = fields.Item(1);

    using Read = std::function<QString(TField &)>;
    const auto text = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // A false demands that the copy differs from the source, so the table also fails when a member
    // starts to be copied. Whoever changes Clone or AddItem has to change the matching column
    // here. For the input settings, the clone answers with the text edited in memory, while the
    // added field does not.
    const struct
    {
        const char *member;
        Read read;
        bool byClone;
        bool byAddItem;
    } cases[] = {
        {"Name_Str", [](TField &f) { return f.Name_Str(); }, true, true},
        {"cViewName_str", [](TField &f) { return f.cViewName_str(); }, true, true},
        {"Type_int", [](TField &f) { return QString::number(f.Type_int()); }, true, true},
        {"Size_Int", [](TField &f) { return QString::number(f.Size_Int()); }, true, true},
        {"IsKey_bol", [&](TField &f) { return text(f.IsKey_bol()); }, true, true},
        {"DefaultValue_string", [](TField &f) { return f.DefaultValue_string(); }, true, true},
        {"NotNull_bol", [&](TField &f) { return text(f.NotNull_bol()); }, true, true},
        {"Bullable_bol", [&](TField &f) { return text(f.Bullable_bol()); }, true, true},
        {"Unique_bol", [&](TField &f) { return text(f.Unique_bol()); }, true, true},
        {"cMustInput_bol", [&](TField &f) { return text(f.cMustInput_bol()); }, true, true},
        {"cSelecr_Prompt_str", [](TField &f) { return f.cSelecr_Prompt_str(); }, true, true},
        {"Field_State", [](TField &f) { return QString::number(f.Field_State()); }, true, true},
        {"FatherTable", [](TField &f) { return f.FatherTable; }, true, true},
        {"Tag", [](TField &f) { return f.Tag; }, true, false},
        {"NotView", [&](TField &f) { return text(f.NotView); }, true, false},
        {"input settings", [](TField &f) { return f.FieldInputt().SQlstr(); }, true, false},
        {"Unique_Str", [](TField &f) { return f.Unique_Str; }, false, true},
        {"Exp_str", [](TField &f) { return f.Exp_str; }, false, true},
        {"SQLpara", [](TField &f) { return f.SQLpara; }, false, true},
        {"SameGroup", [](TField &f) { return f.SameGroup; }, false, true},
        {"Width", [](TField &f) { return QString::number(f.Width()); }, false, false},
        {"Value", [](TField &f) { return f.Value().FieldValue_str(); }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const QString original = c.read(source);
        // The comparison with the source is itself compared with the expected flag, so one line
        // covers both "equal" and "different".
        EXPECT_EQ(c.read(*cloned) == original, c.byClone) << original.toStdString();
        EXPECT_EQ(c.read(*added) == original, c.byAddItem) << original.toStdString();
    }

    // Each copy holds a value and input settings of its own.
    EXPECT_NE(&cloned->Value(), &source.Value());
    EXPECT_NE(&added->Value(), &source.Value());
    // A write through the clone must not reach the source. A shared value object would show "clone
    // value" here.
    cloned->Value().setFieldValue_str(QStringLiteral("clone value"));
    EXPECT_EQ(source.Value().FieldValue_str(), QStringLiteral("source value"));
    EXPECT_NE(&cloned->FieldInputt(), &source.FieldInputt());
    // The edit above marked the source's settings as changed. The clone carries that state too, so
    // its settings are still due to be saved.
    EXPECT_EQ(cloned->FieldInputt().State(), source.FieldInputt().State());
}

// Field_State picks the action: 5 inserts the row, 12 updates it and 7 deletes it. All three must
// hit the row of the same quoted names, or the update and the delete would miss the inserted row.
TEST_P(FieldTest, WriteToSysTableFindsTheRowOfNamesHoldingQuotes)
{
    exec("CREATE TABLE TSysFields (SysFieldID INTEGER PRIMARY KEY AUTOINCREMENT, Tablename VarWChar(255), "
         "SysSelect MEMO, SysFiledName VarWChar(255), SysFiledViewName VarWChar(255), SysMustInput Integer, "
         "SysVersion Integer, SysFieldType Integer, ElseAction MEMO)");
    const QString table = QStringLiteral("O'T");
    const auto field = fieldOf(table, QStringLiteral("It's"), -2);
    const auto row = [&] {
        // Version, select column and row count are joined into one text. A second row with the
        // same values would show as a count of 2, and with no row at all the text is empty.
        return scalar("SELECT SysVersion || '|' || SysSelect || '|' || COUNT(*) FROM TSysFields "
                      "WHERE Tablename='O''T' AND SysFiledName='It''s' GROUP BY SysVersion, SysSelect")
            .toString();
    };

    field->setField_State(5);
    // The prompt SQL is set only to show that it does not end up in SysSelect. That column
    // receives the unique flag as "False" or "True".
    field->setcSelecr_Prompt_str(QStringLiteral("select 'a'"));
    ASSERT_TRUE(field->WriteToSysTable(table, false));
    EXPECT_EQ(row(), QStringLiteral("1|False|1")) << "the unique flag, not the prompt SQL";

    field->setField_State(12);
    field->setUnique_bol(true);
    ASSERT_TRUE(field->WriteToSysTable(table, false));
    EXPECT_EQ(row(), QStringLiteral("2|True|1")) << "the existing row is updated";

    field->setField_State(7);
    ASSERT_TRUE(field->WriteToSysTable(table, false));
    // The count runs over the whole table, so it also catches a row left behind under a wrongly
    // quoted name.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysFields").toInt(), 0);
    EXPECT_TRUE(messages->errors.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(FieldTest);

// ---- what runs no SQL of its own ---------------------------------------------------------------

class FieldTextTest : public GlobalsTest
{
};

// SQLpara lists pairs parted by commas, with the column's own name on the left and the caller's
// name on the right. With "A=T.X,B=T.Y" the condition "T.X=5 or T.X=T.Y" becomes "A=5 or A=B". An
// empty left side, as in "=TU", names a table unknown to this query, and the clauses that use it
// are dropped.
TEST_P(FieldTextTest, GetSelectTranslatesTheCallersConditionAndDropsUnmappedClauses)
{
    const QString columnSql = QStringLiteral("Select A from V");
    // The expected SQL is built with the same InsertWhere that places conditions in a query. The
    // cases therefore test only the translated condition, down to its blanks, and not where it is
    // inserted.
    const auto inserted = [&](const QString &where) { return gSQLAnalyse->InsertWhere(columnSql, where); };
    const struct
    {
        const char *name;
        // Without pairs the caller's condition is ignored altogether, as none of its names could
        // be translated. In the "between" case the and of "Between 1 and 5" belongs to the clause,
        // so a cut there would leave half of it behind. If no clause remains, the SQL stays
        // without a condition.
        QString sqlPara;
        QString para;
        QString expected;
    } cases[] = {
        {"no caller condition", "A=T.X", QString(), columnSql},
        {"no parameters", QString(), "T.X=5", columnSql},
        {"mapped", "A=T.X", "T.X=5", inserted("A=5")},
        {"every occurrence, two items", "A=T.X,B=T.Y", "T.X=5 or T.X=T.Y", inserted("A=5 or A=B")},
        {"leading clause", "A=T.X,=TU", "(TU.D=3) and (T.X=5)", inserted("(A=5)")},
        {"last clause", "A=T.X,=TU", "(T.X=5) and (TU.D=3)", inserted(" (A=5) ")},
        {"between", "A=T.X,B=T.Y,=TU", "(T.X=5) and (TU.D Between 1 and 5) and (T.Y=2)",
         inserted("(A=5) and (B=2)")},
        {"between last", "A=T.X,=TU", "(T.X=5) and (TU.D Between 1 and 5)", inserted(" (A=5) ")},
        {"blank after the bracket", "A=T.X,=TU", "(T.X=5) and ( TU.D=3)", inserted(" (A=5) ")},
        {"unbalanced", "A=T.X,=TU", "((T.X=5) and (TU.D=3))", inserted(" (A=5) ")},
        {"nothing mapped", "A=T.X,=TU", "(TU.D=3)", columnSql},
        {"cannot be cut", "A=T.X,=TU", "T.X=1 and T.Y=2 and T.Z=3 and (TU.D Between 1 or 2)",
         inserted("A=1 and T.Y=2 and T.Z=3 and (.D Between 1 or 2)")},
        {"cut that removes nothing", "A=T.X,=TU", "T.X=1 and B=2 and (TU.Z Between 1 or 2)",
         inserted("A=1 and B=2 and (.Z Between 1 or 2)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TField field;
        field.setcSelecr_Prompt_str(columnSql);
        field.SQLpara = c.sqlPara;
        EXPECT_EQ(field.getSelect(c.para), c.expected);
    }

    TField conditioned;
    conditioned.setcSelecr_Prompt_str(columnSql);
    // Unique_Str serves as the column's own condition here, and it applies even when the caller
    // gives none. It goes in first and the caller's translated condition is then inserted into
    // that result, so both must hold.
    conditioned.Unique_Str = QStringLiteral("V.K=1");
    conditioned.SQLpara = QStringLiteral("A=T.X");
    EXPECT_EQ(conditioned.getSelect(QString()), inserted(QStringLiteral("V.K=1")));
    EXPECT_EQ(conditioned.getSelect(QStringLiteral("T.X=5")),
              gSQLAnalyse->InsertWhere(inserted(QStringLiteral("V.K=1")), QStringLiteral("A=5")));
}

// The caption comes from the global table list, looked up by the field's owner without regard to
// case: "ledger" finds "Ledger". An owner that is not listed, or none at all, gives an empty
// caption and no error.
TEST_P(FieldTextTest, TableCaptionAndTypeName)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = QStringLiteral("Ledger");
    table->setTableCaption(QStringLiteral("客户"));
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->UserTable->AddItem(table);

    EXPECT_EQ(fieldOf(QStringLiteral("ledger"), QStringLiteral("A"), 0)->GetTableName(), QStringLiteral("客户"));
    EXPECT_EQ(fieldOf(QStringLiteral("Other"), QStringLiteral("A"), 0)->GetTableName(), QString());
    EXPECT_EQ(fieldOf(QString(), QStringLiteral("A"), 0)->GetTableName(), QString());

    EXPECT_EQ(fieldOf(QString(), QStringLiteral("A"), -2)->TypeTostr(), QStringLiteral("文本"));
    EXPECT_EQ(fieldOf(QString(), QStringLiteral("A"), -7)->TypeTostr(), QStringLiteral("标志"));
    // A type code without a name raises trapped error 9 instead of answering an empty text, so
    // callers have to pass a known code.
    EXPECT_EQ(trappedErrorOf([] { fieldOf(QString(), QStringLiteral("A"), 1)->TypeTostr(); }).Number, 9);
}

// One engine is enough here, since the suite checks built texts and lookups in memory and compares
// no query results.
KORVANE_INSTANTIATE_ON_SQLITE(FieldTextTest);
