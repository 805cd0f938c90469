/*
 * Draws the program's small pictures in code and hands them out by reference. A draw function
 * paints on a transparent pixmap, and the getter keeps the result in a function-local static, so
 * the painting happens on the first call and later callers share it. A few getters only pass on
 * another getter's picture. QPixmap needs the GUI application object, so no getter may be called
 * before that exists.
 */
#include "widgets/SharedPictures.h"

#include "widgets/FieldSheet.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

QPixmap blankPicture(int size = kSize)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content; the fill clears it and leaves the unpainted area
    // see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap drawDelete()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Round caps add half the pen width at each end: strokes from 4 to 12 reach from 2.75 to
    // 13.25, still inside the 16 pixels.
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
    // darker(130) divides the colour's brightness by 1.3, so the blue of drawInfo with value 210
    // gets a rim of about 161.
    p.setPen(QPen(disc.darker(130), 1));
    p.setBrush(disc);
    // The rim is centred on half coordinates and so covers whole pixels: it spans 1 to 15 and
    // leaves one pixel clear on each side.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // White pen and brush are set before mark runs, so a mark only needs to give its shapes.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::white);
    mark(p);
    return pixmap;
}

QPixmap drawInfo()
{
    return drawSign(QColor(40, 100, 210), [](QPainter &p) {
        // With a pen 2 wide the dot ends at 5.8 and the cap of the stem starts at 6.5, which keeps
        // the two apart.
        p.drawPoint(QPointF(8, 4.8));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
    });
}

QPixmap drawError()
{
    return drawSign(QColor(205, 35, 35), [](QPainter &p) {
        // The strokes cross at (8, 8), the centre of the disc: 1.5 + 13 / 2.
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

QPixmap drawWarning()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(QColor(250, 205, 30));
    p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}));
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The stem's cap ends at 10.9 and the dot starts at 11.6; the dot ends at 13.4, above the
    // border along the base.
    p.drawLine(QPointF(8, 6), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.5));
    return pixmap;
}

QPixmap drawFlag()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 40), 1.5));
    p.drawLine(QPointF(3.5, 2), QPointF(3.5, 15));
    // Without a pen the cloth has no outline. It starts at 4, under the pole's right edge at 4.25,
    // so no gap shows.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(14, 5.5), QPointF(4, 9)}));
    return pixmap;
}

// A magnifier over a list (`page` false) or over a page (`page` true).
QPixmap drawMagnifier(bool page)
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    if (page) {
        p.drawRect(QRectF(1.5, 1.5, 10, 12));
    } else {
        for (int y = 3; y <= 11; y += 4)
            p.drawLine(QPointF(1.5, y), QPointF(9.5, y));
    }
    p.setPen(QPen(QColor(30, 70, 160), 1.5));
    p.setBrush(QColor(200, 225, 255));
    // The lens is filled and painted after the list or page, so it hides what lies beneath it.
    p.drawEllipse(QRectF(6, 6, 6, 6));
    p.setPen(QPen(QColor(30, 70, 160), 2.2, Qt::SolidLine, Qt::RoundCap));
    // On the diagonal the rim's outer edge lies near 9 + 3.75 × 0.707, about 11.7, so a handle
    // starting at 11.5 joins it.
    p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
    return pixmap;
}

QPixmap drawPictureFrame()
{
    // The odd size lets the frame sit in the middle: 1.5 + 14 / 2 and 2.5 + 12 / 2 both give 8.5.
    QPixmap pixmap = blankPicture(17);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(120, 80, 40), 2));
    p.setBrush(QColor(170, 215, 250));
    p.drawRect(QRectF(1.5, 2.5, 14, 12));
    // The pen has to go, or the hills would get the thick brown outline of the frame.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(7, 7), QPointF(10, 11), QPointF(12, 9), QPointF(14, 13)}));
    return pixmap;
}

QPixmap drawKeyboard()
{
    QPixmap pixmap = blankPicture(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(QRectF(1.5, 14.5, 29, 14), 2, 2);
    p.setBrush(Qt::white);
    for (int row = 0; row < 2; ++row) {
        // The sixth key starts at 3.5 + 5 × 4.3 = 25 and ends at 28, inside the case that ends at
        // 30.5. Wider keys or a larger step would run over its edge.
        for (int key = 0; key < 6; ++key)
            p.drawRect(QRectF(3.5 + key * 4.3, 16.5 + row * 5, 3, 3.5));
    }
    p.setBrush(QColor(245, 200, 160));
    p.setPen(QPen(QColor(150, 100, 70), 1));
    // Painted last, the oval covers the top edge of the case at 14.5 but ends at 16, just above
    // the first row of keys.
    p.drawEllipse(QRectF(17, 3, 10, 13));
    return pixmap;
}

QPixmap drawNotepad()
{
    QPixmap pixmap = blankPicture(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(100, 100, 100), 1));
    p.setBrush(QColor(255, 250, 210));
    p.drawRect(QRectF(3.5, 3.5, 20, 26));
    p.setPen(QPen(QColor(150, 170, 210), 1));
    for (int y = 9; y <= 25; y += 4)
        p.drawLine(QPointF(6, y), QPointF(21, y));
    // The flat cap cuts the pencil's body off square at (14, 24), where the thin dark tip goes on.
    p.setPen(QPen(QColor(200, 130, 20), 3.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(28, 6), QPointF(14, 24));
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(14, 24), QPointF(12.5, 27));
    return pixmap;
}

