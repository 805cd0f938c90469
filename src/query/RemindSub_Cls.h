#pragma once

#include "common/KeyedCollection.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class reminds_cls;

// One saved query (a row of TSysDBSelect with SType '11'): its select list, joined tables, stored
// condition and sort, reminder settings and main table. The same object reads and writes rows of
// the other kinds by number, and one selection of a composed data source (TSysVDBSelect).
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
    // The function and right key: "Sel" followed by RemindID.
    QString GetIndexKey() const { return QStringLiteral("Sel") + RemindID; }
    // The key in a list of saved queries, as RemindKey.
    QString GetMyItemKey() const { return RemindKey(); }

    // A new query with this one's definition: name, SQL parts, reminder, user text, input and index
    // fields, edit permission and grouping. Not the number, creation time, composed-selection
    // fields or report-attachment list.
    std::shared_ptr<RemindSub_Cls> Clone() const;
    // The field names of InputField: its items split at ",", each without the text up to its first
    // "."; untrimmed; none for an empty InputField.
    QStringList InputFields() const;

    // --- reading and writing the row ------------------------------------------------------------
    // Reads the row of that number, whatever its kind; false for an empty or non-numeric number or
    // a missing row (the object then unchanged). Closes the connection.
    bool ReadByID(const QString &id);
    // Reads the first row of that kind (SType) and main table; false when there is none.
    bool ReadByTableKeyType(const QString &TableKey, qint16 tType);
    // Reads the saved query again (a non-empty number replaces RemindID first): the definition,
    // not the number or creation time; the reminder flag as -1 or 0. A missing row leaves the
    // object as it is. Always true.
    bool Refalsh(const QString &pRemindID = QString());
    // Writes the saved query: its row when RemindID names one of kind "11", else a new row, whose
    // number then becomes RemindID and whose grid gets its four default buttons; the row and the
    // buttons land together or not at all. The creation time is the database's. True; errors go
    // to the caller.
    bool SavetoDB();
    // Writes the definition into the row of that number (a new row, without a kind, when none has
    // it); RemindID becomes the row's number. A failure is logged and shown as "保存设置失败" and
    // answers false.
    bool SavetoDBByID(const QString &id);
    // Deletes the saved-query row (a non-empty number replaces RemindID first); only the row of
    // kind "11" goes, and the number leaves the function lists of the start pages' menus in the same
    // transaction. True when it ran; false for a number that is not a number, and after a failure
    // (logged and shown), nothing then changed.
    bool Del(const QString &pRemindID = QString());

    // --- SQL ----------------------------------------------------------------------------------
    // The query's SELECT statement with the joins of its related tables; empty when RSQLTxt is.
    // A non-empty pWhere takes the place of the stored condition. The stored sort is not applied.
    QString GetSQL(const QString &pWhere) const;
    // The rows of GetSQL(pWhere), detached; null when the statement failed (already reported).
    ado::RecordsetPtr ReadData(const QString &pWhere) const;
    // The statement for reports: the select items resolved to ledger fields, each picture field
    // reading its stored picture (TSysFiles.File_Object under the field's name, one join per
    // picture field), the condition as in GetSQL, then pAddWhere and pOrder.
    QString GetSQLPic(const QString &pWhere, const QString &pOrder, const QString &pAddWhere) const;

    // --- report attachments (Sextend2) ------------------------------------------------------------
    // Puts the list itself in place; nothing is written.
    void SetConFigList(std::shared_ptr<KeyedCollection<QString>> pColl);
    // The list, read first when absent (null when it could not be read: a number of 0).
    std::shared_ptr<KeyedCollection<QString>> GetConfigList();
    // Reads the list from the row: its "key=value" items, or the nine items with their defaults
    // when the text is empty. A number of 0 reads nothing; a number that is not a number raises
    // a conversion error.
    void ReadConfig();
    // Writes the nine items into the row's Sextend2. A failure is logged and shown as
    // "[In Write SelConfig]" and answers false.
    bool WriteConfig();
    // One item (key case ignored), the list read first when absent; an unknown key raises an error.
    QString Config(const QString &PKEy);
    void setConfig(const QString &PKEy, const QString &value);

    // A list of saved queries held by this object, made empty at its first read.
    std::shared_ptr<reminds_cls> GetReminds();
    void SetReminds(std::shared_ptr<reminds_cls> list) { m_reminds = std::move(list); }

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

private:
    // Fills the definition from a TSysDBSelect row (Null as the defaults of the row).
    void readDefinition(ado::Recordset &row);
    // readDefinition, with the number and the creation time (Null as 1900-01-01).
    void readRow(ado::Recordset &row);
    // Sets the definition's columns of a TSysDBSelect row (not SType, SCreatTime or Sextend2).
    void writeDefinition(ado::Recordset &row) const;

    std::shared_ptr<KeyedCollection<QString>> m_config;
    std::shared_ptr<reminds_cls> m_reminds;
};
