// The graphical script editor: its lines and their rules and numbers, the labels and where they
// stand, clearing, scrolling, resizing and the hover bar.

#include "script/editor/UC_EditOrder.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbRound.h"
#include "widgets/SysButtons.h"

#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

#include "EditorGlobalsTest.h"

#include <gtest/gtest.h>

namespace {

using Kind = UC_EditOrder::LabelKind;

// Fixture for the parameterised tests: each one gets its own editor, created after the ledger
// setup has succeeded, because an editor constructed without a database leaves Rows null. The
// helpers below work through the editor's current line, so the order in which a test calls them
// decides where a label ends up.
class EditOrderTest : public EditorGlobalsTest
{
protected:
    void SetUp() override
    {
        // With no ledgers set up the editor is not created and the pointer stays null; the reset
        // in TearDown copes with that.
        if (!setUpWithLedgers({}))
            return;
        editor = std::make_unique<UC_EditOrder>();
    }
    void TearDown() override
    {
        // The editor goes first, while the globals it was built on still exist.
        editor.reset();
        GlobalsTest::TearDown();
    }

    // Appends a line after the last one, at the level, with one label of the kind.
    std::shared_ptr<EditRow> line(int level, const QString &item, Kind kind = Kind::Keyword)
    {
        // Passing the current size as the index appends. The line starts at level * 500 + 50 and
        // its first label stands 50 further right, so level 0 gives a label at 100 and level 1 one
        // at 600. AddRow makes the new row current, which is how the label call below finds it.
        auto row = editor->AddRow(editor->Rows->size(), level * 500 + 50);
        label(kind, item);
        return row;
    }

    // Adds a label to the current line. Position -1 appends; a position of 1 or more inserts
    // behind the label with that number. Keyword labels ignore the position, since AddKeyLab is
    // called without one.
    EditLabel *label(Kind kind, const QString &item, qint16 position = -1)
    {
        switch (kind) {
        case Kind::Keyword: return editor->AddKeyLab(item);
        case Kind::Choice: return editor->InsertObjLab(item, -1, position);
        case Kind::Operator: return editor->AddSignLab(item, -1, position);
        case Kind::Value: return editor->AddValueLab(item, -1, position);
        case Kind::Add: return editor->AddVirLab(item, -1, position);
        }
        // Each kind handled above returns from the switch; this return serves a value outside
        // them.
        return nullptr;
    }

    // Gives each mark as text@y, with y in pixels, in the order of drawing. Marks drawn earlier
    // stay in the list when a line is renumbered, so a test can see which numbers were added by
    // its last step.
    QStringList numbersDrawn() const
    {
        QStringList numbers;
        for (const auto &mark : editor->RowNumbers())
            numbers << mark.text + QLatin1Char('@') + QString::number(mark.y);
        return numbers;
    }

    // Asks isHidden() and not isVisible(): a child of an editor that was never shown is not
    // visible in Qt even when nothing hid it. Each entry is tooltip@left, the left edge in twips.
    QStringList visibleHoverButtons() const
    {
        QStringList buttons;
        for (QvButton *button : editor->QvBut_Option) {
            if (!button->isHidden())
                buttons << button->toolTip() + QLatin1Char('@')
                               + QString::number(UC_EditOrder::twipsRect(button).left());
        }
        return buttons;
    }

