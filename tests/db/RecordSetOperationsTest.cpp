/*
 * Runs the helper behind gSQLAction against a small real table and checks what each call returns,
 * whether the program's connection stays open, and what is logged or shown. SetUp creates Items
 * with three rows before each test, so the expected numbers follow from those rows and from
 * changes made earlier in the same test. The connection in gDBBase is shared state: the closing
 * argument of one call decides what the next connectionOpen() check sees, so the order of calls
 * inside a test matters.
 */
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/TransactionGuard.h"

#include <functional>
#include <optional>

using namespace ado;

namespace {

class RecordSetOperationsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the statements below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Created only once the base is ready, so a skipped test leaves the optional empty and the
        // reset in TearDown does nothing.
        messages.emplace();
        // Starts from a clean error state, so an error number read later comes from the calls of
        // this test.
        PublicFunction_Bas::ClearLastError();
        // NOCASE together with UNIQUE makes 'A1' collide with 'a1', which the SaveReset test
        // relies on. The automatic key gives the three rows the IDs 1 to 3 that the tests use.
        exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) COLLATE NOCASE UNIQUE, "
             "Qty Integer)");
        exec("INSERT INTO Items (Code, Qty) VALUES ('a1', 1)");
        // The one row without a quantity: it separates a null value from a missing row, and
        // updates on "IS NOT NULL" pass it by.
        exec("INSERT INTO Items (Code, Qty) VALUES ('b2', NULL)");
        exec("INSERT INTO Items (Code, Qty) VALUES ('c3', 3)");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the handler goes before the globals are torn down.
        messages.reset();
        GlobalsTest::TearDown();
    }

    // A connection object that does not exist counts as closed, just like one that exists but is
    // not open.
    bool connectionOpen() const
    {
        return gDBBase->DB_Connection_ADO && gDBBase->DB_Connection_ADO->State() == adStateOpen;
    }

    // The position text of the last row of the error log.
    QString lastLoggedPosition()
    {
        // Log rows are split at '|', counted from 0: 1 is the position, 2 the type. An empty log
        // gives an empty string, which matches none of the expected positions.
        const QStringList rows = errorLogRows();
        return rows.isEmpty() ? QString() : rows.last().section('|', 1, 1);
    }

    SQLAction_Cls &action() { return *gSQLAction; }
    // Answers and records what the record-set helper tells the user; any window that opens fails.
    std::optional<TestMessageHandler> messages;
    ModalWatcher watcher;
};

TEST_P(RecordSetOperationsTest, RowCountsOfQueriesAndStatements)
{
    // Leading blanks and lower case do not stop the text from being taken as a query, so the
    // result is the number of rows read.
    EXPECT_EQ(action().SQLBakRowNum("   select * from Items", true), 3);
    EXPECT_FALSE(connectionOpen());
    // Rows 1 and 3 have a quantity and row 2 is null, so two rows change. ReadRowCount below finds
    // the same two rows by Qty = 0.
    EXPECT_EQ(action().SQLBakRowNum("UPDATE Items SET Qty = 0 WHERE Qty IS NOT NULL", false), 2);
    EXPECT_TRUE(connectionOpen());
    // Without the blank after SELECT it runs as a statement, which changes no rows.
    EXPECT_EQ(action().SQLBakRowNum("SELECT\r\n* FROM Items", false), -1);
    // This call has no closing argument and closes the connection by itself.
    EXPECT_EQ(action().ReadRowCount("Select Code From Items Where Qty = 0"), 2);
    EXPECT_FALSE(connectionOpen());
}

// A call that asks to close the connection while a transaction runs on it leaves it open, so the
// transaction's owner still decides: its rollback takes the change back, its commit keeps it.
TEST_P(RecordSetOperationsTest, ClosingCallsInsideATransactionKeepIt)
{
    // The rollback pass must come first: it leaves Qty at 1 for the second pass. With the commit
    // first, the table would hold 7 and the rollback pass could not find 1 again.
    for (const bool commit : {false, true}) {
        {
            // The previous pass ended with the connection closed, and the guard needs an open one
            // to begin its transaction.
            ASSERT_TRUE(gDBBase->OpenConnection(QString()));
            ado::TransactionGuard transaction(*gDBBase->DB_Connection_ADO);
            EXPECT_TRUE(action().SQLNotBak("UPDATE Items SET Qty = 7 WHERE ID = 1", true));
            // The read goes over the same connection, so it sees the 7 before anything is
            // committed.
            EXPECT_EQ(action().SQLBakValue("SELECT Qty FROM Items WHERE ID = 1", true).toInt(), 7);
            EXPECT_TRUE(connectionOpen());
            if (commit)
                transaction.commit();
        }
        // The guard has left its scope, so the outcome is final. The same closing argument that
        // was held back inside the transaction now takes effect.
        EXPECT_EQ(action().SQLBakValue("SELECT Qty FROM Items WHERE ID = 1", true).toInt(), commit ? 7 : 1)
            << "commit " << commit;
        EXPECT_FALSE(connectionOpen());
    }
}

