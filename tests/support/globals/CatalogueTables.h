#pragma once

#include "support/globals/GlobalsTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "shell/Main_bas.h"

#include <QString>
#include <QStringList>

#include <memory>

// The statements that create the table catalogue, TSysTables and TSysFields, with text columns that
// ignore letter case as the program's tables declare them; for tests of the code that reads and
// writes catalogue rows.
inline QStringList catalogueTableStatements()
{
    const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
    return {QStringLiteral("CREATE TABLE TSysTables (Tablename%1, TableViewname%1, SysTableType Integer)").arg(text),
            QStringLiteral("CREATE TABLE TSysFields (SysFieldID INTEGER PRIMARY KEY AUTOINCREMENT, Tablename%1, "
                           "SysFiledName%1, SysFiledViewName%1, SysFieldType Integer, SysMustInput Integer, "
                           "SysSelect MEMO COLLATE NOCASE, SysVersion Integer, ElseAction%1)")
                .arg(text)};
}

// The statements that create the tables holding a ledger's views, computed columns, continuation
// rules and relations (TSysDBSelect, TSysVFields, TSysGoOn, TSysTableRelation), with text columns
// that ignore letter case.
inline QStringList ledgerDefinitionTableStatements()
{
    const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
    const QString memo = QStringLiteral(" MEMO COLLATE NOCASE");
    return {QStringLiteral("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName%1, "
                           "SMainTable%1, SElseTable%1, SSQL%2, SSQLWhere%2, SSQLSort%1, SUser%1, SCreatTime Date, "
                           "SType%1, SNotView%1, SIndexField%1, SumGroupCols%1, SSelInput%1, SumToCol%1, SumCol%1, "
                           "ShowInfo%2, ApplyOK%1, sShowPos%1, Sextend1%1, Sextend2%2, SGroup%2)")
                .arg(text, memo),
            QStringLiteral("CREATE TABLE TSysVFields (VFC_XH INTEGER PRIMARY KEY AUTOINCREMENT, VFC_Tablename%1, "
                           "VFC_FiledName%1, VFC_ViewName%1, VFC_FiledType Integer, VFC_ACtSQL%2, VFC_ACTWhere%2, "
                           "VFC_ACtPara%2, VFC_SELGroup%1, VFC_ColsType Integer, VFC_Tag%1, VFC_ExpTxt%2)")
                .arg(text, memo),
            QStringLiteral("CREATE TABLE TSysGoOn (GID Integer, GName%1, GType Integer, GTable%2, GExp%1)")
                .arg(text, memo),
            QStringLiteral("CREATE TABLE TSysTableRelation (RelationID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "MainTable%1, MainField%1, SubTable%1, SubField%1, RKey%1)")
                .arg(text)};
}

// The program's globals with the catalogue tables, an open connection (which brings the schema
// editor) and an empty system catalogue, so that tables can be created and catalogued.
// A new ledger (state 5, not yet created) with an autonumber key ID_XH and a text column MC.
inline std::shared_ptr<TTable_Cls> newKeyAndNameLedger(const QString &name, const QString &caption)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(caption);
    table->TableType_int = 2;
    table->TableState_ = 5;
    table->Fields_().Add("ID_XH", "序号", -6, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                         name);
    table->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(), name);
    return table;
}

class CatalogueTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString &statement : catalogueTableStatements())
            exec(statement);
        ASSERT_TRUE(Main_bas::OpenConnection());
        gDBBase->SysTables = std::make_shared<TTables_cls>();
    }

    // The tables of ledgerDefinitionTableStatements.
    void createLedgerDefinitionTables()
    {
        for (const QString &statement : ledgerDefinitionTableStatements())
            exec(statement);
    }

    // The users' and roles' rights tables, empty: the signed-in user, no super user, holds no
    // right and so may see every field and row.
    void createRightsTables()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_UserRights(), build.BuildTable_UserRoles(), build.BuildTable_RolesBasic(),
                           build.BuildTable_RoleRights(), build.BuildTable_StaUsrs(), build.BuildTable_StaRoles(),
                           build.BuildTable_UserDBConfig()})
            ASSERT_TRUE(built);
    }
};