    std::unique_ptr<UC_EditOrder> editor;
};

// Uses no fixture, so the constructor runs without a database. It has to return normally and leave
// the line list and the command tree unset, and the row height at 0.
TEST(EditOrderWithoutDatabase, SetsUpNothing)
{
    UC_EditOrder editor;
    EXPECT_EQ(editor.Rows, nullptr);
    EXPECT_EQ(editor.RowHeight, 0);
    EXPECT_EQ(editor.HoverCommands, nullptr);
}

// Places are left, top, width and height in twips, 15 to the pixel. The surface width of 16000 is
// not a multiple of 15, so the exact comparison also requires that twipsRect gives back the value
// without rounding it to whole pixels.
TEST_P(EditOrderTest, PartsStandAtTheirDesignedPlacesUnderTheirNames)
{
    const struct
    {
        const char *name;
        QRectF place;
        bool shown;
        const char *caption;
    } cases[] = {
        {"Pic_top", {0, 0, 7995, 375}, true, nullptr},
        {"Cmd_Clear", {0, 0, 975, 255}, true, "清除所有"},
        {"Cmd_addCyc", {960, 0, 1095, 255}, true, "增加浏览"},
        {"Cmd_IF", {2040, 0, 1095, 255}, true, "增加如果"},
        {"Cmd_Updata", {3120, 0, 1095, 255}, true, "增加修改"},
        {"Cmd_Act", {4200, 0, 1095, 255}, true, "增加执行"},
        {"Command3", {5280, 0, 1095, 255}, false, "增加删除"},
        {"Label1", {6540, 60, 1395, 315}, true, nullptr},
        {"PicRow", {0, 420, 315, 5775}, true, nullptr},
        {"PicEdit", {300, 360, 16000, 5895}, true, nullptr},
        {"PicInput", {0, 0, 4035, 315}, false, nullptr},
        {"FVScroll", {8940, 300, 255, 6195}, true, nullptr},
        {"FHScroll", {60, 6240, 8835, 255}, true, nullptr},
        {"PicBut", {2820, 480, 2175, 315}, false, nullptr},
        {"QvBut_Option", {0, 0, 300, 300}, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup goes by object name, so renaming a part breaks this test even if its place is
        // unchanged. A missing part ends the test here, before the pointer is used.
        auto *part = editor->findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(UC_EditOrder::twipsRect(part), c.place);
        EXPECT_EQ(!part->isHidden(), c.shown);
        // Only push buttons with an expected caption are compared; the other parts carry nullptr
        // in the table.
        if (auto *button = qobject_cast<QPushButton *>(part); button && c.caption) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        }
    }
    for (const char *name : {"Txt_Input", "QvButInputOK", "FrA", "Txt_account", "ImgComb_Fields", "PicButtom",
                             "QvBut_Aut", "QvButAtuOK", "Lab_Check", "Img_State", "Timer1"})
        EXPECT_NE(editor->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    // The label template: element 0, hidden.
    ASSERT_NE(editor->LabObject(0), nullptr);
    EXPECT_TRUE(editor->LabObject(0)->isHidden());
    EXPECT_EQ(editor->LabObject(0)->text(), "对象table");
    EXPECT_EQ(editor->Timer1->interval(), 300);
    EXPECT_EQ(editor->RowHeight, 300);
    EXPECT_EQ(editor->QvBut_Option.first()->ButtonType(), QvFormControl::ButtonTypes::OfficeXP);
}

TEST_P(EditOrderTest, ATemplateOfThreeLinesOnAnEmptyEditor)
{
    const auto start = line(0, QStringLiteral("#KCStart_\\view:浏览"));
    label(Kind::Choice, QStringLiteral("#KList_\\view:列表"));
    const auto middle = line(1, QStringLiteral("#KVir_.编辑."), Kind::Add);
    const auto end = line(0, QStringLiteral("#KCEnd_\\view:浏览结束"));

    const struct
    {
        std::shared_ptr<EditRow> row;
        qint32 firstLeft;
        qint32 level;
        const char *firstTag;
        double rule;
        double top;
    } cases[] = {
        {start, 100, 0, "#KCStart_", 300, 100},
        {middle, 600, 1, "#KVir_", 600, 400},
        {end, 100, 0, "#KCEnd_", 900, 700},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(editor->Rows->at(i), c.row);
        EXPECT_EQ(c.row->Row, i + 1);
        EXPECT_EQ(c.row->Key(), QString::number(i + 1));
        EXPECT_EQ(c.row->FirstLeft(), c.firstLeft);
        EXPECT_EQ(c.row->GetLevel(500), c.level);
        EXPECT_EQ(c.row->GetFirstKey(), QLatin1String(c.firstTag));
        EXPECT_EQ(c.row->RowLine->Y, c.rule);
        EXPECT_EQ(c.row->RowLine->X2, 16000);
        EXPECT_EQ(c.row->labAt(1)->Top(), c.top);
    }
    // The second label of the first line follows the first one by 50 twips.
    EditLabel *first = start->labAt(1);
    // The right edge of the first label is rounded half to even before the gap of 50 is added, so
    // the expectation has to round in the same way.
    EXPECT_EQ(start->labAt(2)->Left(), vb::roundBankers(first->Left() + first->Width()) + 50);
    EXPECT_EQ(start->labAt(2)->text(), "列表");
    EXPECT_EQ(middle->labAt(1)->text(), ".编辑.");
    EXPECT_EQ(editor->Label1->text(), "3");
    // A row of 300 twips is 20 pixels high, so number n is drawn at 20 * (n - 1) + 7.
    EXPECT_EQ(numbersDrawn(), QStringList({"1@7", "2@27", "3@47"}));
    EXPECT_EQ(editor->CurrRow, end);
}

TEST_P(EditOrderTest, InsertingThreeLinesAfterLineTwoOfFive)
{
    for (int i = 1; i <= 5; ++i)
        line(0, QStringLiteral("#KUp_\\view:L%1").arg(i));
    // A copy of the list, not a reference: its shared pointers follow the old lines after
    // InsertRow has changed their indexes in Rows.
    const QList<std::shared_ptr<EditRow>> before = *editor->Rows;

    auto inserted = editor->InsertRow(2, 50, 3);
    EXPECT_EQ(inserted->Row, 3);
    EXPECT_EQ(editor->Rows->at(2), inserted);
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i]->Row, i + 4);
        EXPECT_EQ(before[i]->RowLine->Y, 300.0 * (i + 1) + 900);
        EXPECT_EQ(before[i]->labAt(1)->Top(), 300.0 * (i + 1) - 200 + 900);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(before[i]->Row, i + 1);
    // The first five marks come from building the lines and are skipped. The insertion then draws
    // the moved lines before the new one: 6 at 20 * 5 + 7 = 107, up to 8 at 147, and last 3 at 47.
    EXPECT_EQ(numbersDrawn().mid(5), QStringList({"6@107", "7@127", "8@147", "3@47"}));
    EXPECT_EQ(editor->Label1->text(), "6");
}

