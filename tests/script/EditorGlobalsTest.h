#pragma once

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TTables_cls.h"

#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

// The designed-form list the script editor reads when it starts, empty for the test's life: the
// test databases hold no forms to read.
struct EmptyFormList
{
    EmptyFormList() { gUIGrids = std::make_shared<UIGrids_Cls>(); }
    ~EmptyFormList() { gUIGrids.reset(); }
};

// A script editor test: the program's globals, an empty form list, and user tables held in memory,
// each a ledger with the key ID_XH 序号 and the text column MC 名称.
class EditorGlobalsTest : public GlobalsTest
{
protected:
    // Sets the globals up with the ledgers (name, caption); false when the test is skipped or failed.
    bool setUpWithLedgers(std::initializer_list<std::pair<QString, QString>> ledgers)
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return false;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        for (const auto &[name, caption] : ledgers)
            gDBBase->UserTable->AddItem(newKeyAndNameLedger(name, caption));
        return true;
    }

    EmptyFormList forms;
};