TEST_P(RecordSetOperationsTest, SingleValues)
{
    EXPECT_EQ(action().SQLBakValue("SELECT Code FROM Items WHERE ID = 1", false), QVariant("a1"));
    // No matching row gives an empty string, while a row holding null gives an invalid variant, so
    // a caller can tell the two apart.
    EXPECT_EQ(action().SQLBakValue("SELECT Code FROM Items WHERE ID = 99", false), QVariant(QString("")));
    const QVariant null = action().SQLBakValue("SELECT Qty FROM Items WHERE ID = 2", true);
    EXPECT_FALSE(null.isValid());
    EXPECT_FALSE(connectionOpen());

    // An invalid variant is also what a null column gives, so only gLastError and the log show
    // that this call failed.
    EXPECT_FALSE(action().SQLBakValue("SELECT Nope FROM Items", false, true).isValid());
    EXPECT_EQ(gLastError.Number, qint32(0x80040E10u)); // kept quietly, nothing shown
    EXPECT_TRUE(messages->questions.isEmpty() && messages->errors.isEmpty());
    EXPECT_EQ(lastLoggedPosition(),
              "in [SQLAction_Cls:SQLBakValue],pmSQL=[SELECT Nope FROM Items]\r\npmCloseConn=[False]");
}

TEST_P(RecordSetOperationsTest, OpenedSetsAreAttachedOrDetachedAsAsked)
{
    RecordsetPtr attached = action().SQLOpenReSet1("SELECT * FROM Items", false);
    ASSERT_TRUE(attached);
    EXPECT_TRUE(attached->ActiveConnection());
    EXPECT_TRUE(connectionOpen());

    // This call closes the shared connection, so the attached set above is not used after it.
    RecordsetPtr detached = action().SQLOpenReSet1("SELECT * FROM Items", true);
    ASSERT_TRUE(detached);
    EXPECT_FALSE(detached->ActiveConnection());
    EXPECT_FALSE(connectionOpen());
    // The rows stay readable although the connection they came from is closed.
    EXPECT_EQ(detached->RecordCount(), 3);

    // Here the argument decides only about the connection: the set comes back detached even with
    // false. Its batch lock lets edits gather locally until SaveReset writes them.
    RecordsetPtr always = action().SQLOpenReSet("SELECT * FROM Items", false);
    EXPECT_FALSE(always->ActiveConnection());
    EXPECT_TRUE(connectionOpen());
    EXPECT_EQ(always->LockType(), adLockBatchOptimistic);

    RecordsetPtr reload = action().SQLOpenReLoadSet("SELECT * FROM Items", true);
    EXPECT_FALSE(reload->ActiveConnection());
    EXPECT_FALSE(connectionOpen());

    RecordsetPtr result = action().SQLBakReSet("SELECT * FROM Items", false);
    EXPECT_FALSE(result->ActiveConnection());
    EXPECT_EQ(result->LockType(), adLockReadOnly);
}

TEST_P(RecordSetOperationsTest, SaveResetWritesADetachedSetAndKeepsChangesAfterAFailure)
{
    // The order by ID matters: the first row is ID 1, and MoveLast below reaches ID 3.
    RecordsetPtr rs = action().SQLOpenReSet("SELECT * FROM Items ORDER BY ID", true);
    rs->Field("Qty").setValue(10);
    rs->Update();
    EXPECT_TRUE(action().SaveReset(rs, adAffectAllChapters));
    EXPECT_FALSE(rs->ActiveConnection());
    // Reads the table itself, which shows that the 10 arrived in the database and not just in the
    // local set.
    EXPECT_EQ(scalar("SELECT Qty FROM Items WHERE ID = 1").toInt(), 10);

    rs->MoveLast();
    rs->Field("Code").setValue("A1"); // the unique index ignores case
    rs->Update();
    EXPECT_FALSE(action().SaveReset(rs, adAffectAllChapters));
    ASSERT_EQ(messages->errors.size(), 1);
    const QString shownExplanation = messages->errors.first().explanation;
    EXPECT_TRUE(shownExplanation.startsWith(" 台帐中存在重复的记录！")) << shownExplanation.toStdString();
    EXPECT_TRUE(rs->ActiveConnection()); // left attached
    // The row still counts as modified, so the pending edit is not lost when the save fails.
    EXPECT_EQ(rs->Status(), adRecModified);
    EXPECT_EQ(lastLoggedPosition(), "in [SQLAction_Cls:SaveReset],pReset=[Recordset]");
}

