/*
 * Keeps a sheet's formulas by cell, recalculates those a change reaches and rewrites them when
 * rows, columns or blocks move. Reverse indexes lead from a cell to the formulas that read it, and
 * they must match the references of the stored formulas at all times. A change passes from the
 * model through recalcBlock to recalcFrom, which gathers the readers, and on to evaluateInOrder,
 * which computes inputs before readers and writes each result to the entry and to the sheet's
 * cell. Inside an update the changed blocks are merged and wait for recalcPending. Structural
 * edits and copies change formulas without evaluating them.
 */
#include "platform/spread/SheetFormulaBook_p.h"

#include "platform/spread/SheetModel_p.h"

#include "core/VbValue.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace spread {

namespace {

// Single cells are indexed cell by cell; ranges by the (column, row block) buckets they take. A
// range of a few cells repeated down many rows (a row's total) would otherwise make an index entry,
// each with its own list, for every cell it reads.
constexpr qint64 kBookSmallRange = 1;
// Blocks of 64 rows: rows 1 to 63 fall in block 0, rows 64 to 127 in block 1.
constexpr int kBookRowBlockShift = 6;
// Ranges taking more (column, row block) buckets than this are checked on every change.
constexpr qint64 kBookMaxBuckets = 256;

// The row block takes the upper 32 bits and the column the lower, so no two pairs share a bucket.
quint64 bookBucket(int col, int rowBlock) { return (quint64(quint32(rowBlock)) << 32) | quint32(col); }

// Days since 30 December 1899 with the time as a fraction: 1 January 1900 at noon gives 2.5.
double bookDateSerial(const QVariant &v)
{
    const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    const double days = double(QDate(1899, 12, 30).daysTo(dt.date()));
    return days + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

const SheetFormulaBook::Entry *SheetFormulaBook::find(int col, int row) const
{
    return m_entries.find(key(col, row));
}

// Replaces or, with an empty text, removes the formula of one cell. Nothing is evaluated here and
// the cell's stored value stays, so the caller has to start the recalculation.
void SheetFormulaBook::set(int col, int row, const QString &text)
{
    const quint64 k = key(col, row);
    if (const Entry *old = m_entries.find(k)) {
        // The old references are the only record of which index lists hold this formula, so they
        // must be used before the entry is erased.
        unindex(k, *old);
        m_entries.erase(k);
    }
    if (text.isEmpty())
        return;
    Entry e;
    e.text = text;
    e.formula = Formula::parse(text, col, row);
    // Indexed before the insert, because the move empties `e`.
    index(k, e);
    m_entries.insert(k, std::move(e));
}

// Removes the formulas in a block and tells whether there were any. It walks whichever is smaller,
// the block or the table: clearing 1000 x 1000 cells on a sheet with 10 formulas looks at 10
// entries, not a million cells.
bool SheetFormulaBook::removeIn(int c1, int r1, int c2, int r2)
{
    // Keys are collected first, so that the table is not changed while it is being walked.
    std::vector<quint64> gone;
    if (qint64(c2 - c1 + 1) * qint64(r2 - r1 + 1) > qint64(m_entries.size())) {
        for (const auto &slot : m_entries)
            if (const quint64 k = slot.key; keyCol(k) >= c1 && keyCol(k) <= c2 && keyRow(k) >= r1 && keyRow(k) <= r2)
                gone.push_back(k);
    } else {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (m_entries.contains(key(c, r)))
                    gone.push_back(key(c, r));
    }
    for (quint64 k : gone) {
        unindex(k, *m_entries.find(k));
        m_entries.erase(k);
    }
    return !gone.empty();
}

// Files the formula under everything it reads. A1 goes to the cell index; A1:C200 spans 3 columns
// and row blocks 0 to 3, so it goes into 12 buckets; a range over 256 buckets goes to the wide
// list. A cell named twice is filed twice.
void SheetFormulaBook::index(quint64 formula, const Entry &e)
{
    for (const FormulaRef &r : e.formula.refs()) {
        const qint64 cells = qint64(r.col2 - r.col + 1) * qint64(r.row2 - r.row + 1);
        if (cells <= kBookSmallRange) {
            for (int row = r.row; row <= r.row2; ++row)
                for (int col = r.col; col <= r.col2; ++col)
                    m_cellDeps[key(col, row)].push_back(formula);
            continue;
        }
        const int b1 = r.row >> kBookRowBlockShift, b2 = r.row2 >> kBookRowBlockShift;
        if (qint64(r.col2 - r.col + 1) * qint64(b2 - b1 + 1) > kBookMaxBuckets) {
            m_wideDeps.push_back({r, formula});
            continue;
        }
        for (int b = b1; b <= b2; ++b)
            for (int col = r.col; col <= r.col2; ++col)
                m_blockDeps[bookBucket(col, b)].push_back({r, formula});
    }
}

// Must sort references into the three indexes by the same tests as index(), or stale readers stay
// behind that name a formula no longer in the table.
void SheetFormulaBook::unindex(quint64 formula, const Entry &e)
{
    auto dropFrom = [](auto &list, auto matches) {
        list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
    };
    for (const FormulaRef &r : e.formula.refs()) {
        const qint64 cells = qint64(r.col2 - r.col + 1) * qint64(r.row2 - r.row + 1);
        if (cells <= kBookSmallRange) {
            for (int row = r.row; row <= r.row2; ++row)
                for (int col = r.col; col <= r.col2; ++col) {
                    // The list may already be gone: =A1+A1 files the formula twice under A1, the
                    // first pass drops both copies and can erase the list, and the second finds
                    // nothing.
                    auto it = m_cellDeps.find(key(col, row));
                    if (it == m_cellDeps.end())
                        continue;
                    dropFrom(it->second, [formula](quint64 f) { return f == formula; });
                    if (it->second.empty())
                        m_cellDeps.erase(it);
                }
            continue;
        }
        auto isMine = [formula](const RangeDep &d) { return d.formula == formula; };
        const int b1 = r.row >> kBookRowBlockShift, b2 = r.row2 >> kBookRowBlockShift;
        if (qint64(r.col2 - r.col + 1) * qint64(b2 - b1 + 1) > kBookMaxBuckets) {
            dropFrom(m_wideDeps, isMine);
            continue;
        }
        for (int b = b1; b <= b2; ++b)
            for (int col = r.col; col <= r.col2; ++col) {
                auto it = m_blockDeps.find(bookBucket(col, b));
                if (it == m_blockDeps.end())
                    continue;
                dropFrom(it->second, isMine);
                if (it->second.empty())
                    m_blockDeps.erase(it);
            }
    }
}

// Needed once keys and references have changed together, when the old lists can no longer be
// undone one by one.
void SheetFormulaBook::reindexAll()
{
    m_cellDeps.clear();
    m_blockDeps.clear();
    m_wideDeps.clear();
    for (const auto &slot : m_entries)
        index(slot.key, slot.entry);
}

// Appends the direct readers of one cell to `out` without clearing it. A formula that names the
// cell in several references appears several times, so callers must cope with duplicates.
void SheetFormulaBook::dependentsOf(int col, int row, std::vector<quint64> *out) const
{
    const auto it = m_cellDeps.find(key(col, row));
    if (it != m_cellDeps.end())
        out->insert(out->end(), it->second.begin(), it->second.end());
    // A bucket only says that a range touches the same column and 64 rows. A1:A10 shares its
    // bucket with A40 but does not contain it, so the exact bounds decide.
    auto inside = [col, row](const FormulaRef &r) {
        return col >= r.col && col <= r.col2 && row >= r.row && row <= r.row2;
    };
    if (!m_blockDeps.empty()) {
        const auto b = m_blockDeps.find(bookBucket(col, row >> kBookRowBlockShift));
        if (b != m_blockDeps.end())
            for (const RangeDep &d : b->second)
                if (inside(d.ref))
                    out->push_back(d.formula);
    }
    for (const RangeDep &d : m_wideDeps)
        if (inside(d.ref))
            out->push_back(d.formula);
}

// Recalculates all formulas that depend on the block, directly or through other formulas.
// `withBlock` adds the formulas inside the block itself, needed when they are new and have no
// result yet.
void SheetFormulaBook::recalcFrom(int c1, int r1, int c2, int r2, bool withBlock)
{
    if (m_entries.empty())
        return;
    std::vector<quint64> nodes;
    std::unordered_set<quint64> seen;
    std::vector<quint64> found;
    // `seen` lets each formula in once, which also ends the search when formulas refer to each
    // other in a circle.
    auto reach = [&](int col, int row) {
        found.clear();
        dependentsOf(col, row, &found);
        for (quint64 f : found)
            if (seen.insert(f).second)
                nodes.push_back(f);
    };
    // Up to 4096 cells, such as 64 x 64, are looked up one by one; beyond that a single pass over
    // the formulas replaces the lookups.
    const qint64 cells = qint64(c2 - c1 + 1) * qint64(r2 - r1 + 1);
    if (cells > 4096) {
        // A large block: every formula reading any of its cells, found by their references.
        for (const auto &slot : m_entries) {
            const quint64 k = slot.key;
            const Entry &e = slot.entry;
            bool reads = withBlock && keyCol(k) >= c1 && keyCol(k) <= c2 && keyRow(k) >= r1 && keyRow(k) <= r2;
            for (const FormulaRef &r : e.formula.refs())
                reads = reads || (r.col <= c2 && r.col2 >= c1 && r.row <= r2 && r.row2 >= r1);
            if (reads && seen.insert(k).second)
                nodes.push_back(k);
        }
    } else {
        for (int row = r1; row <= r2; ++row)
            for (int col = c1; col <= c2; ++col) {
                if (withBlock && m_entries.contains(key(col, row)) && seen.insert(key(col, row)).second)
                    nodes.push_back(key(col, row));
                reach(col, row);
            }
    }
    // `nodes` grows while it is walked, so the loop goes by index and rereads the size; an
    // iterator would be invalidated. When it ends, readers of readers are all in.
    for (size_t i = 0; i < nodes.size(); ++i)
        reach(keyCol(nodes[i]), keyRow(nodes[i]));
    evaluateInOrder(nodes);
}

// With every formula in the set there is no need to search for dependents.
void SheetFormulaBook::recalcAll()
{
    std::vector<quint64> nodes;
    nodes.reserve(m_entries.size());
    for (const auto &slot : m_entries)
        nodes.push_back(slot.key);
    evaluateInOrder(nodes);
}

// Evaluates a set of formulas so that each one runs after those of the set it reads. The keys must
// be distinct and present in the table, as the entries found are used unchecked. It builds the
// graph of readers, groups circular formulas into components and then evaluates component by
// component.
void SheetFormulaBook::evaluateInOrder(const std::vector<quint64> &nodes)
{
    if (nodes.empty())
        return;
    const int n = int(nodes.size());
    std::vector<Entry *> entries(nodes.size());
    for (int i = 0; i < n; ++i) {
        entries[size_t(i)] = m_entries.find(nodes[size_t(i)]);
        // `visit` holds the formula's position in `nodes` during this pass; a negative value marks
        // a formula outside the set.
        entries[size_t(i)]->visit = i;
    }
    // Edges from each formula to the formulas of the set that read it.
    std::vector<int> edgeStart(size_t(n) + 1, 0);
    std::vector<int> edges;
    std::vector<bool> selfLoop(size_t(n), false);
    std::vector<quint64> found;
    for (int i = 0; i < n; ++i) {
        // The readers of i lie in `edges` from edgeStart[i] up to edgeStart[i + 1]. If formula 0
        // is read by 1 and 2 and nothing reads those, `edges` is {1, 2} and `edgeStart` is {0, 2,
        // 2, 2}.
        edgeStart[size_t(i)] = int(edges.size());
        found.clear();
        dependentsOf(keyCol(nodes[size_t(i)]), keyRow(nodes[size_t(i)]), &found);
        for (quint64 f : found) {
            const Entry *reader = m_entries.find(f);
            if (!reader || reader->visit < 0)
                continue;
            // A formula that reads its own cell forms a component of one, which would otherwise
            // look free of cycles.
            if (reader->visit == i)
                selfLoop[size_t(i)] = true;
            edges.push_back(reader->visit);
        }
    }
    edgeStart[size_t(n)] = int(edges.size());

    // Strongly connected components (iterative Tarjan): they come out dependents first.
    std::vector<int> order(size_t(n), -1), low(size_t(n), 0), stack, component(size_t(n), -1);
    std::vector<bool> onStack(size_t(n), false);
    // Components one after the other in `members`, each ending where the next begins.
    std::vector<int> members, componentEnd;
    members.reserve(size_t(n));
    // One level of the search: a formula and the next of its edges to follow. Keeping the levels
    // in a vector means a chain of many thousand formulas cannot exhaust the call stack.
    struct Frame
    {
        int node;
        int edge;
    };
    std::vector<Frame> calls;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        calls.push_back({root, edgeStart[size_t(root)]});
        order[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        onStack[size_t(root)] = true;
        while (!calls.empty()) {
            // The push to `calls` below can invalidate `f`, so the edge is advanced before it and
            // `f` is not touched afterwards.
            Frame &f = calls.back();
            const int v = f.node;
            if (f.edge < edgeStart[size_t(v) + 1]) {
                const int w = edges[size_t(f.edge++)];
                if (order[size_t(w)] < 0) {
                    order[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    onStack[size_t(w)] = true;
                    calls.push_back({w, edgeStart[size_t(w)]});
                } else if (onStack[size_t(w)]) {
                    // Only formulas still on the stack can share a component with v; one already
                    // taken off belongs to a finished component.
                    low[size_t(v)] = std::min(low[size_t(v)], order[size_t(w)]);
                }
                continue;
            }
            // Nothing reachable from v leads back above it, so v and all that lies over it on the
            // stack form one component.
            if (low[size_t(v)] == order[size_t(v)]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = false;
                    members.push_back(w);
                } while (w != v);
                componentEnd.push_back(int(members.size()));
            }
            calls.pop_back();
            if (!calls.empty()) {
                const int parent = calls.back().node;
                // Hands the result up to the caller's level, as the return of a recursive call
                // would.
                low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(v)]);
            }
        }
    }

