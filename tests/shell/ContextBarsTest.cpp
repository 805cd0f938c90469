// The start pages' context bars on the main window: what each user gets in them, the copies of the
// system menu's items, the greyed items, and how a chosen item reaches the command handler.

#include "shell/ContextBars.h"

#include "PopupBarChoice.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/RightsUser.h"
#include "shell/StartPageTables.h"
#include "shell/WindowRegistration.h"
#include "support/globals/GlobalsTest.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>

namespace {

// The ordinary user below holds all of these and still gets no design bars, which shows that tool
// rights alone do not open them. For a super user each key decides on one copied submenu:
// CTRSelTool brings "查询工具" and CTRRepTool "报表工具".
const QStringList kAllToolRights = {"CTRTableTool", "CTRSelTool", "CTRSumTool", "CTRRepTool", "CTRSubConEdit"};

// A super user who holds only the given control rights, as a rights set-up may leave one.
class SuperUserWithRights : public CUser_cls
{
public:
    explicit SuperUserWithRights(QStringList rights) : m_rights(std::move(rights)) {}
    // Only the list counts here; being a super user adds no right, so the two conditions can be
    // tested apart.
    bool HasControlPowByKey(const QString &key) override { return m_rights.contains(key); }
    bool IsSupMan() const override { return true; }

private:
    QStringList m_rights;
};

// One line per control, indented by its depth: "+" marks a submenu, then caption and id, the icon
// number and "off" for a greyed control. Deeper levels only as far as `depth` reaches.
void describe(const xtp::CommandBar *bar, QStringList &lines, int depth = 0, int maxDepth = 99)
{
    // Controls are written in bar order, so comparing two descriptions also compares the order of
    // the items.
    for (const xtp::CommandControl *control : bar->Controls()) {
        QString line = QString(depth * 2, QLatin1Char(' '));
        if (control->Type() == xtp::ControlPopup)
            line += QLatin1Char('+');
        line += control->Caption() + QLatin1Char(' ') + QString::number(control->Id());
        if (control->IconId() != 0)
            line += QStringLiteral(" icon") + QString::number(control->IconId());
        if (!control->isEnabled())
            line += QStringLiteral(" off");
        lines << line;
        // With the default limit the whole tree is written. A call with depth 1 and limit 1 writes
        // the direct items indented by two blanks and stops there, since 1 < 1 is false; a nested
        // submenu then appears as its own "+" line without its contents.
        if (control->SubBar() && depth < maxDepth)
            describe(control->SubBar(), lines, depth + 1, maxDepth);
    }
}

// A missing bar gives an empty list, so a comparison fails with a readable difference instead of
// crashing.
QStringList describe(const xtp::CommandBar *bar)
{
    QStringList lines;
    if (bar)
        describe(bar, lines);
    return lines;
}

// The control of the bar with the caption.
xtp::CommandControl *item(const xtp::CommandBar *bar, const QString &caption)
{
    // Looks at the bar's direct controls only and returns the first match; with two items of one
    // caption the later one is not found. Null when there is none.
    for (xtp::CommandControl *control : bar->Controls()) {
        if (control->Caption() == caption)
            return control;
    }
    return nullptr;
}

// The tool submenus of "系统设计工具" with the captions, in that order, each with its direct items.
QStringList toolMenuLines(MDIMain *main, const QStringList &captions)
{
    QStringList lines;
    // The expected lines are read from the window's live menu, so the tests demand that the copy
    // equals its source, whatever items the tool submenus hold.
    const xtp::CommandControl *design = item(main->CommandBars()->ActiveMenuBar(), QStringLiteral("系统设计工具"));
    for (const QString &caption : captions) {
        if (const xtp::CommandControl *tool = design ? item(design->SubBar(), caption) : nullptr) {
            // The head line is written without icon or "off", so a copied submenu that had either
            // would not match.
            lines << QStringLiteral("+") + caption + QLatin1Char(' ') + QString::number(tool->Id());
            describe(tool->SubBar(), lines, 1, 1);
        }
    }
    return lines;
}

// What "主操作菜单" holds after the copied tool submenus.
const QStringList kDesignBarTail = {
    "引入功能 322",
    "+设计 302",
    "  移动位置 306",
    "  +设置流程 307",
    "    箭头宽度 312",
    "    +线条类型 311",
    "      点线 313 off",
    "      虚线 314 off",
    "      实线 315",
    "    +箭头类型 310",
    "      矩形 316",
    "      空心箭头 317",
    "      实心箭头 318",
    "      直线 319",
    "    线条大小 309",
    "    颜色 308",
    "  +背景图片 303",
    "    选择图片 304 icon37",
    "    删除图片 305 icon43",
    "属性 321 off",
};

// Gives each test the base fixture's database with the main window's tables, a captured log and a
// factory for the real main window. The log writer, the factory and the bar references are global,
// so TearDown puts back or clears what a test changed.
class ContextBarsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's own function, so it has to be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        // Log entries are kept as "type:text", for example "6:执行【实线】菜单". The writer in place
        // before is remembered for TearDown.
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text;
        });
        // Removes the group with all keys under it, so that settings stored by an earlier run do
        // not carry over.
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Settings"));
        Main_bas::RegisterAllWindows();
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    }

    void TearDown() override
    {
        // The window goes first, while the test's log writer is still in place. Deleting null is
        // harmless when the test has already deleted the window itself.
        delete m_window.data();
        // Clearing only empties the references; the bars themselves belong to the main window and
        // go with it.
        gFunctionPopupBar.clear();
        gColumnPopupBar.clear();
        gDesignPopupBar.clear();
        Main_bas::SetMainWindowFactory(m_before);
        SetCurrLogWriter(m_previousLog);
        GlobalsTest::TearDown();
    }

    // The main window as start-up shows it, for the user; the bars begin empty as at start.
    MDIMain *show(CUser_cls &signedIn)
    {
        // The previous window must go before the new one is made: its bars end with it, which is
        // what lets the check below find all three references empty.
        delete m_window.data();
        // Set before start-up, so that the window is built for this user. Only the address is
        // stored, so the caller keeps the user alive while the window is in use.
        gCurrUser = &signedIn;
        EXPECT_TRUE(Main_bas::ShowMainWindow());
        m_window = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        EXPECT_FALSE(gFunctionPopupBar || gColumnPopupBar || gDesignPopupBar);
        return m_window;
    }

    QStringList log;
    // A guarded pointer, because a test may delete the window itself; it then reads null here.
    QPointer<MDIMain> m_window;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};

