#pragma once

#include <QString>
#include <QStringList>

// A name for a new ledger: "USE" and the local date and time to the second. A name this run has
// given already, or one the user catalogue or (while connected) the database holds, moves on by a
// second, so that two ledgers made in the same second get names of their own.
QString NewLedgerTableName();
// True when the database holds a table of that name, or the user catalogue lists one; the
// connection is opened for the question when it is closed.
bool LedgerTableNameTaken(const QString &name);

class TTable_Cls;

// True when a ledger other than the one of table `ownTable` is captioned `caption`, as the catalogue
// compares captions: blanks around them and case aside. Both the user catalogue and the stored
// catalogue rows of user ledgers are asked, so that a ledger another workstation has made counts.
bool LedgerCaptionTaken(const QString &caption, const QString &ownTable = QString());
// What the designer is told when a new ledger's caption belongs to another ledger already.
QString LedgerCaptionTakenMessage(const QString &caption);
// The first of the captions that another one repeats (blanks around and case aside; empty ones
// left out), as its first holder reads; empty when every caption is its own.
QString RepeatedCaption(const QStringList &captions);
// The first caption two of the ledger's columns share (blanks around and case aside; columns to be
// dropped left out), as the first of them reads; empty when every caption is its own.
QString RepeatedColumnCaption(const TTable_Cls &ledger);
// What the designer is told when two columns share a caption.
QString RepeatedColumnCaptionMessage(const QString &caption);

// The longest caption the catalogue keeps, on every engine.
constexpr int kLedgerCaptionLimit = 255;
// Why the ledger cannot be saved as it is, in the words the designer reads; empty when it can: a
// new ledger's table name that a table has already, a new ledger's caption that another ledger
// has, a caption of the ledger or of a column longer than the catalogue keeps, a column without a
// name, two columns with one caption.
QString LedgerDesignProblem(const TTable_Cls &ledger);
