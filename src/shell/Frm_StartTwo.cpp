/*
 * Builds the start page's fixed controls, lays them out in twips and routes pointer input to their
 * handlers. The constructor makes the controls and ends with Form_Load, which sets the starting
 * state and runs the first view_init_load; later resizes come in through Form_Resize, and the
 * first activation selects a menu. A control's place is kept in its "twips" property, and setTwips
 * turns it into pixels, adding m_canvasScroll for direct children of Pic_Main. The canvas passes
 * its mouse input to the desk in content twips, while eventFilter serves the labels and panels
 * that have no class of their own. What is drawn on the canvas lives in m_canvasImage, which
 * follows the canvas size.
 */
#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvVbInput.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "controls/QvSlider.h"
#include "desktop/DrawGragh.h"
#include "desktop/LinePalette.h"
#include "rights/CUser_cls.h"
#include "shell/StartPagePictures.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kBannerHeight = 1110;
// Sizes are in twips: 2220 by 600 is 148 by 40 pixels.
constexpr QSizeF kMenuButtonSize(2220, 600);
constexpr QSizeF kFunctionSize(1330, 1030);

// Twips to whole pixels, 15 to one: 1110 gives 74, and 1330 (88.67) gives 89. Rounding means a
// pixel value times 15 need not give the twips back, so layout sums are done on the stored twips.
int toPixels(double twips)
{
    return int(vb::roundBankers(twips / 15.0));
}

// The automatic fill is needed as well as the colour: a child widget otherwise leaves its
// background unpainted and its parent shows through.
void setBack(QWidget *control, std::int64_t vbColour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(vbColour));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

// Sets the Active and Inactive groups only, so a disabled label keeps the palette's own disabled
// text colour.
void setFore(QWidget *control, std::int64_t vbColour)
{
    QPalette palette = control->palette();
    const QColor colour = vb::colorFromVb(vbColour);
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    control->setPalette(palette);
}

QLabel *namedLabel(QWidget *parent, const QString &name)
{
    auto *control = new QLabel(parent);
    control->setObjectName(name);
    return control;
}

// A rectangle drawn on the canvas: its border only; the pointer goes through it.
QFrame *outline(QWidget *parent, const QString &name, std::int64_t vbColour, int width)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(width);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, vb::colorFromVb(vbColour));
    frame->setPalette(palette);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

} // namespace

// The canvas: white, showing its persistent picture, shifted down by the scroll like its children.
class FlowCanvas : public QWidget
{
public:
    FlowCanvas(Frm_StartTwo *desk, QWidget *parent)
        : QWidget(parent)
        , m_desk(desk)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The white fill comes first because a scrolled picture starts lower: with a scroll of 40
        // the top 40 pixel rows are not covered by the image.
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, m_desk->m_canvasScroll, m_desk->m_canvasImage);
    }
    // The picture has to be resized together with the widget, so the desk is told of every resize
    // here, whichever layout step caused it.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_desk->Pic_Main_Resize();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPointF at = contentTwips(event);
        m_desk->Pic_Main_MouseDown(QvVbInput::button(event), float(at.x()), float(at.y()));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPointF at = contentTwips(event);
        // A move event names no single button, so the set of buttons held down is passed instead
        // of the one that changed.
        m_desk->Pic_Main_MouseMove(QvVbInput::buttons(event->buttons()), float(at.x()), float(at.y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPointF at = contentTwips(event);
        m_desk->Pic_Main_MouseUp(QvVbInput::button(event), float(at.x()), float(at.y()));
    }

private:
    // The pointer in canvas twips, as the canvas's contents stand (the scroll shifts them).
    QPointF contentTwips(const QMouseEvent *event) const
    {
        // The scroll is in pixels, so it is taken off before scaling to twips: with a scroll of
        // 40, a pointer at y = 100 is (100 - 40) * 15 = 900 twips down the contents.
        return (event->position() - QPointF(0, m_desk->m_canvasScroll)) * 15.0;
    }

    // Not owned: the desk is an ancestor of the canvas in the widget tree and deletes it.
    Frm_StartTwo *m_desk;
};

