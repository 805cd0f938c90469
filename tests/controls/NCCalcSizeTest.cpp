/*
 * Tests the cNCCalcSize frame on real Qt widgets, mostly with a fake painter in place of the skin.
 * Attach takes the window from the painter, enlarges it by the margins and moves the contents
 * inward; Detach has to undo all of it. While attached, the frame sorts points into border,
 * caption, system menu and client codes, and mouse events sent to the window follow the same
 * bands: the caption drags or maximises, client presses pass through. Other cases cover an MDI
 * child and a painter or window destroyed before the frame.
 */
#include "NCFrameFakes.h"

#include "controls/MSubclass.h"
#include "controls/QvSkin.h"
#include "controls/cNCCalcSize.h"
#include "controls/cNeoCaption.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// `held` is the button state after the event: a press names its button in both arguments, a
// release passes NoButton.
void sendMouseHeld(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    sendMouse(widget, type, at, button, held);
}

TEST(NCCalcSizeFrame, HitTestFrameFollowsTheBandsOfSizableAndFixedWindows)
{
    QWidget sizable;
    sizable.resize(300, 200);
    QWidget fixed;
    fixed.setFixedSize(300, 200);
    FakeNCPainter sizablePainter(&sizable), fixedPainter(&fixed);
    fixedPainter.buttonArea = sizablePainter.buttonArea = QRect(200, 20, 10, 10);
    // Declared after the windows and painters, so the frames are destroyed first, while what they
    // are attached to still exists.
    cNCCalcSize sizableFrame, fixedFrame;
    sizableFrame.Attach(&sizablePainter);
    fixedFrame.Attach(&fixedPainter);
    // Margins of 6, 60, 6 and 6 are added outside the old size: 300 + 6 + 6 = 312 and 200 + 60 + 6
    // = 266. The fixed window has to grow as well, although its size was locked at 300 x 200.
    ASSERT_EQ(sizable.size(), QSize(312, 266));
    ASSERT_EQ(fixed.size(), QSize(312, 266));
    const int caption = cNCCalcSize::captionMetric(&sizable);
    ASSERT_LT(6 + caption, 50) << "the menu band case needs room below the caption";
    const int W = 312, H = 266;

    struct Case
    {
        // Counted from the outer corner of the enlarged window, so the margins are included.
        QPoint at;
        qint32 sizableCode;
        qint32 fixedCode;
    };
    // These points pin the band edges. At the top, y 6 is still border and y 7 is caption; on the
    // far sides the border already includes x = 312 - 6 = 306 and y = 266 - 6 = 260. The system
    // menu reaches up to and including x = caption. A fixed window answers HTCLIENT on its borders
    // because it cannot be sized, but its caption codes are the same.
    const Case cases[] = {
        {{0, 0}, HTTOPLEFT, HTCLIENT},       {{0, H - 1}, HTBOTTOMLEFT, HTCLIENT},
        {{3, 100}, HTLEFT, HTCLIENT},        {{W - 1, 2}, HTTOPRIGHT, HTCLIENT},
        {{W - 2, H - 3}, HTBOTTOMRIGHT, HTCLIENT}, {{W - 6, 100}, HTRIGHT, HTCLIENT},
        {{100, 6}, HTTOP, HTCLIENT},         {{100, H - 6}, HTBOTTOM, HTCLIENT},
        {{100, 7}, HTCAPTION, HTCAPTION},    {{100, 6 + caption}, HTCAPTION, HTCAPTION},
        {{caption, 10}, HTSYSMENU, HTSYSMENU}, {{caption + 1, 10}, HTCAPTION, HTCAPTION},
        {{100, 55}, HTCLIENT, HTCLIENT},     // the menu band
        {{100, 120}, HTCLIENT, HTCLIENT},    // the client area
        {{205, 25}, HTSYSMENU, HTSYSMENU},   // the painter's own change
        {{W + 5, 10}, HTCLIENT, HTCLIENT},   // outside the window
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(sizableFrame.HitTestFrame(c.at), c.sizableCode);
        EXPECT_EQ(fixedFrame.HitTestFrame(c.at), c.fixedCode);
    }

    cNCCalcSize unattached;
    // Without a window the answer is HTNOWHERE, unlike a point outside an attached window, which
    // gives HTCLIENT.
    EXPECT_EQ(unattached.HitTestFrame(QPoint(100, 10)), HTNOWHERE);
}