    // Up to 256 formulas are announced cell by cell; a larger set gets one notification for the
    // whole sheet at the end.
    const bool notifyEach = n <= 256;
    // A component is finished after the components that read it, so going backwards puts inputs
    // first. With B1 reading A1 and C1 reading B1, they come out as C1, B1, A1 and are evaluated
    // as A1, B1, C1.
    for (size_t c = componentEnd.size(); c-- > 0;) {
        const int first = c == 0 ? 0 : componentEnd[c - 1], end = componentEnd[c];
        // Every member of a cycle gets #CIRC! without being evaluated. Formulas that merely read
        // the cycle are components of their own and are evaluated normally, meeting the error as
        // an input.
        const bool cycle = end - first > 1 || selfLoop[size_t(members[size_t(first)])];
        for (int m = first; m < end; ++m) {
            const int i = members[size_t(m)];
            const quint64 k = nodes[size_t(i)];
            Entry &e = *entries[size_t(i)];
            ++m_evaluations;
            writeResult(k, e, cycle ? FormulaValue::fromError(FormulaError::Circ) : e.formula.evaluate(*this));
            if (notifyEach)
                m_sheet->notifyRange(SheetRange(keyCol(k), keyRow(k)));
        }
    }
    // Must be undone for the whole set, or a later pass would take these formulas for members of
    // its own set and follow wrong positions.
    for (Entry *e : entries)
        e->visit = -1;
    if (!notifyEach)
        m_sheet->notifyAll();
}