// The order matters in places: parents are made before their children, and Form_Load comes last
// because it reads the controls and element 0 of several arrays.
Frm_StartTwo::Frm_StartTwo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_StartTwo"));
    setBack(this, 0x8000000F);

    Img_top = namedLabel(this, QStringLiteral("Img_top"));
    Img_top->setPixmap(StartPagePictures::deskBanner());
    Img_top->setScaledContents(true);
    Img_top->installEventFilter(this);

    Lab_top = namedLabel(this, QStringLiteral("Lab_top"));
    Lab_top->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setFore(Lab_top, 0x00EEEEEE);
    // The caption lies over Img_top as a sibling; letting the pointer through means a click on the
    // text still reaches the banner's event filter.
    Lab_top->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *template0 = new QvButton(this);
    template0->setObjectName(QStringLiteral("QvBut_Out_0"));
    template0->hide();
    QvBut_Out << template0;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Frm_StartTwo::Timer1_Timer);

    Pic_Under = new QWidget(this);
    Pic_Under->setObjectName(QStringLiteral("Pic_Under"));
    Pic_Under->installEventFilter(this);
    IMgB2 = namedLabel(Pic_Under, QStringLiteral("IMgB2"));
    IMgB2->setPixmap(StartPagePictures::deskBackdrop());
    IMgB2->setScaledContents(true);
    IMgB2->installEventFilter(this);

    Pic_Menu = namedLabel(Pic_Under, QStringLiteral("Pic_Menu"));
    Pic_Menu->setPixmap(StartPagePictures::deskTitleFace());
    setTwips(Pic_Menu, QRectF(0, 0, 2250, 600));
    Lab_Menu = namedLabel(Pic_Menu, QStringLiteral("Lab_Menu"));
    setTwips(Lab_Menu, QRectF(-60, 120, 2295, 615));
    Lab_Menu->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Lab_Menu->setFont(designFont(QStringLiteral("新宋体"), 14.25, true));
    setFore(Lab_Menu, 0x80000013);

    auto *button0 = namedLabel(Pic_Under, QStringLiteral("Pic_Button_0"));
    setBack(button0, 0x00FFFFFF);
    setTwips(button0, QRectF(QPointF(0, 0), kMenuButtonSize));
    // The panel and its caption are both watched, because the pointer over the text hits the
    // caption and not the panel; eventFilter treats the two alike.
    button0->installEventFilter(this);
    auto *caption0 = namedLabel(button0, QStringLiteral("Lab_Button_0"));
    setTwips(caption0, QRectF(240, 120, kMenuButtonSize.width() - 240, kMenuButtonSize.height()));
    caption0->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption0->setFont(designFont(QStringLiteral("宋体"), 14.25, true));
    setFore(caption0, 0x000000);
    caption0->installEventFilter(this);
    Pic_Button << button0;
    Lab_Button << caption0;

    Pic_Temp = namedLabel(Pic_Under, QStringLiteral("Pic_Temp"));
    Pic_Temp->setPixmap(StartPagePictures::deskButtonFace());
    setTwips(Pic_Temp, QRectF(QPointF(0, 0), kMenuButtonSize));
    Pic_Jiantou = namedLabel(this, QStringLiteral("Pic_Jiantou"));
    Pic_Jiantou->setPixmap(StartPagePictures::deskArrow());
    setTwips(Pic_Jiantou, QRectF(0, 0, 240, 240));
    Pic_Jiantou->setAttribute(Qt::WA_TransparentForMouseEvents);

    Pic_Main = new FlowCanvas(this, Pic_Under);
    Pic_Main->setObjectName(QStringLiteral("Pic_Main"));
    Pic_Main->setMouseTracking(true); // a carried button follows the pointer over the empty canvas
    Shape_Main = outline(Pic_Main, QStringLiteral("Shape_Main"), 0x00C0C0C0, 1);
    Img_Mid = namedLabel(Pic_Main, QStringLiteral("Img_Mid"));
    Img_Mid->setPixmap(StartPagePictures::deskTitleBar());
    Img_Mid->setScaledContents(true);
    setTwips(Img_Mid, QRectF(0, 0, 2220, 405));
    Lab_Mid = namedLabel(Pic_Main, QStringLiteral("Lab_Mid"));
    Lab_Mid->setFont(designFont(QStringLiteral("宋体"), 9, true));
    setFore(Lab_Mid, 0x00FFFFFF);
    Lab_Mid->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgHelp = namedLabel(Pic_Main, QStringLiteral("ImgHelp"));
    ImgHelp->setCursor(Qt::PointingHandCursor);
    ImgHelp->installEventFilter(this);
    Shap_D = outline(Pic_Main, QStringLiteral("Shap_D"), 0x008D6021, 2);
    Shap_D2 = outline(Pic_Main, QStringLiteral("Shap_D2"), 0x00CA882F, 1);
    Shap_D3 = outline(Pic_Main, QStringLiteral("Shap_D3"), 0x00E4BF8D, 1);
    for (QFrame *frame : {Shap_D, Shap_D2, Shap_D3})
        frame->hide();

    // Has to come before Form_Load, which hides Pic_Sub[0] and takes the hover frames' size from
    // it.
    makeFunctionSlot();
    DrawGragh1 << makeLineControl(0);

    VScroll_Main = new QScrollBar(Qt::Vertical, Pic_Under);
    VScroll_Main->setObjectName(QStringLiteral("VScroll_Main"));
    VScroll_Main->hide();
    connect(VScroll_Main, &QScrollBar::valueChanged, this, [this](int value) {
        // The bar runs from -overflow to 0, so the sign is turned: a value of -40 shifts the
        // contents down 40 pixels, and 0 is the unscrolled place.
        m_canvasScroll = -value;
        applyCanvasScroll();
    });

    Pic_ViewChange = new QWidget(Pic_Under);
    Pic_ViewChange->setObjectName(QStringLiteral("Pic_ViewChange"));
    setBack(Pic_ViewChange, 0x00EAD3B9);
    Pic_ViewChange->hide();
    ImgDesigned = namedLabel(Pic_ViewChange, QStringLiteral("ImgDesigned"));
    setTwips(ImgDesigned, QRectF(2200, 50, 240, 240));
    QvBackPic = new QvButton(Pic_Under);
    QvBackPic->setObjectName(QStringLiteral("QvBackPic"));
    QvBackPic->hide();
    connect(QvBackPic, &QvButton::Click, this, &Frm_StartTwo::QvBackPic_Click);
    ImgDesigned->setPixmap(StartPagePictures::deskIcon(33));
    ImgDesigned->setScaledContents(true);
    ImgDesigned->setCursor(Qt::PointingHandCursor);
    ImgDesigned->installEventFilter(this);

    // The line options; the rest of the option column is made when it is first opened.
    auto *option0 = new QvButton(Pic_Under);
    option0->setObjectName(QStringLiteral("QvButSub_0"));
    option0->hide();
    connect(option0, &QvButton::Click, this, [this] { QvButSub_Click(0); });
    QvButSub << option0;
    // The member has the same name as its class and hides it inside this class, hence the leading
    // :: wherever the type is meant.
    QvSlider = new ::QvSlider(Pic_Under);
    QvSlider->setObjectName(QStringLiteral("QvSlider"));
    QvSlider->setOrientation(QvFormControl::sOrientationConstants::Vertical);
    QvSlider->setRailStyle(QvFormControl::sRailStyleConstants::Raised);
    QvSlider->setMin(0);
    QvSlider->setMax(10);
    QvSlider->hide();
    connect(QvSlider, &::QvSlider::Change, this, &Frm_StartTwo::QvSlider_Change);
    connect(QvSlider, &::QvSlider::MouseUp, this, [this](short &) {
        CloseLineOptions();
        QvSlider->hide();
    });
    PicColor = namedLabel(this, QStringLiteral("PicColor"));
    PicColor->setPixmap(QPixmap::fromImage(LinePalette::image()));
    // One widget pixel to one palette pixel, so that a click position can be used directly as a
    // position in the palette image.
    setTwips(PicColor, QRectF(0, 0, LinePalette::kWidth * 15.0, LinePalette::kHeight * 15.0));
    // A label takes no focus by default. It must be able to hold focus here, since losing it is
    // what makes eventFilter hide the colour box.
    PicColor->setFocusPolicy(Qt::StrongFocus);
    PicColor->installEventFilter(this);
    PicColor->hide();

    Form_Load();
}

