// The update check against a loopback server: the address it asks, byte for byte, and what each kind
// of answer leads to (a notice, or the update window with the list and the root).

#include "support/globals/TestMessageHandler.h"
#include "support/loopback/HttpTestServer.h"

#include "common/Gbk.h"
#include "services/UpdateCheck.h"
#include "services/ServiceWindows.h"
#include "widgets/WindowRegistry.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Stands in for the update window: records what the check hands it instead of showing anything.
class UpdataStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString RootURL MEMBER RootURL)

public:
    // One record for each exec() call, holding the text and root as they stood at that moment.
    struct Shown
    {
        QString text;
        QString root;
    };
    // Static because the registry's factory creates the window and the tests never hold the
    // instance. The list outlives each window, so it has to be cleared before every test and every
    // table case.
    static inline QList<Shown> shown;
    // Runs inside exec(), while the check that opened the window is still on the stack. That is
    // how a test can start a second check during the first.
    static inline std::function<void()> whileShown;

    // Invokable, so the text can be handed over by method name without knowing this class. It is
    // only stored here and reaches the record when exec() runs.
    Q_INVOKABLE void SetText(const QString &pstr) { m_text = pstr; }
    int exec() override
    {
        // The snapshot is taken here, so text and root must both be set before exec(); anything
        // set later is not recorded.
        shown << Shown{m_text, RootURL};
        if (whileShown)
            whileShown();
        return 0;
    }

    // Bound to the property of the same name, so setting that property by name writes straight
    // into this field.
    QString RootURL;

private:
    QString m_text;
};

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UpdataStandIn::shown.clear();
        UpdataStandIn::whileShown = nullptr;
        // Replaces whatever is registered under this name, so a check that opens the window gets
        // the recorder and no modal dialog blocks the test.
        WindowRegistry::Register(QStringLiteral("Frm_Updata"), [](QWidget *) -> QWidget * { return new UpdataStandIn; });
        facts.updateAddress = server.root() + QStringLiteral("/upd");
        // Both version fields hold 2.115, the number expected in the query and in the notices'
        // 【v2.115】.
        facts.version = 2.115;
        facts.programVersion = 2.115;
        facts.dbVersion = 1;
        facts.company = QStringLiteral("托尔瓦论坛");
        // The lambda reads the fixture's facts at each call, so a test may still change a field
        // after SetUp and the next check sees it.
        UpdateCheck::SetFactsSource([this] { return facts; });
    }

    void TearDown() override
    {
        // The source captured this fixture, so it has to go before the fixture is destroyed.
        UpdateCheck::SetFactsSource(nullptr);
        services::RegisterWindows();
    }

    HttpTestServer::Reply text(const QByteArray &body, int status = 200)
    {
        HttpTestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }

    HttpTestServer server;
    TestMessageHandler messages;
    UpdateFacts facts;
};

// The notice when the answer's first line gives no higher version than 2.115.
const QString kLatest = QStringLiteral("您使用的已经是最新版本。【v2.115】");

// The first line, up to CR LF, carries the version, and the rest is the list passed on unchanged,
// closing CR LF included. "2.2 new files" counts as 2.2, which is above 2.115, so the window
// opens; "2.1 old" is below it and gives the latest-version notice. An empty first line gives that
// notice too, but "2.2" without any CR LF ends in the address error. With status 404 even a
// well-formed newer list is refused.
TEST_F(UpdateCheckTest, AnswersLeadToTheirNoticeOrToTheWindow)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        int status;
        QString notice;     // empty: the window opens
        QString windowText; // the list the window gets
    };
    const QString upd = server.root() + QStringLiteral("/upd");
    const QString addressError = QStringLiteral("地址错误或网络连接错误\r\n【") + upd
                                 + QStringLiteral("】导致没有检测到更新文件，当前版本【v2.115】。");
    const QList<Case> cases = {
        {"newer with text", "2.2 new files\r\nP.abcd\r\nlib/x.dll\r\n", 200, QString(), QStringLiteral("P.abcd\r\nlib/x.dll\r\n")},
        {"GBK list", unicodeToGbk(QStringLiteral("3 说明\r\n文件/甲.abcd")), 200, QString(), QStringLiteral("文件/甲.abcd")},
        {"UTF-8 list", QStringLiteral("3\r\n文件/甲.abcd").toUtf8(), 200, QString(), QStringLiteral("文件/甲.abcd")},
        {"same version", "2.115\r\nP.abcd\r\n", 200, kLatest, QString()},
        {"older version", "2.1 old\r\nP.abcd\r\n", 200, kLatest, QString()},
        {"only CR LF", "\r\nP.abcd\r\n", 200, kLatest, QString()},
        {"one line without CR LF", "2.2", 200, addressError, QString()},
        {"empty answer", "", 200,
         QStringLiteral("在【") + upd + QStringLiteral("】上，没有检测到更新文件，当前版本【v2.115】。"), QString()},
        {"error page", "2.2\r\nP.abcd\r\n", 404, addressError, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so both records are emptied here; otherwise the counts
        // below would include earlier cases.
        messages.notices.clear();
        UpdataStandIn::shown.clear();
        server.route("/upd/updata.Asp", {text(c.reply, c.status)});
        // A fresh copy for each case, because the check takes the root by reference and can write
        // to it.
        QString root = upd;
        PublicFunction_Bas::CheckForUpdate(root);
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(messages.notices.isEmpty());
            // An assertion rather than an expectation, since indexing an empty list on the next
            // line would be invalid. A failure here ends the whole test, later cases included.
            ASSERT_EQ(UpdataStandIn::shown.size(), 1);
            EXPECT_EQ(UpdataStandIn::shown[0].text, c.windowText);
            EXPECT_EQ(UpdataStandIn::shown[0].root, upd);
        } else {
            EXPECT_TRUE(UpdataStandIn::shown.isEmpty());
            ASSERT_EQ(messages.notices.size(), 1);
            EXPECT_EQ(messages.notices[0].text, c.notice);
            EXPECT_EQ(messages.notices[0].kind, 2);
            EXPECT_TRUE(messages.notices[0].title.isEmpty());
        }
    }
}

