/*
 * Runs a database object through its life against each engine: its defaults, opening, closing and
 * holding the connection, picking an editor, and reading the table catalogue from three sources.
 * The tests are parameterised by engine and work mostly on shared globals such as gDBBase, gDBEdit
 * and gSysExiting, which the base fixture's set-up and tear-down surround. Catalogue tests first
 * fill TSysTables and TSysFields through createCatalogue, then ask the database object to read
 * them back. A derived fixture at the end holds the tests that make sense only for the file
 * database.
 */
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ado;

namespace {

// The message box list is emptied both before and after a test, so a check that no box was
// requested sees only what its own test did.
class DatabaseObjectTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        MessageBoxService::clear();
    }
    void TearDown() override
    {
        MessageBoxService::clear();
        GlobalsTest::TearDown();
    }

    // A catalogue of system tables and ledgers: rows of TSysTables and TSysFields.
    void createCatalogue()
    {
        exec("CREATE TABLE TSysTables (TableName VarWChar(50), TableViewname VarWChar(50), SysTableType Integer)");
        // SysFieldID numbers itself, which is why the inserts into this table name their columns
        // and leave it out.
        exec("CREATE TABLE TSysFields (SysFieldID INTEGER PRIMARY KEY AUTOINCREMENT, TableName VarWChar(50), "
             "SysFiledName VarWChar(50), SysFiledViewName VarWChar(50), SysFieldType Integer, ElseAction MEMO, "
             "SysSelect VarWChar(10), SysMustInput Bit)");
        // The kind decides where a table is sorted later: 1 and 4 go to the system tables, while
        // 2, 5 and 0 go to the user tables. Changing a row here changes the counts expected by
        // several tests.
        const struct
        {
            const char *table;
            const char *caption;
            int kind;
        } tables[] = {{"TSysUser", "用户", 1}, {"TSysView", "视图", 4}, {"USE20240101000000", "台帐", 2},
                      {"VOther", "其他视图", 5}, {"Other", "其他", 0}};
        for (const auto &t : tables) {
            // The two strings are filled in by one arg call, the number by a second. There is no
            // column list, so the values must follow the column order of TSysTables.
            exec(QString("INSERT INTO TSysTables VALUES ('%1', '%2', %3)").arg(t.table, t.caption).arg(t.kind));
            exec(QString("INSERT INTO TSysFields (TableName, SysFiledName, SysFiledViewName, SysFieldType) "
                         "VALUES ('%1', 'Code', '编号', -2)").arg(t.table));
        }
        // A field whose table has no catalogue row.
        exec("INSERT INTO TSysFields (TableName, SysFiledName, SysFiledViewName, SysFieldType) "
             "VALUES ('Orphan', 'Code', '编号', -2)");
    }

    ModalWatcher watcher;
};

TEST_P(DatabaseObjectTest, StartsWithTheBuiltInSettings)
{
    // A separate object is built here because gDBBase already carries the settings of the test
    // database.
    DB_Base_cls fresh;
    EXPECT_EQ(fresh.DB_ISType_, 1);
    EXPECT_EQ(fresh.DB_Server_str(), SysInfo_cls::AppPath());
    EXPECT_EQ(fresh.DB_User_Str(), "admin");
    EXPECT_EQ(fresh.DB_PDW_Str(), "57k86m");
    EXPECT_EQ(fresh.DB_Name_str(), "RVDDBase.db");
    // The helper objects exist from construction on, whereas the connection and the editor stay
    // null until something opens the connection or sets a type.
    EXPECT_TRUE(fresh.DB_Select && fresh.SelSQLAnalyse && fresh.BuildTable);
    EXPECT_FALSE(fresh.DB_Connection_ADO);
    EXPECT_FALSE(fresh.DB_Edit);
}