TEST_P(ContextBarsTest, EachUserGetsTheBarsOfHisRights)
{
    RightsUser clerk(kAllToolRights, false);
    RightsUser admin({}, true);
    SuperUserWithRights someTools({"CTRSelTool", "CTRRepTool"});
    SuperUserWithRights noTools({});
    const QStringList clerkItems = {"数据项 323", "属性 301"};
    const QStringList superItems = {"修改名称 113", "复制克隆 114", "修改设计 325", "权限设置 324", "数据项 323", "属性 301"};
    const struct {
        const char *name;
        CUser_cls *user;
        QStringList functionBar;
        bool designBars;
        QStringList tools; // the tool submenus copied into "主操作菜单"
    } cases[] = {
        {"an ordinary user, every tool right", &clerk, clerkItems, false, {}},
        {"the super user", &admin, superItems, true,
         {"台帐工具", "查询工具", "统计工具", "报表工具", "表单工具"}},
        {"a super user with two tool rights", &someTools, superItems, true, {"查询工具", "报表工具"}},
        {"a super user without tool rights", &noTools, superItems, true, {}},
    };
    // Each row gets a new main window through show, so no bar built for one user reaches the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MDIMain *main = show(*c.user);
        ASSERT_TRUE(main);

        // False comes back although the bar is built, so the result is no sign of success; the
        // reference checked next is.
        EXPECT_FALSE(main->InitUiMenu(QStringLiteral("Menu,USEGoods")));
        ASSERT_TRUE(gFunctionPopupBar);
        EXPECT_EQ(gFunctionPopupBar->Title(), QStringLiteral("操作菜单"));
        EXPECT_EQ(gFunctionPopupBar->Owner(), main->CommandBars());
        EXPECT_EQ(describe(gFunctionPopupBar), c.functionBar);

        // The column bar answers false even when it builds, so the first right click shows nothing.
        EXPECT_FALSE(main->InitUiMenuR());
        EXPECT_EQ(bool(gColumnPopupBar), c.designBars);
        if (c.designBars) {
            EXPECT_EQ(gColumnPopupBar->Title(), QStringLiteral("栏目菜单"));
            EXPECT_EQ(describe(gColumnPopupBar), QStringList{"功能布局 103"});
        }

        // Unlike the other two, this call's answer does tell whether the bar was built.
        EXPECT_EQ(main->InitUiMenuMain(), c.designBars);
        EXPECT_EQ(bool(gDesignPopupBar), c.designBars);
        if (c.designBars) {
            EXPECT_EQ(gDesignPopupBar->Title(), QStringLiteral("主操作菜单"));
            // Worked out for this row's rights only, in the order listed. For the user with two
            // tool rights the bar must hold the blocks of "查询工具" and "报表工具" and then the fixed
            // tail; without tool rights the tail stands alone.
            const QStringList tools = toolMenuLines(main, c.tools);
            EXPECT_EQ(describe(gDesignPopupBar), tools + kDesignBarTail);
            const xtp::CommandControl *picture = gDesignPopupBar->FindControl(304);
            ASSERT_TRUE(picture);
            EXPECT_FALSE(picture->icon().isNull()); // the picture exists in the image list
            EXPECT_FALSE(gDesignPopupBar->FindControl(305)->icon().isNull());
        }
    }
}

