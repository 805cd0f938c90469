// The flow desktop: its main-menu bar, the canvas showing the selected menu's functions and lines,
// opening a function from its button, and the banner buttons.

#include "FlowDeskFixture.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "records/grid/InputBoxAnswer.h"
#include "shell/ContextBars.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvToolTip.h"
#include "core/Twips.h"
#include "desktop/DrawGragh.h"
#include "shell/Frm_StartTwo.h"
#include "shell/Main_bas.h"
#include "shell/StartPagePictures.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// Each test runs once per engine through the instantiation at the end, and server() tells which
// kind is in use. Off the server the desktop appends a document menu behind the stored ones, so
// expected menu lists and the last button's index depend on it. Layout values are twips, 15 to a
// pixel, while resize and mouse positions are pixels.
class FrmStartTwoTest : public FlowDeskFixture
{
};

} // namespace

// --- the window and its main-menu bar -----------------------------------------------------------

TEST_P(FrmStartTwoTest, AnEmptyMenuTableGivesTheDefaultMenusAndSelectsTheFirst)
{
    {
        // As loaded: the column placed last.
        Frm_StartTwo loaded;
        EXPECT_EQ(place(loaded.Pic_Menu), QPointF(20, 20));
        // The buttons step down by 625 twips: a height of 600, which the arrow check below also
        // uses, and a gap of 25.
        const double tops[] = {640, 1265, 1890};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(place(loaded.Pic_Button[i]), QPointF(20, tops[i])) << i;
        EXPECT_TRUE(loaded.FirstActivate);
    }
    // Releases the shared menu object, so that nothing held from the window above carries over
    // into the desk opened next.
    gMenus.reset();
    auto desk = openDesk();
    EXPECT_EQ(desk->windowTitle(), "开始页");
    // The count covers menus added by the desktop itself; the three default menus do not count
    // even though the table is empty.
    EXPECT_EQ(desk->ExtraMenuCount, server() ? 0 : 1);
    QStringList expected = {"台帐信息", "查询信息", "统计信息"};
    if (!server())
        expected << "文档管理";
    EXPECT_EQ(visibleMenus(*desk), expected);
    if (!server()) {
        EXPECT_EQ(Frm_StartTwo::Tag(desk->Pic_Button[3]), "DBFile");
    }

    EXPECT_FALSE(desk->FirstActivate);
    EXPECT_EQ(desk->GetCurrMenuIndex(), 1);
    EXPECT_EQ(desk->Lab_Mid->text(), "台帐信息");
    EXPECT_FALSE(desk->Pic_Jiantou->isHidden());
    const QPointF button = place(desk->Pic_Button[0]);
    // The button's place is relative to the menu column and the arrow's includes the banner, hence
    // the 1110. Centring an arrow 240 high on a button 600 high adds 180, so the arrow lies 1290
    // below the button's own top value.
    EXPECT_EQ(place(desk->Pic_Jiantou), button + QPointF(100, 1110 + (600 - 240) / 2.0));
    EXPECT_EQ(desk->Lab_Button[0]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(desk->Pic_Button[0]->pixmap().isNull()) << "the selected button shows no face";
    EXPECT_FALSE(desk->Pic_Button[1]->pixmap().isNull());

    // A resize while the document menu is selected clears the canvas picture.
    if (!server()) {
        clickWidget(desk->Pic_Button[3]);
        // canvasImage() gives read-only access, so the cast is needed to paint on it. Starting
        // from black makes the white pixels below proof that the resize wiped the picture, not
        // that it was blank before.
        const_cast<QImage &>(desk->canvasImage()).fill(Qt::black);
        desk->resize(1200, 760);
        EXPECT_EQ(desk->canvasImage().pixelColor(5, 5), QColor(Qt::white));
        EXPECT_EQ(desk->canvasImage().pixelColor(300, 300), QColor(Qt::white));
    }

    // A second activation selects nothing again.
    clickWidget(desk->Pic_Button[2]);
    desk->Form_Activate();
    // Menu numbers count from 1 and the button array from 0, so Pic_Button[2] is menu 3. Had the
    // second activation selected the first menu again, this would be 1 and that menu's caption
    // blue.
    EXPECT_EQ(desk->GetCurrMenuIndex(), 3);
    EXPECT_EQ(desk->Lab_Button[0]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_P(FrmStartTwoTest, CaptionsFitTheirWidth)
{
    // A Chinese character counts 2 and a Latin letter 1, so five characters and an A give 5 * 2 +
    // 1 = 11. The rows sit on both sides of each limit: 11 keeps 14 points, 12 and 16 take 12
    // points, 17 takes 10. The smaller fonts also move the label up from 120 to 50.
    const struct
    {
        const char *text;
        qint16 width;
        double points;
        double top;
    } cases[] = {
        {"五个汉字字A", 11, 14, 120},
        {"六个汉字字字", 12, 12, 50},
        {"八个汉字汉字字字", 16, 12, 50},
        {"八个汉字汉字字字A", 17, 10, 50},
        {"", 0, 14, 120},
    };
    auto desk = openDesk();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Frm_StartTwo::RealLen(text), c.width);
        desk->Set_FontSize(desk->Lab_Button[0], text);
        EXPECT_EQ(desk->Lab_Button[0]->font().pointSizeF(), c.points);
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Lab_Button[0]).top(), c.top);
    }
}