TEST_F(UpdateCheckTest, SendsTheQuestionByteForByte)
{
    server.route("/upd/updata.Asp", {text("2.115\r\n")});
    // Changed from SetUp's 1 so that a fraction shows up in the query, as DB_Version_Asp=3.5.
    facts.dbVersion = 3.5;
    // A root with or without its closing "/" asks the same address.
    for (const char *folder : {"/upd", "/upd/"}) {
        SCOPED_TRACE(folder);
        QString root = server.root() + QString::fromLatin1(folder);
        PublicFunction_Bas::CheckForUpdate(root);
    }
    // The company name goes out as percent-encoded UTF-8: five characters of three bytes each make
    // fifteen escapes, the first being %E6%89%98.
    const QByteArray expected("GET /upd/updata.Asp?Version_Asp=2.115&DB_Version_Asp=3.5&Desig_Company_Asp="
                              "%E6%89%98%E5%B0%94%E7%93%A6%E8%AE%BA%E5%9D%9B HTTP/1.1");
    EXPECT_EQ(server.requestLines(), QList<QByteArray>({expected, expected}));
}

TEST(UpdateAddressTest, RootAndPathAreJoinedWithExactlyOneSlash)
{
    struct Case
    {
        const char *root;
        const char *path;
        const char *address;
    };
    const Case cases[] = {
        {"http://h/upd", "file.exe", "http://h/upd/file.exe"},
        {"http://h/upd/", "file.exe", "http://h/upd/file.exe"},
        {"http://h/upd", "/file.exe", "http://h/upd/file.exe"},
        {"http://h/upd/", "/file.exe", "http://h/upd/file.exe"},
        {"https://h:8443/a/b//", "//lib/x.dll", "https://h:8443/a/b/lib/x.dll"},
        {"http://h", "lib/子 目录/x.dll", "http://h/lib/子 目录/x.dll"},
        {"http://h/upd", "updata.Asp", "http://h/upd/updata.Asp"},
        {"http://h/upd/", "updata.Asp", "http://h/upd/updata.Asp"},
    };
    for (const Case &c : cases) {
        // The std::string in the middle is needed because two char pointers cannot be added.
        SCOPED_TRACE(c.root + std::string(" + ") + c.path);
        EXPECT_EQ(UpdateCheck::JoinAddress(QString::fromUtf8(c.root), QString::fromUtf8(c.path)), QString::fromUtf8(c.address));
    }
}

TEST_F(UpdateCheckTest, EmptyRootTakesTheDesignAddressAndNamesItInNotices)
{
    // 2.3 is above 2.115, so the window opens and the root it receives can be checked.
    server.route("/upd/updata.Asp", {text("2.3\r\nP.abcd\r\n")});
    QString root;
    PublicFunction_Bas::CheckForUpdate(root);
    // The empty root is filled in for the caller too, not just used for the request.
    EXPECT_EQ(root, facts.updateAddress);
    ASSERT_EQ(UpdataStandIn::shown.size(), 1);
    EXPECT_EQ(UpdataStandIn::shown[0].root, facts.updateAddress);

    // Another root is asked, yet the notices name the design information's address.
    server.route("/other/updata.Asp", {text("")});
    root = server.root() + QStringLiteral("/other");
    PublicFunction_Bas::CheckForUpdate(root);
    // The first check opened the window without a notice, so the single notice belongs to the
    // second check, whose answer was empty.
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].text.startsWith(QStringLiteral("在【") + facts.updateAddress + QStringLiteral("】上")));
}

TEST_F(UpdateCheckTest, RefusedConnectionGivesTheAddressError)
{
    // Held in an optional so the server can be destroyed in mid-test, which leaves an address that
    // was valid a moment ago.
    std::optional<HttpTestServer> gone(std::in_place);
    // Copied before the reset, as the server object can no longer be asked afterwards.
    const QString root0 = gone->root();
    gone.reset(); // nothing listens on its port now
    QString root = root0;
    PublicFunction_Bas::CheckForUpdate(root);
    ASSERT_EQ(messages.notices.size(), 1);
    // The request went to the closed server's root, yet the notice names the address from the
    // facts.
    EXPECT_TRUE(messages.notices[0].text.startsWith(QStringLiteral("地址错误或网络连接错误\r\n【") + facts.updateAddress));
}

TEST_F(UpdateCheckTest, CheckWhileOneRunsReturnsAtOnce)
{
    server.route("/upd/updata.Asp", {text("9\r\nP.abcd\r\n")});
    // If the nested call were not turned away, it would ask the server again, open another window
    // and re-enter this callback.
    UpdataStandIn::whileShown = [] {
        QString again;
        PublicFunction_Bas::CheckForUpdate(again);
        // An empty root is normally filled with the design address, so one that is still empty
        // shows the nested call returned before that step.
        EXPECT_TRUE(again.isEmpty());
    };
    QString root;
    PublicFunction_Bas::CheckForUpdate(root);
    // One request and one window in total, both from the outer check.
    EXPECT_EQ(server.requestLines().size(), 1);
    EXPECT_EQ(UpdataStandIn::shown.size(), 1);
    EXPECT_TRUE(messages.notices.isEmpty());
}

} // namespace

#include "UpdateCheckTest.moc"
