/*
 * Draws the pictures of the start pages and the flow desktop in code, so no image files are
 * loaded. Small helpers paint one tile, panel, strip or round icon each, and the public functions
 * choose sizes and colours. Apart from windowBackground, which paints anew for the size it is
 * given, each public function draws on its first call, keeps the result in a static and returns a
 * reference to it. Pixmaps need a running GUI application, so none of these functions may be
 * called before it exists.
 */
#include "shell/StartPagePictures.h"

#include "core/Twips.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>

namespace StartPagePictures {

namespace {

// The side of a picture in pixels. drawSymbol and drawDocumentGroup use fixed coordinates made for
// 32, so another value would resize the tile but not what stands on it.
constexpr int kSide = 32;

// What a picture shows on its tile.
enum class Symbol { Grid, Magnifier, MagnifierPen, Cards, Cabinet, Folder, Bars, Page, Gear, Star, Clock, Person };

struct Art
{
    // Written as 0xRRGGBB without alpha; QColor::fromRgb ignores the alpha part and gives an
    // opaque colour.
    QRgb colour;
    Symbol symbol;
};

// Pictures 1 to 32. The numbers the page draws its menus and functions with each have a symbol of
// their own; the others vary the symbols in other colours.
constexpr std::array<Art, Count> kArt = {{
    {0x2f6db5, Symbol::Grid},         // 1 ledger
    {0x3b8a5a, Symbol::Magnifier},    // 2 saved query
    {0x5b6f8c, Symbol::Page},         // 3
    {0xc07a2b, Symbol::Cards},        // 4 main menu
    {0x7a4b8f, Symbol::Gear},         // 5
    {0x2b7bd9, Symbol::Clock},        // 6
    {0x8a5a2b, Symbol::Person},       // 7
    {0xb8912f, Symbol::Star},         // 8
    {0x3f8fa3, Symbol::Bars},         // 9
    {0xa33b3b, Symbol::Folder},       // 10
    {0x4a5866, Symbol::Grid},         // 11
    {0x6b5a3a, Symbol::Cabinet},      // 12 document group: drawn by drawDocumentGroup
    {0xd9a22b, Symbol::Folder},       // 13 document store
    {0x2f8a7c, Symbol::Magnifier},    // 14
    {0x56708a, Symbol::Cards},        // 15
    {0xc0504d, Symbol::Page},         // 16
    {0x4f7f3f, Symbol::Gear},         // 17
    {0x6b4fa3, Symbol::Clock},        // 18
    {0x3a8f3a, Symbol::Person},       // 19
    {0xd9822b, Symbol::Star},         // 20
    {0x2f6db5, Symbol::Cabinet},      // 21
    {0x8a5a2b, Symbol::Grid},         // 22
    {0x3b7ea1, Symbol::Bars},         // 23
    {0xa33b3b, Symbol::Cards},        // 24
    {0x5b6f8c, Symbol::Folder},       // 25
    {0x2b7bd9, Symbol::Page},         // 26
    {0x6b4fa3, Symbol::Bars},         // 27 statistic
    {0x4a5866, Symbol::Star},         // 28
    {0x217346, Symbol::MagnifierPen}, // 29 saved query that may be written to
    {0x2f8a7c, Symbol::Page},         // 30 report
    {0xb8912f, Symbol::Gear},         // 31
    {0x3f8fa3, Symbol::Person},       // 32
}};

// Paints on the 32-pixel grid in white. The cases change pen and brush without restoring them, so
// the symbol has to be the last thing drawn with this painter.
void drawSymbol(QPainter &p, Symbol symbol)
{
    const QPen line(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::Grid:
        p.drawRect(QRectF(7, 8, 18, 16));
        p.drawLine(QPointF(7, 13), QPointF(25, 13));
        p.drawLine(QPointF(7, 18.5), QPointF(25, 18.5));
        p.drawLine(QPointF(14, 13), QPointF(14, 24));
        break;
    // Adds only the pen's stroke, from lower left to upper right, and then falls through to draw
    // the magnifier itself. The stroke comes first because the magnifier case widens the pen to 3
    // for its handle.
    case Symbol::MagnifierPen:
        p.drawLine(QPointF(19, 25), QPointF(26, 18));
        [[fallthrough]];
    case Symbol::Magnifier:
        p.drawEllipse(QPointF(14, 14), 6, 6);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 18.5), QPointF(24, 24));
        break;
    case Symbol::Cards:
        // The rear card is see-through and the front one solid white, so the front card stands out
        // where the two overlap.
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRoundedRect(QRectF(11, 7, 14, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 13, 14, 11), 2, 2);
        break;
    case Symbol::Cabinet:
        p.drawRect(QRectF(8, 6, 16, 20));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        p.drawLine(QPointF(14, 11), QPointF(18, 11));
        p.drawLine(QPointF(14, 21), QPointF(18, 21));
        break;
    // One outline with the tab at the upper left: its top edge runs at y 9 as far as x 12, then
    // slopes to the body's edge at y 11.
    case Symbol::Folder: {
        QPainterPath folder;
        folder.moveTo(6, 24);
        folder.lineTo(6, 9);
        folder.lineTo(12, 9);
        folder.lineTo(14, 11);
        folder.lineTo(26, 11);
        folder.lineTo(26, 24);
        folder.closeSubpath();
        p.drawPath(folder);
        p.drawLine(QPointF(6, 15), QPointF(26, 15));
        break;
    }
    case Symbol::Bars:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 17, 3, 7));
        p.drawRect(QRectF(14.5, 10, 3, 14));
        p.drawRect(QRectF(21, 14, 3, 10));
        break;
    case Symbol::Page:
        p.drawRect(QRectF(9, 6, 14, 20));
        for (qreal y : {11.0, 15.0, 19.0})
            p.drawLine(QPointF(12, y), QPointF(20, y));
        break;
    case Symbol::Gear:
        // Each line runs through the centre, so four of them turned by 0, 45, 90 and 135 degrees
        // give eight teeth. Saving and restoring the painter keeps each turn from adding to the
        // one before.
        for (int spoke = 0; spoke < 4; ++spoke) {
            p.save();
            p.translate(16, 16);
            p.rotate(45.0 * spoke);
            p.drawLine(QPointF(-10, 0), QPointF(10, 0));
            p.restore();
        }
        // A faint dark disc with a white rim covers the crossing of the lines and leaves their
        // ends as teeth.
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(QPointF(16, 16), 6, 6);
        break;
    case Symbol::Star: {
        QPolygonF star;
        // Ten corners 36 degrees apart alternate between the tips at radius 10 and the notches at
        // 4.2. The start at -90 degrees points up because y grows downwards: corner 0 is at (16,
        // 7), corner 1 at about (18.5, 13.6).
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 10 : 4.2;
            const qreal angle = (-90 + 36 * i) * 3.14159265358979 / 180;
            star << QPointF(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
        }
        p.setBrush(Qt::white);
        p.drawPolygon(star);
        break;
    }
    case Symbol::Clock:
        p.drawEllipse(QPointF(16, 16), 9, 9);
        p.drawLine(QPointF(16, 16), QPointF(16, 10));
        p.drawLine(QPointF(16, 16), QPointF(20, 18));
        break;
    case Symbol::Person:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 11), 4, 4);
        // Qt counts these angles in sixteenths of a degree, so 180 * 16 is a half turn. It keeps
        // the upper half of the ellipse, from y 17 down to a flat edge at y 24, as the shoulders.
        p.drawChord(QRectF(8, 17, 16, 14), 0, 180 * 16);
        break;
    }
}

