#pragma once

// Storage of SheetModel. Rows hold their cells densely up to the last used storage slot; row 0 is
// the column-header row and cell 0 of each row its row header.
//
// Columns are kept in storage slots: a sheet column reads its data (cells of every row, width,
// format) from the slot `slotOf[col]`. Inserting or deleting columns moves only these slot numbers,
// never the cells, so a wide sheet takes column inserts in time of its width, not of its cells.
// Slot 0 is always column 0 (the row headers); slots of removed columns are emptied and reused.

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetFormulaBook_p.h"

#include <QMultiHash>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <type_traits>
#include <vector>

namespace spread {

// A cell's hidden tag and note: few cells have either, so they stand apart from the cell.
struct SheetCellTexts
{
    QString tag;
    QString note;
};

// A wide sheet holds hundreds of thousands of cells: the cell stays small.
struct SheetCellData
{
    QVariant value;
    SheetStyle style;

    SheetCellData() = default;
    SheetCellData(const SheetCellData &o) : value(o.value), style(o.style)
    {
        if (o.m_texts)
            m_texts = std::make_unique<SheetCellTexts>(*o.m_texts);
    }
    SheetCellData(SheetCellData &&) noexcept = default;
    SheetCellData &operator=(const SheetCellData &o)
    {
        if (this != &o)
            *this = SheetCellData(o);
        return *this;
    }
    SheetCellData &operator=(SheetCellData &&) noexcept = default;
    ~SheetCellData() = default;

    const QString &tag() const { return m_texts ? m_texts->tag : noText(); }
    const QString &note() const { return m_texts ? m_texts->note : noText(); }
    void setTag(const QString &tag) { setText(&SheetCellTexts::tag, &SheetCellTexts::note, tag); }
    void setNote(const QString &note) { setText(&SheetCellTexts::note, &SheetCellTexts::tag, note); }
    bool isEmpty() const { return value.isNull() && !m_texts && style.isEmpty(); }

private:
    static const QString &noText()
    {
        static const QString none;
        return none;
    }
    // Sets one of the two texts; the pair goes when both are empty.
    void setText(QString SheetCellTexts::*text, QString SheetCellTexts::*other, const QString &value)
    {
        if (value.isEmpty() && (!m_texts || ((*m_texts).*other).isEmpty())) {
            m_texts.reset();
            return;
        }
        if (!m_texts)
            m_texts = std::make_unique<SheetCellTexts>();
        (*m_texts).*text = value;
    }

    std::unique_ptr<SheetCellTexts> m_texts;
};

// Clears and copies move cells into place.
static_assert(std::is_nothrow_move_constructible_v<SheetCellData>);

// A row's cells by storage slot, kept in blocks of up to kBlock cells: a row that grows along a
// widening sheet adds blocks and never moves the cells of its full blocks (a vector would copy the
// whole row each time it doubles), and a block is made only when one of its cells is written, so
// the wide, mostly empty rows of a chart hold little. A block holds only as many cells as the row
// uses (rounded up, at least doubling when it grows), so the narrow rows of a long table do not
// each carry a full block. Cells past size() and past their block's room are empty.
class SheetCellRow
{
public:
    static constexpr size_t kBlock = 256;

