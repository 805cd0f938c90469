#pragma once

// A person's clicks on the cells of a sheet (columns and rows from 1, row 0 the column headers), on
// the skinned check boxes and on the tabs of a tab widget, through the input helpers of
// support/WidgetEvents.h.

#include "support/WidgetEvents.h"

#include "controls/QvCheck.h"
#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTreeWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

// The point of the cell in the sheet's own coordinates, scrolled into view first as a person would;
// fails the test when the cell is not shown.
inline QPoint sheetCellPoint(spread::SheetView *sheet, int col, int row)
{
    if (row > 0 && col > 0)
        sheet->scrollTo(sheet->model()->index(row - 1, col - 1));
    const QRect cell = sheet->cellRect(col, row);
    if (cell.isEmpty()) {
        ADD_FAILURE() << "the cell (" << col << ", " << row << ") is not shown";
        return QPoint(-1, -1);
    }
    return cell.center();
}

inline bool clickCell(spread::SheetView *sheet, int col, int row, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return clickAt(sheet, sheetCellPoint(sheet, col, row), button, modifiers);
}

inline bool doubleClickCell(spread::SheetView *sheet, int col, int row)
{
    return doubleClickAt(sheet, sheetCellPoint(sheet, col, row));
}

// Opens the list cell with a double click, chooses the item `text` of its list and presses Enter,
// which takes the choice into the cell.
inline bool chooseInCell(spread::SheetView *sheet, int col, int row, const QString &text)
{
    if (!doubleClickCell(sheet, col, row))
        return false;
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    if (!combo || !sheet->isAncestorOf(combo)) {
        ADD_FAILURE() << "the cell (" << col << ", " << row << ") opened no list";
        return false;
    }
    return chooseComboText(combo, text) && pressKey(combo, Qt::Key_Return);
}

// Clicks the skinned check box until it shows `checked`.
inline bool tickQvCheck(QvCheck *box, bool checked = true)
{
    const auto wanted = checked ? QvFormControl::State::Checked : QvFormControl::State::Unchecked;
    for (int tries = 0; box && box->Value() != wanted && tries < 3; ++tries) {
        if (!clickWidget(box))
            return false;
    }
    if (!box || box->Value() != wanted) {
        ADD_FAILURE() << "a click does not tick the check box";
        return false;
    }
    return true;
}

// Clicks the tab of the page `index`.
inline bool clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    const QRect tab = bar->tabRect(index);
    if (tab.isEmpty()) {
        ADD_FAILURE() << "no tab " << index << " is shown";
        return false;
    }
    return clickAt(bar, tab.center());
}

// Clicks the entry of a tree widget, scrolled into view first.
inline bool clickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    if (!tree || !item) {
        ADD_FAILURE() << "no such entry";
        return false;
    }
    return clickItem(tree, tree->indexFromItem(item), button);
}
