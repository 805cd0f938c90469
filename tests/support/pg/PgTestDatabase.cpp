#include "support/pg/PgTestDatabase.h"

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
    // FORCE ends connections a failed test left open.
    if (!m_name.isEmpty())
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
}
