// A second copy of the program on one workstation: while a copy runs, every further start shows
// "系统已在运行。" and ends without a login window; a lock file left by a copy that is gone, whatever
// it holds, keeps nobody out.

#include "ProgramRunTest.h"

#include "platform/runtime/InstanceGuard.h"
#include "shell/frmLogin.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString kRunning = QStringLiteral("系统已在运行。");

class SecondCopyTest : public ProgramRunTest
{
protected:
    // One start of the program in this process; says whether the login window came up (it is
    // closed without logging in, so the start ends there).
    bool startSawLogin()
    {
        bool sawLogin = false;
        QTimer loginWatch; // lives only as long as this start
        loginWatch.setSingleShot(true);
        QObject::connect(&loginWatch, &QTimer::timeout, [&sawLogin] {
            if (auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget())) {
                sawLogin = true;
                clickWidget(login->QvButClose);
            }
        });
        loginWatch.start(0);
        EXPECT_FALSE(start());
        EXPECT_FALSE(Main_bas::MainWindow());
        endRun();
        return sawLogin;
    }

    // Every further start while the copy holding `lockPath` runs: the one message, the end.
    void expectRefusedStarts(const QString &lockPath)
    {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            Main_bas::ReleaseInstanceLock();
            Main_bas::SetInstanceLockPath(lockPath);
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            EXPECT_FALSE(startSawLogin());
            ASSERT_EQ(prompts(), QStringList{kRunning});
            EXPECT_EQ(MessageBoxService::requests().first().icon(), 64);
        }
    }
};

TEST_P(SecondCopyTest, EveryStartBesideARunningCopyShowsTheMessageAndEnds)
{
    auto first = std::make_unique<platform::InstanceGuard>(homeFile("korvane.lock"));
    ASSERT_EQ(first->take(), platform::InstanceGuard::Outcome::Taken);
    expectRefusedStarts(homeFile("korvane.lock"));

    // The first copy ends: the next start is the program's only copy, and holds the lock in its turn.
    first.reset();
    Main_bas::ReleaseInstanceLock();
    MessageBoxService::clear();
    EXPECT_TRUE(startSawLogin());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
    platform::InstanceGuard third(homeFile("korvane.lock"));
    EXPECT_EQ(third.take(), platform::InstanceGuard::Outcome::HeldElsewhere);
}

TEST_P(SecondCopyTest, ALockFileLeftBehindKeepsNoStartOut)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"an empty file (a copy that died as it made it)", QByteArray()},
        {"a process that is gone", "999999\nKorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"the workstation under its former name", "999999\nKorvane\nformer-name\n"},
        {"another program's process", QByteArray::number(QCoreApplication::applicationPid()) + "\nother\n"
                                          + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"anything else", "\x01\x02 not a lock \n\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Main_bas::ReleaseInstanceLock();
        QFile left(homeFile("korvane.lock"));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
        left.write(c.content);
        left.close();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk); // a wrong "already running" must not hang
        EXPECT_TRUE(startSawLogin());
        EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
    }
}

// The copies as processes: the built program runs as the first copy on a folder of its own; starts
// beside it are refused, and once it has crashed the lock it left keeps nobody out.
TEST_P(SecondCopyTest, TheProgramAsAProcessKeepsSecondStartsOutUntilItCrashes)
{
    const QString program = buildResourcesDir() + QStringLiteral("/Korvane");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the target Korvane: " << program.toStdString();
    QTemporaryDir home;
    QTemporaryDir runtime; // the session's runtime folder, where the program keeps its lock
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const char *name : {"SysDB.xml", "languages.xml"})
        ASSERT_TRUE(QFile::copy(buildResourcesDir() + QStringLiteral("/") + name, home.filePath(name))) << name;

    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KORVANE_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    const auto stopFirst = qScopeGuard([&first] {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(30000);
        }
    });
    // The first start of a new folder makes its database file once it holds the lock; the login
    // window then waits for a person.
    const QString database = home.filePath(QStringLiteral("RVDDBase.db"));
    for (int waited = 0; !QFile::exists(database) && first.state() == QProcess::Running && waited < 60000;
         waited += 50)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(database));
    ASSERT_EQ(first.state(), QProcess::Running);

    const QString lockPath = runtime.filePath(QStringLiteral("korvane.lock"));
    expectRefusedStarts(lockPath);

    // A crash leaves its lock file behind.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(QFile::exists(lockPath));
    Main_bas::ReleaseInstanceLock();
    Main_bas::SetInstanceLockPath(lockPath);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_TRUE(startSawLogin());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SecondCopyTest, ::testing::Values(Engine::Sqlite), engineName);

} // namespace
