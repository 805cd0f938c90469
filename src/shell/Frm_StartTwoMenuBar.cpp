// The flow desktop's main-menu bar: one button per main menu in a column left of the canvas.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/AnsiCode.h"
#include "db/DB_Base_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/StartPagePictures.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QLabel>

// Gives the width of a text in columns: a character whose ansiCode is negative or above 255 counts
// as two, any other as one. Two Latin letters and one Chinese character make 4. Set_FontSize picks
// the caption size by this width.
qint16 Frm_StartTwo::RealLen(const QString &text)
{
    qint16 width = 0;
    for (const QChar c : text) {
        const qint16 code = ansiCode(c);
        width = qint16(width + (code < 0 || code > 255 ? 2 : 1));
    }
    return width;
}

// Fits size and height to the text's width: up to 11 columns gives 14 points at top 120, 12 to 16
// gives 12 points at top 50, and wider text 10 points at top 50. The text comes as an argument
// because SetMainMenuButton puts it on the label only afterwards.
void Frm_StartTwo::Set_FontSize(QLabel *label, const QString &text)
{
    const qint16 width = RealLen(text);
    double size = 10;
    double top = 50;
    if (width <= 11) {
        size = 14;
        top = 120;
    } else if (width <= 16) {
        size = 12;
    }
    QFont font = label->font();
    font.setPointSizeF(size);
    label->setFont(font);
    const QRectF place = TwipsRect(label);
    moveTwips(label, place.left(), top);
}

void Frm_StartTwo::BuildMainMenuBar()
{
    ProgramMenus(); // made and read from the menu table when it does not exist
    if (!gSysButtons)
        gSysButtons = std::make_shared<SysButtons>();
    gSysButtons->InitSysMenu();
    // ReFalshMainMenu adds this count to that of gMenus to tell which buttons stay in use; without
    // a database object it is 0.
    ExtraMenuCount = gDBBase && gDBBase->DB_ISType_ == 1 ? 1 : 0;
    // No right hides a main menu.
    qint32 index = 0;
    for (const SysButtons::Ptr &node : *gSysButtons)
        SetMainMenuButton(node->bCaption, node->bPic, node->bName, node->pPow, index++);
    ResetMainMenuPos();
}

// An index within Pic_Button refills that button; any other appends a new pair, so a rebuild
// reuses what is there. Pic_Button and Lab_Button grow together and share indexes, and entry 0 of
// both must exist beforehand as the pattern for new ones.
void Frm_StartTwo::SetMainMenuButton(const QString &caption, const QString &iconKey, const QString &key, qint32 right,
                                     qint32 index)
{
    Q_UNUSED(iconKey);
    Q_UNUSED(right);
    const int count = Pic_Button.size();
    int used = int(index);
    if (index < 0 || index >= count) {
        used = count;
        auto *button = new QLabel(Pic_Under);
        button->setObjectName(QStringLiteral("Pic_Button_%1").arg(used));
        button->setPalette(Pic_Button[0]->palette());
        button->setAutoFillBackground(true);
        button->setPixmap(Pic_Temp->pixmap());
        button->installEventFilter(this);
        setTwips(button, QRectF(QPointF(0, 0), TwipsRect(Pic_Temp).size()));
        auto *label = new QLabel(button);
        label->setObjectName(QStringLiteral("Lab_Button_%1").arg(used));
        label->setAlignment(Lab_Button[0]->alignment());
        label->setFont(Lab_Button[0]->font());
        label->setPalette(Lab_Button[0]->palette());
        label->installEventFilter(this);
        setTwips(label, TwipsRect(Lab_Button[0]));
        Pic_Button << button;
        Lab_Button << label;
    }
    QLabel *button = Pic_Button[used];
    QLabel *label = Lab_Button[used];
    const QRectF box = TwipsRect(button);
    const QRectF place = TwipsRect(label);
    // The label reaches from its own left to the button's right edge: at left 100 in a button 1500
    // wide it becomes 1400 wide.
    setTwips(label, QRectF(place.left(), place.top(), box.width() - place.left(), box.height()));
    Set_FontSize(label, caption);
    label->setText(caption);
    button->setProperty("Tag", key);
    button->show();
    label->show();
    button->raise();
}

void Frm_StartTwo::ResetMainMenuPos()
{
    const QRectF under = TwipsRect(Pic_Under);
    const QSizeF buttonSize = TwipsRect(Pic_Button[0]).size();
    setTwips(Pic_Menu, QRectF(under.left() + 20, 20, buttonSize.width(), buttonSize.height()));
    const QString shortName = SysInfo ? SysInfo->sSysNameSh : QString();
    Lab_Menu->setText(!shortName.isEmpty() ? shortName : (SysInfo ? SysInfo->sSysName : QString()));
    // Leaves the caption button's height and a gap of 20 above and below it. With buttons 600 high
    // the menus start at 640, 1265 and 1890.
    double y = buttonSize.height() + 20 + 20;
    for (QLabel *button : Pic_Button) {
        moveTwips(button, under.left() + 20, y);
        y += TwipsRect(button).height() + 25;
    }
}

// Dropping gMenus first makes the rebuild read the menu table again. Buttons beyond the new count
// are hidden, not deleted, so indexes stay valid and a later rebuild can fill them again.
void Frm_StartTwo::ReFalshMainMenu()
{
    gMenus.reset();
    BuildMainMenuBar();
    const int kept = ExtraMenuCount + (gMenus ? gMenus->Count() : 0);
    for (int i = kept; i < Pic_Button.size(); ++i) {
        Pic_Button[i]->hide();
        Lab_Button[i]->hide();
    }
    // CurrMenuIndex counts from one, buttons from zero. With 5 kept, menu 3 presses button 2
    // again, while menu 6 is gone and button 0 is pressed.
    if (CurrMenuIndex > kept)
        Pic_Button_MouseDown(0, 1, 0, 0, 0);
    else
        Pic_Button_MouseDown(qint16(CurrMenuIndex - 1), 1, 0, 0, 0);
}

void Frm_StartTwo::IMgB2_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // The main window builds the column bar for the super user only.
    if (MainWindowPort *main = Main_bas::MainWindow())
        main->showColumnBar();
}
