// The builders and updaters of the system tables one by one: the first-column rule, catalogue
// names in another case, columns widened with their data kept, the legacy definitions moved into
// TSysDBSelect once, and the relation table gaining its name column with the foreign keys moved.

#include "SystemTablesFixture.h"
#include "support/globals/TestMessageHandler.h"

#include "db/DB_Edit_Infa_Cls.h"
#include "db/SystemTableList.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"

#include <QDateTime>

namespace {

class SystemTableBuildersTest : public SystemTablesTest
{
protected:
    buildsysTable_Cls &builder() { return *gDBBase->BuildTable; }
    TTables_cls &catalogue() { return *gDBBase->SysTables; }

    QString declaredType(const QString &table, const QString &column)
    {
        const ado::schema::Table t = live(table);
        const qsizetype at = t.columnIndex(column);
        return at < 0 ? QString() : t.columns.at(at).declaredType.toLower();
    }

    qint16 catalogueType(const QString &table, const QString &column)
    {
        for (const auto &field : catalogue().Item(table)->Fields_())
            if (field->Name_Str().compare(column, Qt::CaseInsensitive) == 0)
                return field->Type_int();
        return 99;
    }

    // Gives a catalogued column another type in the database, its TSysFields row and the catalogue,
    // as an older version of the program made it.
    void retype(const QString &table, const QString &column, qint16 type)
    {
        const std::shared_ptr<TTable_Cls> t = catalogue().Item(table);
        for (const auto &field : t->Fields_()) {
            if (field->Name_Str() == column) {
                field->setType_int(type);
                field->setField_State(6);
            }
        }
        t->TableState_ = 6;
        ASSERT_TRUE(t->SaveFieldsToDB());
    }
};

TEST_P(SystemTableBuildersTest, OnlyTheFirstColumnOfASetIsTestedAndNamesIgnoreCase)
{
    ASSERT_TRUE(builder().BuildTable_UIMode());
    // The first column of the two is there, the second not: nothing is added.
    const std::shared_ptr<TTable_Cls> modes = catalogue().Item("TSysUIMode");
    modes->Fields_().Add("UIm_INputConfig", "输入率选", -2, 0, false, QString(), false, false, false, false, QString(), 5,
                         QString(), QString());
    modes->TableState_ = 6;
    ASSERT_TRUE(modes->SaveFieldsToDB());
    ASSERT_TRUE(builder().Update_TSysUIMode());
    EXPECT_FALSE(modes->HasFields("UIm_ElseExp"));
    EXPECT_LT(live("TSysUIMode").columnIndex("UIm_ElseExp"), 0);

    // A table the catalogue lists in small letters is there: nothing is created.
    exec("CREATE TABLE tsyssetting (set_XH Integer)");
    exec("INSERT INTO TSysTables (Tablename, TableViewname, SysTableType) VALUES ('tsyssetting', '配置信息', 1)");
    exec("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType) "
         "VALUES ('tsyssetting', 'set_XH', '序号', -6)");
    reloadCatalogues();
    EXPECT_TRUE(builder().BuildTable_Setting());
    EXPECT_EQ(live("TSysSetting").columns.size(), 1);

    // Updates of a table the catalogue lacks fail and make nothing.
    EXPECT_FALSE(builder().Updata_ElseMenu());
    EXPECT_FALSE(builder().UpdateTable_TSysDBSelect());
    EXPECT_FALSE(catalogue().HasTable("TSysViewElseMenu"));
}

TEST_P(SystemTableBuildersTest, ColumnsAreWidenedToMemoWithTheirDataKept)
{
    // The user's rights text, still a text column in an older database.
    ASSERT_NO_FATAL_FAILURE(retype("TSysUser", "UserFucPow", -2));
    exec("INSERT INTO TSysUser (UserName, UserFucPow) VALUES ('Li', 'P1;P2')");
    ASSERT_TRUE(builder().ChangePowSize());
    EXPECT_EQ(catalogueType("TSysUser", "UserFucPow"), -3);
    EXPECT_EQ(scalar("SELECT UserFucPow FROM TSysUser WHERE UserName = 'Li'").toString(), "P1;P2");
    EXPECT_TRUE(builder().ChangePowSize()); // memo already: nothing to do

    // The per-user settings table: created when missing, its value column widened otherwise.
    ASSERT_TRUE(builder().UpdateTable_SysUserUIConfig());
    ASSERT_TRUE(catalogue().HasTable("TSysUserUIConfig"));
    ASSERT_NO_FATAL_FAILURE(retype("TSysUserUIConfig", "UIC_Value1", -2));
    exec("INSERT INTO TSysUserUIConfig (UIC_User, UIC_Value1) VALUES ('Li', 'width=20')");
    EXPECT_TRUE(builder().UpdateTable_SysUserUIConfig());
    EXPECT_EQ(catalogueType("TSysUserUIConfig", "UIC_Value1"), -3);
    EXPECT_EQ(scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = 'Li'").toString(), "width=20");

    // True even when the change cannot be saved: the table is gone behind the catalogue.
    ASSERT_NO_FATAL_FAILURE(retype("TSysUserUIConfig", "UIC_Value1", -2));
    exec("DROP TABLE TSysUserUIConfig");
    TestMessageHandler messages; // the table object tells why
    EXPECT_TRUE(builder().UpdateTable_SysUserUIConfig());
    EXPECT_FALSE(messages.errors.isEmpty());
}

TEST_P(SystemTableBuildersTest, TheUserLogJoinsTheCatalogueAtOnceAndInputDataIsNeverBuiltTwice)
{
    ASSERT_TRUE(builder().BuildTable_TSysUserLog());
    EXPECT_TRUE(catalogue().HasTable("TSysUserLog")); // so the user's log writes from now on

    ASSERT_TRUE(builder().BuildTable_InputData());
    EXPECT_TRUE(catalogue().HasTable("TSysInputData"));
    reloadCatalogues();
    catalogue().Remove("TSysInputData"); // in the database, not in the catalogue
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(builder().BuildTable_InputData());
    EXPECT_FALSE(catalogue().HasTable("TSysInputData"));
    MessageBoxService::clear();
}

// The log is read by user, newest first: its table has the index for that, made with the table and
// by the upgrade run for a database whose table lacks it.
TEST_P(SystemTableBuildersTest, TheUserLogIsIndexedByUserAndDateAlsoInAnOlderDatabase)
{
    const auto indexed = [this] {
        const ado::schema::Table log = live("TSysUserLog");
        const qsizetype at = log.indexIndex("LogUserDate");
        return at < 0 ? QString() : log.indexes.at(at).columns.join(',').toLower();
    };
    EXPECT_TRUE(builder().IndexTable_TSysUserLog()); // no log table yet: nothing to do
    ASSERT_TRUE(builder().BuildTable_TSysUserLog());
    EXPECT_EQ(indexed(), "loguser,logdate");
    EXPECT_TRUE(builder().IndexTable_TSysUserLog()); // already there

    exec("DROP INDEX [TSysUserLog$LogUserDate]");
    ASSERT_EQ(indexed(), "");
    storeVersion(4.04);
    Main_bas::UpgradeSystemTables();
    EXPECT_EQ(indexed(), "loguser,logdate");
    EXPECT_DOUBLE_EQ(storedVersion(), 4.04);
}

TEST_P(SystemTableBuildersTest, ARelationTableWithoutNamesGetsThemAndTheForeignKeysMoveIn)
{
    // TSysTableRelation as an older version made it: without RKey.
    const SystemTable &definition = SystemTableList::table("TSysTableRelation");
    auto relations = std::make_shared<TTable_Cls>();
    relations->TableName_str = definition.name;
    relations->setTableCaption(definition.caption);
    relations->TableType_int = 1;
    relations->TableState_ = 5;
    for (const SystemColumn &column : definition.columns) {
        if (column.name != "RKey")
            relations->Fields_().Add(column.name, column.caption, column.type, 0, column.type == -6, QString(), false,
                                     column.type != -6, false, false, QString(), 5, QString(), definition.name);
    }
    ASSERT_TRUE(relations->SaveFieldsToDB());
    catalogue().AddItem(relations);

    exec("CREATE TABLE Dept (ID INTEGER PRIMARY KEY, DM VarWChar(20))");
    exec("CREATE TABLE Staff (ID INTEGER PRIMARY KEY, DM VarWChar(20), XM VarWChar(20))");
    exec("INSERT INTO Dept (ID, DM) VALUES (1, 'd1')");
    exec("INSERT INTO Staff (ID, DM, XM) VALUES (1, 'd1', 'Li')");
    TestMessageHandler messages; // yes to a unique parent column
    QString childField = "DM";
    ASSERT_TRUE(gDBEdit->CreateRelation("Dept", "DM", "Staff", childField));

    ASSERT_TRUE(builder().BuildTable_TableRala());
    EXPECT_TRUE(relations->HasFields("RKey"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysTableRelation WHERE RKey IS NOT NULL AND MainTable = 'Dept' "
                     "AND SubField = 'DM'")
                  .toInt(),
              1);
    EXPECT_TRUE(live("Staff").relations.isEmpty());
    EXPECT_EQ(scalar("SELECT XM FROM Staff").toString(), "Li");

    // With its names there, a second call moves nothing.
    ASSERT_TRUE(gDBEdit->CreateRelation("Dept", "DM", "Staff", childField));
    EXPECT_TRUE(builder().BuildTable_TableRala());
    EXPECT_EQ(live("Staff").relations.size(), 1);
}

// A creation whose catalogue rows cannot be written leaves no table behind, so the next start
// creates it instead of failing on it.
TEST_P(SystemTableBuildersTest, AFailedCreationLeavesNothingAndIsTriedAgain)
{
    if (GetParam() == Engine::Sqlite)
        exec("CREATE TRIGGER Refuse BEFORE INSERT ON TSysFields BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        exec("ALTER TABLE TSysFields ADD CONSTRAINT Refuse CHECK (SysFieldID < 0) NOT VALID");
    {
        TestMessageHandler messages;
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_FALSE(builder().BuildTable_Setting());
        MessageBoxService::clear();
    }
    EXPECT_FALSE(catalogue().HasTable("TSysSetting"));
    EXPECT_EQ(conn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), "TSysSetting"})->RecordCount(), 0);

