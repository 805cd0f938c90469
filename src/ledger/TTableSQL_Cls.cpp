/*
 * Passes the four values of a rule in and out unchanged; no setter checks its value or touches
 * another member.
 */
#include "ledger/TTableSQL_Cls.h"

QString TTableSQL_Cls::tExp() const
{
    return m_exp;
}

void TTableSQL_Cls::settExp(const QString &value)
{
    m_exp = value;
}

qint16 TTableSQL_Cls::tType() const
{
    return m_type;
}

void TTableSQL_Cls::settType(qint16 value)
{
    m_type = value;
}

QString TTableSQL_Cls::SelSQl() const
{
    return m_selSql;
}

void TTableSQL_Cls::setSelSQl(const QString &value)
{
    m_selSql = value;
}

qint32 TTableSQL_Cls::tID() const
{
    return m_id;
}

void TTableSQL_Cls::settID(qint32 value)
{
    m_id = value;
}
