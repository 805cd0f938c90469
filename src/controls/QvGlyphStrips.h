#pragma once

#include <QImage>

// The glyph strips of QvCheck and QvOption, one per skin index 0..23, drawn by the library on
// first use and cached. Each strip is cut into 13 x 13 cells row by row; a cell number is a base
// for the value (0 off, 4 on, 8 mixed) plus the look (0 normal, 1 hover, 2 pressed, 3 disabled).
namespace QvGlyphStrips {

inline constexpr int CellSize = 13;
inline constexpr int SkinCount = 24;

// 13 x 156: twelve cells in one column (off, on, mixed).
QImage checkStrip(int skin);
// 52 x 26: two rows of four cells (off, on).
QImage optionStrip(int skin);
// Cell `cell` of a strip of `columns` columns; a null image outside the strip.
QImage cell(const QImage &strip, int columns, int cell);

} // namespace QvGlyphStrips
