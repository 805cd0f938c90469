// The designer's own sheet procedures: locks, button cells, cell kinds, grid lines, borders, the
// sheet's setup and binding cells from the field captions written in them.

#include "GridDesBindingTest.h"

#include "platform/spread/SheetFile.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Shared helpers for the tests of the designer's sheet procedures. Those procedures are given no
// range: they act on the sheet's current selection, so a test calls select() first, then the
// procedure, and reads the result from the sheet model. Cells are addressed column first, then
// row, throughout.
class GridDesSheetEditTest : public GridDesBindingTest
{
protected:
    // Earlier blocks are cleared first, so that only the new one is selected. The active cell is
    // the block's top-left corner, and both corners are inclusive: (2, 2, 4, 4) covers nine cells.
    static void select(Frm_GridDes *d, int col, int row, int col2, int row2)
    {
        d->fpSprCell->clearBlocks();
        d->fpSprCell->setActiveCell(col, row);
        d->fpSprCell->selectBlock(spread::SheetRange(col, row, col2, row2));
    }

    // Gives the bound field name of a cell, or a null string where the cell has no binding, so
    // "not bound" can be compared with QString().
    static QString proAt(Frm_GridDes *d, int col, int row)
    {
        const std::shared_ptr<TFieldUIProper> pro = d->EditGrid->CellDBPros()->GetFieldProByColRow(col, row);
        return pro ? pro->FieldName_ : QString();
    }
};

} // namespace

TEST_P(GridDesSheetEditTest, LockingTurnsTheBlockToTheOppositeOfItsFirstCell)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    for (bool firstLocked : {true, false}) {
        SCOPED_TRACE(firstLocked);
        // Makes the block mixed: every cell starts opposite to the first, then (2,2) and (3,3)
        // take the first cell's state. Turning each cell over by itself would leave the block
        // mixed again; the expected result is one state for all nine cells. With a locked first
        // cell, all end unlocked.
        sheet.setLocked(spread::SheetRange(2, 2, 4, 4), !firstLocked);
        sheet.setLocked(2, 2, firstLocked);
        sheet.setLocked(3, 3, firstLocked);
        select(d, 2, 2, 4, 4);
        d->SetCellLock();
        for (int col = 2; col <= 4; ++col) {
            for (int row = 2; row <= 4; ++row) {
                EXPECT_EQ(sheet.isLocked(col, row), !firstLocked) << col << "," << row;
            }
        }
    }
}

TEST_P(GridDesSheetEditTest, ButtonCellsKeepOrTakeTheirTextAndDropTheirTag)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    // The three selected rows start differently: row 6 is already a button with its own text, row
    // 7 is a tagged caption cell, and row 8 is given nothing.
    sheet.setCellType(3, 6, spread::CellType::Button);
    sheet.setButtonText(spread::SheetRange(3, 6), QStringLiteral("确定"));
    sheet.setText(3, 7, QStringLiteral("[#名称]"));
    sheet.setTag(3, 7, keys[0] + ".MC");
    select(d, 3, 6, 3, 8);
    d->SetButtonCells();
    // Expected button texts for rows 6 to 8, indexed by row - 6: the existing button text is kept,
    // the cell's text is taken over, and a cell without text gives an empty button.
    const char *texts[] = {"确定", "[#名称]", ""};
    for (int row = 6; row <= 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet.cellType(3, row), spread::CellType::Button);
        EXPECT_EQ(sheet.buttonText(3, row), texts[row - 6]);
        EXPECT_EQ(sheet.buttonColor(3, row), QColor(255, 255, 255));
        EXPECT_EQ(sheet.hAlign(3, row), spread::HAlign::Left);
        EXPECT_TRUE(sheet.tag(3, row).isEmpty());
    }
}

