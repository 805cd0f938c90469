#pragma once

// Choosing a command of a popup command bar as a person does: the bar's menu is up (the test opens
// it where the window would), the pointer opens each submenu on the way with a click and clicks the
// command (the right arrow opens a submenu whose entry was clicked, without waiting for the hover
// delay). A greyed command cannot be chosen: chooseMenuItem refuses it.

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCursor>
#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace popupchoice {

// The controls from the bar down to the command of the id, outermost first; empty when none.
inline QList<xtp::CommandControl *> pathTo(xtp::CommandBar *bar, int id)
{
    for (xtp::CommandControl *control : bar->Controls()) {
        if (control->Id() == id)
            return {control};
        if (control->SubBar()) {
            QList<xtp::CommandControl *> below = pathTo(control->SubBar(), id);
            if (!below.isEmpty()) {
                below.prepend(control);
                return below;
            }
        }
    }
    return {};
}

// Opens the bar's menu at the pointer and walks to the command; returns the menu that holds it
// (still open) or null after a failure.
inline QMenu *openTo(xtp::CommandBar *bar, int id)
{
    const QList<xtp::CommandControl *> path = pathTo(bar, id);
    if (path.isEmpty()) {
        ADD_FAILURE() << "the bar has no command " << id;
        return nullptr;
    }
    auto *menu = qobject_cast<QMenu *>(bar->widget());
    if (!menu) {
        ADD_FAILURE() << "the bar is no popup menu";
        return nullptr;
    }
    bar->ShowPopup(QCursor::pos());
    for (int i = 0; i + 1 < path.size(); ++i) {
        // The click makes the entry current; the right arrow opens its submenu at once.
        if (!menu->isVisible() || !clickAt(menu, menu->actionGeometry(path[i]).center()))
            return nullptr;
        auto *opening = qobject_cast<QMenu *>(path[i]->SubBar()->widget());
        if (opening && !opening->isVisible())
            pressKey(menu, Qt::Key_Right);
        auto *sub = qobject_cast<QMenu *>(path[i]->SubBar()->widget());
        if (!sub || !sub->isVisible()) {
            ADD_FAILURE() << "the submenu " << path[i]->Caption().toStdString() << " did not open";
            return nullptr;
        }
        menu = sub;
    }
    return menu;
}

// Closes every open menu, as Escape does.
inline void closeMenus()
{
    for (int guard = 0; guard < 8 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
}

// Clicks the command of the id; false when it could not be chosen (the menus are closed then).
inline bool choose(xtp::CommandBar *bar, int id)
{
    QMenu *menu = openTo(bar, id);
    const QList<xtp::CommandControl *> path = pathTo(bar, id);
    if (!menu || path.isEmpty()) {
        closeMenus();
        return false;
    }
    const bool chosen = chooseMenuItem(menu, path.last()->Caption());
    closeMenus();
    return chosen;
}

// Whether a person can choose the command: it shows in its open menu and is not greyed.
inline bool choosable(xtp::CommandBar *bar, int id)
{
    QMenu *menu = openTo(bar, id);
    const QList<xtp::CommandControl *> path = pathTo(bar, id);
    const bool can = menu && !path.isEmpty() && path.last()->isVisible() && path.last()->isEnabled()
                     && menu->actionGeometry(path.last()).isValid();
    closeMenus();
    return can;
}

} // namespace popupchoice

namespace popupchoice {

// A right click at the point of the control, which asks it for its context menu.
inline bool rightClickForMenu(QWidget *widget, QPoint at)
{
    return clickAt(widget, at, Qt::RightButton);
}

} // namespace popupchoice
