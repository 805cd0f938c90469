/*
 * Paints a colour chart and reports the colour picked from it. The painted image and the answer to
 * a click both come from colourAt, so the two cannot differ. A change to the swatch layout
 * therefore belongs in that function alone.
 */
#include "forms/designer/GridDesPalette.h"

#include "core/VbColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPaletteSwatch = 12; // swatch pitch, one line included
constexpr int kPaletteLastRowTop = 85;
constexpr qint64 kPaletteWhite = 0xFFFFFF;
constexpr qint64 kPalettePlainGrey = 0xC8D0D4; // D4 D0 C8 as a colour number

qint64 paletteGrey(int part) { return vb::RGB(part, part, part); }

} // namespace

GridDesPalette::GridDesPalette(QWidget *parent) : QWidget(parent)
{
    // Without a focus policy the box could not take the focus by a click, and focusOutEvent hides
    // it on losing the focus.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
}

qint64 GridDesPalette::colourAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight)
        return kPaletteWhite;
    if (x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1)
        return kPaletteWhite;
    const int col = x / kPaletteSwatch;
    // 85 is 7 * 12 + 1, so the line at y = 84 still belongs to the rows above.
    if (y >= kPaletteLastRowTop) {
        // Three greys and black with their lines; the rest of the row is plain.
        if (x > 4 * kPaletteSwatch)
            return kPalettePlainGrey;
        // x = 48 passes the test above and ends here as the closing line, which keeps col at 3 or
        // less for the table below.
        if (x % kPaletteSwatch == 0)
            return 0;
        static const int greys[] = {0x44, 0x22, 0x11, 0x00};
        return paletteGrey(greys[col]);
    }
    if (x % kPaletteSwatch == 0 || y % kPaletteSwatch == 0)
        return 0;
    const int row = y / kPaletteSwatch;
    static const int steps[] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    if (row <= 5) {
        // The steps would give a second black here; the cell holds the first red instead, so the
        // reds below start at shades[1].
        if (row == 5 && col == 35)
            return vb::RGB(0xEE, 0, 0);
        // Pixel (100, 30) lies in column 8, row 2: red 0x99, green steps[1] = 0xCC, blue steps[2]
        // = 0x99.
        return vb::RGB(steps[row], steps[col / 6], steps[col % 6]);
    }
    static const int shades[] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    if (col < 9)
        return vb::RGB(shades[col + 1], 0, 0);
    if (col < 19)
        return vb::RGB(0, shades[col - 9], 0);
    if (col < 29)
        return vb::RGB(0, 0, shades[col - 19]);
    // Columns 29 to 35 take the greys 0xEE to 0x55; the darker ones follow in the last row.
    return paletteGrey(shades[col - 29]);
}

QImage GridDesPalette::picture()
{
    // Built pixel by pixel on the first call and kept for later ones.
    static const QImage image = [] {
        QImage made(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                made.setPixelColor(x, y, vb::colorFromVb(colourAt(x, y)));
        return made;
    }();
    return image;
}

void GridDesPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, picture());
}

void GridDesPalette::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press on the box released elsewhere picks nothing.
    if (!rect().contains(at))
        return;
    emit released(colourAt(at.x(), at.y()));
}

void GridDesPalette::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    hide();
}