TEST_P(DatabaseObjectTest, TheSettingsFileIsReadOnceAndTheConnectionReopensOnDemand)
{
    int reads = 0;
    const QString text = connectionText();
    const bool server = GetParam() == Engine::PostgreSQL;
    // The reader can do two things: change the object it is given and return the connection text.
    // For the server engine it sets type 2 and returns the text; for the file engine it returns a
    // null string and the built-in file connection is used.
    gDBBase->setConfigReader([&reads, text, server](DB_Base_cls &db) {
        ++reads;
        if (server)
            db.DB_ISType_ = 2;
        return server ? text : QString();
    });
    ASSERT_TRUE(gDBBase->OpenConnection());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), adStateOpen);
    EXPECT_TRUE(gDBBase->OpenConnection()); // already open: nothing happens
    EXPECT_TRUE(gDBBase->CloseConnection());
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), adStateClosed);
    EXPECT_TRUE(gDBBase->OpenConnection());
    // Closing and reopening must not consult the reader again, so the count stays at 1 after three
    // calls to OpenConnection.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), adStateOpen);
    ASSERT_TRUE(gDBEdit);
    // Opening also publishes the editor: the global and the member point to the same object.
    EXPECT_EQ(gDBEdit, gDBBase->DB_Edit);
    if (server)
        EXPECT_TRUE(std::dynamic_pointer_cast<DB_Edit_MSSQL_Cls>(gDBEdit));
    else
        EXPECT_TRUE(std::dynamic_pointer_cast<DB_Edit_Accsee_Cls>(gDBEdit));
    EXPECT_TRUE(Main_bas::OpenConnection());
    EXPECT_EQ(gAdoConn, gDBBase->DB_Connection_ADO);
}

// Under a hold the connection stays open; when the last hold ends it is as the last open or close
// asked for left it.
TEST_P(DatabaseObjectTest, AHeldConnectionEndsAsTheLastOpenOrCloseLeftIt)
{
    enum Step { Open, Close, Hold, Release, QueryAndClose };
    struct Case
    {
        const char *name;
        QList<Step> steps;
        bool openUnderHold; // after the steps up to the last release
        bool openAtEnd;
    };
    // Take the first case: the connection is open, a hold is taken, and Close reports success but
    // leaves the state open. Releasing the only hold then carries out the close, giving true under
    // the hold and false at the end.
    const Case cases[] = {
        {"close under a hold", {Open, Hold, Close, Release}, true, false},
        {"close then open under a hold", {Open, Hold, Close, Open, Release}, true, true},
        {"open and close step after step", {Hold, Open, Close, Open, Close, Release}, true, false},
        {"nested holds", {Open, Hold, Hold, Close, Release}, true, false},
        {"no close under the hold", {Open, Hold, Release}, true, true},
        {"closed before the hold", {Open, Close, Hold, Release}, false, false},
        {"a query that closes after it", {Hold, QueryAndClose, Release}, true, false},
        {"a query that closes, then an open", {Hold, QueryAndClose, Open, Release}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case may leave the connection open, so each one starts from open followed by close.
        // That also guarantees DB_Connection_ADO is not null when its state is read below.
        ASSERT_TRUE(gDBBase->OpenConnection());
        ASSERT_TRUE(gDBBase->CloseConnection());
        // A hold lasts as long as its object, so the list owns the holds and removing an entry
        // ends one.
        QList<std::shared_ptr<ConnectionHold>> holds;
        bool beforeLastRelease = false;
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            switch (c.steps.at(i)) {
            case Open:
                ASSERT_TRUE(gDBBase->OpenConnection());
                break;
            case Close:
                EXPECT_TRUE(gDBBase->CloseConnection());
                break;
            case QueryAndClose:
                // With true as its second argument the query asks for a close when it is done.
                // Under a hold that request is only remembered, so the case ends closed unless a
                // later Open replaces it.
                EXPECT_EQ(gDBBase->DB_Select->SQLBakValue(QStringLiteral("SELECT 7"), true).toInt(), 7);
                break;
            case Hold:
                holds << std::make_shared<ConnectionHold>(gDBBase);
                break;
            case Release:
                // The state is sampled only when one hold is left, and before it goes, since its
                // end may close the connection.
                if (holds.size() == 1)
                    beforeLastRelease = gDBBase->DB_Connection_ADO->State() == adStateOpen;
                holds.removeLast();
                break;
            }
        }
        // Ends whatever holds the steps left over. In the nested case Release drops the second of
        // two holds without sampling, and this loop samples and drops the first.
        while (!holds.isEmpty()) {
            if (holds.size() == 1)
                beforeLastRelease = gDBBase->DB_Connection_ADO->State() == adStateOpen;
            holds.removeLast();
        }
        EXPECT_EQ(beforeLastRelease, c.openUnderHold);
        EXPECT_EQ(gDBBase->DB_Connection_ADO->State() == adStateOpen, c.openAtEnd);
    }
}

