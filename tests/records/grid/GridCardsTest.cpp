// The grouped view of a record window: one card per group on the unbound grid, its layout, colours
// and borders, the condition its picture cell carries into the drill-down, and the progress bar.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"

#include "controls/QvPressBar.h"
#include "widgets/SharedPictures.h"

#include <QLabel>

namespace {

using spread::SheetModel;

// There are two ways to a grouped window: groupedWindow has the cards drawn by its first read,
// while readGroups stops before drawing, so that a test can change fields or the progress bar and
// then call ShowCartList itself. The other helpers find cards by their picture cell, the one mark
// each card carries.
class GridCardsTest : public RecordWindowTest
{
protected:
    // A window on USE1 grouped by the fields, its cards drawn by its first read.
    Frm_Grid *groupedWindow(const QString &groupFields)
    {
        Frm_Grid *window = newLedgerWindow();
        window->FormConfig()->GroupS = groupFields;
        // Both settings must be in place before activate, which does the first read; a later
        // change would need another read to show.
        window->FormConfig()->ViewMode = FunForm_cls::ViewModeGrouped;
        activate(window);
        return window;
    }

    // A grouped window whose group rows are read but not yet drawn.
    Frm_Grid *readGroups(const QString &groupFields)
    {
        Frm_Grid *window = newLedgerWindow();
        const std::shared_ptr<FunForm_cls> config = window->FormConfig();
        config->GroupS = groupFields;
        config->ViewMode = FunForm_cls::ViewModeGrouped;
        config->GetGroupData(false);
        // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(config->DataSet, nullptr);
        return window;
    }

    static SheetModel *sheetOf(Frm_Grid *window) { return window->fpSpd_Grid->sheet(); }

    // The group-mark cells of the sheet, rows then columns.
    static QList<spread::SheetPos> pictureCells(Frm_Grid *window)
    {
        QList<spread::SheetPos> cells;
        const SheetModel *sheet = sheetOf(window);
        // Row 0 holds the column headers, so the scan starts at 1. The cache key tells the shared
        // group mark from other pictures, such as those of the ledger's own picture column. Going
        // row by row gives the cards from left to right, then downwards.
        for (int row = 1; row <= sheet->maxRows(); ++row)
            for (int col = 1; col <= sheet->maxCols(); ++col)
                if (sheet->cellType(col, row) == spread::CellType::Picture
                    && sheet->picture(col, row).cacheKey() == gPicView().cacheKey())
                    cells << spread::SheetPos{col, row};
        return cells;
    }

