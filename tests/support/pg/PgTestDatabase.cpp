#include "support/pg/PgTestDatabase.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QUuid>

#include <libpq-fe.h>

#include <memory>

namespace {

struct ConnCloser
{
    void operator()(PGconn *conn) const { PQfinish(conn); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnCloser>;

struct ResultClearer
{
    void operator()(PGresult *res) const { PQclear(res); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultClearer>;

QString quotedValue(const char *value)
{
    QString text = QString::fromUtf8(value);
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// `server` with its dbname replaced; empty when it cannot be parsed.
QString withDatabase(const QString &server, const QString &dbname, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(server.toUtf8().constData(), &message);
    if (!options) {
        *error = QStringLiteral("KORVANE_PG_TEST cannot be read: ") + QString::fromUtf8(message ? message : "");
        PQfreemem(message);
        return QString();
    }
    QStringList parts;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "dbname") != 0 && o->val)
            parts << QString::fromUtf8(o->keyword) + QLatin1Char('=') + quotedValue(o->val);
    }
    PQconninfoFree(options);
    parts << QStringLiteral("dbname=") + quotedValue(dbname.toUtf8().constData());
    return parts.join(QLatin1Char(' '));
}

// Runs one statement on the server's own database; the error text, or empty.
QString runOnServer(const QString &sql)
{
    ConnPtr conn(PQconnectdb(pgTestServer().toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        return QString::fromUtf8(PQerrorMessage(conn.get())).trimmed();
    ResultPtr res(PQexec(conn.get(), sql.toUtf8().constData()));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
        return QString::fromUtf8(PQresultErrorMessage(res.get())).trimmed();
    return QString();
}

// True when the query ran and its first value is the text `expected`.
bool firstValueIs(PGconn *conn, const char *query, const QByteArray &parameter, const char *expected)
{
    const char *values[] = {parameter.constData()};
    ResultPtr res(PQexecParams(conn, query, 1, nullptr, values, nullptr, nullptr, 0));
    return PQresultStatus(res.get()) == PGRES_TUPLES_OK && PQntuples(res.get()) > 0 &&
           qstrcmp(PQgetvalue(res.get(), 0, 0), expected) == 0;
}

// Drops the database. The program keeps the server sessions it closed for its next open, still
// connected to the database; the drop's FORCE ends them, but then looks again for them only after
// a tenth of a second. So they are ended first, and the drop follows as soon as they are gone.
void dropDatabase(const QString &name)
{
    ConnPtr conn(PQconnectdb(pgTestServer().toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        return;
    const QByteArray database = name.toUtf8();
    const bool ended = firstValueIs(conn.get(),
                                    "SELECT bool_and(pg_terminate_backend(pid)) IS NOT FALSE FROM pg_stat_activity "
                                    "WHERE datname = $1 AND pid <> pg_backend_pid()",
                                    database, "t");
    // Each look is a round trip to the server; a session ends within a few of them.
    const QDeadlineTimer deadline(5000);
    while (ended && !deadline.hasExpired() &&
           !firstValueIs(conn.get(), "SELECT count(*) FROM pg_stat_activity WHERE datname = $1", database, "0")) {
    }
    // FORCE ends connections a failed test left open.
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name);
    ResultPtr dropped(PQexec(conn.get(), drop.toUtf8().constData()));
}

} // namespace

QString pgTestServer()
{
    return qEnvironmentVariable("KORVANE_PG_TEST").trimmed();
}

bool pgTestServerRequired()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

PgTestDatabase::PgTestDatabase()
{
    if (pgTestServer().isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server (KORVANE_PG_TEST is not set)");
        return;
    }
    const QString name = QStringLiteral("korvane_test_") + QUuid::createUuid().toString(QUuid::Id128);
    m_connectionString = withDatabase(pgTestServer(), name, &m_error);
    if (!m_error.isEmpty())
        return;
    m_error = runOnServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE korvane_template STRATEGY FILE_COPY").arg(name));
    if (m_error.isEmpty())
        m_name = name;
}

PgTestDatabase::~PgTestDatabase()
{
    if (!m_name.isEmpty())
        dropDatabase(m_name);
}
