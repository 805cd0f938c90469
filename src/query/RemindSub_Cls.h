#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// One saved query (a row of TSysDBSelect with SType '11'): its select list, joined tables, stored
// condition and sort, reminder settings and main table. Only the members the program uses so far.
class RemindSub_Cls
{
public:
    QString GroupStr;   // SGroup, the grouping of the query's window
    QString SortIndex;  // SIndexField, the index-tree field
    QString InputField; // SSelInput, the filter-input fields
    bool CanWrite = false; // Sextend1 = "1": records may be edited through the query
    qint16 State_ = 0;     // edit state the form designer keeps on a composed selection
    qint16 Type_ = 0;      // kind of a composed selection (VTC_TableType)
    QString FatherKey;     // group key of a composed selection (VTC_Tag)

    QString RemindID;   // SEL_XH as decimal text; empty while never saved
    QString RemindName; // SName
    QString RSQLRela;   // SElseTable
    QString RSQLTxt;    // SSQL, the select list without SELECT
    QString RSQlUser;   // SUser
    QDateTime RCreatTime{QDate(1899, 12, 30), QTime(0, 0)}; // SCreatTime
    QString RSQlWhere;  // SSQlWhere
    QString RSQlSort;   // SSQlSort
    QString RInfo;      // ShowInfo, the reminder message
    qint16 rApply = 0;  // ApplyOK, the reminder flag
    QString rMainTable; // SMainTable

    // The list key: "R" followed by RemindID.
    QString RemindKey() const { return QLatin1Char('R') + RemindID; }

    // The query's SELECT statement with the joins of its related tables; empty when RSQLTxt is.
    // A non-empty pWhere takes the place of the stored condition. The stored sort is not applied.
    QString GetSQL(const QString &pWhere) const;

    // --- composed selections (TSysVDBSelect) ---------------------------------------------------

    // A saved query from its stored columns, as the reminders and the reports both keep them.
    static std::shared_ptr<RemindSub_Cls> make(qint32 id, const QString &name, const QString &RSQLRela,
                                               const QString &RSQLTxt, const QString &RSQlUser,
                                               const QDateTime &RCreatTime, const QString &RSQlWhere,
                                               const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                               const QString &rMainTable, const QString &InputField,
                                               bool CanWrite, const QString &SortIndex)
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindID = QString::number(id);
        query->RemindName = name;
        query->RSQLRela = RSQLRela;
        query->RSQLTxt = RSQLTxt;
        query->RSQlUser = RSQlUser;
        query->RCreatTime = RCreatTime;
        query->RSQlWhere = RSQlWhere;
        query->RSQlSort = RSQlSort;
        query->RInfo = RInfo;
        query->rApply = rApply;
        query->rMainTable = rMainTable;
        query->SortIndex = SortIndex;
        query->InputField = InputField;
        query->CanWrite = CanWrite;
        return query;
    }
};
