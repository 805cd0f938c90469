#pragma once

#include <QString>

#include <functional>

namespace ado {

// Sees every statement the record-set layer sends to an engine (the text as the program wrote it,
// or the native text of a bound statement), before it runs. One observer per process; used to
// trace or count the statements a piece of the program runs.
using StatementObserver = std::function<void(const QString &sql)>;

// Installs the observer (empty: none) and returns the one installed before.
StatementObserver SetStatementObserver(StatementObserver observer);

namespace detail {
void noteStatement(const QString &sql);
}

} // namespace ado
