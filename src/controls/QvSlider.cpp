/*
 * Implements a slider that turns a value within a range into a thumb position, and a pointer
 * position back into a value. m_thumbPos follows m_value: placeThumb sets the coordinate along the
 * track, layOut the one across it. A drag runs from press through dragTo to release, and each step
 * goes through setValue, so pointer and program changes raise the same events. Code that changes
 * the thumb, the orientation, the rail or the limits must call layOut or placeThumb afterwards.
 * m_range holds m_max - m_min and has to be refreshed with them.
 */
#include "controls/QvSlider.h"

#include "core/VbColor.h"
#include "core/VbRound.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSkin.h"
#include "controls/QvVbInput.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace QvFormControl;

namespace {

constexpr int kTipTextHeight = 12;

// The one value tip of all sliders; it lives from a press until the release.
QPointer<QLabel> &valueTip()
{
    // A QPointer turns null when the label is deleted, which tells showValueTip to build a new
    // one.
    static QPointer<QLabel> tip;
    return tip;
}

// Shown until Style or Orientation is set: a plain thumb of our own, 8 x 20 pixels.
QImage defaultThumb()
{
    QImage image(8, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 208, 220));
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, 0, 6, 0);
    painter.drawLine(0, 0, 0, 18);
    painter.setPen(QColor(90, 100, 120));
    painter.drawLine(7, 0, 7, 19);
    painter.drawLine(0, 19, 7, 19);
    return image;
}

// A rectangle's border in the 3D edge kinds of the rail styles: outer raised 1, outer sunken 2,
// inner raised 4, inner sunken 8 (system colours, read when painting).
void drawEdge(QPainter &painter, QRect r, int edge)
{
    struct Border
    {
        int flag;
        bool outer;
        quint32 topLeft, bottomRight;
    };
    static const Border borders[] = {
        {1, true, 0x80000016, 0x80000015},  // 3D light / dark shadow
        {2, true, 0x80000010, 0x80000014},  // shadow / highlight
        {4, false, 0x80000014, 0x80000010}, // highlight / shadow
        {8, false, 0x80000015, 0x80000016}, // dark shadow / 3D light
    };
    for (const Border &b : borders) {
        if (!(edge & b.flag))
            continue;
        // The inner border lies one pixel inside the outer one, so on a rail 4 pixels thick a
        // double edge such as 2 | 8 fills the whole thickness.
        const QRect box = b.outer ? r : r.adjusted(1, 1, -1, -1);
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        painter.setPen(vb::colorFromVb(b.topLeft));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(vb::colorFromVb(b.bottomRight));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }
}

int edgeOf(int railStyle)
{
    switch (railStyle) {
    case 0: return 2 | 8; // sunken
    case 1: return 1 | 4; // raised
    case 2: return 2;     // soft sunken: outer border only
    case 3: return 4;     // soft raised: inner border only
    default: return 0;
    }
}

void checkInt16(qint32 value)
{
    if (value < -32768 || value > 32767)
        throw QvRuntimeError::overflow();
}

} // namespace

QvSlider::QvSlider(QWidget *parent) : QWidget(parent), m_thumb(defaultThumb())
{
    setFocusPolicy(Qt::NoFocus);
    layOut();
}

QvSlider::~QvSlider()
{
    // The tip is shared, so a slider that is not being dragged must leave it to the one that is.
    if (m_dragging)
        closeValueTip();
}

double QvSlider::thumbOffset(int value, int min, int range, int track, bool vertical)
{
    // An empty range would divide by zero, so the thumb stays at the minimum. Vertical sliders
    // have their minimum at the bottom: value 3 of 0..10 on a track of 100 lies at 30, or at 70
    // from the top when vertical.
    const double along = range == 0 ? 0.0 : double(track) * double(value - min) / double(range);
    return vertical ? double(track) - along : along;
}

// The inverse of thumbOffset: on a vertical track of 100 with limits 0 and 10, offset 70 gives
// (100 - 70) / 100 * 10 = 3. Without any track the result is the minimum.
int QvSlider::valueAt(double offset, int min, int range, int track, bool vertical)
{
    if (track <= 0)
        return min;
    const double fraction = vertical ? (track - offset) / track : offset / track;
    return int(vb::roundBankers(fraction * range + min));
}

