#include "platform/ado/ReadScope.h"

#include "platform/ado/Engine_p.h"

#include <utility>

namespace ado {

namespace {

dialect::TableReadView &installed()
{
    static dialect::TableReadView view;
    return view;
}

// Whole-table reads asked for, and whether the installed function is being asked now.
thread_local int tWholeReads = 0;
thread_local bool tAsking = false;

QString narrowed(const QString &sql, const std::function<QString(const QString &)> &spell)
{
    const dialect::TableReadView &view = installed();
    if (!view || tWholeReads > 0 || tAsking)
        return sql;
    tAsking = true;
    struct Done
    {
        ~Done() { tAsking = false; }
    } done;
    return dialect::narrowTableReads(sql, [&](const QString &table) -> std::optional<QString> {
        std::optional<QString> text = view(table);
        if (text && spell)
            text = spell(*text);
        return text;
    });
}

} // namespace

dialect::TableReadView SetTableReadView(dialect::TableReadView view)
{
    return std::exchange(installed(), std::move(view));
}

WholeTableReads::WholeTableReads()
{
    ++tWholeReads;
}

WholeTableReads::~WholeTableReads()
{
    --tWholeReads;
}

QString detail::narrowedRead(const QString &programSql)
{
    return narrowed(programSql, nullptr);
}

QString detail::narrowedNativeRead(const QString &nativeSql, Engine &engine)
{
    return narrowed(nativeSql, [&engine](const QString &view) { return engine.nativeSql(view); });
}

} // namespace ado
