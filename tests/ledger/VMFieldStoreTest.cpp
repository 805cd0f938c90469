// Virtual classification fields in TSysVMField: an item's row, the load into the collections and
// drivers, a driver's save and the deletion of an item with everything below it.

#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"

#include "base/Globals.h"
#include "query/reminds_cls.h"

#include "LedgerTestSupport.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// One TSysVMField row as the tests spell it. newItem turns it into an item in memory, while insert
// writes it to the table by plain SQL, so a load can be checked without relying on an item's own
// save.
struct Row
{
    QString key;
    QString fKey;
    // Goes with fKey: in these rows 1 stands beside the key of another item, 2 and 3 beside the
    // key of the data source itself.
    int fType;
    QString topKey; // empty: Null
    int topType;
    QString name;
};

// The type is fixed at 1, the same value insert writes. The state decides what a driver's save
// does with the item: the tests use 5 for a new item, 6 for a changed one and 1 for one that needs
// no writing.
std::shared_ptr<VMFieldItem_Cls> newItem(const Row &row, qint32 state)
{
    auto item = std::make_shared<VMFieldItem_Cls>();
    item->setVMFieldKey(row.key);
    item->setVMFieldFKey(row.fKey);
    item->setVMFieldFType(row.fType);
    item->setVMFieldTopKey(row.topKey);
    item->setVMFieldTopType(row.topType);
    item->setVMFieldName(row.name);
    item->setVMFieldType(1);
    item->setVMFieldState(state);
    return item;
}

// Keeps the order of the collection, so comparing the result with a list checks the order of the
// items as well as their presence.
QStringList keysOf(const VMFieldCol &items)
{
    QStringList keys;
    for (const auto &item : items)
        keys << item->VMFieldKey();
    return keys;
}

