#pragma once

#include <QString>

#include <optional>

// What the signed-in user may read of each ledger, wherever its rows are read: only the rows his
// row conditions let through (the conditions of his own and his roles' data rights on the ledger,
// joined as the record window joins them, and his row filter of the ledger), and the values of his
// hidden fields as empty (conditions and orders of the reading statement still see the stored
// values, so a saved query may select by a field its user does not see). Saved queries, statistics, reports, forms, value lists, counts, exports and
// prints read through the record-set layer, which asks these limits for every table a SELECT
// names; a right on a query, a statistic or a report decides whether it opens, never which rows of
// a ledger it reads. The super user, and a database without the rights tables, read everything.
namespace RowLimits {

// Puts the limits of whoever gCurrUser is at the time of each read into the record-set layer.
void Install();
// Takes them out again.
void Uninstall();

// The SELECT in the program's SQL that stands for the ledger in the signed-in user's reads;
// nullopt when he may read all of it. A condition that cannot stand as a group of its own (an
// unbalanced bracket, a statement separator), or rights that could not be read, let no row through.
std::optional<QString> ViewOf(const QString &table);

// What refuses a row of the ledger written outside the signed-in user's row conditions: a new or
// changed row must stay one he may read, or its save is taken back with this text.
QString RefusalOf(const QString &table);

// Whether the signed-in user's rights hide the field of the ledger from him: such a field is
// neither offered to him by name nor read with its values.
bool HidesField(const QString &table, const QString &field);

} // namespace RowLimits
