// The flow desktop's design mode: the design bar under the canvas, entering and saving the design,
// drawing new lines on the canvas, selecting and deleting lines, and carrying function buttons.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/VbRound.h"
#include "desktop/DrawGragh.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QLabel>

#include <cmath>

namespace {

// Lets a super user rearrange the selected menu's flow chart. Entering design mode replaces the
// one shared drawing with a control per line, DrawGragh1[1] and up, and sets DeskMode to 4, which
// the canvas and line handlers test. A drag on the canvas passes through press, move and release
// to make a further control. Until saving, changes live in the widgets alone; saveDesign copies
// them into the menu's nodes, stores them and returns to the shared drawing. CurrLineIndex 0 means
// the shared control, so no line of its own is current.
const QString kEnterDesignCaption = QStringLiteral("流程设计");
const QString kSaveDesignCaption = QStringLiteral("保存设计");

// A press turns into a line only beyond this many twips from it on an axis.
constexpr float kDesignDragThreshold = 20;

// One axis is enough, and the limit itself doesn't count: from a press at 100,100 a move to
// 120,100 is not beyond, 121,100 is.
bool designBeyondThreshold(float pressX, float pressY, float x, float y)
{
    return std::fabs(pressX - x) > kDesignDragThreshold || std::fabs(pressY - y) > kDesignDragThreshold;
}

// Halves go to the even number: 1500.5 becomes 1500 and 1501.5 becomes 1502.
qint32 designWholeTwips(float value)
{
    return qint32(vb::roundBankers(double(value)));
}

} // namespace

// --- the design bar -------------------------------------------------------------------------------

void Frm_StartTwo::BuildDesignBar()
{
    // The order fixes the indexes used elsewhere: button 0 saves, button 1 enters.
    const QStringList captions = {kSaveDesignCaption, kEnterDesignCaption};
    for (int i = 0; i < captions.size(); ++i) {
        // Only missing buttons are created and connected, so a repeated call just lays the bar out
        // again.
        if (i >= QvBon_ViewChange.size()) {
            auto *button = new QvButton(Pic_ViewChange);
            button->setObjectName(QStringLiteral("QvBon_ViewChange_%1").arg(i));
            button->setStyle(QvFormControl::MnuStyle(16));
            button->setCaption(captions[i]);
            const qint16 index = qint16(i);
            connect(button, &QvButton::Click, this, [this, index] { QvBon_ViewChange_Click(index); });
            QvBon_ViewChange << button;
        }
        setTwips(QvBon_ViewChange[i], QRectF(i * 1000 + i * 100, 0, 1000, 300));
        QvBon_ViewChange[i]->show();
    }
    QvBon_ViewChange[0]->setEnabled(DeskMode == 4);
    const QRectF enter = TwipsRect(QvBon_ViewChange[1]);
    setTwips(ImgDesigned, QRectF(enter.left() + enter.width(), enter.top() + (enter.height() - 240) / 2, 240, 240));
    const QRectF canvas = TwipsRect(Pic_Main);
    // Two captions and a 240 mark give 2 x 1100 + 240 = 2440 twips. The mark must have its size
    // before this line reads it.
    setTwips(Pic_ViewChange, QRectF(canvas.left() + 50, canvas.top() + canvas.height() + 50,
                                    captions.size() * 1100 + TwipsRect(ImgDesigned).width(), 320));
}

bool Frm_StartTwo::designAllowed() const
{
    // The document menu has no row to keep a design in.
    return gCurrUser && gCurrUser->IsSupMan() && isTableMenu(CurrMenuIndex);
}

// Gives the shared control for 0 and null for an index whose control has been removed.
DrawGragh *Frm_StartTwo::currentLine() const
{
    return CurrLineIndex >= 0 && CurrLineIndex < DrawGragh1.size() ? DrawGragh1[CurrLineIndex] : nullptr;
}

// The caption decides, not the index, so changing a button's caption changes what it does.
void Frm_StartTwo::QvBon_ViewChange_Click(qint16 index)
{
    if (index < 0 || index >= QvBon_ViewChange.size())
        return;
    const QString caption = QvBon_ViewChange[index]->Caption();
    if (caption == kEnterDesignCaption)
        enterDesign(index);
    else if (caption == kSaveDesignCaption)
        saveDesign();
}

void Frm_StartTwo::FMoveImg()
{
    QvBon_ViewChange_Click(1);
}

