// The figures of the diagram line control: segments, arrows, rounded rectangles and the lines
// drawn with a plain pen.

#include "desktop/DrawGragh.h"
#include "desktop/DrawGraghGeometry.h"
#include "desktop/PublicDraw.h"

#include <QPainter>

#include <cmath>

namespace {

using namespace DrawGraghGeometry;

QPoint pixelPoint(double x, double y)
{
    return {toPixels(x), toPixels(y)};
}

QColor penColour(qint32 colour)
{
    // A translated value holds red in its lowest byte, then green, then blue, the reverse of the
    // usual RGB literal: 0x000000FF gives pure red and 0x00FF0000 pure blue.
    const auto bits = quint32(PublicDraw::TranslateColor(colour));
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

Qt::PenStyle penStyleOf(qint32 style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The picture under the drawing as seen from the stored piece of the surface, whose top left pixel
// lies at `origin` of the control: a view on the picture's own pixels, no copy, so that each
// pixel of the piece reads the picture where it reads it on a whole surface.
const QImage *figuresBackgroundFrom(const QImage *background, QPoint origin, QImage &view)
{
    // The result may point at `background`, at its pixels through `view`, or be null, so both
    // arguments must outlive its use.
    if (!background)
        return nullptr;
    if (origin.isNull())
        return background;
    // The view loses what lies left of and above the origin: a picture 100 pixels wide with the
    // origin at x = 30 leaves a width of 70, and column 0 of the view is column 30 of the picture.
    const int width = background->width() - origin.x();
    const int height = background->height() - origin.y();
    if (width <= 0 || height <= 0 || background->isNull()) {
        view = QImage(); // every read falls outside, as it would beyond the picture's edge
        return &view;
    }
    // A pixel of less than a byte may start in the middle of one, where no pointer can address it,
    // so such formats get a real copy.
    if (background->depth() % 8 != 0) {
        view = background->copy(origin.x(), origin.y(), width, height);
        return &view;
    }
    const uchar *first = background->constScanLine(origin.y()) + origin.x() * (background->depth() / 8);
    // The stride stays that of the whole picture, because the rows of the view are still that far
    // apart in memory.
    view = QImage(first, width, height, background->bytesPerLine(), background->format());
    return &view;
}

// The pixels from a to b, both included, widened by `reach` on every side.
QRect figuresSpan(const QPoint &a, const QPoint &b, int reach)
{
    // QRect built from two points includes both. From (10, 5) to (4, 5) with a reach of 3 the span
    // runs from (1, 2) to (13, 8), 13 by 7 pixels.
    return QRect(QPoint(std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach),
                 QPoint(std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach));
}

// An argument of 0 stands for the stored value, which is written back.
template<typename T, typename S>
void orStored(T &argument, S stored)
{
    // The argument is a reference, so the caller's variable changes too; callers that must keep
    // their own value pass a local copy. A real 0 cannot be told from "take the stored value".
    if (argument == 0)
        argument = T(stored);
}

} // namespace

void DrawGragh::strokeLine(const QPoint &from, const QPoint &to, const QPen &pen)
{
    // A line of no length draws nothing (a painter would draw a dot).
    if (from == to)
        return;
    // The margin allows for the pen's thickness and caps: a pen 4 pixels wide reserves 6 pixels
    // around the line.
    const int reach = std::max(1, pen.width()) + 2;
    // This comes before the painter is opened, since growing the surface may replace the image and
    // move m_surfaceOrigin, and both are used below.
    coverSurface(figuresSpan(from, to, reach));
    if (m_surface.isNull())
        return; // wholly outside the control
    QPainter painter(&m_surface);
    // Callers give pixels of the control; the shift turns them into pixels of the stored piece.
    painter.translate(-m_surfaceOrigin);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(from, to);
    m_surfaceChanged = true;
}

void DrawGragh::Cls_DG()
{
    DrawingCall call(*this);
    clearSurface();
    // Ones rather than zeros, because zeros would be replaced by the stored ends and the figure
    // would be drawn again. All points of this segment round to pixel (0, 0), so no line appears,
    // but the call still ensures the surface, marks it changed and asks for a repaint.
    float x1 = 1;
    float y1 = 1;
    float x2 = 1;
    float y2 = 1;
    qint32 style = 0;
    qint32 width = 1;
    DrawSegment(x1, y1, x2, y2, style, width, nullptr);
}

void DrawGragh::RedrawFigure()
{
    if (!m_drawing)
        return;
    DrawingCall call(*this);
    const QImage *background = m_background;
    if (m_runState == kEditing)
        clearSurface();
    coverFigure();
    switch (m_kind) {
    case SolidArrow:
        DrawSolidArrow(background);
        break;
    case PlainLine: {
        // Copies, because DrawSegment writes the values it used back into its arguments.
        float x1 = m_startX;
        float y1 = m_startY;
        float x2 = m_endX;
        float y2 = m_endY;
        qint32 style = m_lineStyle;
        qint32 width = m_lineWidth;
        DrawSegment(x1, y1, x2, y2, style, width, background);
        break;
    }
    case HollowArrow:
        DrawHollowArrow(background);
        break;
    case RoundedRectangle: {
        // Zeros make DrawGrRectangle take the stored corners and line colour.
        float ax = 0;
        float ay = 0;
        float bx = 0;
        float by = 0;
        qint32 colour = 0;
        DrawGrRectangle(ax, ay, bx, by, colour);
        break;
    }
    default:
        break;
    }
}

void DrawGragh::coverFigure()
{
    // The piece of the surface is made to hold the whole figure at once, rather than grown by
    // each of its strokes; a stroke beyond this estimate still grows it.
    QList<QPointF> points{{m_startX, m_startY}, {m_endX, m_endY}};
    // The head size falls back to 50 here without being stored; arrowPoints stores that default
    // when the arrow is drawn. Both must use the same number, or the piece would be sized for
    // another head.
    if (m_kind == SolidArrow || m_kind == HollowArrow) {
        for (const QPointF &p : GetArrowPoints(m_kind, m_startX, m_startY, m_endX, m_endY, m_arrowHead ? m_arrowHead : 50))
            points << p;
    } else if (m_kind != PlainLine && m_kind != RoundedRectangle) {
        return;
    }
    QRect figure;
    // Each point counts as a rectangle of one pixel, since uniting with an empty rectangle would
    // add nothing.
    for (const QPointF &p : points)
        figure |= QRect(pixelPoint(p.x(), p.y()), QSize(1, 1));
    const int reach = std::max(1, m_lineWidth) + 2;
    coverSurface(figure.adjusted(-reach, -reach, reach, reach));
}

void DrawGragh::DrawSegment(float &x1, float &y1, float &x2, float &y2, qint32 &style, qint32 &width,
                            const QImage *background)
{
    DrawingCall call(*this);
    orStored(x1, m_startX);
    orStored(y1, m_startY);
    orStored(x2, m_endX);
    orStored(y2, m_endY);
    // 10 asks for the stored style. It has its own number because 0 is a real style here, the one
    // that draws, and so cannot stand for "stored" as it does for the other arguments.
    if (style == 10)
        style = m_lineStyle;
    orStored(width, m_lineWidth);
    if (style == 0) {
        qint32 colour = m_lineColor;
        DrawThickSegment(x1, y1, x2, y2, width, colour, background);
    }
    // Even a segment that draws nothing leaves the shape taken from the surface.
    m_surfaceChanged = true;
}

void DrawGragh::DrawThickSegment(float &x1, float &y1, float &x2, float &y2, qint32 &width, qint32 &colour,
                                 const QImage *background)
{
    orStored(x1, m_startX);
    orStored(y1, m_startY);
    orStored(x2, m_endX);
    orStored(y2, m_endY);
    orStored(width, m_lineWidth);
    orStored(colour, m_lineColor);
    // The surface must exist before the edges and the core are drawn into it. The edges come first
    // and the core last, so where they overlap the core's colour stays.
    ensureSurface();
    m_surfaceChanged = true;
    const QPoint from = pixelPoint(x1, y1);
    const QPoint to = pixelPoint(x2, y2);
    auto edge = [&](const QPoint &a, const QPoint &b, qint16 yMajor, qint16 xMajor) {
        // The path and the neighbour blended on each side of it; a line of no length draws nothing.
        if (a != b)
            coverSurface(figuresSpan(a, b, 1));
        // The view and the origin are read after coverSurface, which may have moved the piece;
        // values taken earlier would shift both the line and the background it blends with.
        QImage view;
        const QImage *seen = figuresBackgroundFrom(background, m_surfaceOrigin, view);
        const QPoint o = m_surfaceOrigin;
        PublicDraw::DrawSmoothLine(m_surface, a.x() - o.x(), a.y() - o.y(), b.x() - o.x(), b.y() - o.y(), colour, seen,
                                   yMajor, xMajor);
    };
    // The width is still 0 here when the stored width is 0 as well. The line is then two passes
    // along the same path, with the two fringe flags exchanged so that both sides are blended.
    if (width == 0) {
        edge(from, to, 0, 1);
        edge(from, to, 1, 0);
        update();
        return;
    }
    // The two edges run parallel to the line at distance d, a quarter turn to either side. For a
    // line running right at y = 150 and 2 pixels wide, d is 10: the edges lie at 160 and 140
    // twips, pixel rows 11 and 9, around the core's row 10.
    const double theta = GetLineAngle(x1, y1, x2, y2);
    const long d = EdgeOffset(width);
    const QPointF a1 = GetPolarPoint(x1, y1, theta + kHalfPi, d);
    const QPointF a2 = GetPolarPoint(x2, y2, theta + kHalfPi, d);
    const QPointF b1 = GetPolarPoint(x1, y1, theta - kHalfPi, d);
    const QPointF b2 = GetPolarPoint(x2, y2, theta - kHalfPi, d);
    const bool firstClass = SegmentClass(x1, y1, x2, y2) == 1;
    // The flags of the second edge are those of the first exchanged, because the outside of the
    // stroke lies on the opposite side there.
    edge(pixelPoint(a1.x(), a1.y()), pixelPoint(a2.x(), a2.y()), firstClass ? 0 : 1, firstClass ? 1 : 0);
    edge(pixelPoint(b1.x(), b1.y()), pixelPoint(b2.x(), b2.y()), firstClass ? 1 : 0, firstClass ? 0 : 1);
    QPen pen(penColour(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    strokeLine(from, to, pen);
    update();
}

std::array<QPointF, 6> DrawGragh::arrowPoints(int kind)
{
    // The default is kept in the member, so later calls see the same head size.
    if (m_arrowHead == 0)
        m_arrowHead = 50;
    return GetArrowPoints(kind, m_startX, m_startY, m_endX, m_endY, m_arrowHead);
}

void DrawGragh::drawSegments(std::initializer_list<std::pair<QPointF, QPointF>> segments, const QImage *background)
{
    // Fresh variables for each segment keep the values DrawSegment writes back out of the next
    // one. When start and end coincide the arrow points are all (0, 0); DrawSegment reads those
    // zeros as the stored ends, so no stray line to the corner of the control appears.
    for (const auto &[from, to] : segments) {
        float x1 = float(from.x());
        float y1 = float(from.y());
        float x2 = float(to.x());
        float y2 = float(to.y());
        qint32 style = m_lineStyle;
        qint32 width = m_lineWidth;
        DrawSegment(x1, y1, x2, y2, style, width, background);
    }
}

void DrawGragh::DrawSolidArrow(const QImage *background)
{
    const std::array<QPointF, 6> p = arrowPoints(SolidArrow);
    const QPointF start(m_startX, m_startY);
    const QPointF end(m_endX, m_endY);
    // The shaft, then two barbs from the tip back to the outer points of the head.
    drawSegments({{start, end}, {end, p[4]}, {end, p[5]}}, background);
}

void DrawGragh::DrawHollowArrow(const QImage *background)
{
    const std::array<QPointF, 6> p = arrowPoints(HollowArrow);
    const QPointF end(m_endX, m_endY);
    // A closed outline: the tail, both sides of the shaft, both shoulders, and the two slopes that
    // meet at the end point.
    drawSegments({{p[0], p[1]}, {p[0], p[2]}, {p[1], p[3]}, {p[2], p[4]}, {p[3], p[5]}, {end, p[4]}, {end, p[5]}},
                 background);
}

void DrawGragh::DrawGrRectangle(float &ax, float &ay, float &bx, float &by, qint32 &colour)
{
    DrawingCall call(*this);
    orStored(ax, m_startX);
    orStored(ay, m_startY);
    orStored(bx, m_endX);
    orStored(by, m_endY);
    orStored(colour, m_lineColor);
    // The sides stop one radius short of the corners and the dotted arcs fill the gaps. A
    // rectangle of 1200 by 600 twips gets a radius of 100, so its top side runs 1000 twips.
    const long r = CornerRadius(std::fabs(double(bx) - ax), std::fabs(double(by) - ay));
    const float left = std::min(ax, bx);
    const float right = std::max(ax, bx);
    const float top = std::min(ay, by);
    const float bottom = std::max(ay, by);
    const float rf = float(r);
    auto side = [&](float x1, float y1, float x2, float y2) {
        qint32 style = m_lineStyle;
        qint32 width = m_lineWidth;
        DrawSegment(x1, y1, x2, y2, style, width, nullptr);
    };
    side(left + rf, bottom, right - rf, bottom);
    side(right, bottom - rf, right, top + rf);
    side(left + rf, top, right - rf, top);
    auto corner = [&](float cx, float cy, qint16 quadrant) {
        qint32 radius = qint32(std::labs(r));
        DrawGRCircleFo(cx, cy, radius, quadrant, colour);
    };
    // The quadrants go clockwise on the screen from the lower right, and each centre lies one
    // radius inside its corner.
    corner(right - rf, bottom - rf, 1);
    corner(left + rf, bottom - rf, 2);
    corner(left + rf, top + rf, 3);
    corner(right - rf, top + rf, 4);
    side(left, bottom - rf, left, top + rf);
}

void DrawGragh::DrawGRCircleFo(float &cx, float &cy, qint32 &radius, qint16 &quadrant, qint32 &colour)
{
    DrawingCall call(*this);
    ensureSurface();
    const qint32 pixel = PublicDraw::TranslateColor(colour);
    // A quadrant outside 1 to 4 gives no dots, and then no pixel is set.
    const QList<QPointF> dots = CornerDots(cx, cy, radius, quadrant, BandWidth(m_lineWidth));
    // One piece for the whole corner rather than one growth a dot.
    QRect corner;
    for (const QPointF &dot : dots)
        corner |= QRect(pixelPoint(dot.x(), dot.y()), QSize(1, 1));
    coverSurface(corner);
    for (const QPointF &dot : dots)
        setSurfacePixel(dot, pixel);
    update();
}

void DrawGragh::WirteLineByApi(float &ax, float &ay, float &bx, float &by, qint32 &penStyle, qint32 &penWidth,
                               qint32 &colour, bool &box)
{
    DrawingCall call(*this);
    orStored(ax, m_startX);
    orStored(ay, m_startY);
    orStored(bx, m_endX);
    orStored(by, m_endY);
    orStored(penWidth, m_lineWidth);
    orStored(colour, m_lineColor);
    ensureSurface();
    // The pen style uses the numbers of penStyleOf and has no stored fallback, since 0 means a
    // solid line; an unknown number is solid too.
    const QPen pen(penColour(colour), penWidth, penStyleOf(penStyle));
    if (box) {
        // Four separate lines, so a dash pattern starts afresh on each side and the inside is not
        // filled. Sides that shrink to a single pixel are skipped by strokeLine.
        strokeLine(pixelPoint(ax, ay), pixelPoint(bx, ay), pen);
        strokeLine(pixelPoint(ax, ay), pixelPoint(ax, by), pen);
        strokeLine(pixelPoint(bx, ay), pixelPoint(bx, by), pen);
        strokeLine(pixelPoint(ax, by), pixelPoint(bx, by), pen);
    } else {
        strokeLine(pixelPoint(ax, ay), pixelPoint(bx, by), pen);
    }
    m_surfaceChanged = true;
    update();
}