TEST_P(FrmStartTwoTest, TheLayoutFollowsTheWindowSize)
{
    auto desk = openDesk();
    // At 1280 by 800 pixels the window is 19200 by 12000 twips. Below the 1110 banner 10890
    // remain; the canvas gives up 1000 of that at the bottom, and in width 2230 for the menu
    // column and 290 at the right, leaving 16680 by 9890. The other rows are the cases where a
    // subtraction would leave nothing useful: it is skipped and the undiminished size used, for
    // example 60 * 15 = 900 for the height, or 168 * 15 = 2520 for the width.
    const struct
    {
        const char *name;
        QSize pixels;
        QRectF under;
        QRectF canvas;
    } cases[] = {
        {"large", {1280, 800}, {0, 1110, 19200, 10890}, {2230, 0, 16680, 9890}},
        {"no taller than the banner", {1280, 60}, {0, 1110, 19200, 900}, {2230, 0, 16680, 900}},
        {"a desk area of at most 1000", {1280, 140}, {0, 1110, 19200, 990}, {2230, 0, 16680, 990}},
        {"no wider than a button and 300", {168, 800}, {0, 1110, 2520, 10890}, {2230, 0, 2520, 9890}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        desk->resize(c.pixels);
        // Called directly because Qt holds back the resize event of a hidden widget until it is
        // shown; the checks must not depend on when that event arrives.
        desk->view_init_load();
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Pic_Under), c.under);
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Pic_Main), c.canvas);
        // The frame inside the canvas starts 50 from the left and ends 20 short of the right edge
        // and 30 short of the bottom. Default button places are measured from it.
        EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Shape_Main),
                  QRectF(50, 0, c.canvas.width() - 70, c.canvas.height() - 30));
    }
}

TEST_P(FrmStartTwoTest, ReloadingTheMenusHidesTheSurplusAndKeepsOrDropsTheSelection)
{
    storeStartMenu("甲", 1);
    storeStartMenu("乙", 2);
    storeStartMenu("丙", 3);
    auto desk = openDesk();
    clickWidget(desk->Pic_Button[1]);
    exec("DELETE FROM TSysViewMenu WHERE MName = '丙'");
    desk->ReFalshMainMenu();
    QStringList expected = {"甲", "乙"};
    if (!server())
        expected << "文档管理";
    EXPECT_EQ(visibleMenus(*desk), expected);
    // The selection survives by its number: menu 2 is still within the shortened list.
    EXPECT_EQ(desk->GetCurrMenuIndex(), 2) << "the current menu still exists";

    // Selects the last menu: the document menu as number 3 off the server, the second stored menu
    // as number 2 on it. After the next delete that number lies beyond the list. Off the server
    // the document menu itself remains, one place further up, and the selection still falls back
    // to the first menu.
    clickWidget(desk->Pic_Button[qint16(expected.size() - 1)]);
    exec("DELETE FROM TSysViewMenu WHERE MName = '乙'");
    desk->ReFalshMainMenu();
    EXPECT_EQ(visibleMenus(*desk).size(), expected.size() - 1);
    EXPECT_EQ(desk->GetCurrMenuIndex(), 1) << "the current menu is gone";
    EXPECT_EQ(desk->Lab_Mid->text(), "甲");
}

TEST_P(FrmStartTwoTest, OnlyTheSuperUserHasTheDesignBarAndTheBackgroundButton)
{
    for (const bool super : {false, true}) {
        SCOPED_TRACE(super);
        deskUser.superUser = super;
        auto desk = openDesk();
        EXPECT_EQ(desk->Pic_ViewChange->isHidden(), !super);
        EXPECT_EQ(desk->QvBackPic->isHidden(), !super);
        if (super) {
            EXPECT_EQ(desk->QvBackPic->Caption(), "背景图片");
            const QRectF canvas = Frm_StartTwo::TwipsRect(desk->Pic_Main);
            EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Pic_ViewChange),
                      QRectF(canvas.left() + 50, canvas.bottom() + 50, 2440, 320));
            // QRectF::right() is left plus width, without the one-off of the integer QRect, so
            // these sums are exact twips.
            EXPECT_EQ(place(desk->QvBackPic), QPointF(canvas.right() - 1100, canvas.bottom() + 50));
        }
        // A right release on the backdrop asks the main window for its column bar, which it
        // builds for the super user only.
        main->calls.clear();
        sendMouse(desk->IMgB2, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
        sendMouse(desk->IMgB2, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
        // Two releases are sent and one call is expected, so the left button asks for nothing. The
        // result is the same for both users, since the desktop passes the request on without
        // looking at the user.
        EXPECT_EQ(main->calls, QStringList{"columnBar"});
        gMenus.reset();
    }
}

