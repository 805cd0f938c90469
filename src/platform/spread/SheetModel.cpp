/*
 * The sheet is held as rows of cells in which row 0 and column 0 are the headers, while Qt's
 * sections and indexes count from 0 without them. A column number leads through slotOf to a slot,
 * colOf leads back, and cells, column data and spans hang on the slot, so columns can be inserted
 * or moved without touching cells. A format is looked up in the cell, its row, its column, the
 * sheet and then the defaults. Writers change the store, then notify, then let the formulas
 * follow; between beginUpdate and endUpdate the notifications are only noted and sent together at
 * the end.
 */
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetModel_p.h"

#include "core/VbValue.h"
#include "core/WrittenDate.h"
#include "platform/spread/SheetPagination.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace spread {

namespace {

// Letters are digits from 1 to 26 without a zero, hence the n - 1 in both steps. For 28: 27 % 26 =
// 1 gives B, then 27 / 26 = 1 gives A, so the result is AB. Column 0 gives an empty text.
QString columnLetters(int col)
{
    QString s;
    for (int n = col; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

// Dates pass through as they are, a text is parsed to a date with time, and whatever else comes in
// (numbers too) gives an invalid value, which the callers take as no date.
QVariant dateValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value;
    QDateTime dt;
    if (value.typeId() == QMetaType::QString && parseWrittenDate(value.toString(), &dt))
        return dt;
    return QVariant();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SheetModelPrivate

const SheetCellData *SheetModelPrivate::cell(int col, int row) const
{
    // The limits are inclusive because index 0 is the header row or column: a sheet of 500 rows
    // has valid rows 0 to 500.
    if (row < 0 || row > maxRows() || col < 0 || col > maxCols())
        return nullptr;
    const auto &cells = rows[size_t(row)].cells;
    // A row's cell list may be shorter than the number of slots, since it grows only when
    // something is written to it. A slot past its end is simply a cell that holds nothing.
    const size_t slot = size_t(slotOf[size_t(col)]);
    return slot < cells.size() ? cells.find(slot) : nullptr;
}

// The writing counterpart of cell(): it makes room for the cell when needed and checks no bounds,
// so col and row must lie on the sheet. Callers that would only write emptiness ask cell() first,
// to keep empty cells from being stored.
SheetCellData &SheetModelPrivate::cellRef(int col, int row)
{
    const size_t slot = size_t(slotOf[size_t(col)]);
    return cellsUpTo(row, slot).ref(slot);
}

// Grows the row's list up to the slot and no further, so rows stay as short as their highest used
// slot. Resizing may move the cells, so references into the row taken before this call must not be
// used after it.
SheetCellRow &SheetModelPrivate::cellsUpTo(int row, size_t slot)
{
    auto &cells = rows[size_t(row)].cells;
    if (slot >= cells.size())
        cells.resize(slot + 1);
    return cells;
}

// Writes one value into a block of cells, working once for each run of neighbours that share the
// same style block. The first cell of a run gets the real insert; those after it, if they shared
// the old style, take over the finished one. A thousand equal cells in a row thus cost one insert
// and 999 cheap copies.
void SheetModelPrivate::setBlockProp(int c1, int r1, int c2, int r2, SheetProp prop, const QVariant &value)
{
    // Slots need not rise with the column numbers, so the highest one has to be searched. Growing
    // each row to it once, before the inner loop, keeps the list from being resized while cells
    // are being written.
    int top = 0;
    for (int c = c1; c <= c2; ++c)
        top = std::max(top, slotOf[size_t(c)]);
    for (int r = r1; r <= r2; ++r) {
        auto &cells = cellsUpTo(r, size_t(top));
        SheetStyle before, after;
        bool started = false;
        // Counts the copies made since the last insert. They are made uncounted, so the number has
        // to be handed to settleCopies before `before` and `after` are given new values.
        int moved = 0;
        for (int c = c1; c <= c2; ++c) {
            SheetStyle &style = cells.ref(size_t(slotOf[size_t(c)])).style;
            if (started && style.sharesBlockWith(before)) {
                SheetStyle::copyUncounted(style, after);
                ++moved;
                continue;
            }
            // Closes the previous run while `before` and `after` still stand for it, and sets the
            // count back to 0 for the next one.
            SheetStyle::settleCopies(before, after, std::exchange(moved, 0));
            // The old style is kept before the insert changes it, because the following cells are
            // compared with what this cell had, not with what it has now.
            before = style;
            style.insert(prop, value);
            after = style;
            started = true;
        }
        // The last run of the row has no successor to close it, so its copies are settled here.
        SheetStyle::settleCopies(before, after, moved);
    }
}

// Gives out a slot that no column uses, a released one first. Its colOf entry is -1 in both cases,
// and the caller must enter it into slotOf and colOf before the slot counts as a column.
int SheetModelPrivate::takeSlot()
{
    if (!freeSlots.empty()) {
        const int slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    cols.emplace_back();
    colOf.push_back(-1);
    return int(cols.size()) - 1;
}

// Empties slots whose columns are gone and puts them up for reuse. The caller must already have
// taken them out of slotOf. Everything stored under a slot has to go here, or the next column to
// get the slot from takeSlot would show the old cells.
void SheetModelPrivate::releaseSlots(const std::vector<int> &released)
{
    if (released.empty())
        return;
    // The -1 marks have to be set for the whole list before the rows are walked, because the sweep
    // and the trimming below recognise free slots by them.
    for (int slot : released) {
        cols[size_t(slot)] = SheetColData();
        colOf[size_t(slot)] = -1;
        freeSlots.push_back(slot);
    }
    for (auto &row : rows) {
        auto &cells = row.cells;
        if (cells.empty())
            continue;
        // The tag index is corrected while the cells still have their tags; after clearing them
        // there would be nothing left to look the entries up by.
        if (row.tagsIndexed)
            for (int slot : released)
                if (size_t(slot) < cells.size() && !cells[size_t(slot)].tag().isEmpty())
                    row.tagSlots.remove(cells[size_t(slot)].tag(), slot);
        // Few slots in a long row are cleared one by one, otherwise one sweep over the row clears
        // each free slot. With 3 released and 500 cells, 24 < 500 picks the single clears; with 10
        // released and 40 cells, 80 is not below 40 and the sweep runs.
        if (released.size() * 8 < cells.size()) {
            for (int slot : released)
                if (size_t(slot) < cells.size())
                    cells.clear(size_t(slot));
        } else {
            // The sweep starts at 1 because slot 0 belongs to the row headers and is not released.
            for (size_t c = 1; c < cells.size(); ++c)
                if (colOf[c] < 0)
                    cells.clear(c);
        }
        // Free slots at the end of a row hold nothing.
        while (cells.size() > 1 && colOf[cells.size() - 1] < 0)
            cells.pop_back();
    }
}

// Sets a cell's tag and keeps the row's tag index in step. Changing a tag directly while the row
// is indexed would make findTag miss it or find a tag that is gone.
void SheetModelPrivate::writeTag(int row, int slot, SheetCellData &cell, const QString &tag)
{
    SheetRowData &rd = rows[size_t(row)];
    // The old tag must be read before setTag replaces it, since the index entry is removed by that
    // text. A row not yet indexed needs no upkeep: findTag builds its index from the cells.
    if (rd.tagsIndexed && cell.tag() != tag) {
        if (!cell.tag().isEmpty())
            rd.tagSlots.remove(cell.tag(), slot);
        if (!tag.isEmpty())
            rd.tagSlots.insert(tag, slot);
    }
    cell.setTag(tag);
}

// Throws away the tag indexes of the rows r1 to r2, cut to the sheet. Nothing is lost by it, as
// findTag builds an index again at the next search in such a row.
void SheetModelPrivate::dropTagIndex(int r1, int r2)
{
    for (int r = std::max(r1, 0); r <= std::min(r2, maxRows()); ++r) {
        rows[size_t(r)].tagsIndexed = false;
        rows[size_t(r)].tagSlots.clear();
    }
}

// Restores colOf from slotOf for the columns from `from` on. It is needed after slots were
// inserted, removed or moved within slotOf, as every later column then has a new number; columns
// before that place keep theirs.
void SheetModelPrivate::renumberCols(int from)
{
    for (size_t c = size_t(std::max(from, 0)); c < slotOf.size(); ++c)
        colOf[size_t(slotOf[c])] = int(c);
}

// Adds or drops columns at the right end. Column 0 stays even at a count of 0, because slotOf
// keeps count + 1 entries. Going from 5 to 3 drops the slots of columns 4 and 5. Spans are not
// looked at, so a caller that shrinks must cut them first.
void SheetModelPrivate::resizeCols(int count)
{
    const int old = maxCols();
    if (count < old) {
        const std::vector<int> dropped(slotOf.begin() + count + 1, slotOf.end());
        slotOf.resize(size_t(count) + 1);
        releaseSlots(dropped);
    } else {
        for (int c = old + 1; c <= count; ++c) {
            const int slot = takeSlot();
            slotOf.push_back(slot);
            colOf[size_t(slot)] = c;
        }
    }
}

// Turns a range into inclusive bounds on the sheet. A range over all columns or all rows starts at
// 1 and so leaves out the headers; they are reached by naming 0. The bounds are filled in even
// when the answer is false, and applyProp relies on that.
bool SheetModelPrivate::resolve(const SheetRange &range, int *c1, int *r1, int *c2, int *r2) const
{
    *c1 = range.allCols() ? 1 : std::max(0, range.col);
    *c2 = range.allCols() ? maxCols() : std::min(maxCols(), range.lastCol());
    *r1 = range.allRows() ? 1 : std::max(0, range.row);
    *r2 = range.allRows() ? maxRows() : std::min(maxRows(), range.lastRow());
    // False means that nothing of the range lies on the sheet, for instance because the sheet has
    // no rows.
    return *c1 <= *c2 && *r1 <= *r2;
}

// Calls f row by row with (column, row), stored cell or not. Callers that should not create cells
// must check with cell() inside f.
void SheetModelPrivate::forEachCell(const SheetRange &range, const std::function<void(int, int)> &f) const
{
    int c1, r1, c2, r2;
    if (!resolve(range, &c1, &r1, &c2, &r2))
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            f(c, r);
}

// The lower half of the format lookup: the given layer, then the sheet, then the default. With a
// null layer it starts at the sheet.
QVariant SheetModelPrivate::layerEffective(const SheetStyle *layer, SheetProp prop) const
{
    if (layer) {
        auto it = layer->constFind(prop);
        if (it != layer->constEnd())
            return *it;
    }
    auto it = sheet.constFind(prop);
    return it != sheet.constEnd() ? *it : SheetModel::defaultProperty(prop);
}

// Finds the value that counts for a cell by asking from the narrowest layer to the widest: cell,
// row, column, sheet, default. A row's value therefore beats its column's, which applyProp has to
// work around when it formats whole columns.
QVariant SheetModelPrivate::effective(int col, int row, SheetProp prop) const
{
    if (const SheetCellData *c = cell(col, row)) {
        auto it = c->style.constFind(prop);
        if (it != c->style.constEnd())
            return *it;
    }
    if (row < 0 || row > maxRows() || col < 0 || col > maxCols())
        return SheetModel::defaultProperty(prop);
    // Header cells take only their own header row / column formats.
    if (row == 0 || col == 0) {
        // The corner cell (0, 0) belongs to the header row here, because row 0 is tested first.
        // The sheet layer is left out, so a format for the whole sheet does not change the
        // headers.
        const SheetStyle &layer = row == 0 ? rows[0].style : colData(0).style;
        auto it = layer.constFind(prop);
        return it != layer.constEnd() ? *it : SheetModel::defaultProperty(prop);
    }
    const SheetStyle &rs = rows[size_t(row)].style;
    auto it = rs.constFind(prop);
    if (it != rs.constEnd())
        return *it;
    return layerEffective(&colData(col).style, prop);
}

// Changes one property on a range at the widest layer that fits: the sheet, the columns, the rows
// or the single cells. `fn` gets the value in force and returns the new one. Narrower layers would
// hide the new value, so theirs is erased when `replace` is set and otherwise passed through `fn`
// in place; that way making a sheet bold keeps a cell's own font size.
void SheetModelPrivate::applyProp(const SheetRange &range, SheetProp prop,
                                  const std::function<QVariant(const QVariant &)> &fn, bool replace)
{
    // Touches only a style that has the property itself. One without it takes its value from the
    // wider layer anyway and must stay without.
    auto lower = [&](SheetStyle &style) {
        auto it = style.find(prop);
        if (it == style.end())
            return;
        if (replace)
            style.erase(it);
        else
            *it = fn(*it);
    };
    int c1, r1, c2, r2;
    // The answer is ignored on purpose, since it is also false for whole columns of a sheet
    // without rows. The bounds are judged separately below.
    resolve(range, &c1, &r1, &c2, &r2);
    // Whole columns need only columns and whole rows only rows: a sheet without rows still keeps
    // the format of its columns for the rows it gets later, and the other way round.
    const bool empty = range.allCols() && range.allRows() ? false
                       : range.allRows()                  ? c1 > c2
                       : range.allCols()                  ? r1 > r2
                                                          : c1 > c2 || r1 > r2;
    if (empty)
        return;
    if (range.allCols() && range.allRows()) {
        // The new sheet value is worked out from the sheet or the default alone, before the
        // narrower layers are adjusted one by one from their own values.
        sheet.insert(prop, fn(layerEffective(nullptr, prop)));
        for (int c = 1; c <= maxCols(); ++c)
            lower(colData(c).style);
        for (int r = 1; r <= maxRows(); ++r) {
            auto &row = rows[size_t(r)];
            lower(row.style);
            // Here the index is a slot, not a column. That does not matter when the whole row is
            // visited, and slot 0 is left out because it holds the row header.
            for (size_t c = 1; c < row.cells.size(); ++c)
                if (SheetCellData *cell = row.cells.find(c))
                    lower(cell->style);
        }
    } else if (range.allRows()) { // whole columns
        // For each column its own layer gets the value first, then the rows are searched for cells
        // or row formats that would still win over it.
        for (int c = c1; c <= c2; ++c) {
            SheetStyle &cs = colData(c).style;
            cs.insert(prop, fn(layerEffective(&cs, prop)));
            const size_t slot = size_t(slotOf[size_t(c)]);
            for (int r = 1; r <= maxRows(); ++r) {
                auto &row = rows[size_t(r)];
                if (row.style.contains(prop)) {
                    // The row's own value would win over the column's: the cell takes it over.
                    SheetCellData &cd = cellRef(c, r);
                    // The lookup still yields the cell's or the row's old value, although the
                    // column has been changed already, because both come before the column. The
                    // result goes into the cell, so the row's format stays as it is for the other
                    // columns.
                    cd.style.insert(prop, fn(effective(c, r, prop)));
                } else if (slot < row.cells.size()) {
                    if (SheetCellData *cell = row.cells.find(slot))
                        lower(cell->style);
                }
            }
        }
    } else if (range.allCols()) { // whole rows
        for (int r = r1; r <= r2; ++r) {
            auto &row = rows[size_t(r)];
            // A row has one value for all its columns, so without a value of its own it starts
            // from the sheet's, not from that of some column.
            row.style.insert(prop, fn(row.style.contains(prop) ? row.style.value(prop)
                                                              : layerEffective(nullptr, prop)));
            for (size_t c = 1; c < row.cells.size(); ++c)
                if (SheetCellData *cell = row.cells.find(c))
                    lower(cell->style);
        }
    } else if (replace) {
        // The value replaces whatever the cells had: one value for the block, no reading of it.
        setBlockProp(c1, r1, c2, r2, prop, fn(QVariant()));
    } else {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                // The value is read before cellRef creates the cell and is stored in the cell
                // itself, so each cell of the block keeps its own differences, such as its font
                // family when only the weight is changed.
                const QVariant v = fn(effective(c, r, prop));
                cellRef(c, r).style.insert(prop, v);
            }
    }
    // Views learn of the change for the given range, whichever layer took the value.
    notifyRange(range);
}

// Turns a value into what the cell's type can hold. A check box gives 1 or 0, a number cell a
// double, a date cell a date; what does not fit a number or date cell becomes empty. It is applied
// on writing and again on reading, as the type may have changed in between.
QVariant SheetModelPrivate::normalized(int col, int row, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    switch (CellType(effective(col, row, SheetProp::CellType).toInt())) {
    case CellType::CheckBox: {
        if (value.typeId() == QMetaType::QString) {
            // For a check box, blank text is no value, "True" in any case is 1, and other text
            // counts by its number: "2" gives 1, "0" and "abc" give 0.
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return 1;
            return vb::IsNumeric(t) && vb::Val(t) != 0 ? 1 : 0;
        }
        return vb::IsNumeric(value) && vb::CDbl(value) != 0 ? 1 : 0;
    }
    case CellType::Number:
        // Text of nothing but spaces is emptiness, not a number, and must not reach the numeric
        // test.
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return vb::IsNumeric(value) ? QVariant(vb::CDbl(value)) : QVariant();
    case CellType::Date:
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return dateValue(value);
    default:
        return value;
    }
}

// Makes the text a view shows. If the stored value does not suit the cell's type, such as "abc" in
// a number cell, the switch is left and the value is shown as plain text rather than hidden.
QString SheetModelPrivate::displayText(int col, int row) const
{
    const SheetCellData *c = cell(col, row);
    const QVariant v = c ? c->value : QVariant();
    switch (CellType(effective(col, row, SheetProp::CellType).toInt())) {
    case CellType::CheckBox:
        // An empty check box is shown as 0, because a null value turns into the integer 0.
        return normalized(col, row, v).toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case CellType::Number:
        if (vb::IsNumeric(v))
            return QString::number(vb::CDbl(v), 'f', effective(col, row, SheetProp::NumberDecimals).toInt());
        break;
    case CellType::Date: {
        const QVariant d = dateValue(v);
        if (!d.isValid())
            break;
        // A value with a time of day shows it: only a bare day is shown as a day.
        if (d.typeId() == QMetaType::QDateTime && d.toDateTime().time() != QTime(0, 0))
            return d.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    default:
        break;
    }
    return v.typeId() == QMetaType::QString ? v.toString() : vb::CStr(v);
}

// Reports a changed range to the views, split into column headers, row headers and inner cells as
// Qt has separate signals for them. During an update only a flag is set and the range is
// forgotten; endUpdate then reports the whole sheet.
void SheetModelPrivate::notifyRange(const SheetRange &range)
{
    if (updateDepth > 0) {
        pendingData = true;
        return;
    }
    int c1, r1, c2, r2;
    if (!resolve(range, &c1, &r1, &c2, &r2))
        return;
    // Sections are one less than the column numbers. The corner has no section, so a range
    // starting at column 0 is reported from section 0.
    if (r1 == 0)
        emit q->headerDataChanged(Qt::Horizontal, std::max(0, c1 - 1), std::max(0, c2 - 1));
    if (c1 == 0)
        emit q->headerDataChanged(Qt::Vertical, std::max(0, r1 - 1), std::max(0, r2 - 1));
    // The headers are left out of the index range. If the range lies wholly in row 0, mr1 = 1 is
    // greater than r2 = 0 and no cell signal is sent.
    const int mr1 = std::max(1, r1), mc1 = std::max(1, c1);
    if (mr1 <= r2 && mc1 <= c2)
        emit q->dataChanged(q->index(mr1 - 1, mc1 - 1), q->index(r2 - 1, c2 - 1));
}

// Used after rows or columns changed places. It does not test `formulas` for null, so callers must
// have done that.
void SheetModelPrivate::recalcAfterMove()
{
    if (settings.autoCalc)
        formulas->recalcAll();
}

// Reports headers and cells of the whole sheet. The size checks are needed because a sheet without
// rows or columns has no first and last section to name.
void SheetModelPrivate::notifyAll()
{
    if (updateDepth > 0) {
        pendingData = true;
        return;
    }
    if (maxCols() > 0)
        emit q->headerDataChanged(Qt::Horizontal, 0, maxCols() - 1);
    if (maxRows() > 0)
        emit q->headerDataChanged(Qt::Vertical, 0, maxRows() - 1);
    if (maxRows() > 0 && maxCols() > 0)
        emit q->dataChanged(q->index(0, 0), q->index(maxRows() - 1, maxCols() - 1));
}

void SheetModelPrivate::notifySpans()
{
    if (updateDepth > 0)
        pendingSpans = true;
    else
        emit q->spansChanged();
}

// During an update the row number is dropped; endUpdate sends -1 instead, which stands for more
// than one row.
void SheetModelPrivate::notifyRowLayout(int row)
{
    if (updateDepth > 0)
        pendingRowLayout = true;
    else
        emit q->rowLayoutChanged(row);
}

void SheetModelPrivate::notifyColLayout(int col)
{
    if (updateDepth > 0)
        pendingColLayout = true;
    else
        emit q->colLayoutChanged(col);
}

// A span knows its first column only by the slot, so the number is looked up afresh here. That is
// how spans follow their column when others are inserted or deleted before it.
SheetRange SheetModelPrivate::spanRange(const SheetSpan &span) const
{
    const int col = colOf[size_t(span.slot)];
    return SheetRange(col, span.row, col + span.cols - 1, span.row + span.rows - 1);
}

// Enters a span in both places that must agree: `spans` by id and `spansAtSlot` by the slot of its
// first column. The column must be on the sheet, and overlaps are the caller's business; addSpan
// removes them first. An id must not be 0, since spanHolding answers 0 for no span.
void SheetModelPrivate::makeSpan(int col, int row, int cols, int rows)
{
    const int slot = slotOf[size_t(col)];
    const int id = nextSpan++;
    spans.emplace(id, SheetSpan{slot, row, cols, rows});
    spansAtSlot[slot].push_back(id);
    // The greatest width tells the searches how far to the left a span reaching into a column can
    // start. It must never be smaller than an existing span, or spansOver would miss that one.
    widestSpan = std::max(widestSpan, cols);
}

// Hangs a span on another first column without changing its width or rows. The id has to be taken
// out under the old slot before span.slot is overwritten, since the slot is the key to the old
// list.
void SheetModelPrivate::moveSpanFirst(int id, int col)
{
    SheetSpan &span = spans.at(id);
    auto &old = spansAtSlot[span.slot];
    old.erase(std::remove(old.begin(), old.end(), id), old.end());
    if (old.empty())
        spansAtSlot.erase(span.slot);
    span.slot = slotOf[size_t(col)];
    spansAtSlot[span.slot].push_back(id);
}

// Removes a span from both maps; an unknown id does nothing. Lists that become empty are removed
// as well, so spansAtSlot has entries only for slots where spans start.
void SheetModelPrivate::eraseSpan(int id)
{
    auto it = spans.find(id);
    if (it == spans.end())
        return;
    auto at = spansAtSlot.find(it->second.slot);
    if (at != spansAtSlot.end()) {
        at->second.erase(std::remove(at->second.begin(), at->second.end(), id), at->second.end());
        if (at->second.empty())
            spansAtSlot.erase(at);
    }
    spans.erase(it);
    // The width falls back only when no span is left. Until then it may be larger than needed,
    // which costs some searching but loses nothing.
    if (spans.empty())
        widestSpan = 1;
}

// Gives the ids of spans whose first column lies in c1 to c2, cut to the sheet. The ids are copied
// out, so callers may erase or change spans while walking through the answer.
std::vector<int> SheetModelPrivate::spansFirstIn(int c1, int c2) const
{
    std::vector<int> ids;
    c1 = std::max(c1, 0);
    c2 = std::min(c2, maxCols());
    if (c1 > c2 || spans.empty())
        return ids;
    // Walks whichever is shorter, the spans or the columns. With 3 spans and 500 columns, looking
    // at 3 spans is enough; for a single column the lookup by slot is used.
    if (size_t(c2 - c1 + 1) > spans.size()) {
        for (const auto &[id, span] : spans) {
            const int col = colOf[size_t(span.slot)];
            if (col >= c1 && col <= c2)
                ids.push_back(id);
        }
        return ids;
    }
    for (int c = c1; c <= c2; ++c) {
        auto it = spansAtSlot.find(slotOf[size_t(c)]);
        if (it != spansAtSlot.end())
            ids.insert(ids.end(), it->second.begin(), it->second.end());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives the spans that touch a column in c1 to c2, those starting further left included. With a
// widest span of 4 and c1 = 10 the search starts at column 7, because 7 to 10 is the farthest
// reach. Shorter ones ending before c1 are then sorted out.
std::vector<int> SheetModelPrivate::spansOver(int c1, int c2) const
{
    std::vector<int> ids = spansFirstIn(c1 - widestSpan + 1, c2);
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](int id) { return spanRange(spans.at(id)).lastCol() < c1; }),
              ids.end());
    return ids;
}

// Returns the id of the span that covers the cell, or 0. Since addSpan removes overlapping spans,
// the first hit is enough.
int SheetModelPrivate::spanHolding(int col, int row) const
{
    if (col < 0 || col > maxCols())
        return 0;
    for (int id : spansOver(col, col))
        if (spanRange(spans.at(id)).contains(col, row))
            return id;
    return 0;
}

// Moves, stretches or cuts spans after rows were inserted (delta > 0) or deleted (delta < 0). With
// delta 0 it just cuts them at the last row. It must run after the rows have their final number,
// because maxRows() is the limit it cuts at.
void SheetModelPrivate::shiftSpanRows(int at, int delta)
{
    const int limit = maxRows();
    // Spans to remove are collected first, as erasing them inside the loop would invalidate the
    // walk over the map.
    std::vector<int> gone;
    for (auto &[id, span] : spans) {
        int first = span.row;
        int last = span.row + span.rows - 1;
        if (delta > 0) {
            // A span that starts at or below the insertion moves as a whole, one that the
            // insertion falls into grows. With 2 rows inserted at 5, rows 5 to 6 become 7 to 8,
            // and rows 3 to 6 become 3 to 8.
            if (first >= at)
                first += delta, last += delta;
            else if (last >= at)
                last += delta;
        } else if (delta < 0) {
            // Example for at = 5 and delta = -3, which deletes rows 5 to 7: a span over 4 to 8
            // becomes 4 to 5, one over 6 to 9 becomes 5 to 6, and one over 3 to 6 becomes 3 to 4.
            const int delFirst = at, delLast = at - delta - 1;
            if (first >= delFirst && last <= delLast) {
                gone.push_back(id); // removed with the rows
                continue;
            }
            const int newFirst = first < delFirst ? first : (first > delLast ? first + delta : delFirst);
            const int newLast = last < delFirst ? last : (last > delLast ? last + delta : delFirst - 1);
            first = newFirst, last = newLast;
        }
        last = std::min(last, limit);
        // A span goes when it starts below the sheet, has no row left or has shrunk to a single
        // cell, which is no span.
        if (first > limit || last < first || (span.cols <= 1 && last == first)) {
            gone.push_back(id);
            continue;
        }
        span.row = first;
        span.rows = last - first + 1;
    }
    for (int id : gone)
        eraseSpan(id);
    notifySpans();
}

// Adjusts widths for columns about to be inserted. It must run before the slots change, because it
// reckons with the old column numbers. First columns need no correction, as the slot carries them
// along.
void SheetModelPrivate::spansForColInsert(int at, int count)
{
    const int n = maxCols();
    // Those that start on a column pushed off the end go; those running past the end are cut.
    for (int id : spansFirstIn(n - count + 1, n))
        eraseSpan(id);
    // With 10 columns, 2 new ones and a widest span of 3, the search starts at column 7: a span
    // from 6 to 8 ends at 10 and still fits. One from 7 to 9 would end at 11 and is cut to min(3,
    // 10 - 9 + 1) = 2 columns.
    for (int id : spansFirstIn(std::max(at, n - count - widestSpan + 2), n - count)) {
        SheetSpan &span = spans.at(id);
        span.cols = std::min(span.cols, n - (colOf[size_t(span.slot)] + count) + 1);
        if (span.cols <= 1 && span.rows <= 1)
            eraseSpan(id);
    }
    // Those the new columns fall into grow by them.
    for (int id : spansFirstIn(at - widestSpan + 1, at - 1)) {
        SheetSpan &span = spans.at(id);
        const int first = colOf[size_t(span.slot)];
        // A span over columns 2 to 4 with 2 columns inserted at 3 becomes 5 wide, unless the sheet
        // ends earlier. The widest span has to be raised with it, as the later searches depend on
        // it.
        if (first + span.cols - 1 >= at) {
            span.cols = std::min(span.cols + count, n - first + 1);
            widestSpan = std::max(widestSpan, span.cols);
        }
    }
}

// Adjusts spans for columns about to be deleted, and like the insertion must run while the old
// numbers still hold. The search reaches back far enough to find spans that only run into the
// deleted columns.
void SheetModelPrivate::spansForColDelete(int at, int count)
{
    const int delLast = at + count - 1;
    for (int id : spansFirstIn(at - widestSpan + 1, delLast)) {
        SheetSpan &span = spans.at(id);
        const SheetRange r = spanRange(span);
        // With columns 3 and 4 deleted, a span over 4 to 6 has 6 - 4 = 2 columns left. It is hung
        // on the slot of column 5, which becomes column 3 once the deleted slots are gone. Left on
        // its old slot, it would lose its column when that slot is released.
        if (r.col >= at) {
            // Its first column goes: what is left starts at the column after the deleted ones.
            const int rest = r.lastCol() - delLast;
            if (rest < 1 || delLast + 1 > maxCols() || (rest == 1 && span.rows <= 1)) {
                eraseSpan(id);
                continue;
            }
            moveSpanFirst(id, delLast + 1);
            spans.at(id).cols = rest;
        } else if (r.lastCol() >= at) {
            // Here the first column stays and only the width shrinks by the overlap. With columns
            // 3 and 4 deleted, a span over 2 to 5 loses min(5, 4) - 3 + 1 = 2 and keeps 2.
            span.cols -= std::min(r.lastCol(), delLast) - at + 1;
            if (span.cols <= 1 && span.rows <= 1)
                eraseSpan(id);
        }
    }
}

// Prepares for dropping the columns after `keep`: spans starting there go, those reaching into
// them end at `keep`. It has to run before resizeCols, which releases the slots the spans are
// found by.
void SheetModelPrivate::spansForColDrop(int keep)
{
    for (int id : spansFirstIn(keep + 1, maxCols()))
        eraseSpan(id);
    for (int id : spansOver(keep + 1, maxCols())) {
        SheetSpan &span = spans.at(id);
        span.cols = keep - colOf[size_t(span.slot)] + 1;
        if (span.cols <= 1 && span.rows <= 1)
            eraseSpan(id);
    }
}

// ---------------------------------------------------------------------------------------------
// SheetModel

SheetModel::SheetModel(QObject *parent) : QAbstractTableModel(parent), d(new SheetModelPrivate(this))
{
    // 501 rows are the header row and 500 rows of cells.
    d->rows.resize(501);
    d->resizeCols(500);
}

SheetModel::~SheetModel() = default;

int SheetModel::maxCols() const { return d->maxCols(); }
int SheetModel::maxRows() const { return d->maxRows(); }

int SheetModel::colLimit() const { return d->colLimit; }

void SheetModel::setColLimit(int limit)
{
    // A lower limit also shrinks a sheet that is already wider, dropping the columns beyond it
    // with their content.
    d->colLimit = std::clamp(limit, 0, kWideColLimit);
    if (maxCols() > d->colLimit)
        setMaxCols(d->colLimit);
}

// Changes the number of columns at the right end. Qt wants the sections named before the change:
// from 500 to 502 columns, sections 500 and 501 are announced.
void SheetModel::setMaxCols(int cols)
{
    cols = std::clamp(cols, 0, d->colLimit);
    const int old = d->maxCols();
    if (cols == old)
        return;
    if (cols > old) {
        beginInsertColumns(QModelIndex(), old, cols - 1);
        d->resizeCols(cols);
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, old - 1);
        // The spans are cut while the old columns still exist, but views hear of it only after the
        // removal is finished.
        d->spansForColDrop(cols);
        d->resizeCols(cols);
        endRemoveColumns();
        d->notifySpans();
    }
}

// Works like setMaxCols for rows, with one difference in order: spans are cut after the resize,
// because shiftSpanRows takes the new last row from the sheet itself.
void SheetModel::setMaxRows(int rows)
{
    rows = std::clamp(rows, 0, kRowLimit);
    const int old = d->maxRows();
    if (rows == old)
        return;
    if (rows > old) {
        beginInsertRows(QModelIndex(), old, rows - 1);
        d->rows.resize(size_t(rows) + 1);
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        d->rows.resize(size_t(rows) + 1);
        endRemoveRows();
        d->shiftSpanRows(rows + 1, 0);
    }
}

QString SheetModel::text(int col, int row) const { return d->displayText(col, row); }

void SheetModel::setText(const SheetRange &range, const QString &text)
{
    setValue(range, text.isEmpty() ? QVariant() : QVariant(text));
}

// Gives the value as the cell's type sees it, with an empty check box as 0. A formula's result is
// handed out as stored, without being fitted to the type. storedValue skips both.
QVariant SheetModel::value(int col, int row) const
{
    const SheetCellData *c = d->cell(col, row);
    if (c && d->formulas && d->formulas->find(col, row))
        return c->value;
    if (!c)
        return cellType(col, row) == CellType::CheckBox ? QVariant(0) : QVariant();
    const QVariant v = d->normalized(col, row, c->value);
    if (cellType(col, row) == CellType::CheckBox && v.isNull())
        return 0;
    return v;
}

QVariant SheetModel::storedValue(int col, int row) const
{
    const SheetCellData *c = d->cell(col, row);
    return c ? c->value : QVariant();
}

// Fits the value for every cell separately, since the types within a range may differ. An empty
// value is not written where no cell is stored, so emptying a large range does not fill memory.
// The formulas are told last, when the new values are in place.
void SheetModel::setValue(const SheetRange &range, const QVariant &value)
{
    d->forEachCell(range, [&](int c, int r) {
        const QVariant v = d->normalized(c, r, value);
        if (v.isNull() && !d->cell(c, r))
            return;
        d->cellRef(c, r).value = v;
    });
    d->notifyRange(range);
    d->formulasWritten(range);
}

QString SheetModel::tag(int col, int row) const
{
    const SheetCellData *c = d->cell(col, row);
    return c ? c->tag() : QString();
}

// Returns the lowest column of the row with that tag, or 0 for none. The row's index is built at
// the first search and then kept up by writeTag. It holds slots rather than columns, so it stays
// right when columns move.
int SheetModel::findTag(int row, const QString &tag) const
{
    if (tag.isEmpty() || row < 0 || row > maxRows())
        return 0;
    SheetRowData &rd = d->rows[size_t(row)];
    if (!rd.tagsIndexed) {
        rd.tagSlots.clear();
        for (size_t slot = 1; slot < rd.cells.size(); ++slot)
            if (!rd.cells[slot].tag().isEmpty())
                rd.tagSlots.insert(rd.cells[slot].tag(), int(slot));
        rd.tagsIndexed = true;
    }
    int first = 0;
    // Equal tags come in no useful order, so all hits are compared. Hits in the header column are
    // passed over, which leaves 0 free to mean not found.
    for (auto it = rd.tagSlots.constFind(tag); it != rd.tagSlots.constEnd() && it.key() == tag; ++it) {
        const int col = d->colOf[size_t(*it)];
        if (col >= 1 && (first == 0 || col < first))
            first = col;
    }
    return first;
}

// An empty tag is written only to cells that exist; creating cells for it would store nothing of
// use.
void SheetModel::setTag(const SheetRange &range, const QString &tag)
{
    d->forEachCell(range, [&](int c, int r) {
        if (!tag.isEmpty() || d->cell(c, r))
            d->writeTag(r, d->slotOf[size_t(c)], d->cellRef(c, r), tag);
    });
}

QString SheetModel::note(int col, int row) const
{
    const SheetCellData *c = d->cell(col, row);
    return c ? c->note() : QString();
}

void SheetModel::setNote(const SheetRange &range, const QString &note)
{
    d->forEachCell(range, [&](int c, int r) {
        if (!note.isEmpty() || d->cell(c, r))
            d->cellRef(c, r).setNote(note);
    });
    d->notifyRange(range);
}

// Takes away value, tag and note but leaves the cell's format, unlike clear(). The tag goes
// through writeTag so that the row's index forgets it too.
void SheetModel::clearContent(const SheetRange &range)
{
    d->forEachCell(range, [&](int c, int r) {
        if (d->cell(c, r)) {
            SheetCellData &cd = d->cellRef(c, r);
            cd.value = QVariant();
            d->writeTag(r, d->slotOf[size_t(c)], cd, QString());
            cd.setNote(QString());
        }
    });
    d->notifyRange(range);
    d->formulasWritten(range);
}

// Empties cells with their format. Where the range covers whole columns, whole rows or the sheet,
// the format of those layers goes too, and so do spans whose first cell lies in the range.
void SheetModel::clear(const SheetRange &range)
{
    beginUpdate();
    d->forEachCell(range, [&](int c, int r) {
        if (d->cell(c, r)) {
            // The tag is taken out of the index before the cell is overwritten, because the plain
            // assignment after it knows nothing of the index.
            d->writeTag(r, d->slotOf[size_t(c)], d->cellRef(c, r), QString());
            d->cellRef(c, r) = SheetCellData();
        }
    });
    int c1, r1, c2, r2;
    if (d->resolve(range, &c1, &r1, &c2, &r2)) {
        if (range.allCols() && range.allRows())
            d->sheet.clear();
        if (range.allRows())
            for (int c = c1; c <= c2; ++c)
                d->colData(c).style.clear();
        if (range.allCols())
            for (int r = r1; r <= r2; ++r)
                d->rows[size_t(r)].style.clear();
        bool spansGone = false;
        for (int id : d->spansFirstIn(c1, c2)) {
            const SheetSpan &span = d->spans.at(id);
            if (span.row >= r1 && span.row <= r2) {
                d->eraseSpan(id);
                spansGone = true;
            }
        }
        if (spansGone)
            d->notifySpans();
    }
    // The flag is set directly, since the cells were changed without notifyRange; the closing
    // endUpdate then reports the whole sheet.
    d->pendingData = true;
    d->formulasWritten(range);
    endUpdate();
}

// Searches from the bottom, so the first row with a value is the answer. The order of slots within
// the row does not matter, and headers do not count. An empty sheet gives 0.
int SheetModel::lastDataRow() const
{
    for (int r = d->maxRows(); r >= 1; --r)
        for (size_t c = 1; c < d->rows[size_t(r)].cells.size(); ++c)
            if (!d->rows[size_t(r)].cells[c].value.isNull())
                return r;
    return 0;
}

// The highest used slot need not be the rightmost column, so the column number of each one is
// compared. Testing the number first spares looking at cells that could not raise the result.
int SheetModel::lastDataCol() const
{
    int last = 0;
    for (int r = 1; r <= d->maxRows(); ++r) {
        const auto &cells = d->rows[size_t(r)].cells;
        for (size_t slot = 1; slot < cells.size(); ++slot)
            if (d->colOf[slot] > last && !cells[slot].value.isNull())
                last = d->colOf[slot];
    }
    return last;
}

namespace {

// The first position after `start` up to `end` (-1: `last`) whose cell text holds the word.
int searchLine(int start, int end, int last, const QString &word, const std::function<QString(int)> &textAt)
{
    if (word.isEmpty())
        return -1;
    // A negative or too large end means up to the last position.
    if (end < 0 || end > last)
        end = last;
    // The start itself is skipped, so passing the last hit finds the next one. A start of 0 or
    // below begins at 1, which keeps headers out of the hits.
    for (int i = std::max(start, 0) + 1; i <= end; ++i)
        if (textAt(i).contains(word, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

int SheetModel::searchRow(int row, int colStart, int colEnd, const QString &word) const
{
    if (row < 0 || row > maxRows())
        return -1;
    return searchLine(colStart, colEnd, maxCols(), word, [&](int col) { return text(col, row); });
}

int SheetModel::searchCol(int col, int rowStart, int rowEnd, const QString &word) const
{
    if (col < 0 || col > maxCols())
        return -1;
    return searchLine(rowStart, rowEnd, maxRows(), word, [&](int row) { return text(col, row); });
}

// --- format ---

QVariant SheetModel::defaultProperty(SheetProp prop)
{
    switch (prop) {
    case SheetProp::CellType: return int(CellType::Edit);
    case SheetProp::Locked: return false;
    case SheetProp::BackColor:
    case SheetProp::ForeColor: return QColor();
    case SheetProp::Font: return QGuiApplication::font();
    case SheetProp::HAlign: return int(HAlign::General);
    case SheetProp::VAlign: return int(VAlign::Center);
    case SheetProp::BorderLeft:
    case SheetProp::BorderRight:
    case SheetProp::BorderTop:
    case SheetProp::BorderBottom: return QVariant::fromValue(CellBorder());
    case SheetProp::EditCharSet: return int(EditCharSet::All);
    case SheetProp::EditMaxLength: return 0;
    case SheetProp::EditMultiLine: return false;
    case SheetProp::NumberDecimals: return 2;
    case SheetProp::DateFormat: return int(DateFormat::YearMonthDay);
    case SheetProp::ComboList: return QStringList();
    case SheetProp::ButtonText: return QString();
    case SheetProp::Picture: return QPixmap();
    case SheetProp::PictureFlags: return 0;
    case SheetProp::ButtonColor: return QColor();
    case SheetProp::CheckText: return QString();
    case SheetProp::PropCount: break;
    }
    return QVariant();
}

QVariant SheetModel::cellProperty(int col, int row, SheetProp prop) const { return d->effective(col, row, prop); }

// The old value is ignored and replaced, which lets applyProp remove narrower values and write
// blocks without reading them.
void SheetModel::setCellProperty(const SheetRange &range, SheetProp prop, const QVariant &value)
{
    d->applyProp(range, prop, [&](const QVariant &) { return value; }, true);
}

CellType SheetModel::cellType(int col, int row) const
{
    return CellType(d->effective(col, row, SheetProp::CellType).toInt());
}
// Other types leave the stored values alone; they are fitted when read. For numbers the text is
// turned into a stored number once, and formulas are recalculated only if something really changed
// and automatic calculation is on.
void SheetModel::setCellType(const SheetRange &range, CellType type)
{
    setCellProperty(range, SheetProp::CellType, int(type));
    if (type != CellType::Number)
        return;
    // A text that reads as a number becomes that number, so that formulas count it.
    bool converted = false;
    d->forEachCell(range, [&](int c, int r) {
        if (const SheetCellData *cd = d->cell(c, r); cd && cd->value.typeId() == QMetaType::QString
                                                     && !cd->value.toString().trimmed().isEmpty()
                                                     && vb::IsNumeric(cd->value)) {
            d->cellRef(c, r).value = vb::CDbl(cd->value);
            converted = true;
        }
    });
    int c1, r1, c2, r2;
    if (converted && d->formulas && d->settings.autoCalc && d->resolve(range, &c1, &r1, &c2, &r2))
        d->recalcBlock(c1, r1, c2, r2, false);
}
bool SheetModel::isLocked(int col, int row) const { return d->effective(col, row, SheetProp::Locked).toBool(); }
void SheetModel::setLocked(const SheetRange &range, bool locked) { setCellProperty(range, SheetProp::Locked, locked); }
QColor SheetModel::backColor(int col, int row) const
{
    return d->effective(col, row, SheetProp::BackColor).value<QColor>();
}
void SheetModel::setBackColor(const SheetRange &range, const QColor &color)
{
    setCellProperty(range, SheetProp::BackColor, color);
}
QColor SheetModel::foreColor(int col, int row) const
{
    return d->effective(col, row, SheetProp::ForeColor).value<QColor>();
}
void SheetModel::setForeColor(const SheetRange &range, const QColor &color)
{
    setCellProperty(range, SheetProp::ForeColor, color);
}
QFont SheetModel::font(int col, int row) const { return d->effective(col, row, SheetProp::Font).value<QFont>(); }
// Sets the font and then makes room for it, without making a row lower.
void SheetModel::setFont(const SheetRange &range, const QFont &font)
{
    setCellProperty(range, SheetProp::Font, font);
    // A row too low for the font's line grows to hold it, so that no text of the font is drawn cut;
    // higher rows and rows of no height stay as they are.
    int c1, r1, c2, r2;
    if (!d->resolve(range, &c1, &r1, &c2, &r2))
        return;
    // The line height is rounded up to whole pixels before it becomes points: 20.3 pixels count as
    // 21 and need 21 * 72 / 96 = 15.75 points.
    const double needed = rowHeightFromPixels(int(std::ceil(QFontMetricsF(font, sheetMeasureDevice()).height())));
    bool grown = false;
    // For whole columns the default height is raised, so rows without a height of their own follow
    // without being given one.
    if (range.allRows() && d->settings.defaultRowHeight > 0 && d->settings.defaultRowHeight < needed) {
        // A negative height means that the row follows the default. The header row is given the
        // old default as its own height first, otherwise it would grow along.
        if (d->rows[0].height < 0) // the column headers keep their height
            d->rows[0].height = d->settings.defaultRowHeight;
        d->settings.defaultRowHeight = needed;
        grown = true;
    }
    for (int r = std::max(1, r1); r <= r2; ++r) {
        double &height = d->rows[size_t(r)].height;
        if (height > 0 && height < needed) {
            height = needed;
            grown = true;
        } else if (height < 0 && !range.allRows() && d->settings.defaultRowHeight < needed) {
            height = needed;
            grown = true;
        }
    }
    // One changed row is named, otherwise -1 asks for the layout of all rows.
    if (grown)
        d->notifyRowLayout(r1 == r2 && !range.allRows() ? r1 : -1);
}
bool SheetModel::isBold(int col, int row) const { return font(col, row).bold(); }
// The weight is part of the font, so the existing font is read, changed and written back. Without
// `replace`, cells with different fonts keep their family and size.
void SheetModel::setBold(const SheetRange &range, bool bold)
{
    d->applyProp(range, SheetProp::Font, [bold](const QVariant &v) {
        QFont f = v.value<QFont>();
        f.setBold(bold);
        return QVariant(f);
    }, false);
}
HAlign SheetModel::hAlign(int col, int row) const { return HAlign(d->effective(col, row, SheetProp::HAlign).toInt()); }
void SheetModel::setHAlign(const SheetRange &range, HAlign align) { setCellProperty(range, SheetProp::HAlign, int(align)); }
VAlign SheetModel::vAlign(int col, int row) const { return VAlign(d->effective(col, row, SheetProp::VAlign).toInt()); }
void SheetModel::setVAlign(const SheetRange &range, VAlign align) { setCellProperty(range, SheetProp::VAlign, int(align)); }

static SheetProp borderProp(BorderSide side)
{
    switch (side) {
    case BorderLeft: return SheetProp::BorderLeft;
    case BorderRight: return SheetProp::BorderRight;
    case BorderTop: return SheetProp::BorderTop;
    default: return SheetProp::BorderBottom;
    }
}

CellBorder SheetModel::border(int col, int row, BorderSide side) const
{
    return d->effective(col, row, borderProp(side)).value<CellBorder>();
}

// `sides` is a set of bits, so several sides can be given at once. The update around the loop
// turns up to four notifications into one.
void SheetModel::setBorder(const SheetRange &range, int sides, BorderStyle style, const QColor &color)
{
    const QVariant v = QVariant::fromValue(CellBorder{style, color});
    beginUpdate();
    for (BorderSide s : {BorderLeft, BorderRight, BorderTop, BorderBottom})
        if (sides & s)
            setCellProperty(range, borderProp(s), v);
    endUpdate();
}

// Draws a frame around the range by giving each edge its own strip of cells. The range is resolved
// first, as the edges need real numbers: for columns 2 to 4 and rows 2 to 4, the left side goes to
// column 2, rows 2 to 4. A single cell gets all four sides.
void SheetModel::setOutline(const SheetRange &range, BorderStyle style, const QColor &color)
{
    int c1, r1, c2, r2;
    if (!d->resolve(range, &c1, &r1, &c2, &r2))
        return;
    beginUpdate();
    setBorder(SheetRange(c1, r1, c1, r2), BorderLeft, style, color);
    setBorder(SheetRange(c2, r1, c2, r2), BorderRight, style, color);
    setBorder(SheetRange(c1, r1, c2, r1), BorderTop, style, color);
    setBorder(SheetRange(c1, r2, c2, r2), BorderBottom, style, color);
    endUpdate();
}

EditCharSet SheetModel::editCharSet(int col, int row) const
{
    return EditCharSet(d->effective(col, row, SheetProp::EditCharSet).toInt());
}
void SheetModel::setEditCharSet(const SheetRange &range, EditCharSet set)
{
    setCellProperty(range, SheetProp::EditCharSet, int(set));
}
int SheetModel::editMaxLength(int col, int row) const { return d->effective(col, row, SheetProp::EditMaxLength).toInt(); }
void SheetModel::setEditMaxLength(const SheetRange &range, int length)
{
    setCellProperty(range, SheetProp::EditMaxLength, std::max(0, length));
}
bool SheetModel::isEditMultiLine(int col, int row) const
{
    return d->effective(col, row, SheetProp::EditMultiLine).toBool();
}
void SheetModel::setEditMultiLine(const SheetRange &range, bool multiLine)
{
    setCellProperty(range, SheetProp::EditMultiLine, multiLine);
}
int SheetModel::numberDecimals(int col, int row) const { return d->effective(col, row, SheetProp::NumberDecimals).toInt(); }
void SheetModel::setNumberDecimals(const SheetRange &range, int decimals)
{
    setCellProperty(range, SheetProp::NumberDecimals, std::clamp(decimals, 0, kNumberDecimalsLimit));
}
DateFormat SheetModel::dateFormat(int col, int row) const
{
    return DateFormat(d->effective(col, row, SheetProp::DateFormat).toInt());
}
void SheetModel::setDateFormat(const SheetRange &range, DateFormat format)
{
    setCellProperty(range, SheetProp::DateFormat, int(format));
}
QStringList SheetModel::comboList(int col, int row) const
{
    return d->effective(col, row, SheetProp::ComboList).toStringList();
}
void SheetModel::setComboList(const SheetRange &range, const QStringList &items)
{
    setCellProperty(range, SheetProp::ComboList, items);
}
QString SheetModel::buttonText(int col, int row) const { return d->effective(col, row, SheetProp::ButtonText).toString(); }
void SheetModel::setButtonText(const SheetRange &range, const QString &text)
{
    setCellProperty(range, SheetProp::ButtonText, text);
}
QColor SheetModel::buttonColor(int col, int row) const
{
    return d->effective(col, row, SheetProp::ButtonColor).value<QColor>();
}
void SheetModel::setButtonColor(const SheetRange &range, const QColor &color)
{
    setCellProperty(range, SheetProp::ButtonColor, color);
}
QString SheetModel::checkText(int col, int row) const { return d->effective(col, row, SheetProp::CheckText).toString(); }
void SheetModel::setCheckText(const SheetRange &range, const QString &text)
{
    setCellProperty(range, SheetProp::CheckText, text);
}
QPixmap SheetModel::picture(int col, int row) const { return d->effective(col, row, SheetProp::Picture).value<QPixmap>(); }
void SheetModel::setPicture(const SheetRange &range, const QPixmap &picture)
{
    setCellProperty(range, SheetProp::Picture, picture);
}
int SheetModel::pictureFlags(int col, int row) const { return d->effective(col, row, SheetProp::PictureFlags).toInt(); }
void SheetModel::setPictureFlags(const SheetRange &range, int flags)
{
    setCellProperty(range, SheetProp::PictureFlags, flags);
}

// --- spans ---

void SheetModel::addSpan(int col, int row, int cols, int rows)
{
    const SheetRange s(col, row, col + std::max(1, cols) - 1, row + std::max(1, rows) - 1);
    for (int id : d->spansOver(s.col, s.lastCol())) {
        const SheetRange o = d->spanRange(d->spans.at(id));
        if (o.row <= s.lastRow() && s.row <= o.lastRow())
            d->eraseSpan(id);
    }
    // A span starts on a column of the sheet (0 the row headers) and ends on its last column at
    // the latest.
    const int width = std::min(s.colCount(), maxCols() - col + 1);
    if ((width > 1 || s.rowCount() > 1) && col >= 0 && col <= maxCols())
        d->makeSpan(col, row, width, s.rowCount());
    d->notifySpans();
}

void SheetModel::removeSpan(int col, int row)
{
    const int id = d->spanHolding(col, row);
    if (id == 0)
        return;
    d->eraseSpan(id);
    d->notifySpans();
}

// A cell outside any span answers as a range of just itself, so callers need no special case.
SheetRange SheetModel::spanAt(int col, int row) const
{
    const int id = d->spanHolding(col, row);
    return id != 0 ? d->spanRange(d->spans.at(id)) : SheetRange(col, row);
}

bool SheetModel::isInSpan(int col, int row) const { return d->spanHolding(col, row) != 0; }

QList<SheetRange> SheetModel::spans() const
{
    QList<SheetRange> list;
    list.reserve(qsizetype(d->spans.size()));
    for (const auto &entry : d->spans)
        list.append(d->spanRange(entry.second));
    return list;
}

// --- rows and columns ---

double SheetModel::colWidth(int col) const
{
    if (col < 0 || col > maxCols())
        return d->settings.defaultColWidth;
    const double w = d->colData(col).width;
    return w >= 0 ? w : d->settings.defaultColWidth;
}

// Column -1 sets the default and lets columns 1 and up follow it again, giving up their own
// widths. The header column keeps its width.
void SheetModel::setColWidth(int col, double width)
{
    width = std::min(std::max(0.0, width), kColWidthLimit); // NaN becomes 0
    if (col == -1) {
        d->settings.defaultColWidth = width;
        for (int c = 1; c <= maxCols(); ++c)
            d->colData(c).width = -1;
    } else if (col >= 0 && col <= maxCols()) {
        d->colData(col).width = width;
    } else {
        return;
    }
    d->notifyColLayout(col);
}

double SheetModel::rowHeight(int row) const
{
    if (row < 0 || row > maxRows())
        return d->settings.defaultRowHeight;
    const double h = d->rows[size_t(row)].height;
    return h >= 0 ? h : d->settings.defaultRowHeight;
}

void SheetModel::setRowHeight(int row, double height)
{
    height = std::min(std::max(0.0, height), kRowHeightLimit); // NaN becomes 0
    if (row == -1) {
        d->settings.defaultRowHeight = height;
        for (int r = 1; r <= maxRows(); ++r)
            d->rows[size_t(r)].height = -1;
    } else if (row >= 0 && row <= maxRows()) {
        d->rows[size_t(row)].height = height;
    } else {
        return;
    }
    d->notifyRowLayout(row);
}

bool SheetModel::isColHidden(int col) const { return col >= 0 && col <= maxCols() && d->colData(col).hidden; }

// Column -1 stands for all columns except the headers. A number outside the sheet changes nothing.
void SheetModel::setColHidden(int col, bool hidden)
{
    for (int c = col == -1 ? 1 : col; c <= (col == -1 ? maxCols() : std::min(col, maxCols())); ++c)
        if (c >= 0)
            d->colData(c).hidden = hidden;
    d->notifyColLayout(col);
}

bool SheetModel::isRowHidden(int row) const { return row >= 0 && row <= maxRows() && d->rows[size_t(row)].hidden; }

void SheetModel::setRowHidden(int row, bool hidden)
{
    for (int r = row == -1 ? 1 : row; r <= (row == -1 ? maxRows() : std::min(row, maxRows())); ++r)
        if (r >= 0)
            d->rows[size_t(r)].hidden = hidden;
    d->notifyRowLayout(row);
}

qint64 SheetModel::rowItemData(int row) const
{
    return row >= 0 && row <= maxRows() ? d->rows[size_t(row)].itemData : 0;
}

void SheetModel::setRowItemData(int row, qint64 data)
{
    if (row >= 0 && row <= maxRows())
        d->rows[size_t(row)].itemData = data;
}

QString SheetModel::colDataField(int col) const
{
    return col >= 0 && col <= maxCols() ? d->colData(col).dataField : QString();
}

void SheetModel::setColDataField(int col, const QString &field)
{
    if (col >= 0 && col <= maxCols())
        d->colData(col).dataField = field;
}

// 15 units make 121 pixels, so one unit is 8.07 and rounds to 8. The way back is not rounded.
int SheetModel::pixelsFromColWidth(double units) { return int(std::lround(units * 121.0 / 15.0)); }
double SheetModel::colWidthFromPixels(int pixels) { return pixels * 15.0 / 121.0; }
// Points are 1/72 of an inch and pixels 1/96: 15 points are 20 pixels.
int SheetModel::pixelsFromRowHeight(double points) { return int(std::lround(points * 96.0 / 72.0)); }
double SheetModel::rowHeightFromPixels(int pixels) { return pixels * 72.0 / 96.0; }

// The number of rows stays the same: as many rows as are inserted fall off the bottom with their
// content. More rows than fit below `row` are cut to what fits.
void SheetModel::insertRowsAt(int row, int count)
{
    row = std::max(1, row);
    count = std::min(count, maxRows() - row + 1);
    if (count <= 0)
        return;
    const int n = maxRows();
    // Qt is shown two steps, a removal at the end and an insertion. With 10 rows and 2 inserted at
    // row 3, sections 8 and 9 go and sections 2 and 3 come.
    beginRemoveRows(QModelIndex(), n - count, n - 1);
    d->rows.resize(d->rows.size() - size_t(count));
    endRemoveRows();
    beginInsertRows(QModelIndex(), row - 1, row + count - 2);
    d->rows.insert(d->rows.begin() + row, size_t(count), SheetRowData());
    endInsertRows();
    d->shiftSpanRows(row, count);
    d->notifyRowLayout(-1);
    if (d->formulas) {
        // Formulas are moved after rows and spans are in place and are then recalculated, as they
        // may read cells that now stand elsewhere.
        d->formulas->rowsInserted(row, count);
        d->recalcAfterMove();
    }
}

// The mirror of insertRowsAt: the rows below move up and empty rows fill the bottom, so the number
// of rows stays. The row's height, format and index data go with it.
void SheetModel::deleteRows(int row, int count)
{
    row = std::max(1, row);
    count = std::min(count, maxRows() - row + 1);
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), row - 1, row + count - 2);
    d->rows.erase(d->rows.begin() + row, d->rows.begin() + row + count);
    endRemoveRows();
    // This count is taken after the removal: with 10 rows and 2 deleted, n is 8 and sections 8 and
    // 9 are announced as new.
    const int n = maxRows();
    beginInsertRows(QModelIndex(), n, n + count - 1);
    d->rows.resize(d->rows.size() + size_t(count));
    endInsertRows();
    d->shiftSpanRows(row, -count);
    d->notifyRowLayout(-1);
    if (d->formulas) {
        d->formulas->rowsDeleted(row, count);
        d->recalcAfterMove();
    }
}

// Keeps the number of columns, so the last ones fall off. Cells stay in their rows; only the lists
// of slots change, apart from clearing the slots that are dropped.
void SheetModel::insertColsAt(int col, int count)
{
    col = std::max(1, col);
    count = std::min(count, maxCols() - col + 1);
    if (count <= 0)
        return;
    const int n = maxCols();
    // Must come first, because it works with the column numbers from before the insertion.
    d->spansForColInsert(col, count);
    beginRemoveColumns(QModelIndex(), n - count, n - 1);
    const std::vector<int> dropped(d->slotOf.end() - count, d->slotOf.end());
    d->slotOf.resize(d->slotOf.size() - size_t(count));
    d->releaseSlots(dropped);
    endRemoveColumns();
    beginInsertColumns(QModelIndex(), col - 1, col + count - 2);
    // The slots just released are handed out again here, already emptied by releaseSlots. The
    // order of release before take is what lets the number of slots stay the same.
    std::vector<int> fresh(static_cast<size_t>(count));
    for (int &slot : fresh)
        slot = d->takeSlot();
    d->slotOf.insert(d->slotOf.begin() + col, fresh.begin(), fresh.end());
    // Columns from `col` on have new numbers, the new ones included. Until this has run, colOf
    // does not agree with slotOf.
    d->renumberCols(col);
    endInsertColumns();
    d->notifySpans();
    d->notifyColLayout(-1);
    if (d->formulas) {
        d->formulas->colsInserted(col, count);
        d->recalcAfterMove();
    }
}

void SheetModel::deleteCols(int col, int count)
{
    col = std::max(1, col);
    count = std::min(count, maxCols() - col + 1);
    if (count <= 0)
        return;
    // Spans starting in the deleted columns have to be moved to a surviving slot before theirs is
    // released.
    d->spansForColDelete(col, count);
    beginRemoveColumns(QModelIndex(), col - 1, col + count - 2);
    const std::vector<int> dropped(d->slotOf.begin() + col, d->slotOf.begin() + col + count);
    d->slotOf.erase(d->slotOf.begin() + col, d->slotOf.begin() + col + count);
    d->releaseSlots(dropped);
    d->renumberCols(col);
    endRemoveColumns();
    const int n = maxCols();
    beginInsertColumns(QModelIndex(), n, n + count - 1);
    // Refills the right end with empty columns, so that the sheet is as wide as before.
    d->resizeCols(n + count);
    endInsertColumns();
    d->notifySpans();
    d->notifyColLayout(-1);
    if (d->formulas) {
        d->formulas->colsDeleted(col, count);
        d->recalcAfterMove();
    }
}

// Puts a column in front of column `to`, where one past the last means the end. Moving it in front
// of itself or of its right neighbour changes nothing, and Qt does not accept such a move either.
void SheetModel::moveCol(int from, int to)
{
    if (from < 1 || from > maxCols() || to < 1 || to > maxCols() + 1 || to == from || to == from + 1)
        return;
    beginMoveColumns(QModelIndex(), from - 1, from - 1, QModelIndex(), to - 1);
    // Spans stay where they stood: those starting on a column that moves keep their column number.
    const int lo = std::min(from, to), hi = std::min(std::max(from, to), maxCols());
    // The column numbers are noted before the slots move. Spans hang on slots and would otherwise
    // travel with the column.
    std::vector<std::pair<int, int>> kept;
    for (int id : d->spansFirstIn(lo, hi))
        kept.emplace_back(id, d->colOf[size_t(d->spans.at(id).slot)]);
    const int slot = d->slotOf[size_t(from)];
    d->slotOf.erase(d->slotOf.begin() + from);
    // Taking the slot out shifts those behind it by one. Moving column 2 in front of 5 therefore
    // inserts at 4, while moving 5 in front of 2 inserts at 2.
    d->slotOf.insert(d->slotOf.begin() + (to > from ? to - 1 : to), slot);
    d->renumberCols(std::min(from, to));
    // Needs the renewed slotOf, as each span is hung on whatever slot now stands at its old column
    // number.
    for (const auto &[id, col] : kept)
        d->moveSpanFirst(id, col);
    endMoveColumns();
    d->notifyColLayout(-1);
    if (d->formulas) {
        d->formulas->colMoved(from, to);
        d->recalcAfterMove();
    }
}

// Copies cells with formats, tags and notes, then spans and formulas. Everything is read before
// anything is written, so the target may overlap the source. Parts that would fall off the sheet
// are left out.
void SheetModel::copyRange(const SheetRange &source, int destCol, int destRow)
{
    int c1, r1, c2, r2;
    if (!d->resolve(source, &c1, &r1, &c2, &r2))
        return;
    struct Copied
    {
        int dc, dr;
        SheetCellData data;
    };
    std::vector<Copied> copies;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const int dc = destCol + (c - c1), dr = destRow + (r - r1);
            if (dc < 0 || dr < 0 || dc > maxCols() || dr > maxRows())
                continue;
            SheetCellData data;
            if (const SheetCellData *cd = d->cell(c, r))
                data = *cd;
            // Formats that the cell takes from its row or column travel with it.
            if (r > 0 && c > 0) {
                // The layers are laid over each other from weak to strong, column, row, cell, so
                // that a later insert wins just as in effective(). The sheet's own format is not
                // added.
                SheetStyle merged = d->colData(c).style;
                for (auto it = d->rows[size_t(r)].style.cbegin(); it != d->rows[size_t(r)].style.cend(); ++it)
                    merged.insert(it.key(), it.value());
                for (auto it = data.style.cbegin(); it != data.style.cend(); ++it)
                    merged.insert(it.key(), it.value());
                data.style = merged;
            }
            copies.push_back({dc, dr, std::move(data)});
        }
    beginUpdate();
    for (auto &cp : copies) {
        // Copying nothing onto nothing must not create a cell. An existing target is overwritten
        // even by an empty source.
        if (cp.data.isEmpty() && !d->cell(cp.dc, cp.dr))
            continue;
        const QString tag = cp.data.tag();
        SheetCellData &target = d->cellRef(cp.dc, cp.dr);
        // The index is updated against the target's old tag, which the assignment below then
        // overwrites together with the rest of the cell.
        d->writeTag(cp.dr, d->slotOf[size_t(cp.dc)], target, tag);
        target = std::move(cp.data);
    }
    // The ranges are copied out first, because addSpan may erase spans and create new ones during
    // the loop. Spans only partly inside the block are not copied.
    QList<SheetRange> spans;
    for (int id : d->spansFirstIn(c1, c2))
        spans.append(d->spanRange(d->spans.at(id)));
    const SheetRange block(c1, r1, c2, r2);
    for (const SheetRange &s : std::as_const(spans))
        if (block.contains(s.col, s.row) && block.contains(s.lastCol(), s.lastRow()))
            addSpan(destCol + s.col - c1, destRow + s.row - r1, s.colCount(), s.rowCount());
    if (d->formulas) {
        d->formulas->copied(c1, r1, c2, r2, destCol, destRow);
        // The recalculated block is cut to the sheet and starts at 1 at the earliest, since
        // headers take no part.
        const int dc2 = std::min(maxCols(), destCol + c2 - c1), dr2 = std::min(maxRows(), destRow + r2 - r1);
        if (d->settings.autoCalc && destCol <= dc2 && destRow <= dr2)
            d->recalcBlock(std::max(1, destCol), std::max(1, destRow), dc2, dr2, true);
    }
    d->pendingData = true;
    endUpdate();
}

// --- sheet-wide ---

const SheetSettings &SheetModel::settings() const { return d->settings; }

// Takes over all settings at once, without comparing, and reports everything that may depend on
// them.
void SheetModel::setSettings(const SheetSettings &settings)
{
    // Has to be asked before the old settings are overwritten. Values may have gone stale while
    // calculation was off, hence the recalculation.
    const bool calcTurnedOn = settings.autoCalc && !d->settings.autoCalc;
    d->settings = settings;
    if (calcTurnedOn)
        recalc();
    emit settingsChanged();
    d->notifyRowLayout(-1);
    d->notifyColLayout(-1);
    d->notifyAll();
}

// Makes setters that stay silent when the value is the same already. Settings whose change needs
// more than the signal, such as autoCalc and protect, have their own methods instead.
#define KORVANE_SHEET_SETTER(Name, member, Type)                                                  \
    void SheetModel::Name(Type value)                                                             \
    {                                                                                             \
        if (d->settings.member == value)                                                          \
            return;                                                                               \
        d->settings.member = value;                                                               \
        emit settingsChanged();                                                                   \
    }
KORVANE_SHEET_SETTER(setGridShown, gridShown, bool)
KORVANE_SHEET_SETTER(setGridHorizontal, gridHorizontal, bool)
KORVANE_SHEET_SETTER(setGridVertical, gridVertical, bool)
KORVANE_SHEET_SETTER(setGridDotted, gridDotted, bool)
KORVANE_SHEET_SETTER(setRowHeadersShown, rowHeadersShown, bool)
KORVANE_SHEET_SETTER(setColHeadersShown, colHeadersShown, bool)
KORVANE_SHEET_SETTER(setOverflow, overflow, bool)
KORVANE_SHEET_SETTER(setEditModePermanent, editModePermanent, bool)
KORVANE_SHEET_SETTER(setArrowsExitEditMode, arrowsExitEditMode, bool)
KORVANE_SHEET_SETTER(setTabMovesCells, tabMovesCells, bool)
KORVANE_SHEET_SETTER(setEnterAction, enterAction, EnterAction)
KORVANE_SHEET_SETTER(setFrozenRows, frozenRows, int)
KORVANE_SHEET_SETTER(setFrozenCols, frozenCols, int)
KORVANE_SHEET_SETTER(setSheetNumber, sheetNumber, int)
#undef KORVANE_SHEET_SETTER

void SheetModel::setAutoCalc(bool on)
{
    if (d->settings.autoCalc == on)
        return;
    d->settings.autoCalc = on;
    emit settingsChanged();
    if (on)
        recalc();
}

void SheetModel::setProtect(bool on)
{
    if (d->settings.protect == on)
        return;
    d->settings.protect = on;
    emit settingsChanged();
    d->notifyAll(); // item flags change
}

bool SheetModel::isChanged() const { return d->changed; }
void SheetModel::setChanged(bool changed) { d->changed = changed; }

// --- layers ---

SheetStyle SheetModel::sheetStyle() const { return d->sheet; }
void SheetModel::setSheetStyle(const SheetStyle &style)
{
    d->sheet = style;
    d->notifyAll();
}
SheetStyle SheetModel::colStyle(int col) const
{
    return col >= 0 && col <= maxCols() ? d->colData(col).style : SheetStyle();
}
void SheetModel::setColStyle(int col, const SheetStyle &style)
{
    if (col < 0 || col > maxCols())
        return;
    d->colData(col).style = style;
    d->notifyRange(SheetRange(col, -1));
}
SheetStyle SheetModel::rowStyle(int row) const
{
    return row >= 0 && row <= maxRows() ? d->rows[size_t(row)].style : SheetStyle();
}
void SheetModel::setRowStyle(int row, const SheetStyle &style)
{
    if (row < 0 || row > maxRows())
        return;
    d->rows[size_t(row)].style = style;
    d->notifyRange(SheetRange(-1, row));
}
SheetStyle SheetModel::cellStyle(int col, int row) const
{
    const SheetCellData *c = d->cell(col, row);
    return c ? c->style : SheetStyle();
}
// An empty style is not worth a new cell, but it does clear the style of one that exists.
void SheetModel::setCellStyle(int col, int row, const SheetStyle &style)
{
    if (col < 0 || row < 0 || col > maxCols() || row > maxRows())
        return;
    if (style.isEmpty() && !d->cell(col, row))
        return;
    d->cellRef(col, row).style = style;
    d->notifyRange(SheetRange(col, row));
}

// Visits header cells too, row by row and with rising columns. A cell counts when it holds
// something or has a formula, even if the formula's result is empty.
void SheetModel::forEachStoredCell(const std::function<void(int, int)> &f) const
{
    std::vector<int> stored;
    for (size_t r = 0; r < d->rows.size(); ++r) {
        const auto &cells = d->rows[r].cells;
        stored.clear();
        for (size_t slot = 0; slot < cells.size(); ++slot)
            if (d->colOf[slot] >= 0
                && (!cells[slot].isEmpty() || (d->formulas && d->formulas->find(d->colOf[slot], int(r)))))
                stored.push_back(d->colOf[slot]);
        // The cells were met in the order of their slots, which after moved or inserted columns is
        // not that of the columns.
        std::sort(stored.begin(), stored.end());
        for (int c : stored)
            f(c, int(r));
    }
}

// Starts over with an empty sheet and default settings. Slots and columns agree one to one again,
// and both maps, the column data and the free list must be renewed together.
void SheetModel::reset(int cols, int rows)
{
    beginResetModel();
    d->rows.assign(size_t(std::clamp(rows, 0, kRowLimit)) + 1, SheetRowData());
    const size_t colCount = size_t(std::clamp(cols, 0, d->colLimit)) + 1;
    d->cols.assign(colCount, SheetColData());
    d->slotOf.resize(colCount);
    d->colOf.resize(colCount);
    for (size_t c = 0; c < colCount; ++c)
        d->slotOf[c] = d->colOf[c] = int(c);
    d->freeSlots.clear();
    // Without formulas the pointer is null, which is why the other methods test it before use.
    d->formulas.reset();
    d->sheet.clear();
    d->spans.clear();
    d->spansAtSlot.clear();
    d->widestSpan = 1;
    d->settings = SheetSettings();
    d->changed = false;
    endResetModel();
    emit settingsChanged();
    d->notifySpans();
    d->notifyRowLayout(-1);
    d->notifyColLayout(-1);
}

// Updates may be nested; only the outermost endUpdate sends what has gathered.
void SheetModel::beginUpdate() { ++d->updateDepth; }

void SheetModel::endUpdate()
{
    // A surplus call is ignored, so the depth cannot fall below zero.
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return;
    // Held back calculation runs before the signals, so that views asked to repaint already read
    // the new results.
    d->recalcPending();
    if (d->pendingRowLayout) {
        // Each flag is cleared before its signal goes out, so a change made by a receiver within
        // an update of its own is not wiped out afterwards.
        d->pendingRowLayout = false;
        emit rowLayoutChanged(-1);
    }
    if (d->pendingColLayout) {
        d->pendingColLayout = false;
        emit colLayoutChanged(-1);
    }
    if (d->pendingSpans) {
        d->pendingSpans = false;
        emit spansChanged();
    }
    if (d->pendingData) {
        d->pendingData = false;
        d->notifyAll();
    }
}

// --- QAbstractTableModel ---

int SheetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : maxRows(); }
int SheetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : maxCols(); }

// Only HAlign::General looks at type and value; for it, numeric text in a plain cell stays on the
// left, while a stored number goes to the right.
static Qt::Alignment qtAlignment(HAlign h, VAlign v, CellType type, const QVariant &value)
{
    Qt::Alignment a;
    switch (h) {
    case HAlign::Left: a = Qt::AlignLeft; break;
    case HAlign::Right: a = Qt::AlignRight; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::General:
        // Numbers and dates to the right, text to the left.
        a = (type == CellType::Number || type == CellType::Date
             || (value.isValid() && value.typeId() != QMetaType::QString && vb::IsNumeric(value)))
                ? Qt::AlignRight
                : Qt::AlignLeft;
        break;
    }
    switch (v) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    case VAlign::Center: a |= Qt::AlignVCenter; break;
    }
    return a;
}

