// Inserting and deleting columns carries every layer of a cell along: what the organisation chart
// relies on when it opens and closes box slots.

#include "platform/spread/SheetModel.h"

#include <QPixmap>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using spread::SheetModel;
using spread::SheetRange;

// One kind of data a column can hold, as a writer and a probe for the same column. The tests run
// one sequence of edits over each entry and ask the probe where the data went, so a new layer
// needs only a new entry in the table.
struct ColumnShiftLayer
{
    const char *name;
    std::function<void(SheetModel &, int col)> set;     // sets the layer on column col, row 2
    std::function<bool(const SheetModel &, int col)> at; // whether column col carries it
};

// Hands out the same pixmap on each call. The picture layer compares cache keys, and a pixmap
// built anew would have another key even with equal pixels. It is built on the first call and not
// at namespace scope because a QPixmap needs the application object to exist.
QPixmap columnShiftPicture()
{
    static const QPixmap picture = [] {
        QPixmap p(4, 4);
        p.fill(Qt::red);
        return p;
    }();
    return picture;
}

// A probe must answer no for a column that was never set, since the tests also check where the
// data is absent. The width 7 therefore differs from the default of 2 that the tests give, and the
// span probe asks the far corner, column c + 1 and row 3, so it holds only if the whole 2 by 2
// block has moved.
const ColumnShiftLayer kColumnShiftLayers[] = {
    {"tag", [](SheetModel &m, int c) { m.setTag(c, 2, "K,0,1"); },
     [](const SheetModel &m, int c) { return m.tag(c, 2) == "K,0,1"; }},
    {"text", [](SheetModel &m, int c) { m.setText(c, 2, "名"); },
     [](const SheetModel &m, int c) { return m.text(c, 2) == "名"; }},
    {"picture",
     [](SheetModel &m, int c) {
         m.setCellType(c, 2, spread::CellType::Picture);
         m.setPicture(SheetRange(c, 2), columnShiftPicture());
     },
     [](const SheetModel &m, int c) { return m.picture(c, 2).cacheKey() == columnShiftPicture().cacheKey(); }},
    {"border",
     [](SheetModel &m, int c) { m.setBorder(SheetRange(c, 2), spread::BorderLeft, spread::BorderStyle::Solid); },
     [](const SheetModel &m, int c) {
         return m.border(c, 2, spread::BorderLeft).style == spread::BorderStyle::Solid;
     }},
    {"back colour", [](SheetModel &m, int c) { m.setBackColor(c, 2, Qt::yellow); },
     [](const SheetModel &m, int c) { return m.backColor(c, 2) == QColor(Qt::yellow); }},
    {"span", [](SheetModel &m, int c) { m.addSpan(c, 2, 2, 2); },
     [](const SheetModel &m, int c) { return m.spanAt(c + 1, 3) == SheetRange(c, 2, c + 1, 3); }},
    {"width", [](SheetModel &m, int c) { m.setColWidth(c, 7); },
     [](const SheetModel &m, int c) { return m.colWidth(c) == 7; }},
};

TEST(SheetColumnShift, InsertAndDeleteCarryEveryLayer)
{
    for (const ColumnShiftLayer &layer : kColumnShiftLayers) {
        SCOPED_TRACE(layer.name);
        SheetModel m;
        m.setMaxRows(19);
        m.setMaxCols(10);
        // Column -1 sets the default width, which lets an inserted column be told from the layer's
        // own width of 7.
        m.setColWidth(-1, 2);
        layer.set(m, 4);
        m.setMaxCols(16); // the count first, so nothing drops off the end
        // Six columns before column 3 take column 4 to 10. The span layer goes from 4-5 to 10-11,
        // still within the 16 columns.
        m.insertColsAt(3, 6);
        EXPECT_TRUE(layer.at(m, 10));
        EXPECT_FALSE(layer.at(m, 4));
        EXPECT_EQ(m.colWidth(3), 2) << "inserted columns take the default width";
        // Removes columns 3 to 8, exactly those inserted, so column 10 comes back to 4. The count
        // is lowered only afterwards; lowering it to 10 first would cut the span at 10-11.
        m.deleteCols(3, 6);
        m.setMaxCols(10);
        EXPECT_TRUE(layer.at(m, 4));
        EXPECT_FALSE(layer.at(m, 10));
    }
}

