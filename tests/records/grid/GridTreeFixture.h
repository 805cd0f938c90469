#pragma once

// A record window on USE1 with its index tree: rows with names, numbers and dates, virtual
// classification items kept in the program-wide lists, and clicks on the tree as the mouse gives
// them.

#include "ClickHelpers.h"
#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"

#include "base/Globals.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/globals/TestMessageHandler.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

class GridTreeTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        MessageBoxService::clear();
        messages.emplace();
    }
    void TearDown() override
    {
        messages.reset();
        MessageBoxService::clear();
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        RecordWindowTest::TearDown();
    }

    // One row; a null name or date stays Null.
    void addRow(const QVariant &name, int number, const QString &date = QString())
    {
        exec(QStringLiteral("INSERT INTO USE1 (MC, SL, RQ) VALUES (%1, %2, %3)")
                 .arg(name.isNull() ? QStringLiteral("NULL") : "'" + name.toString().replace("'", "''") + "'")
                 .arg(number)
                 .arg(date.isEmpty() ? QStringLiteral("NULL") : "'" + date + "'"));
    }

    // A virtual item of USE1's data in the program-wide lists (a top item when fKey is empty).
    std::shared_ptr<VMFieldItem_Cls> addItem(const QString &key, const QString &name, const QString &subSql,
                                             const QString &fKey = QString(), const QString &relColumn = "MC")
    {
        auto item = std::make_shared<VMFieldItem_Cls>();
        item->setVMFieldKey(key);
        item->setVMFieldName(name);
        item->setVMFieldTopKey("USE1");
        item->setVMFieldTopType(2);
        item->setVMFieldFType(fKey.isEmpty() ? 2 : 1);
        item->setVMFieldFKey(fKey);
        item->setVMFieldSubSQL(subSql);
        item->setVMFieldRelSql("USE1.[" + relColumn + "][ = (等于)]USE1.[" + relColumn + "]");
        item->setVMFieldMTableKey("USE1");
        if (!gVMFieldCol)
            gVMFieldCol = std::make_shared<VMFieldCol>();
        if (!gVMFieldDriveCol)
            gVMFieldDriveCol = std::make_shared<VMFieldDriveCol_cls>();
        gVMFieldCol->AddItem(item, key);
        gVMFieldDriveCol->AddDataField(item);
        return item;
    }

    // An opened window whose picker offers the fields and the top items.
    Frm_Grid *openTree()
    {
        Frm_Grid *window = openLedger();
        FrmGridTestAccess::vmFieldDrive(window).reset();
        window->ImgCob->clear();
        FrmGridTestAccess::initIndexCombo(window);
        return window;
    }

    // Chooses the picker item with the mouse (the window shown first).
    static void choose(Frm_Grid *window, const QString &key)
    {
        const int index = window->ImgCob->findData(key, Qt::UserRole, Qt::MatchFixedString);
        ASSERT_GE(index, 0) << key.toStdString();
        showWindow(window);
        ASSERT_TRUE(chooseComboIndex(window->ImgCob, index));
    }

    static void showWindow(Frm_Grid *window)
    {
        if (!window->isVisible()) {
            window->resize(1000, 700);
            window->show();
        }
    }

    static QTreeWidgetItem *node(Frm_Grid *window, const QString &key)
    {
        for (QTreeWidgetItemIterator it(window->TreeV); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }

    static QStringList childKeys(QTreeWidgetItem *parent)
    {
        QStringList keys;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            keys << parent->child(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
    static QStringList childTexts(QTreeWidgetItem *parent)
    {
        QStringList texts;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }

    // A click with the button on the node of the tree (its branch opened first, as a person opens it).
    static void click(Frm_Grid *window, const QString &key, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeWidgetItem *target = node(window, key);
        ASSERT_NE(target, nullptr) << key.toStdString();
        showWindow(window);
        for (QTreeWidgetItem *up = target->parent(); up; up = up->parent())
            up->setExpanded(true);
        ASSERT_TRUE(clickTreeItem(window->TreeV, target, button));
    }

    // The condition text of a month: the first day and the last second of its last day.
    static QString monthRange(const QString &column, const QString &first, const QString &last)
    {
        const QString q = gDBBase->DB_ISType_ == 1 ? "#" : "'";
        return column + " Between " + q + first + q + " and " + q + last + " 23:59:59" + q;
    }

    std::optional<TestMessageHandler> messages;
};
