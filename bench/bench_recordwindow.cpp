// A record window opening a ledger of 30 columns: from its creation to its first 4,000-row page
// painted offscreen (the count still running on its own connection), the turn to page 2 and the turn
// back to page 1 (each painted; the count that follows a turn arrives outside the timing, as while
// the page is read), a header sort (the ledger read again in its order from the first page), and the
// count query on its own line; on ledgers of 10,000, 100,000 and
// 1,000,000 rows, on a database file and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
// Reading, binding and painting a page should not grow with the ledger; only the count reads every
// row.
//
// Each database is built once per size (base tables, the tables the window reads, the ledger filled
// by one statement); nothing of the set-up is timed.
//
//   build/bench/bench_recordwindow [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "records/grid/Frm_Grid.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr int kColumns = 30;
const QString kLedger = QStringLiteral("USE1");
const QString kCaption = QStringLiteral("物品台帐");
const QString kFunctionKey = QStringLiteral("F,USE1");

// The ledger: the autonumber key, a name, then numbers and texts by turns up to 30 columns.
std::shared_ptr<TTable_Cls> ledgerModel()
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = kLedger;
    table->setTableCaption(kCaption);
    table->TableType_int = 2;
    table->TableState_ = 5;
    table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false, QString(),
                         5, QString(), kLedger);
    table->Fields_().Add("MC", QStringLiteral("名称"), -2, 0, false, QString(), false, true, false, false, QString(), 5,
                         QString(), kLedger);
    for (int c = 3; c <= kColumns; ++c) {
        const bool number = c % 2 == 1;
        table->Fields_().Add(QStringLiteral("C%1").arg(c), QStringLiteral("栏目%1").arg(c), number ? -1 : -2, 0,
                             false, QString(), false, true, false, false, QString(), 5, QString(), kLedger);
    }
    return table;
}

// The ledger's rows in one native statement.
QString fillStatement(Engine engine, qint64 rows)
{
    QStringList columns{QStringLiteral("MC")};
    QStringList values{QStringLiteral("'r' || x")};
    for (int c = 3; c <= kColumns; ++c) {
        columns << QStringLiteral("C%1").arg(c);
        values << (c % 2 == 1 ? QStringLiteral("x * %1.5").arg(c) : QStringLiteral("'t%1-' || x").arg(c));
    }
    const QString insert = QStringLiteral("INSERT INTO USE1 (%1) SELECT %2 ").arg(columns.join(','), values.join(','));
    return bench::numberedRowsStatement(engine, rows, insert);
}

