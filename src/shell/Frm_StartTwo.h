#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

#include "base/UnsavedChanges.h"

class DrawGragh;
class QFrame;
class QLabel;
class QScrollBar;
class QTimer;
class QvButton;
class QvSlider;
class SysButton;

// The flow desktop ("开始页"), the start area of interface mode 2: a banner with the system name and
// five small buttons; below it the desk area with the main-menu bar on the left and the canvas, on
// which the selected main menu's functions stand as buttons at the places a designer gave them,
// joined by the menu's stored lines and arrows over its background picture.
//
// Places and sizes are twips (15 to a pixel); every control keeps its place in twips (TwipsRect)
// and shows at the nearest pixels. The controls keep their designed names as objectNames; element n
// of a control array is named "<array>_<n>", element 0 being the hidden template that is never
// unloaded. Members that other windows call by name are Q_INVOKABLE.
struct StartPagePanel;

class Frm_StartTwo : public QWidget, public UnsavedWork
{
    Q_OBJECT

public:
    // Design mode holds moves and lines not stored yet: they are settled before a main menu is
    // chosen, the start page changes mode or the program ends.
    bool hasUnsavedWork() override { return DeskMode == 4; }
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    UnsavedChanges::Question unsavedWorkQuestion() const override
    {
        return {QStringLiteral("流程操作尚未保存,是否保存?"), 65};
    }

    explicit Frm_StartTwo(QWidget *parent = nullptr);
    ~Frm_StartTwo() override;

    // A control's place in twips within its parent.
    static QRectF TwipsRect(const QWidget *control);

    // --- the window and its main-menu bar ----------------------------------------------------------
    // The 1-based position of the selected main menu among gSysButtons' nodes.
    Q_INVOKABLE qint16 GetCurrMenuIndex() const { return CurrMenuIndex; }
    // Reads the menu table again, rebuilds the bar and selects the current menu again (the first
    // one when the current one is gone).
    Q_INVOKABLE void ReFalshMainMenu();
    // Places the title box and the main-menu buttons in their column.
    Q_INVOKABLE void ResetMainMenuPos();
    // Lays every area of the window out.
    Q_INVOKABLE void view_init_load();
    // Fits the label's font size and top to the width of the text.
    Q_INVOKABLE void Set_FontSize(QLabel *label, const QString &text);
    // The width of a text in half-width units: 2 for a double-byte character, 1 for the others.
    static qint16 RealLen(const QString &text);
    // Runs when the window becomes the active child window: the first time selects the first main
    // menu, shows the design bar to the super user, builds the banner buttons and maximizes.
    Q_INVOKABLE void Form_Activate();

    // --- the canvas ---------------------------------------------------------------------------------
    // Selects main menu index + 1 (index 0-based) and shows its functions and lines; the right
    // button also opens the function chooser for a user who may change the menu.
    Q_INVOKABLE void Pic_Button_MouseDown(qint16 index, qint16 button, qint16 shift, float x, float y);
    // Reads the functions of main menu `number` (from 1) again and selects it.
    Q_INVOKABLE void ReFalsh_subMenu_pro(qint16 number);
    // Reads the selected menu's functions again and selects it again; nothing when the selection
    // lies past the main menus.
    Q_INVOKABLE void ChangeMenu_StartTwo(const QString &kind);
    // Reads the functions of main menu `p` again without selecting it.
    Q_INVOKABLE void ReFalshMenu(qint16 p);
    // Rename and copy of the function whose context bar was opened (the command id is not used).
    Q_INVOKABLE void ChangeName_StartTwo(qint32 id);
    Q_INVOKABLE void CoypFun_StartTwo(qint32 id);
    // Draws every stored line of the selected menu again and drops the design-mode line controls.
    Q_INVOKABLE void RepaintFlowLines();
    Q_INVOKABLE void HideHoverFrames();

    // --- opening a function -------------------------------------------------------------------------
    // A mouse button pressed over function button n: in design mode a drag picks the button up.
    void Pic_Sub_MouseDown(qint16 index, qint16 button, const QPoint &globalPos);
    // A mouse button released over function button n.
    Q_INVOKABLE void Pic_Sub_MouseUp(qint16 index, qint16 button, qint16 shift, float x, float y);
    // The pointer over function button n.
    Q_INVOKABLE void Pic_Sub_MouseMove(qint16 index, qint16 button, qint16 shift, float x, float y);
    Q_INVOKABLE void ImgHelp_Click();
    // Opens the help window at the key, without waiting.
    Q_INVOKABLE void HelpWordshow(const QString &key);

