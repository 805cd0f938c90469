#pragma once

// Colours as the program stores them: VB colour numbers, &H00BBGGRR& for a plain colour and
// &H800000xx& for a system colour (xx the system colour index). Header-only, Qt Gui only, so the
// skinned-widget library can use it without linking the program.

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <cstdint>

namespace vb {

struct SystemColorRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that stands in for a system colour index (0..30); Window for unknown ones.
inline SystemColorRole systemColorRole(int index)
{
    using P = QPalette;
    switch (index) {
    case 1: case 5: case 12: return {P::Active, P::Base};          // desktop, window, app workspace
    case 2: case 13: return {P::Active, P::Highlight};               // active caption, highlight
    case 3: case 11: return {P::Inactive, P::Button};                // inactive caption / border
    case 4: case 15: case 10: return {P::Active, P::Button};         // menu, button face, border
    case 6: case 21: return {P::Active, P::Shadow};                  // frame, dark shadow
    case 7: case 8: return {P::Active, P::WindowText};               // menu text, window text
    case 9: case 14: return {P::Active, P::HighlightedText};         // caption text, highlight text
    case 16: return {P::Active, P::Dark};                            // button shadow
    case 17: case 19: return {P::Disabled, P::Text};                 // grey text
    case 18: return {P::Active, P::ButtonText};
    case 20: return {P::Active, P::Light};                           // button highlight
    case 22: return {P::Active, P::Midlight};                        // 3D light
    case 23: return {P::Active, P::ToolTipText};
    case 24: return {P::Active, P::ToolTipBase};
    default: return {P::Active, P::Window};
    }
}

inline bool isSystemColor(std::int64_t value)
{
    return (value & 0xFF000000LL) == 0x80000000LL;
}

// A VB colour number (negative values are the same 32 bits read as signed) as a QColor.
inline QColor colorFromVb(std::int64_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    if ((bits & 0xFF000000u) == 0x80000000u) {
        const SystemColorRole r = systemColorRole(static_cast<int>(bits & 0xFFu));
        const QPalette palette = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                     ? QGuiApplication::palette()
                                     : QPalette();
        return palette.color(r.group, r.role);
    }
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

// A QColor as a plain VB colour number (&H00BBGGRR&).
inline std::int64_t vbFromColor(const QColor &color)
{
    return std::int64_t(color.red()) | (std::int64_t(color.green()) << 8) | (std::int64_t(color.blue()) << 16);
}

// VB's RGB().
inline std::int64_t RGB(int r, int g, int b)
{
    return std::int64_t(r & 0xFF) | (std::int64_t(g & 0xFF) << 8) | (std::int64_t(b & 0xFF) << 16);
}

} // namespace vb