// The entry keeps the typed result for other formulas, while the cell gets a plain value: errors
// as their code text, an empty text as no value.
void SheetFormulaBook::writeResult(quint64 k, Entry &e, const FormulaValue &v)
{
    e.result = v;
    const int col = keyCol(k), row = keyRow(k);
    // A formula beyond the sheet's present size keeps its result but has no cell to write to.
    if (col < 1 || row < 1 || col > m_sheet->maxCols() || row > m_sheet->maxRows())
        return;
    QVariant stored;
    switch (v.kind) {
    case FormulaValue::Kind::Number: stored = v.number; break;
    case FormulaValue::Kind::Text: stored = v.text.isEmpty() ? QVariant() : QVariant(v.text); break;
    case FormulaValue::Kind::Error: stored = formulaErrorText(v.error); break;
    case FormulaValue::Kind::Empty: break;
    }
    // An empty result does not create a cell, but it does clear the value of an existing one.
    if (stored.isNull() && !m_sheet->cell(col, row))
        return;
    m_sheet->cellRef(col, row).value = stored;
}

// Turns a cell into a formula operand. The order of the tests matters, since formula results,
// check boxes and typed cells each read differently from the raw stored value.
FormulaValue SheetFormulaBook::cellValue(int col, int row) const
{
    // The typed result is used rather than the cell's value, where an error is only text: a stored
    // "#DIV/0!" would otherwise be read as a text and stop being passed on.
    if (const Entry *e = find(col, row))
        return e->result;
    const SheetCellData *c = m_sheet->cell(col, row);
    // Numbers are stored as numbers by every kind of cell that holds one (a check box holds 1 or 0).
    if (c && c->value.typeId() == QMetaType::Double)
        return FormulaValue::fromNumber(c->value.toDouble());
    const CellType type = CellType(m_sheet->effective(col, row, SheetProp::CellType).toInt());
    // A check box without a cell or value counts as 0, not as empty.
    if (type == CellType::CheckBox) {
        const QVariant v = c ? m_sheet->normalized(col, row, c->value) : QVariant();
        return FormulaValue::fromNumber(v.toInt() != 0 ? 1 : 0);
    }
    if (!c || c->value.isNull())
        return FormulaValue();
    QVariant v = c->value;
    if (type == CellType::Date || type == CellType::Number) {
        const QVariant n = m_sheet->normalized(col, row, v);
        // If normalizing gives nothing, the stored value is kept and read by its own type below.
        if (!n.isNull())
            v = n;
    }
    switch (v.typeId()) {
    // Text stays text even when it looks like a number; the numeric test below is for the
    // remaining types only.
    case QMetaType::QString: return FormulaValue::fromText(v.toString());
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FormulaValue::fromNumber(bookDateSerial(v));
    case QMetaType::Bool: return FormulaValue::fromNumber(v.toBool() ? 1 : 0);
    default:
        if (vb::IsNumeric(v))
            return FormulaValue::fromNumber(vb::CDbl(v));
        return FormulaValue::fromText(vb::CStr(v));
    }
}