// --- the canvas -----------------------------------------------------------------------------------

TEST_P(FrmStartTwoTest, AMenuShowsItsFunctionsAtTheirPlacesAndItsLines)
{
    // The third argument is the kind of function, and it decides the key used for levels and
    // slots. Kind 9 uses the key given here, 11 gives Sel and the number, 8 gives Sum and the
    // name, and 12, used further down, gives Rep and the number.
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeFunction(3, "统计", 8);
    storeFunction(4, "隐藏", 9, "USE_Hidden");
    storeStartMenu("业务", 1, "1,2,3,4");
    storeStartMenu("空", 2);
    storePlace("业务", 3, 1000, 1200);
    // Lines are joined by -R- and their fields by commas. Fields four to seven are the two end
    // points, and the last two are the drawing type and the arrow width. The second line differs
    // from the first in both, so the control's values below show which line was drawn last.
    storeLines("业务", "L1,255,1,500,500,2500,500,1,80-R-L2,255,2,500,900,2500,900,4,0");
    storeLines("空", "L1,255,1,500,500,2500,500,1,50");
    // USE_Hidden is left out on purpose: having no entry is what disables its button and blanks
    // its caption.
    deskUser.levels = {{"USE_Goods", 2}, {"Sel2", 1}, {"Sum统计", 1}};

    auto desk = openDesk();
    EXPECT_EQ(visibleFunctions(*desk), QStringList({"货物", "查询", "统计", ""}));
    const int goods = slotOf(*desk, "USE_Goods");
    const int hidden = slotOf(*desk, "USE_Hidden");
    // Valid slots start at 1; stopping here keeps a failed lookup from being used as an index into
    // the button arrays.
    ASSERT_GT(goods, 0);
    ASSERT_GT(hidden, 0);
    const QRectF frame = Frm_StartTwo::TwipsRect(desk->Shape_Main);
    // Default places start in the lower right corner of the frame: a button is 1330 by 1030 and
    // keeps 200 clear of both edges. In a window of 1280 by 800 pixels the frame ends at 16660 and
    // 9860, which puts the first button at 15130, 8630.
    const double x0 = frame.left() + frame.width() - 1330 - 200;
    const double y0 = frame.top() + frame.height() - 1030 - 200;
    EXPECT_EQ(place(desk->Pic_Sub[goods]), QPointF(x0, y0));
    // The next default place lies one button and a gap of 120 to the left, 1330 + 120 = 1450.
    EXPECT_EQ(place(desk->Pic_Sub[slotOf(*desk, "Sel2")]), QPointF(x0 - 1450, y0));
    EXPECT_EQ(place(desk->Pic_Sub[slotOf(*desk, "Sum统计")]), QPointF(1000, 1200)) << "a stored place";
    EXPECT_EQ(Frm_StartTwo::Tag(desk->Pic_Sub[goods]), "87");
    EXPECT_EQ(desk->Img_Pic[goods]->pixmap().cacheKey(), StartPagePictures::deskIcon(1).cacheKey());
    // Without a level: its icon in place, no caption, no pointer.
    EXPECT_FALSE(desk->Pic_Sub[hidden]->isEnabled());
    EXPECT_EQ(desk->Img_Pic[hidden]->pixmap().cacheKey(), StartPagePictures::deskIcon(1).cacheKey());
    EXPECT_FALSE(whyUnreachable(desk->Pic_Sub[hidden], desk->Pic_Sub[hidden]->rect().center()).isEmpty());
    // Releases that reach the disabled button all the same open nothing.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        sendMouse(desk->Pic_Sub[hidden], QEvent::MouseButtonPress, {5, 5}, button, button);
        sendMouse(desk->Pic_Sub[hidden], QEvent::MouseButtonRelease, {5, 5}, button, Qt::NoButton);
    }
    EXPECT_TRUE(main->functionRuns.isEmpty());
    EXPECT_TRUE(main->calls.isEmpty());

    // The lines are drawn on the shared line control; an arrow width of 0 draws as 50.
    DrawGragh *lines = desk->DrawGragh1[0];
    EXPECT_FALSE(lines->isHidden());
    EXPECT_EQ(Frm_StartTwo::TwipsRect(lines), frame);
    EXPECT_EQ(lines->DrawGType(), 4);
    EXPECT_EQ(lines->ArrowHeadWid(), 50);
    // Compares addresses, not contents: the line control must refer to the desk's own canvas
    // image, so that its background follows the canvas.
    EXPECT_EQ(lines->BackColorHandle(), &desk->canvasImage());
    const QImage &surface = lines->surface();
    // Both lines run from x 500 to 2500, at y 500 and y 900. The first point is therefore on a
    // line and the second halfway between the two, on plain background.
    EXPECT_NE(surface.pixelColor(tw(1500), tw(500)), surface.pixelColor(tw(1500), tw(700)));

    // A menu without functions shows neither buttons nor its stored lines.
    clickWidget(desk->Pic_Button[1]);
    EXPECT_TRUE(visibleFunctions(*desk).isEmpty());
    EXPECT_EQ(lines->visibleShape(), QRegion());

    // The super user sees every caption and may click every button.
    desk.reset();
    gMenus.reset();
    gSysButtons.reset();
    deskUser.superUser = true;
    desk = openDesk();
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(desk->Pic_Sub[n]->isEnabled()) << n;
    EXPECT_EQ(visibleFunctions(*desk), QStringList({"货物", "查询", "统计", "隐藏"}));
}

