// One batch save of 10,000 new rows and 10,000 changed rows through a record set's UpdateBatch, paired
// with the same writes through the engine's C API: prepared statements in one transaction, each update
// finding its row by key and original value and each insert reading back its new key, as the record
// set does. On SQLite and, when KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_batch_save [repetitions]

#include "PairedRun.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kRows = 10000;
// The program's own DDL on both sides, so the columns have the program's types on each engine.
const char *const kCreate = "CREATE TABLE Bench (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20), "
                            "Qty Integer, Price Double)";

QString code(int i)
{
    return QStringLiteral("C%1").arg(i);
}

// The stage of each round: a table with kRows rows (ID 1..kRows, Qty = ID).
void resetTable(const ado::ConnectionPtr &conn, const char *fill)
{
    conn->Execute("DROP TABLE IF EXISTS Bench");
    conn->Execute(kCreate);
    conn->Execute(QString::fromLatin1(fill));
}

// Our side: change every row's Qty and add kRows new rows, all pending, then one UpdateBatch.
struct Ours
{
    ado::ConnectionPtr conn;
    const char *fill;
    ado::RecordsetPtr rs;

    void prepare()
    {
        resetTable(conn, fill);
        rs = ado::Recordset::create();
        rs->Open("SELECT ID, Code, Qty, Price FROM Bench", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            rs->Field("Qty").setValue(rs->Field("Qty").Value().toInt() + 1);
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            rs->Field("Code").setValue(code(kRows + i));
            rs->Field("Qty").setValue(i);
            rs->Field("Price").setValue(i * 0.5);
        }
        rs->Update();
    }
    void work() { rs->UpdateBatch(); }
};

void sqliteCase(const QString &path, int repetitions)
{
    static const char *fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                              "INSERT INTO Bench (Code, Qty, Price) SELECT 'C' || (i - 1), i, (i - 1) * 0.5 FROM n";
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    Ours ours{conn, fill, nullptr};
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    auto raw = [&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *upd = nullptr, *ins = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Bench SET Qty = ?1 WHERE ID = ?2 AND Qty = ?3", -1, &upd, nullptr);
        for (int id = 1; id <= kRows; ++id) {
            sqlite3_bind_int(upd, 1, id + 1);
            sqlite3_bind_int(upd, 2, id);
            sqlite3_bind_int(upd, 3, id);
            if (sqlite3_step(upd) != SQLITE_DONE || sqlite3_changes(db) != 1)
                std::abort();
            sqlite3_reset(upd);
        }
        sqlite3_prepare_v2(db, "INSERT INTO Bench (Code, Qty, Price) VALUES (?1, ?2, ?3)", -1, &ins, nullptr);
        qint64 keys = 0;
        for (int i = 0; i < kRows; ++i) {
            const QByteArray text = code(kRows + i).toUtf8();
            sqlite3_bind_text(ins, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 2, i);
            sqlite3_bind_double(ins, 3, i * 0.5);
            sqlite3_step(ins);
            keys += sqlite3_last_insert_rowid(db);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(upd);
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (keys == 0)
            std::abort();
    };
    bench::runPaired("SQLite: save 10,000 new + 10,000 changed rows", {[&] { ours.prepare(); }, [&] { ours.work(); }},
                     {[&] { resetTable(conn, fill); }, raw}, repetitions);
    sqlite3_close(db);
    conn->Close();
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

void postgresCase(int repetitions)
{
    static const char *fill = "INSERT INTO Bench (Code, Qty, Price) SELECT 'C' || (i - 1), i, (i - 1) * 0.5 "
                              "FROM generate_series(1, 10000) AS i";
    bench::PgScratchDatabase scratch;
    if (!scratch.isValid()) {
        std::printf("PostgreSQL: skipped (%s)\n", qPrintable(scratch.whyNot()));
        return;
    }
    auto conn = ado::Connection::create();
    conn->Open(scratch.connectionText());
    Ours ours{conn, fill, nullptr};
    PGconn *c = PQconnectdb(scratch.connectionText().toUtf8().constData());
    int round = 0;
    auto raw = [&] {
        // Statement names per round: each round's table is new.
        const QByteArray upd = "upd" + QByteArray::number(round), ins = "ins" + QByteArray::number(round);
        ++round;
        pgCheck(PQexec(c, "BEGIN"));
        pgCheck(PQprepare(c, upd.constData(), "UPDATE bench SET qty = $1 WHERE id = $2 AND qty = $3", 3, nullptr));
        for (int id = 1; id <= kRows; ++id) {
            const QByteArray a = QByteArray::number(id + 1), b = QByteArray::number(id), d = QByteArray::number(id);
            const char *values[] = {a.constData(), b.constData(), d.constData()};
            PGresult *r = PQexecPrepared(c, upd.constData(), 3, values, nullptr, nullptr, 0);
            if (std::atoi(PQcmdTuples(r)) != 1)
                std::abort();
            PQclear(r);
        }
        pgCheck(PQprepare(c, ins.constData(), "INSERT INTO bench (code, qty, price) VALUES ($1, $2, $3) RETURNING id",
                          3, nullptr));
        for (int i = 0; i < kRows; ++i) {
            const QByteArray text = code(kRows + i).toUtf8(), qty = QByteArray::number(i),
                             price = QByteArray::number(i * 0.5);
            const char *values[] = {text.constData(), qty.constData(), price.constData()};
            PGresult *r = PQexecPrepared(c, ins.constData(), 3, values, nullptr, nullptr, 0);
            if (PQntuples(r) != 1)
                std::abort();
            PQclear(r);
        }
        pgCheck(PQexec(c, "COMMIT"));
    };
    bench::runPaired("PostgreSQL: save 10,000 new + 10,000 changed rows",
                     {[&] { ours.prepare(); }, [&] { ours.work(); }}, {[&] { resetTable(conn, fill); }, raw},
                     repetitions);
    PQfinish(c);
    conn->Close();
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    sqliteCase(dir.filePath("bench.db"), repetitions);
    postgresCase(repetitions);
    return 0;
}
