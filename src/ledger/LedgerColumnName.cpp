#include "ledger/LedgerColumnName.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "common/Str2pingyin_cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

QString LedgerColumnName(const QString &caption, const TTable_Cls &ledger)
{
    QString candidate = Str2pingyin_cls().GetTextFirstLetter(caption.trimmed());
    if (gDBBase && gDBBase->UserTable)
        candidate = gDBBase->UserTable->GetOlnyName(candidate, false);
    if (!ledger.HasFields(candidate))
        return candidate;
    QString stem;
    qint32 number = PublicFunction_Bas::SplitTrailingNumber(candidate, stem);
    while (ledger.HasFields(stem + QString::number(number)))
        ++number;
    return stem + QString::number(number);
}
