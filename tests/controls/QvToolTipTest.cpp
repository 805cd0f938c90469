/*
 * Tests a balloon tip, first its placement arithmetic and then the live window. ShowTip takes the
 * widget under the pointer as anchor and creates a hidden balloon with a delay timer. The first
 * tick shows the balloon, or drops it if the pointer has left the anchor; later ticks close it
 * once the pointer leaves. The balloon is reached through a static call. The tests move the cursor
 * itself and fire the timer by hand, so they need not wait for the delay.
 */
#include "controls/QvBalloonPlacement.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvToolTip.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(QvBalloonPlacement, TheTipPointsAtThePointerInAllFourCases)
{
    const QSize box(120, 60);
    struct Case
    {
        const char *name;
        QRect screen;
        QPoint mouse;
        bool mirrored, below;
        bool atSide = false; // nearer to a side than the triangle's place in the box
    };
    // The pairs 693 and 694, and 94 and 93, hold the last pixel before the layout flips. On the
    // second screen y 120 is only 20 below that screen's top, so room is measured from there and
    // not from 0.
    const Case cases[] = {
        {"room above and to the right", QRect(0, 0, 800, 800), QPoint(300, 400), false, false},
        {"at the right edge", QRect(0, 0, 800, 800), QPoint(780, 400), true, false, true},
        {"at the top edge", QRect(0, 0, 800, 800), QPoint(300, 30), false, true},
        {"in the top right corner", QRect(0, 0, 800, 800), QPoint(780, 30), true, true, true},
        {"mirrored, the box inside", QRect(0, 0, 800, 800), QPoint(760, 400), true, false},
        {"last place with room to the right", QRect(0, 0, 800, 800), QPoint(693, 400), false, false},
        {"first place without", QRect(0, 0, 800, 800), QPoint(694, 400), true, false},
        {"first place with room above", QRect(0, 0, 800, 800), QPoint(300, 94), false, false},
        {"last place without", QRect(0, 0, 800, 800), QPoint(300, 93), false, true},
        {"on a second screen", QRect(800, 100, 800, 600), QPoint(1000, 120), false, true},
        // Nearer to a side than the triangle's place in the box: the box moves inside the screen.
        {"a few pixels from the right edge", QRect(0, 0, 800, 800), QPoint(790, 400), true, false, true},
        {"a few pixels from the left edge", QRect(0, 0, 800, 800), QPoint(8, 400), false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QvBalloonPlacement p = QvBalloonPlacement::place(c.mouse, c.screen, box);
        EXPECT_EQ(p.mirrored, c.mirrored);
        EXPECT_EQ(p.boxTop, c.below ? 15 : 0);
        ASSERT_EQ(p.pointer.size(), 4);
        EXPECT_EQ(p.pointer.first(), p.pointer.last());
        // The triangle's tip keeps 5 pixels away from the pointer, above it or below it.
        EXPECT_EQ(p.topLeft + p.tip(), c.mouse + QPoint(0, c.below ? 5 : -5));
        // The triangle stands on the box's lower edge, or on its upper edge below the pointer.
        EXPECT_EQ(p.pointer[0].y(), c.below ? 15 : box.height() - 1);
        // The tip sits 20 pixels from the box's left side, or from its right side when mirrored,
        // at 100 of 120. Close to a side this cannot hold: with the pointer at 8 the box would
        // start at -12, so it is moved in and the tip sits elsewhere along it.
        if (!c.atSide)
            EXPECT_EQ(p.tip().x(), c.mirrored ? box.width() - 20 : 20);
        // The box lies wholly on its screen.
        EXPECT_TRUE(c.screen.contains(QRect(p.topLeft, box + QSize(1, 1)))) << p.topLeft.x() << "," << p.topLeft.y();
    }
}

// Gives each test a window with two separate children, the pointer resting on the first, and a tip
// with short texts. The balloon does not belong to the fixture, so TearDown deletes it before the
// next test can meet it; deleting null does nothing.
class QvToolTipBalloon : public testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 400, 300);
        anchor->setGeometry(10, 10, 100, 50);
        other->setGeometry(200, 10, 100, 50);
        window.show();
        tip.setTitleText(QStringLiteral("提示"));
        tip.setTipText(QStringLiteral("数据已保存。"));
        pointAt(anchor, QPoint(50, 25));
    }
    void TearDown() override { delete QvToolTip::balloon(); }

    static void pointAt(QWidget *widget, QPoint at) { QCursor::setPos(widget->mapToGlobal(at)); }
    static QTimer *balloonTimer()
    {
        QWidget *balloon = QvToolTip::balloon();
        return balloon ? balloon->findChild<QTimer *>(QStringLiteral("tmrToolTip")) : nullptr;
    }
    // Fires the timer's signal at once instead of waiting for the interval. The assertions end
    // only this helper, not the calling test, so callers still have to check the balloon
    // themselves.
    static void tick()
    {
        QTimer *timer = balloonTimer();
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
    }

    QWidget window;
    QWidget *anchor = new QWidget(&window);
    QWidget *other = new QWidget(&window);
    QvToolTip tip{&window};
};

