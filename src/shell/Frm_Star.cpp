/*
 * Shows a column of menu tabs and a grid of function buttons and turns mouse events on them into
 * calls to the main window. Form_Activate builds the tabs from gSysButtons and selects the first;
 * Pic_Main_Click fills the buttons from the chosen node and LayoutFunctionButtons places them.
 * eventFilter looks the control up in m_elements and calls the handler for its tab or button.
 * Element 0 of both arrays is a template, so real elements count from 1 and tab k stands for node
 * k. Places are kept in twips and become pixels when a widget is moved.
 */
#include "shell/Frm_Star.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "db/DB_Base_cls.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/Main_bas.h"
#include "shell/StartPagePictures.h"
#include "shell/StartPageUpkeep.h"
#include "shell/SecondClickGuard.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The designed panel: the controls' container, with the frames around the title and the buttons.
constexpr QRect kSetupSize(0, 800, 9855, 8295);
constexpr int kTabLeft = 180;
constexpr int kTabsTop = 1400;
constexpr QSize kButtonSize(1330, 1030);
constexpr int kButtonsLeft = 2180;
// Five buttons end at 2180 + 5 * 1330 + 4 * 120 = 9310 twips, inside the frame that ends at 9450
// and left of the scroll bar at 9480.
constexpr int kButtonsPerRow = 5;

QRect pixels(const QRect &twips)
{
    return QRect(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
}

// A fore colour that the disabled state still greys.
void setForeColour(QWidget *control, std::int64_t vbColour)
{
    QPalette palette = control->palette();
    const QColor colour = vb::colorFromVb(vbColour);
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    control->setPalette(palette);
}

void setBackColour(QWidget *control, std::int64_t vbColour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(vbColour));
    control->setPalette(palette);
    // A child widget paints its Window colour only with this on; otherwise its parent would show
    // through.
    control->setAutoFillBackground(true);
}

QLabel *label(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *control = new QLabel(parent);
    control->setObjectName(name);
    control->setGeometry(pixels(twips));
    return control;
}

// The central panel, drawing its two frames under the controls.
class SetupPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(vb::colorFromVb(0xB66529), 1)); // Shape1, around the buttons
        painter.drawRect(pixels({1995, 1380, 7455, 6735}).adjusted(0, 0, -1, -1));
        // Over white this mode leaves the pen colour as it is; over other colours the two are
        // combined bit by bit, so this frame must be drawn after the first one, which it partly
        // covers.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); // Shape2, title and buttons
        painter.setPen(QPen(vb::colorFromVb(0xE7A785), 3));
        // The 3-pixel pen is centred on the outline; moving it in by 1 at the left and top and by
        // 2 at the right and bottom keeps its full width inside the rectangle.
        painter.drawRect(pixels({1995, 840, 7455, 7275}).adjusted(1, 1, -2, -2));
    }
};

} // namespace

