// The batch change window on a record window in the main window's pane: its sheet, the mouse, the
// value box and the formula frame, the run of "修改" in browse and select mode, "保存修改" and
// " 选择行"; on both engines.

#include "EditRowsTest.h"

#include "platform/msgbox/MessageBoxService.h"
#include "records/grid/RecordingUser.h"

#include "core/Twips.h"
#include "core/VbColor.h"
#include "ledger/TField.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "controls/QvPressBar.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QTimer>

namespace {

// Shown in a value cell that has no entry. Tests compare the cell text with it to see that a block
// is back at its starting state.
const QString kPrompt = QStringLiteral("请输入更改内容-->");

// Counts the events of one type that the watched object receives.
class EventCounter : public QObject
{
public:
    // The counter is only borrowed: the int must outlive this filter, which writes through the
    // pointer on each matching event.
    EventCounter(QEvent::Type type, int *count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        // False lets the event go on to the watched object, so counting paints does not stop the
        // widget from painting.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

// The text colour of a value cell without an entry. Tests also use it the other way round: a value
// cell whose colour differs from this one has accepted an entry, even when that entry is an empty
// text.
QColor promptColour()
{
    return vb::colorFromVb(0x8000000A);
}

// A function object over a column set made for the case, on the ledger window's data.
std::shared_ptr<FunForm_cls> configOver(const QString &mainTable, const QList<std::tuple<QString, QString, qint16, QString, bool>> &fields)
{
    auto config = std::make_shared<FunForm_cls>();
    config->setCaption("物品");
    config->setMainTable(mainTable);
    config->SelTable = std::make_shared<TTable_Cls>();
    // Each tuple becomes one field. The last but one argument joins table and column, so SL of
    // USE1 is registered as "USE1.SL", while the table is passed once more by itself for the
    // comparison with the main table.
    for (const auto &[column, caption, type, table, mustInput] : fields)
        config->SelTable->Fields_().Add(column, caption, type, 0, false, QString(), false, true, false, mustInput,
                                        QString(), 5, table + "." + column, table);
    return config;
}

class EditRowsLayoutTest : public EditRowsTest
{
};

// Reads the sheet right after the set-up. Column 1 is a margin, then each field takes a block of
// four columns: caption, value, value picture and formula picture. Three blocks and the margin
// make 1 + 3 * 4 = 13 columns, and the two rows are the title and one row of blocks.
TEST_P(EditRowsLayoutTest, TheSheetHoldsThreeBlocksARowOfTheMainTablesFields)
{
    insertRows(2);
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    const spread::SheetModel &sheet = *edit->fpSpdView->sheet();

    EXPECT_EQ(sheet.maxCols(), 13);
    EXPECT_EQ(sheet.maxRows(), 2);
    EXPECT_EQ(sheet.text(2, 1), "物品  批量处理");
    EXPECT_TRUE(sheet.isBold(2, 1));
    EXPECT_EQ(sheet.backColor(9, 1), vb::colorFromVb(0xFF8080));
    EXPECT_EQ(sheet.font(5, 2).pointSize(), 12);
    // Sheet columns count from 1 and the array from 0, hence col - 1 below. After the margin of 2,
    // the group 15, 20, 2, 2 repeats once for each block.
    const double widths[] = {2, 15, 20, 2, 2, 15, 20, 2, 2, 15, 20, 2, 2};
    for (int col = 1; col <= 13; ++col)
        EXPECT_EQ(sheet.colWidth(col), widths[col - 1]) << col;
    const struct {
        int col;
        const char *caption;
        const char *column;
    } blocks[] = {{NameCol, "名称=", "MC"}, {CountCol, "数量=", "SL"}, {DateCol, "日期=", "RQ"}};
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(sheet.text(b.col, 2), b.caption);
        EXPECT_EQ(sheet.hAlign(b.col, 2), spread::HAlign::Right);
        EXPECT_EQ(sheet.foreColor(b.col, 2), vb::colorFromVb(0x800000));
        EXPECT_EQ(sheet.text(b.col + 1, 2), kPrompt);
        EXPECT_EQ(sheet.foreColor(b.col + 1, 2), promptColour());
        EXPECT_EQ(sheet.backColor(b.col + 1, 2), QColor(Qt::white));
        EXPECT_EQ(sheet.border(b.col + 1, 2, spread::BorderBottom).style, spread::BorderStyle::Solid);
        // Only the value cell is typed into.
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(sheet.isUserEditable(b.col + i, 2), i == 1) << i;
        // The value cell and both picture cells carry the bare column name while there is no
        // entry. An entry later extends the value cell's tag to the form "MC=VInput_...", so a tag
        // without "=" means that the field is left alone.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(sheet.tag(b.col + i, 2), b.column);
        // Equal cache keys mean that the cell shares the picture's pixel data and does not hold a
        // separately made lookalike.
        EXPECT_EQ(sheet.picture(b.col + 2, 2).cacheKey(), gPicEdit().cacheKey());
        EXPECT_EQ(sheet.picture(b.col + 3, 2).cacheKey(), gPicFormula().cacheKey());
    }
    EXPECT_TRUE(edit->FrA->isHidden());
    EXPECT_TRUE(edit->PicInput_->isHidden());
    EXPECT_FALSE(edit->QvBut_DBSave->isEnabled());
    EXPECT_TRUE(edit->QvBut_Save->isHidden());
}

// Sets the same window up again with one column set after another, so each case also shows that
// nothing of the previous layout stays behind.
TEST_P(EditRowsLayoutTest, TheFieldsOfferedAndTheHeightReturnedFollowTheColumnSet)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    using F = std::tuple<QString, QString, qint16, QString, bool>;
    // The row count is the title row plus one row for every three fields offered, rounded up. Four
    // fields give 1 + 2 = 3 rows. In the second case the autonumber is dropped and two fields are
    // left, which gives 1 + 1 = 2. With no field left only the title row remains.
    const struct {
        const char *name;
        QString mainTable;
        QList<F> fields;
        int rows;
        QStringList captions; // row 2's and row 3's caption cells, "" where none
        QList<qint64> colours;
    } cases[] = {
        {"no field left: autonumber, binary and another table's",
         "USE1",
         {F{"ID_XH", "序号", -6, "USE1", false}, F{"TP", "图片", -4, "USE1", false}, F{"BM", "部门", -2, "USE2", false}},
         1,
         {"", "", "", "", "", ""},
         {}},
        {"an empty main table offers other tables' fields too",
         "",
         {F{"ID_XH", "序号", -6, "USE1", false}, F{"BM", "部门", -2, "USE2", false}, F{"MC", "名称", -2, "USE1", true}},
         2,
         {"部门=", "名称=", "", "", "", ""},
         {0x800000, 0x000080}},
        {"four fields: a second row with one block",
         "USE1",
         {F{"A", "甲", -2, "USE1", false}, F{"B", "乙", 0, "USE1", true}, F{"C", "丙", -1, "USE1", false},
          F{"D", "丁", -5, "USE1", false}},
         3,
         {"甲=", "乙=", "丙=", "丁=", "", ""},
         {0x800000, 0x000080, 0x800000, 0x800000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 height = edit->SetViewTable(configOver(c.mainTable, c.fields), grid);
        const spread::SheetModel &sheet = *edit->fpSpdView->sheet();
        ASSERT_EQ(sheet.maxRows(), c.rows);
        double rowTwips = 0;
        for (int row = 1; row <= sheet.maxRows(); ++row)
            rowTwips += sheet.rowHeight(row) * 20;
        // Row heights are in points and a point is 20 twips, so a row of 15 points adds 300. The
        // sum is kept as a double and rounded once, after the fixed 300 and 1800 twips are added,
        // so that fractions of single rows do not pile up.
        EXPECT_EQ(height, qRound(rowTwips + 300 + 1800));
        QStringList captions;
        QList<qint64> colours;
        for (int row = 2; row <= 3; ++row)
            for (int col : {NameCol, CountCol, DateCol}) {
                // All six caption cells are collected, empty ones included, but a colour only
                // where there is a caption, so the two lists differ in length. A field that must
                // be filled in has 0x000080 and the others 0x800000. These values keep red in the
                // low byte, which makes them dark red and dark blue.
                captions << sheet.text(col, row);
                if (!sheet.text(col, row).isEmpty())
                    colours << vb::vbFromColor(sheet.foreColor(col, row));
            }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(colours, c.colours);
    }
}

TEST_P(EditRowsLayoutTest, TheSheetFillsTheWidthAndTheButtonBarTakesTheRest)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    // Taking a widget out of its parent also hides it and makes it a window of its own, so it has
    // to be shown again, and the test has to delete it at the end.
    edit->setParent(nullptr); // out of the pane, so that the test sizes it
    edit->show();
    // Read once before the resizing: the sheet is expected to follow the width only and to keep
    // this height at each size.
    const int sheetHeight = edit->fpSpdView->height();
    const QSize sizes[] = {{900, 300}, {600, 200}, {900, 300}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        // The bar's left edge depends on the width it had before the resize, so that width is read
        // first. Going from 600 back to 900, the bar was 600 - tw(130) wide and its left edge
        // comes to 300 + tw(130). This is why the size 900 appears twice in the list.
        const int barWidth = edit->Pic_BT->width();
        edit->resize(size);
        EXPECT_EQ(edit->fpSpdView->geometry(), QRect(0, 0, size.width() - tw(130), sheetHeight));
        EXPECT_EQ(edit->Pic_BT->geometry(), QRect(size.width() - barWidth, sheetHeight + tw(100),
                                                 size.width() - tw(130), size.height() - sheetHeight - tw(100)));
    }
    // Another view mode lays nothing out.
    edit->FpsBoundView(edit->fpSpdView, *grid->FormConfig()->SelTable, 4, 3, 2, "USE1");
    EXPECT_EQ(edit->fpSpdView->sheet()->text(NameCol, 3), "");
    // No parent is left to delete the window after setParent(nullptr).
    delete edit;
}

// The window is built without SetViewTable, so it has no record window or column set to work on.
// The handlers have to return before they use either, and must leave the log and the save button
// as they were.
TEST_P(EditRowsLayoutTest, BeforeItIsSetUpTheButtonsDoNothing)
{
    Frm_EditRows edit;
    edit.show();
    clickWidget(edit.QvBut_OK);
    // A disabled button ignores clicks. Enabling it makes the click reach the save handler, and
    // its still being enabled afterwards shows that the handler did not go through a save.
    edit.QvBut_DBSave->setEnabled(true);
    clickWidget(edit.QvBut_DBSave);
    clickWidget(edit.QvBut_SElCheck);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(edit.QvBut_DBSave->isEnabled());
    EXPECT_EQ(edit.QvBut_Aut.size(), 10);
    EXPECT_TRUE(edit.QvBut_Aut.first()->isHidden());
}

// The TEST_P cases above have no parameter values of their own. This line gives each of them a run
// per engine.
KORVANE_INSTANTIATE_ON_ENGINES(EditRowsLayoutTest);

// For tests that work on an open batch window over two records. The window is opened in SetUp, so
// a test that needs other rows in the table before the window opens belongs in another fixture.
class EditRowsMouseTest : public EditRowsTest
{
protected:
    void SetUp() override
    {
        EditRowsTest::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function. Without
        // this check the lines below would go on with a database that is not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        insertRows(2);
        grid = openGrid();
        ASSERT_TRUE(grid);
        edit = openBatch(grid);
        ASSERT_TRUE(edit);
    }