    // The picture cell of the card whose first value is the text (the first such card).
    static spread::SheetPos pictureOf(Frm_Grid *window, const QString &firstValue)
    {
        // The picture lies as many rows below the first value as the group table has fields.
        // Grouped by MC there are two, MC and 数量: the first card has its value at (3, 2) and its
        // picture at (3, 4).
        const int fields = window->FormConfig()->SelTable->Fields_().Count();
        for (const spread::SheetPos &cell : pictureCells(window))
            if (sheetOf(window)->text(cell.col, cell.row - fields) == firstValue)
                return cell;
        // The empty position returned after this failure lets the test run on, but it is already
        // marked as failed.
        ADD_FAILURE() << "no card for " << firstValue.toStdString();
        return {};
    }
};

// Starts from a bound grid with text in a cell and then deletes the rows, so the grouping finds
// nothing. Drawing no cards must still drop the binding, clear the old text and set up the card
// layout.
TEST_P(GridCardsTest, WithoutGroupsTheSheetIsResetGreyAndEmpty)
{
    insertRows(2);
    Frm_Grid *window = openLedger(); // bound first: the cards replace the binding
    SheetModel *sheet = sheetOf(window);
    sheet->setText(1, 1, "left over");
    exec("DELETE FROM USE1");
    window->FormConfig()->GroupS = "MC";
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeGrouped;

    EXPECT_TRUE(window->ShowData());

    EXPECT_EQ(window->fpSpd_Grid->dataSource(), nullptr);
    EXPECT_EQ(window->QvCopt->text(), window->FormConfig()->Caption() + "[0]");
    EXPECT_TRUE(pictureCells(window).isEmpty());
    EXPECT_TRUE(sheet->text(1, 1).isEmpty());
    EXPECT_EQ(sheet->maxCols(), 14);
    // Column 1 is the margin. Each card then takes three columns of 8, 17 and 5 with a gap of 3
    // after it, which puts cards at columns 2, 6 and 10.
    const double widths[] = {3, 8, 17, 5, 3, 8, 17, 5, 3, 8, 17, 5, 3, 10};
    for (int col = 1; col <= 14; ++col)
        EXPECT_EQ(sheet->colWidth(col), widths[col - 1]) << "column " << col;
    EXPECT_EQ(sheet->backColor(1, 1), QColor(128, 128, 128));
    EXPECT_EQ(sheet->backColor(14, 2), QColor(128, 128, 128));
    const spread::SheetSettings &settings = sheet->settings();
    EXPECT_FALSE(settings.colHeadersShown);
    EXPECT_FALSE(settings.rowHeadersShown);
    EXPECT_FALSE(settings.gridShown);
    EXPECT_TRUE(settings.overflow);
}

TEST_P(GridCardsTest, FourGroupsFillOneCardRowAndStartTheNext)
{
    insertRows(4);
    Frm_Grid *window = groupedWindow("MC");
    SheetModel *sheet = sheetOf(window);
    // Height of a card: one row per field plus the picture row, so 2 + 1.
    const int h = window->FormConfig()->SelTable->Fields_().Count() + 1; // MC and 数量
    ASSERT_EQ(h, 3);

    // Three cards fit beside each other. The fourth starts one gap row below the first: 2 + 3 + 1
    // = row 6.
    const struct
    {
        int col, row;
    } cards[] = {{2, 2}, {6, 2}, {10, 2}, {2, 2 + h + 1}};
    QStringList names;
    for (const auto &card : cards) {
        SCOPED_TRACE(testing::Message() << "card at " << card.col << "," << card.row);
        EXPECT_EQ(sheet->text(card.col, card.row), "名称") << "the caption labels the field";
        EXPECT_EQ(sheet->text(card.col, card.row + 1), "数量") << "the count field's name";
        EXPECT_EQ(sheet->text(card.col + 1, card.row + 1), "1");
        EXPECT_TRUE(sheet->text(card.col, card.row + 2).isEmpty());
        EXPECT_EQ(sheet->cellType(card.col + 1, card.row + 2), spread::CellType::Picture);
        EXPECT_EQ(sheet->picture(card.col + 1, card.row + 2).cacheKey(), gPicView().cacheKey());
        // The order of the groups is not assumed: each tag is checked against the name on its own
        // card, and the names are sorted before they are compared.
        const QString name = sheet->text(card.col + 1, card.row);
        names << name;
        EXPECT_EQ(sheet->tag(card.col + 1, card.row + 2), " USE1.MC='" + name + "'");
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"名称1", "名称2", "名称3", "名称4"}));
    EXPECT_EQ(pictureCells(window).size(), 4);
    EXPECT_EQ(window->QvCopt->text(), window->FormConfig()->Caption() + "[4]");
}

// Groups by two fields, so the group table has three and the card is four rows high, rows 2 to 5.
// Cells on the card's edges, inside it and just outside it are probed.
TEST_P(GridCardsTest, CardsTakeTheirColoursAndOutline)
{
    insertRows(1);
    Frm_Grid *window = groupedWindow("MC,SL"); // a card from (2, 2) to (4, 5)
    SheetModel *sheet = sheetOf(window);
    const QColor header(65, 117, 137), label(224, 224, 224), labelText(90, 90, 88), grey(128, 128, 128);
    const struct
    {
        int col, row;
        // An invalid QColor() as the expected fore stands for a cell without a text colour of its
        // own.
        QColor back, fore;
        bool bold;
        spread::HAlign align;
    } cells[] = {
        {2, 2, header, Qt::white, true, spread::HAlign::General},
        {4, 2, header, Qt::white, true, spread::HAlign::General},
        {2, 3, label, labelText, false, spread::HAlign::Right},
        {2, 5, label, labelText, false, spread::HAlign::Right},
        {3, 4, Qt::white, QColor(), false, spread::HAlign::General},
        {4, 5, Qt::white, QColor(), false, spread::HAlign::General},
        {5, 2, grey, QColor(), false, spread::HAlign::General}, // the gap to the next card
        {2, 6, grey, QColor(), false, spread::HAlign::General}, // below the card
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << "," << c.row);
        EXPECT_EQ(sheet->backColor(c.col, c.row), c.back);
        EXPECT_EQ(sheet->foreColor(c.col, c.row), c.fore);
        EXPECT_EQ(sheet->isBold(c.col, c.row), c.bold);
        EXPECT_EQ(sheet->hAlign(c.col, c.row), c.align);
    }

    const spread::CellBorder outline{spread::BorderStyle::Solid, QColor(192, 192, 192)};
    // Sides facing another cell of the same card must carry no line, or the outline would turn
    // into a grid.
    const spread::CellBorder none;
    const struct
    {
        int col, row;
        spread::BorderSide side;
        spread::CellBorder border;
    } borders[] = {
        {2, 2, spread::BorderLeft, outline},  {2, 2, spread::BorderTop, outline},
        {4, 2, spread::BorderRight, outline}, {4, 5, spread::BorderBottom, outline},
        {3, 5, spread::BorderBottom, outline}, {2, 4, spread::BorderLeft, outline},
        {3, 3, spread::BorderLeft, none},     {3, 3, spread::BorderBottom, none},
        {2, 2, spread::BorderRight, none},
    };
    for (const auto &b : borders) {
        SCOPED_TRACE(testing::Message() << "border " << b.side << " of " << b.col << "," << b.row);
        EXPECT_EQ(sheet->border(b.col, b.row, b.side), b.border);
    }
}

