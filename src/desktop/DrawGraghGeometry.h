#pragma once

#include <QList>
#include <QPointF>

#include <array>

// The arithmetic of the diagram line control, in twips of the control's client space (y grows
// downwards). Rounding to whole numbers goes half to even throughout.
namespace DrawGraghGeometry {

constexpr double kPi = 3.1415926;
constexpr double kHalfPi = 1.5707963;
constexpr double kThreeHalfPi = 4.7123889;

// The direction of the segment from (x1, y1) to (x2, y2); 0 for equal points, -pi straight left.
double GetLineAngle(double x1, double y1, double x2, double y2);

// (x + d cos phi, y + d sin phi).
QPointF GetPolarPoint(double x, double y, double phi, long d);

// How far each anti-aliased edge of a stroke `width` pixels wide lies from its centre, in twips.
long EdgeOffset(int width);

// 1 when the segment runs right and down (or straight right), left and up (or straight left), or
// has equal points; else 2. The class chooses which fringe of each edge meets the background.
int SegmentClass(double x1, double y1, double x2, double y2);

// The six points of an arrow head of `kind` (1 two barbs, 4 block arrow) of size `head` on the
// segment from (x1, y1) to (x2, y2); all (0, 0) for equal points.
std::array<QPointF, 6> GetArrowPoints(int kind, double x1, double y1, double x2, double y2, long head);

// The corner radius of a rounded rectangle with sides `width` and `height`.
long CornerRadius(double width, double height);

// The width of a corner's band of dotted rings for a line `lineWidth` pixels wide, in twips.
long BandWidth(int lineWidth);

// The dots of one rounded corner: quarter rings 7 twips apart across the band, centred on
// (cx, cy) with mean radius `radius`, in `quadrant` 1 (lower right) to 4 (upper right).
QList<QPointF> CornerDots(double cx, double cy, long radius, int quadrant, long band);

// Whole twips, half to even.
long roundTwips(double value);
// Twips as whole pixels (15 twips each), half to even.
int toPixels(double twips);

} // namespace DrawGraghGeometry