TEST_P(ContextBarsTest, TheCopiesTakeOnlyTheLayoutItemAndTheToolsDirectItems)
{
    RightsUser admin({}, true);
    MDIMain *main = show(admin);
    ASSERT_TRUE(main);
    // A deeper level under a tool submenu, and a second "系统" with a layout item of its own.
    xtp::CommandBar *menuBar = main->CommandBars()->ActiveMenuBar();
    xtp::CommandControl *ledgerTools = item(item(menuBar, QStringLiteral("系统设计工具"))->SubBar(), QStringLiteral("台帐工具"));
    ASSERT_TRUE(ledgerTools);
    xtp::CommandControl *deeper = ledgerTools->SubBar()->Add(xtp::ControlPopup, 7777, QStringLiteral("更多"));
    deeper->SubBar()->Add(xtp::ControlButton, 7778, QStringLiteral("深一层"));
    xtp::CommandControl *second = menuBar->Add(xtp::ControlPopup, 9001, QStringLiteral("系统"));
    second->SubBar()->Add(xtp::ControlButton, 103, QStringLiteral("第二布局"));

    EXPECT_FALSE(main->InitUiMenuR());
    // Both layout items are collected, in menu order and each with its own caption, so the search
    // must not stop at the first "系统" menu.
    EXPECT_EQ(describe(gColumnPopupBar), (QStringList{"功能布局 103", "第二布局 103"}));

    ASSERT_TRUE(main->InitUiMenuMain());
    // value(0) gives null for an empty list, so an empty bar fails the next check instead of
    // reading past the end.
    const xtp::CommandControl *copy = gDesignPopupBar->Controls().value(0);
    ASSERT_TRUE(copy && copy->SubBar());
    EXPECT_EQ(copy->Caption(), QStringLiteral("台帐工具"));
    // The copy must be a control of its own; the system menu keeps its original.
    EXPECT_NE(copy, ledgerTools);
    const xtp::CommandControl *deeperCopy = copy->SubBar()->FindControl(7777, false);
    ASSERT_TRUE(deeperCopy);
    // The nested submenu is copied as an entry, but its item 7778 is not: copying ends at the
    // tool's direct items.
    EXPECT_TRUE(deeperCopy->SubBar()->Controls().isEmpty());

    // Without a menu bar there is nothing to copy from: no bar, false.
    gColumnPopupBar.clear();
    // Both references are emptied first, so that finding them empty afterwards says something
    // about the calls below and not about the bars built above.
    gDesignPopupBar.clear();
    main->menuBar()->clear();
    EXPECT_FALSE(main->InitUiMenuR());
    EXPECT_FALSE(main->InitUiMenuMain());
    EXPECT_FALSE(gColumnPopupBar || gDesignPopupBar);
}