TEST_P(EditOrderTest, DeletedLineLetsItsSuccessorsMoveUpAndAnswerForThemselves)
{
    QList<std::shared_ptr<EditRow>> rows;
    for (int i = 1; i <= 4; ++i)
        rows << line(1, QStringLiteral("#KVir_.编辑."), Kind::Add);
    const int drawn = editor->RowNumbers().size();
    // A QPointer turns null when its object is destroyed. No event loop runs between the deletion
    // and the check, so the label has to be destroyed within DeleteRows itself.
    QPointer<EditLabel> deleted = rows[1]->labAt(1);

    editor->DeleteRows(2, 1);
    EXPECT_TRUE(deleted.isNull());
    // The rows list still holds the deleted row, so the EditRow object can be asked here although
    // its label and rule are gone.
    EXPECT_TRUE(rows[1]->RowLine.isNull());
    ASSERT_EQ(editor->Rows->size(), 3);
    EXPECT_EQ(editor->Rows->at(1), rows[2]);
    EXPECT_EQ(rows[2]->Row, 2);
    EXPECT_EQ(rows[3]->Row, 3);
    EXPECT_EQ(rows[3]->RowLine->Y, 900);
    EXPECT_EQ(rows[3]->labAt(1)->Top(), 700);
    // Deleting neither draws nor removes numbers, and the count in Label1 also stays at the 4 set
    // when the last line was added.
    EXPECT_EQ(editor->RowNumbers().size(), drawn);
    EXPECT_EQ(editor->Label1->text(), "4");

    // Releasing on a label makes its line current.
    EditLabel *third = rows[2]->labAt(1);
    sendMouse(third, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor->CurrRow, rows[2]);
    EXPECT_EQ(editor->CurrLab, third);

    // Hovering: the add label is armed, two ticks expire the delay, the next move shows the bar
    // beside it and makes its line current.
    EditLabel *fourth = rows[3]->labAt(1);
    sendMouse(fourth, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(editor->Timer1->isActive());
    EXPECT_TRUE(editor->PicBut->isHidden());
    // The tick is called directly, so the test does not wait for the timer's 300 ms interval. The
    // first tick leaves the timer running and a move after it still shows nothing; the second
    // stops it.
    editor->Timer1_Timer();
    EXPECT_TRUE(editor->Timer1->isActive());
    sendMouse(fourth, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(editor->PicBut->isHidden());
    editor->Timer1_Timer();
    EXPECT_FALSE(editor->Timer1->isActive());
    sendMouse(fourth, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(editor->PicBut->isHidden());
    EXPECT_EQ(editor->CurrRow, rows[3]);
    const QRectF bar = UC_EditOrder::twipsRect(editor->PicBut);
    // 700 is the label's top after it moved up, which puts the bar at 975. The 300 in the next
    // check equals the left edge of the surface, so label coordinates are carried over to those of
    // the control.
    EXPECT_EQ(bar.top(), 375 + 700 - 100);
    EXPECT_EQ(bar.left(), fourth->Left() + fourth->Width() + 300);
    EXPECT_EQ(visibleHoverButtons().size(), 2);

    // Its delete button removes the hovered line.
    editor->show();
    clickWidget(editor->QvBut_Option.at(1));
    EXPECT_EQ(editor->Rows->size(), 2);
    EXPECT_EQ(editor->Rows->last(), rows[2]);

    // Another label hides the bar.
    sendMouse(third, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(editor->PicBut->isHidden());
}

TEST_P(EditOrderTest, TheNumberStripKeepsNumbersBelowItsDesignedHeight)
{
    for (int i = 0; i < 25; ++i)
        line(0, QStringLiteral("#KUp_\\view:x"));
    EXPECT_GT(editor->RowNumberPicture().height(), editor->RowNumbers().last().y);
}

// The label stands 50 to the right of the line's start, so a start of 13950 puts it exactly on the
// limit of 14000 and 13900 leaves it at 13950. At the limit an add label widens the surface from
// 16000 to 22000; the other kinds leave it alone.
TEST_P(EditOrderTest, OnlyAddLabelsWidenTheSurface)
{
    const struct
    {
        const char *name;
        Kind kind;
        qint32 starLeft;
        double width;
    } cases[] = {
        {"add label at 14000", Kind::Add, 13950, 22000},
        {"add label short of 14000", Kind::Add, 13900, 16000},
        {"choice label at 14000", Kind::Choice, 13950, 16000},
        {"value label at 14000", Kind::Value, 13950, 16000},
        {"keyword label at 14000", Kind::Keyword, 13950, 16000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, because a surface widened by one case would stay wide for
        // the next.
        UC_EditOrder fresh;
        fresh.AddRow(0, c.starLeft);
        EditLabel *made = nullptr;
        switch (c.kind) {
        case Kind::Add: made = fresh.AddVirLab(QStringLiteral("#KVir_\\view:.增加."), -1, -1); break;
        case Kind::Choice: made = fresh.AddObjLab(QStringLiteral("#KR_\\view:x")); break;
        case Kind::Value: made = fresh.AddValueLab(QStringLiteral("#KV_\\view:x"), -1, -1); break;
        default: made = fresh.AddKeyLab(QStringLiteral("#KUp_\\view:x")); break;
        }
        EXPECT_EQ(made->Left(), c.starLeft + 50);
        EXPECT_EQ(UC_EditOrder::twipsRect(fresh.PicEdit).width(), c.width);
        // The horizontal maximum follows the surface with 5000 to spare: 21000 for the designed
        // width and 27000 for the widened one.
        EXPECT_EQ(fresh.FHScroll->maximum(), int(c.width) + 5000);
    }
}

// The maxima are width + 5000 and height + 1000. A width of 27767 gives 32767, the largest 16-bit
// value; 27768 would give 32768 and is not taken over. The steps share one editor and depend on
// their order: the third needs the second's maxima, and the last shows that a smaller size is
// accepted again.
TEST_P(EditOrderTest, ScrollMaximaThatDoNotFitSixteenBitsKeepThePreviousOne)
{
    const struct
    {
        double width;
        double height;
        int hMax;
        int vMax;
    } steps[] = {
        {16000, 5895, 21000, 6895},
        {27767, 31767, 32767, 32767},
        {27768, 31768, 32767, 32767},
        {20000, 7000, 25000, 8000},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.width);
        editor->setEditWidth(s.width);
        editor->setEditHeight(s.height);
        EXPECT_EQ(editor->FHScroll->maximum(), s.hMax);
        EXPECT_EQ(editor->FVScroll->maximum(), s.vMax);
        EXPECT_EQ(editor->FHScroll->minimum(), 0);
        EXPECT_EQ(editor->FVScroll->minimum(), 0);
    }
}

// The surface's left edge is 500 - 1.5 * value while scrolling: 498.5 at 1 and 200 at 200. A value
// that returns to 0 puts it back at 300, its designed place, whereas a thumb dragged to 0 leaves
// it at 500. The number strip stays at (0, 420) in each case.
TEST_P(EditOrderTest, ScrollingMovesOnlyTheSurface)
{
    const struct
    {
        const char *name;
        std::function<void(UC_EditOrder &)> act;
        QPointF surface;
    } cases[] = {
        {"horizontal value back to 0", [](UC_EditOrder &e) { e.FHScroll->setValue(4); e.FHScroll->setValue(0); },
         {300, 360}},
        {"horizontal thumb dragged at 0", [](UC_EditOrder &e) { e.FHScroll_Scroll(0); }, {500, 360}},
        {"horizontal value 1", [](UC_EditOrder &e) { e.FHScroll->setValue(1); }, {498.5, 360}},
        {"something dragged over the horizontal bar at 0",
         [](UC_EditOrder &e) {
             // The drag carries no data. sendEvent delivers it before returning, so both the event
             // and its data can live on the stack.
             QMimeData data;
             QDragEnterEvent drag(QPoint(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(e.FHScroll, &drag);
         },
         {500, 360}},
        {"horizontal value 200", [](UC_EditOrder &e) { e.FHScroll->setValue(200); }, {200, 360}},
        {"vertical value 300", [](UC_EditOrder &e) { e.FVScroll->setValue(300); }, {300, 70}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The setters and handlers leave the surface moved, so each case starts from a new editor
        // at the designed place. The first case goes to 4 before 0 because a scroll bar does not
        // report a change when it is set to the value it already has.
        UC_EditOrder fresh;
        c.act(fresh);
        EXPECT_EQ(UC_EditOrder::twipsRect(fresh.PicEdit).topLeft(), c.surface);
        EXPECT_EQ(UC_EditOrder::twipsRect(fresh.PicRow).topLeft(), QPointF(0, 420));
    }
}

// At 9210 by 6555 the bars, 255 thick, go to the edges: the vertical one to 9210 - 255 = 8955 and
// the horizontal one to 6555 - 255 = 6300. The surface keeps the width of 18000 set before, and
// the line's rule reaches just as far.
TEST_P(EditOrderTest, ResizingPlacesTheBarsAtTheEdges)
{
    auto row = editor->AddRow(0, 50);
    editor->setEditWidth(18000);
    editor->resize(tw(9210), tw(6555));
    // Qt holds back the resize event of a widget that is not shown, so the handler is called by
    // hand after the new size is set.
    editor->UserControl_Resize();
    const struct
    {
        QWidget *part;
        QRectF place;
    } cases[] = {
        {editor->Pic_top, {0, 0, 9210, 375}},
        {editor->PicRow, {0, 350, 315, 5895}},
        {editor->FHScroll, {0, 6300, 9190, 255}},
        {editor->FVScroll, {8955, 360, 255, 5935}},
        {editor->PicEdit, {300, 360, 18000, 5895}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UC_EditOrder::twipsRect(c.part), c.place) << c.part->objectName().toStdString();
    EXPECT_EQ(row->RowLine->X2, 18000);

    // Made very small, the steps that would give a negative size are skipped, the others done.
    editor->resize(1, 1);
    editor->UserControl_Resize();
    // One pixel is 15 twips, a width the top strip can take. The horizontal bar would need 15 - 20
    // = -5, so it keeps the 9190 from before, and the vertical bar keeps its height in the same
    // way.
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->Pic_top).width(), 15);
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->FVScroll).height(), 5935);
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->FHScroll).width(), 9190);
}

// The buttons are placed from the children of a command node. Each is 300 wide with 20 between
// them: the first at 10, the second at 10 + 300 + 20 = 330, and the bar ends at 330 + 300 + 20 =
// 650.
TEST_P(EditOrderTest, HoverButtonsForAKey)
{
    // Without the command tree no button shows.
    editor->SetButtons(QStringLiteral("AllTop"));
    EXPECT_TRUE(visibleHoverButtons().isEmpty());

    editor->BuildHoverCommands();
    EXPECT_FALSE(editor->SetButtons(QStringLiteral("AllTop")));
    ASSERT_EQ(editor->QvBut_Option.size(), 2);
    EXPECT_EQ(visibleHoverButtons(), QStringList({"插入命令@10", "删除命令@330"}));
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->PicBut).width(), 650);
    // The tags hold the codes that RunHoverCommand takes; 127 is the one that deletes a line.
    EXPECT_EQ(editor->QvBut_Option.at(0)->property("Tag").toString(), "126");
    EXPECT_EQ(editor->QvBut_Option.at(1)->property("Tag").toString(), "127");
    EXPECT_FALSE(editor->QvBut_Option.at(0)->PictureNormal().isNull());

    // Collects messages from here on, so that the checks after the loop can show that an unknown
    // key passes without an error or a question.
    TestMessageHandler messages;
    const struct
    {
        const char *key;
        QStringList shown;
        const char *barTag;
    } cases[] = {
        {"Nope", {"插入命令@10", "删除命令@330"}, "AllTop"}, // unknown: the bar stays as it was
        {"MInset", {}, "MInset"},                           // a node without children hides them all
        {"AllTop", {"插入命令@10", "删除命令@330"}, "AllTop"},
    };
    // The cases build on each other: the unknown key needs the bar already filled by AllTop, and
    // the last case shows that buttons hidden by the empty node come back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(editor->SetButtons(QLatin1String(c.key)));
        EXPECT_EQ(visibleHoverButtons(), c.shown);
        EXPECT_EQ(editor->PicBut->property("Tag").toString(), QLatin1String(c.barTag));
    }
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(messages.questions.isEmpty());
    // Changing keys reuses the two buttons; a growing count would mean that new ones are created
    // on each call.
    EXPECT_EQ(editor->QvBut_Option.size(), 2);
}

