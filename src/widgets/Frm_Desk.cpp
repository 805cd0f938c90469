/*
 * Draws a frameless window with its own title bar and drives its opacity from the mouse. A move
 * over the window notes the time and, at rest, starts Timer1, which raises m_alpha step by step;
 * Timer2 keeps running and compares the noted time with the clock to bring the rest value back.
 * Opacity changes go through setAlpha, which keeps m_alpha and the real window opacity together.
 * The title pictures, frame and close mark are laid out again on each resize.
 */
#include "widgets/Frm_Desk.h"

#include "core/Twips.h"
#include "widgets/XPOption.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Opacity out of 255 while the mouse is away, about 39%. It also marks the resting state:
// mouseMoveEvent and Timer2_Timer compare m_alpha with it.
constexpr qint16 kRestAlpha = 100;

// The title bar pictures, drawn here: a blue band with rounded caps.
QPixmap drawTitlePart(int width, bool leftCap, bool rightCap)
{
    const int height = tw(390);
    QPixmap part(width, height);
    part.fill(Qt::white);
    QPainter painter(&part);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(190, 216, 253));
    gradient.setColorAt(1, QColor(126, 179, 252));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const int radius = 4;
    // A side without a cap is pushed 8 pixels past the pixmap edge, so its rounded corners are cut
    // off and the pieces join straight; the extra 4 pixels of height do the same for the bottom
    // corners. A middle piece 100 wide gets a body from -8 to 108.
    QRect body(leftCap ? 0 : -radius * 2, 0, width + (leftCap ? 0 : radius * 2) + (rightCap ? 0 : radius * 2), height + radius);
    painter.drawRoundedRect(body, radius, radius);
    return part;
}

} // namespace

Frm_Desk::Frm_Desk(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_Desk"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Without tracking, Qt sends move events only while a button is held, and a mouse merely
    // passing over would not wake the window.
    setMouseTracking(true);

    ImgL = new QLabel(this);
    ImgL->setObjectName(QStringLiteral("ImgL"));
    ImgL->setPixmap(drawTitlePart(tw(75), true, false));
    ImgL->resize(tw(75), tw(390));
    ImgM = new QLabel(this);
    ImgM->setObjectName(QStringLiteral("ImgM"));
    ImgM->setPixmap(drawTitlePart(tw(5760), false, false));
    ImgM->setScaledContents(true);
    ImgM->installEventFilter(this);
    ImgR = new QLabel(this);
    ImgR->setObjectName(QStringLiteral("ImgR"));
    ImgR->setPixmap(drawTitlePart(tw(75), false, true));
    ImgR->resize(tw(75), tw(390));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid rgb(126, 179, 252); background: transparent; }"));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(840), tw(1440), tw(4035), tw(2115));

    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(tw(2640), tw(900), tw(1395), tw(435));
    connect(Command1, &QPushButton::clicked, this, &Frm_Desk::Command1_Click);

    XPOpt = new XPOption(this);
    XPOpt->setObjectName(QStringLiteral("XPOpt"));
    XPOpt->setCaption(QString());
    XPOpt->resize(tw(240), tw(390));
    XPOpt->setValue(true);
    // The close mark: any click closes the window.
    connect(XPOpt, &XPOption::ValueChanged, this, [this](bool &) { close(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Frm_Desk::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    Timer2->start();

    setAttribute(Qt::WA_DeleteOnClose);
    resize(tw(6105), tw(4290));
    setAlpha(kRestAlpha);
}

void Frm_Desk::setAlpha(qint16 alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void Frm_Desk::mouseMoveEvent(QMouseEvent *event)
{
    m_lastMove = QDateTime::currentDateTime();
    if (m_alpha == kRestAlpha)
        Timer1->start();
    QWidget::mouseMoveEvent(event);
}

// From rest the steps are 150, 200 and 250; the next would be 300, so the timer stops and the
// window stays slightly translucent.
void Frm_Desk::Timer1_Timer()
{
    const int next = m_alpha + 50;
    if (next > 250)
        Timer1->stop();
    else
        setAlpha(qint16(next));
}

void Frm_Desk::Timer2_Timer(const QDateTime &now)
{
    // Five whole seconds are not yet enough: the return comes at the first tick that finds six or
    // more. m_lastMove is invalid until the first move, and then there is nothing to undo.
    if (m_lastMove.isValid() && m_lastMove.secsTo(now) > 5 && m_alpha != kRestAlpha)
        setAlpha(kRestAlpha);
}

void Frm_Desk::Command1_Click()
{
    // There is no desktop window to adopt this one here: it stays below other windows instead,
    // at the place the desktop would have given it.
    const bool visible = isVisible();
    // Changing a window flag hides a shown window, so its visibility is read before and show() is
    // called after.
    setWindowFlag(Qt::WindowStaysOnBottomHint, true);
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 0;
    // Three quarters of the free width go to the left: a 1920 pixel screen and a 400 pixel window
    // give 1520 / 4 * 3 = 1140.
    move((screenWidth - width()) / 4 * 3, tw(200));
    if (visible)
        show();
}

bool Frm_Desk::eventFilter(QObject *watched, QEvent *event)
{
    // The middle title picture drags the window like a caption bar.
    if (watched == ImgM && event->type() == QEvent::MouseButtonPress) {
        if (QWindow *handle = windowHandle())
            handle->startSystemMove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_Desk::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ImgL->move(0, 0);
    ImgR->move(width() - ImgR->width(), 0);
    ImgM->setGeometry(ImgL->width(), 0, width() - ImgL->width() - ImgR->width(), tw(390));
    Shape1->setGeometry(0, ImgM->height(), width(), height() - ImgM->height());
    XPOpt->move(ImgM->width() - XPOpt->width(), 0);
}
