// The start pages' tree on a database file of 20 main menus, each listing 100 functions (ledgers,
// saved queries, statistics and reports) with a flow-desktop position each and 10 flow lines:
// rebuilding the top level (InitSysMenu) and loading every menu's functions (GetSubButtons).
//
//   build/bench/bench_sysmenu [--benchmark_repetitions=N]

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"
#include "shell/Main_bas.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMenus = 20;
constexpr int kFunctions = 100; // per menu
constexpr int kLines = 10;      // per menu

// Function n of menu m has the number (m - 1) * kFunctions + n; its kind cycles through the four.
void makeFunctions(const QString &path)
{
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->Execute("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName VarWChar(255), "
                  "SMainTable VarWChar(255), SType VarWChar(255), Sextend1 VarWChar(255))");
    conn->Execute("CREATE TABLE TSysViewElseMenu (eMen_XH INTEGER PRIMARY KEY AUTOINCREMENT, eMName VarWChar(255), "
                  "eMFather VarWChar(255), eMPos Integer, eMPath MEMO, EMLeft Double, EMTop Double, EMFunID Double)");
    conn->BeginTrans();
    auto functions = ado::Recordset::create();
    functions->Open("SELECT * FROM TSysDBSelect WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    auto positions = ado::Recordset::create();
    positions->Open("SELECT * FROM TSysViewElseMenu WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    const int kinds[] = {9, 11, 8, 12};
    for (int number = 1; number <= kMenus * kFunctions; ++number) {
        functions->AddNew();
        functions->Field("SName").setValue(QStringLiteral("功能%1").arg(number));
        functions->Field("SMainTable").setValue(QStringLiteral("USE%1").arg(number));
        functions->Field("SType").setValue(QString::number(kinds[number % 4]));
        positions->AddNew();
        positions->Field("eMName").setValue(QStringLiteral("F%1").arg(number));
        positions->Field("eMFather").setValue(QStringLiteral("MEN%1").arg((number - 1) / kFunctions + 1));
        positions->Field("eMPos").setValue(8);
        positions->Field("EMLeft").setValue(number % 800);
        positions->Field("EMTop").setValue(number % 600);
        positions->Field("EMFunID").setValue(number);
    }
    functions->UpdateBatch();
    positions->UpdateBatch();
    conn->CommitTrans();
    conn->Close();
}

// The menus as the start-page list holds them after reading TSysViewMenu.
void fillMenus(Menus_Cls &menus)
{
    for (int m = 1; m <= kMenus; ++m) {
        auto menu = std::make_shared<MenuSub_Cls>();
        menu->Name_Str = menu->ViewName_str = QStringLiteral("菜单%1").arg(m);
        menu->id = QString::number(m);
        menu->Pos = qint16(m);
        menu->State = MenuSub_Cls::Saved;
        QStringList numbers;
        for (int n = 1; n <= kFunctions; ++n)
            numbers << QString::number((m - 1) * kFunctions + n);
        menu->Tag = numbers.join(',');
        QStringList lines;
        for (int l = 1; l <= kLines; ++l)
            lines << QStringLiteral("L%1,255,1,%2,10,%3,90,1,5").arg(l).arg(l * 40).arg(l * 40 + 30);
        menu->mvarLineDrawG = lines.join(QStringLiteral("-R-"));
        menus.AddItem(menu);
    }
}

class Database
{
public:
    Database()
    {
        makeFunctions(QDir(m_folder.path()).filePath("menus.db"));
        Main_bas::CreateGlobals();
        gDBBase->setDB_Server_str(m_folder.path());
        gDBBase->setDB_Name_str("menus.db");
        Main_bas::OpenConnection();
        fillMenus(menus);
    }
    ~Database() { Main_bas::ReleaseGlobals(); }

    Menus_Cls menus;

private:
    QTemporaryDir m_folder;
};

Database *g_database = nullptr;

void InitSysMenu(benchmark::State &state)
{
    SysButtons top;
    for (auto _ : state) {
        top.InitSysMenu(g_database->menus);
        benchmark::DoNotOptimize(top.Count());
    }
}
BENCHMARK(InitSysMenu)->Unit(benchmark::kMicrosecond);

void GetSubButtons(benchmark::State &state)
{
    SysButtons top;
    top.InitSysMenu(g_database->menus);
    qint32 nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const SysButtons::Ptr &menu : top) {
            if (menu->bType != SysButton::MainMenu || menu->bName == QLatin1String("DBFile"))
                continue;
            menu->SysButtons_().Clear();
            menu->GetSubButtons(g_database->menus);
            nodes += menu->SysButtons_().Count();
        }
    }
    state.counters["nodes"] = nodes; // kMenus * (kFunctions + kLines) when every menu loaded
}
BENCHMARK(GetSubButtons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Database database; // the database and the program's globals for every benchmark
    g_database = &database;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