// The group rows are read first and the caption is removed before drawing. The SL row then shows
// the field name as its label, and the card's condition names MC alone.
TEST_P(GridCardsTest, AFieldWithoutCaptionShowsItsNameAndAddsNoCondition)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('甲', 7)");
    Frm_Grid *window = readGroups("MC,SL");
    TFields &fields = window->FormConfig()->SelTable->Fields_();
    fields.Item("SL")->setcViewName_str(QString());

    window->ShowCartList(window->FormConfig()->DataSet);

    SheetModel *sheet = sheetOf(window);
    EXPECT_EQ(sheet->text(2, 2), "名称");
    EXPECT_EQ(sheet->text(3, 2), "甲");
    EXPECT_EQ(sheet->text(2, 3), "SL");
    EXPECT_EQ(sheet->text(3, 3), "7");
    // Three fields put the picture at row 2 + 3 = 5. SL with its 7 is missing from the tag.
    EXPECT_EQ(sheet->tag(3, 5), " USE1.MC='甲'");
}

// Clicks a card's picture and counts the records it leads to. The stored texts include an empty
// value, a Null and an apostrophe, which the condition has to express so that it still parses and
// finds the right rows.
TEST_P(GridCardsTest, TheDrillDownFindsTheGroupsRecords)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES (NULL, 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a''b', 3)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('ab', 4)");
    const struct
    {
        const char *value;
        int records;
    } cases[] = {
        {"", 2}, // the empty text and the Null
        {"a'b", 1},
        {"ab", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Frm_Grid *window = groupedWindow("MC");
        // The click goes to a point in the grid, so the grid needs its size and a cell rectangle
        // first.
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        const spread::SheetPos cell = pictureOf(window, QString::fromUtf8(c.value));
        // The empty text and the Null share one card with an empty value, so its condition has to
        // name both; MC='' alone would miss the Null record.
        if (QString::fromUtf8(c.value).isEmpty()) {
            EXPECT_EQ(sheetOf(window)->tag(cell.col, cell.row), " (MC='' OR MC  is null) ");
        }

        RecordWindowClicks::clickGridAt(window, window->fpSpd_Grid->cellRect(cell.col, cell.row).center(), Qt::LeftButton);
        window->waitForCount();

        EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
        ASSERT_NE(window->FormConfig()->DataSet, nullptr);
        EXPECT_EQ(window->FormConfig()->DataSet->RecordCount(), c.records);
        EXPECT_EQ(sheetOf(window)->maxRows(), c.records);
        window->hide();
    }
}

// From a card's records, 分类界面切换 brings back every card, not the opened card alone; a condition
// the window had before the card stays.
TEST_P(GridCardsTest, BackFromACardsRecordsEveryCardShowsAgain)
{
    for (const char *name : {"a", "b", "c"})
        exec(QStringLiteral("INSERT INTO USE1 (MC, SL) VALUES ('%1', 1)").arg(QString::fromUtf8(name)));
    // Group a gets a second record: four records, three cards, and two rows after opening card a.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 2)");
    Frm_Grid *window = groupedWindow("MC");
    RecordWindowClicks::showWithBars(window);
    ASSERT_EQ(pictureCells(window).size(), 3);
    const spread::SheetPos card = pictureOf(window, "a");
    RecordWindowClicks::clickGridCell(window, card.col, card.row);
    window->waitForCount();
    ASSERT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    ASSERT_EQ(sheetOf(window)->maxRows(), 2);

    // The command with id 141 is 分类界面切换. If the card's condition stayed in force, one card would
    // come back in place of three.
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 141));
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeGrouped);
    EXPECT_EQ(pictureCells(window).size(), 3);

    // A condition of the window's own (a filter) is no card's: it stays.
    window->FormConfig()->InputWhere = "USE1.SL = 1";
    // Run twice, once to the records and once back to the cards. The window's own condition has to
    // survive both.
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 141));
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 141));
    EXPECT_EQ(window->FormConfig()->InputWhere, "USE1.SL = 1");
}

