#pragma once

#include "common/KeyedCollection.h"
#include "platform/ado/Connection.h"
#include "query/RemindSub_Cls.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The keyed list of saved queries, in insertion order, keyed "R" followed by the query's number
// (compared without regard to case). Its global instance is gReminds.
class reminds_cls
{
public:
    using const_iterator = KeyedCollection<RemindSub_Cls>::const_iterator;

    // The first query whose RemindName equals the name exactly; null when none does.
    std::shared_ptr<RemindSub_Cls> FindSubByName(const QString &Pname) const;
    // Files the query under its RemindKey; a key already present raises error 457.
    void AddItem(const std::shared_ptr<RemindSub_Cls> &Premind);
    // A new query from these parts, filed under sKey or, when that is empty, under "R" followed by
    // the number; a key already present raises error 457.
    std::shared_ptr<RemindSub_Cls> Add(qint32 number, const QString &RemindName, const QString &RSQLRela,
                                       const QString &RSQLTxt, const QString &RSQlUser,
                                       const QDateTime &RCreatTime, const QString &RSQlWhere,
                                       const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                       const QString &rMainTable, const QString &pInputField, bool pCanInput,
                                       const QString &pSIndexField, const QString &sKey,
                                       const QString &pGroupStr);
    // By position from 1, or by key: a key whose first character is not "R" (in either case)
    // gets "R" in front, so a query's number finds it. A missing item raises an error.
    std::shared_ptr<RemindSub_Cls> Item(qint32 position) const { return m_items.Item(position); }
    std::shared_ptr<RemindSub_Cls> Item(const QString &key) const { return m_items.Item(listKey(key)); }
    qint32 Count() const { return m_items.Count(); }
    bool Exists(const QString &key) const { return m_items.Exists(listKey(key)); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(listKey(key)); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // Fills the list with every saved query (TSysDBSelect rows of SType '11'), in the database's
    // order, once: when the list already holds items it stays as it is, and the rows found are kept
    // in DataReset instead. RCount becomes the number of rows found (0 when the statement failed,
    // which the record-set helper logs and shows). A value that cannot be converted raises an
    // error at its row, the rows before it already loaded. Always answers false.
    bool GetActionSQL();
    // The saved-query rows the last GetActionSQL found.
    qint32 RCount() const { return m_rCount; }
    // The rows of the last GetActionSQL, when it found the list already filled; else null.
    ado::RecordsetPtr DataReset() const { return m_dataReset; }

    // --- reminders: saved queries whose rApply is set ---------------------------------------------
    // The reminders of gReminds (whichever list is asked), counted anew at every call.
    qint32 ApplCount() const;
    // The next reminder of gReminds that the signed-in user may see, after the one returned last
    // (from the first when pRestar): its RInfo with every count placeholder replaced by the
    // record count of its query, which goes to pCount; a failed count gives -1 and the text
    // behind "[失败]   ". pTitle and pID get its name and number. A reminder with an empty message
    // gives empty text with its outs set. Empty text, the outs untouched, when no reminder
    // follows; the first call after construction must restart. pIndex is not used.
    QString ReadNextAction(qint16 pIndex, QString &pTitle, QString &pID, bool pRestar, qint32 &pCount);
    // The counted message of the next reminder row of DataReset from its current row (from its
    // first when pIndex is 1), the rows moving on past it; empty text beyond RCount or at the end
    // of the rows. No rights are checked. Without kept rows it raises error 91.
    QString ReadCountBackStr(qint16 pIndex, QString &pTitle, QString &pID);

private:
    static QString listKey(const QString &key);

    KeyedCollection<RemindSub_Cls> m_items;
    qint32 m_rCount = 0;
    ado::RecordsetPtr m_dataReset;
    QString m_lastShown; // RemindID of the reminder ReadNextAction returned last; "-1" restarts
};
