#pragma once

#include "common/KeyedCollection.h"
#include "rights/DbWhere_Cls.h"

#include <QString>

#include <memory>

// The row filters of one user, keyed by table name without regard to case.
//
// Failed is the answer to "did the reading of the stored filters fail?". A list whose reading
// failed is empty, but that is not "no filter": whoever applies the filters must then read no rows
// for the user (the user object reads the filters again at their next use).
class DbWhereStrs
{
public:
    QString tUserN; // the user whose filters these are
    bool Failed = false;

    // Files the item under the key (an empty key files it without one); a taken key raises 457.
    void AddItem(std::shared_ptr<DbWhere_Cls> item, const QString &key);
    // A new filter of these values, with the child list, filed under the key (or without one when
    // the key is empty).
    std::shared_ptr<DbWhere_Cls> Add(const QString &table, const QString &condition, const QString &user,
                                     qint32 state, std::shared_ptr<DbWhereStrs> children, const QString &key);
    // The filter at the position (from 1) or of the table; null when there is none.
    std::shared_ptr<DbWhere_Cls> Item(qint32 position) const;
    std::shared_ptr<DbWhere_Cls> Item(const QString &key) const;
    qint32 Count() const { return m_items.Count(); }
    // Takes the filter out; a missing position raises 9, a missing key 5.
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    KeyedCollection<DbWhere_Cls>::const_iterator begin() const { return m_items.begin(); }
    KeyedCollection<DbWhere_Cls>::const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<DbWhere_Cls> m_items;
};
