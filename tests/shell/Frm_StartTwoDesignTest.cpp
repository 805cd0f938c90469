// The flow desktop's design mode: moving buttons, drawing, selecting and deleting lines, saving
// the design or dropping it, and the line options.

#include "FlowDeskFixture.h"

#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvSlider.h"
#include "core/Twips.h"
#include "desktop/DrawGragh.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/WidgetEvents.h"
#include "support/globals/TestMessageHandler.h"

#include <QCursor>
#include <QMouseEvent>

#include <utility>
#include <QDir>

namespace {

// Stores one menu with two placed functions and two lines, plus a second menu to switch to, and
// then works the window through mouse events. The helpers take canvas points in twips and convert
// them to pixels. Tests change the design on screen, save or drop it, and compare both the
// database text and the copy held in gSysButtons.
class FrmStartTwoDesignTest : public FlowDeskFixture
{
protected:
    void SetUp() override
    {
        FlowDeskFixture::SetUp();
        // A skipped or failed base set-up leaves nothing to store rows in, so this stops as well.
        if (IsSkipped() || HasFatalFailure())
            return;
        storeFunction(1, "货物", 9, "USE_Goods");
        storeFunction(2, "查询", 11);
        storeStartMenu("业务", 1, "1,2");
        storeStartMenu("其他", 2);
        storePlace("业务", 1, 1000, 1200);
        storePlace("业务", 2, 4000, 1200);
        storeLines("业务", kStoredLines);
        // Design mode is open to super users alone; the tests for ordinary users switch this off
        // again.
        deskUser.superUser = true;
        MessageBoxService::clear();
    }
    void TearDown() override
    {
        MessageBoxService::clear();
        FlowDeskFixture::TearDown();
    }

    // Records are joined by "-R-" and hold nine fields: tag, colour, width, start x and y, end x
    // and y, type and arrow width. The second line is thus 2 wide, runs from (500, 900) to (2500,
    // 900), has type 4 and an arrow width of 60.
    static constexpr const char *kStoredLines = "L1,255,1,500,500,2500,500,1,80-R-L2,255,2,500,900,2500,900,4,60";

