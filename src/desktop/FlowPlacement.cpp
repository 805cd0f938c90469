/*
 * Arranges buttons in index order with a running cursor for those without a stored place. A
 * proposed place is tested against the other visible slots, including later ones that still stand
 * where they were, and is moved and tested again until it is free or repeats. Stored places go
 * through the same test but leave the cursor alone.
 */
#include "desktop/FlowPlacement.h"

#include "core/VbRound.h"

#include <QSet>

#include <cmath>

namespace FlowPlacement {

namespace {

qint32 roundedPlace(double value)
{
    return qint32(vb::roundBankers(value));
}

// Repeats the search until a free place is found or a proposal comes round again.
template<typename Step>
void searchFreePlace(qint32 &x, qint32 &y, Step step)
{
    QSet<QPair<qint32, qint32>> tried;
    while (!step()) {
        const QPair<qint32, qint32> proposal(x, y);
        // The next proposal depends on the current one, so a repeated place means the search is
        // going in circles; the last proposal then stands.
        if (tried.contains(proposal))
            return;
        tried.insert(proposal);
    }
}

} // namespace

QPointF DefaultStart(const QRectF &frame, const QSizeF &templateSize)
{
    return {double(roundedPlace(frame.left() + frame.width() - templateSize.width() - 200)),
            double(roundedPlace(frame.top() + frame.height() - templateSize.height() - 200))};
}

bool MoveOffTakenPlace(const QRectF &frame, const QVector<Slot> &buttons, int n, qint32 &x, qint32 &y, QPointF *node)
{
    if (buttons.isEmpty())
        return true;
    const QSizeF templateSize = buttons.first().place.size();
    for (int j = 1; j < buttons.size(); ++j) {
        const Slot &other = buttons[j];
        if (j == n || !other.visible)
            continue;
        // Both distances must be under 90 for a clash; buttons in one row or one column do not
        // disturb each other.
        if (std::fabs(x - other.place.left()) >= 90 || std::fabs(y - other.place.top()) >= 90)
            continue;
        // Beside a button at 5000 and 1000 wide the proposal becomes 3910. The new place is not
        // tested here, so the caller must ask again.
        x = roundedPlace(other.place.left() - other.place.width() - 90);
        if (frame.left() >= x) {
            y = roundedPlace(other.place.top() - other.place.height() - 90);
            if (frame.top() > y)
                y = roundedPlace(frame.top() + frame.height() - templateSize.height() - 200);
            x = roundedPlace(frame.left() + frame.width() - templateSize.width() - 200);
        }
        if (node)
            *node = QPointF(x, y);
        return false;
    }
    return true;
}

void PlaceFunctionButtons(const QRectF &frame, QVector<Slot> &buttons)
{
    if (buttons.isEmpty())
        return;
    const QPointF start = DefaultStart(frame, buttons.first().place.size());
    const qint32 x0 = qint32(start.x());
    qint32 x = x0;
    qint32 y = qint32(start.y());
    // The first row break below reads the template's top, as prev starts at 0.
    buttons.first().place.moveTop(start.y());
    int prev = 0;
    for (int n = 1; n < buttons.size(); ++n) {
        Slot &slot = buttons[n];
        if (!slot.visible)
            continue;
        const double width = slot.place.width();
        const double height = slot.place.height();
        if (!slot.stored) {
            // With a frame of 4000 by 3000 at (0, 0) and buttons of 1000 by 500, x runs 2800,
            // 1680, 560, then -560; the row breaks and y goes from 2300 to 1710.
            if (frame.left() >= x) {
                y = roundedPlace(buttons[prev].place.top()) - qint32(buttons[prev].place.height()) - 90;
                x = x0;
            }
            searchFreePlace(x, y, [&] { return MoveOffTakenPlace(frame, buttons, n, x, y, nullptr); });
            slot.place.moveTopLeft(QPointF(x, y));
            x = x - qint32(width) - 120;
            prev = n;
            continue;
        }
        // A reference, so pulling the place into the frame also changes the slot's stored place.
        QPointF &node = slot.storedPlace;
        if (node.x() <= frame.left())
            node.setX(frame.left());
        else if (node.x() >= frame.left() + frame.width() - width)
            node.setX(frame.left() + frame.width() - width);
        if (node.y() <= frame.top())
            node.setY(frame.top());
        else if (node.y() >= frame.top() + frame.height() - height)
            node.setY(frame.top() + frame.height() - height);
        qint32 sx = roundedPlace(node.x());
        qint32 sy = roundedPlace(node.y());
        searchFreePlace(sx, sy, [&] {
            // Read again each round, because a failed test writes the new place to the node. A
            // place that was free at once keeps its fractions, since the button moves to the node
            // and not to the rounded pair.
            sx = roundedPlace(node.x());
            sy = roundedPlace(node.y());
            return MoveOffTakenPlace(frame, buttons, n, sx, sy, &node);
        });
        slot.place.moveTopLeft(node);
    }
}

} // namespace FlowPlacement