QPixmap drawPicture(const Art &art)
{
    QPixmap pixmap(kSide, kSide);
    // A new pixmap has undefined content; without this the corners outside the rounded tile would
    // show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgb(art.colour);
    // The half pixel puts the 1-pixel border exactly on a pixel row: the tile runs from 1.5 to
    // 30.5, its border fills pixels 1 and 30, and one clear pixel remains around it.
    const QRectF tile(1.5, 1.5, kSide - 3.0, kSide - 3.0);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, base.lighter(140));
    shade.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(shade);
    p.drawRoundedRect(tile, 6, 6);
    drawSymbol(p, art.symbol);
    return pixmap;
}

// The document group's tab picture: a light filing cabinet in the colours of the menus' own folder
// picture, so that its tab looks like its neighbours (a dark tile reads as the selected tab).
QPixmap drawDocumentGroup()
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 105, 20), 1));
    p.setBrush(QColor(252, 214, 110));
    // Half-pixel edges again keep the 1-pixel outline sharp; the line at y 16.5 below parts the
    // two drawers.
    p.drawRoundedRect(QRectF(6.5, 3.5, 19, 26), 2, 2);
    p.setPen(QPen(QColor(120, 80, 10), 1.5));
    p.drawLine(QPointF(7, 16.5), QPointF(25, 16.5));
    p.setPen(QPen(QColor(120, 80, 10), 2, Qt::SolidLine, Qt::RoundCap));
    // One handle for each drawer, above and below the dividing line.
    for (qreal y : {10.0, 23.0})
        p.drawLine(QPointF(13, y), QPointF(19, y));
    return pixmap;
}

