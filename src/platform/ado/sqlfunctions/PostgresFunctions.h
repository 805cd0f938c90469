#pragma once

#include <QString>

namespace ado::sqlfunctions {

// The SQL (postgres_functions.sql, compiled in) that creates the functions the program's SQL
// calls (IIf, Nz, Mid, Format, DateAdd, Convert, ...) in the schema "korvane" of a PostgreSQL
// database, with the citext extension they rely on. Idempotent: running it on a database that
// already has it changes nothing.
//
// - Run it as one PQexec, so it is one transaction: all of it lands, or none; a lock inside keeps
//   two connections from installing at once.
// - Connections call the functions by their bare names with
//   `search_path = public, korvane, pg_catalog`, so korvane.now() and korvane.format(...) win over
//   the built-ins with the same arguments. Left, Right, Trim, Upper, Lower and Substring are the
//   built-ins.
// - Errors keep the texts of the file database's functions ("Overflow", "Type mismatch", "Invalid
//   procedure call or argument", "Data type mismatch in criteria expression.", Convert's own
//   texts) with these SQLSTATEs: 22003 overflow, 22023 invalid argument, 42804 type mismatch,
//   22004 use of Null, 22018 / 22007 failed Convert of a number / date.
// - Convert returns text (a function has one result type): the storage text of a date, the digits
//   of a number.
QString postgresFunctionsScript();

// The version that the script's korvane.functions_version() reports, as written in the script's
// last statement; raised with every change to the script, so a connection can skip the script when
// the database already has this version.
int postgresFunctionsVersion();

} // namespace ado::sqlfunctions
