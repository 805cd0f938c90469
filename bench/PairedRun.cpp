/*
 * Times two implementations of the same work against each other, and supplies a throwaway
 * PostgreSQL database and the process's memory figures. Each round passes both sides through one
 * timing helper, and the collected times and ratios are then reduced to medians. The scratch
 * database is created in its constructor over a short-lived admin connection. Its connection text
 * is filled only on success, so that one member tells both callers and the destructor whether a
 * database exists.
 */
#include "PairedRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

double timed(const Side &side)
{
    if (side.prepare)
        side.prepare();
    QElapsedTimer timer;
    timer.start();
    side.work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Works on a copy, so the caller's list keeps its round order. An even count averages the two
// middle values: 1, 2, 4, 9 gives 3. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Returns bytes, or -1 when the file or the field is missing. A line such as "VmRSS:   2048 kB"
// yields its first word, 2048, times 1024, so 2097152.
qint64 statusField(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Succeeds only for commands that return no rows. The message is copied before PQclear, which
// frees the result that owns it.
bool pgExec(PGconn *conn, const QByteArray &sql, QString *error)
{
    PGresult *result = PQexec(conn, sql.constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    return ok;
}

} // namespace

PairedResult runPaired(const char *title, const Side &ours, const Side &raw, int repetitions, int warmups)
{
    for (int i = 0; i < warmups; ++i) {
        timed(ours);
        timed(raw);
    }
    std::vector<double> oursTimes, rawTimes, ratios;
    for (int i = 0; i < repetitions; ++i) {
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = timed(ours);
            b = timed(raw);
        } else {
            b = timed(raw);
            a = timed(ours);
        }
        oursTimes.push_back(a);
        rawTimes.push_back(b);
        // Ratios are taken within a round, so slow drift of the machine hits both halves alike.
        // Rounds of 10/5, 30/10 and 12/12 ms give a median ratio of 2, while dividing the medians
        // would give 1.2. A raw time of zero is recorded as ratio 0.
        ratios.push_back(b > 0 ? a / b : 0);
    }
    PairedResult r;
    r.oursMedian = median(oursTimes);
    r.rawMedian = median(rawTimes);
    r.ratioMedian = median(ratios);
    r.ratioMin = *std::min_element(ratios.begin(), ratios.end());
    r.ratioMax = *std::max_element(ratios.begin(), ratios.end());
    std::printf("%s (%d paired repetitions after %d warm-up):\n", title, repetitions, warmups);
    std::printf("  record-set layer %10.1f ms median\n", r.oursMedian);
    std::printf("  engine C API     %10.1f ms median\n", r.rawMedian);
    std::printf("  ratio            %10.2f median, %.2f - %.2f\n", r.ratioMedian, r.ratioMin, r.ratioMax);
    std::fflush(stdout);
    return r;
}

PgScratchDatabase::PgScratchDatabase() : m_server(qEnvironmentVariable("KORVANE_PG_TEST"))
{
    if (m_server.isEmpty()) {
        m_whyNot = QStringLiteral("KORVANE_PG_TEST is not set");
        return;
    }
    m_name = QStringLiteral("korvane_bench_%1").arg(QCoreApplication::applicationPid());
    PGconn *admin = PQconnectdb(m_server.toUtf8().constData());
    if (PQstatus(admin) != CONNECTION_OK) {
        m_whyNot = QString::fromUtf8(PQerrorMessage(admin)).trimmed();
        PQfinish(admin);
        return;
    }
    // The template has citext and the program's functions already, as a workstation's database would.
    const QByteArray create = "CREATE DATABASE " + m_name.toLatin1();
    // A server without the template fails the first attempt, so that message is dropped and only
    // the plain attempt's error reaches whyNot.
    if (!pgExec(admin, create + " TEMPLATE korvane_template", nullptr) && !pgExec(admin, create, &m_whyNot)) {
        PQfinish(admin);
        return;
    }
    PQfinish(admin);
    m_connectionText = m_server;
    static const QRegularExpression dbname(QStringLiteral("dbname=\\S+"));
    if (m_connectionText.contains(dbname))
        m_connectionText.replace(dbname, QStringLiteral("dbname=") + m_name);
    else
        m_connectionText += QStringLiteral(" dbname=") + m_name;
}

PgScratchDatabase::~PgScratchDatabase()
{
    if (m_connectionText.isEmpty())
        return;
    // Uses the original server text, because PostgreSQL refuses to drop the database a session is
    // connected to. FORCE ends sessions still open on it.
    PGconn *admin = PQconnectdb(m_server.toUtf8().constData());
    pgExec(admin, "DROP DATABASE IF EXISTS " + m_name.toLatin1() + " WITH (FORCE)", nullptr);
    PQfinish(admin);
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM");
}

qint64 residentBytes()
{
    return statusField("VmRSS");
}

} // namespace bench
