#pragma once

#include "common/KeyedCollection.h"
#include "reports/Report_Cls.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The keyed list of report definitions, in insertion order, each under "R" followed by its rID
// (compared without regard to case). Its global instance is gReports.
class Reports_cls
{
public:
    using const_iterator = KeyedCollection<Report_Cls>::const_iterator;

    // A definition built from the columns of one report row, filed under key or, when that is
    // empty, under "R" followed by the id. A key already present raises error 457.
    // Loads every report row (TSysDBSelect, SType '12') into the list, only while the list is empty.
    // An error is logged ("[IN Reports Read ]"); the definitions read before it stay.
    void ReadRepordList();
    std::shared_ptr<Report_Cls> AddReport(qint32 id, const QString &name, const QString &RSQLRela,
                                          const QString &RSQLTxt, const QString &RSQlUser,
                                          const QDateTime &RCreatTime, const QString &RSQlWhere,
                                          const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                          const QString &rMainTable, const QString &InputField, bool CanWrite,
                                          const QString &SortIndex, const QString &key, const QString &Tag);
    // Files a definition under "R" followed by its rID; a key already present raises error 457.
    void AddReportItem(const std::shared_ptr<Report_Cls> &report);
    // By position from 1, or by key: a text whose first character is not "R" (exact case) gets
    // "R" in front, so a report's number finds it. Null when there is no such item; never raises.
    std::shared_ptr<Report_Cls> Item(qint32 position) const;
    std::shared_ptr<Report_Cls> Item(const QString &key) const;
    qint32 Count() const { return m_items.Count(); }
    // Takes the definition out of the list (its row and template stay). A missing item raises an
    // error.
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(listKey(key)); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    static QString listKey(const QString &key);

    KeyedCollection<Report_Cls> m_items;
};
