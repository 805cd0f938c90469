#pragma once

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"

#include <QComboBox>

#include <gtest/gtest.h>

// A person's input into the cells of a grid, by the grid's own numbering (column and row from 1),
// through the helpers of support/WidgetEvents.h.
namespace sheetinput {

inline QModelIndex cellIndex(spread::SheetView *grid, int col, int row)
{
    return grid->model()->index(row - 1, col - 1);
}

// A left click on the cell.
inline bool clickCell(spread::SheetView *grid, int col, int row)
{
    return clickItem(grid, cellIndex(grid, col, row));
}

// Clicks the cell, types `text` over what it holds and presses Enter.
inline bool typeInCell(spread::SheetView *grid, int col, int row, const QString &text)
{
    return typeIntoCell(grid, row - 1, col - 1, text);
}

// Chooses the item `text` in the list of a list cell and closes it with Enter. The cell's list
// editor is used as it stands when it is open; else the cell is clicked and, when that opens no
// editor, double-clicked.
inline bool chooseInCell(spread::SheetView *grid, int col, int row, const QString &text)
{
    const QModelIndex index = cellIndex(grid, col, row);
    if (!grid->indexWidget(index) && !clickItem(grid, index))
        return false;
    if (!grid->indexWidget(index) && !doubleClickItem(grid, index))
        return false;
    auto *editor = qobject_cast<QComboBox *>(grid->indexWidget(index));
    if (!editor) {
        ADD_FAILURE() << "no list opened in the cell " << col << "," << row;
        return false;
    }
    if (!chooseComboText(editor, text))
        return false;
    return pressKey(editor, Qt::Key_Return);
}

// Clicks a check box cell until it shows `checked`.
inline bool tickCell(spread::SheetView *grid, int col, int row, bool checked)
{
    if ((grid->sheet()->value(col, row).toInt() != 0) == checked)
        return true;
    if (!clickCell(grid, col, row))
        return false;
    if ((grid->sheet()->value(col, row).toInt() != 0) != checked) {
        ADD_FAILURE() << "a click does not change the box of the cell " << col << "," << row;
        return false;
    }
    return true;
}

} // namespace sheetinput
