/*
 * Works out a button's whole palette from its colour scheme and supplies the channel arithmetic
 * for it. Everything passes through compute: the scheme fills the face, bevel, text and selection
 * colours, then the mask and XP face colours are added for whichever scheme ran. OLE colours go
 * through translate first, because shift and blendWithWhite split plain numbers into bytes.
 * Nothing is kept between calls, so a changed input needs a new compute.
 */
#include "controls/QvButtonColors.h"

#include "core/VbColor.h"

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;

namespace {
constexpr quint32 kStandardFace = 0xE0E0E0;
} // namespace

// Only the end that the amount moves towards is clamped, since a channel cannot pass the other
// one. Halving truncates towards zero, so 31 becomes 15 and -31 becomes -15. The top byte of the
// input is dropped.
quint32 QvButtonColors::shift(quint32 colour, int amount, bool softBevel, bool proportionalBlue)
{
    if (softBevel)
        amount /= 2;
    int red = int(colour & 0xFF);
    int green = int((colour >> 8) & 0xFF);
    int blue = int((colour >> 16) & 0xFF);
    red += amount;
    green += amount;
    blue += proportionalBlue ? blue * amount / 192 : amount;
    if (amount > 0) {
        red = qMin(red, 255);
        green = qMin(green, 255);
        blue = qMin(blue, 255);
    } else if (amount < 0) {
        red = qMax(red, 0);
        green = qMax(green, 0);
        blue = qMax(blue, 0);
    }
    return quint32(red) + 256u * quint32(green) + 65536u * quint32(blue);
}

// With level 176, a channel of 0 becomes 176, 128 becomes 176 + 79 * 128 / 255 = 215, and 255
// stays 255.
quint32 QvButtonColors::blendWithWhite(quint32 colour, int level)
{
    quint32 result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int c = int((colour >> (8 * channel)) & 0xFF);
        const int blended = qMin(255, level + (255 - level) * c / 255);
        result |= quint32(blended) << (8 * channel);
    }
    return result;
}

quint32 QvButtonColors::translate(quint32 oleColour)
{
    return quint32(vb::vbFromColor(vb::colorFromVb(std::int64_t(oleColour))));
}

quint32 QvButtonColors::systemColour(int index)
{
    return translate(0x80000000u | quint32(index));
}

QvButtonColors QvButtonColors::compute(const Inputs &in)
{
    const bool soft = in.softBevel;
    QvButtonColors c;
    // Must run before any line that reads c.FaceColor, as the Custom selection colours do.
    const auto derive = [&](quint32 face) {
        c.FaceColor = face;
        c.LightColor = shift(face, 31, soft);
        c.HighlightColor = shift(face, 47, soft);
        c.ShadowColor = shift(face, -64, soft);
        c.DarkShadowColor = shift(face, -192, soft);
    };
    switch (in.scheme) {
    case ColorTypes::Custom:
        derive(translate(in.backColor));
        c.TextColor = translate(in.foreColor);
        c.HoverTextColor = translate(in.foreOver);
        c.SelectionBorderColor = shift(c.FaceColor, -128, soft);
        c.SelectionFaceColor = c.FaceColor;
        break;
    case ColorTypes::ForceStandard:
        c.FaceColor = kStandardFace;
        c.LightColor = 0xDFDFDF;
        c.HighlightColor = 0xFFFFFF;
        c.ShadowColor = 0x808080;
        c.DarkShadowColor = 0x000000;
        c.TextColor = 0x000000;
        c.HoverTextColor = 0x000000;
        c.SelectionBorderColor = 0x800000;
        c.SelectionFaceColor = 0xD1ADAD;
        break;
    case ColorTypes::UseContainer:
        derive(kStandardFace);
        c.TextColor = in.containerTextColor;
        c.HoverTextColor = in.containerTextColor;
        c.SelectionBorderColor = systemColour(kHighlight);
        c.SelectionFaceColor = blendWithWhite(c.SelectionBorderColor, 176);
        break;
    default: // "Use Windows", and any value outside the enumeration
        c.FaceColor = kStandardFace;
        c.LightColor = systemColour(k3DLight);
        c.HighlightColor = systemColour(kButtonHighlight);
        c.ShadowColor = systemColour(kButtonShadow);
        c.DarkShadowColor = systemColour(k3DDarkShadow);
        c.TextColor = systemColour(kButtonText);
        c.HoverTextColor = c.TextColor;
        c.SelectionBorderColor = systemColour(kHighlight);
        c.SelectionFaceColor = blendWithWhite(c.SelectionBorderColor, 176);
        break;
    }
    c.MaskRGB = translate(in.maskColor);
    // Comes after the switch because it needs the final face. For 0xE0E0E0 with a soft bevel the
    // amount is 24: red and green go from 224 to 248, while the proportional blue gains 224 * 24 /
    // 192 = 28 and reaches 252.
    c.XPFaceColor = shift(c.FaceColor, 48, soft, in.buttonType == ButtonTypes::WindowsXP);
    return c;
}
