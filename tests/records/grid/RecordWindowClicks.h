#pragma once

// A person's way to a record window's commands: the icon buttons beside its grid, the buttons of its
// command bar and the items of its right-click menus, the window shown with its bars built first.

#include "ClickHelpers.h"
#include "FrmGridTestAccess.h"

#include "controls/QvButton.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/TabWorkspace.h"
#include "records/grid/Frm_Grid.h"
#include "script/Commands_cls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace RecordWindowClicks {

// Shows the window at a size that holds its panels, unless it is shown, and builds its bars as its
// first timer tick does.
inline void showWithBars(Frm_Grid *window)
{
    bool changed = false;
    if (!window->isVisible()) {
        window->resize(1000, 700);
        window->show();
        changed = true;
    }
    if (!FrmGridTestAccess::buttonBar(window)) {
        FrmGridTestAccess::timerTick(window);
        changed = true;
    }
    // The bars laid into the shown window show once the event loop turns, as before any click.
    if (changed)
        QCoreApplication::processEvents();
}

// Buttons stored for the window after it opened: its bars are built anew from the stored buttons,
// as a window opened afterwards builds them (the window's own first tick may already have built them).
inline void showWithStoredButtons(Frm_Grid *window)
{
    gCommandPositions.reset();
    if (FrmGridTestAccess::buttonBar(window))
        FrmGridTestAccess::buildCommandBars(window);
    showWithBars(window);
    QCoreApplication::processEvents();
}

// Shows the window at a size that holds its panels, unless it is shown.
inline void showGrid(Frm_Grid *window)
{
    if (window->isVisible())
        return;
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
}

// The ledger's window set up as the menu sets it up, shown, activated as its tab is and with its
// record count arrived.
inline void openLedger(Frm_Grid *window, const QString &table, bool readOnly)
{
    window->LetsfKey(QStringLiteral("台帐,") + table);
    window->IniConfigByTable(table, readOnly);
    showGrid(window);
    QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
    QCoreApplication::sendEvent(window, &activated);
    window->waitForCount();
    QCoreApplication::processEvents();
}

// A click with the button on the grid's cell (row 0: its header), the window shown first.
inline bool clickGridCell(Frm_Grid *window, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    showGrid(window);
    return clickCell(window->fpSpd_Grid, col, row, button);
}

// A click with the button at the point of the grid (in the grid's own coordinates).
inline bool clickGridAt(Frm_Grid *window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    showGrid(window);
    return clickAt(window->fpSpd_Grid, at, button);
}

inline bool doubleClickGridCell(Frm_Grid *window, int col, int row)
{
    showGrid(window);
    return doubleClickCell(window->fpSpd_Grid, col, row);
}

// The pointer moved over the point of the grid (in the grid's own coordinates), no button held.
inline void hoverGrid(Frm_Grid *window, QPoint at)
{
    showGrid(window);
    QWidget *viewport = window->fpSpd_Grid->viewport();
    sendMouse(viewport, QEvent::MouseMove, viewport->mapFrom(window->fpSpd_Grid, at), Qt::NoButton, Qt::NoButton);
}

// The icon button beside the grid whose tip reads `tip`.
inline QvButton *optionButton(Frm_Grid *window, const QString &tip)
{
    for (QvButton *button : window->QvBut_Option) {
        if (!button->isHidden() && button->toolTip() == tip)
            return button;
    }
    ADD_FAILURE() << "no icon button " << tip.toStdString();
    return nullptr;
}

inline bool clickOption(Frm_Grid *window, const QString &tip)
{
    return clickWidget(optionButton(window, tip));
}

inline QString withoutAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The tool button of the command bar's control captioned `caption` ("&" ignored).
inline QWidget *barButton(Frm_Grid *window, const QString &caption)
{
    xtp::CommandBar *bar = FrmGridTestAccess::buttonBar(window);
    auto *toolBar = bar ? qobject_cast<QToolBar *>(bar->widget()) : nullptr;
    if (toolBar) {
        for (xtp::CommandControl *control : bar->Controls()) {
            if (withoutAmpersand(control->Caption()) == withoutAmpersand(caption))
                return toolBar->widgetForAction(control);
        }
    }
    ADD_FAILURE() << "no bar button " << caption.toStdString();
    return nullptr;
}

