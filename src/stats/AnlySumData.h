#pragma once

#include "common/KeyedCollection.h"
#include "stats/AnalyzeData_Cls.h"

#include <QString>
#include <memory>

// The keyed list of statistics, in insertion order, each under "Sum" followed by its name
// (compared without regard to case). Its global instance is gAnlySumData.
class AnlySumData
{
public:
    using const_iterator = KeyedCollection<AnalyzeData_Cls>::const_iterator;

    // Files the statistic under "Sum" followed by its Name. A failure (a name already listed) is
    // logged and shown, and the answer is false.
    bool AddItem(const std::shared_ptr<AnalyzeData_Cls> &pSumConfig);
    // A statistic made of these parts, filed under sKey or, when that is empty, "Sum" followed by
    // its name. A key already taken raises an error to the caller.
    std::shared_ptr<AnalyzeData_Cls> Add(const QString &SqlWhere, const QString &Name, qint32 State,
                                         const QString &ElseTable, const QString &MainTable, const QString &ToColName,
                                         const QString &SumCol, const QString &GroupCols, const QString &GroupColNames,
                                         const QString &InputWhere, const std::shared_ptr<AnlySumData> &AnlySumData,
                                         const QString &sKey = QString());
    // Loads every statistic (TSysDBSelect, SType '8') into a new list, when the system catalogue holds
    // the table. An error is logged ("In [ Read Sum List] "); the statistics read before it stay.
    void ReadList();
    // By position from 1, or by key: a text whose first three characters are not exactly "Sum"
    // gets "Sum" in front. A missing item raises an error.
    std::shared_ptr<AnalyzeData_Cls> Item(qint32 position) const { return m_items.Item(position); }
    std::shared_ptr<AnalyzeData_Cls> Item(const QString &key) const { return m_items.Item(listKey(key)); }
    // True when a statistic of that name is listed.
    bool HasName(const QString &name) const;
    qint32 Count() const { return m_items.Count(); }
    // A text that reads as a number is a key without "Sum"; any other text follows the rule of
    // Item. A missing item raises an error.
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key);

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    static QString listKey(const QString &key);

    KeyedCollection<AnalyzeData_Cls> m_items;
};
