// The main window: the stored interface mode and its panes, the status bar, the placement kept
// across starts, the workspace tabs with their keys and the tab pop-up, the command handler and its
// log, the design command of a function key, the report window and the exit.

#include "shell/MDIMain.h"

#include "PopupBarChoice.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "controls/QvBalloon.h"
#include "core/Twips.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/DockingPaneManager.h"
#include "platform/xtp/StatusBar.h"
#include "platform/xtp/TabWorkspace.h"
#include "reports/Report_Cls.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/RightsUser.h"
#include "shell/StartPageTables.h"
#include "shell/WindowRegistration.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>

namespace {

// Records what the main window hands a report window.
class ReportViewDouble : public QWidget
{
    Q_OBJECT
public:
    // Static because the main window makes the view through the registry and the test holds no
    // pointer to it. The entries outlive the view, so each case has to clear them before it looks
    // at the order of calls.
    static inline QStringList calls;
    Q_INVOKABLE void LetsfKey(const QString &key) { calls << "LetsfKey:" + key; }
    Q_INVOKABLE void SetReport(const QVariant &report)
    {
        // The report travels as a shared pointer inside the variant. A variant of another type
        // would give a null pointer here and crash the test.
        calls << QStringLiteral("SetReport:") + report.value<std::shared_ptr<Report_Cls>>()->rName;
    }
    // The first two arguments are left out of the record; only the query text and the condition
    // are compared.
    Q_INVOKABLE void InitView(const QVariant &, const QVariant &, const QString &sql, const QString &where)
    {
        calls << "InitView:" + sql + "|" + where;
    }
};

// Gives each test the main window's tables, a signed-in super user, a log that is collected in
// memory and a factory for the real MDIMain. A test first stores what the window should find, then
// calls show(). TearDown puts the replaced factory and log writer back.
class MDIMainTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        exec("INSERT INTO TSysUserInfo (UComply) VALUES ('北辰贸易')");
        // The quote in the name makes a statement that pastes the name in unescaped fail.
        admin.uName = QStringLiteral("o'neil");
        // The global holds a plain pointer to this fixture's member, so a test that points it
        // elsewhere has to set it back.
        gCurrUser = &admin;
        // Log entries are collected as "type:text", for example "6:执行【Close】菜单", instead of going
        // to the previous writer.
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text;
        });
        // The placement lives in QSettings, outside the test database. Without this removal a
        // window position saved by an earlier test or run would be read at load.
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Settings"));
        Main_bas::RegisterAllWindows();
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    }

    void TearDown() override
    {
        // The pointer turns null when a test has deleted the window itself, so nothing is deleted
        // twice. The window goes first, while the menus, buttons and log writer are still in
        // place.
        if (m_window)
            delete m_window.data();
        Main_bas::SetMainWindowFactory(m_before);
        gMenus.reset();
        gSysButtons.reset();
        SetCurrLogWriter(m_previousLog);
        GlobalsTest::TearDown();
    }

    // Both values are bound, so the quote in the user name needs no escaping and an invalid
    // QVariant can stand for a row without a value.
    void storeMode(const QVariant &value)
    {
        conn->ExecuteBound("INSERT INTO TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) VALUES "
                           "('Davozirizov_win', ?1, ?2)",
                           {admin.uName, value});
    }

    // The main window as start-up shows it.
    MDIMain *show()
    {
        // An ASSERT cannot be used in a function that returns a value, so a failed start yields
        // null here and each caller has to check the pointer before using it.
        EXPECT_TRUE(Main_bas::ShowMainWindow());
        m_window = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        return m_window;
    }

    // The widget starts without a parent; callers pass it to ShowInWorkspace.
    static QWidget *child(const QString &key)
    {
        auto *widget = new QWidget;
        widget->setObjectName(key);
        return widget;
    }

    RightsUser admin{{}, true}; // the signed-in user: the super user
    QStringList log;
    QPointer<MDIMain> m_window;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};

