// The flow desktop's canvas: selecting a main menu shows its functions as buttons at their places
// and draws its stored lines.

#include "shell/Frm_StartTwo.h"
#include "shell/StartPageUpkeep.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "desktop/DrawGragh.h"
#include "desktop/FlowPlacement.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/StartPagePictures.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowFonts.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {

// Turns the selected main menu's child nodes into what the canvas shows: function items become
// slots of three labels, flow lines are drawn on one shared line control. Pic_Button_MouseDown is
// the centre; it settles unsaved design work, moves the highlight, loads the children if there are
// none yet, paints the background, fills the slots and has them placed. Other methods refresh the
// page by calling it again with the current menu. CurrMenuIndex counts menus from 1 while the
// button arrays count from 0, and the lookups here go through it, so it has to be set before they
// run.
constexpr std::int64_t kSelectedCaption = 0xFF0000; // blue
constexpr std::int64_t kCaption = 0x000000;

// Both the active and the inactive group are set, or the caption would change colour when the
// window loses the focus. The disabled group keeps its own.
void setCaptionColour(QLabel *label, std::int64_t vbColour)
{
    QPalette palette = label->palette();
    const QColor colour = vb::colorFromVb(vbColour);
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool superUser()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

} // namespace

// The last ExtraMenuCount nodes are left out: with 8 nodes and one extra, positions 1 to 7 qualify
// and 8 does not.
bool Frm_StartTwo::isTableMenu(int position) const
{
    return gSysButtons && position >= 1 && position <= gSysButtons->Count() - ExtraMenuCount;
}

// Positions count from 1; one out of range, such as 0 while nothing is selected, gives null rather
// than reaching into the list.
std::shared_ptr<SysButton> Frm_StartTwo::menuNode(int position) const
{
    if (!gSysButtons || position < 1 || position > gSysButtons->Count())
        return nullptr;
    return gSysButtons->Item(position);
}

// Finds the node by the key kept on the slot's icon, not by the slot number. Slot 0 has no node,
// and a key the current menu doesn't know gives null.
std::shared_ptr<SysButton> Frm_StartTwo::functionNode(int n) const
{
    const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex);
    if (!menu || n < 1 || n >= Img_Pic.size() || !menu->hasChildren())
        return nullptr;
    const QString key = Tag(Img_Pic[n]);
    return menu->SysButtons_().Exists(key) ? menu->SysButtons_().Item(key) : nullptr;
}

// --- the control arrays -------------------------------------------------------------------------

void Frm_StartTwo::makeFunctionSlot()
{
    // The size before appending is the new slot's index in all three arrays. They have to grow
    // together, since Pic_Sub.size() serves as the bound for Img_Pic and Lab_Exp too.
    const int m = Pic_Sub.size();
    auto *panel = new QLabel(Pic_Main);
    panel->setObjectName(QStringLiteral("Pic_Sub_%1").arg(m));
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(0x80000005));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    panel->setCursor(Qt::PointingHandCursor);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwips(panel, QRectF(0, 0, 1330, 1030));
    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("Img_Pic_%1").arg(m));
    icon->setScaledContents(true);
    icon->setPixmap(StartPagePictures::deskTemplateIcon());
    setTwips(icon, QRectF(420, 60, 480, 480));
    auto *caption = new QLabel(panel);
    caption->setObjectName(QStringLiteral("Lab_Exp_%1").arg(m));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setWordWrap(true);
    caption->setFont(designFont(QStringLiteral("宋体"), 9));
    setTwips(caption, QRectF(60, 660, 1275, 405));
    caption->raise();
    for (QLabel *control : {panel, icon, caption}) {
        // The icon and caption lie on top of the panel and receive the mouse themselves, so all
        // three carry the slot number and the event filter. Tracking delivers moves without a
        // pressed button.
        control->setProperty("slot", m);
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
    Pic_Sub << panel;
    Img_Pic << icon;
    Lab_Exp << caption;
}

// The control is neither listed nor shown here. The caller must append it to DrawGragh1 at exactly
// this index, because the click handlers are bound to it. Pic_Main owns the control as its parent.
DrawGragh *Frm_StartTwo::makeLineControl(int index)
{
    auto *line = new DrawGragh(Pic_Main);
    line->setObjectName(QStringLiteral("DrawGragh1_%1").arg(index));
    line->setBackColorHandle(&m_canvasImage);
    const qint16 k = qint16(index);
    connect(line, &DrawGragh::Click, this, [this, k] { DrawGragh1_Click(k); });
    connect(line, &DrawGragh::DBClick, this, [this, k] { DrawGragh1_DBClick(k); });
    return line;
}

// --- selecting a main menu ----------------------------------------------------------------------

