// The classic start page: the main-menu tabs and the function buttons drawn from the menu table and
// the functions it lists, their places, and a released button opening its function through the main
// window with the information, read-only flag and function key its kind calls for.

#include "MainWindowDouble.h"

#include "base/Globals.h"

#include "controls/QvToolTip.h"
#include "core/Twips.h"
#include "shell/Frm_Star.h"
#include "shell/Main_bas.h"
#include "shell/StartPagePictures.h"
#include "support/WidgetEvents.h"
#include "shell/StartPageTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>

namespace {


// Drives the classic start page through real mouse events and checks the tabs, buttons and titles
// it draws and the functions it opens. A test stores functions and menus, sets the levels and
// rights of starUser, shows the page and calls Form_Activate, which builds the tabs and selects
// the first menu. Clicks then go to widgets taken from the page's tab and button arrays, whose
// element 0 is a template, so counting starts at 1. The fixture makes no main window; a test that
// wants to see the opened functions installs a double before it builds the page.
class FrmStarTest : public GlobalsTest
{
protected:
    // The check after the base set-up is needed because gtest would otherwise carry on here with
    // no usable database.
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createStartPageTables([this](const QString &sql) { exec(sql); });
        starUser.uName = QStringLiteral("tester");
        gCurrUser = &starUser;
        // Both globals could still hold the menus and buttons of an earlier test, drawn from
        // tables that no longer apply.
        gMenus.reset();
        gSysButtons.reset();
    }
    void TearDown() override
    {
        gMenus.reset();
        gSysButtons.reset();
        GlobalsTest::TearDown();
    }

    static void storeMenu(const QString &name, qint16 position, const QString &functions = QString())
    {
        storeStartMenu(name, position, functions);
    }
    // extend1 set to "1" turns a query of type 11 into one that may be written to; the other tests
    // leave it out.
    void storeFunction(int selXH, const QString &name, int type, const QString &mainTable = QString(),
                       const QString &extend1 = QString())
    {
        storeStartFunction([this](const QString &sql) { exec(sql); }, selXH, name, type, mainTable, extend1);
    }
    // The function button whose key is given; -1 when no visible one has it.
    static int buttonOf(const Frm_Star &page, const QString &key)
    {
        for (int n = 1; n < page.buttonCount(); ++n) {
            // The page hides buttons that it does not need at the moment, so a matching key counts
            // only on a visible one. isVisibleTo asks about visibility relative to the page,
            // whether or not the page itself is on screen.
            if (page.button(n).Img_PicTag == key && page.button(n).Pic_Sub->isVisibleTo(&page))
                return n;
        }
        return -1;
    }
    static QStringList visibleTabs(const Frm_Star &page)
    {
        QStringList captions;
        for (int k = 1; k < page.tabCount(); ++k) {
            if (page.tab(k).Pic_Main->isVisibleTo(&page))
                captions << page.tab(k).Lab_Main->text();
        }
        return captions;
    }
    static int visibleButtons(const Frm_Star &page)
    {
        int shown = 0;
        for (int n = 1; n < page.buttonCount(); ++n)
            shown += page.button(n).Pic_Sub->isVisibleTo(&page) ? 1 : 0;
        return shown;
    }
    // Control names end in the array index, so "Lab_Main_4" is the caption of tab(4). The result
    // is null for an unknown name or a wrong type T.
    template <typename T = QLabel>
    static T *control(const Frm_Star &page, const QString &name)
    {
        return page.findChild<T *>(name);
    }


    StartPageUser starUser;
    ModalWatcher watcher;
};