// One database with the program's globals on it and the ledger of `rows` rows; a user signed in.
class LedgerDatabase : public bench::LedgerBenchDatabase
{
public:
    LedgerDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("window%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!ledgerModel()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(fillStatement(engine(), rows()), {});
        if (engine() == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE use1"), {});
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<LedgerDatabase> g_database;


// A ledger window as the dispatcher opens it, shown offscreen and activated: its first page read,
// bound and painted.
std::unique_ptr<Frm_Grid> openWindow()
{
    auto window = std::make_unique<Frm_Grid>();
    window->resize(1280, 800);
    window->LetsfKey(kFunctionKey);
    window->IniConfigByTable(kLedger, false);
    window->show();
    QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
    QCoreApplication::sendEvent(window.get(), &activated);
    window->grab(); // paints the window and its grid
    return window;
}

void clickPage(Frm_Grid &window, int page)
{
    QLabel *label = window.Lab_PageNumber.value(page);
    if (!label)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &release);
}

bool skipOnError(benchmark::State &state, const LedgerDatabase &database)
{
    if (database.error().isEmpty())
        return false;
    state.SkipWithError(database.error().toStdString().c_str());
    return true;
}

// Creation to the first page on screen; the count arrives afterwards, outside the timing.
void OpenFirstPage(benchmark::State &state, Engine engine, qint64 rows)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (skipOnError(state, database))
        return;
    int shown = 0;
    for (auto _ : state) {
        std::unique_ptr<Frm_Grid> window = openWindow();
        state.PauseTiming();
        shown = window->fpSpd_Grid->sheet()->maxRows();
        window->waitForCount();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = shown;
    state.counters["ledger"] = double(rows);
}

// A turn between page 1 and page 2 with its paint, timed one way: to page 2, or back to page 1.
// The turn the other way and the count each turn starts on its own connection are waited for
// outside the timing, as a person reads the page meanwhile.
void turnPages(benchmark::State &state, Engine engine, qint64 rows, bool back)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (skipOnError(state, database))
        return;
    std::unique_ptr<Frm_Grid> window = openWindow();
    window->waitForCount();
    QCoreApplication::processEvents();
    int shown = 0;
    for (auto _ : state) {
        for (const int page : {2, 1}) {
            const bool timed = (page == 1) == back;
            if (!timed)
                state.PauseTiming();
            clickPage(*window, page);
            window->grab();
            if (timed)
                state.PauseTiming();
            shown = window->fpSpd_Grid->sheet()->maxRows();
            window->waitForCount();
            const bool reached = window->CurrentPage() == page;
            state.ResumeTiming();
            if (!reached) {
                state.SkipWithError("the turn did not reach its page");
                return;
            }
        }
    }
    state.counters["rows shown"] = shown;
    state.counters["ledger"] = double(rows);
}

void TurnToPageTwo(benchmark::State &state, Engine engine, qint64 rows)
{
    turnPages(state, engine, rows, false);
}

void TurnBackToPageOne(benchmark::State &state, Engine engine, qint64 rows)
{
    turnPages(state, engine, rows, true);
}

// A right click on the header of a number column, as a person sorts: the ledger read again in that
// order from its first page, painted. Each click turns the direction, so every pass sorts anew; the
// count that follows the read arrives outside the timing.
void SortByHeader(benchmark::State &state, Engine engine, qint64 rows)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (skipOnError(state, database))
        return;
    std::unique_ptr<Frm_Grid> window = openWindow();
    window->waitForCount();
    QCoreApplication::processEvents();
    spread::SheetView *grid = window->fpSpd_Grid;
    int col = 0;
    for (int c = 1; c <= grid->sheet()->maxCols() && col == 0; ++c) {
        if (grid->sheet()->colDataField(c).compare(QStringLiteral("C3"), Qt::CaseInsensitive) == 0)
            col = c;
    }
    if (col == 0) {
        state.SkipWithError("no column of C3");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        grid->scrollTo(grid->model()->index(0, col - 1));
        const QRect header = grid->cellRect(col, 0);
        // The header's own widget under the pointer takes the click, as the window system gives it.
        QWidget *target = grid->childAt(header.center());
        if (!target)
            target = grid;
        const QPoint at = target->mapFrom(grid, header.center());
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        window->grab();
        state.PauseTiming();
        shown = grid->sheet()->maxRows();
        window->waitForCount();
        const bool sorted = !window->FormConfig()->SqlSort.isEmpty() && window->CurrentPage() == 1;
        state.ResumeTiming();
        if (!sorted) {
            state.SkipWithError("the sort did not read the first page");
            return;
        }
    }
    state.counters["rows shown"] = shown;
    state.counters["ledger"] = double(rows);
}

// The count the window's page labels wait for.
void Count(benchmark::State &state, Engine engine, qint64 rows)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (skipOnError(state, database))
        return;
    qint32 counted = 0;
    for (auto _ : state) {
        FunForm_cls object;
        object.TypeFrom = FunForm_cls::TypeFromLedger;
        object.setCaption(kCaption);
        object.setMainTable(kLedger);
        counted = object.GetDataCount();
    }
    state.counters["rows counted"] = double(counted);
}

void registerBenchmarks()
{
    bench::registerLedgerBenchmarks(
        {{"OpenFirstPage", OpenFirstPage}, {"TurnToPageTwo", TurnToPageTwo},
         {"TurnBackToPageOne", TurnBackToPageOne}, {"SortByHeader", SortByHeader}, {"Count", Count}});
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerBenchmarks, g_database);
}
