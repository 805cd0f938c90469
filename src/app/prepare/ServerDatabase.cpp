/*
 * Takes libpq connection texts apart and builds them again, asks for a password on the terminal,
 * and judges from its tables what a server database is used for. parseConnectionText fills the
 * options that connectionText writes out in the keyword/value form ServerSession::connect needs,
 * with the password passed separately. The session owns one libpq connection, and contents() needs
 * a successful connect() first.
 */
#include "app/prepare/ServerDatabase.h"

#include <QFile>

#include <libpq-fe.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

namespace prepare {

namespace {

// How many of the other tables a refusal names.
constexpr int kNamedTables = 5;

// Every table, view and foreign table of the database that is not the server's own or an
// extension's: the program's tables live in "public" (the program's functions in "korvane" are
// functions only).
const char *const kTablesQuery =
    "SELECT n.nspname, c.relname FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
    "AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%' "
    "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = 'pg_catalog.pg_class'::regclass "
    "AND d.objid = c.oid AND d.deptype = 'e') "
    "ORDER BY 1, 2";

bool needsQuotes(const QString &value)
{
    // libpq skips blanks after the equals sign, so an unquoted empty value would swallow the next
    // keyword=value pair.
    if (value.isEmpty())
        return true;
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

QString conninfoValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString quoted = value;
    // Backslashes go first, or those added before quotes would be doubled too: a'b\c becomes
    // 'a\'b\\c'.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString serverMessage(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

} // namespace

QString ConnectionOptions::value(const char *keyword) const
{
    // An option that is absent and one given as empty both come back empty; has() tells them
    // apart.
    for (const auto &[key, value] : items) {
        if (key == keyword)
            return value;
    }
    return QString();
}

bool ConnectionOptions::has(const char *keyword) const
{
    for (const auto &item : items) {
        if (item.first == keyword)
            return true;
    }
    return false;
}

bool parseConnectionText(const QString &text, ConnectionOptions *options, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(text.toUtf8().constData(), &message);
    // A null result without a message means libpq ran out of memory. The caller's options are left
    // untouched on failure.
    if (!parsed) {
        *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("内存不足");
        PQfreemem(message);
        return false;
    }
    options->items.clear();
    // The array lists every keyword libpq knows and ends at a null keyword; a null value marks an
    // option the text did not give.
    for (PQconninfoOption *o = parsed; o->keyword; ++o) {
        if (o->val)
            options->items.append({QByteArray(o->keyword), QString::fromUtf8(o->val)});
    }
    PQconninfoFree(parsed);
    return true;
}

QString connectionText(const ConnectionOptions &options, const QString &password)
{
    QStringList parts;
    for (const auto &[key, value] : options.items) {
        // A password among the options is dropped, so only the one passed in can appear; a caller
        // that wants to keep the old one must pass it.
        if (key != "password")
            parts << QString::fromLatin1(key) + QLatin1Char('=') + conninfoValue(value);
    }
    if (!password.isEmpty())
        parts << QStringLiteral("password=") + conninfoValue(password);
    return parts.join(QLatin1Char(' '));
}

QString promptPassword(const QString &prompt)
{
    // The controlling terminal is reached even when standard input or output is redirected.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QFile tty;
    // The descriptor stays ours because the terminal calls below use it directly, so it is closed
    // by hand on both paths.
    if (!tty.open(fd, QIODevice::ReadWrite, QFile::DontCloseHandle)) {
        ::close(fd);
        return QString();
    }
    tty.write(prompt.toUtf8());
    tty.flush();
    termios saved{};
    const bool terminal = tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // With ECHO off, ECHONL still shows the Enter key's line break, so later output starts on
        // a new line.
        quiet.c_lflag |= ECHONL;
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray line = tty.readLine();
    // The terminal keeps its settings after the program ends, so echo must be restored before the
    // descriptor is closed.
    if (terminal)
        tcsetattr(fd, TCSAFLUSH, &saved);
    tty.close();
    ::close(fd);
    // Only the line ending is removed; spaces may belong to the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

ServerSession::~ServerSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool ServerSession::connect(const QString &text, QString *error, bool *needsPassword)
{
    if (m_conn)
        PQfinish(m_conn);
    // The last setting of a keyword wins, so names and messages arrive as UTF-8 whatever the text
    // asks for. The suffix fits only the keyword/value form, not a URI.
    m_conn = PQconnectdb((text + QStringLiteral(" client_encoding=UTF8")).toUtf8().constData());
    if (PQstatus(m_conn) == CONNECTION_OK)
        return true;
    *error = serverMessage(m_conn);
    *needsPassword = PQconnectionNeedsPassword(m_conn) != 0;
    // libpq needs a failed connection finished as well, but only after its message has been read.
    // The null pointer then keeps the destructor from freeing it twice.
    PQfinish(m_conn);
    m_conn = nullptr;
    return false;
}

bool ServerSession::usedPasswordFile(const QString &givenPassword) const
{
    // libpq reports only that a password was used; the empty givenPassword shows that it did not
    // come from the caller.
    return m_conn && givenPassword.isEmpty() && PQconnectionUsedPassword(m_conn) != 0;
}

bool ServerSession::contents(DatabaseContents *contents, QString *error)
{
    PGresult *result = PQexec(m_conn, kTablesQuery);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        return false;
    }
    bool systemTables = false;
    QStringList others;
    for (int row = 0; row < PQntuples(result); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(result, row, 0));
        const QString name = QString::fromUtf8(PQgetvalue(result, row, 1));
        // The program finds its tables in "public" whatever the case of their names.
        if (schema == QLatin1String("public") && name.compare(QLatin1String("TSysTables"), Qt::CaseInsensitive) == 0)
            systemTables = true;
        else
            others << schema + QLatin1Char('.') + name;
    }
    PQclear(result);
    // Seven other tables give five names and an ellipsis.
    contents->otherTables = others.mid(0, kNamedTables);
    if (others.size() > kNamedTables)
        contents->otherTables << QStringLiteral("…");
    // The system tables decide first, so a database that holds them counts as prepared even with
    // other tables beside them. A TSysTables in another schema is just one of the others.
    if (systemTables)
        contents->state = DatabaseState::Prepared;
    else if (!others.isEmpty())
        contents->state = DatabaseState::Foreign;
    else
        contents->state = DatabaseState::Empty;
    return true;
}

} // namespace prepare