// Answers a role for cells and headers alike, in sheet numbers. Unset colours and notes give an
// invalid value, which leaves the choice to the view.
static QVariant cellRole(const SheetModel *m, int c, int r, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return m->text(c, r);
    case Qt::EditRole:
        // A check box hands over its 0 or 1; other cells are edited as the text they show, so a
        // number appears with its set decimals.
        return m->cellType(c, r) == CellType::CheckBox ? m->value(c, r) : QVariant(m->text(c, r));
    case Qt::ToolTipRole: {
        const QString n = m->note(c, r);
        return n.isEmpty() ? QVariant() : QVariant(n);
    }
    case Qt::BackgroundRole: {
        const QColor col = m->backColor(c, r);
        return col.isValid() ? QVariant(col) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor col = m->foreColor(c, r);
        return col.isValid() ? QVariant(col) : QVariant();
    }
    case Qt::FontRole:
        return m->font(c, r);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(qtAlignment(m->hAlign(c, r), m->vAlign(c, r), m->cellType(c, r), m->value(c, r)));
    default:
        return QVariant();
    }
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int c = index.column() + 1, r = index.row() + 1;
    if (role == Qt::CheckStateRole)
        return cellType(c, r) == CellType::CheckBox
                   ? QVariant(value(c, r).toInt() != 0 ? Qt::Checked : Qt::Unchecked)
                   : QVariant();
    return cellRole(this, c, r, role);
}

