#pragma once

#include "controls/QvForm_global.h"

#include <QObject>
#include <QString>

#include <span>

// The enumerations of the control library. Their values are fixed: windows store them in their saved
// properties. A property of one of these types accepts any 32-bit value (static_cast); each control
// decides what it does with a value outside its enumeration. The identifiers are ours; the member
// names the library shows (Chinese, spaces and all) come from members() below.
namespace QvFormControl {
Q_NAMESPACE_EXPORT(QVFORM_EXPORT)

// The skin index: picks one bitmap of each skin series (QvSkin).
enum class MnuStyle : qint32 {
    BlueClassic1 = 0,
    FashionWorld = 1,
    BlueCharm1 = 2,
    DarkBlueWorld = 3,
    Streamline1 = 4,
    Streamline2 = 5,
    DeepSeaBlue = 6,
    MetalAge = 7,
    BlueCharm2 = 8,
    Electronic1 = 9,
    GlowingMetal = 10,
    ColourfulWorld = 11,
    BlueClassic2 = 12,
    Electronic2 = 13,
    Electronic3 = 14,
    Stripes = 15,
    SkyBlueGloss = 16,
    BlueSuperFlat = 17,
    FashionBlue = 18,
    Mac = 19,
    RedPipe = 20,
    XPAge = 21,
    MiniWorld = 22,
    CrystalChocolate = 23,
};
Q_ENUM_NS(MnuStyle)
inline constexpr int MnuStyleCount = 24;

enum class BdStyle : qint32 {
    Transparent = 0,
    Solid = 1,
    Dash = 2,
    Dot = 3,
    DashDot = 4,
    DashDotDot = 5,
    InsideSolid = 6,
};
Q_ENUM_NS(BdStyle)

enum class BackStyles : qint32 {
    Transparent = 0,
    Solid = 1,
};
Q_ENUM_NS(BackStyles)

enum class FillStyleS : qint32 {
    Solid = 0,
    Transparent = 1,
    HorizontalLine = 2,
    VerticalLine = 3,
    UpwardDiagonal = 4,
    DownwardDiagonal = 5,
    Cross = 6,
    DiagonalCross = 7,
};
Q_ENUM_NS(FillStyleS)

enum class Shapes : qint32 {
    Rectangle = 0,
    Square = 1,
    Oval = 2,
    Circle = 3,
    RoundedRectangle = 4,
    RoundedSquare = 5,
};
Q_ENUM_NS(Shapes)

enum class State : qint32 {
    Unchecked = 0,
    Checked = 1,
    Mixed = 2,
};
Q_ENUM_NS(State)

// The looks of QvButton.
enum class ButtonTypes : qint32 {
    QvButton = 1,
    Windows32 = 2,
    WindowsXP = 3,
    Mac = 4,
    JavaMetal = 5,
    Netscape6 = 6,
    SimpleFlat = 7,
    FlatHighlight = 8,
    OfficeXP = 9,
    MacOSX = 10,
    Transparent = 11,
    Hover3D = 12,
    OvalFlat = 13,
    KDE2 = 14,
    WindowsXPPress = 15,
};
Q_ENUM_NS(ButtonTypes)

enum class ColorTypes : qint32 {
    UseWindows = 1,
    Custom = 2,
    ForceStandard = 3,
    UseContainer = 4,
};
Q_ENUM_NS(ColorTypes)

enum class PicPositions : qint32 {
    cbLeft = 0,
    cbRight = 1,
    cbTop = 2,
    cbBottom = 3,
    cbBackground = 4,
};
Q_ENUM_NS(PicPositions)

enum class fx : qint32 {
    cbNone = 0,
    cbEmbossed = 1,
    cbEngraved = 2,
    cbShadowed = 3,
};
Q_ENUM_NS(fx)

enum class sOrientationConstants : qint32 {
    Horizontal = 0,
    Vertical = 1,
};
Q_ENUM_NS(sOrientationConstants)

enum class sRailStyleConstants : qint32 {
    Sunken = 0,
    Raised = 1,
    SunkenSoft = 2,
    RaisedSoft = 3,
};
Q_ENUM_NS(sRailStyleConstants)

enum class IconMode : qint32 {
    Exclamation = 0,
    Question = 1,
    Information = 2,
    Critical = 3,
};
Q_ENUM_NS(IconMode)

enum class XPContainerStyles : qint32 {
    HeaderVisible = 0,
    HeaderInvisible = 1,
};
Q_ENUM_NS(XPContainerStyles)

enum class XPContainerThemes : qint32 {
    XPBlue = 0,
    XPDarkBlue = 1,
    XPDarkGreen = 2,
    XPGreen = 3,
    XPLightBlue = 4,
    XPLightGreen = 5,
    XPOrange = 6,
    XPPastelGreen = 7,
    XPPurple = 8,
    XPRed = 9,
    XPSilver = 10,
    XPYellow = 11,
};
Q_ENUM_NS(XPContainerThemes)

// One member of an enumeration as the library names it to users and property editors.
struct EnumMember
{
    qint32 value;
    const char *name; // UTF-8, exactly as shown (note the trailing blank of "Transparents ")
};

// The members of the enumeration named `enumName` ("MnuStyle", "BdStyle", ...) in their order;
// empty for an unknown name.
QVFORM_EXPORT std::span<const EnumMember> members(const char *enumName);

// The shown name of `value` in enumeration `enumName`; empty when the value is not a member.
QVFORM_EXPORT QString memberName(const char *enumName, qint32 value);

} // namespace QvFormControl
