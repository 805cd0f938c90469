/*
 * Draws a glyph with a caption beside it and turns mouse, keyboard and hover input into VB-style
 * signals. drawLook() combines the current value, the skin and a look into one cell of a glyph
 * strip and keeps it in m_glyph, which paintEvent() draws. layOut() places the caption and must
 * run after each change of text or font. Qt's leave event is not used: mouse moves start the
 * m_hover timer, and hoverTick() detects that the pointer has gone. m_kind.optionBehaviour
 * switches between two sets of rules for geometry and for the order of signals and drawing.
 */
#include "controls/QvGlyphControl.h"

#include "core/VbColor.h"
#include "controls/QvGlyphStrips.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvVbInput.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

using namespace QvFormControl;

namespace {
// The caption's offsets from the glyph were laid out in twips, 15 to the pixel.
constexpr double kCaptionGap = 50.0 / 15.0;
constexpr double kCheckCaptionRaise = 100.0 / 15.0;
constexpr double kOptionCaptionRaise = 20.0 / 15.0;
// Used for both measuring and drawing, so the text fits the rectangle worked out in layOut(). An
// ampersand that marks a mnemonic is not counted in the width.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
} // namespace

QvGlyphControl::QvGlyphControl(const Kind &kind, QWidget *parent) : QWidget(parent), m_kind(kind), m_hover(this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the hover look would not
    // appear.
    setMouseTracking(true);
    m_hover.setInterval(HoverPollMs);
    connect(&m_hover, &QTimer::timeout, this, &QvGlyphControl::hoverTick);
    layOut();
    // Runs from the start, so a control created away from the pointer reports MouseOut once.
    m_hover.start();
}

void QvGlyphControl::changed(const char *key)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(key));
}

void QvGlyphControl::setCaption(const QString &caption)
{
    m_caption = caption;
    layOut();
    changed("Caption");
}

void QvGlyphControl::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
    changed("BackColor");
}

void QvGlyphControl::setForeColor(quint32 color)
{
    m_foreColor = color;
    update();
    changed("ForeColor");
}

void QvGlyphControl::setStyle(MnuStyle style)
{
    // Any value is kept. If it has no strip cell, drawLook() leaves the previous glyph in place.
    m_skin = style;
    drawLook(Look::Normal);
    changed("SkinIdx");
}

void QvGlyphControl::drawLook(Look look)
{
    if (!isEnabled()) {
        // While disabled, only a request for the normal look gets through, and it becomes the
        // disabled look. Hover and pressed requests are dropped.
        if (look != Look::Normal)
            return;
        look = Look::Disabled;
    }
    const int base = valueBase();
    // The looks of one value lie next to each other in the strip: with a base of 4, the look
    // numbered 1 is cell 5. A negative base means the value has no glyph.
    const QImage cell = base < 0 ? QImage() : QvGlyphStrips::cell(strip(int(m_skin)), m_kind.columns, base + int(look));
    if (cell.isNull())
        return; // no cell for this value or skin: the glyph stays as it was
    m_glyph = cell;
    m_cell = base + int(look);
    update();
}

void QvGlyphControl::layOut()
{
    const QFontMetricsF metrics(font());
    const QSizeF text(metrics.size(kTextFlags, m_caption).width(), metrics.height());
    const double box = m_kind.glyphBox;
    // Option controls centre the caption on the glyph and then raise it; the others use a fixed
    // raise whatever the text height. For a box of 16 and text 12 high, the top is 8 - 6 - 1.33 =
    // 0.67 for an option and 8 - 6.67 = 1.33 otherwise.
    const double top = m_kind.optionBehaviour ? box / 2 - text.height() / 2 - kOptionCaptionRaise
                                              : box / 2 - kCheckCaptionRaise;
    m_captionRect = QRectF(QPointF(box + kCaptionGap, top), text);
    // As high as the glyph, or as the caption where a larger font would otherwise be cut off.
    setFixedHeight(std::max(m_kind.glyphBox, int(std::ceil(m_captionRect.bottom()))));
    update();
}

QSize QvGlyphControl::sizeHint() const
{
    return QSize(int(std::ceil(m_captionRect.right())) + 2, height());
}

bool QvGlyphControl::inside(QPointF pos) const
{
    // Both edges count as inside.
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
}

// Gives the position passed on to the mouse signals. Points on the caption collapse to its top
// left corner, and on an option control points on the glyph collapse to (0, 0). Other points keep
// their own coordinates.
QPointF QvGlyphControl::reported(QPointF pos) const
{
    if (m_captionRect.contains(pos))
        return m_captionRect.topLeft();
    if (m_kind.optionBehaviour && QRectF(0, 0, m_kind.glyphBox, m_kind.glyphBox).contains(pos))
        return QPointF(0, 0);
    return pos;
}

void QvGlyphControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), vb::colorFromVb(m_backColor));
    if (!m_glyph.isNull())
        painter.drawImage(QPoint(0, 0), m_glyph);
    painter.setFont(font());
    painter.setPen(vb::colorFromVb(isEnabled() ? m_foreColor : DisabledCaptionColor));
    painter.drawText(m_captionRect, kTextFlags, m_caption);
}

void QvGlyphControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Asking for the normal look serves both directions, since drawLook() turns it into the
        // disabled one when needed. The extra update() is for the caption colour, because
        // drawLook() returns without repainting when there is no cell.
        drawLook(Look::Normal);
        update();
    } else if (event->type() == QEvent::FontChange) {
        layOut();
        changed("Font");
    }
    QWidget::changeEvent(event);
}