inline bool clickBarButton(Frm_Grid *window, const QString &caption)
{
    return clickWidget(barButton(window, caption));
}

// Right-clicks the grid's cell and chooses `item` in the menu that comes up.
inline bool chooseRowMenuItem(Frm_Grid *window, int col, int row, const QString &item)
{
    if (!clickCell(window->fpSpd_Grid, col, row, Qt::RightButton))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << "no menu came up on the right click";
        return false;
    }
    return chooseMenuItem(menu, item);
}

// Right-clicks the current tab of the sub-view strip and chooses `item` in its menu.
inline bool chooseTabMenuItem(Frm_Grid *window, const QString &item)
{
    QTabBar *bar = window->TabControl->tabBar();
    const QRect tab = bar->tabRect(std::max(0, window->TabControl->currentIndex()));
    if (!clickAt(bar, tab.isEmpty() ? bar->rect().center() : tab.center(), Qt::RightButton))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << "no menu came up on the tabs";
        return false;
    }
    return chooseMenuItem(menu, item);
}

// Right-clicks the index tree's current node (else its first) and chooses `item` in its menu.
inline bool chooseIndexMenuItem(Frm_Grid *window, const QString &item)
{
    QTreeWidgetItem *node = window->TreeV->currentItem();
    if (!node)
        node = window->TreeV->topLevelItem(0);
    if (!clickTreeItem(window->TreeV, node, Qt::RightButton))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << "no menu came up on the index tree";
        return false;
    }
    return chooseMenuItem(menu, item);
}

// The command of that number given as a person gives it: with the icon button, the bar button or the
// menu item that carries it (the window shown with its bars first).
inline bool runCommand(Frm_Grid *window, int id)
{
    showWithBars(window);
    struct Icon
    {
        int id;
        const char *tip;
    };
    static const Icon icons[] = {
        {54, "栏目设定"},   {55, "查找过滤"},   {56, "查找/替换"},   {58, "导出到文件"},     {59, "打印"},
        {60, "发送Mail"},   {111, "字体设定"},  {119, "填色"},       {134, "显示相关信息"}, {137, "设置颜色"},
        {155, "表格拆分"},  {141, "分类界面切换"}, {138, "设置输入过滤"}, {139, "设置排序栏目"}, {140, "设置条件过滤"},
        {200, "帮助文档"},
    };
    for (const Icon &icon : icons) {
        if (icon.id == id)
            return clickOption(window, QString::fromUtf8(icon.tip));
    }
    switch (id) {
    case 53:
        return clickBarButton(window, QStringLiteral("刷新(&R)"));
    case 130:
        return clickBarButton(window, QStringLiteral("管理按钮"));
    case 120:
        return clickBarButton(window, QStringLiteral("设计报表"));
    case 135:
        return chooseTabMenuItem(window, QStringLiteral("设置显示条目"));
    case 136:
        return chooseTabMenuItem(window, QStringLiteral("删除显示条目"));
    case 400:
        return chooseIndexMenuItem(window, QStringLiteral("添加索引"));
    case 402:
        return chooseIndexMenuItem(window, QStringLiteral("删除索引"));
    case 404:
        return chooseIndexMenuItem(window, QStringLiteral("索引总体设置"));
    case 150: {
        const int col = std::max(1, window->fpSpd_Grid->activeCol());
        const int row = std::max(1, window->fpSpd_Grid->activeRow());
        return chooseRowMenuItem(window, col, row, QStringLiteral("修改栏目名称"));
    }
    default:
        ADD_FAILURE() << "no control of the window gives the command " << id;
        return false;
    }
}

} // namespace RecordWindowClicks
