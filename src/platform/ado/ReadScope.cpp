/*
 * Rewrites SELECT statements so that tables are read through the installed views, blanks withheld
 * columns in fetched results, and refuses writes whose row the views would hide. The limits are
 * one object shared by the whole process, while two thread-local variables decide whether they
 * apply at this moment. Each entry point that calls a view or withholding callback first takes an
 * Asking, so a read made inside that callback passes through unlimited instead of recursing.
 */
#include "platform/ado/ReadScope.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"

#include <utility>

namespace ado {

namespace {

ReadLimits &installed()
{
    static ReadLimits limits;
    return limits;
}

// Whole-table reads asked for, and whether the installed limits are being asked now.
thread_local int tWholeReads = 0;
thread_local bool tAsking = false;

// Marks the limits as being asked while it lives; false when they may not be asked now.
class Asking
{
public:
    // Only the outermost instance gets m_allowed and sets the flag; a nested one leaves it alone,
    // so its destructor cannot clear the flag while the outer call is still running.
    Asking() : m_allowed(tWholeReads == 0 && !tAsking) { tAsking = tAsking || m_allowed; }
    ~Asking()
    {
        if (m_allowed)
            tAsking = false;
    }
    Asking(const Asking &) = delete;
    Asking &operator=(const Asking &) = delete;
    bool allowed() const { return m_allowed; }

private:
    bool m_allowed;
};

QString narrowed(const QString &sql, const std::function<QString(const QString &)> &spell)
{
    const dialect::TableReadView &view = installed().viewOf;
    if (!view)
        return sql;
    const Asking asking;
    if (!asking.allowed())
        return sql;
    return dialect::narrowTableReads(sql, [&](const QString &table) -> std::optional<QString> {
        std::optional<QString> text = view(table);
        if (text && spell)
            text = spell(*text);
        return text;
    });
}

} // namespace

ReadLimits SetReadLimits(ReadLimits limits)
{
    return std::exchange(installed(), std::move(limits));
}

WholeTableReads::WholeTableReads()
{
    // A count, not a flag, so that scopes nest: with two alive it is 2, and ending the inner one
    // leaves 1, still unlimited.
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

bool detail::readsLimited(const QString &table)
{
    const dialect::TableReadView &view = installed().viewOf;
    if (!view)
        return false;
    const Asking asking;
    return asking.allowed() && view(table).has_value();
}

void detail::requireReadable(Engine &engine, const QString &table, const QString &where, const QVariantList &params)
{
    const QString whole =
        QLatin1String("SELECT COUNT(*) FROM ") + engine.quoteName(table) + QLatin1String(" WHERE ") + where;
    const QString narrowed = narrowedNativeRead(whole, engine);
    // Unchanged text means that no view applies, so there is nothing to check and the query is not
    // run.
    if (narrowed == whole)
        return;
    const ResultData found = engine.runNative(narrowed, params, nullptr);
    // COUNT(*) gives a row even when nothing matches, so the number in it decides, not the
    // presence of a row.
    if (found.rows.size() > 0 && found.rows.at(0, 0).toLongLong() > 0)
        return;
    throw RefusedWrite(table);
}

TrappedError RefusedWrite(const QString &table)
{
    const auto &refusal = installed().refusal;
    constexpr qint32 kPermissionDenied = qint32(0x80040E09u);
    return TrappedError(kPermissionDenied, cursorEngineSource(),
                        refusal ? refusal(table) : QStringLiteral("Permission denied."), 0);
}

void detail::withholdValues(ResultData &data)
{
    const auto &withholds = installed().withholds;
    if (!withholds)
        return;
    const Asking asking;
    if (!asking.allowed())
        return;
    for (qsizetype c = 0; c < data.columns.size(); ++c) {
        ColumnInfo &column = data.columns[c];
        // Expressions have no base table and keep their values.
        if (column.baseTable.isEmpty() || !withholds(column.baseTable, column.baseColumn))
            continue;
        // RecordWriter skips marked columns, so the blanks set below are never saved over the
        // stored values.
        column.withheld = true;
        for (qsizetype r = 0; r < data.rows.size(); ++r)
            data.rows.setValue(r, c, QVariant());
    }
}

} // namespace ado
