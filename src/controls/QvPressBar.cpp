/*
 * Draws a progress bar whose fill width and text are worked out when Value is set, not when
 * painting. setValue derives both from m_max and stores them; paintEvent then draws background,
 * frame, fill picture and text from the stored state. A new Max shows only at the next setValue,
 * so Max has to be set first. The stored width belongs to one widget size, kept in m_layoutSize,
 * and layOutIfResized drops it once the size differs. The setters emit PropertyChanged, while
 * readProperties restores the members without a signal.
 */
#include "controls/QvPressBar.h"

#include "core/VbColor.h"
#include "core/VbRound.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSkin.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace QvFormControl;

namespace {

// The frame's solid back style paints the shape in the window background colour.
constexpr quint32 kShapeBackColor = 0x80000005;

// Shown until Style is first set: a green bar of our own, 14 x 24 pixels.
QImage defaultFill()
{
    // The colour changes only from top to bottom, so stretching the picture sideways does not
    // distort it.
    QImage image(14, 24, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0.0, QColor(190, 240, 190));
    gradient.setColorAt(0.5, QColor(60, 180, 70));
    gradient.setColorAt(1.0, QColor(30, 120, 40));
    painter.fillRect(image.rect(), gradient);
    return image;
}

Qt::BrushStyle brushStyle(FillStyleS style)
{
    switch (style) {
    case FillStyleS::Solid: return Qt::SolidPattern;
    case FillStyleS::HorizontalLine: return Qt::HorPattern;
    case FillStyleS::VerticalLine: return Qt::VerPattern;
    case FillStyleS::UpwardDiagonal: return Qt::BDiagPattern;
    case FillStyleS::DownwardDiagonal: return Qt::FDiagPattern;
    case FillStyleS::Cross: return Qt::CrossPattern;
    case FillStyleS::DiagonalCross: return Qt::DiagCrossPattern;
    // Any other number means no pattern, and paintFrame then skips that step.
    default: return Qt::NoBrush;
    }
}

Qt::PenStyle penStyle(BdStyle style, int width)
{
    // Broken lines exist only one pixel wide; wider borders are solid.
    if (width > 1 && style != BdStyle::Transparent)
        return Qt::SolidLine;
    // Transparent is exempt from the width rule above so that it ends as NoPen at any width.
    switch (style) {
    case BdStyle::Solid:
    case BdStyle::InsideSolid: return Qt::SolidLine;
    case BdStyle::Dash: return Qt::DashLine;
    case BdStyle::Dot: return Qt::DotLine;
    case BdStyle::DashDot: return Qt::DashDotLine;
    case BdStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::NoPen;
    }
}

} // namespace

QvPressBar::QvPressBar(QWidget *parent)
    : QWidget(parent), m_fillPicture(defaultFill()), m_text(QStringLiteral("0%"))
{
    setFocusPolicy(Qt::NoFocus);
    // Needs m_text, which is already set here, to centre the first text; it also records the
    // starting size.
    layOut();
}

QString QvPressBar::percentText(qint32 value, qint32 max)
{
    if (max == 0)
        throw QvRuntimeError::divisionByZero();
    // 1 of 3 rounds to 0.333 and shows as " 33.3%". There is no upper limit: 150 of 100 shows "
    // 150%" although the fill stops at the bar's width.
    double percent = vb::roundBankers(double(value) / double(max), 3) * 100.0;
    // Value 0 over a negative Max divides to -0.0, which compares equal to 0.0, so this assignment
    // swaps in the positive zero.
    if (percent == 0.0)
        percent = 0.0; // no "-0"
    // Fifteen significant digits drop the binary noise of the multiplication (33.300000000000004).
    const QString number = QString::number(percent, 'g', 15);
    return (percent < 0 ? QString() : QStringLiteral(" ")) + number + QLatin1Char('%');
}

int QvPressBar::fillWidth(qint32 value, qint32 max, int barWidth)
{
    if (max == 0)
        throw QvRuntimeError::divisionByZero();
    // 50 of 100 on 153 pixels is 76.5, which the default rounding mode takes to the even 76.
    const double width = std::nearbyint(double(value) * double(barWidth) / double(max));
    // Clamped before the cast, because a large value over a small max can exceed the range of int.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return int(std::clamp(width, 0.0, double(std::max(barWidth, 0))));
}

void QvPressBar::setValue(qint32 value)
{
    // Must come first: layOut sets m_fillWidth to 0 and would wipe the new width if it ran later.
    layOutIfResized();
    // This call and the next throw while Max is 0, so both finish before a member is written.
    const QString text = percentText(value, m_max);
    const int fill = fillWidth(value, m_max, width());
    // The same picture again is not painted again: a loop that sets the value once per record
    // would otherwise repaint the bar, and what lies under it, every time.
    const bool samePicture = fill == m_fillWidth && text == m_text;
    m_value = value;
    m_fillWidth = fill;
    m_text = text;
    if (!samePicture)
        update();
    // Raised even without a repaint, since Value may have moved: 1000 and 1001 of 1000000 both
    // show " 0.1%" with no fill on a 153-pixel bar.
    changed("Value");
}

