#pragma once

struct sqlite3;

namespace ado::sqlfunctions {

// Registers the functions the program's SQL calls (IIf, Nz, Mid, Format, DateAdd, Convert, ...) on
// one SQLite connection. Called once per connection, right after it opens.
void registerFunctions(sqlite3 *db);

} // namespace ado::sqlfunctions
