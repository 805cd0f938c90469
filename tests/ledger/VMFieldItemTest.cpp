// A virtual classification field: the conditions it builds for a chosen value, the fixed text
// forms it parses and the descriptions it gives the designer.

#include "ledger/VMFieldItem_Cls.h"

#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "query/reminds_cls.h"
#include "shell/Main_bas.h"

#include "LedgerTestSupport.h"
#include "support/globals/GlobalsTest.h"

namespace {

// The table's name is passed as the field's owner, so that the field can be traced back to its
// ledger when a condition or a description is built.
std::shared_ptr<TField> addItemField(TTable_Cls &table, const QString &name, const QString &caption, qint16 type)
{
    return table.Fields_().Add(name, caption, type, 0, false, QString(), false, false, false, false, QString(), 1,
                               QString(), table.TableName_str);
}

std::shared_ptr<TTable_Cls> itemLedger(const QString &name, const QString &caption)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(caption);
    table->TableType_int = 2;
    return table;
}

// An item relating the main column to USE2.[BH] by the label; values listed from USE2.MC.
VMFieldItem_Cls itemOn(const QString &mainColumn, const QString &label, const QString &mainTable = "USE1")
{
    VMFieldItem_Cls item;
    item.setVMFieldSubSQL("select MC from USE2");
    // For column N and the label for equality this gives "USE1.[N][ = (等于)]USE2.[BH]": main
    // column, label and source column in three bracket pairs, which is the form the item takes
    // apart again.
    item.setVMFieldRelSql(mainTable + ".[" + mainColumn + "][" + label + "]USE2.[BH]");
    return item;
}

// The program's globals with a catalogue of two ledgers: USE1 (客户) with columns N integer,
// T text, M memo and D date, and USE2 (分类) with BH text and MC text.
class VMFieldItemTest : public GlobalsTest
{
protected:
    // The checks stop the setup when the base was skipped or failed, before the globals are
    // touched. There is one column for each kind of value that the conditions treat differently.
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        const auto main = gDBBase->UserTable->AddItem(itemLedger("USE1", "客户"));
        addItemField(*main, "N", "数量", 0);
        addItemField(*main, "T", "名称", -2);
        addItemField(*main, "M", "备注", -3);
        addItemField(*main, "D", "日期", -5);
        const auto source = gDBBase->UserTable->AddItem(itemLedger("USE2", "分类"));
        addItemField(*source, "BH", "编号", -2);
        addItemField(*source, "MC", "类名", -2);
    }

    // The literals of the file database (1) or of the server database (2), without a connection.
    void useEngineType(qint32 type)
    {
        // The type and the editing object are changed together, so that both describe the same
        // engine; setting one alone would leave the literals and the type at odds.
        gDBBase->DB_ISType_ = type;
        if (type == 1)
            gDBEdit = std::make_shared<DB_Edit_Accsee_Cls>();
        else
            gDBEdit = std::make_shared<DB_Edit_MSSQL_Cls>();
    }
};

