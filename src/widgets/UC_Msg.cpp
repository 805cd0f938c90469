/*
 * Draws a notice panel and fades the window around it. A scheme chosen by number supplies the
 * colours and title strip; layOut places the parts, then paintBody renders the body as a pixmap.
 * Fading rests on a shared level and direction: MakeVisible, MakeInVisible or the setters fill
 * them, updateTimer starts or stops the timer to suit, and each tick applies the level and moves
 * it on until an end is reached. Mouse events on the watched parts leave as signals in twips.
 */
#include "widgets/UC_Msg.h"

#include "controls/QvVbInput.h"
#include "core/Twips.h"
#include "widgets/WindowHelpers.h"

#include <QBuffer>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

const QString kDefaultCaption = QStringLiteral("Some text");
// Sets the panel's width as well, because layOut forces the panel to the width of its title strip.
constexpr int kTitleWidth = 270;
constexpr int kTitleHeight = 26;

// The title strips of the three schemes: drawn here, a band in the scheme's frame colour with a
// lighter top edge.
QPixmap drawTitle(const QColor &dark, const QColor &light)
{
    QPixmap strip(kTitleWidth, kTitleHeight);
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, 0, kTitleHeight);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.fillRect(strip.rect(), gradient);
    painter.setPen(light.lighter(120));
    painter.drawLine(0, 0, kTitleWidth, 0);
    painter.setPen(dark.darker(130));
    painter.drawLine(0, kTitleHeight - 1, kTitleWidth, kTitleHeight - 1);
    return strip;
}

QPixmap defaultIcon()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(42, 141, 200));
    painter.setPen(QColor(0, 0, 128));
    painter.drawEllipse(2, 2, 28, 28);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(16, 14, 16, 24);
    painter.drawPoint(16, 9);
    return icon;
}

} // namespace

// The strips are made before schemeOf, which stores a pointer to one of them, and the parts before
// layOut, which moves them. layOut is called outright because Qt holds back the resize event of a
// hidden widget.
UC_Msg::UC_Msg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UC_Msg"));
    Top_Blue = drawTitle(QColor(0, 0, 128), QColor(120, 160, 230));
    Top_Silver = drawTitle(QColor(75, 75, 111), QColor(200, 200, 215));
    Top_Olive = drawTitle(QColor(63, 93, 56), QColor(170, 190, 130));

    Pic_top = new QLabel(this);
    Pic_top->setObjectName(QStringLiteral("Pic_top"));
    Pic1 = new QWidget(this);
    Pic1->setObjectName(QStringLiteral("Pic1"));
    Pic1->setAutoFillBackground(true);
    Pic_Image = new QLabel(Pic1);
    Pic_Image->setObjectName(QStringLiteral("Pic_Image"));
    Lbl_Caption = new QLabel(kDefaultCaption, Pic1);
    Lbl_Caption->setObjectName(QStringLiteral("Lbl_Caption"));
    Lbl_Caption->setWordWrap(true);
    Lbl_Caption->setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget *part : {static_cast<QWidget *>(Pic_top), Pic1, static_cast<QWidget *>(Lbl_Caption)})
        part->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &UC_Msg::Timer1_Timer);

    setPicture(QPixmap());
    schemeOf(0, this, &m_scheme);
    Pic_top->setPixmap(*m_scheme.title);
    Pic_top->setGeometry(0, 0, m_scheme.title->width(), m_scheme.title->height());
    Pic1->setGeometry(0, Pic_top->height(), Pic_top->width(), tw(1200));
    resize(Pic1->width(), Pic_top->height() + Pic1->height());
    layOut();
}

// Fills scheme for 0 to 2; for other numbers it returns false and leaves scheme untouched. The
// title is a pointer into panel, so a scheme must not outlive the panel it came from.
bool UC_Msg::schemeOf(qint32 appearance, const UC_Msg *panel, Scheme *scheme)
{
    switch (appearance) {
    case 0: *scheme = {QColor(214, 231, 252), QColor(168, 196, 238), QColor(0, 0, 128), &panel->Top_Blue}; return true;
    case 1: *scheme = {QColor(232, 234, 242), QColor(180, 179, 205), QColor(75, 75, 111), &panel->Top_Silver}; return true;
    case 2: *scheme = {QColor(232, 238, 205), QColor(192, 206, 154), QColor(63, 93, 56), &panel->Top_Olive}; return true;
    default: return false;
    }
}

void UC_Msg::MouseOut(qint16 button, qint16 shift, float x, float y)
{
    Q_EMIT MouseOutRaised(button, shift, x, y);
}

