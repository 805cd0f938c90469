/*
 * Grows and shrinks the rows an area occupies on the sheet by one template block at a time,
 * keeping the sheet's row count, the area's MaxRow and its recorded work in step. An area with
 * StaticModeRow of 1 or more already has its rows on the sheet, so adding only moves MaxRow down
 * over the next block, while a growing area gets inserted rows dressed from an existing block.
 * Deleting takes rows out in both cases, and a fixed area then gets them back at its end.
 */
#include "forms/UIGrid_Cls.h"

// Adding and deleting record blocks of an area.

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/CellRefRC.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "script/WorkUnit_Cls.h"

#include <QCoreApplication>

// processEvents runs queued handlers before it returns, so they can act in the middle of a block
// operation; a fill holds them off by keeping m_fillDepth above zero.
void UIGrid_Cls::letBlockEventsRun()
{
    if (m_fillDepth == 0)
        QCoreApplication::processEvents();
}

// pInsetPos goes in as a position code and comes out as a row number, so a caller adding several
// blocks must set it again before each call. A fixed area ignores the code.
bool UIGrid_Cls::AddNewRowInArear(UIGridArea &pArear, spread::SheetView &pGrid, qint16 pMode, qint32 &pInsetPos,
                                  bool pRecord)
{
    spread::SheetModel &sheet = *pGrid.sheet();
    const qint16 times = pArear.GetRowTimes();
    const qint32 modeRows = pArear.GetModeRows();
    // Refused before anything changes: with StaticModeRow 3, a third block in use stops the add
    // and pInsetPos keeps its value.
    if (pArear.StaticModeRow >= 1 && times >= pArear.StaticModeRow) {
        MessageHandler::current().showNotice(QStringLiteral("数据章节超出固定行数【") + QString::number(times)
                                                 + QStringLiteral("】,操作被取消！"),
                                             3, QString(), false, QString());
        return false;
    }
    if (pArear.StaticModeRow >= 1) {
        // The next unused block of the fixed extent.
        pArear.setMaxRow(pArear.MaxRow() + modeRows);
        // With two-row blocks and MaxRow 6, MaxRow becomes 8 and the new block starts at row 7.
        pInsetPos = pArear.MaxRow() - modeRows + 1;
        if (const std::shared_ptr<TFieldUIProS> cells = CellDBPros()) {
            const std::shared_ptr<TFieldUIProS> block = pArear.GetMyCellsProInRow(*cells, pInsetPos);
            for (const std::shared_ptr<TFieldUIProper> &copy : *block)
                TagBoundCell(pGrid, *copy, QString(), pRecord);
        }
        qint32 boxRow = 0;
        qint32 boxCol = 0;
        // Only the column of the parsed reference counts; the row is the new block's first, and
        // text that does not parse unlocks nothing.
        if (ParseCellRefRC(pArear.EditUpdateAction_, &boxRow, &boxCol))
            sheet.setLocked(boxCol, pInsetPos, false);
        if (pRecord)
            pArear.AddWorkZorRow(pArear.GetRowMarkInLast(), WorkUnit_Cls::StateNew);
        return true;
    }

    qint32 row = 0;
    if (pInsetPos == 1)
        row = pArear.StarRow_;
    else if (pInsetPos == 2)
        row = pGrid.activeRow();
    else
        row = pArear.MaxRow() + 1;
    // The row count first, so that no row is pushed off the sheet's end.
    sheet.setMaxRows(sheet.maxRows() + modeRows);
    sheet.insertRowsAt(row, modeRows);
    letBlockEventsRun();
    pArear.setMaxRow(pArear.MaxRow() + modeRows);
    if (pRecord)
        pArear.AddWorkZorRow(pArear.GetRowMarkInLast(), WorkUnit_Cls::StateNew);
    pInsetPos = row;
    // Inserting at the area's top pushes the old first block down, so the source moves with it:
    // StarRow_ 5 and two-row blocks put the new rows at 5 and 6 and the source at 7.
    const qint32 source = row == pArear.StarRow_ ? pArear.StarRow_ + modeRows : pArear.StarRow_;
    if (pMode == 1) {
        CopyBlockFormats(pGrid, source, pArear.StarCol_, row, pArear.StarCol_, qint16(modeRows),
                         pArear.GetModeCols());
    } else {
        sheet.copyRange(spread::SheetRange(pArear.StarCol_, source, pArear.EndCol_,
                                           source + (pArear.EndRow_ - pArear.StarRow_)),
                        pArear.StarCol_, row);
        // The range copy brings the source record's values along, so they are cleared from the new
        // block; mode 1 copies formats alone and needs no clearing.
        pArear.ClearArearValueIOnGrid(*this, pGrid, row);
    }
    for (qint32 i = 0; i < modeRows; ++i)
        sheet.setRowHeight(row + i, sheet.rowHeight(source + i));
    return true;
}