void QvGlyphControl::mousePressEvent(QMouseEvent *event)
{
    drawLook(Look::Pressed);
    // Every button gives the pressed look and MouseDown, but only the left one prepares a click.
    m_clickArmed = event->button() == Qt::LeftButton;
    const QPointF pos = reported(event->position());
    short button = QvVbInput::button(event);
    short shift = QvVbInput::shiftState(event->modifiers());
    float x = float(pos.x());
    float y = float(pos.y());
    Q_EMIT MouseDown(button, shift, x, y);
}

void QvGlyphControl::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is no new press: one Click per double click.
    m_clickArmed = false;
}

void QvGlyphControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Decided before MouseUp is sent, from the true position and not the reported one. A release
    // outside the control gives MouseUp without a click.
    const bool clicks = m_clickArmed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    const QPointF pos = reported(event->position());
    short button = QvVbInput::button(event);
    short shift = QvVbInput::shiftState(event->modifiers());
    float x = float(pos.x());
    float y = float(pos.y());
    // A handler may delete the control, so the guard is tested before any member is used again.
    QPointer<QvGlyphControl> alive(this);
    Q_EMIT MouseUp(button, shift, x, y);
    if (clicks && alive)
        click();
}

void QvGlyphControl::click()
{
    QPointer<QvGlyphControl> alive(this);
    // Handlers of Click still see the old value. applyClick() runs after them, and drawLook() then
    // picks the cell for the value it leaves.
    Q_EMIT Click();
    if (!alive)
        return;
    applyClick();
    drawLook(Look::Normal);
}

void QvGlyphControl::mouseMoveEvent(QMouseEvent *event)
{
    // hoverTick() stops the timer once the pointer has left, so each move starts it again.
    m_hover.start();
    const QPointF pos = reported(event->position());
    short button = QvVbInput::buttons(event->buttons());
    short shift = QvVbInput::shiftState(event->modifiers());
    float x = float(pos.x());
    float y = float(pos.y());
    // Exactly the left button held shows the pressed look, anything else the hover look.
    const Look look = button == 1 ? Look::Pressed : Look::Hover;
    // Option controls send nothing for moves outside and send the signal before changing the look.
    // The others change the look first and send MouseMove even from outside, as during a drag with
    // the button held.
    if (m_kind.optionBehaviour) {
        if (!inside(pos))
            return;
        QPointer<QvGlyphControl> alive(this);
        Q_EMIT MouseMove(button, shift, x, y);
        if (alive)
            drawLook(look);
        return;
    }
    if (inside(pos))
        drawLook(look);
    Q_EMIT MouseMove(button, shift, x, y);
}

void QvGlyphControl::hoverTick()
{
    if (inside(QPointF(mapFromGlobal(QCursor::pos()))))
        return;
    // Stopping here limits MouseOut to one per departure; the next move rearms it.
    m_hover.stop();
    if (m_kind.optionBehaviour) {
        QPointer<QvGlyphControl> alive(this);
        Q_EMIT MouseOut();
        if (alive)
            drawLook(Look::Normal);
        return;
    }
    // The signal comes last in this branch, so no guard is needed: nothing touches the control
    // after it.
    drawLook(Look::Normal);
    Q_EMIT MouseOut();
}

void QvGlyphControl::keyPressEvent(QKeyEvent *event)
{
    short code = QvVbInput::keyCode(event);
    short shift = QvVbInput::shiftState(event->modifiers());
    QPointer<QvGlyphControl> alive(this);
    Q_EMIT KeyDown(code, shift);
    // KeyPress follows KeyDown only for keys that produce text: a plain "a" sends 97, an arrow key
    // sends none. Only the first UTF-16 unit is passed on.
    if (alive && !event->text().isEmpty()) {
        short ascii = short(event->text().at(0).unicode());
        Q_EMIT KeyPress(ascii);
    }
    // Keys change nothing here; the window still sees them (default and cancel buttons).
    event->ignore();
}

void QvGlyphControl::keyReleaseEvent(QKeyEvent *event)
{
    short code = QvVbInput::keyCode(event);
    short shift = QvVbInput::shiftState(event->modifiers());
    Q_EMIT KeyUp(code, shift);
    event->ignore();
}

void QvGlyphControl::readProperties(const QvPropertyBag &bag)
{
    // The value is read first because drawLook() needs it to choose the cell.
    readValue(bag);
    m_caption = bag.read(QStringLiteral("Caption"), objectName()).toString();
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    // The font is set only if one was stored. Otherwise the control goes on inheriting its font,
    // and writeProperties() relies on that difference.
    const QVariant font = bag.read(QStringLiteral("Font"));
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    m_backColor = bag.read(QStringLiteral("BackColor"), 0xE0E0E0u).toUInt();
    m_foreColor = bag.read(QStringLiteral("ForeColor"), 0u).toUInt();
    m_skin = MnuStyle(bag.read(QStringLiteral("SkinIdx"), 0).toInt());
    // setEnabled() and setFont() may already have run changeEvent() with the old skin, so layout
    // and glyph are settled here once everything is read.
    layOut();
    drawLook(Look::Normal);
}

void QvGlyphControl::writeProperties(QvPropertyBag &bag) const
{
    // The font is the host's unless it was set on this control.
    if (testAttribute(Qt::WA_SetFont))
        bag.write(QStringLiteral("Font"), font());
    else
        bag.remove(QStringLiteral("Font"));
    writeValue(bag);
    // The default is the object name, as in readProperties(). The defaults in both methods must
    // change together.
    bag.write(QStringLiteral("Caption"), m_caption, objectName());
    bag.write(QStringLiteral("Enabled"), Enabled(), true);
    bag.write(QStringLiteral("BackColor"), m_backColor, 0xE0E0E0u);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0u);
    bag.write(QStringLiteral("SkinIdx"), qint16(m_skin), qint16(0));
}