TEST_P(FrmStarTest, AnEmptyMenuTableShowsTheDefaultMenusAndTheDocumentStore)
{
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = installer.show();
    ASSERT_NE(main, nullptr);
    {
        // The inner block ends the life of this page, so that the release of the menus and the
        // fresh count of a second page can be checked after it.
        Frm_Star page;
        page.show();
        EXPECT_EQ(page.windowTitle(), "开始页");
        page.Form_Activate();

        EXPECT_EQ(page.FixedNodeCount(), 1);
        EXPECT_EQ(visibleTabs(page), QStringList({"台帐信息", "查询信息", "统计信息", "文档管理"}));
        // Four tabs and the template share 7295 twips, which gives a step of 1459: 1400, 2859,
        // 4318, 5777.
        const int tops[] = {1400, 2859, 4318, 5777};
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(page.tab(k).place, QPoint(180, tops[k - 1]));
            // place is kept in twips and the widget sits in pixels, so tw() converts before the
            // two are compared.
            EXPECT_EQ(control(page, QStringLiteral("Pic_Main_%1").arg(k))->pos(), QPoint(tw(180), tw(tops[k - 1])));
        }
        EXPECT_EQ(page.tab(4).Tag, "DBFile");
        // Equal cache keys mean that both pixmaps share the same image, which spares a comparison
        // pixel by pixel.
        EXPECT_EQ(page.tab(4).Img_main->pixmap().cacheKey(), StartPagePictures::picture(12).cacheKey());
        EXPECT_EQ(page.tab(1).Img_main->pixmap().cacheKey(), StartPagePictures::picture(4).cacheKey());

        // The first menu is selected; it lists nothing, so no button shows, but the title does.
        EXPECT_EQ(page.CurrMenuIndex(), 1);
        EXPECT_EQ(control(page, "Lab_Tit_0")->text(), "台帐信息");
        EXPECT_EQ(control(page, "Lab_Tit_1")->text(), "台帐信息");
        EXPECT_TRUE(page.tab(1).Lab_Main->font().bold());
        EXPECT_EQ(visibleButtons(page), 0);

        // The click goes to the caption and not to the tab's face; either must select the tab.
        clickWidget(control(page, "Lab_Main_4"));
        EXPECT_EQ(page.CurrMenuIndex(), 4);
        EXPECT_FALSE(page.tab(1).Lab_Main->font().bold());
        EXPECT_TRUE(page.tab(4).Lab_Main->font().bold());
        EXPECT_EQ(control(page, "Lab_Tit_1")->text(), "文档管理");
        ASSERT_EQ(visibleButtons(page), 1);
        EXPECT_EQ(page.button(1).Lab_Exp->text(), "文档管理");
        // The button's Tag is the id with which the function is run, as the first field of the
        // recorded run shows.
        EXPECT_EQ(page.button(1).Tag, "25");
        EXPECT_EQ(page.button(1).Img_Pic->pixmap().cacheKey(), StartPagePictures::picture(13).cacheKey());
        EXPECT_EQ(page.button(1).place, QPoint(2180, 1420));

        // Released over the face, then over the icon: two runs, and only the first closes the pane.
        clickWidget(control(page, "Pic_Sub_1"));
        clickWidget(control(page, "Img_Pic_1"));
        EXPECT_EQ(main->functionRuns, QStringList(2, "25||read-only|DBFile,FileMg"));
        EXPECT_EQ(main->paneActions, QStringList{"7003"});
        // Counts the functions opened from this page. The pane was closed when the first one
        // opened, and the second left it alone.
        EXPECT_EQ(page.ActionSubCount(), 2);
        clickWidget(control(page, "Lab_Exp_1"), Qt::RightButton); // the right button opens nothing
        EXPECT_EQ(page.ActionSubCount(), 2);

        // Back to a menu without functions: the button goes, the title follows.
        clickWidget(control(page, "Img_main_1"));
        EXPECT_EQ(visibleButtons(page), 0);
        EXPECT_EQ(control(page, "Lab_Tit_0")->text(), "台帐信息");
    }
    EXPECT_EQ(gMenus, nullptr); // released with the page

    // A new page counts afresh: its first function closes the pane again.
    Frm_Star page;
    page.show();
    page.Form_Activate();
    clickWidget(page.tab(4).Pic_Main);
    clickWidget(control(page, "Pic_Sub_1"));
    // The double was not cleared in between, so the list holds one closing from each page.
    EXPECT_EQ(main->paneActions, QStringList({"7003", "7003"}));
}