TEST_P(ContextBarsTest, ARebuildReplacesTheReferenceAndTheOldBarStays)
{
    RightsUser admin({}, true);
    MDIMain *main = show(admin);
    ASSERT_TRUE(main);
    main->InitUiMenu(QString());
    // A guarded pointer turns null if the rebuild deletes the old bar, which is how the test can
    // tell that it stays.
    const QPointer<xtp::CommandBar> first = gFunctionPopupBar;
    main->InitUiMenu(QString());
    ASSERT_TRUE(first);
    EXPECT_NE(gFunctionPopupBar.data(), first.data());
    EXPECT_EQ(describe(gFunctionPopupBar), describe(first));

    // The bars go with their main window, and their references read empty after it.
    delete main;
    EXPECT_FALSE(gFunctionPopupBar);
}

TEST_P(ContextBarsTest, AChosenItemRunsThroughTheHandlerWithTheKeyAndGreyedItemsCannotBeChosen)
{
    RightsUser admin({}, true);
    MDIMain *main = show(admin);
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->InitUiMenuMain());
    // Drops what start-up wrote, so that the exact comparison below sees only the chosen item's
    // line.
    log.clear();

    main->ComBarKey = QStringLiteral("Menu,USEGoods");
    // These are the items marked "off" in kDesignBarTail. Asking about them must neither write to
    // the log nor use up the key, as the two checks after the loop show.
    for (const int greyed : {313, 314, 321})
        EXPECT_FALSE(popupchoice::choosable(gDesignPopupBar, greyed)) << greyed;
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(main->ComBarKey, QStringLiteral("Menu,USEGoods"));

    // Queued beforehand for the message box that the chosen command brings up.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_TRUE(popupchoice::choose(gDesignPopupBar, 315));
    EXPECT_EQ(log, QStringList{QStringLiteral("6:执行【实线】菜单")});
    // The key serves one command: it is empty once the handler has run, whereas the greyed items
    // left it in place.
    EXPECT_TRUE(main->ComBarKey.isEmpty());
}

TEST_P(ContextBarsTest, TheFunctionBarIsBuiltOnceAndKeepsTheButtonsIndexAndKey)
{
    RightsUser clerk(kAllToolRights, false);
    RightsUser admin({}, true);
    MDIMain *main = show(clerk);
    ASSERT_TRUE(main);
    MainWindowPort *port = main;
    QCursor::setPos(QPoint(210, 140));
    QPointer<xtp::CommandBar> bar;
    // The indexes cover a small, a negative and the largest qint16 value, so a narrower or
    // unsigned store would be noticed.
    const struct {
        qint16 index;
        const char *key;
        CUser_cls *user;
    } cases[] = {
        {3, "MEN1,Sel12", &clerk},
        // The bar as first built, though the super user's would hold more.
        {-7, "MEN2,USE_Goods", &admin},
        {32767, "DBFile,FileMg", &admin},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // The user changes while the window stays, so a bar built anew for the super user would
        // hold six items instead of the two expected.
        gCurrUser = c.user;
        port->showFunctionBar(c.index, QString::fromUtf8(c.key));
        ASSERT_TRUE(gFunctionPopupBar);
        // The first pass remembers the bar; the later ones must find the same object.
        if (!bar)
            bar = gFunctionPopupBar;
        EXPECT_EQ(gFunctionPopupBar.data(), bar.data());
        EXPECT_EQ(describe(bar), QStringList({"数据项 323", "属性 301"}));
        const QVariant index = bar->property("Index");
        // The stored type counts as well as the value: an int holding the same number would fail
        // here.
        EXPECT_EQ(index.metaType(), QMetaType::fromType<qint16>());
        EXPECT_EQ(index.toString(), QString::number(c.index));
        EXPECT_EQ(main->ComBarKey, QString::fromUtf8(c.key));
        auto *menu = qobject_cast<QMenu *>(bar->widget());
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), QPoint(210, 140));
        // Closed before the next pass, so that a visible menu then proves that the new call showed
        // it.
        menu->close();
    }
}

