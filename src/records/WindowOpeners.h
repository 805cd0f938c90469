#pragma once

// Setting up function objects for ledgers, refreshing saved queries, and opening the form designer,
// the form chooser and the report designer as modal windows (made by name through the window
// registry).

#include <QString>
#include <QVariantList>

#include <memory>

class FunForm_cls;

namespace PublicFunction_Bas {

// Fills the function object (made when null) for the ledger of that name: its caption, main table and
// stored view. A ledger missing from the catalogue is logged; what was set before stays.
void FunFormFromTable(const QString &pTableName, std::shared_ptr<FunForm_cls> &pConfig);
// Makes the saved query of that key read its row again; nothing for an empty key or before the saved
// queries are loaded, and every failure is passed over.
void RefreshRemind(const QString &pKey);
// The form designer on the form of that key (empty: a new form) in the state; returns once it closed.
void ShowGridDesigner(const QString &pKey, qint32 pState, bool pOnlyFormat);
// The form chooser in the mode (2 change a form, 3 delete one); returns once it closed.
void ShowGridOpen(qint32 pMode);
// The report designer on the report of that key, offering the ledgers among the values; returns once
// it closed.
void ShowReportDesigner(const QString &pKey, const QVariantList &pTables);

} // namespace PublicFunction_Bas
