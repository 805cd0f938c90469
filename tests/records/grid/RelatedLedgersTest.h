#pragma once

// A record window on USE1 with related ledgers: a parent 仓库 (USE3) that USE1 refers to through
// its SL column, and a child 明细 (USE2) whose P_ID refers to USE1's key. The windows that the
// record window opens by name are the tests' stand-ins; message boxes and balloons are recorded.

#include "ClickHelpers.h"
#include "FrmGridTestAccess.h"
#include "RecordWindowMessagesTest.h"

#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "widgets/WindowRegistry.h"


class RelatedLedgersTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto &[name, caption] : {std::pair("USE2", "明细"), std::pair("USE3", "仓库")})
            ASSERT_TRUE(newKeyAndNameLedger(name, caption)->SaveFieldsToDB());
        reloadCatalogues();
    }

    // A relation: the parent's field matched by the child's.
    void relate(const QString &parent, const QString &parentField, const QString &child, const QString &childField)
    {
        conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           {parent, parentField, child, childField, parent + "_" + child + "_" + childField});
    }

    // USE1 the child of USE3 (through SL) and the parent of USE2, in that order.
    void relateBothWays()
    {
        relate("USE3", "ID_XH", "USE1", "SL");
        relate("USE1", "ID_XH", "USE2", "P_ID");
    }

    // Clicks the row (its second cell) in the grid, which makes its record the current one; the window
    // is shown first when it is not yet.
    static void clickRow(Frm_Grid *window, int row)
    {
        if (!window->isVisible()) {
            window->resize(1000, 700);
            window->show();
        }
        ASSERT_TRUE(clickCell(window->fpSpd_Grid, 2, row));
    }

    QString keyOf(const QString &name)
    {
        return scalar(QStringLiteral("SELECT ID_XH FROM USE1 WHERE MC = '%1'").arg(name)).toString();
    }
};
