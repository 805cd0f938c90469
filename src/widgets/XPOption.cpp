/*
 * Drives the look of a small two-state control from mouse events and a polling timer. The
 * constructor paints the pictures once; afterwards the handlers only swap the pixmap on a child
 * label according to the value. A press suspends the hover look until the release flips the value,
 * offers it to ValueChanged and keeps what the handlers leave in it. Saving and loading the design
 * properties rely on the same defaults, so a value left out on saving is restored by its default.
 */
#include "widgets/XPOption.h"

#include "core/Twips.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

const QString kXPOptionDefaultCaption = QStringLiteral("XP Check Box");
constexpr int kPictureHeight = 390;

// The six state pictures, drawn here: a round mark whose ring follows the state and whose dot
// shows the value.
QPixmap drawMark(const QColor &ring, const QColor &fill, bool set)
{
    const int size = tw(195);
    QPixmap mark(size, size);
    // A new QPixmap has undefined contents; white also matches the control's own background.
    mark.fill(Qt::white);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ring, 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the one-pixel pen, which is centred on the outline, wholly inside
    // the pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    if (set) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(33, 161, 33));
        // The dot is centred by halving what remains: with a size of 13 it is 5.46 wide and starts
        // at 3.77.
        const double dot = size * 0.42;
        painter.drawEllipse(QRectF((size - dot) / 2, (size - dot) / 2, dot, dot));
    }
    return mark;
}

} // namespace

XPOption::XPOption(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XPOption"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hover look would never
    // start.
    setMouseTracking(true);

    const QColor ring(28, 81, 128), hot(248, 179, 48), down(176, 176, 167);
    imgNone = drawMark(ring, QColor(245, 245, 240), false);
    imgOver = drawMark(hot, QColor(255, 255, 255), false);
    imgDown = drawMark(ring, down, false);
    imgChecked = drawMark(ring, QColor(245, 245, 240), true);
    imgCheckedOver = drawMark(hot, QColor(255, 255, 255), true);
    imgCheckedDown = drawMark(ring, down, true);

    imgCheckBox = new QLabel(this);
    imgCheckBox->setObjectName(QStringLiteral("imgCheckBox"));
    imgCheckBox->setGeometry(0, 0, tw(195), tw(195));
    // Mouse events over the mark pass to the control itself, whose handlers do all the work; the
    // caption and focus frame do the same.
    imgCheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgCheckBox->setPixmap(imgNone);

    Label1 = new QLabel(QStringLiteral("XP Option Button"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->move(tw(240), 0);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setStyleSheet(QStringLiteral("border: 1px dotted grey; background: transparent;"));
    Shape1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &XPOption::Timer1_Timer);

    // Replaces the text given to the label above, so a new control starts with the caption that
    // WriteProperties leaves out.
    setCaption(kXPOptionDefaultCaption);
    // The control is always as high as its state pictures.
    setFixedHeight(tw(kPictureHeight));
}

QString XPOption::Caption() const
{
    return Label1->text();
}

void XPOption::setCaption(const QString &caption)
{
    Label1->setText(caption);
    Label1->adjustSize();
}

void XPOption::setEnabled_(bool enabled)
{
    setEnabled(enabled);
    // The caption greys with the control.
    Label1->setEnabled(enabled);
}

// Shows the resting picture even under the pointer, and does not raise ValueChanged.
void XPOption::setValue(bool value)
{
    m_value = value;
    imgCheckBox->setPixmap(m_value ? imgChecked : imgNone);
}

QFont XPOption::Font() const
{
    return Label1->font();
}

void XPOption::setFont_(const QFont &font)
{
    Label1->setFont(font);
    Label1->adjustSize();
}

QFont XPOption::hostFont() const
{
    return parentWidget() ? parentWidget()->window()->font() : QWidget::font();
}

QVariantMap XPOption::WriteProperties() const
{
    QVariantMap properties;
    if (Caption() != kXPOptionDefaultCaption)
        properties.insert(QStringLiteral("Caption"), Caption());
    if (!Enabled())
        properties.insert(QStringLiteral("Enabled"), false);
    if (m_value)
        properties.insert(QStringLiteral("Value"), true);
    // A font equal to the host window's is left out, so on loading the control takes the font its
    // host has then.
    if (Font() != hostFont())
        properties.insert(QStringLiteral("Font"), Font().toString());
    return properties;
}

void XPOption::ReadProperties(const QVariantMap &properties)
{
    setCaption(properties.value(QStringLiteral("Caption"), kXPOptionDefaultCaption).toString());
    setEnabled_(properties.value(QStringLiteral("Enabled"), true).toBool());
    setValue(properties.value(QStringLiteral("Value"), false).toBool());
    QFont font = hostFont();
    if (properties.contains(QStringLiteral("Font")))
        font.fromString(properties.value(QStringLiteral("Font")).toString());
    setFont_(font);
}

void XPOption::showState(const QPixmap &unset, const QPixmap &set)
{
    imgCheckBox->setPixmap(m_value ? set : unset);
}

void XPOption::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    showState(imgDown, imgCheckedDown);
    event->accept();
}

void XPOption::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        showState(imgOver, imgCheckedOver);
        // Each move renews the position and restarts the 50 ms interval. Once the pointer has
        // left, no more moves arrive, so the next tick sees a different position and ends the
        // highlight.
        m_lastCursor = QCursor::pos();
        Timer1->start();
    }
    event->accept();
}

void XPOption::Timer1_Timer()
{
    // The timer keeps running through a press, so a tick must not replace the pressed picture.
    if (m_pressed)
        return;
    if (QCursor::pos() != m_lastCursor) {
        showState(imgNone, imgChecked);
        Timer1->stop();
    }
}

void XPOption::mouseReleaseEvent(QMouseEvent *event)
{
    // A release anywhere, even outside the control, completes the click.
    m_value = !m_value;
    m_pressed = false;
    // Handlers get a local copy by reference, while Value() already gives the toggled value. If
    // false became true and a handler sets the reference back to false, the control stays unset.
    // The copy is stored last, so it also overrides a setValue made inside a handler.
    bool value = m_value;
    Q_EMIT ValueChanged(value);
    m_value = value;
    showState(imgNone, imgChecked);
    event->accept();
}

void XPOption::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // At least one pixel, as two twips may convert to zero. The frame is measured anew on each
    // focus gain, so it fits the current caption and font: with a margin of 1, a 60 by 13 label
    // gets a 62 by 15 frame.
    const int margin = qMax(1, tw(2));
    Shape1->setGeometry(Label1->geometry().adjusted(-margin, -margin, margin, margin));
    Shape1->show();
}

void XPOption::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Shape1->hide();
}
