/*
 * Draws small icons in code instead of loading image files, and maps function kinds to their
 * numbers. The drawing helpers build on one another: a base helper prepares a transparent 16 x 16
 * canvas, and the tile and green-stroke helpers set brush and pen on it before the mark is drawn.
 * The finished icons sit in one table, filled on the first request and looked up by number
 * afterwards.
 */
#include "desktop/MenuEditPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kMenuEditGreen(0x2E, 0x8B, 0x3A);

QPixmap menuEditDrawing(const std::function<void(QPainter &)> &draw)
{
    // A new pixmap has undefined content, so it is filled before anything is drawn on it.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// A rounded tile of the colour with one white mark: the function kinds.
QPixmap menuEditTile(const QColor &colour, const QString &mark)
{
    return menuEditDrawing([&](QPainter &p) {
        // The half-pixel inset puts the centre of the one-pixel outline on whole pixels, which
        // keeps the edge sharp under antialiasing.
        p.setBrush(colour);
        p.setPen(colour.darker(130));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        p.setPen(Qt::white);
        QFont font = p.font();
        // The size is in pixels, not points, so the mark fits the tile whatever the screen
        // resolution.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, mark);
    });
}

// A green stroke drawing: the bar's commands.
QPixmap menuEditGreenStroke(const std::function<void(QPainter &)> &draw)
{
    return menuEditDrawing([&](QPainter &p) {
        p.setPen(QPen(kMenuEditGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

// The keys are the numbers callers ask for, and numberOfKind answers with 7 to 10 from the same
// table, so renumbering here means changing both.
QHash<int, QIcon> drawMenuEditPictures()
{
    QHash<int, QIcon> made;
    made.insert(1, QIcon(menuEditDrawing([](QPainter &p) { // a house
        p.setPen(QPen(QColor(0x8B, 0x3A, 0x1E), 1));
        p.setBrush(QColor(0xD0, 0x4A, 0x2A));
        p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 8), QPointF(1, 8)}));
        p.setBrush(QColor(0xF2, 0xE6, 0xC8));
        p.drawRect(QRectF(3.5, 8, 9, 6.5));
        p.setBrush(QColor(0x6B, 0x45, 0x20));
        p.drawRect(QRectF(7, 10, 2.5, 4.5));
    })));
    made.insert(2, QIcon(menuEditDrawing([](QPainter &p) { // a menu: a card with lines
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1));
        p.setBrush(QColor(0xE3, 0xEE, 0xFB));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (qreal y : {5.0, 8.0, 11.0})
            p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    })));
    made.insert(3, QIcon(menuEditGreenStroke([](QPainter &p) { // a plus
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    })));
    made.insert(4, QIcon(menuEditGreenStroke([](QPainter &p) { // two arrows in a circle
        // Angles count in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
        // 20 to 160 and 200 to 340 degrees, leaving gaps at the right and left for the arrowheads.
        p.drawArc(QRectF(3, 3, 10, 10), 20 * 16, 140 * 16);
        p.drawArc(QRectF(3, 3, 10, 10), 200 * 16, 140 * 16);
        p.setBrush(kMenuEditGreen);
        p.drawPolygon(QPolygonF({QPointF(3, 6.5), QPointF(1, 3), QPointF(5.5, 4)}));
        p.drawPolygon(QPolygonF({QPointF(13, 9.5), QPointF(15, 13), QPointF(10.5, 12)}));
    })));
    made.insert(5, QIcon(menuEditGreenStroke([](QPainter &p) { // a tick
        p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    })));
    made.insert(6, QIcon(menuEditGreenStroke([](QPainter &p) { // a cross
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    })));
    made.insert(7, QIcon(menuEditTile(QColor(0x2E, 0x7D, 0x32), QStringLiteral("?"))));
    made.insert(8, QIcon(menuEditTile(QColor(0x15, 0x65, 0xC0), QStringLiteral("T"))));
    made.insert(9, QIcon(menuEditTile(QColor(0xEF, 0x6C, 0x00), QString::fromUtf8("Σ"))));
    made.insert(10, QIcon(menuEditTile(QColor(0x6A, 0x1B, 0x9A), QStringLiteral("R"))));
    return made;
}

} // namespace

namespace MenuEditPictures {

QIcon picture(int number)
{
    // Pixmaps need a running GUI application, so the first call must come after that exists.
    static const QHash<int, QIcon> pictures = drawMenuEditPictures();
    // A number without an entry, such as the 0 from numberOfKind, gives an empty icon.
    return pictures.value(number);
}

int numberOfKind(int kind)
{
    // Kinds and pictures cross over here: kind 8 takes picture 9 and kind 9 takes picture 8.
    switch (kind) {
    case 11:
        return 7;
    case 12:
        return 10;
    case 8:
        return 9;
    case 9:
        return 8;
    default:
        return 0;
    }
}

} // namespace MenuEditPictures
