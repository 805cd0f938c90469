#pragma once

// Shared by the ledger model's classes: the catalogue rows of TSysTables / TSysFields, written
// through updatable record sets (values are assigned to fields, never put into SQL text), and
// the few SQL texts that must name a value, with the value as an escaped literal.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"

#include <QString>

class TField;
class TFields;

namespace ledger::catalogue {

// A text as an SQL literal: in single quotes, quotes inside doubled.
QString sqlText(const QString &value);

// The program's one connection, opened when it is closed. Raises the closed-connection error when
// it cannot be opened (the database object has already told the user why).
ado::ConnectionPtr connection();

// Closes the program's connection (which stays open while a caller's transaction runs on it).
void closeConnection();

// Runs `sql` (SQL both engines read as written, with "?1".."?N" standing for the values) on the
// program's connection, the values bound as parameters. Answers the rows it returns, detached from
// the connection; null after a failure, which is logged and shown with `position`. `closeConn`
// closes the connection afterwards.
ado::RecordsetPtr queryBound(const QString &sql, const QVariantList &values, bool closeConn,
                             const QString &position);

// An updatable client-side record set of `sql`; its changes are written by UpdateBatch.
ado::RecordsetPtr openForEdit(const ado::ConnectionPtr &conn, const QString &sql);

// The TSysFields rows of a table, or of one of its columns, oldest first, with the columns the
// catalogue writes.
ado::RecordsetPtr openFieldRows(const ado::ConnectionPtr &conn, const QString &table);
ado::RecordsetPtr openFieldRows(const ado::ConnectionPtr &conn, const QString &table, const QString &column);
// Adds the field's row: caption, type, must-input flag, the unique flag in SysSelect ("True" or
// "False"), the default value, version 1.
void insertFieldRow(ado::Recordset &rows, const QString &table, const TField &field);
// A field built from the current TSysFields row (name, caption, type -2 when Null, default, the
// unique flag when SysSelect is exactly "True", must-input; state 1), owned by `owner` and filed
// in `fields` under its name.
std::shared_ptr<TField> addLoadedField(TFields &fields, ado::Recordset &rows, const QString &owner);
// Rewrites the current row: caption, type, must-input flag, the unique flag in SysSelect ("True"
// or "False"), the default value, version 2. Name and table stay.
void updateFieldRow(ado::Recordset &rows, const TField &field);

// Runs `write` in one transaction: all of it lands, or none. Inside a transaction the caller
// already holds, it is a savepoint of that one.
template <typename F>
void inTransaction(const ado::ConnectionPtr &conn, F &&write)
{
    ado::TransactionGuard transaction(*conn);
    write();
    transaction.commit();
}

} // namespace ledger::catalogue