TEST(SheetColumnShift, ColumnsPushedOffOrDeletedLeaveNothingBehind)
{
    for (const ColumnShiftLayer &layer : kColumnShiftLayers) {
        SCOPED_TRACE(layer.name);
        SheetModel m;
        m.setMaxRows(19);
        m.setMaxCols(10);
        m.setColWidth(-1, 2);
        layer.set(m, 8);
        // Column 8 would land on 11 while the sheet ends at 10.
        m.insertColsAt(3, 3); // the count stays: column 8 goes past the end
        for (int c = 1; c <= 10; ++c) {
            EXPECT_FALSE(layer.at(m, c)) << "column " << c;
        }
        // Growing the sheet makes column 11 readable. Data that was merely out of range and not
        // dropped would show up again here.
        m.setMaxCols(13);
        EXPECT_FALSE(layer.at(m, 11));
        layer.set(m, 5);
        // Deleting the one column that carries the layer must not leave it on the neighbour that
        // closes up. Of the span at 5-6 one column remains, which the probe for a block of two
        // columns does not take for the layer.
        m.deleteCols(5, 1);
        for (int c = 1; c <= 13; ++c) {
            EXPECT_FALSE(layer.at(m, c)) << "column " << c;
        }
        if (std::string(layer.name) == "span")
            continue; // a span is a block: one of its columns does not move alone
        // Shrinking to two columns and growing again empties columns 3 to 13, so the move starts
        // from a sheet without remains of the earlier steps.
        m.setMaxCols(2);
        m.setMaxCols(13);
        layer.set(m, 4);
        // The target is the column to insert before, counted before the move. Taking column 4 out
        // shifts column 12 to 11, so the moved column ends up at 11.
        m.moveCol(4, 12);
        EXPECT_TRUE(layer.at(m, 11));
        EXPECT_FALSE(layer.at(m, 4));
    }
}

