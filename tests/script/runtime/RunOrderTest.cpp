// The run object of a script node: the value of each kind of value item, formulas worked out left
// to right, field references reduced to column names, and the WHERE text of condition lists, run
// against a small ledger on both engines.

#include "script/runtime/RunOrder_Cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/reminds_cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QDate>
#include <QObject>

#include <optional>

namespace {

// A window as a script sees it: fields read by member name.
class FakeHost : public QObject
{
    Q_OBJECT
public:
    // Has to be invokable, because the run object is given a bare QObject and can reach this
    // method only by name. A name missing from values gives an empty text, and asked keeps the
    // names in call order.
    Q_INVOKABLE QString GetFieldValue(const QString &name)
    {
        asked << name;
        return values.value(name);
    }

    QHash<QString, QString> values;
    QStringList asked;
};

// "<connector>\view:<caption>" when a connector is given, then "#KR_Field_USE1.<column>", the
// operator code and caption, and the value item.
QString condition(const QString &column, const QString &code, const QString &caption, const QString &value,
                  const QString &connector = QString())
{
    // The connector belongs in front of its own condition. With "AND" the item begins
    // "AND\view:并且#KR_Field_USE1."; the first condition of a list is made without one.
    QString item;
    if (!connector.isEmpty())
        item = connector + QStringLiteral("\\view:并且");
    return item + QStringLiteral("#KR_Field_USE1.") + column + QStringLiteral("\\view:栏目#KS_") + code
           + QStringLiteral("\\view:") + caption + QStringLiteral("#KV_") + value + QStringLiteral("\\view:值");
}

// The condition items joined as the script editor joins them, closed by its placeholder.
QString conditionLine(const QStringList &items)
{
    // Two items A and B become "A#KVirADD_B#KVirADD_\view:.增加.". The closing placeholder marks the
    // end of the list, and conditions after it are not read.
    return items.join(QStringLiteral("#KVirADD_")) + QStringLiteral("#KVirADD_\\view:.增加.");
}

// The caption, not the code before it, decides the operator for a ledger column: code "=" with an
// unknown caption gives no comparison at all.
const QString kEqual = QStringLiteral(" = (等于)");

class RunOrderTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The ledger USE1 in the catalogue and in the database.
        auto ledger = std::make_shared<TTable_Cls>();
        // The ledger has to be known twice: the catalogue entry tells the run object how to write
        // a column's values, and the table lets the finished text be run. The type numbers must
        // agree with the CREATE TABLE below: -2 for the text MC, 0 for the number SL, -3 for the
        // memo BZ.
        ledger->TableName_str = QStringLiteral("USE1");
        const struct
        {
            const char *name;
            qint16 type;
        } columns[] = {{"MC", -2}, {"SL", 0}, {"BZ", -3}};
        for (const auto &c : columns)
            ledger->Fields_().Add(c.name, c.name, c.type, 0, false, QString(), false, true, false, false, QString(), 1,
                                  QString(), QStringLiteral("USE1"));
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->UserTable->AddItem(ledger);
        exec("CREATE TABLE USE1 (MC VarWChar(255) COLLATE NOCASE, SL Integer, BZ MEMO COLLATE NOCASE)");
        // SL doubles as the row's number in the expected results. Row 3 holds a quote, row 4 an
        // empty text and row 5 Null, which conditions on empty or filled text must tell apart. BZ
        // is never filled, so it is Null in all five rows.
        const std::pair<QVariant, QVariant> rows[] = {
            {QStringLiteral("x"), 1}, {QStringLiteral("abc"), 2}, {QStringLiteral("O'Brien"), 3},
            {QString(""), 4},         {QVariant(), 5},
        };
        // Bound values let the quote in O'Brien through unchanged and store the invalid variant as
        // Null.
        for (const auto &[name, amount] : rows)
            conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, ?2)", {name, amount});

        // Starts with no record sets; tests that read "Field_" items without a host add their own.
        run.RVars = std::make_shared<RunVars_Cls>();
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A record set in memory with the columns Price and Name and one row.
    static ado::RecordsetPtr runReset(const QVariant &price, const QVariant &name)
    {
        // The columns must be appended before Open, as no query supplies them. MoveFirst puts the
        // set back on its one row, where the run object reads it. An invalid variant as price or
        // name stays Null in the row.
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Fields().Append("Price", ado::adDouble);
        rs->Fields().Append("Name", ado::adWChar, 50);
        rs->Open();
        rs->AddNew();
        rs->Field("Price").setValue(price);
        rs->Field("Name").setValue(name);
        rs->Update();
        rs->MoveFirst();
        return rs;
    }

    // The values of SL of the rows the WHERE text selects, in order.
    QList<qint32> selected(const QString &where)
    {
        // The order by SL makes the result comparable with a fixed list. Running the text also
        // shows that the engine accepts it, which comparing strings alone would not.
        QList<qint32> amounts;
        for (ado::RecordsetPtr rs = open("SELECT SL FROM USE1 WHERE " + where + " ORDER BY SL", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            amounts << rs->Field(0).Value().toInt();
        return amounts;
    }

    RunOrder_Cls run;
    std::optional<TestMessageHandler> messages;
};

TEST_P(RunOrderTest, ValueItemsByPrefix)
{
    // The current user's display name is what SysVar_CurrUserName is expected to give.
    user.uExp = QStringLiteral("测试员");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // For "VInput_" the value is the text between the prefix and "\view:", so the caption is
    // ignored. For "Sys_" it is the other way round: "Sys_Now\view:[当天]" is worked out from the
    // caption, and a caption that is no placeholder comes back as it stands. An item with an
    // unknown prefix is returned whole, caption included.
    const struct
    {
        const char *item;
        QString value;
    } cases[] = {
        {"VInput_100", "100"},
        {"VInput_100\\view:一百", "100"},
        {"  VInput_7", "7"}, // leading blanks before the prefix
        {"Sys_Now\\view:[当天]", today},
        {"SysVar_CurrUserName\\view:[当前用户名称]", "测试员"},
        {"Sys_Caption\\view:报表", "报表"},  // a caption that is no placeholder
        {"Sys_[当天]", today},               // no caption: the text without "Sys_"
        {"plain text", "plain text"},
        {"Other_thing\\view:x", "Other_thing\\view:x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(run.RunAccount(QString::fromUtf8(c.item), nullptr), c.value);
    }
}

TEST_P(RunOrderTest, FieldItemsReadTheHostOrTheRunRecordSets)
{
    FakeHost host;
    host.values.insert("Price", "12.5");
    // The ledger name and the caption are cut off before the host is asked, so it sees just
    // "Price".
    EXPECT_EQ(run.RunAccount("Field_USE20230101120000.Price\\view:单价", &host), "12.5");
    EXPECT_EQ(host.asked, QStringList{"Price"});

    // Without a host: run record set 1 for "Field_", set 2 for "TmpField_".
    ado::RecordsetPtr first = runReset(3.5, "first");
    ado::RecordsetPtr second = runReset(QVariant(), "second");
    // The sets count by the order they are added: RESET_A is set 1 and B is set 2, whatever they
    // are called.
    run.RVars->AddReset(first, "RESET_A");
    run.RVars->AddReset(second, "B");
    EXPECT_EQ(run.RunAccount("Field_USE1.Price\\view:单价", nullptr), "3.5");
    EXPECT_EQ(run.RunAccount("Field_Name", nullptr), "first");
    EXPECT_EQ(run.RunAccount("TmpField_USE1.Name\\view:名称", nullptr), "second");
    EXPECT_EQ(run.RunAccount("TmpField_Price", nullptr), ""); // Null
    // The run object holds this same record set, so moving it here moves what the script reads.
    // Past the last row a field gives an empty text, not an error.
    first->MoveNext();
    ASSERT_TRUE(first->Eof());
    EXPECT_EQ(run.RunAccount("Field_USE1.Price", nullptr), "");

    // Faults reach the caller: a column the set lacks, a host without the member, no second set.
    EXPECT_THROW(run.RunAccount("TmpField_USE1.Missing", nullptr), TrappedError);
    QObject bare;
    // A host that is given is the one asked: without the member the call fails with error 438 and
    // does not fall back on the record sets, although set 1 is still there.
    EXPECT_EQ(trappedErrorOf([&] { run.RunAccount("Field_USE1.Price", &bare); }).Number, 438);
    run.RVars->ResetCol()->Remove(2);
    EXPECT_THROW(run.RunAccount("TmpField_Price", nullptr), TrappedError);
    // Without the run variables there is nothing to look a set up in, which shows as error 91,
    // object variable not set.
    run.RVars.reset();
    EXPECT_EQ(trappedErrorOf([&] { run.RunAccount("Field_Price", nullptr); }).Number, 91);
}

TEST_P(RunOrderTest, FormulasWorkLeftToRightWithoutPrecedence)
{
    FakeHost host;
    host.values.insert("SL", "4");
    host.values.insert("DJ", "2.5");
    // Operators apply in the order written, so 1 + 2 ⅹ 3 is (1 + 2) ⅹ 3 = 9. Texts that are not
    // numbers are joined by +. Operands may carry their own prefix, as in VInput_10 ÷ 4 = 2.5, to
    // which & appends 元. A month added to a date counts as 30 days: January 1 becomes January 31,
    // not February 1.
    const struct
    {
        const char *formula;
        const char *value;
    } cases[] = {
        {"VAut_1 + 2 ⅹ 3", "9"},
        {"VAut_abc + def", "abcdef"},
        {"VAut_Field_USE1.SL ⅹ Field_USE1.DJ\\view:金额", "10"},
        {"VAut_VInput_10 ÷ 4 & 元", "2.5元"},
        {"VAut_2020年1月1日 + 1月", "2020-01-31"},
        {"VAut_7", "7"},
        {"VInput_1 + 2", "1 + 2"}, // not a formula: a single item
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(run.RunAccount(QString::fromUtf8(c.formula), &host), QString::fromUtf8(c.value));
    }
    // A division by zero is raised to the caller as error 11; GetWhereSel, in contrast, turns such
    // a fault into a message and an empty text.
    EXPECT_EQ(trappedErrorOf([&] { run.RunAccount(QStringLiteral("VAut_1 ÷ 0"), &host); }).Number, 11);
}

// Works on text alone, so it needs neither the ledger nor an engine.
TEST(RunOrderFieldNames, FieldReferencesReduceToColumnNames)
{
    const RunOrder_Cls run;
    // A leading ledger name is dropped in either case of letters, leaving the column. After
    // "#KR_Field_" just that prefix goes and the ledger name stays. A name such as R12.JE does not
    // begin with USE and is returned unchanged.
    const struct
    {
        const char *reference;
        const char *column;
    } cases[] = {
        {"USE20230101120000.Name", "Name"},
        {"use1.Name", "Name"},
        {"#KR_Field_USE20230101120000.Amount", "USE20230101120000.Amount"},
        {"Amount", "Amount"},
        {"R12.JE", "R12.JE"},
        {"#KR_Field_use1.Amount", "#KR_Field_use1.Amount"}, // "USE" after "Field_" in capitals only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(run.GetFieldNameByStr(c.reference), c.column);
    }
}

TEST_P(RunOrderTest, ConditionListsBecomeWhereTexts)
{
    const QString isNull = QStringLiteral("为空(IsNUll) ");
    const QString notNull = QStringLiteral("不为空(Not NUll) ");
    // The texts are compared to the blank, including the three at the start. "Not like" B gives
    // rows 1 and 4 but not 5, since a comparison with Null is not true. In the AND/OR case SL >= 2
    // AND SL < 4 gives rows 2 and 3, and MC <> 'abc' adds 1 and 4; SQL's own precedence agrees
    // with the left-to-right reading there. A condition whose value is of an unsupported kind is
    // left out together with its connector.
    const struct
    {
        const char *what;
        QString line;
        QString where;
        QList<qint32> rows;  // the rows it selects
        bool runs = true;    // false: no condition on its own
    } cases[] = {
        {"equal text", conditionLine({condition("MC", "=", kEqual, "VInput_x")}), "   (USE1.[MC] = 'x') ", {1}},
        {"a quote stays inside the literal", conditionLine({condition("MC", "=", kEqual, "VInput_O'Brien")}),
         "   (USE1.[MC] = 'O''Brien') ", {3}},
        {"quote in like", conditionLine({condition("MC", "Like", " like (包含)", "VInput_'")}),
         "   (USE1.[MC] Like '%''%' ESCAPE '\\') ", {3}},
        {"like", conditionLine({condition("MC", "Like", " like (包含)", "VInput_B")}),
         "   (USE1.[MC] Like '%B%' ESCAPE '\\') ", {2, 3}},
        {"not like", conditionLine({condition("MC", "not Like", "not like(不包含)", "VInput_B")}),
         "   (Not USE1.[MC] Like '%B%' ESCAPE '\\') ", {1, 4}},
        {"empty text", conditionLine({condition("MC", "IsNUll", isNull, "")}),
         "   ((USE1.[MC] Is Null  OR USE1.[MC]='')) ", {4, 5}},
        {"filled text", conditionLine({condition("MC", "NotNull", notNull, "")}),
         "   ((USE1.[MC] Is not Null  And USE1.[MC]<>'')) ", {1, 2, 3}},
        {"empty number", conditionLine({condition("SL", "IsNUll", isNull, "")}), "   ((USE1.[SL] Is Null )) ", {}},
        {"empty memo", conditionLine({condition("BZ", "IsNUll", isNull, "")}),
         "   ((USE1.[BZ] Is Null  OR USE1.[BZ]='')) ", {1, 2, 3, 4, 5}},
        {"number", conditionLine({condition("SL", ">", " >  (大于)", "VInput_3")}), "   (USE1.[SL] > 3) ", {4, 5}},
        {"formula value, no blank after the bracket", conditionLine({condition("SL", "<=", " <=  (不大于)", "VAut_1+1")}),
         "   (USE1.[SL] <= 2)", {1, 2}},
        {"AND then OR, left to right",
         conditionLine({condition("SL", ">=", " >= (不小于)", "VInput_2"),
                        condition("SL", "<", " < (小于)", "VInput_4", "AND"),
                        condition("MC", "<>", " <> (不等于)", "VInput_abc", "OR")}),
         "   (USE1.[SL] >= 2)   AND (USE1.[SL] < 4)   OR (USE1.[MC] <> 'abc') ", {1, 2, 3, 4}},
        {"the placeholder ends the list",
         condition("MC", "=", kEqual, "VInput_x") + "#KVirADD_\\view:.增加.#KVirADD_"
             + condition("SL", "=", kEqual, "VInput_1", "AND"),
         "   (USE1.[MC] = 'x') ", {1}},
        {"an unknown caption gives the column alone", conditionLine({condition("SL", "=", "其他", "VInput_1")}),
         "   (USE1.[SL]) ", {}, false},
        {"a value of another kind adds nothing",
         conditionLine({condition("MC", "=", kEqual, "VInput_x"), condition("SL", "=", kEqual, "Sys_Now", "AND")}),
         "   (USE1.[MC] = 'x') ", {1}},
        {"a record set's field as value: left empty", conditionLine({condition("MC", "=", kEqual, "TmpField_USE1.MC")}),
         "   (USE1.[MC] = '') ", {4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString where = run.GetWhereSel(c.line, nullptr);
        EXPECT_EQ(where, c.where);
        // A column standing alone is compared as text but not run, as it makes no comparison.
        if (c.runs) {
            EXPECT_EQ(selected(where), c.rows);
        }
    }
    // A fault would also give an empty text and a message; no message over the whole loop shows
    // that no case took that path.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(RunOrderTest, ContainsConditionsMatchWildcardsAsThemselves)
{
    // These come on top of the five rows of SetUp, so row 2 with "abc" is present too and would
    // betray an underscore taken as a wildcard.
    for (const auto &[name, amount] : {std::pair{"5%", 6}, {"a_c", 7}, {"abc%_'x", 8}})
        conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, ?2)", {QString::fromUtf8(name), amount});
    // Unescaped, "%" would match any filled text, and "a_c" would find "abc" in rows 2 and 8 as
    // well. With the wildcards escaped, "a_c" finds row 7 alone, and "%_'" finds row 8, where the
    // three characters stand together.
    const struct
    {
        const char *value;
        QList<qint32> rows;
    } cases[] = {
        {"%", {6, 8}},
        {"_", {7, 8}},
        {"a_c", {7}},
        {"%_'", {8}},
        {"'", {3, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QStringLiteral("VInput_") + QString::fromUtf8(c.value);
        EXPECT_EQ(selected(run.GetWhereSel(conditionLine({condition("MC", "Like", " like (包含)", value)}), nullptr)),
                  c.rows);
        const QString notLike = run.GetWhereSel(conditionLine({condition("MC", "not Like", "not like(不包含)", value)}), nullptr);
        // Without this check an empty result would pass the loop below unnoticed. Rows missing
        // from both lists are allowed, as row 5 with its Null is.
        EXPECT_FALSE(selected(notLike).isEmpty());
        for (const qint32 row : c.rows)
            EXPECT_FALSE(selected(notLike).contains(row)) << row;
    }
}

TEST_P(RunOrderTest, WhereTextTakesFieldValuesAndSavedQueries)
{
    FakeHost host;
    host.values.insert("MC", "abc");
    // The value is fetched from the host while the text is built and is then quoted like a typed
    // one, because MC is a text column.
    EXPECT_EQ(run.GetWhereSel(conditionLine({condition("MC", "=", kEqual, "Field_USE1.MC")}), &host),
              "   (USE1.[MC] = 'abc') ");

    // The saved query is looked up by its name, so it must be in gReminds before the condition is
    // read. Its filter SL < 3 is what later selects rows 1 and 2.
    const auto query = gReminds->Add(7, QStringLiteral("两条"), QString(), QStringLiteral("USE1.SL"), QString(),
                                     QDateTime(), QStringLiteral("USE1.SL < 3"), QString(), QString(), 0,
                                     QStringLiteral("USE1"), QString(), false, QString(), QString(), QString());
    const QString where =
        run.GetWhereSel(conditionLine({condition("SL", "In", "In 在之中", "VInput_ 两条 ")}), nullptr);
    EXPECT_EQ(where, "   (USE1.[SL] In ( " + query->GetSQL(QString()) + ")) ");
    EXPECT_EQ(selected(where), (QList<qint32>{1, 2}));
}

TEST_P(RunOrderTest, TmpFieldConditionWithoutLedgerFieldStaysAsWritten)
{
    // With "TmpField_" on the left there is no ledger column whose type could shape the value.
    // Both names and the operator code go into the text as they are. No record set is read, and
    // none is present here.
    const QString line = conditionLine({"#KR_TmpField_R1.JE\\view:金额#KS_>\\view: >  (大于)#KV_TmpField_R2.JE\\view:值"});
    EXPECT_EQ(run.GetWhereSel(line, nullptr), "   (TmpField_R1.JE>TmpField_R2.JE) ");
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(RunOrderTest, FaultyConditionsShowTheScriptErrorAndGiveNoWhereText)
{
    const struct
    {
        const char *what;
        // The last line begins with a good condition and still gives no text: one faulty part
        // discards the whole list, so no half-built filter is returned.
        QString line;
    } cases[] = {
        {"no operator", conditionLine({"#KR_Field_USE1.MC\\view:名称#KV_VInput_x\\view:x"})},
        {"no value", conditionLine({"#KR_Field_USE1.MC\\view:名称#KS_=\\view: = (等于)"})},
        {"no such field", conditionLine({condition("XX", "=", kEqual, "VInput_x")})},
        {"no such saved query", conditionLine({condition("SL", "In", "In 在之中", "VInput_nothing")})},
        {"a failing formula", conditionLine({condition("SL", "=", kEqual, "VAut_1 ÷ 0")})},
        {"a connector without a condition", conditionLine({condition("MC", "=", kEqual, "VInput_x"), "AND\\view:并且"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that the count below belongs to this case alone. The answer is
        // queued before the call because the message comes up inside it.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_EQ(run.GetWhereSel(c.line, nullptr), "");
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        // The prompt is the same for all these faults and does not say which one occurred;
        // SCOPED_TRACE names the case instead.
        EXPECT_EQ(MessageBoxService::requests().first().prompt, "Err:GetWhereSel   脚本运行错误!");
    }
}

// Supplies the engine parameter for the TEST_P cases above; the plain TEST for field names runs
// without it.
KORVANE_INSTANTIATE_ON_ENGINES(RunOrderTest);

} // namespace

#include "RunOrderTest.moc"
