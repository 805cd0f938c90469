/*
 * Paints small bitmaps on request and hands them out by number. An identifier passes through
 * lookUp, which alone decides whether it exists and gives its size and skin index; draw then picks
 * the painter by the range the identifier lies in, and bitmap keeps the finished image in a cache.
 * size and contains stop after lookUp and draw nothing. A new series therefore needs both a case
 * in lookUp and a matching range in draw, or another series' painter takes it.
 */
#include "controls/QvSkin.h"

#include <QColor>
#include <QHash>
#include <QPainter>

#include <array>

// The skins are drawn here rather than shipped as files: each skin index has one base colour and
// every series paints its cells from it with integer-only arithmetic, so the same identifier always
// gives the same pixels.

namespace {

// The base colour of each skin index (0..23), chosen to suit the skin's name.
constexpr std::array<QRgb, 24> kBase = {
    0x4A7DC8, 0x5AA096, 0x285AB4, 0x1E3278, 0x6E96C8, 0x78AA78, 0x143C6E, 0x969BA5,
    0x466ED2, 0x3CB4C8, 0xAFB4BE, 0xDC8C3C, 0x5A8CD2, 0x50AA5A, 0x966EC8, 0x8282AA,
    0x6EB4EB, 0x6496DC, 0x3C78DC, 0xAAC8EB, 0xBE2828, 0x3C6EDC, 0x8CAA8C, 0x784628,
};

QColor baseColor(int index)
{
    // The double remainder brings a negative index into range too: 30 gives entry 6 and -1 gives
    // entry 23. Menu tiles rely on the wrap, since their index runs up to 32.
    return QColor::fromRgb(kBase[std::size_t(((index % 24) + 24) % 24)]);
}

QColor shifted(const QColor &c, int amount)
{
    // Each channel stops at 0 or 255 by itself, so a large shift can alter the hue: 0x4A7DC8
    // raised by 70 has its blue held at 255, not 270.
    return QColor(qBound(0, c.red() + amount, 255), qBound(0, c.green() + amount, 255),
                  qBound(0, c.blue() + amount, 255));
}

QColor grey(const QColor &c)
{
    // Integer weights of 3, 6 and 1 tenths: 74, 125 and 200 give 1172 / 10 = 117.
    const int g = (c.red() * 3 + c.green() * 6 + c.blue()) / 10;
    return QColor(g, g, g);
}

// A vertical gradient from `top` to `bottom` over `r`, one colour per row.
void gradient(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    // Dividing by one less than the height makes the last row exactly `bottom`; the lower limit of
    // 1 avoids a division by zero for a single row, which gets `top`.
    const int h = qMax(1, r.height() - 1);
    for (int y = 0; y < r.height(); ++y) {
        const QColor c(top.red() + (bottom.red() - top.red()) * y / h,
                       top.green() + (bottom.green() - top.green()) * y / h,
                       top.blue() + (bottom.blue() - top.blue()) * y / h);
        p.fillRect(QRect(r.left(), r.top() + y, r.width(), 1), c);
    }
}

// A rectangle outline inside `r`, with its four corner pixels left to the background so it reads
// as rounded.
void roundFrame(QPainter &p, const QRect &r, const QColor &edge, const QColor &corner)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), edge);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), edge);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), edge);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), edge);
    // The corners come last because the four edges have already painted them.
    for (const QPoint &pt : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.fillRect(QRect(pt, QSize(1, 1)), corner);
}

