/*
 * Holds the display names of the library's enumerations in constant tables and looks them up by
 * enumeration name. members() searches kTables for the name and returns a view of that table;
 * memberName() then searches this view for a value. The numbers repeat those of the enums in the
 * header and nothing checks that they agree, so both places must change together.
 */
#include "controls/QvFormEnums.h"

#include <cstring>

namespace QvFormControl {

namespace {

// The names are plain char strings that memberName() decodes as UTF-8, so the compiler must emit
// these literals as UTF-8 or the Chinese names come out garbled.
constexpr EnumMember kMnuStyle[] = {
    {0, "蓝色经典1"}, {1, "时尚世界"},  {2, "蓝色魅力1"},  {3, "幽蓝世界"},  {4, "流线造型1"},
    {5, "流线造型2"}, {6, "深海幽蓝"},  {7, "金属时代"},   {8, "蓝色魅力2"}, {9, "电子时尚1"},
    {10, "发光金属"}, {11, "缤纷世界"}, {12, "蓝色经典2"}, {13, "电子时尚2"}, {14, "电子时尚3"},
    {15, "条纹之美"}, {16, "天蓝光泽"}, {17, "蓝色超平"},  {18, "时尚蓝色"},  {19, "Mac"},
    {20, "红色管道"}, {21, "XP时代"},   {22, "微型世界"},  {23, "水晶巧克力"},
};
constexpr EnumMember kBdStyle[] = {
    {0, "Transparents "}, {1, "Solid"},          {2, "Dash"},         {3, "Dot"},
    {4, "Dash -Dot"},     {5, "Dash -Dot- Dot"}, {6, "Inside Solid"},
};
constexpr EnumMember kBackStyles[] = {{0, "Transparents "}, {1, "Solid"}};
constexpr EnumMember kFillStyleS[] = {
    {0, "Solid"},           {1, "Transparents"},      {2, "Horizontal line"}, {3, "Vertical Line"},
    {4, "Upward Diagonal"}, {5, "DownWard Diagonal"}, {6, "Cross"},           {7, "Diagonal Cross"},
};
constexpr EnumMember kShapes[] = {
    {0, "Rectangle"},         {1, "Square"},         {2, "Oval"}, {3, "Circle"},
    {4, "Rounded Rectangle"}, {5, "Rounded Square"},
};
constexpr EnumMember kState[] = {{0, "Unchecked"}, {1, "Checked"}, {2, "Mixed"}};
// Values start at 1 here, as in kColorTypes, so a value is not its position in the array: 3 sits
// at index 2, and 0 is no member.
constexpr EnumMember kButtonTypes[] = {
    {1, "QvButton"},     {2, "Windows 32-bit"}, {3, "Windows XP"},       {4, "Mac"},
    {5, "Java metal"},   {6, "Netscape 6"},     {7, "Simple Flat"},      {8, "Flat Highlight"},
    {9, "office XP"},    {10, "MacOS-X"},       {11, "TRANSPARENT"},     {12, "3D Hover"},
    {13, "Oval Flat"},   {14, "KDE 2"},         {15, "Windows XP Press"},
};
constexpr EnumMember kColorTypes[] = {
    {1, "Use Windows"}, {2, "Custom"}, {3, "Force Standard"}, {4, "Use Container"},
};
constexpr EnumMember kPicPositions[] = {
    {0, "cbLeft"}, {1, "cbRight"}, {2, "cbTop"}, {3, "cbBottom"}, {4, "cbBackground"},
};
constexpr EnumMember kFx[] = {{0, "cbNone"}, {1, "cbEmbossed"}, {2, "cbEngraved"}, {3, "cbShadowed"}};
constexpr EnumMember kOrientation[] = {{0, "Horizontal"}, {1, "Vertical"}};
constexpr EnumMember kRailStyle[] = {{0, "Sunken"}, {1, "Raised"}, {2, "SunkenSoft"}, {3, "RaisedSoft"}};
constexpr EnumMember kIconMode[] = {
    {0, "Exclamation Icon"}, {1, "Question Icon"}, {2, "Information Icon"}, {3, "Critical Icon"},
};
constexpr EnumMember kContainerStyles[] = {{0, "Header Visible"}, {1, "Header Invisible"}};
constexpr EnumMember kContainerThemes[] = {
    {0, "XP Blue"},   {1, "XP Dark Blue"},     {2, "XP Dark Green"}, {3, "XP Green"},
    {4, "XP Light Blue"}, {5, "XP Light Green"}, {6, "XP Orange"},  {7, "XP Pastel Green"},
    {8, "XP Purple"}, {9, "XP Red"},           {10, "XP Silver"},    {11, "XP Yellow"},
};

// The span refers to an array with static lifetime, so the views that members() returns stay valid
// while the library is loaded.
struct Table
{
    const char *name;
    std::span<const EnumMember> members;
};

// The strings are lookup keys and must keep this exact spelling. An enumeration without a row here
// is reported as unknown.
constexpr Table kTables[] = {
    {"MnuStyle", kMnuStyle},
    {"BdStyle", kBdStyle},
    {"BackStyles", kBackStyles},
    {"FillStyleS", kFillStyleS},
    {"Shapes", kShapes},
    {"State", kState},
    {"ButtonTypes", kButtonTypes},
    {"ColorTypes", kColorTypes},
    {"PicPositions", kPicPositions},
    {"fx", kFx},
    {"sOrientationConstants", kOrientation},
    {"sRailStyleConstants", kRailStyle},
    {"IconMode", kIconMode},
    {"XPContainerStyles", kContainerStyles},
    {"XPContainerThemes", kContainerThemes},
};

} // namespace

std::span<const EnumMember> members(const char *enumName)
{
    for (const Table &table : kTables) {
        // The comparison is case-sensitive: "mnustyle" finds nothing. enumName must not be null,
        // since strcmp would read through it.
        if (std::strcmp(table.name, enumName) == 0)
            return table.members;
    }
    return {};
}

QString memberName(const char *enumName, qint32 value)
{
    // Compares values and not positions, so ("ButtonTypes", 3) gives "Windows XP". An unknown
    // enumeration yields an empty span, the loop does not run, and the result is the same empty
    // string as for an unknown value.
    for (const EnumMember &member : members(enumName)) {
        if (member.value == value)
            return QString::fromUtf8(member.name);
    }
    return {};
}

} // namespace QvFormControl
