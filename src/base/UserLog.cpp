/*
 * Passes log entries on to one installed writer function.
 */
#include "base/UserLog.h"

#include <utility>

namespace {

CurrLogWriter &installedWriter()
{
    // Constructed on first use, so a writer can be installed even during static initialization.
    static CurrLogWriter writer;
    return writer;
}

} // namespace

void WriteCurrLog(const QString &text, qint32 logType)
{
    if (installedWriter())
        installedWriter()(text, logType);
}

CurrLogWriter SetCurrLogWriter(CurrLogWriter writer)
{
    return std::exchange(installedWriter(), std::move(writer));
}
