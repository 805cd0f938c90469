/*
 * Checks the sheet model through its public calls: typed values and their texts, layered formats,
 * spans, borders, moves of rows and columns, size limits, locking and change notices. The fixture
 * gives its tests a fresh sheet of 6 columns and 10 rows; one test outside it starts from empty
 * sheets. Cells are addressed column first and from 1, with 0 for the header row or column and -1
 * in a range for a whole row or column. Qt's index() counts from 0 and takes the row first, so
 * cell (2, 5) is index(4, 1).
 */
#include "platform/spread/SheetModel.h"

#include "support/QtPrinters.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace spread;

namespace {

class SheetModelTest : public ::testing::Test
{
protected:
    SheetModelTest()
    {
        m.setMaxCols(6);
        m.setMaxRows(10);
    }
    SheetModel m;
};

TEST_F(SheetModelTest, CellTypesStoreValuesAndShowTexts)
{
    struct Case
    {
        CellType type;
        QVariant written;
        QString text;
        QVariant value;
    };
    // The cases write to one cell without clearing it, so each also has to replace what the one
    // before left. The text "x1" follows a stored 3 and must leave nothing of it. For a check box
    // -1 reads back as 1, and no value at all as 0.
    const Case cases[] = {
        {CellType::Edit, QString("abc"), "abc", QString("abc")},
        {CellType::StaticText, QString("label"), "label", QString("label")},
        {CellType::Number, QString("12.5"), "12.50", 12.5},
        {CellType::Number, 3, "3.00", 3.0},
        {CellType::Number, QString("x1"), "", QVariant()}, // not a number: stays empty
        {CellType::Date, QString("2024-5-1"), "2024-05-01", QVariant()},
        {CellType::Date, QDate(2023, 12, 31), "2023-12-31", QDate(2023, 12, 31)},
        {CellType::CheckBox, -1, "1", 1},
        {CellType::CheckBox, QString("0"), "0", 0},
        {CellType::CheckBox, QVariant(), "0", 0},
        {CellType::ComboBox, QString("b"), "b", QString("b")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        SCOPED_TRACE(c.written.toString().toStdString());
        m.setCellType(2, 3, c.type);
        m.setValue(2, 3, c.written);
        EXPECT_EQ(m.text(2, 3), c.text);
        // The date given as text has only an empty QVariant in the table; its value is compared as
        // a QDate, so the test does not fix the type in which it is read back.
        if (c.type == CellType::Date && c.written.typeId() == QMetaType::QString)
            EXPECT_EQ(m.value(2, 3).toDate(), QDate(2024, 5, 1));
        else
            EXPECT_EQ(m.value(2, 3), c.value);
    }
}

TEST_F(SheetModelTest, NumberDecimalsAndTypeSettingsReadBack)
{
    // A range lists first column, first row, last column, last row. With no decimals 2.6 is shown
    // rounded, not cut.
    m.setCellType({1, 1, 3, 1}, CellType::Number);
    m.setNumberDecimals({1, 1, 3, 1}, 0);
    m.setValue(2, 1, 2.6);
    EXPECT_EQ(m.text(2, 1), "3");

    m.setCellType(4, 2, CellType::Edit);
    m.setEditCharSet({4, 2}, EditCharSet::Digits);
    m.setEditMaxLength({4, 2}, 10);
    m.setEditMultiLine({4, 2}, true);
    m.setComboList({5, 2}, {"x", "y"});
    m.setButtonText({6, 2}, "Go");
    EXPECT_EQ(m.editCharSet(4, 2), EditCharSet::Digits);
    EXPECT_EQ(m.editMaxLength(4, 2), 10);
    EXPECT_TRUE(m.isEditMultiLine(4, 2));
    EXPECT_EQ(m.comboList(5, 2), QStringList({"x", "y"}));
    EXPECT_EQ(m.buttonText(6, 2), "Go");
    EXPECT_EQ(m.editMaxLength(4, 3), 0) << "settings stay on their cell";
}

TEST_F(SheetModelTest, TagsNotesAndHeaders)
{
    m.setTag(2, 5, "FieldName");
    m.setNote(2, 5, "a note");
    m.setText(3, 0, "Caption");
    m.setTag(3, 0, "field3");
    EXPECT_EQ(m.tag(2, 5), "FieldName");
    EXPECT_EQ(m.text(2, 5), "") << "a tag is not shown";
    EXPECT_EQ(m.note(2, 5), "a note");
    EXPECT_EQ(m.tag(3, 0), "field3");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Caption");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "A");
    EXPECT_EQ(m.headerData(4, Qt::Vertical).toString(), "5");
    EXPECT_EQ(m.data(m.index(4, 1), Qt::ToolTipRole).toString(), "a note");
}

// Formats for the sheet, a column, a row or a cell compete by time of writing, not by how narrow
// they are. Cell (2, 4) turns yellow with column 2, green with row 4, then blue with column 2
// again, while (1, 4) stays green because column 2 does not reach it.
TEST_F(SheetModelTest, LaterFormatWinsOverEarlierLayers)
{
    m.setBackColor({-1, -1}, Qt::white);
    m.setBackColor({2, -1}, Qt::yellow); // column 2
    m.setBackColor({-1, 4}, Qt::green);  // row 4, after the column: wins in (2,4)
    m.setBackColor(3, 4, Qt::red);       // one cell
    EXPECT_EQ(m.backColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(m.backColor(2, 1), QColor(Qt::yellow));
    EXPECT_EQ(m.backColor(2, 4), QColor(Qt::green));
    EXPECT_EQ(m.backColor(3, 4), QColor(Qt::red));

    m.setBackColor({2, -1}, Qt::blue); // the column again, after the row: wins in (2,4) now
    EXPECT_EQ(m.backColor(2, 4), QColor(Qt::blue));
    EXPECT_EQ(m.backColor(1, 4), QColor(Qt::green));

    m.setBackColor({-1, -1}, Qt::gray); // the whole sheet overrides everything
    EXPECT_EQ(m.backColor(3, 4), QColor(Qt::gray));
    EXPECT_FALSE(m.backColor(3, 0).isValid()) << "headers keep their own look";
}

TEST_F(SheetModelTest, WholeColumnFormatReachesRowsAddedLater)
{
    // Both formats are set while the sheet has 10 rows and read at row 50, so they have to be kept
    // for the column and the sheet, not only written into the cells present.
    m.setCellType({3, -1}, CellType::CheckBox);
    m.setLocked({-1, -1}, true);
    m.setMaxRows(50);
    EXPECT_EQ(m.cellType(3, 50), CellType::CheckBox);
    EXPECT_EQ(m.cellType(2, 50), CellType::Edit);
    EXPECT_TRUE(m.isLocked(1, 50));
}

// Uses no fixture because the formats must be set while one dimension is still 0 and the sheet has
// no cell to carry them.
TEST(SheetModelEmpty, WholeColumnAndRowFormatsOfAnEmptySheetReachWhatComesLater)
{
    const struct
    {
        const char *name;
        int cols, rows;
        SheetRange range;
    } cases[] = {
        {"columns of a sheet without rows", 4, 0, {2, -1}},
        {"rows of a sheet without columns", 0, 4, {-1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setMaxCols(c.cols);
        m.setMaxRows(c.rows);
        m.setCellType(c.range, CellType::CheckBox);
        m.setMaxCols(4);
        m.setMaxRows(4);
        // Cell (2, 2) lies in column 2 and in row 2, so one check serves both cases; (3, 3) lies
        // in neither and keeps the default type.
        EXPECT_EQ(m.cellType(2, 2), CellType::CheckBox);
        EXPECT_EQ(m.cellType(3, 3), CellType::Edit);
    }
}

TEST_F(SheetModelTest, BoldKeepsTheRestOfEachCellsFont)
{
    QFont f("Serif");
    f.setPointSize(17);
    m.setFont(2, 2, f);
    // The range mixes a cell that has its own font with cells that have none, so bold has to be
    // merged cell by cell; one font written over the range would lose the 17 points.
    m.setBold({1, 1, 3, 3}, true);
    EXPECT_TRUE(m.isBold(2, 2));
    EXPECT_TRUE(m.isBold(1, 1));
    EXPECT_EQ(m.font(2, 2).pointSize(), 17);
    EXPECT_EQ(m.font(2, 2).family(), f.family());
    EXPECT_FALSE(m.isBold(4, 4));
}

TEST_F(SheetModelTest, BordersPerSideAndOutline)
{
    m.setBorder({2, 2}, BorderRight | BorderBottom, BorderStyle::FineSolid, Qt::blue);
    EXPECT_EQ(m.border(2, 2, BorderRight), (CellBorder{BorderStyle::FineSolid, Qt::blue}));
    EXPECT_EQ(m.border(2, 2, BorderBottom).style, BorderStyle::FineSolid);
    EXPECT_EQ(m.border(2, 2, BorderLeft).style, BorderStyle::None);

    // An outline draws only the outer edges of its range: corner (1, 5) gets left and top, (2, 7)
    // on the lower edge gets the bottom alone, and (2, 6) in the middle gets nothing.
    m.setOutline({1, 5, 3, 7}, BorderStyle::Solid);
    struct Case
    {
        int col, row;
        bool left, right, top, bottom;
    };
    const Case cases[] = {
        {1, 5, true, false, true, false},  {3, 5, false, true, true, false}, {2, 6, false, false, false, false},
        {1, 7, true, false, false, true},  {3, 7, false, true, false, true}, {2, 7, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(m.border(c.col, c.row, BorderLeft).style == BorderStyle::Solid, c.left);
        EXPECT_EQ(m.border(c.col, c.row, BorderRight).style == BorderStyle::Solid, c.right);
        EXPECT_EQ(m.border(c.col, c.row, BorderTop).style == BorderStyle::Solid, c.top);
        EXPECT_EQ(m.border(c.col, c.row, BorderBottom).style == BorderStyle::Solid, c.bottom);
    }
}

TEST_F(SheetModelTest, SpansAreFoundFromAnyOfTheirCells)
{
    int notices = 0;
    QObject::connect(&m, &SheetModel::spansChanged, [&] { ++notices; });
    // The arguments are first column, first row, column count and row count: 3 columns and 2 rows
    // from (2, 2) end at (4, 3).
    m.addSpan(2, 2, 3, 2);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(m.spanAt(4, 3), SheetRange(2, 2, 4, 3));
    EXPECT_EQ(m.spanAt(2, 2).colCount(), 3);
    EXPECT_EQ(m.spanAt(5, 3), SheetRange(5, 3)) << "a cell outside is its own range";
    EXPECT_TRUE(m.isInSpan(3, 3));

    m.addSpan(4, 3, 2, 1); // overlaps: replaces the first
    EXPECT_EQ(m.spans(), QList<SheetRange>({SheetRange(4, 3, 5, 3)}));
    m.removeSpan(5, 3);
    EXPECT_TRUE(m.spans().isEmpty());
}

TEST_F(SheetModelTest, InsertAndDeleteRowsMoveContentFormatsAndSpans)
{
    for (int r = 1; r <= 10; ++r)
        m.setText(1, r, QString::number(r));
    m.setBackColor(2, 3, Qt::red);
    m.setTag(1, 3, "t3");
    m.addSpan(1, 5, 2, 2);
    m.setRowHeight(4, 30);

    // Two empty rows go in before row 3, and what stood at row r from 3 on moves to r + 2: the
    // height of row 4 is found at 6, the span of rows 5 and 6 at 7 and 8, and old rows 9 and 10
    // fall off.
    m.insertRowsAt(3, 2);
    EXPECT_EQ(m.maxRows(), 10) << "the row count stays";
    EXPECT_EQ(m.text(1, 2), "2");
    EXPECT_EQ(m.text(1, 3), "");
    EXPECT_EQ(m.text(1, 5), "3");
    EXPECT_EQ(m.tag(1, 5), "t3");
    EXPECT_EQ(m.backColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(m.rowHeight(6), 30);
    EXPECT_EQ(m.text(1, 10), "8") << "rows pushed past the end are dropped";
    EXPECT_EQ(m.spanAt(1, 7), SheetRange(1, 7, 2, 8));

    m.deleteRows(3, 2);
    EXPECT_EQ(m.text(1, 3), "3");
    EXPECT_EQ(m.backColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(m.spanAt(1, 5), SheetRange(1, 5, 2, 6));
    EXPECT_EQ(m.text(1, 9), "") << "deleting leaves empty rows at the end";
    EXPECT_EQ(m.maxRows(), 10);

    m.deleteRows(5, 1); // through the span: it shrinks
    EXPECT_EQ(m.spanAt(1, 5), SheetRange(1, 5, 2, 5));
}

TEST_F(SheetModelTest, InsertAndDeleteColumns)
{
    m.setText(1, 1, "a");
    m.setText(2, 1, "b");
    m.setText(2, 0, "B header");
    m.setColWidth(2, 20);
    m.insertColsAt(1, 1);
    EXPECT_EQ(m.text(2, 1), "a");
    EXPECT_EQ(m.text(3, 0), "B header");
    EXPECT_EQ(m.colWidth(3), 20);
    m.deleteCols(1, 2);
    EXPECT_EQ(m.text(1, 1), "b");
    EXPECT_EQ(m.maxCols(), 6);
}

TEST_F(SheetModelTest, CopyRangeCarriesTypesFormatsAndContent)
{
    m.setCellType({2, -1}, CellType::CheckBox); // from the column
    m.setValue(2, 1, 1);
    m.setCellType(3, 1, CellType::Number);
    m.setNumberDecimals({3, 1}, 1);
    m.setValue(3, 1, 4.25);
    m.setForeColor({-1, 2}, Qt::red); // from the row
    m.setText(3, 2, "x");
    m.setTag(3, 2, "tag");
    m.addSpan(2, 2, 2, 1);

    // The source starts at (2, 1) and lands at (4, 6), so each cell moves 2 columns and 5 rows.
    // Column 4 has no check box format and row 7 no red text of its own; both have to arrive with
    // the cells.
    m.copyRange({2, 1, 3, 2}, 4, 6);
    EXPECT_EQ(m.cellType(4, 6), CellType::CheckBox);
    EXPECT_EQ(m.value(4, 6), 1);
    EXPECT_EQ(m.cellType(5, 6), CellType::Number);
    // 4.25 with one decimal becomes 4.3: the half is rounded up, where rounding to even, as printf
    // commonly does, would give 4.2.
    EXPECT_EQ(m.text(5, 6), "4.3");
    EXPECT_EQ(m.foreColor(5, 7), QColor(Qt::red));
    EXPECT_EQ(m.tag(5, 7), "tag");
    EXPECT_EQ(m.spanAt(5, 7), SheetRange(4, 7, 5, 7));
    EXPECT_EQ(m.text(3, 2), "x") << "the source stays";

    // Overlapping: one row down onto itself.
    for (int r = 1; r <= 3; ++r)
        m.setText(1, r, QString::number(r));
    // A plain copy from top to bottom would read row 2 after overwriting it and put 1 in every
    // row, so the copy must not read cells it has already written.
    m.copyRange({1, 1, 1, 3}, 1, 2);
    EXPECT_EQ(m.text(1, 2), "1");
    EXPECT_EQ(m.text(1, 3), "2");
    EXPECT_EQ(m.text(1, 4), "3");
}

TEST_F(SheetModelTest, LastDataRowAndColumnIgnoreFormatsAndTags)
{
    EXPECT_EQ(m.lastDataRow(), 0);
    m.setText(3, 4, "x");
    m.setBackColor(6, 9, Qt::red);
    m.setTag(5, 8, "t");
    EXPECT_EQ(m.lastDataRow(), 4);
    EXPECT_EQ(m.lastDataCol(), 3);
}

TEST_F(SheetModelTest, SizesKeepTheirUnitsAndDefaults)
{
    m.setColWidth(2, 25);
    m.setRowHeight(3, 40);
    EXPECT_EQ(m.colWidth(2), 25);
    EXPECT_EQ(m.rowHeight(3), 40);
    EXPECT_EQ(SheetModel::pixelsFromRowHeight(40), 53);
    EXPECT_EQ(SheetModel::pixelsFromColWidth(25), 202);
    m.setColWidth(-1, 12);
    EXPECT_EQ(m.colWidth(2), 12) << "-1 sets every column";
    m.setMaxCols(8);
    EXPECT_EQ(m.colWidth(8), 12);
}

TEST_F(SheetModelTest, SizesStopAtTheGridLimits)
{
    m.setMaxCols(std::numeric_limits<int>::max());
    EXPECT_EQ(m.maxCols(), SheetModel::kColLimit);
    m.reset(std::numeric_limits<int>::max(), 3);
    EXPECT_EQ(m.maxCols(), SheetModel::kColLimit);
    m.setColWidth(2, 1e300);
    EXPECT_EQ(m.colWidth(2), SheetModel::kColWidthLimit);
    m.setRowHeight(1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.rowHeight(1), SheetModel::kRowHeightLimit);
    // NaN compares false with either bound, so clamping alone would let it through; it has to end
    // as 0.
    m.setRowHeight(2, std::nan(""));
    EXPECT_EQ(m.rowHeight(2), 0);
    m.setMaxRows(std::numeric_limits<int>::max());
    EXPECT_EQ(m.maxRows(), SheetModel::kRowLimit);
}

TEST_F(SheetModelTest, ARaisedColumnLimitLetsTheSheetGrowPastTheWorkbook)
{
    m.setColLimit(std::numeric_limits<int>::max());
    EXPECT_EQ(m.colLimit(), SheetModel::kWideColLimit);
    m.setMaxCols(SheetModel::kColLimit + 600);
    EXPECT_EQ(m.maxCols(), SheetModel::kColLimit + 600);
    m.setTag(SheetModel::kColLimit + 500, 2, "K");
    m.insertColsAt(2, 6);
    EXPECT_EQ(m.tag(SheetModel::kColLimit + 506, 2), "K");
    m.reset(SheetModel::kColLimit + 10, 3);
    EXPECT_EQ(m.maxCols(), SheetModel::kColLimit + 10) << "reset keeps the limit";
    m.setColLimit(20);
    EXPECT_EQ(m.maxCols(), 20) << "a lower limit drops the columns past it";
    m.setMaxCols(30);
    EXPECT_EQ(m.maxCols(), 20);
}

TEST_F(SheetModelTest, UserPathRefusesLockedCellsOnlyWhenProtected)
{
    // The test never turns protection on, so the refusals below show that a new sheet starts
    // protected.
    m.setLocked(2, 2, true);
    const QModelIndex idx = m.index(1, 1);
    EXPECT_FALSE(m.flags(idx) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(idx, "typed"));
    EXPECT_EQ(m.text(2, 2), "");
    m.setText(2, 2, "program"); // the program may always write
    EXPECT_EQ(m.text(2, 2), "program");

    m.setProtect(false);
    EXPECT_TRUE(m.setData(idx, "typed"));
    EXPECT_EQ(m.text(2, 2), "typed");
    EXPECT_TRUE(m.isChanged());
}

TEST_F(SheetModelTest, SuspendedUpdatesNotifyOnceAtTheEnd)
{
    int notices = 0;
    QObject::connect(&m, &QAbstractItemModel::dataChanged, [&] { ++notices; });
    // Suspensions nest: the first endUpdate() closes only the inner one and stays silent, and the
    // second reports the ten writes as one dataChanged.
    m.beginUpdate();
    m.beginUpdate();
    for (int r = 1; r <= 10; ++r)
        m.setText(1, r, "x");
    m.endUpdate();
    EXPECT_EQ(notices, 0);
    m.endUpdate();
    EXPECT_EQ(notices, 1);
}

} // namespace
