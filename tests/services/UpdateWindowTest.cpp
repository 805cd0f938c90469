// The program update window against a loopback server: files stored whole under the day's folder
// and the new program started (by a stand-in), and every way a run stops without starting anything.

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/loopback/HttpTestServer.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "services/Frm_Updata.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using Reply = HttpTestServer::Reply;

Reply fileReply(const QByteArray &body, Reply::Length length = Reply::Given, int status = 200)
{
    Reply reply;
    reply.body = body;
    reply.length = length;
    reply.status = status;
    return reply;
}

QByteArray storedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", home.path().toLocal8Bit());
        m_oldStarter = Frm_Updata::Starter();
        Frm_Updata::Starter() = [this](const QString &program, const QString &folder) {
            started << program + QLatin1Char('|') + folder;
            return true;
        };
        m_oldLog = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << text + "|" + QString::number(type); });
        login = std::make_unique<QDialog>();
        login->setObjectName(QStringLiteral("frmLogin"));
        login->show();
        window = std::make_unique<Frm_Updata>();
        window->RootURL = server.root() + QStringLiteral("/v2/");
        QObject::connect(window.get(), &Frm_Updata::StatusShown, [this](const QString &text) { statuses << text; });
        QObject::connect(window.get(), &Frm_Updata::RunEnded, [this] { ++runsEnded; });
    }

    void TearDown() override
    {
        window.reset();
        login.reset();
        Frm_Updata::Starter() = m_oldStarter;
        SetCurrLogWriter(m_oldLog);
        qputenv("KORVANE_HOME", m_oldHome);
    }

    // Runs the event loop until the condition holds; a watchdog ends a run that hangs.
    bool spinUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer watchdog(20000);
        while (!condition()) {
            if (watchdog.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }

    void runUpdate()
    {
        window->SetText(list);
        window->show();
        clickWidget(window->QvBut_Update);
        ASSERT_TRUE(spinUntil([this] { return runsEnded > 0; }));
    }

    QString saved(const char *relative) const { return window->savePath() + QString::fromUtf8(relative); }
    bool anyPartFile() const
    {
        return !QDir(window->savePath()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty()
               || !QDir(window->savePath() + QStringLiteral("lib")).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty();
    }

    QTemporaryDir home;
    HttpTestServer server;
    std::unique_ptr<QDialog> login;
    std::unique_ptr<Frm_Updata> window;
    QString list = QStringLiteral("\nP.abcd\r\nlib/x.dll\r\n");
    QStringList started;
    QStringList logs;
    QStringList statuses;
    int runsEnded = 0;

private:
    QByteArray m_oldHome;
    Frm_Updata::ProgramStarter m_oldStarter;
    CurrLogWriter m_oldLog;
};

TEST_F(UpdateWindowTest, StoresTheListedFilesAndStartsTheNewProgram)
{
    const QByteArray program(1000, 'p');
    Reply pieces = fileReply(program);
    pieces.pieceSize = 512;
    server.route("/v2/P.abcd", {pieces});
    server.route("/v2/lib/x.dll", {fileReply("library")});
    EXPECT_EQ(window->Txt_UpList->toPlainText(), QStringLiteral("None"));
    runUpdate();

    EXPECT_EQ(server.requestLines(), QList<QByteArray>({"GET /v2/P.abcd HTTP/1.1", "GET /v2/lib/x.dll HTTP/1.1"}));
    EXPECT_TRUE(window->savePath().endsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/')));
    EXPECT_TRUE(window->savePath().startsWith(home.path() + QStringLiteral("/UpData/")));
    EXPECT_EQ(storedBytes(saved("P.exe")), program);
    EXPECT_FALSE(QFile::exists(saved("P.abcd")));
    EXPECT_EQ(std::filesystem::status(saved("P.exe").toStdString()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(storedBytes(saved("lib/x.dll")), QByteArray("library"));
    EXPECT_FALSE(anyPartFile());
    EXPECT_EQ(started, QStringList{saved("P.exe") + QLatin1Char('|') + window->savePath()});
    EXPECT_EQ(logs, QStringList{QStringLiteral("更新系统。|6")});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(login->isVisible());

    // The first file's label texts in order, then its progress by the bytes really stored.
    QStringList shown;
    for (const QString &text : std::as_const(statuses)) {
        if (!text.isEmpty())
            shown << text;
    }
    const QStringList expectedStart = {QStringLiteral("请等待..."),      QStringLiteral("正在查找主机..."),
                                       QStringLiteral("已经连接到主机"), QStringLiteral("正在发送请求..."),
                                       QStringLiteral("成功发送请求"),   QStringLiteral("正在接收回应...")};
    EXPECT_EQ(shown.mid(0, expectedStart.size()), expectedStart);
    const qsizetype firstDone = shown.indexOf(QStringLiteral("已下载 1000 字节 (100%)"));
    ASSERT_GE(firstDone, expectedStart.size());
    for (qsizetype i = expectedStart.size(); i < firstDone; ++i)
        EXPECT_EQ(shown[i], QStringLiteral("已下载 512 字节 (51%)"));
}

TEST_F(UpdateWindowTest, RunsThatStopStartNothing)
{
    struct Case
    {
        const char *name;
        QString list;
        QList<Reply> program; // the replies for /v2/P.abcd in turn
        QString status;       // Lab_Exp at the end; empty: the run finished
        int requests;
    };
    Reply cut = fileReply(QByteArray(800, 'c'));
    cut.ending = Reply::Cut;
    const QString oneFile = QStringLiteral("P.abcd\r\n");
    const QList<Case> cases = {
        {"missing length, then served", oneFile, {fileReply("new", Reply::Missing), fileReply("new")}, QString(), 2},
        {"zero length, then served", oneFile, {fileReply("new", Reply::Zero), fileReply("new")}, QString(), 2},
        {"three failures", oneFile,
         {fileReply("x", Reply::Missing), fileReply("x", Reply::Given, 500), fileReply("", Reply::Zero), fileReply("never")},
         QStringLiteral("下载失败：P.abcd"), 3},
        {"error page", oneFile, {fileReply("<html>missing</html>", Reply::Given, 404)}, QStringLiteral("下载失败：P.abcd"), 3},
        {"short body", oneFile, {cut}, QStringLiteral("文件校验失败：P.abcd"), 1},
        {"parent folder", QStringLiteral("P.abcd\r\n../x\r\n"), {}, QStringLiteral("文件路径无效：../x"), 0},
        {"absolute path", QStringLiteral("P.abcd\r\n/etc/x\r\n"), {}, QStringLiteral("文件路径无效：/etc/x"), 0},
        {"drive", QStringLiteral("C:x\r\n"), {}, QStringLiteral("文件路径无效：C:x"), 0},
        {"empty segment", QStringLiteral("P.abcd\r\na//b\r\n"), {}, QStringLiteral("文件路径无效：a//b"), 0},
        {"backslash parent", QStringLiteral("P.abcd\r\nlib\\..\\..\\x\r\n"), {}, QStringLiteral("文件路径无效：lib\\..\\..\\x"), 0},
        {"first name too short", QStringLiteral("abc\r\n"), {}, QStringLiteral("文件路径无效：abc"), 0},
        {"empty list", QStringLiteral("\r\n\r\n"), {}, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer caseServer;
        caseServer.route("/v2/P.abcd", c.program);
        started.clear();
        statuses.clear();
        runsEnded = 0;
        login->show();
        window = std::make_unique<Frm_Updata>();
        window->RootURL = caseServer.root() + QStringLiteral("/v2/");
        QObject::connect(window.get(), &Frm_Updata::StatusShown, [this](const QString &text) { statuses << text; });
        QObject::connect(window.get(), &Frm_Updata::RunEnded, [this] { ++runsEnded; });
        window->SetText(c.list);
        window->show();
        clickWidget(window->QvBut_Update);
        if (c.requests > 0) {
            ASSERT_TRUE(spinUntil([this] { return runsEnded > 0; }));
        }
        EXPECT_EQ(caseServer.requestLines().size(), c.requests);
        EXPECT_FALSE(anyPartFile());
        EXPECT_TRUE(window->QvBut_Update->isEnabled() || c.status.isEmpty());
        if (c.status.isEmpty() && c.requests > 0) {
            EXPECT_EQ(started.size(), 1);
            EXPECT_EQ(storedBytes(saved("P.exe")), QByteArray("new"));
        } else {
            EXPECT_TRUE(started.isEmpty());
            EXPECT_EQ(window->Lab_Exp->text(), c.status);
            EXPECT_FALSE(QFile::exists(saved("P.exe")));
            EXPECT_FALSE(QFile::exists(saved("P.abcd")));
        }
        QFile::remove(saved("P.exe"));
        login->hide();
    }
}

TEST_F(UpdateWindowTest, ClosingDuringADownloadCancelsItAndRefusesASecondPress)
{
    server.route("/v2/P.abcd", {fileReply("whole program")});
    Reply held = fileReply(QByteArray(4000, 'h'));
    held.ending = Reply::Held;
    server.route("/v2/lib/x.dll", {held});
    list = QStringLiteral("P.abcd\r\nlib/x.dll\r\n");
    window->SetText(list);
    window->show();
    clickWidget(window->QvBut_Update);
    ASSERT_TRUE(spinUntil([this] { return statuses.contains(QStringLiteral("已下载 2000 字节 (50%)")); }));
    EXPECT_EQ(window->ProgressBar1->value(), 50);
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_Updata")));

    // The button takes no second press while the download runs.
    EXPECT_FALSE(window->QvBut_Update->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestLines().size(), 2);

    clickWidget(window->QvBut_Close);
    EXPECT_EQ(runsEnded, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_FALSE(anyPartFile());
    EXPECT_FALSE(QFile::exists(saved("lib/x.dll")));
}

} // namespace
