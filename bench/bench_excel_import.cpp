// The Excel import window bringing 100,000 rows of ten mixed columns (texts, whole numbers, decimals,
// dates, a memo) from a workbook file into an empty ledger, the way a user goes: the load (the open
// button, the sheet picker, the sheet filled from the file), the check of every value cell, the import
// (conversion of every cell and the writes) and the commit (with the import's log and report). Each
// phase and the whole in rows per second, medians of the rounds after one warm-up round, and the
// process's peak memory. On a database file and on the PostgreSQL server of KORVANE_PG_TEST when it
// is set.
//
// The workbook is written once before the rounds; the emptying of the ledger and the opening and
// closing of the window are not timed.
//
//   build/bench/bench_excel_import [rounds]

#include "LedgerBenchDatabase.h"

#include "PairedRun.h"

#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/StatementObserver.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "records/excel/ExcelOptions.h"
#include "records/excel/Frm_DataInput.h"
#include "widgets/CommonDialogs.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using bench::Engine;

constexpr int kRows = 100'000;
const QString kLedger = QStringLiteral("TIMP");

struct Column
{
    const char *name;
    const char *caption;
    qint16 type;
    const char *declared;
};

const Column kColumns[] = {
    {"MC", "名称", -2, "VarWChar(255)"}, {"SL", "数量", 0, "Integer"},     {"DJ", "单价", -1, "Double"},
    {"RQ", "日期", -5, "Date"},          {"GG", "规格", -2, "VarWChar(255)"}, {"JS", "件数", 0, "Integer"},
    {"JE", "金额", -1, "Double"},        {"DH", "到货", -5, "Date"},          {"DW", "单位", -2, "VarWChar(50)"},
    {"BZ", "备注", -3, "Memo"},
};

// The workbook: the captions, then values of each column's kind.
bool writeWorkbook(const QString &path)
{
    excel::XlsxWriter writer;
    bool ok = writer.open(path) && writer.addSheet(QStringLiteral("货物"));
    QVariantList header;
    for (const Column &c : kColumns)
        header << QString::fromUtf8(c.caption);
    ok = ok && writer.writeRow(header);
    const QDate start(2020, 1, 1);
    for (int r = 1; r <= kRows && ok; ++r) {
        ok = writer.writeRow({QStringLiteral("货物%1").arg(r), double(r % 1000), r * 0.25, start.addDays(r % 1500),
                              QStringLiteral("规格%1").arg(r % 37), double(r % 12), r * 1.5, start.addDays(r % 900),
                              QStringLiteral("件"), QStringLiteral("备注第%1行").arg(r)});
    }
    return writer.close() && ok;
}

// The program's globals on a new database holding the empty ledger, which the table catalogue lists.
class ImportDatabase : public bench::LedgerBenchDatabase
{
public:
    ImportDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("import.db"), [this] { build(); });
    }

private:
    void build()
    {
        QStringList declarations{QStringLiteral("ID_XH INTEGER PRIMARY KEY AUTOINCREMENT")};
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = kLedger;
        table->setTableCaption(QStringLiteral("导入台帐"));
        table->TableType_int = 2;
        table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                             QString(), 1, QString(), kLedger);
        for (const Column &c : kColumns) {
            declarations << QString::fromUtf8(c.name) + QLatin1Char(' ') + QString::fromUtf8(c.declared);
            table->Fields_().Add(QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.type, 0, false, QString(),
                                 false, true, false, false, QString(), 1, QString(), kLedger);
        }
        connection()->Execute(QStringLiteral("CREATE TABLE TIMP (") + declarations.join(QStringLiteral(", ")) +
                              QLatin1Char(')'));
        reloadCatalogues();
        gDBBase->UserTable->AddItem(table);
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<ImportDatabase> g_database;

// The window as the user has it before the load: shown, the ledger chosen.
std::unique_ptr<Frm_DataInput> openWindow()
{
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // the help question
    auto window = std::make_unique<Frm_DataInput>();
    window->show();
    window->ImgCom_Table->setCurrentIndex(window->ImgCom_Table->findData(kLedger));
    return window;
}