int SheetFormulaBook::formulaMaxCols() const { return m_sheet->maxCols(); }
int SheetFormulaBook::formulaMaxRows() const { return m_sheet->maxRows(); }

// --- structure -----------------------------------------------------------------------------------

void SheetFormulaBook::remap(const std::function<bool(FormulaRefText &)> &refMap,
                             const std::function<bool(int &, int &)> &posMap)
{
    // A new table is filled because new keys can collide with entries still waiting: on a row
    // insert, the formula of row 5 may land on row 6 before row 6 has moved on.
    SheetFormulaTable<Entry> moved;
    moved.reserve(m_entries.size());
    for (auto &slot : m_entries) {
        const quint64 k = slot.key;
        Entry &e = slot.entry;
        int col = keyCol(k), row = keyRow(k);
        // The formula's own line was deleted or pushed off the sheet, so the formula goes with it.
        if (!posMap(col, row))
            continue;
        const QString text = rewriteFormulaRefs(e.text, refMap);
        // A formula that moved reads its own row and column ("#") at the new place.
        if (text != e.text || ((col != keyCol(k) || row != keyRow(k)) && text.contains(u'#'))) {
            e.text = text;
            e.formula = Formula::parse(text, col, row);
        }
        // The last result moves along with the entry, and nothing is evaluated here.
        moved.insert(key(col, row), std::move(e));
    }
    m_entries = std::move(moved);
    reindexAll();
}