// A month stands for the span from its first second to its last, and the label picks the end to
// compare with: less than and not less than use the first day, greater than and not greater than
// use 23:59:59 on the last, equality uses both. Text counts as empty when it is Null or '', so
// both are tested. A label that is not known leaves the bare column, and the labels that make no
// sense for a month give no condition.
TEST_P(VMFieldItemTest, EveryLabelOnEveryKindOfColumn)
{
    // {c} is the column; the date conditions are the file database's, the server's has "'" for "#".
    const struct
    {
        const char *label;
        const char *integer; // value 12
        const char *text;    // value O'K, on the text and on the memo column
        const char *date;    // value 2024年5月
    } cases[] = {
        {" = (等于)", "{c} = 12", "{c} = 'O''K'", "{c}  Between #2024-05-01# and  #2024-05-31 23:59:59#"},
        {" <> (不等于)", "{c} <> 12", "{c} <> 'O''K'", "{c} not Between #2024-05-01# and  #2024-05-31 23:59:59#"},
        {" < (小于)", "{c} < 12", "{c} < 'O''K'", "{c} <  #2024-05-01# "},
        {" >= (不小于)", "{c} >= 12", "{c} >= 'O''K'", "{c} >= #2024-05-01# "},
        {" >  (大于)", "{c} > 12", "{c} > 'O''K'", "{c} >  #2024-05-31 23:59:59# "},
        {" <=  (不大于)", "{c} <= 12", "{c} <= 'O''K'", "{c} <=  #2024-05-31 23:59:59# "},
        {" like (包含)", "{c} like '%12%'", "{c} like '%O''K%'", ""},
        {"not like(不包含)", "{c} not like '%12%'", "{c} not like '%O''K%'", ""},
        {"为空(IsNUll) ", "({c} Is Null )", "({c} Is Null  OR {c}='')", ""},
        {"不为空(Not NUll) ", "({c} Is not Null )", "({c} Is not Null  And {c}<>'')", ""},
        {" = (等于) ", "{c}", "{c}", ""}, // a label of no table: blanks count
        {"", "{c}", "{c}", ""},
    };
    for (const qint32 engineType : {1, 2}) {
        useEngineType(engineType);
        for (const auto &c : cases) {
            const QString label = QString::fromUtf8(c.label);
            SCOPED_TRACE(QString("type %1, label [%2]").arg(engineType).arg(label).toStdString());
            // Puts the column into the pattern as the condition writes it: "{c} = 12" for N
            // becomes "USE1.[N] = 12".
            const auto expected = [](const char *text, const char *column) {
                return QString::fromUtf8(text).replace("{c}", QString("USE1.[%1]").arg(column));
            };
            EXPECT_EQ(itemOn("N", label).GetSQLStr("12"), expected(c.integer, "N"));
            EXPECT_EQ(itemOn("T", label).GetSQLStr("O'K"), expected(c.text, "T"));
            EXPECT_EQ(itemOn("M", label).GetSQLStr("O'K"), expected(c.text, "M"));
            // Only the date conditions carry literals whose delimiter depends on the engine; the
            // number and text conditions are expected to be the same on both.
            QString date = expected(c.date, "D");
            if (engineType == 2)
                date.replace('#', '\'');
            // The value is given with blanks on both sides, which must not keep it from being read
            // as a month.
            EXPECT_EQ(itemOn("D", label).GetSQLStr(" 2024年5月 "), date);
        }
    }
}

