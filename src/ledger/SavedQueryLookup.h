#pragma once

// What the ledger model asks of the saved queries, which sit above it. Start-up installs answers
// over the program's list of saved queries; tests install the program's or their own.

#include <QString>

#include <functional>

struct SavedQueryLookup
{
    // The SELECT statement of the saved query named exactly so, with the query's own condition;
    // raises an error when no query has the name.
    std::function<QString(const QString &name)> SQLByName;
    // The main table of the saved query filed under the key ("R" + number); raises an error when
    // there is none.
    std::function<QString(const QString &key)> MainTableByKey;
};

// Installs the lookup and returns the one installed before.
SavedQueryLookup SetSavedQueryLookup(SavedQueryLookup lookup);
// The installed lookup's answers; both raise error 91 while nothing is installed.
QString SavedQuerySQLByName(const QString &name);
QString SavedQueryMainTable(const QString &key);
