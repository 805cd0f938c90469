/*
 * Keeps the report definitions in a keyed collection and fills it from the database.
 * ReadRepordList reads the rows and passes the columns of each to AddReport, which builds the
 * query object, wraps it in a Report_Cls and files it in m_items. Both Item overloads turn a
 * failed lookup into a null pointer, so callers test the result instead of catching an error.
 */
#include "reports/Reports_cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"

// The query text, sort, owner and input settings go into a RemindSub_Cls; the report itself takes
// just the id, name and tag, and reaches the rest through setRSql.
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
    // With id 12 and an empty key the report is filed under "R12"; a key that is given is used
    // unchanged.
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

// "12" becomes "R12" while "R12" stays as it is, so a bare number and a full key reach the same
// entry.
QString Reports_cls::listKey(const QString &key)
{
    return key.startsWith(QLatin1Char('R')) ? key : QLatin1Char('R') + key;
}

void Reports_cls::ReadRepordList()
{
    using PublicFunction_Bas::NzValue;
    if (!gSQLAction)
        return;
    const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(
        QStringLiteral("Select SEL_XH, SName,SElseTable,SSQL,SUser, SCreatTime,SSQlWhere,SSQlSort,ShowInfo,  ApplyOK, "
                       "SMainTable, SSelInput,ShowInfo,Sextend1,SIndexField,Sextend2  from TSysDBSelect Where  "
                       "SType='12'"),
        false);
    // A second load would file the same "R" keys again and raise the duplicate key error, so a
    // filled list is left alone.
    if (!rows || m_items.Count() > 0)
        return;
    // The try block surrounds the whole loop: the first row that fails ends the load, and the rows
    // after it are not read.
    try {
        const auto text = [&rows](const char *column) {
            return NzValue(rows->Field(QLatin1String(column)).Value()).toString();
        };
        for (; !rows->Eof(); rows->MoveNext()) {
            // A Null date is read as 1900-1-1 and a Null ApplyOK as 0, so the conversions have a
            // value to work on. CanWrite is true only for the exact text "1" in Sextend1. The
            // empty key argument makes AddReport file the row under its SEL_XH number.
            AddReport(vb::CLng(rows->Field(QStringLiteral("SEL_XH")).Value()), text("SName"), text("SElseTable"),
                      text("SSQL"), text("SUser"),
                      vb::CDate(NzValue(rows->Field(QStringLiteral("SCreatTime")).Value(), QStringLiteral("1900-1-1"))),
                      text("SSQlWhere"), text("SSQlSort"), text("ShowInfo"),
                      vb::CInt(NzValue(rows->Field(QStringLiteral("ApplyOK")).Value(), 0)), text("SMainTable"),
                      text("SSelInput"), text("Sextend1") == QLatin1String("1"), text("SIndexField"), QString(),
                      text("Sextend2"));
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Reports Read ]"), 1);
    }
}