bool Frm_StartTwo::saveUnsavedWork()
{
    // Goes through the save button's own handler, so the button's caption must still be the saving
    // one. The result is true whatever the saving did.
    QvBon_ViewChange_Click(0);
    return true;
}

// Nodes are written only by saveDesign, so redrawing from them brings back the stored lines and
// discards the edited ones.
void Frm_StartTwo::dropUnsavedWork()
{
    putDownCarriedButton();
    RepaintFlowLines();
    CloseLineOptions();
    if (QvBon_ViewChange.size() > 1) {
        QvBon_ViewChange[0]->setEnabled(false);
        QvBon_ViewChange[1]->setEnabled(true);
    }
    DeskMode = 1;
}

void Frm_StartTwo::Pic_Button_MouseDown(qint16 index, qint16 button, qint16 shift, float x, float y)
{
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    // The index must fit both the buttons and the nodes, as both are reached with it below.
    if (!gSysButtons || index < 0 || index >= Pic_Button.size() || index >= gSysButtons->Count())
        return;
    // Has to come before CurrMenuIndex changes: saving or dropping a design works on the menu that
    // index names, which here is still the one being left.
    UnsavedChanges::settle(*this);
    Lab_Mid->setText(Lab_Button[index]->text());
    Lab_Mid->adjustSize();
    resizeTwips(Lab_Mid, Lab_Mid->width() * 15.0, Lab_Mid->height() * 15.0);
    // The index counts from 0, so this is the same test as isTableMenu(index + 1): the extra menus
    // can't be given a picture.
    QvBackPic->setEnabled(index < gSysButtons->Count() - ExtraMenuCount);

    // The old button is reset before the new one is marked. In the other order, selecting the same
    // menu again would end with its highlight removed.
    if (LastMenuButton >= 0 && LastMenuButton < Pic_Button.size()) {
        Pic_Button[LastMenuButton]->setPixmap(Pic_Temp->pixmap());
        setCaptionColour(Lab_Button[LastMenuButton], kCaption);
    }
    Pic_Button[index]->setPixmap(QPixmap());
    setCaptionColour(Lab_Button[index], kSelectedCaption);
    const QRectF selected = TwipsRect(Pic_Button[index]);
    const QRectF arrow = TwipsRect(Pic_Jiantou);
    // The arrow is centred on the button's height. With Pic_Under at 1000, the button at 300 and
    // 600 high and an arrow of 240, its top is 1000 + 300 + 180 = 1480.
    moveTwips(Pic_Jiantou, selected.left() + 100,
              selected.top() + TwipsRect(Pic_Under).top() + (selected.height() - arrow.height()) / 2);
    Pic_Jiantou->show();
    Pic_Jiantou->raise();

    LastMenuButton = index;
    const qint16 p = qint16(index + 1);
    CurrMenuIndex = p;
    CurrLineIndex = 0;

    const std::shared_ptr<SysButton> node = gSysButtons->Item(p);
    // Children are read on first need and kept in the node; later selections use them as they are
    // until something refreshes the menu.
    if (isTableMenu(p) && !node->hasChildren()) {
        try {
            node->GetSubButtons();
        } catch (const TrappedError &) {
            // Reported where it failed; the menu shows nothing and is read again next time.
            node->SysButtons_().Clear();
        }
    }
    // Slots are reused from menu to menu. Hiding them all first keeps surplus ones from the
    // previous menu off the canvas.
    for (int n = 1; n < Pic_Sub.size(); ++n) {
        Img_Pic[n]->hide();
        Lab_Exp[n]->hide();
        Pic_Sub[n]->hide();
    }
    // The background has to be in m_canvasImage before PlaceFunctionButtons, which cuts the button
    // pictures out of it.
    paintBackground();
    DrawGragh1[0]->Cls_DG();

    int n = 0;
    if (node->hasChildren()) {
        const DrawGragh::DrawingCall lines(*DrawGragh1[0]);
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            // Lines are counted as well as functions; saveDesign counts the children the same way
            // when it looks for their slots.
            ++n;
            if (child->bType == SysButton::FunctionItem)
                FillFunctionButton(n, child->bCaption, qint16(child->bPic.toInt()), QString::number(child->Action_Fun()),
                                   child->bName, child->pPow);
            else if (child->bType == SysButton::FlowLine)
                PaintFlowLine(*child);
        }
    }
    PlaceFunctionButtons();

    // Reached with the menu already selected and drawn. The calls from code pass button 1 and so
    // don't open the window.
    if (button == 2 && isTableMenu(p) && gCurrUser && gCurrUser->HasControlPowByKey(QStringLiteral("CTRSubConEdit"))) {
        try {
            const Menus_Cls::Ptr menu = ProgramMenus().Item(node->bCaption);
            if (MainWindowPort *main = Main_bas::MainWindow())
                main->runSingleWindow(QStringLiteral("Frm_MenuFunSetting"), "InitMenu", {QVariant::fromValue(menu), p},
                                      true);
        } catch (const TrappedError &) {
            // The chooser is a convenience of the selection; a failure leaves the menu selected.
        }
    }
    DeskMode = 1;
    HideHoverFrames();
}

