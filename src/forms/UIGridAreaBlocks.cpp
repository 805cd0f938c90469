/*
 * Clones the form's cell properties that lie in the template rectangle, moves the clones down to a
 * wanted block, and lets them say which sheet cells to tag, empty or fill. The form's own
 * properties go on describing the first block. Block n begins at StarRow_ + (n - 1) *
 * GetModeRows(). Defaults take two steps: the host form's values go into the pairs of
 * NewDefValue(), then from there to the sheet and the change collector, after which the values are
 * cleared.
 */
#include "forms/UIGridArea.h"

// The record blocks of an area on the sheet: tagging, emptying, the defaults of a new block, and the
// cell properties of a block.

#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "script/WorkUnit_Cls.h"

namespace {

constexpr qint32 kBlocksMemoType = -3;
constexpr qint16 kBlocksBinaryType = -4;

// Expects a property already moved to its block, as the tag goes to its present Col_ and Row_. The
// sheet calls take the column first.
void blocksTagCell(spread::SheetModel &sheet, const TFieldUIProper &cell, const QString &rowMark)
{
    sheet.setTag(cell.Col_, cell.Row_, cell.BuildRowMarkKey(rowMark));
    if (cell.Type_ == kBlocksMemoType)
        sheet.setEditMultiLine(spread::SheetRange(cell.Col_, cell.Row_), true);
}

} // namespace

// Both ends count as inside: StarRow_ 5 and EndRow_ 7 take in rows 5, 6 and 7. The row comes first
// here, unlike in the sheet calls.
bool UIGridArea::inTemplateBlock(qint32 row, qint32 col) const
{
    return StarRow_ <= row && row <= EndRow_ && StarCol_ <= col && col <= EndCol_;
}

std::shared_ptr<TFieldUIProS> UIGridArea::shiftedTemplateCells(const TFieldUIProS &cells, qint32 offset) const
{
    auto copies = std::make_shared<TFieldUIProS>();
    for (const std::shared_ptr<TFieldUIProper> &cell : cells) {
        if (!inTemplateBlock(cell->Row_, cell->Col_))
            continue;
        // Moving the cell itself would shift the form's template for every later block, so only
        // the clone gets the new row. With offset 3, a cell in row 6 gives a copy in row 9.
        const std::shared_ptr<TFieldUIProper> copy = cell->Clone();
        copy->Row_ += offset;
        copies->AddPros(copy, true);
    }
    return copies;
}

// With GetRows() 9 and GetModeRows() 3 the offset is 6, so a template cell in row 5 gives a copy
// in row 11. When the two are equal the copies lie on the template block.
std::shared_ptr<TFieldUIProS> UIGridArea::CheckLastPos(const TFieldUIProS &cells)
{
    return shiftedTemplateCells(cells, GetRows() - GetModeRows());
}

std::shared_ptr<TFieldUIProS> UIGridArea::GetMyCellsProInRow(const TFieldUIProS &cells, qint32 &pinRow)
{
    // Zero or less selects the template block, and the row settled on goes back to the caller
    // through pinRow.
    if (pinRow <= 0)
        pinRow = StarRow_;
    return shiftedTemplateCells(cells, pinRow - StarRow_);
}

// Hands out the form's own cell objects, not clones, so a change made through this list reaches
// the form.
std::shared_ptr<TFieldUIProS> UIGridArea::GetMyCellsPro(const TFieldUIProS &cells) const
{
    auto own = std::make_shared<TFieldUIProS>();
    for (const std::shared_ptr<TFieldUIProper> &cell : cells) {
        if (inTemplateBlock(cell->Row_, cell->Col_))
            own->AddPros(cell, true);
    }
    return own;
}

bool UIGridArea::SetCellTagToGrid(UIGrid_Cls &form, spread::SheetView &grid, qint32 startRow, const QString &rowMark)
{
    const std::shared_ptr<TFieldUIProS> cells = form.CellDBPros();
    if (!cells)
        return true;
    // Held here: a range over the dereferenced temporary would walk a freed list.
    const std::shared_ptr<TFieldUIProS> block = GetMyCellsProInRow(*cells, startRow);
    for (const std::shared_ptr<TFieldUIProper> &copy : *block) {
        if (!form.FieldWithheld(copy->FieldName_)) // a field hidden from the user records nothing
            blocksTagCell(*grid.sheet(), *copy, rowMark);
    }
    return true;
}