void QvPressBar::setMax(qint32 max)
{
    // Neither fill nor text is recomputed here. A Max of 0 is accepted and makes the next setValue
    // throw.
    m_max = max;
    changed("Max");
}

void QvPressBar::setMin(qint32 min)
{
    m_min = min;
    changed("Min");
}

void QvPressBar::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
    changed("BackColor");
}

void QvPressBar::setStyle(MnuStyle style)
{
    // Looked up before m_style is written, so that a failed lookup leaves the picture and the
    // style number as the pair they were.
    m_fillPicture = QvSkin::require(QvSkin::identifier(QvSkin::Series::PressBarFill, int(style)));
    m_style = style;
    update();
    changed("Style");
}

void QvPressBar::setBorderStyle(BdStyle style)
{
    m_borderStyle = style;
    update();
    changed("BorderStyle");
}

void QvPressBar::setBackStyle(BackStyles style)
{
    m_backStyle = style;
    update();
    changed("BackStyle");
}

void QvPressBar::setBorderColor(quint32 color)
{
    m_borderColor = color;
    update();
    changed("BorderColor");
}

void QvPressBar::setBorderWidth(short width)
{
    m_borderWidth = width;
    update();
    changed("BorderWidth");
}

void QvPressBar::setFillColor(quint32 color)
{
    m_fillColor = color;
    update();
    changed("FillColor");
}

void QvPressBar::setFillStyle(FillStyleS style)
{
    m_fillStyle = style;
    update();
    changed("FillStyle");
}

void QvPressBar::setForeColor(quint32 color)
{
    m_foreColor = color;
    update();
    changed("ForeColor");
}

QRect QvPressBar::fillRect() const
{
    // One pixel inside the frame at the left, top and bottom; a resize since the last layout has
    // emptied it.
    return QRect(1, 1, size() == m_layoutSize ? m_fillWidth : 0, std::max(height() - 2, 0));
}

void QvPressBar::changed(const char *key)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(key));
}

void QvPressBar::layOut()
{
    // A resize empties the fill until the next Value and centres the text as it stands; a longer
    // text later grows to the right from here.
    m_layoutSize = size();
    m_fillWidth = 0;
    // A 21-pixel text on a 153-pixel bar starts at 76 - 10 = 66. The result is negative when the
    // text is wider than the bar, which then cuts it at both ends.
    m_textLeft = width() / 2 - fontMetrics().horizontalAdvance(m_text) / 2;
    update();
}

void QvPressBar::layOutIfResized()
{
    // A hidden widget hears of its resizes only when it is shown; the size decides.
    if (size() != m_layoutSize)
        layOut();
}

void QvPressBar::resizeEvent(QResizeEvent *)
{
    // Compares sizes instead of laying out at once: if setValue has already adapted to the new
    // size of a hidden bar, the late resize event must not empty its fill.
    layOutIfResized();
}

QSize QvPressBar::sizeHint() const
{
    return QSize(153, 17);
}