// The stored text must match exactly, case included: "davozirizov_first" is not the classic mode.
// A missing row, an empty value and an unknown text all end in mode 2, which has neither the
// reminder pane nor the tree pane.
TEST_P(MDIMainTest, TheStoredModeChoosesTheStartPageAndThePanes)
{
    const struct {
        const char *name;
        bool hasRow;
        QVariant stored;
        qint32 mode;
        bool remindPane;
        bool treePane;
    } cases[] = {
        {"a first login", false, QVariant(), 2, false, false},
        {"a row without a value", true, QVariant(), 2, false, false},
        {"classic", true, QStringLiteral("Davozirizov_first"), 0, true, false},
        {"tree", true, QStringLiteral("Davozirizov_second"), 1, true, true},
        {"flow desktop", true, QStringLiteral("Davozirizov_third"), 2, false, false},
        {"any other value", true, QStringLiteral("davozirizov_first"), 2, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without rows; otherwise the row of the case before would hide the first
        // login and add to the count checked below.
        exec("DELETE FROM TSysUserUIConfig");
        if (c.hasRow)
            storeMode(c.stored);
        MDIMain *main = show();
        ASSERT_TRUE(main);
        EXPECT_EQ(main->windowTitle(), QStringLiteral("北辰贸易"));
        EXPECT_EQ(gUIMode, c.mode);
        EXPECT_EQ(main->uiMode(), c.mode);
        EXPECT_EQ(main->DocPaneMG()->Exists(MDIMain::RemindPane), c.remindPane);
        EXPECT_EQ(main->DocPaneMG()->Exists(MDIMain::FunctionTreePane), c.treePane);
        // Mode 2 shows the flow desktop, mode 0 the classic page, mode 1 the function tree in its pane.
        const QString page = c.mode == 2   ? QStringLiteral("Frm_StartTwo")
                             : c.mode == 0 ? QStringLiteral("Frm_Star")
                                           : QStringLiteral("frm_toolbox");
        EXPECT_TRUE(main->StartWindow(page));
        if (c.treePane) {
            // In tree mode the start window sits in the docking pane and not in the workspace, so
            // the active child cannot be used to find it as in the other modes.
            EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_Star")));
            EXPECT_EQ(main->DocPaneMG()->FindPane(MDIMain::FunctionTreePane)->AttachedWindow(),
                      main->StartWindow(page));
        } else {
            EXPECT_EQ(main->Workspace->ActiveChild(), main->StartWindow(page));
        }
        if (c.treePane) {
            xtp::DockingPane *tree = main->DocPaneMG()->FindPane(MDIMain::FunctionTreePane);
            EXPECT_EQ(tree->Title(), QStringLiteral("功能菜单"));
            EXPECT_TRUE(tree->isVisible());
            // Made before the window showed, the pane still has its own width once the window is
            // laid out (it was left as narrow as its least size, cutting the functions' captions).
            QCoreApplication::processEvents();
            EXPECT_EQ(tree->width(), 160);
        }
        // The user's one row, created on the first login; the name bound, quote and all.
        EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserUIConfig WHERE UIC_User = 'o''neil' AND "
                         "UIC_KeyIndex = 'Davozirizov_win'")
                      .toInt(),
                  1);
        // The next case needs a new window that reads the mode again. Deleting this one also
        // clears m_window.
        delete main;
    }
    // Falling back to mode 2 for an unknown or missing value is no error and must not open a
    // message box.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(MDIMainTest, AModeRowThatCannotBeReadGivesTheFlowDesktop)
{
    // Without the table the read itself fails, which differs from finding no row: the mode is the
    // same 2, but an error is told.
    exec("DROP TABLE TSysUserUIConfig");
    TestMessageHandler messages;
    MDIMain *main = show();
    ASSERT_TRUE(main);
    EXPECT_EQ(gUIMode, 2);
    EXPECT_FALSE(main->DocPaneMG()->Exists(MDIMain::RemindPane));
    EXPECT_EQ(messages.errors.size(), 1); // the failed read is reported once
}

