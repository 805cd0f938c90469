// A recorded version written into the data sets of a designed form, on both engines.

#include "script/WorkNode_Cls.h"

#include "query/DBRESets_Cls.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Builds on a database with the query tables and adds the ledger USE1 with one row, so a node's
// write can be checked against both the open set and the stored row.
class WorkNodeDataSetsTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base ends only the base's SetUp, so it has to be asked
        // about here before gDBBase is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_VDBSelect());
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "USE1")->SaveFieldsToDB());
        reloadCatalogues();
        exec("INSERT INTO USE1 (MC) VALUES ('p1')");
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        // Undone in reverse order of SetUp; after a skipped set-up the pointer is still empty and
        // the reset does nothing.
        messages.reset();
        QueryTablesTest::TearDown();
    }

    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(WorkNodeDataSetsTest, AVersionIsWrittenIntoTheFieldItsKeyNames)
{
    auto sel = RemindSub_Cls::make(0, "主", QString(), "USE1.MC", "admin", QDateTime(QDate(2024, 1, 2), QTime(0, 0)),
                                   QString(), "USE1.MC", QString(), 0, "USE1", QString(), false, QString());
    sel->RemindID.clear();
    sel->rApply = 1;
    ASSERT_TRUE(sel->SavetoDBVSel("F1", false, true));
    const QString key = sel->RemindKey();
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey("F1"));
    ASSERT_EQ(sets.SelFieldValueByFullName(key + ".MC", QString()), "p1"); // opens the selection's set

    WorkNode_Cls node;
    // The index key is selection key, dot, column, the same form GetFieldValue takes below.
    node.setIndexKey(key + ".MC");
    node.Value = "changed";
    EXPECT_TRUE(node.TODBSets(sets));
    EXPECT_EQ(sets.GetFieldValue(key + ".MC"), "changed");
    EXPECT_EQ(scalar("SELECT MC FROM USE1").toString(), "p1"); // written into the set, not saved

    // Setting the father key also replaces the index key, so the node now points at R999.MC, which
    // these sets do not hold.
    node.setFatherKey("R999.MC");
    EXPECT_FALSE(node.TODBSets(sets));
}

KORVANE_INSTANTIATE_ON_ENGINES(WorkNodeDataSetsTest);

} // namespace
