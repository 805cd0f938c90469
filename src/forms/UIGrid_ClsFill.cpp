/*
 * Writes record values into the bound cells of a sheet and tags each cell with the mark of the
 * record it shows. FullCellByResets drives a complete fill: the first data set with a current
 * record triggers FuLLEditArea for all cells, then the areas grow by one block per further record.
 * Values come from wherever the recordsets stand, so a recordset must be on the right row before
 * its cells are filled. DBReFalshInArea requeries a single area and reuses the blocks it already
 * has. The cell-filling loops ask FieldWithheld first and hand refused cells to WithholdCell.
 */
#include "forms/UIGrid_Cls.h"

// Filling the sheet from the form's data sets: every bound cell from the current record of its data
// set, one block per further record of an area's data set, and the refill of one area.

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/Pictures.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "widgets/SharedPictures.h"

#include <QCoreApplication>
#include <QPixmap>

namespace {

// Type codes as they arrive in TFieldUIProper::Type_; SetCellTypeByFieldType handles 0, -1, -2 and
// -3 beside these two.
constexpr qint32 kFillBinaryType = -4;
constexpr qint32 kFillDateType = -5;
// A binary value counts as a picture only at exactly this size in bytes.
constexpr qint32 kFillLargeValueRefSize = 100;
// The sheet property that marks a sheet for typed entry.
constexpr char kTypedEntryProperty[] = "korvaneTypedEntry";
// Room for a date typed with its time ("2026年12月31日 23:59:59" and the like).
constexpr qint32 kTypedDateMaxLength = 30;

// Suspends the sheet's notifications and the per-block event turns for the whole fill; pending
// window events run once at its end.
class FillScope
{
public:
    // The depth refers to the form's m_fillDepth, so nested scopes count together and only the
    // outermost one lets events run.
    FillScope(spread::SheetView &grid, qint32 &depth) : m_sheet(*grid.sheet()), m_depth(depth)
    {
        ++m_depth;
        m_sheet.beginUpdate();
    }
    ~FillScope()
    {
        // Updates resume before the events are processed, so handlers meet a sheet that notifies
        // again.
        m_sheet.endUpdate();
        if (--m_depth == 0)
            QCoreApplication::processEvents();
    }
    // A copy would end the update and lower the depth a second time.
    FillScope(const FillScope &) = delete;
    FillScope &operator=(const FillScope &) = delete;

private:
    spread::SheetModel &m_sheet;
    qint32 &m_depth;
};

// An empty recordset, or one moved past either end, has no row to read values from.
bool fillHasCurrentRow(const ado::RecordsetPtr &rows)
{
    return rows && !rows->Bof() && !rows->Eof();
}

} // namespace

// The pointer is borrowed: m_dbSets owns the list, so it must not be kept beyond the form's hold
// on it.
DBRESets_Cls *UIGrid_Cls::fillDataSets()
{
    return DBSets().get();
}

void UIGrid_Cls::SetTypedEntry(spread::SheetView &grid, bool typed)
{
    grid.setProperty(kTypedEntryProperty, typed);
}

bool UIGrid_Cls::IsTypedEntry(const spread::SheetView &grid)
{
    // A sheet on which the property was never set reads as false.
    return grid.property(kTypedEntryProperty).toBool();
}

bool UIGrid_Cls::WriteCellValue(spread::SheetView &grid, const TFieldUIProper &cell, const QString &value)
{
    spread::SheetModel &sheet = *grid.sheet();
    // A date column's cell shows the day whether the sheet edits it as a date or as text.
    if (cell.Type_ != kFillDateType && sheet.cellType(cell.Col_, cell.Row_) != spread::CellType::Date) {
        sheet.setText(cell.Col_, cell.Row_, value);
    } else if (value.isEmpty()) {
        // An empty value empties the date cell, so the previous record's date does not linger.
        sheet.setText(cell.Col_, cell.Row_, QString());
    } else if (vb::IsDate(value)) {
        // Only the day is written, so 2026-3-5 14:20 becomes 2026-03-05. Text that is no date
        // leaves the cell as it was.
        sheet.setText(cell.Col_, cell.Row_, vb::CDate(value).toString(QStringLiteral("yyyy-MM-dd")));
    }
    return true;
}