// The number counts from 1 and the handler's index from 0, so menu 3 is selected as 2. Refreshing
// comes first because selecting draws what the nodes hold.
void Frm_StartTwo::ReFalsh_subMenu_pro(qint16 number)
{
    if (!menuNode(number))
        return;
    // The document node has no row to read its function from: it keeps the one it has.
    ReFalshMenu(number);
    Pic_Button_MouseDown(qint16(number - 1), 1, 0, 0, 0);
}

void Frm_StartTwo::ChangeMenu_StartTwo(const QString &kind)
{
    Q_UNUSED(kind);
    StartPageUpkeep::ChangeMenu(panel());
}

void Frm_StartTwo::ReFalshMenu(qint16 p)
{
    StartPageUpkeep::ReFalshMenu(p, qint16(ExtraMenuCount));
}

void Frm_StartTwo::ChangeName_StartTwo(qint32 id)
{
    Q_UNUSED(id);
    StartPageUpkeep::ChangeName(panel());
}

void Frm_StartTwo::CoypFun_StartTwo(qint32 id)
{
    Q_UNUSED(id);
    StartPageUpkeep::CoypFun(panel());
}

// Hands the shared upkeep code a set of callbacks instead of this class. They read the window when
// called, so currentMenu follows a later selection, and they capture this, so the panel must not
// outlive the window. buttonCount includes slot 0.
StartPagePanel Frm_StartTwo::panel()
{
    StartPagePanel page;
    page.window = this;
    page.currentMenu = [this] { return CurrMenuIndex; };
    page.fixedNodes = qint16(ExtraMenuCount);
    page.selectCurrentMenu = [this] { Pic_Button_MouseDown(qint16(CurrMenuIndex - 1), 1, 0, 0, 0); };
    page.buttonCount = [this] { return int(Pic_Sub.size()); };
    page.caption = [this](int i) { return Lab_Exp[i]->text(); };
    page.setCaption = [this](int i, const QString &text) { Lab_Exp[i]->setText(text); };
    page.command = [this](int i) { return Pic_Sub[i]->property("Tag").toString(); };
    page.key = [this](int i) { return Img_Pic[i]->property("Tag").toString(); };
    return page;
}

// --- function buttons ---------------------------------------------------------------------------

void Frm_StartTwo::FillFunctionButton(int n, const QString &caption, qint16 icon, const QString &command,
                                      const QString &key, qint32 level)
{
    // A slot within the arrays is refilled. Beyond them one slot is appended and n is changed to
    // its index: with slots 0 to 3, n = 4 creates slot 4.
    if (n < Pic_Sub.size()) {
        Lab_Exp[n]->setText(caption);
        // Icon 0 leaves the picture alone, so a reused slot keeps the one it had.
        if (icon != 0)
            Img_Pic[n]->setPixmap(StartPagePictures::deskIcon(icon));
        Img_Pic[n]->setProperty("Tag", key);
        Pic_Sub[n]->setProperty("Tag", command);
    } else {
        LoadFunctionButton(caption, icon, command, key);
        n = Pic_Sub.size() - 1;
    }
    // Level 0 greys the button out except for a super user; it is shown either way.
    const bool enabled = level != 0 || superUser();
    for (QLabel *control : {Img_Pic[n], Lab_Exp[n], Pic_Sub[n]}) {
        control->setEnabled(enabled);
        control->show();
    }
    // Clears the place left over from the former menu; PlaceFunctionButtons gives the real one
    // afterwards.
    moveTwips(Pic_Sub[n], 0, 0);
}

void Frm_StartTwo::LoadFunctionButton(const QString &caption, qint16 icon, const QString &command, const QString &key)
{
    makeFunctionSlot();
    const int m = Pic_Sub.size() - 1;
    Lab_Exp[m]->raise();
    Lab_Exp[m]->setText(caption);
    if (icon != 0)
        Img_Pic[m]->setPixmap(StartPagePictures::deskIcon(icon));
    Img_Pic[m]->setProperty("Tag", key);
    Pic_Sub[m]->setProperty("Tag", command);
    for (QLabel *control : {Img_Pic[m], Lab_Exp[m], Pic_Sub[m]})
        control->show();
}

