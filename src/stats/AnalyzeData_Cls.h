#pragma once

#include "platform/ado/Recordset.h"

#include <QString>

// One statistic (a row of TSysDBSelect with SType '8'): a cross table over one ledger. Only the
// members the program uses so far.
class AnalyzeData_Cls
{
public:
    QString id;        // Sel_XH as text; empty while never stored
    QString Name;      // SName; also the list key, "Sum" followed by it
    QString MainTable; // SMainTable, the ledger the statistic counts

    // Fills the statistic from the current TSysDBSelect row (Null texts as empty).
    void GetByReset(const ado::RecordsetPtr &pReset);

    // "Sum" followed by Name.
    QString GetIndexKey() const { return QStringLiteral("Sum") + Name; }
};
