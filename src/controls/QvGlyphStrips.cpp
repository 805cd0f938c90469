/*
 * Draws the check box and option button glyphs in code, one strip per skin, and cuts single cells
 * out of them. checkStrip and optionStrip go through cached, which calls drawStrip only when its
 * slot for that skin is still null; drawStrip hands each cell to drawCell. A finished strip then
 * goes to cell, which copies one square. The caches are function statics filled without a lock, so
 * calls must not overlap between threads.
 */
#include "controls/QvGlyphStrips.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace QvGlyphStrips {
namespace {

// The strips' background, the controls' default background colour.
constexpr QColor kBackground(224, 224, 224);

enum class Mark { None, Tick, Square, Dot };

// Each skin has its own accent: hues spread round the colour wheel, starting at blue.
QColor accent(int skin)
{
    // Skin 3 gets hue (210 + 201) % 360 = 51, saturation 150 and value 230. A step of 67 shares no
    // factor with 360, so the 24 hues all differ.
    return QColor::fromHsv((210 + skin * 67) % 360, 150 + (skin % 3) * 35, 170 + (skin % 4) * 20);
}

// `share` of `tone` over white.
QColor blend(const QColor &tone, double share)
{
    // Share 0 gives white and share 1 the tone itself; a channel of 55 at 0.6 becomes 255 - 200 *
    // 0.6 = 135.
    const auto mix = [share](int c) { return int(255 - (255 - c) * share); };
    return QColor(mix(tone.red()), mix(tone.green()), mix(tone.blue()));
}

// The mark offsets below are fixed numbers that fit a 13-pixel box, so a change of CellSize needs
// new ones.
void drawCell(QPainter &p, QRect box, int skin, int look, Mark mark, bool round)
{
    const bool disabled = look == 3;
    const QColor tone = disabled ? QColor(161, 161, 146) : accent(skin);
    const QColor border = look == 1 ? tone : tone.darker(150);
    QColor face = Qt::white;
    if (look == 1)
        face = blend(tone, 0.3);
    else if (look == 2)
        face = blend(tone, 0.6);
    else if (disabled)
        face = QColor(236, 236, 230);
    const QColor ink = disabled ? QColor(161, 161, 146) : tone.darker(220);

    p.fillRect(box, kBackground);
    p.setRenderHint(QPainter::Antialiasing, round);
    // The one-pixel pen is centred on the outline. Half a pixel inwards puts it on the cell's
    // outermost pixels instead of across into the neighbouring cell.
    const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(border);
    p.setBrush(face);
    if (round)
        p.drawEllipse(frame);
    else
        p.drawRect(frame);

    // Marks are smoothed even in a square frame, whose own lines were drawn without antialiasing.
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (mark) {
    case Mark::Tick: {
        QPainterPath tick;
        tick.moveTo(box.left() + 3, box.top() + 6.5);
        tick.lineTo(box.left() + 5.5, box.top() + 9);
        tick.lineTo(box.left() + 10, box.top() + 3.5);
        p.strokePath(tick, QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    case Mark::Square:
        p.fillRect(QRect(box.left() + 3, box.top() + 3, 7, 7), ink);
        break;
    case Mark::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(box.left() + 3.5, box.top() + 3.5, 6, 6));
        break;
    case Mark::None:
        break;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

QImage drawStrip(int skin, int rows, int columns, const Mark *marks, bool round)
{
    QImage strip(columns * CellSize, rows * CellSize, QImage::Format_RGB32);
    strip.fill(kBackground);
    QPainter p(&strip);
    // Four looks per mark: cell 6 is look 2 of marks[1], in row 6 of the check strip but row 1,
    // column 2 of the option strip. marks therefore needs rows * columns / 4 entries.
    for (int i = 0; i < rows * columns; ++i) {
        const QRect box((i % columns) * CellSize, (i / columns) * CellSize, CellSize, CellSize);
        drawCell(p, box, skin, i % 4, marks[i / 4], round);
    }
    return strip;
}

template<typename Draw>
QImage cached(std::array<QImage, SkinCount> &cache, int skin, Draw draw)
{
    if (skin < 0 || skin >= SkinCount)
        return {};
    QImage &image = cache[std::size_t(skin)];
    if (image.isNull())
        image = draw(skin);
    return image;
}

} // namespace

QImage checkStrip(int skin)
{
    static std::array<QImage, SkinCount> cache;
    static constexpr Mark marks[] = {Mark::None, Mark::Tick, Mark::Square};
    return cached(cache, skin, [](int s) { return drawStrip(s, 12, 1, marks, false); });
}

QImage optionStrip(int skin)
{
    static std::array<QImage, SkinCount> cache;
    static constexpr Mark marks[] = {Mark::None, Mark::Dot};
    return cached(cache, skin, [](int s) { return drawStrip(s, 2, 4, marks, true); });
}

QImage cell(const QImage &strip, int columns, int cell)
{
    if (strip.isNull() || columns <= 0 || cell < 0)
        return {};
    const QRect box((cell % columns) * CellSize, (cell / columns) * CellSize, CellSize, CellSize);
    // QImage::copy would pad an area outside the strip with blank pixels, so such a cell is
    // refused here.
    if (!strip.rect().contains(box))
        return {};
    return strip.copy(box);
}

} // namespace QvGlyphStrips