TEST_P(FrmStarTest, ARightReleaseShowsTheFunctionBarToTheSuperUserAndTheChooserOverATabIcon)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeMenu("业务", 1, "1,2");
    storeMenu("其他", 2);
    const QString menu = "MEN" + scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '业务'").toString();
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = installer.show();
    ASSERT_NE(main, nullptr);
    starUser.levels = {{"Sel2", 1}}; // enabled for everyone
    Frm_Star page;
    page.show();
    page.Form_Activate();
    // The index is looked up because the expected function bar call below contains it.
    const int query = buttonOf(page, "Sel2");
    ASSERT_GT(query, 0);

    const struct
    {
        const char *name;
        bool superUser;
        QStringList rights;
        QStringList buttonCalls;
        QStringList tabCalls; // right releases over the icons of tabs 2 and 1, then over the captions
    } cases[] = {
        {"a plain user", false, {}, {}, {}},
        {"a user with the chooser's right", false, {"CTRSubConEdit"}, {},
         {"window|Frm_MenuFunSetting|InitMenu|其他|2|modal", "window|Frm_MenuFunSetting|InitMenu|业务|1|modal"}},
        {"the super user", true, {}, {QStringLiteral("functionBar|%1|%2,Sel2").arg(query).arg(menu)},
         {"window|Frm_MenuFunSetting|InitMenu|其他|2|modal", "window|Frm_MenuFunSetting|InitMenu|业务|1|modal"}},
    };
    // The page is built once and only the user changes from case to case, so rights and super user
    // status have to be read at the moment of the release.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        starUser.superUser = c.superUser;
        starUser.rights = c.rights;
        // Starts each round on the first menu, since the query's button shows only while that menu
        // is selected.
        clickWidget(page.tab(1).Pic_Main);
        main->calls.clear();
        clickWidget(page.button(query).Lab_Exp, Qt::RightButton);
        EXPECT_EQ(main->calls, c.buttonCalls);
        EXPECT_EQ(page.CurrMenuIndex(), 1);
        main->calls.clear();
        clickWidget(page.tab(2).Img_main, Qt::RightButton);
        clickWidget(page.tab(1).Img_main, Qt::RightButton);
        // The caption is the third release over a menu tab, yet tabCalls lists two windows at
        // most: only the icon opens the chooser.
        clickWidget(page.tab(1).Lab_Main, Qt::RightButton);
        // The document store's tab has no menu row: no chooser.
        if (page.FixedNodeCount() == 1)
            clickWidget(page.tab(3).Img_main, Qt::RightButton);
        EXPECT_EQ(main->calls, c.tabCalls);
        EXPECT_EQ(page.CurrMenuIndex(), 1) << "a right release selects nothing";
    }
    EXPECT_TRUE(main->functionRuns.isEmpty());
}

