// The progress window: the percentage it puts on its bar (rounded half to even, not clamped), a
// maximum of 0, its owner and its layout on resizing.

#include "widgets/Frm_Bar.h"

#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/Twips.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QvPressBar *barOf(Frm_Bar &window)
{
    return window.findChild<QvPressBar *>(QStringLiteral("QvBar"));
}

struct StepCase
{
    const char *name;
    qint32 max;
    std::function<void(Frm_Bar &)> steps;
    qint32 shown;
};

TEST(FrmBar, ShowsTheCountsPercentageRoundedHalfToEven)
{
    const StepCase cases[] = {
        {"1000, add 5 three times: 1.5", 1000, [](Frm_Bar &w) { for (int i = 0; i < 3; ++i) w.AddValue(5); }, 2},
        {"200, set 3: 1.5", 200, [](Frm_Bar &w) { w.SetValue(3); }, 2},
        {"200, set 5: 2.5", 200, [](Frm_Bar &w) { w.SetValue(5); }, 2},
        {"200, set 7: 3.5", 200, [](Frm_Bar &w) { w.SetValue(7); }, 4},
        {"add continues from set", 10, [](Frm_Bar &w) { w.SetValue(4); w.AddValue(1); }, 50},
        {"not clamped above the maximum", 4, [](Frm_Bar &w) { w.SetValue(6); }, 150},
        {"Closeme restarts the count", 100,
         [](Frm_Bar &w) { w.SetValue(40); w.Closeme(); w.AddValue(1); }, 1},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Bar window;
        window.setMaxValue(c.max);
        c.steps(window);
        EXPECT_EQ(barOf(window)->Value(), c.shown);
        EXPECT_EQ(window.MaxValue(), c.max);
    }
}

// The bar itself keeps its maximum of 100 and starts with its design values.
TEST(FrmBar, StartsWithTheDesignValues)
{
    Frm_Bar window;
    QvPressBar *bar = barOf(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Value(), 50);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Style(), QvFormControl::MnuStyle(18));
    EXPECT_EQ(bar->BackColor(), 14737632u);
    EXPECT_EQ(bar->FillColor(), 14737632u);
    EXPECT_EQ(window.size(), QSize(tw(6960), tw(360)));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
}

// Setting the maximum changes nothing on the bar; Closeme hides and empties it.
TEST(FrmBar, MaximumAloneChangesNothingAndClosemeHidesAndEmpties)
{
    Frm_Bar window;
    window.setMaxValue(10);
    window.SetValue(3);
    window.setMaxValue(1000);
    EXPECT_EQ(barOf(window)->Value(), 30);
    window.show();
    window.Closeme();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(barOf(window)->Value(), 0);
}

// With a maximum of 0 both SetValue and AddValue move the count, keep the bar and raise nothing;
// an overflowing count is refused.
TEST(FrmBar, MaximumZeroAndOverflow)
{
    Frm_Bar window;
    window.setMaxValue(0);
    window.SetValue(7);
    EXPECT_EQ(barOf(window)->Value(), 50);
    EXPECT_NO_THROW(window.AddValue(1));
    EXPECT_EQ(barOf(window)->Value(), 50);
    window.setMaxValue(100);
    window.AddValue(2);
    EXPECT_EQ(barOf(window)->Value(), 10); // 7 + 1 + 2

    window.SetValue(std::numeric_limits<qint32>::max());
    EXPECT_THROW(window.AddValue(1), TrappedError);
}

TEST(FrmBar, ResizingKeepsTheBarInsideTheWindow)
{
    Frm_Bar window;
    window.setMaxValue(200);
    window.SetValue(90);
    window.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/Frm_Bar.png")));
    window.resize(600, 40);
    QApplication::processEvents();
    const QRect bar = barOf(window)->geometry();
    EXPECT_EQ(bar.x(), tw(50));
    EXPECT_EQ(bar.width(), 600 - tw(100));
    EXPECT_EQ(bar.y(), tw(60));
    EXPECT_EQ(bar.height(), tw(255));
}

TEST(FrmBar, TheOwnerIsTheMainWindowWhenThereIsOne)
{
    EXPECT_EQ(Frm_Bar::mainWindowOwner(), nullptr);
    auto other = std::make_unique<QWidget>();
    other->setObjectName(QStringLiteral("Other"));
    auto main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("MDIMain"));
    EXPECT_EQ(Frm_Bar::mainWindowOwner(), main.get());

    // Opened in the centre of its owner.
    main->setGeometry(100, 100, 800, 600);
    main->show();
    auto *window = new Frm_Bar(Frm_Bar::mainWindowOwner());
    window->show();
    EXPECT_LE((window->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 2);
    main.reset(); // takes the progress window with it
    EXPECT_EQ(Frm_Bar::mainWindowOwner(), nullptr);
}

} // namespace
