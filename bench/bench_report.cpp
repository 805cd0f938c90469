// The report kit on 50,000 rows x 10 columns, 50 rows a page (1,000 pages), read by the kit from a
// database file (and from the PostgreSQL server of KORVANE_PG_TEST when set) and fed by FetchRecord:
// the read on its own; read, paginated and page 1 painted offscreen in each viewer (target under
// 500 ms); every page printed to a PDF file (under 15 s), the peak memory (under 300 MB) and its
// growth from 200 to 1,000 pages (under 30 MB); the Excel export (under 5 s).
//
//   build/bench/bench_report

#include "PairedRun.h"

#include "core/TrappedError.h"

#include "platform/ado/Connection.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"
#include "platform/runtime/ProcessSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The row count must stay a multiple of the 50 rows a page for the page figures to hold: 50,000 /
// 50 = 1,000 pages. The 10,000-row query in runEngine gives the 200 pages that growth compares
// against.
constexpr int kRows = 50000;
constexpr int kColumns = 10;

// Wall-clock milliseconds of one call; nanoseconds are divided by 1e6, so 2,500,000 ns gives 2.5.
// Nothing is repeated or averaged.
double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// On Linux, writing 5 to clear_refs lowers the process's peak resident size to its present size,
// so the next reading covers only what follows. The write is buffered and reaches the kernel when
// the QFile closes at the end of the function. Where the file can't be opened, the peak keeps
// counting from process start.
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The value and the target share the unit given, so callers convert first. A value equal to the
// target counts as MISSED, and a miss is only printed: the exit status stays 0.
void note(const char *what, double value, const char *unit, double target)
{
    std::printf("  %-52s %10.1f %-3s (target under %.0f: %s)\n", what, value, unit, target,
                value < target ? "met" : "MISSED");
}

class BenchSource : public report::DataSource
{
public:
    explicit BenchSource(ado::ConnectionPtr conn) : m_conn(std::move(conn)) {}
    // The first argument is ignored, so any name, such as the "program" passed in runEngine, reads
    // from the one connection. Each call returns a fresh static, read-only record set.
    ado::RecordsetPtr open(const QString &, const QString &sql) override
    {
        ado::RecordsetPtr rows = ado::Recordset::create();
        rows->Open(sql, m_conn, ado::adOpenStatic, ado::adLockReadOnly);
        return rows;
    }

private:
    ado::ConnectionPtr m_conn;
};

void fillTable(const ado::ConnectionPtr &conn)
{
    conn->Execute(QStringLiteral("DROP TABLE IF EXISTS report_bench"));
    conn->Execute(QStringLiteral("CREATE TABLE report_bench (n INTEGER, name VARCHAR(40), qty INTEGER, price DOUBLE PRECISION, "
                                 "c4 VARCHAR(20), c5 VARCHAR(20), c6 INTEGER, c7 DOUBLE PRECISION, c8 VARCHAR(20), "
                                 "c9 VARCHAR(20))"));
    // One statement makes all rows on either engine; the recursion stops at kRows. Row 8, for
    // example, gets qty 8, price 10.0, c4 'A1' and c5 'B8'.
    conn->Execute(QStringLiteral("INSERT INTO report_bench WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                 "WHERE n < %1) SELECT n, '物品' || n, n % 100, n * 1.25, 'A' || (n % 7), 'B' || (n % 11), "
                                 "n % 13, n * 0.5, '仓库' || (n % 5), 'C' FROM s")
                      .arg(kRows));
}

