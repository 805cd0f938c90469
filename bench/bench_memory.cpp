// Peak memory of a client-side record set of 1,000,000 rows x 10 columns on SQLite: the process's peak
// resident size before and after opening it, and the bytes per cell that the difference gives.
//
//   build/bench/bench_memory

#include "PairedRun.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

// Fills a table through one connection, closes it, then opens its rows as a record set through a
// second and samples the process's resident size around that step. The peak is a high-water mark,
// so the growth shows only what rises above the highest point reached while filling. The set stays
// alive through the last sample, which gives what the process still occupies with it open.
int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    constexpr qint64 kRows = 1000000, kColumns = 10;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    ado::CreateDatabaseFile(path);
    {
        auto conn = ado::Connection::create();
        conn->Open(path);
        conn->Execute("CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50), Age Integer, "
                      "Score Double, Born Date, Note MEMO, Code VarWChar(20), Qty Integer, Price Double, Flag Integer)");
        // The upper bound 1000000 must equal kRows, which divides the result. Row i = 3 gets Name
        // 'Name 23757', Age 3, Score 0.75 and a NULL Note.
        conn->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                      "INSERT INTO People (Name, Age, Score, Born, Note, Code, Qty, Price, Flag) "
                      "SELECT 'Name ' || (i * 7919 % 100000), i % 90, i * 0.25, "
                      "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i % 9000) || ' days'), "
                      "CASE WHEN i % 3 = 0 THEN NULL ELSE 'note ' || i END, 'C' || i, i % 1000, i * 1.5, i % 2 FROM n");
        conn->Close();
    }
    auto conn = ado::Connection::create();
    conn->Open(path);
    // Sampled after the connection is open, so the cost of connecting stays out of the growth.
    const qint64 before = bench::peakResidentBytes();
    auto rs = ado::Recordset::create();
    rs->Open("SELECT ID, Name, Age, Score, Born, Note, Code, Qty, Price, Flag FROM People", conn, ado::adOpenStatic,
             ado::adLockBatchOptimistic);
    const qint64 peak = bench::peakResidentBytes();
    const qint64 held = bench::residentBytes();
    std::printf("record set of %lld rows x %lld columns (%lld rows read)\n", kRows, kColumns,
                static_cast<long long>(rs->RecordCount()));
    std::printf("  peak resident before %8.1f MB, after %8.1f MB, held afterwards %8.1f MB\n", before / 1e6,
                peak / 1e6, held / 1e6);
    // Bytes over 10,000,000 cells: a growth of 200,000,000 bytes prints 20.0.
    std::printf("  peak growth %.1f bytes per cell\n", double(peak - before) / double(kRows * kColumns));
    return 0;
}
