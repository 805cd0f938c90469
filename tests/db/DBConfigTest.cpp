/*
 * Tests where the database settings come from and what happens when they cannot be used.
 * ReadDBConfig takes cipher text from DBConfig.ini in the KORVANE_HOME folder or, when
 * AutoDataPath is on and an update address is set, from that server over HTTPS; the deciphered
 * items then fill the connection, type, server and name of a DB_Base_cls. The fixtures give each
 * test its own home folder, collect the messages shown and, for downloads, run servers on the
 * loopback address. Further tests cover the description of a connection, the size limit, the
 * update settings and a start-up with an unusable file.
 */
#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "base/UpData_Cls.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DBConfig.h"
#include "db/WebRequest.h"

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "support/loopback/TlsTestServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

const QString kPassPhrase = QStringLiteral("4PWT8BHD2");

// Makes the input for the reader under test. Another pass phrase gives text of the same form that
// does not decipher to settings.
QString encipher(const QString &plain, const QString &pass = kPassPhrase)
{
    MEncACS_cls cipher;
    return cipher.EncodeStr(plain, pass);
}

// A one-request HTTP server on the loopback address: it answers the first request with the given
// status and body and remembers the request line.
class OneShotHttpServer
{
public:
    OneShotHttpServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so bind picks a free one and getsockname then writes it back into
        // address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The calls depend on each other and stop at the first that fails. ADD_FAILURE reports it
        // because a constructor cannot use the ASSERT macros, which return a value-less result.
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback server";
        m_port = ntohs(address.sin_port);
        // Started after listen, since serve() works on the listening socket. A client that
        // connects before accept is reached waits in the queue.
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotHttpServer()
    {
        ::shutdown(m_listener, SHUT_RDWR); // wakes a pending accept when no request came
        // The thread must have ended before the socket is closed and the members it uses are
        // destroyed.
        m_thread.join();
        ::close(m_listener);
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }
    // Read after the request has been answered (the client call has returned).
    QByteArray requestLine() const { return m_requestLine; }

private:
    void serve()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        // Reached when the destructor shuts the socket down without a request; the request line
        // then stays empty.
        if (client < 0)
            return;
        QByteArray request;
        char buffer[1024];
        // The request can arrive in several pieces, so reading goes on until the blank line that
        // ends the headers, or until the client closes.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        m_requestLine = request.left(request.indexOf("\r\n"));
        // Content-Length tells the client where the body ends, and Connection: close that no
        // second request will be answered here.
        const QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: "
                                    + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        ::send(client, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
        ::close(client);
    }

    int m_status;
    QByteArray m_body;
    int m_listener = -1;
    quint16 m_port = 0;
    QByteArray m_requestLine;
    std::thread m_thread;
};

class DBConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Kept so that TearDown can put the value back; the variable is shared by the whole
        // process.
        previousHome = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", home.path().toLocal8Bit());
        qputenv("no_proxy", "127.0.0.1"); // the test server is never reached through a proxy
    }
    void TearDown() override { qputenv("KORVANE_HOME", previousHome); }

    void writeHomeFile(const char *name, const QByteArray &content)
    {
        // A failed ASSERT leaves this helper alone, and the calling test continues with the
        // failure recorded.
        QFile file(home.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // What a call of ReadDBConfig leaves behind: connection is its return value, the other three
    // are read from the database object. The tables and read() fill it by position, so the order
    // of the members counts.
    struct Outcome
    {
        QString connection;
        qint32 type;
        QString server;
        QString name;
    };
    // Reads the settings into a fresh database object.
    Outcome read(const UpData_Cls &settings = UpData_Cls(), QString *problem = nullptr)
    {
        DB_Base_cls db;
        // These two values are the defaults that expectDefaults looks for; settings that do not
        // name a folder or file must leave them alone.
        db.setDB_Server_str(QStringLiteral("home"));
        db.setDB_Name_str(QStringLiteral("RVDDBase.db"));
        const QString connection = DBConfig::ReadDBConfig(db, settings, problem);
        return {connection, db.DB_ISType_, db.DB_Server_str(), db.DB_Name_str()};
    }
    static void expectDefaults(const Outcome &o)
    {
        EXPECT_TRUE(o.connection.isEmpty());
        EXPECT_EQ(o.type, 1);
        EXPECT_EQ(o.server, QLatin1String("home"));
        EXPECT_EQ(o.name, QLatin1String("RVDDBase.db"));
    }

    QTemporaryDir home;
    QByteArray previousHome;
    TestMessageHandler messages;
};

TEST_F(DBConfigTest, LocalFileSettingsAreApplied)
{
    // Items are separated by ^; and their keys are found regardless of case and blanks. The first
    // = ends the key, so a connection may hold further = and ; characters. DBPath is split at its
    // last separator into folder and file name, with either kind of slash; for type 3 the name
    // keeps its default. A type that is not a number leaves type 1, and an item without = is
    // passed over.
    const struct
    {
        const char *what;
        QString plain;
        Outcome expected;
    } cases[] = {
        {"file database in a folder", QStringLiteral("DBType=1^;DBPath=D:\\数据\\帐套\\RVD.mdb^;"),
         {QString(), 1, QStringLiteral("D:\\数据\\帐套"), QStringLiteral("RVD.mdb")}},
        {"folder path on this machine", QStringLiteral(" dbpath = /srv/korvane/R.db "),
         {QString(), 1, QStringLiteral("/srv/korvane"), QStringLiteral("R.db")}},
        {"server connection kept whole", QStringLiteral("DBTYPE=2^;DBConnection= host=db port=5432 options='-c a=b;c' "),
         {QStringLiteral("host=db port=5432 options='-c a=b;c'"), 2, QStringLiteral("home"),
          QStringLiteral("RVDDBase.db")}},
        {"item without = between valid items", QStringLiteral("DBType=1^;no item here^;DBPath=C:\\a\\b.db"),
         {QString(), 1, QStringLiteral("C:\\a"), QStringLiteral("b.db")}},
        {"type that is not a number", QStringLiteral("DBType=abc^;DBConnection=x=1"),
         {QStringLiteral("x=1"), 1, QStringLiteral("home"), QStringLiteral("RVDDBase.db")}},
        {"server type leaves the name", QStringLiteral("DBType=3^;DBPath=E:\\share\\^;DBConnection=c"),
         {QStringLiteral("c"), 3, QStringLiteral("E:\\share"), QStringLiteral("RVDDBase.db")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeHomeFile("DBConfig.ini", encipher(c.plain).toLatin1());
        const Outcome o = read();
        EXPECT_EQ(o.connection, c.expected.connection);
        // C interfaces read a text up to its first zero character, so one inside the connection
        // would cut it short.
        EXPECT_FALSE(o.connection.contains(QChar(u'\0')));
        EXPECT_EQ(o.type, c.expected.type);
        EXPECT_EQ(o.server, c.expected.server);
        EXPECT_EQ(o.name, c.expected.name);
    }
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(DBConfigTest, CipherTextMayBeSplitOverLinesAndCommas)
{
    const QString plain = QStringLiteral("DBType=2^;DBConnection=host=a dbname=b");
    QString text = encipher(plain);
    // Each insertion moves the text behind it, so position 40 is character 38 of the original
    // cipher text and position 50 is character 47.
    text.insert(7, QStringLiteral("\r\n"));
    text.insert(40, QStringLiteral(","));
    text.insert(50, QStringLiteral("\n"));
    writeHomeFile("DBConfig.ini", text.toLatin1());
    EXPECT_EQ(read().connection, QLatin1String("host=a dbname=b"));
    EXPECT_EQ(PublicFunction_Bas::ReadCipherConfig(home.filePath(QStringLiteral("DBConfig.ini"))), plain);
}

// Unusable files leave the defaults. One that is there but gives no settings is reported once,
// by name, and the same text is handed back for the log; a missing or empty file is no fault.
TEST_F(DBConfigTest, UnusableFilesChangeNothing)
{
    // The 30 hex digits of "incomplete blocks" make 15 bytes, which do not fill whole cipher
    // blocks. The last two cases have the right form and fail later: one does not decipher with
    // the expected pass phrase, the other deciphers but names none of the known keys.
    const struct
    {
        const char *what;
        bool write;
        QByteArray content;
        bool reported;
    } cases[] = {
        {"missing file", false, QByteArray(), false},
        {"empty file", true, QByteArray(), false},
        {"no hex digits", true, QByteArray("xyz-tuv, ghijk"), true},
        {"incomplete blocks", true, QByteArray("00112233445566778899AABBCCDDEE"), true},
        {"another pass phrase", true, encipher(QStringLiteral("DBType=2^;DBConnection=x"), QStringLiteral("other")).toLatin1(),
         true},
        {"no known key", true, encipher(QStringLiteral("Other=1^;More=2")).toLatin1(), true},
    };
    const QString path = home.filePath(QStringLiteral("DBConfig.ini"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture collects messages over the whole test, so the list is emptied to count those
        // of this case alone.
        messages.questions.clear();
        QFile::remove(path);
        if (c.write)
            writeHomeFile("DBConfig.ini", c.content);
        QString problem;
        expectDefaults(read(UpData_Cls(), &problem));
        const QList<TestMessageHandler::Question> boxes = messages.questions;
        // The ASSERT protects the calls of front() below, which need a message in the list.
        ASSERT_EQ(boxes.size(), c.reported ? 1 : 0);
        EXPECT_EQ(problem, c.reported ? boxes.front().prompt : QString());
        if (c.reported) {
            EXPECT_TRUE(boxes.front().prompt.contains(QDir::toNativeSeparators(path))) << boxes.front().prompt.toStdString();
            EXPECT_EQ(boxes.front().style, 48);
        }
    }
}

TEST_F(DBConfigTest, KeyGivenTwiceIsAnError)
{
    // Keys are compared without regard to case, so these are the same key twice. The error leaves
    // ReadDBConfig as an exception, unlike an unusable file, which ends in a message and the
    // defaults.
    writeHomeFile("DBConfig.ini", encipher(QStringLiteral("DBType=2^;dbtype=1^;DBConnection=x")).toLatin1());
    try {
        read();
        ADD_FAILURE() << "no error";
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Number, 457);
    }
}

TEST_F(DBConfigTest, DownloadAddressIsBesideTheUpdateAddress)
{
    // The page name updata.Asp is dropped and the file name put in its place. An address without
    // that page is kept whole, so one that ends in soft without a slash runs on as
    // softDBConfig.ini.
    const struct
    {
        const char *update;
        const char *prefix;
    } cases[] = {
        {"http://host/soft/updata.Asp", "http://host/soft/DBConfig.ini?RT="},
        {"http://host/soft/", "http://host/soft/DBConfig.ini?RT="},
        {"http://host/soft", "http://host/softDBConfig.ini?RT="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.update);
        const QString address = DBConfig::DownloadAddress(QString::fromLatin1(c.update));
        EXPECT_TRUE(address.startsWith(QLatin1String(c.prefix))) << address.toStdString();
        // Something has to follow RT= in the address.
        EXPECT_GT(address.size(), qsizetype(qstrlen(c.prefix)));
        // A blank would end the address early in the request line.
        EXPECT_FALSE(address.contains(QLatin1Char(' ')));
    }
}

// The update server's settings over HTTPS, its certificate issued by an authority the test trusts.
class DBConfigDownloadTest : public DBConfigTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the certificate file is written into its home
        // folder.
        DBConfigTest::SetUp();
        QFile file(home.filePath(QStringLiteral("test-authority.pem")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(authority.certificate());
        // Closing writes the buffered certificate to disk before the path is handed over.
        file.close();
        SetTrustedAuthoritiesFile(QFile::encodeName(file.fileName()));
    }
    void TearDown() override
    {
        // The setting lives outside the fixture, so an empty name takes the test authority out of
        // use for later tests.
        SetTrustedAuthoritiesFile(QByteArray());
        DBConfigTest::TearDown();
    }
    static UpData_Cls autoSettings(const QString &updateAddress)
    {
        UpData_Cls settings;
        settings.UpdataURL = updateAddress;
        settings.AutoDataPath = true;
        return settings;
    }

    // Certificates it issues are accepted, because its own certificate is in the trusted file. A
    // self-signed one does not come from it.
    TestCertificateAuthority authority;
    // The two settings differ in type and connection, so the outcome shows which source was read:
    // 3 and "local" for the file, 2 and "host=remote" for the server.
    const QString local = QStringLiteral("DBType=3^;DBConnection=local");
    const QByteArray served = encipher(QStringLiteral("DBType=2^;DBConnection=host=remote")).toLatin1();
};

TEST_F(DBConfigDownloadTest, DownloadedSettingsAreUsedOnlyWhenTheTransferSucceeded)
{
    // A local file that must not be read while the update server is asked.
    writeHomeFile("DBConfig.ini", encipher(local).toLatin1());
    // Without a route the server has no such page, and that case stays silent; an answer that
    // arrived but gives no settings is reported. In both cases the defaults stay, and type 1
    // instead of 3 shows that the local file was not used as a substitute.
    const struct
    {
        const char *what;
        bool routed;
        QByteArray body;
        QString connection;
        qint32 type;
        bool reported; // an answer that came but gives no settings
    } cases[] = {
        {"status 200", true, served, QStringLiteral("host=remote"), 2, false},
        {"not found page", false, served, QString(), 1, false},
        {"an answer that is no cipher text", true, QByteArray("<html>hi</html>"), QString(), 1, true},
        {"an answer without the settings", true, encipher(QStringLiteral("Welcome=1^;page")).toLatin1(), QString(), 1,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.questions.clear();
        // The certificate names the loopback address that the client asks for, so the connection
        // itself is accepted in these cases.
        TlsTestServer server(authority.issue("IP:127.0.0.1"));
        if (c.routed)
            server.route("/soft/DBConfig.ini", c.body);
        const Outcome o = read(autoSettings(server.root() + QStringLiteral("/soft/updata.Asp")));
        EXPECT_EQ(o.connection, c.connection);
        EXPECT_EQ(o.type, c.type);
        // One request per reading; the ASSERT also secures the front() that follows.
        ASSERT_EQ(server.requestLines().size(), 1);
        EXPECT_TRUE(server.requestLines().front().startsWith("GET /soft/DBConfig.ini?RT="))
            << server.requestLines().front().data();
        const QList<TestMessageHandler::Question> boxes = messages.questions;
        ASSERT_EQ(boxes.size(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_TRUE(boxes.front().prompt.contains(server.root() + QStringLiteral("/soft/DBConfig.ini")))
                << boxes.front().prompt.toStdString();
        }
    }
    messages.questions.clear();

    // Nobody listening: the defaults stay, without an error.
    quint16 port = 0;
    {
        // This server exists just to obtain a port that was free a moment ago. Its destructor
        // wakes the waiting accept, and after the block the port has no listener.
        OneShotHttpServer closed(200, QByteArray());
        // With an empty path the address ends in the port, which is the part behind the last
        // colon.
        port = quint16(closed.url("").section(QLatin1Char(':'), -1).toUInt());
    }
    expectDefaults(read(autoSettings(QStringLiteral("https://127.0.0.1:%1/soft/").arg(port))));
    EXPECT_TRUE(messages.questions.isEmpty());

    // An empty update address, or the switch off, reads the local file.
    UpData_Cls settings = autoSettings(QString());
    EXPECT_EQ(read(settings).connection, QLatin1String("local"));
    settings.UpdataURL = QStringLiteral("https://127.0.0.1:%1/soft/").arg(port);
    // The address still leads to the closed port, so a download attempt would give the defaults;
    // "local" shows that the switch alone decides.
    settings.AutoDataPath = false;
    EXPECT_EQ(read(settings).connection, QLatin1String("local"));
    EXPECT_TRUE(messages.questions.isEmpty());
}

// A forged settings file could point the workstation at another server: over plain HTTP (also
// through a redirect) or from a server whose certificate is refused, nothing is taken, the user is
// told in one message, and the program folder's file is kept.
TEST_F(DBConfigDownloadTest, PlainHttpOrARefusedCertificateKeepsTheLocalFile)
{
    enum Server { PlainHttp, SelfSigned, OtherHost, RedirectedToHttp };
    // told is a part of the expected message: the first text says that the address is not HTTPS,
    // the second that the certificate did not pass the check.
    const struct
    {
        const char *what;
        Server server;
        bool localFile;
        const char *told;
    } cases[] = {
        {"plain HTTP", PlainHttp, true, "不是 HTTPS 地址"},
        {"plain HTTP, no local file", PlainHttp, false, "不是 HTTPS 地址"},
        {"self-signed certificate", SelfSigned, true, "证书未通过检查"},
        {"certificate of another host", OtherHost, true, "证书未通过检查"},
        {"certificate of another host, no local file", OtherHost, false, "证书未通过检查"},
        {"redirected to plain HTTP", RedirectedToHttp, true, "不是 HTTPS 地址"},
    };
    const QString localPath = QDir::toNativeSeparators(home.filePath(QStringLiteral("DBConfig.ini")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.questions.clear();
        QFile::remove(localPath);
        if (c.localFile)
            writeHomeFile("DBConfig.ini", encipher(local).toLatin1());
        // Offers valid settings over plain HTTP, so a request that did reach it would show in the
        // outcome as well as in its request lines.
        TlsTestServer plain;
        plain.route("/soft/DBConfig.ini", served);
        // The self-signed certificate names the right address but has no trusted issuer; the one
        // for OtherHost has a trusted issuer but names another host. The remaining cases get a
        // valid certificate.
        const TestCertificate identity = c.server == SelfSigned  ? TestCertificateAuthority::selfSigned("IP:127.0.0.1")
                                         : c.server == OtherHost ? authority.issue("DNS:update.example")
                                                                 : authority.issue("IP:127.0.0.1");
        TlsTestServer tls(identity);
        // Takes effect in the RedirectedToHttp case, where the certificate is accepted and the
        // request is sent. The new address must then be refused before it is asked.
        tls.redirect("/soft/DBConfig.ini", plain.root().toUtf8() + "/soft/DBConfig.ini");
        const QString root = c.server == PlainHttp ? plain.root() : tls.root();

        QString problem;
        const Outcome o = read(autoSettings(root + QStringLiteral("/soft/updata.Asp")), &problem);
        if (c.localFile) {
            EXPECT_EQ(o.connection, QLatin1String("local"));
            EXPECT_EQ(o.type, 3);
        } else {
            expectDefaults(o);
        }
        // The address has to be refused before a connection is made, because even an unused answer
        // would mean that the plain server had been asked. front() is evaluated when the check
        // fails, and then the list has an entry.
        EXPECT_TRUE(plain.requestLines().isEmpty()) << plain.requestLines().front().data();
        const QList<TestMessageHandler::Question> boxes = messages.questions;
        ASSERT_EQ(boxes.size(), 1);
        const QString told = boxes.front().prompt;
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        EXPECT_TRUE(told.contains(root + QStringLiteral("/soft/DBConfig.ini"))) << told.toStdString();
        // The message also tells what is used instead: the path of the local file or, without one,
        // the default database.
        EXPECT_TRUE(told.contains(c.localFile ? localPath : QStringLiteral("默认数据库"))) << told.toStdString();
        EXPECT_EQ(problem, told);
    }
}

// What the program tells of its database never holds the password.
TEST(DBConfigDescription, NamesTheDatabaseWithoutThePassword)
{
    // For type 2 the password item is taken out with its value, also when the value is quoted and
    // holds an escaped quote, or has blanks around the equals sign. "passworder" is the value of
    // user and stays. In the address form the part between the colon and the @ goes and the user
    // remains. For type 1 the description is the folder and file name, and the connection text is
    // not shown.
    const struct
    {
        int type;
        const char *connection;
        const char *described;
    } cases[] = {
        {2, "host=db port=5432 dbname=korvane user=k password=geheim", "host=db port=5432 dbname=korvane user=k"},
        {2, "password='a b\\' c' host=db dbname=korvane", "host=db dbname=korvane"},
        {2, "host=db PASSWORD = x dbname=korvane", "host=db dbname=korvane"},
        {2, "host=db dbname=korvane user=passworder", "host=db dbname=korvane user=passworder"},
        {2, "postgresql://k:geheim@db:5432/korvane", "postgresql://k@db:5432/korvane"},
        {1, "Data Source=/srv/ws\\RVDDBase.db;Database Password=57k86m", "/srv/ws/RVDDBase.db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connection);
        EXPECT_EQ(DBConfig::DescribeConnection(c.type, QStringLiteral("/srv/ws"), QStringLiteral("RVDDBase.db"),
                                               QString::fromUtf8(c.connection)),
                  QString::fromUtf8(c.described));
    }
}

TEST_F(DBConfigTest, CipherConfigAtAnHttpAddressIsDownloaded)
{
    const QString plain = QStringLiteral("DBType=2^;DBConnection=host=h");
    {
        // The server answers one request, so the second address below gets a server of its own.
        OneShotHttpServer server(200, encipher(plain).toLatin1());
        EXPECT_EQ(PublicFunction_Bas::ReadCipherConfig(server.url("/cfg/DBConfig.ini")), plain);
        EXPECT_TRUE(server.requestLine().startsWith("GET /cfg/DBConfig.ini?dt=")) << server.requestLine().data();
    }
    // The body is valid cipher text, so the status 404 is the sole reason for the empty result.
    OneShotHttpServer missing(404, encipher(plain).toLatin1());
    EXPECT_TRUE(PublicFunction_Bas::ReadCipherConfig(missing.url("/cfg/DBConfig.ini")).isEmpty());
}

// A settings file is a few hundred characters; a far larger one is neither read nor downloaded.
TEST_F(DBConfigTest, SettingsOfMoreThanOneMegabyteAreNotRead)
{
    const QString plain = QStringLiteral("DBType=2^;DBConnection=host=h");
    const QByteArray cipher = encipher(plain).toLatin1();
    // The limit itself is still accepted: within has exactly 1048576 bytes and beyond one more.
    const qsizetype limit = 1024 * 1024;
    // Line ends are dropped before deciphering: only the size tells the files apart.
    const QByteArray within = cipher + QByteArray(limit - cipher.size(), '\n');
    const QByteArray beyond = within + '\n';
    const QString local = home.filePath(QStringLiteral("DBConfig.ini"));

    writeHomeFile("DBConfig.ini", within);
    EXPECT_EQ(PublicFunction_Bas::ReadCipherConfig(local), plain);
    writeHomeFile("DBConfig.ini", beyond);
    EXPECT_TRUE(PublicFunction_Bas::ReadCipherConfig(local).isEmpty());
    messages.questions.clear();
    expectDefaults(read()); // a file that gives no settings, reported as such
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions.front().prompt.contains(QDir::toNativeSeparators(local)));
    // Removes the message of the call above, so the last check sees what the downloads add.
    messages.questions.clear();

    for (const QByteArray &body : {within, beyond}) {
        OneShotHttpServer server(200, body);
        EXPECT_EQ(PublicFunction_Bas::ReadCipherConfig(server.url("/cfg/DBConfig.ini")),
                  body.size() > limit ? QString() : plain);
    }
    // ReadCipherConfig reports an oversized text by an empty result alone; the message above came
    // from ReadDBConfig.
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(DBConfigTest, UpdateSettingsFile)
{
    // This file is plain text, and its items end with ^;^ instead of ^;. The keys are looked up in
    // a fixed order, UpURL, AutoUpAppl, AutoDBConnection, wherever they stand in the file. The
    // first one that is missing or unreadable ends the reading and the rest keep their defaults:
    // after AutoUpAppl=perhaps the address is kept, but AutoDBConnection=True is no longer taken.
    const struct
    {
        const char *what;
        const char *content; // null: no file
        const char *url;
        bool autoUpdate;
        bool autoDataPath;
    } cases[] = {
        {"no file", nullptr, "", false, false},
        {"as written", "UpURL=http://h/soft/updata.asp^;^AutoUpAppl=True^;^AutoDBConnection=False^;^\r\n",
         "http://h/soft/updata.asp", true, false},
        {"other order, more items, blanks", "Extra=1^;^ AutoDBConnection = true ^;^AutoUpAppl=False^;^UpURL= http://h/ ^;^",
         "http://h/", false, true},
        {"a comma is kept", "UpURL=http://h/a,b/^;^AutoUpAppl=True^;^AutoDBConnection=True^;^", "http://h/a,b/", true,
         true},
        {"unreadable flag stops the reading", "UpURL=http://h/^;^AutoUpAppl=perhaps^;^AutoDBConnection=True^;^",
         "http://h/", false, false},
        {"missing key stops the reading", "AutoUpAppl=True^;^AutoDBConnection=True^;^", "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file of the one before, which the "no file" case needs.
        QFile::remove(home.filePath(QStringLiteral("UpDataSetting.ini")));
        if (c.content)
            writeHomeFile("UpDataSetting.ini", QByteArray(c.content));
        UpData_Cls settings;
        settings.ReadSetting();
        EXPECT_EQ(settings.UpdataURL, QLatin1String(c.url));
        EXPECT_EQ(settings.AutoUpdate, c.autoUpdate);
        EXPECT_EQ(settings.AutoDataPath, c.autoDataPath);
    }
}

// Start-up with a settings file that cannot be deciphered: the default database opens, the user
// is told once which file was not used, and the error log keeps it.
class DBConfigFallbackTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // The old value is kept for TearDown before the variable leads to the temporary folder.
        previousHome = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("KORVANE_HOME", previousHome);
        GlobalsTest::TearDown();
    }

    QTemporaryDir home;
    QByteArray previousHome;
};

TEST_P(DBConfigFallbackTest, AnUndecipherableFileIsReportedOnceAndLoggedAndTheDefaultDatabaseOpens)
{
    const QString path = home.filePath(QStringLiteral("DBConfig.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The settings ask for type 2, so type 1 after opening shows that nothing of this text was
    // applied.
    file.write(encipher(QStringLiteral("DBType=2^;DBConnection=host=elsewhere"), QStringLiteral("wrong")).toLatin1());
    // The text may still be in the buffer of the QFile; closing puts it on disk before
    // OpenConnection reads it.
    file.close();
    TestMessageHandler messages;

    ASSERT_TRUE(gDBBase->OpenConnection());
    EXPECT_EQ(gDBBase->DB_ISType_, 1);
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), ado::adStateOpen);
    gDBBase->CloseConnection();
    ASSERT_TRUE(gDBBase->OpenConnection()); // the settings are read once: no second message or row

    const QList<TestMessageHandler::Question> boxes = messages.questions;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().prompt.contains(QDir::toNativeSeparators(path))) << boxes.front().prompt.toStdString();
    // Comparing the whole log shows that the second opening added no row, and that the row repeats
    // the message word for word before the place and the user.
    EXPECT_EQ(errorLogRows(), QStringList{boxes.front().prompt + QStringLiteral("|in [DBConfig:ReadDBConfig]|1|tester")});
}

KORVANE_INSTANTIATE_ON_SQLITE(DBConfigFallbackTest);

} // namespace