TEST_P(ContextBarsTest, TheDesksBarsShowAtThePointerForTheSuperUserAlone)
{
    RightsUser clerk(kAllToolRights, false);
    RightsUser admin({}, true);
    QCursor::setPos(QPoint(300, 200));
    const struct
    {
        const char *name;
        // A pointer to the port's method lets both bars go through the same checks.
        void (MainWindowPort::*show)();
        QPointer<xtp::CommandBar> *bar;
    } bars[] = {
        {"the column bar", &MainWindowPort::showColumnBar, &gColumnPopupBar},
        {"the design popup", &MainWindowPort::showDesignPopup, &gDesignPopupBar},
    };
    for (const auto &b : bars) {
        for (CUser_cls *user : {static_cast<CUser_cls *>(&clerk), static_cast<CUser_cls *>(&admin)}) {
            SCOPED_TRACE(std::string(b.name) + (user->IsSupMan() ? ", the super user" : ", another user"));
            MDIMain *main = show(*user);
            ASSERT_TRUE(main);
            MainWindowPort *port = main;
            (port->*b.show)();
            ASSERT_EQ(bool(*b.bar), user->IsSupMan());
            if (!*b.bar) {
                // For the ordinary user no menu at all may be open, not just the bar under test.
                for (QWidget *widget : QApplication::topLevelWidgets())
                    EXPECT_FALSE(qobject_cast<QMenu *>(widget) && widget->isVisible());
                continue;
            }
            const QPointer<xtp::CommandBar> bar = *b.bar;
            auto *menu = qobject_cast<QMenu *>(bar->widget());
            ASSERT_TRUE(menu);
            EXPECT_TRUE(menu->isVisible());
            EXPECT_EQ(menu->pos(), QPoint(300, 200));
            menu->close();
            (port->*b.show)(); // shown again, not built again
            // After closing, the second call must bring back the same bar, visible again and not
            // rebuilt.
            EXPECT_EQ(b.bar->data(), bar.data());
            EXPECT_TRUE(menu->isVisible());
            menu->close();
        }
    }
}

TEST_P(ContextBarsTest, Screenshot)
{
    RightsUser admin({}, true);
    // Set before the window is shown, so that names displayed at start-up are fixed values and the
    // picture does not depend on the machine.
    admin.uName = QStringLiteral("admin");
    admin.uExp = QStringLiteral("管理员");
    SysInfo->sComputerName = QStringLiteral("PC-01");
    MDIMain *main = show(admin);
    ASSERT_TRUE(main);
    main->showNormal();
    main->setGeometry(0, 0, 1280, 860);
    QApplication::processEvents();
    ASSERT_TRUE(main->InitUiMenuMain());

    // The bar open at a point of the desktop, with its design submenu and the line kinds open.
    auto *bar = qobject_cast<QMenu *>(gDesignPopupBar->widget());
    ASSERT_TRUE(bar);
    // popup returns at once, unlike exec, so the test can go on and open the submenus while this
    // one stays up.
    bar->popup(main->mapToGlobal(QPoint(360, 160)));
    QApplication::processEvents();
    QMenu *design = gDesignPopupBar->FindControl(302, false)->menu();
    // A submenu opened from code has to be placed by hand: the top right corner of its item,
    // turned into desktop coordinates, puts it beside its parent. The two deeper ones are placed
    // the same way.
    design->popup(bar->mapToGlobal(bar->actionGeometry(gDesignPopupBar->FindControl(302, false)).topRight()));
    QApplication::processEvents();
    xtp::CommandControl *flow = gDesignPopupBar->FindControl(307);
    QMenu *lines = gDesignPopupBar->FindControl(311)->menu();
    QMenu *flowMenu = flow->menu();
    flowMenu->popup(design->mapToGlobal(design->actionGeometry(flow).topRight()));
    QApplication::processEvents();
    lines->popup(flowMenu->mapToGlobal(flowMenu->actionGeometry(gDesignPopupBar->FindControl(311)).topRight()));
    QApplication::processEvents();

    // Grabbing the window leaves the menus out, because each is a top-level window of its own;
    // they are painted in afterwards at their place relative to the main window.
    QPixmap picture = main->grab();
    QPainter painter(&picture);
    // From the outermost to the deepest, so that a submenu lies on top of its parent where they
    // overlap.
    for (QMenu *menu : {bar, design, flowMenu, lines})
        painter.drawPixmap(main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    // Painting has to end before the picture is saved.
    painter.end();
    for (QMenu *menu : {lines, flowMenu, design, bar})
        menu->close();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/ContextBars.png")));
}

// Value-parameterised tests run only through an instantiation, so each TEST_P above depends on
// this line.
KORVANE_INSTANTIATE_ON_SQLITE(ContextBarsTest);

} // namespace