// Touches only the cells that carry a field; other cells of the block keep their content. Withheld
// fields are emptied too.
void UIGridArea::ClearArearValueIOnGrid(UIGrid_Cls &form, spread::SheetView &grid, qint32 startRow)
{
    const std::shared_ptr<TFieldUIProS> cells = form.CellDBPros();
    if (!cells)
        return;
    spread::SheetModel &sheet = *grid.sheet();
    const std::shared_ptr<TFieldUIProS> block = GetMyCellsProInRow(*cells, startRow);
    for (const std::shared_ptr<TFieldUIProper> &copy : *block) {
        sheet.setText(copy->Col_, copy->Row_, QString());
        sheet.setTag(copy->Col_, copy->Row_, QString());
        // UIGrid_Cls::LoadcellsBackColor fills CellColor from the laid-out sheet, so this puts the
        // template's colour back.
        sheet.setBackColor(copy->Col_, copy->Row_, vb::colorFromVb(copy->CellColor));
    }
}

void UIGridArea::ClearArearRowsOnGrid(UIGrid_Cls &form, spread::SheetView &grid)
{
    spread::SheetModel &sheet = *grid.sheet();
    const qint32 modeRows = GetModeRows();
    // Runs from the last block up, so that deleting rows never moves a block still to be handled.
    // With StarRow_ 5, three rows per block and three blocks, the starts are 11, 8 and 5. The
    // count is read once, before setMaxRow() below changes the area's extent.
    for (qint32 t = GetRowTimes(); t >= 1; --t) {
        const qint32 start = StarRow_ + (t - 1) * modeRows;
        // A nonzero StaticModeRow keeps the rows and only empties them. The first block is never
        // deleted, because the template cells lie there.
        if (StaticModeRow != 0 || t == 1) {
            ClearArearValueIOnGrid(form, grid, start);
        } else {
            sheet.deleteRows(start, modeRows);
            setMaxRow(MaxRow() - modeRows);
            sheet.setMaxRows(sheet.maxRows() - modeRows);
        }
    }
    // One block in use again, fixed areas included.
    setMaxRow(StarRow_ + modeRows - 1);
}

void UIGridArea::FillNewDefValuesFromHost(UIGrid_Cls &form, QObject *hostForm)
{
    const std::shared_ptr<DefuleValue_Cls> defaults = NewDefValue();
    for (const std::shared_ptr<Correspond_Cls> &pair : *defaults->ValuesEt) {
        const QString source = pair->EResource();
        try {
            pair->Value = CallByName(hostForm, "GetInputValue", {source, true}).toString();
        } catch (const TrappedError &) {
            // the value stays empty; the next step may still fill it
        }
        // Set anew on each fill, so that a mark from an earlier block does not carry over.
        pair->vISObject = false;
        // Sources with either prefix are not looked up as fields and keep what the host gave.
        if (source.startsWith(QStringLiteral("输入.....")) || source.startsWith(QStringLiteral("系统.....")))
            continue;
        try {
            if (form.GetFieldTypeByFullName(source) == kBlocksBinaryType) {
                // For this type the pair carries the field's full name in place of its content,
                // and the flag tells the two apart.
                pair->vISObject = true;
                pair->Value = source;
            }
        } catch (const TrappedError &) {
            // a source that names no field keeps the host's value
        }
    }
}

bool UIGridArea::SetAreaDefuleToGrid(UIGrid_Cls &form, spread::SheetView &grid, QObject *hostForm, qint32 startRow,
                                     const QString &rowMark, bool notFillNull, bool setTag)
{
    Q_UNUSED(notFillNull);
    FillNewDefValuesFromHost(form, hostForm);
    const std::shared_ptr<TFieldUIProS> cells = form.CellDBPros();
    // Without cell properties the block is empty, yet the loop below still records the defaults as
    // changes.
    const std::shared_ptr<TFieldUIProS> block = cells ? GetMyCellsProInRow(*cells, startRow)
                                                      : std::make_shared<TFieldUIProS>();
    spread::SheetModel &sheet = *grid.sheet();
    const std::shared_ptr<DefuleValue_Cls> defaults = NewDefValue();
    for (const std::shared_ptr<Correspond_Cls> &pair : *defaults->ValuesEt) {
        for (const std::shared_ptr<TFieldUIProper> &copy : *block) {
            if (copy->FieldName_ == pair->Egoal()) {
                sheet.setText(copy->Col_, copy->Row_, pair->Value);
                // Only the first cell bound to the field shows the value, even if the block holds
                // more.
                break;
            }
        }
        // Recorded even when no cell shows the field, so the default can still be saved. An empty
        // rowMark fills the sheet only.
        if (!rowMark.isEmpty())
            AddWorkZorValue(rowMark, pair->Egoal(), pair->Value, WorkUnit_Cls::StateChanged, 1, QString(), QString());
    }
    if (setTag) {
        for (const std::shared_ptr<TFieldUIProper> &copy : *block) {
            if (!form.FieldWithheld(copy->FieldName_))
                blocksTagCell(sheet, *copy, rowMark);
        }
    }
    // FillNewDefValuesFromHost leaves a pair's value alone when the host call raises, so a value
    // kept here could turn up in the next new block.
    defaults->ClearValueList();
    return true;
}
