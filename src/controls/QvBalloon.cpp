/*
 * Shows one tooltip balloon at a time for the whole program. request creates a hidden balloon that
 * measures its contents and starts a timer; tick then shows it through place if the mouse is still
 * over the anchor, and closes it once the mouse has left. place fixes m_boxTop and m_pointer, from
 * which outline derives the shape shared by the mask and the painting. The current balloon sits in
 * a static QPointer, and closeCurrent is what disposes of it.
 */
#include "controls/QvBalloon.h"

#include "core/VbColor.h"
#include "core/VbRound.h"
#include "controls/QvBalloonPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <array>

namespace {

QPointer<QvBalloon> &currentBalloon()
{
    // A QPointer turns null by itself if the balloon is destroyed some other way, so no dangling
    // pointer remains.
    static QPointer<QvBalloon> balloon;
    return balloon;
}

// Measures of the balloon's contents, in pixels.
constexpr QPoint kIconAt(8, 6);
constexpr int kIconSize = 16;
// The icon ends at 8 + 16 = 24, which leaves 7 pixels before the title.
constexpr int kTitleLeft = 31;
constexpr QPoint kTipAt(10, 30);
constexpr int kBoxMarginX = 20;      // box width = tip width + this
constexpr int kBoxMarginY = 30 + 8;  // box height = tip height + this
constexpr int kShadowOffset = 2;
constexpr QColor kShadowColor(0x40, 0x40, 0x40, 100);

QImage drawIcon(int index)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps it inside the 16 by
    // 16 image.
    const QRectF disc(0.5, 0.5, 15, 15);
    QString glyph;
    switch (index) {
    case 0: { // exclamation: a yellow triangle
        const QPolygonF triangle({QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)});
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(255, 208, 40));
        p.drawPolygon(triangle);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 3, 16, 13), Qt::AlignCenter, QStringLiteral("!"));
        return image;
    }
    // This case and the next only choose colours and a letter; the shared code after the switch
    // draws the disc. The other cases finish their own picture and return.
    case 1:
        p.setPen(QPen(QColor(20, 70, 160), 1));
        p.setBrush(QColor(70, 130, 220));
        glyph = QStringLiteral("?");
        break;
    case 2:
        p.setPen(QPen(QColor(20, 70, 160), 1));
        p.setBrush(QColor(40, 110, 210));
        glyph = QStringLiteral("i");
        break;
    default: // critical: a red disc with a white cross
        p.setPen(QPen(QColor(130, 0, 0), 1));
        p.setBrush(QColor(215, 30, 30));
        p.drawEllipse(disc);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        return image;
    }
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
    return image;
}

} // namespace

QImage QvBalloon::icon(int index)
{
    // Drawn once, on the first call, which must come after the application object exists because
    // text is painted. An index outside 0 to 3 yields a null image.
    static const std::array<QImage, 4> icons = {drawIcon(0), drawIcon(1), drawIcon(2), drawIcon(3)};
    return index >= 0 && index < int(icons.size()) ? icons[std::size_t(index)] : QImage();
}

QvBalloon *QvBalloon::current()
{
    return currentBalloon();
}

void QvBalloon::closeCurrent()
{
    QPointer<QvBalloon> &balloon = currentBalloon();
    if (!balloon)
        return;
    QvBalloon *old = balloon;
    // The shared pointer is cleared first, so current() no longer returns a balloon that is on its
    // way out.
    balloon = nullptr;
    old->m_timer.stop();
    old->hide();
    // Deletion is deferred because tick calls this from within the balloon's own timer slot.
    old->deleteLater();
}

void QvBalloon::request(const QvBalloonState &state)
{
    if (QvBalloon *shown = current()) {
        const QvBalloonState &old = shown->m_state;
        // A repeated request for the same anchor and texts leaves the balloon and its timer
        // running, so it does not restart the delay. Font, colours and icon are not compared.
        if (old.anchor == state.anchor && old.anchoredToNothing == state.anchoredToNothing
            && old.titleText == state.titleText && old.tipText == state.tipText)
            return;
        // A newer message replaces the one on screen.
        closeCurrent();
    }
    // The balloon has no parent and is not visible yet; its own timer decides whether it ever
    // appears.
    currentBalloon() = new QvBalloon(state);
}

QWidget *QvBalloon::widgetAt(QPoint globalPos)
{
    QWidget *widget = QApplication::widgetAt(globalPos);
    // A disabled widget is represented by its nearest enabled ancestor: over a disabled button in
    // an enabled frame the result is the frame. It is null when there is none.
    while (widget && !widget->isEnabled())
        widget = widget->parentWidget();
    return widget;
}