namespace {

// A line number after `count` lines were inserted at `at`: false when it falls off the sheet.
bool bookInserted(int &line, int at, int count, int limit)
{
    if (line >= at)
        line += count;
    return line <= limit;
}

// A line number after lines at..at+count-1 were deleted: false for a deleted line.
bool bookDeleted(int &line, int at, int count)
{
    if (line < at)
        return true;
    if (line < at + count)
        return false;
    line -= count;
    return true;
}

// A range's ends after a delete: it shrinks; gone only when every line of it was deleted.
bool bookRangeDeleted(int &first, int &last, int at, int count)
{
    const int end = at + count - 1;
    if (first >= at && last <= end)
        return false;
    if (first >= at)
        first = first <= end ? at : first - count;
    if (last >= at)
        last = last <= end ? at - 1 : last - count;
    return true;
}

} // namespace

void SheetFormulaBook::rowsInserted(int at, int count)
{
    const int limit = m_sheet->maxRows();
    remap(
        [=](FormulaRefText &r) {
            const bool first = bookInserted(r.row, at, count, limit);
            bool last = bookInserted(r.row2, at, count, limit);
            // A range pushed partly off the sheet is cut at the edge: with 5 rows inserted at 50
            // on a sheet of 100, A10:A98 becomes A10:A100, while a single reference to A98 becomes
            // #REF!.
            if (r.isRange && first && !last) {
                r.row2 = limit;
                last = true;
            }
            return first && last;
        },
        [=](int &, int &row) { return bookInserted(row, at, count, limit); });
}

