/*
 * Paints the small tile icons at run time, without reading picture files. imageList makes a list
 * with one slot per image number and fills the slots in use; each icon goes through tile, which
 * paints the coloured ground and then hands its painter to a callback for the white mark. rows and
 * triangle are marks that more than one icon shares.
 */
#include "records/grid/GridPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace GridPictures {

namespace {

// The marks use fixed coordinates laid out for 20 units, so another size here would resize the
// tile but not the drawings on it.
constexpr int kSize = 20;

// A rounded tile of the colour with a white mark drawn by `mark`.
template <typename Mark>
QIcon tile(const QColor &colour, Mark mark)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // The pen is one wide and centred on the edge: the left edge at 1.5 paints from 1 to 2, the
    // right edge at 18.5 from 18 to 19, which leaves a clear margin of one pixel.
    p.drawRoundedRect(QRectF(1.5, 1.5, kSize - 3, kSize - 3), 4, 4);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With no brush, ellipses and rectangles come out as outlines; a mark that wants filling sets
    // its own brush, as triangle does.
    p.setBrush(Qt::NoBrush);
    mark(p);
    return QIcon(pixmap);
}

void rows(QPainter &p)
{
    for (int y : {6, 10, 14})
        p.drawLine(QPointF(5, y), QPointF(15, y));
}

void triangle(QPainter &p, bool down)
{
    QPainterPath path;
    if (down) {
        path.moveTo(5, 7);
        path.lineTo(15, 7);
        path.lineTo(10, 14);
    } else {
        path.moveTo(7, 5);
        path.lineTo(14, 10);
        path.lineTo(7, 15);
    }
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
}

} // namespace

QList<QIcon> imageList()
{
    // Count is one past the highest number, so 40 is the last valid index. Slots that get no tile
    // below, such as 0, 4 and 37, stay null icons.
    QList<QIcon> list(Count);
    list[ViewModeBrowse] = tile(QColor(40, 110, 200), [](QPainter &p) {
        p.drawEllipse(QRectF(4, 6, 12, 8));
        p.drawPoint(QPointF(10, 10));
    });
    list[ViewModeEdit] = tile(QColor(220, 120, 30), [](QPainter &p) { p.drawLine(QPointF(5, 15), QPointF(15, 5)); });
    list[ViewModeSelect] = tile(QColor(40, 150, 70), [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
    });
    list[GroupClosed] = tile(QColor(120, 120, 130), [](QPainter &p) { triangle(p, false); });
    list[GroupOpen] = tile(QColor(120, 120, 130), [](QPainter &p) { triangle(p, true); });
    list[TreeRoot] = tile(QColor(50, 110, 160), [](QPainter &p) {
        p.drawRect(QRectF(5, 5, 10, 10));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
        p.drawLine(QPointF(10, 5), QPointF(10, 15));
    });
    list[TreeValue] = tile(QColor(70, 140, 190), rows);
    list[TreeField] = tile(QColor(70, 140, 190), [](QPainter &p) {
        p.drawLine(QPointF(6, 5), QPointF(6, 15));
        p.drawLine(QPointF(6, 5), QPointF(14, 5));
        p.drawLine(QPointF(6, 10), QPointF(12, 10));
    });
    list[ColumnProperty] = tile(QColor(90, 90, 160), [](QPainter &p) {
        p.drawLine(QPointF(10, 5), QPointF(10, 15));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
    });
    list[ParentTable] = tile(QColor(160, 60, 60), [](QPainter &p) {
        p.drawLine(QPointF(10, 15), QPointF(10, 5));
        p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(10, 5), QPointF(14, 9)}));
    });
    list[ChildTable] = tile(QColor(60, 130, 90), [](QPainter &p) {
        p.drawLine(QPointF(10, 5), QPointF(10, 15));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(10, 15), QPointF(14, 11)}));
    });
    // Same mark as TreeValue; the ground colour alone tells them apart.
    list[VirtualItem] = tile(QColor(110, 70, 170), rows);
    list[VirtualValue] = tile(QColor(150, 110, 200), [](QPainter &p) { p.drawEllipse(QRectF(6, 6, 8, 8)); });
    list[VirtualField] = tile(QColor(150, 110, 200), [](QPainter &p) {
        p.drawRect(QRectF(5, 6, 10, 9));
        p.drawLine(QPointF(5, 9), QPointF(15, 9));
    });
    list[ColumnEvent] = tile(QColor(200, 160, 20), [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(7, 11), QPointF(12, 10), QPointF(9, 16)}));
    });
    return list;
}

} // namespace GridPictures
