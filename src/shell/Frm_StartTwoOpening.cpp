// The flow desktop's function buttons answering the pointer: opening a function, its context bar,
// the hover frames, carrying a button in design mode, and help.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbRound.h"
#include "desktop/DrawGragh.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/SecondClickGuard.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>

void Frm_StartTwo::Pic_Sub_MouseDown(qint16 index, qint16 button, const QPoint &globalPos)
{
    // A click picks a button up and the next click puts it down; a button dragged with the mouse
    // button held is picked up at the press and put down where it is released.
    if (DeskMode != 4 || button != 1 || ButtonPickedUp || index < 1 || index >= Pic_Sub.size())
        return;
    const std::shared_ptr<SysButton> function = functionNode(index);
    if (!function || (function->pPow == 0 && !(gCurrUser && gCurrUser->IsSupMan())))
        return;
    PickedButtonIndex = index;
    ButtonPickedUp = true;
    m_pickedByPress = true;
    m_pressPos = globalPos;
}

void Frm_StartTwo::Pic_Sub_MouseUp(qint16 index, qint16 button, qint16 shift, float x, float y)
{
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (index < 1 || index >= Pic_Sub.size())
        return;
    PickedButtonIndex = index;
    if (CurrLineIndex >= 0 && CurrLineIndex < DrawGragh1.size())
        DrawGragh1[CurrLineIndex]->setLostFos(true);
    const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex);
    const std::shared_ptr<SysButton> function = functionNode(index);
    if (!menu || !function)
        return;
    const QString key = menu->bName + QLatin1Char(',') + function->bName;
    // A button without a level takes no pointer; should its events arrive all the same, it opens
    // nothing.
    const bool superUser = gCurrUser && gCurrUser->IsSupMan();
    if (function->pPow == 0 && !superUser)
        return;

    MainWindowPort *main = Main_bas::MainWindow();
    if (button == 2) {
        if (main)
            main->showFunctionBar(index, key);
        return;
    }
    if (button != 1)
        return;
    if (DeskMode == 4) {
        if (m_pickedByPress) {
            m_pickedByPress = false;
            // Released where it was pressed: a click, which leaves the button carried.
            if ((m_releasePos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
                putDownCarriedButton();
            return;
        }
        ButtonPickedUp = !ButtonPickedUp;
        return;
    }
    const qint32 id = Tag(Pic_Sub[index]).toInt();
    const QString functionKey = Tag(Img_Pic[index]);
    QString information;
    qint32 level = 0;
    switch (id) {
    case 87:
        information = functionKey;
        level = gCurrUser ? gCurrUser->GetTablePow(information) : 0;
        break;
    case 82:
        information = functionKey.mid(3); // without the leading "Sel"
        level = gCurrUser ? gCurrUser->GetSELPow(information) : 0;
        break;
    case 100: // without the leading "Sum" or "Rep": a name holding them keeps its own
    case 108:
        information = functionKey.mid(3);
        break;
    default:
        break;
    }
    SecondClickGuard::arm(Pic_Sub[index], m_releaseTime); // the rest of a double-click on it does nothing more
    if (main)
        main->actionFunRun(id, information, !(level >= 2), key);
    ++OpenedFunctionCount;
    // The first function opened from the desktop closes the reminder list.
    if (OpenedFunctionCount == 1 && (main = Main_bas::MainWindow()))
        main->docPaneAction(QStringLiteral("7003"));
}

void Frm_StartTwo::Pic_Sub_MouseMove(qint16 index, qint16 button, qint16 shift, float x, float y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (index < 1 || index >= Pic_Sub.size())
        return;
    if (DeskMode == 4 && index != 0 && ButtonPickedUp)
        FollowPointer();
    ShowHoverFrames(index);
}

void Frm_StartTwo::ShowHoverFrames(int n)
{
    const QRectF button = TwipsRect(Pic_Sub[n]);
    moveTwips(Shap_D, button.left() - 40, button.top() - 40);
    moveTwips(Shap_D2, button.left() - 50, button.top() - 50);
    moveTwips(Shap_D3, button.left() - 70, button.top() - 70);
    for (QFrame *frame : {Shap_D, Shap_D2, Shap_D3})
        frame->show();
}

void Frm_StartTwo::FollowPointer()
{
    if (PickedButtonIndex < 1 || PickedButtonIndex >= Pic_Sub.size())
        return;
    QLabel *carried = Pic_Sub[PickedButtonIndex];
    const QRectF place = TwipsRect(carried);
    const QRectF canvas = TwipsRect(Pic_Main);
    // The pointer in canvas pixels, as the canvas's contents stand (the scroll shifts them).
    const QPoint pointer = Pic_Main->mapFromGlobal(QCursor::pos()) - QPoint(0, m_canvasScroll);
    const double x = pointer.x() * 15.0 - place.width() / 2;
    const double y = pointer.y() * 15.0 - place.height() / 2;
    double left = place.left();
    double top = place.top();
    const double xr = vb::roundBankers(x);
    if (0 < xr && xr < canvas.width() - place.width())
        left = x;
    const double yr = vb::roundBankers(y);
    if (0 < yr && yr < canvas.height() - place.height())
        top = y;
    moveTwips(carried, left, top);
}

void Frm_StartTwo::ImgHelp_Click()
{
    if (const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex))
        HelpWordshow(menu->bName);
}

void Frm_StartTwo::HelpWordshow(const QString &key)
{
    MainWindowPort *main = Main_bas::MainWindow();
    if (!main)
        return;
    try {
        main->runSingleWindow(QStringLiteral("Frm_HelpWord"), "Let_StrKey", {key}, false);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_StartTwo:HelpWordshow]"), 1);
    }
}
