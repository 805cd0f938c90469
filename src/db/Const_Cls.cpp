/*
 * Loads a comma-separated message into a name list, which lookups then index by the negated type
 * code.
 */
#include "db/Const_Cls.h"

#include "core/TrappedError.h"
#include "db/Msg_Txt_Cls.h"

Const_Cls *gConst = nullptr;

namespace {
constexpr qsizetype kTypeCount = 8;
} // namespace

bool Const_Cls::ReadConst()
{
    if (!gMsgTxt)
        return false;
    const QStringList names = gMsgTxt->GetMsg_ByIndex(QStringLiteral("00002")).split(QLatin1Char(','));
    if (names.size() < kTypeCount)
        return false;
    m_typeNames = names.mid(0, kTypeCount);
    return true;
}

QString Const_Cls::GetDBtype_View(qint16 code) const
{
    // Negation happens in int, so even -32768 cannot overflow; with eight names, -7 reads index 7
    // and -8 throws.
    if (code > 0 || -code >= m_typeNames.size())
        throw TrappedError::subscriptOutOfRange();
    return m_typeNames.at(-code);
}