// The tag search answers as reading every tag of the row would, whatever moved the cells: a
// run of random edits is followed on a plain grid of tags kept by the test.
TEST(SheetColumnShift, TagSearchFollowsEveryEditOfTheSheet)
{
    constexpr int kCols = 24, kRows = 4;
    // Few values make duplicates in a row frequent, so the search must give the leftmost one. "B"
    // beside "B,0,1" shows a search that matches only the beginning of a tag, and the empty string
    // removes a tag.
    const QStringList pool = {QString(), "A", "B", "B,0,1", "C"};
    // Indexed by row and then column, with one extra element each way so that the indexes equal
    // the sheet's, which count from 1. Row 0 and column 0 are never compared.
    std::vector<std::vector<QString>> grid(kRows + 1, std::vector<QString>(kCols + 1));
    SheetModel m;
    m.setMaxRows(kRows);
    m.setMaxCols(kCols);
    // The fixed seed repeats the same edits on each run with the same standard library, so the
    // step number in a failure message can be found again.
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Shifts cells along the columns in each row, despite its name. Both branches end at the full
    // width: after an insert the resize cuts what went past the last column, after a delete it
    // fills the end with empty tags.
    auto shiftRows = [&](int at, int count, bool insert) {
        for (auto &line : grid) {
            if (insert) {
                line.insert(line.begin() + at, size_t(count), QString());
                line.resize(kCols + 1);
            } else {
                line.erase(line.begin() + at, line.begin() + at + count);
                line.resize(kCols + 1);
            }
        }
    };
    for (int step = 0; step < 600; ++step) {
        const int op = pick(0, 7);
        const int c = pick(1, kCols), r = pick(1, kRows), n = pick(1, 4);
        switch (op) {
        case 0:
        case 1: {
            const QString t = pool[pick(0, int(pool.size()) - 1)];
            m.setTag(c, r, t);
            grid[size_t(r)][size_t(c)] = t;
            break;
        }
        case 2: {
            const int count = std::min(n, kCols - c + 1);
            // The sheet gets the full n even where it runs past the end, while the grid uses the
            // clamped count. At column 23 with n = 4 only columns 23 and 24 are left, so count is
            // 2.
            m.insertColsAt(c, n);
            shiftRows(c, count, true);
            break;
        }
        case 3: {
            // Here the clamp is required: erasing beyond the end of the vector would be undefined.
            const int count = std::min(n, kCols - c + 1);
            m.deleteCols(c, n);
            shiftRows(c, count, false);
            break;
        }
        case 4: {
            // A target of kCols + 1 puts the column last. Targets c and c + 1 both leave it where
            // it stands, so the grid is not touched for them.
            const int to = pick(1, kCols + 1);
            if (to != c && to != c + 1) {
                for (auto &line : grid) {
                    const QString moved = line[size_t(c)];
                    line.erase(line.begin() + c);
                    // The erase has already moved everything right of c one to the left, so a
                    // target beyond c is one less: from 4 to 12 gives 11, from 4 to 2 stays 2.
                    line.insert(line.begin() + (to > c ? to - 1 : to), moved);
                }
            }
            m.moveCol(c, to);
            break;
        }
        case 5: {
            // Either way of clearing has to take the tag along, so both are followed by the same
            // change of the grid.
            const int last = std::min(kCols, c + n);
            if (pick(0, 1) == 0)
                m.clearContent(SheetRange(c, r, last, r));
            else
                m.clear(SheetRange(c, r, last, r));
            for (int k = c; k <= last; ++k)
                grid[size_t(r)][size_t(k)].clear();
            break;
        }
        case 6: {
            const int dc = pick(1, kCols), dr = pick(1, kRows);
            const int last = std::min(kCols, c + n);
            // The source is read in full before anything is written, since source and target may
            // overlap in the same row. Empty tags are copied too and overwrite what the target
            // held, and what would pass the last column is dropped.
            std::vector<QString> copied;
            for (int k = c; k <= last; ++k)
                copied.push_back(grid[size_t(r)][size_t(k)]);
            m.copyRange(SheetRange(c, r, last, r), dc, dr);
            for (size_t k = 0; k < copied.size() && dc + int(k) <= kCols; ++k)
                grid[size_t(dr)][size_t(dc) + k] = copied[k];
            break;
        }
        case 7: {
            // Keeps 20 to 23 of the 24 columns. The columns cut off must come back without tags.
            const int keep = pick(kCols - 4, kCols - 1);
            m.setMaxCols(keep);
            m.setMaxCols(kCols);
            for (auto &line : grid)
                std::fill(line.begin() + keep + 1, line.end(), QString());
            break;
        }
        }
        for (int row = 1; row <= kRows; ++row) {
            for (const QString &t : pool) {
                const auto &line = grid[size_t(row)];
                // The search starts past the unused column 0. An empty tag is never found, even
                // though empty cells exist, and 0 is the answer for not found.
                const auto at = t.isEmpty() ? line.end() : std::find(line.begin() + 1, line.end(), t);
                const int expected = at == line.end() ? 0 : int(at - line.begin());
                // Stops at the first difference, because after it the sheet and the grid would
                // disagree in later steps as well.
                ASSERT_EQ(m.findTag(row, t), expected) << "step " << step << " row " << row << " tag " << t.toStdString();
            }
            for (int col = 1; col <= kCols; ++col) {
                ASSERT_EQ(m.tag(col, row), grid[size_t(row)][size_t(col)]) << "step " << step;
            }
        }
    }
}