QvBalloon::QvBalloon(const QvBalloonState &state) : QWidget(nullptr), m_state(state), m_timer(this)
{
    setObjectName(QStringLiteral("frmToolTip"));
    m_timer.setObjectName(QStringLiteral("tmrToolTip"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);

    m_tipFont = QFont(state.fontName);
    // A size of zero or less keeps the font's default size, as Qt accepts only positive point
    // sizes.
    if (state.fontSize > 0)
        m_tipFont.setPointSizeF(state.fontSize);
    m_titleFont = m_tipFont;
    m_titleFont.setBold(true);

    // The box fits the tip text and the title, which sits beside the icon, centred on it.
    const QFontMetrics tipMetrics(m_tipFont);
    // No wrap flag is given, so lines break only where the text itself has a line break, and the
    // empty rectangle sets no limit.
    QSize tipSize = tipMetrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::TextExpandTabs, state.tipText).size();
    // An empty tip still takes up one line, which also keeps the box height above zero for the
    // division in paintEvent.
    tipSize.setHeight(std::max(tipSize.height(), tipMetrics.height()));
    m_tipRect = QRect(kTipAt, tipSize);
    const QFontMetrics titleMetrics(m_titleFont);
    const int titleHeight = titleMetrics.height();
    // A title taller than the icon starts above it: with height 20 the top is 6 + (16 - 20) / 2 =
    // 4.
    m_titleRect = QRect(kTitleLeft, kIconAt.y() + (kIconSize - titleHeight) / 2,
                        titleMetrics.horizontalAdvance(state.titleText) + 1, titleHeight);
    // The wider of the two texts decides. A tip of 100 needs 120; a title advancing 150 has its
    // right edge at 181 and needs 191, so the box becomes 191 wide.
    m_box = QSize(std::max(tipSize.width() + kBoxMarginX, m_titleRect.right() + kTipAt.x()),
                  tipSize.height() + kBoxMarginY);
    m_pointer = QvBalloonPlacement::initialPointer(m_box);
    // Just large enough for the box, the triangle (above or below it) and the shadow, so that the
    // pointer, 5 pixels beside the triangle's tip, is never over the balloon itself.
    resize(m_box.width() + 1 + kShadowOffset, m_box.height() + 17 + kShadowOffset);

    // The first interval is the delay before showing; tick then switches to the polling interval.
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &QvBalloon::tick);
    m_timer.start();
}

bool QvBalloon::anchorUnder(QPoint globalPos) const
{
    QWidget *under = widgetAt(globalPos);
    if (m_state.anchoredToNothing)
        return under == nullptr;
    // The null test matters: without it, a missing anchor would match a mouse that is over no
    // widget.
    return m_state.anchor && under == m_state.anchor;
}

void QvBalloon::tick()
{
    m_timer.setInterval(PollMs);
    // This check comes before showing, so a mouse that leaves during the delay means the balloon
    // never appears.
    if (!anchorUnder(QCursor::pos())) {
        if (current() == this)
            closeCurrent();
        return;
    }
    // Placed only once, so the balloon stays put while the mouse moves about within the anchor.
    if (!m_placed) {
        m_placed = true;
        place();
    }
}

QPainterPath QvBalloon::outline() const
{
    QPainterPath box;
    box.addRoundedRect(QRectF(0, m_boxTop, m_box.width() + 1, m_box.height() + 1), 6.5, 6.5);
    QPainterPath pointer;
    pointer.addPolygon(QPolygonF(m_pointer));
    pointer.closeSubpath();
    // Uniting the two shapes removes the line between box and triangle, giving one continuous
    // border.
    return box.united(pointer);
}

void QvBalloon::place()
{
    const QPoint mouse = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QvBalloonPlacement placement = QvBalloonPlacement::place(mouse, screen ? screen->geometry() : QRect(), m_box);
    m_boxTop = placement.boxTop;
    m_pointer = placement.pointer;
    // outline reads m_boxTop and m_pointer, so it must come after both are set.
    const QPainterPath shape = outline();
    const QRegion region(shape.toFillPolygon().toPolygon());
    // The mask includes the shifted copy; without it the shadow would be cut off.
    setMask(region.united(region.translated(kShadowOffset, kShadowOffset)));
    move(placement.topLeft);
    show();
    raise();
}

void QvBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPainterPath shape = outline();
    // The shadow goes first so that the body covers all but its offset rim.
    painter.fillPath(shape.translated(kShadowOffset, kShadowOffset), kShadowColor);

    // A vertical gradient from the back colour: each row brighter by `step` until the offset
    // reaches 255, then darker again.
    const QColor base = vb::colorFromVb(m_state.backColor);
    painter.save();
    // The gradient lines run the full width, and the clip confines them to the rounded box and
    // triangle.
    painter.setClipPath(shape);
    painter.fillPath(shape, base);
    // A box 62 high gives 155 / 31 = 5 per row. Above a height of 620 the quotient is below one
    // half and rounds to 0, which leaves the plain back colour.
    int step = int(vb::roundBankers(155.0 / (m_box.height() / 2.0)));
    int offset = step;
    QColor row = base;
    // The extra rows cover the triangle, which reaches beyond the box height.
    for (int y = 0; y <= m_box.height() + 15; ++y) {
        painter.setPen(row);
        painter.drawLine(0, y, m_box.width(), y);
        // For a step of 5 the offset reaches 255 at y = 50, so the following row uses 250. The
        // clamp below keeps each channel valid on the way.
        if (offset >= 255 || offset <= 0)
            step = -step;
        offset += step;
        const auto lift = [offset](int c) { return std::clamp(c + offset, 0, 255); };
        row = QColor(lift(base.red()), lift(base.green()), lift(base.blue()));
    }
    // Ends the clip before the border is drawn, as it would cut away the outer half of the pen.
    painter.restore();

    // The icon and text positions were measured from the top of the box, which moves down when the
    // triangle is above it.
    const int dy = m_boxTop;
    if (m_state.icon >= 0 && m_state.icon <= 3)
        painter.drawImage(kIconAt + QPoint(0, dy), icon(m_state.icon));
    painter.setFont(m_titleFont);
    painter.setPen(vb::colorFromVb(m_state.titleColor));
    painter.drawText(m_titleRect.translated(0, dy), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_state.titleText);
    painter.setFont(m_tipFont);
    painter.setPen(vb::colorFromVb(m_state.tipColor));
    painter.drawText(m_tipRect.translated(0, dy), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, m_state.tipText);

    // The outline is black whatever the frame colour.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