// A rounded panel shaded from `top` to `bottom` with a border, filling a picture of the size.
QPixmap drawPanel(const QSize &size, const QColor &top, const QColor &bottom, const QColor &border)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Set in by half a pixel so that the border lies wholly inside the picture. A size of 150 by
    // 40 gives a panel of 149 by 39 whose border fills the outermost pixels.
    const QRectF panel(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    QLinearGradient shade(panel.topLeft(), panel.bottomLeft());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(shade);
    p.drawRoundedRect(panel, 5, 5);
    return pixmap;
}

// Shared by the plain and the highlighted face, so that one can take the other's place without a
// change of size.
const QSize kButtonSize(tw(1330), tw(1030));

} // namespace

const QPixmap &picture(int number)
{
    // The first call draws the whole set, whichever number is asked for; later calls only look up.
    static const std::array<QPixmap, Count> pictures = [] {
        std::array<QPixmap, Count> drawn;
        for (int i = 0; i < Count; ++i)
            drawn[std::size_t(i)] = drawPicture(kArt[std::size_t(i)]);
        // Number 12 sits at index 11. The loop has already drawn its table entry as an ordinary
        // tile, so this has to come after the loop to replace it.
        drawn[12 - 1] = drawDocumentGroup();
        return drawn;
    }();
    // A null pixmap for numbers outside the range; static, because the function returns a
    // reference.
    static const QPixmap none;
    return number >= 1 && number <= Count ? pictures[std::size_t(number - 1)] : none;
}

const QPixmap &buttonFace()
{
    // Nearly white, shaded to a pale blue, where the highlighted face uses warm yellow and orange.
    static const QPixmap face = drawPanel(kButtonSize, QColor(255, 255, 255), QColor(236, 242, 250), QColor(214, 224, 238));
    return face;
}

const QPixmap &highlightedButtonFace()
{
    static const QPixmap face = drawPanel(kButtonSize, QColor(255, 248, 225), QColor(255, 226, 160), QColor(230, 160, 60));
    return face;
}

const QPixmap &tabBackground()
{
    static const QPixmap face = drawPanel(QSize(tw(1815), tw(400)), QColor(0xf6, 0xef, 0xdf), QColor(0xea, 0xdc, 0xbf),
                                          QColor(0xc9, 0xb2, 0x8a));
    return face;
}

// Nothing is kept between calls, so a caller that repaints often should hold on to the result
// until its size changes.
QPixmap windowBackground(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(226, 236, 248));
    // The lightest tone lies about a third of the way down; the colour deepens from there to both
    // edges.
    shade.setColorAt(0.35, QColor(248, 251, 255));
    shade.setColorAt(1, QColor(214, 228, 245));
    p.fillRect(pixmap.rect(), shade);
    p.setPen(QPen(QColor(42, 141, 200), 2));
    // The pen is 2 wide and centred on y 1, so the blue line fills the top two rows.
    p.drawLine(0, 1, size.width(), 1);
    return pixmap;
}

// --- the flow desktop ---------------------------------------------------------------------------

namespace {

// A small round icon of `side` pixels in `colour`, its symbol drawn by `draw` on a 16-unit grid.
QPixmap drawDeskIcon(int side, const QColor &colour, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Lets one set of coordinates serve every size: a side of 24 scales by 1.5, a side of 16 by 1.
    // Pen widths grow with it.
    p.scale(side / 16.0, side / 16.0);
    // The centre lies up and left of the icon's middle, which makes the disc look lit from that
    // side.
    QRadialGradient shade(QPointF(6, 5), 11);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(shade);
    p.drawEllipse(QRectF(0.6, 0.6, 14.8, 14.8));
    // The state `draw` starts from: a white pen and no fill. A symbol that wants solid shapes sets
    // its own brush.
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return pixmap;
}

// The numbers listed here have round icons of their own, and 16 thereby differs from picture 16.
// The rest share the start page's pictures, so a number above Count without a case here comes out
// as a null pixmap.
QPixmap drawDeskIconNumber(int number)
{
    switch (number) {
    case 16: // the user's account
        return drawDeskIcon(24, QColor(0x3a, 0x7b, 0xc8), [](QPainter &p) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 6), 2.4, 2.4);
            p.drawChord(QRectF(3.5, 9, 9, 8), 0, 180 * 16);
        });
    case 33: // help
        return drawDeskIcon(24, QColor(0x2f, 0x8a, 0x5a), [](QPainter &p) {
            p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        });
    case 34: // the user's log
        return drawDeskIcon(16, QColor(0x6b, 0x5a, 0xa3), [](QPainter &p) {
            p.drawRect(QRectF(5, 4, 6, 8));
            p.drawLine(QPointF(6.5, 6.5), QPointF(9.5, 6.5));
            p.drawLine(QPointF(6.5, 9), QPointF(9.5, 9));
        });
    case 35: // reminders
        return drawDeskIcon(16, QColor(0xd9, 0x82, 0x2b), [](QPainter &p) {
            p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
            p.drawLine(QPointF(8, 8), QPointF(8, 5));
            p.drawLine(QPointF(8, 8), QPointF(10, 9));
        });
    case 36: // the service site
        return drawDeskIcon(16, QColor(0x2b, 0x7b, 0xd9), [](QPainter &p) {
            p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
            p.drawEllipse(QRectF(6, 3.5, 4, 9));
            p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        });
    case 37: // version information
        return drawDeskIcon(16, QColor(0x4a, 0x58, 0x66), [](QPainter &p) {
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 4.6), 0.8, 0.8);
        });
    default:
        return picture(number);
    }
}

