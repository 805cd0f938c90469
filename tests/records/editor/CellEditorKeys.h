#pragma once

// Drives the record sheet as a user does: its window active, a cell entered by a click, then keys
// sent by QTest to the widget that has the focus (the cell's editor).

#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QMouseEvent>

namespace cell_keys {

inline void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

// Clicks the cell (its window active); the widget that has the focus afterwards.
inline QWidget *enterCell(spread::SheetView *sheet, int col, int row)
{
    if (sheet->activeCol() == col && sheet->activeRow() == row)
        sheet->setActiveCell(col == 1 ? 2 : 1, row); // the click moves onto the cell, as a user's does
    const QPoint at = sheet->viewport()->mapFrom(sheet, sheet->cellRect(col, row).center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, sheet->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sheet->viewport(), &event);
    }
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

} // namespace cell_keys