TEST_P(FrmStartTwoTest, ASecondSelectionReadsNothingAndARefreshShowsANewFunction)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "新台帐", 9, "USE_New");
    storeStartMenu("业务", 1, "1");
    storeStartMenu("其他", 2);
    deskUser.superUser = true;
    auto desk = openDesk();
    ASSERT_EQ(visibleFunctions(*desk), QStringList{"货物"});

    // The row disappears from the table while the desk is open; selecting another menu and coming
    // back would lose the button if a selection read the table again.
    exec("DELETE FROM TSysDBSelect WHERE Sel_XH = 1");
    clickWidget(desk->Pic_Button[1]);
    clickWidget(desk->Pic_Button[0]);
    EXPECT_EQ(visibleFunctions(*desk), QStringList{"货物"}) << "served from memory";

    exec("UPDATE TSysViewMenu SET Mextend = '1,2' WHERE MName = '业务'");
    // Without releasing the shared menus the refresh could still see the old function list. The
    // argument of the refresh is the menu number, counted from 1.
    gMenus.reset();
    desk->ReFalsh_subMenu_pro(1);
    // The menu now names functions 1 and 2, but the row of function 1 was deleted above, so a
    // listed number without a row yields no button.
    EXPECT_EQ(visibleFunctions(*desk), QStringList{"新台帐"});
    const QRectF frame = Frm_StartTwo::TwipsRect(desk->Shape_Main);
    // Being the only button now, the new function takes the first default place and leaves no gap
    // for the one that went.
    EXPECT_EQ(place(desk->Pic_Sub[slotOf(*desk, "USE_New")]),
              QPointF(frame.right() - 1330 - 200, frame.bottom() - 1030 - 200));
}

TEST_P(FrmStartTwoTest, TheRefreshReloadsOnlyMenusOfTheMenuTableAndTheRenameAsksForTheMarkedButton)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeStartMenu("业务", 1, "1");
    auto desk = openDesk();
    if (!server()) {
        // The document node has no menu row: reloading it would lose its one function.
        clickWidget(desk->Pic_Button[1]);
        for (const char *kind : {"1", "2", "3"}) {
            desk->ChangeMenu_StartTwo(QString::fromLatin1(kind));
            EXPECT_EQ(visibleFunctions(*desk), QStringList{"文档管理"}) << kind;
        }
        desk->ReFalsh_subMenu_pro(2);
        EXPECT_EQ(visibleFunctions(*desk), QStringList{"文档管理"});

        // Renaming the document function asks, saves nothing and logs nothing.
        xtp::CommandBars bars(desk.get());
        gFunctionPopupBar = bars.AddPopupBar(QStringLiteral("操作菜单"));
        // The popup bar's Index property tells the rename which button was marked, here the first
        // slot, which holds the document function.
        gFunctionPopupBar->setProperty("Index", QVariant::fromValue(qint16(1)));
        InputBoxShown shown;
        // The answer is arranged beforehand because the input box is modal and would otherwise
        // hold up the test inside the rename call.
        answerInputBox(QStringLiteral("改名"), &shown);
        desk->ChangeName_StartTwo(113);
        EXPECT_EQ(shown.preset, "文档管理");
        EXPECT_EQ(visibleFunctions(*desk), QStringList{"文档管理"});
        // The global pointer is emptied before the local bars object leaves scope, so no later
        // test finds this bar as the marked one.
        gFunctionPopupBar.clear();
    }
    clickWidget(desk->Pic_Button[0]);
    // The counterpart to the document menu: this menu has a row, so the same call does reload it,
    // and the emptied function list leaves no buttons.
    exec("UPDATE TSysViewMenu SET Mextend = '' WHERE MName = '业务'");
    gMenus.reset();
    desk->ChangeMenu_StartTwo(QStringLiteral("1"));
    EXPECT_EQ(visibleFunctions(*desk), QStringList());
}

