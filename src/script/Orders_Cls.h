#pragma once

#include "common/KeyedCollection.h"

#include <QString>

#include <memory>

class Order_cls;

// A keyed list of script nodes: the children of a parsed node in order (added without keys), or
// the script editor's palette of command templates (keyed "O" + node type).
class Orders_Cls
{
public:
    using const_iterator = KeyedCollection<Order_cls>::const_iterator;

    // Adds the node under the key, or without one when the key is empty; the list shares the node
    // the caller holds. A key already present is refused (457) and nothing is added.
    void AddItem(const std::shared_ptr<Order_cls> &pOrder, const QString &pKey = QString());
    // By position from 1, or by key; a missing entry is an error to the caller (9, 5).
    std::shared_ptr<Order_cls> Item(qint32 position) const { return m_orders.Item(position); }
    std::shared_ptr<Order_cls> Item(const QString &key) const { return m_orders.Item(key); }
    qint32 Count() const { return m_orders.Count(); }

    const_iterator begin() const { return m_orders.begin(); }
    const_iterator end() const { return m_orders.end(); }

private:
    KeyedCollection<Order_cls> m_orders;
};
