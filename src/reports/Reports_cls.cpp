#include "reports/Reports_cls.h"

std::shared_ptr<Report_Cls> Reports_cls::AddReport(qint32 id, const QString &name, const QString &RSQLRela,
                                                   const QString &RSQLTxt, const QString &RSQlUser,
                                                   const QDateTime &RCreatTime, const QString &RSQlWhere,
                                                   const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                                   const QString &rMainTable, const QString &InputField,
                                                   bool CanWrite, const QString &SortIndex, const QString &key,
                                                   const QString &Tag)
{
    auto query = RemindSub_Cls::make(id, name, RSQLRela, RSQLTxt, RSQlUser, RCreatTime, RSQlWhere, RSQlSort, RInfo,
                                     rApply, rMainTable, InputField, CanWrite, SortIndex);

    auto report = std::make_shared<Report_Cls>();
    report->rID = id;
    report->rName = name;
    report->Tag = Tag;
    report->setRSql(query);
    m_items.Add(report, key.isEmpty() ? QLatin1Char('R') + QString::number(id) : key);
    return report;
}

void Reports_cls::AddReportItem(const std::shared_ptr<Report_Cls> &report)
{
    m_items.Add(report, QLatin1Char('R') + QString::number(report->rID));
}

std::shared_ptr<Report_Cls> Reports_cls::Item(qint32 position) const
{
    try {
        return m_items.Item(position);
    } catch (const TrappedError &) {
        return nullptr;
    }
}

std::shared_ptr<Report_Cls> Reports_cls::Item(const QString &key) const
{
    try {
        return m_items.Item(listKey(key));
    } catch (const TrappedError &) {
        return nullptr;
    }
}

QString Reports_cls::listKey(const QString &key)
{
    return key.startsWith(QLatin1Char('R')) ? key : QLatin1Char('R') + key;
}
