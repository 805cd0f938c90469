#include "controls/QvBalloonPlacement.h"

#include <algorithm>

namespace {
// The balloon's measures were laid out in twips, 15 to the pixel; the edge tests keep their twips
// margins, which are not whole pixels.
constexpr int kTwips = 15;
} // namespace

QPolygon QvBalloonPlacement::initialPointer(QSize box)
{
    const int h = box.height();
    return QPolygon({QPoint(35, h - 1), QPoint(25, h - 1), QPoint(20, h + 15), QPoint(35, h - 1)});
}

QvBalloonPlacement QvBalloonPlacement::place(QPoint mouse, const QRect &screen, QSize box)
{
    QvBalloonPlacement result;
    result.pointer = initialPointer(box);
    const int w = box.width();
    const int windowWidth = w * kTwips;
    const int windowHeight = (box.height() + 30) * kTwips;
    // The pointer on its screen, moved 30 pixels left and 20 down: the reference of the tests below.
    const int x = (mouse.x() - screen.left()) * kTwips - 450;
    const int y = (mouse.y() - screen.top()) * kTwips + 300;

    result.mirrored = windowWidth + x + 250 > screen.width() * kTwips;
    if (result.mirrored)
        result.pointer = QPolygon({QPoint(w - 35, result.pointer[0].y()), QPoint(w - 25, result.pointer[1].y()),
                                   QPoint(w - 20, result.pointer[2].y()), QPoint(w - 35, result.pointer[3].y())});
    if (y - windowHeight - 350 < 0) {
        result.boxTop = 15;
        for (int i = 0; i < 4; ++i)
            result.pointer[i].setY(i == 2 ? 0 : 15);
    }

    const QPoint tip = result.tip();
    int left = tip.x() * kTwips + x - 150;
    if (result.mirrored)
        left = left - tip.x() * kTwips - windowWidth + 900;
    const int top = y + result.boxTop * 10 - tip.y() * kTwips - 375;
    result.topLeft = screen.topLeft() + QPoint(left / kTwips, top / kTwips);

    // A pointer nearer to the screen's side than the triangle's place in the box: the box moves
    // inside the screen and the triangle along its edge, so that the balloon is whole and still
    // points at the pointer (as far as the triangle can go before the rounded corner).
    int shift = 0;
    // The box's outline spans w + 1 pixels.
    if (result.topLeft.x() + w > screen.right())
        shift = screen.right() - (result.topLeft.x() + w);
    else if (result.topLeft.x() < screen.left())
        shift = screen.left() - result.topLeft.x();
    if (shift != 0) {
        constexpr int kCornerRoom = 6;
        int along = -shift;
        int least = w, most = 0;
        for (const QPoint &point : std::as_const(result.pointer)) {
            least = std::min(least, point.x());
            most = std::max(most, point.x());
        }
        along = std::clamp(along, kCornerRoom - least, w - kCornerRoom - most);
        result.pointer.translate(along, 0);
        result.topLeft.rx() += shift;
    }
    return result;
}