    // Both are set in SetUp. A failed assertion there keeps the test body from running, so the
    // tests use the pointers without checking them again.
    Frm_Grid *grid = nullptr;
    Frm_EditRows *edit = nullptr;
};

// A release on a picture opens its editor whichever button was used, and a release elsewhere opens
// none. In both situations the editor that was open before has to close, unless it is the one
// being asked for.
TEST_P(EditRowsMouseTest, EachCellKindAnswersTheButtonReleasedOverIt)
{
    enum Opens { Nothing, InputBox, FormulaFrame };
    const struct {
        const char *name;
        int col;
        int row;
        Qt::MouseButton button;
        Opens opens;
        const char *text; // the cell (2, 2)'s text afterwards
    } cases[] = {
        {"right on the title", 2, 1, Qt::RightButton, Nothing, "名称="},
        {"right on a caption", NameCol, 2, Qt::RightButton, Nothing, "名称="},
        {"right on the value picture", NameCol + 2, 2, Qt::RightButton, InputBox, "名称="},
        {"left on the value picture", NameCol + 2, 2, Qt::LeftButton, InputBox, "名称="},
        {"right on the formula picture", CountCol + 3, 2, Qt::RightButton, FormulaFrame, "名称="},
        {"middle on the formula picture", CountCol + 3, 2, Qt::MiddleButton, FormulaFrame, "名称="},
        {"left on a value cell", CountCol + 1, 2, Qt::LeftButton, Nothing, "名称="},
    };
    // Each case with the value box open before, then with the formula frame open before (both
    // opened on the date's block, whose editors stand clear of the cells clicked).
    for (const auto &c : cases) {
        for (const int opener : {DateCol + 2, DateCol + 3}) {
            SCOPED_TRACE(std::string(c.name) + (opener == DateCol + 2 ? ", box open" : ", frame open"));
            release(edit, opener, 2);
            // Makes sure that an editor really is open first. Otherwise the checks below for a
            // closed one would pass without showing anything.
            ASSERT_TRUE(opener == DateCol + 2 ? edit->PicInput_->isVisible() : edit->FrA->isVisible());
            release(edit, c.col, c.row, c.button);
            EXPECT_EQ(edit->PicInput_->isVisible(), c.opens == InputBox);
            EXPECT_EQ(edit->FrA->isVisible(), c.opens == FormulaFrame);
            // A picture click makes the value cell of its block the active cell. The value picture
            // stands one column to the right of that cell and the formula picture two, hence c.col
            // - 1 and c.col - 2. Other cells become active themselves.
            EXPECT_EQ(edit->fpSpdView->activeCol(),
                      c.opens == InputBox ? c.col - 1 : c.opens == FormulaFrame ? c.col - 2 : c.col);
            EXPECT_EQ(edit->fpSpdView->sheet()->text(NameCol, 2), c.text);
        }
    }
    // The editors open under their value cell, the box 1000 twips and the frame 1500 to its left.
    release(edit, CountCol + 2, 2);
    // cellRect is in the view's coordinates while the editors are placed in the window's, so the
    // point is mapped. bottomLeft is the last pixel line inside the cell, and one more gives the
    // first line below it: a cell at y 40 with height 20 has its bottom at 59, and the editor
    // starts at 60.
    const QRect cell = edit->fpSpdView->cellRect(CountCol + 1, 2);
    const QPoint under = edit->fpSpdView->mapTo(edit, cell.bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(edit->PicInput_->pos(), under - QPoint(tw(1000), 0));
    release(edit, CountCol + 3, 2);
    EXPECT_EQ(edit->FrA->pos(), under - QPoint(tw(1500), 0));
    // The frame keeps the column it was opened for in this property, here SL from the count block.
    EXPECT_EQ(edit->FrA->property("Tag").toString(), "SL");
}

TEST_P(EditRowsMouseTest, ARightReleaseReturnsAnEntryToThePrompt)
{
    enterValue(edit, NameCol, 2, "螺丝");
    enterFormula(edit, CountCol, 2, {"[数量]", "ⅹ", "2"});
    spread::SheetModel &sheet = *edit->fpSpdView->sheet();
    EXPECT_EQ(sheet.tag(NameCol + 1, 2), "MC=VInput_螺丝");
    EXPECT_EQ(sheet.foreColor(NameCol + 1, 2), QColor(Qt::black));
    EXPECT_EQ(sheet.text(CountCol + 1, 2), "[数量] ⅹ 2");
    // The cell shows captions, but its tag holds what the script needs: "[数量]" becomes
    // "Field_USE1.SL", and VAut_ marks a formula where VInput_ marks a typed value. The part
    // before "=" is the column to change.
    EXPECT_EQ(sheet.tag(CountCol + 1, 2), "SL=VAut_Field_USE1.SL ⅹ 2");
    EXPECT_EQ(sheet.foreColor(CountCol + 1, 2), vb::colorFromVb(0x80C0FF));

    const struct {
        const char *name;
        int col;
        const char *tag;
    } cases[] = {
        {"a formula", CountCol + 1, "SL"},
        {"a value", NameCol + 1, "MC"},
        {"a prompt", DateCol + 1, "RQ"},
    };
    // The last case releases the button over a cell that never had an entry, to show that a reset
    // leaves a plain prompt unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        release(edit, c.col, 2, Qt::RightButton);
        EXPECT_EQ(sheet.text(c.col, 2), kPrompt);
        EXPECT_EQ(sheet.tag(c.col, 2), c.tag);
        EXPECT_EQ(sheet.foreColor(c.col, 2), promptColour());
    }
    // All three tags are back to bare column names, so there is no change line to build.
    EXPECT_EQ(edit->BuildChangeLines(1), "");
}

TEST_P(EditRowsMouseTest, ABoxOpenedOnAPromptKeepsItsLastTextAndAnEntrySeedsIt)
{
    enterValue(edit, NameCol, 2, "螺丝");
    release(edit, CountCol + 2, 2);
    // The text is typed but not confirmed, so the count cell keeps its prompt and the draft lives
    // in the box alone. Opening the box on another prompt leaves the draft there, whereas opening
    // it on the name cell replaces it with that cell's entry.
    typeInto(edit->Txt_Input, "未确定");
    release(edit, DateCol + 2, 2); // a prompt
    EXPECT_EQ(edit->Txt_Input->text(), "未确定");
    release(edit, NameCol + 2, 2); // an entry
    EXPECT_EQ(edit->Txt_Input->text(), "螺丝");

    enterFormula(edit, CountCol, 2, {"[数量]", "+", "1"});
    release(edit, DateCol + 3, 2);
    EXPECT_EQ(edit->Txt_account->toPlainText(), "[数量] + 1");
    // This draft is never confirmed. Opening the frame on the count cell loads that cell's formula
    // over it, so the date cell, still a prompt, then shows the count formula and not the draft.
    typeInto(edit->Txt_account, "  [日期] ");
    release(edit, CountCol + 3, 2);
    EXPECT_EQ(edit->Txt_account->toPlainText(), "[数量] + 1");
    release(edit, DateCol + 3, 2);
    EXPECT_EQ(edit->Txt_account->toPlainText(), "[数量] + 1");
}

TEST_P(EditRowsMouseTest, TheFormulaListIsFilledOnceAfterEachSetUp)
{
    release(edit, CountCol + 3, 2);
    // Six fixed items come first, then one for each field except the picture, hence the - 1. Each
    // item shows a caption in brackets and carries the name that goes into the script as its data.
    ASSERT_EQ(edit->ImgComb_Fields->count(), 6 + grid->FormConfig()->SelTable->Fields_().Count() - 1);
    EXPECT_EQ(edit->ImgComb_Fields->itemText(0), "[当天]");
    EXPECT_EQ(edit->ImgComb_Fields->itemData(0).toString(), "Sys_Now");
    EXPECT_EQ(edit->ImgComb_Fields->findText("[图片]"), -1);
    EXPECT_EQ(edit->ImgComb_Fields->itemData(edit->ImgComb_Fields->findText("[数量]")).toString(), "Field_USE1.SL");
    enterValue(edit, NameCol, 2, "螺丝");
    release(edit, CountCol + 3, 2);
    // The formula box holds at most 2000 characters: of the 2100 typed here the last 100 are cut
    // off.
    typeInto(edit->Txt_account, QString(2100, u'x'));
    EXPECT_EQ(edit->Txt_account->toPlainText().size(), 2000);

    // Set up again, for this or another record window: the entries and the list go, the boxes keep
    // their texts.
    edit->SetViewTable(QVariant::fromValue(grid->FormConfig()), grid);
    // A new set-up empties the list, because its items belong to the previous column set. It stays
    // empty until the formula frame is next opened.
    EXPECT_EQ(edit->ImgComb_Fields->count(), 0);
    EXPECT_EQ(edit->fpSpdView->sheet()->tag(NameCol + 1, 2), "MC");
    EXPECT_EQ(edit->BuildChangeLines(1), "");
    EXPECT_EQ(edit->Txt_Input->text(), "螺丝");
    EXPECT_EQ(edit->Txt_account->toPlainText().size(), 2000);
}

TEST_P(EditRowsMouseTest, ThePointerIsAnArrowOverPictureCells)
{
    spread::SheetView *view = edit->fpSpdView;
    const struct {
        int col;
        bool arrow;
    } cases[] = {{NameCol + 2, true}, {NameCol + 1, false}, {DateCol + 3, true}, {NameCol, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.col);
        // The mouse event goes to the viewport, while cellRect is in the view's coordinates.
        // Without the mapping the point would be off by the view's frame.
        const QPoint at = view->viewport()->mapFrom(view, view->cellRect(c.col, 2).center());
        sendMouse(view->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // A widget without a cursor of its own reports an inherited one, which may be an arrow as
        // well. The attribute tells whether the view really set the arrow for this cell.
        EXPECT_EQ(view->viewport()->testAttribute(Qt::WA_SetCursor) && view->viewport()->cursor().shape() == Qt::ArrowCursor,
                  c.arrow);
    }
}

// A value is checked against its field's type, but a formula only against the marks of the script.
// The script separates its parts with "-R-", "\view:" and marks such as "#KV_", so an entry that
// contains one would be split in the wrong place when the script is read.
TEST_P(EditRowsMouseTest, EntriesThatDoNotSuitTheirFieldOrTheScriptAreRefused)
{
    const struct {
        const char *name;
        int col;
        bool formula;
        const char *text;
        bool taken;
        qint32 tipKind; // -1: no balloon
    } cases[] = {
        {"a number field given letters", CountCol, false, "abc", false, 1},
        {"a date field given no date", DateCol, false, "明天", false, 1},
        {"a number field given nothing", CountCol, false, "", true, -1},
        {"a number", CountCol, false, "12.5", true, -1},
        {"a value holding a line end", NameCol, false, "a-R-b", false, 0},
        {"a value holding a caption mark", NameCol, false, "x\\view:y", false, 0},
        {"a formula holding an item mark", NameCol, true, "[数量] #KV_ 1", false, 0},
        {"a formula not checked otherwise", DateCol, true, "[数量] ÷ 0", true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // Puts the cell back to its prompt first, so that the colour check below tells about this
        // case's entry and not an earlier one.
        release(edit, c.col + 1, 2, Qt::RightButton);
        if (c.formula) {
            release(edit, c.col + 3, 2);
            typeInto(edit->Txt_account, QString::fromUtf8(c.text));
            pressEnter(edit->Txt_account);
            EXPECT_EQ(edit->FrA->isVisible(), !c.taken);
        } else {
            release(edit, c.col + 2, 2);
            typeInto(edit->Txt_Input, QString::fromUtf8(c.text));
            clickWidget(edit->QvButInputOK);
            // An accepted entry closes its editor. A refused one leaves it open with the text
            // still in it, to be corrected.
            EXPECT_EQ(edit->PicInput_->isVisible(), !c.taken);
        }
        const spread::SheetModel &sheet = *edit->fpSpdView->sheet();
        EXPECT_EQ(sheet.foreColor(c.col + 1, 2) != promptColour(), c.taken);
        if (c.tipKind < 0) {
            EXPECT_TRUE(messages->tips.isEmpty());
        } else {
            ASSERT_EQ(messages->tips.size(), 1);
            EXPECT_EQ(messages->tips.first().kind, c.tipKind);
        }
    }
    // The later cases use the name and date blocks, so the count cell must still hold the last
    // value it accepted.
    EXPECT_EQ(edit->fpSpdView->sheet()->tag(CountCol + 1, 2), "SL=VInput_12.5");
}

KORVANE_INSTANTIATE_ON_ENGINES(EditRowsMouseTest);

// Opens no window in SetUp, unlike the mouse fixture: several tests first empty the table, add
// thousands of rows or ask for a read-only window.
class EditRowsRunTest : public EditRowsTest
{
protected:
    void SetUp() override
    {
        EditRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insertRows(3);
        // The record with SL 2 keeps no date, so each run over all records also meets an empty
        // field.
        exec("UPDATE USE1 SET RQ = '2024-03-01 00:00:00' WHERE SL <> 2");
        exec("CREATE TABLE AUD1 (A_XH INTEGER PRIMARY KEY AUTOINCREMENT, A_MC VarWChar(255))");
        // Ties changes of USE1 to the table AUD1: C1 and F1 pair the audit column A_MC with the
        // field MC. Saving then has to add one row with the new name for each record whose name
        // changed.
        conn->ExecuteBound("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES (?1, ?2)",
                           {QStringLiteral("TableFieldChangeSUSE1"), QStringLiteral("MTableName_=AUD1;LockField_=SL;C1=A_MC;F1=MC")});
    }

    QStringList auditRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT A_MC FROM AUD1 ORDER BY A_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString();
        return rows;
    }
};

// Follows one batch from entries to database. The run changes the loaded records only and enables
// the save button. Saving then stores them, writes the audit rows and disables the button again.
TEST_P(EditRowsRunTest, BrowseModeChangesEveryLoadedRecordAndSavingStoresThem)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    const QStringList before = storedRecords();
    ASSERT_EQ(before, QStringList({"名称1|1|2024-03-01", "名称2|2|", "名称3|3|2024-03-01"}));

    enterValue(edit, NameCol, 2, "螺丝");
    enterFormula(edit, CountCol, 2, {"[数量]", "ⅹ", "2"});
    enterFormula(edit, DateCol, 2, {"[日期]", "+", "1", "年"});
    clickWidget(edit->QvBut_OK);

    EXPECT_TRUE(messages->notices.isEmpty()) << messages->noticeLines().join("\n").toStdString();
    // Adding one year to 2024-03-01 is expected to give 2025-02-28, the day before the same date a
    // year later. The record without a date stays without one.
    EXPECT_EQ(loadedRecords(grid), QStringList({"螺丝|2|2025-02-28", "螺丝|4|", "螺丝|6|2025-02-28"}));
    EXPECT_EQ(storedRecords(), before);
    EXPECT_TRUE(edit->QvBut_DBSave->isEnabled());
    // In browse mode the script itself holds the loop: the lines starting with 0 open and close
    // the walk over the records, and those starting with 1 are carried out for each record. Each
    // block with an entry gives one line, in the order of the blocks.
    const QString script =
        "0#KCStart_\\view:浏览#KList_Reset_" + grid->FormConfig()->KeyStr + "\\view:物品-R-"
        "1#KUp_\\view:修改#KR_ Field_USE1.MC\\view:[名称]#KO_\\view:=#KV_VInput_螺丝\\view:螺丝#KVir_\\view:.增加.-R-"
        "1#KUp_\\view:修改#KR_ Field_USE1.SL\\view:[数量]#KO_\\view:=#KV_VAut_Field_USE1.SL ⅹ 2\\view:Field_USE1.SL ⅹ 2"
        "#KVir_\\view:.增加.-R-"
        "1#KUp_\\view:修改#KR_ Field_USE1.RQ\\view:[日期]#KO_\\view:=#KV_VAut_Field_USE1.RQ + 1年\\view:Field_USE1.RQ + "
        "1年#KVir_\\view:.增加.-R-"
        "0#KCEnd_\\view:浏览结束-R-";
    EXPECT_EQ(batchLog(), QStringList({"1:执行批量修改【" + script + "】"}));
    EXPECT_TRUE(grid->QvPBar->isHidden());
    EXPECT_EQ(grid->QvPBar->Value(), 0);

    log.clear();
    clickWidget(edit->QvBut_DBSave);
    EXPECT_EQ(storedRecords(), QStringList({"螺丝|2|2025-02-28", "螺丝|4|", "螺丝|6|2025-02-28"}));
    EXPECT_EQ(auditRows(), QStringList({"螺丝", "螺丝", "螺丝"}));
    EXPECT_EQ(log, QStringList({"1:保存【物品】修改"}));
    EXPECT_FALSE(edit->QvBut_DBSave->isEnabled());

    // The entries stay: the same batch runs again, and a join of texts with "&".
    release(edit, NameCol + 1, 2, Qt::RightButton);
    // "和" joins texts, so 螺丝 becomes 螺丝号. The count formula is still in its cell and doubles
    // again: 2, 4 and 6 become 4, 8 and 12. The date entry is taken back, so the dates stay. The
    // expected list below is in text order, which puts 12 before 4.
    enterFormula(edit, NameCol, 2, {"[名称]", "和", "号"});
    release(edit, DateCol + 1, 2, Qt::RightButton);
    clickWidget(edit->QvBut_OK);
    EXPECT_EQ(loadedRecords(grid), QStringList({"螺丝号|12|2025-02-28", "螺丝号|4|2025-02-28", "螺丝号|8|"}));
}

TEST_P(EditRowsRunTest, AFormulaOfOneFieldCopiesItsValueAndAnEmptyValueEmptiesTheField)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    // A formula of one field alone, without an operator, hands on the field's value, so the counts
    // must come out as they were. The empty name differs from a cell without an entry: it is
    // written and clears the names.
    enterFormula(edit, CountCol, 2, {"[数量]"});
    enterValue(edit, NameCol, 2, "");
    clickWidget(edit->QvBut_OK);
    EXPECT_EQ(loadedRecords(grid), QStringList({"|1|2024-03-01", "|2|", "|3|2024-03-01"}));
}

TEST_P(EditRowsRunTest, SelectModeChangesTheRowsCheckedWithMinusOneOnly)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    clickWidget(edit->QvBut_SElCheck);
    ASSERT_EQ(grid->FormConfig()->ViewMode, FunForm_cls::ViewModeSelect);
    spread::SheetModel &rows = *grid->fpSpd_Grid->sheet();
    ASSERT_EQ(rows.maxRows(), 3);
    // Looked up after the switch to select mode, because that mode adds a column to the grid and
    // an index found earlier could be wrong.
    const int nameCol = colOf(grid, "MC");
    QStringList values;
    QObject::connect(grid->QvPBar, &QvPressBar::PropertyChanged, grid, [&values, grid](const QString &key) {
        if (key == "Value")
            values << QString::number(grid->QvPBar->Value());
    });

