/*
 * Drives a shown sheet view with synthetic keys and clicks and checks three results: what the
 * model holds, which signals the view raised and which pixels it painted. Input goes to the
 * focused widget, an open editor or the view itself; the edit ends up in the model and the signals
 * are recorded by a log the fixture keeps. Setup mostly uses program calls, which are expected to
 * leave that log empty, so what it holds comes from simulated user actions. Sheet positions are
 * column then row, counted from 1 with 0 for headers, while the Qt table calls count from 0 and
 * take the row first.
 */
#include "platform/spread/SheetView.h"

#include "SheetUserInput.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace spread;
using namespace sheet_input;

namespace {

// Counts the user-event signals of a view.
struct EventLog
{
    // The connections are made once per view, and each handler appends to its own list, so the
    // lists keep the order in which the signals arrived.
    explicit EventLog(SheetView &v)
    {
        QObject::connect(&v, &SheetView::cellChanged, [this](int c, int r) { changed << SheetPos{c, r}; });
        QObject::connect(&v, &SheetView::cellClicked, [this](int c, int r) { clicked << SheetPos{c, r}; });
        QObject::connect(&v, &SheetView::cellRightClicked,
                         [this](int c, int r, const QPoint &) { rightClicked << SheetPos{c, r}; });
        QObject::connect(&v, &SheetView::buttonClicked, [this](int c, int r) { buttons << SheetPos{c, r}; });
        // An edit is written as a short word: "in" on entry, "out" on leaving, with a star when
        // the signal says a change was made. A typed and accepted text reads "in", "out*".
        QObject::connect(&v, &SheetView::editModeChanged, [this](int, int, bool entered, bool changeMade) {
            editModes << QString("%1%2").arg(entered ? "in" : "out", changeMade ? "*" : "");
        });
        // The handler runs directly within the emit, so the answer is already in the view's bool
        // when the emit returns. The attempt is recorded even when it is refused.
        QObject::connect(&v, &SheetView::beforeEditMode, [this](int c, int r, bool *cancel) {
            beforeEdit << SheetPos{c, r};
            *cancel = cancelEdit;
        });
        // What is recorded is the cell being left; the two further numbers of the signal are
        // ignored.
        QObject::connect(&v, &SheetView::leaveCell, [this](int c, int r, int, int, bool *cancel) {
            leaves << SheetPos{c, r};
            *cancel = cancelLeave;
        });
    }
    // Empties the lists but leaves cancelEdit and cancelLeave as they are, so a refusal switched
    // on by a test outlasts a reset.
    void reset()
    {
        changed.clear(), clicked.clear(), rightClicked.clear(), buttons.clear(), beforeEdit.clear(), leaves.clear();
        editModes.clear();
    }
    // Adds up all seven lists, so 0 means that no connected signal has fired. A list added for
    // another signal has to be counted here and cleared in reset as well.
    int total() const
    {
        return int(changed.size() + clicked.size() + rightClicked.size() + buttons.size() + editModes.size()
                   + beforeEdit.size() + leaves.size());
    }
    QList<SheetPos> changed, clicked, rightClicked, buttons, beforeEdit, leaves;
    QStringList editModes;
    // Both flags are read at the moment the signal arrives, so a test can switch a refusal on
    // halfway through.
    bool cancelEdit = false;
    bool cancelLeave = false;
};

// Googletest builds a new fixture for each test, so no sheet content, connection or refusal flag
// carries over from one test to the next.
class SheetViewTest : public ::testing::Test
{
public: // the case tables' lambdas drive the fixture
    // An entry check that takes numbers and empty texts only.
    static QString numbersOnly(int, int, const QString &text)
    {
        bool number = false;
        text.toDouble(&number);
        return number || text.isEmpty() ? QString() : QStringLiteral("no number");
    }

