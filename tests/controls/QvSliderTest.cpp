/*
 * Tests a slider in three layers: the static geometry that turns values into thumb offsets and
 * back, the setters with their errors and signals, and mouse input on a shown window. The input
 * tests record the signals as one line of text and compare it with the expected sequence, so the
 * order of events matters as much as their number. Their slider moves 10 pixels per step, which
 * ties thumb position and value together.
 */
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSlider.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::sOrientationConstants;

// Records the slider's signals by name in the order they come. The lambdas capture this and stay
// connected while the slider lives, so a log must not be copied, and the slider must not emit once
// the log is gone.
struct SliderLog
{
    QStringList events;
    explicit SliderLog(QvSlider &slider)
    {
        QObject::connect(&slider, &QvSlider::Change, [this] { events << QStringLiteral("Change"); });
        QObject::connect(&slider, &QvSlider::Click, [this] { events << QStringLiteral("Click"); });
        QObject::connect(&slider, &QvSlider::ArrivedFirst, [this] { events << QStringLiteral("ArrivedFirst"); });
        QObject::connect(&slider, &QvSlider::ArrivedLast, [this] { events << QStringLiteral("ArrivedLast"); });
        QObject::connect(&slider, &QvSlider::MouseDown, [this](short &) { events << QStringLiteral("MouseDown"); });
        QObject::connect(&slider, &QvSlider::MouseUp, [this](short &) { events << QStringLiteral("MouseUp"); });
    }
    std::string take()
    {
        const std::string text = events.join(QLatin1Char(' ')).toStdString();
        events.clear();
        return text;
    }
};

// Returns the visible value tip, or null when there is none. The tip is a window of its own, so it
// is looked up by object name among the top-level widgets.
QLabel *valueTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmValueTip") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}

// The offset is where the thumb begins along its free travel, and range is Max minus Min, not Max.
// Value 200 with Min 100 and range 200 lies at 100 / 200 x 50 = 25. Vertically the scale is
// reversed: value 7 of 10 on a track of 100 lies at 100 - 70 = 30.
TEST(QvSliderGeometry, ThumbOffsetAndValueMapBothWaysAndSnapHalfToEven)
{
    struct Case
    {
        int min, range, track;
        bool vertical;
        int value;
        double offset;
    };
    const Case cases[] = {
        {0, 10, 100, false, 0, 0},    {0, 10, 100, false, 3, 30},  {0, 10, 100, false, 10, 100},
        {0, 10, 100, true, 10, 0},    {0, 10, 100, true, 0, 100},  {0, 10, 100, true, 7, 30},
        {-5, 10, 50, false, 0, 25},   {100, 200, 50, false, 200, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << (c.vertical ? " vertical" : " horizontal"));
        EXPECT_DOUBLE_EQ(QvSlider::thumbOffset(c.value, c.min, c.range, c.track, c.vertical), c.offset);
        EXPECT_EQ(QvSlider::valueAt(c.offset, c.min, c.range, c.track, c.vertical), c.value);
    }
    struct Snap
    {
        double offset;
        bool vertical;
        int value;
    };
    // 25 pixels are 2.5 steps and go to 2, 35 are 3.5 and go to 4. Vertical offsets are reversed
    // first: 75 leaves 25, so again 2.
    const Snap snaps[] = {{25, false, 2}, {35, false, 4}, {24.9, false, 2}, {75, true, 2}, {65, true, 4}};
    for (const Snap &s : snaps) {
        SCOPED_TRACE(testing::Message() << "offset " << s.offset);
        EXPECT_EQ(QvSlider::valueAt(s.offset, 0, 10, 100, s.vertical), s.value);
    }
    // With no travel there is nothing to divide by, so the result is Min.
    EXPECT_EQ(QvSlider::valueAt(0, 3, 10, 0, false), 3); // a control no longer than its thumb
}