// Of the five codes only 127 changes the number of lines, from 3 to 2.
TEST_P(EditOrderTest, HoverCommandsRunOnTheGivenLine)
{
    const struct
    {
        qint32 code;
        int linesLeft;
    } cases[] = {{125, 3}, {126, 3}, {128, 3}, {129, 3}, {127, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Clears what the previous case left, so that each code starts with exactly three lines.
        editor->ClealAll();
        for (int i = 0; i < 3; ++i)
            line(0, QStringLiteral("#KUp_\\view:x"));
        editor->RunHoverCommand(c.code, 2);
        EXPECT_EQ(editor->Rows->size(), c.linesLeft);
    }
}

// Label numbers start at 1, and removal runs from the given number to the end of the line. A start
// of 0 also reaches the position before the first label, which fails, is logged and raises a
// message, but by then the labels are gone.
TEST_P(EditOrderTest, RemovingAndArrangingALinesLabels)
{
    const struct
    {
        const char *name;
        int labels;
        qint32 from;
        QStringList left;
        bool logged;
    } cases[] = {
        {"from 1 empties the line", 3, 1, {}, false},
        {"from 2 keeps the first", 3, 2, {"#KR_"}, false},
        {"beyond the last changes nothing", 2, 3, {"#KR_", "#KS_"}, false},
        {"from 0 removes all, then fails on the position before the first", 2, 0, {}, true},
    };
    // The case that logs stands last: the check below only asks whether errorLogRows() is empty,
    // so an entry left by an earlier case could be taken for one of a later case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestMessageHandler messages;
        // The new line goes in at the front and becomes current, so the labels land on it and not
        // on a line of the previous case.
        auto row = editor->AddRow(0, 50);
        const QStringList tags = {"#KR_", "#KS_", "#KV_"};
        QList<QPointer<EditLabel>> made;
        for (int i = 0; i < c.labels; ++i)
            made << label(Kind::Choice, tags[i] + QStringLiteral("\\view:word"));
        editor->RemoveLabsFrom(c.from, *row);
        QStringList left;
        for (int i = 1; i <= row->LabListS.Count(); ++i)
            left << row->GetIndexKey(i);
        EXPECT_EQ(left, c.left);
        // The loop counts from 0 and label numbers from 1, hence i + 1. With 3 labels and a start
        // of 2, the first survives and the other two are destroyed.
        for (int i = 0; i < c.labels; ++i)
            EXPECT_EQ(made[i].isNull(), i + 1 >= c.from) << i;
        const QStringList logged = errorLogRows();
        EXPECT_EQ(!logged.isEmpty(), c.logged);
        if (c.logged) {
            EXPECT_EQ(logged.last().section('|', 1, 1), "In clear Lab");
            // Either kind of message will do; the test does not fix whether the failure is shown
            // as an error or as a question.
            EXPECT_FALSE(messages.errors.isEmpty() && messages.questions.isEmpty());
        }
    }
}

