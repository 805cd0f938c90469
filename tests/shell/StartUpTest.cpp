// The whole start-up on a program folder of the test's own: the first start of a new folder makes
// its database and asks admin for a new password; a second start logs in and makes nothing; the
// ways start-up ends without a main window.

#include "ProgramRunTest.h"
#include "shell/Main_bas.h"
#include "BuildPaths.h"
#include "shell/StartUp.h"

#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "db/DBConfig.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "support/WidgetEvents.h"
#include "platform/spread/SheetModel.h"
#include "db/Const_Cls.h"
#include "ledger/windows/Frm_Setup.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/reminds_cls.h"
#include "records/grid/Frm_Grid.h"
#include "rights/CUser_cls.h"
#include "common/PasswordHash.h"
#include "rights/PowerS_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/Frm_Star.h"
#include "shell/Frm_StartTwo.h"
#include "shell/MDIMain.h"
#include "shell/MainWindowDouble.h"
#include "shell/WindowRegistration.h"
#include "shell/frmLogin.h"
#include "support/db/EngineTest.h"
#include "support/db/StatementCounter.h"
#include "support/globals/CatalogueTables.h"

#include "controls/QvBalloon.h"
#include "controls/QvButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Runs start-up against a program folder of the test's own, from the login to the main window or
// to an early end. Login and message boxes are modal, so their answers are queued before start-up
// is called. After endRun() the tests read the database to see what the run left behind. The first
// login replaces admin's initial password with this one, so later starts in the same folder must
// log in with it. The main window factory is program-wide: a test that sets it puts the former one
// back.
const QString kNewPassword = QStringLiteral("Neu-2026");

class StartUpTest : public ProgramRunTest
{
};

TEST_P(StartUpTest, FirstStartMakesTheDatabaseAndTheSecondOnlyLogsIn)
{
    // Two passwords: the first passes the login, the second answers the demand for a new one that
    // follows admin's first login.
    answerLogin(CUser_cls::InitialPassword(), kNewPassword);
    ASSERT_TRUE(start());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
    EXPECT_EQ(m_users, QStringLiteral("admin[管理员]"));
    ASSERT_TRUE(Main_bas::MainWindow());
    EXPECT_TRUE(Main_bas::MainWindow()->window()->isVisible());
    EXPECT_EQ(gCommandIdCounter, 8000);
    EXPECT_GT(gPowerS->Count(), 0);
    ASSERT_TRUE(gRunVar);
    EXPECT_EQ(gRunVar->RunVars()->Count(), 6);
    EXPECT_TRUE(gReminds);
    endRun();

    // The file exists on the file engine alone; the checks after it read through the connection
    // and hold for both engines.
    if (GetParam() == Engine::Sqlite) {
        EXPECT_TRUE(QFile::exists(homeFile("RVDDBase.db")));
    }
    // A new database is made at the current version directly, which is why the second start below
    // has no upgrade step to run.
    EXPECT_DOUBLE_EQ(value("SELECT DBVersion FROM TSysAdmin").toDouble(), 4.04);
    EXPECT_EQ(value("SELECT Count(*) FROM TSysUser").toInt(), 1);
    const QString stored = value("SELECT UserPwd FROM TSysUser WHERE UserName = 'admin'").toString();
    // The stored value must be a hash, and matches() has to accept the clear password against it;
    // comparing the texts directly would fail.
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::matches(kNewPassword, stored));
    // The password change comes before the catalogues are loaded, so only the login is logged.
    EXPECT_EQ(logRows(), QStringList({QStringLiteral("进入\\打开|通过用户验证，登陆系统。")}));

    // The second start: the new password, nothing made, no upgrade step.
    answerLogin(kNewPassword);
    // Created just before the second start, so the statements of the first start, which do create
    // tables, are not in its list.
    StatementCounter counter;
    ASSERT_TRUE(start());
    for (const QString &sql : counter.statements) {
        // The blank after each word matters: "CREATE TABLE" is caught in any case of letters,
        // while a column name that merely begins with "Create" is not.
        EXPECT_FALSE(sql.contains("CREATE ", Qt::CaseInsensitive) || sql.contains("ALTER ", Qt::CaseInsensitive))
            << sql.toStdString();
    }
    endRun();
    // One entry per login, so the second start adds exactly one row to the first start's.
    EXPECT_EQ(logRows().size(), 2);
    EXPECT_EQ(logRows().last(), QStringLiteral("进入\\打开|通过用户验证，登陆系统。"));
    // A database left at 3.03 that already holds the last step's columns reaches 4.04 in one start.
    {
        auto writer = ado::Connection::create();
        writer->Open(databaseText());
        // Only the version number is set back, while the tables keep their current columns. The
        // upgrade steps therefore meet columns that already exist and must pass over them without
        // failing.
        writer->Execute("UPDATE TSysAdmin SET DBVersion = 3.03");
        writer->Close();
    }
    answerLogin(kNewPassword);
    ASSERT_TRUE(start());
    endRun();
    EXPECT_DOUBLE_EQ(value("SELECT DBVersion FROM TSysAdmin").toDouble(), 4.04);
}

