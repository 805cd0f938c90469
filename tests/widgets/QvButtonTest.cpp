/*
 * Checks which input makes a QvButton emit Click, using shown widgets and simulated mouse and key
 * events, and that its Caption property and its button text are the same string.
 */
#include "controls/QvButton.h"

#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(QvButtonTest, ClickComesFromALeftClickOrSpaceWhileEnabled)
{
    struct Case
    {
        const char *input;
        bool enabled;
        bool clicked;
    };
    const Case cases[] = {
        {"left", true, true},  {"space", true, true},  {"right", true, false},
        {"left", false, false}, {"space", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.enabled ? " enabled" : " disabled"));
        // A new button for each case, so neither the enabled state nor the click count carries
        // over.
        QvButton button;
        button.resize(80, 24);
        button.show();
        button.setEnabled(c.enabled);
        int clicks = 0;
        QObject::connect(&button, &QvButton::Click, [&] { ++clicks; });
        const std::string input = c.input;
        if (!c.enabled) // a disabled button takes no input at all
            EXPECT_FALSE(whyUnreachable(&button, button.rect().center()).isEmpty());
        else if (input == "left")
            clickWidget(&button, Qt::LeftButton);
        else if (input == "right")
            clickWidget(&button, Qt::RightButton);
        else
            pressKey(&button, Qt::Key_Space);
        // For the disabled cases no event was sent; they rest on the button being reported
        // unreachable, and the count simply stays 0.
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    }
}

TEST(QvButtonTest, CaptionIsAPropertyShownAsTheButtonText)
{
    QvButton button;
    // setProperty returns false for a name that is not a declared property, so this fails if
    // Caption became merely dynamic. The leading space must survive.
    ASSERT_TRUE(button.setProperty("Caption", QStringLiteral(" 关 闭")));
    EXPECT_EQ(button.text(), QStringLiteral(" 关 闭"));
    EXPECT_EQ(button.property("Caption").toString(), QStringLiteral(" 关 闭"));
}

} // namespace