void SheetFormulaBook::rowsDeleted(int at, int count)
{
    remap(
        [=](FormulaRefText &r) {
            if (r.isRange)
                return bookRangeDeleted(r.row, r.row2, at, count);
            // The comma keeps the second corner equal to the first, as a single cell requires, and
            // still yields true.
            return bookDeleted(r.row, at, count) && (r.row2 = r.row, true);
        },
        [=](int &, int &row) { return bookDeleted(row, at, count); });
}

void SheetFormulaBook::colsInserted(int at, int count)
{
    const int limit = m_sheet->maxCols();
    remap(
        [=](FormulaRefText &r) {
            const bool first = bookInserted(r.col, at, count, limit);
            bool last = bookInserted(r.col2, at, count, limit);
            // As with rows, a range whose far end is pushed off is cut at the last column instead
            // of being lost.
            if (r.isRange && first && !last) {
                r.col2 = limit;
                last = true;
            }
            return first && last;
        },
        [=](int &col, int &) { return bookInserted(col, at, count, limit); });
}

void SheetFormulaBook::colsDeleted(int at, int count)
{
    remap(
        [=](FormulaRefText &r) {
            if (r.isRange)
                return bookRangeDeleted(r.col, r.col2, at, count);
            return bookDeleted(r.col, at, count) && (r.col2 = r.col, true);
        },
        [=](int &col, int &) { return bookDeleted(col, at, count); });
}

void SheetFormulaBook::colMoved(int from, int to)
{
    // `to` is the column before which the moved one is placed, counted before the move. From 2 to
    // 5: 2 becomes 4, 3 and 4 become 2 and 3, 5 stays. From 5 to 2: 5 becomes 2, and 2 to 4 go up
    // by one.
    const auto moved = [from, to](int &col) {
        if (col == from)
            col = to > from ? to - 1 : to;
        else if (from < to && col > from && col < to)
            --col;
        else if (from > to && col >= to && col < from)
            ++col;
        return true;
    };
    remap(
        [&](FormulaRefText &r) {
            moved(r.col);
            moved(r.col2);
            if (r.isRange && r.col > r.col2) {
                std::swap(r.col, r.col2);
                std::swap(r.absCol, r.absCol2);
            }
            return true;
        },
        [&](int &col, int &) { return moved(col); });
}

// Copies the block's formulas to a new top left cell, shifting relative references by the same
// distance. Results are not computed here.
void SheetFormulaBook::copied(int c1, int r1, int c2, int r2, int destCol, int destRow)
{
    const int dc = destCol - c1, dr = destRow - r1;
    const int maxCol = m_sheet->maxCols(), maxRow = m_sheet->maxRows();
    // All copies are made before anything is changed: source and destination may overlap, and
    // set() alters the table being walked.
    std::vector<std::pair<quint64, QString>> copies;
    for (const auto &slot : m_entries) {
        const quint64 k = slot.key;
        const Entry &e = slot.entry;
        const int col = keyCol(k), row = keyRow(k);
        if (col < c1 || col > c2 || row < r1 || row > r2)
            continue;
        const int toCol = col + dc, toRow = row + dr;
        if (toCol < 1 || toRow < 1 || toCol > maxCol || toRow > maxRow)
            continue;
        const QString text = rewriteFormulaRefs(e.text, [=](FormulaRefText &r) {
            // The own row and column ("#") follow the copy by themselves.
            const auto shift = [](int &line, bool fixed, int by, int limit) {
                // Copying from B1 to C3 shifts by one column and two rows: A1 becomes B3 and $A$1
                // stays. A relative part that leaves the sheet, such as column A copied one to the
                // left, turns the reference into #REF!.
                if (!fixed)
                    line += by;
                return fixed || (line >= 1 && line <= limit);
            };
            const bool c1ok = shift(r.col, r.absCol || r.ownCol, dc, maxCol);
            const bool r1ok = shift(r.row, r.absRow || r.ownRow, dr, maxRow);
            const bool c2ok = shift(r.col2, r.absCol2 || r.ownCol2, dc, maxCol);
            const bool r2ok = shift(r.row2, r.absRow2 || r.ownRow2, dr, maxRow);
            return c1ok && r1ok && c2ok && r2ok;
        });
        copies.emplace_back(key(toCol, toRow), text);
    }
    // The destination's own formulas give way to the copied block.
    removeIn(std::max(1, destCol), std::max(1, destRow), std::min(maxCol, destCol + c2 - c1),
             std::min(maxRow, destRow + r2 - r1));
    for (const auto &[k, text] : copies)
        set(keyCol(k), keyRow(k), text);
}