// The rail reaches 2 pixels beyond the thumb's centre at either end of its travel. A horizontal
// control of 100 x 20 with a thumb of 8 x 20 gets a rail from x = 2 to 98, while the centre moves
// between 4 and 96. std::nearbyint takes exact halves to the even number in the default rounding
// mode.
QRect QvSlider::railFor(QSize control, QSize thumb, bool vertical)
{
    const auto round = [](double v) { return int(std::nearbyint(v)); };
    if (vertical) {
        const int left = round((thumb.width() - 4) / 2.0);
        const int top = round(thumb.height() / 2.0 - 2);
        const int bottom = round(control.height() + top - thumb.height() + 4.0);
        return QRect(left, top, 4, bottom - top);
    }
    const int top = round((thumb.height() - 4) / 2.0);
    const int left = round(thumb.width() / 2.0 - 2);
    const int right = round(control.width() + left - thumb.width() + 4.0);
    return QRect(left, top, right - left, 4);
}

QRect QvSlider::thumbRect() const
{
    return QRect(QPoint(int(std::nearbyint(m_thumbPos.x())), int(std::nearbyint(m_thumbPos.y()))), m_thumb.size());
}

void QvSlider::changed(const char *key)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(key));
}

void QvSlider::setEnabledProperty(bool enabled)
{
    m_enabled = enabled;
    changed("Enabled");
}

// Both checks come before the first assignment, so a refused limit changes nothing. The last check
// differs: a span above 32767, such as -1 to 32767, raises overflow after the new limit is stored
// and announced.
void QvSlider::setMax(qint32 max)
{
    if (max <= m_min)
        throw QvRuntimeError::invalidPropertyValue();
    checkInt16(max);
    m_max = max;
    m_range = m_max - m_min;
    placeThumb(m_value);
    update();
    changed("Max");
    if (m_range > 32767)
        throw QvRuntimeError::overflow();
}

void QvSlider::setMin(qint32 min)
{
    if (min >= m_max)
        throw QvRuntimeError::invalidPropertyValue();
    checkInt16(min);
    m_min = min;
    // The value moves to the new minimum, with the events of setValue. m_min must be stored first,
    // because setValue checks against it. The old m_range does not matter here, since a value at
    // the minimum gets the same place for whatever range.
    setValue(m_min);
    m_range = m_max - m_min;
    placeThumb(m_value);
    update();
    changed("Min");
    if (m_range > 32767)
        throw QvRuntimeError::overflow();
}

void QvSlider::setValue(qint32 value)
{
    if (value > m_max || value < m_min)
        throw QvRuntimeError::invalidPropertyValue();
    m_value = value;
    // Change and the arrival events are raised just for a value that differs from the last
    // reported one, while PropertyChanged follows each accepted call.
    if (value != m_lastReported) {
        if (!m_dragging)
            placeThumb(value);
        update();
        // Stored before the signals, so a handler that sets the same value again does not raise
        // Change a second time.
        m_lastReported = value;
        Q_EMIT Change();
        if (m_value == m_max)
            Q_EMIT ArrivedLast();
        if (m_value == m_min)
            Q_EMIT ArrivedFirst();
    }
    changed("Value");
}

void QvSlider::setOrientation(sOrientationConstants orientation)
{
    // Has to precede the lookup, since thumbSeries picks the series from it.
    m_orientation = orientation;
    // A style without a thumb of the new orientation keeps the thumb it has.
    const QImage thumb = QvSkin::bitmap(thumbSeries(), int(m_style));
    if (!thumb.isNull())
        m_thumb = thumb;
    layOut();
    changed("Orientation");
}

void QvSlider::setRailStyle(sRailStyleConstants style)
{
    m_railStyle = style;
    layOut();
    changed("RailStyle");
}

void QvSlider::setShowValueTip(bool show)
{
    m_showValueTip = show;
    changed("ShowValueTip");
}

void QvSlider::setStyle(MnuStyle style)
{
    // require throws for an unknown style before anything is stored, so a failed call leaves the
    // old style and thumb.
    m_thumb = QvSkin::require(QvSkin::identifier(thumbSeries(), int(style)));
    m_style = style;
    layOut();
    changed("Style");
}

QvSkin::Series QvSlider::thumbSeries() const
{
    return isVertical() ? QvSkin::Series::SliderThumbVertical : QvSkin::Series::SliderThumbHorizontal;
}

bool QvSlider::pictureRail() const
{
    return !m_railPicture.isNull() && int(m_railStyle) == PictureRail;
}

int QvSlider::track() const
{
    return isVertical() ? height() - m_thumb.height() : width() - m_thumb.width();
}

void QvSlider::placeThumb(int value)
{
    const double along = thumbOffset(value, m_min, m_range, std::max(track(), 0), isVertical());
    if (isVertical())
        m_thumbPos.setY(along);
    else
        m_thumbPos.setX(along);
}

