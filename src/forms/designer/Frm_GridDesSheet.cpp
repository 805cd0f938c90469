// The design sheet's own procedures: its setup, cell kinds, locks, borders, grid lines and the
// binding of cells from the field captions written in them.

#include "forms/designer/Frm_GridDes.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TField.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The sheet's selected block in cell numbers; the active cell when nothing is selected.
spread::SheetRange gridSheetBlock(const spread::SheetView &view)
{
    // Only the first selected block counts; any further blocks of a multiple selection are left
    // out.
    const spread::SheetModel *sheet = view.sheet();
    const QList<spread::SheetRange> blocks = view.selectedBlocks();
    if (blocks.isEmpty())
        return spread::SheetRange(view.activeCol(), view.activeRow());
    const spread::SheetRange b = blocks.first();
    // A block of whole rows or columns has no cell numbers of its own, so it is spelled out to the
    // sheet's edge and callers can loop over it. Rows 3 to 4 marked whole on a sheet of 20 columns
    // give columns 1 to 20, rows 3 to 4.
    const int col = b.allCols() ? 1 : b.col;
    const int row = b.allRows() ? 1 : b.row;
    const int col2 = b.allCols() ? sheet->maxCols() : b.lastCol();
    const int row2 = b.allRows() ? sheet->maxRows() : b.lastRow();
    return spread::SheetRange(col, row, col2, row2);
}

} // namespace

void Frm_GridDes::InitSheetLayout(bool newSheet)
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    if (newSheet) {
        // A new sheet gets a fixed size; a loaded one is sized from its data below.
        sheet->setMaxCols(20);
        sheet->setMaxRows(50);
        sheet->setEditMultiLine(spread::SheetRange(-1, -1), true);
    } else {
        // This can shrink the sheet as well as grow it: data ending in row 12 leaves 17 rows, five
        // of them free for further design.
        sheet->setMaxRows(sheet->lastDataRow() + 5);
        sheet->setMaxCols(sheet->lastDataCol() + 5);
    }
    sheet->setOverflow(false);
    fpSprCell->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fpSprCell->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fpSprCell->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fpSprCell->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void Frm_GridDes::SetCellLock()
{
    const spread::SheetRange block = gridSheetBlock(*fpSprCell);
    spread::SheetModel *sheet = fpSprCell->sheet();
    // The block's top left cell decides for the whole block, so a mixed block comes out uniform:
    // if that cell is locked, every cell of the block is unlocked.
    sheet->setLocked(block, !sheet->isLocked(block.col, block.row));
}

void Frm_GridDes::SetButtonCells()
{
    const spread::SheetRange block = gridSheetBlock(*fpSprCell);
    spread::SheetModel *sheet = fpSprCell->sheet();
    // The cells are done one at a time, because each keeps its own text as its button's caption.
    for (int col = block.col; col <= block.lastCol(); ++col) {
        for (int row = block.row; row <= block.lastRow(); ++row) {
            // The text is read before the type changes. A cell that is a button already gives its
            // caption instead, so running the command twice keeps it.
            const QString text = sheet->cellType(col, row) == spread::CellType::Button ? sheet->buttonText(col, row)
                                                                                        : sheet->text(col, row);
            const spread::SheetRange cell(col, row);
            sheet->setCellType(cell, spread::CellType::Button);
            // 16777215 is 0xFFFFFF, all three parts at 255: white.
            sheet->setButtonColor(cell, vb::colorFromVb(16777215));
            sheet->setHAlign(cell, spread::HAlign::Left);
            sheet->setButtonText(cell, text);
            sheet->setTag(cell, QString());
        }
    }
}

// Gives the whole block one kind in a single call. A number without a case raises an error before
// any cell is touched.
void Frm_GridDes::SetCellType(qint16 kind)
{
    const spread::SheetRange block = gridSheetBlock(*fpSprCell);
    spread::SheetModel *sheet = fpSprCell->sheet();
    switch (kind) {
    case 9:
        sheet->setCellType(block, spread::CellType::Picture);
        sheet->setPictureFlags(block, spread::PictureStretch);
        break;
    case 10:
        sheet->setCellType(block, spread::CellType::CheckBox);
        sheet->setCheckText(block, QStringLiteral("选择文字"));
        break;
    case 1:
        sheet->setCellType(block, spread::CellType::Edit);
        sheet->setEditMultiLine(block, true);
        break;
    case 0: sheet->setCellType(block, spread::CellType::Date); break;
    case 13: sheet->setCellType(block, spread::CellType::Number); break;
    default: throw TrappedError::invalidCall();
    }
}