Frm_Star::Frm_Star(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Star"));
    setWindowTitle(QStringLiteral("开始页"));
    setBackColour(this, 0x80000009);

    Pic_Setup = new SetupPanel(this);
    Pic_Setup->setObjectName(QStringLiteral("Pic_Setup"));
    setBackColour(Pic_Setup, 0x80000005);
    m_setupPlace = kSetupSize;
    Pic_Setup->setGeometry(pixels(m_setupPlace));

    Pic_View = new QWidget(Pic_Setup);
    Pic_View->setObjectName(QStringLiteral("Pic_View"));
    Pic_View->setGeometry(pixels({2040, 900, 7335, 435}));
    setBackColour(Pic_View, 0x80000005);
    // The dark caption lies over its light shadow.
    const QRect titlePlaces[2] = {{195, 60, 6915, 315}, {180, 75, 6915, 315}};
    const std::int64_t titleColours[2] = {0x0080FFFF, 0x00000080};
    for (int i = 0; i < 2; ++i) {
        Lab_Tit[i] = label(Pic_View, QStringLiteral("Lab_Tit_%1").arg(i), titlePlaces[i]);
        Lab_Tit[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Lab_Tit[i]->setFont(designFont(QStringLiteral("MS Sans Serif"), 13.5, true));
        setForeColour(Lab_Tit[i], titleColours[i]);
    }

    // Stays hidden and serves as a store: highlightButton copies its pixmap to a button and
    // recognises a highlighted face by its cache key.
    Picture1 = label(this, QStringLiteral("Picture1"), {});
    Picture1->setPixmap(StartPagePictures::highlightedButtonFace());
    Picture1->hide();

    // The system name, light shadow first.
    Lab_Tit2 = label(this, QStringLiteral("Lab_Tit2"), {});
    Lab_Tit1 = label(this, QStringLiteral("Lab_Tit1"), {});
    for (QLabel *name : {Lab_Tit1, Lab_Tit2}) {
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        name->setFont(designFont(QStringLiteral("宋体"), 14.25, true));
    }
    setForeColour(Lab_Tit1, 0x00008000);
    setForeColour(Lab_Tit2, 0x00C0FFC0);
    Lab_Dcomp = label(this, QStringLiteral("Lab_Dcomp"), {});
    Lab_Dcomp->setFont(designFont(QStringLiteral("幼圆"), 14.25, true));
    setForeColour(Lab_Dcomp, 0x00A9C0C0);

    VScr_Functions = new QScrollBar(Qt::Vertical, Pic_Setup);
    VScr_Functions->setObjectName(QStringLiteral("VScr_Functions"));
    VScr_Functions->setGeometry(pixels({9480, 1380, 255, 6735}));
    // The bar counts in twips: one step is a row of 1030 + 90 = 1120, one page the bar's own
    // height.
    VScr_Functions->setSingleStep(kButtonSize.height() + 90);
    VScr_Functions->setPageStep(6735);
    VScr_Functions->hide();
    connect(VScr_Functions, &QScrollBar::valueChanged, this, [this](int value) {
        m_buttonScroll = value;
        // Each stored place is passed back unchanged; placeButton subtracts the new scroll value,
        // so the places themselves never contain scrolling and do not drift.
        for (int i = 1; i < buttonCount(); ++i)
            placeButton(i, m_buttons[i].place);
    });

    m_tabs << makeTab(0);
    placeTab(0, {kTabLeft, kTabsTop});
    // The template must be in the array before another button is made, because makeButton takes
    // the face of later buttons from m_buttons[0].
    m_buttons << makeButton(0);
    placeButton(0, {0, 300});
    // Hiding the two faces hides their icons and captions too, which are their children.
    m_tabs[0].Pic_Main->hide();
    m_buttons[0].Pic_Sub->hide();

    Form_Load();
}

Frm_Star::~Frm_Star()
{
    // Unload: the next start page reads the menu table again; the tree stays.
    gMenus.reset();
}

void Frm_Star::Form_Load()
{
    const QString name = SysInfo ? SysInfo->sSysName : QString();
    Lab_Dcomp->setText(name);
    Lab_Tit1->setText(name);
    Lab_Tit2->setText(Lab_Tit1->text());
}

void Frm_Star::Form_Activate()
{
    if (gMenus)
        return;
    BuildMainMenus();
    // Comes after the build, since the selection needs both the node and its tab; with no nodes at
    // all it returns without effect.
    Pic_Main_Click(1);
}

void Frm_Star::Form_Resize()
{
    // Works in twips at 15 to the pixel: a window 1000 pixels wide gives (15000 - 9855) / 2 =
    // 2572. In a window narrower than the panel the result is negative and the panel is cut off
    // equally on both sides.
    const int left = (width() * 15 - m_setupPlace.width()) / 2;
    m_setupPlace.moveTo(left, 800);
    Pic_Setup->setGeometry(pixels(m_setupPlace));
    // sizeHint is already in pixels, so this height is used below without tw.
    const int nameHeight = Lab_Tit1->sizeHint().height();
    Lab_Tit1->setGeometry(tw(left), tw(450), tw(m_setupPlace.width()), nameHeight);
    Lab_Tit2->setGeometry(tw(left + 20), tw(470), tw(m_setupPlace.width()), nameHeight);
    Lab_Dcomp->move(tw(m_setupPlace.left()), tw(m_setupPlace.top() + m_setupPlace.height() + 50));
    Lab_Dcomp->adjustSize();
}

// --- main-menu tabs ---------------------------------------------------------------------------

void Frm_Star::BuildMainMenus()
{
    ProgramMenus(); // made and read from the menu table when it does not exist
    if (!gSysButtons)
        gSysButtons = std::make_shared<SysButtons>();
    gSysButtons->InitSysMenu();
    m_fixedNodeCount = gDBBase && gDBBase->DB_ISType_ == 1 ? 1 : 0;
    // Starts at 1 because tab 0 is the template; the tab numbers then equal the 1-based node
    // positions that Pic_Main_Click takes.
    qint32 k = 1;
    for (const SysButtons::Ptr &node : *gSysButtons)
        ShowMainMenuItem(k++, node->bCaption, node->bPic, node->bName);
    // Follows the loop because the distance between tabs depends on how many there are.
    LayoutMainMenus();
}

void Frm_Star::ShowMainMenuItem(qint32 k, const QString &caption, const QString &pictureText, const QString &name)
{
    // After a rebuild the existing tabs are filled again, and a new one is appended once k reaches
    // tabCount(). A k beyond that is brought back to the end, so the array has no gaps.
    if (k < 0 || k >= tabCount()) {
        k = tabCount();
        m_tabs << makeTab(k);
    }
    MenuTab &tab = m_tabs[k];
    tab.Lab_Main->setText(caption);
    tab.Lab_Main->adjustSize();

    bool numeric = false;
    // Empty text is no number either and therefore goes the way of a menu's own picture.
    const int number = pictureText.toInt(&numeric);
    if (numeric) {
        // A number outside the image list leaves the icon as it was.
        if (!StartPagePictures::picture(number).isNull())
            tab.Img_main->setPixmap(StartPagePictures::picture(number));
    } else {
        // The menu's own picture; one that cannot be had shows picture 4.
        QPixmap own;
        try {
            if (gMenus)
                own = gMenus->Item(pictureText)->MenuPic;
        } catch (const TrappedError &) {
        }
        tab.Img_main->setPixmap(own.isNull() ? StartPagePictures::picture(4) : own);
    }

    tab.Tag = name;
    // Shown explicitly, because ReFalshMainMenu may have hidden this tab while there were fewer
    // menus.
    for (QWidget *control : {tab.Pic_Main, tab.Img_main, tab.Lab_Main})
        control->show();
}

void Frm_Star::LayoutMainMenus()
{
    // The template counts in the divisor, so it cannot be zero and one step stays spare at the
    // bottom. With five menus, (8295 - 1000) / 6 = 1215.8 rounds to 1216, which puts the tabs at
    // 1400, 2616, 3832 and so on.
    const float span = float(m_setupPlace.height() - 1000) / float(tabCount());
    const int step = int(vb::roundBankers(double(span)));
    for (int i = 1; i < tabCount(); ++i)
        placeTab(i, {kTabLeft, kTabsTop + (i - 1) * step});
}

void Frm_Star::ReFalshMainMenu()
{
    // Released first, because ProgramMenus reads the table only when gMenus does not exist.
    gMenus.reset();
    BuildMainMenus();
    // With 4 table menus and 1 fixed node, tabs 1 to 5 stay and those from 6 on are hidden; they
    // remain in the array for later use.
    const int kept = (gMenus ? gMenus->Count() : 0) + m_fixedNodeCount;
    for (int i = kept + 1; i < tabCount(); ++i) {
        for (QWidget *control : {m_tabs[i].Pic_Main, m_tabs[i].Img_main, m_tabs[i].Lab_Main})
            control->hide();
    }
}

void Frm_Star::MarkSelectedMenu(qint16 index)
{
    for (int i = 1; i < tabCount(); ++i) {
        QFont font = m_tabs[i].Lab_Main->font();
        font.setBold(i == index);
        m_tabs[i].Lab_Main->setFont(font);
        // Bold text is wider, so the label is fitted again or the caption would be cut.
        m_tabs[i].Lab_Main->adjustSize();
    }
}

void Frm_Star::SetMenuTitle(qint16 index)
{
    for (QLabel *title : Lab_Tit)
        title->setText(m_tabs[index].Lab_Main->text());
}

bool Frm_Star::isTableMenu(int k) const
{
    // Counts on the fixed node standing last: of 6 nodes with 1 fixed, 1 to 5 are table menus and
    // 6 is not.
    return gSysButtons && k >= 1 && k <= gSysButtons->Count() - m_fixedNodeCount;
}

void Frm_Star::Pic_Main_Click(qint16 index)
{
    // gSysButtons is shared and can be rebuilt apart from this page, so the index is held against
    // both the nodes and the tabs before either is accessed.
    if (!gSysButtons || index < 1 || index > gSysButtons->Count() || index >= tabCount())
        return;
    MarkSelectedMenu(index);
    SetMenuTitle(index);

    const SysButtons::Ptr node = gSysButtons->Item(index);
    // Functions are read at the first selection and then kept in the node; a menu that has none is
    // asked again each time.
    if (isTableMenu(index) && !node->hasChildren()) {
        try {
            node->GetSubButtons();
        } catch (const TrappedError &) {
            // A menu that cannot be found shows no functions; the query helper reported its own failures.
        }
    }
    int n = 0;
    for (const SysButtons::Ptr &child : node->SysButtons_()) {
        if (child->bType != SysButton::FunctionItem)
            continue;
        // Counts function children alone, so skipped children leave no gap in the button numbers.
        ++n;
        // A picture text that is no number becomes 0 through toShort, and picture 0 is asked for.
        ShowFunctionButton(n, child->bCaption, child->bPic.toShort(), QString::number(child->Action_Fun()),
                           child->bName, child->pPow);
    }
    // Changes together with the buttons, because functionKey joins this menu's name to the key of
    // the button clicked.
    m_currMenuIndex = index;
    // Buttons are reused, not deleted: when a menu with 7 functions follows one with 12, buttons 8
    // to 12 are hidden.
    for (int i = n + 1; i < buttonCount(); ++i) {
        for (QWidget *control : {m_buttons[i].Img_Pic, m_buttons[i].Lab_Exp, m_buttons[i].Pic_Sub})
            control->hide();
    }
    // Must come after the hiding, as the layout skips hidden buttons and takes the scroll range
    // from the last visible row.
    LayoutFunctionButtons();
}

void Frm_Star::ChangeMenu(const QString &kind)
{
    Q_UNUSED(kind);
    StartPageUpkeep::ChangeMenu(panel());
}

void Frm_Star::ReFalshMenu(qint16 p)
{
    StartPageUpkeep::ReFalshMenu(p, m_fixedNodeCount);
}

void Frm_Star::ChangeName(qint32 id)
{
    Q_UNUSED(id);
    StartPageUpkeep::ChangeName(panel());
}

void Frm_Star::CoypFun(qint32 id)
{
    Q_UNUSED(id);
    StartPageUpkeep::CoypFun(panel());
}

StartPagePanel Frm_Star::panel()
{
    // The callbacks read the page at the time they are called, while fixedNodes is a copy. They
    // capture this page, so the panel must not be used after the page is gone.
    StartPagePanel page;
    page.window = this;
    page.currentMenu = [this] { return m_currMenuIndex; };
    page.fixedNodes = m_fixedNodeCount;
    page.selectCurrentMenu = [this] { Pic_Main_Click(m_currMenuIndex); };
    page.buttonCount = [this] { return buttonCount(); };
    page.caption = [this](int i) { return m_buttons[i].Lab_Exp->text(); };
    page.setCaption = [this](int i, const QString &text) { m_buttons[i].Lab_Exp->setText(text); };
    page.command = [this](int i) { return m_buttons[i].Tag; };
    page.key = [this](int i) { return m_buttons[i].Img_PicTag; };
    return page;
}

// --- function buttons ---------------------------------------------------------------------------

void Frm_Star::ShowFunctionButton(int n, const QString &caption, qint16 picture, const QString &idText,
                                  const QString &key, qint32 level)
{
    // Pic_Main_Click counts up by one, so a single new button is enough and n becomes its index.
    if (n >= buttonCount()) {
        AddFunctionButton();
        n = buttonCount() - 1;
    }
    FunctionButton &button = m_buttons[n];
    button.Lab_Exp->setText(caption);
    button.Img_Pic->setPixmap(StartPagePictures::picture(picture));
    button.Tag = idText;
    button.Img_PicTag = key;

    // A function of level 0 is still shown, but greyed and ignored by eventFilter, unless the
    // super user is logged in.
    const bool enabled = level != 0 || (gCurrUser && gCurrUser->IsSupMan());
    for (QWidget *control : {button.Pic_Sub, button.Img_Pic, button.Lab_Exp}) {
        control->setEnabled(enabled);
        control->show();
    }
}

void Frm_Star::AddFunctionButton()
{
    m_buttons << makeButton(buttonCount());
    m_buttons.last().Lab_Exp->raise();
}

void Frm_Star::LayoutFunctionButtons()
{
    // The template stands as a row zero at 300, from which the first real row is derived.
    placeButton(0, {m_buttons[0].place.x(), 300});
    int left = kButtonsLeft;
    int top = 300;
    for (int i = 1; i < buttonCount(); ++i) {
        // Asks whether the button is hidden within the panel. isVisible would also be false while
        // the page itself is not on screen, and nothing would be placed.
        if (!m_buttons[i].Pic_Sub->isVisibleTo(Pic_Setup))
            continue;
        // Buttons 1, 6, 11 and so on begin a row, one row height below the button before them: 300
        // + 1120 = 1420 for the first row, 2540 for the second.
        if (i % kButtonsPerRow == 1) {
            top = m_buttons[i - 1].place.y() + kButtonSize.height() + 90;
            left = kButtonsLeft;
        }
        placeButton(i, {left, top});
        left += kButtonSize.width() + 120;
    }
    // Rows past the panel's bottom are reached by scrolling; within it nothing moves.
    const int overflow = top + kButtonSize.height() + 90 - m_setupPlace.height();
    // Six rows reach 7020 + 1120 = 8140 of the panel's 8295, so 30 buttons need no scrolling; a
    // seventh gives a range of 965. A smaller range also pulls the current value back, and
    // valueChanged then moves the buttons.
    VScr_Functions->setRange(0, std::max(0, overflow));
    VScr_Functions->setVisible(overflow > 0);
    if (overflow <= 0)
        VScr_Functions->setValue(0);
}

void Frm_Star::highlightButton(int i)
{
    QLabel *face = m_buttons[i].Pic_Sub;
    const qint64 highlighted = Picture1->pixmap().cacheKey();
    // Mouse moves come in quick succession, so a face that is already highlighted ends the work
    // here. Equal cache keys mean the same picture, without comparing pixels.
    if (face->pixmap().cacheKey() == highlighted)
        return;
    face->setPixmap(Picture1->pixmap());
    // The template gets no highlight, since eventFilter ignores index 0, so its face is the normal
    // one to restore. This happens when another button is entered; the last one keeps its
    // highlight after the mouse has left.
    const QPixmap normal = m_buttons[0].Pic_Sub->pixmap();
    for (int other = 1; other < buttonCount(); ++other) {
        QLabel *otherFace = m_buttons[other].Pic_Sub;
        if (other != i && otherFace->pixmap().cacheKey() != normal.cacheKey())
            otherFace->setPixmap(normal);
    }
}

void Frm_Star::openFunction(int i, quint64 clickTime)
{
    // A reference into m_buttons, which may move its elements when a button is added, so it must
    // not be used once the function has run.
    const FunctionButton &button = m_buttons[i];
    const qint32 id = button.Tag.toInt();
    const QString &key = button.Img_PicTag;
    QString info;
    qint32 level = 0;
    switch (id) {
    case 87:
        info = key;
        level = gCurrUser ? gCurrUser->GetTablePow(info) : 0;
        break;
    case 82:
        // Drops three characters whatever they are: "abcOrders" becomes "Orders", and a key of
        // three or fewer becomes empty.
        info = key.mid(3);
        level = gCurrUser ? gCurrUser->GetSELPow(info) : 0;
        break;
    case 100: // only the leading "Sum" goes: a name holding "Sum" keeps it
    case 108:
        info = key.mid(3);
        break;
    default:
        break;
    }

    QString funKey;
    if (!functionKey(key, funKey))
        return;

    MainWindowPort *main = Main_bas::MainWindow();
    SecondClickGuard::arm(button.Pic_Sub, clickTime); // the rest of a double-click on it does nothing more
    // The third argument is true for levels 0 and 1 and false from 2 up; ids without a lookup
    // above keep level 0 and so pass true.
    if (main)
        main->actionFunRun(id, info, level < 2, funKey);
    // Counted after the call, even without a main window. The window is then fetched again,
    // because it may have changed while the function ran.
    ++m_actionSubCount;
    // The first function opened from the page closes the reminder-list pane.
    if (m_actionSubCount == 1 && (main = Main_bas::MainWindow()))
        main->docPaneAction(QStringLiteral("7003"));
}

void Frm_Star::mainMenuHint(int k)
{
    // The same conditions as in chooseMenuFunctions, so the hint appears where a right-click is
    // answered; change both together.
    if (gCurrUser && gCurrUser->HasControlPowByKey(QStringLiteral("CTRSubConEdit")) && isTableMenu(k))
        Main_bas::ShowToolTipMessage(QStringLiteral("右击设置该功能子项目。"), 2, QString());
}

// --- the control arrays -------------------------------------------------------------------------

Frm_Star::MenuTab Frm_Star::makeTab(int k)
{
    MenuTab tab;
    tab.Pic_Main = label(Pic_Setup, QString(), {0, 0, 1815, 400});
    setBackColour(tab.Pic_Main, 0x00EADCBF);
    tab.Pic_Main->setPixmap(StartPagePictures::tabBackground());
    tab.Pic_Main->setCursor(Qt::PointingHandCursor);
    // Icon and caption are children of the face, so placeTab moves all three by moving the face
    // alone.
    tab.Img_main = label(tab.Pic_Main, QString(), {0, 0, 405, 405});
    tab.Img_main->setScaledContents(true);
    tab.Lab_Main = label(tab.Pic_Main, QString(), {420, 60, 840, 240});
    tab.Lab_Main->setFont(designFont(QStringLiteral("MS Sans Serif"), 12));
    setForeColour(tab.Lab_Main, 0x00000080);
    registerElement(tab.Pic_Main, "Pic_Main", k, true, false);
    registerElement(tab.Img_main, "Img_main", k, true, true);
    registerElement(tab.Lab_Main, "Lab_Main", k, true, false);
    return tab;
}

Frm_Star::FunctionButton Frm_Star::makeButton(int n)
{
    FunctionButton button;
    button.Pic_Sub = label(Pic_Setup, QString(), QRect(QPoint(), kButtonSize));
    setBackColour(button.Pic_Sub, 0x80000005);
    // Later buttons share the template's pixmap, and with it the cache key by which
    // highlightButton tells a normal face.
    button.Pic_Sub->setPixmap(n == 0 ? StartPagePictures::buttonFace() : m_buttons[0].Pic_Sub->pixmap());
    button.Pic_Sub->setCursor(Qt::PointingHandCursor);
    button.Img_Pic = label(button.Pic_Sub, QString(), {410, 25, 480, 480});
    button.Img_Pic->setScaledContents(true);
    button.Lab_Exp = label(button.Pic_Sub, QString(), {10, 495, 1270, 405});
    button.Lab_Exp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    button.Lab_Exp->setWordWrap(true);
    button.Lab_Exp->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    setForeColour(button.Lab_Exp, 0x80000008);
    registerElement(button.Pic_Sub, "Pic_Sub", n, false, false);
    registerElement(button.Img_Pic, "Img_Pic", n, false, true);
    registerElement(button.Lab_Exp, "Lab_Exp", n, false, false);
    return button;
}

void Frm_Star::registerElement(QLabel *control, const char *name, int index, bool tab, bool icon)
{
    control->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
    // Without tracking, Qt reports moves only while a mouse button is held, and neither hint nor
    // highlight would appear on hovering.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    // Entries are not removed, since tabs and buttons are hidden rather than deleted during the
    // page's life.
    m_elements.insert(control, Element{tab, index, icon});
}

void Frm_Star::placeTab(int k, const QPoint &place)
{
    m_tabs[k].place = place;
    m_tabs[k].Pic_Main->move(tw(place.x()), tw(place.y()));
}

void Frm_Star::placeButton(int n, const QPoint &place)
{
    m_buttons[n].place = place;
    // A button placed at 2540 with a scroll of 1120 appears at 1420, while its stored place stays
    // 2540. The template is left out of the scrolling.
    m_buttons[n].Pic_Sub->move(tw(place.x()), tw(place.y() - (n == 0 ? 0 : m_buttonScroll)));
}

// --- events -------------------------------------------------------------------------------------

bool Frm_Star::event(QEvent *event)
{
    followActivation(this, event, [this] { Form_Activate(); });
    return QWidget::event(event);
}

bool Frm_Star::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = m_elements.constFind(watched);
    const QEvent::Type type = event->type();
    // Everything but these mouse events, painting included, must pass on, or the labels would no
    // longer draw themselves.
    if (found == m_elements.constEnd()
        || (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick))
        return QWidget::eventFilter(watched, event);

    // Face, icon and caption of an element all answer for it; the event goes no further.
    auto *control = static_cast<QWidget *>(watched);
    // Copied, because selecting a menu can add buttons to m_elements and so invalidate the
    // iterator.
    const Element element = *found;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!control->isEnabled() || element.index == 0)
        return true;
    if (element.tab) {
        // Qt sends the release to the control that was pressed even if the mouse has left it, so
        // the rectangle test lets a user drop a click by dragging away.
        if (type == QEvent::MouseMove && element.icon)
            mainMenuHint(element.index);
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
                 && control->rect().contains(mouse->position().toPoint()))
            Pic_Main_Click(qint16(element.index));
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton && element.icon)
            chooseMenuFunctions(element.index);
    } else {
        if (type == QEvent::MouseMove)
            highlightButton(element.index);
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton)
            showFunctionBar(element.index);
        else if (type == QEvent::MouseButtonRelease)
            openFunction(element.index, mouse->timestamp());
    }
    // Presses and double-clicks match no branch above and end here as well; opening and selecting
    // wait for the release.
    return true;
}

