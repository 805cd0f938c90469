#pragma once

#include "controls/QvForm_global.h"
#include "controls/QvFormEnums.h"

#include <QtGlobal>

// The working colours of QvButton and the colour arithmetic its looks use. Colours are plain
// 0x00BBGGRR numbers (red in the low byte), as the button's colour properties hold them, so the
// shifts work channel by channel exactly as the looks expect.
struct QVFORM_EXPORT QvButtonColors
{
    quint32 FaceColor = 0;
    quint32 LightColor = 0;
    quint32 HighlightColor = 0;
    quint32 ShadowColor = 0;
    quint32 DarkShadowColor = 0;
    quint32 TextColor = 0;
    quint32 HoverTextColor = 0;
    quint32 SelectionBorderColor = 0;
    quint32 SelectionFaceColor = 0;
    quint32 MaskRGB = 0;
    quint32 XPFaceColor = 0;

    // What the colours are derived from.
    struct Inputs
    {
        QvFormControl::ColorTypes scheme = QvFormControl::ColorTypes::UseWindows;
        quint32 backColor = 0;
        quint32 foreColor = 0;
        quint32 foreOver = 0;
        quint32 maskColor = 0;
        bool softBevel = false;
        QvFormControl::ButtonTypes buttonType = QvFormControl::ButtonTypes::QvButton;
        quint32 containerTextColor = 0; // text colour of the parent window, for "Use Container"
    };
    static QvButtonColors compute(const Inputs &in);

    // Adds `amount` to each channel (halved, truncated, with a soft bevel), clamped to 0..255; with
    // proportionalBlue the blue channel moves by blue * amount / 192 instead.
    static quint32 shift(quint32 colour, int amount, bool softBevel, bool proportionalBlue = false);
    // Pales a colour towards white: each channel c becomes level + (255 - level) * c / 255.
    static quint32 blendWithWhite(quint32 colour, int level);
    // An OLE colour (plain, or a system colour with the high bit set) as a plain colour.
    static quint32 translate(quint32 oleColour);
    // The plain colour of system colour `index` (kButtonFace, kButtonText, ...).
    static quint32 systemColour(int index);

    // System colour indexes of the button looks.
    static constexpr int kHighlight = 13;
    static constexpr int kButtonFace = 15;
    static constexpr int kButtonShadow = 16;
    static constexpr int kButtonText = 18;
    static constexpr int kButtonHighlight = 20;
    static constexpr int k3DDarkShadow = 21;
    static constexpr int k3DLight = 22;
};