TEST_P(FrmStartTwoTest, TheDocumentMenuAndTheFunctionChooser)
{
    storeStartMenu("业务", 1);
    auto desk = openDesk();
    if (!server()) {
        clickWidget(desk->Pic_Button[1], Qt::RightButton);
        EXPECT_EQ(visibleFunctions(*desk), QStringList{"文档管理"});
        // The background button is off only while the document menu is selected; the cases below
        // expect it on again as soon as a stored menu is pressed.
        EXPECT_FALSE(desk->QvBackPic->isEnabled());
        EXPECT_EQ(Frm_StartTwo::Tag(desk->Pic_Sub[1]), "25");
        EXPECT_TRUE(main->calls.isEmpty()) << "no chooser on the document menu";
    }
    // The chooser needs both the right mouse button, number 2, and the edit right. Each of the
    // last two rows takes away one condition, yet the press must select the menu in all three.
    const struct
    {
        const char *name;
        QStringList rights;
        qint16 button;
        bool chooser;
    } cases[] = {
        {"right press with the right", {"CTRSubConEdit"}, 2, true},
        {"right press without it", {"CTRSelTool"}, 2, false},
        {"left press with the right", {"CTRSubConEdit"}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        deskUser.rights = c.rights;
        main->calls.clear();
        sendMouse(desk->Lab_Button[0], QEvent::MouseButtonPress, {3, 3}, Qt::MouseButton(c.button == 2 ? Qt::RightButton : Qt::LeftButton),
                  Qt::NoButton);
        EXPECT_EQ(desk->GetCurrMenuIndex(), 1);
        EXPECT_TRUE(desk->QvBackPic->isEnabled());
        EXPECT_EQ(main->calls,
                  c.chooser ? QStringList{"window|Frm_MenuFunSetting|InitMenu|业务|1|modal"} : QStringList());
    }
}

// In a window of 700 by 500 pixels the frame ends at 7960 and 5360, so the first button stands at
// 6430, 4130. Steps of 1450 allow five buttons in a row before the left edge, and 26 buttons need
// a sixth row. Five rows up, at 1030 or more each, is at least 1020 above the canvas, where only
// scrolling can reach it.
TEST_P(FrmStartTwoTest, ManyDefaultPlacedFunctionsStayReachable)
{
    QStringList numbers;
    for (int n = 1; n <= 26; ++n) {
        storeFunction(n, QStringLiteral("功能%1").arg(n), 9, QStringLiteral("USE_T%1").arg(n));
        numbers << QString::number(n);
    }
    storeStartMenu("业务", 1, numbers.join(','));
    deskUser.superUser = true;
    auto desk = openDesk(QSize(700, 500));
    ASSERT_EQ(visibleFunctions(*desk).size(), 26);
    // Starting from 0 means only buttons above the canvas are considered; topmost stays 0 if there
    // is none, and the assertion then stops the test.
    double top = 0;
    int topmost = 0;
    for (int n = 1; n <= 26; ++n) {
        if (place(desk->Pic_Sub[n]).y() < top) {
            top = place(desk->Pic_Sub[n]).y();
            topmost = n;
        }
    }
    ASSERT_GT(topmost, 0) << "rows lie above the canvas";
    QScrollBar *bar = desk->VScroll_Main;
    EXPECT_FALSE(bar->isHidden());
    pressKey(bar, Qt::Key_Home);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_GE(desk->Pic_Sub[topmost]->y(), 0) << "scrolled into view";
    // Scrolling moves the widget's pixel position but not its place in canvas twips, which is what
    // gets compared and stored. Code that mixes the two would shift buttons by the scroll offset.
    EXPECT_EQ(place(desk->Pic_Sub[topmost]).y(), top) << "the place stays canvas twips";
    pressKey(bar, Qt::Key_End);
    // The bar's range runs from a negative minimum up to 0, so End is the unscrolled position and
    // the topmost button is out of view again.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_LT(desk->Pic_Sub[topmost]->y(), 0);
}

// --- opening a function ---------------------------------------------------------------------------

TEST_P(FrmStartTwoTest, AButtonOpensItsFunctionWithTheLevelsReadOnlyFlagAndKey)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeFunction(3, "SumA", 8);
    storeFunction(4, "报表", 12);
    storeFunction(5, "只读", 9, "USE_Read");
    storeStartMenu("业务", 1, "1,2,3,4,5");
    const QString menu = menuKey("业务");
    // Level 2 opens a function for editing and level 1 read-only.
    deskUser.levels = {{"USE_Goods", 2}, {"Sel2", 1}, {"SumSumA", 1}, {"Rep4", 1}, {"USE_Read", 1}};
    auto desk = openDesk();
    // A run reads command, argument, mode, then menu key and function key. The argument depends on
    // the kind: the key for a ledger, the number for a query or report, and the bare name for a
    // statistic, so SumSumA opens SumA.
    const struct
    {
        const char *key;
        const char *run;
    } cases[] = {
        {"USE_Goods", "87|USE_Goods|edit"}, {"USE_Read", "87|USE_Read|read-only"}, {"Sel2", "82|2|read-only"},
        {"SumSumA", "100|SumA|read-only"},  {"Rep4", "108|4|read-only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const int n = slotOf(*desk, c.key);
        ASSERT_GT(n, 0);
        main->functionRuns.clear();
        // The click lands on the caption here, and on the icon and the button's own surface
        // further down; each part must lead to the same function.
        clickWidget(desk->Lab_Exp[n]);
        EXPECT_EQ(main->functionRuns, QStringList{QString(c.run) + "|" + menu + "," + c.key});
    }
    // Only functionRuns is cleared inside the loop, so this list covers all five openings and
    // shows that the pane is closed on one of them alone.
    EXPECT_EQ(main->paneActions, QStringList{"7003"}) << "the reminder pane closes once";
    EXPECT_EQ(desk->OpenedFunctionCount, 5);

    // The right button: the function bar with the button's index and key.
    const int query = slotOf(*desk, "Sel2");
    clickWidget(desk->Img_Pic[query], Qt::RightButton);
    EXPECT_EQ(main->calls, QStringList{QStringLiteral("functionBar|%1|%2,Sel2").arg(query).arg(menu)});

    // The super user edits every ledger.
    deskUser.superUser = true;
    // The desk stays open while the user changes, so the mode must be worked out at the click and
    // not when the buttons were loaded: the same button ran read-only a moment ago.
    main->functionRuns.clear();
    clickWidget(desk->Pic_Sub[slotOf(*desk, "USE_Read")]);
    EXPECT_EQ(main->functionRuns, QStringList{"87|USE_Read|edit|" + menu + ",USE_Read"});

    if (!server()) {
        clickWidget(desk->Pic_Button[1]);
        main->functionRuns.clear();
        clickWidget(desk->Pic_Sub[1]);
        // The document function has an empty argument and stays read-only even for the super user,
        // whose edit right above concerns ledgers.
        EXPECT_EQ(main->functionRuns, QStringList{"25||read-only|DBFile,FileMg"});
    }
}

TEST_P(FrmStartTwoTest, HoverFramesHelpAndACarriedButton)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeStartMenu("业务", 1, "1,2");
    deskUser.superUser = true;
    auto desk = openDesk();
    const QPointF first = place(desk->Pic_Sub[1]);
    sendMouse(desk->Img_Pic[1], QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(desk->Shap_D->isHidden());
    // Three nested frames surround the button at distances of 40, 50 and 70. The outermost
    // therefore measures 1330 + 2 * 70 = 1470 by 1030 + 2 * 70 = 1170.
    EXPECT_EQ(place(desk->Shap_D), first - QPointF(40, 40));
    EXPECT_EQ(place(desk->Shap_D2), first - QPointF(50, 50));
    EXPECT_EQ(place(desk->Shap_D3), first - QPointF(70, 70));
    EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->Shap_D3).size(), QSizeF(1470, 1170));
    sendMouse(desk->Pic_Main, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(desk->Shap_D->isHidden()) << "the frames stay until a menu is selected";
    clickWidget(desk->Pic_Button[0]);
    EXPECT_TRUE(desk->Shap_D->isHidden());

    clickWidget(desk->ImgHelp);
    EXPECT_EQ(main->calls.last(), "window|Frm_HelpWord|Let_StrKey|" + menuKey("业务") + "|modeless");
    if (!server()) {
        clickWidget(desk->Pic_Button[1]);
        clickWidget(desk->ImgHelp);
        EXPECT_EQ(main->calls.last(), "window|Frm_HelpWord|Let_StrKey|DBFile|modeless");
        // Returns to the stored menu, because the steps below pick up its first button.
        clickWidget(desk->Pic_Button[0]);
    }

    // In design mode a left release picks a button up instead of opening it; it then follows the
    // pointer, stopping along an axis at the canvas's edge.
    desk->DeskMode = 4;
    main->functionRuns.clear();
    clickWidget(desk->Pic_Sub[1]);
    EXPECT_TRUE(desk->ButtonPickedUp);
    EXPECT_TRUE(main->functionRuns.isEmpty());
    const QRectF canvas = Frm_StartTwo::TwipsRect(desk->Pic_Main);
    QCursor::setPos(desk->Pic_Main->mapToGlobal(QPoint(200, 200)));
    // The handler takes the pointer from QCursor, so the zero coordinates do not matter. The index
    // is that of the button under the pointer, yet the one picked up moves: button 1, though 2 is
    // passed. 200 pixels are 3000 twips, and subtracting half of 1330 and 1030 centres the button
    // on the pointer.
    desk->Pic_Sub_MouseMove(2, 0, 0, 0, 0);
    EXPECT_EQ(place(desk->Pic_Sub[1]), QPointF(3000 - 665, 3000 - 515));
    // At 2 pixels, or 30 twips, the centred left edge would be 30 - 665, outside the canvas, so
    // that axis keeps its old value while the other follows.
    QCursor::setPos(desk->Pic_Main->mapToGlobal(QPoint(2, 300)));
    desk->Pic_Sub_MouseMove(1, 0, 0, 0, 0);
    EXPECT_EQ(place(desk->Pic_Sub[1]), QPointF(3000 - 665, 4500 - 515)) << "left stays, top moves";
    // 40 pixels below the canvas, so now the vertical axis is the one held back.
    QCursor::setPos(desk->Pic_Main->mapToGlobal(QPoint(300, int(canvas.height() / 15) + 40)));
    desk->Pic_Sub_MouseMove(1, 0, 0, 0, 0);
    EXPECT_EQ(place(desk->Pic_Sub[1]), QPointF(4500 - 665, 4500 - 515)) << "top stays, left moves";
    desk->hide();
}

