// The program update window against loopback servers: files stored whole under the day's folder;
// the new program started only when every file came over HTTPS from a server whose certificate and
// host name passed (a real script, over a server with certificates made here); plain HTTP stores the
// files and starts nothing; and every way a run stops without starting anything.

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/loopback/HttpTestServer.h"
#include "support/loopback/TlsTestServer.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "services/Frm_Updata.h"
#include "services/UpdateTransfer.h"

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

// Sets body, length mode and status and leaves the piece size and ending at their defaults. A test
// that needs a slow, cut or held reply changes that one field on the result.
Reply fileReply(const QByteArray &body, Reply::Length length = Reply::Given, int status = 200)
{
    Reply reply;
    reply.body = body;
    reply.length = length;
    reply.status = status;
    return reply;
}

// A file that cannot be opened gives the text "<missing>", which differs from the empty array of
// an empty file. A failed comparison therefore tells the two apart, and a poll for a file not yet
// written just compares unequal.
QByteArray storedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Also used as a marker: in RunsThatStopStartNothing a case expecting this status is one whose
// file must have been stored.
const QString kNotStartedStatus = QStringLiteral("下载完成，未经安全连接，未自动运行");

// What the list box says after a run over a connection that is not checked HTTPS.
QString notStartedText(const QString &folder)
{
    // The folder is the window's savePath(), so its closing "/" is part of the expected text.
    // P.exe is the stored name of the listed P.abcd.
    return QStringLiteral("更新文件已下载到【") + folder
           + QStringLiteral("】，但不是经过安全连接（HTTPS）下载的，系统没有自动运行新程序【P.exe】，请核实后手动安装。");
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
        // Starter() hands out a reference, so this assignment replaces the starter for the whole
        // process. The replacement reports success without launching anything and records
        // "program|folder".
        Frm_Updata::Starter() = [this](const QString &program, const QString &folder) {
            started << program + QLatin1Char('|') + folder;
            return true;
        };
        // Each entry is the text and the type joined by "|", so one comparison checks both.
        m_oldLog = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << text + "|" + QString::number(type); });
        // The window is not handed this dialog; the object name is the only link set up here. The
        // tests tell a cancelled or started update from a merely stored one by whether the dialog
        // is still visible.
        login = std::make_unique<QDialog>();
        login->setObjectName(QStringLiteral("frmLogin"));
        login->show();
        window = std::make_unique<Frm_Updata>();
        window->RootURL = server.root() + QStringLiteral("/v2/");
        // The lambdas capture the fixture but belong to this window's connections, which end with
        // it. A test that makes a new window has to connect again.
        QObject::connect(window.get(), &Frm_Updata::StatusShown, [this](const QString &text) { statuses << text; });
        QObject::connect(window.get(), &Frm_Updata::RunEnded, [this] { ++runsEnded; });
    }

    // The window goes first, while the recorders it may still call are in place. The recorders
    // capture the fixture, so they must be replaced before it is destroyed.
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
        // Twenty seconds for the whole wait, not for each pass; a timeout comes back as false for
        // the caller to check.
        const QDeadlineTimer watchdog(20000);
        while (!condition()) {
            if (watchdog.hasExpired())
                return false;
            // One pass handles events for about 100 ms at most, so a steady stream of them cannot
            // keep the condition and the watchdog from being looked at.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }

    // Presses the button and waits for RunEnded. runsEnded must be 0 beforehand, otherwise the
    // wait is over at once. A failed ASSERT leaves just this helper, and the calling test goes on.
    void runUpdate()
    {
        window->SetText(list);
        window->show();
        clickWidget(window->QvBut_Update);
        ASSERT_TRUE(spinUntil([this] { return runsEnded > 0; }));
    }

    // Plain joining works because savePath() ends with "/", which the first test checks.
    QString saved(const char *relative) const { return window->savePath() + QString::fromUtf8(relative); }
    // Looks in the day's folder and in its lib folder, the two places the lists here store to.
    // QDir does not descend by itself, so a list with another folder needs another look here. A
    // folder that does not exist counts as having no part files.
    bool anyPartFile() const
    {
        return !QDir(window->savePath()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty()
               || !QDir(window->savePath() + QStringLiteral("lib")).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty();
    }

    // Declared first and so destroyed last: the folder is removed after the server and windows
    // that use it are gone.
    QTemporaryDir home;
    HttpTestServer server;
    std::unique_ptr<QDialog> login;
    std::unique_ptr<Frm_Updata> window;
    // Blank first line and mixed line ends on purpose: the run must still ask for exactly two
    // files. The first real entry is the program, the second lies in a subfolder.
    QString list = QStringLiteral("\nP.abcd\r\nlib/x.dll\r\n");
    QStringList started;
    QStringList logs;
    QStringList statuses;
    // Counts RunEnded signals. Tests that run several cases set it back to 0 before each one.
    int runsEnded = 0;

    // The program's own starter, for the runs that start a real program.
    const Frm_Updata::ProgramStarter &realStarter() const { return m_oldStarter; }

private:
    QByteArray m_oldHome;
    Frm_Updata::ProgramStarter m_oldStarter;
    CurrLogWriter m_oldLog;
};

// Follows one whole run over plain HTTP: requests, stored files, final texts, the order of the
// status texts, and closing the window afterwards.
TEST_F(UpdateWindowTest, OverPlainHttpStoresTheFilesStartsNothingAndSaysSo)
{
    window->RootURL = server.root() + QStringLiteral("/v2"); // as the check hands it: no closing "/"
    const QByteArray program(1000, 'p');
    Reply pieces = fileReply(program);
    // The 1000 bytes go out as 512 and then 488, which gives the progress check below a known
    // middle value.
    pieces.pieceSize = 512;
    server.route("/v2/P.abcd", {pieces});
    server.route("/v2/lib/x.dll", {fileReply("library")});
    // The list box holds this text until runUpdate() calls SetText().
    EXPECT_EQ(window->Txt_UpList->toPlainText(), QStringLiteral("None"));
    runUpdate();

    // One request per entry in list order, and a single "/" between the root and the name although
    // the root came without one.
    EXPECT_EQ(server.requestLines(), QList<QByteArray>({"GET /v2/P.abcd HTTP/1.1", "GET /v2/lib/x.dll HTTP/1.1"}));
    EXPECT_TRUE(window->savePath().endsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/')));
    EXPECT_TRUE(window->savePath().startsWith(home.path() + QStringLiteral("/UpData/")));
    EXPECT_EQ(storedBytes(saved("P.exe")), program);
    // The program is kept under its new name alone; the listed name must not remain beside it.
    EXPECT_FALSE(QFile::exists(saved("P.abcd")));
    // The stored program must not carry the owner's execute bit when the run was not allowed to
    // start it.
    const auto permissions = std::filesystem::status(saved("P.exe").toStdString()).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    EXPECT_EQ(storedBytes(saved("lib/x.dll")), QByteArray("library"));
    EXPECT_FALSE(anyPartFile());

    // Nothing started or logged as an update; the window stays to say where the files are, and the
    // login goes on.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(window->Txt_UpList->toPlainText(), notStartedText(window->savePath()));
    EXPECT_EQ(window->Lab_Exp->text(), kNotStartedStatus);
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_Updata_not_started")));

    // The first file's label texts in order, then its progress by the bytes really stored.
    QStringList shown;
    // Empty status texts are dropped, so the positions below count only texts a user could read.
    for (const QString &text : std::as_const(statuses)) {
        if (!text.isEmpty())
            shown << text;
    }
    const QStringList expectedStart = {QStringLiteral("请等待..."),      QStringLiteral("正在查找主机..."),
                                       QStringLiteral("已经连接到主机"), QStringLiteral("正在发送请求..."),
                                       QStringLiteral("成功发送请求"),   QStringLiteral("正在接收回应...")};
    EXPECT_EQ(shown.mid(0, expectedStart.size()), expectedStart);
    // indexOf gives -1 when the text is missing, so the ASSERT below catches that as well as a
    // finish reported too early.
    const qsizetype firstDone = shown.indexOf(QStringLiteral("已下载 1000 字节 (100%)"));
    ASSERT_GE(firstDone, expectedStart.size());
    // How often the middle value is reported depends on how the bytes arrive, so any number of
    // repeats passes, even none. The value itself is fixed: 512 of 1000 is 51.2, shown as 51%.
    for (qsizetype i = expectedStart.size(); i < firstDone; ++i)
        EXPECT_EQ(shown[i], QStringLiteral("已下载 512 字节 (51%)"));

    // Closing after a finished run leaves the login open, unlike closing during a download.
    clickWidget(window->QvBut_Close);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(login->isVisible());
}

// Each case gets its own server and window and states the final status and the exact number of
// requests. That number shows whether a failure was tried again, given up, or found before
// anything was sent.
TEST_F(UpdateWindowTest, RunsThatStopStartNothing)
{
    struct Case
    {
        const char *name;
        QString list;
        // The last reply serves again when more requests come than replies are listed: "error
        // page" lists one 404 and expects three requests.
        QList<Reply> program; // the replies for /v2/P.abcd in turn
        QString status;       // Lab_Exp at the end
        // 0 means the list is turned down during the click itself, so the test does not wait for a
        // run to end.
        int requests;
    };
    // Announces 800 bytes but ends early. This is reported as a failed file check after one
    // request, without another try.
    Reply cut = fileReply(QByteArray(800, 'c'));
    cut.ending = Reply::Cut;
    const QString oneFile = QStringLiteral("P.abcd\r\n");
    // A missing or zero length and an error status are retried, up to three requests for a file;
    // in "three failures" the fourth reply, "never", must stay unused. In several path cases the
    // bad entry comes second, after a good P.abcd, and still no request is expected: the whole
    // list is checked before the first download.
    const QList<Case> cases = {
        {"missing length, then served", oneFile, {fileReply("new", Reply::Missing), fileReply("new")}, kNotStartedStatus, 2},
        {"zero length, then served", oneFile, {fileReply("new", Reply::Zero), fileReply("new")}, kNotStartedStatus, 2},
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
        // A fresh server starts the request count at zero and has no replies left over from the
        // case before.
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
        // For the empty list, the one case without a status, the state of the button is left open.
        EXPECT_TRUE(window->QvBut_Update->isEnabled() || c.status.isEmpty());
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(window->Lab_Exp->text(), c.status);
        if (c.status == kNotStartedStatus) {
            EXPECT_EQ(storedBytes(saved("P.exe")), QByteArray("new"));
        } else {
            EXPECT_FALSE(QFile::exists(saved("P.exe")));
            EXPECT_FALSE(QFile::exists(saved("P.abcd")));
        }
        // The cases share the same day's folder, so a P.exe left here would fail the next case
        // that expects none.
        QFile::remove(saved("P.exe"));
        login->hide();
    }
}

// The first file arrives whole and the second stays half sent, so the window is closed in the
// middle of a run that cannot end by itself.
TEST_F(UpdateWindowTest, ClosingDuringADownloadCancelsItAndRefusesASecondPress)
{
    server.route("/v2/P.abcd", {fileReply("whole program")});
    Reply held = fileReply(QByteArray(4000, 'h'));
    // The server stops partway and keeps the connection open. The status awaited below puts the
    // stop at 2000 of 4000 bytes, or 50%.
    held.ending = Reply::Held;
    server.route("/v2/lib/x.dll", {held});
    list = QStringLiteral("P.abcd\r\nlib/x.dll\r\n");
    window->SetText(list);
    window->show();
    clickWidget(window->QvBut_Update);
    // Waits for a progress text, because RunEnded does not come while the reply is held.
    ASSERT_TRUE(spinUntil([this] { return statuses.contains(QStringLiteral("已下载 2000 字节 (50%)")); }));
    EXPECT_EQ(window->ProgressBar1->value(), 50);
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_Updata")));

    // The button takes no second press while the download runs.
    EXPECT_FALSE(window->QvBut_Update->isEnabled());
    QCoreApplication::processEvents();
    // One request for each listed file; the pass through the event loop above gave any further one
    // the chance to go out.
    EXPECT_EQ(server.requestLines().size(), 2);

    // The cancel is complete when the click returns: RunEnded is counted without running the event
    // loop again. The login closes too, and the half file is gone under both its part name and its
    // final name.
    clickWidget(window->QvBut_Close);
    EXPECT_EQ(runsEnded, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_FALSE(anyPartFile());
    EXPECT_FALSE(QFile::exists(saved("lib/x.dll")));
}

// Checks the start decision alone, without window or network. Every stored file must be verified,
// and an empty run does not count as verified.
TEST(UpdateStartRuleTest, StartsOnlyWhenEveryFileCameOverCheckedHttps)
{
    struct Case
    {
        const char *name;
        QList<bool> files; // per stored file: whether it came over checked HTTPS
        bool start;
    };
    const QList<Case> cases = {
        {"nothing stored", {}, false},
        {"one file over HTTPS", {true}, true},
        {"all over HTTPS", {true, true, true}, true},
        {"one over plain HTTP", {true, false, true}, false},
        {"all over plain HTTP", {false, false}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateStartRule rule;
        rule.fileStored(false); // what a run before left must not count
        // Without a working reset the false stored just before would stay, and both cases that
        // expect a start would fail.
        rule.reset();
        for (const bool verified : c.files)
            rule.fileStored(verified);
        EXPECT_EQ(rule.mayStart(), c.start);
    }
}

// Runs the window against real TLS servers with the program's own starter behind the recorder, so
// that a permitted start really runs a script. The cases vary the certificate and the way the
// second file travels.
TEST_F(UpdateWindowTest, OverHttpsOnlyACheckedCertificateStartsTheProgram)
{
    TestCertificateAuthority authority;
    QFile authorityFile(home.filePath(QStringLiteral("test-authority.pem")));
    ASSERT_TRUE(authorityFile.open(QIODevice::WriteOnly));
    authorityFile.write(authority.certificate());
    // Closed before the name is handed on, so that the whole certificate is on disk when it is
    // read.
    authorityFile.close();
    // The test authority is trusted for this test only.
    struct TrustedAuthority
    {
        explicit TrustedAuthority(const QString &file) { UpdateTransfer::SetTrustedAuthoritiesFile(file); }
        // Runs on every way out of the test, also when an ASSERT returns early, so later tests do
        // not keep this authority.
        ~TrustedAuthority() { UpdateTransfer::SetTrustedAuthoritiesFile(QString()); }
    } trusted(authorityFile.fileName());

    const QString refused = QStringLiteral("服务器证书未通过验证，已停止下载：P.abcd");
    // Refused stores nothing, Started stores and runs the program, StoredOnly stores both files
    // but starts nothing.
    enum Outcome { Refused, Started, StoredOnly };
    // How lib/x.dll is served: by the HTTPS server, or redirected to a plain HTTP server that serves
    // it, or redirected over a plain HTTP hop back to the HTTPS server.
    enum Library { Direct, ToHttp, ThroughHttp };
    struct Case
    {
        const char *name;
        TestCertificate identity;
        Library library;
        Outcome outcome;
    };
    // Issued for the loopback address the test servers are reached by. The "another host" case
    // comes from the same authority and so fails on the host name alone.
    const TestCertificate trustedIdentity = authority.issue("IP:127.0.0.1");
    // In the last case the file itself comes from the HTTPS server, yet one plain HTTP hop on the
    // way is enough to forbid the start.
    const QList<Case> cases = {
        {"self-signed", TestCertificateAuthority::selfSigned("IP:127.0.0.1"), Direct, Refused},
        {"trusted authority, another host", authority.issue("DNS:update.example"), Direct, Refused},
        {"trusted authority", trustedIdentity, Direct, Started},
        {"trusted authority, a file redirected to HTTP", trustedIdentity, ToHttp, StoredOnly},
        {"trusted authority, a file redirected over HTTP", trustedIdentity, ThroughHttp, StoredOnly},
    };
    list = QStringLiteral("P.abcd\r\nlib/x.dll\r\n");
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // The new "program": a script that leaves a marker when it runs.
        const QString marker = home.filePath(QStringLiteral("started-%1").arg(i));
        const QByteArray script = "#!/bin/sh\necho started > '" + QFile::encodeName(marker) + "'\n";
        TlsTestServer tls(c.identity);
        // Made without a certificate, this one serves plain HTTP.
        TlsTestServer plain;
        tls.route("/v2/P.abcd", script);
        if (c.library == Direct) {
            tls.route("/v2/lib/x.dll", "library");
        } else if (c.library == ToHttp) {
            tls.redirect("/v2/lib/x.dll", plain.root().toUtf8() + "/v2/lib/x.dll");
            plain.route("/v2/lib/x.dll", "library");
        } else {
            // The path is HTTPS, then /hop over plain HTTP, then real.dll over HTTPS again. The
            // different name keeps the last request from meeting the first redirect once more.
            tls.redirect("/v2/lib/x.dll", plain.root().toUtf8() + "/hop");
            plain.redirect("/hop", tls.root().toUtf8() + "/v2/lib/real.dll");
            tls.route("/v2/lib/real.dll", "library");
        }
        started.clear();
        logs.clear();
        runsEnded = 0;
        login->show();
        // Records the call and then passes it to the starter saved in SetUp; TearDown removes this
        // one as well.
        Frm_Updata::Starter() = [this](const QString &program, const QString &folder) {
            started << program + QLatin1Char('|') + folder;
            return realStarter()(program, folder);
        };
        window = std::make_unique<Frm_Updata>();
        window->RootURL = tls.root() + QStringLiteral("/v2/");
        QObject::connect(window.get(), &Frm_Updata::RunEnded, [this] { ++runsEnded; });
        runUpdate();

        // Shows that the refused cases did reach the server, so their empty request list means a
        // failed handshake and not a missing connection.
        EXPECT_GE(tls.connections(), 1);
        switch (c.outcome) {
        case Refused:
            // The handshake failed: no request went out, nothing stored or started, a failure shown.
            EXPECT_TRUE(tls.requestLines().isEmpty());
            EXPECT_EQ(window->Lab_Exp->text(), refused);
            EXPECT_TRUE(started.isEmpty());
            EXPECT_FALSE(QFile::exists(saved("P.abcd")));
            EXPECT_FALSE(QFile::exists(saved("P.exe")));
            EXPECT_TRUE(window->isVisible());
            // The user may try again after a refusal.
            EXPECT_TRUE(window->QvBut_Update->isEnabled());
            EXPECT_TRUE(logs.isEmpty());
            clickWidget(window->QvBut_Close);
            break;
        case Started:
            EXPECT_EQ(tls.requestLines(), QList<QByteArray>({"GET /v2/P.abcd HTTP/1.1", "GET /v2/lib/x.dll HTTP/1.1"}));
            EXPECT_EQ(started, QStringList{saved("P.exe") + QLatin1Char('|') + window->savePath()});
            // The script runs in its own process and may finish after the run has ended, so its
            // marker is waited for. The line end comes from echo.
            EXPECT_TRUE(spinUntil([&marker] { return storedBytes(marker) == "started\n"; }));
            EXPECT_EQ(storedBytes(saved("lib/x.dll")), QByteArray("library"));
            // The update is logged once, and only when the program was started.
            EXPECT_EQ(logs, QStringList{QStringLiteral("更新系统。|6")});
            EXPECT_FALSE(window->isVisible());
            EXPECT_FALSE(login->isVisible());
            break;
        case StoredOnly:
            // Proves that the redirect was followed through the plain server; without it the case
            // would not test what it names.
            EXPECT_FALSE(plain.requestLines().isEmpty());
            EXPECT_EQ(storedBytes(saved("P.exe")), script);
            EXPECT_EQ(storedBytes(saved("lib/x.dll")), QByteArray("library"));
            EXPECT_TRUE(started.isEmpty());
            EXPECT_FALSE(QFile::exists(marker));
            EXPECT_EQ(window->Txt_UpList->toPlainText(), notStartedText(window->savePath()));
            EXPECT_EQ(window->Lab_Exp->text(), kNotStartedStatus);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(login->isVisible());
            clickWidget(window->QvBut_Close);
            break;
        }
        // After a start the window has closed itself; in the other cases the click above closed
        // it.
        EXPECT_FALSE(window->isVisible());
        // All cases store into the same folder, and the refused ones check that no P.exe exists.
        QFile::remove(saved("P.exe"));
        QFile::remove(saved("lib/x.dll"));
    }
}

} // namespace