Frm_StartTwo::~Frm_StartTwo()
{
    // Unload: the next start page reads the menu table again; the tree stays.
    gMenus.reset();
}

// --- twips --------------------------------------------------------------------------------------

QRectF Frm_StartTwo::TwipsRect(const QWidget *control)
{
    // Gives the exact stored place, not one worked back from the rounded pixels. A null control,
    // or one never placed with setTwips, gives an empty rectangle.
    return control ? control->property("twips").toRectF() : QRectF();
}

QString Frm_StartTwo::Tag(const QObject *control)
{
    return control ? control->property("Tag").toString() : QString();
}

// The property keeps the unscrolled place; the shift goes into the pixel geometry only. A canvas
// child with top 300 and a scroll of 40 shows at y = 20 + 40 = 60, while its property still says
// 300. Place such controls through this method: a direct setGeometry would be undone by the next
// applyCanvasScroll.
void Frm_StartTwo::setTwips(QWidget *control, const QRectF &twips)
{
    control->setProperty("twips", twips);
    // Only direct children of the canvas are shifted; anything nested deeper moves along with its
    // parent.
    const int shift = control->parentWidget() == Pic_Main ? m_canvasScroll : 0;
    control->setGeometry(toPixels(twips.left()), toPixels(twips.top()) + shift, toPixels(twips.width()),
                         toPixels(twips.height()));
}