void Frm_StartTwo::enterDesign(qint16 index)
{
    if (!designAllowed())
        return;
    CloseLineOptions();
    // Runs while DeskMode is not yet 4, so the handlers don't react to half-loaded lines.
    LoadLinesForEditing();
    QvBon_ViewChange[0]->setEnabled(true);
    QvBon_ViewChange[index]->setEnabled(false);
    // With control 0 current and LostFos set, the next drag on the canvas may start a line.
    CurrLineIndex = 0;
    DrawGragh1[0]->setLostFos(true);
    // Look of the lines drawn next; each entry into design mode sets it back to these values.
    NewLineArrowType = DrawGragh::SolidArrow;
    NewLineColor = 0xAAAAAA;
    NewLineWidth = 1;
    NewLineArrowWidth = 400;
    DeskMode = 4;
}

void Frm_StartTwo::LoadLinesForEditing()
{
    // The shared control shows all lines at once; left visible, it would double the separate ones.
    DrawGragh1[0]->hide();
    if (DrawGragh1.size() > 1)
        return;
    const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex);
    if (!menu || !menu->hasChildren())
        return;
    const QRectF frame = TwipsRect(Shape_Main);
    for (const SysButtons::Ptr &child : menu->SysButtons_()) {
        if (child->bType != SysButton::FlowLine)
            continue;
        // The size before appending is the control's index, used for its click handlers and its
        // tag: the first line is 1 with tag DrG1.
        const int k = DrawGragh1.size();
        DrawGragh *line = makeLineControl(k);
        DrawGragh1 << line;
        setTwips(line, frame);
        line->setProperty("Tag", QStringLiteral("DrG%1").arg(k));
        drawLineOn(line, *child);
        line->show();
        line->lower();
    }
}

void Frm_StartTwo::putDownCarriedButton()
{
    ButtonPickedUp = false;
    m_pickedByPress = false;
}

void Frm_StartTwo::saveDesign()
{
    // The buttons are switched back before the mode is tested, so they are right even when there
    // is no design to save.
    QvBon_ViewChange[0]->setEnabled(false);
    QvBon_ViewChange[1]->setEnabled(true);
    if (DrawGragh *line = currentLine())
        line->setLostFos(true);
    if (DeskMode != 4)
        return;
    putDownCarriedButton();
    const std::shared_ptr<SysButton> menu = menuNode(CurrMenuIndex);
    if (menu) {
        SysButtons &children = menu->SysButtons_();
        int i = 0;
        for (const SysButtons::Ptr &child : children) {
            ++i;
            // The count has already advanced for a line, keeping i in step with the children. A
            // child beyond the last slot has no button and keeps its place.
            if (child->bType == SysButton::FlowLine || i >= Pic_Sub.size())
                continue;
            const QRectF place = TwipsRect(Pic_Sub[i]);
            child->bLeft = float(place.left());
            child->bTop = float(place.top());
        }
        children.SaveToDB_LeftTop(menu->bName);

        // The line nodes are rebuilt from the controls rather than matched with the old ones. This
        // changes the children, so it waits until the loop over them has ended.
        children.ClearDrawArrSubs();
        for (int k = 1; k < DrawGragh1.size(); ++k) {
            const DrawGragh *line = DrawGragh1[k];
            // A hidden control is a line deleted by double-click. With the second of three
            // deleted, DrG1 and DrG3 are stored.
            if (line->isHidden())
                continue;
            const QString tag = Tag(line);
            children.Add(tag, tag, SysButton::FlowLine, QString(), 0, 1, tag, QString(), 0, 0, 0, line->LineColor(),
                         line->LineWidth(), designWholeTwips(line->StartX()), designWholeTwips(line->StartY()),
                         designWholeTwips(line->EndX()), designWholeTwips(line->EndY()), line->DrawGType(),
                         line->ArrowHeadWid());
        }
        if (isTableMenu(CurrMenuIndex)) {
            try {
                Menus_Cls &menus = ProgramMenus();
                const Menus_Cls::Ptr entry = menus.Item(Lab_Button[CurrMenuIndex - 1]->text());
                entry->mvarLineDrawG = children.GetDrawAeeConfigStr();
                // An entry still marked New keeps that mark, so its state isn't lowered to a mere
                // change.
                if (entry->State != MenuSub_Cls::New)
                    entry->State = MenuSub_Cls::Changed;
                menus.WriteToDB(); // a failing row is reported by the menu list itself
            } catch (const TrappedError &) {
                // No menu entry under the caption: the lines stay in the nodes only.
            }
        }
    }
    CloseLineOptions();
    // Draws from the nodes and deletes the line controls, so it must come after both have been
    // read and written above.
    RepaintFlowLines();
    DeskMode = 1;
    CurrLineIndex = 0;
}

// --- drawing on the canvas --------------------------------------------------------------------------

void Frm_StartTwo::Pic_Main_MouseDown(qint16 button, float x, float y)
{
    if (DeskMode != 4 || (button != 1 && button != 4))
        return;
    CloseLineOptions();
    LinePressArmed = true;
    // The press only notes its place. The control is made once the mouse has moved far enough, so
    // a plain click adds no line.
    NewLinePending = true;
    LinePressX = x;
    LinePressY = y;
}

