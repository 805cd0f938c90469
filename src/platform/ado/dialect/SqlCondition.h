#pragma once

#include <QString>
#include <QStringList>

namespace ado::dialect {

// Why a condition cannot be joined to others as one parenthesised group of its own.
enum class ConditionFault {
    None,
    Unbalanced,   // a ")" closes more than the condition opened, or a "(" stays open
    Separator,    // a ";" outside literals and comments: a second statement
    Unclosed,     // a literal, name or comment left open, which would take in what follows it
    EscapeString, // E'...' with a backslash: read by the server otherwise than as written here
};

// The first fault of the condition, judged on its tokens: parentheses, separators and closings
// count only outside literals and comments. An empty condition has none.
ConditionFault conditionFault(const QString &condition);

// The names a condition or an ORDER BY list refers to, each as "table.field" or as "field" when it
// is not qualified; words that call a function or are keywords of a condition are left out. Names
// in literals and comments are not names.
QStringList referencedNames(const QString &text);

} // namespace ado::dialect