TEST_P(MDIMainTest, TheStatusBarShowsComputerUserLevelAndDate)
{
    SysInfo->sComputerName = QStringLiteral("PC-7");
    admin.uExp = QStringLiteral("会计");
    // The level follows from the number of logins: 25 show level 2 and 9 show level 0.
    for (const auto &[logins, level] : {std::pair{25, "2"}, std::pair{9, "0"}}) {
        // Set before show(), so that the status bar is built from this count; hence a new window
        // for each pair.
        admin.LogTime = logins;
        MDIMain *main = show();
        ASSERT_TRUE(main);
        const QList<xtp::StatusBarPane *> panes = main->CommandBars()->GetStatusBar()->Panes();
        ASSERT_EQ(panes.size(), 4);
        // The user pane shows the description uExp, not the login name: 会计 appears and o'neil does
        // not.
        const QStringList texts = {QStringLiteral("PC-7"), QStringLiteral("当前用户:会计"),
                                   QStringLiteral("用户等级:") + level,
                                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
        const int ids[] = {2005, 2003, 2002, 2001};
        const int icons[] = {15, 9, 41, 40};
        // Texts, ids and icons are listed in pane order from the first pane on, which is not the
        // order of the ids. All panes share one background.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(panes[i]->Id(), ids[i]);
            EXPECT_EQ(panes[i]->Text(), texts[i]);
            EXPECT_EQ(panes[i]->IconId(), icons[i]);
            EXPECT_EQ(panes[i]->BackgroundColor(), QColor(224, 224, 224));
        }
        delete main;
    }
}

TEST_P(MDIMainTest, PlacementIsReadAtLoadAndKeptUnlessMinimised)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "the placement does not depend on the engine";
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    {
        // Nothing stored: 1000, 1000, 6500, 6500 twips, restored bounds under the maximised window.
        MDIMain main;
        // The window is maximised, so its current geometry would be that of the screen;
        // normalGeometry gives the bounds it returns to.
        EXPECT_EQ(main.normalGeometry(), QRect(tw(1000), tw(1000), tw(6500), tw(6500)));
        EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    }
    settings.setValue("Settings/MainLeft", "1500");
    settings.setValue("Settings/MainTop", "3000");
    settings.setValue("Settings/MainWidth", "9000");
    settings.setValue("Settings/MainHeight", "abc"); // no number: the default
    settings.sync();
    {
        MDIMain *main = show();
        ASSERT_TRUE(main);
        // The stored values are twips at 15 to the pixel: 1500 gives 100, 3000 gives 200 and 9000
        // gives 600. The unreadable height alone falls back to its default; the other three values
        // are still used.
        EXPECT_EQ(main->normalGeometry(), QRect(100, 200, 600, tw(6500)));
        // A minimised window must not write its placement. The proof is that even the unreadable
        // "abc" is still stored after the close.
        main->showMinimized();
        main->close();
    }
    // The window writes through a QSettings object of its own; sync makes this one take up such
    // changes before the values are compared.
    settings.sync();
    EXPECT_EQ(settings.value("Settings/MainLeft").toString(), QStringLiteral("1500"));
    EXPECT_EQ(settings.value("Settings/MainHeight").toString(), QStringLiteral("abc"));

    // Cleared so that the second window does not start in the exiting state that closing the first
    // may have left.
    gSysExiting = false;
    MDIMain *main = show();
    ASSERT_TRUE(main);
    // The window starts maximised, so it has to be made normal before a geometry of its own can be
    // set and saved.
    main->showNormal();
    main->setGeometry(20, 30, 400, 300);
    main->close();
    settings.sync();
    // Pixels go back to twips by the same factor: 20 gives 300, 30 gives 450, 400 gives 6000 and
    // 300 gives 4500.
    EXPECT_EQ(settings.value("Settings/MainLeft").toString(), QStringLiteral("300"));
    EXPECT_EQ(settings.value("Settings/MainTop").toString(), QStringLiteral("450"));
    EXPECT_EQ(settings.value("Settings/MainWidth").toString(), QStringLiteral("6000"));
    EXPECT_EQ(settings.value("Settings/MainHeight").toString(), QStringLiteral("4500"));
}