// A horizontal strip shaded from `top` to `bottom`.
QPixmap drawStrip(const QSize &size, const QColor &top, const QColor &bottom)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    // Covers every pixel with opaque colour, so no transparent fill is needed first.
    p.fillRect(pixmap.rect(), shade);
    return pixmap;
}

} // namespace

const QPixmap &deskIcon(int number)
{
    static const std::array<QPixmap, DeskCount> icons = [] {
        std::array<QPixmap, DeskCount> drawn;
        // The array counts from 0 and the icons from 1, so icon 33 is stored at index 32. Drawing
        // them calls picture(), which draws its own set if it has not yet done so.
        for (int i = 0; i < DeskCount; ++i)
            drawn[std::size_t(i)] = drawDeskIconNumber(i + 1);
        return drawn;
    }();
    static const QPixmap none;
    return number >= 1 && number <= DeskCount ? icons[std::size_t(number - 1)] : none;
}

const QPixmap &deskTemplateIcon()
{
    // The same tile as the numbered pictures, but with a grey-blue colour of its own that has no
    // entry in kArt.
    static const QPixmap icon = drawPicture({0x8a9bb0, Symbol::Page});
    return icon;
}

const QPixmap &deskBanner()
{
    static const QPixmap banner = [] {
        QPixmap pixmap = drawStrip(QSize(1001, 78), QColor(0x1f, 0x4e, 0x8c), QColor(0x2f, 0x74, 0xc0));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Two faint white ellipses brighten the right-hand end, a little more where they overlap.
        // They reach past the picture's edges and are cut off there.
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawEllipse(QPointF(820, 10), 220, 90);
        p.drawEllipse(QPointF(980, 70), 160, 60);
        p.setPen(QPen(QColor(0x9c, 0xc8, 0xf0), 2));
        // Fills rows 75 and 76 of the 78, which leaves the last row in the strip's own colour.
        p.drawLine(0, 76, 1001, 76);
        return pixmap;
    }();
    return banner;
}

const QPixmap &deskBackdrop()
{
    // Drawn at one fixed size and not fitted to the window, unlike windowBackground.
    static const QPixmap backdrop = drawStrip(QSize(1800, 1000), QColor(0xe4, 0xee, 0xf8), QColor(0xc9, 0xda, 0xee));
    return backdrop;
}

const QPixmap &deskTitleFace()
{
    static const QPixmap face = drawPanel(QSize(150, 40), QColor(0x4a, 0x86, 0xc8), QColor(0x2a, 0x5e, 0x9e),
                                          QColor(0x1f, 0x4e, 0x8c));
    return face;
}

const QPixmap &deskButtonFace()
{
    static const QPixmap face = drawPanel(QSize(148, 40), QColor(0xf4, 0xf8, 0xfd), QColor(0xd6, 0xe3, 0xf2),
                                          QColor(0xa9, 0xc0, 0xdc));
    return face;
}

const QPixmap &deskArrow()
{
    static const QPixmap arrow = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x6a, 0x1b));
        // A triangle pointing right, with its tip at (13, 8), halfway down the 16-pixel square.
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
        return pixmap;
    }();
    return arrow;
}

const QPixmap &deskTitleBar()
{
    // As wide as the button face, 148 pixels, but 8 pixels lower.
    static const QPixmap bar = drawPanel(QSize(148, 32), QColor(0x5b, 0x93, 0xd3), QColor(0x2f, 0x66, 0xa8),
                                         QColor(0x26, 0x56, 0x90));
    return bar;
}

} // namespace StartPagePictures
