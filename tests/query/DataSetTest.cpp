// The data set of one selection: building and opening its select, the extremes of a column with
// the current row kept, distinct values, the key of the current row, deleting, defaults, saving
// and long binary values; on both engines.

#include "query/DB_TableData.h"

#include "base/UserLog.h"
#include "core/VbValue.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTables_cls.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "support/db/StatementCounter.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Fixture with two small ledgers and one data set already aimed at USE1 but not opened; each test
// sets its conditions and sort, calls GetData or another opener, and then looks at DataSource.
// Messages and log lines are caught in members, so a test can check what the user would have seen
// or what would have been logged.
class DataSetTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A base set-up that skipped or failed has left nothing to build on, so no table is
        // created and the data set is not configured.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = newKeyAndNameLedger("USE1", "物品");
        addField(*ledger, "SL", "数量", 0);
        addField(*ledger, "JE", "金额", -1);
        addField(*ledger, "RQ", "日期", -5);
        addField(*ledger, "Pic", "图片", -4);
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        auto coded = std::make_shared<TTable_Cls>();
        coded->TableName_str = "USE2";
        coded->setTableCaption("编码");
        coded->TableType_int = 2;
        coded->TableState_ = 5;
        coded->Fields_().Add("BH", "编号", -2, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                             "USE2");
        ASSERT_TRUE(coded->SaveFieldsToDB());
        // The ledgers built above are local objects; the catalogues are read again once both are
        // saved, so that lookups such as UserTable->Item("USE2") find them.
        reloadCatalogues();
        // The order of these inserts matters: b, C and a get the keys 1, 2 and 3, which later
        // tests spell out as "ID_XH=2" or "USE1Pic3". The values are picked for edge cases: SL is
        // negative throughout, two rows share JE 1.5, two dates fall on one day, and the names mix
        // upper and lower case.
        exec("INSERT INTO USE1 (MC, SL, JE, RQ) VALUES ('b', -5, 1.5, '2023-09-05 08:00:00')");
        exec("INSERT INTO USE1 (MC, SL, JE, RQ) VALUES ('C', -2, 1.5, '2023-09-05 18:00:00')");
        exec("INSERT INTO USE1 (MC, SL, JE, RQ) VALUES ('a', -7, 0, '2023-12-01 00:00:00')");
        // The doubled quote is SQL escaping; the stored key is o'k, with a single quote inside.
        exec("INSERT INTO USE2 (BH) VALUES ('o''k')");

        messages = std::make_unique<TestMessageHandler>();
        // Each log line is kept as type, colon, text, so a line of type 1 starts with "1:". The
        // lambda holds this fixture's address, so it must not stay installed once the fixture is
        // gone.
        previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text;
        });
        data.setMainTable("USE1");
        data.setCoption("物品");
    }

    void TearDown() override
    {
        // The earlier writer goes back first, so nothing logged during the rest of the teardown
        // reaches this fixture's list.
        SetCurrLogWriter(previousLog);
        messages.reset();
        QueryTablesTest::TearDown();
    }

    static void addField(TTable_Cls &table, const QString &name, const QString &caption, qint16 type)
    {
        table.Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                            QString(), table.TableName_str);
    }

    // A rule field of USE1 holding a value.
    static std::shared_ptr<TField> ruleField(DB_TableData &set, const QString &name, qint16 type, const QString &value)
    {
        // The field is added to the rule fields of the given set, not to the table's own fields;
        // GetData turns it into a condition and SetFieldValue into a default for a new row.
        auto field = set.RuleFields()->Fields_().Add(name, name, type, 0, false, QString(), false, true, false, false,
                                                     QString(), 5, QString(), "USE1");
        field->Value().setFieldValue_str(value);
        return field;
    }

    // The values of one column of the open rows, in order; the position is kept.
    static QStringList column(const ado::RecordsetPtr &rows, const QString &name)
    {
        QStringList values;
        if (!rows || (rows->Bof() && rows->Eof()))
            return values;
        // At the end there is no row to bookmark. None is needed either: the loop below stops at
        // the end, which is where the caller was.
        const QVariant at = rows->Eof() ? QVariant() : rows->Bookmark();
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            values << rows->Field(name).Value().toString();
        if (at.isValid())
            rows->setBookmark(at);
        return values;
    }

    // The statement that read USE1 last.
    static QString lastRead(const StatementCounter &counter)
    {
        // Searched from the back, because opening a data set may run other statements too; only
        // the latest one naming USE1 is of interest.
        for (qsizetype i = counter.statements.size() - 1; i >= 0; --i) {
            if (counter.statements.at(i).contains("USE1", Qt::CaseInsensitive))
                return counter.statements.at(i);
        }
        return QString();
    }

    void goTo(const QString &name)
    {
        // Always starts at the first row, so the result does not depend on where the set stood.
        // The names are compared with case, so "C" has to be written as stored. A failed assertion
        // here leaves only this helper, not the calling test.
        data.DataSource->MoveFirst();
        while (!data.DataSource->Eof() && data.DataSource->Field("MC").Value().toString() != name)
            data.DataSource->MoveNext();
        ASSERT_FALSE(data.DataSource->Eof()) << name.toStdString();
    }

    std::unique_ptr<TestMessageHandler> messages;
    CurrLogWriter previousLog;
    QStringList log;
    DB_TableData data;
};