TEST_P(StartUpTest, TheRoadEndsInTheMainWindowAndClosingItEndsTheRun)
{
    // The call returns the factory that was set before; it is kept so that the following tests get
    // their own kind of main window again.
    const Main_bas::MainWindowFactory before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    answerLogin(CUser_cls::InitialPassword(), kNewPassword);
    const bool started = Main_bas::Main();
    auto *main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    // Checked with EXPECT, and the window with an if, because an ASSERT would leave the test
    // before the factory is restored and the run is ended.
    EXPECT_TRUE(started);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
    if (main) {
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->menuBar()->actions().value(0)->text(), QStringLiteral("系统"));
        // A new user's first start is the flow desktop's mode.
        EXPECT_EQ(gUIMode, 2);
        auto *page = qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
        EXPECT_TRUE(page);
        if (page) {
            page->Form_Activate();
            EXPECT_GE(page->Pic_Button.size(), 3);
            EXPECT_EQ(page->GetCurrMenuIndex(), 1);
        }
        main->close();
        // A closed window that deletes itself does so through a deferred event, which waits for an
        // event loop. None is running here, so the event is sent by hand; without it MainWindow()
        // could still be set below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        ADD_FAILURE() << "no main window";
    }
    EXPECT_FALSE(Main_bas::MainWindow());
    Main_bas::SetMainWindowFactory(before);
    endRun();
    // Read after endRun(), when the entry for leaving the program has been written.
    EXPECT_EQ(logRows().last(), QStringLiteral("退出\\关闭|退出系统"));
}

TEST_P(StartUpTest, TheRoadLeadsFromTheLoginToALedgersRowsInATab)
{
    const Main_bas::MainWindowFactory before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    answerLogin(CUser_cls::InitialPassword(), kNewPassword);
    EXPECT_TRUE(Main_bas::Main());
    if (auto *main = dynamic_cast<MDIMain *>(Main_bas::MainWindow())) {
        // A ledger the designer has made, with two rows.
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "物品")->SaveFieldsToDB());
        // The ledger was saved after start-up had loaded the catalogues, so both are replaced by
        // empty ones and read again. Otherwise USE1 would be unknown when the tab is opened.
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
        // The rows are written over a separate connection, which is closed before the window opens
        // and reads them.
        auto writer = ado::Connection::create();
        writer->Open(databaseText());
        writer->Execute("INSERT INTO USE1 (MC) VALUES ('甲')");
        writer->Execute("INSERT INTO USE1 (MC) VALUES ('乙')");
        writer->Close();

        const int tabs = main->workspaceTabCount();
        main->ActionFunRun(87, "USE1", false, "台帐,USE1");
        EXPECT_EQ(main->workspaceTabCount(), tabs + 1);
        auto *window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
        if (window) {
            // Rows are counted apart from opening the window, so TotalCount() is read after this
            // wait.
            window->waitForCount();
            EXPECT_EQ(window->windowTitle(), "物品");
            EXPECT_EQ(window->TotalCount(), 2);
            // All cells are gathered because the test does not depend on which column shows the
            // name. The sheet counts from 1 and takes the column before the row.
            QStringList names;
            for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row)
                for (int col = 1; col <= window->fpSpd_Grid->sheet()->maxCols(); ++col)
                    names << window->fpSpd_Grid->sheet()->text(col, row);
            EXPECT_TRUE(names.contains("甲") && names.contains("乙")) << names.join(",").toStdString();
        } else {
            ADD_FAILURE() << "the tab holds no record window";
        }
        EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        ADD_FAILURE() << "no main window";
    }
    Main_bas::SetMainWindowFactory(before);
    endRun();
    EXPECT_TRUE(logRows().contains(QStringLiteral("进入\\打开|打开【物品】"))) << logRows().join("\n").toStdString();
}