// Keeps the stored size, so a control that was never sized gets zero width and height until
// resizeTwips is called.
void Frm_StartTwo::moveTwips(QWidget *control, double left, double top)
{
    QRectF twips = TwipsRect(control);
    twips.moveTopLeft(QPointF(left, top));
    setTwips(control, twips);
}

void Frm_StartTwo::resizeTwips(QWidget *control, double width, double height)
{
    QRectF twips = TwipsRect(control);
    twips.setSize(QSizeF(width, height));
    setTwips(control, twips);
}

void Frm_StartTwo::applyCanvasScroll()
{
    // Setting each stored place again applies the new shift without changing the place itself.
    // Children without a "twips" property are skipped, as they would collapse to an empty
    // rectangle.
    for (QObject *child : Pic_Main->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && control->property("twips").isValid())
            setTwips(control, TwipsRect(control));
    }
    Pic_Main->update();
}

// Rows of the default arrangement may lie above the canvas: a scroll bar beside it reaches them.
void Frm_StartTwo::updateCanvasScroll()
{
    double top = 0;
    // Starts at 1 because slot 0 is the hidden template. isHidden is asked rather than isVisible,
    // since a button not hidden itself also counts while the window is not yet shown.
    for (int n = 1; n < Pic_Sub.size(); ++n) {
        if (!Pic_Sub[n]->isHidden())
            top = std::min(top, TwipsRect(Pic_Sub[n]).top());
    }
    // The overflow is in pixels with a 10 pixel margin: a highest button at -450 twips gives 30 +
    // 10 = 40, and scrolled fully it stands 10 pixels below the canvas top.
    const int overflow = top < 0 ? toPixels(-top) + 10 : 0;
    const QRectF canvas = TwipsRect(Pic_Main);
    setTwips(VScroll_Main, QRectF(canvas.right(), canvas.top(), 255, canvas.height()));
    VScroll_Main->setRange(-overflow, 0);
    VScroll_Main->setPageStep(std::max(1, toPixels(canvas.height())));
    // Each call returns to the unscrolled view; if the value changes, the bar's signal moves the
    // contents back.
    VScroll_Main->setValue(0);
    VScroll_Main->setVisible(overflow > 0);
    // Covers a bar that already stood at 0 and so gave no signal while the contents were still
    // shifted.
    if (overflow == 0 && m_canvasScroll != 0) {
        m_canvasScroll = 0;
        applyCanvasScroll();
    }
}

// --- loading and layout -------------------------------------------------------------------------

void Frm_StartTwo::Form_Load()
{
    // Until the first activation clears this flag, Form_Resize neither repaints the flow lines nor
    // places the function buttons.
    FirstActivate = true;
    VScroll_Main->hide();
    DrawGragh1[0]->hide();
    Pic_Jiantou->hide();
    Pic_Temp->hide();
    Pic_Sub[0]->hide();
    CurrLineIndex = 0;
    CurrMenuIndex = 1;
    DeskMode = 1;
    view_init_load();
    // Without a SysInfo both names stay empty and the layout goes on.
    const QString name = SysInfo ? SysInfo->sSysName : QString();
    const QString shortName = SysInfo ? SysInfo->sSysNameSh : QString();
    Set_FontSize(Lab_Mid, shortName);
    Set_FontSize(Lab_Menu, name);
    QFont topFont = Lab_top->font();
    topFont.setPointSizeF(20);
    Lab_top->setFont(topFont);
    Lab_top->setText(name);
    Lab_top->adjustSize();
    // The label is measured in pixels after its font and text are set, then stored as twips: 200
    // pixels wide becomes 3000.
    setTwips(Lab_top, QRectF(120, 300, Lab_top->width() * 15.0, Lab_top->height() * 15.0));
    Lab_Menu->setText(name);
    Lab_Mid->setText(shortName);
    Lab_Mid->adjustSize();
    // view_init_load has already placed this label, but with no size stored; the measured size is
    // added here, and later layouts only move it.
    resizeTwips(Lab_Mid, Lab_Mid->width() * 15.0, Lab_Mid->height() * 15.0);
    setWindowTitle(QStringLiteral("开始页"));
    BuildMainMenuBar();
    SizeHoverFrames();
}