TEST_P(DatabaseObjectTest, AFailedOpenAsksTheHandlerWhetherToLeaveAndLeavesTheQuittingToIt)
{
    Main_bas::ReleaseGlobals(); // a database object without the test database's settings
    Main_bas::CreateGlobals();
    gCurrUser = &user;
    TestMessageHandler handler;
    gDBBase->setDB_Server_str(QDir::tempPath() + "/korvane-no-such-folder");
    // The answer has to be queued before the call, because the question is asked while
    // OpenConnection is still running.
    handler.queueAnswer(MessageHandler::IdNo);
    EXPECT_FALSE(gDBBase->OpenConnection());
    ASSERT_EQ(handler.questions.size(), 1);
    const TestMessageHandler::Question asked = handler.questions.first();
    EXPECT_TRUE(asked.prompt.startsWith("数据连接错误，是否退出系统\r\n描述:")) << asked.prompt.toStdString();
    EXPECT_GT(asked.prompt.size(), QString("数据连接错误，是否退出系统\r\n描述:").size()); // the engine's reason
    EXPECT_EQ(asked.style, 52);
    EXPECT_TRUE(asked.title.isEmpty()); // the handler gives the box its title
    EXPECT_EQ(handler.quitRequests, 0);
    // Still closed: the table question is answered without touching the connection.
    handler.queueAnswer(MessageHandler::IdNo);
    EXPECT_FALSE(gDBBase->DbHastTable("SysAdmin"));
    EXPECT_EQ(handler.questions.size(), 2);

    handler.queueAnswer(MessageHandler::IdYes);
    EXPECT_FALSE(gDBBase->OpenConnection());
    // Answering No left this count at 0; only the Yes raises it, and OpenConnection returns false
    // either way.
    EXPECT_EQ(handler.quitRequests, 1);
    // Leaving is the handler's business: the data layer itself marks nothing and closes nothing.
    EXPECT_FALSE(gSysExiting);
    EXPECT_TRUE(handler.errors.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(DatabaseObjectTest, HasTableAsksForTheCatalogueTableWhateverNameIsPassed)
{
    // No catalogue exists yet, so the answer is false. After createCatalogue the same call gives
    // true, although no table called SysAdmin was created.
    EXPECT_FALSE(gDBBase->DbHastTable("SysAdmin"));
    createCatalogue();
    EXPECT_TRUE(gDBBase->DbHastTable("SysAdmin"));
    EXPECT_TRUE(gDBBase->DbHastTable(QString()));
    // The table is still there; the exit flag alone turns the answer to false.
    gSysExiting = true;
    EXPECT_FALSE(gDBBase->DbHastTable("TSysTables"));
}

TEST_P(DatabaseObjectTest, CatalogueTablesAreSortedIntoSystemAndUserTables)
{
    createCatalogue();
    gDBBase->GetSysAndUserTables();
    ASSERT_TRUE(gDBBase->SysTables && gDBBase->UserTable);
    EXPECT_EQ(gDBBase->SysTables->Count(), 2);
    // Lookup by name ignores case.
    EXPECT_TRUE(gDBBase->SysTables->HasTable("tsysuser"));
    EXPECT_TRUE(gDBBase->SysTables->HasTable("TSysView"));
    // Three of these come from rows of kind 2, 5 and 0. The fourth, Orphan, is known only from its
    // field row and gets type 0.
    EXPECT_EQ(gDBBase->UserTable->Count(), 4);
    for (const char *name : {"USE20240101000000", "VOther", "Other", "Orphan"})
        EXPECT_TRUE(gDBBase->UserTable->HasTable(name)) << name;
    EXPECT_EQ(gDBBase->UserTable->Item(QString("Orphan"))->TableType_int, 0);
    EXPECT_EQ(gDBBase->SysTables->Item(QString("TSysUser"))->TableCaption(), "用户");
}

TEST_P(DatabaseObjectTest, ADatabaseWithoutLedgersHasAnEmptyUserCatalogue)
{
    createCatalogue();
    exec("DELETE FROM TSysTables WHERE SysTableType NOT IN (1, 4)");
    // Field rows must go as well, since a field row alone is enough to make a user table, as
    // Orphan shows.
    exec("DELETE FROM TSysFields WHERE TableName NOT IN ('TSysUser', 'TSysView')");
    // Starting from null proves that the call creates the collection even when there is nothing to
    // put in it.
    gDBBase->UserTable.reset();
    gDBBase->GetSysAndUserTables();
    ASSERT_TRUE(gDBBase->UserTable);
    EXPECT_EQ(gDBBase->UserTable->Count(), 0);
    EXPECT_EQ(gDBBase->SysTables->Count(), 2);
}

TEST_P(DatabaseObjectTest, ReadsTheLiveSchemaTheCatalogueAndNoOtherMode)
{
    createCatalogue();
    exec("CREATE TABLE USE20240202000000 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(40), Qty Integer)");
    exec("CREATE TABLE Unrelated (ID Integer)");
    exec("CREATE VIEW USEView AS SELECT Name FROM USE20240202000000");

    // Mode 3 reads the tables the database really has and derives their type from the name and
    // from being a view, so the catalogue rows play no part.
    const std::shared_ptr<TTables_cls> live = gDBBase->ReadSysTable(3);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->HasTable("Unrelated"));
    ASSERT_TRUE(live->HasTable("USE20240202000000"));
    const std::shared_ptr<TTable_Cls> ledger = live->Item(QString("USE20240202000000"));
    EXPECT_EQ(ledger->TableType_int, 2);
    // A table read live has its own name as caption. The comparison is made in upper case because
    // PostgreSQL folds unquoted names to lower case.
    EXPECT_EQ(ledger->TableCaption().toUpper(), "USE20240202000000");
    EXPECT_EQ(ledger->Fields_().Count(), 3);
    EXPECT_EQ(live->Item(QString("TSysTables"))->TableType_int, 0); // "TSy" is no system prefix
    // Being a view outweighs the USE prefix, which would give a plain table type 2.
    EXPECT_EQ(live->Item(QString("USEView"))->TableType_int, 5);

    const std::shared_ptr<TTables_cls> catalogue = gDBBase->ReadSysTable(2);
    ASSERT_TRUE(catalogue);
    // Five catalogue rows plus Orphan make six; the tables created above have no rows and are not
    // counted.
    EXPECT_EQ(catalogue->Count(), 6);
    EXPECT_FALSE(gDBBase->ReadSysTable(4));
    EXPECT_FALSE(gDBBase->ReadSysTable(0));
}

TEST_P(DatabaseObjectTest, ReadsTheDefinitionFileOfTheProgramFolder)
{
    QTemporaryDir home;
    QFile file(home.filePath("SysDB.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<tables><table><tablename>TSysSetting</tablename>"
               "<tabletype>1</tabletype><fields><field><name>SETKEy</name><viewname>Key</viewname><type>-2</type>"
               "<iskey>0</iskey><defaultvalue></defaultvalue><notnull>0</notnull><bullable>1</bullable>"
               "<mustinput>0</mustinput><selecr_prompt></selecr_prompt></field></fields></table></tables>");
    // Closing writes out the buffered text, so the file is complete before ReadSysTable opens it.
    file.close();
    qputenv("KORVANE_HOME", home.path().toUtf8());
    const std::shared_ptr<TTables_cls> defined = gDBBase->ReadSysTable(1);
    // The variable is removed before the assertions, because a failing ASSERT leaves the test at
    // once and would let the setting leak into later tests.
    qunsetenv("KORVANE_HOME");
    ASSERT_TRUE(defined);
    ASSERT_EQ(defined->Count(), 1);
    EXPECT_EQ(defined->Item(QString("tsyssetting"))->TableState_, 11);
    EXPECT_EQ(defined->Item(QString("TSysSetting"))->Fields_().Count(), 1);
}

TEST_P(DatabaseObjectTest, SetDBTypeChoosesTheEditorButLeavesThePublishedOne)
{
    ASSERT_TRUE(gDBBase->OpenConnection());
    const std::shared_ptr<DB_Edit_Infa_Cls> published = gDBEdit;
    EXPECT_TRUE(gDBBase->SetDBType(3));
    EXPECT_EQ(gDBBase->DB_ISType_, 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<DB_Edit_MSSQL_Cls>(gDBBase->DB_Edit));
    // SetDBType replaces only the member. The global keeps the editor published by OpenConnection,
    // so the two differ from here on.
    EXPECT_EQ(gDBEdit, published);
    const std::shared_ptr<DB_Edit_Infa_Cls> before = gDBBase->DB_Edit;
    // An unknown type is still reported as success, and the editor chosen for type 3 stays in
    // place.
    EXPECT_TRUE(gDBBase->SetDBType(7)); // no editor of its own
    EXPECT_EQ(gDBBase->DB_Edit, before);
}

KORVANE_INSTANTIATE_ON_ENGINES(DatabaseObjectTest);

// The built-in file connection and the rename of the legacy system tables concern the file database.
class FileDatabaseObjectTest : public DatabaseObjectTest
{
};

TEST_P(FileDatabaseObjectTest, AServerTypeWithoutConnectionTextStillOpensTheFileButGetsTheServerEditor)
{
    // The type and the text act independently: type 2 selects the server editor, while the missing
    // text leads to the file connection built from the server and name settings.
    gDBBase->setConfigReader([](DB_Base_cls &db) {
        db.DB_ISType_ = 2;
        return QString();
    });
    EXPECT_TRUE(gDBBase->OpenConnection());
    EXPECT_TRUE(std::dynamic_pointer_cast<DB_Edit_MSSQL_Cls>(gDBEdit));
    EXPECT_EQ(gDBBase->DB_Connection_ADO->ConnectionString(),
              "Data Source=" + gDBBase->DB_Server_str() + "\\" + gDBBase->DB_Name_str() + ";Database Password=57k86m");
}


TEST_P(FileDatabaseObjectTest, SysTablesAreRenamedAndTheirCatalogueRowsFollow)
{
    exec("CREATE TABLE SysTables (TableName VarWChar(50), TableViewname VarWChar(50), SysTableType Integer)");
    exec("CREATE TABLE SysFields (TableName VarWChar(50), SysFiledName VarWChar(50))");
    exec("CREATE TABLE SysUser (UserName VarWChar(50))");
    exec("CREATE TABLE sysnotes (Note VarWChar(50))");
    // One row names a table that will be renamed and one does not, so the checks can tell a
    // targeted update from a blanket one.
    exec("INSERT INTO SysTables VALUES ('SysUser', '用户', 1), ('USE1', '台帐', 2)");
    exec("INSERT INTO SysFields VALUES ('SysUser', 'UserName'), ('USE1', 'Code')");

    // Only the old names exist so far, and the question is about TSysTables, hence false until the
    // rename has run.
    EXPECT_FALSE(gDBBase->DbHastTable("SysAdmin"));
    gDBBase->ChangesTableName();
    EXPECT_TRUE(gDBBase->DbHastTable("SysAdmin"));

    QStringList names;
    // The restrictions stand for catalogue, schema, table name and table type; empty ones do not
    // filter, so this lists all plain tables and no views.
    for (RecordsetPtr rs = conn->OpenSchema(adSchemaTables, {QVariant(), QVariant(), QVariant(), "TABLE"}); !rs->Eof();
         rs->MoveNext())
        names << rs->Field("TABLE_NAME").Value().toString();
    EXPECT_TRUE(names.contains("TSysTables"));
    EXPECT_TRUE(names.contains("TSysFields"));
    EXPECT_TRUE(names.contains("TSysUser"));
    EXPECT_TRUE(names.contains("sysnotes")); // lower-case "sys" is left alone
    // The stored name must follow the rename: the row for SysUser now reads TSysUser in both
    // catalogue tables, while USE1 is unchanged.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysTables WHERE TableName = 'TSysUser'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFields WHERE TableName = 'TSysUser'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysTables WHERE TableName = 'USE1'").toInt(), 1);
}

// Only the tests declared on the derived fixture run here; GoogleTest does not repeat those of its
// base class.
KORVANE_INSTANTIATE_ON_SQLITE(FileDatabaseObjectTest);

} // namespace