    // A tick is the user's click on the row's check box; a cell that is no check box counts only when
    // it reads -1.
    const struct {
        const char *name;
        const char *ticks[3]; // "x" ticked by a click, "" not, else the text of a plain cell
        QList<int> changed;   // the grid rows whose records changed
    } cases[] = {
        {"none checked", {"", "", ""}, {}},
        {"first and third ticked", {"x", "", "x"}, {1, 3}},
        {"plain cells: 1 is no check, -1 is", {"1", "-1", "0"}, {2}},
    };
    int gridPaints = 0;
    EventCounter counter(QEvent::Paint, &gridPaints);
    // A scroll area paints on its viewport, so the filter has to sit there. The counter is a local
    // object, and Qt drops it from the viewport when it is destroyed.
    grid->fpSpd_Grid->viewport()->installEventFilter(&counter);
    enterValue(edit, CountCol, 2, "50");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back the unsaved changes of the previous case. Otherwise records already set to 50
        // would count as changed in this one.
        grid->FormConfig()->DataSet->CancelBatch();
        // A run enables this button, so it is disabled first to let the check below speak for this
        // run alone.
        edit->QvBut_DBSave->setEnabled(false);
        for (int row = 1; row <= 3; ++row) {
            const QString tick = QString::fromUtf8(c.ticks[row - 1]);
            // The plain-cell case turns these cells into edit cells, so each pass starts again
            // from an unticked check box.
            rows.setCellType(1, row, spread::CellType::CheckBox);
            rows.setValue(1, row, 0);
            if (tick == "x") {
                clickCell(grid->fpSpd_Grid, 1, row);
            } else if (!tick.isEmpty()) {
                rows.setCellType(1, row, spread::CellType::Edit);
                rows.setText(1, row, tick);
            }
        }
        // The bar starts at 5 and moves by 100 / 3 for each row, checked or not: 38.3 shows as 38,
        // 71.7 as 72, and 105 is held to 100. The final 0 is the reset. The sequence is therefore
        // the same in all three cases.
        values.clear();
        log.clear();
        // The set-up's repaints are done first (one may post another).
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        gridPaints = 0;
        clickWidget(edit->QvBut_OK);
        // The walk moves the grid's active row without painting the grid at each move; the click
        // that takes the focus from the grid repaints it once.
        EXPECT_LE(gridPaints, 1);
        // A grid row counts as changed when a loaded record begins with that row's name followed
        // by the new count, such as "名称1|50|".
        QList<int> changed;
        for (int row = 1; row <= 3; ++row)
            for (const QString &record : loadedRecords(grid))
                if (record.startsWith(rows.text(nameCol, row) + "|50|"))
                    changed << row;
        EXPECT_EQ(changed, c.changed);
        EXPECT_TRUE(messages->notices.isEmpty()) << messages->noticeLines().join("\n").toStdString();
        EXPECT_TRUE(edit->QvBut_DBSave->isEnabled());
        // From the starting value, a third of the way a row, held to the bar's maximum; then gone.
        EXPECT_EQ(values, QStringList({"5", "38", "72", "100", "0"}));
        // Select mode writes no loop lines. The single change line starts with 0, since the
        // checked rows are walked outside the script.
        EXPECT_EQ(batchLog(), QStringList({"1:执行批量修改【0#KUp_\\view:修改#KR_ Field_USE1.SL\\view:[数量]#KO_\\view:=#KV_VInput_50"
                                           "\\view:50#KVir_\\view:.增加.-R-】"}));
    }
}