// The last day has to be worked out for the year and month given: 29 for February 2024, 28 for
// 2023. December must end on the 31st of its own year, although the month after it belongs to the
// next.
TEST_P(VMFieldItemTest, MonthsOfEveryLength)
{
    useEngineType(1);
    const struct
    {
        const char *value;
        const char *condition;
    } cases[] = {
        {"2024年2月", "USE1.[D]  Between #2024-02-01# and  #2024-02-29 23:59:59#"},
        {"2023年2月", "USE1.[D]  Between #2023-02-01# and  #2023-02-28 23:59:59#"},
        {"2024年12月", "USE1.[D]  Between #2024-12-01# and  #2024-12-31 23:59:59#"},
        {"2024年4月", "USE1.[D]  Between #2024-04-01# and  #2024-04-30 23:59:59#"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(itemOn("D", " = (等于)").GetSQLStr(QString::fromUtf8(c.value)), QString::fromUtf8(c.condition));
    }
}

// The parts are joined from the inside out. With value condition V, extra condition E and template
// S, V and E give "(V) and (E)", and S then follows as "((V) and (E)) and S". A part that is empty
// drops out together with its brackets and its "and", so a template alone comes back as it is.
TEST_P(VMFieldItemTest, ExtraConditionAndTemplateWrapTheValueCondition)
{
    useEngineType(1);
    const struct
    {
        const char *column;
        const char *label;
        const char *value;
        const char *extra;
        const char *templ;
        const char *condition;
    } cases[] = {
        {"N", " = (等于)", "12", "USE1.T='a'", "USE1.M='[FormatFieldStr]' or USE1.T='[FormatFieldStr]'",
         "((USE1.[N] = 12) and (USE1.T='a')) and USE1.M='12' or USE1.T='12'"},
        {"N", " = (等于)", "12", "USE1.T='a'", "", "(USE1.[N] = 12) and (USE1.T='a')"},
        {"N", " = (等于)", "12", "", "X=[FormatFieldStr]", "(USE1.[N] = 12) and X=12"},
        // No value condition: the extra condition alone is wrapped.
        {"D", " like (包含)", "2024年5月", "USE1.T='a'", "Y=1", "(USE1.T='a') and Y=1"},
        {"D", " = (等于)", "no date", "", "Y=1", "Y=1"},
        {"D", " = (等于)", "no date", "A=1", "", "A=1"},
        // The value lands inside the template's own quotes; only the exact keyword is replaced.
        {"T", " = (等于)", "O'K", "", "USE1.M='[FormatFieldStr]' and [formatfieldstr]",
         "(USE1.[T] = 'O''K') and USE1.M='O''K' and [formatfieldstr]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // A fresh item is built for each case, so no extra condition or template is carried over
        // from the one before; an empty text means that the part is absent.
        VMFieldItem_Cls item = itemOn(c.column, QString::fromUtf8(c.label));
        item.setVMFieldSQL(c.extra);
        item.setVMFieldSupperSql(c.templ);
        EXPECT_EQ(item.GetSQLStr(QString::fromUtf8(c.value)), c.condition);
    }

    // The relation is what names the main column. Without it the result is empty, even though an
    // extra condition and a template are set.
    VMFieldItem_Cls unrelated;
    unrelated.setVMFieldSQL("A=1");
    unrelated.setVMFieldSupperSql("X=[FormatFieldStr]");
    EXPECT_EQ(unrelated.GetSQLStr("12"), ""); // no relation, no condition at all
}

TEST_P(VMFieldItemTest, InASavedQueryAndTheFailuresThatReachTheCaller)
{
    useEngineType(1);
    // The saved query is found by its name, and its parts make the subquery: USE1.N becomes the
    // selected column, USE1 the source and USE1.N>100 the filter. The name typed as the value has
    // blanks around it, which are dropped.
    gReminds->Add(7, "大客户", QString(), "USE1.N", QString(), QDateTime(), "USE1.N>100", QString(), QString(), 0,
                  "USE1", QString(), false, QString(), QString(), QString());
    EXPECT_EQ(itemOn("N", "In 在之中").GetSQLStr(" 大客户 "), "USE1.[N] In ( SELECT USE1.N FROM  USE1  WHERE  USE1.N>100)");

    // A name that cannot be resolved has to reach the caller as an error, not as an empty
    // condition, which would select without a filter. What is checked is that an error comes, not
    // its number.
    EXPECT_NE(errorNumberOf([] { itemOn("N", "In 在之中").GetSQLStr("无此查询"); }), 0);
    EXPECT_NE(errorNumberOf([] { itemOn("X", " = (等于)").GetSQLStr("1"); }), 0);          // no such column
    EXPECT_NE(errorNumberOf([] { itemOn("N", " = (等于)", "USE9").GetSQLStr("1"); }), 0);  // no such itemLedger
    EXPECT_NE(errorNumberOf([] { itemOn("D", " = (等于)").GetSQLStr("2024-05-01"); }), 0); // a date, not a month
}

// The names may have blanks around them, inside the brackets and before the dot, and are returned
// without them. The label keeps its blanks, because it is compared exactly when the condition is
// chosen.
TEST_P(VMFieldItemTest, TheTextFormsItParses)
{
    VMFieldItem_Cls item;
    item.setVMFieldSubSQL("select  MC  from USE2 where USE2.BH<>'x'");
    item.setVMFieldRelSql("USE1 .[ T ][ >  (大于)]USE2.[ BH ]");
    EXPECT_EQ(item.GetSelTableKey(), "USE2");
    EXPECT_EQ(item.GetSelFieldKey(), "MC");
    EXPECT_EQ(item.GetSintStr(), " >  (大于)");
    EXPECT_EQ(item.GetSelRefFieldKey(), "BH");
    EXPECT_EQ(item.GetSelValueFieldKey(), "BH");
    EXPECT_EQ(item.GetmTableField(), gDBBase->UserTable->Item("USE1")->Fields_().Item("T"));
    EXPECT_EQ(item.GetSelRefField(), gDBBase->UserTable->Item("USE2")->Fields_().Item("BH"));
    EXPECT_EQ(item.GetSelField(), gDBBase->UserTable->Item("USE2")->Fields_().Item("MC"));

    item.setVMFieldSubSQL("select MC from  USE2 ");
    // The source column stands without brackets here. GetSelRefFieldKey reads the third bracket
    // pair and finds nothing, while GetSelValueFieldKey still gets BH from the same text.
    item.setVMFieldRelSql("USE1.[T][ = (等于)]USE2.BH");
    EXPECT_EQ(item.GetSelTableKey(), "USE2");
    EXPECT_EQ(item.GetSelRefFieldKey(), ""); // no third pair
    EXPECT_EQ(item.GetSelRefField(), nullptr);
    EXPECT_EQ(item.GetSelValueFieldKey(), "BH");

    // The keys are plain text, but the fields are looked up in the catalogue: an unknown column or
    // table gives null here and no error.
    item.setVMFieldRelSql("USE1.[X][ = (等于)]USE2.[BH]");
    EXPECT_EQ(item.GetmTableField(), nullptr);
    item.setVMFieldSubSQL("select MC from USE9");
    EXPECT_EQ(item.GetSelField(), nullptr);

    // Without any text the keys are empty strings; that case is kept apart from a text of the
    // wrong form below, which raises an error.
    VMFieldItem_Cls empty;
    for (const QString &text : {empty.GetSelTableKey(), empty.GetSelFieldKey(), empty.GetSintStr(),
                                empty.GetSelRefFieldKey(), empty.GetSelValueFieldKey(), empty.GetmTableKey()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(empty.GetmTableField(), nullptr);

    VMFieldItem_Cls broken;
    // Without the word "from" there is no place to split the text into column and table, so both
    // getters fail with error 5.
    broken.setVMFieldSubSQL("select MC USE2");
    EXPECT_EQ(errorNumberOf([&] { broken.GetSelTableKey(); }), 5);
    EXPECT_EQ(errorNumberOf([&] { broken.GetSelFieldKey(); }), 5);
}

// The type is 0 as long as neither a top key nor a parent key is set. After that it is the type of
// the column the subquery selects, -5 for the date column D, and a column or table that cannot be
// found is an error instead of 0.
TEST_P(VMFieldItemTest, DataTypeAndTheChooserField)
{
    VMFieldItem_Cls item;
    item.setVMFieldSubSQL("select MC from USE2");
    EXPECT_EQ(item.GetDataType(), 0); // neither top key nor parent key
    item.setVMFieldFKey("USE1");
    item.setVMFieldSubSQL("select D from USE1");
    EXPECT_EQ(item.GetDataType(), -5);
    item.setVMFieldSubSQL("select X from USE1");
    EXPECT_EQ(errorNumberOf([&] { item.GetDataType(); }), 5);
    item.setVMFieldSubSQL("select MC from USE9");
    EXPECT_NE(errorNumberOf([&] { item.GetDataType(); }), 0);

    item.setVMFieldSubSQL("select N from USE1");
    item.setVMFieldKey("USE1数量级");
    item.setVMFieldName("数量级");
    item.setVMFieldTopKey("USE1");
    // The chooser gets a field made for it: the item's key becomes the name, the item's name the
    // caption, and the type is that of the selected column N. The caller owns the result.
    std::unique_ptr<TField> field = item.ChangeField();
    EXPECT_EQ(field->Name_Str(), "USE1数量级");
    EXPECT_EQ(field->cViewName_str(), "数量级");
    EXPECT_EQ(field->FatherTable, "USE1");
    EXPECT_EQ(field->Type_int(), 0);
    EXPECT_EQ(field->Tag, "1");
    // A type set on the item itself goes before the one of the column: N is an integer, but the
    // field is now text.
    item.setVMFieldDataType(-2);
    EXPECT_EQ(item.ChangeField()->Type_int(), -2);
}

// Keys are compared without regard to case, so "N1" meets "n1" and its value is dropped. A value
// with an empty key is still stored and counted, but cannot be asked for by key. The collection is
// null until the first value is added, so callers have to check it.
TEST_P(VMFieldItemTest, ValuesKeepTheFirstUnderAKey)
{
    VMFieldItem_Cls item;
    EXPECT_FALSE(item.HasFieldValue("n1"));
    EXPECT_EQ(item.VMFieldValueCol(), nullptr);
    EXPECT_FALSE(item.AddFieldValue("2024年5月", "n1"));
    EXPECT_FALSE(item.AddFieldValue("2024年6月", "N1"));
    EXPECT_FALSE(item.AddFieldValue("no key", ""));
    EXPECT_TRUE(item.HasFieldValue("N1"));
    // The value without a key is in the collection by now, and still an empty key finds nothing.
    EXPECT_FALSE(item.HasFieldValue(""));
    ASSERT_EQ(item.VMFieldValueCol()->Count(), 2);
    EXPECT_EQ(*item.VMFieldValueCol()->Item("n1"), "2024年5月");
}

// The description has ten entries in a fixed order, and 【无】 stands in for one with nothing to
// show, so a reader can go by position.
TEST_P(VMFieldItemTest, DescriptionShowsColumnsAsCaptions)
{
    VMFieldItem_Cls item;
    EXPECT_EQ(item.VMFieldInfoCol(), QStringList(10, "【无】"));

    item.setVMFieldMTableKey("USE1");
    item.setVMFieldName("分类级");
    item.setVMFieldSubSQL("select MC from USE2 where  USE2.BH<>'' ");
    item.setVMFieldRelSql("USE1.[T][ = (等于)]USE2.[BH]");
    item.setVMFieldSQL("USE1.N>0 and use1.n<9");
    item.setVMFieldSupperSql("T=[FormatFieldStr]");
    // Column references become captions where they are spelled exactly as in the catalogue: USE1.N
    // turns into 客户.[数量], while use1.n stays. In the relation just the main column is replaced,
    // and the source side keeps its names.
    EXPECT_EQ(item.VMFieldInfoCol(), (QStringList{"客户", "分类级", "分类", "类名", "分类.[编号]<>''",
                                                  "客户.[名称][ = (等于)]USE2.[BH]", "客户.[数量]>0 and use1.n<9",
                                                  "编号", "T=[FormatFieldStr]", "【无】"}));

    item.setVMFieldSubSQL("select MC from USE2 where USE2.[BH]<>'', use2.[bh]<>'x'");
    // The main table is now unknown, which affects the entries that need it. The source table is
    // still found through the subquery, so its column is shown as a caption in entry 4.
    item.setVMFieldMTableKey("USE9"); // not a itemLedger: no caption, texts unchanged
    const QStringList info = item.VMFieldInfoCol();
    EXPECT_EQ(info.at(0), "【无】");
    EXPECT_EQ(info.at(4), "分类.[编号]<>'', use2.[bh]<>'x'");
    EXPECT_EQ(info.at(5), "USE1.[T][ = (等于)]USE2.[BH]");
}

// These tests compare texts and choose the engine's literals themselves, so one engine is enough.
KORVANE_INSTANTIATE_ON_SQLITE(VMFieldItemTest);

// The conditions run on a real itemLedger whose rows sit at the edges of May 2024.
class VMFieldConditionRunTest : public VMFieldItemTest
{
protected:
    void SetUp() override
    {
        VMFieldItemTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Main_bas::OpenConnection()); // the engine's own literals
        // The saved query of the run test selects by ID, so the column must be known to the
        // catalogue as well as to the database.
        addItemField(*gDBBase->UserTable->Item("USE1"), "ID", "序号", -6);
        // The IDs are handed out in the order of the inserts, 1 to 4, and the expected lists name
        // the rows by them. T ignores case, which lets the value o'k find the row O'K.
        exec("CREATE TABLE USE1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, N Integer, T VarWChar(255) COLLATE NOCASE, "
             "M MEMO, D Date)");
        // The four dates lie just before, on the first moment of, late on the last day of, and
        // just after May 2024. The row at 18:30 on the 31st would be lost if the span ended at
        // midnight of that day. T holds a text with an apostrophe, an empty text, Null and a
        // longer text.
        exec("INSERT INTO USE1 (N, T, D) VALUES (5, 'O''K', '2024-04-30 12:00:00')");
        exec("INSERT INTO USE1 (N, T, D) VALUES (12, '', '2024-05-01 00:00:00')");
        exec("INSERT INTO USE1 (N, T, D) VALUES (20, Null, '2024-05-31 18:30:00')");
        exec("INSERT INTO USE1 (N, T, D) VALUES (12, 'ok then', '2024-06-01 00:00:00')");
    }

    // Sorted by ID, so that the result can be compared with a fixed list whatever order the engine
    // would return.
    QList<int> selected(const QString &condition)
    {
        QList<int> ids;
        for (ado::RecordsetPtr rs = open("SELECT ID FROM USE1 WHERE " + condition + " ORDER BY ID", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            ids << rs->Field("ID").Value().toInt();
        return ids;
    }
};

// Row 3 has Null in T, so "not like" does not select it: a comparison with Null is not true. The
// test for empty text finds rows 2 and 3, one with '' and one with Null. The row "ok then" has no
// apostrophe and so does not contain O'K.
TEST_P(VMFieldConditionRunTest, EachConditionSelectsItsRows)
{
    // The subquery returns the IDs of the rows with N below 13. N is 5, 12, 20 and 12, which
    // leaves rows 1, 2 and 4.
    gReminds->Add(7, "小数量", QString(), "USE1.ID", QString(), QDateTime(), "USE1.N<13", QString(), QString(), 0,
                  "USE1", QString(), false, QString(), QString(), QString());
    const struct
    {
        const char *column;
        const char *label;
        const char *value;
        QList<int> rows;
    } cases[] = {
        {"D", " = (等于)", "2024年5月", {2, 3}},
        {"D", " <> (不等于)", "2024年5月", {1, 4}},
        {"D", " < (小于)", "2024年5月", {1}},
        {"D", " >= (不小于)", "2024年5月", {2, 3, 4}},
        {"D", " >  (大于)", "2024年5月", {4}},
        {"D", " <=  (不大于)", "2024年5月", {1, 2, 3}},
        {"N", " = (等于)", "12", {2, 4}},
        {"N", " <> (不等于)", "12", {1, 3}},
        {"N", " < (小于)", "12", {1}},
        {"N", " >= (不小于)", "12", {2, 3, 4}},
        {"N", " >  (大于)", "12", {3}},
        {"N", " <=  (不大于)", "12", {1, 2, 4}},
        {"N", "为空(IsNUll) ", "", {}},
        {"N", "不为空(Not NUll) ", "", {1, 2, 3, 4}},
        {"T", " = (等于)", "o'k", {1}},
        {"T", " like (包含)", "O'K", {1}},
        {"T", "not like(不包含)", "O'K", {2, 4}},
        {"T", "为空(IsNUll) ", "", {2, 3}},
        {"T", "不为空(Not NUll) ", "", {1, 4}},
        {"ID", "In 在之中", "小数量", {1, 2, 4}},
    };
    for (const auto &c : cases) {
        // The condition is built from the case and run as it is, so a mistake in its literals or
        // brackets shows up as an SQL error or as wrong rows.
        const QString condition = itemOn(c.column, QString::fromUtf8(c.label)).GetSQLStr(QString::fromUtf8(c.value));
        SCOPED_TRACE(condition.toStdString());
        EXPECT_EQ(selected(condition), c.rows);
    }
}

// Unlike the text comparisons, these conditions depend on how the engine reads dates, case and
// Null, so they are instantiated through the macro for the engines.
KORVANE_INSTANTIATE_ON_ENGINES(VMFieldConditionRunTest);

} // namespace