TEST_P(GridDesSheetEditTest, CellKindsOverTheBlock)
{
    struct Case
    {
        qint16 kind;
        spread::CellType type;
        int pictureFlags;
        const char *checkText;
        // Only kind 1 is expected to be multi-line. Kinds that are not Edit must report false
        // here, just as only the picture kind has flags and only the check box has a text.
        bool multiLine;
    } cases[] = {
        {9, spread::CellType::Picture, spread::PictureStretch, "", false},
        {10, spread::CellType::CheckBox, 0, "选择文字", false},
        {1, spread::CellType::Edit, 0, "", true},
        {0, spread::CellType::Date, 0, "", false},
        {13, spread::CellType::Number, 0, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The designer is opened for each kind, so the attributes checked do not rest on what the
        // previous kind left in the block.
        GridDesBindingStandIn *d = open();
        spread::SheetModel &sheet = sheetOf(d);
        select(d, 2, 9, 3, 10);
        d->SetCellType(c.kind);
        for (int col = 2; col <= 3; ++col) {
            for (int row = 9; row <= 10; ++row) {
                EXPECT_EQ(sheet.cellType(col, row), c.type);
                EXPECT_EQ(sheet.pictureFlags(col, row), c.pictureFlags);
                EXPECT_EQ(sheet.checkText(col, row), c.checkText);
                EXPECT_EQ(sheet.isEditMultiLine(col, row), c.multiLine);
            }
        }
        // The neighbours just right of the block and just below it show that the kind stops at the
        // block's edges.
        EXPECT_EQ(sheet.cellType(4, 9), spread::CellType::Edit) << "outside the block";
        EXPECT_EQ(sheet.cellType(2, 11), spread::CellType::Edit);
    }
}

// Each switch turns its setting over; the settings go into the saved layout and come back.
TEST_P(GridDesSheetEditTest, GridLineSwitchesAreKeptWithTheLayout)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    // Writes the three settings as one short string: "HV_" is both directions on and not dotted,
    // "--." is both off and dotted.
    const auto switches = [](const spread::SheetModel &s) {
        return QStringLiteral("%1%2%3").arg(s.settings().gridHorizontal ? "H" : "-",
                                            s.settings().gridVertical ? "V" : "-", s.settings().gridDotted ? "." : "_");
    };
    struct Case
    {
        qint16 which;
        // State after the step, which builds on the steps before it because the sheet is kept
        // through the loop. From "HV_", switch 1 gives "-V_", 2 gives "--_" and 3 gives "--."; 0
        // and 4 change nothing. The last three steps turn each setting back.
        const char *after;
    } cases[] = {{1, "-V_"}, {2, "--_"}, {3, "--."}, {0, "--."}, {4, "--."}, {1, "H-."}, {3, "H-_"}, {2, "HV_"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.which);
        d->SetGridLines(c.which);
        EXPECT_EQ(switches(sheet), c.after);
        // A new model for each step, so the settings compared can only have come from the written
        // layout.
        spread::SheetModel back;
        ASSERT_TRUE(spread::SheetFile::read(spread::SheetFile::write(sheet), &back));
        EXPECT_EQ(switches(back), c.after);
    }
}

