#pragma once

// Drives a SheetView the way a user does: key presses and mouse clicks delivered as events to
// the widget that has the focus (an open editor, or the sheet itself).

#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sheet_input {

inline QWidget *focusTarget(spread::SheetView &view)
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : &view;
}

inline void key(spread::SheetView &view, int key, const QString &text = QString(),
                Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(focusTarget(view), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(focusTarget(view), &release);
}

inline void type(spread::SheetView &view, const QString &text)
{
    for (QChar ch : text) {
        const int k = ch.isLetterOrNumber() ? ch.toUpper().unicode() : ch.unicode();
        key(view, k, QString(ch));
    }
}

inline void mouse(spread::SheetView &view, QEvent::Type type, int col, int row, Qt::MouseButton button)
{
    const QPoint inView = view.cellRect(col, row).center();
    QWidget *target = view.viewport();
    if (row == 0)
        target = view.horizontalHeader()->viewport();
    const QPoint local = target->mapFrom(&view, inView);
    QMouseEvent e(type, local, target->mapToGlobal(local), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

inline void click(spread::SheetView &view, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(view, QEvent::MouseButtonPress, col, row, button);
    mouse(view, QEvent::MouseButtonRelease, col, row, button);
}

// Shows the sheet as the active window so that focus and editors behave as on screen.
inline void showActive(spread::SheetView &view)
{
    view.resize(800, 600);
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    QApplication::processEvents();
}

} // namespace sheet_input
