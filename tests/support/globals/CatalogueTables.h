#pragma once

#include "support/globals/GlobalsTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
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

// The program's globals with the catalogue tables, an open connection (which brings the schema
// editor) and an empty system catalogue, so that tables can be created and catalogued.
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
};