TEST_P(GridDesSheetEditTest, BordersBySideMaskClearedAndRecoloured)
{
    // One side is written as line style, slash, colour: style 0 is no line, 1 is solid and 3 is
    // dotted.
    const QString none = "0/#000000";
    const QString black = "1/#000000";
    struct Case
    {
        const char *what;
        // Bits for the sides of each cell: 1 left, 2 right, 4 top, 8 bottom, so 15 is all four. 16
        // is separate and draws only round the block: (2,2) gets its top and left, (3,3) its
        // bottom and right.
        qint32 mask;
        bool clear;
        // The sides (bottom top left right) of the block's top-left cell (2,2) and of its inner
        // bottom-right cell (3,3).
        QString first, inner;
    } cases[] = {
        {"left", 1, false, none + " " + none + " " + black + " " + none, none + " " + none + " " + black + " " + none},
        {"right", 2, false, none + " " + none + " " + none + " " + black, none + " " + none + " " + none + " " + black},
        {"top", 4, false, none + " " + black + " " + none + " " + none, none + " " + black + " " + none + " " + none},
        {"bottom", 8, false, black + " " + none + " " + none + " " + none, black + " " + none + " " + none + " " + none},
        {"all", 15, false, black + " " + black + " " + black + " " + black, black + " " + black + " " + black + " " + black},
        {"outline", 16, false, none + " " + black + " " + black + " " + none, black + " " + none + " " + none + " " + black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GridDesBindingStandIn *d = open();
        select(d, 2, 2, 3, 3);
        // kNoBorderColour selects drawing or clearing by the mask. Passing a real colour instead,
        // as further down, recolours existing lines.
        d->SetCellBorders(c.mask, c.clear, GridDesBindingStandIn::kNoBorderColour);
        EXPECT_EQ(bordersOf(d, 2, 2), c.first);
        EXPECT_EQ(bordersOf(d, 3, 3), c.inner);
        EXPECT_EQ(bordersOf(d, 4, 4), none + " " + none + " " + none + " " + none);
    }

    // Clearing takes every line off the block; recolouring, black included, changes only the
    // colour of the lines there are.
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    select(d, 2, 2, 3, 3);
    // All sides are drawn first, so that the clearing call with the same mask has lines to remove.
    d->SetCellBorders(15, false, GridDesBindingStandIn::kNoBorderColour);
    d->SetCellBorders(15, true, GridDesBindingStandIn::kNoBorderColour);
    EXPECT_EQ(bordersOf(d, 2, 2), none + " " + none + " " + none + " " + none);
    EXPECT_EQ(bordersOf(d, 3, 3), none + " " + none + " " + none + " " + none);
    // Two single lines of different styles: the recolouring must keep dotted as 3 and solid as 1,
    // and must leave the other sides without a line.
    sheet.setBorder(spread::SheetRange(2, 2), spread::BorderTop, spread::BorderStyle::Dot, QColor(0, 128, 0));
    sheet.setBorder(spread::SheetRange(3, 3), spread::BorderRight, spread::BorderStyle::Solid, QColor(0, 128, 0));
    struct Colour
    {
        // The colour has red in its lowest byte, so 0x0000FF is #ff0000. The value 0 is real black
        // and must not be taken for "no colour", which with mask 15 would draw lines on all sides.
        qint32 vb;
        const char *name;
    } colours[] = {{0x0000FF, "#ff0000"}, {0, "#000000"}};
    for (const Colour &colour : colours) {
        SCOPED_TRACE(colour.name);
        d->SetCellBorders(15, false, colour.vb);
        EXPECT_EQ(bordersOf(d, 2, 2), none + " 3/" + colour.name + " " + none + " " + none);
        EXPECT_EQ(bordersOf(d, 3, 3), none + " " + none + " " + none + " 1/" + colour.name);
        // A cell of the block without lines gets none from recolouring, although the mask names
        // all four sides.
        EXPECT_EQ(bordersOf(d, 3, 2), none + " " + none + " " + none + " " + none);
    }
}

TEST_P(GridDesSheetEditTest, TheSheetIsSetUpForANewFormOrToItsData)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    d->realInitSheetLayout(true);
    EXPECT_EQ(sheet.maxCols(), 20);
    EXPECT_EQ(sheet.maxRows(), 50);
    // The two opposite corners stand for the whole 20 by 50 sheet being multi-line.
    EXPECT_TRUE(sheet.isEditMultiLine(20, 50));
    EXPECT_TRUE(sheet.isEditMultiLine(1, 1));
    EXPECT_FALSE(sheet.settings().overflow);
    EXPECT_EQ(d->fpSprCell->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(d->fpSprCell->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(d->fpSprCell->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Overflow is switched on and the rows raised to 60, so the checks below can pass only if the
    // second call resets them. The text at column 8, row 30 sets the expected size, five beyond it
    // each way: 8 + 5 = 13 columns and 30 + 5 = 35 rows.
    sheet.setOverflow(true);
    sheet.setMaxRows(60);
    sheet.setText(8, 30, QStringLiteral("末"));
    d->realInitSheetLayout(false);
    EXPECT_EQ(sheet.maxRows(), 35);
    EXPECT_EQ(sheet.maxCols(), 13);
    EXPECT_FALSE(sheet.settings().overflow);
}

// Cells whose text is a field caption in "[#...]" are bound to the first data set's field of that
// caption; their text and tag stay.
TEST_P(GridDesSheetEditTest, CaptionCellsAreBoundToTheirFields)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    // A blank (1,1) cannot be read as a caption, so it adds nothing to the count of bindings
    // checked below.
    sheet.setText(1, 1, QString());
    struct Case
    {
        int col, row;
        const char *text;
        // Index into keys of the data set expected. A caption alone goes to set 0, while a name
        // before the dot picks the set, as "[#客户.名称]" does with set 1. Spaces round the caption
        // are ignored. An unknown caption, a missing bracket or text after the bracket leaves the
        // cell unbound.
        int set; // -1: left alone
        const char *column;
    } cases[] = {
        {3, 2, "[#  名称 ]", 0, "MC"},
        {4, 2, "[#金额]", 0, "JE"},
        {3, 6, "[#客户.名称]", 1, "MC"},
        {5, 6, "[#物品.金额]", 0, "JE"},
        {6, 7, "[#未知]", -1, ""},
        {7, 7, "名称", -1, ""},
        {7, 8, "[#名称]x", -1, ""},
    };
    for (const Case &c : cases) {
        sheet.setText(c.col, c.row, QString::fromUtf8(c.text));
        sheet.setTag(c.col, c.row, QStringLiteral("mark"));
    }
    // Bindings are counted as a difference, since the opened form may have some already. Four
    // cases bind; the JE field of set 0 is in two of them and counts once for each cell.
    const qint32 before = d->EditGrid->CellDBPros()->Count();
    d->GetCellproByGrid();
    int bound = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(proAt(d, c.col, c.row), c.set < 0 ? QString() : keys[c.set] + "." + c.column);
        EXPECT_EQ(sheet.text(c.col, c.row), QString::fromUtf8(c.text));
        EXPECT_EQ(sheet.tag(c.col, c.row), "mark");
        bound += c.set >= 0;
    }
    EXPECT_EQ(d->EditGrid->CellDBPros()->Count(), before + bound);
    // The node name has the row first: this is the cell at column 3, row 6.
    EXPECT_TRUE(d->TreeNodeExists("R6-C3"));
    // The unknown caption is passed over silently, with no message box and no logged error.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
}

// GoogleTest expands parameterised tests at start-up, so the TEST_P bodies after this line are run
// on the engines as well.
KORVANE_INSTANTIATE_ON_ENGINES(GridDesSheetEditTest);

// A text cell of the form takes what is typed as a text box does: the text shows in its editor as it
// is typed, with no scroll arrows in the way, and Return takes it into the cell.
TEST_P(GridDesSheetEditTest, ATextCellTakesTypedTextOnReturn)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    d->realInitSheetLayout(true);
    ASSERT_TRUE(sheet.isEditMultiLine(3, 8));
    const QRect cell = d->fpSprCell->cellRect(3, 8);
    ASSERT_TRUE(doubleClickAt(d->fpSprCell, cell.center()));
    // The editor is reached through the keyboard focus, which the double click must have moved
    // into it.
    auto *editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(typeKeys(editor, QStringLiteral("入库单")));
    EXPECT_FALSE(editor->verticalScrollBar()->isVisible());
    EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
    // The typed line lies inside the editor, not scrolled out of it.
    const QRect caret = editor->cursorRect();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), editor->viewport()->height());

    // A plain text edit would normally start a new line on Return. Here the key ends the editing,
    // and the stored text has no line break although the cell is multi-line.
    ASSERT_TRUE(pressKey(editor, Qt::Key_Return));
    EXPECT_EQ(sheet.text(3, 8), QStringLiteral("入库单"));
    EXPECT_FALSE(d->fpSprCell->isEditing());
}

