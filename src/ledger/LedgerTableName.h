#pragma once

#include <QString>

// A name for a new ledger: "USE" and the local date and time to the second. A name this run has
// given already, or one the user catalogue or (while connected) the database holds, moves on by a
// second, so that two ledgers made in the same second get names of their own.
QString NewLedgerTableName();
// True when the database holds a table of that name, or the user catalogue lists one; the
// connection is opened for the question when it is closed.
bool LedgerTableNameTaken(const QString &name);

class TTable_Cls;

// The longest caption the catalogue keeps, on every engine.
constexpr int kLedgerCaptionLimit = 255;
// Why the ledger cannot be saved as it is, in the words the designer reads; empty when it can: a
// new ledger's table name that a table has already, a caption of the ledger or of a column longer
// than the catalogue keeps, a column without a name.
QString LedgerDesignProblem(const TTable_Cls &ledger);
