#include "query/RemindSub_Cls.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "db/SQLAnalyse_cls.h"

QString RemindSub_Cls::GetSQL(const QString &pWhere) const
{
    if (RSQLTxt.isEmpty())
        return QString();
    if (!gSQLAnalyse)
        throw TrappedError::runtime(91, QStringLiteral("Object variable or With block variable not set"));
    return gSQLAnalyse->BuildSelect1(QStringLiteral("Select ") + RSQLTxt + QStringLiteral(" From  ") + rMainTable,
                                     rMainTable, pWhere.isEmpty() ? RSQlWhere : pWhere, RSQLRela);
}
