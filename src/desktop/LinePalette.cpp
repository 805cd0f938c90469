/*
 * Paints the colour cells in index order over a black picture, so the order of the loops alone
 * decides where a colour sits; the first call to image() draws it and later calls return that same
 * picture.
 */
#include "desktop/LinePalette.h"

#include <QPainter>

namespace {

// Multiples of 0x11 that the web colours' 0x33 steps pass over.
constexpr int kLineShades[] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
const QColor kPaletteWindowGrey(0xD4, 0xD0, 0xC8);

QImage drawLinePalette()
{
    using namespace LinePalette;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const auto cell = [&painter](int index, const QColor &colour) {
        const int row = index / kColumns;
        const int column = index % kColumns;
        painter.fillRect(column * kPitch + 1, row * kPitch + 1, kPitch - 1, kPitch - 1, colour);
    };
    int index = 0;
    for (int r = 0; r < 6; ++r) {
        // c / 6 steps green and c % 6 steps blue: index 40 is r 1, c 4, which gives 0xCC, 0xFF,
        // 0x33.
        for (int c = 0; c < kColumns; ++c)
            cell(index++, QColor(0xFF - 0x33 * r, 0xFF - 0x33 * (c / 6), 0xFF - 0x33 * (c % 6)));
    }
    // The pure reds leave out &HEE.
    for (int i = 1; i < 10; ++i)
        cell(index++, QColor(kLineShades[i], 0, 0));
    for (int shade : kLineShades)
        cell(index++, QColor(0, shade, 0));
    for (int shade : kLineShades)
        cell(index++, QColor(0, 0, shade));
    for (int shade : kLineShades)
        cell(index++, QColor(shade, shade, shade));
    cell(index++, QColor(0, 0, 0));
    // Past the last grey the row is plain window grey, without cells.
    const int row = index / kColumns;
    // The index is 256 here, so the row is 7, the column 4 and the fill starts at pixel 49.
    const int left = (index % kColumns) * kPitch + 1;
    painter.fillRect(left, row * kPitch + 1, kWidth - left, kHeight - row * kPitch - 1, kPaletteWindowGrey);
    return picture;
}

} // namespace

const QImage &LinePalette::image()
{
    static const QImage picture = drawLinePalette();
    return picture;
}