// The first label keeps its place and each later one is set 50 behind the right edge of the one
// before it, in list order. The order changes at once on insertion, while the positions wait for
// ArrangeRowLabs.
TEST_P(EditOrderTest, ArrangingALineClosesItUpBehindTheFirstLabel)
{
    auto row = editor->AddRow(0, 550);
    EditLabel *first = label(Kind::Keyword, QStringLiteral("#KUp_\\view:修改"));
    editor->ArrangeRowLabs(*row);
    EXPECT_EQ(first->Left(), 600);

    EditLabel *second = label(Kind::Choice, QStringLiteral("#KR_\\view:选择内容"));
    EditLabel *inserted = label(Kind::Value, QStringLiteral("#KV_\\view:值"), 1);
    // An inserted label stands at the end until the line is laid out again.
    EXPECT_EQ(inserted->Left(), vb::roundBankers(second->Left() + second->Width()) + 50);
    EXPECT_EQ(row->GetIndexKey(2), "#KV_");

    // The longer caption widens a label that has already been placed, so the layout has to work
    // with the present widths and not with those at insertion.
    second->setCaption(QStringLiteral("一段长得多的选择内容"));
    editor->ArrangeRowLabs(*row);
    EXPECT_EQ(first->Left(), 600);
    EXPECT_EQ(inserted->Left(), vb::roundBankers(600 + first->Width() + 50));
    EXPECT_EQ(second->Left(), inserted->Left() + inserted->Width() + 50);
}