    SheetCellRow() = default;
    SheetCellRow(const SheetCellRow &o) : m_size(o.m_size)
    {
        m_blocks.reserve(o.m_blocks.size());
        for (const Block &block : o.m_blocks) {
            m_blocks.emplace_back();
            if (block.capacity > 0) {
                m_blocks.back().cells = std::make_unique<SheetCellData[]>(block.capacity);
                m_blocks.back().capacity = block.capacity;
                std::copy(block.cells.get(), block.cells.get() + block.capacity, m_blocks.back().cells.get());
            }
        }
    }
    SheetCellRow(SheetCellRow &&) noexcept = default;
    SheetCellRow &operator=(const SheetCellRow &o)
    {
        if (this != &o)
            *this = SheetCellRow(o);
        return *this;
    }
    SheetCellRow &operator=(SheetCellRow &&) noexcept = default;
    ~SheetCellRow() = default;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The cell (i < size()); an empty one when it was never written.
    const SheetCellData &operator[](size_t i) const
    {
        const SheetCellData *cell = find(i);
        return cell ? *cell : noCell();
    }
    // The stored cell to read or change in place; nullptr when it was never written. Writing
    // another cell of the row may move it.
    SheetCellData *find(size_t i)
    {
        const Block &block = m_blocks[i / kBlock];
        return i % kBlock < block.capacity ? &block.cells[i % kBlock] : nullptr;
    }
    const SheetCellData *find(size_t i) const { return const_cast<SheetCellRow *>(this)->find(i); }
    // The cell to write (i < size()), room made for it when needed.
    SheetCellData &ref(size_t i)
    {
        Block &block = m_blocks[i / kBlock];
        if (i % kBlock >= block.capacity)
            grow(block, i);
        return block.cells[i % kBlock];
    }
    // Empties the cell (i < size()).
    void clear(size_t i)
    {
        if (SheetCellData *cell = find(i))
            *cell = SheetCellData();
    }

    void resize(size_t count)
    {
        const size_t blocks = (count + kBlock - 1) / kBlock;
        for (size_t i = count; i < std::min(m_size, blocks * kBlock); ++i)
            clear(i);
        m_blocks.resize(blocks);
        m_size = count;
    }
    void pop_back() { resize(m_size - 1); }

private:
    struct Block
    {
        std::unique_ptr<SheetCellData[]> cells;
        size_t capacity = 0;
    };

    static const SheetCellData &noCell()
    {
        static const SheetCellData none;
        return none;
    }

    // Room in the block for cell i: the row's cells up to its size, in steps of 16 cells, at least
    // twice what the block had, never more than a block.
    void grow(Block &block, size_t i)
    {
        const size_t first = i / kBlock * kBlock;
        const size_t wanted = std::max({i - first + 1, std::min(m_size, first + kBlock) - first, block.capacity * 2});
        const size_t capacity = std::min(kBlock, (wanted + 15) / 16 * 16);
        auto cells = std::make_unique<SheetCellData[]>(capacity);
        std::move(block.cells.get(), block.cells.get() + block.capacity, cells.get());
        block.cells = std::move(cells);
        block.capacity = capacity;
    }

    std::vector<Block> m_blocks;
    size_t m_size = 0;
};

struct SheetRowData
{
    SheetCellRow cells;
    SheetStyle style;
    double height = -1; // < 0: the sheet's default
    bool hidden = false;
    qint64 itemData = 0;
    // Tag -> storage slots of the row's cells carrying it; made by the row's first tag search and
    // kept by every tag write after it.
    QMultiHash<QString, int> tagSlots;
    bool tagsIndexed = false;
};

struct SheetColData
{
    SheetStyle style;
    double width = -1; // < 0: the sheet's default
    bool hidden = false;
    QString dataField;
};

// A span (merged block) as stored: its first column by storage slot, so that it moves with its
// columns without being touched; rows are sheet rows.
struct SheetSpan
{
    int slot;
    int row;
    int cols;
    int rows;
};

class SheetModelPrivate
{
public:
    explicit SheetModelPrivate(SheetModel *q) : q(q) {}

    SheetModel *q;
    std::vector<SheetRowData> rows{1}; // index = sheet row
    std::vector<SheetColData> cols{1}; // index = storage slot
    std::vector<int> slotOf{0};        // sheet column -> storage slot
    std::vector<int> colOf{0};         // storage slot -> sheet column (-1: free)
    std::vector<int> freeSlots;        // emptied slots, taken first by new columns
    SheetStyle sheet;
    std::map<int, SheetSpan> spans;                      // by number: the order they were made
    std::unordered_map<int, std::vector<int>> spansAtSlot; // first column's slot -> span numbers
    int nextSpan = 1;
    int widestSpan = 1; // no span has more columns (kept until the sheet has no span)
    SheetSettings settings;
    int colLimit = SheetModel::kColLimit;
    bool changed = false;
    int updateDepth = 0;
    bool pendingData = false;
    bool pendingSpans = false;
    bool pendingRowLayout = false;
    bool pendingColLayout = false;
    // The sheet's formulas; made by the first one.
    std::unique_ptr<SheetFormulaBook> formulas;
    // The block written while updates were suspended, recalculated when they resume.
    bool recalcDue = false;
    bool recalcWithBlock = false;
    int recalcC1 = 0, recalcR1 = 0, recalcC2 = 0, recalcR2 = 0;

