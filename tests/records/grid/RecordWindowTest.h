#pragma once

// A record window on a ledger "USE1" (物品) of the test's engine: the system tables the window and its
// function object read, the ledger with a key, a name and three more columns, rows made in one
// statement, and the window opened as the main window's dispatcher opens it.

#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "records/grid/Frm_Grid.h"

#include <QCoreApplication>

#include <memory>

class RecordWindowTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window reads its value-colour rule from the settings store at every first read.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Setting());
        // ...and its virtual classification fields at its load.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysVMField());
        auto items = newKeyAndNameLedger("USE1", "物品");
        items->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        items->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        items->Fields_().Add("TP", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        ASSERT_TRUE(items->SaveFieldsToDB());
        reloadCatalogues();
        user.uName = "tester";
    }

    void TearDown() override
    {
        m_windows.clear();
        QueryTablesTest::TearDown();
    }

    // Rows from..from + count - 1 of USE1 in one statement: MC "名称<n>", SL n (RQ and TP empty);
    // written through `on` (another workstation) when given.
    void insertRows(int count, int from = 1, const ado::ConnectionPtr &on = nullptr)
    {
        if (count <= 0)
            return;
        const QString statement =
            QStringLiteral("INSERT INTO USE1 (MC, SL) WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %2) SELECT '名称' || i, i FROM n")
                .arg(from)
                .arg(from + count - 1);
        if (on)
            on->Execute(statement);
        else
            exec(statement);
    }

    // A new window set up for the ledger as the dispatcher does it (not yet activated).
    Frm_Grid *newLedgerWindow(const QString &table = "USE1", bool readOnly = false,
                              const QString &key = QStringLiteral("台帐,USE1"))
    {
        auto *window = new Frm_Grid;
        m_windows.emplace_back(window);
        window->LetsfKey(key);
        window->IniConfigByTable(table, readOnly);
        return window;
    }

    // The grid column bound to the data field.
    static int colOf(Frm_Grid *window, const QString &field)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            if (sheet->colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << "no column bound to " << field.toStdString();
        return -1;
    }

    // The user "tester" holds post Post1, whose role Role1 has a data right on USE1 that hides the
    // fields and limits the rows to the condition.
    void grantThroughPost(const QString &hidden, const QString &condition)
    {
        exec("INSERT INTO TSysOrStaUsrs (SU_OrUsrName, SU_OrStaKey) VALUES ('tester', 'Post1')");
        exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('Post1', 'Role1')");
        exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('库管', 'Role1')");
        conn->ExecuteBound("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsSQLTxt, "
                           "RR_RightsSQLWhere) VALUES ('Role1', 'USE1', 2, ?1, ?2)",
                           {hidden, condition});
    }

    // The activation the workspace gives a window when its tab becomes the active one.
    static void activate(Frm_Grid *window)
    {
        QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
        QCoreApplication::sendEvent(window, &activated);
    }

    // A ledger window set up, activated (its first page read) and with its count arrived.
    Frm_Grid *openLedger(const QString &table = "USE1", bool readOnly = false)
    {
        Frm_Grid *window = newLedgerWindow(table, readOnly);
        activate(window);
        window->waitForCount();
        return window;
    }

private:
    std::vector<std::unique_ptr<Frm_Grid>> m_windows;
};