// A window showing one page of more rows says before the run that the loaded page is changed; a
// cancel changes nothing.
TEST_P(EditRowsRunTest, APagedWindowSaysTheRunChangesItsPageOnly)
{
    // SetUp already inserted three rows, so 3998 more, numbered from 4, make 4001. That is one
    // more than a page of 4000 holds, the smallest number that gives a second page.
    insertRows(4001 - 3, 4);
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->CurrentPage(), 1);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterValue(edit, NameCol, 2, "螺丝");
    MessageBoxService::clear();
    // The answer has to be queued before the click, since the click asks the question and needs
    // the answer before it returns.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    log.clear();
    clickWidget(edit->QvBut_OK);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "只修改当前页的4000条记录，共4001条");
    EXPECT_TRUE(batchLog().isEmpty()) << "nothing ran";
    EXPECT_FALSE(loadedRecords(grid).join(",").contains("螺丝"));
    EXPECT_FALSE(edit->QvBut_DBSave->isEnabled());
    // Requests and queued answers are kept outside the test object, so they are cleared before
    // another test can meet them.
    MessageBoxService::clear();
}

TEST_P(EditRowsRunTest, NoRecordsRunNothingAndStillLog)
{
    exec("DELETE FROM USE1");
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterValue(edit, CountCol, 2, "1");
    // The order matters: one click on the select button in the second pass moves the window from
    // browse mode to select mode.
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select ? "select mode" : "browse mode");
        if (select)
            clickWidget(edit->QvBut_SElCheck);
        log.clear();
        clickWidget(edit->QvBut_OK);
        EXPECT_TRUE(messages->notices.isEmpty());
        EXPECT_EQ(batchLog().size(), 1);
        // The button is enabled because a script was built and run, not because a record changed.
        // With no entry at all the script is empty and the button is left alone, as checked at the
        // end.
        EXPECT_TRUE(edit->QvBut_DBSave->isEnabled());
        clickWidget(edit->QvBut_DBSave); // nothing to save: the button stays
        EXPECT_TRUE(edit->QvBut_DBSave->isEnabled());
    }
    // No entry at all: nothing built, the log says so, the save button stays as it was.
    release(edit, CountCol + 1, 2, Qt::RightButton);
    edit->QvBut_DBSave->setEnabled(false);
    log.clear();
    clickWidget(edit->QvBut_OK);
    EXPECT_EQ(batchLog(), QStringList({"1:执行批量修改【】"}));
    EXPECT_FALSE(edit->QvBut_DBSave->isEnabled());
}

