// The table catalogue at start-up: loading 500 ledgers of 40 columns each from TSysTables and
// TSysFields on a database file (the query and the build of the catalogue), and choosing a unique
// column name and caption against that catalogue.
//
//   build/bench/bench_catalogue [--benchmark_repetitions=N]

#include "LedgerCatalogue.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"
#include "shell/Main_bas.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLedgers = 500;
constexpr int kColumns = 40;

// A database file holding the catalogue rows of kLedgers ledgers, each with kColumns columns
// named C1..C40 plus the ledger's number (so that names repeat across ledgers only by stem).
void makeCatalogue(const QString &path)
{
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->Execute("CREATE TABLE TSysTables (Tablename VarWChar(255), TableViewname VarWChar(255), "
                  "SysTableType Integer)");
    conn->Execute("CREATE TABLE TSysFields (SysFieldID INTEGER PRIMARY KEY AUTOINCREMENT, Tablename VarWChar(255), "
                  "SysFiledName VarWChar(255), SysFiledViewName VarWChar(255), SysFieldType Integer, "
                  "SysMustInput Integer, SysSelect MEMO, SysVersion Integer, ElseAction VarWChar(255))");
    conn->BeginTrans();
    addLedgerCatalogue(conn, kLedgers, kColumns);
    conn->CommitTrans();
    conn->Close();
}

class Catalogue
{
public:
    Catalogue()
    {
        const QString path = QDir(m_folder.path()).filePath("catalogue.db");
        makeCatalogue(path);
        Main_bas::CreateGlobals();
        gDBBase->setDB_Server_str(m_folder.path());
        gDBBase->setDB_Name_str("catalogue.db");
        Main_bas::OpenConnection();
    }
    ~Catalogue() { Main_bas::ReleaseGlobals(); }

private:
    QTemporaryDir m_folder;
};

void Load(benchmark::State &state)
{
    for (auto _ : state) {
        const std::shared_ptr<TTables_cls> tables = gDBBase->ReadSysTable(2);
        benchmark::DoNotOptimize(tables->Count());
    }
    state.counters["fields"] = kLedgers * kColumns;
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

void UniqueColumnName(benchmark::State &state)
{
    gDBBase->UserTable = gDBBase->ReadSysTable(2);
    for (auto _ : state) {
        QString name = QStringLiteral("MC");
        benchmark::DoNotOptimize(gDBBase->UserTable->GetOlnyName(name, false));
    }
}
BENCHMARK(UniqueColumnName)->Unit(benchmark::kMillisecond);

void UniqueCaption(benchmark::State &state)
{
    gDBBase->UserTable = gDBBase->ReadSysTable(2);
    for (auto _ : state) {
        QString caption = QStringLiteral("名称1");
        benchmark::DoNotOptimize(gDBBase->UserTable->GetOlnyName(caption, true));
    }
}
BENCHMARK(UniqueCaption)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const Catalogue catalogue; // the database and the program's globals for every benchmark
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