// The stored condition comes first, then the rule condition and the given one bracketed together.
// In "all three", SL>-100 lets every row through and the other two leave only b. The brackets
// carry meaning in the last case: without them AND would bind tighter than OR, and SL=-5 OR SL=-2
// AND MC='C' would return b as well as C.
TEST_P(DataSetTest, GetDataJoinsStoredRuleAndGivenConditionsInOrder)
{
    const struct
    {
        const char *name;
        const char *sqlWhere;
        const char *rule; // value of the rule field MC; null: no rule fields
        const char *where;
        const char *condition; // in the statement as sent; null: no WHERE at all
        QStringList rows;
    } cases[] = {
        {"nothing", "", nullptr, "", nullptr, {"b", "C", "a"}},
        {"all three", "SL>-100", "b", "JE=1.5", "(SL>-100) AND ( (MC='b') AND (JE=1.5))", {"b"}},
        {"the literal keeps its case", "", "C", "", "(MC='C')", {"C"}},
        {"an empty rule value still counts", "", "", "", "(MC='')", {}},
        {"only the given one", "", nullptr, "SL=-2", "SL=-2", {"C"}},
        {"stored and given", "JE=1.5", nullptr, "SL<-3", "(JE=1.5) AND (SL<-3)", {"b"}},
        {"a stored condition with or stays one group", "SL=-5 OR SL=-2", nullptr, "MC='C'",
         "(SL=-5 OR SL=-2) AND (MC='C')", {"C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DB_TableData set;
        set.setMainTable("USE1");
        set.SqlWhere = c.sqlWhere;
        set.SqlSort = "ID_XH";
        // Set beforehand so that the check after GetData shows the call itself clearing the flag.
        set.ShowAllToUI = true;
        // Null and empty differ here: null adds no rule field at all, while an empty text adds one
        // whose value is empty and which becomes MC='', matching no row.
        if (c.rule)
            ruleField(set, "MC", -2, c.rule);
        StatementCounter counter;
        const ado::RecordsetPtr rows = set.GetData(QString(), false, false, c.where);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows, set.DataSource);
        EXPECT_FALSE(set.ShowAllToUI);
        EXPECT_EQ(column(rows, "MC"), c.rows);
        const QString sent = lastRead(counter);
        if (c.condition)
            EXPECT_TRUE(sent.contains(c.condition)) << sent.toStdString();
        else
            EXPECT_FALSE(sent.contains("WHERE", Qt::CaseInsensitive)) << sent.toStdString();
        EXPECT_EQ(set.tTable()->TableName_str, "USE1");
        EXPECT_TRUE(set.tTable()->HasFields("SL"));
    }
}

// The first select lacks ID_XH and gets it as first column; the second already names it, and the
// column must not appear twice.
TEST_P(DataSetTest, TheKeyColumnIsPutInFrontOnlyWhenNotSelected)
{
    const struct
    {
        const char *select;
        QStringList columns;
    } cases[] = {
        {"USE1.MC, USE1.SL", {"ID_XH", "MC", "SL"}},
        {"USE1.ID_XH, USE1.MC", {"ID_XH", "MC"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        data.SqlSel = c.select;
        ASSERT_TRUE(data.GetData(QString(), false, true, QString()));
        QStringList columns;
        for (const std::shared_ptr<TField> &field : data.tTable()->Fields_())
            columns << field->Name_Str();
        EXPECT_EQ(columns, c.columns);
    }
}

TEST_P(DataSetTest, InputWhereAndSortAreAddedLast)
{
    data.InputWhere = "SL<0";
    data.SqlSort = "MC";
    data.SqlWhere = "JE>=0";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    // Both conditions hold for all three rows, so the result shows the sort: a, b, C without
    // regard to case. A sort by character code would put C first and give -2, -7, -5.
    EXPECT_EQ(column(data.DataSource, "SL"), QStringList({"-7", "-5", "-2"}));
}

TEST_P(DataSetTest, AStatementTheDatabaseRefusesGivesNothing)
{
    data.SqlWhere = "NOPE=1";
    EXPECT_EQ(data.GetData(QString(), false, false, QString()), nullptr);
    EXPECT_EQ(data.DataSource, nullptr);
    EXPECT_EQ(data.tTable()->Fields_().Count(), 0);
    // Either kind of message will do; what counts is that the refusal is not silent.
    EXPECT_FALSE(messages->errors.isEmpty() && messages->questions.isEmpty());
}

TEST_P(DataSetTest, OpeningBySelectionTakesItsParts)
{
    const auto sel = RemindSub_Cls::make(7, "物品查询", QString(), "USE1.MC, USE1.SL", "admin", QDateTime(), "SL<0",
                                         "SL", QString(), 0, "USE1", "USE1.MC,USE1.SL", false, QString());
    // Its filter-input fields are no condition: the selection opens with them.
    data.OPenDBBySel(*sel, "JE=1.5");
    // The number 7 passed to make returns in three forms: bare, with R in front, and with Sel in
    // front.
    EXPECT_EQ(data.DbSelID, "7");
    EXPECT_EQ(data.GetSelIndex2(), "R7");
    EXPECT_EQ(data.GetSelIndex(), "Sel7");
    EXPECT_EQ(data.Coption(), "物品查询");
    EXPECT_TRUE(data.InputWhere.isEmpty());
    // The stored SL<0 holds for every row and the added JE=1.5 drops a; sorting by SL then puts b
    // (-5) before C (-2).
    EXPECT_EQ(column(data.DataSource, "MC"), QStringList({"b", "C"}));
    EXPECT_EQ(data.tTable()->TableCaption(), "物品查询");

    // Read through the selection itself: its stored where, no ORDER BY of its own.
    DB_TableData bySel;
    bySel.GetDBBySel(*sel, QString(), "MC DESC");
    EXPECT_EQ(bySel.SqlSort, "MC DESC");
    EXPECT_EQ(bySel.tTable()->IndexKey_, "7");
    // Only the number of rows is compared, not their order.
    EXPECT_EQ(column(bySel.DataSource, "MC").size(), 3);

    // Columns without rows; the sort stays as it was.
    DB_TableData columnsOnly;
    columnsOnly.SqlSort = "kept";
    const auto table = columnsOnly.GetTableBySel(*sel);
    EXPECT_EQ(table->Fields_().Count(), 2);
    // The record set is open but has no rows, which shows as beginning and end at once; the two
    // fields can still be read from it.
    EXPECT_TRUE(columnsOnly.DataSource->Bof() && columnsOnly.DataSource->Eof());
    EXPECT_EQ(columnsOnly.SqlSort, "kept");
}

// The current row is placed on C, in the middle, so that a walk which failed to return would be
// noticed. With SL all negative, a maximum that started from zero would wrongly give 0 instead of
// -2. For MC, a comparison by character code would make C the smallest rather than the largest.
TEST_P(DataSetTest, ExtremesWalkEveryRowAndKeepTheCurrentOne)
{
    data.SqlSort = "ID_XH";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    goTo("C");
    const struct
    {
        const char *field;
        QVariant max;
        QVariant min;
        const char *maxRow; // MC of the row the bookmark names
    } cases[] = {
        {"SL", -2, -7, "C"},                                       // all negative
        {"MC", "C", "a", "C"},                                     // texts without regard to case
        {"RQ", QDateTime(QDate(2023, 12, 1), QTime(0, 0)), QDateTime(QDate(2023, 9, 5), QTime(8, 0)), "a"},
        {"JE", 1.5, 0, "b"},                                       // the first row of the largest
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        if (c.field == QString("RQ")) {
            EXPECT_EQ(vb::CDate(data.GetMax(c.field)), c.max.toDateTime());
            EXPECT_EQ(vb::CDate(data.GetMin(c.field)), c.min.toDateTime()); // the first of one day stays
        } else if (c.field == QString("MC")) {
            EXPECT_EQ(data.GetMax(c.field).toString(), c.max.toString());
            EXPECT_EQ(data.GetMin(c.field).toString(), c.min.toString());
        } else {
            EXPECT_DOUBLE_EQ(data.GetMax(c.field).toDouble(), c.max.toDouble());
            EXPECT_DOUBLE_EQ(data.GetMin(c.field).toDouble(), c.min.toDouble());
        }
        const QVariant bookmark = data.GotoMaxDataRowBookmark(c.field);
        EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "C"); // still where it was
        // The call only hands back a bookmark; the set moves when it is applied here. That is why
        // each round ends by going back to C.
        data.DataSource->setBookmark(bookmark);
        EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), c.maxRow);
        goTo("C");
    }
    EXPECT_DOUBLE_EQ(data.GetSum("JE"), 3.0); // 1.5 + 1.5 exactly
    EXPECT_DOUBLE_EQ(data.GetSum("SL"), -14);

    // A column not in the set, another type, or no rows: nothing.
    EXPECT_EQ(data.GetSum("NOPE"), 0);
    // An invalid value means there is no extreme, whereas GetSum answers a plain 0 for the same
    // unknown column.
    EXPECT_FALSE(data.GetMax("NOPE").isValid());
    EXPECT_FALSE(data.GetMax("Pic").isValid());
    data.DataSource->MoveLast();
    data.DataSource->MoveNext();
    EXPECT_EQ(vb::CDbl(data.GetMax("SL")), -2);
    EXPECT_TRUE(data.DataSource->Eof()); // the end is kept as well
    // A condition that is never true gives an open set without rows, which is a different case
    // from having no set at all.
    data.SqlWhere = "1=2";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    EXPECT_EQ(data.GetSum("SL"), 0);
    EXPECT_FALSE(data.GetMin("SL").isValid());
    EXPECT_FALSE(data.GotoMaxDataRowBookmark("SL").isValid());
}