// Five 18 x 21 cells: normal, hover, pressed, disabled, default or focused.
void paintButtonFace(QPainter &p, int index)
{
    const QColor base = baseColor(index);
    const QColor corner(0xE0, 0xE0, 0xE0);
    for (int cell = 0; cell < 5; ++cell) {
        const QRect r(cell * 18, 0, 18, 21);
        QColor top = shifted(base, 70);
        QColor bottom = base;
        if (cell == 1) {
            top = shifted(base, 95);
            bottom = shifted(base, 25);
        } else if (cell == 2) {
            // Darker above than below, the reverse of the normal face, so the cell looks pushed
            // in.
            top = shifted(base, -30);
            bottom = shifted(base, 40);
        } else if (cell == 3) {
            top = shifted(grey(base), 70);
            bottom = shifted(grey(base), 30);
        }
        gradient(p, r.adjusted(1, 1, -1, -1), top, bottom);
        if (index % 4 == 3) // every fourth skin carries a glossy upper half
            p.fillRect(QRect(r.left() + 1, r.top() + 1, 16, 9), shifted(top, 20));
        const QColor edge = cell == 3 ? grey(shifted(base, -40)) : shifted(base, -70);
        roundFrame(p, r, edge, corner);
        if (cell == 4) { // the default or focused face carries a light inner ring
            p.setPen(shifted(base, 120));
            // A one-pixel pen draws a rectangle one pixel wider and taller than its size, hence
            // the -2: the ring covers 16 x 19 pixels, just inside the frame.
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

void paintStrip(QPainter &p, const QSize &size, int index)
{
    const QColor base = baseColor(index);
    gradient(p, QRect(QPoint(0, 0), size), shifted(base, 80), shifted(base, 10));
    if (index % 3 == 0) { // fine vertical rules on every third skin
        for (int x = 0; x < size.width(); x += 4)
            p.fillRect(QRect(x, 0, 1, size.height()), shifted(base, 40));
    }
}

// Active caption strip, caption-button cells and inactive caption strip, side by side.
void paintCaption(QPainter &p, const QSize &size, int index)
{
    const QColor base = baseColor(index);
    // For a width of 640 a third is 213 and a button cell 35, so the six cells end at column 422
    // and columns 423 to 425 keep the background fill. The inactive strip starts at 426 and takes
    // the remaining 214 columns.
    const int third = size.width() / 3;
    gradient(p, QRect(0, 0, third, size.height()), shifted(base, 60), shifted(base, -20));
    for (int cell = 0; cell < 6; ++cell) {
        const int w = third / 6;
        const QRect r(third + cell * w, 0, w, size.height());
        gradient(p, r, shifted(base, 40 + cell * 8), shifted(base, -30));
        roundFrame(p, r, shifted(base, -80), shifted(base, -20));
    }
    const QColor inactive = grey(base);
    gradient(p, QRect(2 * third, 0, size.width() - 2 * third, size.height()), shifted(inactive, 60),
             shifted(inactive, 0));
}

// Seven 10 x 10 frame cells.
void paintFrame(QPainter &p, int index)
{
    const QColor base = baseColor(index);
    for (int cell = 0; cell < 7; ++cell) {
        const QRect r(cell * 10, 0, 10, 10);
        // Each cell is 6 darker than the one before: the top shift runs from 50 down to 14 and the
        // bottom one from -10 to -46.
        gradient(p, r, shifted(base, 50 - cell * 6), shifted(base, -10 - cell * 6));
        p.fillRect(QRect(r.left(), r.top(), 10, 1), shifted(base, -80));
    }
}

void paintThumb(QPainter &p, const QSize &size, int index)
{
    const QColor base = baseColor(index);
    const QRect r(QPoint(0, 0), size);
    gradient(p, r, shifted(base, 90), shifted(base, 0));
    roundFrame(p, r, shifted(base, -80), QColor(0xE0, 0xE0, 0xE0));
}

void paintToolbox(QPainter &p, int which)
{
    p.fillRect(QRect(0, 0, 16, 15), QColor(0xC0, 0xC0, 0xC0));
    const QColor ink(0x20, 0x40, 0x90);
    switch (which) {
    case 0: roundFrame(p, QRect(1, 1, 14, 13), ink, ink); p.fillRect(QRect(1, 1, 14, 3), ink); break;
    case 1: p.fillRect(QRect(1, 2, 14, 8), QColor(255, 255, 225)); roundFrame(p, QRect(1, 2, 14, 8), ink, ink);
            p.fillRect(QRect(4, 10, 2, 3), ink); break;
    case 2: p.fillRect(QRect(1, 7, 14, 1), ink); p.fillRect(QRect(6, 3, 3, 9), ink); break;
    case 3: gradient(p, QRect(1, 3, 14, 9), QColor(240, 240, 240), QColor(160, 160, 160));
            roundFrame(p, QRect(1, 3, 14, 9), ink, QColor(0xC0, 0xC0, 0xC0)); break;
    case 4: p.setPen(ink); p.drawEllipse(QRect(3, 3, 9, 9)); p.fillRect(QRect(6, 6, 4, 4), ink); break;
    case 5: roundFrame(p, QRect(3, 3, 10, 10), ink, ink); p.fillRect(QRect(6, 6, 4, 4), ink); break;
    case 6: roundFrame(p, QRect(1, 4, 14, 7), ink, ink); p.fillRect(QRect(2, 5, 7, 5), QColor(60, 160, 60)); break;
    default: p.fillRect(QRect(1, 1, 14, 4), ink); roundFrame(p, QRect(1, 1, 14, 13), ink, ink); break;
    }
}

struct Entry
{
    QSize size;
    int index; // skin index the picture is drawn for
};

constexpr int kMenuWidths[] = {0,   500, 500, 500, 519, 500, 500, 500, 519, 519, 519, 291, 519, 500, 519, 500,
                               500, 500, 500, 1024, 500, 500, 962, 962, 640, 519, 519, 500, 519, 962, 962};
constexpr int kMenuHeights[] = {0,  16, 16, 10, 6,  10, 10, 16, 17, 16, 16, 7,  16, 16, 9, 18,
                                16, 16, 16, 16, 16, 16, 15, 16, 13, 6,  6,  10, 6,  15, 15};
// Both tables are indexed by the identifier itself, so entry 0 is only a filler; the check catches
// an entry added to one table and not to the other.
static_assert(std::size(kMenuWidths) == 31 && std::size(kMenuHeights) == 31);
constexpr int kFillSizes[24][2] = {
    {14, 19}, {14, 23}, {14, 24}, {14, 23}, {22, 18}, {22, 23}, {25, 27}, {17, 20},
    {17, 25}, {17, 24}, {17, 27}, {19, 16}, {19, 25}, {19, 19}, {19, 17}, {19, 19},
    {19, 25}, {19, 23}, {19, 23}, {19, 16}, {85, 20}, {19, 17}, {18, 18}, {19, 17},
};

// Width of the vertical-orientation thumb; the horizontal one is the same thumb turned.
QSize verticalThumb(int i)
{
    if (i == 0 || i == 7 || i == 19 || i == 20)
        return {21, 9};
    if (i == 1)
        return {20, 8};
    if (i == 6 || i == 13)
        return {19, 8};
    return {21, 8};
}

// Fills `entry` and returns true when the identifier exists. On false, `entry` must not be used,
// because its index has not been set.
bool lookUp(int id, Entry &entry)
{
    if (id >= 1 && id <= 30) {
        entry = {QSize(kMenuWidths[id], kMenuHeights[id]), id};
        return true;
    }
    if (id == 32) {
        entry = {QSize(519, 6), id};
        return true;
    }
    if (id == 100) {
        entry = {QSize(500, 16), 0};
        return true;
    }
    if (id >= 30000 && id <= 30007) {
        entry = {QSize(16, 15), id - 30000};
        return true;
    }
    // Splits the number into hundreds and rest: 5123 gives base 5100 and index 23, while 5124 is
    // refused. Numbers such as 0, 31 or 99 land in base 0 and fail at the index test or in the
    // switch.
    const int base = id / 100 * 100;
    const int i = id - base;
    if (i < 0 || i > 23)
        return false;
    switch (base) {
    case 1100: entry = {QSize(640, i == 4 ? 49 : 50), i}; return true;
    case 1200: entry = {QSize(70, 10), i}; return true;
    case 3000: entry = {QSize(kFillSizes[i][0], kFillSizes[i][1]), i}; return true;
    case 4000: entry = {QSize(90, 21), i}; return true;
    case 5000: entry = {verticalThumb(i), i}; return true;
    case 5100: entry = {verticalThumb(i).transposed(), i}; return true;
    default: return false;
    }
}

QImage draw(int id, const Entry &entry)
{
    QImage image(entry.size, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&image);
    // The tests run from the highest range down, so the first three need only a lower bound; menu
    // tiles and the 3000 series reach the last branch.
    if (id >= 30000)
        paintToolbox(p, entry.index);
    else if (id >= 5000)
        paintThumb(p, entry.size, entry.index);
    else if (id >= 4000)
        paintButtonFace(p, entry.index);
    else if (id >= 1200 && id < 1300)
        paintFrame(p, entry.index);
    else if (id >= 1100 && id < 1200)
        paintCaption(p, entry.size, entry.index);
    else
        paintStrip(p, entry.size, entry.index);
    return image;
}

} // namespace

int QvSkin::identifier(Series series, int index)
{
    // Menu style 0 cannot use identifier 0, which lookUp refuses, so it goes under 100; every
    // other style is its own identifier.
    if (series == Series::MenuBackground)
        return index == 0 ? 100 : index;
    return int(series) + index;
}

bool QvSkin::contains(int id)
{
    Entry entry;
    return lookUp(id, entry);
}

QSize QvSkin::size(int id)
{
    Entry entry;
    return lookUp(id, entry) ? entry.size : QSize();
}

QImage QvSkin::bitmap(int id)
{
    // Unknown identifiers are not cached and are looked up again each time. There is no lock,
    // which is why calls must stay on one thread. Copies of a QImage share their pixels, so
    // returning one is cheap.
    static QHash<int, QImage> cache;
    const auto it = cache.constFind(id);
    if (it != cache.constEnd())
        return *it;
    Entry entry;
    if (!lookUp(id, entry))
        return {};
    const QImage image = draw(id, entry);
    cache.insert(id, image);
    return image;
}

QImage QvSkin::require(int id)
{
    QImage image = bitmap(id);
    if (image.isNull())
        throw QvResourceNotFound(id);
    return image;
}

QvResourceNotFound::QvResourceNotFound(int id)
    : std::runtime_error("Resource with identifier '" + std::to_string(id) + "' not found"), m_id(id)
{
}
