/*
 * Draws the button's basic shapes into an image held by reference, so each call changes the
 * caller's pixels at once. Filled shapes and stretched copies open a QPainter for the length of
 * one call, while lines, single pixels and the focus rectangle write pixels directly behind their
 * own bounds checks. The 3D edge and the gradient are built from lines, so they inherit both the
 * clipping and the left-out end point. No other painter may be active on the image during the
 * painter-based calls.
 */
#include "controls/QvButtonCanvas.h"

#include "controls/QvButtonColors.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

void QvButtonCanvas::rect(int x, int y, int width, int height, quint32 colour, bool frameOnly)
{
    if (width <= 0 || height <= 0)
        return;
    QPainter p(&m_image);
    const QColor c = QColor::fromRgb(qvRgb(colour));
    if (!frameOnly) {
        p.fillRect(QRect(x, y, width, height), c);
        return;
    }
    p.fillRect(QRect(x, y, width, 1), c);
    p.fillRect(QRect(x, y + height - 1, width, 1), c);
    p.fillRect(QRect(x, y, 1, height), c);
    p.fillRect(QRect(x + width - 1, y, 1, height), c);
}

void QvButtonCanvas::line(int x1, int y1, int x2, int y2, quint32 colour)
{
    // Bresenham from the first point, stopping before the second.
    const int dx = std::abs(x2 - x1);
    // Kept negative so that one error term serves both axes. From (0, 0) to (3, 1) err starts at 2
    // and the pixels set are (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        pixel(x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void QvButtonCanvas::pixel(int x, int y, quint32 colour)
{
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        m_image.setPixel(x, y, qvRgb(colour));
}

void QvButtonCanvas::ellipse(int x, int y, int width, int height, quint32 pen, quint32 fill)
{
    // The two-pixel pen straddles its path, so the path is inset by one to keep the outline in the
    // box; at size 2 or less no path would remain.
    if (width <= 2 || height <= 2)
        return;
    QPainter p(&m_image);
    p.setPen(QPen(QColor::fromRgb(qvRgb(pen)), 2));
    p.setBrush(QColor::fromRgb(qvRgb(fill)));
    p.drawEllipse(QRectF(x + 1, y + 1, width - 2, height - 2));
}

void QvButtonCanvas::frame3D(quint32 c1, quint32 c2, quint32 c3, quint32 c4, int inset, bool outerOnly)
{
    const int a = inset;
    const int r = width() - 1 - inset;
    const int b = height() - 1 - inset;
    line(a, b, a, a, c1);
    line(a, a, r, a, c1);
    line(r, a, r, b, c2);
    // Ends at a - 1 because the end point is left out; the lower left corner thus takes c2 over
    // the c1 set by the first line.
    line(r, b, a - 1, b, c2);
    if (outerOnly)
        return;
    line(a + 1, b - 1, a + 1, a + 1, c3);
    line(a + 1, a + 1, r - 1, a + 1, c3);
    line(r - 1, a + 1, r - 1, b - 1, c4);
    line(r - 1, b - 1, a, b - 1, c4);
}

void QvButtonCanvas::gradient(quint32 base, int k, bool upward, bool proportionalBlue, bool softBevel)
{
    const int h = height();
    if (h <= 0)
        return;
    const float step = float(k) / float(h);
    for (int i = 1; i <= h; ++i) {
        // Ties go to the even neighbour, as the looks were measured with.
        const int amount = int(std::nearbyint(step * float(i)));
        const quint32 colour = QvButtonColors::shift(base, -amount, softBevel, proportionalBlue);
        // Downward, row 0 stays untouched and the line at y = h is clipped; upward, rows h - 1 to
        // 0 are all covered.
        const int y = upward ? h - i : i;
        line(0, y, width(), y, colour);
    }
}

void QvButtonCanvas::focusRect(const QRect &r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Inverting a pixel twice restores it, so the loops below must visit each outline pixel once;
    // hence the checks for one-pixel-thin rectangles and the sides that skip the corners.
    const auto invert = [this](int x, int y) {
        if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height() && (x + y) % 2 == 0)
            m_image.setPixel(x, y, m_image.pixel(x, y) ^ 0x00FFFFFF);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        invert(x, r.top());
        if (r.bottom() != r.top())
            invert(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        invert(r.left(), y);
        if (r.right() != r.left())
            invert(r.right(), y);
    }
}

void QvButtonCanvas::stretch(const QImage &source, const QRect &from, const QRect &to)
{
    if (to.width() <= 0 || to.height() <= 0 || source.isNull())
        return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(to, source, from);
}
