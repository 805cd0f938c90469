/*
 * Supplies the rows for a cell's drop-down list by adding a condition for the typed text to the
 * cell's own SQL and running it.
 */
#include "ledger/CellPromptList.h"

#include "base/Globals.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TFieldUIProper.h"

namespace PublicFunction_Bas {

bool UsesOwnListSQL(const TFieldUIProper &cell)
{
    return !cell.InputSel_.isEmpty() && cell.SelDBToInput_;
}

ado::RecordsetPtr OwnListData(const TFieldUIProper &cell, const QString &typedText)
{
    // Without both SQL helpers the answer is null, as after a failed query.
    if (!gSQLAnalyse || !gSQLAction)
        return nullptr;
    QString sql = cell.InputSel_;
    // The emptiness test sees the untrimmed text; trimming happens only when the condition is
    // built.
    if (!typedText.isEmpty() && !gSQLAnalyse->FindTable(sql, QStringLiteral("TSysInputData")))
        sql = gSQLAnalyse->InsertWhere(
            sql, QStringLiteral(" Where ") + ContainsCondition(cell.GetPromptKeyField(), typedText.trimmed()));
    return gSQLAction->SQLBakReSet(sql, true, true);
}

} // namespace PublicFunction_Bas
