/*
 * Checks how a recordset over a two-table join names its fields and which table receives each
 * edit. Both tests start from one order and one line that belongs to it, so the join yields a
 * single row. The first compares field names for several select lists, then looks fields up by
 * name. The second edits through qualified names and reads the tables back with separate queries,
 * so it depends on the naming the first one checks.
 */
#include "support/db/EngineTest.h"

using namespace ado;

namespace {

// Two ledgers joined in one set, both with an ID and a Name.
class JoinedColumnsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base ends only the base's SetUp, so it has to be asked
        // about before any SQL runs here.
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Orders (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20), Qty Integer)");
        exec("CREATE TABLE Lines (ID INTEGER PRIMARY KEY AUTOINCREMENT, OrderID Integer, Name VarWChar(20))");
        exec("INSERT INTO Orders (Name, Qty) VALUES ('order one', 5)");
        // OrderID 1 relies on the order above being the first row of a new table and so getting
        // autonumber 1.
        exec("INSERT INTO Lines (OrderID, Name) VALUES (1, 'line one')");
    }

    // A column name qualified by its table; the server keeps table names in lower case.
    QString qualified(const QString &table, const QString &column) const
    {
        // Only the table part changes case: Orders and Name give "orders.Name" on PostgreSQL and
        // "Orders.Name" elsewhere.
        return (GetParam() == Engine::PostgreSQL ? table.toLower() : table) + "." + column;
    }

    static QStringList namesOf(const RecordsetPtr &rs)
    {
        QStringList names;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            names << rs->Field(i).Name();
        return names;
    }
};

TEST_P(JoinedColumnsTest, OnlyClashingNamesAreQualifiedByTheirTable)
{
    const QString join = " FROM Orders, Lines WHERE Lines.OrderID = Orders.ID";
    struct Case
    {
        QString select;
        QStringList names;
    } cases[] = {
        {"SELECT Orders.*, Lines.*",
         {qualified("Orders", "ID"), qualified("Orders", "Name"), "Qty", qualified("Lines", "ID"), "OrderID",
          qualified("Lines", "Name")}},
        {"SELECT Lines.Name, Orders.Name, Qty", {qualified("Lines", "Name"), qualified("Orders", "Name"), "Qty"}},
        // Aliases and expressions keep the names they were given.
        {"SELECT Orders.Name, Lines.Name AS LineName", {"Name", "LineName"}},
        {"SELECT Orders.Name, Lines.Name, 'x' AS Name",
         {qualified("Orders", "Name"), qualified("Lines", "Name"), "Name"}},
        // Two columns of one table: nothing to tell apart by the table.
        {"SELECT Orders.Name, Orders.Qty AS Name", {"Name", "Name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        // The comparison covers order and letter case as well as the names themselves.
        EXPECT_EQ(namesOf(open(c.select + join)), c.names);
    }

    RecordsetPtr rs = open("SELECT Orders.*, Lines.*" + join);
    // Lookup by a qualified name ignores case, on every engine.
    EXPECT_EQ(rs->Field("orders.name").Value(), QVariant("order one"));
    EXPECT_EQ(rs->Field("Lines.Name").Value(), QVariant("line one"));
    EXPECT_EQ(rs->Field("Lines.Name").Property("BASECOLUMNNAME").toString().toLower(), "name");
    // The bare name fits neither qualified field, so the lookup fails with ADO's item-not-found
    // error instead of picking one of them.
    EXPECT_EQ(trappedErrorOf([&] { rs->Field("Name"); }).Number, 3265);
}

TEST_P(JoinedColumnsTest, EachValueOfAJoinedRowIsSavedToItsOwnTable)
{
    const QString sql = "SELECT Orders.*, Lines.* FROM Orders, Lines WHERE Lines.OrderID = Orders.ID";
    RecordsetPtr rs = open(sql);
    rs->Field("Orders.Name").setValue("order renamed");
    rs->Field("Lines.Name").setValue("line renamed");
    rs->Field("Qty").setValue(6);
    // One batch carries edits for two tables: Name and Qty go to Orders, the other Name to Lines.
    rs->UpdateBatch();

    // With optimistic locking Update alone writes the row, so no UpdateBatch follows.
    RecordsetPtr optimistic = open(sql, adLockOptimistic, adOpenKeyset);
    optimistic->Field("Lines.Name").setValue("line saved at once");
    optimistic->Update();

    EXPECT_EQ(scalar("SELECT Name FROM Orders WHERE ID = 1"), QVariant("order renamed"));
    EXPECT_EQ(scalar("SELECT Qty FROM Orders WHERE ID = 1"), QVariant(6));
    EXPECT_EQ(scalar("SELECT Name FROM Lines WHERE ID = 1"), QVariant("line saved at once"));
}

KORVANE_INSTANTIATE_ON_ENGINES(JoinedColumnsTest);

} // namespace
