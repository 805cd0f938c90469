#include "base/Const_Cls.h"

#include "core/TrappedError.h"

Const_Cls *gConst = nullptr;

Const_Cls::Const_Cls()
    // STAND-IN: the names belong to message "00002" of the message table (eight names, code 0
    // first). Until that table is read at start-up, this built-in list is used.
    : m_typeNames(QString::fromUtf16(u"整数,双精度,文本,备注,二进制,日期时间,自动编号,标志").split(QLatin1Char(',')))
{
}

QString Const_Cls::GetDBtype_View(qint16 code) const
{
    if (code > 0 || -code >= m_typeNames.size())
        throw TrappedError::runtime(9, QStringLiteral("Subscript out of range"));
    return m_typeNames.at(-code);
}