// After the updates the rows in key order hold 4, 9 and 9. The set stands on the last one, which
// is itself a largest, so a search that began at the current row would answer a instead of C.
TEST_P(DataSetTest, TheBookmarkOfTheLargestIsItsFirstRow)
{
    exec("UPDATE USE1 SET SL = 4 WHERE MC = 'b'");
    exec("UPDATE USE1 SET SL = 9 WHERE MC <> 'b'");
    data.SqlSort = "ID_XH";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    data.DataSource->MoveLast();
    const QVariant bookmark = data.GotoMaxDataRowBookmark("SL");
    EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "a");
    data.DataSource->setBookmark(bookmark);
    EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "C"); // the second row
}

// The two September rows merge into one text. Newest first is not the order of the texts
// themselves: as text, 2023年9月 would sort above 2023年12月. The data set is never opened here, so
// the distinct read does not depend on DataSource.
TEST_P(DataSetTest, DistinctDatesAreYearMonthTextsNewestFirst)
{
    auto date = std::make_shared<TField>();
    date->setName_Str("RQ");
    date->setType_int(-5);
    date->FatherTable = "USE1";
    exec("INSERT INTO USE1 (MC, SL, RQ) VALUES ('d', 1, '2022-11-30 00:00:00')");
    // Called twice, once for the rows and once for the name of the first column, so the test need
    // not know how the computed column is named.
    EXPECT_EQ(column(data.GetDistinctFieldDB(*date, false), data.GetDistinctFieldDB(*date, false)->Field(0).Name()),
              QStringList({"2023年12月", "2023年9月", "2022年11月"}));

    // Drops only a (SL -7), the one row in December; b, C and the new d remain.
    data.SqlWhere = "SL > -6";
    const ado::RecordsetPtr filtered = data.GetDistinctFieldDB(*date, true);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(column(filtered, filtered->Field(0).Name()), QStringList({"2023年9月", "2022年11月"}));

    auto name = std::make_shared<TField>();
    name->setName_Str("MC");
    name->setType_int(-2);
    name->FatherTable = "USE1";
    // SqlWhere is still set, yet all four names come back, a included: with false the data set's
    // own condition is left out.
    const ado::RecordsetPtr names = data.GetDistinctFieldDB(*name, false);
    ASSERT_TRUE(names);
    EXPECT_EQ(column(names, "MC").size(), 4);

    name->FatherTable = "NOPE";
    EXPECT_EQ(data.GetDistinctFieldDB(*name, false), nullptr);
}