TEST_P(EditRowsRunTest, WhileARunGoesTheButtonsDoNothing)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterFormula(edit, CountCol, 2, {"[数量]", "ⅹ", "2"});
    // Enabled by hand so that the save press during the run is turned away by the running state
    // and not by a disabled button.
    edit->QvBut_DBSave->setEnabled(true);
    // The record window lets the message loop turn as it writes a field: the presses come then.
    bool pressedWhileRunning = false;
    // A timer of zero fires the next time events are processed, which happens inside the run
    // started below. The flag records that the presses really fell within the run, as a later
    // firing would prove nothing.
    QTimer::singleShot(0, edit, [edit, &pressedWhileRunning] {
        pressedWhileRunning = edit->IsRunning();
        clickWidget(edit->QvBut_OK);
        clickWidget(edit->QvBut_DBSave);
        clickWidget(edit->QvBut_SElCheck);
    });
    clickWidget(edit->QvBut_OK);
    EXPECT_TRUE(pressedWhileRunning);
    // Each count is doubled once. If the second press had started a run of its own, 1 would have
    // become 4 instead of 2.
    EXPECT_EQ(loadedRecords(grid), QStringList({"名称1|2|2024-03-01", "名称2|4|", "名称3|6|2024-03-01"}));
    EXPECT_EQ(storedRecords()[1], "名称2|2|");
    EXPECT_EQ(grid->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    EXPECT_EQ(batchLog().size(), 1);
}

