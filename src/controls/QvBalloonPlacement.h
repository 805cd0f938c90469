#pragma once

#include "controls/QvForm_global.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

// Where a balloon of box size `box` (pixels) goes for the pointer at `mouse`: above the pointer
// with its pointer triangle near the left end of the lower edge; at the right end when the balloon
// would cross the screen's right edge; below the pointer (triangle on the upper edge) when there is
// no room above. In all four cases the triangle's tip is at the pointer's x, 5 pixels above or
// below it. The room tests count the balloon as box width wide and box height + 30 high. A pointer
// nearer to the screen's side than that puts the box against the side, the triangle moved along
// its edge towards the pointer.
struct QVFORM_EXPORT QvBalloonPlacement
{
    QPoint topLeft;       // of the balloon window, in screen pixels
    int boxTop = 0;       // 0 when the balloon stands above the pointer, 15 when below
    bool mirrored = false; // triangle at the right end
    QPolygon pointer;     // the triangle in window pixels: 4 points, the last repeats the first

    QPoint tip() const { return pointer.at(2); }

    // The triangle before placement: lower edge, left end, pointing down and to the left.
    static QPolygon initialPointer(QSize box);
    static QvBalloonPlacement place(QPoint mouse, const QRect &screen, QSize box);
};