void UIGrid_Cls::SetCellPicture(spread::SheetView &grid, const TFieldUIProper &cell, const QPixmap &picture)
{
    const spread::SheetRange at(cell.Col_, cell.Row_);
    grid.sheet()->setPicture(at, picture);
    // The stretch flag is added to the flags the cell already has, so its centring or proportion
    // setting survives.
    grid.sheet()->setPictureFlags(at, grid.sheet()->pictureFlags(cell.Col_, cell.Row_) | spread::PictureStretch);
}

void UIGrid_Cls::SetCellTypeByFieldType(spread::SheetView &grid, qint32 col, qint32 row, qint32 typeCode)
{
    spread::SheetModel &sheet = *grid.sheet();
    const spread::SheetRange at(col, row);
    // Both alignments are read before the type changes and written back at the end, so the
    // design's placement outlasts the new cell type.
    spread::HAlign hAlign = sheet.hAlign(col, row);
    const spread::VAlign vAlign = sheet.vAlign(col, row);
    // Only whole numbers (0), other numbers (-1) and dates take this path; text and pictures go
    // through the switch on a typed-entry sheet too.
    if (IsTypedEntry(grid) && (typeCode == 0 || typeCode == -1 || typeCode == kFillDateType)) {
        // Typed as text: the entry window reads the text for the column's type.
        sheet.setCellType(at, spread::CellType::Edit);
        sheet.setEditCharSet(at, spread::EditCharSet::All);
        sheet.setEditMaxLength(at, typeCode == 0 ? 20 : typeCode == -1 ? 30 : kTypedDateMaxLength);
        sheet.setEditMultiLine(at, false);
        // Numbers and dates stand to the right unless the design placed them.
        if (hAlign == spread::HAlign::General)
            hAlign = spread::HAlign::Right;
        sheet.setHAlign(at, hAlign);
        sheet.setVAlign(at, vAlign);
        return;
    }
    switch (typeCode) {
    case 0:
        sheet.setCellType(at, spread::CellType::Number);
        sheet.setNumberDecimals(at, 0);
        sheet.setEditMaxLength(at, 20);
        break;
    case -1:
        sheet.setCellType(at, spread::CellType::Number);
        sheet.setEditMaxLength(at, 30);
        sheet.setEditMultiLine(at, false);
        break;
    // Short text: one line of at most 255 characters. Code -3 below allows several lines and 10000
    // characters.
    case -2:
        sheet.setCellType(at, spread::CellType::Edit);
        sheet.setEditMaxLength(at, 255);
        sheet.setEditMultiLine(at, false);
        break;
    case -3:
        sheet.setCellType(at, spread::CellType::Edit);
        sheet.setEditCharSet(at, spread::EditCharSet::All);
        sheet.setEditMaxLength(at, 10000);
        sheet.setEditMultiLine(at, true);
        break;
    case kFillBinaryType:
        // A picture the cell already shows stays; a new picture cell shows the placeholder.
        if (sheet.cellType(col, row) != spread::CellType::Picture) {
            sheet.setPicture(at, PlaceholderPicture());
            sheet.setCellType(at, spread::CellType::Picture);
        }
        // Set on every pass, also for a picture that was kept, so these flags replace whatever
        // SetCellPicture combined.
        sheet.setPictureFlags(at, spread::PictureCenter | spread::PictureKeepProportion | spread::PictureStretch);
        break;
    case kFillDateType:
        sheet.setCellType(at, spread::CellType::Date);
        sheet.setEditMultiLine(at, false);
        return; // a date cell keeps the date cell's own alignment
    // An unknown code leaves the cell type alone and merely writes the same alignments back.
    default:
        break;
    }
    sheet.setHAlign(at, hAlign);
    sheet.setVAlign(at, vAlign);
}

// Does the opposite of WithholdCell: the cell gets a tag and is unlocked. The type is set after
// the caller has written the value, so WriteCellValue still sees the previous cell type.
void UIGrid_Cls::TagBoundCell(spread::SheetView &grid, const TFieldUIProper &cell, const QString &rowMark,
                              bool withMark)
{
    grid.sheet()->setTag(cell.Col_, cell.Row_, cell.BuildRowMarkKey(withMark ? rowMark : QString()));
    SetCellTypeByFieldType(grid, cell.Col_, cell.Row_, cell.Type_);
    grid.sheet()->setLocked(cell.Col_, cell.Row_, false);
}

