#pragma once

#include "common/KeyedCollection.h"
#include "ledger/FieldInput.h"

#include <QString>

#include <memory>

// A keyed list of column input settings, in insertion order. An item's key is its TableName followed
// by its FieldName (no separator) unless a key is given; keys compare without regard to case, and a
// key that is already taken raises the collection's error.
class InputList_Cls
{
public:
    using Ptr = std::shared_ptr<FieldInput>;

    void AddItem(const Ptr &item);
    // A new item with these values, set in this order, so that IExpand, set after State, marks the
    // item changed (6) unless the given state is 5 or 6.
    Ptr Add(const QString &SQlstr, bool CanInput, bool CanSelect, bool CanAccount, qint32 State,
            const QString &IExpand, const QString &FieldName, const QString &TableName, qint16 tVersion,
            const QString &TurnValue, const QString &FunID, const QString &InputID,
            std::shared_ptr<InputList_Cls> list = nullptr, const QString &sKey = QString());

    // By 1-based position or by key; a missing one raises the collection's error.
    Ptr Item(qint32 position) const { return m_items.Item(position); }
    Ptr Item(const QString &key) const { return m_items.Item(key); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedCollection<FieldInput> m_items;
};