// Each frame is larger than a function button by a fixed amount, so the three nest around it: for
// a button 1330 wide they are 1420, 1440 and 1470 wide. Slot 0 serves as the measure for all of
// them.
void Frm_StartTwo::SizeHoverFrames()
{
    const QSizeF size = TwipsRect(Pic_Sub[0]).size();
    resizeTwips(Shap_D, size.width() + 90, size.height() + 90);
    resizeTwips(Shap_D2, size.width() + 110, size.height() + 110);
    resizeTwips(Shap_D3, size.width() + 140, size.height() + 140);
}

void Frm_StartTwo::view_init_load()
{
    // Each step on its own: one that cannot be laid out leaves the others.
    const double W = width() * 15.0;
    const double H = height() * 15.0;
    setTwips(Img_top, QRectF(0, 0, W, kBannerHeight));
    const double underTop = TwipsRect(Img_top).height();
    // A window lower than the banner would give a negative height, so the full window height is
    // used then: 900 twips gives 900, not 900 - 1110.
    setTwips(Pic_Under, QRectF(0, underTop, W, H > underTop ? H - underTop : H));
    const QRectF under = TwipsRect(Pic_Under);
    moveTwips(Pic_Menu, 0, 0);
    const QRectF button0 = TwipsRect(Pic_Button[0]);
    // Element 0 goes directly under the title box; its left edge and width then decide where the
    // canvas starts.
    moveTwips(Pic_Button[0], 10, TwipsRect(Pic_Menu).top() + TwipsRect(Pic_Menu).height());

    // The canvas leaves 1000 twips free below it and 300 beside the menu column, unless the area
    // is too small for that. A window of 1200 by 800 pixels (18000 by 12000 twips) has a desk area
    // 10890 high; with a 2220 wide menu button the canvas is 15480 by 9890, starting at 2230.
    const double canvasHeight = under.height() > 1000 ? under.height() - 1000 : under.height();
    const double canvasWidth = button0.width() + 300 < under.width() ? under.width() - button0.width() - 300
                                                                      : under.width();
    setTwips(Pic_Main, QRectF(TwipsRect(Pic_Button[0]).left() + button0.width(), 0, canvasWidth, canvasHeight));
    const QRectF canvas = TwipsRect(Pic_Main);
    setTwips(Shape_Main, QRectF(50, 0, canvas.width() - 70, canvas.height() - 30));
    const QRectF frame = TwipsRect(Shape_Main);
    setTwips(Img_Mid, QRectF(frame.left() + 20, frame.top() + 30, frame.width() - 60, TwipsRect(Img_Mid).height()));
    const QRectF titleBar = TwipsRect(Img_Mid);
    moveTwips(Lab_Mid, titleBar.left() + 100, titleBar.top() + 80);

    if (gCurrUser && gCurrUser->IsSupMan()) {
        // Comes before QvBackPic is placed, because that button takes its top from the stored
        // place of Pic_ViewChange. It runs again at every layout for the super user, so it must
        // bear repeated calls.
        BuildDesignBar();
        QvBackPic->setStyle(QvFormControl::MnuStyle(16));
        QvBackPic->setCaption(QStringLiteral("背景图片"));
        // Ends 100 twips short of the canvas's right edge: for a right edge of 17710 it spans
        // 16610 to 17610.
        setTwips(QvBackPic, QRectF(canvas.left() + canvas.width() - 1000 - 100, TwipsRect(Pic_ViewChange).top(), 1000, 300));
        QvBackPic->show();
    } else {
        QvBackPic->hide();
        Pic_ViewChange->hide();
    }
    setTwips(DrawGragh1[0], frame);
    ImgHelp->setPixmap(StartPagePictures::deskIcon(33));
    const double iconWidth = ImgHelp->pixmap().width() * 15.0;
    // The icon keeps its own pixel size and is set from the right end of the title bar: 16 pixels
    // is 240 twips, so it starts 340 before that end.
    setTwips(ImgHelp, QRectF(titleBar.left() + titleBar.width() - iconWidth - 100, titleBar.top() + 10, iconWidth,
                             ImgHelp->pixmap().height() * 15.0));
    // Last, since it reads the canvas place set above and puts the scroll bar along its right
    // edge.
    updateCanvasScroll();
}

