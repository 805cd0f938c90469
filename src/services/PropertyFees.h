#pragma once

// The month's property-management bills of one customer's ledgers: a bill for every house without
// one in the month, then the meter reading and the arrears carried over from the previous month's
// rows of the customer's saved query "ViewGLFY".

#include <QDate>
#include <QStringList>

namespace PropertyFees {

// The month before the month of the year: January gives December of the year before.
QDate PreviousMonth(int year, int month);
// The three statements for the month, in the order they run; `today` is the date the new bills
// are made on.
QStringList Statements(int year, int month, const QDate &today);
// Runs the three statements for the month, each whatever the one before did (a refused statement
// is told by the shared record-set operations). False, with nothing run, for a month outside 1 to 12.
bool Generate(int year, int month);

} // namespace PropertyFees