TEST_P(FrmStarTest, ButtonsPastThePanelAreReachedByScrolling)
{
    MainWindowDoubleInstaller installer;
    ASSERT_NE(installer.show(), nullptr);
    QStringList numbers;
    for (int n = 1; n <= 35; ++n) {
        storeFunction(n, QStringLiteral("查询%1").arg(n), 11);
        numbers << QString::number(n);
    }
    // Both menus draw on the same functions; the first lists numbers 1 to 30, the second all 35.
    storeMenu("三十", 1, numbers.mid(0, 30).join(','));
    storeMenu("三十五", 2, numbers.join(','));
    starUser.superUser = true;
    Frm_Star page;
    page.show();
    page.Form_Activate();
    auto *bar = control<QScrollBar>(page, "VScr_Functions");
    ASSERT_NE(bar, nullptr);

    // At five buttons a row, 30 fill six rows, which fit, and 35 need a seventh. Going back to the
    // 30 after scrolling shows that the offset is taken back and the bar hidden again.
    const struct
    {
        qint16 menu;
        int buttons;
        bool scrolls;
    } cases[] = {{1, 30, false}, {2, 35, true}, {1, 30, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttons);
        clickWidget(page.tab(c.menu).Pic_Main);
        ASSERT_EQ(visibleButtons(page), c.buttons);
        EXPECT_EQ(bar->isVisibleTo(&page), c.scrolls);
        const QWidget *last = page.button(c.buttons).Pic_Sub;
        if (c.scrolls) {
            EXPECT_GT(last->geometry().bottom(), page.Pic_Setup->height()) << "out of reach before scrolling";
            // Scrolling to the end has to bring the bottom edge of the last button inside the
            // panel.
            bar->setValue(bar->maximum());
            EXPECT_LE(last->geometry().bottom(), page.Pic_Setup->height());
            // place is the position in the unscrolled layout: button 35 stands in column 5 of row
            // 7, at 7980 and 8140 twips. Scrolling moves the widget and not this value.
            EXPECT_EQ(page.button(c.buttons).place, QPoint(2180 + 4 * 1450, 1420 + 6 * 1120)) << "the layout stays";
        } else {
            // Button 30 stands in column 5 of row 6: 2180 + 4 * 1450 = 7980 and 1420 + 5 * 1120 =
            // 7020.
            EXPECT_EQ(last->pos(), QPoint(tw(7980), tw(7020))) << "nothing moves";
            EXPECT_LE(last->geometry().bottom(), page.Pic_Setup->height());
        }
    }
}