TEST_P(EditRowsRunTest, AReadOnlyRecordWindowNeitherRunsNorSaves)
{
    Frm_Grid *grid = openGrid(true);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->isReadOnly());
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterValue(edit, CountCol, 2, "9");
    clickWidget(edit->QvBut_OK);
    EXPECT_TRUE(batchLog().isEmpty());
    EXPECT_EQ(loadedRecords(grid), QStringList({"名称1|1|2024-03-01", "名称2|2|", "名称3|3|2024-03-01"}));
    // The run was refused, so there would be nothing to save. Changing a record directly in the
    // data set gives the save button something it must not store.
    grid->FormConfig()->DataSet->MoveFirst();
    grid->FormConfig()->DataSet->Field("SL").setValue(9);
    edit->QvBut_DBSave->setEnabled(true);
    clickWidget(edit->QvBut_DBSave);
    EXPECT_EQ(storedRecords()[0], "名称1|1|2024-03-01");
}

// A person without the modify right is refused at 修改 and at 保存修改, and nothing changes; with it,
// 修改 tells how many records it changed and that 保存修改 stores them.
TEST_P(EditRowsRunTest, ThePersonsModifyRightDecidesAndTheRunSaysWhatItChanged)
{
    const struct
    {
        const char *name;
        qint32 level;
        QStringList loaded; // the records in the window after 修改
        QString told;       // the notice or the balloon after 修改
        QStringList stored; // after 保存修改
    } cases[] = {
        {"查看 only", 1, {"名称1|1|2024-03-01", "名称2|2|", "名称3|3|2024-03-01"}, "1|不允许更该内容,该操作被限制。",
         {"名称1|1|2024-03-01", "名称2|2|", "名称3|3|2024-03-01"}},
        {"查看 and 修改", 3, {"名称1|9|2024-03-01", "名称2|9|", "名称3|9|2024-03-01"},
         "2|已修改[3]条记录，点击“保存修改”保存到数据库。", {"名称1|9|2024-03-01", "名称2|9|", "名称3|9|2024-03-01"}},
    };
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterValue(edit, CountCol, 2, "9");
    // The person who may only view comes first, while the database is still unchanged and the save
    // button still disabled from the set-up. After the second case neither would hold.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser person(false, c.level);
        // The global points to an object that lives for this pass only, so it must be set back to
        // the fixture's user before the pass ends. The checks in between are EXPECTs, which do not
        // leave the loop early on a failure.
        gCurrUser = &person;
        messages->tips.clear();
        messages->notices.clear();
        clickWidget(edit->QvBut_OK);
        EXPECT_EQ(loadedRecords(grid), c.loaded);
        QStringList told = messages->noticeLines();
        for (const auto &tip : messages->tips)
            told << QString::number(tip.kind) + "|" + tip.text;
        // Notices and balloons are put into one list of "kind|text", so this also shows that
        // exactly one message came, whichever way it was shown.
        EXPECT_EQ(told, QStringList{c.told});
        // Nothing ran for the person without the right: there is nothing to save.
        EXPECT_EQ(edit->QvBut_DBSave->isEnabled(), c.level == 3);
        if (edit->QvBut_DBSave->isEnabled())
            clickWidget(edit->QvBut_DBSave);
        EXPECT_EQ(storedRecords(), c.stored);
        gCurrUser = &user;
    }
}

TEST_P(EditRowsRunTest, SelectRowsTwiceGoesBackToBrowsing)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    // Taken in browse mode as the number to return to. Select mode adds one column for the ticks,
    // and leaving it has to remove that column again.
    const int columns = grid->fpSpd_Grid->sheet()->maxCols();
    clickWidget(edit->QvBut_SElCheck);
    EXPECT_EQ(grid->FormConfig()->ViewMode, FunForm_cls::ViewModeSelect);
    EXPECT_EQ(grid->fpSpd_Grid->sheet()->maxCols(), columns + 1);
    clickWidget(edit->QvBut_SElCheck);
    EXPECT_EQ(grid->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    EXPECT_EQ(grid->fpSpd_Grid->sheet()->maxCols(), columns);
}

KORVANE_INSTANTIATE_ON_ENGINES(EditRowsRunTest);

} // namespace
