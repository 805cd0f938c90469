// The rows of a designed form's drop-down list: the cell's own list SQL, else the prompt list of
// the ledger field behind the cell.

#include "forms/UIGrid_Cls.h"

#include "core/TrappedError.h"
#include "ledger/CellPromptList.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"

ado::RecordsetPtr UIGrid_Cls::GetPromptDataByCellPro(const TFieldUIProper &cell, const QString &likeText)
{
    try {
        if (PublicFunction_Bas::UsesOwnListSQL(cell))
            return PublicFunction_Bas::OwnListData(cell, likeText);
        const std::shared_ptr<DBRESets_Cls> sets = DBSets();
        if (!sets)
            return nullptr;
        const std::shared_ptr<DB_TableData> data = sets->DBTables_().Item(cell.GetTableKey());
        const std::shared_ptr<TTable_Cls> table = data ? data->tTable() : nullptr;
        const QString field = cell.GetFieldKey();
        if (!table || !table->Fields_().Exists(field))
            return nullptr;
        return table->Fields_().Item(field)->GetPromptData(likeText);
    } catch (const TrappedError &) {
        return nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}