// A 9 pixel thumb in 109 pixels has its centre at 4 at the start and at 104 at the end; two more
// on either side give 2 to 106, a length of 104. Across, (21 - 4) / 2 is cut to 8.
TEST(QvSliderGeometry, RailIsFourPixelsThickAndReachesTwoBeyondTheThumbCentre)
{
    EXPECT_EQ(QvSlider::railFor(QSize(109, 21), QSize(9, 21), false), QRect(2, 8, 104, 4));
    EXPECT_EQ(QvSlider::railFor(QSize(21, 109), QSize(21, 9), true), QRect(8, 2, 4, 104));
    EXPECT_EQ(QvSlider::railFor(QSize(108, 20), QSize(8, 20), false), QRect(2, 8, 104, 4));
}

TEST(QvSlider, BoundsAreCheckedWithTheirErrorNumbers)
{
    struct Case
    {
        const char *name;
        std::function<void(QvSlider &)> act;
        int number;
        int min, max, value;
    };
    // The first six errors leave Min 0, Max 10 and Value 4 as they were. In the last case the span
    // from -30000 to 10 still fits 16 bits, but 60000 does not. Value ends at -30000 because
    // setMin moves it to the new Min.
    const Case cases[] = {
        {"Value above Max", [](QvSlider &s) { s.setValue(11); }, 380, 0, 10, 4},
        {"Value below Min", [](QvSlider &s) { s.setValue(-1); }, 380, 0, 10, 4},
        {"Max not above Min", [](QvSlider &s) { s.setMax(0); }, 380, 0, 10, 4},
        {"Min not below Max", [](QvSlider &s) { s.setMin(10); }, 380, 0, 10, 4},
        {"Max beyond 16 bits", [](QvSlider &s) { s.setMax(40000); }, 6, 0, 10, 4},
        {"Min beyond 16 bits", [](QvSlider &s) { s.setMin(-40000); }, 6, 0, 10, 4},
        // A range beyond 16 bits fails after the new bound is stored.
        {"range beyond 16 bits", [](QvSlider &s) { s.setMin(-30000); s.setMax(30000); }, 6, -30000, 30000, -30000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QvSlider slider;
        slider.setValue(4);
        SliderLog log(slider);
        try {
            c.act(slider);
            ADD_FAILURE() << "no error";
        } catch (const QvRuntimeError &e) {
            EXPECT_EQ(e.number(), c.number);
        }
        EXPECT_EQ(slider.Min(), c.min);
        EXPECT_EQ(slider.Max(), c.max);
        EXPECT_EQ(slider.Value(), c.value);
    }
}

TEST(QvSlider, ChangeComesWhenValueDiffersFromTheLastReportedOneWhichStartsAtZero)
{
    QvSlider fresh;
    SliderLog freshLog(fresh);
    fresh.setValue(0);
    EXPECT_EQ(freshLog.take(), "");
    fresh.setValue(10);
    EXPECT_EQ(freshLog.take(), "Change ArrivedLast");
    fresh.setValue(7);
    fresh.setMax(5); // leaves Value alone
    EXPECT_EQ(fresh.Value(), 7);
    EXPECT_EQ(freshLog.take(), "Change");
    // setMin moves Value to the new Min, which counts as a change and as an arrival at the first
    // end.
    fresh.setMin(3);
    EXPECT_EQ(fresh.Value(), 3);
    EXPECT_EQ(freshLog.take(), "Change ArrivedFirst");

    QvPropertyBag bag;
    bag.write(QStringLiteral("Value"), 5);
    QvSlider restored;
    SliderLog log(restored);
    // Reading sets Value silently and leaves the last reported value at 0. That is why the first
    // setValue(5) still raises Change though Value is 5 already, and the second does not.
    restored.readProperties(bag);
    EXPECT_EQ(restored.Value(), 5);
    EXPECT_EQ(log.take(), "");
    restored.setValue(5);
    EXPECT_EQ(log.take(), "Change");
    restored.setValue(5);
    EXPECT_EQ(log.take(), "");
}

// A shown window with a slider of Min 0, Max 10 whose built-in 8 x 20 thumb runs along a
// 100-pixel track: 10 pixels per step.
struct SliderWindow
{
    SliderWindow()
    {
        window.setGeometry(100, 100, 300, 100);
        slider = new QvSlider(&window);
        // thumbAt depends on this size: 4 and 10 are half of the thumb's 8 x 20, and another width
        // would change the 10 pixels per step.
        slider->setGeometry(50, 40, 108, 20);
        window.show();
    }
    ~SliderWindow() { window.close(); }
    // The middle of the thumb where value `value` puts it.
    QPoint thumbAt(int value) const { return QPoint(10 * value + 4, 10); }

    QWidget window;
    QvSlider *slider = nullptr;
};

TEST(QvSliderInput, EachInputRaisesItsEventsOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(SliderWindow &)> input;
        const char *events;
        int valueAfter; // from 3
    };
    // Beside the thumb, its new left edge is the pointer's x minus 4, held between 0 and 100: a
    // click at 106 gives 102, kept to 100 and Value 10; one at 1 gives -3, kept to 0. The jump is
    // reported before MouseDown.
    const Case cases[] = {
        {"left click on the thumb", [](SliderWindow &w) { clickAt(w.slider, w.thumbAt(3)); }, "MouseDown Click MouseUp", 3},
        // Beside the thumb its centre jumps to the pointer at the press.
        {"left click beside the thumb", [](SliderWindow &w) { clickAt(w.slider, w.thumbAt(8)); },
         "Change MouseDown Click MouseUp", 8},
        {"left click at the far end", [](SliderWindow &w) { clickAt(w.slider, QPoint(106, 5)); },
         "Change ArrivedLast MouseDown Click MouseUp", 10},
        {"left click at the near end", [](SliderWindow &w) { clickAt(w.slider, QPoint(1, 5)); },
         "Change ArrivedFirst MouseDown Click MouseUp", 0},
        {"two clicks beside the thumb",
         [](SliderWindow &w) {
             clickAt(w.slider, w.thumbAt(6));
             clickAt(w.slider, w.thumbAt(5));
         },
         "Change MouseDown Click MouseUp Change MouseDown Click MouseUp", 5},
        {"dragged along the rail and released on it",
         [](SliderWindow &w) {
             QTest::mousePress(w.slider, Qt::LeftButton, {}, w.thumbAt(3));
             QTest::mouseMove(w.slider, w.thumbAt(4));
             // The thumb's left edge would be 43, which is 4.3 steps and snaps back to 4, so no
             // Change comes.
             QTest::mouseMove(w.slider, w.thumbAt(4) + QPoint(3, 0)); // within the same step
             QTest::mouseMove(w.slider, w.thumbAt(6));
             QTest::mouseRelease(w.slider, Qt::LeftButton, {}, w.thumbAt(6));
         },
         "MouseDown Change Change Click MouseUp", 6},
        {"dragged and released outside",
         [](SliderWindow &w) {
             QTest::mousePress(w.slider, Qt::LeftButton, {}, w.thumbAt(3));
             QTest::mouseMove(w.slider, QPoint(500, 80)); // the drag goes on, kept to the track
             // A release outside the slider ends the drag with MouseUp but without Click.
             QTest::mouseRelease(w.slider, Qt::LeftButton, {}, QPoint(500, 80));
         },
         "MouseDown Change ArrivedLast MouseUp", 10},
        // The second press of a double click starts no drag; each release inside clicks.
        {"double click beside the thumb", [](SliderWindow &w) { doubleClickAt(w.slider, w.thumbAt(7)); },
         "Change MouseDown Click MouseUp Click", 7},
        {"right click", [](SliderWindow &w) { clickAt(w.slider, w.thumbAt(8), Qt::RightButton); }, "", 3},
        {"middle click", [](SliderWindow &w) { clickAt(w.slider, w.thumbAt(8), Qt::MiddleButton); }, "", 3},
        {"keys", [](SliderWindow &w) { pressKey(w.slider, Qt::Key_Right); pressKey(w.slider, Qt::Key_End); }, "", 3},
        // Switched off by its Enabled property: presses do nothing, a release inside still clicks.
        {"switched off, clicked",
         [](SliderWindow &w) {
             // This property is not QWidget's own enabled state: the slider still gets mouse
             // events, which is why a Click can come. The disabled window below is the contrast.
             w.slider->setEnabledProperty(false);
             clickAt(w.slider, w.thumbAt(8));
         },
         "Click", 3},
        {"switched off, pressed and released outside",
         [](SliderWindow &w) {
             w.slider->setEnabledProperty(false);
             QTest::mousePress(w.slider, Qt::LeftButton, {}, w.thumbAt(8));
             QTest::mouseMove(w.slider, QPoint(500, 10));
             QTest::mouseRelease(w.slider, Qt::LeftButton, {}, QPoint(500, 10));
         },
         "", 3},
        {"disabled window",
         [](SliderWindow &w) {
             // Disabling a window disables its children too, and Qt then keeps mouse events from
             // their handlers, so even Click stays away.
             w.window.setEnabled(false);
             QTest::mouseClick(w.slider, Qt::LeftButton, {}, w.thumbAt(8));
         },
         "", 3},
        {"hidden: the click lands on the window",
         [](SliderWindow &w) {
             w.slider->hide();
             clickAt(&w.window, w.slider->geometry().topLeft() + w.thumbAt(8));
         },
         "", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SliderWindow w;
        // Set before the log is connected, so this Change is not recorded.
        w.slider->setValue(3);
        SliderLog log(*w.slider);
        c.input(w);
        EXPECT_EQ(log.take(), c.events);
        EXPECT_EQ(w.slider->Value(), c.valueAfter);
        EXPECT_EQ(w.slider->thumbRect().left(), 10 * c.valueAfter);
        EXPECT_EQ(valueTip(), nullptr) << "the tip goes with the release";
    }
}

TEST(QvSliderInput, DraggingSnapsTheThumbAndTheTipShowsTheValue)
{
    SliderWindow w;
    SliderLog log(*w.slider);
    // 54 less half the thumb is 50, so Value jumps from 0 to 5, and the tip is up while the button
    // is down.
    QTest::mousePress(w.slider, Qt::LeftButton, {}, QPoint(54, 10));
    EXPECT_EQ(log.take(), "Change MouseDown");
    EXPECT_EQ(w.slider->Value(), 5);
    EXPECT_EQ(w.slider->thumbRect().left(), 50);
    ASSERT_NE(valueTip(), nullptr);
    EXPECT_EQ(valueTip()->text(), QStringLiteral("5"));

    QTest::mouseMove(w.slider, QPoint(29, 10)); // thumb left 25: 2.5 goes to 2, the thumb back to 20
    EXPECT_EQ(w.slider->Value(), 2);
    EXPECT_EQ(w.slider->thumbRect().left(), 20);
    ASSERT_NE(valueTip(), nullptr);
    EXPECT_EQ(valueTip()->text(), QStringLiteral("2"));
    QTest::mouseRelease(w.slider, Qt::LeftButton, {}, QPoint(29, 10));
    EXPECT_EQ(log.take(), "Change Click MouseUp");
    EXPECT_EQ(valueTip(), nullptr);
}

TEST(QvSliderInput, AVerticalSliderHasMaxAtTheTop)
{
    SliderWindow w;
    QvSlider &slider = *w.slider;
    slider.setOrientation(sOrientationConstants::Vertical);
    // Read after the orientation change, so that adding the vertical thumb's own height to 100
    // keeps the 10 pixels per step.
    const QRect thumb = slider.thumbRect();
    slider.resize(thumb.width(), 100 + thumb.height());
    w.window.resize(300, 200);
    slider.setValue(0);
    ASSERT_EQ(slider.thumbRect().top(), 100);
    // 101 is one pixel inside the thumb, whose top is at 100, so nothing jumps and the grip stays
    // one pixel deep. At 51 the top is 50, and (100 - 50) / 10 gives 5.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(2, 101));
    QTest::mouseMove(&slider, QPoint(2, 51));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 51));
    EXPECT_EQ(slider.Value(), 5);
    EXPECT_EQ(slider.thumbRect().top(), 50);
}

} // namespace
