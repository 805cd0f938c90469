#pragma once

// A new database as start-up meets it before the upgrade run: the base tables of the definition
// file, the catalogues loaded, the stored version 1.

#include "support/globals/GlobalsTest.h"
#include "BuildPaths.h"
#include "support/globals/ModalWatcher.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/schema/PostgresSchema.h"
#include "platform/ado/schema/SqliteSchema.h"
#include "shell/SysDesigninfo_cls.h"

class SystemTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->OpenConnection()); // as after start-up: the schema editor exists
        exec("DROP TABLE TSysErrlog");          // the fixture's own; the definition file brings it
        ASSERT_TRUE(gDBBase->CreatBaseTable(false));
        reloadCatalogues();
        ASSERT_TRUE(SysInfo->SysDesigninfo->ReadDBInfo());
        ASSERT_EQ(SysInfo->SysDesigninfo->DB_Version_Dub(), 1.0);
    }

    void TearDown() override
    {
        qunsetenv("KORVANE_HOME");
        GlobalsTest::TearDown();
    }

    ado::schema::Table live(const QString &table)
    {
        gDBBase->OpenConnection();
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        if (GetParam() == Engine::PostgreSQL)
            return ado::schema::PostgresSchema(conn).table(table);
        return ado::schema::SqliteSchema(conn).table(table);
    }

    // Reads the catalogues again, as the next start would.
    void reloadCatalogues()
    {
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
    }

    double storedVersion() { return scalar("SELECT DBVersion FROM TSysAdmin").toDouble(); }

    // Sets the stored version as a start would read it.
    void storeVersion(double version)
    {
        exec(QStringLiteral("UPDATE TSysAdmin SET DBVersion = %1").arg(version));
        ASSERT_TRUE(SysInfo->SysDesigninfo->ReadDBInfo());
    }

    // "table:n" for every table of the catalogue rows, n its catalogued columns; sorted.
    QStringList catalogueShape()
    {
        QStringList shape;
        for (ado::RecordsetPtr rs = open("SELECT Tablename, Count(*) AS n FROM TSysFields GROUP BY Tablename",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            shape << rs->Field("Tablename").Value().toString().toLower() + ":" + rs->Field("n").Value().toString();
        shape.sort();
        return shape;
    }

    ModalWatcher watcher;
};