TEST_P(FrmStarTest, AButtonOpensItsFunctionWithTheInformationLevelAndKeyOfItsKind)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeFunction(3, "月Sum报", 8);
    storeFunction(4, "报表", 12);
    storeFunction(5, "可写查询", 11, QString(), "1");
    storeFunction(6, "Sumtotal", 8);
    storeFunction(7, "隐藏", 9, "USE_Hidden");
    storeMenu("业务", 1, "1,2,3,4,5,6,7");
    const QString menu = "MEN" + scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '业务'").toString();
    // USE_Hidden is left out on purpose: a function without an entry is treated as level 0.
    starUser.levels = {{"USE_Goods", 2}, {"Sel2", 1}, {"Sum月Sum报", 1}, {"Rep4", 4},
                       {"Sel5", 3},      {"SumSumtotal", 1}};

    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = installer.show();
    ASSERT_NE(main, nullptr);
    Frm_Star page;
    page.show();
    page.Form_Activate();
    // The function at level 0 counts too, since its button is shown even though it cannot be used.
    ASSERT_EQ(visibleButtons(page), 7);

    const struct
    {
        const char *key;
        int picture;
        const char *run; // "id|info|read-only or edit"
    } cases[] = {
        {"USE_Goods", 1, "87|USE_Goods|edit"},         // level 2 edits a ledger
        {"Sel2", 2, "82|2|read-only"},                 // level 1 only reads a query
        {"Sel5", 29, "82|5|edit"},                     // a query that may be written to
        {"Sum月Sum报", 27, "100|月Sum报|read-only"},    // only the leading "Sum" goes
        {"SumSumtotal", 27, "100|Sumtotal|read-only"},
        {"Rep4", 30, "108|4|read-only"},               // reports always read only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const int n = buttonOf(page, c.key);
        ASSERT_GT(n, 0);
        EXPECT_TRUE(page.button(n).Pic_Sub->isEnabled());
        EXPECT_EQ(page.button(n).Img_Pic->pixmap().cacheKey(), StartPagePictures::picture(c.picture).cacheKey());
        main->functionRuns.clear();
        clickWidget(page.button(n).Lab_Exp);
        // The key of the menu and the key of the function end each run, so a button must remember
        // the menu it was drawn for.
        EXPECT_EQ(main->functionRuns, QStringList{QString(c.run) + "|" + menu + "," + c.key});
    }
    // paneActions is not cleared in the loop, so a single entry covers all six openings.
    EXPECT_EQ(main->paneActions, QStringList{"7003"});

    // Level 0 for a user other than the super user: shown without caption, disabled, deaf.
    const int hidden = buttonOf(page, "USE_Hidden");
    ASSERT_GT(hidden, 0);
    EXPECT_FALSE(page.button(hidden).Pic_Sub->isEnabled());
    EXPECT_EQ(page.button(hidden).Lab_Exp->text(), QString());
    main->functionRuns.clear();
    EXPECT_FALSE(whyUnreachable(page.button(hidden).Pic_Sub, {5, 5}).isEmpty());
    // A release that reaches it all the same opens nothing.
    sendMouse(page.button(hidden).Pic_Sub, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    sendMouse(page.button(hidden).Img_Pic, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(main->functionRuns.isEmpty());

    // Five buttons a row, in the order of the functions shown.
    const int columns[] = {2180, 3630, 5080, 6530, 7980};
    // Button 6 starts the second row: (6 - 1) % 5 = 0 gives column 2180, and the row is 1420 +
    // 1120 = 2540.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const QPoint place(columns[(n - 1) % 5], n <= 5 ? 1420 : 2540);
        EXPECT_EQ(page.button(n).place, place);
        EXPECT_EQ(page.button(n).Pic_Sub->pos(), QPoint(tw(place.x()), tw(place.y())));
    }

    // The last button touched keeps the highlighted face; the one before gets the normal face back.
    const qint64 lit = page.Picture1->pixmap().cacheKey();
    const qint64 normal = page.button(0).Pic_Sub->pixmap().cacheKey();
    // The order matters: button 2 is lit first, and the move to button 1 has to give it back its
    // normal face.
    sendMouse(page.button(2).Lab_Exp, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    sendMouse(page.button(1).Img_Pic, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(page.button(1).Pic_Sub->pixmap().cacheKey(), lit);
    EXPECT_EQ(page.button(2).Pic_Sub->pixmap().cacheKey(), normal);
    EXPECT_EQ(page.button(hidden).Pic_Sub->pixmap().cacheKey(), normal);
}

TEST_P(FrmStarTest, ASecondActivationNeitherRebuildsNorReselects)
{
    Frm_Star page;
    page.show();
    page.Form_Activate();
    const qint32 firstId = gSysButtons->Item(1)->Action_Fun();
    // Leaves the first menu, so that a second activation which selected again would show up as
    // index 1.
    clickWidget(page.tab(2).Pic_Main);
    page.Form_Activate();
    EXPECT_EQ(page.CurrMenuIndex(), 2);
    EXPECT_EQ(gSysButtons->Item(1)->Action_Fun(), firstId); // a rebuild hands out new ids

    // Without a main window a function opens nowhere but still counts.
    clickWidget(page.tab(4).Pic_Main);
    // No double is installed in this test, so the page has to cope with a missing main window. Tab
    // 4 is the document store behind the three default menus.
    clickWidget(page.button(1).Pic_Sub);
    EXPECT_EQ(page.ActionSubCount(), 1);
}

TEST_P(FrmStarTest, ReadingTheMenusAgainHidesTheSurplusTabAndKeepsTheSelection)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeMenu("甲", 1, "1");
    storeMenu("乙", 2);
    storeMenu("丙", 3);
    const QString first = "MEN" + scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '甲'").toString();
    starUser.levels = {{"USE_Goods", 1}};
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = installer.show();
    ASSERT_NE(main, nullptr);
    Frm_Star page;
    page.show();
    page.Form_Activate();
    ASSERT_EQ(visibleTabs(page), QStringList({"甲", "乙", "丙", "文档管理"}));

    exec("DELETE FROM TSysViewMenu WHERE MName = '乙'");
    // Three tabs are needed where four exist. The document store moves from tab 4 to tab 3, taking
    // its tag with it, and tab 4 is hidden.
    page.ReFalshMainMenu();
    EXPECT_EQ(visibleTabs(page), QStringList({"甲", "丙", "文档管理"}));
    EXPECT_EQ(page.tab(3).Tag, "DBFile");
    EXPECT_EQ(page.CurrMenuIndex(), 1);
    EXPECT_EQ(control(page, "Lab_Tit_1")->text(), "甲");
    ASSERT_EQ(visibleButtons(page), 1);

    // The rebuilt menu has not loaded its functions again; its button still opens its function.
    clickWidget(page.button(1).Pic_Sub);
    // The run still names the menu's old key: the row of 甲 was not touched, so its number is
    // unchanged.
    EXPECT_EQ(main->functionRuns, QStringList{"87|USE_Goods|read-only|" + first + ",USE_Goods"});

    // The selected menu itself is gone: its button opens nothing, and nothing fails.
    clickWidget(page.tab(3).Pic_Main);
    exec("DELETE FROM TSysViewMenu WHERE MName = '丙'");
    page.ReFalshMainMenu();
    EXPECT_EQ(visibleTabs(page), QStringList({"甲", "文档管理"}));
    // The index stays at 3 although just two tabs are visible, so the selection now points at a
    // hidden tab.
    EXPECT_EQ(page.CurrMenuIndex(), 3);
    clickWidget(page.button(1).Pic_Sub);
    // Both counts still stand at 1 from the click before, so this click neither opened a function
    // nor counted as one.
    EXPECT_EQ(main->functionRuns.size(), 1);
    EXPECT_EQ(page.ActionSubCount(), 1);
}

TEST_P(FrmStarTest, ARefreshReadsTheSelectedMenusFunctionsAgain)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeFunction(3, "报表", 12);
    storeMenu("甲", 1, "1,2");
    storeMenu("乙", 2, "3");
    starUser.superUser = true;
    Frm_Star page;
    page.show();
    // Called before Form_Activate, when no tab exists yet: the call must do nothing and leave the
    // index at 0.
    page.ChangeMenu("1"); // nothing selected yet: nothing to read
    EXPECT_EQ(page.CurrMenuIndex(), 0);
    page.Form_Activate();
    clickWidget(page.tab(2).Pic_Main);
    ASSERT_EQ(visibleButtons(page), 1);

    // A designer deleted one function of the first menu and listed another in it.
    clickWidget(page.tab(1).Pic_Main);
    ASSERT_EQ(visibleButtons(page), 2);
    exec("DELETE FROM TSysDBSelect WHERE Sel_XH = 1");
    // Changes the list in memory only. The page does not pick it up until it is told to read the
    // functions again.
    gMenus->Item("甲")->Tag = "1,2,3";
    clickWidget(page.tab(1).Pic_Main);
    EXPECT_EQ(visibleButtons(page), 2); // a selection alone reads nothing
    // The argument does not select a menu: index 1 stays selected, and it is this menu whose
    // functions are read again.
    page.ChangeMenu("2");
    EXPECT_EQ(page.CurrMenuIndex(), 1);
    // The list "1,2,3" less the deleted function 1 leaves two buttons, the same number as before.
    // The keys below are what tells the new set from the old.
    EXPECT_EQ(visibleButtons(page), 2);
    EXPECT_EQ(buttonOf(page, "USE_Goods"), -1);
    EXPECT_GT(buttonOf(page, "Sel2"), 0);
    EXPECT_GT(buttonOf(page, "Rep3"), 0);
    EXPECT_EQ(control(page, "Lab_Tit_0")->text(), "甲");

    // The document group has no row to read its function from again: it keeps it.
    clickWidget(page.tab(3).Pic_Main);
    ASSERT_EQ(page.button(1).Img_PicTag, "FileMg");
    // A reload that looked for a table row here would find none and empty the group, so the button
    // must survive the call.
    page.ChangeMenu("1");
    EXPECT_EQ(page.CurrMenuIndex(), 3);
    ASSERT_EQ(visibleButtons(page), 1);
    EXPECT_EQ(page.button(1).Img_PicTag, "FileMg");
}