    exec(GetParam() == Engine::Sqlite ? "DROP TRIGGER Refuse" : "ALTER TABLE TSysFields DROP CONSTRAINT Refuse");
    EXPECT_TRUE(builder().BuildTable_Setting());
    EXPECT_EQ(live("TSysSetting").columns.size(), 4);
}

// The definitions of the legacy tables arrive in TSysDBSelect once, in the start that creates it.
TEST_P(SystemTableBuildersTest, LegacyDefinitionsAreCopiedOnce)
{
    exec("CREATE TABLE TSysSQL (ID INTEGER PRIMARY KEY AUTOINCREMENT, SQLType VarWChar(50), SqlRela VarWChar(50), SQLTxt MEMO, "
         "SQLWhere MEMO, SQLSort VarWChar(50), IndexField VarWChar(50), NotView VarWChar(50), CreatTime Date, "
         "SQLUser VarWChar(50))");
    exec("CREATE TABLE TsysRemind (ID INTEGER PRIMARY KEY AUTOINCREMENT, RemindName VarWChar(50), rMainTable VarWChar(50), "
         "RSQLRela VarWChar(50), RSQLTxt MEMO, RSQlWhere MEMO, RSQlSort VarWChar(50), RInfo MEMO, RCreatTime Date, "
         "RSQlUser VarWChar(50), rApply VarWChar(10))");
    exec("INSERT INTO TSysTables (Tablename, TableViewname, SysTableType) VALUES ('USE1', '客户', 2)");
    exec("INSERT INTO TSysSQL (SQLType, SQLTxt, SQLUser) VALUES ('USE1', ' * ', 'Wang')");
    exec("INSERT INTO TSysSQL (SQLType, SQLTxt, SQLUser) VALUES ('GONE', ' * ', 'Wang')"); // no such ledger
    exec("INSERT INTO TsysRemind (RemindName, rMainTable, RSQlUser, rApply) VALUES ('到期', 'USE1', 'Wang', '1')");
    ASSERT_TRUE(builder().BuildTable_SumTable());
    exec("INSERT INTO SysSumData (SumName, SumMainTable) VALUES ('合计', 'USE1')");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);

    ASSERT_TRUE(builder().BuildTable_DBSelect());
    ASSERT_TRUE(builder().BuildTable_DBSelect()); // there now: nothing copied again
    QStringList rows;
    for (ado::RecordsetPtr rs = open("SELECT SName, SMainTable, SUser, SType, ApplyOK FROM TSysDBSelect ORDER BY SType",
                                     ado::adLockReadOnly);
         !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (const char *column : {"SName", "SMainTable", "SUser", "SType", "ApplyOK"})
            row << rs->Field(column).Value().toString();
        rows << row.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"到期|USE1|Wang|11|1", "合计|USE1|Admin|8|", "客户|USE1|Wang|9|"}));
    EXPECT_GE(scalar("SELECT SCreatTime FROM TSysDBSelect WHERE SType = '8'").toDateTime(), before);
}

// A database this program made never had the legacy tables: the copy finds nothing and succeeds.
TEST_P(SystemTableBuildersTest, WithoutLegacyTablesTheMoveSucceedsQuietly)
{
    ASSERT_TRUE(builder().BuildTable_SumTable());
    ASSERT_TRUE(builder().BuildTable_DBSelect());
    EXPECT_TRUE(builder().MoveAllSelTable());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysDBSelect").toInt(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(SystemTableBuildersTest);

} // namespace
