/*
 * Looks up whether a stored definition already uses a name and words the refusal. The column and
 * the bound name are both trimmed and upper-cased, so " Sales " meets "SALES".
 */
#include "query/SavedNames.h"

#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

namespace SavedNames {

bool taken(Kind kind, const QString &name, const QString &ownNumber)
{
    const QString type = kind == Kind::Query ? QStringLiteral("11") : QStringLiteral("12");
    const ado::RecordsetPtr rows = ledger::catalogue::queryBound(
        QStringLiteral("SELECT SEL_XH FROM TSysDBSelect WHERE SType = ?1 AND Upper(Trim(SName)) = ?2"),
        {type, name.trimmed().toUpper()}, true, QStringLiteral("in [SavedNames:taken]"));
    if (!rows)
        return false; // told already; the write that follows meets the same fault and says so
    for (; !rows->Eof(); rows->MoveNext()) {
        // A definition keeping its name meets its own row: with ownNumber 7, row 7 is passed over
        // and row 9 counts as taken.
        if (ownNumber.isEmpty() || rows->Field(0).Value().toString() != ownNumber)
            return true;
    }
    return false;
}

QString takenMessage(Kind kind, const QString &name)
{
    return kind == Kind::Query
               ? QStringLiteral("查询名称[%1]已被其它查询使用，请换一个名称。").arg(name.trimmed())
               : QStringLiteral("报表名称[%1]已被其它报表使用，请换一个名称。").arg(name.trimmed());
}

} // namespace SavedNames
