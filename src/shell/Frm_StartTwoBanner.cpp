// The flow desktop's banner buttons: version, service site, the user's log, the user's account and
// the reminders, whose button blinks while reminders wait.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/Main_bas.h"
#include "shell/StartPagePictures.h"
#include "widgets/WindowFonts.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// Sets up five small buttons at the right end of the banner and answers their clicks and mouse
// moves. The first button must exist beforehand; the other four are created from it on, all get
// the same look, and they are then placed from right to left. A button's position in QvBut_Out
// decides what it does, and position 4 is the reminder. Waiting reminders start Timer1, which
// swaps that button's colour on each tick until a click stops it.
constexpr quint32 kBannerFace = 0x00CDAE70;
constexpr quint32 kBannerHover = 0x00D8AC76;
constexpr quint32 kBlinkFace = 0x0080C0FF;

// The row's position is the index that QvBut_Out_Click switches on, so reordering rows without the
// cases gives a button the wrong tip and picture.
struct BannerButton
{
    const char *tip;
    int icon;
};
const BannerButton kBannerButtons[] = {
    {"版本信息", 37}, {"服务站点", 36}, {"用户日志", 34}, {"用户", 16}, {"提醒", 35},
};

void lookOfBannerButton(QvButton *button)
{
    button->resize(21, 21); // 315 x 315 twips
    button->setButtonType(QvFormControl::ButtonTypes::JavaMetal);
    button->setFontProperty(designFont(QStringLiteral("宋体"), 9, true));
    button->setColorScheme(QvFormControl::ColorTypes::Custom);
    button->setShowFocusRect(false);
    button->setBackColor(kBannerFace);
    button->setBackOver(kBannerHover);
    button->setForeColor(0x000000);
    button->setMaskColor(kBannerFace);
    button->setCaption(QString());
    button->setCursor(Qt::ArrowCursor);
}

} // namespace

// Runs to the end once: afterwards the list holds five buttons and a second call returns, so no
// signal gets connected twice.
void Frm_StartTwo::BuildBannerButtons()
{
    if (QvBut_Out.size() != 1)
        return;
    for (int i = 0; i < 5; ++i) {
        // value() yields null past the end of the list, so button 0 is reused and 1 to 4 are
        // created and appended at their own index.
        QvButton *button = QvBut_Out.value(i);
        if (!button) {
            button = new QvButton(this);
            button->setObjectName(QStringLiteral("QvBut_Out_%1").arg(i));
            button->hide();
            QvBut_Out << button;
        }
        lookOfBannerButton(button);
        setTwips(button, QRectF(0, 0, 315, 315));
        button->setToolTip(QString::fromUtf8(kBannerButtons[i].tip));
        button->setPictureNormal(StartPagePictures::deskIcon(kBannerButtons[i].icon));
        connect(button, &QvButton::Click, this, [this, i] { QvBut_Out_Click(qint16(i)); });
        connect(button, &QvButton::MouseMove, this, [this, i](short &, short &, float &, float &) {
            QvBut_Out_MouseMove(qint16(i));
        });
    }
    PlaceBannerButtons(true);
}

// Each button's left edge lies a twips before the banner's right end. With buttons 315 wide, a
// grows from 600 to 925, 1250 and so on up to 2225, so button 0 stands rightmost. Their lower
// edges meet the banner's height.
void Frm_StartTwo::PlaceBannerButtons(bool show)
{
    const QRectF banner = TwipsRect(Img_top);
    double a = 600;
    for (QvButton *button : QvBut_Out) {
        const QRectF place = TwipsRect(button);
        // Without a usable size in twips the pixel size counts, at 15 twips a pixel.
        const double width = place.isValid() ? place.width() : button->width() * 15.0;
        const double height = place.isValid() ? place.height() : button->height() * 15.0;
        a += width + 10;
        setTwips(button, QRectF(banner.width() - a, banner.height() - height, width, height));
        if (show) {
            // Pending events are handled inside the loop, so other handlers can run before the
            // remaining buttons have their place.
            QApplication::processEvents();
            button->show();
            button->raise();
            QApplication::processEvents();
        }
    }
}

void Frm_StartTwo::QvBut_Out_Click(qint16 index)
{
    MainWindowPort *main = Main_bas::MainWindow();
    try {
        switch (index) {
        case 0:
        case 1:
            if (main)
                main->actionFunRun(index == 0 ? 35 : 27, QString(), false, QString());
            break;
        case 2:
            if (main)
                main->runSingleWindow(QStringLiteral("Frm_UserLog"), "IniUerLog",
                                      {QVariant::fromValue(gCurrUser)}, true);
            break;
        case 3:
            // The user's name is read here, so a user must be signed in.
            if (main && gCurrUser)
                main->runSingleWindow(QStringLiteral("Frm_User"), "ShowUserByMode", {3, gCurrUser->uName}, true);
            break;
        case 4:
            // The timer may stop on either colour, so the normal face is put back by hand; this
            // happens even without a main window.
            Timer1->stop();
            QvBut_Out[4]->setBackColor(kBannerFace);
            if (main)
                main->showPand(QStringLiteral("7003"));
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_StartTwo:QvBut_Out_Click]"), 1);
    }
}

void Frm_StartTwo::QvBut_Out_MouseMove(qint16 index)
{
    // With nothing to remind of, the balloon says so instead of standing empty.
    if (index == 4)
        Main_bas::ShowToolTipMessage(gRemindText.isEmpty() ? QStringLiteral("当前没有提醒。") : gRemindText, 2,
                                     QString());
}

// The count only switches blinking on: zero leaves a running timer alone. The text is ignored
// because the balloon reads gRemindText.
void Frm_StartTwo::SetRemindCount(const QString &text, qint32 count)
{
    Q_UNUSED(text);
    if (count > 0 && QvBut_Out.size() > 4)
        Timer1->start();
}

// The button's present colour is the only blink state: kBlinkFace turns into kBannerFace, and
// whatever else into kBlinkFace. Before the banner is built there is no button 4 to colour.
void Frm_StartTwo::Timer1_Timer()
{
    if (QvBut_Out.size() < 5)
        return;
    QvButton *reminder = QvBut_Out[4];
    reminder->setBackColor(reminder->BackColor() == kBlinkFace ? kBannerFace : kBlinkFace);
}
