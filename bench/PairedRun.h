#pragma once

// Support shared by the record-set benchmarks: paired repetitions of the record-set layer against the
// engine's own C API doing the same work, reported as medians and ratios; a scratch database on the
// PostgreSQL server of KORVANE_PG_TEST; the process's peak memory.

#include <QString>

#include <functional>

namespace bench {

struct PairedResult
{
    double oursMedian = 0;   // ms
    double rawMedian = 0;    // ms
    double ratioMedian = 0;  // of the paired ratios
    double ratioMin = 0;
    double ratioMax = 0;
};

// One side of a pair: `prepare` sets the stage and is not timed, `work` is timed.
struct Side
{
    std::function<void()> prepare;
    std::function<void()> work;
};

// Runs `warmups` unrecorded rounds and then `repetitions` rounds; each round times both sides, in
// alternating order so that neither always runs on a warmer cache. Prints one block for `title`.
PairedResult runPaired(const char *title, const Side &ours, const Side &raw, int repetitions = 5,
                       int warmups = 1);

// A fresh database on the server named by KORVANE_PG_TEST (as scripts/pg-cluster.sh prints it), made
// from the test template when the server has one, and dropped when the object goes.
class PgScratchDatabase
{
public:
    PgScratchDatabase();
    ~PgScratchDatabase();
    PgScratchDatabase(const PgScratchDatabase &) = delete;
    PgScratchDatabase &operator=(const PgScratchDatabase &) = delete;

    bool isValid() const { return !m_connectionText.isEmpty(); }
    QString connectionText() const { return m_connectionText; } // empty when there is no server
    QString whyNot() const { return m_whyNot; }

private:
    QString m_server;
    QString m_name;
    QString m_connectionText;
    QString m_whyNot;
};

// The peak resident memory of this process so far, in bytes (VmHWM), and the current one (VmRSS).
qint64 peakResidentBytes();
qint64 residentBytes();

} // namespace bench
