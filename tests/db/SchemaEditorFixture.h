#pragma once

#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "platform/ado/schema/PostgresSchema.h"
#include "platform/ado/schema/SqliteSchema.h"
#include "platform/msgbox/MessageBoxService.h"

#include <memory>

// The schema editor of the test database's engine, on that database; the live schema of a table is
// read back through the engine's catalogue.
class SchemaEditorFixture : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::Sqlite) {
            editor = std::make_unique<DB_Edit_Accsee_Cls>();
        } else {
            gDBBase->DB_ISType_ = 2; // the type names of the server database
            editor = std::make_unique<DB_Edit_MSSQL_Cls>();
        }
        editor->SetConnection(conn);
    }
    bool server() const { return GetParam() == Engine::PostgreSQL; }

    ado::schema::Table live(const QString &table)
    {
        if (server())
            return ado::schema::PostgresSchema(conn).table(table);
        return ado::schema::SqliteSchema(conn).table(table);
    }

    std::unique_ptr<DB_Edit_Infa_Cls> editor;
    ModalWatcher watcher;
};