// --- the banner buttons ---------------------------------------------------------------------------

TEST_P(FrmStartTwoTest, TheBannerButtonsAndTheReminderBlink)
{
    auto unbuilt = std::make_unique<Frm_StartTwo>();
    unbuilt->SetRemindCount("早到的提醒", 3);
    EXPECT_FALSE(unbuilt->Timer1->isActive()) << "before the first activation nothing blinks";
    unbuilt.reset();
    gMenus.reset();

    auto desk = openDesk();
    ASSERT_EQ(desk->QvBut_Out.size(), 5);
    const QStringList tips = {"版本信息", "服务站点", "用户日志", "用户", "提醒"};
    for (int size : {1280, 1000}) {
        desk->resize(size, 700);
        const double W = size * 15.0;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(desk->QvBut_Out[i]->toolTip(), tips[i]);
            // The row is built from the right: at 19200 wide the first button is at 18275 and each
            // next one 325 further left, 315 for the button and 10 between. Their bottom, 795 +
            // 315 = 1110, is the banner's lower edge.
            EXPECT_EQ(Frm_StartTwo::TwipsRect(desk->QvBut_Out[i]), QRectF(W - 925 - 325 * i, 795, 315, 315));
            EXPECT_FALSE(desk->QvBut_Out[i]->isHidden());
        }
    }
    desk->Form_Activate();
    EXPECT_EQ(desk->QvBut_Out.size(), 5) << "no second row";

    for (qint32 count : {0, -1}) {
        desk->SetRemindCount("提醒行", count);
        EXPECT_FALSE(desk->Timer1->isActive()) << count;
    }
    desk->SetRemindCount("提醒行", 1);
    EXPECT_TRUE(desk->Timer1->isActive());
    EXPECT_EQ(desk->Timer1->interval(), 1000);
    // The tick is called directly, so the colours can be checked without waiting for the
    // one-second interval. Odd ticks set the highlight and even ones the resting colour.
    desk->Timer1_Timer();
    EXPECT_EQ(desk->QvBut_Out[4]->BackColor(), 0x0080C0FFu);
    desk->Timer1_Timer();
    EXPECT_EQ(desk->QvBut_Out[4]->BackColor(), 0x00CDAE70u);
    // A third tick leaves the button highlighted, so the resting colour after the click below
    // shows that stopping the blink also restores it.
    desk->Timer1_Timer();
    desk->SetRemindCount("又一行", 2);
    EXPECT_TRUE(desk->Timer1->isActive());

    clickWidget(desk->QvBut_Out[4]);
    EXPECT_FALSE(desk->Timer1->isActive());
    EXPECT_EQ(desk->QvBut_Out[4]->BackColor(), 0x00CDAE70u);
    // Clicking the reminder button asks for the same pane, 7003, that opening a function closes.
    EXPECT_EQ(main->calls.last(), "pand|7003");

    desk->QvBut_Out_MouseMove(4);
    QvToolTip *tip = startPageBalloon();
    ASSERT_NE(tip, nullptr);
    // The button was handed lines, but none was collected into the reminder list: the balloon says so.
    EXPECT_EQ(tip->TipText(), QStringLiteral("当前没有提醒。"));
    // The balloon is a window of its own, so it is closed here to keep it from staying up into
    // later tests.
    if (QWidget *shown = QvToolTip::balloon())
        shown->close();

    main->calls.clear();
    for (qint16 i : {0, 1, 3})
        clickWidget(desk->QvBut_Out[i]);
    // The first two buttons run functions without a menu or function key, which leaves the last
    // field empty; the user button opens a modal window for the current user instead.
    EXPECT_EQ(main->functionRuns, QStringList({"35||edit|", "27||edit|"}));
    EXPECT_EQ(main->calls, QStringList{"window|Frm_User|ShowUserByMode|3|tester|modal"});
}

