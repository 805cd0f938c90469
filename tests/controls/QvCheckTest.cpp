#include "QvButtonHarness.h"

#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "controls/QvPropertyBag.h"

#include <QCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::State;

// The events of a check box or option button, each Click with the Value its handler read.
struct GlyphLog
{
    QStringList events;
    GlyphLog(QvGlyphControl &control, std::function<QString()> value)
    {
        QObject::connect(&control, &QvGlyphControl::Click,
                         [this, value] { events << QStringLiteral("Click(%1)").arg(value()); });
        QObject::connect(&control, &QvGlyphControl::MouseDown,
                         [this](short &, short &, float &, float &) { events << QStringLiteral("MouseDown"); });
        QObject::connect(&control, &QvGlyphControl::MouseUp,
                         [this](short &, short &, float &, float &) { events << QStringLiteral("MouseUp"); });
        QObject::connect(&control, &QvGlyphControl::MouseMove,
                         [this](short &, short &, float &x, float &y) { events << QStringLiteral("MouseMove(%1,%2)").arg(x).arg(y); });
        QObject::connect(&control, &QvGlyphControl::MouseOut, [this] { events << QStringLiteral("MouseOut"); });
        QObject::connect(&control, &QvGlyphControl::KeyDown, [this](short &, short &) { events << QStringLiteral("KeyDown"); });
        QObject::connect(&control, &QvGlyphControl::KeyPress, [this](short &) { events << QStringLiteral("KeyPress"); });
        QObject::connect(&control, &QvGlyphControl::KeyUp, [this](short &, short &) { events << QStringLiteral("KeyUp"); });
    }
    std::string take()
    {
        const std::string text = events.join(QLatin1Char(' ')).toStdString();
        events.clear();
        return text;
    }
};

