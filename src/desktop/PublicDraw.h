#pragma once

#include <QImage>
#include <QtGlobal>

// Anti-aliased straight lines drawn pixel by pixel: the one-pixel path in the full line colour and,
// on each side of every path pixel, one neighbour blended between the line colour and a background
// colour by the path's error term. A neighbour's background comes either from the pixel it
// overwrites or from a second image that holds the picture lying under the drawing.
//
// Colours are VB colour numbers (&H00BBGGRR, or &H800000nn for a system colour). The current line
// colour is state of this module, shared by its procedures: use them from the user-interface
// thread only.
namespace PublicDraw {

// The colour of a read outside an image: all bits set, which splits into white.
constexpr qint32 kInvalidColor = -1;

// Draws the line from (X1, Y1) to (X2, Y2), both ends included, in `colour`. `background` is the
// picture under the drawing, or null for none. A side flag of 1 blends the neighbour before the
// path (above, or to the left) against the target and the one after it against the background;
// any other value the other way round.
void DrawSmoothLine(QImage &target, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, qint32 colour,
                    const QImage *background, qint16 &yMajorFlag, qint16 &xMajorFlag);

// Translates `colour`, makes it the current line colour and gives its red, green and blue bytes.
void SplitColor(qint32 colour, qint32 &red, qint32 &green, qint32 &blue);

// The RGB value of a colour number, a system colour resolved to its present value; 0 when the
// number names no colour.
qint32 TranslateColor(qint32 colour);

// Writes one neighbour pixel at `intensity` (0..255) of the line colour (red, green, blue) over
// the background: the pixel itself, or the picture `source` sampled 200 twips right of and 100
// twips below it.
void BlendPixel(QImage &target, qint32 x, qint32 y, qint32 intensity, qint32 red, qint32 green, qint32 blue,
                const QImage *source);

// The pixel at (x, y) as a colour number; kInvalidColor outside the image.
qint32 PixelColor(const QImage &image, qint32 x, qint32 y);
// Sets the pixel at (x, y) to a plain colour number; nothing outside the image.
void SetPixelColor(QImage &image, qint32 x, qint32 y, qint32 colour);

} // namespace PublicDraw
