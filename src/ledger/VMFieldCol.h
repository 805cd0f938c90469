#pragma once

#include "common/KeyedCollection.h"
#include "ledger/VMFieldItem_Cls.h"

#include <QString>
#include <memory>

// Virtual classification fields in insertion order, each filed under its VMFieldKey (compared
// without regard to case). The global gVMFieldCol holds every row of TSysVMField.
class VMFieldCol
{
public:
    using const_iterator = KeyedCollection<VMFieldItem_Cls>::const_iterator;

    // Whether an item is filed under the key; false on any failure.
    bool HasFieldItem(const QString &iTemKey) const;
    // A new collection of the items (shared, not copied) whose VMFieldFKey equals the key exactly.
    [[nodiscard]] std::shared_ptr<VMFieldCol> GetSubItem(const QString &fKey) const;
    // Files the item under the key (without one when it is empty) and returns it; a null item is
    // not filed. A key already used raises error 457.
    std::shared_ptr<VMFieldItem_Cls> AddItem(const std::shared_ptr<VMFieldItem_Cls> &VMItemT, const QString &sKey);
    // Replaces the items by every TSysVMField row (state 1), filing each with its data source in a
    // new gVMFieldDriveCol; with no row at all both stay as they were. True when items are held
    // afterwards. A failed query, a key met a second time or a kind that is not a number raise an
    // error, with the items read so far kept.
    bool GetItemsByDB();
    // The item by key or position from 1; null when there is none.
    std::shared_ptr<VMFieldItem_Cls> Item(const QString &vntIndexKey) const;
    std::shared_ptr<VMFieldItem_Cls> Item(qint32 vntIndexKey) const;
    // Deletes the item's row and drops it; true also when it is not here or its row is gone
    // already, false when the delete failed.
    bool DelVMFieldItem(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt);
    qint32 Count() const { return m_items.Count(); }
    // Missing keys and positions raise an error to the caller.
    void Remove(const QString &vntIndexKey) { m_items.Remove(vntIndexKey); }
    void Remove(qint32 vntIndexKey) { m_items.Remove(vntIndexKey); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<VMFieldItem_Cls> m_items;
};
