#pragma once

#include <QString>

class DB_TableData;
class QObject;
class UIGrid_Cls;
class WorkUnit_Cls;
class WorkUnits_Cls;

// Writes the pending row units of a designed form into one data set's record set, in one
// transaction on the shared connection (what the host writes when told joins it):
// 5 inserts, 6 updates and 7 deletes the record its row mark selects; 0 is passed over. Each
// written unit moves from `units` to `savedWork`, an insert first taking the new record's mark as
// its NodeKey. A row missing a must-input value is cancelled and stays pending; that is no failure.
// On an error the transaction rolls back, every moved unit goes back as it was, the record set is
// read again, the error is logged at `errorPosition` and the answer is false. The record set is
// disconnected on every way out.
struct FormRowWrite
{
    enum MustInput { NoCheck, MainRecordCheck, AreaRowCheck };

    DB_TableData *dataSet = nullptr;
    WorkUnits_Cls *units = nullptr;
    WorkUnit_Cls *savedWork = nullptr;
    UIGrid_Cls *form = nullptr;   // for the must-input checks
    QString *errText = nullptr;   // the missing values' lines
    MustInput check = NoCheck;
    QObject *host = nullptr;      // told UpdateRow(record set, state, row unit, area key) when notifyHost
    bool notifyHost = false;
    QString areaKey;
    QString errorPosition;
    int errorType = 1;
};

bool WriteFormRows(const FormRowWrite &write);