// Text, picture and tag all go, so neither an earlier value nor an earlier record mark stays
// behind in a cell the user may not see. The lock then stops input.
void UIGrid_Cls::WithholdCell(spread::SheetView &grid, const TFieldUIProper &cell)
{
    spread::SheetModel &sheet = *grid.sheet();
    sheet.setText(cell.Col_, cell.Row_, QString());
    if (sheet.cellType(cell.Col_, cell.Row_) == spread::CellType::Picture)
        sheet.setPicture(spread::SheetRange(cell.Col_, cell.Row_), QPixmap());
    sheet.setTag(cell.Col_, cell.Row_, QString());
    sheet.setLocked(cell.Col_, cell.Row_, true);
}

// The flag decides what happens to a photo cell whose record has no usable picture: the whole-form
// fill passes false and keeps the old picture, the block fill passes true and empties the cell.
void UIGrid_Cls::fillOneCell(spread::SheetView &grid, const TFieldUIProper &cell, bool clearPictures)
{
    DBRESets_Cls *sets = fillDataSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    if (FieldWithheld(cell.FieldName_)) {
        WithholdCell(grid, cell);
        return;
    }
    // A binary cell that is not yet a picture cell gets no value here; TagBoundCell below turns it
    // into one with the placeholder, and later fills then pass it over. The cacheKey comparison
    // tests for the same pixmap, not for equal pixels.
    if (cell.Type_ == kFillBinaryType) {
        spread::SheetModel &sheet = *grid.sheet();
        // A photo cell only: the placeholder marks a file cell, whose picture the fill never sets.
        if (sheet.cellType(cell.Col_, cell.Row_) == spread::CellType::Picture
            && sheet.picture(cell.Col_, cell.Row_).cacheKey() != PlaceholderPicture().cacheKey()) {
            const QVariant value = sets->SelFieldValueByFullName2(cell.FieldName_, QString());
            if (value.typeId() == QMetaType::QByteArray && value.toByteArray().size() == kFillLargeValueRefSize)
                SetCellPicture(grid, cell, QPixmap::fromImage(PublicFunction_Bas::GetDbPicByFieldValue(value)));
            else if (clearPictures)
                sheet.setPicture(spread::SheetRange(cell.Col_, cell.Row_), QPixmap());
        }
    } else {
        WriteCellValue(grid, cell, sets->SelFieldValueByFullName(cell.FieldName_, QString()));
    }
    // The mark is taken from the data set's current record, the same one the value came from, so
    // the recordset must not move between the two.
    TagBoundCell(grid, cell, GetRecordKeystr(cell.FieldName_), true);
}

QString UIGrid_Cls::GetRecordKeystr(const QString &pFullName)
{
    DBRESets_Cls *sets = fillDataSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<DB_TableData> set = sets->DBTables_().Item(PublicFunction_Bas::GetTablePart(pFullName));
    if (!set)
        throw TrappedError::objectNotSet();
    return set->GetKeyValueSQL();
}

// The first TrappedError ends the loop: cells before it are filled, those after it are not, and
// the result is false. The text argument has no effect.
bool UIGrid_Cls::FuLLEditArea(spread::SheetView &pGrid, const QString &pFillText)
{
    Q_UNUSED(pFillText);
    try {
        const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
        if (cells) {
            for (const std::shared_ptr<TFieldUIProper> &cell : *cells)
                fillOneCell(pGrid, *cell, false);
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("FindEditArea"), 1);
    }
    return false;
}

// The cells passed in must already carry the sheet rows of the block to fill; no row is shifted
// here. Photo cells are emptied when the record has no picture, so a block does not go on showing
// another record's.
bool UIGrid_Cls::FuLLEditAreaByCells(spread::SheetView &pGrid, TFieldUIProS &pCells)
{
    try {
        for (const std::shared_ptr<TFieldUIProper> &cell : pCells)
            fillOneCell(pGrid, *cell, true);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("FuLLEditAreaByCells"), 1);
    }
    return false;
}