TEST_P(GridDesSheetEditTest, AFilledCellIsReplacedByTypingEditedByF2OrADoubleClickAndClearedByDelete)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    d->realInitSheetLayout(true);
    enum class Start { Click, F2, DoubleClick, Delete };
    const struct
    {
        const char *name;
        Start start;       // on the filled cell
        const char *typed; // then typed
        const char *kept;  // after Return
    } cases[] = {
        {"typing replaces", Start::Click, "abc", "abc"},
        {"F2 edits at the end", Start::F2, "abc", "序号abc"},
        {"a double click edits", Start::DoubleClick, "", "序号"},
        {"Delete clears", Start::Delete, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cells are written again for each case, because the loop keeps one sheet. The cell
        // below would show whether a key, Return above all, had reached the wrong cell.
        sheet.setText(3, 8, QStringLiteral("序号"));
        sheet.setText(3, 9, QStringLiteral("下一格"));
        const QPoint at = d->fpSprCell->cellRect(3, 8).center();
        if (c.start == Start::DoubleClick) {
            ASSERT_TRUE(doubleClickAt(d->fpSprCell, at));
        } else {
            ASSERT_TRUE(clickAt(d->fpSprCell, at));
            // F2 and Delete act on the cell that the click has just made current, so they go to
            // the sheet itself. In the plain click case typing follows at once and replaces the
            // text.
            if (c.start != Start::Click) {
                ASSERT_TRUE(pressKey(d->fpSprCell, c.start == Start::F2 ? Qt::Key_F2 : Qt::Key_Delete));
            }
        }
        const QString typed = QString::fromUtf8(c.typed);
        if (!typed.isEmpty()) {
            ASSERT_TRUE(typeKeys(QApplication::focusWidget(), typed));
        }
        // The focus is looked up again, since typing may have opened an editor that now holds it.
        // Return is sent even where nothing was typed: after a double click it must keep the text,
        // and after Delete the cell must stay empty.
        ASSERT_TRUE(pressKey(QApplication::focusWidget(), Qt::Key_Return));
        EXPECT_EQ(sheet.text(3, 8), QString::fromUtf8(c.kept));
        EXPECT_EQ(sheet.text(3, 9), QStringLiteral("下一格")) << "the cell below keeps its text";
        EXPECT_FALSE(d->fpSprCell->isEditing());
    }
}