// A card's records show on a grid as the window shows its records: headers, grid lines and cells
// without the cards' colours, outlines and pictures.
TEST_P(GridCardsTest, ACardsRecordsShowWithoutTheCardsLook)
{
    for (const char *name : {"a", "b"})
        exec(QStringLiteral("INSERT INTO USE1 (MC, SL) VALUES ('%1', 1)").arg(QString::fromUtf8(name)));
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 2)");
    // An ordinary ledger window gives the look to compare with. Its settings are copied, so
    // nothing done to the second window can change them.
    Frm_Grid *plain = openLedger();
    const spread::SheetSettings usual = sheetOf(plain)->settings();
    const QColor usualBack = sheetOf(plain)->backColor(colOf(plain, "MC"), 1);

    Frm_Grid *window = groupedWindow("MC");
    RecordWindowClicks::showWithBars(window);
    const spread::SheetPos card = pictureOf(window, "a");
    RecordWindowClicks::clickGridCell(window, card.col, card.row);
    window->waitForCount();
    ASSERT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    const SheetModel *sheet = sheetOf(window);
    ASSERT_EQ(sheet->maxRows(), 2);
    EXPECT_TRUE(sheet->settings().colHeadersShown);
    EXPECT_EQ(sheet->settings().rowHeadersShown, usual.rowHeadersShown);
    EXPECT_EQ(sheet->settings().gridShown, usual.gridShown);
    EXPECT_EQ(sheet->text(colOf(window, "MC"), 0), "名称");
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (sheet->isColHidden(col))
                continue;
            EXPECT_EQ(sheet->backColor(col, row), usualBack) << col << "," << row;
            if (col != colOf(window, "TP")) // the ledger's own picture column
                EXPECT_NE(sheet->cellType(col, row), spread::CellType::Picture) << col << "," << row;
        }
    }
    EXPECT_EQ(sheet->text(colOf(window, "MC"), 1), "a");
}

// Two Null numbers form one card with an empty value. The condition is a plain Null test; the text
// field's card also asks for the empty text, which a number column cannot hold.
TEST_P(GridCardsTest, ANumberGroupWithoutValueFindsItsNulls)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('甲', NULL)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('乙', NULL)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('丙', 3)");
    Frm_Grid *window = groupedWindow("SL");
    window->resize(1200, 800);
    window->show();
    QCoreApplication::processEvents();
    // In Qt a null QString equals an empty one, so this finds the card with the empty value.
    const spread::SheetPos cell = pictureOf(window, QString());
    EXPECT_EQ(sheetOf(window)->tag(cell.col, cell.row), " USE1.SL is null");

    RecordWindowClicks::clickGridAt(window, window->fpSpd_Grid->cellRect(cell.col, cell.row).center(), Qt::LeftButton);
    window->waitForCount();

    ASSERT_NE(window->FormConfig()->DataSet, nullptr);
    EXPECT_EQ(window->FormConfig()->DataSet->RecordCount(), 2);
}

// StarPree leaves the bar at 5 and the drawing adds 80 whatever the number of groups. For 3 and 7
// groups 80 does not divide evenly, yet the end must be 85.
TEST_P(GridCardsTest, TheProgressAdvancesByEightyOverTheGroups)
{
    const struct
    {
        int groups;
        bool barShown;
        int end;
    } cases[] = {
        {1, true, 85},
        {3, true, 85},
        {7, true, 85},
        {3, false, 5}, // a hidden bar keeps its value
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups");
        exec("DELETE FROM USE1");
        insertRows(c.groups);
        Frm_Grid *window = readGroups("MC");
        window->StarPree();
        // Hidden after StarPree, so the bar keeps the 5 it was given. The cards are drawn all the
        // same, as the count below shows.
        if (!c.barShown)
            window->QvPBar->hide();
        window->ShowCartList(window->FormConfig()->DataSet);
        EXPECT_EQ(window->QvPBar->Value(), c.end);
        EXPECT_EQ(pictureCells(window).size(), c.groups);
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridCardsTest);
