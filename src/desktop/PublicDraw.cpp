/*
 * Draws a line by stepping along its longer axis with an integer error term, which also sets how
 * strongly the two neighbours of each path pixel are tinted. DrawSmoothLine has SplitColor
 * translate the colour and store it as the module's current colour, then writes path pixels
 * directly and neighbours through BlendPixel. BlendPixel takes that stored colour for near-full
 * intensities and its red, green and blue arguments otherwise, so SplitColor has to run first with
 * the same colour.
 */
#include "desktop/PublicDraw.h"

#include "core/VbColor.h"

#include <cstdlib>

namespace PublicDraw {

namespace {

// The current line colour; every full-intensity pixel is written in it.
qint32 publicDrawLineColour = 0;

// A background neighbour is sampled 200 twips to the right and 100 twips below its own place: at 15
// twips per pixel 13.33 and 6.67 pixels, which round to 13 and 7 for every whole pixel position.
constexpr qint32 kSampleDx = 13;
constexpr qint32 kSampleDy = 7;

// These formats hold one QRgb per pixel and can be read straight from the scan line; others take
// the slower pixel calls. Writes carry full alpha, for which premultiplied and plain values are
// the same.
bool directFormat(const QImage &image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

bool inside(const QImage &image, qint32 x, qint32 y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

// Red is the low byte of a VB colour but blue is the low byte of a QRgb: 0xFF112233 becomes
// 0x00332211, and the alpha is dropped.
qint32 vbFromRgb(QRgb rgb)
{
    return qint32(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

QRgb rgbFromVb(qint32 colour)
{
    const auto bits = quint32(colour);
    return qRgb(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

} // namespace

qint32 PixelColor(const QImage &image, qint32 x, qint32 y)
{
    if (!inside(image, x, y))
        return kInvalidColor;
    if (directFormat(image))
        return vbFromRgb(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
    return vbFromRgb(image.pixel(x, y));
}

void SetPixelColor(QImage &image, qint32 x, qint32 y, qint32 colour)
{
    if (!inside(image, x, y))
        return;
    if (directFormat(image))
        reinterpret_cast<QRgb *>(image.scanLine(y))[x] = rgbFromVb(colour);
    else
        image.setPixel(x, y, rgbFromVb(colour));
}

qint32 TranslateColor(qint32 colour)
{
    const auto bits = quint32(colour);
    // The top byte tells the sort of number: 0x80000005 is system colour 5, while kInvalidColor
    // has 0xFF there and ends as 0.
    switch (bits >> 24) {
    case 0x00:
        return colour;
    case 0x80: {
        // The system colours run from 0 to 30; any higher index names none.
        if ((bits & 0x00FFFFFFu) > 30)
            return 0;
        return qint32(vb::vbFromColor(vb::colorFromVb(std::int64_t(bits))));
    }
    default:
        return 0;
    }
}

void SplitColor(qint32 colour, qint32 &red, qint32 &green, qint32 &blue)
{
    publicDrawLineColour = TranslateColor(colour);
    const auto bits = quint32(publicDrawLineColour);
    red = qint32(bits & 0xFFu);
    green = qint32((bits >> 8) & 0xFFu);
    blue = qint32((bits >> 16) & 0xFFu);
}

void BlendPixel(QImage &target, qint32 x, qint32 y, qint32 intensity, qint32 red, qint32 green, qint32 blue,
                const QImage *source)
{
    // The blend divides by 256, so even intensity 255 would turn a 255 channel into 254; near-full
    // pixels take the exact line colour instead.
    if (intensity > 252) {
        SetPixelColor(target, x, y, publicDrawLineColour);
        return;
    }
    qint32 back = 0;
    if (source) {
        // The solid pixels of an earlier line keep their colour under a later line's fringe.
        const qint32 own = red | (green << 8) | (blue << 16);
        if (PixelColor(target, x, y) == own)
            return;
        // A sample beyond the edge of the source returns kInvalidColor, whose three low bytes make
        // the background white.
        back = PixelColor(*source, x + kSampleDx, y + kSampleDy);
    } else {
        back = PixelColor(target, x, y);
    }
    const auto b = quint32(back);
    const qint32 backRed = qint32(b & 0xFFu);
    const qint32 backGreen = qint32((b >> 8) & 0xFFu);
    const qint32 backBlue = qint32((b >> 16) & 0xFFu);
    // Red 255 at intensity 127 over a background of 0 gives 32385 / 256, cut to 126.
    const qint32 r = (red * intensity + backRed * (255 - intensity)) / 256;
    const qint32 g = (green * intensity + backGreen * (255 - intensity)) / 256;
    const qint32 bl = (blue * intensity + backBlue * (255 - intensity)) / 256;
    SetPixelColor(target, x, y, r | (g << 8) | (bl << 16));
}

void DrawSmoothLine(QImage &target, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, qint32 colour,
                    const QImage *background, qint16 &yMajorFlag, qint16 &xMajorFlag)
{
    // Set before the length test, so a line of no length draws nothing yet leaves its untranslated
    // colour current.
    publicDrawLineColour = colour;
    qint32 dx = X2 - X1;
    qint32 dy = Y2 - Y1;
    const qint32 sx = dx < 0 ? -1 : 1;
    const qint32 sy = dy < 0 ? -1 : 1;
    dx = std::abs(dx);
    dy = std::abs(dy);
    if (dx + dy == 0)
        return;
    qint32 red = 0;
    qint32 green = 0;
    qint32 blue = 0;
    SplitColor(colour, red, green, blue);
    const qint32 line = publicDrawLineColour;
    qint32 x = X1;
    qint32 y = Y1;
    if (dx > dy) {
        // Starting at half the length centres the steps. With dx 4 and dy 2, e runs 2, 0, 2, 0, 2
        // and y moves 0, 1, 1, 2, 2 along the travel direction.
        qint32 e = dx / 2;
        for (qint32 i = 0; i <= dx; ++i) {
            SetPixelColor(target, x, y, line);
            // e stays within 0 to dx - 1, so w is at most 254, and the two neighbours share 255
            // between them: e 2 of 4 gives 127 and 128.
            const qint32 w = e * 255 / dx;
            // The sides follow the direction of travel: y - sy lies above the path when the line
            // runs down and below it when it runs up.
            if (xMajorFlag == 1) {
                BlendPixel(target, x, y - sy, 255 - w, red, green, blue, nullptr);
                BlendPixel(target, x, y + sy, w, red, green, blue, background);
            } else {
                BlendPixel(target, x, y - sy, 255 - w, red, green, blue, background);
                BlendPixel(target, x, y + sy, w, red, green, blue, nullptr);
            }
            e += dy;
            if (e >= dx) {
                e -= dx;
                y += sy;
            }
            x += sx;
        }
    } else {
        // Exact diagonals come here too. dy cannot be 0, because dx is not larger and their sum is
        // not 0, so the division below holds.
        qint32 e = dy / 2;
        for (qint32 i = 0; i <= dy; ++i) {
            SetPixelColor(target, x, y, line);
            const qint32 w = e * 255 / dy;
            if (yMajorFlag == 1) {
                BlendPixel(target, x - sx, y, 255 - w, red, green, blue, nullptr);
                BlendPixel(target, x + sx, y, w, red, green, blue, background);
            } else {
                BlendPixel(target, x - sx, y, 255 - w, red, green, blue, background);
                BlendPixel(target, x + sx, y, w, red, green, blue, nullptr);
            }
            e += dx;
            if (e >= dy) {
                e -= dy;
                x += sx;
            }
            y += sy;
        }
    }
}

} // namespace PublicDraw