TEST_F(QvToolTipBalloon, ShowsAfterTheDelayAtThePointerAndClosesWhenThePointerLeaves)
{
    tip.ShowTip();
    EXPECT_EQ(tip.Ctrl_hWnd(), anchor);
    QPointer<QWidget> balloon = QvToolTip::balloon();
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(balloonTimer()->interval(), 300);
    EXPECT_TRUE(balloon->windowFlags().testFlag(Qt::Tool));

    tick();
    ASSERT_TRUE(balloon->isVisible());
    const QPoint mouse = QCursor::pos();
    EXPECT_EQ(balloon->x(), mouse.x() - 20);
    EXPECT_LT(balloon->geometry().bottom(), mouse.y()); // above the pointer, never under it
    // Once the balloon is up, the timer runs at a shorter interval, as it now watches the pointer
    // instead of counting the delay.
    EXPECT_LT(balloonTimer()->interval(), 300);

    pointAt(anchor, QPoint(90, 40)); // still the anchor
    tick();
    EXPECT_EQ(QvToolTip::balloon(), balloon.data());
    pointAt(other, QPoint(5, 5));
    tick();
    EXPECT_EQ(QvToolTip::balloon(), nullptr);
    // The closed balloon may be deleted already or merely hidden, so either passes.
    EXPECT_TRUE(!balloon || !balloon->isVisible());
}

TEST_F(QvToolTipBalloon, TheBoxHoldsALongTitleBesideAShortTip)
{
    // The same short tip under a short and a long title: the long title widens the box by its
    // own extra width, so none of it is cut off.
    const auto widthFor = [this](const QString &title) {
        tip.setTitleText(title);
        tip.setTipText(QStringLiteral("已删除"));
        tip.ShowTip();
        tick();
        QWidget *balloon = QvToolTip::balloon();
        const int width = balloon ? balloon->width() : 0;
        // Removed so that the next title is measured on a new balloon; the width has been read by
        // then.
        delete balloon;
        return width;
    };
    const int shortTitle = widthFor(QStringLiteral("提示"));
    const int longTitle = widthFor(QStringLiteral("科瓦恩管理平台信息"));
    ASSERT_GT(shortTitle, 0);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GT(longTitle, shortTitle);
    EXPECT_GE(longTitle, metrics.horizontalAdvance(QStringLiteral("科瓦恩管理平台信息")));
}

TEST_F(QvToolTipBalloon, NothingShowsWhenThePointerLeftWithinTheDelayOrWentOntoTheParent)
{
    struct Case
    {
        const char *name;
        QWidget *target;
        QPoint at;
    };
    // (150, 200) lies below both children, on the bare window. Being over the anchor's parent
    // counts as having left the anchor.
    const Case cases[] = {{"another widget", other, QPoint(5, 5)}, {"the anchor's parent", &window, QPoint(150, 200)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pointAt(anchor, QPoint(50, 25));
        tip.ShowTip();
        QPointer<QWidget> balloon = QvToolTip::balloon();
        pointAt(c.target, c.at);
        tick();
        EXPECT_EQ(QvToolTip::balloon(), nullptr);
        EXPECT_TRUE(!balloon || !balloon->isVisible());
    }
}

TEST_F(QvToolTipBalloon, ANewerMessageReplacesTheShownOneAndTheSameOneStays)
{
    tip.ShowTip();
    tick();
    QPointer<QWidget> first = QvToolTip::balloon();
    ASSERT_TRUE(first && first->isVisible());

    tip.ShowTip(); // same anchor, same texts
    EXPECT_EQ(QvToolTip::balloon(), first.data());
    EXPECT_TRUE(first->isVisible());

    tip.setTipText(QStringLiteral("另一条消息"));
    tip.ShowTip();
    QPointer<QWidget> second = QvToolTip::balloon();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    // The new message waits the full delay again instead of taking over the short interval.
    EXPECT_EQ(balloonTimer()->interval(), 300);
    tick();
    EXPECT_TRUE(second->isVisible());
}

TEST_F(QvToolTipBalloon, AnchorIsTheEnabledWidgetUnderThePointerNeverCtrlHWnd)
{
    other->setEnabled(false);
    tip.setCtrl_hWnd(other);
    pointAt(other, QPoint(5, 5));
    tip.ShowTip();
    // The disabled widget is passed over and the window behind it becomes the anchor. ShowTip
    // overwrites the value that was set by hand.
    EXPECT_EQ(tip.Ctrl_hWnd(), &window);
}

TEST_F(QvToolTipBalloon, AnIconOutsideTheFourFailsAndShowsNothing)
{
    tip.ShowTip();
    // The four icons are 0 to 3, so 4 is the first outside. The failing call must also take away
    // the balloon that the first ShowTip created.
    tip.setIcon(QvFormControl::IconMode(4));
    try {
        tip.ShowTip();
        FAIL() << "no error";
    } catch (const QvRuntimeError &e) {
        EXPECT_EQ(e.number(), 340);
    }
    EXPECT_EQ(QvToolTip::balloon(), nullptr);
}

} // namespace
