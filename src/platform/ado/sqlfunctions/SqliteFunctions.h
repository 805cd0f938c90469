#pragma once

#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;

namespace ado::sqlfunctions {

// Registers the functions the program's SQL calls (IIf, Nz, Mid, Format, DateAdd, Convert, ...) on
// one SQLite connection. Called once per connection, right after it opens. Whatever a function
// throws reaches SQLite as that call's error, never as an exception.
void registerFunctions(sqlite3 *db);

// The body of a function: its arguments (Null as a null QVariant) to its result.
using Function = std::function<QVariant(const QVariantList &)>;

// Registers one more function on the connection, behind the same error boundary as the program's
// own (tests use it for bodies that fail in ways the program's functions should not).
void registerFunction(sqlite3 *db, const char *name, int argCount, Function body);

} // namespace ado::sqlfunctions
