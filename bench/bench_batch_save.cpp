// One batch save in two shapes of ledger: a wide one of 10 mixed columns (key, short texts, integers, a
// double, a currency, a date, a yes/no and a memo), whose 10,000 existing rows get new values in five
// columns, and a narrow one (key, a text, an integer and a double), whose 10,000 rows get new values in
// all three. The existing rows are read into one record set and changed, 10,000 new rows are added, and
// one UpdateBatch writes it all.
// Beside it the engine's C API does the same work the best plain way: one transaction, one prepared
// UPDATE and one prepared INSERT reused row after row, the values made before the clock starts and
// texts bound in the database's own encoding; each update finds its row by key and the original values
// of the changed columns and each insert takes its new key, as the record set does. The ratio of the
// two is what the save costs over the engine; the last lines give both shapes' ratios side by side. On
// SQLite and, when KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_batch_save [repetitions]

#include "PairedRun.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
// The program's own DDL on both sides, so the columns have the program's types on each engine, text
// columns declared as the program declares a ledger's.
const char *const kCreate = "CREATE TABLE Bench (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "Code VarWChar(20) COLLATE NOCASE, Name VarWChar(50) COLLATE NOCASE, Qty Integer, "
                            "Price Double, Amount Currency, Made DateTime, Done Bit, Note Memo COLLATE NOCASE, "
                            "Grp Integer)";

// The values of row `n` (1-based) as the table holds them after the fill, and as each side changes
// and adds them: both sides write exactly the same values.
struct RowData
{
    std::string code, name, made, note;
    int qty = 0, grp = 0;
    double price = 0, amount = 0;
    bool done = false;
};

const QDateTime kEpoch(QDate(2024, 1, 1), QTime(0, 0));

RowData filled(int n)
{
    RowData r;
    r.code = "C" + std::to_string(n - 1);
    r.name = "Name " + std::to_string(n);
    r.qty = n;
    r.price = (n - 1) * 0.5;
    r.amount = n * 1.25;
    r.made = kEpoch.addDays(n % 365).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    r.done = n % 2 == 0;
    r.note = "Note " + std::to_string(n);
    r.grp = n % 10;
    return r;
}