    QString storedLines(const QString &menu)
    {
        return scalar(QStringLiteral("SELECT MDrawGragh FROM TSysViewMenu WHERE MName = '%1'").arg(menu)).toString();
    }
    // The stored places of a menu's functions, "function:left,top", by function.
    QStringList storedPlaces(const QString &menu)
    {
        QStringList places;
        // Sorting by function gives the list a fixed order, so tests can compare it whole or take
        // its first entry.
        for (ado::RecordsetPtr rs = open(QStringLiteral("SELECT EMFunID, EMLeft, EMTop FROM TSysViewElseMenu WHERE "
                                                        "eMFather = '%1' ORDER BY EMFunID")
                                             .arg(menuKey(menu)),
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            places << QStringLiteral("%1:%2,%3")
                          .arg(rs->Field(0).Value().toInt())
                          .arg(rs->Field(1).Value().toDouble())
                          .arg(rs->Field(2).Value().toDouble());
        return places;
    }
    static QStringList lineTags(const Frm_StartTwo &desk)
    {
        QStringList tags;
        // Counting starts at 1 because element 0 is the shared control that shows the stored lines
        // outside design mode. A deleted line keeps its element and is merely hidden, which is
        // what the suffix shows.
        for (int k = 1; k < desk.DrawGragh1.size(); ++k)
            tags << Frm_StartTwo::Tag(desk.DrawGragh1[k]) + (desk.DrawGragh1[k]->isHidden() ? "(deleted)" : "");
        return tags;
    }
    static void enterDesign(Frm_StartTwo &desk) { clickWidget(desk.QvBon_ViewChange[1]); }
    static void saveDesign(Frm_StartTwo &desk) { clickWidget(desk.QvBon_ViewChange[0]); }
    // The canvas's mouse at a point in canvas twips, as the window system delivers it.
    static void canvasMouse(Frm_StartTwo &desk, QEvent::Type type, QPointF twips, Qt::MouseButton button,
                            Qt::MouseButtons held)
    {
        // There are 15 twips to a pixel. The point stays fractional, so 1021 twips arrives as
        // 68.07 pixels and can still be told from 1020, which is 68.
        const QPointF at = twips / 15.0;
        QMouseEvent event(type, at, QPointF(desk.Pic_Main->mapToGlobal(at)), button, held, Qt::NoModifier);
        // The event goes straight to the canvas, whatever widget lies over that point, and has
        // been handled when the call returns.
        QApplication::sendEvent(desk.Pic_Main, &event);
    }
    static void canvasPress(Frm_StartTwo &desk, Qt::MouseButton button, QPointF twips)
    {
        canvasMouse(desk, QEvent::MouseButtonPress, twips, button, button);
    }
    static void canvasMove(Frm_StartTwo &desk, Qt::MouseButtons held, QPointF twips)
    {
        canvasMouse(desk, QEvent::MouseMove, twips, Qt::NoButton, held);
    }
    static void canvasRelease(Frm_StartTwo &desk, Qt::MouseButton button, QPointF twips)
    {
        canvasMouse(desk, QEvent::MouseButtonRelease, twips, button, Qt::NoButton);
    }
    // A left drag on the canvas in twips: a press, the moves, a release.
    static void drag(Frm_StartTwo &desk, QPointF from, const QVector<QPointF> &moves, QPointF to)
    {
        // Moves are delivered with the left button held, and the release point is passed
        // separately so that it may differ from the last move.
        canvasPress(desk, Qt::LeftButton, from);
        for (const QPointF &at : moves)
            canvasMove(desk, Qt::LeftButton, at);
        canvasRelease(desk, Qt::LeftButton, to);
    }
    // A point of line element k's drawn figure, where a click reaches it.
    static QPoint onLine(const Frm_StartTwo &desk, int k)
    {
        // A line element covers far more than its figure, so the middle of the widget may miss the
        // line. The centre of the shape's first rectangle lies within the drawn figure.
        const QRegion shape = desk.DrawGragh1[k]->visibleShape();
        // A fatal assertion cannot be used in a function that returns a value, so a missing figure
        // is reported and a null point returned.
        EXPECT_FALSE(shape.isEmpty()) << "line " << k << " shows nothing";
        return shape.isEmpty() ? QPoint() : shape.begin()->center();
    }
    static void clickLine(Frm_StartTwo &desk, int k) { clickAt(desk.DrawGragh1[k], onLine(desk, k)); }
    static void doubleClickLine(Frm_StartTwo &desk, int k) { doubleClickAt(desk.DrawGragh1[k], onLine(desk, k)); }
    // The slider's thumb taken at its centre and dragged to the place of `value`; the button stays down.
    static void slideTo(::QvSlider *slider, int value, bool press)
    {
        const QRect thumb = slider->thumbRect();
        const int track = slider->height() - thumb.height();
        // The track is the slider's height less the thumb's, the distance the thumb can travel.
        // The slider's own function turns the value into an offset along it, so the helper follows
        // the same scale.
        const double offset = ::QvSlider::thumbOffset(value, slider->Min(), slider->Max() - slider->Min(), track, true);
        const QPointF grab = QRectF(thumb).center();
        // Only the first step of a drag presses; later calls go on with the thumb already held.
        if (press) {
            ASSERT_TRUE(whyUnreachable(slider, grab.toPoint()).isEmpty());
            sendMouse(slider, QEvent::MouseButtonPress, grab.toPoint(), Qt::LeftButton, Qt::LeftButton);
        }
        // The pointer keeps its distance from the thumb's top. If it holds the thumb 5 pixels
        // below the top and the thumb must go to 60, the pointer goes to 65.
        const QPointF to(grab.x(), offset + (grab.y() - thumb.top()));
        // The event is built by hand to keep the fractional position, as rounding to a whole pixel
        // could land on a neighbouring value.
        QMouseEvent move(QEvent::MouseMove, to, QPointF(slider->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    // Picks function button n up, carries it until its centre is at the canvas pixel and puts it down.
    static void carry(Frm_StartTwo &desk, int n, QPoint canvasPixel)
    {
        clickWidget(desk.Pic_Sub[n]);
        // The system pointer and the event are put at the same place, so the button follows
        // whichever of the two the window reads. The second click then meets the button where it
        // was carried.
        QCursor::setPos(desk.Pic_Main->mapToGlobal(canvasPixel));
        sendMouse(desk.Pic_Main, QEvent::MouseMove, canvasPixel, Qt::NoButton, Qt::NoButton);
        clickWidget(desk.Pic_Sub[n]);
    }
    void readAgain(std::unique_ptr<Frm_StartTwo> &desk)
    {
        // The window goes first and then the global lists, so the new window has to load
        // everything from the database.
        desk.reset();
        gMenus.reset();
        gSysButtons.reset();
        desk = openDesk();
    }

    TestMessageHandler messages;
};

} // namespace

// --- entering, saving and dropping a design ------------------------------------------------------

TEST_P(FrmStartTwoDesignTest, TheDesignBarAndEnteringDesignMode)
{
    auto desk = openDesk();
    ASSERT_EQ(desk->QvBon_ViewChange.size(), 2);
    const struct
    {
        const char *caption;
        QRectF place;
    } buttons[] = {{"保存设计", {0, 0, 1000, 300}}, {"流程设计", {1100, 0, 1000, 300}}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(desk->QvBon_ViewChange[i]->Caption(), buttons[i].caption);
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->QvBon_ViewChange[i]), buttons[i].place);
        EXPECT_EQ(int(desk->QvBon_ViewChange[i]->Style()), 16);
    }
    EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->ImgDesigned), QRectF(2100, 30, 240, 240));
    // Saving is possible just in design mode; the two buttons swap their enabled state on entering
    // and leaving.
    EXPECT_FALSE(desk->QvBon_ViewChange[0]->isEnabled());

    enterDesign(*desk);
    EXPECT_EQ(desk->DeskMode, 4);
    EXPECT_TRUE(desk->QvBon_ViewChange[0]->isEnabled());
    EXPECT_FALSE(desk->QvBon_ViewChange[1]->isEnabled());
    // The shared control is hidden while the separate elements stand in for it. They get new tags,
    // DrG1 and DrG2, in place of the stored L1 and L2.
    EXPECT_TRUE(desk->DrawGragh1[0]->isHidden());
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1", "DrG2"}));
    const DrawGragh *second = desk->DrawGragh1[2];
    // The element spans the whole shape area, not just its line, so the line's coordinates remain
    // canvas coordinates.
    EXPECT_EQ(Frm_StartTwo::TwipsRect(second), Frm_StartTwo::TwipsRect(desk->Shape_Main));
    EXPECT_EQ(second->DrawGType(), 4);
    EXPECT_EQ(second->LineWidth(), 2);
    EXPECT_EQ(second->ArrowHeadWid(), 60);
    EXPECT_EQ(second->EndY(), 900.0f);
    // The address is compared: the element refers to the window's canvas image itself, not to a
    // copy.
    EXPECT_EQ(second->BackColorHandle(), &desk->canvasImage());
    // Qt stacks sibling widgets in the order of the child list, so a lower index lies further
    // back.
    EXPECT_LT(desk->Pic_Main->children().indexOf(const_cast<DrawGragh *>(second)),
              desk->Pic_Main->children().indexOf(desk->Pic_Sub[1]))
        << "behind the function buttons";
    EXPECT_EQ(desk->NewLineColor, 0xAAAAAA);
    EXPECT_EQ(desk->NewLineWidth, 1);
    EXPECT_EQ(desk->NewLineArrowType, 1);
    EXPECT_EQ(desk->NewLineArrowWidth, 400);