void Frm_StartTwo::Pic_Main_Resize()
{
    // The persistent picture follows the canvas, keeping what is drawn on it.
    const QSize size = Pic_Main->size().expandedTo(QSize(1, 1));
    // The size was raised to at least 1 by 1, as a painter cannot draw on an empty image. The old
    // picture is copied unscaled to the top left: growing adds white, shrinking cuts off the right
    // and bottom for good.
    if (m_canvasImage.size() != size) {
        QImage grown(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before the smaller old picture is
        // drawn over it.
        grown.fill(Qt::white);
        if (!m_canvasImage.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, m_canvasImage);
        }
        m_canvasImage = grown;
    }
    // The lines cover the whole frame, behind the function buttons.
    const QRectF frame = TwipsRect(Shape_Main);
    for (DrawGragh *line : DrawGragh1) {
        setTwips(line, frame);
        line->lower();
    }
}

// The backdrop fills its parent in whole pixels and stores no twips. It is lowered so that the
// menu column and the canvas stay in front.
void Frm_StartTwo::Pic_Under_Resize()
{
    IMgB2->setGeometry(0, 0, Pic_Under->width(), Pic_Under->height());
    IMgB2->lower();
}

void Frm_StartTwo::Form_Activate()
{
    if (!FirstActivate)
        return;
    // Cleared before the work below, so that activations and resizes set off by maximizing do not
    // start it again, and those resizes can already place the buttons for the new size.
    FirstActivate = false;
    // CurrMenuIndex counts from 1 and the handler from 0, so menu 1 is passed as 0. The 1 after it
    // stands for the left button, which selects without opening the chooser.
    Pic_Button_MouseDown(qint16(CurrMenuIndex - 1), 1, 0, 0, 0);
    if (gCurrUser && gCurrUser->IsSupMan())
        Pic_ViewChange->show();
    BuildBannerButtons();
    // Inside an MDI area the surrounding subwindow has to be maximized, not this widget; only a
    // top-level page changes its own state.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    else if (isWindow())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Frm_StartTwo::Form_Resize()
{
    // Read before view_init_load overwrites it: comparing the two sizes later tells whether the
    // buttons need new places or only a fresh background.
    const QSizeF frameBefore = TwipsRect(Shape_Main).size();
    view_init_load();
    if (gSysButtons) {
        // The extra entries stand at the end of the node list: with 8 nodes and 2 extras,
        // positions 1 to 6 are main menus, and 7 or 8 leaves the canvas cleared.
        if (CurrMenuIndex > gSysButtons->Count() - ExtraMenuCount)
            clearCanvas();
        else {
            paintBackground();
            // The background was painted anew over the menu's lines: they are drawn again (while
            // designing, each line is a control of its own and stays).
            if (!FirstActivate && DeskMode != 4)
                RepaintFlowLines();
            // The page is often laid out before the workspace has its size: the buttons are placed
            // again in the frame as it is now. A design in progress keeps the places it was given.
            if (!FirstActivate && DeskMode != 4 && TwipsRect(Shape_Main).size() != frameBefore)
                PlaceFunctionButtons();
            else
                PaintButtonBackgrounds();
        }
    }
    PlaceBannerButtons(false);
}

// --- events -------------------------------------------------------------------------------------

bool Frm_StartTwo::event(QEvent *event)
{
    // Activation may be reported many times; FirstActivate in Form_Activate limits the work to the
    // first.
    followActivation(this, event, [this] { Form_Activate(); });
    return QWidget::event(event);
}

void Frm_StartTwo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Frm_StartTwo::mousePressEvent(QMouseEvent *event)
{
    CloseLineOptions();
    QWidget::mousePressEvent(event);
}

// Returning true keeps the event from the control and from its parents; false lets it go on. The
// resize and focus cases are tested first because everything after the mouse check relies on a
// mouse event.
bool Frm_StartTwo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == Pic_Under && type == QEvent::Resize) {
        Pic_Under_Resize();
        return false;
    }
    if (watched == PicColor && type == QEvent::FocusOut) {
        PicColor->hide();
        return false;
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    // Guards the cast to QMouseEvent below; other event types must not get past this point.
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    auto *control = static_cast<QWidget *>(watched);
    const auto *pointer = static_cast<QMouseEvent *>(event);
    // Relative to the watched control, not to the canvas, so no scroll correction is needed: 20
    // pixels in is 300 twips.
    const QPointF at = pointer->position() * 15.0;
    const qint16 shift = QvVbInput::shiftState(pointer->modifiers());

    if (watched == Pic_Under) {
        // Qt sends the release to the control that took the press even when the pointer has left
        // it, so the bounds check lets a user cancel a click by dragging away.
        if (type == QEvent::MouseButtonRelease && control->rect().contains(pointer->position().toPoint()))
            CloseLineOptions();
        return false;
    }
    if (watched == ImgDesigned) {
        if (type == QEvent::MouseButtonRelease && pointer->button() == Qt::LeftButton
            && control->rect().contains(pointer->position().toPoint()))
            ImgDesigned_Click();
        return true;
    }
    if (watched == PicColor) {
        // Passed in pixels, unlike the other handlers' twips, to match the one-to-one size of the
        // palette picture.
        if (type == QEvent::MouseButtonRelease)
            PicColor_MouseUp(float(pointer->position().x()), float(pointer->position().y()));
        // The press is consumed because a label would pass it up to the window, whose
        // mousePressEvent closes the line options, colour box included, before the release could
        // choose a colour.
        return type != QEvent::MouseMove;
    }
    if (watched == Img_top) {
        if (type == QEvent::MouseButtonRelease && control->rect().contains(pointer->position().toPoint()))
            CloseLineOptions();
        return false;
    }
    if (watched == IMgB2) {
        if (type == QEvent::MouseButtonRelease)
            IMgB2_MouseUp(pointer->button());
        return false;
    }
    if (watched == ImgHelp) {
        if (type == QEvent::MouseButtonRelease && pointer->button() == Qt::LeftButton
            && control->rect().contains(pointer->position().toPoint()))
            ImgHelp_Click();
        // Consumed so that a click on the icon does not travel up to the canvas and count as the
        // start of a line there.
        return true;
    }
    // Main-menu buttons and their captions.
    for (int i = 0; i < Pic_Button.size(); ++i) {
        if (watched != Pic_Button[i] && watched != Lab_Button[i])
            continue;
        // Qt reports the second press of a double click as its own event type; counting it as a
        // press keeps quick repeated clicks from being lost.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            Pic_Button_MouseDown(qint16(i), QvVbInput::button(pointer), shift, float(at.x()), float(at.y()));
        return true;
    }
    // Function buttons: panel, icon and caption all answer for their slot; a disabled one takes
    // no pointer.
    const QVariant slot = control->property("slot");
    if (slot.isValid()) {
        const qint16 n = qint16(slot.toInt());
        // Slot 0 is the template. The event is still consumed, so a click on a disabled button
        // does not reach the canvas behind it.
        if (!control->isEnabled() || n == 0)
            return true;
        // A double click is not passed on as a press, so the handlers see one press but two
        // releases for it.
        if (type == QEvent::MouseButtonPress)
            Pic_Sub_MouseDown(n, QvVbInput::button(pointer), pointer->globalPosition().toPoint());
        else if (type == QEvent::MouseButtonRelease) {
            // Noted before the handler runs, so that it can use this release's place and time. The
            // global position does not depend on where the button itself stands while it is being
            // moved.
            m_releasePos = pointer->globalPosition().toPoint();
            m_releaseTime = pointer->timestamp();
            Pic_Sub_MouseUp(n, QvVbInput::button(pointer), shift, float(at.x()), float(at.y()));
        }
        else if (type == QEvent::MouseMove)
            Pic_Sub_MouseMove(n, QvVbInput::buttons(pointer->buttons()), shift, float(at.x()), float(at.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