void QvSlider::layOut()
{
    // The size calls below can bring in resizeEvent, which calls layOut again; the flag stops that
    // inner run.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const QSize thumb = m_thumb.size();
    const QSize rail = m_railPicture.size();
    // The slider sizes itself across its track (and along it in picture-rail mode).
    setMinimumSize(0, 0);
    // Lifting the limits undoes the fixed size of an earlier layout, which would otherwise stay on
    // the other axis after a change of orientation.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The extra 4 pixels are a margin of 2 at each end; paintEvent draws the picture at offset 2
    // to match.
    if (pictureRail()) {
        if (isVertical())
            setFixedSize(std::max(thumb.width(), rail.width()), rail.height() + 4);
        else
            setFixedSize(rail.width() + 4, std::max(thumb.height(), rail.height()));
    } else if (isVertical()) {
        setFixedWidth(thumb.width());
        if (height() == 0)
            resize(width(), thumb.height());
    } else {
        setFixedHeight(thumb.height());
        if (width() == 0)
            resize(thumb.width(), height());
    }

    // Across the track the thumb is centred on a thicker rail picture: a thumb 9 high on a picture
    // 21 high sits at 6. In other cases it starts at 0.
    if (pictureRail() && !isVertical() && thumb.height() < rail.height())
        m_thumbPos.setY((rail.height() - thumb.height()) / 2.0);
    else if (pictureRail() && isVertical() && thumb.width() < rail.width())
        m_thumbPos.setX((rail.width() - thumb.width()) / 2.0);
    else if (isVertical())
        m_thumbPos.setX(0);
    else
        m_thumbPos.setY(0);
    placeThumb(m_value);
    update();
    m_layingOut = false;
}

void QvSlider::resizeEvent(QResizeEvent *)
{
    layOut();
}

QSize QvSlider::sizeHint() const
{
    return isVertical() ? QSize(m_thumb.width(), 100) : QSize(100, m_thumb.height());
}

void QvSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), vb::colorFromVb(m_backColor));
    if (int(m_railStyle) == PictureRail) {
        if (!m_railPicture.isNull()) {
            const QPoint at = isVertical() ? QPoint(int(std::nearbyint((width() - m_railPicture.width()) / 2.0)), 2)
                                           : QPoint(2, int(std::nearbyint((height() - m_railPicture.height()) / 2.0)));
            painter.drawImage(at, m_railPicture);
        }
    } else {
        drawEdge(painter, railRect(), edgeOf(int(m_railStyle)));
    }
    painter.drawImage(thumbRect().topLeft(), m_thumb);
}

void QvSlider::dragTo(QPointF pos)
{
    const int length = std::max(track(), 0);
    const bool vertical = isVertical();
    // m_grab is where the pointer holds the thumb. With a track of 100 and limits 0 and 10, a
    // pointer at 47 holding at 4 gives 43, which is value 4, and the thumb goes to 40.
    const double along = std::clamp(vertical ? pos.y() - m_grab.y() : pos.x() - m_grab.x(), 0.0, double(length));
    const int value = valueAt(along, m_min, m_range, length, vertical);
    // The thumb moves in steps: it goes back to where its value puts it.
    placeThumb(value);
    update();
    setValue(value);
    if (m_showValueTip)
        showValueTip();
}

void QvSlider::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    const QPointF pos = event->position();
    const QRectF thumb(m_thumbPos, QSizeF(m_thumb.size()));
    if (pos.x() >= thumb.left() && pos.x() < thumb.right() && pos.y() >= thumb.top() && pos.y() < thumb.bottom()) {
        // Remembering the hold point keeps the thumb from jumping when the first move arrives.
        m_grab = pos - m_thumbPos;
    } else {
        // A press beside the thumb brings the thumb's centre to the pointer at once.
        m_grab = QPointF(m_thumb.width() / 2.0, m_thumb.height() / 2.0);
        dragTo(pos);
    }
    if (m_showValueTip)
        showValueTip();
    short shift = QvVbInput::shiftState(event->modifiers());
    Q_EMIT MouseDown(shift);
}

void QvSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(event->position());
}

void QvSlider::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Click needs a left release inside the widget and comes before MouseUp, which is raised only
    // when a press has begun a drag.
    if (event->button() == Qt::LeftButton && pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() < height())
        Q_EMIT Click();
    if (m_dragging) {
        // Cleared before MouseUp so that a value set by its handler moves the thumb again.
        m_dragging = false;
        short shift = QvVbInput::shiftState(event->modifiers());
        Q_EMIT MouseUp(shift);
    }
    closeValueTip();
}

