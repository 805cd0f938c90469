#pragma once

// Private to the saved queries, the function object and the data sets: the program's SQL analyser and
// record-set helper (an error when start-up has not made them), and the position tests of a record set.

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/dialect/SqlTokenizer.h"

#include <QStringList>

namespace query {

inline SQLAnalyse_cls &analyser()
{
    if (!gSQLAnalyse)
        throw TrappedError::objectNotSet();
    return *gSQLAnalyse;
}

inline SQLAction_Cls &action()
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    return *gSQLAction;
}

// An open record set positioned on a row (neither at its beginning nor at its end).
inline bool hasCurrentRow(const ado::RecordsetPtr &rs)
{
    return rs && rs->State() == ado::adStateOpen && !rs->Eof() && !rs->Bof();
}

// An open record set holding at least one row.
inline bool hasRows(const ado::RecordsetPtr &rs)
{
    return rs && rs->State() == ado::adStateOpen && !(rs->Eof() && rs->Bof());
}

// The items of a select list, split at the commas outside parentheses, literals and comments.
inline QStringList selectListItems(const QString &list)
{
    const ado::dialect::SqlTokenList tokens(list);
    QStringList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isPunct(u",") && tokens.depth(i) == 0) {
            items << list.mid(start, tokens[i].offset - start);
            start = tokens[i].end();
        }
    }
    items << list.mid(start);
    return items;
}

} // namespace query
