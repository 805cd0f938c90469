// The report window: a report of 50,000 rows opened through the main window's ViewReport until its
// first screen is painted offscreen (goal: under 700 ms on a database file), and a report of 5,000
// rows handed over as a record set and fed through the template's FetchRecord (goal: under 1 s);
// on a database file and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
//
//   build/bench/bench_reportwindow [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Recordset.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/Report.h"
#include "platform/xtp/TabWorkspace.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "shell/MDIMain.h"
#include "shell/WindowRegistration.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::Engine;

// A table of report rows: a number, a name, an amount and a day.
class ReportDatabase : public bench::LedgerBenchDatabase
{
public:
    ReportDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("reportwindow%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        connection()->ExecuteBound(QStringLiteral("CREATE TABLE RptRows (N INTEGER, MC VARCHAR(40), JE DOUBLE PRECISION, "
                                                  "RQ TIMESTAMP)"),
                                   {});
        connection()->ExecuteBound(
            bench::numberedRowsStatement(engine(), rows(),
                                         QStringLiteral("INSERT INTO RptRows (N, MC, JE, RQ) SELECT x, 'r' || x, "
                                                        "x * 1.5, '2024-05-01 00:00:00' ")),
            {});
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<ReportDatabase> g_reportDatabase;

std::shared_ptr<Report_Cls> reportDefinition(const QString &mode)
{
    auto def = std::make_shared<Report_Cls>();
    def->rID = 1;
    def->rName = QStringLiteral("明细");
    def->Tag = mode;
    def->rSql()->RSQLTxt = QStringLiteral("SELECT * FROM RptRows ORDER BY N");
    auto layout = std::make_shared<report::Report>();
    layout->setTitle(QStringLiteral("明细"));
    layout->insertStandardParts();
    const char *fields[] = {"N", "MC", "JE", "RQ"};
    const qint32 types[] = {report::rftInteger, report::rftString, report::rftFloat, report::rftDateTime};
    for (int i = 0; i < 4; ++i) {
        layout->detail().AddField(QLatin1String(fields[i]), types[i]);
        layout->addFieldBox(QLatin1String(fields[i]), QString(), i * 3.0, 0, false);
    }
    def->setReport(layout);
    return def;
}

bool skipOnError(benchmark::State &state, const ReportDatabase &database)
{
    if (database.error().isEmpty())
        return false;
    state.SkipWithError(database.error().toStdString().c_str());
    return true;
}

// ViewReport to the first screen painted.
void OpenThroughViewReport(benchmark::State &state, Engine engine)
{
    const ReportDatabase &database = bench::databaseFor(g_reportDatabase, engine, 50'000);
    if (skipOnError(state, database))
        return;
    Main_bas::RegisterAllWindows();
    MDIMain main;
    main.resize(1280, 800);
    qint32 records = 0;
    for (auto _ : state) {
        bool readTimes = true;
        main.ViewReport(reportDefinition(QStringLiteral("ELSE")), QStringLiteral("明细,Rep1"), readTimes);
        auto *window = main.findChild<Frm_ReportAView *>();
        if (!window) {
            state.SkipWithError("no report window");
            return;
        }
        window->GRDVdr->grab();
        state.PauseTiming();
        records = window->Report()->detail().RecordCount();
        main.Workspace->CloseActiveChild();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}

// A record set of 5,000 rows fed through FetchRecord, to the first screen painted.
void FeedThroughFetchRecord(benchmark::State &state, Engine engine)
{
    const ReportDatabase &database = bench::databaseFor(g_reportDatabase, engine, 5'000);
    if (skipOnError(state, database))
        return;
    qint32 records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<Report_Cls> def = reportDefinition(QStringLiteral("SUMACT"));
        ado::RecordsetPtr rows = ado::Recordset::create();
        rows->Open(QStringLiteral("SELECT * FROM RptRows ORDER BY N"), OpenedProgramConnection(), ado::adOpenStatic,
                   ado::adLockReadOnly);
        state.ResumeTiming();
        Frm_ReportAView window;
        window.resize(1280, 800);
        window.LetsfKey(QStringLiteral("明细,Rep1"));
        window.SetReport(def);
        window.InitView(def->Report().get(), rows, QString(), QString());
        window.show();
        window.GRDVdr->grab();
        state.PauseTiming();
        records = def->Report()->detail().RecordCount();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}

void registerReportBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("OpenThroughViewReport" + suffix).c_str(), OpenThroughViewReport, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FeedThroughFetchRecord" + suffix).c_str(), FeedThroughFetchRecord, engine)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerReportBenchmarks, g_reportDatabase);
}
