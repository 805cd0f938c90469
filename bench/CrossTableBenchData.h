#pragma once

// The sales ledger of the statistic benchmarks, made in one statement: a text group field of 200
// values in mixed case, a text column field of 12 values, a date over three years with 1% of its
// values Null, a double measure, and a second group field of 50,000 values.

#include "LedgerBenchDatabase.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include <memory>

namespace bench {

constexpr qint64 kCrossTableRows = 1'000'000;

inline std::shared_ptr<TTable_Cls> crossTableLedger()
{
    return ledgerModelOf(QStringLiteral("USE1"), QStringLiteral("销售台帐"),
                         {{"ID_XH", "序号", -6}, {"LB", "类别", -2}, {"MC", "名称", -2},
                          {"RQ", "日期", -5}, {"SL", "数量", -1}, {"KH", "客户", -2}});
}

// Groups "Group0".."Group199" with every third row written "group…" instead; names "m0".."m11";
// dates from 2022-01-01 over 1,096 days, Null for every hundredth row; customers "k0".."k49999".
inline QString crossTableFill(Engine engine, qint64 rows)
{
    const QString date = engine == Engine::Sqlite
                             ? QStringLiteral("datetime('2022-01-01', '+' || (x % 1096) || ' days')")
                             : QStringLiteral("TIMESTAMP '2022-01-01' + (x % 1096) * INTERVAL '1 day'");
    return numberedRowsStatement(
        engine, rows,
        QStringLiteral("INSERT INTO USE1 (LB, MC, RQ, SL, KH) SELECT "
                       "CASE WHEN x % 3 = 0 THEN 'group' ELSE 'Group' END || (x % 200), 'm' || (x % 12), "
                       "CASE WHEN x % 100 = 0 THEN NULL ELSE %1 END, (x % 1000) * 0.25, 'k' || (x % 50000) ")
            .arg(date));
}

class CrossTableDatabase : public LedgerBenchDatabase
{
public:
    CrossTableDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("crosstable.db"), [this] { build(); });
    }

private:
    void build()
    {
        if (!crossTableLedger()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(crossTableFill(engine(), rows()), {});
        if (engine() == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE use1"), {});
    }
};

} // namespace bench