// The five changed columns of an existing row: a text, an integer, a currency, a date and a yes/no.
RowData changed(int n)
{
    RowData r = filled(n);
    r.name = "Renamed " + std::to_string(n);
    r.qty = n + 1;
    r.amount = n * 1.25 + 2.5;
    r.made = kEpoch.addDays(n % 365 + 1).addSecs(3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    r.done = !r.done;
    return r;
}

RowData added(int i)
{
    RowData r;
    r.code = "N" + std::to_string(i);
    r.name = "New " + std::to_string(i);
    r.qty = i;
    r.price = i * 0.5;
    r.amount = i * 0.75;
    r.made = kEpoch.addDays(i % 365)
                 .addSecs(60 * (i % 600))
                 .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                 .toStdString();
    r.done = i % 3 == 0;
    r.note = "Added note " + std::to_string(i);
    r.grp = i % 7;
    return r;
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QDateTime date(const std::string &s)
{
    return QDateTime::fromString(text(s), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A ledger shape: its table, the record set's query, and the changes each row of the set gets.
struct Shape
{
    const char *create;
    const char *select;
    void (*change)(ado::Recordset &rs, int id); // the new values of the existing row `id`
    void (*add)(ado::Recordset &rs, int i);     // the values of the new row `i` (0-based)
};

// The stage of each round: a table with kRows rows (ID 1..kRows, values as the shape fills them).
void resetTable(const ado::ConnectionPtr &conn, const Shape &shape, const char *fill)
{
    conn->Execute("DROP TABLE IF EXISTS Bench");
    conn->Execute(QString::fromLatin1(shape.create));
    conn->Execute(QString::fromLatin1(fill));
}

void setText(ado::Recordset &rs, const char *column, const std::string &value)
{
    rs.Field(QLatin1String(column)).setValue(text(value));
}

const Shape kWide{kCreate, "SELECT ID, Code, Name, Qty, Price, Amount, Made, Done, Note, Grp FROM Bench",
                  [](ado::Recordset &rs, int id) {
                      const RowData r = changed(id);
                      setText(rs, "Name", r.name);
                      rs.Field("Qty").setValue(r.qty);
                      rs.Field("Amount").setValue(r.amount);
                      rs.Field("Made").setValue(date(r.made));
                      rs.Field("Done").setValue(r.done);
                  },
                  [](ado::Recordset &rs, int i) {
                      const RowData r = added(i);
                      setText(rs, "Code", r.code);
                      setText(rs, "Name", r.name);
                      rs.Field("Qty").setValue(r.qty);
                      rs.Field("Price").setValue(r.price);
                      rs.Field("Amount").setValue(r.amount);
                      rs.Field("Made").setValue(date(r.made));
                      rs.Field("Done").setValue(r.done);
                      setText(rs, "Note", r.note);
                      rs.Field("Grp").setValue(r.grp);
                  }};

// The narrow shape: a key, a text code, an integer quantity and a double price, all three changed.
struct NarrowRow
{
    std::string code;
    int qty = 0;
    double price = 0;
};

NarrowRow narrowFilled(int n)
{
    return {"C" + std::to_string(n - 1), n, (n - 1) * 0.5};
}

NarrowRow narrowChanged(int n)
{
    return {"K" + std::to_string(n), n + 1, n * 0.5 + 0.25};
}

NarrowRow narrowAdded(int i)
{
    return {"N" + std::to_string(i), i, i * 0.5};
}

void setNarrow(ado::Recordset &rs, const NarrowRow &r)
{
    setText(rs, "Code", r.code);
    rs.Field("Qty").setValue(r.qty);
    rs.Field("Price").setValue(r.price);
}

const Shape kNarrow{"CREATE TABLE Bench (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) COLLATE NOCASE, "
                    "Qty Integer, Price Double)",
                    "SELECT ID, Code, Qty, Price FROM Bench",
                    [](ado::Recordset &rs, int id) { setNarrow(rs, narrowChanged(id)); },
                    [](ado::Recordset &rs, int i) { setNarrow(rs, narrowAdded(i)); }};

// Our side: the record set read, every row changed and kRows rows added, all pending; then one UpdateBatch.
struct Ours
{
    ado::ConnectionPtr conn;
    const Shape &shape;
    const char *fill;
    ado::RecordsetPtr rs;

    void prepare()
    {
        resetTable(conn, shape, fill);
        rs = ado::Recordset::create();
        rs->Open(QString::fromLatin1(shape.select), conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            shape.change(*rs, rs->Field("ID").Value().toInt());
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            shape.add(*rs, i);
        }
        rs->Update();
    }
    void work() { rs->UpdateBatch(); }
};

// The raw sides' values, made before the clock starts: the record set has its values at hand too.
struct RawData
{
    std::vector<RowData> before, after, added;
    RawData()
    {
        for (int n = 1; n <= kRows; ++n) {
            before.push_back(filled(n));
            after.push_back(changed(n));
        }
        for (int i = 0; i < kRows; ++i)
            added.push_back(::added(i));
    }
};

// The texts of a row in UTF-16, the encoding of the program's database files: the C API's quickest
// binding, with no conversion on the way in.
struct RowText16
{
    std::u16string code, name, made, note;
    explicit RowText16(const RowData &r)
        : code(text(r.code).toStdU16String()), name(text(r.name).toStdU16String()),
          made(text(r.made).toStdU16String()), note(text(r.note).toStdU16String())
    {
    }
};

struct RawText16
{
    std::vector<RowText16> before, after, added;
    explicit RawText16(const RawData &data)
    {
        for (const RowData &r : data.before)
            before.emplace_back(r);
        for (const RowData &r : data.after)
            after.emplace_back(r);
        for (const RowData &r : data.added)
            added.emplace_back(r);
    }
};

// What a side left in the table, values and their stored types, as `query` reads it.
QString digest(const ado::ConnectionPtr &conn, const char *query)
{
    const auto rs = conn->Execute(QString::fromLatin1(query));
    QStringList parts;
    for (int i = 0; i < rs->Fields().Count(); ++i)
        parts << rs->Field(i).Value().toString();
    return parts.join(QLatin1Char(' '));
}

const char *const kWideDigest =
    "SELECT count(*), sum(Qty), total(Price), total(Amount), min(Made), max(Made), sum(Done), sum(Grp), "
    "sum(length(Code) + length(Name) + length(Note)), sum(unicode(Name) * ID), sum(unicode(Note) * ID), "
    "group_concat(DISTINCT typeof(Code) || typeof(Name) || typeof(Qty) || typeof(Price) || typeof(Amount) "
    "|| typeof(Made) || typeof(Done) || typeof(Note) || typeof(Grp)) FROM Bench";
const char *const kNarrowDigest =
    "SELECT count(*), sum(Qty), total(Price), sum(length(Code)), sum(unicode(Code) * ID), "
    "sum(CAST(substr(Code, 2) AS INTEGER) * ID), group_concat(DISTINCT typeof(Code) || typeof(Qty) || typeof(Price)) "
    "FROM Bench";

// One shape's pair of sides; with `digestQuery`, first proves that both leave the same table behind.
bench::PairedResult pair(const char *title, Ours &ours, const std::function<void()> &raw, const char *digestQuery,
                         int repetitions)
{
    const auto reset = [&] { resetTable(ours.conn, ours.shape, ours.fill); };
    if (digestQuery) {
        ours.prepare();
        ours.work();
        const QString afterOurs = digest(ours.conn, digestQuery);
        reset();
        raw();
        const QString afterRaw = digest(ours.conn, digestQuery);
        if (afterRaw != afterOurs) {
            std::fprintf(stderr, "The sides differ:\n%s\n%s\n", qPrintable(afterOurs), qPrintable(afterRaw));
            std::abort();
        }
    }
    return bench::runPaired(title, {[&] { ours.prepare(); }, [&] { ours.work(); }}, {reset, raw}, repetitions);
}

struct ShapeRatios
{
    const char *engine;
    bench::PairedResult wide, narrow;
};

// The values of the narrow shape's rows, made before the clock starts, with their codes in UTF-16.
struct NarrowData
{
    std::vector<NarrowRow> before, after, added;
    std::vector<std::u16string> beforeCode, afterCode, addedCode;
    NarrowData()
    {
        for (int n = 1; n <= kRows; ++n) {
            before.push_back(narrowFilled(n));
            after.push_back(narrowChanged(n));
            added.push_back(narrowAdded(n - 1));
        }
        const auto utf16 = [](const std::vector<NarrowRow> &rows, std::vector<std::u16string> &codes) {
            for (const NarrowRow &r : rows)
                codes.push_back(text(r.code).toStdU16String());
        };
        utf16(before, beforeCode);
        utf16(after, afterCode);
        utf16(added, addedCode);
    }
};

// The engine's side of one round on a database file: in one transaction, `update` prepared once and
// run for each existing row n (0-based) with the values `bindUpdate(statement, n)` binds, each changing
// exactly one row; then `insert` likewise for each new row, each taking its new key.
template <typename BindUpdate, typename BindInsert>
void sqliteRound(sqlite3 *db, const char *update, BindUpdate bindUpdate, const char *insert, BindInsert bindInsert)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *upd = nullptr, *ins = nullptr;
    sqlite3_prepare_v2(db, update, -1, &upd, nullptr);
    for (int n = 0; n < kRows; ++n) {
        bindUpdate(upd, n);
        if (sqlite3_step(upd) != SQLITE_DONE || sqlite3_changes(db) != 1)
            std::abort();
        sqlite3_reset(upd);
    }
    sqlite3_prepare_v2(db, insert, -1, &ins, nullptr);
    qint64 keys = 0;
    for (int n = 0; n < kRows; ++n) {
        bindInsert(ins, n);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::abort();
        keys += sqlite3_last_insert_rowid(db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(upd);
    sqlite3_finalize(ins);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK || keys == 0)
        std::abort();
}

ShapeRatios sqliteCase(const QString &path, int repetitions)
{
    static const char *fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO Bench (Code, Name, Qty, Price, Amount, Made, Done, Note, Grp) "
        "SELECT 'C' || (i - 1), 'Name ' || i, i, (i - 1) * 0.5, i * 1.25, "
        "strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || (i % 365) || ' days'), "
        "CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END, 'Note ' || i, i % 10 FROM n";
    static const char *narrowFill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO Bench (Code, Qty, Price) SELECT 'C' || (i - 1), i, (i - 1) * 0.5 FROM n";
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    Ours ours{conn, kWide, fill, nullptr};
    const RawData values;
    const RawText16 data(values);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const auto bindText = [](sqlite3_stmt *s, int at, const std::u16string &v) {
        sqlite3_bind_text16(s, at, v.data(), int(v.size() * 2), SQLITE_STATIC);
    };
    auto raw = [&] {
        sqliteRound(
            db,
            "UPDATE Bench SET Name = ?1, Qty = ?2, Amount = ?3, Made = ?4, Done = ?5 WHERE ID = ?6 AND Name = ?7 "
            "AND Qty = ?8 AND Amount = ?9 AND Made = ?10 AND Done = ?11",
            [&](sqlite3_stmt *upd, int n) {
                const RowData &a = values.after[n], &b = values.before[n];
                const RowText16 &at = data.after[n], &bt = data.before[n];
                bindText(upd, 1, at.name);
                sqlite3_bind_int(upd, 2, a.qty);
                sqlite3_bind_double(upd, 3, a.amount);
                bindText(upd, 4, at.made);
                sqlite3_bind_int(upd, 5, a.done ? -1 : 0);
                sqlite3_bind_int(upd, 6, n + 1);
                bindText(upd, 7, bt.name);
                sqlite3_bind_int(upd, 8, b.qty);
                sqlite3_bind_double(upd, 9, b.amount);
                bindText(upd, 10, bt.made);
                sqlite3_bind_int(upd, 11, b.done ? -1 : 0);
            },
            "INSERT INTO Bench (Code, Name, Qty, Price, Amount, Made, Done, Note, Grp) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            [&](sqlite3_stmt *ins, int n) {
                const RowData &r = values.added[n];
                const RowText16 &t = data.added[n];
                bindText(ins, 1, t.code);
                bindText(ins, 2, t.name);
                sqlite3_bind_int(ins, 3, r.qty);
                sqlite3_bind_double(ins, 4, r.price);
                sqlite3_bind_double(ins, 5, r.amount);
                bindText(ins, 6, t.made);
                sqlite3_bind_int(ins, 7, r.done ? -1 : 0);
                bindText(ins, 8, t.note);
                sqlite3_bind_int(ins, 9, r.grp);
            });
    };
    ShapeRatios ratios{"SQLite", {}, {}};
    ratios.wide = pair("SQLite: save 10,000 new + 10,000 changed rows of 10 columns", ours, raw, kWideDigest,
                       repetitions);

    const NarrowData narrow;
    auto rawNarrow = [&] {
        sqliteRound(
            db,
            "UPDATE Bench SET Code = ?1, Qty = ?2, Price = ?3 WHERE ID = ?4 AND Code = ?5 AND Qty = ?6 AND Price = ?7",
            [&](sqlite3_stmt *upd, int n) {
                const NarrowRow &a = narrow.after[n], &b = narrow.before[n];
                bindText(upd, 1, narrow.afterCode[n]);
                sqlite3_bind_int(upd, 2, a.qty);
                sqlite3_bind_double(upd, 3, a.price);
                sqlite3_bind_int(upd, 4, n + 1);
                bindText(upd, 5, narrow.beforeCode[n]);
                sqlite3_bind_int(upd, 6, b.qty);
                sqlite3_bind_double(upd, 7, b.price);
            },
            "INSERT INTO Bench (Code, Qty, Price) VALUES (?1, ?2, ?3)",
            [&](sqlite3_stmt *ins, int n) {
                bindText(ins, 1, narrow.addedCode[n]);
                sqlite3_bind_int(ins, 2, narrow.added[n].qty);
                sqlite3_bind_double(ins, 3, narrow.added[n].price);
            });
    };
    Ours oursNarrow{conn, kNarrow, narrowFill, nullptr};
    ratios.narrow = pair("SQLite: save 10,000 new + 10,000 changed rows of 4 columns", oursNarrow, rawNarrow,
                         kNarrowDigest, repetitions);
    sqlite3_close(db);
    conn->Close();
    return ratios;
}

void pgCheck(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(result));
        std::abort();
    }
    PQclear(result);
}

// Runs the prepared statement `name` of `count` parameters once for each row n (0-based) with the
// values `valuesOf(n, values, numbers)` gives (numbers written into `numbers`, which live for the run):
// each run changes one row, or returns one when `returnsRow`.
template <typename ValuesOf>
void pgEachRow(PGconn *c, const QByteArray &name, int count, ValuesOf valuesOf, bool returnsRow)
{
    const char *values[16];
    QByteArray numbers[8];
    for (int n = 0; n < kRows; ++n) {
        valuesOf(n, values, numbers);
        PGresult *r = PQexecPrepared(c, name.constData(), count, values, nullptr, nullptr, 0);
        if (returnsRow ? PQntuples(r) != 1 : std::atoi(PQcmdTuples(r)) != 1)
            std::abort();
        PQclear(r);
    }
}

// The engine's side of one round on the server, as sqliteRound on a database file; the statements are
// named per round, as each round's table is new.
template <typename UpdateValues, typename InsertValues>
void pgRound(PGconn *c, int &round, const char *update, int updateCount, UpdateValues updateValues,
             const char *insert, int insertCount, InsertValues insertValues)
{
    const QByteArray upd = "upd" + QByteArray::number(round), ins = "ins" + QByteArray::number(round);
    ++round;
    pgCheck(PQexec(c, "BEGIN"));
    pgCheck(PQprepare(c, upd.constData(), update, updateCount, nullptr));
    pgEachRow(c, upd, updateCount, updateValues, false);
    pgCheck(PQprepare(c, ins.constData(), insert, insertCount, nullptr));
    pgEachRow(c, ins, insertCount, insertValues, true);
    pgCheck(PQexec(c, "COMMIT"));
}

std::optional<ShapeRatios> postgresCase(int repetitions)
{
    static const char *fill =
        "INSERT INTO Bench (Code, Name, Qty, Price, Amount, Made, Done, Note, Grp) "
        "SELECT 'C' || (i - 1), 'Name ' || i, i, (i - 1) * 0.5, i * 1.25, "
        "make_date(2024, 1, 1) + (i % 365), CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END, "
        "'Note ' || i, i % 10 FROM generate_series(1, 10000) AS i";
    static const char *narrowFill = "INSERT INTO Bench (Code, Qty, Price) "
                                    "SELECT 'C' || (i - 1), i, (i - 1) * 0.5 FROM generate_series(1, 10000) AS i";
    bench::PgScratchDatabase scratch;
    if (!scratch.isValid()) {
        std::printf("PostgreSQL: skipped (%s)\n", qPrintable(scratch.whyNot()));
        return std::nullopt;
    }
    auto conn = ado::Connection::create();
    conn->Open(scratch.connectionText());
    Ours ours{conn, kWide, fill, nullptr};
    const RawData data;
    PGconn *c = PQconnectdb(scratch.connectionText().toUtf8().constData());
    int round = 0;
    const auto number = [](double v) { return QByteArray::number(v, 'g', 17); };
    auto raw = [&] {
        pgRound(
            c, round,
            "UPDATE bench SET name = $1, qty = $2, amount = $3, made = $4, done = $5 WHERE id = $6 AND name = $7 "
            "AND qty = $8 AND amount = $9 AND made = $10 AND done = $11",
            11,
            [&](int n, const char **values, QByteArray *numbers) {
                const RowData &a = data.after[n], &b = data.before[n];
                numbers[0] = QByteArray::number(a.qty);
                numbers[1] = number(a.amount);
                numbers[2] = QByteArray::number(n + 1);
                numbers[3] = QByteArray::number(b.qty);
                numbers[4] = number(b.amount);
                const char *row[] = {a.name.c_str(),          numbers[0].constData(), numbers[1].constData(),
                                     a.made.c_str(),          a.done ? "-1" : "0",    numbers[2].constData(),
                                     b.name.c_str(),          numbers[3].constData(), numbers[4].constData(),
                                     b.made.c_str(),          b.done ? "-1" : "0"};
                std::copy(std::begin(row), std::end(row), values);
            },
            "INSERT INTO bench (code, name, qty, price, amount, made, done, note, grp) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) RETURNING id",
            9,
            [&](int n, const char **values, QByteArray *numbers) {
                const RowData &a = data.added[n];
                numbers[0] = QByteArray::number(a.qty);
                numbers[1] = number(a.price);
                numbers[2] = number(a.amount);
                numbers[3] = QByteArray::number(a.grp);
                const char *row[] = {a.code.c_str(),         a.name.c_str(),         numbers[0].constData(),
                                     numbers[1].constData(), numbers[2].constData(), a.made.c_str(),
                                     a.done ? "-1" : "0",    a.note.c_str(),         numbers[3].constData()};
                std::copy(std::begin(row), std::end(row), values);
            });
    };
    ShapeRatios ratios{"PostgreSQL", {}, {}};
    ratios.wide = pair("PostgreSQL: save 10,000 new + 10,000 changed rows of 10 columns", ours, raw, nullptr,
                       repetitions);

    const NarrowData narrow;
    auto rawNarrow = [&] {
        pgRound(
            c, round,
            "UPDATE bench SET code = $1, qty = $2, price = $3 WHERE id = $4 AND code = $5 AND qty = $6 AND price = $7",
            7,
            [&](int n, const char **values, QByteArray *numbers) {
                const NarrowRow &a = narrow.after[n], &b = narrow.before[n];
                numbers[0] = QByteArray::number(a.qty);
                numbers[1] = number(a.price);
                numbers[2] = QByteArray::number(n + 1);
                numbers[3] = QByteArray::number(b.qty);
                numbers[4] = number(b.price);
                const char *row[] = {a.code.c_str(),         numbers[0].constData(), numbers[1].constData(),
                                     numbers[2].constData(), b.code.c_str(),         numbers[3].constData(),
                                     numbers[4].constData()};
                std::copy(std::begin(row), std::end(row), values);
            },
            "INSERT INTO bench (code, qty, price) VALUES ($1, $2, $3) RETURNING id", 3,
            [&](int n, const char **values, QByteArray *numbers) {
                const NarrowRow &a = narrow.added[n];
                numbers[0] = QByteArray::number(a.qty);
                numbers[1] = number(a.price);
                const char *row[] = {a.code.c_str(), numbers[0].constData(), numbers[1].constData()};
                std::copy(std::begin(row), std::end(row), values);
            });
    };
    Ours oursNarrow{conn, kNarrow, narrowFill, nullptr};
    ratios.narrow = pair("PostgreSQL: save 10,000 new + 10,000 changed rows of 4 columns", oursNarrow, rawNarrow,
                         nullptr, repetitions);
    PQfinish(c);
    conn->Close();
    return ratios;
}

void printSideBySide(const ShapeRatios &r)
{
    std::printf("%-10s ratio to the engine: wide %.2f (%.2f - %.2f), narrow %.2f (%.2f - %.2f)\n", r.engine,
                r.wide.ratioMedian, r.wide.ratioMin, r.wide.ratioMax, r.narrow.ratioMedian, r.narrow.ratioMin,
                r.narrow.ratioMax);
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const ShapeRatios onFile = sqliteCase(dir.filePath("bench.db"), repetitions);
    const std::optional<ShapeRatios> onServer = postgresCase(repetitions);
    std::printf("\n");
    printSideBySide(onFile);
    if (onServer)
        printSideBySide(*onServer);
    return 0;
}