// --- the model's side ----------------------------------------------------------------------------

QString SheetModel::formula(int col, int row) const
{
    const SheetFormulaBook::Entry *e = d->formulas ? d->formulas->find(col, row) : nullptr;
    return e ? e->text : QString();
}

void SheetModel::setFormula(const SheetRange &range, const QString &text)
{
    int c1, r1, c2, r2;
    if (!d->resolve(range, &c1, &r1, &c2, &r2))
        return;
    // Formulas are held only from column 1 and row 1 on, so any part of the range before that is
    // cut off.
    c1 = std::max(c1, 1);
    r1 = std::max(r1, 1);
    if (c1 > c2 || r1 > r2)
        return;
    // The book is created with the first formula, so clearing formulas on a sheet without one does
    // nothing.
    if (!d->formulas) {
        if (text.isEmpty())
            return;
        d->formulas = std::make_unique<SheetFormulaBook>(d.get());
    }
    // Room for a block at once: a long column of totals is not moved as it grows.
    if (const size_t cells = size_t(c2 - c1 + 1) * size_t(r2 - r1 + 1); !text.isEmpty() && cells > 1)
        d->formulas->reserve(d->formulas->count() + cells);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            // Each cell parses the same text for its own place, and references are not shifted:
            // over B1:B3, =A1*2 reads A1 three times, while =A#*2 reads A1, A2 and A3.
            d->formulas->set(c, r, text);
            if (!text.isEmpty())
                d->cellRef(c, r); // stored, so that it is saved before its first result
        }
    if (d->settings.autoCalc)
        d->recalcBlock(c1, r1, c2, r2, true);
}

void SheetModel::recalc()
{
    // A full pass covers whatever was waiting, so the pending block is dropped. This runs even
    // with automatic calculation off.
    d->recalcDue = false;
    d->recalcWithBlock = false;
    if (d->formulas)
        d->formulas->recalcAll();
}

quint64 SheetModel::formulaEvaluations() const { return d->formulas ? d->formulas->evaluations() : 0; }

int SheetModel::formulaCount() const { return d->formulas ? int(d->formulas->count()) : 0; }

void SheetModelPrivate::formulasWritten(const SheetRange &range)
{
    int c1, r1, c2, r2;
    if (!formulas || formulas->isEmpty() || !resolve(range, &c1, &r1, &c2, &r2))
        return;
    // The formulas must go before the recalculation: cellValue prefers an entry's result to the
    // cell's value, so readers would still see the old result instead of what was written.
    formulas->removeIn(c1, r1, c2, r2);
    if (settings.autoCalc)
        recalcBlock(c1, r1, c2, r2, false);
}

// Recalculates at once, or inside an update adds the block to the one waiting. The merged block is
// the bounding rectangle: A1 and C5 give A1:C5, which may evaluate more formulas than needed but
// misses none.
void SheetModelPrivate::recalcBlock(int c1, int r1, int c2, int r2, bool withBlock)
{
    if (updateDepth == 0) {
        formulas->recalcFrom(c1, r1, c2, r2, withBlock);
        return;
    }
    // The first block of an update sets the bounds outright, since the old ones are left over from
    // an earlier update.
    if (!recalcDue) {
        recalcC1 = c1, recalcR1 = r1, recalcC2 = c2, recalcR2 = r2;
    } else {
        recalcC1 = std::min(recalcC1, c1), recalcR1 = std::min(recalcR1, r1);
        recalcC2 = std::max(recalcC2, c2), recalcR2 = std::max(recalcR2, r2);
    }
    recalcDue = true;
    // Once any block needs its own formulas evaluated, the merged one does too.
    recalcWithBlock = recalcWithBlock || withBlock;
}

void SheetModelPrivate::recalcPending()
{
    if (!recalcDue)
        return;
    recalcDue = false;
    const bool withBlock = std::exchange(recalcWithBlock, false);
    // The sheet may have become smaller since the block was noted, so it is cut to the present
    // size and skipped if nothing is left.
    const int c2 = std::min(recalcC2, maxCols()), r2 = std::min(recalcR2, maxRows());
    if (formulas && settings.autoCalc && recalcC1 <= c2 && recalcR1 <= r2)
        formulas->recalcFrom(recalcC1, recalcR1, c2, r2, withBlock);
}

} // namespace spread