// Clearing destroys the labels and rules but leaves the drawn numbers, the count in Label1 and the
// index counters as they were.
TEST_P(EditOrderTest, ClearingKeepsNumbersCountersAndSurface)
{
    line(0, QStringLiteral("#KUp_\\view:a"));
    line(2, QStringLiteral("#KVir_.增加."), Kind::Add);
    // Index 0 is the hidden template, so the labels of the two lines have the indexes 1 and 2.
    QPointer<EditLabel> old = editor->LabObject(2);
    QPointer<EditRowLine> rule = editor->Rows->last()->RowLine;
    const int drawn = editor->RowNumbers().size();

    editor->show();
    clickWidget(editor->Cmd_Clear);
    EXPECT_TRUE(editor->Rows->isEmpty());
    EXPECT_EQ(editor->CurrRow, nullptr);
    EXPECT_EQ(editor->CurrLab, nullptr);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(rule.isNull());
    EXPECT_EQ(editor->RowNumbers().size(), drawn);
    EXPECT_EQ(editor->Label1->text(), "2");
    EXPECT_EQ(editor->LabCount(), 2);
    EXPECT_EQ(editor->RowLineCount(), 2);

    line(0, QStringLiteral("#KUp_\\view:b"));
    // The label index goes on at 3 after the clearing, while the line number starts again at 1.
    // Code that takes one for the other would fail here.
    EXPECT_EQ(editor->LabObject(3)->text(), "b");
    EXPECT_EQ(editor->RowNumbers().last().text, "1");
    EXPECT_EQ(editor->Label1->text(), "1");
    EXPECT_TRUE(editor->ClealAll());
    // With no current line a label has nowhere to go.
    EXPECT_EQ(editor->AddKeyLab(QStringLiteral("#KAct_\\view:执行")), nullptr);
}

