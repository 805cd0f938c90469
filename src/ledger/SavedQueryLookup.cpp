/*
 * Passes questions about saved queries on to whichever functions were installed last, held in one
 * lookup for the whole program.
 */
#include "ledger/SavedQueryLookup.h"

#include "core/TrappedError.h"

#include <utility>

namespace {

SavedQueryLookup &installedLookup()
{
    static SavedQueryLookup lookup;
    return lookup;
}

[[noreturn]] void notInstalled()
{
    throw TrappedError::objectNotSet();
}

} // namespace

SavedQueryLookup SetSavedQueryLookup(SavedQueryLookup lookup)
{
    return std::exchange(installedLookup(), std::move(lookup));
}

QString SavedQuerySQLByName(const QString &name)
{
    // Each function is checked by itself, so a lookup that fills one of them still answers that
    // question.
    if (!installedLookup().SQLByName)
        notInstalled();
    return installedLookup().SQLByName(name);
}

QString SavedQueryMainTable(const QString &key)
{
    if (!installedLookup().MainTableByKey)
        notInstalled();
    return installedLookup().MainTableByKey(key);
}
