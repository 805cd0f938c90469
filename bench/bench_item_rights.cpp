// The item rights page loading the holders of one ledger, as each opening of its tab does: 1,000
// users with 20 own control rights each, every user on one post of 3 roles, and 100 roles with 20
// rights each. The statements the load sends are counted and printed beside the time (the goal: under
// a second on a database file). On a database file, and on the PostgreSQL server of KORVANE_PG_TEST
// when it is set.
//
//   build/bench/bench_item_rights [--benchmark_filter=Sqlite]

#include "LedgerBenchDatabase.h"

#include "base/Globals.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/StatementObserver.h"
#include "rights/windows/Frm_ARightWinXP.h"

#include <QTreeWidget>

namespace {

using bench::Engine;

constexpr int kItemUsers = 1000;
constexpr int kItemRightsEach = 20;
constexpr int kItemKeys = 50; // the ledgers the rights are spread over: USE1 .. USE50
constexpr int kItemRoles = 100;
constexpr int kItemPosts = 50;
constexpr int kItemRolesPerPost = 3;
const QString kItemLedger = QStringLiteral("USE1");

// The ledger the page is opened for, in the catalogue so that its caption is found.
std::shared_ptr<TTable_Cls> itemRightsLedger()
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = kItemLedger;
    table->setTableCaption(QStringLiteral("物品台帐"));
    table->TableType_int = 2;
    table->TableState_ = 5;
    table->Fields_().Add(QStringLiteral("ID_XH"), QStringLiteral("序号"), -6, 0, true, QString(), false, false, false,
                         false, QString(), 5, QString(), kItemLedger);
    table->Fields_().Add(QStringLiteral("MC"), QStringLiteral("名称"), -2, 0, false, QString(), false, true, false,
                         false, QString(), 5, QString(), kItemLedger);
    return table;
}

// User n (u1 .. u1000) holds USE((n + j) % 50 + 1) for j = 0..19 at level 15, so two users in five hold
// the page's ledger themselves; he stands on post n % 50, which links roles 2p .. 2p+2; role r holds
// USE((r + j) % 50 + 1) for j = 0..19. Every user's own rights are refused for one other key.
class ItemRightsDatabase : public bench::LedgerBenchDatabase
{
public:
    ItemRightsDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("itemrights%1.db").arg(rows), [this] { build(); });
    }

private:
    void run(const QString &sql) const { connection()->ExecuteBound(sql, {}); }

    void build()
    {
        if (!itemRightsLedger()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        const Engine e = engine();
        // Numbers as text: the engines spell the cast differently.
        const QString text = e == Engine::Sqlite ? QStringLiteral("CAST(%1 AS TEXT)") : QStringLiteral("(%1)::text");
        const auto t = [&text](const QString &number) { return text.arg(number); };
        run(bench::numberedRowsStatement(e, kItemUsers,
                                         QStringLiteral("INSERT INTO TSysUser (UserName) SELECT 'u' || %1 ")
                                             .arg(t(QStringLiteral("x")))));
        // x = (user - 1) * 20 + j + 1
        const QString user = QStringLiteral("((x - 1) / %1 + 1)").arg(kItemRightsEach);
        const QString step = QStringLiteral("((x - 1) % %1)").arg(kItemRightsEach);
        run(bench::numberedRowsStatement(
            e, qint64(kItemUsers) * kItemRightsEach,
            QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                           "URs_RightsTypeData, URs_RightsTypeSelf) SELECT 'Useru' || %1, 'USE' || %2, 15, 1, 3 ")
                .arg(t(user), t(QStringLiteral("((%1 + %2) % %3 + 1)").arg(user, step).arg(kItemKeys)))));
        run(bench::numberedRowsStatement(
            e, kItemUsers,
            QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                           "URs_RightsTypeData, URs_RightsTypeSelf) SELECT 'Useru' || %1, 'USE' || %2, 15, 1, 4 ")
                .arg(t(QStringLiteral("x")), t(QStringLiteral("((x + 25) % %1 + 1)").arg(kItemKeys)))));
        run(bench::numberedRowsStatement(e, kItemRoles,
                                         QStringLiteral("INSERT INTO TSysRolesBasic (RB_RoleKey, RB_RoleName) "
                                                        "SELECT 'Role' || %1, '角色' || %1 ")
                                             .arg(t(QStringLiteral("x")))));
        const QString role = QStringLiteral("((x - 1) / %1 + 1)").arg(kItemRightsEach);
        run(bench::numberedRowsStatement(
            e, qint64(kItemRoles) * kItemRightsEach,
            QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel) "
                           "SELECT 'Role' || %1, 'USE' || %2, 1, 5 ")
                .arg(t(role), t(QStringLiteral("((%1 + %2) % %3 + 1)").arg(role, step).arg(kItemKeys)))));
        // x = post * 3 + k + 1 for post 0..49: roles 2p + k + 1 (mod 100).
        run(bench::numberedRowsStatement(
            e, qint64(kItemPosts) * kItemRolesPerPost,
            QStringLiteral("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) SELECT 'Sta' || %1, 'Role' || %2 ")
                .arg(t(QStringLiteral("((x - 1) / %1)").arg(kItemRolesPerPost)),
                     t(QStringLiteral("((2 * ((x - 1) / %1) + (x - 1) % %1) % %2 + 1)")
                           .arg(kItemRolesPerPost)
                           .arg(kItemRoles)))));
        run(bench::numberedRowsStatement(e, kItemUsers,
                                         QStringLiteral("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrName) "
                                                        "SELECT 'Sta' || %1, 'u' || %2 ")
                                             .arg(t(QStringLiteral("(x % %1)").arg(kItemPosts)), t(QStringLiteral("x")))));
        if (e == Engine::PostgreSQL)
            run(QStringLiteral("ANALYZE"));
        m_user.uName = QStringLiteral("Admin");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<ItemRightsDatabase> g_itemRightsDatabase;

void Load(benchmark::State &state, Engine engine)
{
    const ItemRightsDatabase &database = bench::databaseFor(g_itemRightsDatabase, engine, kItemUsers);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint64 statements = 0;
    int holders = 0;
    for (auto _ : state) {
        Frm_ARightWinXP page;
        page.RightKeyAW(QStringLiteral("FirstTable,") + kItemLedger);
        statements = 0;
        const ado::StatementObserver before =
            ado::SetStatementObserver([&statements](const QString &) { ++statements; });
        page.LoadPage();
        ado::SetStatementObserver(before);
        holders = page.TVURList->topLevelItemCount();
    }
    if (holders == 0)
        state.SkipWithError("the page listed no holder");
    state.counters["holders"] = holders;
    state.counters["statements"] = double(statements);
}

void registerItemRightsBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines)
        benchmark::RegisterBenchmark((std::string("PageLoad/") + bench::engineName(engine)).c_str(), Load, engine)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerItemRightsBenchmarks, g_itemRightsDatabase);
}
