#pragma once

#include <QString>

// One continuation rule of a ledger (a TSysGoOn row): the SQL text that stands for the ledger in
// queries of the rule's kind. It only holds what it is given.
class TTableSQL_Cls
{
public:
    QString tExp() const;  // description of the rule (GExp)
    void settExp(const QString &value);
    qint16 tType() const;  // kind of the rule (GType)
    void settType(qint16 value);
    QString SelSQl() const; // the SQL text standing for the ledger (GTable)
    void setSelSQl(const QString &value);
    qint32 tID() const;    // number of the rule (GID)
    void settID(qint32 value);

private:
    QString m_exp;
    qint16 m_type = 0;
    QString m_selSql;
    qint32 m_id = 0;
};