TEST_P(DataSetTest, TheKeyOfTheCurrentRow)
{
    data.SqlSort = "ID_XH";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    data.DataSource->MoveNext();
    EXPECT_EQ(data.GetKeyValueSQL(), "ID_XH=2");
    EXPECT_EQ(data.GetKeyValue(), "2");
    data.DataSource->MoveLast();
    data.DataSource->MoveNext();
    // Past the last row there is no key, and the condition compares with an empty literal instead
    // of failing.
    EXPECT_EQ(data.GetKeyValueSQL(), "ID_XH=''");
    EXPECT_EQ(data.GetKeyValue(), "");

    // A text key holding a quote stays one literal, usable as a condition. (The catalogue keeps no
    // key flag: only counters come back as keys, so the flag is set here.)
    gDBBase->UserTable->Item("USE2")->Fields_().Item("BH")->setIsKey_bol(true);
    DB_TableData coded;
    coded.setMainTable("USE2");
    ASSERT_TRUE(coded.GetData(QString(), false, false, QString()));
    const QString mark = coded.GetKeyValueSQL();
    EXPECT_EQ(mark, "BH='o''k'");
    EXPECT_EQ(coded.GetKeyValue(), "o'k");
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE2 WHERE " + mark).toInt(), 1);
}

// Deletes collect in the record set: after b and a are gone from it the table still counts 3 rows,
// and only Updata brings it down to 1. The two deletes give a single log line, written at the save
// and carrying the caption from setCoption.
TEST_P(DataSetTest, DeletingMovesOnAndStaysPendingUntilSaved)
{
    data.SqlSort = "ID_XH";
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    goTo("b");
    ASSERT_TRUE(data.DelCurr());
    EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "C");
    data.DataSource->MoveLast();
    ASSERT_TRUE(data.DelCurr());
    EXPECT_TRUE(data.DataSource->Eof()); // the last row: at the end
    EXPECT_FALSE(data.DelCurr());        // no current row
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE1").toInt(), 3);

    ASSERT_TRUE(data.Updata());
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE1").toInt(), 1);
    EXPECT_EQ(log, QStringList({"1:修改【物品】数据。"}));
    // Without a record set, deleting and both ways of saving answer false rather than raise an
    // error.
    data.DataSource.reset();
    EXPECT_FALSE(data.DelCurr());
    EXPECT_FALSE(data.Updata());
    EXPECT_FALSE(data.ResetSave(4));
}

