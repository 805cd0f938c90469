// Reading 100,000 rows x 10 columns into a client-side record set, paired with the engine's own C API
// reading the same rows into typed C++ values (text as QString, dates as QDateTime, Null kept), on
// SQLite and, when KORVANE_PG_TEST names a server, on PostgreSQL. Also the time of a Filter + Sort.
//
//   build/bench/bench_recordset [repetitions]

#include "PairedRun.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Times two ways of reading the same query on each engine: an ado record set, and native calls
// that fill a vector of Row. Each case creates the table through the ado connection, fills it
// through a native handle, runs the paired reads, then times filtering and sorting on a fresh
// record set. The table must exist before the native fill, and both handles stay open until the
// measuring ends.
constexpr int kRows = 100000;
// The raw readers fetch columns by position, 0 for ID to 9 for Flag, so a change of order here
// must be made in both of them.
const char *const kSelect = "SELECT ID, Name, Age, Score, Born, Note, Code, Qty, Price, Flag FROM People";

// The program's own DDL, so that both engines give the columns the types the program's tables have.
const char *const kCreate = "CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50), "
                            "Age Integer, Score Double, Born Date, Note MEMO, Code VarWChar(20), Qty Integer, "
                            "Price Double, Flag Integer)";

// What the raw side keeps of a row: every value, typed, with Null where the database has Null.
struct Row
{
    qint64 id = 0;
    QString name;
    // An empty optional keeps Null apart from 0; born marks Null with an invalid QDateTime
    // instead.
    std::optional<int> age;
    std::optional<double> score;
    QDateTime born;
    std::optional<QString> note;
    QString code;
    std::optional<int> qty;
    std::optional<double> price;
    std::optional<int> flag;
};

// "YYYY-MM-DD HH:MM:SS", as both engines give dates as text here.
QDateTime parseStamp(const char *t)
{
    if (!t)
        return QDateTime();
    // Turns len digits from offset at into a number without checking the characters, so the text
    // needs the exact layout. For "2000-01-04 00:00:00", n(5, 2) reads '0' then '1' and gives
    // month 1.
    auto n = [t](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i)
            v = v * 10 + (t[at + i] - '0');
        return v;
    };
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

std::vector<Row> rawSqliteRead(sqlite3 *db)
{
    std::vector<Row> rows;
    rows.reserve(kRows);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    // SQLite's text pointer lasts only until the next step at most, so the bytes are copied into a
    // QString here.
    auto text = [stmt](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                 sqlite3_column_bytes(stmt, c));
    };
    // The numeric getters return 0 for NULL, so the column type has to tell the two apart, and it
    // is asked before a getter can convert the value.
    auto isNull = [stmt](int c) { return sqlite3_column_type(stmt, c) == SQLITE_NULL; };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row r;
        r.id = sqlite3_column_int64(stmt, 0);
        r.name = text(1);
        if (!isNull(2))
            r.age = sqlite3_column_int(stmt, 2);
        if (!isNull(3))
            r.score = sqlite3_column_double(stmt, 3);
        r.born = parseStamp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 4)));
        if (!isNull(5))
            r.note = text(5);
        r.code = text(6);
        if (!isNull(7))
            r.qty = sqlite3_column_int(stmt, 7);
        if (!isNull(8))
            r.price = sqlite3_column_double(stmt, 8);
        if (!isNull(9))
            r.flag = sqlite3_column_int(stmt, 9);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::vector<Row> rawPostgresRead(PGconn *conn)
{
    std::vector<Row> rows;
    // PQexec returns once the whole result is in client memory, so the row count is known before
    // the loop and sizes the vector.
    PGresult *res = PQexec(conn, kSelect);
    const int n = PQntuples(res);
    rows.reserve(n);
    // PQgetvalue gives an empty string for Null, not a null pointer; this wrapper returns nullptr
    // so that the tests below leave the optional empty.
    auto value = [res](int row, int c) { return PQgetisnull(res, row, c) ? nullptr : PQgetvalue(res, row, c); };
    auto text = [res](int row, int c) { return QString::fromUtf8(PQgetvalue(res, row, c), PQgetlength(res, row, c)); };
    for (int i = 0; i < n; ++i) {
        Row r;
        r.id = std::strtoll(PQgetvalue(res, i, 0), nullptr, 10);
        r.name = text(i, 1);
        if (const char *v = value(i, 2))
            r.age = int(std::strtol(v, nullptr, 10));
        if (const char *v = value(i, 3))
            r.score = std::strtod(v, nullptr);
        r.born = parseStamp(value(i, 4));
        if (!PQgetisnull(res, i, 5))
            r.note = text(i, 5);
        r.code = text(i, 6);
        if (const char *v = value(i, 7))
            r.qty = int(std::strtol(v, nullptr, 10));
        if (const char *v = value(i, 8))
            r.price = std::strtod(v, nullptr);
        if (const char *v = value(i, 9))
            r.flag = int(std::strtol(v, nullptr, 10));
        rows.push_back(std::move(r));
    }
    PQclear(res);
    return rows;
}