void Frm_Star::paintEvent(QPaintEvent *)
{
    // The picture is made anew only after a change of size; other repaints reuse it.
    if (m_background.size() != size())
        m_background = StartPagePictures::windowBackground(size());
    QPainter(this).drawPixmap(0, 0, m_background);
}

void Frm_Star::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool Frm_Star::functionKey(const QString &key, QString &funKey) const
{
    // The menu the buttons came from may be gone after the menus were read again: no key.
    if (!gSysButtons || m_currMenuIndex < 1 || m_currMenuIndex > gSysButtons->Count())
        return false;
    const SysButtons::Ptr menu = gSysButtons->Item(m_currMenuIndex);
    // A rebuilt tree holds the menu without its functions until it is selected again; the button's
    // key is the function's name all the same.
    const bool known = menu->hasChildren() && menu->SysButtons_().Exists(key);
    funKey = menu->bName + QLatin1Char(',') + (known ? menu->SysButtons_().Item(key)->bName : key);
    return true;
}

void Frm_Star::showFunctionBar(int i)
{
    // Only the super user renames, copies and designs functions.
    if (!gCurrUser || !gCurrUser->IsSupMan())
        return;
    QString funKey;
    if (!functionKey(m_buttons[i].Img_PicTag, funKey))
        return;
    if (MainWindowPort *main = Main_bas::MainWindow())
        main->showFunctionBar(qint16(i), funKey);
}

void Frm_Star::chooseMenuFunctions(int k)
{
    if (!gCurrUser || !gCurrUser->HasControlPowByKey(QStringLiteral("CTRSubConEdit")) || !isTableMenu(k))
        return;
    try {
        // isTableMenu has confirmed that node k exists; its caption is the key into the menu
        // table. A failed lookup is logged below, because this runs inside an event filter and Qt
        // does not support exceptions passing through its event handling.
        const Menus_Cls::Ptr menu = ProgramMenus().Item(gSysButtons->Item(k)->bCaption);
        if (MainWindowPort *main = Main_bas::MainWindow())
            main->runSingleWindow(QStringLiteral("Frm_MenuFunSetting"), "InitMenu", {QVariant::fromValue(menu), k}, true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In chooseMenuFunctions ]"), 1);
    }
}