void QvSlider::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click starts no drag.
}

void QvSlider::showValueTip()
{
    QPointer<QLabel> &tip = valueTip();
    if (!tip) {
        tip = new QLabel;
        tip->setObjectName(QStringLiteral("frmValueTip"));
        tip->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        tip->setAttribute(Qt::WA_ShowWithoutActivating);
        tip->setAttribute(Qt::WA_TransparentForMouseEvents);
        tip->setAutoFillBackground(true);
        tip->setContentsMargins(0, 0, 0, 0);
        tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = tip->palette();
        palette.setColor(QPalette::Window, vb::colorFromVb(0x80000018));
        palette.setColor(QPalette::WindowText, vb::colorFromVb(0x80000008));
        tip->setPalette(palette);
    }
    const QString text = QString::number(m_value);
    const int textWidth = tip->fontMetrics().horizontalAdvance(text);
    const QPoint screen = mapToGlobal(QPoint(0, 0));
    const QRect thumb = thumbRect();
    const auto round = [](double v) { return int(std::nearbyint(v)); };
    QPoint at;
    // The tip is 4 pixels wider than its text and 15 high. It ends 2 pixels left of a vertical
    // thumb or 2 pixels above a horizontal one, and is about centred on the thumb along the other
    // axis.
    if (isVertical())
        at = QPoint(round(screen.x() + m_thumbPos.x() - textWidth - 6),
                    round(screen.y() + m_thumbPos.y() + (thumb.height() - kTipTextHeight - 4) / 2.0));
    else
        at = QPoint(round(screen.x() + m_thumbPos.x() + (thumb.width() - textWidth - 4) / 2.0),
                    round(screen.y() + m_thumbPos.y() - kTipTextHeight - 5));
    tip->setText(text);
    tip->setGeometry(QRect(at, QSize(textWidth + 4, kTipTextHeight + 3)));
    tip->show();
    tip->raise();
}

void QvSlider::closeValueTip()
{
    // Deleting null does nothing, so this may run with no tip open; the QPointer clears itself.
    delete valueTip().data();
}

void QvSlider::readProperties(const QvPropertyBag &bag)
{
    // Stored values come back as saved: no checks and no events.
    m_backColor = bag.read(QStringLiteral("BackColor"), 0xE0E0E0u).toUInt();
    m_enabled = bag.read(QStringLiteral("Enabled"), true).toBool();
    m_orientation = sOrientationConstants(bag.read(QStringLiteral("Orientation"), 0).toInt());
    m_railStyle = sRailStyleConstants(bag.read(QStringLiteral("RailStyle"), 3).toInt());
    m_showValueTip = bag.read(QStringLiteral("ShowValueTip"), true).toBool();
    m_min = bag.read(QStringLiteral("Min"), 0).toInt();
    m_max = bag.read(QStringLiteral("Max"), 10).toInt();
    m_value = bag.read(QStringLiteral("Value"), 0).toInt();
    // The thumb comes from the stored picture, not from Style; without one the current thumb
    // stays.
    const QImage thumb = bag.read(QStringLiteral("SliderIcon")).value<QImage>();
    if (!thumb.isNull())
        m_thumb = thumb;
    m_railPicture = bag.read(QStringLiteral("RailPicture")).value<QImage>();
    m_style = MnuStyle(bag.read(QStringLiteral("Style"), 0).toInt());
    m_range = m_max - m_min;
    layOut();
}

void QvSlider::writeProperties(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("BackColor"), m_backColor, 0xE0E0E0u);
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
    // Pictures have no default to compare with, so a null one is removed by hand; a bag used
    // before may still hold an old picture.
    if (m_thumb.isNull())
        bag.remove(QStringLiteral("SliderIcon"));
    else
        bag.write(QStringLiteral("SliderIcon"), m_thumb);
    bag.write(QStringLiteral("Orientation"), qint32(m_orientation), 0);
    if (m_railPicture.isNull())
        bag.remove(QStringLiteral("RailPicture"));
    else
        bag.write(QStringLiteral("RailPicture"), m_railPicture);
    bag.write(QStringLiteral("RailStyle"), qint32(m_railStyle), 3);
    bag.write(QStringLiteral("ShowValueTip"), m_showValueTip, true);
    bag.write(QStringLiteral("Min"), qint16(m_min), qint16(0));
    bag.write(QStringLiteral("Max"), qint16(m_max), qint16(10));
    bag.write(QStringLiteral("Value"), qint16(m_value), qint16(0));
    bag.write(QStringLiteral("Style"), qint32(m_style), 0);
}