// Runs each test once per engine on a table made empty in SetUp. The tests share the globals
// gVMFieldCol and gVMFieldDriveCol with the code under test, and one of them relies on the driver
// list being null until a load fills it.
class VMFieldStoreTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that method alone, so it has to
        // be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // QString::arg replaces each occurrence of %1, so the single argument gives all the text
        // columns their type. NOCASE makes the database compare their ASCII letters without regard
        // to case.
        exec(QString("CREATE TABLE TSysVMField (VMF_XH INTEGER PRIMARY KEY AUTOINCREMENT, VMF_Name%1, "
                     "VMF_type Double, VMF_Key%1, VMF_fKey%1, VMF_fType Double, VMF_Sql%1, VMF_SubSql%1, "
                     "VMF_TopKey%1, VMF_TopType Double, VMF_Expandone%1, VMF_Expandtwo%1, VMF_Expandthree%1, "
                     "VMF_Expandfour%1)")
                 .arg(" VarWChar(255) COLLATE NOCASE"));
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the handler was installed on top of what the
        // base had set up, so it goes first.
        messages.reset();
        GlobalsTest::TearDown();
    }

    // Builds an SQL literal: O'Brien becomes 'O''Brien', and an empty text becomes an unquoted
    // Null, which is how a row without a top key is stored.
    static QString quoted(const QString &text)
    {
        return text.isEmpty() ? "Null" : "'" + QString(text).replace("'", "''") + "'";
    }

    void insert(const Row &row)
    {
        // The columns not named here, the two SQL texts and the four Expand ones, stay Null. The
        // values go in through one arg call, so a percent sign inside a value is not taken for a
        // placeholder.
        exec(QString("INSERT INTO TSysVMField (VMF_Name, VMF_type, VMF_Key, VMF_fKey, VMF_fType, VMF_TopKey, "
                     "VMF_TopType) VALUES (%1, 1, %2, %3, %4, %5, %6)")
                 .arg(quoted(row.name), quoted(row.key), quoted(row.fKey), QString::number(row.fType),
                      quoted(row.topKey), QString::number(row.topType)));
    }

    // The keys of the rows, sorted.
    QStringList storedKeys()
    {
        // The query has no ORDER BY, so the rows may come in any order; sorting makes the result
        // comparable, and expected lists must be written in sorted order.
        QStringList keys;
        for (ado::RecordsetPtr rs = open("SELECT VMF_Key FROM TSysVMField", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            keys << rs->Field("VMF_Key").Value().toString();
        keys.sort();
        return keys;
    }

    // Makes the engine refuse every insert or delete of a row meeting the condition (on NEW or OLD).
    void refuse(const QString &event, const QString &condition)
    {
        // In PostgreSQL a BEFORE trigger must return the row for the operation to go on. NEW is
        // null in a delete, and returning null would silently skip the row instead of deleting it,
        // hence OLD there.
        const QString row = event == "INSERT" ? "NEW" : "OLD";
        // The name depends on the event alone, so a second refusal of the same event needs the
        // first trigger dropped before it. The deletion test drops refuse_delete by this name.
        const QString name = "refuse_" + event.toLower();
        // SQLite tests the condition in the WHEN clause of the trigger; PostgreSQL runs the
        // function for each row and tests it inside.
        conn->ExecuteBound(
            GetParam() == Engine::Sqlite
                ? QString("CREATE TRIGGER %1 BEFORE %2 ON TSysVMField WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused'); "
                          "END")
                      .arg(name, event, condition)
                : QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %3 THEN RAISE EXCEPTION 'refused'; "
                          "END IF; RETURN %4; END $$ LANGUAGE plpgsql; CREATE TRIGGER %1 BEFORE %2 ON tsysvmfield "
                          "FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(name, event, condition, row),
            {});
    }

    // Loads gVMFieldCol and gVMFieldDriveCol from the table.
    bool load()
    {
        // A fresh collection for each load, because adding a key that is already listed raises an
        // error. The driver list is left to GetItemsByDB, which does not replace it when the table
        // is empty.
        gVMFieldCol = std::make_shared<VMFieldCol>();
        return gVMFieldCol->GetItemsByDB();
    }

    std::unique_ptr<TestMessageHandler> messages;
};

// Saves one item twice with only the name changed in between. One row with the same VMF_XH
// afterwards proves an update: deleting and inserting again would have drawn a new autonumber.
TEST_P(VMFieldStoreTest, SaveInsertsThenUpdatesTheRowOfTheKey)
{
    // The apostrophe in the key breaks any statement that pastes it in unescaped, both in the save
    // and in the search for the existing row.
    const auto item = newItem({"O'Brien级", "USE1", 2, "USE1", 2, "级"}, 5);
    // These six texts all differ from one another, so a save or load that mixed up two of their
    // columns fails the comparison below.
    item->setVMFieldSQL("USE1.N>0");
    item->setVMFieldSubSQL("select MC from USE2");
    item->setVMFieldMTableKey("USE1");
    item->setVMFieldRelSql("USE1.[T][ = (等于)]USE2.[BH]");
    item->setVMFieldSupperSql("T='[FormatFieldStr]'");
    item->setVMFieldSubSupSql("[Top].1");
    ASSERT_TRUE(item->SavetoDB());
    EXPECT_EQ(item->VMFieldState(), 5); // the driver sets the state, not the item
    const QVariant number = scalar("SELECT VMF_XH FROM TSysVMField");

    item->setVMFieldName("级二");
    ASSERT_TRUE(item->SavetoDB());
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM TSysVMField").toInt(), 1);
    EXPECT_EQ(scalar("SELECT VMF_XH FROM TSysVMField"), number);

    ASSERT_TRUE(load());
    // Written in lower case on purpose: the collection finds a key whatever the case of its
    // letters.
    const auto loaded = gVMFieldCol->Item("o'brien级");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->VMFieldId(), number.toString());
    // Pairs of what the load read and what was saved; the loop below compares them one by one.
    const struct
    {
        QString read;
        QString written;
    } columns[] = {
        {loaded->VMFieldName(), "级二"},
        {loaded->VMFieldKey(), item->VMFieldKey()},
        {loaded->VMFieldFKey(), item->VMFieldFKey()},
        {loaded->VMFieldSQL(), item->VMFieldSQL()},
        {loaded->VMFieldSubSQL(), item->VMFieldSubSQL()},
        {loaded->VMFieldTopKey(), item->VMFieldTopKey()},
        {loaded->VMFieldMTableKey(), item->VMFieldMTableKey()},
        {loaded->VMFieldRelSql(), item->VMFieldRelSql()},
        {loaded->VMFieldSupperSql(), item->VMFieldSupperSql()},
        {loaded->VMFieldSubSupSql(), item->VMFieldSubSupSql()},
    };
    for (const auto &c : columns)
        EXPECT_EQ(c.read, c.written);
    EXPECT_EQ(loaded->VMFieldType(), 1);
    EXPECT_EQ(loaded->VMFieldFType(), 2);
    EXPECT_EQ(loaded->VMFieldTopType(), 2);
    // The item was saved in state 5, but the table has no column for the state: a loaded item
    // starts at 1, with nothing to write.
    EXPECT_EQ(loaded->VMFieldState(), 1);

    ASSERT_TRUE(item->DelFromDB());
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_TRUE(item->DelFromDB()); // already gone

    // With the table gone both calls fail, and they report it by returning false rather than by
    // throwing.
    exec("DROP TABLE TSysVMField");
    EXPECT_FALSE(item->SavetoDB());
    EXPECT_FALSE(item->DelFromDB());
}