QString UC_Msg::Caption() const
{
    return Lbl_Caption->text();
}

void UC_Msg::setCaption(const QString &caption)
{
    Lbl_Caption->setText(caption);
    update();
}

void UC_Msg::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // Without a picture of its own the panel shows its default icon.
    Pic_Image->setPixmap(picture.isNull() ? defaultIcon() : picture);
    Pic_Image->adjustSize();
}

void UC_Msg::setAppearance(qint32 appearance)
{
    m_appearance = appearance;
    // Any other value keeps the scheme chosen before.
    schemeOf(appearance, this, &m_scheme);
    layOut();
}

// A positive value fades in, a negative one fades out and 0 stops the fade; its size is the change
// of level per tick.
void UC_Msg::setTransparencyDirection(qint16 direction)
{
    m_direction = direction;
    updateTimer();
}

// Only stored: the host's opacity changes at the next tick of a running fade.
void UC_Msg::setTransparencyLevel(qint16 level)
{
    m_level = level;
}

void UC_Msg::MakeVisible()
{
    m_level = 0;
    m_direction = 4;
    QWidget *host = window();
    // Made transparent before show(), otherwise the host would flash up at its former opacity.
    PublicFunction_Bas::SetWindowAlpha(host, 0);
    host->show();
    host->activateWindow();
    host->setFocus();
    updateTimer();
}

// Starts from 255 whatever the level was, so a call in the middle of a fade-in first turns the
// host opaque.
void UC_Msg::MakeInVisible()
{
    m_level = 255;
    m_direction = -4;
    PublicFunction_Bas::SetWindowAlpha(window(), 255);
    updateTimer();
}

void UC_Msg::Povecaj(float height)
{
    Lbl_Caption->resize(Lbl_Caption->width(), tw(int(std::lround(height)) - 495));
    Pic1->resize(Pic1->width(), tw(int(std::lround(height))));
    // The body keeps the height just given while the panel follows it.
    m_fixedBody = true;
    // The panel is 120 twips shorter than title and body together, so without the flag layOut
    // would cut the body by that much.
    resize(width(), Pic1->height() + Pic_top->height() - tw(120));
    m_fixedBody = false;
}

QVariantMap UC_Msg::WriteProperties() const
{
    QVariantMap properties;
    if (m_appearance != 0)
        properties.insert(QStringLiteral("Appearance"), m_appearance);
    if (!m_picture.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_picture.save(&buffer, "PNG");
        properties.insert(QStringLiteral("Picture"), bytes);
    }
    properties.insert(QStringLiteral("Caption"), Caption());
    if (m_level != 0)
        properties.insert(QStringLiteral("TransparencyLevel"), m_level);
    if (m_direction != 0)
        properties.insert(QStringLiteral("TransparencyDirection"), m_direction);
    return properties;
}

// Absent keys fall back to defaults, except the picture, which then stays as it is. An absent
// level counts as 0 and makes the host fully transparent at once.
void UC_Msg::ReadProperties(const QVariantMap &properties)
{
    setAppearance(properties.value(QStringLiteral("Appearance"), 0).toInt());
    const QByteArray picture = properties.value(QStringLiteral("Picture")).toByteArray();
    if (!picture.isEmpty()) {
        QPixmap pixmap;
        pixmap.loadFromData(picture);
        setPicture(pixmap);
    }
    setCaption(properties.value(QStringLiteral("Caption"), kDefaultCaption).toString());
    m_level = qint16(properties.value(QStringLiteral("TransparencyLevel"), 0).toInt());
    m_direction = qint16(properties.value(QStringLiteral("TransparencyDirection"), 0).toInt());
    // The stored level reaches the host at once; a stored direction fades it by itself.
    PublicFunction_Bas::SetWindowAlpha(window(), m_level);
    updateTimer();
}

void UC_Msg::Timer1_Timer()
{
    if (m_direction == 0)
        return;
    QWidget *host = window();
    if (PublicFunction_Bas::SetWindowAlpha(host, m_level) == 1 && m_direction < 0)
        host->hide();
    m_level = qint16(m_level + m_direction);
    const int step = std::abs(m_direction);
    // The comparison is strict so that a fade-in from 0 with step 4 passes: its first tick gives
    // 4, which is not below 4. A fade-out from 255 gives 251, 247 and so on, and ends at tick 63
    // with 3.
    if (m_level < step) {
        m_direction = 0;
        m_level = 0;
        PublicFunction_Bas::SetWindowAlpha(host, 0);
        Timer1->stop();
        // The host goes away with the fade.
        host->setAttribute(Qt::WA_DeleteOnClose);
        // With that attribute an accepted close deletes the host later, from the event loop, so
        // this tick can still return although the panel goes with it.
        host->close();
    } else if (m_level > 255 - step) {
        // With step 4 a fade-in from 0 ends at 252, the first level above 251, after 63 ticks or
        // about 630 ms.
        m_direction = 0;
        m_level = 255;
        PublicFunction_Bas::SetWindowAlpha(host, 255);
        Timer1->stop();
    }
}

