// The SQL text analysis that reads and rewrites saved queries and report statements: the
// operations that need no ledger catalogue. The input is the statement, then (after NUL bytes)
// the texts the operations insert or look for.

#include "FuzzSupport.h"

#include "core/TrappedError.h"
#include "db/SQLAnalyse_cls.h"

using fuzz::run;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QStringList parts = fuzz::textParts(data, size, 3);
    const QString &sql = parts.at(0);
    const QString &text = parts.at(1);
    const QString &other = parts.at(2);
    SQLAnalyse_cls analyse;
    run([&] { analyse.HasKeyField(sql, text, other); });
    run([&] { analyse.FindTablesBySql(sql); });
    run([&] { analyse.FindTable(sql, text); });
    run([&] { analyse.GetFieldsBySQL(sql); });
    run([&] { analyse.GetTableNameBySQL(sql); });
    run([&] { analyse.InertLeftjoin(sql, text, other); });
    run([&] { analyse.InsertDistinct(sql); });
    run([&] { analyse.InsertField(sql, text); });
    run([&] { analyse.InsertOrdrtBy(sql, text); });
    run([&] { analyse.InsertWhereINLast(sql, text); });
    run([&] { analyse.InsertWhere(sql, text); });
    run([&] { analyse.InsertText(sql, other, text, true); });
    run([&] { analyse.InsertText(sql, other.size(), text, false); });
    return 0;
}