// Describes every slot to the placement routine, which works on the same vector, and then moves
// the panels to the places found in it. Slot 0 is passed as invisible so that vector and array
// indexes agree.
void Frm_StartTwo::PlaceFunctionButtons()
{
    QVector<FlowPlacement::Slot> buttons;
    for (int n = 0; n < Pic_Sub.size(); ++n) {
        FlowPlacement::Slot slot;
        slot.visible = n > 0 && !Pic_Sub[n]->isHidden();
        slot.place = TwipsRect(Pic_Sub[n]);
        const std::shared_ptr<SysButton> node = slot.visible ? functionNode(n) : nullptr;
        // Both coordinates at 0 mean that no place was stored; left 0 with top 300 counts as a
        // stored one.
        if (node && !(node->bLeft == 0 && node->bTop == 0)) {
            slot.stored = true;
            slot.storedPlace = QPointF(node->bLeft, node->bTop);
        }
        buttons << slot;
    }
    FlowPlacement::PlaceFunctionButtons(TwipsRect(Shape_Main), buttons);
    moveTwips(Pic_Sub[0], TwipsRect(Pic_Sub[0]).left(), buttons[0].place.top());
    // The nodes keep the places as stored: a place pulled into a frame that was still small, or
    // moved off a taken one, is the button's alone, and a design saves the buttons' places.
    for (int n = 1; n < buttons.size(); ++n) {
        if (buttons[n].visible)
            moveTwips(Pic_Sub[n], buttons[n].place.left(), buttons[n].place.top());
    }
    // Has to follow the moves, because each button's picture depends on where it stands.
    PaintButtonBackgrounds();
    updateCanvasScroll();
}

// --- lines and background -----------------------------------------------------------------------

void Frm_StartTwo::drawLineOn(DrawGragh *control, const SysButton &line)
{
    // Writing is off while the ends, colour, type and width change, and on again before the last
    // two setters. The rubber band and finishLine keep a similar order, with setEndY last.
    control->setWriteGraghORNot(false);
    control->setStartX(line.bLineStartX);
    control->setStartY(line.bLineStartY);
    control->setEndX(line.bLineEndX);
    control->setEndY(line.bLineEndY);
    control->setLineColor(line.bLineColor);
    control->setDrawGType(line.bLineArr);
    control->setLineWidth(line.bLineWidth);
    control->setBackColorHandle(&m_canvasImage);
    control->setWriteGraghORNot(true);
    control->setRun_State(0);
    control->setArrowHeadWid(line.bArrowWid);
}

// All lines of a menu go onto control 0 one after another, so the caller clears it once before the
// first. Lowering it keeps it behind the function buttons.
void Frm_StartTwo::PaintFlowLine(const SysButton &line)
{
    DrawGragh *control = DrawGragh1[0];
    setTwips(control, TwipsRect(Shape_Main));
    drawLineOn(control, line);
    control->show();
    control->lower();
}

// Draws the current menu's lines from the nodes onto control 0, then removes the separate controls
// used for editing. Edits not yet copied into the nodes are lost, which is why saveDesign calls
// this last.
void Frm_StartTwo::RepaintFlowLines()
{
    DrawGragh *control = DrawGragh1[0];
    control->Cls_DG();
    setTwips(control, TwipsRect(Shape_Main));
    if (const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex); menu && menu->hasChildren()) {
        const DrawGragh::DrawingCall lines(*control);
        for (const SysButtons::Ptr &child : menu->SysButtons_()) {
            if (child->bType == SysButton::FlowLine)
                drawLineOn(control, *child);
        }
    }
    while (DrawGragh1.size() > 1)
        delete DrawGragh1.takeLast();
    // Pic_Main_MouseMove starts a new line only while the current control reports LostFos, and
    // between lines that is control 0.
    control->setLostFos(true);
    control->show();
    control->lower();
}

void Frm_StartTwo::HideHoverFrames()
{
    for (QFrame *frame : {Shap_D, Shap_D2, Shap_D3})
        frame->hide();
}

// Erases the background picture only; lines and buttons are widgets of their own. A null image
// stays null, a case PaintButtonBackgrounds handles.
void Frm_StartTwo::clearCanvas()
{
    m_canvasImage.fill(Qt::white);
    Pic_Main->update();
}

// Clearing comes first so that each early return leaves a white canvas, not the previous menu's
// picture. The isTableMenu test also guarantees that menuNode finds a node below.
void Frm_StartTwo::paintBackground()
{
    clearCanvas();
    if (!isTableMenu(CurrMenuIndex))
        return;
    QPixmap picture;
    try {
        picture = ProgramMenus().Item(menuNode(CurrMenuIndex)->bCaption)->BackPic;
    } catch (const TrappedError &) {
        return;
    }
    if (picture.isNull())
        return;
    paintBackgroundPicture(picture);
}
