#pragma once

#include <QImage>
#include <QRect>

// The drawing primitives of QvButton over its persistent image. Colours are 0x00BBGGRR numbers.
// Coordinates follow the button's looks: a rectangle (x, y, width, height) covers x .. x + width - 1,
// and a line leaves out its end point. Anything outside the image is clipped.
class QvButtonCanvas
{
public:
    explicit QvButtonCanvas(QImage &image) : m_image(image) {}

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    void rect(int x, int y, int width, int height, quint32 colour, bool frameOnly);
    void line(int x1, int y1, int x2, int y2, quint32 colour);
    void pixel(int x, int y, quint32 colour);
    // An ellipse in the box (x, y, width, height) with a two-pixel outline.
    void ellipse(int x, int y, int width, int height, quint32 pen, quint32 fill);

    // The 3D edge: outer rectangle (inset 0 or 1) with c1 on its left and top and c2 on its right
    // and bottom; unless outerOnly, the rectangle inside it with c3 and c4 the same way.
    void frame3D(quint32 c1, quint32 c2, quint32 c3, quint32 c4, int inset, bool outerOnly);

    // One full-width line per row i = 1 .. height in ShiftColor(base, -round(k / height * i)), at
    // y = i (downward) or y = height - i (upward).
    void gradient(quint32 base, int k, bool upward, bool proportionalBlue, bool softBevel);

    // The dotted focus rectangle: every other pixel of the outline of `r` inverted.
    void focusRect(const QRect &r);

    // Copies `source` (the part `from` of it) stretched to `to`, without smoothing.
    void stretch(const QImage &source, const QRect &from, const QRect &to);

private:
    QImage &m_image;
};

// A 0x00BBGGRR colour as a Qt colour value.
inline QRgb qvRgb(quint32 colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// A Qt colour value as 0x00BBGGRR.
inline quint32 qvColour(QRgb rgb)
{
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}
