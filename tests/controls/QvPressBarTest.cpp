/*
 * Holds a percentage bar to its two static calculations first and then checks live widgets. The
 * calculations turn a value and a maximum into a text and a pixel width, and setting Value on a
 * widget must bring both to its picture. A resize or a restore leaves the fill empty although
 * Value is kept. Setters that throw must leave the earlier state in place. The paint test pumps
 * the event loop, because repaints arrive only there.
 */
#include "controls/QvPressBar.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSkin.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Counts the paint events of the object it watches.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(int *paints) : m_paints(paints) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        return false;
    }

private:
    int *m_paints;
};

TEST(QvPressBarText, PercentOfMaxRoundedToOnePlaceOfThePercentWithTiesToEven)
{
    struct Case
    {
        qint32 value, max;
        const char *text;
    };
    const Case cases[] = {
        {0, 100, " 0%"},   {42, 100, " 42%"}, {150, 100, " 150%"}, {1, 3, " 33.3%"},  {2, 3, " 66.7%"},
        {1, 8, " 12.5%"},  {1, 16, " 6.2%"},  {3, 16, " 18.8%"},   {7, 10, " 70%"},   {-5, 100, "-5%"},
        {0, -5, " 0%"},    {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(), " 100%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.max);
        EXPECT_EQ(QvPressBar::percentText(c.value, c.max).toStdString(), c.text);
    }
}

// Width times value over max, rounded to a whole pixel and kept between 0 and the width. 1 of 4000
// on 100 pixels is 0.025 and gives 0, while -10 of 100 would be -10 and is raised to 0.
TEST(QvPressBarText, FillIsTheValuesShareOfTheWidthEvenForLargeMaxima)
{
    struct Case
    {
        qint32 value, max;
        int width, fill;
    };
    const Case cases[] = {
        {100, 100, 153, 153}, {50, 100, 153, 76},  // 76.5 goes to the even neighbour
        {2000, 4000, 100, 50}, {1, 4000, 100, 0}, {1000000, 2000000000, 200, 0},
        {1500000000, 2000000000, 200, 150},        // would overflow a 32-bit product
        {150, 100, 100, 100},                      // never wider than the bar
        {-10, 100, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.max << " on " << c.width);
        EXPECT_EQ(QvPressBar::fillWidth(c.value, c.max, c.width), c.fill);
    }
}

TEST(QvPressBar, ValueSetsFillAndTextAndMaxZeroChangesNothing)
{
    QvPressBar bar;
    bar.resize(153, 17);
    // A new bar's text has no leading space, unlike the one percentText gives for 0 of 100.
    EXPECT_EQ(bar.text(), QStringLiteral("0%"));
    EXPECT_EQ(bar.fillRect().width(), 0);

    QStringList notified;
    QObject::connect(&bar, &QvPressBar::PropertyChanged, [&](const QString &key) { notified << key; });
    // Max goes first so that 3000 is a share of 4000: 0.75 x 153 is 114.75, which rounds to the
    // 115 pixels expected below. The fill keeps one pixel free at the left, top and bottom.
    bar.setMax(4000);
    bar.setValue(3000);
    EXPECT_EQ(bar.text(), QStringLiteral(" 75%"));
    EXPECT_EQ(bar.fillRect(), QRect(1, 1, 115, 15));
    // Min is kept only.
    bar.setMin(3500);
    EXPECT_EQ(bar.text(), QStringLiteral(" 75%"));

    // Max accepts 0 and still notifies; it is the next Value that fails. Nothing is stored or
    // notified by that call, so Value stays 3000 and the list below ends with this Max.
    bar.setMax(0);
    try {
        bar.setValue(5);
        FAIL() << "Value with Max 0 must fail";
    } catch (const QvRuntimeError &e) {
        EXPECT_EQ(e.number(), 11);
    }
    EXPECT_EQ(bar.Value(), 3000);
    EXPECT_EQ(bar.text(), QStringLiteral(" 75%"));
    EXPECT_EQ(notified, QStringList({"Max", "Value", "Min", "Max"}));
}

TEST(QvPressBar, AValueThatLeavesThePictureAsItIsPaintsNothing)
{
    QvPressBar bar;
    bar.resize(153, 17);
    bar.setMax(4000);
    bar.setValue(3000);
    bar.show();
    // Lets the first paint happen before the counter is installed, otherwise it would be counted
    // in the first case.
    QApplication::processEvents();
    int paints = 0;
    PaintCounter counter(&paints);
    bar.installEventFilter(&counter);
    // The cases run in order on one bar, each starting from the value before it. 3001 of 4000 is
    // 75.025 percent and 114.79 pixels, so it still shows 75% and 115 pixels; 3200 gives 80% and
    // 122 pixels.
    const struct {
        const char *name;
        qint32 value;
        bool painted;
    } cases[] = {
        {"the same value", 3000, false},
        {"a value with the same fill and text", 3001, false},
        {"another fill", 3200, true},
        {"back again", 3000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        paints = 0;
        bar.setValue(c.value);
        QApplication::processEvents();
        EXPECT_EQ(paints > 0, c.painted);
        EXPECT_EQ(bar.Value(), c.value);
    }
}

TEST(QvPressBar, ResizeEmptiesTheFillAndCentresTheTextAsItStands)
{
    QvPressBar bar;
    bar.resize(200, 20);
    bar.setValue(50);
    ASSERT_EQ(bar.fillRect().width(), 100);
    bar.resize(300, 20);
    // The fill is not rescaled to 150 pixels: it drops to 0 while the text keeps the percentage.
    EXPECT_EQ(bar.fillRect().width(), 0);
    EXPECT_EQ(bar.text(), QStringLiteral(" 50%"));
}

TEST(QvPressBar, StyleOutsideTheSkinsFailsAndKeepsTheOldOne)
{
    QvPressBar bar;
    bar.setStyle(QvFormControl::MnuStyle(5));
    EXPECT_THROW(bar.setStyle(QvFormControl::MnuStyle(24)), QvResourceNotFound);
    EXPECT_EQ(int(bar.Style()), 5);
}

// A window that writes down the mouse buttons that reach it.
struct ButtonLoggingWindow : QWidget
{
    // Qt hands a mouse event that a child ignores on to its parent, so an entry here means that
    // the bar let one through.
    QStringList buttons;
    void mousePressEvent(QMouseEvent *) override { buttons << QStringLiteral("press"); }
    void mouseReleaseEvent(QMouseEvent *) override { buttons << QStringLiteral("release"); }
    void mouseDoubleClickEvent(QMouseEvent *) override { buttons << QStringLiteral("double"); }
};

TEST(QvPressBarInput, ClicksAndKeysOnTheBarChangeNothingAndDoNotReachTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(QvPressBar *)> input;
    };
    const Case cases[] = {
        {"left click", [](QvPressBar *bar) { clickWidget(bar); }},
        {"right click", [](QvPressBar *bar) { clickWidget(bar, Qt::RightButton); }},
        {"middle click", [](QvPressBar *bar) { clickWidget(bar, Qt::MiddleButton); }},
        {"double click", [](QvPressBar *bar) { doubleClickWidget(bar); }},
        {"drag across",
         [](QvPressBar *bar) {
             QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 8));
             QTest::mouseMove(bar, QPoint(140, 8));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(140, 8));
         }},
        {"keys", [](QvPressBar *bar) { pressKey(bar, Qt::Key_Right); pressKey(bar, Qt::Key_Space); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonLoggingWindow window;
        window.setGeometry(100, 100, 300, 100);
        auto *bar = new QvPressBar(&window);
        bar->setGeometry(20, 30, 153, 17);
        bar->setValue(42);
        window.show();
        QStringList notified;
        // Connected after setValue(42), so the notification from the set-up does not land in the
        // list.
        QObject::connect(bar, &QvPressBar::PropertyChanged, [&](const QString &key) { notified << key; });

        c.input(bar);
        EXPECT_EQ(bar->Value(), 42);
        EXPECT_EQ(bar->text(), QStringLiteral(" 42%"));
        EXPECT_EQ(bar->fillRect().width(), QvPressBar::fillWidth(42, 100, 153));
        EXPECT_TRUE(notified.isEmpty());
        EXPECT_TRUE(window.buttons.isEmpty()) << "a click on the bar is the bar's: "
                                              << window.buttons.join(QLatin1Char(' ')).toStdString();
        window.close();
    }
}