// The user's road on the flow desktop: the first start of a new folder, the login, the wizard makes a
// ledger, its button appears on the selected main menu, a click opens its record window, a record is
// added and saved; after a restart the button and the record are still there.
TEST_P(StartUpTest, TheFlowDesktopRoadFromANewLedgerToASavedRecord)
{
    const Main_bas::MainWindowFactory before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    // Guards are used here because the many ASSERTs return from the middle of the test. They run
    // in reverse order, so the window is closed first and the factory restored after it.
    const auto restore = qScopeGuard([&before] { Main_bas::SetMainWindowFactory(before); });
    // A failed step still closes the main window, so the next test starts without one.
    const auto closeMain = qScopeGuard([] {
        // After a normal end the window is already gone and the pointer is null, so the guard then
        // does nothing.
        if (MainWindowPort *open = Main_bas::MainWindow()) {
            open->window()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    auto openedDesk = [](MDIMain *main) {
        auto *desk = qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
        if (desk)
            desk->Form_Activate();
        return desk;
    };
    // Gives the slot of the ledger's button, or -1 when none is showing, and serves before the
    // wizard, after it and after the restart.
    auto ledgerButton = [](Frm_StartTwo *desk) {
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == QStringLiteral("物品"))
                return n;
        }
        return -1;
    };

    answerLogin(CUser_cls::InitialPassword(), kNewPassword);
    ASSERT_TRUE(Main_bas::Main());
    auto *main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    ASSERT_TRUE(main);
    Frm_StartTwo *desk = openedDesk(main);
    ASSERT_TRUE(desk);
    ASSERT_EQ(desk->GetCurrMenuIndex(), 1);
    // The button must be absent first, or finding it later would prove nothing about the wizard.
    EXPECT_EQ(ledgerButton(desk), -1);

    // The wizard (command 36, modal): name, one column, the overview, the save; then closed.
    QString table;
    // The wizard blocks inside ActionFunRun, so the steps are scheduled beforehand and run in the
    // wizard's own event loop.
    QTimer::singleShot(0, [&table] {
        auto *wizard = qobject_cast<Frm_Setup *>(QApplication::activeModalWidget());
        if (!wizard) {
            ADD_FAILURE() << "no wizard";
            // Some other modal window would keep ActionFunRun from returning, so it is closed and
            // the test fails instead of hanging.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        spread::SheetView *grid = wizard->fpSpt_Input;
        // The sheet counts rows and columns from 1, the model from 0. Row 6, column 2 of the sheet
        // is therefore written as 6 - 1 and 2 - 1, which is index (5, 1).
        typeIntoCell(grid, 6 - 1, 2 - 1, QStringLiteral("物品"));
        clickWidget(wizard->QvBut_next);
        typeIntoCell(grid, 6 - 1, 1 - 1, QStringLiteral("名称"));
        // The column's type from the list of its cell.
        const QModelIndex typeCell = grid->model()->index(6 - 1, 2 - 1);
        doubleClickItem(grid, typeCell);
        // The list exists as a widget in the cell after the double click. If there is none, the
        // cell must already hold the wanted type, otherwise the step has failed.
        if (auto *list = qobject_cast<QComboBox *>(grid->indexWidget(typeCell))) {
            chooseComboText(list, gConst->GetDBtype_View(-2));
            pressKey(list, Qt::Key_Return);
        } else if (grid->sheet()->text(2, 6) != gConst->GetDBtype_View(-2)) {
            ADD_FAILURE() << "no type list in the column's cell";
        }
        clickWidget(wizard->QvBut_next);
        clickWidget(wizard->QvBut_next);
        if (wizard->wizardTable())
            table = wizard->wizardTable()->TableName_str;
        // The table name is copied out before this click, since the wizard and its table may not
        // outlive the call.
        clickWidget(wizard->QvBut_cancel);
    });
    main->ActionFunRun(36, QString(), false, QString());
    // Still empty if the wizard did not appear or made no table; the rest of the test needs the
    // name for its query.
    ASSERT_FALSE(table.isEmpty());

    // Its button is on the selected main menu at once.
    const int n = ledgerButton(desk);
    ASSERT_GT(n, 0);
    EXPECT_EQ(Frm_StartTwo::Tag(desk->Img_Pic[n]), table);
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    main->resize(1280, 860);
    // Grabbing renders the widget itself, and the picture is kept beside the test program for
    // viewing.
    EXPECT_TRUE(main->grab().save(shots + QStringLiteral("/FlowDesktopInMainWindow.png")));
    const int tabs = main->workspaceTabCount();
    clickWidget(desk->Pic_Sub[n]);
    ASSERT_EQ(main->workspaceTabCount(), tabs + 1);
    auto *window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
    ASSERT_TRUE(window);
    window->waitForCount();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("物品"));

    // A record added in the grid and saved, as the window's default buttons "增加行" and "保存" do.
    window->ActionOrder(QStringLiteral("KeyVyrAddRow"), QString(), QString());
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    int column = -1;
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        // Row 0 holds the headings. The column is looked up by its caption because the ledger may
        // show others next to the one made in the wizard.
        if (sheet->text(col, 0) == QStringLiteral("名称"))
            column = col;
    }
    ASSERT_GT(column, 0);
    // The row just added is the active one; its sheet number is lowered by one for the model
    // below.
    const int row = window->fpSpd_Grid->activeRow();
    typeIntoCell(window->fpSpd_Grid, row - 1, column - 1, QStringLiteral("第一件"));
    // Queued in case saving asks for confirmation. The check further down accepts either no
    // question or exactly that one.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    window->ActionOrder(QStringLiteral("DBSave"), QString(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM " + table).toInt(), 1);
    EXPECT_TRUE(prompts().isEmpty() || prompts() == QStringList{"是否确定保存修改?"})
        << prompts().join(" / ").toStdString();
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endRun();

    // A restart: the button and the record are still there.
    MessageBoxService::clear();
    // One password is enough now, as the demand for a new one came with the first start.
    answerLogin(kNewPassword);
    ASSERT_TRUE(Main_bas::Main());
    main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    ASSERT_TRUE(main);
    desk = openedDesk(main);
    ASSERT_TRUE(desk);
    const int again = ledgerButton(desk);
    ASSERT_GT(again, 0);
    clickWidget(desk->Pic_Sub[again]);
    window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
    ASSERT_TRUE(window);
    window->waitForCount();
    // Exactly one row: the record has survived the restart and was not stored twice.
    EXPECT_EQ(window->TotalCount(), 1);
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(StartUpTest, StartUpEndsWithoutAMainWindow)
{
    // Prepared once: the folder's database with admin's password changed.
    answerLogin(CUser_cls::InitialPassword(), kNewPassword);
    ASSERT_TRUE(start());
    endRun();
    // The log size after the one good start. A start that ends early must add no entry, so each
    // case compares with this number.
    const int logged = int(logRows().size());

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> undo;
        QString prompt; // the one message shown; empty: none
    } cases[] = {
        {"another instance holds the lock",
         [this] {
             // The test's own process may still hold the lock, so it is released first; then a
             // second lock object on the same file plays the other instance. tryLock(0) does not
             // wait.
             Main_bas::ReleaseInstanceLock();
             m_otherInstance = std::make_unique<QLockFile>(homeFile("korvane.lock"));
             ASSERT_TRUE(m_otherInstance->tryLock(0));
         },
         [this] { m_otherInstance.reset(); }, QStringLiteral("系统已在运行。")},
        {"the login window is closed", [this] { answerLogin(QString()); }, [] {}, QString()},
        {"the message table is missing", [this] { QFile::rename(homeFile("languages.xml"), homeFile("x.xml")); },
         [this] { QFile::rename(homeFile("x.xml"), homeFile("languages.xml")); }, homeFile("languages.xml")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        // An answer is queued only where a message is expected.
        if (!c.prompt.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        // Runs after the message service is cleared, so nothing a case arranges there is lost.
        c.arrange();
        EXPECT_FALSE(start());
        EXPECT_FALSE(Main_bas::MainWindow());
        // Also holds for the cases that end before any login window, so the flag must not keep the
        // value of the successful start.
        EXPECT_FALSE(gLoginPassed);
        if (c.prompt.isEmpty())
            EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
        else
            EXPECT_TRUE(prompts().size() == 1 && prompts().first().contains(QDir::toNativeSeparators(c.prompt)))
                << prompts().join(" / ").toStdString();
        endRun();
        // Undone after the run has ended, so the lock or the renamed message table does not carry
        // over into the next case.
        c.undo();
        EXPECT_EQ(logRows().size(), logged);
    }
}

TEST_P(StartUpTest, AConnectionThatFailsEndsStartUpWhateverTheAnswer)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a damaged database file is the file database's case";
    QFile damaged(homeFile("RVDDBase.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // An SQLite file begins with a fixed header text, so 4096 bytes of "x" are rejected as not
    // being a database.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    // Yes and No must lead to the same end: the question is asked once and no main window appears.
    for (int answer : {MessageBoxService::IdYes, MessageBoxService::IdNo}) {
        SCOPED_TRACE(answer);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(answer);
        EXPECT_FALSE(start());
        EXPECT_FALSE(Main_bas::MainWindow());
        ASSERT_EQ(prompts().size(), 1); // one question, whatever the answer
        EXPECT_TRUE(prompts().first().startsWith(QStringLiteral("数据连接错误，是否退出系统")));
        endRun();
        // The size shows that start-up did not put a new database in place of the damaged file,
        // which would have destroyed what could be recovered from it.
        EXPECT_EQ(QFileInfo(homeFile("RVDDBase.db")).size(), 4096); // kept as it was
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(StartUpTest);

} // namespace