// Each call flips one setting, so the same number twice restores the lines. Unlike SetCellType, an
// unknown number is ignored.
void Frm_GridDes::SetGridLines(qint16 which)
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    const spread::SheetSettings &s = sheet->settings();
    switch (which) {
    case 1: sheet->setGridHorizontal(!s.gridHorizontal); break;
    case 2: sheet->setGridVertical(!s.gridVertical); break;
    case 3: sheet->setGridDotted(!s.gridDotted); break;
    default: break;
    }
}

// Works in one of two ways: with a real colour it only recolours and ignores sideMask and clear;
// with kNoBorderColour it draws or removes black lines.
void Frm_GridDes::SetCellBorders(qint32 sideMask, bool clear, qint32 colour)
{
    const spread::SheetRange block = gridSheetBlock(*fpSprCell);
    spread::SheetModel *sheet = fpSprCell->sheet();
    if (colour != kNoBorderColour) {
        // A colour from the palette, black included, recolours the lines there are.
        const QColor wanted = vb::colorFromVb(colour);
        for (int row = block.row; row <= block.lastRow(); ++row) {
            for (int col = block.col; col <= block.lastCol(); ++col) {
                for (spread::BorderSide side :
                     {spread::BorderBottom, spread::BorderLeft, spread::BorderRight, spread::BorderTop}) {
                    // Styles can differ from side to side, so each side is read and written back
                    // with its own style; sides without a line stay without one.
                    const spread::CellBorder present = sheet->border(col, row, side);
                    if (present.style != spread::BorderStyle::None)
                        sheet->setBorder(spread::SheetRange(col, row), side, present.style, wanted);
                }
            }
        }
        return;
    }
    const spread::BorderStyle style = clear ? spread::BorderStyle::None : spread::BorderStyle::Solid;
    // Bit 16 asks for a frame around the block as a whole, while the BorderAll bits go to
    // setBorder as sides. With clear set, the same bits remove lines instead.
    if (sideMask & 16)
        sheet->setOutline(block, style, Qt::black);
    if (const int sides = sideMask & spread::BorderAll)
        sheet->setBorder(block, sides, style, Qt::black);
}

// Goes through every cell, takes a text starting with "[#" as a field caption and binds the cell
// through SetCellField. The sheet limits are read again on each pass.
void Frm_GridDes::GetCellproByGrid()
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    // One look-up per caption: a sheet repeats few captions over many cells.
    QHash<QString, QString> fullNames;
    try {
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col) {
                const QString text = sheet->text(col, row);
                if (!text.startsWith(QLatin1String("[#")))
                    continue;
                // "[#Amount ]" becomes "Amount ]", then "Amount " and finally "Amount". Every
                // closing bracket goes, not just the last.
                const QString caption = text.mid(2).remove(QLatin1Char(']')).trimmed();
                // Captions that differ only in case share one look-up, made with the spelling met
                // first.
                const QString cacheKey = caption.toLower();
                auto known = fullNames.constFind(cacheKey);
                if (known == fullNames.cend()) {
                    QString setKey;
                    const std::shared_ptr<TField> field =
                        m_dataSets ? m_dataSets->GetFieldByFeldViewName(caption, setKey) : nullptr;
                    // A caption that finds no field is kept as an empty string, so it too is
                    // looked up only once.
                    known = fullNames.insert(cacheKey, field ? setKey + QLatin1Char('.') + field->Name_Str()
                                                             : QString());
                }
                if (!known->isEmpty())
                    SetCellField(row, col, *known);
            }
            // Pending events are handled after each row, so the window keeps responding during a
            // long scan.
            QCoreApplication::processEvents();
        }
    } catch (const TrappedError &error) {
        // An error ends the scan and is logged; the cells bound before it stay bound.
        PublicFunction_Bas::LogError(error, QStringLiteral("IN GetCellproByGrid"), 2, false);
    }
}
