#pragma once

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include "support/globals/GlobalsTest.h"

// The globals on a fresh database that holds the store of long binary values, with the shared
// connection open (the schema editor exists from then on).
class SysFilesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysFiles (File_XH INTEGER PRIMARY KEY AUTOINCREMENT, File_Type VarWChar(255) COLLATE NOCASE, "
             "File_Object OLEOBJECT)");
        MessageBoxService::clear();
        ASSERT_TRUE(gDBBase->OpenConnection());
    }
    void TearDown() override
    {
        MessageBoxService::clear();
        GlobalsTest::TearDown();
    }

    // The stored keys, in row order.
    QStringList storedKeys()
    {
        QStringList keys;
        for (auto rs = open("SELECT File_Type FROM TSysFiles ORDER BY File_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            keys << rs->Field(0).Value().toString();
        return keys;
    }
};
