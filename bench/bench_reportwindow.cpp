// The report window: a report of 50,000 rows opened through the main window's ViewReport until its
// first screen is painted offscreen (goal: under 700 ms on a database file), a report of 5,000
// rows handed over as a record set and fed through the template's FetchRecord (goal: under 1 s),
// the filter bar's value applied to the 50,000-row report until its first screen is painted again
// (goal: under 500 ms), and composed data of 5,000 rows rebuilt under the filter's group condition
// (goal: under 1.5 s); on a database file and on the PostgreSQL server of KORVANE_PG_TEST when it
// is set.
//
//   build/bench/bench_reportwindow [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "controls/QvButton.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/Report.h"
#include "platform/xtp/TabWorkspace.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "shell/MDIMain.h"
#include "shell/WindowRegistration.h"

#include <QComboBox>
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
        buildFilteredLedger();
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }

    // The ledger RptLedger (a name and an amount per row) that the filter bar reads its input from,
    // a composed selection of one row per record with a computed total, and the report's virtual
    // input "K" standing for the name.
    void buildFilteredLedger()
    {
        auto ledger = std::make_shared<TTable_Cls>();
        ledger->TableName_str = QStringLiteral("RptLedger");
        ledger->setTableCaption(QStringLiteral("报表台帐"));
        ledger->TableType_int = 2;
        ledger->TableState_ = 5;
        ledger->Fields_().Add("ID_XH", "序号", -6, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                              "RptLedger");
        ledger->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "RptLedger");
        ledger->Fields_().Add("JE", "金额", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "RptLedger");
        if (!ledger->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(bench::numberedRowsStatement(engine(), rows(),
                                                                QStringLiteral("INSERT INTO RptLedger (MC, JE) SELECT 'r' || x, x * 1.5 ")),
                                   {});
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        if (!build.BuildTable_VDBSelect() || !build.BuildTable_VFields())
            return fail("the composed-data tables could not be built");
        connection()->ExecuteBound(QStringLiteral("INSERT INTO TSysVDBSelect (VTC_MTablename, VTC_ViewName, VTC_GRoup, "
                                                  "VTC_InputField, VTC_TableType) VALUES ('RptLedger', '逐行', "
                                                  "'RptLedger.ID_XH', 'ID_XH', 2)"),
                                   {});
        const QString selection =
            connection()->Execute(QStringLiteral("SELECT Max(VTC_XH) FROM TSysVDBSelect"))->Field(0).Value().toString();
        const QString column = QStringLiteral("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName, "
                                              "VFC_FiledType, VFC_ACtSQL, VFC_ACTWhere, VFC_ColsType) VALUES (?1, ?2, ?2, -2, ?3, ?4, 0)");
        connection()->ExecuteBound(column, {selection, QStringLiteral("Total"),
                                            QStringLiteral("Select Sum(JE) from RptLedger"), QString()});
        connection()->ExecuteBound(column, {QStringLiteral("RpIput-1"), QStringLiteral("K"), QString(), QStringLiteral("MC")});
        m_selection = selection;
    }

public:
    QString selection() const { return m_selection; }

private:
    QString m_selection;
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

// Opens the report in the window with its records or its statement, as the main window does.
void openInWindow(Frm_ReportAView &window, const std::shared_ptr<Report_Cls> &def, const ado::RecordsetPtr &rows,
                  const QString &sql)
{
    window.resize(1280, 800);
    window.LetsfKey(QStringLiteral("明细,Rep1"));
    window.SetReport(def);
    window.InitView(def->Report().get(), rows, sql, QString());
    window.show();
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
        openInWindow(window, def, rows, QString());
        window.GRDVdr->grab();
        state.PauseTiming();
        records = def->Report()->detail().RecordCount();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}

// The value typed into the filter bar's first list and applied in every iteration, to the first
// screen painted again.
void applyEachIteration(benchmark::State &state, Frm_ReportAView &window, const QString &value)
{
    window.Timer1_Timer();
    if (auto *list = window.findChild<QComboBox *>(QStringLiteral("CMBList_0")))
        list->setEditText(value);
    qint32 records = 0;
    for (auto _ : state) {
        emit window.QvBut_AcSel->Click();
        window.GRDVdr->grab();
        state.PauseTiming();
        records = window.Report()->detail().RecordCount();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}

// A value applied to the 50,000-row report: the statement read again, to the first screen painted.
void FilterToFirstPage(benchmark::State &state, Engine engine)
{
    const ReportDatabase &database = bench::databaseFor(g_reportDatabase, engine, 50'000);
    if (skipOnError(state, database))
        return;
    std::shared_ptr<Report_Cls> def = reportDefinition(QStringLiteral("ELSE"));
    def->rSql()->RSQLTxt = QStringLiteral("SELECT ID_XH AS N, MC, JE FROM RptLedger ORDER BY ID_XH");
    def->rSql()->InputField = QStringLiteral("RptLedger.MC");
    Frm_ReportAView window;
    openInWindow(window, def, nullptr, def->rSql()->RSQLTxt);
    applyEachIteration(state, window, QStringLiteral("7"));
}

// Composed data of 5,000 rows, one computed value each, rebuilt under the group condition of the
// virtual input, to the first screen painted.
void RebuildComposedData(benchmark::State &state, Engine engine)
{
    const ReportDatabase &database = bench::databaseFor(g_reportDatabase, engine, 5'000);
    if (skipOnError(state, database))
        return;
    auto def = std::make_shared<Report_Cls>();
    def->rID = 1;
    def->Tag = QStringLiteral("SUMACT");
    def->rSql()->RSQLRela = database.selection();
    def->rSql()->InputField = QStringLiteral("VInput_");
    auto layout = std::make_shared<report::Report>();
    layout->setTitle(QStringLiteral("逐行"));
    layout->insertStandardParts();
    for (const char *field : {"ID_XH", "Total"}) {
        layout->detail().AddField(QLatin1String(field), report::rftString);
        layout->addFieldBox(QLatin1String(field), QString(), 0, 0, false);
    }
    def->setReport(layout);
    Frm_ReportAView window;
    openInWindow(window, def, def->ReadSUmData(), QString());
    applyEachIteration(state, window, QStringLiteral("r"));
}

void registerReportBenchmarks()
{
    for (Engine engine : bench::benchEngines()) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("OpenThroughViewReport" + suffix).c_str(), OpenThroughViewReport, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FilterToFirstPage" + suffix).c_str(), FilterToFirstPage, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FeedThroughFetchRecord" + suffix).c_str(), FeedThroughFetchRecord, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RebuildComposedData" + suffix).c_str(), RebuildComposedData, engine)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerReportBenchmarks, g_reportDatabase);
}
