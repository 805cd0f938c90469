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

// Where the select list of a statement lies: [*from, *to) after SELECT (and DISTINCT, ALL or TOP n) up
// to the FROM outside parentheses; a text that is no statement is its own list.
inline void selectListSpan(const QString &statement, qsizetype *from, qsizetype *to)
{
    const ado::dialect::SqlTokenList tokens(statement);
    *from = 0;
    *to = statement.size();
    const qsizetype first = tokens.nextSignificant(-1);
    if (first >= tokens.size() || !tokens[first].isWord(u"SELECT"))
        return;
    qsizetype i = tokens.nextSignificant(first);
    while (i < tokens.size() && (tokens[i].isWord(u"DISTINCT") || tokens[i].isWord(u"ALL") || tokens[i].isWord(u"TOP"))) {
        if (tokens[i].isWord(u"TOP"))
            i = tokens.nextSignificant(i);
        i = tokens.nextSignificant(i);
    }
    *from = i < tokens.size() ? tokens[i].offset : statement.size();
    for (qsizetype j = i; j < tokens.size(); ++j) {
        if (tokens[j].isWord(u"FROM") && tokens.depth(j) == 0) {
            *to = tokens[j].offset;
            return;
        }
    }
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