void UC_Msg::updateTimer()
{
    // Ticks without a direction do nothing, so the timer only runs while there is one.
    if (m_direction != 0)
        Timer1->start();
    else
        Timer1->stop();
}

void UC_Msg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void UC_Msg::layOut()
{
    if (width() == 0)
        return;
    Pic_top->setPixmap(*m_scheme.title);
    Pic_top->setGeometry(0, 0, m_scheme.title->width(), m_scheme.title->height());
    if (!m_fixedBody)
        Pic1->setGeometry(0, Pic_top->height(), width(), height() - Pic_top->height());
    else
        Pic1->move(0, Pic_top->height());
    Pic_Image->move(tw(100), tw(75));
    // Keeps the height Povecaj gave the caption; a height of 0 becomes 600 twips.
    Lbl_Caption->setGeometry(tw(720), tw(220), Pic1->width() - tw(720) - tw(120),
                             Lbl_Caption->height() > 0 ? Lbl_Caption->height() : tw(600));
    // The panel is always as wide as its title picture.
    if (width() != Pic_top->width()) {
        // On a shown panel this resize runs layOut again from resizeEvent; the widths match by
        // then, so it goes no deeper.
        resize(Pic_top->width(), height());
        Pic1->resize(Pic_top->width(), Pic1->height());
    }
    paintBody();
}

// The gradient becomes the palette's Window brush, which Pic1 paints as its auto-filled
// background. A brush pixmap repeats over a larger area, so it must be made anew after each size
// change.
void UC_Msg::paintBody()
{
    const int w = Pic1->width();
    const int h = Pic1->height();
    if (w <= 0 || h <= 0)
        return;
    QPixmap body(w, h);
    QPainter painter(&body);
    // Kept as fractions and rounded per row, so small steps add up. In scheme 0 with h = 46, red
    // falls by 1 a row, from 214 to 169 in the last row.
    double r = m_scheme.top.red(), g = m_scheme.top.green(), b = m_scheme.top.blue();
    const double dr = (m_scheme.top.red() - m_scheme.bottom.red()) / double(h);
    const double dg = (m_scheme.top.green() - m_scheme.bottom.green()) / double(h);
    const double db = (m_scheme.top.blue() - m_scheme.bottom.blue()) / double(h);
    for (int y = 0; y < h; ++y) {
        painter.setPen(QColor(int(std::lround(r)), int(std::lround(g)), int(std::lround(b))));
        painter.drawLine(0, y, w, y);
        r -= dr;
        g -= dg;
        b -= db;
    }
    painter.setPen(m_scheme.frame);
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.drawLine(0, h - 10, w, h - 10);
    painter.drawLine(w - 10, 0, w - 10, h - 10);
    painter.end();
    QPalette palette = Pic1->palette();
    palette.setBrush(QPalette::Window, body);
    Pic1->setPalette(palette);
}

// A release that a part leaves unhandled travels up to the panel, so childAt rules it out; rect()
// rules out a press dragged off the panel.
void UC_Msg::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only the panel's own surface clicks; its parts pass mouse actions on as mouse events.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(at) && !childAt(at))
        Q_EMIT Click();
}

bool UC_Msg::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A move event's button() is always NoButton, so the held buttons are read instead.
        const qint16 button = QvVbInput::buttons(type == QEvent::MouseMove ? mouse->buttons() : mouse->button());
        const qint16 shift = QvVbInput::shiftState(mouse->modifiers());
        // Positions in twips, as the host's handlers expect.
        const float x = float(mouse->position().x() * 15);
        // Measured from the watched part's corner, not the panel's: 10 pixels down give 150.
        const float y = float(mouse->position().y() * 15);
        if (type == QEvent::MouseButtonPress)
            Q_EMIT MouseDown(button, shift, x, y);
        else if (type == QEvent::MouseMove)
            Q_EMIT MouseMove(button, shift, x, y);
        else
            Q_EMIT MouseUp(button, shift, x, y);
    }
    return QWidget::eventFilter(watched, event);
}
