// The sheet's formulas:
//   - 2,000 formula cells (200 rows x 10 columns: row and column SUMs of ranges, IF, MID and
//     chains) parsed and fully recalculated (aim: under 10 ms);
//   - one input change read by a chain of 200 formulas, recalculated (aim: under 1 ms);
//   - 50,000 formula cells (50 template formulas repeated for 1,000 records) loaded from a sheet
//     file and recalculated (aim: under 150 ms).
// Each reports the resident memory after it ("MB").
//
//   build/bench/bench_formulas [--benchmark_repetitions=N]

#include "PairedRun.h"

#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using spread::SheetModel;

constexpr int kGridRows = 200;
constexpr int kRecords = 1000;
constexpr int kTemplates = 50;

double residentMB() { return double(bench::residentBytes()) / (1024 * 1024); }

// Inputs in columns A to E; formulas in F to O of rows 1 to 200, and a column SUM row below.
void fillGrid(SheetModel &sheet)
{
    sheet.reset(16, kGridRows + 1);
    sheet.setAutoCalc(false);
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= 5; ++c)
            sheet.setValue(c, r, r * c);
    for (int r = 1; r <= kGridRows; ++r) {
        const QString n = QString::number(r);
        sheet.setFormula(6, r, QStringLiteral("=SUM(A%1:E%1)").arg(n));
        sheet.setFormula(7, r, QStringLiteral("=IF(F%1>100,F%1/2,F%1*2)").arg(n));
        sheet.setFormula(8, r, QStringLiteral("=MID(\"formula text\",MOD(A%1,5)+1,4)").arg(n));
        sheet.setFormula(9, r, r == 1 ? QStringLiteral("=G1") : QStringLiteral("=I%1+G%2").arg(r - 1).arg(n));
        sheet.setFormula(10, r, QStringLiteral("=I%1*2-F%1").arg(n));
        sheet.setFormula(11, r, QStringLiteral("=AVERAGE(A%1:E%1)+J%1").arg(n));
        sheet.setFormula(12, r, QStringLiteral("=MAX(A%1:E%1)-MIN(A%1:E%1)").arg(n));
        sheet.setFormula(13, r, QStringLiteral("=H%1&\"-\"&K%1").arg(n));
        sheet.setFormula(14, r, QStringLiteral("=SUM(F%1:L%1)").arg(n));
        sheet.setFormula(15, r, QStringLiteral("=N%1/(A%1+1)").arg(n));
    }
}

void BM_GridParseAndRecalc(benchmark::State &state)
{
    SheetModel sheet;
    for (auto _ : state) {
        fillGrid(sheet);
        for (int c = 1; c <= 5; ++c) {
            const QString col = QChar('A' + c - 1);
            sheet.setFormula(c, kGridRows + 1, QStringLiteral("=SUM(") + col + QStringLiteral("1:") + col
                                                   + QString::number(kGridRows) + QStringLiteral(")"));
        }
        sheet.recalc();
    }
    state.counters["formulas"] = sheet.formulaCount();
    state.counters["MB"] = residentMB();
}
BENCHMARK(BM_GridParseAndRecalc)->Unit(benchmark::kMillisecond);

// A1 read by a chain B1..B200, each reading the one before.
void BM_OneChangeTwoHundredDependents(benchmark::State &state)
{
    SheetModel sheet;
    sheet.reset(4, kGridRows);
    sheet.setAutoCalc(false);
    sheet.setValue(1, 1, 1);
    sheet.setFormula(2, 1, QStringLiteral("=A1+1"));
    for (int r = 2; r <= kGridRows; ++r)
        sheet.setFormula(2, r, QStringLiteral("=B%1+$A$1").arg(r - 1));
    sheet.setAutoCalc(true);
    int value = 1;
    for (auto _ : state)
        sheet.setValue(1, 1, ++value);
    if (sheet.value(2, kGridRows).toInt() != value * kGridRows + 1)
        state.SkipWithError("the chain did not follow the change");
    state.counters["MB"] = residentMB();
}
BENCHMARK(BM_OneChangeTwoHundredDependents)->Unit(benchmark::kMicrosecond);

// 1,000 records of 10 inputs and 50 formulas each.
QByteArray recordSheetFile()
{
    SheetModel sheet;
    sheet.reset(10 + kTemplates, kRecords);
    sheet.setAutoCalc(false);
    for (int r = 1; r <= kRecords; ++r) {
        const QString n = QString::number(r);
        for (int c = 1; c <= 10; ++c)
            sheet.setValue(c, r, r + c);
        for (int t = 0; t < kTemplates; ++t) {
            const QString in = QChar('A' + t % 10) + n;
            QString formula;
            switch (t % 5) {
            case 0: formula = QStringLiteral("=SUM(A%1:J%1)").arg(n); break;
            case 1: formula = QStringLiteral("=IF(%1>500,%1*2,%1/2)").arg(in); break;
            case 2: formula = QStringLiteral("=MID(\"record text\",MOD(%1,7)+1,3)").arg(in); break;
            case 3: formula = QStringLiteral("=AVERAGE(A%1:E%1)*%2").arg(n, in); break;
            default: formula = QStringLiteral("=%1+%2").arg(in).arg(t); break;
            }
            sheet.setFormula(11 + t, r, formula);
        }
    }
    sheet.setAutoCalc(true);
    return spread::SheetFile::write(sheet);
}

void BM_LoadFiftyThousandFormulas(benchmark::State &state)
{
    const QByteArray file = recordSheetFile();
    SheetModel sheet;
    for (auto _ : state) {
        if (!spread::SheetFile::read(file, &sheet))
            state.SkipWithError("the sheet file did not load");
    }
    state.counters["formulas"] = sheet.formulaCount();
    state.counters["MB"] = residentMB();
}
BENCHMARK(BM_LoadFiftyThousandFormulas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
