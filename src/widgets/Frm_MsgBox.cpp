/*
 * Builds and runs a borderless error window that shows a title, an explanation and a box of raw
 * details that a click opens or closes. Callers fetch the one shared window, fill it with SetText
 * and show it; closing only hides it, so its position and widgets carry over to the next use.
 * Mouse events from the background, title and explanation pass through an event filter into one
 * drag routine, which the dialog's own mouse handlers also use. Deleting the shared window clears
 * the pointer to it, and the next request builds a fresh one.
 */
#include "widgets/Frm_MsgBox.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbValue.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace {

const QColor kDarkRed(128, 0, 0);
const QColor kFrameColour(75, 75, 111);

QFont sansSerif(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The window's background: a vertical gradient with a frame, drawn once per size into a kept
// picture so that repaints only copy it.
class GradientPicture : public QWidget
{
public:
    explicit GradientPicture(QWidget *parent) : QWidget(parent) {}

protected:
    // Only a change of size redraws the kept picture; paintEvent relies on this having run first.
    void resizeEvent(QResizeEvent *) override { paintBackground(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_kept);
    }

private:
    void paintBackground()
    {
        const int w = width();
        const int h = height();
        m_kept = QPixmap(qMax(w, 1), qMax(h, 1));
        // Leaves before the steps below divide by a height of zero.
        if (w <= 0 || h <= 0)
            return;
        QPainter painter(&m_kept);
        double red = 232, green = 234, blue = 242;
        const double stepRed = (232.0 - 180.0) / h;
        const double stepGreen = (234.0 - 179.0) / h;
        const double stepBlue = (242.0 - 170.0) / h;
        for (int y = 0; y < h; ++y) {
            painter.setPen(QColor(int(vb::RoundBankers(red)), int(vb::RoundBankers(green)),
                                  int(vb::RoundBankers(blue))));
            painter.drawLine(0, y, w, y);
            red -= stepRed;
            green -= stepGreen;
            blue -= stepBlue;
        }
        painter.setPen(kFrameColour);
        // An outline reaches one pixel beyond the size given, so w - 1 and h - 1 keep its right
        // and bottom edges inside the picture.
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.drawLine(0, h - 10, w, h - 10);
        painter.drawLine(w - 10, 0, w - 10, h - 10);
        update();
    }

    QPixmap m_kept;
};

QPointer<Frm_MsgBox> &sharedInstance()
{
    // QPointer turns null when the window is destroyed, whoever deletes it, so instance() cannot
    // return a dead window.
    static QPointer<Frm_MsgBox> instance;
    return instance;
}

} // namespace

Frm_MsgBox::Frm_MsgBox(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_MsgBox"));
    setFixedSize(tw(7230), tw(2505));

    PicB = new GradientPicture(this);
    PicB->setObjectName(QStringLiteral("PicB"));
    // Provisional: layOut() at the end of the constructor replaces this geometry, and also gives
    // the title its own.
    PicB->setGeometry(tw(-60), tw(60), tw(7275), tw(2415));

    Image1 = new QLabel(PicB);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(300), tw(180), tw(480), tw(480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(tw(480), tw(480)));

    Lab_Title = new QLabel(PicB);
    Lab_Title->setObjectName(QStringLiteral("Lab_Title"));
    Lab_Title->setFont(sansSerif(12, true));
    Lab_Title->setAlignment(Qt::AlignCenter);
    Lab_Title->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette titlePalette = Lab_Title->palette();
    titlePalette.setColor(QPalette::WindowText, kDarkRed);
    Lab_Title->setPalette(titlePalette);

    Label1 = new QLabel(QStringLiteral("提示:"), PicB);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(1020), tw(480), tw(735), tw(315));
    Label1->setFont(sansSerif(12, true));
    Label1->setPalette(titlePalette);

    Txt_Exp = new QLabel(PicB);
    Txt_Exp->setObjectName(QStringLiteral("Txt_Exp"));
    Txt_Exp->setGeometry(tw(1860), tw(480), tw(5295), tw(795));
    Txt_Exp->setFont(sansSerif(9.75, false));
    Txt_Exp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Txt_Exp->setWordWrap(true);

    Label2 = new QLabel(QStringLiteral("详细信息"), PicB);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(tw(480), tw(1020), tw(915), tw(315));
    QFont underlined = Label2->font();
    underlined.setUnderline(true);
    Label2->setFont(underlined);
    QPalette linkPalette = Label2->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Highlight));
    Label2->setPalette(linkPalette);

    // A child of the dialog, not of PicB, and created after it, so it stacks above the background
    // that covers the whole window. The OK button relies on the same order.
    Txt_Err = new QPlainTextEdit(this);
    Txt_Err->setObjectName(QStringLiteral("Txt_Err"));
    Txt_Err->setGeometry(tw(60), tw(1320), tw(7095), tw(735));
    Txt_Err->setFrameStyle(QFrame::NoFrame);
    Txt_Err->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Txt_Err->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette detailPalette = Txt_Err->palette();
    detailPalette.setColor(QPalette::Base, QColor(192, 192, 255));
    Txt_Err->setPalette(detailPalette);
    // An explicitly hidden child stays hidden when its parent is shown, so the details wait for a
    // click on Label2.
    Txt_Err->hide();

    QvBut_OK = new QvButton(this);
    QvBut_OK->setObjectName(QStringLiteral("QvBut_OK"));
    QvBut_OK->setGeometry(tw(3240), tw(2100), tw(975), tw(315));
    QvBut_OK->setCaption(QStringLiteral(" 关 闭"));
    connect(QvBut_OK, &QvButton::Click, this, &QWidget::hide);

    // These controls cover the dialog, so it must filter their mouse events to be dragged by them.
    for (QWidget *dragHandle : {PicB, static_cast<QWidget *>(Lab_Title), static_cast<QWidget *>(Txt_Exp)})
        dragHandle->installEventFilter(this);
    Label2->installEventFilter(this);
    // The picture and the other labels are no drag handles: their presses stay with them.
    for (QWidget *label : {Image1, Label1, Label2})
        label->setAttribute(Qt::WA_NoMousePropagation);

    layOut();
}