// Ten columns of 1.7 cm; rows of 0.48 cm fill a page with 50.
void buildBenchReport(report::Report &r)
{
    // Names and types pair up by index and follow the column order of CREATE TABLE, because the
    // fed report fills its fields by position from SELECT *.
    const QString names[kColumns] = {QStringLiteral("n"),  QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("price"),
                                     QStringLiteral("c4"), QStringLiteral("c5"),   QStringLiteral("c6"),  QStringLiteral("c7"),
                                     QStringLiteral("c8"), QStringLiteral("c9")};
    const qint32 types[kColumns] = {report::rftInteger, report::rftString, report::rftInteger, report::rftFloat,
                                    report::rftString,  report::rftString, report::rftInteger, report::rftFloat,
                                    report::rftString,  report::rftString};
    r.setTitle(QStringLiteral("物品清单"));
    r.page().top = 100;
    r.page().bottom = 100;
    // The bands below are dereferenced unchecked, so the standard parts go in first.
    r.insertStandardParts();
    r.band(report::BandKind::PageHeader)->height = 200;
    r.band(report::BandKind::ColumnTitle)->height = 70;
    // Sizes are in hundredths of a centimetre. Margins 100 + 100, header 200, titles 70 and footer
    // 100 take 570; 50 rows of 48 take 2,400. Together that is 2,970, the length of an A4 sheet,
    // so changing any height changes the page count.
    r.band(report::BandKind::Detail)->height = 48;
    r.band(report::BandKind::PageFooter)->height = 100;
    for (int c = 0; c < kColumns; ++c) {
        r.detail().AddField(names[c], types[c]);
        report::ReportBox title;
        title.left = c * 170;
        title.width = 170;
        title.height = 70;
        title.text = names[c];
        r.band(report::BandKind::ColumnTitle)->boxes.push_back(title);
        // The left edge is given here in centimetres, while the box members are in hundredths:
        // column 3 starts at 5.1 here and at 510 for its title. The box comes back by reference,
        // so the sizes set next reach the report's own box.
        report::ReportBox &box = r.addFieldBox(names[c], QString(), c * 1.7, 0, false);
        box.width = 170;
        box.height = 48;
    }
}

// Creating and sizing the viewer stay outside the timing. Rendering into an image paints without
// showing a window. The constexpr test lets each viewer compile with only its own way to the
// painted surface, since the other branch is discarded.
template <typename Viewer>
double firstPageIn(report::Report &r)
{
    Viewer viewer;
    viewer.resize(1200, 900);
    return msOf([&] {
        viewer.setReport(&r);
        viewer.start();
        QWidget *surface = nullptr;
        if constexpr (std::is_same_v<Viewer, report::PrintViewer>)
            surface = viewer.pageView()->viewport();
        else
            surface = viewer.viewport();
        QImage image(surface->size(), QImage::Format_ARGB32_Premultiplied);
        surface->render(&image);
    });
}

double printAll(report::Report &r, const QString &path)
{
    // The factory stays installed after this function returns, so it holds its own copy of the
    // path; the next call replaces it.
    report::setPrinterFactory([path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    });
    return msOf([&] { r.print(3, false); });
}

void runSource(const char *name, report::Report &r, const QString &folder)
{
    std::printf(" %s\n", name);
    const double read = msOf([&] { r.generate(); });
    std::printf("  read and paginated: %d records, %d pages in %.1f ms\n", r.detail().RecordCount(), r.pageCount(), read);
    note("print viewer: read, paginated, page 1 painted", firstPageIn<report::PrintViewer>(r), "ms", 500);
    note("display viewer: read, laid out, first rows painted", firstPageIn<report::DisplayViewer>(r), "ms", 500);

    resetPeak();
    // Read straight after the reset, this is about the memory already held with the report loaded,
    // so the later difference is what printing added. The peak is read before the Excel export,
    // which therefore doesn't count in it.
    const qint64 base = bench::peakResidentBytes();
    const double print = printAll(r, folder + QStringLiteral("/all.pdf"));
    note("every page printed to PDF", print / 1000.0, "s", 15);
    note("peak memory", double(bench::peakResidentBytes()) / (1024.0 * 1024.0), "MB", 300);
    std::printf("  (peak added by printing: %.1f MB)\n", double(bench::peakResidentBytes() - base) / (1024.0 * 1024.0));
    note("Excel export", msOf([&] { r.exportTo(1, folder + QStringLiteral("/all.xlsx"), false, false); }) / 1000.0, "s", 5);
}