TEST(QvPressBar, SavedPropertiesComeBackAndRestoreNoFill)
{
    QvPressBar bar;
    bar.resize(100, 20);
    bar.setMax(10);
    bar.setValue(3);
    bar.setForeColor(0xFFFFFF);  // equals the saved default: not stored
    bar.setFillStyle(QvFormControl::FillStyleS::Cross);
    QvPropertyBag bag;
    bar.writeProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("ForeColor")));
    EXPECT_EQ(bag.read(QStringLiteral("BackColor")).toUInt(), 0xE0E0E0u); // new control differs from the saved default

    QvPressBar restored;
    restored.resize(100, 20);
    restored.readProperties(bag);
    EXPECT_EQ(restored.Value(), 3);
    EXPECT_EQ(restored.Max(), 10);
    // ForeColor is absent from the bag, so this value comes from the saved default that reading
    // fills in.
    EXPECT_EQ(restored.ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(restored.FillStyle(), QvFormControl::FillStyleS::Cross);
    EXPECT_EQ(restored.frameShape(), QvFormControl::Shapes::RoundedRectangle);
    // 3 of 10 would fill 30 pixels, but reading only stores Value, so fill and text look like
    // those of a new bar.
    EXPECT_EQ(restored.fillRect().width(), 0);
    EXPECT_EQ(restored.text(), QStringLiteral("0%"));

    // Keys that are absent take the saved defaults, not the new control's.
    QvPressBar fromEmpty;
    fromEmpty.readProperties(QvPropertyBag());
    EXPECT_EQ(fromEmpty.BackColor(), 0x8000000Fu);
    EXPECT_EQ(fromEmpty.BorderColor(), 0x80000001u);
    EXPECT_EQ(fromEmpty.FillStyle(), QvFormControl::FillStyleS::VerticalLine);
}

} // namespace
