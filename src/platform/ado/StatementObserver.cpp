/*
 * Keeps the process's one observer in a function-local static, built on first use, and hands it
 * each noted statement unless it is empty.
 */
#include "platform/ado/StatementObserver.h"

#include <utility>

namespace ado {

namespace {
StatementObserver &observer()
{
    static StatementObserver installed;
    return installed;
}
} // namespace

StatementObserver SetStatementObserver(StatementObserver next)
{
    return std::exchange(observer(), std::move(next));
}

void detail::noteStatement(const QString &sql)
{
    if (const StatementObserver &installed = observer())
        installed(sql);
}

} // namespace ado