// Spans follow the same rules however the sheet stores them: a run of random edits is followed
// on a plain list of blocks kept by the test.
struct ColumnShiftSpanList
{
    // The order counts, since the test compares this list directly with the sheet's own. New
    // blocks go to the end, and shift() rebuilds the list in the same order.
    QList<SheetRange> blocks;
    // The current size, at which shift() cuts. The test lowers cols for a moment when it shrinks
    // the sheet.
    int cols, rows;

    void add(SheetRange s)
    {
        s.col2 = std::min(s.lastCol(), cols); // no span runs past the last column
        // A new block replaces each block it touches in at least one cell. Both axes must overlap
        // for that. This happens before the size check below, so adding a single cell removes the
        // span under it and puts nothing in its place.
        blocks.removeIf([&](const SheetRange &o) {
            return o.col <= s.lastCol() && s.col <= o.lastCol() && o.row <= s.lastRow() && s.row <= o.lastRow();
        });
        if (s.colCount() > 1 || s.rowCount() > 1)
            blocks.append(s);
    }
    // Rows or columns inserted (delta > 0) or deleted (delta < 0) at `at`; 0: cut at the end.
    void shift(bool horizontal, int at, int delta)
    {
        QList<SheetRange> kept;
        const int limit = horizontal ? cols : rows;
        for (const SheetRange &s : std::as_const(blocks)) {
            int first = horizontal ? s.col : s.row;
            int last = horizontal ? s.lastCol() : s.lastRow();
            if (delta > 0) {
                // A block that begins at the insertion point moves as a whole, and one that begins
                // before it and reaches it grows. With two columns inserted, the block 4-6 becomes
                // 6-8 for an insert at 4, but 4-8 for an insert at 5.
                if (first >= at)
                    first += delta, last += delta;
                else if (last >= at)
                    last += delta;
            } else if (delta < 0) {
                // The last deleted index: at 5 with delta -3 it is 7.
                const int delLast = at - delta - 1;
                if (first >= at && last <= delLast)
                    continue;
                // An edge inside the deleted part moves to its border, an edge behind it moves up.
                // Deleting 5 to 7 turns 3-6 into 3-4, 6-9 into 5-6 and 3-9 into 3-6.
                first = first < at ? first : (first > delLast ? first + delta : at);
                last = last < at ? last : (last > delLast ? last + delta : at - 1);
            }
            // With delta 0 this cut is the only thing that happens, and `at` is not used.
            last = std::min(last, limit);
            if (first > limit || last < first)
                continue;
            const SheetRange moved = horizontal ? SheetRange(first, s.row, last, s.lastRow())
                                                : SheetRange(s.col, first, s.lastCol(), last);
            // A block reduced to a single cell is no longer a span.
            if (moved.colCount() > 1 || moved.rowCount() > 1)
                kept.append(moved);
        }
        blocks = kept;
    }
};

