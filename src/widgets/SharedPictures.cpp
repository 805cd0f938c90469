#include "widgets/SharedPictures.h"

#include <QPainter>

namespace {

constexpr int kSize = 16;

QPixmap blankPicture()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap drawDelete()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pixmap;
}

// A filled disc with a white mark drawn by `mark`.
template<typename Mark>
QPixmap drawSign(const QColor &disc, Mark mark)
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(disc.darker(130), 1));
    p.setBrush(disc);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::white);
    mark(p);
    return pixmap;
}

QPixmap drawInfo()
{
    return drawSign(QColor(40, 100, 210), [](QPainter &p) {
        p.drawPoint(QPointF(8, 4.8));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
    });
}

QPixmap drawError()
{
    return drawSign(QColor(205, 35, 35), [](QPainter &p) {
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

QPixmap drawAdd()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 150, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    return pixmap;
}

} // namespace

const QPixmap &gPicDelete()
{
    static const QPixmap picture = drawDelete();
    return picture;
}

const QPixmap &gPicInfo()
{
    static const QPixmap picture = drawInfo();
    return picture;
}

const QPixmap &gPicError()
{
    static const QPixmap picture = drawError();
    return picture;
}

const QPixmap &gPicAdd()
{
    static const QPixmap picture = drawAdd();
    return picture;
}