// The peak memory of printing 200 and 1,000 pages of the same report.
void growth(report::Report &r200, report::Report &r1000, const QString &folder)
{
    // Both reports are generated before the first reset, so their data weighs equally on both
    // readings and the difference comes from printing. The second reset keeps the first run's peak
    // out of the second: 180 MB and then 195 MB would give a growth of 15 MB.
    r200.generate();
    r1000.generate();
    resetPeak();
    printAll(r200, folder + QStringLiteral("/200.pdf"));
    const qint64 at200 = bench::peakResidentBytes();
    resetPeak();
    printAll(r1000, folder + QStringLiteral("/1000.pdf"));
    const qint64 at1000 = bench::peakResidentBytes();
    note("peak growth from 200 to 1,000 printed pages", double(at1000 - at200) / (1024.0 * 1024.0), "MB", 30);
}

void runEngine(const char *engine, const QString &connectionText)
{
    std::printf("%s, %d rows x %d columns\n", engine, kRows, kColumns);
    ado::ConnectionPtr conn = ado::Connection::create();
    conn->Open(connectionText);
    fillTable(conn);
    std::printf("  table filled\n");
    // The source is global to the kit, so it must be in place before any report is generated, and
    // the table filled before that.
    report::setDataSource(std::make_shared<BenchSource>(conn));
    QTemporaryDir folder;

    {
        report::Report byQuery;
        buildBenchReport(byQuery);
        byQuery.detail().setQuerySql(QStringLiteral("SELECT * FROM report_bench ORDER BY n"));
        const double read = msOf([&] { byQuery.generate(); });
        std::printf("  the read on its own: %.1f ms\n", read);
        runSource("read by the kit's query", byQuery, folder.path());

        report::Report small;
        buildBenchReport(small);
        small.detail().setQuerySql(QStringLiteral("SELECT * FROM report_bench WHERE n <= 10000 ORDER BY n"));
        growth(small, byQuery, folder.path());
    }
    {
        // The rows read once, then fed on every generation.
        ado::RecordsetPtr rows = report::dataSource()->open(QStringLiteral("program"),
                                                            QStringLiteral("SELECT * FROM report_bench ORDER BY n"));
        // The rows are copied out so that feeding them later costs no database read. The list is
        // declared before the report whose handler refers to it, and so outlives it.
        QList<QVariantList> all;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            QVariantList row;
            for (int c = 0; c < kColumns; ++c)
                row.append(rows->currentValue(c));
            all.append(row);
        }
        report::Report fed;
        buildBenchReport(fed);
        QObject::connect(&fed, &report::Report::FetchRecord, [&fed, &all] {
            for (const QVariantList &row : all) {
                fed.detail().Append();
                // Record set columns count from 0 and report fields from 1: column 1, name, goes
                // to Field(2).
                for (int c = 0; c < kColumns; ++c)
                    fed.detail().Field(c + 1).setTyped(row.at(c));
                fed.detail().Post();
            }
        });
        runSource("fed by FetchRecord", fed, folder.path());
    }
    // The source shares ownership of the connection, so it is dropped before the connection
    // closes; the blocks above have already released their reports and record set.
    report::setDataSource(nullptr);
    conn->Close();
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("report.db"));
    ado::CreateDatabaseFile(file);
    // A trapped error ends only the SQLite run; the PostgreSQL run below still takes place.
    try {
        runEngine("SQLite file", file);
    } catch (const TrappedError &e) {
        std::printf("failed: %s\n", qPrintable(e.Description));
    }
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST")) {
        bench::PgScratchDatabase server;
        if (server.isValid())
            runEngine("PostgreSQL", server.connectionText());
        else
            std::printf("PostgreSQL: %s\n", qPrintable(server.whyNot()));
    }
    return 0;
}
