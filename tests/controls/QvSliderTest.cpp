#include "QvButtonHarness.h"

#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSlider.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::sOrientationConstants;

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

QLabel *valueTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmValueTip") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}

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
    const Snap snaps[] = {{25, false, 2}, {35, false, 4}, {24.9, false, 2}, {75, true, 2}, {65, true, 4}};
    for (const Snap &s : snaps) {
        SCOPED_TRACE(testing::Message() << "offset " << s.offset);
        EXPECT_EQ(QvSlider::valueAt(s.offset, 0, 10, 100, s.vertical), s.value);
    }
    EXPECT_EQ(QvSlider::valueAt(0, 3, 10, 0, false), 3); // a control no longer than its thumb
}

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
    fresh.setMin(3);
    EXPECT_EQ(fresh.Value(), 3);
    EXPECT_EQ(freshLog.take(), "Change ArrivedFirst");

    QvPropertyBag bag;
    bag.write(QStringLiteral("Value"), 5);
    QvSlider restored;
    SliderLog log(restored);
    restored.readProperties(bag);
    EXPECT_EQ(restored.Value(), 5);
    EXPECT_EQ(log.take(), "");
    restored.setValue(5);
    EXPECT_EQ(log.take(), "Change");
    restored.setValue(5);
    EXPECT_EQ(log.take(), "");
}

class QvSliderMouse : public testing::Test
{
protected:
    void SetUp() override
    {
        // The built-in thumb is 8 x 20: a 108-pixel slider has a 100-pixel track, 10 per step.
        slider.setGeometry(50, 50, 108, 20);
        slider.show();
        ASSERT_EQ(slider.thumbRect(), QRect(0, 0, 8, 20));
    }
    void press(QPoint at) { sendMouseTo(&slider, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint at) { sendMouseTo(&slider, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { sendMouseTo(&slider, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    QvSlider slider;
    SliderLog log{slider};
};

TEST_F(QvSliderMouse, APressBesideTheThumbJumpsItsCentreThereAndDraggingSnaps)
{
    press(QPoint(54, 10));
    EXPECT_EQ(log.take(), "Change MouseDown");
    EXPECT_EQ(slider.Value(), 5);
    EXPECT_EQ(slider.thumbRect().left(), 50);
    ASSERT_NE(valueTip(), nullptr);
    EXPECT_EQ(valueTip()->text(), QStringLiteral("5"));

    move(QPoint(29, 10)); // thumb left 25: 2.5 goes to 2, the thumb back to 20
    EXPECT_EQ(slider.Value(), 2);
    EXPECT_EQ(slider.thumbRect().left(), 20);
    move(QPoint(500, 80)); // outside the control the drag goes on, kept to the track
    EXPECT_EQ(slider.Value(), 10);
    EXPECT_EQ(log.take(), "Change Change ArrivedLast");

    release(QPoint(60, 10));
    EXPECT_EQ(log.take(), "Click MouseUp");
    EXPECT_EQ(valueTip(), nullptr);
}

TEST_F(QvSliderMouse, ReleaseOutsideGivesNoClickAndASwitchedOffSliderOnlyClicks)
{
    press(QPoint(4, 10)); // on the thumb: no jump
    move(QPoint(14, 10));
    release(QPoint(14, 40));
    EXPECT_EQ(log.take(), "MouseDown Change MouseUp");

    slider.setEnabledProperty(false);
    press(QPoint(80, 10));
    move(QPoint(90, 10));
    release(QPoint(80, 10));
    EXPECT_EQ(log.take(), "Click");
    EXPECT_EQ(slider.Value(), 1);
    sendMouseTo(&slider, QEvent::MouseButtonPress, QPoint(80, 10), Qt::RightButton, Qt::RightButton);
    sendMouseTo(&slider, QEvent::MouseButtonRelease, QPoint(80, 10), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(log.take(), "");
}

TEST_F(QvSliderMouse, AVerticalSliderHasMaxAtTheTop)
{
    slider.setOrientation(sOrientationConstants::Vertical);
    const QRect thumb = slider.thumbRect();
    slider.resize(thumb.width(), 100 + thumb.height());
    slider.setValue(0);
    ASSERT_EQ(slider.thumbRect().top(), 100);
    press(QPoint(2, 101));
    move(QPoint(2, 51));
    release(QPoint(2, 51));
    EXPECT_EQ(slider.Value(), 5);
    EXPECT_EQ(slider.thumbRect().top(), 50);
}

} // namespace