TEST(NCCalcSizeFrame, AttachReservesTheMarginsAndDetachGivesEverythingBack)
{
    QWidget window;
    window.resize(200, 100);
    auto *child = new QLabel(QStringLiteral("名称"), &window);
    child->setGeometry(5, 7, 50, 20);
    FakeNCPainter painter(&window);
    {
        cNCCalcSize frame;
        frame.Attach(&painter);
        EXPECT_EQ(window.size(), QSize(212, 166));
        // A child without a layout is moved by the left and top margins: 5 + 6 = 11 and 7 + 60 =
        // 67.
        EXPECT_EQ(child->pos(), QPoint(11, 67));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        INCAreaModifier *found = nullptr;
        EXPECT_TRUE(frame.GetImplementation(found));
        EXPECT_EQ(found, &painter);
        EXPECT_TRUE(window.property("NCImplementation").isValid());
        EXPECT_EQ(MSubclass::windowCount(&window), 13);

        frame.Detach();
        EXPECT_EQ(window.size(), QSize(200, 100));
        EXPECT_EQ(child->pos(), QPoint(5, 7));
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(window.property("NCImplementation").isValid());
        // The count must fall back to zero, or something would stay registered for a window that
        // is no longer skinned.
        EXPECT_EQ(MSubclass::windowCount(&window), 0);
        EXPECT_FALSE(frame.GetImplementation(found));
        frame.Detach(); // safe when detached
    }

    // A window with a layout gets the margins as contents margins.
    QWidget laidOut;
    // A layout sets its children's positions itself and would undo any direct move, so here the
    // space has to come from contents margins.
    auto *layout = new QVBoxLayout(&laidOut);
    layout->addWidget(new QLabel(QStringLiteral("备注")));
    laidOut.resize(200, 100);
    FakeNCPainter laidOutPainter(&laidOut);
    cNCCalcSize laidOutFrame;
    laidOutFrame.Attach(&laidOutPainter);
    EXPECT_EQ(laidOut.contentsMargins(), QMargins(6, 60, 6, 6));
    laidOutFrame.Detach();
    EXPECT_EQ(laidOut.contentsMargins(), QMargins());
}

TEST(NCCalcSizeFrame, MarginsOfTheSkinPainterComeFromItsPictures)
{
    for (int skin : {0, 4}) {
        SCOPED_TRACE(skin);
        QWidget form;
        form.resize(300, 200);
        cNeoCaption caption;
        caption.Attach(&form, QvSkin::bitmap(QvSkin::Series::Caption, skin), QvSkin::bitmap(QvSkin::Series::Frame, skin),
                       19, 20, 90, 140, 240, 400, 0, qint16(skin));
        // The top margin depends on the skin, and the form's height follows it: 200 + 50 + 10 =
        // 260 for skin 0, 200 + 49 + 10 = 259 for skin 4.
        EXPECT_EQ(caption.subclasser()->margins(), QMargins(10, skin == 4 ? 49 : 50, 10, 10));
        EXPECT_EQ(form.size(), QSize(320, skin == 4 ? 259 : 260));
        caption.Detach();
        EXPECT_EQ(form.size(), QSize(300, 200));
    }
}

TEST(NCCalcSizeFrame, WindowsMenuBarIsHiddenWhileSkinnedAndGivenBack)
{
    QMainWindow form;
    form.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    form.setCentralWidget(new QLabel(QStringLiteral("内容")));
    form.resize(300, 200);
    form.show();
    cNeoCaption caption;
    caption.Attach(&form, QvSkin::bitmap(QvSkin::Series::Caption, 1), QvSkin::bitmap(QvSkin::Series::Frame, 1), 19, 20,
                   90, 140, 240, 400, 0, 1);
    (void)form.grab();
    EXPECT_EQ(caption.subclasser()->hMenu(), form.menuBar());
    EXPECT_EQ(caption.menuBar()->hMenu(), form.menuBar()) << "the bar draws the window's menu";
    // isHidden reads the bar's own hidden state, so the check does not depend on whether the form
    // is visible.
    EXPECT_TRUE(form.menuBar()->isHidden());
    caption.Detach();
    EXPECT_FALSE(form.menuBar()->isHidden());
    EXPECT_EQ(form.size(), QSize(300, 200));
}

TEST(NCCalcSizeFrame, PainterOrWindowThatEndsIsNeverCalled)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    cNCCalcSize frame;
    {
        // This painter is destroyed at the end of the block while the frame is still attached to
        // it. Everything below must notice that and not call through the old pointer.
        FakeNCPainter painter(&window);
        frame.Attach(&painter);
    }
    INCAreaModifier *found = nullptr;
    EXPECT_FALSE(frame.GetImplementation(found));
    EXPECT_FALSE(frame.RelayAltKey('F'));
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(100, 10), Qt::LeftButton, Qt::NoButton);
    (void)window.grab(); // the plain frame paints instead

    auto *other = new QWidget;
    other->resize(100, 100);
    FakeNCPainter otherPainter(other);
    cNCCalcSize otherFrame;
    otherFrame.Attach(&otherPainter);
    // Now the window goes first and the painter outlives it. The frame has to drop its window
    // pointer, and Display has to return without one.
    delete other;
    EXPECT_EQ(otherFrame.window(), nullptr);
    otherFrame.Display(nullptr);
}