void Frm_StartTwo::Pic_Main_MouseMove(qint16 button, float x, float y)
{
    // A carried button follows the mouse in any mode, before the test for drawing.
    if (ButtonPickedUp)
        Pic_Sub_MouseMove(PickedButtonIndex, button, 0, x, y);
    if (DeskMode != 4 || !LinePressArmed)
        return;
    DrawGragh *line = currentLine();
    // A line selected by click has LostFos off, so dragging on the canvas doesn't stretch it. The
    // distance counts from the press throughout the drag.
    if (!line || !line->LostFos() || !designBeyondThreshold(LinePressX, LinePressY, x, y))
        return;
    if (NewLinePending) {
        const int k = DrawGragh1.size();
        line = makeLineControl(k);
        DrawGragh1 << line;
        // Makes the new control current, so that further moves stretch it instead of adding
        // another.
        CurrLineIndex = qint16(k);
        line->setWriteGraghORNot(false);
        line->setRun_State(DrawGragh::kEditing);
        setTwips(line, TwipsRect(Shape_Main));
        line->show();
        line->setLineStype(NewLineStyle);
        line->setDrawGType(NewLineArrowType);
        line->setLineColor(NewLineColor);
        line->setLineWidth(NewLineWidth);
        line->setArrowHeadWid(NewLineArrowWidth);
        line->setProperty("Tag", QStringLiteral("DrG%1").arg(k));
        NewLinePending = false;
        // The line begins where the button was pressed, not where the threshold was passed.
        line->setStartX(LinePressX);
        line->setStartY(LinePressY);
        line->setLostFos(true);
    }
    line->setWriteGraghORNot(false);
    line->setEndX(x);
    // The rubber band is drawn on one move in four.
    if (RubberBandCounter != 0) {
        // The counter runs 1, 2, 3, 0: three moves return here and the next one draws. They set
        // only the end's x, so the release has to set both.
        RubberBandCounter = qint16((RubberBandCounter + 1) % 4);
        return;
    }
    RubberBandCounter = 1;
    line->setBackColorHandle(&m_canvasImage);
    line->setWriteGraghORNot(true);
    line->setEndY(y);
}

void Frm_StartTwo::Pic_Main_MouseUp(qint16 button, float x, float y)
{
    if (button == 2) {
        if (MainWindowPort *main = Main_bas::MainWindow())
            main->showDesignPopup();
        return;
    }
    if (button != 1 && button != 4)
        return;
    // The press is used up whatever follows; otherwise moves after the release would go on
    // drawing.
    const bool armed = LinePressArmed;
    LinePressArmed = false;
    DrawGragh *line = currentLine();
    // Only a line this press made is finished: the shared control is no line of its own.
    if (DeskMode == 4 && armed && !NewLinePending && CurrLineIndex > 0 && line && line->LostFos()
        && designBeyondThreshold(LinePressX, LinePressY, x, y))
        finishLine(x, y);
    // Fetched again because finishLine sets CurrLineIndex to 0. A line still selected at this
    // point is deselected by the click on the canvas.
    line = currentLine();
    if (line && !line->LostFos()) {
        line->setLostFos(true);
        CurrLineIndex = 0;
    }
}

// Expects a current line, which the caller has checked. It sets both ends from the release point,
// catching up on moves the rubber band skipped.
void Frm_StartTwo::finishLine(float x, float y)
{
    DrawGragh *line = currentLine();
    line->setWriteGraghORNot(false);
    line->setEndX(x);
    line->setBackColorHandle(&m_canvasImage);
    line->setWriteGraghORNot(true);
    line->setEndY(y);
    line->setRun_State(0);
    CurrLineIndex = 0;
}

// --- selecting and deleting lines -------------------------------------------------------------------

void Frm_StartTwo::DrawGragh1_Click(qint16 index)
{
    if (DeskMode != 4 || index < 1 || index >= DrawGragh1.size())
        return;
    // At most one line is selected: this one has LostFos off, all other line controls have it on.
    // Index 0, the shared control, can't be selected.
    CurrLineIndex = index;
    DrawGragh1[index]->setLostFos(false);
    DrawGragh1[index]->setRun_State(DrawGragh::kEditing);
    for (int k = 1; k < DrawGragh1.size(); ++k) {
        if (k != index)
            DrawGragh1[k]->setLostFos(true);
    }
}

void Frm_StartTwo::DrawGragh1_DBClick(qint16 index)
{
    if (DeskMode != 4 || index < 1 || index >= DrawGragh1.size())
        return;
    // Deleted: dropped at the next save, gone for good when design mode ends.
    DrawGragh1[index]->hide();
}