    int maxRows() const { return int(rows.size()) - 1; }
    int maxCols() const { return int(slotOf.size()) - 1; }

    // The column's data (col 0..maxCols).
    SheetColData &colData(int col) { return cols[size_t(slotOf[size_t(col)])]; }
    const SheetColData &colData(int col) const { return cols[size_t(slotOf[size_t(col)])]; }
    // A slot for a new column, empty; and emptying the slots of removed columns for reuse.
    int takeSlot();
    void releaseSlots(const std::vector<int> &released);
    // A cell's tag, written so that the row's tag index stays true.
    void writeTag(int row, int slot, SheetCellData &cell, const QString &tag);
    // Rows whose cells were replaced wholesale search their tags afresh.
    void dropTagIndex(int r1, int r2);
    // Columns [from, slotOf.size()) learn their new numbers after a move of slot numbers.
    void renumberCols(int from);
    // Sets the column count to `count`, dropping or adding columns at the end.
    void resizeCols(int count);

    const SheetCellData *cell(int col, int row) const;
    SheetCellData &cellRef(int col, int row);
    // The row's cells, grown so that storage slot `slot` exists.
    SheetCellRow &cellsUpTo(int row, size_t slot);
    // Sets one property to one value on every cell of a block. Runs of cells that had the same
    // format share the new one, so a line drawn along a long row stores one format.
    void setBlockProp(int c1, int r1, int c2, int r2, SheetProp prop, const QVariant &value);

    // The block a range addresses, clipped to the sheet; false when it holds no cell.
    bool resolve(const SheetRange &range, int *c1, int *r1, int *c2, int *r2) const;
    void forEachCell(const SheetRange &range, const std::function<void(int col, int row)> &f) const;

    QVariant effective(int col, int row, SheetProp prop) const;
    QVariant layerEffective(const SheetStyle *layer, SheetProp prop) const;
    // Sets a property from fn(current effective value) on the range's layer or cells. With
    // `replace` the lower layers drop their own value and fn must not read its argument (the
    // cells of a block are given fn's one value); otherwise fn is applied to each of them.
    void applyProp(const SheetRange &range, SheetProp prop,
                   const std::function<QVariant(const QVariant &)> &fn, bool replace);

    QVariant normalized(int col, int row, const QVariant &value) const;
    QString displayText(int col, int row) const;

    // Values were written to the range by other means than its formulas: those formulas go, and
    // what reads the range is recalculated.
    void formulasWritten(const SheetRange &range);
    // Recalculates what depends on the block now, or once when the updates resume.
    void recalcBlock(int c1, int r1, int c2, int r2, bool withBlock);
    void recalcPending();
    // After rows or columns moved: every formula anew, when the sheet calculates by itself.
    void recalcAfterMove();

    void notifyRange(const SheetRange &range);
    void notifyAll();
    void notifySpans();
    void notifyRowLayout(int row);
    void notifyColLayout(int col);

    // Spans: where one stands on the sheet; making and removing one; the spans whose first
    // column lies in c1..c2, and those that take up any column of c1..c2.
    SheetRange spanRange(const SheetSpan &span) const;
    void makeSpan(int col, int row, int cols, int rows);
    void eraseSpan(int id);
    void moveSpanFirst(int id, int col);
    std::vector<int> spansFirstIn(int c1, int c2) const;
    std::vector<int> spansOver(int c1, int c2) const;
    // The span holding the cell; 0 when none.
    int spanHolding(int col, int row) const;
    // Spans after rows move (delta > 0: inserted at `at`, < 0: deleted from `at`, 0: the rows
    // past `at` - 1 dropped); columns: before the columns change, in column numbers of then.
    void shiftSpanRows(int at, int delta);
    void spansForColInsert(int at, int count);
    void spansForColDelete(int at, int count);
    void spansForColDrop(int keep);
};

} // namespace spread
