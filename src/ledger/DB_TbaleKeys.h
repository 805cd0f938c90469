#pragma once

#include "common/KeyedCollection.h"
#include "ledger/DB_TbaleKey.h"

#include <memory>

// Relations in insertion order, keyed by their Name (compared without regard to case).
class DB_TbaleKeys
{
public:
    using const_iterator = KeyedCollection<DB_TbaleKey>::const_iterator;

    // Files the relation under its Name; a name already present raises error 457.
    bool AddItem(const std::shared_ptr<DB_TbaleKey> &relation)
    {
        m_items.Add(relation, relation->Name);
        return true;
    }

    // A new relation from the parent table and column to the child table and column, named
    // parent + "_" + child, seen from the child (tType 2), both rules cascade; filed under its name
    // (a taken name raises error 457) and returned. Nothing is stored. An empty child column
    // becomes the parent's, in the caller's argument too.
    std::shared_ptr<DB_TbaleKey> Add(const QString &pOwnerTable, const QString &pOwnerField, const QString &phypoTable,
                                     QString &phypoField)
    {
        if (phypoField.isEmpty())
            phypoField = pOwnerField;
        auto relation = std::make_shared<DB_TbaleKey>();
        relation->Name = pOwnerTable + QLatin1Char('_') + phypoTable;
        relation->tType = 2;
        relation->PkTable = pOwnerTable;
        relation->FkTable = phypoTable;
        relation->Fkfield = phypoField;
        relation->PKfield = pOwnerField;
        relation->UPDATE_RULE = 1;
        relation->DELETE_RULE = 1;
        m_items.Add(relation, relation->Name);
        return relation;
    }

    // Missing keys and positions raise an error to the caller.
    std::shared_ptr<DB_TbaleKey> Item(qint32 position) const { return m_items.Item(position); }
    std::shared_ptr<DB_TbaleKey> Item(const QString &key) const { return m_items.Item(key); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<DB_TbaleKey> m_items;
};
