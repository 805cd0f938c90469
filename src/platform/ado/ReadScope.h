#pragma once

#include "core/TrappedError.h"
#include "platform/ado/dialect/TableReads.h"

#include <QString>

#include <functional>

namespace ado {

// The program's limits on what reads see on the connections marked for them
// (Connection::setLimitedReads), asked on the program's thread. While they are being
// asked, the reads they run themselves are not limited.
struct ReadLimits
{
    // The rows: every SELECT that the record-set layer runs (Connection::Execute and ExecuteBound,
    // Recordset::Open and Requery) reads each table it names in a FROM or a JOIN through the view
    // this gives for that table (see dialect::narrowTableReads); the views are in the program's SQL.
    dialect::TableReadView viewOf;
    // The values: a column of a result that is a column of a table for which this answers true
    // comes back empty in every row, and is never written back nor compared when its row is saved.
    // Conditions, orders and groups in the statement still see the stored values.
    std::function<bool(const QString &table, const QString &column)> withholds;
    // The writes: a row the record-set layer inserts or changes must still be one the view of its
    // table lets through, checked inside the write's transaction; otherwise the write is refused
    // with an error whose description this gives (the table named as the statement names it).
    std::function<QString(const QString &table)> refusal;
};

// The error that refuses a write of a row of `table` outside the installed limits.
TrappedError RefusedWrite(const QString &table);

// Installs the limits (empty: none) and returns those installed before.
ReadLimits SetReadLimits(ReadLimits limits);

// While one lives, reads on this thread see whole tables and every value: for the checks the
// program makes on a table's rows whoever is signed in.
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
struct ResultData;
// The statement in the program's SQL as the installed view lets it read.
QString narrowedRead(const QString &programSql);
// The same for a statement in the engine's own SQL: the views are turned into it first.
QString narrowedNativeRead(const QString &nativeSql, Engine &engine);
// Empties the withheld columns of a result and marks them so.
void withholdValues(ResultData &data);
// Whether the installed limits give the table a view now (reads of it are narrowed).
bool readsLimited(const QString &table);
// Raises the installed refusal when no row of `table` that `where` finds (in the engine's SQL, its
// parameters numbered from 1) is let through by the view of the table; nothing without one.
void requireReadable(Engine &engine, const QString &table, const QString &where, const QVariantList &params);
} // namespace detail

} // namespace ado