// The way user input comes in: it is checked against the lock and type, emptied if blank, and then
// written through setValue so that formulas and views follow.
bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int c = index.column() + 1, r = index.row() + 1;
    if (!isUserEditable(c, r))
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role != Qt::EditRole)
        return false;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        v = QVariant();
    // Old and new are compared as read back, after fitting to the type. Typing "5" into a number
    // cell that holds 5 does not mark the sheet as changed, though the answer is still true.
    const QVariant old = this->value(c, r);
    setValue(SheetRange(c, r), v);
    if (this->value(c, r) != old)
        d->changed = true;
    return true;
}

bool SheetModel::isUserEditable(int col, int row) const
{
    if (col < 1 || row < 1 || col > maxCols() || row > maxRows())
        return false;
    // The lock works only while the sheet is protected; the types below refuse input either way.
    if (d->settings.protect && isLocked(col, row))
        return false;
    const CellType t = cellType(col, row);
    return t != CellType::StaticText && t != CellType::Picture && t != CellType::Button;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column() + 1, r = index.row() + 1;
    if (isUserEditable(c, r)) {
        // A check box can be ticked but gets no editor, so it has one flag or the other.
        if (cellType(c, r) == CellType::CheckBox)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// Headers are ordinary cells of row 0 or column 0, so section 0 is column 1 or row 1. A header
// without a value shows its letters or number.
QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    const int c = horizontal ? section + 1 : 0, r = horizontal ? 0 : section + 1;
    if (role == Qt::DisplayRole) {
        const SheetCellData *cd = d->cell(c, r);
        if (cd && !cd->value.isNull())
            return text(c, r);
        return horizontal ? columnLetters(c) : QString::number(r);
    }
    // Headers left at general alignment are centred rather than set by their content.
    if (role == Qt::TextAlignmentRole && hAlign(c, r) == HAlign::General)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::FontRole) {
        const SheetStyle &own = horizontal ? d->rows[0].style : d->colData(0).style;
        const SheetCellData *cd = d->cell(c, r);
        // The font lookup would end at the application's default and override the view's own
        // header font, so a font is given only if the header layer or cell has one.
        if (!own.contains(SheetProp::Font) && !(cd && cd->style.contains(SheetProp::Font)))
            return QVariant();
    }
    return cellRole(this, c, r, role);
}

} // namespace spread