TEST_P(RecordSetOperationsTest, ResyncKeepsTheAttachmentTheSetHad)
{
    RecordsetPtr detached = action().SQLOpenReSet("SELECT * FROM Items ORDER BY ID", false);
    // The change is made over another connection, so the set can show 7 only by fetching the row
    // again.
    otherConnection()->Execute("UPDATE Items SET Qty = 7 WHERE ID = 1");
    EXPECT_TRUE(action().ReGetCurrRow(detached, adAffectAllChapters));
    EXPECT_FALSE(detached->ActiveConnection());
    EXPECT_EQ(detached->Field("Qty").Value(), QVariant(7));

    RecordsetPtr attached = action().SQLOpenReSet1("SELECT * FROM Items ORDER BY ID", false);
    EXPECT_TRUE(action().ReGetCurrRow(attached, adAffectAllChapters));
    EXPECT_TRUE(attached->ActiveConnection());

    otherConnection()->Execute("DELETE FROM Items WHERE ID = 2");
    // The count falls from 3 to 2, so this call also drops rows deleted elsewhere, and the set is
    // detached again afterwards.
    EXPECT_TRUE(action().ReFlashReset(detached, adAffectAllChapters));
    EXPECT_EQ(detached->RecordCount(), 2);
    EXPECT_FALSE(detached->ActiveConnection());

    EXPECT_TRUE(action().ReGetCurrRow1(attached, adAffectCurrent));
    EXPECT_TRUE(action().OpenReset(attached));
}

TEST_P(RecordSetOperationsTest, SubTablesOfAMainTable)
{
    exec("CREATE TABLE TSysTableRelation (MainTable VarWChar(50), MainField VarWChar(50), SubTable VarWChar(50), "
         "SubField VarWChar(50))");
    exec("INSERT INTO TSysTableRelation VALUES ('Orders', 'ID', 'Lines', 'OrderID')");
    exec("INSERT INTO TSysTableRelation VALUES ('Orders', 'ID', 'Notes', 'OrderID')");
    const QString subs = action().ReadTableRaleTion("Orders");
    // Both orders are accepted, so nothing may rely on the order of the sub-tables.
    EXPECT_TRUE(subs == "Lines|Notes" || subs == "Notes|Lines") << subs.toStdString();
    EXPECT_FALSE(connectionOpen());
    // Lines is present only as a sub-table, and the lookup goes by the main table.
    EXPECT_EQ(action().ReadTableRaleTion("Lines"), "");
    EXPECT_EQ(action().ReadTableRaleTion("O'Brien' OR ''='"), ""); // a quote cannot change the query
}

TEST_P(RecordSetOperationsTest, FailuresAreLoggedWithTheirPositionTexts)
{
    // Each case makes one call fail and names the position and type its log row must carry.
    // "Select 1" is valid SQL without a FROM, yet ReadRowCount logs a failure and returns 0.
    const struct
    {
        std::function<void()> call;
        const char *position;
        const char *type;
    } cases[] = {
        {[this] { EXPECT_FALSE(action().SQLNotBak("UPDATE Nowhere SET a = 1", false)); },
         "in [SQLAction_Cls:SQLNotBak],pmSQL=[UPDATE Nowhere SET a = 1]\r\npmCloseConn=[False]", "1"},
        {[this] { EXPECT_EQ(action().SQLBakRowNum("DELETE FROM Nowhere", true), -1); },
         "in [SQLAction_Cls:SQLBakRowNum],pmSQL=[DELETE FROM Nowhere]\r\npmCloseConn=[True]", "5"},
        {[this] { EXPECT_FALSE(action().SQLOpenReSet("SELECT * FROM Nowhere", false)); },
         "in [SQLAction_Cls:SQLOpenReSet],pmSQL=[SELECT * FROM Nowhere]\r\npmCloseConn=[False]", "1"},
        {[this] { EXPECT_EQ(action().ReadRowCount("Select 1"), 0); }, "in [SQLAction_Cls:ReadRowCount],ExeSQL=[Select 1]",
         "1"},
        {[this] {
             // An empty set is written to the log as [0], whereas SaveReset logs an existing one
             // as [Recordset].
             RecordsetPtr rs;
             EXPECT_FALSE(action().ActionReset(rs, "SELECT * FROM Nowhere"));
         },
         "in [SQLAction_Cls:ActionReset],pSQL=[SELECT * FROM Nowhere]\r\npReset=[0]", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        c.call();
        // Read after the call, so the last row belongs to this case. The positions all differ, so
        // a row left by the previous case would not match.
        const QStringList rows = errorLogRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last().section('|', 1, 1), QString::fromUtf8(c.position));
        EXPECT_EQ(rows.last().section('|', 2, 2), QString::fromLatin1(c.type));
        EXPECT_EQ(rows.last().section('|', 3, 3), "tester");
    }

    // An empty set is answered with false and not with a crash.
    RecordsetPtr none;
    EXPECT_FALSE(action().SQLUpdataByReset(none, false));
    // ActionReset fills the empty pointer it is given and leaves the set attached.
    RecordsetPtr made;
    EXPECT_TRUE(action().ActionReset(made, "SELECT * FROM Items"));
    EXPECT_EQ(made->LockType(), adLockOptimistic);
    EXPECT_TRUE(made->ActiveConnection());
}

KORVANE_INSTANTIATE_ON_ENGINES(RecordSetOperationsTest);

} // namespace