void leftClick(QWidget *control, QPoint at = QPoint(5, 5))
{
    sendMouseTo(control, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouseTo(control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void hoverTick(QvGlyphControl &control)
{
    auto *timer = control.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");
}

TEST(QvCheck, ClickIsRaisedBeforeTheValueChanges)
{
    struct Case
    {
        int before, after;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Value " << c.before);
        QvCheck check;
        check.resize(120, 13);
        check.setValue(State(c.before));
        GlyphLog log(check, [&] { return QString::number(int(check.Value())); });
        leftClick(&check, QPoint(60, 6)); // on the caption's side, not the glyph
        EXPECT_EQ(log.take(), "MouseDown MouseUp Click(" + std::to_string(c.before) + ")");
        EXPECT_EQ(int(check.Value()), c.after);
    }
}

TEST(QvCheck, ValueFromCodeRaisesNothingAndKeysChangeNothing)
{
    QvCheck check;
    GlyphLog log(check, [&] { return QString::number(int(check.Value())); });
    check.setValue(State::Checked);
    EXPECT_EQ(log.take(), "");
    sendKeyTo(&check, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    sendKeyTo(&check, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(log.take(), "KeyDown KeyPress KeyUp");
    EXPECT_EQ(check.Value(), State::Checked);
}

TEST(QvCheck, ADoubleClickGivesOneClick)
{
    QvCheck check;
    GlyphLog log(check, [&] { return QString::number(int(check.Value())); });
    leftClick(&check);
    sendMouseTo(&check, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouseTo(&check, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.take(), "MouseDown MouseUp Click(0) MouseUp");
    EXPECT_EQ(check.Value(), State::Checked);
}

TEST(QvCheck, TheGlyphCellFollowsValueAndLook)
{
    QvCheck check;
    check.resize(120, 13);
    EXPECT_EQ(check.shownCell(), 0);
    sendMouseTo(&check, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(check.shownCell(), 1); // hover
    sendMouseTo(&check, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(check.shownCell(), 2); // any button presses
    sendMouseTo(&check, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(check.shownCell(), 1); // only the left button alone shows pressed
    check.setValue(State::Mixed);
    EXPECT_EQ(check.shownCell(), 8);
    check.setValue(State(3));
    EXPECT_EQ(check.shownCell(), 8); // no cell for 3: the glyph stays

    struct Disabled
    {
        int value, cell;
    };
    for (const Disabled d : {Disabled{0, 3}, Disabled{1, 7}, Disabled{2, 11}}) {
        SCOPED_TRACE(d.value);
        check.setEnabled(true);
        check.setValue(State(d.value));
        check.setEnabled(false);
        EXPECT_EQ(check.shownCell(), d.cell);
    }
    // Disabled: the caption is grey whatever ForeColor says.
    check.setCaption(QStringLiteral("选项"));
    check.setForeColor(0x0000FF);
    QImage image(check.size(), QImage::Format_RGB32);
    check.render(&image);
    const QRect caption = check.captionRect().toAlignedRect().intersected(check.rect());
    bool grey = false, red = false;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            grey = grey || image.pixelColor(x, y) == QColor(161, 161, 146);
            red = red || image.pixelColor(x, y) == QColor(255, 0, 0);
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(red);
}

TEST(QvCheck, MovesOverTheCaptionReportItsCornerAndTheHoverEndsWithMouseOut)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 100);
    auto *check = new QvCheck(&window);
    check->setCaption(QStringLiteral("Caption"));
    check->setGeometry(10, 10, 200, 13);
    window.show();
    GlyphLog log(*check, [&] { return QString::number(int(check->Value())); });

    // The caption's corner lies just above the control: the move is reported, with no hover look.
    QCursor::setPos(check->mapToGlobal(QPoint(40, 6)));
    sendMouseTo(check, QEvent::MouseMove, QPoint(40, 6), Qt::NoButton, Qt::NoButton);
    const QPointF corner = check->captionRect().topLeft();
    EXPECT_LT(corner.y(), 0);
    EXPECT_EQ(log.take(), QStringLiteral("MouseMove(%1,%2)").arg(float(corner.x())).arg(float(corner.y())).toStdString());
    EXPECT_EQ(check->shownCell(), 0);

    hoverTick(*check); // still over the control
    EXPECT_EQ(log.take(), "");
    QCursor::setPos(QPoint(0, 0));
    hoverTick(*check);
    EXPECT_EQ(log.take(), "MouseOut");
}

TEST(QvOption, AClickClearsEveryOptionOfTheWindowAndValueFromCodeNone)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *frameA = new QWidget;
    auto *frameB = new QWidget;
    layout->addWidget(frameA);
    layout->addWidget(frameB);
    auto *a1 = new QvOption(frameA);
    auto *a2 = new QvOption(frameA);
    auto *b1 = new QvOption(frameB);
    QWidget otherWindow;
    auto *elsewhere = new QvOption(&otherWindow);
    elsewhere->setValue(true);

    GlyphLog log(*b1, [&] { return QStringLiteral("%1%2%3").arg(a1->Value()).arg(a2->Value()).arg(b1->Value()); });
    a2->setValue(true);
    b1->setValue(true); // from code: the others stay
    EXPECT_TRUE(a2->Value());
    EXPECT_EQ(log.take(), "");

    leftClick(b1); // already on: stays on, the rest go off, Click saw the old values
    EXPECT_EQ(log.take(), "MouseDown MouseUp Click(011)");
    EXPECT_FALSE(a1->Value());
    EXPECT_FALSE(a2->Value());
    EXPECT_TRUE(b1->Value());
    EXPECT_TRUE(elsewhere->Value());

    leftClick(a1);
    EXPECT_TRUE(a1->Value());
    EXPECT_FALSE(b1->Value());
    EXPECT_EQ(b1->shownCell(), 0);
    EXPECT_EQ(a1->shownCell(), 4);
}

TEST(QvOption, MovesOutsideRaiseNothingAndTheHoverEndsWithMouseOut)
{
    QvOption option;
    option.setGeometry(100, 100, 120, 16);
    option.show();
    GlyphLog log(option, [&] { return QString::number(option.Value()); });
    QCursor::setPos(option.mapToGlobal(QPoint(8, 8)));
    sendMouseTo(&option, QEvent::MouseMove, QPoint(8, 8), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log.take(), "MouseMove(0,0)"); // over the glyph: its corner
    EXPECT_EQ(option.shownCell(), 1);
    sendMouseTo(&option, QEvent::MouseMove, QPoint(300, 8), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(log.take(), "");
    QCursor::setPos(QPoint(0, 0));
    hoverTick(option);
    EXPECT_EQ(log.take(), "MouseOut");
    EXPECT_EQ(option.shownCell(), 0);
}

TEST(QvGlyphControl, SavedPropertiesComeBack)
{
    QvCheck check;
    check.setValue(State::Mixed);
    check.setCaption(QStringLiteral("记住我"));
    check.setStyle(QvFormControl::MnuStyle(5));
    check.setEnabled(false);
    QvPropertyBag bag;
    check.writeProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("BackColor"))); // the default is not stored

    QvCheck restored;
    restored.readProperties(bag);
    EXPECT_EQ(restored.Value(), State::Mixed);
    EXPECT_EQ(restored.Caption(), QStringLiteral("记住我"));
    EXPECT_EQ(int(restored.Style()), 5);
    EXPECT_FALSE(restored.isEnabled());
    EXPECT_EQ(restored.shownCell(), 11);

    QvOption option;
    option.setValue(true);
    QvPropertyBag optionBag;
    option.writeProperties(optionBag);
    QvOption restoredOption;
    restoredOption.readProperties(optionBag);
    EXPECT_TRUE(restoredOption.Value());
}

} // namespace
