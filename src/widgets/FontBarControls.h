#pragma once

// The font and size boxes of the formatting tool bars: the same lists wherever a bar offers them.

#include <QString>

namespace xtp {
class CommandControl;
} // namespace xtp

namespace fontbar {

// Makes the control a drop-down list of the installed fonts (see FillFontList), 140 wide; answers
// the font the list chose first.
QString fillFontControl(xtp::CommandControl &control);

// Fills the control with the point sizes 8..16, 60 wide.
void fillSizeControl(xtp::CommandControl &control);

} // namespace fontbar
