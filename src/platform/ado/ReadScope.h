#pragma once

#include "platform/ado/dialect/TableReads.h"

namespace ado {

// The program's narrowing of what reads see. Every SELECT that the record-set layer runs (through
// Connection::Execute, Connection::ExecuteBound and Recordset::Open) reads each table it names in a
// FROM or a JOIN through the view the installed function gives for that table (see
// dialect::narrowTableReads); the views are written in the program's SQL. One function per process,
// asked on the program's thread; while it is being asked, the reads it runs itself are not narrowed.
//
// Installs the function (empty: none) and returns the one installed before.
dialect::TableReadView SetTableReadView(dialect::TableReadView view);

// While one lives, reads on this thread see whole tables: for the checks the program makes on a
// table's rows whoever is signed in (the next free number, whether a value is taken).
class WholeTableReads
{
public:
    WholeTableReads();
    ~WholeTableReads();
    WholeTableReads(const WholeTableReads &) = delete;
    WholeTableReads &operator=(const WholeTableReads &) = delete;
};

namespace detail {
class Engine;
// The statement in the program's SQL as the installed view lets it read.
QString narrowedRead(const QString &programSql);
// The same for a statement in the engine's own SQL: the views are turned into it first.
QString narrowedNativeRead(const QString &nativeSql, Engine &engine);
} // namespace detail

} // namespace ado
