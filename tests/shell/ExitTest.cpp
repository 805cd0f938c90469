// The exit through the real main window's command 8: the backup of the plan logged before the exit
// entry, the placement kept, no backup without the right, a failing backup reported, and the
// program exiting only after both, silent from then on.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "core/TrappedError.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/RightsUser.h"
#include "shell/StartPageTables.h"
#include "shell/SysDesigninfo_cls.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class ExitTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        exec("CREATE TABLE TSysDBBack (DBOpen Integer, DBWeek Integer, DBMonth Integer, DBPath VarWChar(255), "
             "ApplUser VarWChar(255))");
        // Each log entry with whether the program was exiting when it was written.
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text + (gSysExiting ? "|exiting" : "");
        });
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Settings"));
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    }

    void TearDown() override
    {
        gSysExiting = false;
        gMainClosing = false;
        Main_bas::SetMainWindowFactory(m_before);
        SetCurrLogWriter(m_previousLog);
        GlobalsTest::TearDown();
    }

    void storePlan(const QString &folder)
    {
        conn->ExecuteBound("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) VALUES (1, 0, 0, ?1, 'x')",
                           {folder});
    }

    QStringList log;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};

TEST_P(ExitTest, CommandEightBacksUpLogsAndEndsTheProgram)
{
    const bool fileDatabase = GetParam() == Engine::Sqlite;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        bool right;
        QString planFolder;
        bool copied;      // a copy in the folder and its log entry
        bool failureShown; // the backup failed and the error logger has it
    } cases[] = {
        {"with the right", true, folder.path(), fileDatabase, false},
        {"without the right", false, folder.path(), false, false},
        // A folder that exists but takes no files, whoever runs the test.
        {"a failing backup", true, QStringLiteral("/proc"), false, fileDatabase},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gSysExiting = false;
        gMainClosing = false;
        log.clear();
        exec("DELETE FROM TSysDBBack");
        storePlan(c.planFolder);
        for (const QString &file : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(file));
        RightsUser user(c.right ? QStringList{QStringLiteral("CTRDataBupRsume")} : QStringList{}, false);
        user.uName = QStringLiteral("o'neil");
        gCurrUser = &user;
        TestMessageHandler messages;
        const int errorRows = errorLogRows().size();

        ASSERT_TRUE(Main_bas::ShowMainWindow());
        QPointer<MDIMain> main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        ASSERT_TRUE(main);
        main->showNormal();
        main->setGeometry(20, 30, 400, 300);
        QApplication::processEvents();
        EXPECT_FALSE(gSysExiting);

        main->ActionFunRun(8, QString(), false, QString());
        QApplication::processEvents();

        // The copy's entry (type 3) before the exit's (type 5), both before the program was exiting.
        const QStringList copies = QDir(folder.path()).entryList(QDir::Files);
        QStringList expected;
        if (c.copied) {
            ASSERT_EQ(copies.size(), 1);
            expected << "3:备份数据库,备份位置【" + QDir::toNativeSeparators(folder.filePath(copies.first())) + "】。";
        } else {
            EXPECT_TRUE(copies.isEmpty());
        }
        expected << QStringLiteral("5:退出系统");
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(gMainClosing);
        EXPECT_TRUE(gSysExiting);
        EXPECT_TRUE(main.isNull() || !main->isVisible());

        // The failure reached the error logger while it still listened (a known database fault
        // shows no window once the main window is closing).
        const QStringList newRows = errorLogRows().mid(errorRows);
        if (c.failureShown) {
            ASSERT_EQ(newRows.size(), 1);
            EXPECT_TRUE(newRows.first().contains(QStringLiteral("|in [Main_bas:RunBackupPlan]|1|"))) << newRows.first().toStdString();
        } else {
            EXPECT_TRUE(newRows.isEmpty()) << newRows.join("\n").toStdString();
        }

        // The placement of the window as it was, in twips.
        QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
        EXPECT_EQ(settings.value("Settings/MainLeft").toString(), QStringLiteral("300"));
        EXPECT_EQ(settings.value("Settings/MainWidth").toString(), QStringLiteral("6000"));

        // From now on errors are silent and the design information is not read.
        const qsizetype shown = messages.errors.size() + messages.questions.size();
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QStringLiteral("late")), QStringLiteral("late"), 1);
        EXPECT_EQ(errorLogRows().size(), errorRows + newRows.size());
        EXPECT_EQ(messages.errors.size() + messages.questions.size(), shown);
        SysDesigninfo_cls design;
        EXPECT_FALSE(design.ReadDBInfo());

        delete main.data();
        gCurrUser = &this->user;
    }
}

// A window of the workspace that keeps its unsaved change when asked refuses to close: the exit
// from the menu stops there, the program and every window stay; asked again and let go, it ends.
class KeepingWindow : public QWidget
{
public:
    explicit KeepingWindow(int &asked) : m_asked(asked) {}
    bool keep = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++m_asked;
        if (keep)
            event->ignore();
        else
            event->accept();
    }

private:
    int &m_asked;
};

TEST_P(ExitTest, AWindowThatKeepsItsChangeStopsTheExit)
{
    RightsUser user(QStringList{}, false);
    gCurrUser = &user;
    TestMessageHandler messages;
    ASSERT_TRUE(Main_bas::ShowMainWindow());
    QPointer<MDIMain> main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    ASSERT_TRUE(main);
    main->resize(800, 600);
    int asked = 0;
    const int tabsBefore = main->workspaceTabCount(); // the start page, when the stored mode shows one
    auto *other = new QWidget();
    QPointer<KeepingWindow> keeping = new KeepingWindow(asked);
    main->ShowInWorkspace(other, QStringLiteral("other"));
    main->ShowInWorkspace(keeping, QStringLiteral("keeping"));
    QApplication::processEvents();
    const auto exitFromMenu = [&main] {
        QMenuBar *bar = main->menuBar();
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("系统")) {
                clickAt(bar, bar->actionGeometry(action).center());
                chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("退出"));
            }
        }
        QApplication::processEvents();
    };

    exitFromMenu();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(keeping.isNull());
    ASSERT_FALSE(main.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(gSysExiting);
    EXPECT_EQ(main->workspaceTabCount(), tabsBefore + 2);
    EXPECT_FALSE(log.contains(QStringLiteral("5:退出系统")));

    keeping->keep = false;
    exitFromMenu();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(main.isNull() || !main->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("5:退出系统")));
}

KORVANE_INSTANTIATE_ON_ENGINES(ExitTest);

} // namespace
