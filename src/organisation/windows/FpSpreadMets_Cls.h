#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace spread {
class SheetModel;
}

// Draws and erases the box of one chart node on the sheet and finds a box by its node key. A box
// is 5 columns by 2 rows at its top-left cell (c, r): the picture cell (c, r) over two rows, the
// caption cell (c + 1, r) over 4 columns and two rows, a black outline, and the expand marker at
// (c + 2, r + 2) over two columns; every cell carries a tag naming the node.
//
// The grid's current cell (CurCol, CurRow) is kept here, as the sheet's cursor that the chart's
// routines set and read; the active cell (ActiveCol, ActiveRow) is the one the user sees chosen.
class FpSpreadMets_Cls
{
public:
    // Binds the sheet the chart is drawn on; it is made wide enough for a large open chart (one
    // box slot of 6 columns a node), beyond what an exported sheet may hold.
    void setOrSpread(spread::SheetModel *sheet);
    spread::SheetModel *OrSpread() const { return m_sheet; }

    // The first column (1 to the column count) whose cell in the row carries exactly the key; 0
    // when none does. The current cell is left on the row at the column found or at the last one.
    int FindColByKey(int row, const QString &key);
    // Draws the box at (col, row); col 0 is looked up by the key first and handed back. A key not
    // on the row (or an empty key) leaves col 0 and draws nothing (column 0 holds the row headers).
    void AddPane(int &col, int row, const QString &caption, const QString &key, const QPixmap &picture,
                 const QPixmap &markerPicture, const QColor &backColor, const QString &mark);
    // Erases the box at (col, row), found as in AddPane; widths and cell types stay.
    void DelPane(int &col, int row, const QColor &backColor, const QString &key);
    // A new caption for the node's box on the row; false when no cell of the row carries the key.
    // Errors are logged at "ChangePaneName".
    bool ChangePaneName(int row, const QString &key, const QString &name);

    int CurCol = 0;
    int CurRow = 0;
    int ActiveCol = 0;
    int ActiveRow = 0;
    // Find boxes through the sheet's tag index; off, every tag of the row is read in turn (the
    // same answer, kept to measure the index against).
    bool SearchByIndex = true;

private:
    spread::SheetModel *sheet() const;
    spread::SheetModel *m_sheet = nullptr;
};
