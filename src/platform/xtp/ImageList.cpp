/*
 * Paints icons in code instead of loading picture files. Each icon is a shaded, rounded tile with
 * a centred character and, for some table entries, a badge in the corner. The built-in table goes
 * through drawArt to drawTile, which calls drawMark last; TileIcon uses the same drawing for a
 * caller's colour and character, without a badge. Each icon is painted separately at 16, 24 and 32
 * pixels, so Qt can pick a fitting size rather than scale a single picture. Painting pixmaps needs
 * a running QGuiApplication.
 */
#include "platform/xtp/ImageList.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace xtp {

namespace {

// A small badge in the lower right corner that says what the command does to its subject.
enum class Mark { None, Add, Edit, Remove, Arrow };

// One table entry. The number is the key under which the icon is stored, and gaps are allowed: 25
// is followed by 27. The colour is written without alpha. The glyph points to a string literal, so
// nothing has to be freed.
struct Art
{
    int number;
    QRgb colour;
    const char16_t *glyph;
    Mark mark;
};

// Each picture is a rounded tile in the colour of its subject, with one character naming it.
const Art menuArt[] = {
    {1, 0x2f6db5, u"备", Mark::None},    {2, 0x217346, u"表", Mark::Arrow},  {3, 0x8a5a2b, u"台", Mark::Add},
    {4, 0x8a5a2b, u"台", Mark::Edit},    {5, 0x8a5a2b, u"台", Mark::Remove}, {6, 0x8a5a2b, u"联", Mark::None},
    {7, 0xd9822b, u"始", Mark::None},    {8, 0x5b6f8c, u"司", Mark::None},   {9, 0xb8912f, u"钥", Mark::None},
    {10, 0xa33b3b, u"出", Mark::None},   {11, 0xd9a22b, u"铃", Mark::None},  {12, 0x3b7ea1, u"查", Mark::Add},
    {13, 0x3b7ea1, u"查", Mark::Edit},   {14, 0x3b7ea1, u"查", Mark::Remove}, {15, 0x4a5866, u"机", Mark::None},
    {16, 0x6b4fa3, u"统", Mark::Add},    {17, 0x6b4fa3, u"统", Mark::Edit},  {18, 0x6b4fa3, u"统", Mark::Remove},
    {19, 0x56708a, u"布", Mark::None},   {20, 0x2f8a7c, u"报", Mark::Add},   {21, 0x2f8a7c, u"报", Mark::Edit},
    {22, 0x2f8a7c, u"报", Mark::Remove}, {23, 0x2f8a7c, u"报", Mark::Arrow}, {24, 0x2b7bd9, u"站", Mark::None},
    {25, 0x2b7bd9, u"链", Mark::None},   {27, 0x3a8f3a, u"助", Mark::None},  {28, 0x3a8f3a, u"问", Mark::None},
    {29, 0x2f6db5, u"关", Mark::None},   {32, 0x7a4b8f, u"权", Mark::None},  {33, 0x4f7f3f, u"户", Mark::Add},
    {34, 0x4f7f3f, u"户", Mark::Remove}, {35, 0x4f7f3f, u"户", Mark::None},  {36, 0xb8912f, u"钥", Mark::Remove},
    {37, 0x3f8fa3, u"图", Mark::None},   {38, 0x3a8f3a, u"书", Mark::None},  {39, 0x2b7bd9, u"新", Mark::Arrow},
    {40, 0xc0504d, u"日", Mark::None},   {41, 0xd9a22b, u"级", Mark::None},  {43, 0x3f8fa3, u"图", Mark::Remove},
};

// Changes the painter's pen and brush and does not restore them, so it has to come after the rest
// of the tile.
void drawMark(QPainter &p, Mark mark, const QRectF &badge)
{
    if (mark == Mark::None)
        return;
    // Red for Remove, green for Add, and orange for both Edit and Arrow, which differ only in
    // their strokes.
    const QColor fill = mark == Mark::Remove ? QColor(0xc62828) : mark == Mark::Add ? QColor(0x2e7d32)
                                                                                      : QColor(0xef6c00);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(fill);
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = badge.center();
    // Strokes reach 28% of the badge's width from its centre. On a 16 pixel tile the badge is 8
    // wide, so r is 2.24 and a plus spans about 4.5 pixels.
    const qreal r = badge.width() * 0.28;
    switch (mark) {
    case Mark::Add:
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case Mark::Remove:
        p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    case Mark::Edit:
        // Painter coordinates grow downwards, so this stroke rises from lower left to upper right.
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    case Mark::Arrow:
        // A shaft ending at the right, then two strokes running back from its tip to form the
        // head.
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() - r));
        p.drawLine(QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() + r));
        break;
    // Already handled by the return above; listed so that the switch names every mark.
    case Mark::None:
        break;
    }
}

QPixmap drawTile(QRgb colour, const QString &glyph, Mark mark, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, and the corners outside the rounded tile must stay
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // fromRgb ignores the alpha byte, so table colours such as 0x2f6db5 come out opaque.
    const QColor base = QColor::fromRgb(colour);
    // The half pixel inset centres the 1 pixel outline on the outermost pixels: at size 16 the
    // tile runs from 0.5 to 15.5.
    const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, base.lighter(135));
    shade.setColorAt(1, base.darker(110));
    p.setPen(QPen(base.darker(140), 1));
    p.setBrush(shade);
    p.drawRoundedRect(tile, size * 0.2, size * 0.2);

    QFont font;
    // A size in pixels keeps the character in proportion to the tile whatever the screen's DPI.
    // The cast truncates: 16, 24 and 32 give 9, 14 and 19.
    font.setPixelSize(int(size * 0.62));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Raising only the top edge by 1 moves the centre, and so the character, up by half a pixel.
    p.drawText(tile.adjusted(0, -1, 0, 0), Qt::AlignCenter, glyph);

    // The badge fills the lower right quarter, flush with the tile's edge: at size 32 it is 16
    // wide and runs from 15.5 to 31.5, covering part of the character.
    const qreal badge = size * 0.5;
    drawMark(p, mark, QRectF(size - badge - 0.5, size - badge - 0.5, badge, badge));
    return pixmap;
}

QPixmap drawArt(const Art &art, int size)
{
    // fromUtf16 without a length reads up to the terminating zero, which the literals supply.
    return drawTile(art.colour, QString::fromUtf16(art.glyph), art.mark, size);
}

} // namespace

// Every call paints the whole table again, so a caller that needs the list repeatedly should keep
// the result.
ImageList ImageList::menuImages()
{
    ImageList images;
    for (const Art &art : menuArt) {
        QIcon icon;
        for (int size : {16, 24, 32})
            icon.addPixmap(drawArt(art, size));
        images.SetIcon(art.number, icon);
    }
    return images;
}

// The font size depends only on the tile, so a longer string is not shrunk to fit.
QIcon ImageList::TileIcon(QRgb colour, const QString &glyph)
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(drawTile(colour, glyph, Mark::None, size));
    return icon;
}

} // namespace xtp