    SheetViewTest() : m(*view.sheet()), log(view)
    {
        m.setMaxCols(5);
        m.setMaxRows(8);
        // The view has to be shown and active before any input, because key() and editor() both go
        // by the application's focus widget.
        showActive(view);
    }
    // Gives the focused widget if it is a W, and null when the focus is elsewhere or nowhere.
    // Callers check for null before using it.
    template <typename W>
    W *editor()
    {
        return qobject_cast<W *>(QApplication::focusWidget());
    }
    // The order of these members matters: m is bound to the view's sheet and log connects to the
    // view, so view must be constructed before both.
    SheetView view;
    SheetModel &m;
    EventLog log;
};

TEST_F(SheetViewTest, EachCellTypeEditsThroughTheViewAndReadsBack)
{
    struct Case
    {
        const char *name;
        CellType type;
        std::function<void(SheetViewTest &)> edit;
        QString text;
        QVariant value;
    };
    // Returns a function with its own copy of the text, since the table is built first and the
    // edits run later. The first character typed opens the editor and Return ends the edit.
    const auto typeAndEnter = [](const QString &s) {
        return [s](SheetViewTest &t) {
            type(t.view, s);
            key(t.view, Qt::Key_Return);
        };
    };
    const Case cases[] = {
        // The click first: a click right after an editor closed on the same cell only ends that edit.
        {"check by click", CellType::CheckBox, [](SheetViewTest &t) { click(t.view, 3, 2); }, "1", 1},
        {"check by space", CellType::CheckBox, [](SheetViewTest &t) { key(t.view, Qt::Key_Space, " "); }, "1", 1},
        {"edit", CellType::Edit, typeAndEnter("abc"), "abc", QString("abc")},
        {"number", CellType::Number, typeAndEnter("12.5"), "12.50", 12.5},
        // A date is typed as written; the cell reads it exactly.
        {"date", CellType::Date, typeAndEnter("2024.2.29"), "2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"compact date", CellType::Date, typeAndEnter("20240229"), "2024-02-29",
         QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        // A time of day typed with the date is kept and shown.
        {"date and time", CellType::Date, typeAndEnter("2026-01-11 08:30"), "2026-01-11 08:30:00",
         QDateTime(QDate(2026, 1, 11), QTime(8, 30))},
        {"combo", CellType::ComboBox,
         [](SheetViewTest &t) {
             // F2 opens the list without typing, and index 1 is the second entry, "y". A failing
             // ASSERT here leaves this lambda only; the checks in the loop still run.
             key(t.view, Qt::Key_F2);
             ASSERT_NE(t.editor<QComboBox>(), nullptr);
             t.editor<QComboBox>()->setCurrentIndex(1);
             key(t.view, Qt::Key_Return);
         },
         "y", QString("y")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The range -1, -1 stands for the whole sheet. Without the clear, a check box case would
        // start from the 1 left by the case before it.
        m.clear({-1, -1});
        m.setCellType(3, 2, c.type);
        m.setComboList({3, 2}, {"x", "y", "z"});
        view.setActiveCell(3, 2);
        // Done after the set-up and just before the edit, so that the log holds this case's events
        // alone.
        log.reset();
        c.edit(*this);
        EXPECT_FALSE(view.isEditing());
        EXPECT_EQ(m.text(3, 2), c.text);
        EXPECT_EQ(m.value(3, 2), c.value);
        // One edit is one change, however many keys it took: "12.5" is four characters and a
        // Return but a single entry here.
        EXPECT_EQ(log.changed, QList<SheetPos>({SheetPos{3, 2}}));
    }
}

// With an entry check, what it refuses is told, the cell keeps its value and the editor opens on
// the cell again with the typed text; without one, a number cell lets no letter in.
TEST_F(SheetViewTest, AnEntryCheckRefusesTypedTextWithoutLosingIt)
{
    m.setCellType(3, 2, CellType::Number);
    // The 7 differs from the 1 that typing "x1y" should leave, so reading 1 afterwards proves that
    // the entry replaced the old value.
    m.setValue(3, 2, 7);
    view.setActiveCell(3, 2);
    type(view, "x1y");
    key(view, Qt::Key_Return);
    EXPECT_EQ(m.value(3, 2), QVariant(1.0)); // the letters never reached the cell

    QStringList refusals;
    QObject::connect(&view, &SheetView::entryRefused, &view,
            [&refusals](int col, int row, const QString &text, const QString &reason) {
                refusals << QStringLiteral("%1,%2 %3 %4").arg(col).arg(row).arg(text, reason);
            });
    // From here on letters do reach the editor of the number cell, and the text is judged as a
    // whole when the edit ends.
    view.setEntryCheck(numbersOnly);
    m.setValue(3, 2, 7);
    view.setActiveCell(3, 2);
    type(view, "x1y");
    key(view, Qt::Key_Return);
    // Delivers whatever was posted during the key press, so that the reopened editor is looked for
    // after the view has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("3,2 x1y no number")});
    EXPECT_EQ(m.value(3, 2), QVariant(7.0));
    // These two are ASSERTs because the lines below use the editor's pointer.
    ASSERT_TRUE(view.isEditing());
    ASSERT_NE(editor<QLineEdit>(), nullptr);
    EXPECT_EQ(editor<QLineEdit>()->text(), QStringLiteral("x1y"));
    // Put right, it is taken.
    editor<QLineEdit>()->selectAll();
    // The selection makes the first digit replace the refused text; without it the digits would be
    // added to "x1y" and be refused again.
    type(view, "42");
    key(view, Qt::Key_Return);
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(m.value(3, 2), QVariant(42.0));
}

// A refused text is offered for correction once: left again as it was, it is dropped and the cell
// shows its value without a second word. Before a command, finishEntry takes an open editor's text,
// or drops a refused one and tells it at once, opening no editor again.
TEST_F(SheetViewTest, ARefusedTextIsOfferedForCorrectionOnceThenDropped)
{
    QStringList refusals;
    QObject::connect(&view, &SheetView::entryRefused, &view,
                     [&refusals](int, int, const QString &text, const QString &) { refusals << text; });
    view.setEntryCheck(numbersOnly);
    m.setValue(3, 2, 7);
    view.setActiveCell(3, 2);
    type(view, "x1y");
    key(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.isEditing());
    // The second Return leaves "x1y" unaltered, so it is dropped: the list of refusals still has
    // one entry and the cell shows its 7.
    key(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(refusals, QStringList{"x1y"});
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(m.text(3, 2), "7");

    view.setActiveCell(3, 2);
    type(view, "abc");
    ASSERT_TRUE(view.isEditing());
    // False says that the text was refused. "abc" is a new text, so it is told even though "x1y"
    // was refused in this cell before.
    EXPECT_FALSE(view.finishEntry());
    EXPECT_EQ(refusals, (QStringList{"x1y", "abc"}));
    // Gives a reopening editor its chance to appear, so that the check below would notice one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(m.text(3, 2), "7");

    view.setActiveCell(3, 2);
    type(view, "5");
    EXPECT_TRUE(view.finishEntry());
    EXPECT_EQ(m.text(3, 2), "5");
    // Still the two refusals from before: the accepted "5" adds none.
    EXPECT_EQ(refusals.size(), 2);
}

// The fixture's sheet is protected from the start; a lock takes effect only together with that
// protection, as the last part shows by switching it off.
TEST_F(SheetViewTest, LockedCellsOfAProtectedSheetRefuseEdits)
{
    m.setText(2, 2, "kept");
    m.setLocked({2, 2}, true);
    m.setCellType(3, 2, CellType::CheckBox);
    m.setLocked({3, 2}, true);
    view.setActiveCell(2, 2);
    type(view, "new");
    key(view, Qt::Key_Return);
    view.setActiveCell(3, 2);
    key(view, Qt::Key_Space, " ");
    click(view, 3, 2);
    EXPECT_EQ(m.text(2, 2), "kept");
    // A check box that was never set reads as 0, so neither the space nor the click has toggled
    // it.
    EXPECT_EQ(m.value(3, 2), 0);
    EXPECT_TRUE(log.changed.isEmpty());
    // A locked cell is turned down before beforeEditMode is raised, so listeners are not even
    // asked.
    EXPECT_TRUE(log.beforeEdit.isEmpty());

    m.setProtect(false);
    view.setActiveCell(2, 2);
    type(view, "new");
    key(view, Qt::Key_Return);
    // Typing on a cell replaces its text: the result is "new", not "keptnew".
    EXPECT_EQ(m.text(2, 2), "new");
}

TEST_F(SheetViewTest, ProgramWritesRaiseNoUserEvents)
{
    m.setText(1, 1, "a");
    m.setValue(2, 2, 5);
    m.setCellType(3, 3, CellType::CheckBox);
    m.setValue(3, 3, 1);
    view.setActiveCell(2, 2);
    // Even opening and closing the editor stays silent when the program does it; the same steps by
    // key are reported, as the next test shows.
    view.setEditMode(true);
    EXPECT_TRUE(view.isEditing());
    view.setEditMode(false);
    view.setActiveCell(4, 5);
    m.insertRowsAt(1, 1);
    m.copyRange({1, 1, 2, 2}, 3, 5);
    EXPECT_EQ(log.total(), 0);
    // The changed flag also stays off after all these writes, so it cannot be used to detect
    // changes made by the program.
    EXPECT_FALSE(m.isChanged());
}

TEST_F(SheetViewTest, EditModeEventsReportEntryLeavingAndChange)
{
    view.setActiveCell(2, 3);
    type(view, "x");
    ASSERT_TRUE(view.isEditing());
    key(view, Qt::Key_Return);
    view.setActiveCell(2, 4);
    key(view, Qt::Key_F2);
    key(view, Qt::Key_Escape);
    // The typed "x" gives "in" and "out*"; F2 followed by Escape gives "in" and a plain "out", as
    // nothing was changed.
    EXPECT_EQ(log.editModes, QStringList({"in", "out*", "in", "out"}));
    EXPECT_EQ(log.beforeEdit, QList<SheetPos>({SheetPos{2, 3}, SheetPos{2, 4}}));

    // The refusal comes before the editor opens, so the typed "y" is lost and the cell stays
    // empty.
    log.cancelEdit = true;
    view.setActiveCell(2, 5);
    type(view, "y");
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(m.text(2, 5), "");
}

TEST_F(SheetViewTest, LeaveCellCanKeepTheActiveCell)
{
    view.setActiveCell(2, 2);
    key(view, Qt::Key_Down);
    EXPECT_EQ(view.activeRow(), 3);
    EXPECT_EQ(log.leaves, QList<SheetPos>({SheetPos{2, 2}}));
    log.cancelLeave = true;
    // The cursor is on row 3 by now; the refused move leaves both row and column where they were.
    key(view, Qt::Key_Down);
    EXPECT_EQ(view.activeRow(), 3);
    EXPECT_EQ(view.activeCol(), 2);
}

TEST_F(SheetViewTest, KeyDownCanSwallowAKey)
{
    // The key() helper passes the upper-case code for a letter, so a typed "q" arrives as
    // Qt::Key_Q. Swallowing it keeps the editor shut, while "w" passes and opens it.
    QObject::connect(&view, &SheetView::keyDown, [](int key, Qt::KeyboardModifiers, bool *swallow) {
        *swallow = key == Qt::Key_Q;
    });
    view.setActiveCell(1, 1);
    type(view, "q");
    EXPECT_FALSE(view.isEditing());
    type(view, "w");
    EXPECT_TRUE(view.isEditing());
}

TEST_F(SheetViewTest, ClicksButtonsAndRightClicks)
{
    m.setCellType(4, 2, CellType::Button);
    m.setButtonText({4, 2}, "Go");
    click(view, 4, 2);
    click(view, 1, 6, Qt::RightButton);
    click(view, 2, 0);
    EXPECT_EQ(log.buttons, QList<SheetPos>({SheetPos{4, 2}}));
    // A click on a button cell is reported both as a button and as a cell click, and a click on a
    // column header as row 0. The right click appears in its own list only.
    EXPECT_EQ(log.clicked, QList<SheetPos>({SheetPos{4, 2}, SheetPos{2, 0}}));
    EXPECT_EQ(log.rightClicked, QList<SheetPos>({SheetPos{1, 6}}));

    m.setLocked({4, 2}, true); // a locked button does not respond
    click(view, 4, 2);
    EXPECT_EQ(log.buttons.size(), 1);
}

TEST_F(SheetViewTest, EnterMovesByTheEnterAction)
{
    struct Case
    {
        EnterAction action;
        int col, row, toCol, toRow;
    };
    // The sheet has 5 columns, so Next from (5, 2) has no column to its right and goes to (1, 3).
    // With None the text is still taken, but the cursor stays.
    const Case cases[] = {
        {EnterAction::None, 2, 2, 2, 2},
        {EnterAction::Down, 2, 2, 2, 3},
        {EnterAction::Right, 2, 2, 3, 2},
        {EnterAction::Next, 5, 2, 1, 3}, // wraps to the next row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        m.setEnterAction(c.action);
        view.setActiveCell(c.col, c.row);
        type(view, "v"); // Enter from inside an editor
        key(view, Qt::Key_Return);
        EXPECT_EQ(m.text(c.col, c.row), "v");
        EXPECT_EQ(view.activeCol(), c.toCol);
        EXPECT_EQ(view.activeRow(), c.toRow);
    }
}

// A number wider than its cell is never drawn cut at its left (a wrong number to read): the cell
// is marked instead. One that fits reads as the same text right-aligned in a text cell.
TEST_F(SheetViewTest, ANumberOrDateTooWideForItsCellIsMarkedNotCut)
{
    const struct
    {
        double value;
        bool drawnAsText;
    } cases[] = {{12.5, true}, {1e19, false}, {-123456789012.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Both columns get the same width, so the two grabbed images have the same size and can be
        // compared pixel by pixel.
        m.setColWidth(2, 8);
        m.setColWidth(3, 8);
        m.setCellType(2, 2, CellType::Number);
        m.setNumberDecimals(SheetRange(2, 2), 2);
        m.setValue(2, 2, c.value);
        m.setHAlign(2, 2, HAlign::Right);
        // The neighbour is a text cell with the very text the number shows. Equal images mean the
        // number was drawn in full; different ones mean it was marked. With two decimals
        // -123456789012 takes 16 characters, twice the column width of 8.
        m.setText(3, 2, m.text(2, 2));
        m.setHAlign(3, 2, HAlign::Right);
        // Keeps the focus frame out of both images, where it would make them differ.
        view.setActiveCell(1, 1);
        const QImage number = view.grab(view.cellRect(2, 2)).toImage();
        const QImage text = view.grab(view.cellRect(3, 2)).toImage();
        EXPECT_EQ(number == text, c.drawnAsText) << m.text(2, 2).toStdString();
    }

    // A date whose time does not fit shows its day.
    m.setColWidth(2, 11);
    m.setColWidth(3, 11);
    m.setCellType(2, 3, CellType::Date);
    m.setValue(2, 3, QDateTime(QDate(2026, 1, 11), QTime(8, 30)));
    m.setHAlign(2, 3, HAlign::Right);
    m.setText(3, 3, QStringLiteral("2026-01-11"));
    m.setHAlign(3, 3, HAlign::Right);
    // The model still gives the full 19 characters; what is shortened to the 10 of the day is the
    // painting in a column 11 wide.
    ASSERT_EQ(m.text(2, 3), "2026-01-11 08:30:00");
    EXPECT_EQ(view.grab(view.cellRect(2, 3)).toImage(), view.grab(view.cellRect(3, 3)).toImage());
}

TEST_F(SheetViewTest, EditCellsKeepTheirCharacterSetAndLength)
{
    m.setEditCharSet({2, 2}, EditCharSet::Digits);
    m.setEditMaxLength({3, 2}, 3);
    view.setActiveCell(2, 2);
    // The letters are dropped one by one and the rest is kept, the decimal point included:
    // "1a2.5b" becomes "12.5".
    type(view, "1a2.5b");
    key(view, Qt::Key_Return);
    view.setActiveCell(3, 2);
    type(view, "abcdef");
    key(view, Qt::Key_Return);
    EXPECT_EQ(m.text(2, 2), "12.5");
    EXPECT_EQ(m.text(3, 2), "abc");
}

TEST_F(SheetViewTest, PermanentEditModeOpensTheEditorOnTheUsersMove)
{
    m.setEditModePermanent(true);
    // Going down column 2 from row 1, the first step lands on an editable cell and the second on
    // this static one.
    m.setCellType(2, 3, CellType::StaticText);
    view.setActiveCell(2, 1);
    EXPECT_FALSE(view.isEditing()) << "not on a program move";
    key(view, Qt::Key_Down);
    EXPECT_TRUE(view.isEditing());
    key(view, Qt::Key_Down); // arrows end the edit and move on
    EXPECT_EQ(view.activeRow(), 3);
    EXPECT_FALSE(view.isEditing()) << "a static cell has no editor";
}

TEST_F(SheetViewTest, CellRectAndCellAtAgree)
{
    m.setColWidth(2, 20);
    m.setRowHeight(3, 30);
    // The block covers columns 2 and 3 and rows 3 and 4, hence the sums of two widths and two
    // heights below.
    m.addSpan(2, 3, 2, 2);
    const QRect r = view.cellRect(2, 3);
    EXPECT_EQ(r.width(), SheetModel::pixelsFromColWidth(20) + SheetModel::pixelsFromColWidth(m.colWidth(3)));
    EXPECT_EQ(r.height(), SheetModel::pixelsFromRowHeight(30) + SheetModel::pixelsFromRowHeight(m.rowHeight(4)));
    EXPECT_EQ(view.cellRect(3, 4), r) << "any cell of a span gives the whole block";
    EXPECT_EQ(view.cellAt(r.topLeft() + QPoint(2, 2)), (SheetPos{2, 3}));
    EXPECT_EQ(view.cellAt(view.cellRect(4, 0).center()), (SheetPos{4, 0}));
    EXPECT_EQ(view.cellAt(view.cellRect(0, 6).center()), (SheetPos{0, 6}));
    // A point outside the cells gives a default SheetPos, which callers can test for.
    EXPECT_EQ(view.cellAt(QPoint(5000, 5000)), (SheetPos{}));

    m.setColHidden(5, true);
    EXPECT_TRUE(view.cellRect(5, 1).isEmpty());
}

TEST_F(SheetViewTest, ClipboardCopiesAndPastesTabSeparatedText)
{
    m.setText(1, 1, "a");
    m.setText(2, 1, "b");
    m.setText(1, 2, "c");
    view.selectBlock({1, 1, 2, 2});
    view.clipboardCopy();
    // The empty cell (2, 2) keeps its place as an empty field after the tab, and no line break
    // follows the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\nc\t");

    m.setLocked({4, 4}, true);
    view.setActiveCell(3, 3);
    view.clipboardPaste();
    EXPECT_EQ(m.text(3, 3), "a");
    EXPECT_EQ(m.text(4, 3), "b");
    EXPECT_EQ(m.text(3, 4), "c");
    // The 2 x 2 text lands on (3, 3) to (4, 4). The fourth target is locked, and no change is
    // reported for it.
    EXPECT_EQ(log.changed, QList<SheetPos>({SheetPos{3, 3}, SheetPos{4, 3}, SheetPos{3, 4}}));
}

TEST_F(SheetViewTest, SelectedBlocksUseMinusOneForWholeRowsAndColumns)
{
    // The numbers are first column, first row, last column, last row. With -1 for the columns this
    // is the whole of rows 3 and 4; {2, -1} below is the whole of column 2.
    view.selectBlock({-1, 3, -1, 4});
    EXPECT_EQ(view.selectedBlocks(), QList<SheetRange>({SheetRange(-1, 3, -1, 4)}));
    view.selectBlock({2, -1});
    EXPECT_EQ(view.selectedBlocks(), QList<SheetRange>({SheetRange(2, -1, 2, -1)}));
}

TEST_F(SheetViewTest, ModelLayoutReachesTheView)
{
    m.setColWidth(2, 2);
    m.setRowHeight(2, 40);
    m.setRowHidden(5, true);
    m.setGridShown(false);
    m.setColHeadersShown(false);
    // The view counts from 0, so the model's column 2 is the view's column 1, and row 5 is row 4.
    EXPECT_EQ(view.columnWidth(1), SheetModel::pixelsFromColWidth(2));
    EXPECT_EQ(view.rowHeight(1), SheetModel::pixelsFromRowHeight(40));
    EXPECT_TRUE(view.isRowHidden(4));
    EXPECT_FALSE(view.showGrid());
    EXPECT_FALSE(view.horizontalHeader()->isVisible());
    m.addSpan(1, 1, 2, 3);
    EXPECT_EQ(view.columnSpan(0, 0), 2);
    EXPECT_EQ(view.rowSpan(0, 0), 3);
}

} // namespace

namespace {

TEST_F(SheetViewTest, FrozenColumnsAndRowsStayWhileTheRestScrolls)
{
    m.setMaxCols(40);
    m.setMaxRows(200);
    m.setFrozenCols(2);
    m.setFrozenRows(1);
    // Taken before scrolling, to be compared with the same cell's place afterwards.
    const QRect frozenCell = view.cellRect(2, 1);
    view.setActiveCell(1, 2);
    view.scrollTo(m.index(149, 29)); // sheet cell (30, 150)
    EXPECT_FALSE(view.cellRect(30, 150).isEmpty());
    EXPECT_EQ(view.cellRect(2, 1), frozenCell) << "frozen cells do not move";
    EXPECT_TRUE(view.cellRect(3, 2).isEmpty()) << "scrolled away";
    EXPECT_EQ(view.cellAt(frozenCell.center()), (SheetPos{2, 1}));

    view.scrollTo(m.index(1, 2)); // back to (3, 2)
    EXPECT_FALSE(view.cellRect(3, 2).isEmpty());
    // QRect::right() is the last pixel inside the rectangle, so the next cell starts one pixel
    // further on: no gap and no overlap at the frozen edge.
    EXPECT_EQ(view.cellRect(3, 2).left(), frozenCell.right() + 1);

    m.setFrozenCols(0);
    m.setFrozenRows(0);
    for (int c = 1; c <= 40; ++c)
        EXPECT_FALSE(view.isColumnHidden(c - 1)) << c;
}

TEST_F(SheetViewTest, AUsersColumnMoveMovesTheColumnsCells)
{
    QList<std::pair<int, int>> moves;
    QObject::connect(&view, &SheetView::columnMoved, [&](int from, int to) { moves << std::make_pair(from, to); });
    m.setText(1, 0, "H1");
    m.setText(1, 1, "a");
    m.setText(3, 1, "c");
    view.setColumnsMovable(true);
    // The header counts from 0, so section 0 to 2 is reported as column 1 to 3. Columns 2 and 3
    // shift left to fill the place, which brings "c" from column 3 to 2; the header text in row 0
    // travels with its column.
    view.horizontalHeader()->moveSection(0, 2); // what a header drag does
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(m.text(3, 1), "a");
    EXPECT_EQ(m.text(3, 0), "H1");
    EXPECT_EQ(m.text(2, 1), "c");
    EXPECT_EQ(view.horizontalHeader()->visualIndex(0), 0) << "the header keeps its natural order";
}

TEST_F(SheetViewTest, SuspendedRedrawDefersModelNoticesUntilResumed)
{
    int notices = 0;
    QObject::connect(&m, &QAbstractItemModel::dataChanged, [&] { ++notices; });
    view.setRedraw(false);
    for (int r = 1; r <= 8; ++r)
        m.setText(1, r, "x");
    EXPECT_FALSE(view.redraw());
    EXPECT_EQ(notices, 0);
    view.setRedraw(true);
    // The eight writes are gathered into a single notice on resuming.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(view.updatesEnabled());
}

// Rows and columns that come while repainting is suspended show the model's sizes once it resumes.
TEST_F(SheetViewTest, RowsAndColumnsAddedWhileSuspendedTakeTheModelsSizes)
{
    m.setColWidth(-1, 2);
    m.setColWidth(2, 7);
    m.setRowHeight(-1, 20);
    view.setRedraw(false);
    m.setMaxCols(9);
    // The two new columns take places 2 and 3 with the default width 2 and push the column of
    // width 7 from 2 to 4, which is why the loop expects 7 at 4.
    m.insertColsAt(2, 2);
    m.setColHidden(6, true);
    m.setMaxRows(12);
    m.insertRowsAt(3, 1);
    m.setRowHeight(3, 40);
    view.setRedraw(true);
    for (int c = 1; c <= 9; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(view.isColumnHidden(c - 1), c == 6);
        // Qt gives 0 as the width of a hidden column, so the model's width is not compared there.
        if (c != 6) {
            EXPECT_EQ(view.columnWidth(c - 1), SheetModel::pixelsFromColWidth(c == 4 ? 7 : 2));
        }
    }
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(view.rowHeight(r - 1), SheetModel::pixelsFromRowHeight(r == 3 ? 40 : 20)) << r;
    }
}

} // namespace

namespace {

// Dark pixels drawn inside a cell's rectangle (text on the white base).
int inkIn(SheetView &view, int col, int row)
{
    // cellRect is in the view's coordinates, so the whole view is grabbed and the rectangle
    // indexes its pixels directly. This needs a device pixel ratio of 1 and a cell that is on
    // screen.
    const QImage image = view.grab().toImage();
    // Two pixels are left off at each side so that lines along the cell's edge do not count as
    // ink.
    const QRect r = view.cellRect(col, row).adjusted(2, 2, -2, -2);
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// A button cell shows its picture; without one it stays a plain button.
TEST_F(SheetViewTest, AButtonCellShowsItsPicture)
{
    m.setGridShown(false);
    view.setActiveCell(5, 8);
    m.setRowHeight(2, 20);
    m.setColWidth(2, 6);
    QPixmap black(12, 12);
    black.fill(Qt::black);
    m.setCellType(SheetRange(2, 2), CellType::Button);
    EXPECT_EQ(inkIn(view, 2, 2), 0);
    m.setPicture(SheetRange(2, 2), black);
    // The picture has 144 black pixels and half of them, 72, are enough, so the test does not
    // depend on its exact place or size in the button.
    EXPECT_GE(inkIn(view, 2, 2), 12 * 12 / 2);
}

TEST_F(SheetViewTest, OverflowRunsLongTextIntoEmptyNeighbours)
{
    m.setGridShown(false);
    view.setActiveCell(5, 8); // keep the focus frame away
    m.setColWidth(1, 3);
    m.setText(1, 2, "WWWWWWWWWWWWWWWWWWWW");
    m.setText(1, 4, "WWWWWWWWWWWWWWWWWWWW");
    m.setText(2, 4, "x"); // a filled neighbour stops it
    EXPECT_EQ(inkIn(view, 2, 2), 0);
    m.setOverflow(true);
    EXPECT_GT(inkIn(view, 2, 2), 0);
    // The text runs on past its direct neighbour into a second empty cell.
    EXPECT_GT(inkIn(view, 3, 2), 0);
    // This counts the ink of the "x" with the long text beside it. If removing that text leaves
    // the count unchanged, none of it had been drawn in here.
    const int inkBesideLongText = inkIn(view, 2, 4);
    m.setText(1, 4, QString());
    EXPECT_EQ(inkIn(view, 2, 4), inkBesideLongText) << "the W's stay out of a filled neighbour";
}

// A joined block is painted once; its sides come from the borders of the cells along each edge.
TEST_F(SheetViewTest, AJoinedBlockShowsTheBordersOfItsEdgeCells)
{
    m.setGridShown(false);
    view.setActiveCell(5, 8); // keep the focus frame away
    // The block spans columns 2 to 4 and rows 2 and 3. Both cells at its right edge get a border,
    // but just one of the three at its bottom.
    m.addSpan(2, 2, 3, 2);
    m.setBorder(SheetRange(4, 2, 4, 3), BorderRight, BorderStyle::Solid);
    m.setBorder(SheetRange(3, 3), BorderBottom, BorderStyle::Solid); // the middle cell only
    const QImage image = view.grab().toImage();
    const QRect block = view.cellRect(2, 2);
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    for (int row : {2, 3}) {
        // Samples the right side once per row: 3 pixels below the block's top for row 2, and 3
        // pixels above its bottom for row 3.
        const int y = block.top() + (row == 2 ? 3 : block.height() - 4);
        EXPECT_TRUE(dark(block.right(), y)) << row;
    }
    // The three columns are equally wide, so 0.5, 1.5 and 2.5 widths from the left are the middles
    // of columns 2, 3 and 4. The bottom line may show at the second alone.
    const int colWidth = SheetModel::pixelsFromColWidth(m.colWidth(2));
    EXPECT_FALSE(dark(block.left() + colWidth / 2, block.bottom()));
    EXPECT_TRUE(dark(block.left() + colWidth + colWidth / 2, block.bottom()));
    EXPECT_FALSE(dark(block.left() + 2 * colWidth + colWidth / 2, block.bottom()));
    EXPECT_FALSE(dark(block.left(), block.top() + 3));
}

} // namespace

namespace {

// Dark pixels in the top rows of a cell, just under its top edge.
int inkAtTopOf(SheetView &view, int col, int row, int rows)
{
    const QImage image = view.grab().toImage();
    const QRect r = view.cellRect(col, row);
    int ink = 0;
    // Starts one pixel below the top edge, where inkIn starts two below. With rows = 2 it looks at
    // the first two pixel lines inside the cell, where a text cut at the top would leave ink.
    for (int y = r.top() + 1; y <= r.top() + rows; ++y)
        for (int x = r.left() + 2; x <= r.right() - 2; ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// A text higher than its cell starts at its first line, drawn whole, instead of losing the top of it.
TEST_F(SheetViewTest, ATextHigherThanItsCellKeepsItsFirstLineWhole)
{
    m.setGridShown(false);
    view.setActiveCell(5, 8); // keep the focus frame away
    const struct
    {
        const char *name;
        QString text;
        bool wrapping;
        double height; // of the row, in points
    } cases[] = {
        {"a count and a line break in a row of one line", QStringLiteral("23\r\n"), false, 15},
        {"a long text in a wrapping cell of a few lines", QStringLiteral("8888 ").repeated(12), true, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.setColWidth(2, 8);
        m.setRowHeight(2, c.height);
        m.setEditMultiLine(SheetRange(2, 2), c.wrapping);
        m.setText(2, 2, c.text);
        // Makes sure that something was drawn at all; an empty cell would pass the check below as
        // well.
        EXPECT_GT(inkIn(view, 2, 2), 0);
        EXPECT_EQ(inkAtTopOf(view, 2, 2, 2), 0) << "nothing cut at the cell's top";
    }
}

} // namespace
