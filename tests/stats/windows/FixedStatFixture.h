#pragma once

// The customer ledger UseApp with two related ledgers, 费用 (Fee: a date and an amount per customer)
// and 回访 (Visit: a category per customer), both children of UseApp through AppID, and three
// customers: X, Y and Y, of whom the first two have a fee and a visit.

#include "shell/SystemTablesFixture.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "core/Twips.h"
#include "db/buildsysTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "stats/windows/FixedStatWindow.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QPointer>

#include <optional>

class FixedStatTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TableRala());
        const auto field = [](TTable_Cls &table, const char *name, const char *caption, qint16 type) {
            table.Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                                QString(), table.TableName_str);
        };
        auto app = newKeyAndNameLedger("UseApp", "客户台帐");
        field(*app, "AppSerialNum", "编号", -2);
        field(*app, "LB", "类别", -2);
        field(*app, "RQ", "日期", -5);
        field(*app, "JE", "金额", -1);
        field(*app, "SL", "数量", 0);
        field(*app, "BZ", "备注", -3);
        ASSERT_TRUE(app->SaveFieldsToDB());
        auto fee = newKeyAndNameLedger("Fee", "费用");
        field(*fee, "AppID", "客户", 0);
        field(*fee, "FRQ", "付款日", -5);
        field(*fee, "FJE", "费用额", -1);
        ASSERT_TRUE(fee->SaveFieldsToDB());
        auto visit = newKeyAndNameLedger("Visit", "回访");
        field(*visit, "AppID", "客户", 0);
        field(*visit, "VLB", "回访类", -2);
        ASSERT_TRUE(visit->SaveFieldsToDB());
        for (const char *sub : {"Fee", "Visit"})
            exec(QStringLiteral("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                                "VALUES ('UseApp', 'ID_XH', '%1', 'AppID', 'UseApp_%1')")
                     .arg(QLatin1String(sub)));
        exec("INSERT INTO UseApp (MC, AppSerialNum, LB, RQ, JE, SL) VALUES ('a', 'S1', 'X', '2024-01-01 00:00:00', 10, 1)");
        exec("INSERT INTO UseApp (MC, AppSerialNum, LB, RQ, JE, SL) VALUES ('b', 'S2', 'Y', '2024-02-01 00:00:00', 20, 2)");
        exec("INSERT INTO UseApp (MC, AppSerialNum, LB, RQ, JE, SL) VALUES ('c', 'S3', 'Y', '2024-03-01 00:00:00', 30, 3)");
        exec("INSERT INTO Fee (MC, AppID, FRQ, FJE) VALUES ('f1', 1, '2024-05-01 00:00:00', 5)");
        exec("INSERT INTO Fee (MC, AppID, FRQ, FJE) VALUES ('f2', 2, '2024-06-01 00:00:00', 50)");
        exec("INSERT INTO Visit (MC, AppID, VLB) VALUES ('v1', 1, 'P')");
        exec("INSERT INTO Visit (MC, AppID, VLB) VALUES ('v2', 2, 'Q')");
        reloadCatalogues();
        messages.emplace();
    }

    void TearDown() override
    {
        delete window.data();
        messages.reset();
        SystemTablesTest::TearDown();
    }

    // A new window of the kind in place of the one before, shown, deleted after the test.
    template <typename W>
    W *openWindow()
    {
        delete window.data();
        auto *made = new W;
        window = made;
        made->show();
        return made;
    }

    // The positions of the logged errors, oldest first.
    QStringList loggedPositions()
    {
        QStringList positions;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            positions << rs->Field("ErrPos").Value().toString();
        return positions;
    }

    // Shows the window in its normal state at a size in twips, so that it lays its controls out.
    static void showAt(QWidget *shown, int width, int height)
    {
        shown->setWindowState(Qt::WindowNoState);
        shown->show();
        shown->resize(tw(width), tw(height));
    }

    // The keys of a list's items, in order.
    static QStringList keys(const QComboBox *combo)
    {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i)
            all << combo->itemData(i, FixedStatWindow::ItemKeyRole).toString();
        return all;
    }

    // Chooses the item of the key as a person does: the list opened with the mouse, the item
    // reached with the arrow keys and Enter. An empty key leaves the list as it is.
    static void select(QComboBox *combo, const QString &key)
    {
        if (key.isEmpty())
            return;
        int index = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i, FixedStatWindow::ItemKeyRole).toString() == key)
                index = i;
        ASSERT_GE(index, 0) << key.toStdString();
        chooseComboIndex(combo, index);
    }

    // The grid's rows as "cell|cell|...".
    QStringList gridRows() const
    {
        const spread::SheetModel &sheet = *window->fpSpd_grid->sheet();
        QStringList rows;
        for (int row = 1; row <= sheet.maxRows(); ++row) {
            QStringList cells;
            for (int col = 1; col <= sheet.maxCols(); ++col)
                cells << sheet.text(col, row);
            rows << cells.join(u'|');
        }
        return rows;
    }

    QPointer<FixedStatWindow> window;
    std::optional<TestMessageHandler> messages; // installed after the program's own
};