    // --- the banner buttons ---------------------------------------------------------------------------
    // Starts the reminder button's blink once the buttons are built and the count is positive.
    Q_INVOKABLE void SetRemindCount(const QString &text, qint32 count);
    Q_INVOKABLE void QvBut_Out_Click(qint16 index);
    // Pointer over banner button `index`: the reminder button shows the reminder lines.
    void QvBut_Out_MouseMove(qint16 index);
    // One blink step of the reminder button.
    void Timer1_Timer();

    // --- design mode: the super user moves buttons and draws, changes and deletes lines ------------
    // The two design buttons and the options image under the canvas.
    void BuildDesignBar();
    // Hides the line options: the option buttons, the type lists, the slider and the colour box.
    void CloseLineOptions();
    // A design button, by its caption: "流程设计" enters design mode, "保存设计" saves and leaves it.
    void QvBon_ViewChange_Click(qint16 index);
    // Enters design mode, also when it is on already (the edits stay, the new-line options reset).
    Q_INVOKABLE void FMoveImg();
    // One line element per stored line of the current menu, unless some are loaded already.
    void LoadLinesForEditing();
    // The canvas's mouse: a left or middle drag beyond 20 twips draws a new line; a right release
    // pops the main window's design popup. Points in canvas twips.
    void Pic_Main_MouseDown(qint16 button, float x, float y);
    void Pic_Main_MouseMove(qint16 button, float x, float y);
    void Pic_Main_MouseUp(qint16 button, float x, float y);
    // Line element k clicked (selected) or double-clicked (deleted); design mode only.
    void DrawGragh1_Click(qint16 index);
    void DrawGragh1_DBClick(qint16 index);

    // --- the line options -------------------------------------------------------------------------
    // Opens the option column over the design bar (design mode only).
    void ImgDesigned_Click();
    void BuildLineOptionBar();
    void BuildTypeListButtons();
    void ShowLineOptionBar();
    // Option button i: its picker beside it, or at the noted pointer for a popup request.
    void QvButSub_Click(qint16 index);
    void QvSlider_Change();
    void PicColor_MouseUp(float x, float y);
    // A type command id (315 to 319) applied to the current line and to new lines.
    void ApplyLineTypeChoice(qint32 id);
    void CloseOptionPickers();
    // The design popup's option (0 colour .. 4 arrow width) and type entries; they enter design
    // mode first when it is off.
    Q_INVOKABLE void FSetColor(qint16 index);
    Q_INVOKABLE void FShowTypeByCaption(qint32 id);

    // --- background pictures ----------------------------------------------------------------------
    // Chooses a picture file for the selected menu and stores it; the same as the popup's entry.
    void QvBackPic_Click();
    Q_INVOKABLE void FChoosePic();
    // Removes the selected menu's picture.
    Q_INVOKABLE void FDelBKPic();
    // Each visible function button shows the piece of the canvas picture behind it.
    void PaintButtonBackgrounds();

    // --- state ----------------------------------------------------------------------------------
    qint16 CurrMenuIndex = 1;
    qint16 LastMenuButton = 0;
    qint32 DeskMode = 1;
    bool FirstActivate = true;
    qint16 ExtraMenuCount = 0;
    qint32 OpenedFunctionCount = 0;
    qint16 CurrLineIndex = 0;
    qint32 NewLineColor = 0xAAAAAA;
    qint16 NewLineWidth = 1;
    qint32 NewLineArrowType = 1;
    qint32 NewLineStyle = 0;
    qint32 NewLineArrowWidth = 400;
    bool LinePressArmed = false;
    float LinePressX = 0;
    float LinePressY = 0;
    bool NewLinePending = false;
    qint16 RubberBandCounter = 0;
    bool ButtonPickedUp = false;
    qint16 PickedButtonIndex = 0;
    // A button picked up by the press of a drag (not by a click): its release puts it down once
    // the pointer has moved.
    bool m_pickedByPress = false;
    QPoint m_pressPos;
    QPoint m_releasePos;
    quint64 m_releaseTime = 0;

