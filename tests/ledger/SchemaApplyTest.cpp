// Applying a table's definition through the real schema editor, with its catalogue rows and log
// entries: new tables, catalogue rows, clearing, renaming and dropping ledgers, on both engines.

#include "base/UserLog.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Runs schema changes against a live connection and checks that the places that must agree still
// do: the physical table, its rows in TSysTables and TSysFields, the ledger list and the captured
// log. The tests create a ledger through SaveFieldsToDB, act on it, then read the outcome back
// with plain SQL, so in-memory state cannot hide a missing row. Failures are provoked with
// triggers or absent tables to show that a half-done step is taken back. The fixture replaces
// global state on top of the base fixture's, so it is set after the base and undone before it.
class SchemaApplyTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // A skip or fatal failure in the base returns from the base's SetUp alone, so this one
        // must stop by itself before it uses the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName VarWChar(255), "
             "SMainTable VarWChar(255), SType VarWChar(10))");
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
        // Entries are kept as "type:text", so an expected "3:新建台帐【客户】" checks the type number and
        // the wording at once.
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
    }

    void TearDown() override
    {
        // The installed writer captures this fixture's pointer, so it must be replaced before the
        // fixture is destroyed.
        SetCurrLogWriter(previousLog);
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A new ledger with an autonumber key and a text column, not yet created.
    std::shared_ptr<TTable_Cls> newLedger(const QString &name, const QString &caption)
    {
        return newKeyAndNameLedger(name, caption);
    }

    bool tableExists(const QString &name)
    {
        // The restrictions are catalogue, schema and table name; the null ones do not filter. This
        // asks the database itself, so leftover catalogue rows cannot make a dropped table seem
        // present.
        return conn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), name})->RecordCount() > 0;
    }

    int count(const QString &sql) { return scalar(sql).toInt(); }

    // Runs statements written in the engine's own SQL.
    void native(const QString &sqlite, const QString &postgres)
    {
        conn->ExecuteBound(GetParam() == Engine::Sqlite ? sqlite : postgres, {});
    }

    // Makes every insert into (or delete from) the table fail.
    void refuse(const QString &table, const char *event)
    {
        // Both triggers fire per row, so a delete that matches no row still succeeds. On SQLite,
        // ABORT undoes the failing statement but leaves an open transaction open, so earlier steps
        // vanish only if the caller rolls back.
        native(QString("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(table, event),
               QString("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                       "LANGUAGE plpgsql; CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION "
                       "refuse_%1()")
                   .arg(table.toLower(), event));
    }

    CurrLogWriter previousLog;
    QStringList log;
    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(SchemaApplyTest, ANewTableAndItsCatalogueRowsLandTogether)
{
    const auto table = newLedger("USE1", "客户");
    ASSERT_TRUE(table->SaveFieldsToDB());
    EXPECT_EQ(table->TableState_, 1);
    EXPECT_TRUE(tableExists("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 1);
    // One row per column: the key ID_XH and the text column MC.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysFields WHERE Tablename = 'USE1'"), 2);
    EXPECT_EQ(log, QStringList{"3:新建台帐【客户】"});

    // Rows the catalogue refuses: no table is left, the states stay, nothing is logged.
    log.clear();
    // The refusal hits the field rows, so the table and the TSysTables row must not survive
    // without them.
    refuse("TSysFields", "INSERT");
    const auto refused = newLedger("USE2", "订单");
    EXPECT_FALSE(refused->SaveFieldsToDB());
    EXPECT_EQ(refused->TableState_, 5);
    EXPECT_EQ(refused->Fields_().Item("MC")->Field_State(), 5);
    EXPECT_FALSE(tableExists("USE2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE2'"), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_P(SchemaApplyTest, CatalogueRowsAreFoundByNameAndClearedTogether)
{
    const auto table = newLedger("USE1", "客户");
    ASSERT_TRUE(table->SaveFieldsToDB());
    table->setTableCaption("新客户");
    // SaveFieldsToDB has already stored the row, so these two writes must find it by name: the
    // count stays 1 instead of growing to 3.
    EXPECT_TRUE(table->SaveTableToSysTable(true));
    EXPECT_TRUE(table->WriteTableToSystable());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 1);

    EXPECT_TRUE(table->ClearSysTable());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysFields"), 0);
    EXPECT_TRUE(table->WriteTableToSystable());
    EXPECT_EQ(scalar("SELECT TableViewname FROM TSysTables WHERE Tablename = 'USE1'").toString(), "新客户");
}

TEST_P(SchemaApplyTest, ClearingALedgerRestartsItsAutonumber)
{
    const auto table = newLedger("USE1", "客户");
    ASSERT_TRUE(table->SaveFieldsToDB());
    gDBBase->UserTable->AddItem(table);
    exec("INSERT INTO USE1 (MC) VALUES ('a')");
    exec("INSERT INTO USE1 (MC) VALUES ('b')");
    log.clear();
    ASSERT_TRUE(table->ClearDBData(true));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USE1"), 0);
    exec("INSERT INTO USE1 (MC) VALUES ('c')");
    // The two deleted rows had used 1 and 2. Merely deleting them would give the new row 3;
    // getting 1 shows that the counter was reset.
    EXPECT_EQ(count("SELECT ID_XH FROM USE1"), 1);
    EXPECT_EQ(log, QStringList{"2:清除台帐【客户】中的所有内容。"});

    TTable_Cls missing;
    missing.TableName_str = "USE404";
    EXPECT_FALSE(missing.ClearDBData(true));
}

TEST_P(SchemaApplyTest, RenamingALedgerChangesItsCatalogueAndViewRows)
{
    const auto table = newLedger("USE1", "客户");
    ASSERT_TRUE(table->SaveFieldsToDB());
    exec("INSERT INTO TSysDBSelect (SName, SMainTable, SType) VALUES ('客户', 'USE1', '9')");
    // The apostrophe would end an SQL literal if the caption were pasted in unescaped, so both
    // rows must return it intact.
    ASSERT_TRUE(table->changeViewTableName("O'Brien 的客户"));
    EXPECT_EQ(scalar("SELECT TableViewname FROM TSysTables WHERE Tablename = 'USE1'").toString(), "O'Brien 的客户");
    EXPECT_EQ(scalar("SELECT SName FROM TSysDBSelect WHERE SMainTable = 'USE1'").toString(), "O'Brien 的客户");

    exec("DROP TABLE TSysTables"); // the first update fails: the view row keeps its name
    EXPECT_FALSE(table->changeViewTableName("x"));
    EXPECT_EQ(scalar("SELECT SName FROM TSysDBSelect WHERE SMainTable = 'USE1'").toString(), "O'Brien 的客户");
}

TEST_P(SchemaApplyTest, DroppingALedgerTakesTableRowsAndEntryTogether)
{
    EXPECT_FALSE(gDBBase->UserTable->ReMoveAndClearDB("USE404"));
    const auto table = newLedger("USE1", "客户");
    ASSERT_TRUE(table->SaveFieldsToDB());
    gDBBase->UserTable->AddItem(table);

    // A drop the database refuses (the catalogue names a table that is not there) keeps the rows.
    const auto ghost = newLedger("USE9", "幽灵");
    // Writes the catalogue rows without SaveFieldsToDB, so no physical USE9 exists to be dropped.
    ASSERT_TRUE(ghost->SaveTableToSysTable(true));
    gDBBase->UserTable->AddItem(ghost);
    EXPECT_FALSE(gDBBase->UserTable->ReMoveAndClearDB("USE9"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE9'"), 1);
    EXPECT_TRUE(gDBBase->UserTable->HasTable("USE9"));

    // A failing row delete takes the drop back.
    refuse("TSysFields", "DELETE");
    // The lower-case name still finds USE1. Its two field rows set off the trigger, and the DROP
    // TABLE has to be rolled back with them.
    EXPECT_FALSE(gDBBase->UserTable->ReMoveAndClearDB("use1"));
    EXPECT_TRUE(tableExists("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 1);
    EXPECT_TRUE(gDBBase->UserTable->HasTable("USE1"));
    // A PostgreSQL trigger belongs to its table, hence the ON. Its function stays behind, so
    // refuse cannot be repeated for this table in the same database.
    native("DROP TRIGGER refuse_TSysFields", "DROP TRIGGER refuse_tsysfields ON tsysfields");

    log.clear();
    ASSERT_TRUE(gDBBase->UserTable->ReMoveAndClearDB("use1"));
    EXPECT_FALSE(tableExists("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysFields WHERE Tablename = 'USE1'"), 0);
    EXPECT_FALSE(gDBBase->UserTable->HasTable("USE1"));
    EXPECT_EQ(log, QStringList{"2:删除台帐【客户】"});
}

KORVANE_INSTANTIATE_ON_ENGINES(SchemaApplyTest);

} // namespace
