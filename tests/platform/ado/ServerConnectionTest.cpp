#include "support/db/EngineTest.h"
#include "support/pg/PgTestDatabase.h"

#include "core/TrappedError.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/postgres/PostgresConnector.h"

#include <QRegularExpression>
#include <QSettings>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ado;
using ado::detail::PostgresConnector;

namespace {

constexpr qint32 hresult(quint32 value) { return static_cast<qint32>(value); }

// Sets the connect timeout setting for one test and removes it again.
class ConnectTimeoutSetting
{
public:
    explicit ConnectTimeoutSetting(int seconds) { settings().setValue(key(), seconds); }
    ~ConnectTimeoutSetting() { settings().remove(key()); }

private:
    static QSettings settings() { return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")); }
    static QString key() { return QStringLiteral("Database/ConnectTimeout"); }
};

// A TCP listener on the loopback address that accepts connections (the kernel completes them)
// but never says a word.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_socket, 4) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

QString option(const PostgresConnector &connector, const char *keyword)
{
    const qsizetype at = connector.keywords().indexOf(QByteArray(keyword));
    return at < 0 ? QStringLiteral("(none)") : QString::fromUtf8(connector.values().at(at));
}

TEST(PostgresConnectorTest, EveryConnectionGetsAConnectTimeoutAndUtf8)
{
    const struct
    {
        const char *text;
        int setting; // 0: not set
        int seconds;
        const char *timeoutOption;
    } cases[] = {
        {"host=db dbname=k", 0, 10, "10"},
        {"host=db dbname=k", 4, 4, "4"},
        {"host=db dbname=k connect_timeout=3", 4, 3, "3"},
        {"host=db connect_timeout=0 client_encoding=LATIN1", 0, 0, "0"}, // the caller's choice: no limit
        {"postgresql://db/k?connect_timeout=7&client_encoding=SQL_ASCII", 0, 7, "7"},
        {"postgresql://user@db:5433/k", 25, 25, "25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ConnectTimeoutSetting> setting;
        if (c.setting)
            setting.emplace(c.setting);
        const PostgresConnector connector(QString::fromUtf8(c.text));
        EXPECT_EQ(connector.timeoutSeconds(), c.seconds);
        EXPECT_EQ(option(connector, "connect_timeout"), QLatin1String(c.timeoutOption));
        EXPECT_EQ(option(connector, "client_encoding"), QLatin1String("UTF8"));
        EXPECT_EQ(option(connector, "host"), QLatin1String("db"));
    }
    const TrappedError e = trappedErrorOf([] { PostgresConnector(QStringLiteral("host=db dbname='k")); });
    EXPECT_EQ(e.HelpContext, 5003151);
}

TEST(PostgresConnectorTest, FailuresAreToldApartBySqlStateAndConnectionState)
{
    const struct
    {
        const char *sqlState;
        bool passwordNeeded;
        DbFault fault;
    } cases[] = {
        {"28P01", false, DbFault::LoginFailed},      // wrong password
        {"28000", false, DbFault::LoginFailed},      // unknown user, or no entry for this host
        {"42501", false, DbFault::LoginFailed},      // no right to connect to the database
        {"", true, DbFault::LoginFailed},            // asked for a password that was not given
        {"3D000", false, DbFault::FileMissing},      // no such database
        {"08006", false, DbFault::ConnectionFailed},
        {"08001", false, DbFault::ConnectionFailed},
        {"57P03", false, DbFault::ConnectionFailed}, // starting up
        {"53300", false, DbFault::ConnectionFailed}, // too many connections
        {"", false, DbFault::ConnectionFailed},      // no server reached: refused, no such host, timeout
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sqlState);
        EXPECT_EQ(PostgresConnector::connectionFault(QLatin1String(c.sqlState), c.passwordNeeded), c.fault);
    }
}

// Nothing listening at the address must not freeze the program: the attempt gives up after the
// connect timeout (of the setting here; the text names none).
TEST(ServerConnectionTest, ASilentServerIsGivenUpAfterTheConnectTimeout)
{
    const SilentServer server;
    const ConnectTimeoutSetting timeout(1);
    const QString text =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=k user=k sslmode=disable gssencmode=disable").arg(server.port());
    const TrappedError e = trappedErrorOf([&] { Connection::create()->Open(text); });
    EXPECT_EQ(e.Number, hresult(0x80004005));
    EXPECT_EQ(e.HelpContext, 5003151);
    // The server as the person knows it: host and port.
    EXPECT_TRUE(e.Description.contains(QStringLiteral("'127.0.0.1:%1'").arg(server.port()))) << e.Description.toStdString();
}

TEST(ServerConnectionTest, RefusalsAreReadableAndNameWhatFailed)
{
    KORVANE_REQUIRE_PG_SERVER();
    const TrappedError e = trappedErrorOf(
        [] { Connection::create()->Open(pgTestServer() + QStringLiteral(" dbname=korvane_no_such_database")); });
    EXPECT_EQ(e.HelpContext, 5003024);
    EXPECT_TRUE(e.Description.startsWith(QLatin1String("Could not find file 'korvane_no_such_database'.")))
        << e.Description.toStdString();
    // The SQLSTATE and the server's source location serve the classification, not the reader.
    EXPECT_FALSE(e.Description.contains(QLatin1String("3D000"))) << e.Description.toStdString();
    EXPECT_FALSE(e.Description.contains(QRegularExpression(QStringLiteral("\\.c:\\d+")))) << e.Description.toStdString();
}

// Whatever the caller's text or the server's defaults say, the engine talks UTF-8 with standard
// strings (backslashes are plain characters in literals).
TEST(ServerConnectionTest, AFreshConnectionUsesStandardStringsAndUtf8)
{
    KORVANE_REQUIRE_PG_SERVER();
    PgTestDatabase database;
    ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();
    const ConnectionPtr c = Connection::create();
    c->Open(database.connectionString()
            + QStringLiteral(" client_encoding=LATIN1 options='-c standard_conforming_strings=off'"));
    EXPECT_EQ(c->Execute(QStringLiteral("SHOW standard_conforming_strings"))->Field(0).Value().toString(), "on");
    EXPECT_EQ(c->Execute(QStringLiteral("SHOW client_encoding"))->Field(0).Value().toString(), "UTF8");
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT length('a\\b')"))->Field(0).Value().toInt(), 3);
    c->Close();
}

// A session the server ends (stopped, restarted, the session killed) is told as the server's loss,
// naming its host and port, at every use until the connection is opened again; then it works.
TEST(ServerConnectionTest, ASessionTheServerEndsIsToldAsItsLossUntilOpenedAgain)
{
    KORVANE_REQUIRE_PG_SERVER();
    PgTestDatabase database;
    ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();
    const QString text = database.connectionString();
    const QRegularExpression host(QStringLiteral("host='?([^' ]+)")), port(QStringLiteral("port='?(\\d+)"));
    const QString server = host.match(text).captured(1) + QLatin1Char(':') + port.match(text).captured(1);
    const ConnectionPtr c = Connection::create();
    c->Open(text);
    c->BeginTrans();
    const int pid = c->Execute(QStringLiteral("SELECT pg_backend_pid()"))->Field(0).Value().toInt();
    const ConnectionPtr other = Connection::create();
    other->Open(text);
    other->Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    other->Close();

    for (const char *use : {"first", "second"}) {
        SCOPED_TRACE(use);
        const TrappedError e = trappedErrorOf([&] { c->Execute(QStringLiteral("SELECT 1")); });
        EXPECT_EQ(e.HelpContext, 5003151);
        EXPECT_TRUE(e.Description.contains(QLatin1Char('\'') + server + QLatin1Char('\''))) << e.Description.toStdString();
    }
    EXPECT_EQ(c->State(), adStateClosed);
    c->Open();
    EXPECT_FALSE(c->inTransaction()) << "the transaction went with the session";
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT 1"))->Field(0).Value().toInt(), 1);
    c->Close();
}

// A broken reference is told apart by the table the statement changes, not by the message.
TEST(ServerConnectionTest, BrokenReferencesAreToldApartByTheChangedTable)
{
    KORVANE_REQUIRE_PG_SERVER();
    PgTestDatabase database;
    ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();
    const ConnectionPtr c = Connection::create();
    c->Open(database.connectionString());
    c->Execute(QStringLiteral("CREATE TABLE Parent (ID INTEGER PRIMARY KEY, Name VarWChar(20))"));
    c->Execute(QStringLiteral("CREATE TABLE Child (ID INTEGER PRIMARY KEY, ParentID Integer REFERENCES Parent (ID))"));
    c->Execute(QStringLiteral("INSERT INTO Parent (ID, Name) VALUES (1, 'a')"));
    c->Execute(QStringLiteral("INSERT INTO Child (ID, ParentID) VALUES (1, 1)"));
    const struct
    {
        const char *sql;
        qint32 helpContext;
    } cases[] = {
        {"INSERT INTO Child (ID, ParentID) VALUES (2, 9)", 5003201},
        {"UPDATE [Child] SET ParentID = 9", 5003201},
        {"UPDATE public.Parent SET ID = 5 WHERE ID = 1", 5003200},
        {"UPDATE Parent SET ID = 5 WHERE ID = 1", 5003200},
        {"DELETE FROM Parent", 5003200},
    };
    for (const auto &fault : cases) {
        SCOPED_TRACE(fault.sql);
        EXPECT_EQ(trappedErrorOf([&] { c->Execute(QString::fromUtf8(fault.sql)); }).HelpContext, fault.helpContext);
    }
    const TrappedError missing = trappedErrorOf([&] { c->Execute(QStringLiteral("SELECT * FROM Parent, Nowhere")); });
    EXPECT_EQ(missing.HelpContext, 5003011);
    EXPECT_TRUE(missing.Description.contains(QLatin1String("'nowhere'"), Qt::CaseInsensitive))
        << missing.Description.toStdString();
    c->Close();
}

} // namespace