TEST(SheetColumnShift, SpansFollowEveryEditOfTheSheet)
{
    constexpr int kCols = 30, kRows = 8;
    SheetModel m;
    m.setMaxRows(kRows);
    m.setMaxCols(kCols);
    ColumnShiftSpanList list{{}, kCols, kRows};
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 1500; ++step) {
        const int c = pick(1, kCols), r = pick(1, kRows), n = pick(1, 5);
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: {
            const int w = pick(1, 6), h = pick(1, 3);
            m.addSpan(c, r, w, h);
            list.add(SheetRange(c, r, c + w - 1, r + h - 1));
            break;
        }
        case 3: {
            // A cell without a span reports itself as a range of one cell, so the range contains
            // the cell in either case. Removing works from any cell of the block, not just its top
            // left one.
            const SheetRange held = m.spanAt(c, r);
            m.removeSpan(c, r);
            list.blocks.removeIf([&](const SheetRange &o) { return o.contains(c, r); });
            EXPECT_TRUE(held.contains(c, r));
            break;
        }
        case 4:
            m.insertColsAt(c, n);
            list.shift(true, c, std::min(n, kCols - c + 1));
            break;
        case 5:
            m.deleteCols(c, n);
            list.shift(true, c, -std::min(n, kCols - c + 1));
            break;
        case 6: {
            const int keep = pick(kCols - 6, kCols - 1);
            m.setMaxCols(keep);
            // shift() reads the limit from cols, so cols has to hold the small count during the
            // cut. After growing again the blocks stay as they were cut.
            list.cols = keep;
            list.shift(true, keep + 1, 0);
            m.setMaxCols(kCols);
            list.cols = kCols;
            break;
        }
        case 7:
            if (pick(0, 1) == 0) {
                m.insertRowsAt(r, 1);
                list.shift(false, r, 1);
            } else {
                m.deleteRows(r, 1);
                list.shift(false, r, -1);
            }
            break;
        case 8: {
            const SheetRange block(c, r, std::min(kCols, c + n), std::min(kRows, r + 1));
            m.clear(block);
            // Only the block's top left cell decides: a span that reaches into the cleared range
            // but begins outside it stays.
            list.blocks.removeIf([&](const SheetRange &o) { return block.contains(o.col, o.row); });
            break;
        }
        case 9:
            m.moveCol(c, pick(1, kCols + 1)); // spans stay where they stand
            break;
        }
        ASSERT_EQ(m.spans(), list.blocks) << "step " << step;
        for (int row = 1; row <= kRows; ++row) {
            for (int col = 1; col <= kCols; ++col) {
                // Cells outside the blocks must report themselves. At most one block can contain a
                // cell, as add() never leaves two that overlap.
                SheetRange expected(col, row);
                for (const SheetRange &b : std::as_const(list.blocks))
                    if (b.contains(col, row))
                        expected = b;
                ASSERT_EQ(m.spanAt(col, row), expected) << "step " << step << " at " << col << "," << row;
            }
        }
    }
}

// Cells given one format by a block write keep it as their own: a later write to one cell, a bold
// on a few of them or a column shift never reaches a neighbour. Followed on a plain grid of the
// three formats kept by the test.
TEST(SheetColumnShift, FormatsWrittenAlongRowsStayEachCellsOwn)
{
    constexpr int kCols = 40, kRows = 3;
    struct Formats
    {
        // An invalid QColor marks a format that was not written.
        QColor top, back;
        bool bold = false;
    };
    // An unset QColor also has zero for red, green and blue but does not compare equal to
    // Qt::black, so a written black stays distinct from no colour.
    const QColor colours[] = {Qt::black, Qt::white, Qt::red};
    std::vector<std::vector<Formats>> grid(kRows + 1, std::vector<Formats>(kCols + 1));
    SheetModel m;
    m.setMaxRows(kRows);
    m.setMaxCols(kCols);
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 800; ++step) {
        const int c = pick(1, kCols), r = pick(1, kRows), n = pick(1, 6);
        const int last = std::min(kCols, c + pick(0, kCols));
        const QColor colour = colours[pick(0, 2)];
        switch (pick(0, 6)) {
        case 0:
        case 1:
            m.setBorder(SheetRange(c, r, last, r), spread::BorderTop, spread::BorderStyle::Solid, colour);
            for (int k = c; k <= last; ++k)
                grid[size_t(r)][size_t(k)].top = colour;
            break;
        case 2: {
            // In the bottom row the block shrinks to one row, elsewhere it covers two.
            const int r2 = std::min(kRows, r + 1);
            m.setBackColor(SheetRange(c, r, last, r2), colour);
            for (int row = r; row <= r2; ++row)
                for (int k = c; k <= last; ++k)
                    grid[size_t(row)][size_t(k)].back = colour;
            break;
        }
        case 3: {
            const int to = std::min(kCols, c + 2);
            const bool bold = pick(0, 1) == 1;
            m.setBold(SheetRange(c, r, to, r), bold);
            for (int k = c; k <= to; ++k)
                grid[size_t(r)][size_t(k)].bold = bold;
            break;
        }
        case 4:
            m.setBackColor(c, r, colour);
            grid[size_t(r)][size_t(c)].back = colour;
            break;
        case 5: {
            const int count = std::min(n, kCols - c + 1);
            m.insertColsAt(c, n);
            for (auto &line : grid) {
                // Inserted columns come without border, colour or bold, whatever their neighbours
                // have.
                line.insert(line.begin() + c, size_t(count), Formats());
                line.resize(kCols + 1);
            }
            break;
        }
        case 6: {
            const int count = std::min(n, kCols - c + 1);
            m.deleteCols(c, n);
            for (auto &line : grid) {
                line.erase(line.begin() + c, line.begin() + c + count);
                line.resize(kCols + 1);
            }
            break;
        }
        }
        for (int row = 1; row <= kRows; ++row) {
            for (int col = 1; col <= kCols; ++col) {
                const Formats &f = grid[size_t(row)][size_t(col)];
                const spread::CellBorder top = m.border(col, row, spread::BorderTop);
                ASSERT_EQ(top.style, f.top.isValid() ? spread::BorderStyle::Solid : spread::BorderStyle::None)
                    << "step " << step << " at " << col << "," << row;
                // The colour is compared only where a border was drawn; without one, just the
                // style None is expected.
                if (f.top.isValid()) {
                    ASSERT_EQ(top.color, f.top) << "step " << step << " at " << col << "," << row;
                }
                ASSERT_EQ(m.backColor(col, row), f.back) << "step " << step << " at " << col << "," << row;
                ASSERT_EQ(m.isBold(col, row), f.bold) << "step " << step << " at " << col << "," << row;
            }
        }
    }
}