TEST_P(MDIMainTest, TabsCarryTheirKeysAndThePopUpClosesTheRightClickedOne)
{
    MDIMain *main = show();
    ASSERT_TRUE(main);
    // Tabs are added behind the existing ones, so this count is also the index of the first new
    // tab, and the second is at before + 1.
    const int before = main->workspaceTabCount(); // the start page
    // A guarded pointer, because the test later proves by its null value that closing the tab
    // destroyed the window.
    QPointer<QWidget> first = child("first");
    main->ShowInWorkspace(first, QStringLiteral("Menu,USEGoods"));
    main->ShowInWorkspace(child("second"), QStringLiteral("Menu,Sel3"));
    ASSERT_EQ(main->workspaceTabCount(), before + 2);
    EXPECT_EQ(main->workspaceTabTag(before), QStringLiteral("Menu,USEGoods"));

    // An open function is found by its key and brought to the front.
    EXPECT_TRUE(Main_bas::ActivateOpenTab(QStringLiteral("Menu,USEGoods")));
    EXPECT_EQ(main->Workspace->ActiveChild(), first.data());
    EXPECT_FALSE(Main_bas::ActivateOpenTab(QStringLiteral("Menu,Sel4")));

    // The batch-change pane hides when another tab is chosen.
    main->DocPaneMG()->CreatePane(MDIMain::BatchChangePane, 200, 300, xtp::DockBottom)->show();
    // This makes the second tab the active one, which the right click below relies on to show that
    // the clicked tab is closed and not the active one.
    main->Workspace->Select(before + 1);
    EXPECT_TRUE(main->DocPaneMG()->FindPane(MDIMain::BatchChangePane)->isHidden());

    // Right click on the first tab while the second is active, then "Close".
    auto *tabs = main->Workspace->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(popupchoice::rightClickForMenu(tabs, tabs->tabRect(before).center()));
    xtp::CommandControl *close = main->CommandBars()->FindControl(6102);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->Caption(), QStringLiteral("Close"));
    EXPECT_EQ(close->ParentBar()->Title(), QStringLiteral("Popup"));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "the tab's menu did not come up";
    // The menu on the screen must be the widget of the bar that holds the control, not a second
    // menu with the same entry.
    EXPECT_EQ(menu, close->ParentBar()->widget());
    chooseMenuItem(menu, QStringLiteral("Close"));
    // Widgets released with deleteLater are destroyed only when their deferred delete event is
    // handled. No event loop runs here, so the events are sent by hand before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(main->workspaceTabCount(), before + 1);
    // The second tab has moved up to the index of the closed one and kept its own key.
    EXPECT_EQ(main->workspaceTabTag(before), QStringLiteral("Menu,Sel3"));
    EXPECT_EQ(log, QStringList{QStringLiteral("6:执行【Close】菜单")});
}

TEST_P(MDIMainTest, PanesCloseByTextAndTheBatchPaneHidesForAnotherPane)
{
    storeMode(QStringLiteral("Davozirizov_first"));
    MDIMain *main = show();
    ASSERT_TRUE(main);
    xtp::DockingPane *batch = main->DocPaneMG()->CreatePane(MDIMain::BatchChangePane, 200, 300, xtp::DockBottom);
    batch->show();
    // An action on the batch pane itself leaves it open; only the action on another pane, two
    // lines on, hides it.
    emit main->DocPaneMG()->PaneAction(MDIMain::BatchChangePane);
    EXPECT_FALSE(batch->isHidden());
    emit main->DocPaneMG()->PaneAction(MDIMain::RemindPane);
    EXPECT_TRUE(batch->isHidden());

    // A text that is no number, an unknown number and an empty text are all ignored: the answer is
    // empty and no pane closes.
    for (const QString &text : {QStringLiteral("x"), QStringLiteral("9999"), QString()})
        EXPECT_EQ(main->DocPaneAction(text), QString());
    EXPECT_TRUE(main->DocPaneMG()->Exists(MDIMain::RemindPane));
    main->DocPaneMG()->FindPane(MDIMain::RemindPane)->hide();
    // The pane was hidden but still exists, and ShowPand brings it back. Closing it by its number
    // below removes it, so that Exists turns false.
    main->ShowPand();
    EXPECT_TRUE(main->DocPaneMG()->FindPane(MDIMain::RemindPane)->isVisible());
    main->docPaneAction(QStringLiteral("7003"));
    EXPECT_FALSE(main->DocPaneMG()->Exists(MDIMain::RemindPane));
}