// Five rows name three data sources: USE1 and R7 as top key, and USE3 through the parent key of
// the row whose top key is Null. The load therefore makes three drivers.
TEST_P(VMFieldStoreTest, TheLoadGroupsItemsByDataSource)
{
    insert({"USE1分类", "USE1", 2, "USE1", 2, "分类"});
    insert({"USE1分类子", "USE1分类", 1, "USE1", 2, "子"});
    insert({"USE1列", "MC", 6, "USE1", 2, "列"});
    insert({"R7级", "R7", 3, "R7", 3, "级"});
    insert({"孤级", "USE3", 2, "", 0, "孤"}); // no top key: its parent is the data source
    ASSERT_TRUE(load());
    EXPECT_EQ(keysOf(*gVMFieldCol), (QStringList{"USE1分类", "USE1分类子", "USE1列", "R7级", "孤级"}));

    ASSERT_EQ(gVMFieldDriveCol->Count(), 3);
    const auto ledgerDriver = gVMFieldDriveCol->Item("use1");
    EXPECT_EQ(ledgerDriver->VMDDataType(), 2);
    EXPECT_EQ(ledgerDriver->VMDDataName(), "");
    EXPECT_EQ(keysOf(*ledgerDriver->VMDSubFieldCol()), (QStringList{"USE1分类", "USE1分类子", "USE1列"}));
    EXPECT_EQ(ledgerDriver->VMDSubFieldCol()->Item("USE1分类"), gVMFieldCol->Item("USE1分类")); // shared
    EXPECT_EQ(gVMFieldDriveCol->Item("R7")->VMDDataType(), 3);
    EXPECT_EQ(gVMFieldDriveCol->Item("USE3")->VMDDataType(), 2);
    EXPECT_EQ(keysOf(*gVMFieldDriveCol->Item("USE3")->VMDSubFieldCol()), QStringList{"孤级"});

    // Of the three items of USE1 just one has the data source as parent. The second hangs below
    // it, and the third has MC as parent with kind 6, so it shows up in neither list.
    EXPECT_EQ(keysOf(*ledgerDriver->GetTopVMFieldCol()), QStringList{"USE1分类"});
    EXPECT_EQ(keysOf(*ledgerDriver->GetSubVMFieldCol("USE1分类")), QStringList{"USE1分类子"});
    EXPECT_EQ(ledgerDriver->GetSubVMFieldCol("use1分类")->Count(), 0); // parent keys match exactly
    EXPECT_EQ(gVMFieldCol->GetSubItem("use1分类")->Count(), 0);
    // Unlike the parent keys above, an item's own key is found in any case.
    EXPECT_TRUE(ledgerDriver->HasFieldItem("use1分类"));
    EXPECT_TRUE(gVMFieldCol->HasFieldItem("use1分类"));

    EXPECT_EQ(gVMFieldCol->Item("无"), nullptr);
    // Positions count from 1, and one past the five items gives null, just as an unknown key does.
    EXPECT_EQ(gVMFieldCol->Item(9), nullptr);
    EXPECT_EQ(gVMFieldCol->Item(1), gVMFieldCol->Item("USE1分类"));
    EXPECT_FALSE(gVMFieldDriveCol->HasItem("R8"));
    // The driver list raises error 5 for an unknown key where the item list returns null, so
    // callers have to ask HasItem first.
    EXPECT_EQ(errorNumberOf([] { gVMFieldDriveCol->Item("R8"); }), 5);
    EXPECT_EQ(errorNumberOf([] { gVMFieldCol->Remove("无"); }), 5);
    // The key differs from the listed USE1列 in case alone and still counts as a duplicate.
    EXPECT_EQ(errorNumberOf([&] { gVMFieldCol->AddItem(newItem({"usE1列", "", 2, "", 0, ""}, 5), "usE1列"); }), 457);

    // The main table of the data source.
    gReminds->Add(7, "查询", QString(), "USE2.MC", QString(), QDateTime(), QString(), QString(), QString(), 0, "USE2",
                  QString(), false, QString(), QString(), QString());
    // A driver of kind 2 answers with its own key until another one is set, and then the set value
    // wins.
    EXPECT_EQ(ledgerDriver->VMDataMTableKey(), "USE1");
    ledgerDriver->setVMDataMTableKey("USE9");
    EXPECT_EQ(ledgerDriver->VMDataMTableKey(), "USE9");
    // For kind 3 the answer comes from gReminds: the key R7 leads to the entry added as 7, whose
    // main table is USE2.
    EXPECT_EQ(gVMFieldDriveCol->Item("R7")->VMDataMTableKey(), "USE2");
    // No entry 8 was added, so asking for the main table of R8 must raise an error; which number
    // it has is left open.
    VMFieldDrive_cls unknownQuery;
    unknownQuery.setVMDDataKey("R8");
    unknownQuery.setVMDDataType(3);
    EXPECT_NE(errorNumberOf([&] { unknownQuery.VMDataMTableKey(); }), 0);
    EXPECT_EQ(unknownQuery.GetTopVMFieldCol(), nullptr); // no items made yet
    EXPECT_EQ(unknownQuery.GetSubVMFieldCol("R8"), nullptr);
}

