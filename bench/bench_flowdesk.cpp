// The flow desktop on a database of 20 main menus of 100 functions and 20 flow lines each: the window
// loaded until its first menu is painted offscreen; a menu selected the first time (its functions read,
// 100 buttons placed, 20 lines drawn, painted); a menu selected again, served from memory; and the
// design mode of a menu of 100 functions and 100 lines: entered (a line control per line) and saved
// (100 places, the lines and the menu row written). On the file database and, when KORVANE_PG_TEST
// is set, on the server.
//
//   build/bench/bench_flowdesk [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"
#include "StartMenuBenchData.h"

#include "shell/Frm_StartTwo.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr bench::StartMenuSize kDeskSize{20, 100, 20};

class DeskDatabase : public bench::LedgerBenchDatabase
{
public:
    DeskDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("desk.db"), [this] { build(); });
    }

private:
    void build()
    {
        buildsysTable_Cls &tables = *gDBBase->BuildTable;
        for (bool built : {tables.BuildTable_Menu(), tables.Updata_TSysViewMenu(), tables.Updata_TSysViewMenuTwo(),
                           tables.BuildTable_ElseMenu(), tables.Updata_ElseMenu()}) {
            if (!built)
                return fail("the menu tables could not be built");
        }
        bench::storeStartMenuFunctions(connection(), kDeskSize);
        Menus_Cls menus;
        bench::fillStartMenus(menus, kDeskSize, MenuSub_Cls::New);
        if (!menus.WriteToDB())
            return fail("the menus could not be written");
        // The stored places name the menus by their numbers, which the rows got in order.
        m_user.uName = QStringLiteral("admin");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<DeskDatabase> g_database;

// A desktop loaded and painted offscreen at 1,280 x 800, its first menu selected.
std::unique_ptr<Frm_StartTwo> loadDesk()
{
    gMenus.reset();
    gSysButtons.reset();
    auto desk = std::make_unique<Frm_StartTwo>();
    desk->resize(1280, 800);
    desk->show();
    desk->Form_Activate();
    desk->setWindowState(Qt::WindowNoState);
    desk->resize(1280, 800);
    desk->repaint();
    return desk;
}

bool ready(benchmark::State &state, Engine engine)
{
    DeskDatabase &database = bench::databaseFor(g_database, engine, 0);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return false;
    }
    return true;
}

void Load(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    for (auto _ : state) {
        auto desk = loadDesk();
        benchmark::DoNotOptimize(desk->GetCurrMenuIndex());
    }
}

void FirstSelection(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    auto desk = loadDesk();
    qint16 menu = 1;
    int buttons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        menu = qint16(menu % kDeskSize.menus + 1);
        gSysButtons->Item(menu)->SysButtons_().Clear(); // not read yet
        state.ResumeTiming();
        desk->Pic_Button_MouseDown(qint16(menu - 1), 1, 0, 0, 0);
        desk->repaint();
        buttons = 0;
        for (int n = 1; n < desk->Pic_Sub.size(); ++n)
            buttons += desk->Pic_Sub[n]->isHidden() ? 0 : 1;
    }
    state.counters["buttons"] = buttons;
}

void SelectionAgain(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    auto desk = loadDesk();
    desk->Pic_Button_MouseDown(1, 1, 0, 0, 0);
    qint16 index = 0;
    for (auto _ : state) {
        index = qint16(1 - index);
        desk->Pic_Button_MouseDown(index, 1, 0, 0, 0);
        desk->repaint();
    }
}

// The first menu given 100 lines in memory, as a designer may have drawn them, and drawn again.
void giveHundredLines(Frm_StartTwo &desk)
{
    SysButtons &children = gSysButtons->Item(1)->SysButtons_();
    children.ClearDrawArrSubs();
    const qint32 kinds[] = {1, 2, 4, 5};
    for (int l = 1; l <= 100; ++l) {
        const QString name = QStringLiteral("L%1").arg(l);
        const qint32 x = 200 + (l % 25) * 600;
        const qint32 y = 1000 + (l / 25) * 1500;
        children.Add(name, name, SysButton::FlowLine, QString(), 0, 1, name, QString(), 0, 0, 0, 255, l % 6, x, y,
                     x + 500, y + 900, kinds[l % 4], 50);
    }
    desk.RepaintFlowLines();
}

void EnterDesign(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    auto desk = loadDesk();
    giveHundredLines(*desk);
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desk->RepaintFlowLines(); // leaves design mode without saving
        desk->DeskMode = 1;
        state.ResumeTiming();
        desk->FMoveImg();
        desk->repaint();
        lines = int(desk->DrawGragh1.size()) - 1;
    }
    state.counters["lines"] = lines;
}

void SaveDesign(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    auto desk = loadDesk();
    giveHundredLines(*desk);
    for (auto _ : state) {
        state.PauseTiming();
        desk->FMoveImg();
        state.ResumeTiming();
        desk->QvBon_ViewChange_Click(0);
    }
}

void registerDeskBenchmarks()
{
    for (Engine engine : bench::benchEngines()) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("Load" + suffix).c_str(), Load, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FirstSelection" + suffix).c_str(), FirstSelection, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SelectionAgain" + suffix).c_str(), SelectionAgain, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("EnterDesign" + suffix).c_str(), EnterDesign, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SaveDesign" + suffix).c_str(), SaveDesign, engine)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerDeskBenchmarks, g_database);
}