// 34 rounds of 1000 lines take both counters to 34000, past 32767, so an index kept in 16 bits
// would overflow. Clearing after each round limits the live lines to 1000.
TEST_P(EditOrderTest, LabelsAndRulesBeyondSixteenBitIndexes)
{
    // Indexes are never reused, so a long-lived editor passes 32767 of each.
    for (int round = 0; round < 34; ++round) {
        for (int i = 0; i < 1000; ++i)
            line(0, QStringLiteral("#KUp_\\view:x"));
        editor->ClealAll();
    }
    EXPECT_EQ(editor->LabCount(), 34000);
    EXPECT_EQ(editor->RowLineCount(), 34000);
    auto row = line(0, QStringLiteral("#KUp_\\view:y"));
    EXPECT_EQ(row->labAt(1)->Index, 34001);
    EXPECT_EQ(editor->LabObject(34001)->text(), "y");
}

// Runs the parameterised tests above on the engines the macro supplies. The EditRowTest cases
// below are plain tests, so they run once and need no database.
KORVANE_INSTANTIATE_ON_ENGINES(EditOrderTest);

// Tests a row without an editor. The surface is the labels' parent and is declared before the row,
// so it outlives the row and destroys any label still left at the end.
TEST(EditRowTest, AnswersOfALine)
{
    QWidget surface;
    const auto makeLab = [&](int index, const QString &tag, double left) {
        auto *lab = new EditLabel(&surface);
        lab->setObjectName(QStringLiteral("LabObject"));
        lab->Index = index;
        lab->Tag = tag;
        lab->setCaption(QStringLiteral("w"));
        lab->moveTo(left, 100);
        return lab;
    };
    EditRow row;
    row.StarLeft = 1050;
    EXPECT_EQ(row.GetFirstKey(), "");
    EXPECT_EQ(row.GetIndexKey(1), "");
    // Without labels both edges fall back on the line's own start.
    EXPECT_EQ(row.FirstLeft(), 1050);
    EXPECT_EQ(row.LastLeft(), 1050);

    const struct
    {
        int index;
        const char *tag;
        double left;
        qint16 after;
        qint16 used;
        QStringList order;
    } steps[] = {
        {1, "#KA_", 1100.4, -1, 0, {"#KA_"}},
        {2, "#KB_", 1400, -1, 1, {"#KA_", "#KB_"}},
        {3, "#KC_", 1700, -1, 2, {"#KA_", "#KB_", "#KC_"}},
        {4, "#KD_", 2000, -1, 3, {"#KA_", "#KB_", "#KC_", "#KD_"}},
        {5, "#KE_", 2300, 1, 1, {"#KA_", "#KE_", "#KB_", "#KC_", "#KD_"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.tag);
        // AddLab writes the position it used back into this argument, so it needs a variable of
        // its own. An append passed as -1 comes back as the number of labels already there, 0 for
        // the first and 3 for the fourth; an insertion after label 1 comes back as 1.
        qint16 after = s.after;
        row.AddLab(makeLab(s.index, QLatin1String(s.tag), s.left), QString(), after);
        EXPECT_EQ(after, s.used);
        QStringList order;
        for (int i = 1; i <= row.LabListS.Count(); ++i)
            order << row.GetIndexKey(i);
        EXPECT_EQ(order, s.order);
    }
    EXPECT_EQ(row.GetFirstKey(), "#KA_");
    EXPECT_EQ(row.GetIndexKey(6), "");
    // The left edge of 1100.4 comes back as the whole number 1100, and 1100 / 500 gives level 2.
    EXPECT_EQ(row.FirstLeft(), 1100);
    EXPECT_EQ(row.GetLevel(500), 2);
    // The last label is the last in list order: #KD_ at 2000, not #KE_, which was added later and
    // stands further right at 2300.
    EXPECT_EQ(row.LastLeft(), qint32(2000 + row.labAt(5)->Width()));
    // Keys: the first under the label's name, an insertion under the name and index.
    EXPECT_TRUE(row.LabListS.Exists(QStringLiteral("LabObject")));
    EXPECT_TRUE(row.LabListS.Exists(QStringLiteral("LabObject5")));
    // Appending once more under the bare name is refused.
    qint16 zero = 0;
    EditLabel *again = makeLab(6, QStringLiteral("#KF_"), 2600);
    // The bare name already belongs to the first label, so the row raises an error instead of
    // replacing that label.
    EXPECT_EQ(trappedErrorOf([&] { row.AddLab(again, QString(), zero); }).Number, 457);

    row.ClearLab();
    // ClearLab destroys the labels but keeps their five entries, so a count above 0 does not mean
    // that a label can be used. GetFirstKey answers with an empty text in this state.
    EXPECT_EQ(row.LabListS.Count(), 5);
    EXPECT_EQ(row.GetFirstKey(), "");
    // The one label left is the refused one: it never entered the list, so ClearLab did not reach
    // it.
    EXPECT_EQ(surface.findChildren<EditLabel *>().size(), 1);
}

// The marker \view: splits the text in either letter case, and blanks after it stay in the
// caption. Without the marker the tag ends with the first underscore, so #KAID_DBDel_ gives #KAID_
// and DBDel_. A text with neither serves as both tag and caption.
TEST(EditRowTest, ItemTextsSplitIntoTagAndCaption)
{
    const struct
    {
        const char *item;
        const char *tag;
        const char *caption;
    } cases[] = {
        {"#KAID_DBDel_\\view:删除", "#KAID_DBDel_", "删除"},
        {"#KS_=\\VIEW: = (等于)", "#KS_=", " = (等于)"},
        {"#KR_选择内容", "#KR_", "选择内容"},
        {"#KAID_DBDel_", "#KAID_", "DBDel_"},
        {"plain", "plain", "plain"},
    };
    for (const auto &c : cases) {
        QString tag;
        QString caption;
        splitItemText(QString::fromUtf8(c.item), tag, caption);
        EXPECT_EQ(tag, QString::fromUtf8(c.tag)) << c.item;
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.item;
    }
}

} // namespace
