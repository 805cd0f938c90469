/*
 * Compares single pixels of the palette image with a table of expected colours. The image is
 * fetched once and checked for size, then a loop reads the listed points, computed from a cell's
 * row and column or given directly as x and y.
 */
#include "desktop/LinePalette.h"

#include <gtest/gtest.h>

#include <QColor>

TEST(LinePaletteTest, PixelsOfTheColourBox)
{
    const QImage &palette = LinePalette::image();
    // Stops the test on another size, because the points below are only meaningful for 434 by 96:
    // eight rows of 12 make the 96, and 36 columns of 12 reach x = 431.
    ASSERT_EQ(palette.size(), QSize(434, 96));
    // A cell (row, column) covers x = 12c + 1 .. 12c + 11, y = 12r + 1 .. 12r + 11.
    const auto centre = [](int row, int column) { return QPoint(column * 12 + 6, row * 12 + 6); };
    // The greys start at row 6, column 29, and wrap into row 7, where the black in column 3 ends
    // them. Past it the background covers grid positions too, hence the point at x = 240.
    const struct
    {
        const char *name;
        QPoint at;
        QColor colour;
    } cases[] = {
        {"a vertical grid line", {12, 30}, QColor(0, 0, 0)},
        {"a horizontal grid line", {100, 24}, QColor(0, 0, 0)},
        {"the top left corner", {0, 0}, QColor(0, 0, 0)},
        {"the first cell", centre(0, 0), QColor(0xFF, 0xFF, 0xFF)},
        {"the first cell's last pixel", {11, 11}, QColor(0xFF, 0xFF, 0xFF)},
        {"row 0, column 7", centre(0, 7), QColor(0xFF, 0xCC, 0xCC)},
        {"row 5, column 35", centre(5, 35), QColor(0x00, 0x00, 0x00)},
        {"row 3, column 20", centre(3, 20), QColor(0x66, 0x66, 0x99)},
        {"the first pure red", centre(6, 0), QColor(0xDD, 0, 0)},
        {"the last pure red", centre(6, 8), QColor(0x11, 0, 0)},
        {"the first pure green", centre(6, 9), QColor(0, 0xEE, 0)},
        {"the first pure blue", centre(6, 19), QColor(0, 0, 0xEE)},
        {"the first grey", centre(6, 29), QColor(0xEE, 0xEE, 0xEE)},
        {"the last grey of row 6", centre(6, 35), QColor(0x55, 0x55, 0x55)},
        {"the first grey of row 7", centre(7, 0), QColor(0x44, 0x44, 0x44)},
        {"the black of row 7", centre(7, 3), QColor(0, 0, 0)},
        {"row 7 past the greys", centre(7, 4), QColor(0xD4, 0xD0, 0xC8)},
        {"where a grid line would be past the greys", {12 * 20, 90}, QColor(0xD4, 0xD0, 0xC8)},
        {"the last pixel", {433, 95}, QColor(0xD4, 0xD0, 0xC8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palette.pixelColor(c.at), c.colour);
    }
}