    // The popup's entry for the same: "移动位置".
    clickWidget(desk->QvBon_ViewChange[0]);
    EXPECT_EQ(desk->DeskMode, 1);
    desk->FMoveImg();
    EXPECT_EQ(desk->DeskMode, 4);
}

// Moves a button, draws a line and deletes another in one design, then checks that the same result
// stands in the database, in the loaded lists and in a new window.
TEST_P(FrmStartTwoDesignTest, ASavedDesignIsReadBackByANewWindow)
{
    auto desk = openDesk();
    enterDesign(*desk);
    const int goods = slotOf(*desk, "USE_Goods");
    carry(*desk, goods, {200, 200});
    EXPECT_FALSE(desk->ButtonPickedUp);
    // Pixel (200, 200) is (3000, 3000) in twips. The button is centred there, so half its size,
    // 665 by 515, comes off to give its corner at (2335, 2485).
    EXPECT_EQ(place(desk->Pic_Sub[goods]), QPointF(3000 - 665, 3000 - 515));
    // The halves show how coordinates are rounded when saved: 100.5 is stored as 100 and 101.5 as
    // 102, to the nearest even number.
    drag(*desk, {100.5, 1000}, {{2000, 1000}}, {101.5, 3000});
    ASSERT_EQ(lineTags(*desk), QStringList({"DrG1", "DrG2", "DrG3"}));
    // A double click on the first line selects and deletes it.
    sendMouse(desk->DrawGragh1[1], QEvent::MouseButtonDblClick, {tw(1500), tw(500)}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(desk->CurrLineIndex, 1);
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1(deleted)", "DrG2", "DrG3"}));
    saveDesign(*desk);

    EXPECT_EQ(desk->DeskMode, 1);
    // Leaving design mode drops the separate elements, and the shared control shows the lines
    // again.
    EXPECT_EQ(desk->DrawGragh1.size(), 1);
    EXPECT_FALSE(desk->DrawGragh1[0]->isHidden());
    // The deleted line is left out and the others keep their tags, so the text begins with DrG2.
    // The new line carries the default options; 11184810 is 0xAAAAAA.
    const QString lines = "DrG2,255,2,500,900,2500,900,4,60-R-DrG3,11184810,1,100,1000,102,3000,1,400";
    EXPECT_EQ(storedLines("业务"), lines);
    EXPECT_EQ(storedPlaces("业务"), QStringList({"1:2335,2485", "2:4000,1200"}));

    readAgain(desk);
    EXPECT_EQ(place(desk->Pic_Sub[slotOf(*desk, "USE_Goods")]), QPointF(2335, 2485));
    // The list in memory must match the database text, as the window draws from it without reading
    // again.
    EXPECT_EQ(gSysButtons->Item(1)->SysButtons_().GetDrawAeeConfigStr(), lines);

    // Saved without a change the places are written again; with every line deleted, no lines.
    exec("DELETE FROM TSysViewElseMenu");
    enterDesign(*desk);
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1", "DrG2"})) << "numbered from 1 again";
    // Two double clicks delete both lines, so the save has to replace the old text with an empty
    // one.
    doubleClickLine(*desk, 1);
    doubleClickLine(*desk, 2);
    saveDesign(*desk);
    EXPECT_EQ(storedLines("业务"), "");
    EXPECT_EQ(storedPlaces("业务"), QStringList({"1:2335,2485", "2:4000,1200"}));
    EXPECT_EQ(gSysButtons->Item(1)->SysButtons_().GetDrawAeeConfigStr(), "");
    EXPECT_TRUE(messages.errors.isEmpty());
}

// A button dragged with the mouse button held is put down where the button is released; the
// pointer moving on leaves it there. A click still picks it up and the next click puts it down.
TEST_P(FrmStartTwoDesignTest, ADraggedButtonStaysWhereTheMouseButtonIsReleased)
{
    auto desk = openDesk();
    enterDesign(*desk);
    const int goods = slotOf(*desk, "USE_Goods");
    QLabel *button = desk->Pic_Sub[goods];
    const QPoint grab = button->rect().center();
    // The pointer is placed before the press, in step with the event, because a drag depends on
    // where it was grabbed.
    QCursor::setPos(button->mapToGlobal(grab));
    sendMouse(button, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // While the mouse button is held, the window system sends the moves to the pressed button.
    const QPoint target = desk->Pic_Main->mapToGlobal(QPoint(200, 200));
    for (const QPoint &step : {target - QPoint(60, 40), target}) {
        QCursor::setPos(step);
        // The button moves under the pointer, so the local position is worked out anew for each
        // step; one computed beforehand would refer to the old place.
        sendMouse(button, QEvent::MouseMove, button->mapFromGlobal(step), Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(button, QEvent::MouseButtonRelease, button->mapFromGlobal(target), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(desk->ButtonPickedUp);
    const QPointF dropped(3000 - 665, 3000 - 515);
    EXPECT_EQ(place(button), dropped);

    const QPoint away(300, 250);
    QCursor::setPos(desk->Pic_Main->mapToGlobal(away));
    // This move has no mouse button held. It would carry a button that was still picked up, so an
    // unchanged place proves the drop was final.
    sendMouse(desk->Pic_Main, QEvent::MouseMove, away, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(place(button), dropped);

    carry(*desk, goods, {100, 100});
    EXPECT_FALSE(desk->ButtonPickedUp);
    // Pixel (100, 100) is 1500 twips each way, less half the button's size.
    EXPECT_EQ(place(button), QPointF(1500 - 665, 1500 - 515));
}

// Makes one edit of each kind, leaves one button in the air, and answers the question both ways.
// OK must store the lot, and Cancel must bring back the stored state on screen, in memory and in
// the database.
TEST_P(FrmStartTwoDesignTest, ChangingTheMenuAsksToSaveOkSavesCancelDropsEveryEdit)
{
    const struct
    {
        const char *name;
        int answer;
        bool saved;
    } cases[] = {{"OK", 1, true}, {"Cancel", 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The OK round overwrites the stored design, so lines and places are put back before each
        // round.
        exec(QStringLiteral("UPDATE TSysViewMenu SET MDrawGragh = '%1' WHERE MName = '业务'").arg(kStoredLines));
        exec("DELETE FROM TSysViewElseMenu");
        storePlace("业务", 1, 1000, 1200);
        storePlace("业务", 2, 4000, 1200);
        auto desk = openDesk();
        enterDesign(*desk);
        const int goods = slotOf(*desk, "USE_Goods");
        clickWidget(desk->Pic_Sub[goods]); // carried while the menu changes
        QCursor::setPos(desk->Pic_Main->mapToGlobal(QPoint(200, 200)));
        // The carried button follows a move without a mouse button held; 3000 twips is the pixel
        // 200 set as pointer position above. It is not put down here.
        canvasMove(*desk, Qt::NoButton, {3000, 3000});
        drag(*desk, {300, 3000}, {{3000, 3000}}, {3000, 4000});   // a new line
        clickLine(*desk, 1);
        desk->ApplyLineTypeChoice(316);                            // line 1 becomes a rectangle
        doubleClickLine(*desk, 2);                               // line 2 deleted

        // Earlier messages are cleared so that the count of one below is the save question alone.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        clickWidget(desk->Pic_Button[1]);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "流程操作尚未保存,是否保存?");
        EXPECT_EQ(MessageBoxService::requests()[0].style, 65);
        // Both answers end design mode; they differ just in what is kept.
        EXPECT_EQ(desk->DeskMode, 1);
        EXPECT_FALSE(desk->ButtonPickedUp) << "the carried button is put down";
        EXPECT_EQ(desk->DrawGragh1.size(), 1);
        EXPECT_FALSE(desk->QvBon_ViewChange[0]->isEnabled());
        EXPECT_TRUE(desk->QvBon_ViewChange[1]->isEnabled());

        // Going back to the first menu shows its design again and must not ask a second time, so
        // the count stays at one.
        clickWidget(desk->Pic_Button[0]);
        EXPECT_EQ(MessageBoxService::requests().size(), 1) << "no question outside design mode";
        // After OK the first line has type 5 in place of 1, the second is gone, and the new line
        // follows as DrG3 with the default options. After Cancel the text is the stored one, old
        // tags included.
        const QString expectedLines =
            c.saved ? "DrG1,255,1,500,500,2500,500,5,80-R-DrG3,11184810,1,300,3000,3000,4000,1,400" : kStoredLines;
        EXPECT_EQ(storedLines("业务"), expectedLines);
        EXPECT_EQ(gSysButtons->Item(1)->SysButtons_().GetDrawAeeConfigStr(), expectedLines);
        const QPointF goodsPlace = c.saved ? QPointF(2335, 2485) : QPointF(1000, 1200);
        EXPECT_EQ(place(desk->Pic_Sub[goods]), goodsPlace);
        EXPECT_EQ(storedPlaces("业务").value(0),
                  QStringLiteral("1:%1,%2").arg(goodsPlace.x()).arg(goodsPlace.y()));
        // The next round stores its rows directly, so the window and the loaded lists must go or
        // they would still hold this round's design.
        desk.reset();
        gMenus.reset();
        gSysButtons.reset();
    }
}

// Calls each way into design mode where it must be refused: on a menu without a design row, and
// for a user who is no super user.
TEST_P(FrmStartTwoDesignTest, TheDocumentMenuAndOrdinaryUsersGetNoDesignMode)
{
    auto desk = openDesk();
    // The third menu button is used just on the engine that is not a server.
    if (!server()) {
        // The document menu has no row to keep a design in.
        clickWidget(desk->Pic_Button[2]);
        clickWidget(desk->QvBon_ViewChange[1]);
        // The next three calls bypass the bar's button, so the refusal has to come from the
        // commands themselves. For a super user on an ordinary menu, FMoveImg and FSetColor would
        // switch the mode on.
        desk->FMoveImg();
        desk->FSetColor(0);
        desk->FShowTypeByCaption(317);
        EXPECT_EQ(desk->DeskMode, 1);
        EXPECT_TRUE(desk->PicColor->isHidden());
        EXPECT_EQ(desk->DrawGragh1.size(), 1);
        // Back to a menu that does have a design, so that the refusals below are due to the user
        // and not to the menu.
        clickWidget(desk->Pic_Button[0]);
    }

    deskUser.superUser = false;
    const struct
    {
        const char *name;
        std::function<void(Frm_StartTwo &)> run;
    } entries[] = {
        {"FMoveImg", [](Frm_StartTwo &d) { d.FMoveImg(); }},
        {"the design button", [](Frm_StartTwo &d) { clickWidget(d.QvBon_ViewChange[1]); }},
        {"FSetColor", [](Frm_StartTwo &d) { d.FSetColor(1); }},
        {"FShowTypeByCaption", [](Frm_StartTwo &d) { d.FShowTypeByCaption(316); }},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.name);
        // The same window serves all entries, so a mode change let through by one would show in
        // the next as well.
        entry.run(*desk);
        EXPECT_EQ(desk->DeskMode, 1);
        EXPECT_TRUE(desk->QvSlider->isHidden());
        EXPECT_EQ(desk->DrawGragh1.size(), 1);
    }
}

// --- drawing on the canvas -------------------------------------------------------------------------

TEST_P(FrmStartTwoDesignTest, DrawingALineOnTheCanvas)
{
    auto desk = openDesk();
    enterDesign(*desk);
    const QPointF press(1000, 2000);
    const struct
    {
        const char *name;
        QVector<QPointF> moves;
        QPointF release;
        bool made;
        // In the last case the first move sets (1100, 2100). The second is not one of the drawn
        // moves, so it changes x to 1200 and leaves y at 2100. The third move and the release fall
        // inside the square and change nothing, which leaves the end at (1200, 2100).
        QPointF end;      // where the new line ends
        qint32 runState;  // 0 finished, 4 still being drawn
    } cases[] = {
        {"moves of 20 twips make no line", {{1020, 2000}, {1000, 1980}}, {1020, 1980}, false, {}, 0},
        {"21 twips on one axis make one", {{1021, 2000}}, {1500, 2500}, true, {1500, 2500}, 0},
        {"the release point is the exact end", {{1100, 2100}, {1200, 2200}, {1300, 2300}}, {1333.5, 2444.5}, true,
         {1333.5, 2444.5}, 0},
        {"back in the square the line stays unfinished", {{1100, 2100}, {1200, 2200}, {1010, 2010}}, {1010, 2010},
         true, {1200, 2100}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = desk->DrawGragh1.size();
        // The counter runs on from one line to the next. Starting at 0 means that the first move
        // past the threshold is a drawn one in each case.
        desk->RubberBandCounter = 0;
        drag(*desk, press, c.moves, c.release);
        ASSERT_EQ(desk->DrawGragh1.size(), before + (c.made ? 1 : 0));
        if (!c.made)
            continue;
        const DrawGragh *line = desk->DrawGragh1.last();
        // Element 0 counts towards the size, so with three elements present the new line takes
        // index 3 and the tag DrG3.
        EXPECT_EQ(Frm_StartTwo::Tag(line), QStringLiteral("DrG%1").arg(before));
        EXPECT_EQ(QPointF(line->StartX(), line->StartY()), press);
        EXPECT_EQ(QPointF(line->EndX(), line->EndY()), c.end);
        EXPECT_EQ(line->Run_State(), c.runState);
        EXPECT_EQ(line->LineColor(), 0xAAAAAA);
        EXPECT_EQ(line->ArrowHeadWid(), 400);
        // A finished line is no longer current, while an unfinished one remains so under its own
        // index.
        EXPECT_EQ(desk->CurrLineIndex, c.runState == 4 ? before : 0);
    }
}

// A move is drawn when the counter stands at 0, and the counter runs from 0 to 3. The y of the
// line's end shows which moves were drawn, since x follows the pointer on all of them.
TEST_P(FrmStartTwoDesignTest, TheRubberBandIsDrawnOnOneMoveInFourAcrossLines)
{
    auto desk = openDesk();
    enterDesign(*desk);
    canvasPress(*desk, Qt::LeftButton, {1000, 1000});
    // The move number beyond the threshold and whether its point was drawn.
    const struct
    {
        float y;
        bool drawn;
    } moves[] = {{2000, true}, {2100, false}, {2200, false}, {2300, false}, {2400, true}, {2500, false}};
    float drawnY = 0;
    for (const auto &m : moves) {
        canvasMove(*desk, Qt::LeftButton, {3000, m.y});
        if (m.drawn)
            drawnY = m.y;
        // Between drawn moves y keeps its last drawn value: it stays 2000 while the pointer goes
        // from 2100 to 2300, and becomes 2400 on the fifth move.
        EXPECT_EQ(desk->DrawGragh1.last()->EndY(), drawnY) << m.y;
        EXPECT_EQ(desk->DrawGragh1.last()->EndX(), 3000.0f);
    }
    canvasRelease(*desk, Qt::LeftButton, {3000, 2600});
    // Six moves past the threshold take the counter round once and on to 2.
    EXPECT_EQ(desk->RubberBandCounter, 2) << "never reset";
    // The next line's first moves wait for the counter to come round.
    canvasPress(*desk, Qt::LeftButton, {5000, 1000});
    canvasMove(*desk, Qt::LeftButton, {6000, 1500});
    // The counter stands at 2 and then 3 for the first two moves, so y is still 0; the third move
    // finds it at 0 and sets 1700.
    EXPECT_EQ(desk->DrawGragh1.last()->EndY(), 0.0f);
    canvasMove(*desk, Qt::LeftButton, {6000, 1600});
    canvasMove(*desk, Qt::LeftButton, {6000, 1700});
    EXPECT_EQ(desk->DrawGragh1.last()->EndY(), 1700.0f);
}

// Goes through the presses that must not add a line: outside design mode, without a move, with the
// right button, and while a line is selected.
TEST_P(FrmStartTwoDesignTest, PressesThatDrawNothing)
{
    auto desk = openDesk();
    // Outside design mode: the stored lines' control keeps the last line's end.
    const DrawGragh *shared = desk->DrawGragh1[0];
    // Element 0 is compared by its end point, since a drag handled by mistake could move that end
    // without adding an element.
    const QPointF storedEnd(shared->EndX(), shared->EndY());
    drag(*desk, {1000, 1000}, {{3000, 3000}}, {3000, 3000});
    EXPECT_EQ(desk->DrawGragh1.size(), 1);
    EXPECT_EQ(QPointF(shared->EndX(), shared->EndY()), storedEnd);
    // In design mode, a release far away without a drawn line leaves the hidden shared control too.
    enterDesign(*desk);
    canvasPress(*desk, Qt::LeftButton, {1000, 1000});
    // The release is far outside the square, but no move came before it and so no line was begun
    // that it could finish.
    canvasRelease(*desk, Qt::LeftButton, {5000, 5000});
    EXPECT_EQ(QPointF(shared->EndX(), shared->EndY()), storedEnd);
    clickWidget(desk->QvBon_ViewChange[0]);

    enterDesign(*desk);
    // A right drag; its release pops the design popup.
    main->calls.clear();
    canvasPress(*desk, Qt::RightButton, {1000, 1000});
    canvasMove(*desk, Qt::RightButton, {3000, 3000});
    canvasRelease(*desk, Qt::RightButton, {3000, 3000});
    // Three elements are the shared control and the two stored lines, so the right drag added
    // none.
    EXPECT_EQ(desk->DrawGragh1.size(), 3);
    EXPECT_EQ(main->calls, QStringList{"designPopup"});

    // A selected line: the drag only deselects it.
    clickLine(*desk, 2);
    // LostFos() is false for the selected line and true for the others.
    EXPECT_FALSE(desk->DrawGragh1[2]->LostFos());
    EXPECT_TRUE(desk->DrawGragh1[1]->LostFos());
    drag(*desk, {1000, 1000}, {{3000, 3000}}, {3000, 3000});
    EXPECT_EQ(desk->DrawGragh1.size(), 3);
    EXPECT_TRUE(desk->DrawGragh1[2]->LostFos());
    EXPECT_EQ(desk->CurrLineIndex, 0);
}

// Sends whole pixels, as a real mouse would, to check the conversion: (100, 200) becomes (1500,
// 3000) and (300, 210) becomes (4500, 3150).
TEST_P(FrmStartTwoDesignTest, TheCanvasMouseDrawsInTwips)
{
    auto desk = openDesk();
    enterDesign(*desk);
    sendMouse(desk->Pic_Main, QEvent::MouseButtonPress, {100, 200}, Qt::LeftButton, Qt::LeftButton);
    // Fifty pixels are 750 twips, well past the 20 that separate a click from a drag.
    sendMouse(desk->Pic_Main, QEvent::MouseMove, {150, 200}, Qt::NoButton, Qt::LeftButton);
    sendMouse(desk->Pic_Main, QEvent::MouseButtonRelease, {300, 210}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(desk->DrawGragh1.size(), 4);
    const DrawGragh *line = desk->DrawGragh1[3];
    // The rectangle is just a holder for four numbers; its width and height fields carry the end
    // point, not a size.
    EXPECT_EQ(QRectF(line->StartX(), line->StartY(), line->EndX(), line->EndY()), QRectF(1500, 3000, 4500, 3150));
    main->calls.clear();
    // A right release without a press before it is enough to open the popup.
    sendMouse(desk->Pic_Main, QEvent::MouseButtonRelease, {300, 210}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(main->calls, QStringList{"designPopup"});
}

TEST_P(FrmStartTwoDesignTest, TagsAreNumberedAgainOnEachEntryAndEnteringAgainKeepsTheEdits)
{
    auto desk = openDesk();
    enterDesign(*desk);
    // The double click selects line 1 first and then deletes it; it stays current, so the next drag
    // only deselects it and the one after draws.
    doubleClickLine(*desk, 1);
    drag(*desk, {1000, 3000}, {{3000, 3000}}, {3000, 3000});
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1(deleted)", "DrG2"}));
    drag(*desk, {1000, 3000}, {{3000, 3000}}, {3000, 3000});
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1(deleted)", "DrG2", "DrG3"}));

    // Entering again while on: the edits stay, the options for new lines are reset.
    clickLine(*desk, 2);
    // Both options are moved off their defaults, so that the second entry can be seen to set them
    // back.
    desk->NewLineWidth = 6;
    desk->NewLineColor = 255;
    desk->FMoveImg();
    EXPECT_EQ(desk->DeskMode, 4);
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1(deleted)", "DrG2", "DrG3"}));
    EXPECT_EQ(desk->NewLineWidth, 1);
    EXPECT_EQ(desk->NewLineColor, 0xAAAAAA);
    // Entering again clears the current index although the line still shows its handles, so the
    // two are checked apart.
    EXPECT_EQ(desk->CurrLineIndex, 0);
    EXPECT_FALSE(desk->DrawGragh1[2]->LostFos()) << "the selected line keeps its handles";

    saveDesign(*desk);
    EXPECT_EQ(storedLines("业务"), "DrG2,255,2,500,900,2500,900,4,60-R-DrG3,11184810,1,1000,3000,3000,3000,1,400");
    enterDesign(*desk);
    // After a save the deleted line is gone for good, and the remaining two are numbered from 1;
    // the next new line is DrG3 once more.
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1", "DrG2"}));
    drag(*desk, {1000, 5000}, {{3000, 5000}}, {3000, 5000});
    EXPECT_EQ(lineTags(*desk), QStringList({"DrG1", "DrG2", "DrG3"}));
}

// --- the line options ------------------------------------------------------------------------------

TEST_P(FrmStartTwoDesignTest, TheOptionColumnAndItsPickers)
{
    auto desk = openDesk();
    clickWidget(desk->ImgDesigned);
    EXPECT_EQ(desk->QvButSub.size(), 1) << "outside design mode the image does nothing";
    enterDesign(*desk);
    // The release alone opens the column; no press is needed.
    sendMouse(desk->ImgDesigned, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(desk->QvButSub.size(), 5);
    ASSERT_EQ(desk->QvButSSub.size(), 4);
    const QRectF bar = Frm_StartTwo::TwipsRect(desk->Pic_ViewChange);
    const QStringList captions = {"颜色", "线条大小", "箭头类型", "线条类型", "箭头宽度"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(desk->QvButSub[i]->Caption(), captions[i]);
        EXPECT_EQ(Frm_StartTwo::Tag(desk->QvButSub[i]), QString::number(308 + i));
        // The column is stacked upward from the bar: the first button lies 300 twips above its
        // top, the fifth 1500.
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->QvButSub[i]), QRectF(bar.left() + 1100, bar.top() - 300 * (i + 1), 1240, 300));
        EXPECT_FALSE(desk->QvButSub[i]->isHidden());
    }

    // The arrow list grows upward from the button's bottom; the line list has two greyed entries.
    clickWidget(desk->QvButSub[2]);
    EXPECT_FALSE(desk->QvButSub[2]->isEnabled());
    const QRectF arrowButton = Frm_StartTwo::TwipsRect(desk->QvButSub[2]);
    const QStringList arrows = {"直线", "实心箭头", "空心箭头", "矩形"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(desk->QvButSSub[k]->Caption(), arrows[k]);
        // Ids run downward here, from 319 for the first entry to 316 for the fourth, while the
        // option column's tags run upward from 308.
        EXPECT_EQ(Frm_StartTwo::Tag(desk->QvButSSub[k]), QString::number(319 - k));
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->QvButSSub[k]),
                  QRectF(arrowButton.right(), arrowButton.bottom() - 300 * (k + 1), 1240, 300));
        EXPECT_TRUE(desk->QvButSSub[k]->isEnabled());
    }
    clickWidget(desk->QvButSub[3]);
    // Opening the next picker enables the button of the previous one again.
    EXPECT_TRUE(desk->QvButSub[2]->isEnabled());
    EXPECT_EQ(desk->QvButSSub[0]->Caption(), "实线");
    EXPECT_TRUE(desk->QvButSSub[0]->isEnabled());
    EXPECT_FALSE(desk->QvButSSub[1]->isEnabled());
    EXPECT_FALSE(desk->QvButSSub[2]->isEnabled());
    // The buttons are shared between the lists. The line list needs three, so the fourth, used by
    // the arrow list, is hidden.
    EXPECT_TRUE(desk->QvButSSub[3]->isHidden());

    // A slider beside its button, bottoms level.
    clickWidget(desk->QvButSub[1]);
    const QRectF sizeButton = Frm_StartTwo::TwipsRect(desk->QvButSub[1]);
    EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->QvSlider), QRectF(sizeButton.right(), sizeButton.bottom() - 2100, 320, 2100));
    EXPECT_TRUE(desk->QvSlider->isVertical());
    EXPECT_TRUE(desk->QvButSSub[0]->isHidden()) << "another option closes the list";

    // A click on the panel closes every option.
    sendMouse(desk->Pic_Under, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(desk->QvSlider->isHidden());
    EXPECT_TRUE(desk->QvButSub[4]->isHidden());
    clickWidget(desk->ImgDesigned);
    EXPECT_FALSE(desk->QvButSub[4]->isHidden());
    // The size button was disabled when the panel was clicked; opening the column again has to
    // bring it back enabled.
    EXPECT_TRUE(desk->QvButSub[1]->isEnabled());
}

// One slider serves two options, told apart by its tag: "4" for the line width and "7" for the
// arrow width. Showing a value must not set it, while moving the thumb sets the option for new
// lines and the selected line.
TEST_P(FrmStartTwoDesignTest, TheSlidersShowTheOptionAndSetItWhenMoved)
{
    auto desk = openDesk();
    enterDesign(*desk);
    clickWidget(desk->ImgDesigned);
    clickLine(*desk, 1);
    DrawGragh *line = desk->DrawGragh1[1];
    const struct
    {
        qint16 width;
        qint32 shown;
    } widths[] = {{1, 0}, {3, 2}, {5, 2}, {6, 3}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.width);
        desk->NewLineWidth = w.width;
        // The open option's button is disabled: another option closes it first.
        if (!desk->QvButSub[1]->isEnabled())
            clickWidget(desk->QvButSub[3]);
        clickWidget(desk->QvButSub[1]);
        EXPECT_EQ(Frm_StartTwo::Tag(desk->QvSlider), "4");
        EXPECT_EQ(desk->QvSlider->Value(), w.shown);
        // Since a width of 3 is shown as 2, and 2 sets a width of 4, a slider that wrote on
        // opening would change the option.
        EXPECT_EQ(desk->NewLineWidth, w.width) << "opening changes nothing";
        EXPECT_EQ(line->LineWidth(), 1);
    }
    bool press = true;
    for (qint32 v : {0, 4, 10}) {
        // The first step presses and the exchange clears the flag, so the three values belong to
        // one drag. The width becomes twice the value: 4 gives 8.
        slideTo(desk->QvSlider, v, std::exchange(press, false));
        EXPECT_EQ(desk->NewLineWidth, 2 * v) << v;
        EXPECT_EQ(line->LineWidth(), 2 * v) << v;
    }

    // Letting it go closes the options; the column is opened again for the arrow width.
    sendMouse(desk->QvSlider, QEvent::MouseButtonRelease, desk->QvSlider->thumbRect().center(), Qt::LeftButton,
              Qt::NoButton);
    clickWidget(desk->ImgDesigned);
    desk->NewLineArrowWidth = 400;
    clickWidget(desk->QvButSub[4]);
    EXPECT_EQ(Frm_StartTwo::Tag(desk->QvSlider), "7");
    // The arrow width is shown in hundreds, so 400 appears as 4. In the other direction value 0
    // gives 50, so the arrow does not shrink to nothing.
    EXPECT_EQ(desk->QvSlider->Value(), 4);
    const struct
    {
        qint32 value;
        qint32 arrow;
    } arrows[] = {{0, 50}, {1, 100}, {7, 700}};
    // The slider was let go in between, so this drag needs a press of its own.
    press = true;
    for (const auto &a : arrows) {
        slideTo(desk->QvSlider, a.value, std::exchange(press, false));
        EXPECT_EQ(desk->NewLineArrowWidth, a.arrow) << a.value;
        EXPECT_EQ(line->ArrowHeadWid(), a.arrow) << a.value;
    }

    sendMouse(desk->QvSlider, QEvent::MouseButtonRelease, desk->QvSlider->thumbRect().center(), Qt::LeftButton,
              Qt::NoButton);
    clickWidget(desk->ImgDesigned);

    // Opening the size slider after the arrow-width slider showed 4 leaves the line's width alone.
    line->setLineWidth(6);
    desk->NewLineWidth = 1;
    desk->NewLineArrowWidth = 400;
    clickWidget(desk->QvButSub[4]);
    EXPECT_EQ(desk->QvSlider->Value(), 4);
    clickWidget(desk->QvButSub[1]);
    EXPECT_EQ(desk->QvSlider->Value(), 0);
    EXPECT_EQ(line->LineWidth(), 6);
    EXPECT_EQ(desk->NewLineWidth, 1);

    // Letting the slider go closes the options.
    const QPoint thumb = desk->QvSlider->thumbRect().center();
    sendMouse(desk->QvSlider, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
    sendMouse(desk->QvSlider, QEvent::MouseButtonRelease, thumb, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(desk->QvSlider->isHidden());
    EXPECT_TRUE(desk->QvButSub[0]->isHidden());
}

// Runs the ids 313 to 319 from the same starting state. 313 and 314 change nothing and leave the
// options open, 315 just closes them, and 316 to 319 set a type and close them.
TEST_P(FrmStartTwoDesignTest, TypeChoicesByCommandId)
{
    auto desk = openDesk();
    enterDesign(*desk);
    const struct
    {
        qint32 id;
        qint32 kind;  // DrawGType afterwards
        bool closes;
    } cases[] = {
        {313, 4, false}, {314, 4, false}, {315, 4, true}, {316, 5, true},
        {317, 4, true},  {318, 1, true},  {319, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        clickLine(*desk, 2);
        desk->DrawGragh1[2]->setDrawGType(4);
        // Line and option both start at type 4 in each case, so an id without a type of its own
        // must leave 4 in both.
        desk->NewLineArrowType = 4;
        clickWidget(desk->ImgDesigned);
        clickWidget(desk->QvButSub[2]);
        desk->FShowTypeByCaption(c.id);
        EXPECT_EQ(desk->DrawGragh1[2]->DrawGType(), c.kind);
        EXPECT_EQ(desk->NewLineArrowType, c.kind);
        EXPECT_EQ(desk->QvButSSub[0]->isHidden(), c.closes);
        EXPECT_EQ(desk->QvButSub[0]->isHidden(), c.closes);
        EXPECT_EQ(desk->DrawGragh1[2]->LineStype(), 0);
    }
    // A list button applies its own id.
    clickWidget(desk->ImgDesigned);
    clickWidget(desk->QvButSub[2]);
    clickWidget(desk->QvButSSub[3]);
    // The fourth list button carries id 316, which gives type 5, the rectangle.
    EXPECT_EQ(desk->DrawGragh1[2]->DrawGType(), 5);
}

TEST_P(FrmStartTwoDesignTest, TheColourBoxPicksThePixelUnderThePointer)
{
    auto desk = openDesk();
    // From the popup outside design mode: design mode first, then the box at the pointer.
    const QPoint pointer = desk->mapToGlobal(QPoint(400, 500));
    QCursor::setPos(pointer);
    // Called outside design mode, this must switch the mode on before the box opens.
    desk->FSetColor(0);
    EXPECT_EQ(desk->DeskMode, 4);
    ASSERT_FALSE(desk->PicColor->isHidden());
    // The box stands on the pointer: its bottom is at 500, so its top is at 500 - 96 = 404.
    EXPECT_EQ(desk->PicColor->geometry(), QRect(400, 500 - 96, 434, 96));
    EXPECT_EQ(desk->PicColor->pixmap().size(), QSize(434, 96));

    clickLine(*desk, 1);
    const struct
    {
        const char *name;
        QPoint at;
        qint32 colour;
    } cases[] = {
        {"a grid line", {12, 5}, 0x000000},
        {"the first cell", {5, 5}, 0xFFFFFF},
        {"the first pure red", {6, 78}, 0x0000DD},
        {"past the greys", {300, 90}, 0x00C8D0D4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A pick closes the box, so it is opened again for each case.
        desk->FSetColor(0);
        sendMouse(desk->PicColor, QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(desk->PicColor->isHidden());
        // The colour goes to the option for new lines and also to the selected line.
        EXPECT_EQ(desk->NewLineColor, c.colour);
        EXPECT_EQ(desk->DrawGragh1[1]->LineColor(), c.colour);
    }
    // Beside the option button when opened from the column.
    clickWidget(desk->ImgDesigned);
    clickWidget(desk->QvButSub[0]);
    QRectF button = Frm_StartTwo::TwipsRect(desk->QvButSub[0]);
    // The button's place is relative to its panel and the colour box's to the window, so the
    // panel's corner is added before the two are compared.
    button.translate(Frm_StartTwo::TwipsRect(desk->Pic_Under).topLeft());
    EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->PicColor).bottomLeft(), button.bottomRight());
}

TEST_P(FrmStartTwoDesignTest, Screenshot)
{
    if (server())
        GTEST_SKIP() << "one picture is enough";
    SysInfo->sSysName = QStringLiteral("科瓦恩业务平台");
    SysInfo->sSysNameSh = QStringLiteral("科瓦恩");
    auto desk = openDesk(QSize(1280, 800));
    enterDesign(*desk);
    drag(*desk, {6000, 2500}, {{7000, 3000}}, {9000, 4000});
    // Selected by a click on the line, which shows its handles; then made a hollow arrow.
    DrawGragh *line = desk->DrawGragh1[3];
    // The line runs from (6000, 2500) to (9000, 4000). At pixel 500, which is 7500 twips, its
    // height is 3250 twips, or pixel 217 after rounding.
    sendMouse(line, QEvent::MouseButtonPress, {500, 217}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(line, QEvent::MouseButtonRelease, {500, 217}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(desk->CurrLineIndex, 3);
    desk->ApplyLineTypeChoice(317);
    EXPECT_FALSE(line->LabEdit(2)->isHidden());
    clickWidget(desk->ImgDesigned);
    clickWidget(desk->QvButSub[0]);
    desk->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(desk->grab().save(folder + QStringLiteral("/Frm_StartTwoDesign.png")));
    desk->hide();
}

KORVANE_INSTANTIATE_ON_ENGINES(FrmStartTwoDesignTest);