void QvPressBar::paintFrame(QPainter &painter) const
{
    QRectF box = rect();
    const bool square = m_shape == Shapes::Square || m_shape == Shapes::Circle || m_shape == Shapes::RoundedSquare;
    if (square) {
        // The largest centred square: a 153 x 17 bar gives a side of 17 starting at x = 76.5 - 8.5
        // = 68.
        const qreal side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    // A border width of 0 or less is still drawn one pixel wide; only the line style can remove
    // the border.
    const int penWidth = std::max<int>(m_borderWidth, 1);
    const Qt::PenStyle lineStyle = penStyle(m_borderStyle, m_borderWidth);
    // The pen runs inside the shape's bounds, so the border is never cut off by the control's edge.
    const qreal inset = lineStyle == Qt::NoPen ? 0.0 : penWidth / 2.0;
    box.adjust(inset, inset, -inset, -inset);

    QPainterPath path;
    switch (m_shape) {
    case Shapes::Oval:
    case Shapes::Circle:
        path.addEllipse(box);
        break;
    case Shapes::RoundedRectangle:
    case Shapes::RoundedSquare: {
        // One sixth of the shorter side, taken after the inset: a 153 x 17 bar with a one-pixel
        // border has a 152 x 16 box and a radius of about 2.7.
        const qreal radius = std::min(box.width(), box.height()) / 6.0;
        path.addRoundedRect(box, radius, radius);
        break;
    }
    // Rectangle and Square end here, as does any number without a case of its own.
    default:
        path.addRect(box);
        break;
    }

    // Straight edges stay crisp without smoothing; curves need it.
    painter.setRenderHint(QPainter::Antialiasing, m_shape != Shapes::Rectangle && m_shape != Shapes::Square);
    // The order matters: the pattern lies over the back colour, which shows through its gaps, and
    // the border goes last so that neither covers it.
    if (m_backStyle == BackStyles::Solid)
        painter.fillPath(path, vb::colorFromVb(kShapeBackColor));
    const Qt::BrushStyle pattern = brushStyle(m_fillStyle);
    if (pattern != Qt::NoBrush)
        painter.fillPath(path, QBrush(vb::colorFromVb(m_fillColor), pattern));
    if (lineStyle != Qt::NoPen) {
        QPen pen(vb::colorFromVb(m_borderColor), penWidth, lineStyle);
        // QPen bevels its joins by default, which would cut the corners of a wide rectangular
        // border.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(path, pen);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void QvPressBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void QvPressBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QvPressBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void QvPressBar::paintEvent(QPaintEvent *)
{
    // A layout at this point requests another repaint; the sizes match by then, so it does not go
    // on repeating.
    layOutIfResized();
    QPainter painter(this);
    painter.fillRect(rect(), vb::colorFromVb(m_backColor));
    paintFrame(painter);
    // Drawn after the frame, so the fill covers the frame's interior, and before the text, which
    // stays readable on top.
    if (m_fillWidth > 0 && !m_fillPicture.isNull())
        painter.drawImage(fillRect(), m_fillPicture);
    painter.setPen(vb::colorFromVb(m_foreColor));
    const QFontMetrics metrics = fontMetrics();
    const int top = height() / 2 - metrics.height() / 2;
    // The box is as wide as the current text plus a spare pixel, not as wide as the bar, so a text
    // that has grown since the last layout is not clipped by its own box.
    painter.drawText(QRect(m_textLeft, top, metrics.horizontalAdvance(m_text) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void QvPressBar::readProperties(const QvPropertyBag &bag)
{
    // A restored bar shows an empty fill and its text as it stands until the next Value.
    m_value = bag.read(QStringLiteral("Value"), 0).toInt();
    // The defaults here and in writeProperties are the same and must change together. Some differ
    // from the members' initial values: ForeColor falls back to 0xFFFFFF here but starts at 0 in a
    // new bar.
    m_max = bag.read(QStringLiteral("Max"), 100).toInt();
    m_min = bag.read(QStringLiteral("Min"), 0).toInt();
    m_backColor = bag.read(QStringLiteral("BackColor"), 0x8000000Fu).toUInt();
    // The enum casts are unchecked, so a number outside the enum is kept; the switches used for
    // painting send it to their default branch.
    m_style = MnuStyle(bag.read(QStringLiteral("Style"), 0).toInt());
    m_borderStyle = BdStyle(bag.read(QStringLiteral("BorderStyle"), 1).toInt());
    m_backStyle = BackStyles(bag.read(QStringLiteral("BackStyle"), 0).toInt());
    m_borderColor = bag.read(QStringLiteral("BorderColor"), 0x80000001u).toUInt();
    m_borderWidth = short(bag.read(QStringLiteral("BorderWidth"), 1).toInt());
    m_fillColor = bag.read(QStringLiteral("FillColor"), 0u).toUInt();
    m_fillStyle = FillStyleS(bag.read(QStringLiteral("FillStyle"), 3).toInt());
    m_shape = Shapes(bag.read(QStringLiteral("Shape"), 4).toInt());
    m_foreColor = bag.read(QStringLiteral("ForeColor"), 0xFFFFFFu).toUInt();
    // Unlike setStyle, a style without a bitmap is no error here: the number is kept and the
    // previous picture stays.
    const QImage fill = QvSkin::bitmap(QvSkin::Series::PressBarFill, int(m_style));
    if (!fill.isNull())
        m_fillPicture = fill;
    // m_text is left alone, so Value and the shown percentage can differ until setValue runs.
    m_fillWidth = 0;
    update();
}

void QvPressBar::writeProperties(QvPropertyBag &bag) const
{
    // Stores the settings only; the fill width and the text are not saved, which is why a restored
    // bar starts empty.
    bag.write(QStringLiteral("Value"), m_value, 0);
    bag.write(QStringLiteral("Max"), m_max, 100);
    bag.write(QStringLiteral("Min"), m_min, 0);
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x8000000Fu);
    // Enums are written as 16-bit integers with a default of the same type, and readProperties
    // casts them back from int.
    bag.write(QStringLiteral("Style"), qint16(m_style), qint16(0));
    bag.write(QStringLiteral("BorderStyle"), qint16(m_borderStyle), qint16(1));
    bag.write(QStringLiteral("BackStyle"), qint16(m_backStyle), qint16(0));
    bag.write(QStringLiteral("BorderColor"), m_borderColor, 0x80000001u);
    bag.write(QStringLiteral("BorderWidth"), qint16(m_borderWidth), qint16(1));
    bag.write(QStringLiteral("FillColor"), m_fillColor, 0u);
    bag.write(QStringLiteral("FillStyle"), qint16(m_fillStyle), qint16(3));
    bag.write(QStringLiteral("Shape"), qint16(m_shape), qint16(4));
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0xFFFFFFu);
}
