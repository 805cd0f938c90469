/*
 * Shows a frameless notice window made of label items, fades it in and closes it by a single-shot
 * timer. Show() places the window, then starts the fade and the timer; when the timer runs out,
 * the notice either waits on under the pointer or goes to Close(). Until SetPopupPos() is called,
 * by the program or by a drag, the position is worked out from a corner point, so a change of size
 * moves the top-left and keeps the bottom-right. The items are plain child widgets, found by
 * searching the children, with no list beside them.
 */
#include "platform/xtp/PopupControl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace xtp {

PopupItem::PopupItem(const QRect &place, const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setGeometry(place);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This is the item's own flag setter, which hides the QLabel function of the same name: 0
    // turns word wrap off and does not choose a Qt text format.
    setTextFormat(0);
}

void PopupItem::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void PopupItem::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void PopupItem::setBackColor(const QColor &color)
{
    m_back = color;
    update();
}

void PopupItem::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void PopupItem::setTextFormat(int flags)
{
    setWordWrap((flags & WordBreak) != 0);
}

void PopupItem::paintEvent(QPaintEvent *event)
{
    // The painter lives inside this block so that it has ended before QLabel opens its own on the
    // same widget; the fill comes first because the text must lie on top of it.
    if (m_back.isValid() || m_border.isValid()) {
        QPainter painter(this);
        painter.setPen(m_border.isValid() ? QPen(m_border) : Qt::NoPen);
        painter.setBrush(m_back.isValid() ? QBrush(m_back) : Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLabel::paintEvent(event);
}

PopupControl::PopupControl(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_closeTimer(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &PopupControl::closeUnlessPointedAt);
    resize(270, 100);
}

PopupItem *PopupControl::AddItem(int left, int top, int right, int bottom, const QString &caption)
{
    // The right and bottom edges are exclusive, while a QRect built from two points includes both:
    // left 10 and right 110 give the columns 10 to 109, a width of 100.
    auto *item = new PopupItem(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), caption, this);
    item->show();
    return item;
}

void PopupControl::RemoveAllItems()
{
    // items() returns a separate list, so deleting the children does not disturb the loop.
    for (PopupItem *item : items())
        delete item;
}

QList<PopupItem *> PopupControl::items() const
{
    return findChildren<PopupItem *>(Qt::FindDirectChildrenOnly);
}

void PopupControl::SetPopupSize(int width, int height)
{
    // The corner is taken before the resize because its last fallback depends on the present size.
    // A window already placed keeps its top-left instead and grows to the right and down.
    const QPoint bottomRight = m_placed ? QPoint() : corner();
    resize(width, height);
    if (!m_placed)
        move(bottomRight - QPoint(width, height));
}

void PopupControl::SetPopupPos(const QPoint &topLeft)
{
    m_placed = true;
    move(topLeft);
}

QPoint PopupControl::popupPos() const
{
    return m_placed ? pos() : corner() - QPoint(width(), height());
}

QPoint PopupControl::corner() const
{
    // The notice belongs to the window that owns it: it stands in that window's corner, on the
    // screen that window is on, so that the person sees it where they are working.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        const QScreen *screen = owner->screen();
        // The part of the owner on its screen counts: an owner hanging over the edge still gets a
        // visible notice, and one wholly outside leaves an empty area and falls through to the
        // primary screen.
        QRect area = owner->frameGeometry();
        if (screen)
            area &= screen->availableGeometry();
        if (!area.isEmpty())
            return area.bottomRight() + QPoint(1, 1);
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    // QRect::bottomRight() is the last pixel inside, so one is added: an area of 1920 by 1040 at
    // the origin gives (1920, 1040), and a 270 by 100 notice stands at (1650, 940). Without a
    // screen the window's own size is returned, which puts it at (0, 0).
    return screen ? screen->availableGeometry().bottomRight() + QPoint(1, 1) : QPoint(width(), height());
}

int PopupControl::readingTime() const
{
    qsizetype characters = 0;
    // Items without word wrap add no time, and simplified() keeps runs of blanks and line breaks
    // from counting. 40 characters give 6000 ms; from 200 on it stays at 30000 ms.
    for (const PopupItem *item : items()) {
        if (item->wordWrap())
            characters += item->text().simplified().size();
    }
    // A very long text (the collected reminders) still goes after half a minute.
    return int(qMin<qsizetype>(characters, 200)) * ReadingPerCharacter;
}

void PopupControl::Show()
{
    if (!m_placed)
        move(popupPos());
    // A higher value is more opaque: 255 gives 1.0 and 51 gives 0.2.
    const qreal opacity = qBound(0, Transparency, 255) / 255.0;
    // Ends a fade still running from an earlier Show(); the QPointer is null once a finished fade
    // has deleted itself.
    delete m_fade;
    if (AnimateDelay > 0) {
        m_fade = new QVariantAnimation(this);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(opacity);
        m_fade->setDuration(AnimateDelay);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setWindowOpacity(value.toReal()); });
        // Set before show(), or the window would flash up at its former opacity.
        setWindowOpacity(0.0);
        m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setWindowOpacity(opacity);
    }
    m_state = Showing;
    show();
    raise();
    // With the defaults and 40 wrapped characters this is 256 + 6000 ms; with 5 characters the
    // reading time of 750 loses to ShowDelay, giving 256 + 1300. Starting a running timer restarts
    // it, so a repeated Show() gets its full time.
    m_closeTimer->start(qMax(0, AnimateDelay) + std::max({0, ShowDelay, readingTime()}));
}

void PopupControl::closeUnlessPointedAt()
{
    // A notice being read, the pointer resting on it, stays while it rests there and its display
    // time after.
    if (isVisible() && frameGeometry().contains(QCursor::pos())) {
        m_closeTimer->start(qMax(0, ShowDelay));
        return;
    }
    Close();
}

void PopupControl::Close()
{
    // Without this, closing early would leave a timeout pending. The window is hidden and its
    // items stay, so it can be shown again.
    m_closeTimer->stop();
    delete m_fade;
    m_state = Closed;
    hide();
}

void PopupControl::mousePressEvent(QMouseEvent *event)
{
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

// Dragging goes through SetPopupPos(), so the window counts as placed afterwards and later calls
// of Show() and SetPopupSize() leave it where the user put it.
void PopupControl::mouseMoveEvent(QMouseEvent *event)
{
    if (AllowMove && (event->buttons() & Qt::LeftButton))
        SetPopupPos(event->globalPosition().toPoint() - m_dragOffset);
}

void PopupControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace xtp
