/*
 * Works out where magnetic windows snap and which of them stick together, using rectangles only,
 * so it needs no live window. The caller passes parallel lists in which element 0 is the work
 * area. touching decides contact between two rectangles, and glueing spreads that contact along
 * siblings. snapSizing corrects the dragged edges, while snapMove returns a shift and leaves the
 * size alone. Nothing is kept between calls.
 */
#include "controls/MagneticGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace MagneticGeometry {

int sizingEdge(const SnapRect &start, const SnapRect &proposed)
{
    // Only one side per axis is reported, and left wins when both left and right differ. The sum
    // is unambiguous because the vertical codes 3 and 6 leave room for adding 1 or 2.
    const int horizontal = proposed.left != start.left ? EdgeLeft : proposed.right != start.right ? EdgeRight : 0;
    const int vertical = proposed.top != start.top ? EdgeTop : proposed.bottom != start.bottom ? EdgeBottom : 0;
    return horizontal + vertical; // top + left = 4, top + right = 5, bottom + left = 7, ...
}

bool touching(const SnapRect &a, const SnapRect &b)
{
    // The spans overlap or meet when the union is no wider than both widths together. Spans 0..100
    // and 100..150 give 150 against 150 and pass; starting the second at 101 gives 151 against 150
    // and fails.
    const int unionWidth = std::max(a.right, b.right) - std::min(a.left, b.left);
    const int unionHeight = std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
    if (a.width() + b.width() < unionWidth || a.height() + b.height() < unionHeight)
        return false;
    // Overlap alone is not enough: a window lying wholly inside another with no edge in line does
    // not touch it.
    return a.left == b.left || a.left == b.right || b.left == a.right || a.right == b.right || b.top == a.top
           || b.bottom == a.top || b.top == a.bottom || b.bottom == a.bottom;
}

std::vector<bool> glueing(const std::vector<SnapRect> &rects, const std::vector<int> &parentIndex,
                          const std::vector<quintptr> &parentId)
{
    // Guards the subtraction, which would wrap around for an empty list because the type is
    // unsigned.
    const std::size_t count = rects.empty() ? 0 : rects.size() - 1;
    std::vector<bool> glued(rects.size(), false);
    for (std::size_t i = 1; i <= count; ++i) {
        if (parentId[i] != 0)
            glued[i] = touching(rects[i], rects[std::size_t(parentIndex[i])]);
    }
    // A chain of touching siblings is glued to the parent through the one that touches it.
    for (std::size_t pass = 0; pass < count; ++pass) {
        // Each pass carries the glue at least one link further, so count passes reach the end of
        // the longest chain. Windows without a parent stay unglued, since a glued window has a
        // nonzero parentId and siblings must match it.
        for (std::size_t j = 1; j <= count; ++j) {
            if (!glued[j])
                continue;
            for (std::size_t k = 1; k <= count; ++k) {
                if (k != j && !glued[k] && parentId[k] == parentId[j])
                    glued[k] = touching(rects[k], rects[j]);
            }
        }
    }
    return glued;
}

namespace {

// The snapped position of one edge: to T's near or far edge when within s of `from`.
void snapEdgeTo(int from, int nearEdge, int farEdge, int s, int &edge)
{
    // The comparison is strict: with s = 10 a distance of 9 snaps and 10 does not. A width of 0
    // turns snapping off.
    if (std::abs(from - nearEdge) < s)
        edge = nearEdge;
    else if (std::abs(from - farEdge) < s)
        edge = farEdge;
}

// The first of the four edge pairs within s sets the shift.
void snapShift(int lowEdge, int highEdge, int targetLow, int targetHigh, int s, int &shift)
{
    if (std::abs(lowEdge - targetLow) < s)
        shift = targetLow - lowEdge;
    else if (std::abs(lowEdge - targetHigh) < s)
        shift = targetHigh - lowEdge;
    else if (std::abs(highEdge - targetLow) < s)
        shift = targetLow - highEdge;
    else if (std::abs(highEdge - targetHigh) < s)
        shift = targetHigh - highEdge;
}

void snapMoveAgainst(const SnapRect &r, const SnapRect &t, int s, QPoint &shift)
{
    // Starts from the shift found so far, so an axis without a match here keeps its earlier value.
    int dx = shift.x(), dy = shift.y();
    // Left and right edges count only if the two are level with each other, give or take s;
    // otherwise a window far above would attract this one.
    if (t.top - s < r.bottom && r.top < t.bottom + s)
        snapShift(r.left, r.right, t.left, t.right, s, dx);
    if (t.left - s < r.right && r.left < t.right + s)
        snapShift(r.top, r.bottom, t.top, t.bottom, s, dy);
    shift = QPoint(dx, dy);
}

} // namespace

SnapRect snapSizing(const SnapRect &proposed, int edge, const std::vector<SnapRect> &rects, int self, int snapWidth)
{
    const int s = snapWidth;
    SnapRect r = proposed;
    // Distances are measured from the unsnapped edges, so one snap cannot pull an edge into reach
    // of the next element.
    const SnapRect &o = proposed;
    const bool left = edge == EdgeLeft || edge == EdgeTopLeft || edge == EdgeBottomLeft;
    const bool right = edge == EdgeRight || edge == EdgeTopRight || edge == EdgeBottomRight;
    const bool top = edge == EdgeTop || edge == EdgeTopLeft || edge == EdgeTopRight;
    const bool bottom = edge == EdgeBottom || edge == EdgeBottomLeft || edge == EdgeBottomRight;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (int(i) == self)
            continue;
        const SnapRect &t = rects[i];
        if (r.top < t.bottom + s && t.top - s < r.bottom) {
            if (left)
                snapEdgeTo(o.left, t.left, t.right, s, r.left);
            if (right)
                snapEdgeTo(o.right, t.left, t.right, s, r.right);
        }
        if (r.left < t.right + s && t.left - s < r.right && edge > EdgeRight) {
            if (top)
                snapEdgeTo(o.top, t.top, t.bottom, s, r.top);
            if (bottom)
                snapEdgeTo(o.bottom, t.top, t.bottom, s, r.bottom);
        }
    }
    return r;
}

QPoint snapMove(const SnapRect &proposed, int self, const std::vector<SnapRect> &rects,
                const std::vector<bool> &gluedChild, const std::vector<bool> &glued, QPoint moved, int snapWidth)
{
    QPoint shift;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Glued children travel along with the window, so snapping to their old places would hold
        // it back.
        if (int(i) == self || gluedChild[i])
            continue;
        snapMoveAgainst(proposed, rects[i], snapWidth, shift);
    }
    for (std::size_t c = 1; c < rects.size(); ++c) {
        if (!gluedChild[c])
            continue;
        const SnapRect &start = rects[c];
        // The list holds start rectangles, so the child is first carried along: a left edge of 200
        // with a move of 30 is tested at 230.
        const SnapRect child{start.left + moved.x(), start.top + moved.y(), start.right + moved.x(),
                             start.bottom + moved.y()};
        for (std::size_t k = 0; k < rects.size(); ++k) {
            if (k == c || int(k) == self || glued[k])
                continue;
            snapMoveAgainst(child, rects[k], snapWidth, shift);
        }
    }
    return shift;
}

} // namespace MagneticGeometry
