// Deleting one data set of a designed form.

#include "forms/UIGrid_Cls.h"

#include "core/TrappedError.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"

bool UIGrid_Cls::DelDBSel(const QString &selKey)
{
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    // The data-set list deletes the stored selection and reports its own failure.
    if (!sets->DelSelInXH(selKey))
        return false;
    // Cell properties bound to the data set stay; the design check reports them. A data set
    // without a rule has nothing more to remove.
    if (DbRale().Exists(selKey))
        DbRale().Remove(selKey);
    return true;
}
