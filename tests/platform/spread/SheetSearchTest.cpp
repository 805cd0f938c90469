// The sheet's text searches along a row and down a column.

#include "platform/spread/SheetModel.h"

#include <gtest/gtest.h>

using namespace spread;

namespace {

// A 4 x 4 sheet holding "Abc" at (2,1), (4,1), (1,3) and (3,4), a number at (2,2), headers in row 0.
class SheetSearchTest : public ::testing::Test
{
protected:
    SheetSearchTest()
    {
        m.setMaxCols(4);
        m.setMaxRows(4);
        for (int col = 1; col <= 4; ++col)
            m.setText(col, 0, QStringLiteral("abc列%1").arg(col));
        m.setText(2, 1, "xAbcx");
        m.setText(4, 1, "ABC");
        m.setText(1, 3, "abc");
        m.setText(3, 4, "  Abc  ");
        m.setCellType(2, 2, CellType::Number);
        m.setValue(2, 2, 12.5);
    }
    SheetModel m;
};

TEST_F(SheetSearchTest, RowSearchFindsTheFirstCellAfterTheStart)
{
    struct Case
    {
        int row, start, end;
        QString word;
        int found;
    };
    const Case cases[] = {
        {1, 0, -1, "abc", 2},  // from the first column, case ignored, part of the text
        {1, 2, -1, "abc", 4},  // the start column itself is not examined
        {1, 4, -1, "abc", -1}, // nothing after the last column
        {1, 0, 3, "abc", 2},
        {1, 2, 3, "abc", -1},  // the end column bounds the search
        {1, 3, 4, "abc", 4},   // ...and is examined
        {1, 0, 99, "abc", 2},  // an end past the sheet is the last column
        {3, 0, -1, "ABC", 1},
        {2, 0, -1, "12.5", 2}, // a number cell by the text it shows
        {2, 0, -1, "abc", -1},
        {1, 0, -1, "", -1},    // an empty word is nowhere
        {0, 0, -1, "列3", 3},  // the header row when asked for
        {5, 0, -1, "abc", -1}, // no such row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.start << "," << c.end << "," << c.word.toStdString());
        EXPECT_EQ(m.searchRow(c.row, c.start, c.end, c.word), c.found);
    }
}

TEST_F(SheetSearchTest, ColumnSearchFindsTheFirstCellAfterTheStart)
{
    struct Case
    {
        int col, start, end;
        QString word;
        int found;
    };
    const Case cases[] = {
        {1, 0, -1, "abc", 3},
        {1, 3, -1, "abc", -1}, // the start row itself is not examined
        {1, 2, 3, "abc", 3},   // the end row is examined
        {1, 0, 2, "abc", -1},
        {3, 0, -1, "abc", 4},  // blanks around the text do not matter
        {3, 1, 99, "abc", 4},
        {2, 0, -1, "ABC", 1},
        {2, 1, -1, "12.50", 2},
        {4, 1, -1, "abc", -1},
        {2, 0, -1, "", -1},
        {5, 0, -1, "abc", -1}, // no such column
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.start << "," << c.end << "," << c.word.toStdString());
        EXPECT_EQ(m.searchCol(c.col, c.start, c.end, c.word), c.found);
    }
}

} // namespace