// The open button with the workbook chosen in the file dialog and its first sheet in the picker.
void loadWorkbook(Frm_DataInput &window, const QString &path)
{
    CommonDialogs::setOpenFileChooser(
        [path](const CommonDialogs::OpenFileRequest &) { return CommonDialogs::FileChoice{path, 1}; });
    QTimer::singleShot(0, [] {
        if (auto *picker = qobject_cast<ExcelOptions *>(QApplication::activeModalWidget())) {
            picker->Combo1->setCurrentIndex(1);
            picker->Command1->click();
        }
    });
    window.QvBut_openExcel->click();
    CommonDialogs::setOpenFileChooser(nullptr);
}

void emptyLedger()
{
    OpenedProgramConnection()->Execute(QStringLiteral("DELETE FROM TIMP"));
}

qint64 ledgerRows()
{
    return OpenedProgramConnection()->Execute(QStringLiteral("SELECT COUNT(*) FROM TIMP"))->Field(0).Value().toLongLong();
}

struct Phases
{
    double load = 0; // ms
    double check = 0;
    double import = 0;
    double commit = 0;
    double whole() const { return load + check + import + commit; }
};

// One round: the load, the check and the import of the workbook into the emptied ledger. The import
// ends where its last row is sent (the record-set layer reports every statement it sends); the commit,
// the log and the report follow.
bool runRound(const QString &workbook, Phases *out, QString *why)
{
    emptyLedger();
    std::unique_ptr<Frm_DataInput> window = openWindow();
    QElapsedTimer timer;
    timer.start();
    loadWorkbook(*window, workbook);
    out->load = double(timer.nsecsElapsed()) / 1e6;
    if (window->fpSp_Excel->sheet()->lastDataRow() != kRows + 1) {
        *why = QStringLiteral("the sheet was not loaded");
        return false;
    }
    timer.restart();
    window->But_check_Click();
    out->check = double(timer.nsecsElapsed()) / 1e6;
    if (!window->importAllowed()) {
        *why = QStringLiteral("the check refused the sheet");
        return false;
    }
    qint64 lastStatement = 0;
    const ado::StatementObserver before =
        ado::SetStatementObserver([&timer, &lastStatement](const QString &) { lastStatement = timer.nsecsElapsed(); });
    timer.restart();
    window->InsetDBFromExcel();
    const qint64 end = timer.nsecsElapsed();
    ado::SetStatementObserver(before);
    out->import = double(lastStatement) / 1e6;
    out->commit = double(end - lastStatement) / 1e6;
    window.reset();
    if (ledgerRows() != kRows) {
        *why = QStringLiteral("the ledger did not receive every row");
        return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printPhase(const char *name, std::vector<double> times)
{
    const double ms = median(times);
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    std::printf("  %-7s %9.1f ms median (%.1f - %.1f) %10.0f rows/s\n", name, ms, *low, *high,
                ms > 0 ? kRows / (ms / 1000.0) : 0.0);
}

void runEngine(Engine engine, const QString &workbook, int rounds)
{
    ImportDatabase &db = bench::databaseFor(g_database, engine, kRows);
    if (!db.error().isEmpty()) {
        std::printf("%s: skipped (%s)\n", bench::engineName(engine), qPrintable(db.error()));
        return;
    }
    const qint64 peakBefore = bench::peakResidentBytes();
    std::vector<double> load, check, import, commit, whole;
    for (int round = 0; round <= rounds; ++round) {
        Phases phases;
        QString why;
        if (!runRound(workbook, &phases, &why)) {
            std::printf("%s: failed (%s)\n", bench::engineName(engine), qPrintable(why));
            return;
        }
        if (round == 0)
            continue; // the warm-up
        load.push_back(phases.load);
        check.push_back(phases.check);
        import.push_back(phases.import);
        commit.push_back(phases.commit);
        whole.push_back(phases.whole());
    }
    std::printf("%s: import of %d rows x 10 columns from a workbook (%d rounds after 1 warm-up)\n",
                bench::engineName(engine), kRows, rounds);
    printPhase("load", load);
    printPhase("check", check);
    printPhase("import", import);
    printPhase("commit", commit);
    printPhase("whole", whole);
    std::printf("  peak resident %.1f MB (%.1f MB before the first round)\n", bench::peakResidentBytes() / 1e6,
                peakBefore / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("import.xlsx"));
    if (!writeWorkbook(workbook)) {
        std::printf("the workbook could not be written\n");
        return 1;
    }
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines)
        runEngine(engine, workbook, rounds);
    g_database.reset();
    return 0;
}