Frm_MsgBox::~Frm_MsgBox() = default;

Frm_MsgBox *Frm_MsgBox::instance()
{
    QPointer<Frm_MsgBox> &shared = sharedInstance();
    if (!shared)
        shared = new Frm_MsgBox;
    return shared;
}

// Deleting null does nothing, so this may be called when no window exists. Pointers obtained
// earlier from instance() are invalid afterwards.
void Frm_MsgBox::unload()
{
    delete sharedInstance().data();
}

void Frm_MsgBox::SetText(const QString &pExp, const QString &pErr, const QString &pTit)
{
    Txt_Exp->setText(pExp);
    Txt_Err->setPlainText(pErr);
    Lab_Title->setText(pTit);
    // The window is reused, so details opened for the previous message would otherwise still be
    // open.
    Txt_Err->hide();
}

// Covers the window with the picture area and stretches the title across it.
void Frm_MsgBox::layOut()
{
    PicB->setGeometry(0, 0, width(), height());
    Lab_Title->setGeometry(tw(-5), tw(-5), width() + tw(10), tw(300));
    m_laidOut = true;
}

// Centres on the active window, else on the primary screen's free area; with neither, the position
// is left alone.
void Frm_MsgBox::placeOverOwner()
{
    QWidget *owner = QApplication::activeWindow();
    QRect area;
    if (owner && owner != this)
        area = owner->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // An owner centred at (500, 400) and a window whose own centre is (200, 100) give a top left
    // corner of (300, 300).
    move(area.center() - rect().center());
}

void Frm_MsgBox::showEvent(QShowEvent *event)
{
    if (!m_laidOut || (PicB->y() != 0 && PicB->width() != width()))
        layOut();
    // Placed once, when first shown; later showings keep where the user dragged it.
    if (!m_placed) {
        placeOverOwner();
        m_placed = true;
    }
    // Comes after the placement: move() marks the window as positioned, which keeps QDialog from
    // applying its own default position.
    QDialog::showEvent(event);
}

bool Frm_MsgBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The release goes to the label that was pressed even if the pointer has left it, so
            // the position check lets the user cancel by sliding off.
            if (mouse->button() == Qt::LeftButton && Label2->rect().contains(mouse->position().toPoint()))
                Txt_Err->setVisible(!Txt_Err->isVisible());
        }
        return false;
    }
    // A true result from dragEvent() stops the event here, before the watched control sees it.
    return dragEvent(event) || QDialog::eventFilter(watched, event);
}

void Frm_MsgBox::mousePressEvent(QMouseEvent *event)
{
    dragEvent(event);
}

void Frm_MsgBox::mouseMoveEvent(QMouseEvent *event)
{
    dragEvent(event);
}

void Frm_MsgBox::mouseReleaseEvent(QMouseEvent *event)
{
    dragEvent(event);
}

// A press on the background, the title or the explanation drags the borderless window. Positions
// are those of the pressed control, which moves with the window, so the offset from the press
// point is how far to move.
bool Frm_MsgBox::dragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        // Set once per drag. Pressed at (10, 10) and moved to (15, 12), the window shifts by (5,
        // 2), which puts the pointer back at (10, 10) within the control, so the next move is
        // measured from the same point.
        m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (m_dragging)
            move(pos() + (static_cast<QMouseEvent *>(event)->position().toPoint() - m_dragStart));
        // Without a press beforehand, the move is reported as unhandled and goes on to the
        // control.
        return m_dragging;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}
