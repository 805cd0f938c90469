/*
 * Turns the ends, widths and sides of a figure into the points and distances needed to draw it.
 * The functions keep no state and depend on their arguments alone, so they can be called in any
 * order. Arrow points are built by stepping from the start along and across the line's angle,
 * while a rounded corner takes a radius and a band width and becomes a list of dots. Values stay
 * in twips until they are turned into pixels.
 */
#include "desktop/DrawGraghGeometry.h"

#include "core/VbRound.h"

#include <cmath>

namespace DrawGraghGeometry {

long roundTwips(double value)
{
    return long(vb::roundBankers(value));
}

int toPixels(double twips)
{
    // 22.5 twips are 1.5 pixels and give 2; 37.5 twips are 2.5 pixels and also give 2.
    return int(vb::roundBankers(twips / 15.0));
}

double GetLineAngle(double x1, double y1, double x2, double y2)
{
    if (x2 > x1)
        return std::atan((y2 - y1) / (x2 - x1));
    if (x2 < x1) {
        // The arc tangent alone covers just the right half plane, so a line running left is turned
        // by half a circle: (0, 0) to (-10, 10) gives -0.785 + 3.142 = 2.356.
        const double a = std::atan((y2 - y1) / (x2 - x1));
        return y2 > y1 ? a + kPi : a - kPi;
    }
    if (y2 > y1)
        return kHalfPi;
    if (y2 < y1)
        return -kHalfPi;
    return 0.0;
}

QPointF GetPolarPoint(double x, double y, double phi, long d)
{
    return {x + double(d) * std::cos(phi), y + double(d) * std::sin(phi)};
}

long EdgeOffset(int width)
{
    // Half the width less 5 twips: 10 for a width of 2, and 17.5, rounded to 18, for 3.
    return roundTwips(double(width) * 15.0 / 2.0 - 5.0);
}

int SegmentClass(double x1, double y1, double x2, double y2)
{
    if ((x2 > x1 && y2 >= y1) || (x2 < x1 && y2 <= y1) || (x2 == x1 && y2 == y1))
        return 1;
    return 2;
}

std::array<QPointF, 6> GetArrowPoints(int kind, double x1, double y1, double x2, double y2, long head)
{
    std::array<QPointF, 6> points{};
    const long length = roundTwips(std::hypot(x2 - x1, y2 - y1));
    // Without a length there is no direction to build on.
    if (length == 0)
        return points;
    const double theta = GetLineAngle(x1, y1, x2, y2);
    long aside = 0;
    long back = 0;
    if (kind == 4) {
        aside = roundTwips(double(head) / 2.0);
        back = roundTwips(double(length) / 4.0);
    } else {
        aside = roundTwips(0.2 * double(head));
        back = roundTwips(0.5 * double(head));
    }
    points[0] = GetPolarPoint(x1, y1, theta + kHalfPi, aside);
    points[1] = GetPolarPoint(x1, y1, theta + kThreeHalfPi, aside);
    // With head 50 and a line from (0, 0) to (100, 0), a kind other than 4 has aside 10 and back
    // 25, so this point is (75, 10) and points[4] is (75, 20). Even indexes lie on one side, odd
    // ones on the other.
    points[2] = GetPolarPoint(points[0].x(), points[0].y(), theta, length - back);
    points[3] = GetPolarPoint(points[1].x(), points[1].y(), theta, length - back);
    points[4] = GetPolarPoint(points[2].x(), points[2].y(), theta + kHalfPi, aside);
    points[5] = GetPolarPoint(points[3].x(), points[3].y(), theta + kThreeHalfPi, aside);
    return points;
}

long CornerRadius(double width, double height)
{
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    // 1200 by 600 gives 1200 / 12 = 100; 1200 by 150 is long and thin and gives 150 / 3 = 50.
    // Apart from rounding, two radii fit into the shorter side.
    const double r = longer / 6.0 > shorter ? double(roundTwips(shorter)) / 3.0 : double(roundTwips(longer)) / 12.0;
    return roundTwips(r);
}

long BandWidth(int lineWidth)
{
    if (lineWidth > 6)
        return 17L * lineWidth;
    if (lineWidth == 2)
        return 50;
    if (lineWidth >= 3)
        return 20L * lineWidth;
    return 32;
}

QList<QPointF> CornerDots(double cx, double cy, long radius, int quadrant, long band)
{
    QList<QPointF> dots;
    for (long k = 1; k <= band; k += 7) {
        // A band of 32 puts its rings at -15.5, -8.5, -1.5, 5.5 and 12.5 from the radius. A ring
        // below zero adds no dots.
        const double ring = double(k + radius) - double(band + 1) / 2.0;
        double x = 0;
        double y = ring;
        double e = double(roundTwips(-ring));
        while (x <= y) {
            switch (quadrant) {
            case 1: dots << QPointF(cx + y, cy + x) << QPointF(cx + x, cy + y); break;
            case 2: dots << QPointF(cx - x, cy + y) << QPointF(cx - y, cy + x); break;
            case 3: dots << QPointF(cx - x, cy - y) << QPointF(cx - y, cy - x); break;
            case 4: dots << QPointF(cx + x, cy - y) << QPointF(cx + y, cy - x); break;
            default: break;
            }
            // The error term uses x and y from before the step. On a ring of 100, y stays 100 up
            // to x = 35 and drops to 93 at x = 42. Each step gives two mirrored dots, so an eighth
            // of a circle fills the quarter.
            double next = e + 2 * x + 1;
            x += 7;
            if (e >= 0) {
                next -= 2 * y;
                y -= 7;
            }
            e = next;
        }
    }
    return dots;
}

} // namespace DrawGraghGeometry