// The load is not all or nothing: it raises the error at the second row and keeps the first, both
// in the item list and in its driver.
TEST_P(VMFieldStoreTest, ABadRowStopsTheLoadWithTheRowsBeforeKept)
{
    const struct
    {
        const char *what;
        QList<Row> rows;
        // Must be an empty text rather than a null pointer when unused, as the loop reads its
        // first character.
        const char *nullColumn; // set to Null on the second row
        // 457 comes from adding a key already in the collection, 13 from a Null where the kind has
        // to be a number.
        qint32 error;
    } cases[] = {
        {"a key again in other case", {{"AB", "USE1", 2, "USE1", 2, "first"}, {"ab", "USE1", 2, "USE1", 2, "second"}},
         "", 457},
        {"a kind that is Null", {{"AB", "USE1", 2, "USE1", 2, "first"}, {"CD", "USE1", 2, "USE1", 2, "second"}},
         "VMF_fType", 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM TSysVMField");
        for (const Row &row : c.rows)
            insert(row);
        if (*c.nullColumn)
            exec(QString("UPDATE TSysVMField SET %1 = Null WHERE VMF_Name = 'second'").arg(c.nullColumn));
        gVMFieldCol = std::make_shared<VMFieldCol>();
        EXPECT_EQ(errorNumberOf([] { gVMFieldCol->GetItemsByDB(); }), c.error);
        ASSERT_EQ(gVMFieldCol->Count(), 1);
        EXPECT_EQ(gVMFieldCol->Item(1)->VMFieldName(), "first");
        // In the first case there was no driver list before the load, so finding the item here
        // shows that the list is in place although the load broke off.
        EXPECT_EQ(gVMFieldDriveCol->Item("USE1")->VMDSubFieldCol()->Item(1)->VMFieldName(), "first");
    }
}

// An empty table makes the load return false without an error. The item list is then new and
// empty, but drivers from earlier remain.
TEST_P(VMFieldStoreTest, AnEmptyTableLeavesTheDriversAsTheyWere)
{
    EXPECT_FALSE(load());
    EXPECT_EQ(gVMFieldDriveCol, nullptr);

    const auto drivers = std::make_shared<VMFieldDriveCol_cls>();
    drivers->AddItem(std::make_shared<VMFieldDrive_cls>(), "USE1");
    gVMFieldDriveCol = drivers;
    EXPECT_FALSE(load());
    // Compares the pointers: it is the very same list, not an equal one built again.
    EXPECT_EQ(gVMFieldDriveCol, drivers);
    EXPECT_EQ(gVMFieldDriveCol->Count(), 1);
    EXPECT_EQ(gVMFieldCol->Count(), 0);
}

// Three items in three states: the new one is refused by the trigger, the changed one is updated,
// and the one in state 1 is passed over. One failure does not keep the items after it from being
// saved.
TEST_P(VMFieldStoreTest, ADriverSaveListsTheItemsThatFailed)
{
    insert({"USE1好", "USE1", 2, "USE1", 2, "好"});
    // Only inserts are refused, and only for this name, so the update of the other item goes
    // through.
    refuse("INSERT", "NEW.VMF_Name = '坏'");
    VMFieldDrive_cls driver;
    QString errors;
    EXPECT_TRUE(driver.SavetoDB(errors)); // no items: nothing to write

    const auto bad = driver.AddField(newItem({"USE1坏", "USE1", 2, "USE1", 2, "坏"}, 5), "USE1坏");
    const auto changed = driver.AddField(newItem({"USE1好", "USE1", 2, "USE1", 2, "好二"}, 6), "USE1好");
    const auto saved = driver.AddField(newItem({"USE1存", "USE1", 2, "USE1", 2, "存"}, 1), "USE1存");
    EXPECT_EQ(driver.AddField(nullptr, "x"), nullptr);
    EXPECT_FALSE(driver.SavetoDB(errors));
    EXPECT_EQ(errors, "坏");
    // The failed item keeps its state and is tried again by the next save, whereas the written one
    // moves from 6 to 1.
    EXPECT_EQ(bad->VMFieldState(), 5);
    EXPECT_EQ(changed->VMFieldState(), 1);
    EXPECT_EQ(storedKeys(), QStringList{"USE1好"}); // the saved item's row is not written
    EXPECT_EQ(scalar("SELECT VMF_Name FROM TSysVMField").toString(), "好二");

    // Failures are added to the text the caller passes in, with a line break between, so a caller
    // who wants just the new ones clears it first.
    errors = "前";
    EXPECT_FALSE(driver.SavetoDB(errors));
    EXPECT_EQ(errors, "前\r\n坏");
    // State 1 means nothing to write, so the save now succeeds although this item's row was never
    // stored.
    bad->setVMFieldState(1);
    errors.clear();
    EXPECT_TRUE(driver.SavetoDB(errors));
    EXPECT_EQ(errors, "");
}

// A has the chain A1, A11, A111 and the side branch A2 below it; B and B1 form a separate tree
// that must survive.
TEST_P(VMFieldStoreTest, DeletingAnItemTakesEveryLevelBelowItOrNothing)
{
    const QList<Row> rows = {
        {"A", "USE1", 2, "USE1", 2, "a"},   {"A1", "A", 1, "USE1", 2, "a1"},  {"A11", "A1", 1, "USE1", 2, "a11"},
        {"A111", "A11", 1, "USE1", 2, "a111"}, {"A2", "A", 1, "USE1", 2, "a2"}, {"B", "USE1", 2, "USE1", 2, "b"},
        {"B1", "B", 1, "USE1", 2, "b1"},
    };
    // Sorted order and insertion order are the same here, so one list fits both the sorted keys of
    // the table and the driver's items in load order.
    const QStringList all = {"A", "A1", "A11", "A111", "A2", "B", "B1"};
    const struct
    {
        // Refusing first the top row and then the deepest one covers both directions: whichever
        // end the deletion starts from, one of the two cases fails after other rows were already
        // deleted and needs them back.
        const char *refused; // key whose row cannot be deleted; empty: none
        bool result;
        QStringList left;
    } cases[] = {
        {"A", false, all},
        {"A111", false, all},
        {"", true, {"B", "B1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused);
        exec("DELETE FROM TSysVMField");
        for (const Row &row : rows)
            insert(row);
        if (*c.refused)
            refuse("DELETE", QString("OLD.VMF_Key = '%1'").arg(c.refused));
        ASSERT_TRUE(load());
        const auto driver = gVMFieldDriveCol->Item("USE1");
        EXPECT_EQ(driver->DelVMFieldItem(gVMFieldCol->Item("A")), c.result);
        EXPECT_EQ(storedKeys(), c.left);
        // The driver's list must agree with the table: unchanged after a refusal, without the five
        // deleted items after a success.
        EXPECT_EQ(keysOf(*driver->VMDSubFieldCol()), c.left);
        // Left in place, the trigger would refuse the DELETE that empties the table in the next
        // round. PostgreSQL wants the table named, and its function stays behind, which is why
        // refuse creates it with OR REPLACE.
        if (*c.refused)
            conn->ExecuteBound(GetParam() == Engine::Sqlite ? "DROP TRIGGER refuse_delete"
                                                            : "DROP TRIGGER refuse_delete ON tsysvmfield",
                               {});
    }

    // The program-wide list then drops the item whose row is gone already.
    const auto gone = gVMFieldCol->Item("A");
    EXPECT_TRUE(gVMFieldCol->DelVMFieldItem(gone));
    EXPECT_FALSE(gVMFieldCol->HasFieldItem("A"));
    EXPECT_TRUE(gVMFieldCol->DelVMFieldItem(gone)); // no longer listed
    EXPECT_TRUE(gVMFieldCol->DelVMFieldItem(nullptr));
    EXPECT_TRUE(gVMFieldDriveCol->Item("USE1")->DelVMFieldItem(nullptr));
    EXPECT_TRUE(gVMFieldDriveCol->Item("USE1")->DelVMFieldItem(gone)); // not the driver's
}

KORVANE_INSTANTIATE_ON_ENGINES(VMFieldStoreTest);

} // namespace