bool UIGrid_Cls::FuLLEditNUll(spread::SheetView &pGrid, const QString &pFillText)
{
    Q_UNUSED(pFillText);
    try {
        // Makes sure the list is loaded before FieldWithheld needs it. A missing list is no error
        // here, unlike in fillOneCell, because no value is read.
        fillDataSets();
        if (const std::shared_ptr<TFieldUIProS> cells = CellDBPros()) {
            for (const std::shared_ptr<TFieldUIProper> &cell : *cells) {
                if (FieldWithheld(cell->FieldName_)) {
                    WithholdCell(pGrid, *cell);
                    continue;
                }
                WriteCellValue(pGrid, *cell, QString());
                // The mark is empty because the cell shows no record.
                TagBoundCell(pGrid, *cell, QString(), true);
            }
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("FindEditArea"), 1);
    }
    return false;
}

// Blanks just the given cells, by the same steps as FuLLEditNUll, and likewise stops at the first
// TrappedError.
bool UIGrid_Cls::FuLLEditNUllByCells(spread::SheetView &pGrid, TFieldUIProS &pCells)
{
    try {
        fillDataSets();
        for (const std::shared_ptr<TFieldUIProper> &cell : pCells) {
            if (FieldWithheld(cell->FieldName_)) {
                WithholdCell(pGrid, *cell);
                continue;
            }
            WriteCellValue(pGrid, *cell, QString());
            TagBoundCell(pGrid, *cell, QString(), true);
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("FuLLEditNUllByCells"), 1);
    }
    return false;
}

// Rewrites values and tags of the one block at pRow. Both come from the current records, so the
// caller must first move the area's data set to the record this block shows.
bool UIGrid_Cls::TagEditAreaInRow(spread::SheetView &pGrid, UIGridArea &pArea, qint32 pRow)
{
    try {
        DBRESets_Cls *sets = fillDataSets();
        const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
        if (!sets || !cells)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TFieldUIProS> block = pArea.GetMyCellsProInRow(*cells, pRow);
        for (const std::shared_ptr<TFieldUIProper> &cell : *block) {
            if (FieldWithheld(cell->FieldName_)) {
                WithholdCell(pGrid, *cell);
                continue;
            }
            WriteCellValue(pGrid, *cell, sets->SelFieldValueByFullName(cell->FieldName_, QString()));
            TagBoundCell(pGrid, *cell, GetRecordKeystr(cell->FieldName_), true);
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("FuLLEditAreaByCells"), 1);
    }
    return false;
}

std::shared_ptr<UIGridArea> UIGrid_Cls::FindAreaByBoundKey(const QString &dataSetKey)
{
    return FindAreaBySelKEy(dataSetKey);
}

bool UIGrid_Cls::SetTextAtPos(spread::SheetView &grid, qint32 col, qint32 row, const QString &text)
{
    grid.sheet()->setText(col, row, text);
    return true;
}

// A missing rule and a failed lookup both give an empty text, so callers cannot tell them from a
// rule without text.
QString UIGrid_Cls::GetRaleRuleText(const QString &dataSetKey)
{
    try {
        const std::shared_ptr<DBRaleNode> rule = DbRale().Item(dataSetKey);
        return rule ? rule->DBRule() : QString();
    } catch (const TrappedError &) {
        return QString();
    }
}