// A small table with a pointing hand over it: the formula picture.
QPixmap drawHandOverTable()
{
    QPixmap pixmap = blankPicture(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 110, 140), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 4.5, 22, 18));
    p.setBrush(QColor(190, 210, 240));
    // The header band has the same corner and width as the table, so their outlines fall on each
    // other.
    p.drawRect(QRectF(2.5, 4.5, 22, 5));
    // Adding 0.5 puts the lines at 10.5 and 17.5, on pixel centres, where a pen 1 wide stays sharp
    // despite antialiasing.
    for (int x = 10; x <= 17; x += 7)
        p.drawLine(QPointF(x + 0.5, 4.5), QPointF(x + 0.5, 22.5));
    for (int y = 14; y <= 18; y += 4)
        p.drawLine(QPointF(2.5, y + 0.5), QPointF(24.5, y + 0.5));
    // The hand: a palm with the index finger pointing up-left at the table.
    p.setPen(QPen(QColor(120, 80, 40), 1));
    p.setBrush(QColor(250, 215, 170));
    QPainterPath hand;
    hand.moveTo(16, 14);
    hand.lineTo(19, 14);
    hand.lineTo(21, 20);
    hand.lineTo(29, 21);
    hand.lineTo(30, 28);
    hand.lineTo(21, 30);
    hand.lineTo(17, 25);
    // Closing the path draws the last edge from (17, 25) back to (16, 14); the filled hand then
    // covers the table's lower right corner.
    hand.closeSubpath();
    p.drawPath(hand);
    p.drawLine(QPointF(21.5, 23.5), QPointF(28.5, 23.5));
    p.drawLine(QPointF(21.5, 26.5), QPointF(28.5, 26.5));
    return pixmap;
}

// A bell: the mark of a reminder.
QPixmap drawBell()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 110, 0), 1));
    p.setBrush(QColor(250, 200, 40));
    QPainterPath bell;
    bell.moveTo(8, 2);
    // The two halves mirror each other about x = 8, so opposite points add up to 16, as 12.5 and
    // 3.5 or 14 and 2 do. Move both when changing the shape.
    bell.cubicTo(12, 2, 12.5, 6, 12.5, 9);
    bell.lineTo(14, 12);
    bell.lineTo(2, 12);
    bell.lineTo(3.5, 9);
    bell.cubicTo(3.5, 6, 4, 2, 8, 2);
    p.drawPath(bell);
    // The clapper is centred on 8 as well and touches the bell's lower edge at 12.
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
    return pixmap;
}

// A page with lines and an arrow: opens the details.
QPixmap drawDetail()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 130), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 9, 13));
    p.setPen(QPen(QColor(120, 140, 180), 1));
    for (qreal y : {4.5, 7.0, 9.5})
        p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
    p.setPen(QPen(QColor(30, 120, 40), 2, Qt::SolidLine, Qt::RoundCap));
    // The shaft starts on the page and passes its right edge at 11.5; both strokes of the head end
    // at the shaft's tip (14, 12).
    p.drawLine(QPointF(9, 12), QPointF(14, 12));
    p.drawLine(QPointF(12, 10), QPointF(14, 12));
    p.drawLine(QPointF(12, 14), QPointF(14, 12));
    return pixmap;
}

} // namespace

const QPixmap &gPicFormula()
{
    static const QPixmap picture = drawHandOverTable();
    return picture;
}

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

const QPixmap &gPicWarning()
{
    static const QPixmap picture = drawWarning();
    return picture;
}

const QPixmap &gPicFlag()
{
    static const QPixmap picture = drawFlag();
    return picture;
}

const QPixmap &gPicView()
{
    static const QPixmap picture = drawMagnifier(false);
    return picture;
}

// The icon is made from the same drawing as PlaceholderPicture, so a change to the page form of
// drawMagnifier shows in both.
const QIcon &gPicFind()
{
    static const QIcon picture(drawMagnifier(true));
    return picture;
}

const QPixmap &PlaceholderPicture()
{
    static const QPixmap picture = drawMagnifier(true);
    return picture;
}

const QPixmap &gPicPicture()
{
    static const QPixmap picture = drawPictureFrame();
    return picture;
}

const QPixmap &gPicInput()
{
    static const QPixmap picture = drawKeyboard();
    return picture;
}

const QPixmap &gPicEdit()
{
    static const QPixmap picture = drawNotepad();
    return picture;
}

namespace Main_bas {

// This is the very pixmap of gPicPicture, and gFileStoredPicture passes it on again, so changing
// drawPictureFrame changes all three.
const QPixmap &ContentMarkPicture()
{
    return gPicPicture();
}

// Shares the list magnifier of gPicView; a different group mark would need a drawing of its own.
const QPixmap &GroupMarkPicture()
{
    return gPicView();
}

} // namespace Main_bas

// This picture is not drawn here but comes from gFileIcon, so its look and lifetime are settled
// there.
const QPixmap &gFileCellPicture()
{
    return gFileIcon();
}

const QPixmap &gFileStoredPicture()
{
    return Main_bas::ContentMarkPicture();
}

const QPixmap &gPicRemind()
{
    static const QPixmap picture = drawBell();
    return picture;
}

const QPixmap &gPicDetail()
{
    static const QPixmap picture = drawDetail();
    return picture;
}
