/*
 * Pins down the colour arithmetic behind the button drawing with exact values: first the shift and
 * blend helpers, then the working colours that compute derives from a set of inputs. Colours are
 * numbers with blue in the high byte and red in the low one, so 0x0000FF is red. The scheme test
 * changes one Inputs object step by step, so later expectations depend on the fields set earlier.
 */
#include "controls/QvButtonColors.h"

#include <gtest/gtest.h>

namespace {

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;

TEST(QvButtonColorArithmetic, ShiftClampsAndSoftBevelHalves)
{
    struct Case
    {
        quint32 colour;
        int amount;
        bool soft;
        // Affects the blue channel alone: it moves by its own value * amount / 192. For 0x800000
        // and 96, blue becomes 128 + 64 = 0xC0, while green and red gain the plain 96 = 0x60.
        bool proportional;
        quint32 expected;
    };
    const Case cases[] = {
        {0xE0E0E0, -64, false, false, 0xA0A0A0}, {0xE0E0E0, 47, false, false, 0xFFFFFF},
        {0xE0E0E0, -64, true, false, 0xC0C0C0},  {0x808080, -3, true, false, 0x7F7F7F}, // -3 / 2 truncates to -1
        {0x800000, 96, false, true, 0xC06060},   {0xFF0000, -32, false, true, 0xD50000}, // blue -= 255 * 32 / 192
        {0x102030, 300, false, false, 0xFFFFFF}, {0x102030, -300, false, false, 0x000000},
        {0x102030, 0, false, false, 0x102030},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + " " + std::to_string(c.amount));
        EXPECT_EQ(QvButtonColors::shift(c.colour, c.amount, c.soft, c.proportional), c.expected);
    }
    EXPECT_EQ(QvButtonColors::blendWithWhite(0x800000, 128), 0xBF8080u);
    EXPECT_EQ(QvButtonColors::blendWithWhite(0xFFFFFF, 176), 0xFFFFFFu);
}

TEST(QvButtonColorArithmetic, SchemesDeriveTheWorkingColours)
{
    QvButtonColors::Inputs in;
    in.backColor = 0x404040;
    in.foreColor = 0x0000FF;
    in.foreOver = 0x00FF00;
    in.maskColor = 0xC0C0C0;

    in.scheme = ColorTypes::Custom;
    const QvButtonColors custom = QvButtonColors::compute(in);
    EXPECT_EQ(custom.FaceColor, 0x404040u);
    // Light is the face plus 0x1F and highlight the face plus 0x2F; shadow is 0x40 - 0x40, which
    // reaches 0 without clamping.
    EXPECT_EQ(custom.LightColor, 0x5F5F5Fu);
    EXPECT_EQ(custom.HighlightColor, 0x6F6F6Fu);
    EXPECT_EQ(custom.ShadowColor, 0x000000u);
    EXPECT_EQ(custom.TextColor, 0x0000FFu);
    EXPECT_EQ(custom.HoverTextColor, 0x00FF00u);
    EXPECT_EQ(custom.SelectionFaceColor, 0x404040u);
    EXPECT_EQ(custom.XPFaceColor, 0x707070u);
    in.buttonType = ButtonTypes::WindowsXP; // proportional blue: 64 + 64 * 48 / 192
    EXPECT_EQ(QvButtonColors::compute(in).XPFaceColor, 0x507070u);
    // Put back so that the proportional blue of the XP look does not carry over into the scheme
    // checks below.
    in.buttonType = ButtonTypes::QvButton;

    for (ColorTypes scheme : {ColorTypes::UseWindows, ColorTypes::ForceStandard, ColorTypes::UseContainer, ColorTypes(9)}) {
        SCOPED_TRACE(int(scheme));
        in.scheme = scheme;
        EXPECT_EQ(QvButtonColors::compute(in).FaceColor, 0xE0E0E0u); // BackColor only counts in Custom
    }
    in.scheme = ColorTypes::ForceStandard;
    const QvButtonColors standard = QvButtonColors::compute(in);
    EXPECT_EQ(standard.SelectionBorderColor, 0x800000u);
    EXPECT_EQ(standard.SelectionFaceColor, 0xD1ADADu);
    EXPECT_EQ(standard.MaskRGB, 0xC0C0C0u);
    in.scheme = ColorTypes::UseContainer;
    in.containerTextColor = 0x123456;
    EXPECT_EQ(QvButtonColors::compute(in).TextColor, 0x123456u);
    in.softBevel = true;
    EXPECT_EQ(QvButtonColors::compute(in).ShadowColor, 0xC0C0C0u); // -64 halved
}

} // namespace