// A wide row keeps its cells in several storage blocks: what a cut at the end drops stays gone when
// the sheet grows again, and inserts, deletes and whole-row clears reach every block.
TEST(SheetColumnShift, RowsWiderThanOneStorageBlock)
{
    SheetModel m;
    m.setMaxRows(4);
    m.setMaxCols(1000);
    m.setTag(700, 2, "K");
    m.setTag(5, 2, "A");
    m.setBorder(SheetRange(100, 3, 900, 3), spread::BorderTop, spread::BorderStyle::Solid);
    const auto solid = [&m](int col, int row) {
        return m.border(col, row, spread::BorderTop).style == spread::BorderStyle::Solid;
    };
    EXPECT_EQ(m.findTag(2, "K"), 700);
    EXPECT_TRUE(solid(100, 3) && solid(500, 3) && solid(900, 3));
    EXPECT_FALSE(solid(99, 3) || solid(901, 3) || solid(500, 2));

    // Cuts the tag at 700 and the border run 100-900 after column 600. Growing back must bring
    // neither of them.
    m.setMaxCols(600);
    m.setMaxCols(1000);
    EXPECT_EQ(m.tag(700, 2), QString());
    EXPECT_EQ(m.findTag(2, "K"), 0);
    EXPECT_TRUE(solid(600, 3));
    EXPECT_FALSE(solid(601, 3) || solid(900, 3));

    // Rows 2 and 3 become 3 and 4, the last of the four rows, so nothing is lost.
    m.insertRowsAt(1, 1);
    EXPECT_TRUE(solid(500, 4));
    EXPECT_EQ(m.tag(5, 3), QStringLiteral("A"));
    // Takes away 100-300 of the run and moves the remaining 301-600 to 1-300.
    m.deleteCols(1, 300);
    EXPECT_TRUE(solid(1, 4) && solid(300, 4));
    EXPECT_FALSE(solid(301, 4));
    // The run 1-300 moves on to 401-700.
    m.insertColsAt(1, 400);
    EXPECT_TRUE(solid(401, 4) && solid(700, 4));
    EXPECT_FALSE(solid(400, 4) || solid(701, 4));
    // Column -1 addresses the whole row. The columns checked below lie far apart, at both ends of
    // the row and at both ends of the run.
    m.clear(SheetRange(-1, 4));
    for (int col : {1, 401, 700, 1000}) {
        EXPECT_FALSE(solid(col, 4)) << col;
    }
}

} // namespace