TEST_P(MDIMainTest, PaneWindowsComeByNameAndTheTreeReplacesTheClassicPage)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "the panes do not depend on the engine";
    // Plain widgets take the place of the real pane windows. Each bears its registered name as
    // object name, by which the pane's content is recognised. The lambda may keep the bare
    // pointer, since string literals last for the whole program.
    for (const char *name : {"frm_RemindAction", "frm_toolbox", "Frm_EditRows"})
        WindowRegistry::Register(name, [name](QWidget *parent) {
            auto *window = new QWidget(parent);
            window->setObjectName(name);
            return window;
        });
    storeMode(QStringLiteral("Davozirizov_second"));
    MDIMain *main = show();
    ASSERT_TRUE(main);
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    // Gives an empty text both for a missing pane and for a pane without a window, so a failed
    // comparison does not crash the test.
    const auto attached = [main](int pane) {
        xtp::DockingPane *p = main->DocPaneMG()->FindPane(pane);
        return p && p->AttachedWindow() ? p->AttachedWindow()->objectName() : QString();
    };
    EXPECT_EQ(attached(MDIMain::RemindPane), QStringLiteral("frm_RemindAction"));
    EXPECT_EQ(attached(MDIMain::FunctionTreePane), QStringLiteral("frm_toolbox"));
    EXPECT_FALSE(main->StartWindow("Frm_Star")); // the tree is the start page of this mode
    main->DocPaneMG()->CreatePane(MDIMain::BatchChangePane, 200, 300, xtp::DockBottom)->show();
    EXPECT_EQ(attached(MDIMain::BatchChangePane), QStringLiteral("Frm_EditRows"));

    // Back to the classic page (124 after the mode changed): the tree pane hides, the page shows.
    gUIMode = 0;
    main->ActionFunRun(124, QString(), false, QString());
    EXPECT_TRUE(main->DocPaneMG()->FindPane(MDIMain::FunctionTreePane)->isHidden());
    EXPECT_TRUE(main->StartWindow("Frm_Star"));
    WindowRegistry::Clear();
    Main_bas::RegisterAllWindows();
}

TEST_P(MDIMainTest, TheHandlerRunsTheCommandWithTheBarKeyAndLogsIt)
{
    MDIMain *main = show();
    ASSERT_TRUE(main);
    main->setComBarKey(QStringLiteral("Menu,USEGoods"));
    // The unknown id 555 opens a message box inside the handler, so its answer has to be waiting
    // before the signal is sent.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    emit main->CommandBars()->Execute(555, QStringLiteral("Goods"), QStringLiteral("某功能"));
    // The bar key serves one command and is emptied afterwards, even when the command is unknown.
    // Otherwise the next command would act on the old key.
    EXPECT_TRUE(main->ComBarKey.isEmpty());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, QStringLiteral("Unknow ID [555] "));
    // The entry is written for an unknown id, too, and uses the caption sent with the signal, not
    // the id.
    EXPECT_EQ(log, QStringList{QStringLiteral("6:执行【某功能】菜单")});

    // The menu bar is the system menu of the user.
    QStringList tops;
    for (QAction *action : main->menuBar()->actions())
        tops << action->text();
    EXPECT_TRUE(tops.contains(QStringLiteral("系统"))) << tops.join(",").toStdString();
}

TEST_P(MDIMainTest, TheDesignCommandFollowsTheKeyAndTheRight)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "no database involved";
    // The designer holds the rights for ledgers and statistics only, so "USE" and "Sum" keys give
    // 37 and 101, while "Sel" and "Rep" keys give 0. The super user has an empty list of rights
    // and still gets all four commands.
    RightsUser designer({"CTRTableTool", "CTRSumTool"}, false);
    RightsUser super({}, true);
    const struct {
        const char *key;
        qint32 designer;
        qint32 super;
    } cases[] = {{"USEGoods", 37, 37}, {"Sel12", 0, 95}, {"Sum月报", 101, 101}, {"Rep3", 0, 107},
                 {"FileMg", 0, 0},     {"use", 0, 0},     {"", 0, 0}};
    // The window is made directly and not shown, as only the choice of the command id is asked of
    // it.
    MDIMain main;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        gCurrUser = &designer;
        EXPECT_EQ(main.GetDesignActionId(QString::fromUtf8(c.key)), c.designer);
        gCurrUser = &super;
        EXPECT_EQ(main.GetDesignActionId(QString::fromUtf8(c.key)), c.super);
    }
    // The two users are local and end with this function, before TearDown runs; the global must
    // not be left pointing at one of them.
    gCurrUser = &admin;
}

