#pragma once

#include "controls/QvForm_global.h"

#include <QPoint>
#include <QRect>

#include <vector>

// The arithmetic of magnetic windows, apart from any window. Rectangles are screen rectangles
// with the right and bottom edges just outside (left + width, top + height). In every list,
// element 0 is the work area and elements 1..count the registered windows.
namespace MagneticGeometry {

struct SnapRect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    static SnapRect fromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const SnapRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Edges dragged while sizing.
enum SizingEdge { EdgeLeft = 1, EdgeRight, EdgeTop, EdgeTopLeft, EdgeTopRight, EdgeBottom, EdgeBottomLeft, EdgeBottomRight };

// The edge code of a sizing from `start` to `proposed`: which sides moved; 0 when none did.
QVFORM_EXPORT int sizingEdge(const SnapRect &start, const SnapRect &proposed);

// A and B overlap or meet on both axes and share at least one edge line.
QVFORM_EXPORT bool touching(const SnapRect &a, const SnapRect &b);

// The glued flags of windows 1..count (index 0 unused). parentId[i] names window i's parent (0 for
// none) and parentIndex[i] its element (0 when the parent is not registered: the work area). A
// window with a parent is glued when it touches it; then, count times over, an unglued window
// touching a glued sibling (same parent) is glued too.
QVFORM_EXPORT std::vector<bool> glueing(const std::vector<SnapRect> &rects, const std::vector<int> &parentIndex,
                                        const std::vector<quintptr> &parentId);

// `proposed` with its dragged edges snapped to the edges of every other element within
// `snapWidth` (distances from the proposed edges, later elements overriding earlier ones).
QVFORM_EXPORT SnapRect snapSizing(const SnapRect &proposed, int edge, const std::vector<SnapRect> &rects, int self,
                                  int snapWidth);

// The move of window `self` to `proposed` (same size as at its start): the shift (dx, dy) that
// snaps it, or one of its glued children shifted by `moved` from their start rectangles, to any
// other element; for each axis the last match found wins. `gluedChild[i]` marks the glued children
// of `self`, `glued[i]` every glued window.
QVFORM_EXPORT QPoint snapMove(const SnapRect &proposed, int self, const std::vector<SnapRect> &rects,
                              const std::vector<bool> &gluedChild, const std::vector<bool> &glued, QPoint moved,
                              int snapWidth);

} // namespace MagneticGeometry
