#include "query/reminds_cls.h"

std::shared_ptr<RemindSub_Cls> reminds_cls::FindSubByName(const QString &Pname) const
{
    for (const auto &item : m_items) {
        if (item->RemindName == Pname)
            return item;
    }
    return nullptr;
}

void reminds_cls::AddItem(const std::shared_ptr<RemindSub_Cls> &Premind)
{
    m_items.Add(Premind, Premind->RemindKey());
}

std::shared_ptr<RemindSub_Cls> reminds_cls::Add(qint32 number, const QString &RemindName, const QString &RSQLRela,
                                                const QString &RSQLTxt, const QString &RSQlUser,
                                                const QDateTime &RCreatTime, const QString &RSQlWhere,
                                                const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                                const QString &rMainTable, const QString &pInputField,
                                                bool pCanInput, const QString &pSIndexField, const QString &sKey,
                                                const QString &pGroupStr)
{
    auto query = RemindSub_Cls::make(number, RemindName, RSQLRela, RSQLTxt, RSQlUser, RCreatTime, RSQlWhere, RSQlSort,
                                     RInfo, rApply, rMainTable, pInputField, pCanInput, pSIndexField);
    query->GroupStr = pGroupStr;
    m_items.Add(query, sKey.isEmpty() ? query->RemindKey() : sKey);
    return query;
}

QString reminds_cls::listKey(const QString &key)
{
    if (key.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return key;
    return QLatin1Char('R') + key;
}