ado::RecordsetPtr openRecordset(const ado::ConnectionPtr &conn)
{
    auto rs = ado::Recordset::create();
    rs->Open(QString::fromLatin1(kSelect), conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    return rs;
}

void filterSort(const ado::ConnectionPtr &conn, int repetitions)
{
    auto rs = openRecordset(conn);
    std::vector<double> times;
    // One extra round is run and dropped: 5 repetitions make 6 rounds and 5 times, and the median
    // is the sorted entry at index 2.
    for (int i = 0; i < repetitions + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        rs->setFilter("Age >= 30 And Name Like 'name 1*'");
        rs->setSort("Name DESC, Score");
        volatile long count = rs->RecordCount();
        (void)count;
        // Clearing both is timed too, and gives the next round the full, unsorted set to start
        // from.
        rs->setSort(QString());
        rs->setFilter(QString());
        if (i > 0) // the first round warms up
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("Filter + Sort over the record set: %.1f ms median\n\n", times[times.size() / 2]);
}

void sqliteCase(const QString &path, int repetitions)
{
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->Execute(kCreate);
    sqlite3 *db = nullptr;
    // A second handle on the same file. Without SQLITE_OPEN_CREATE it opens only an existing
    // database, so CreateDatabaseFile has to come first.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // 7919 shares no factor with 100000, so the 100,000 rows get distinct names in scattered
    // order: i = 1 gives 'Name 7919', i = 13 gives 'Name 2947'.
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                 "INSERT INTO People (Name, Age, Score, Born, Note, Code, Qty, Price, Flag) "
                 "SELECT 'Name ' || (i * 7919 % 100000), i % 90, i * 0.25, "
                 "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i % 9000) || ' days'), "
                 "CASE WHEN i % 3 = 0 THEN NULL ELSE 'note ' || i END, 'C' || i, i % 1000, i * 1.5, i % 2 FROM n",
                 nullptr, nullptr, nullptr);
    bench::runPaired("SQLite: read 100,000 rows x 10 columns",
                     {nullptr, [&] { openRecordset(conn); }},
                     {nullptr, [&] { rawSqliteRead(db); }}, repetitions);
    filterSort(conn, repetitions);
    sqlite3_close(db);
}

void postgresCase(int repetitions)
{
    // Declared first, so it outlives both connections, which are closed at the end of the
    // function.
    bench::PgScratchDatabase scratch;
    if (!scratch.isValid()) {
        std::printf("PostgreSQL: skipped (%s)\n", qPrintable(scratch.whyNot()));
        return;
    }
    auto conn = ado::Connection::create();
    conn->Open(scratch.connectionText());
    conn->Execute(kCreate);
    PGconn *raw = PQconnectdb(scratch.connectionText().toUtf8().constData());
    // Unquoted names fold to lower case in PostgreSQL, so people here is the table kSelect calls
    // People. With no open transaction the insert commits by itself, and the ado connection can
    // then see the rows.
    PQclear(PQexec(raw,
                   "INSERT INTO people (name, age, score, born, note, code, qty, price, flag) "
                   "SELECT 'Name ' || (i * 7919 % 100000), i % 90, i * 0.25, "
                   "timestamp '2000-01-01' + (i % 9000) * interval '1 day', "
                   "CASE WHEN i % 3 = 0 THEN NULL ELSE 'note ' || i END, 'C' || i, i % 1000, i * 1.5, i % 2 "
                   "FROM generate_series(1, 100000) AS i"));
    // Dates come back as "YYYY-MM-DD HH:MM:SS" on both sides.
    PQclear(PQexec(raw, "SET datestyle = 'ISO'"));
    bench::runPaired("PostgreSQL: read 100,000 rows x 10 columns",
                     {nullptr, [&] { openRecordset(conn); }},
                     {nullptr, [&] { rawPostgresRead(raw); }}, repetitions);
    filterSort(conn, repetitions);
    PQfinish(raw);
    conn->Close();
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    // The floor is 5: "3" gives 5, as does text that is no number, which atoi reads as 0, while
    // "20" gives 20.
    const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    sqliteCase(dir.filePath("bench.db"), repetitions);
    postgresCase(repetitions);
    return 0;
}
