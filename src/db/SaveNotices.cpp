/*
 * Emits the shared instance's signals from static calls; an empty ledger name is dropped, any key
 * passes.
 */
#include "db/SaveNotices.h"

SaveNotices &SaveNotices::instance()
{
    static SaveNotices notices;
    return notices;
}

void SaveNotices::recordsSaved(const QString &table)
{
    if (!table.isEmpty())
        emit instance().ledgerSaved(table);
}

void SaveNotices::settingSaved(const QString &key)
{
    emit instance().settingStored(key);
}