TEST_P(DataSetTest, AFailedSaveWritesNoLogLine)
{
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    data.DataSource->AddNew();
    data.DataSource->Field("MC").setValue("bad");
    data.DataSource->Update();
    // The new row is only pending so far, so the refusal takes effect when the save tries to
    // insert it.
    refuseInserts("USE1", "MC", "bad");
    EXPECT_FALSE(data.Updata());
    EXPECT_FALSE(data.ResetSave(4));
    EXPECT_TRUE(log.isEmpty());
    dropRefusal("USE1");
    // The failed attempts did not throw the pending row away; with the refusal gone the same row
    // is stored, exactly once.
    EXPECT_TRUE(data.ResetSave(4));
    EXPECT_TRUE(log.isEmpty()); // ResetSave never logs
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE1 WHERE MC = 'bad'").toInt(), 1);
}

TEST_P(DataSetTest, DefaultsOfANewRow)
{
    ASSERT_TRUE(data.GetData(QString(), false, false, QString()));
    // Without rule fields and without pNotRale nothing is written.
    data.DataSource->AddNew();
    data.SetFieldValue(nullptr, false);
    EXPECT_TRUE(data.DataSource->Field("MC").Value().isNull());

    ruleField(data, "MC", -2, "rule");
    // USE1 has no such column; a rule field without a counterpart is passed over, and the field
    // after it is still written.
    ruleField(data, "NOPE", -2, "skipped");
    ruleField(data, "SL", 0, "12");
    data.SetFieldValue(nullptr, false);
    EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "rule");
    EXPECT_EQ(data.DataSource->Field("SL").Value().toInt(), 12);
    EXPECT_TRUE(data.HasWhereValue());

    DefuleValue_Cls defaults;
    defaults.InitByStr("MC=x;NOPE=y;Pic=z");
    // The values are replaced after parsing, so the row must show "from pair", neither the x of
    // the text nor the "rule" written before.
    defaults.ValuesEt->Item("MC")->Value = "from pair";
    defaults.ValuesEt->Item("Pic")->Value = "an object";
    // A pair marked as an object is not written, so Pic stays Null although the column exists and
    // the pair has a value.
    defaults.ValuesEt->Item("Pic")->vISObject = true;
    data.SetFieldValue(&defaults, true);
    EXPECT_EQ(data.DataSource->Field("MC").Value().toString(), "from pair");
    EXPECT_TRUE(data.DataSource->Field("Pic").Value().isNull());

    DB_TableData empty;
    // A rule field whose value is empty does not count here, although GetData still builds a
    // condition from it.
    ruleField(empty, "MC", -2, "");
    EXPECT_FALSE(empty.HasWhereValue());
}