bool UIGrid_Cls::FullCellByResets(spread::SheetView &pGrid)
{
    FillScope scope(pGrid, m_fillDepth);
    // Holds until a data set with a current record turns up. If none does, the sheet is blanked at
    // the end and the flag stays set for the form.
    NotDb = true;
    qint32 shown = 0;
    DBRESets_Cls *sets = fillDataSets();
    const std::shared_ptr<TFieldUIProS> allCells = CellDBPros();
    if (sets) {
        for (const std::shared_ptr<DB_TableData> &set : sets->DBTables_()) {
            const ado::RecordsetPtr rows = set->DataSource;
            if (!fillHasCurrentRow(rows))
                continue;
            NotDb = false;
            // FuLLEditArea covers the cells of all data sets at once, so it runs for the first
            // filled set only; a second run would repeat the same values.
            if (++shown == 1)
                FuLLEditArea(pGrid);
            const std::shared_ptr<UIGridArea> area = FindAreaByBoundKey(set->GetSelIndex2());
            if (!area || !allCells)
                continue;
            const std::shared_ptr<TFieldUIProS> cells = area->GetMyCellsPro(*allCells);
            // The first record already stands in the area's original block, so one record needs no
            // further work. With 4 records, starting on the first, the loop below moves on before
            // adding and makes 3 new blocks, 4 in all.
            if (cells->Count() == 0 || rows->RecordCount() <= 1)
                continue;
            // Only this area repeats the records; each further record gets a block below the last.
            for (rows->MoveNext(); !rows->Eof(); rows->MoveNext()) {
                qint32 insertAt = 0;
                // The block is filled only if it was really added; otherwise the last block would
                // be overwritten with the next record.
                if (AddNewRowInArear(*area, pGrid, 2, insertAt, false))
                    FuLLEditAreaByCells(pGrid, *area->CheckLastPos(*cells));
            }
            set->ShowAllToUI = true;
            // The loop ends behind the last record. Later reads use the current record, so the set
            // goes back to its first.
            rows->MoveFirst();
        }
    }
    if (NotDb)
        FuLLEditNUll(pGrid);
    return false;
}

bool UIGrid_Cls::DBReFalshInArea(UIGridArea &pArear, spread::SheetView &pGrid, const QString &pWhere)
{
    DBRESets_Cls *sets = fillDataSets();
    // The requery comes before the fill scope and any change to the sheet, so when it fails the
    // old blocks stay as they are.
    if (!sets || !sets->DBReFalshByKey(pArear.BoundSelKey, &DbRale(), pWhere))
        return false;
    FillScope scope(pGrid, m_fillDepth);
    const std::shared_ptr<DB_TableData> set = sets->DBTables_().Item(pArear.BoundSelKey);
    const std::shared_ptr<TFieldUIProS> allCells = CellDBPros();
    if (!set || !allCells || pArear.GetMyCellsPro(*allCells)->Count() == 0)
        return true;
    const ado::RecordsetPtr rows = set->DataSource;
    // Removes blocks from the highest number down, so the numbers of those still to go do not
    // shift. With 5 blocks and keep 2 it removes 5, 4 and 3.
    const auto dropBlocksAbove = [&](qint32 keep) {
        for (qint32 t = pArear.GetRowTimes(); t > keep; --t)
            DelRowInArear(pArear, pGrid, pArear.GetRowByTime(t), 1, QString(), false);
    };
    if (!rows || rows->RecordCount() <= 0) {
        // One block always stays, since the area needs it to take the next records; it is emptied
        // instead of removed.
        dropBlocksAbove(1);
        pArear.ClearArearValueIOnGrid(*this, pGrid, pArear.StarRow_);
        return true;
    }
    qint32 shown = 0;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        ++shown;
        // Existing blocks are reused before new ones are added: with 3 blocks and 5 records the
        // first three are overwritten and two are inserted. With 5 blocks and 3 records, blocks 5
        // and 4 are dropped after the loop.
        if (pArear.GetRowTimes() < shown) {
            qint32 insertAt = 0;
            if (!AddNewRowInArear(pArear, pGrid, 2, insertAt, false)) {
                // Takes the count back, so it matches the blocks really filled and the final
                // trimming keeps no block too many.
                --shown;
                continue;
            }
        }
        // Looked up after a possible insert, because the block has no row before that.
        qint32 blockRow = pArear.GetRowByTime(shown);
        FuLLEditAreaByCells(pGrid, *pArear.GetMyCellsProInRow(*allCells, blockRow));
    }
    // Leaves the set on a record again after the loop ran to its end.
    rows->MoveFirst();
    dropBlocksAbove(shown);
    return true;
}

// Fills each bound cell once and adds no blocks for further records; FullCellByResets does that.
bool UIGrid_Cls::FullGrid(spread::SheetView &pGrid)
{
    // The layout as last stored, then every bound cell from the current records.
    LoadGridMode(pGrid);
    Areas();
    return FuLLEditArea(pGrid);
}