TEST_P(FrmStarTest, TheMenuIconHintNeedsTheRightToSetMenus)
{
    Frm_Star page;
    page.show();
    page.Form_Activate();
    const struct
    {
        const char *name;
        QStringList rights;
        int tab;
        bool shown;
    } cases[] = {
        {"a menu of the table", {"CTRSubConEdit"}, 1, true},
        {"without the right", {"CTRSelTool"}, 1, false},
        {"the document store", {"CTRSubConEdit"}, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        starUser.rights = c.rights;
        // Clears the text left by the case before, which could otherwise pass for a hint of this
        // one. The balloon may not exist yet, hence the test for null.
        if (QvToolTip *tip = startPageBalloon())
            tip->setTipText(QString());
        sendMouse(page.tab(c.tab).Img_main, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
        // The caption has no hint of its own; moving on to it must leave the text as the icon's
        // handler set it.
        sendMouse(page.tab(c.tab).Lab_Main, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
        QvToolTip *tip = startPageBalloon();
        // A balloon that was never made counts as no hint.
        EXPECT_EQ(tip && tip->TipText() == "右击设置该功能子项目。", c.shown);
    }
    // The balloon is reached through a static call and is not tied to this page, so it is closed
    // here to keep it from staying open into the next test.
    if (QWidget *shown = QvToolTip::balloon())
        shown->close();
}

TEST_P(FrmStarTest, Screenshot)
{
    storeFunction(1, "货物台帐", 9, "USE_Goods");
    storeMenu("台帐信息", 1, "1");
    storeMenu("查询信息", 2);
    storeMenu("统计信息", 3);
    starUser.levels = {{"USE_Goods", 2}};
    Frm_Star page;
    page.show();
    page.resize(tw(11000), tw(9800));
    page.show();
    page.Form_Activate();
    // Puts the highlighted face on the button, so that the picture shows it too.
    sendMouse(page.button(1).Pic_Sub, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // save() does not create folders, so the folder has to exist first; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/Frm_Star.png")));
}

// The expectations above, such as a document tab as the last one, hold for the file database; the
// server's differences are tested by the derived fixture below.
KORVANE_INSTANTIATE_ON_SQLITE(FrmStarTest);

// On the server database the menus of the table are all the tabs.
class FrmStarServerTest : public FrmStarTest
{
};

TEST_P(FrmStarServerTest, TheServerDatabaseHasNoDocumentStoreTab)
{
    Frm_Star page;
    page.show();
    page.Form_Activate();
    const bool server = GetParam() == Engine::PostgreSQL;
    EXPECT_EQ(page.FixedNodeCount(), server ? 0 : 1);
    EXPECT_EQ(visibleTabs(page).size(), server ? 3 : 4);
    EXPECT_EQ(visibleTabs(page).contains("文档管理"), !server);
    // The panel's height less 1000 twips shared by the tab elements, template included, rounded.
    const int step = server ? 1824 : 1459; // 7295 / 4 = 1823.75, 7295 / 5
    for (int k = 1; k < page.tabCount(); ++k)
        EXPECT_EQ(page.tab(k).place.y(), 1400 + (k - 1) * step) << k;
}

// Tests belong to the fixture named in their TEST_P, so this runs the server test alone and does
// not repeat those of the base fixture.
KORVANE_INSTANTIATE_ON_ENGINES(FrmStarServerTest);

} // namespace
