#pragma once

// The staff list window on a database of the test's engine: the system tables the data object
// reads, and a staff ledger "UseEmployee" made by the test (the key ID_XH, the text fields MC, BM
// and ZW, and the photo field zp). The signed-in user is the super user unless a test signs in
// otherwise; message boxes and balloons are recorded.

#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "organisation/windows/Frm_PicTable.h"

#include "platform/msgbox/MessageBoxService.h"
#include "query/FunForm_cls.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QBuffer>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <memory>

class PicTableTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        user.uName = QStringLiteral("ADMIN");
        messages = std::make_unique<TestMessageHandler>();
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        window.reset();
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // The ledger in the catalogue, with or without its photo field.
    void makeStaffLedger(bool withPhoto = true)
    {
        auto ledger = newKeyAndNameLedger(QStringLiteral("UseEmployee"), QStringLiteral("员工"));
        ledger->Fields_().Add("BM", "部门", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "UseEmployee");
        ledger->Fields_().Add("ZW", "职务", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "UseEmployee");
        if (withPhoto)
            ledger->Fields_().Add("zp", "照片", -4, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), "UseEmployee");
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
    }

    // A person; a photo that is not null is written into zp.
    void addPerson(int id, const QString &name, const QString &department, const QVariant &photo = QVariant())
    {
        exec(QStringLiteral("INSERT INTO UseEmployee (ID_XH, MC, BM) VALUES (%1, '%2', '%3')")
                 .arg(id)
                 .arg(name, department));
        if (photo.isNull())
            return;
        const ado::RecordsetPtr row = open(QStringLiteral("SELECT ID_XH, zp FROM UseEmployee WHERE ID_XH = %1").arg(id));
        row->Field(QStringLiteral("zp")).setValue(photo);
        row->UpdateBatch();
    }

    // A small PNG: a disc of the colour on white.
    static QByteArray photoBytes(const QColor &colour, int side = 24)
    {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(side / 12, side / 12, side - side / 6, side - side / 6);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    // The three people of most tests: one with a photo, one with an empty value, one with bytes
    // that are no picture.
    void addThreePeople()
    {
        addPerson(10001, QStringLiteral("张三"), QStringLiteral("财务部"), photoBytes(Qt::red));
        addPerson(10002, QStringLiteral("李四"), QStringLiteral("市场部"), QByteArray(""));
        addPerson(10003, QStringLiteral("王五"), QStringLiteral("行政部"), QByteArray("not a picture at all"));
    }

    Frm_PicTable &openWindow()
    {
        window = std::make_unique<Frm_PicTable>();
        window->resize(900, 640);
        window->show();
        return *window;
    }

    // The list the window shows now: the icons or the report.
    QAbstractItemView *shownList() const
    {
        return window->LV->isVisible() ? static_cast<QAbstractItemView *>(window->LV) : window->LV_Report;
    }
    // The right button on the shown list, on the item `on` or else in its empty lower right corner,
    // then the item of the popup menu with that caption.
    void choosePopupItem(const QString &caption, const QModelIndex &on = QModelIndex())
    {
        QAbstractItemView *list = shownList();
        if (on.isValid())
            clickItem(list, on, Qt::RightButton);
        else
            clickAt(list->viewport(), QPoint(list->viewport()->width() - 4, list->viewport()->height() - 4),
                    Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no popup menu came up";
            return;
        }
        chooseMenuItem(menu, caption);
    }

    // The item texts of the list, in its order.
    QStringList itemKeys() const
    {
        QStringList keys;
        const QStandardItemModel &model = *window->listModel();
        for (int row = 0; row < model.rowCount(); ++row)
            keys << model.index(row, window->itemColumn()).data().toString();
        return keys;
    }

    std::unique_ptr<TestMessageHandler> messages;
    std::unique_ptr<Frm_PicTable> window;
};
