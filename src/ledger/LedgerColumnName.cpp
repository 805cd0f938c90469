#include "ledger/LedgerColumnName.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "common/Str2pingyin_cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

namespace {

// A column name holds letters, digits and underscores only: a quote, a bracket, a semicolon or a
// character beyond the basic plane in a name would be read as part of the statements it stands in.
// Every other character (a surrogate pair as one) becomes "H", as the special characters do.
QString plainColumnName(const QString &initials)
{
    QString name;
    name.reserve(initials.size());
    for (qsizetype i = 0; i < initials.size(); ++i) {
        const QChar c = initials.at(i);
        const bool plain = c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
        name += plain ? c : QLatin1Char('H');
        if (c.isHighSurrogate() && i + 1 < initials.size() && initials.at(i + 1).isLowSurrogate())
            ++i;
    }
    return name;
}

} // namespace

QString LedgerColumnName(const QString &caption, const TTable_Cls &ledger)
{
    QString candidate = plainColumnName(Str2pingyin_cls().GetTextFirstLetter(caption.trimmed()));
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
