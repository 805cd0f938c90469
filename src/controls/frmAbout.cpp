/*
 * Builds the about window in its constructor and afterwards only recolours Label1. Pointer moves
 * over the window arrive in mouseMoveEvent, those over the label in eventFilter, and both end in
 * setLabelColour, so the last event decides the colour.
 */
#include "controls/frmAbout.h"

#include "core/Twips.h"
#include "core/VbColor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {
// Kept in 64 bits because values with the top bit set do not fit a signed 32-bit integer.
constexpr std::int64_t kWindowBackground = 0x80000005; // system window-background colour
constexpr std::int64_t k3DDarkShadow = 0x80000015;
} // namespace

namespace QvFormControl {

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(tw(5040), tw(2460));
    QPalette background = palette();
    background.setColor(QPalette::Window, vb::colorFromVb(0x00FFFFFF));
    setPalette(background);
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);

    Label1 = new QLabel(QStringLiteral("关闭"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(4590), tw(75), tw(360), tw(180));
    Label1->adjustSize();
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setMouseTracking(true);
    Label1->setAttribute(Qt::WA_NoMousePropagation); // the label's moves are not the window's
    Label1->installEventFilter(this);
    setLabelColour(vb::colorFromVb(0x00C0C0C0));
    Label1->hide();

    // Needs the fixed size set above. A 336 x 164 window on a 1920 x 1040 area at the origin goes
    // to (959 - 167, 519 - 81) = (792, 438).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAbout::setLabelColour(const QColor &colour)
{
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, colour);
    Label1->setPalette(p);
}

void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    setLabelColour(vb::colorFromVb(kWindowBackground));
    QDialog::mouseMoveEvent(event);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1) {
        if (event->type() == QEvent::MouseMove)
            setLabelColour(vb::colorFromVb(0x000000FF));
        else if (event->type() == QEvent::MouseButtonPress)
            setLabelColour(vb::colorFromVb(k3DDarkShadow));
    }
    // The label's events are only observed, so it still receives them.
    return QDialog::eventFilter(watched, event);
}

} // namespace QvFormControl