TEST_P(MDIMainTest, AReportOpensInANewWindowFedByItsDataMode)
{
    WindowRegistry::Register("Frm_ReportAView", [](QWidget *parent) {
        auto *view = new ReportViewDouble;
        view->setParent(parent);
        return view;
    });
    MDIMain *main = show();
    ASSERT_TRUE(main);
    auto report = std::make_shared<Report_Cls>();
    report->rName = QStringLiteral("月报");
    report->rSql()->RSQLTxt = QStringLiteral("select * from Goods");
    // A composed report reads its rows before the window gets them: without a composition that
    // read fails, and the opening stops with the error logger's message.
    const struct {
        QString tag;
        QStringList calls;
        bool opens;
    } cases[] = {
        {QStringLiteral("ELSE"), {"LetsfKey:Menu,Rep3", "SetReport:月报", "InitView:select * from Goods|"}, true},
        {QStringLiteral("SUMACT"), {"LetsfKey:Menu,Rep3", "SetReport:月报"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        ReportViewDouble::calls.clear();
        report->Tag = c.tag;
        bool readTimes = true;
        const int tabs = main->workspaceTabCount();
        // The rows of the error log add up over the cases, so the number before the call is kept
        // and only the increase is compared.
        const qsizetype errors = errorLogRows().filter(QStringLiteral("|IN Show Report |")).size();
        // Only the case that fails opens a box. An answer queued for the other would stay unused
        // and could be taken by a later box.
        if (!c.opens)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        // The result is false whether the report opens or not, so success is read from the new tab
        // and the recorded calls.
        EXPECT_FALSE(main->ViewReport(report, QStringLiteral("Menu,Rep3"), readTimes));
        EXPECT_EQ(ReportViewDouble::calls, c.calls);
        // Fatal on a mismatch, because the tag is read below at the index of the tab expected to
        // be new.
        ASSERT_EQ(main->workspaceTabCount(), tabs + (c.opens ? 1 : 0));
        EXPECT_EQ(errorLogRows().filter(QStringLiteral("|IN Show Report |")).size(), errors + (c.opens ? 0 : 1));
        if (c.opens) {
            EXPECT_EQ(main->workspaceTabTag(tabs), QStringLiteral("Menu,Rep3"));
        }
    }

    // No report: the error logger's message, no window.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    const int tabs = main->workspaceTabCount();
    bool readTimes = true;
    EXPECT_FALSE(main->ViewReport(nullptr, QStringLiteral("Menu,Rep9"), readTimes));
    EXPECT_EQ(main->workspaceTabCount(), tabs);
    ASSERT_FALSE(errorLogRows().isEmpty());
    EXPECT_TRUE(errorLogRows().last().contains(QStringLiteral("IN Show Report "))) << errorLogRows().last().toStdString();
    WindowRegistry::Clear();
    Main_bas::RegisterAllWindows();
}

TEST_P(MDIMainTest, ClosingUnloadsEveryWindowAndLogsTheExit)
{
    MDIMain *main = show();
    ASSERT_TRUE(main);
    // A separate window outside the workspace: the exit has to reach it as well as the tab. It
    // deletes itself on closing, so the pointer may be null afterwards.
    QPointer<QWidget> tool = new QWidget;
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->show();
    QPointer<QWidget> data = child("data");
    main->ShowInWorkspace(data, QStringLiteral("Menu,USEGoods"));

    // Command 8 is the exit. The events are processed next so that closings and deletions that
    // were put off can take place.
    main->ActionFunRun(8, QString(), false, QString());
    QApplication::processEvents();
    EXPECT_TRUE(gMainClosing);
    EXPECT_TRUE(gSysExiting);
    EXPECT_TRUE(tool.isNull() || !tool->isVisible());
    EXPECT_TRUE(data.isNull() || !data->isVisible());
    // A single entry is expected, so closing the windows one by one must not log the exit again.
    EXPECT_EQ(log, QStringList{QStringLiteral("5:退出系统")});
    // SetUp removed the stored settings, so this key can only come from the exit having saved the
    // placement.
    EXPECT_TRUE(QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).contains("Settings/MainWidth"));
    // Frees the window if it was merely hidden; deleting a null pointer does nothing.
    delete tool.data();
}

TEST_P(MDIMainTest, Screenshot)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture, of the file database";
    // The name has to change before storeMode, which writes the row under the current name.
    // Otherwise the window would find no mode for admin and start without the reminder pane.
    admin.uName = QStringLiteral("admin");
    admin.uExp = QStringLiteral("管理员");
    admin.LogTime = 12;
    SysInfo->sComputerName = QStringLiteral("PC-01");
    storeMode(QStringLiteral("Davozirizov_first"));
    TestMessageHandler messages;
    storeStartFunction([this](const QString &sql) { exec(sql); }, 1, "货物台帐", 9, "USE_Goods");
    storeStartMenu("台帐信息", 1, "1");
    storeStartMenu("查询信息", 2);
    storeStartMenu("统计信息", 3);
    MDIMain *main = show();
    ASSERT_TRUE(main);
    main->showNormal();
    // A fixed size keeps the picture independent of the screen, which a maximised window would
    // fill.
    main->setGeometry(0, 0, 1280, 860);
    QApplication::processEvents();
    ASSERT_TRUE(main->DocPaneMG()->Exists(MDIMain::RemindPane));

    // The system menu open under its title.
    QAction *system = main->menuBar()->actions().value(0);
    ASSERT_TRUE(system && system->menu());
    EXPECT_EQ(system->text(), QStringLiteral("系统"));
    QMenu *menu = system->menu();
    const QPoint at = main->menuBar()->actionGeometry(system).bottomLeft();
    // popup returns at once, whereas exec would wait for a choice and stop the test here.
    menu->popup(main->menuBar()->mapToGlobal(at));
    QApplication::processEvents();
    // The open menu is a window of its own and does not appear in a grab of the main window. It is
    // grabbed separately and painted at its screen position, converted to the main window's
    // coordinates.
    QPixmap picture = main->grab();
    QPainter painter(&picture);
    painter.drawPixmap(main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    // The painter has to let go of the picture before it is saved.
    painter.end();
    menu->close();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/MDIMain.png")));
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The reminder pane closes with its own close button and stays closed at the next starts of the
// modes that show it, as the user left it.
TEST_P(MDIMainTest, TheReminderPaneClosedByTheUserStaysClosed)
{
    storeMode(QStringLiteral("Davozirizov_first"));
    MDIMain *main = show();
    ASSERT_TRUE(main);
    xtp::DockingPane *pane = main->DocPaneMG()->FindPane(MDIMain::RemindPane);
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible());
    // This is the object name Qt gives the close button of a dock widget; the search depends on
    // it.
    auto *close = pane->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_TRUE(close);
    ASSERT_TRUE(close->isVisible()) << "the pane has no close button";
    clickWidget(close);
    EXPECT_FALSE(pane->isVisible());
    // The user's choice is kept in a row of its own, under another key than the mode, so that
    // changing the mode does not lose it.
    EXPECT_EQ(scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = 'o''neil' AND "
                     "UIC_KeyIndex = 'PRMDIMainRemindPane'")
                  .toString(),
              QStringLiteral("closed"));
    delete main;
    for (const char *mode : {"Davozirizov_first", "Davozirizov_second"}) {
        SCOPED_TRACE(mode);
        // Only the mode row is changed and the pane's row stays, so the pane's state has to hold
        // in the second mode, too.
        exec("UPDATE TSysUserUIConfig SET UIC_Value1 = '" + QString::fromUtf8(mode) + "' WHERE UIC_KeyIndex = 'Davozirizov_win'");
        main = show();
        ASSERT_TRUE(main);
        // The pane is not created at all at the next start, rather than created and hidden.
        EXPECT_FALSE(main->DocPaneMG()->Exists(MDIMain::RemindPane));
        delete main;
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(MDIMainTest);

} // namespace

#include "MDIMainTest.moc"
