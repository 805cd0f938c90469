#include "organisation/windows/OrgChartImages.h"

#include <QColor>
#include <QHash>
#include <QPainter>

namespace {

QPixmap orgImageMarker(bool plus)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 9, 9);
    p.drawLine(5, 8, 10, 8);
    if (plus)
        p.drawLine(8, 5, 8, 10);
    return pix;
}

// A small figure per level: a building, a group of boxes, a box with a badge, a person.
QPixmap orgImageLevel(int index)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    switch (index) {
    case 4:
        p.setBrush(QColor(70, 110, 180));
        p.drawRect(6, 6, 20, 22);
        p.setBrush(Qt::white);
        for (int y = 9; y < 24; y += 5) {
            p.drawRect(9, y, 4, 3);
            p.drawRect(19, y, 4, 3);
        }
        break;
    case 5:
        p.setBrush(QColor(80, 160, 90));
        p.drawRect(11, 4, 10, 8);
        p.drawRect(3, 20, 10, 8);
        p.drawRect(19, 20, 10, 8);
        p.drawLine(16, 12, 16, 16);
        p.drawLine(8, 16, 24, 16);
        p.drawLine(8, 16, 8, 20);
        p.drawLine(24, 16, 24, 20);
        break;
    case 6:
        p.setBrush(QColor(220, 170, 60));
        p.drawRoundedRect(5, 8, 22, 18, 3, 3);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 17), 4, 4);
        break;
    case 7:
        p.setBrush(QColor(200, 90, 80));
        p.drawEllipse(QPointF(16, 10), 6, 6);
        p.drawRoundedRect(6, 18, 20, 11, 5, 5);
        break;
    default:
        break;
    }
    return pix;
}

} // namespace

QPixmap OrgChartImage(int index)
{
    static QHash<int, QPixmap> images;
    if (index != 1 && index != 2 && (index < 4 || index > 7))
        return QPixmap();
    auto it = images.find(index);
    if (it == images.end())
        it = images.insert(index, index <= 2 ? orgImageMarker(index == 1) : orgImageLevel(index));
    return it.value();
}
