// Changes that the database already holds, applied to a record set's current record without
// being written a second time.

#include "ItemsTest.h"

using namespace ado;

namespace {

class SavedChangesTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createItems();
        exec("INSERT INTO Items (Code, Qty) VALUES ('a1', 1)");
        exec("INSERT INTO Items (Code, Qty) VALUES ('b2', 2)");
    }
};

// Each lock type: the batch set would write at UpdateBatch, the pessimistic one at Update.
TEST_P(SavedChangesTest, SavedValuesBecomeTheRecordsOwnAndAreNotWrittenAgain)
{
    for (const LockTypeEnum lock : {adLockBatchOptimistic, adLockPessimistic}) {
        SCOPED_TRACE(int(lock));
        exec("UPDATE Items SET Qty = 1 WHERE Code = 'a1'");
        RecordsetPtr rs = open("SELECT * FROM Items ORDER BY ID", lock, adOpenDynamic);
        rs->Field("Code").setValue("A1"); // an edit of another column, in progress
        exec("UPDATE Items SET Qty = 9 WHERE Code = 'a1'");
        rs->setSavedValues({{"qty", "9"}});
        EXPECT_EQ(rs->Field("Qty").Value(), QVariant(9));
        EXPECT_EQ(rs->Field("Qty").OriginalValue(), QVariant(9));
        EXPECT_EQ(rs->Field("Qty").UnderlyingValue(), QVariant(9));
        // The record now agrees with the database, so the pending edit is written without a
        // conflict, and writes only its own column.
        exec("UPDATE Items SET Qty = 5 WHERE Code = 'b2'");
        rs->Update();
        rs->UpdateBatch();
        EXPECT_EQ(stored(), (QStringList{"A1:9", "b2:5"}));
        exec("UPDATE Items SET Code = 'a1', Qty = 2 WHERE ID = 1");
        exec("UPDATE Items SET Qty = 2 WHERE Code = 'b2'");
    }
}

TEST_P(SavedChangesTest, ASavedNewRecordIsNotInsertedAgain)
{
    RecordsetPtr rs = open("SELECT * FROM Items ORDER BY ID");
    rs->AddNew();
    rs->Field("Code").setValue("c3");
    exec("INSERT INTO Items (Code, Qty) VALUES ('c3', 3)");
    const QVariant id = scalar("SELECT ID FROM Items WHERE Code = 'c3'");
    rs->setSavedValues({{"ID", id}, {"Qty", 3}});
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), id.toInt());
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"}));
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_P(SavedChangesTest, AnUnknownOrUnfitValueChangesNothing)
{
    RecordsetPtr rs = open("SELECT * FROM Items ORDER BY ID");
    EXPECT_EQ(trappedErrorOf([&] { rs->setSavedValues({{"Qty", 7}, {"Nope", 1}}); }).Number, 3265);
    EXPECT_NE(trappedErrorOf([&] { rs->setSavedValues({{"Qty", 7}, {"Code", QVariant(3.5)}, {"Qty", "abc"}}); }).Number,
              0);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(1));
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(trappedErrorOf([&] { rs->setSavedValues({{"Qty", 7}}); }).Number, 3021);
}

TEST_P(SavedChangesTest, ASavedDeleteLeavesTheSetWithoutWritingOne)
{
    for (const LockTypeEnum lock : {adLockBatchOptimistic, adLockPessimistic}) {
        SCOPED_TRACE(int(lock));
        RecordsetPtr rs = open("SELECT * FROM Items ORDER BY ID", lock, adOpenDynamic);
        rs->Field("Qty").setValue(8); // an edit in progress ends with the record
        exec("DELETE FROM Items WHERE Code = 'a1'");
        rs->DeleteSaved();
        EXPECT_EQ(rs->EditMode(), adEditNone);
        EXPECT_EQ(rs->Field("Code").Value().toString(), "a1"); // still current until the next move
        rs->MoveNext();
        EXPECT_EQ(rs->Field("Code").Value().toString(), "b2");
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->UpdateBatch(); // a written delete of a missing row would be refused
        EXPECT_EQ(stored(), (QStringList{"b2:2"}));
        exec("INSERT INTO Items (ID, Code, Qty) VALUES (1, 'a1', 1)");
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(SavedChangesTest);