bool UIGrid_Cls::DelRowInArear(UIGridArea &pArear, spread::SheetView &pGrid, qint32 pDelRowPos, qint16 pMode,
                               const QString &pRowMork, bool pRecord)
{
    Q_UNUSED(pMode);
    spread::SheetModel &sheet = *pGrid.sheet();
    const qint32 modeRows = pArear.GetModeRows();
    if (pRecord)
        pArear.AddWorkZorRow(pRowMork, WorkUnit_Cls::StateDelete);
    sheet.deleteRows(pDelRowPos, modeRows);
    sheet.setMaxRows(sheet.maxRows() - modeRows);
    letBlockEventsRun();
    if (pArear.StaticModeRow >= 1) {
        // The fixed extent keeps its size: a block's worth of rows at its end, copied from the block
        // above them.
        const qint32 last = pArear.StarRow_ + modeRows * pArear.StaticModeRow - 1;
        // With StarRow_ 5, two-row blocks and StaticModeRow 3, the extent ends at row 10 and the
        // returned rows are 9 and 10, which puts whatever lies below back in its place.
        const qint32 first = last - modeRows + 1;
        sheet.setMaxRows(sheet.maxRows() + modeRows);
        sheet.insertRowsAt(first, modeRows);
        // A fixed area of a single block has no block above to copy from, so its returned rows get
        // no copy.
        if (first - modeRows >= pArear.StarRow_)
            sheet.copyRange(spread::SheetRange(pArear.StarCol_, first - modeRows, pArear.EndCol_, first - 1),
                            pArear.StarCol_, first);
        letBlockEventsRun();
    }
    // This holds for a fixed area too: its rows remain, but the last block counts as unused and
    // the next add takes it.
    pArear.setMaxRow(pArear.MaxRow() - modeRows);
    return true;
}

// Cell text is left alone. The sheet's calls take column before row, the reverse of the parameters
// here.
void UIGrid_Cls::CopyBlockFormats(spread::SheetView &grid, qint32 sourceRow, qint32 sourceCol, qint32 targetRow,
                                  qint32 targetCol, qint16 rows, qint16 cols)
{
    spread::SheetModel &sheet = *grid.sheet();
    const spread::BorderSide sides[] = {spread::BorderLeft, spread::BorderRight, spread::BorderTop,
                                        spread::BorderBottom};
    for (qint32 i = 0; i < rows; ++i) {
        for (qint32 j = 0; j < cols; ++j) {
            const qint32 fromRow = sourceRow + i;
            const qint32 fromCol = sourceCol + j;
            const spread::SheetRange target(targetCol + j, targetRow + i);
            for (spread::BorderSide side : sides) {
                const spread::CellBorder border = sheet.border(fromCol, fromRow, side);
                sheet.setBorder(target, side, border.style, border.color);
            }
            sheet.setBackColor(target, sheet.backColor(fromCol, fromRow));
            sheet.setCellType(target, sheet.cellType(fromCol, fromRow));
            sheet.setLocked(target, sheet.isLocked(fromCol, fromRow));
            sheet.setFont(target, sheet.font(fromCol, fromRow));
        }
    }
}

void UIGrid_Cls::myfOR(qint32 row, spread::SheetView &grid)
{
    // Sheets hold no formulas yet: the cell's text stands in for one.
    PublicFunction_Bas::ShowMsg(grid.sheet()->text(4, row));
}

// The result is a constant 0 and says nothing about how many rows were cleared.
qint32 UIGrid_Cls::ClearAreasVDB(UIGridArea &area, spread::SheetView &spread)
{
    area.ClearArearRowsOnGrid(*this, spread);
    return 0;
}
