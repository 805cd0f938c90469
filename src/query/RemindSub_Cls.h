#pragma once

#include "platform/ado/Connection.h"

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

    // Writes the selection's row under the group key pGroupKey (which FatherKey then holds): its own
    // row while RemindID names one, else a new row whose number RemindID then holds. Closes the
    // connection afterwards when pCloseDbconn is set; pSaveFieldPro is not used. Any failure answers
    // false without a message and leaves the object as it was.
    bool SavetoDBVSel(const QString &pGroupKey, bool pSaveFieldPro, bool pCloseDbconn);
    // Takes the selection from the current row of pAdoReset, which stays where it is. Null columns
    // read as the empty text, 0, or 1900-01-01 for the creation time. Always true; a set that stands
    // on no row raises an error.
    bool ReadDBVSelByReset(const ado::RecordsetPtr &pAdoReset);
    // Reads the selection of that number; false when no row has it (a text that is no number names
    // none).
    bool ReadDBVSelByID(const QString &pID);
    // Deletes the selection's row and nothing else; the object stays. False, with nothing run, when
    // RemindID names no row, and when the delete fails (the failure is logged and shown).
    bool DelInVSel(bool pCloseDbconn);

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
