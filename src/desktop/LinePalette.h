#pragma once

#include <QImage>

// The flow desktop's colour box: 256 cells of 11 x 11 pixels on a 12-pixel pitch between one-pixel
// black lines, 36 to a row. Rows 0 to 5 hold the 216 web colours; row 6 the pure reds, greens and
// blues and the light greys; row 7 the dark greys, the rest of it plain window grey. The colour a
// user picks is the pixel under the pointer, so a grid line gives black.
namespace LinePalette {

constexpr int kWidth = 434;
constexpr int kHeight = 96;
constexpr int kPitch = 12;
constexpr int kColumns = 36;

// The palette picture, drawn once.
const QImage &image();

} // namespace LinePalette
