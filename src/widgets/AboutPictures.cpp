/*
 * Paints pictures in code with gradients, lines and text, so no image files are needed. Each
 * function makes a pixmap of the requested size and returns it by value, keeping no state between
 * calls. The contact card draws the logo into itself, so a change to the logo shows there too.
 */
#include "widgets/AboutPictures.h"

#include "widgets/WindowFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace AboutPictures {

QPixmap background(const QSize &size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(250, 252, 255));
    gradient.setColorAt(1, QColor(214, 228, 245));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(42, 141, 200), 2));
    painter.drawLine(0, 2, size.width(), 2);
    return picture;
}

QPixmap logo(const QSize &size)
{
    QPixmap picture(size);
    // A new pixmap has undefined content; the transparent fill lets the card's gradient show
    // around the mark.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 2 pixels above and below: a height of 56 gives a mark of 52.
    const int mark = size.height() - 4;
    QLinearGradient gradient(0, 0, mark, mark);
    gradient.setColorAt(0, QColor(42, 141, 200));
    gradient.setColorAt(1, QColor(0, 70, 140));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, mark, mark), 6, 6);
    // The points are fractions of the mark and scale with it, while the stroke stays 4 pixels
    // wide.
    QPainterPath k;
    k.moveTo(2 + mark * 0.3, 2 + mark * 0.2);
    k.lineTo(2 + mark * 0.3, 2 + mark * 0.8);
    k.moveTo(2 + mark * 0.75, 2 + mark * 0.2);
    k.lineTo(2 + mark * 0.35, 2 + mark * 0.5);
    k.lineTo(2 + mark * 0.75, 2 + mark * 0.8);
    painter.strokePath(k, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark was filled without a pen, and text drawn with no pen would not appear.
    painter.setPen(QColor(0, 70, 140));
    painter.setFont(designFont(QStringLiteral("宋体"), 16, true));
    painter.drawText(QRect(mark + 10, 0, size.width() - mark - 10, size.height()), Qt::AlignVCenter,
                     QStringLiteral("科瓦恩"));
    return picture;
}

QPixmap contactCard(const QSize &size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(255, 253, 245));
    gradient.setColorAt(1, QColor(236, 226, 200));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(64, 0, 0), 2));
    // An outline reaches one pixel past its rectangle's width and height, so -7 matches the 6 on
    // the left and top: at a width of 300 the lines lie at 6 and 293.
    painter.drawRect(picture.rect().adjusted(6, 6, -7, -7));
    // The logo ends at 24 + 56 = 80, clear of the heading that starts at 100.
    painter.drawPixmap(24, 24, logo(QSize(220, 56)));
    painter.setFont(designFont(QStringLiteral("宋体"), 14, true));
    painter.drawText(QRect(24, 100, size.width() - 48, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("服务与支持"));
    return picture;
}

} // namespace AboutPictures