    // --- the window's parts ---------------------------------------------------------------------
    QLabel *Img_top;
    QLabel *Lab_top;
    QVector<QvButton *> QvBut_Out;
    QTimer *Timer1;
    QWidget *Pic_Under;
    QLabel *IMgB2;
    QLabel *Pic_Menu;
    QLabel *Lab_Menu;
    QVector<QLabel *> Pic_Button;
    QVector<QLabel *> Lab_Button;
    QLabel *Pic_Temp;
    QLabel *Pic_Jiantou;
    QWidget *Pic_Main;
    QFrame *Shape_Main;
    QLabel *Img_Mid;
    QLabel *Lab_Mid;
    QLabel *ImgHelp;
    QFrame *Shap_D;
    QFrame *Shap_D2;
    QFrame *Shap_D3;
    QVector<QLabel *> Pic_Sub;
    QVector<QLabel *> Img_Pic;
    QVector<QLabel *> Lab_Exp;
    QVector<DrawGragh *> DrawGragh1;
    QWidget *Pic_ViewChange;
    QVector<QvButton *> QvBon_ViewChange;
    QLabel *ImgDesigned;
    QvButton *QvBackPic;
    // The line options: the option column, the type list beside it, the width slider and the
    // colour box (made when the column is first opened).
    QVector<QvButton *> QvButSub;
    QVector<QvButton *> QvButSSub;
    ::QvSlider *QvSlider = nullptr;
    QLabel *PicColor = nullptr;
    // Beside the canvas: scrolls it when rows of buttons lie above its top.
    QScrollBar *VScroll_Main;

    // The canvas's persistent picture (what is drawn on it survives repainting); the line controls
    // blend their edges with it.
    const QImage &canvasImage() const { return m_canvasImage; }
    // The text of a control's Tag.
    static QString Tag(const QObject *control);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class FlowCanvas;

    void Form_Load();
    void Form_Resize();
    void BuildMainMenuBar();
    void SetMainMenuButton(const QString &caption, const QString &iconKey, const QString &key, qint32 right,
                           qint32 index);
    void SizeHoverFrames();
    void Pic_Main_Resize();
    void Pic_Under_Resize();
    void IMgB2_MouseUp(Qt::MouseButton button);

    void FillFunctionButton(int n, const QString &caption, qint16 icon, const QString &command, const QString &key,
                            qint32 level);
    void LoadFunctionButton(const QString &caption, qint16 icon, const QString &command, const QString &key);
    void PlaceFunctionButtons();
    void PaintFlowLine(const SysButton &line);
    void drawLineOn(DrawGragh *control, const SysButton &line);
    void clearCanvas();
    void paintBackground();
    void ShowHoverFrames(int n);
    void FollowPointer();

    void BuildBannerButtons();
    void PlaceBannerButtons(bool show);

    // Places a control in twips within its parent (on the canvas, shifted by the scroll).
    void setTwips(QWidget *control, const QRectF &twips);
    void moveTwips(QWidget *control, double left, double top);
    void resizeTwips(QWidget *control, double width, double height);
    void applyCanvasScroll();
    void updateCanvasScroll();
    bool isTableMenu(int position) const;
    StartPagePanel panel();
    std::shared_ptr<SysButton> menuNode(int position) const;
    std::shared_ptr<SysButton> functionNode(int n) const;
    void makeFunctionSlot();
    DrawGragh *makeLineControl(int index);
    DrawGragh *currentLine() const;
    bool designAllowed() const;
    void putDownCarriedButton();
    void saveDesign();
    void enterDesign(qint16 index);
    void finishLine(float x, float y);
    void openOptionPicker(qint16 index, bool fromPopup);
    void placePicker(QWidget *picker, QWidget *button, bool fromPopup);
    QRectF backgroundArea() const;
    void paintBackgroundPicture(const QPixmap &picture);

    QImage m_canvasImage;
    int m_canvasScroll = 0; // pixels the canvas's contents are shifted down
    QPoint m_popupPoint;    // the pointer (global) when a popup entry asked for a picker
};