TEST_P(FrmStartTwoTest, Screenshot)
{
    storeFunction(1, "客户台帐", 9, "USE_Client");
    storeFunction(2, "订单台帐", 9, "USE_Order");
    storeFunction(3, "发货查询", 11);
    storeFunction(4, "回款统计", 8);
    storeFunction(5, "月度报表", 12);
    storeFunction(6, "库存台帐", 9, "USE_Stock");
    storeFunction(7, "供应商", 9, "USE_Supplier");
    storeFunction(8, "采购查询", 11);
    storeFunction(9, "内部台帐", 9, "USE_Inner");
    storeStartMenu("基础资料", 1);
    storeStartMenu("销售流程", 2, "1,2,3,4,5,6,7,8,9");
    storeStartMenu("财务管理", 3);
    storeStartMenu("系统维护", 4);
    const int places[][2] = {{900, 900}, {3400, 900}, {5900, 900}, {900, 3200}, {3400, 3200},
                             {5900, 3200}, {8400, 900}, {8400, 3200}, {10900, 2000}};
    for (int n = 1; n <= 9; ++n)
        storePlace("销售流程", n, places[n - 1][0], places[n - 1][1]);
    // The first two lines join buttons edge to edge: button 1 ends at 900 + 1330 = 2230 and button
    // 2 starts at 3400, and likewise 4730 to 5900. The third spans 700, 700 to 7330, 4500, around
    // the first six buttons.
    storeLines("销售流程", "L1,12615680,2,2230,1400,3400,1400,1,50-R-L2,33023,3,4730,1400,5900,1400,4,60-R-"
                         "L3,32768,2,700,700,7330,4500,5,50");
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(0xf3, 0xf7, 0xee));
    {
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(0xdd, 0xe8, 0xd0), 18));
        // Each stripe moves 400 to the right over the picture's height of 400, so the first must
        // start at -400 to fill the upper left corner.
        for (int x = -400; x < 600; x += 60)
            painter.drawLine(x, 400, x + 400, 0);
    }
    // A separate menu object stores the picture before the desk is opened, so the desk finds it
    // when it loads its menus.
    Menus_Cls menus;
    menus.ReadDBList();
    ASSERT_TRUE(menus.Item("销售流程")->SaveBackPic(QPixmap::fromImage(picture), QString()));
    // USE_Inner has no level, so the picture also shows a disabled button without a caption.
    deskUser.levels = {{"USE_Client", 2}, {"USE_Order", 2}, {"Sel3", 1}, {"Sum回款统计", 1},
                       {"Rep5", 1},       {"USE_Stock", 1}, {"USE_Supplier", 1}, {"Sel8", 1}};
    deskUser.superUser = false;
    SysInfo->sSysName = QStringLiteral("科瓦恩业务平台");
    SysInfo->sSysNameSh = QStringLiteral("科瓦恩");
    auto desk = openDesk(QSize(1280, 800));
    clickWidget(desk->Pic_Button[1]);
    desk->show();
    // Sent after the window is shown and the menu selected, since selecting a menu hides the hover
    // frames that the picture should contain.
    sendMouse(desk->Img_Pic[2], QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // Only the saving is checked; the image is meant for looking at and is not compared with a
    // reference.
    EXPECT_TRUE(desk->grab().save(folder + QStringLiteral("/Frm_StartTwo.png")));
    desk->hide();
}

KORVANE_INSTANTIATE_ON_ENGINES(FrmStartTwoTest);
