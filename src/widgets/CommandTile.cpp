/*
 * Paints a command's icon in memory: a transparent pixmap, a filled tile, then the centred glyph.
 */
#include "widgets/CommandTile.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon commandTile(const QColor &colour, const QString &glyph)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // The one-pixel outline is centred on 1.5 and 18.5, so it covers whole pixels and stays sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}