TEST_P(DataSetTest, LongBinaryValuesGoToTheStoreUnderTheRowsKey)
{
    data.SqlSort = "ID_XH";
    ASSERT_TRUE(data.GetData(QString(), false, true, QString()));
    // The key is table name, column name and row key run together, here for row C with key 2. The
    // reference put into the row is this key filled up with zero bytes to 100: 8 characters and 92
    // zeros.
    const QByteArray key = "USE1Pic2";
    const QByteArray reference = key + QByteArray(100 - key.size(), '\0');
    const struct
    {
        int size;
        bool reference;
    } cases[] = {{90, false}, {91, true}};
    // The limit lies between the two sizes: 90 bytes stay in the row as they are, 91 are replaced
    // by the reference. The store returns the bytes under the key in both cases, and GetBuffe
    // gives the full value either way.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        goTo("C");
        const QByteArray bytes(c.size, 'v');
        ASSERT_TRUE(data.SetBuffe("Pic", bytes, true));
        EXPECT_EQ(data.DataSource->Field("Pic").Value().toByteArray(), c.reference ? reference : bytes);
        EXPECT_EQ(PublicFunction_Bas::GetFileObject(key, true), bytes);
        QString storageKey;
        EXPECT_EQ(data.GetBuffe("Pic", storageKey), bytes);
        EXPECT_EQ(storageKey, QString(key));
    }

    // A long value still in the row moves out when read; the row keeps its reference, unsaved.
    exec("UPDATE USE1 SET Pic = NULL");
    // Written straight to the table, past SetBuffe, so the row holds 150 bytes and no reference.
    conn->ExecuteBound("UPDATE USE1 SET Pic = ?1 WHERE MC = 'a'", {QByteArray(150, 'w')});
    ASSERT_TRUE(data.GetData(QString(), false, true, QString()));
    goTo("a");
    QString storageKey;
    EXPECT_EQ(data.GetBuffe("Pic", storageKey), QByteArray(150, 'w'));
    EXPECT_EQ(data.DataSource->Field("Pic").Value().toByteArray(), "USE1Pic3" + QByteArray(92, '\0'));
    // Read from the table, not the record set: the exchange for a reference has happened only in
    // the open row, and the stored value stays until a save.
    EXPECT_EQ(scalar("SELECT Pic FROM USE1 WHERE MC = 'a'").toByteArray(), QByteArray(150, 'w'));
}

// Tests written with TEST_P run only for the parameters an instantiation supplies, so this line
// has to stay.
KORVANE_INSTANTIATE_ON_ENGINES(DataSetTest);

} // namespace