TEST(NCCalcSizeFrame, MaximisedMdiChildKeepsQtsFrameAndTheSkinComesBackOnRestore)
{
    QMdiArea area;
    area.resize(800, 600);
    auto *form = new QWidget;
    form->resize(300, 200);
    QMdiSubWindow *sub = area.addSubWindow(form);
    area.show();
    sub->showNormal();
    FakeNCPainter painter(form);
    cNCCalcSize frame;
    frame.Attach(&painter);
    // The painter was made for the inner form, but the frame belongs to the subwindow around it,
    // so the margins are checked on `sub`.
    ASSERT_EQ(frame.window(), sub);
    ASSERT_TRUE(frame.isMdiChild());
    EXPECT_EQ(sub->contentsMargins(), QMargins(6, 60, 6, 6));
    (void)area.grab();
    EXPECT_GT(painter.paints, 0);
    const QSize normalSize = sub->size();

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isMaximisedMdiChild());
    EXPECT_EQ(frame.margins(), QMargins());
    // Reset so that the next check counts paints made while maximised, not the earlier ones.
    painter.paints = 0;
    (void)area.grab();
    EXPECT_EQ(painter.paints, 0) << "a maximised child is Qt's to paint";
    // The same point would be on the caption of a normal window; with no margins it is plain
    // client area.
    EXPECT_EQ(frame.HitTestFrame(QPoint(100, 10)), HTCLIENT);

    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame.margins(), QMargins(6, 60, 6, 6));
    EXPECT_EQ(sub->contentsMargins(), QMargins(6, 60, 6, 6));
    // An equal size shows that the margins were not added a second time on restore.
    EXPECT_EQ(sub->size(), normalSize);
    (void)area.grab();
    EXPECT_GT(painter.paints, 0);
}

TEST(NCCalcSizeFrame, CaptionPressDragsTheWindowUntilRelease)
{
    QWidget window;
    window.resize(300, 200);
    window.move(100, 100);
    window.show();
    FakeNCPainter painter(&window);
    cNCCalcSize frame;
    frame.Attach(&painter);
    // A second window takes the activation away, so that the press on the caption has something to
    // change.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(frame.WindowActive());
    const QPoint start = window.pos();
    const QPoint grip(150, 10);
    sendMouseHeld(&window, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(frame.WindowActive()) << "a press on the caption activates the window";
    // Each move is taken relative to where the press was, in screen coordinates.
    const QPoint pressGlobal = window.mapToGlobal(grip);
    // The steps are offsets from the press and do not add up: after (10, 5), the step (30, 20)
    // must end at start + (30, 20), not start + (40, 25).
    for (QPoint step : {QPoint(10, 5), QPoint(30, 20), QPoint(-15, 40)}) {
        // The local position stays at the grip, so the step is carried by the global position
        // alone.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip), QPointF(pressGlobal + step), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        EXPECT_EQ(window.pos(), start + step);
    }
    sendMouseHeld(&window, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    const QPoint dropped = window.pos();
    // No button is held any more, so this move must leave the window where it was dropped.
    QMouseEvent after(QEvent::MouseMove, QPointF(grip), QPointF(pressGlobal + QPoint(80, 80)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &after);
    EXPECT_EQ(window.pos(), dropped);

    // The caption's double click maximises and restores; a maximised window is not dragged.
    sendMouseHeld(&window, QEvent::MouseButtonDblClick, grip, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    const QPoint maximised = window.pos();
    sendMouseHeld(&window, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // A drag of 40 pixels each way with the button held, which would move a window of normal size.
    QMouseEvent pull(QEvent::MouseMove, QPointF(grip), QPointF(window.mapToGlobal(grip) + QPoint(40, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &pull);
    EXPECT_EQ(window.pos(), maximised);
    sendMouseHeld(&window, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    sendMouseHeld(&window, QEvent::MouseButtonDblClick, grip, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(window.isMaximized());
}

TEST(NCCalcSizeFrame, ClientInputStillReachesTheWindow)
{
    // Counts the presses that get past the frame to the window's own handler.
    struct Counting : QWidget
    {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } window;
    window.resize(300, 200);
    window.show();
    FakeNCPainter painter(&window);
    cNCCalcSize frame;
    frame.Attach(&painter);
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(100, 120), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(100, 55), Qt::LeftButton, Qt::LeftButton); // menu band
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(100, 3), Qt::LeftButton, Qt::LeftButton);  // top border
    // The client press at y 120 and the menu band press at y 55 arrive; the one at y 3 is on the
    // sizing border and is kept by the frame.
    EXPECT_EQ(window.presses, 2);
}

} // namespace
