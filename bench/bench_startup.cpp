// The start-up sequence from its first step to the main window on a database of 500 ledgers (20
// columns each), 300 saved queries and 100 reports: the design information, the login (answered at
// once), the catalogues, the upgrade check, the global lists, the base rights and the main window.
// The login window's own wait for the user is not part of it: it is answered from a zero timer.
//
//   build/bench/bench_startup [--benchmark_repetitions=N]

#include "LedgerCatalogue.h"
#include "BuildPaths.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/StartUp.h"
#include "shell/WindowRegistration.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLedgers = 500;
constexpr int kColumns = 20;
constexpr int kQueries = 300;
constexpr int kReports = 100;
const QString kPassword = QStringLiteral("Bench-2026");

class BenchMainWindow : public QWidget, public MainWindowPort
{
public:
    QWidget *window() override { return this; }
    int workspaceTabCount() const override { return 0; }
    QString workspaceTabTag(int) const override { return QString(); }
    void selectWorkspaceTab(int) override {}
};

// The rows of the catalogue, the saved queries and the reports, added to a prepared database.
void addContent(const QString &path)
{
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->BeginTrans();
    addLedgerCatalogue(conn, kLedgers, kColumns);
    auto selections = ado::Recordset::create();
    selections->Open("SELECT * FROM TSysDBSelect WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (int q = 1; q <= kQueries + kReports; ++q) {
        selections->AddNew();
        selections->Field("SName").setValue(QStringLiteral("查询%1").arg(q));
        selections->Field("SType").setValue(q <= kQueries ? QStringLiteral("11") : QStringLiteral("12"));
        selections->Field("SSQL").setValue(QStringLiteral("MC1, MC2"));
        selections->Field("SMainTable").setValue(QStringLiteral("USE20260000001"));
    }
    selections->UpdateBatch();
    conn->CommitTrans();
    conn->Close();
}

class ProgramFolder
{
public:
    ProgramFolder()
    {
        for (const char *name : {"SysDB.xml", "languages.xml"})
            QFile::copy(buildResourcesDir() + QStringLiteral("/") + name, m_folder.filePath(name));
        qputenv("KORVANE_HOME", m_folder.path().toLocal8Bit());
        Main_bas::SetInstanceLockPath(m_folder.filePath("korvane.lock"));
        const QString path = m_folder.filePath("RVDDBase.db");
        ado::CreateDatabaseFile(path);
        Main_bas::CreateGlobals();
        Main_bas::PrepareDatabase();
        CUser_cls admin;
        admin.ReadByName(QStringLiteral("admin"));
        admin.ChangPDW(kPassword); // no forced change in the measured starts
        Main_bas::ReleaseGlobals();
        addContent(path);
    }

private:
    QTemporaryDir m_folder;
};

void answerLogin()
{
    QTimer::singleShot(0, [] {
        if (auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget())) {
            login->Txt_Paw->setText(kPassword);
            login->QvButLogin->click();
        }
    });
}

void StartToMainWindow(benchmark::State &state)
{
    ProgramFolder folder;
    Main_bas::RegisterAllWindows();
    Main_bas::SetMainWindowFactory([] { return new BenchMainWindow; });
    for (auto _ : state) {
        answerLogin();
        if (!Main_bas::Main()) {
            state.SkipWithError("start-up did not reach the main window");
            break;
        }
        state.PauseTiming();
        state.counters["ledgers"] = gDBBase->UserTable ? gDBBase->UserTable->Count() : 0;
        delete Main_bas::MainWindow()->window();
        Main_bas::ReleaseGlobals();
        gLoginPassed = false;
        Main_bas::ReleaseInstanceLock();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToMainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
