#pragma once

// The related-data rules of one designed form, in the order its data sets are read, keyed by
// their DBSelKey (without regard to case) unless the caller gives another key.

#include "common/KeyedCollection.h"
#include "query/DBRaleNode.h"

#include <QString>

#include <memory>

class DBRaleNodes
{
public:
    using const_iterator = KeyedCollection<DBRaleNode>::const_iterator;

    // Appends the rule under the key, or under its DBSelKey when the key is empty; a key already
    // present raises an error.
    void AddItem(const std::shared_ptr<DBRaleNode> &pNode, const QString &key = QString());
    // By position from 1, or by key; a missing one raises an error.
    std::shared_ptr<DBRaleNode> Item(qint32 position) const { return m_nodes.Item(position); }
    std::shared_ptr<DBRaleNode> Item(const QString &key) const { return m_nodes.Item(key); }
    qint32 Count() const { return m_nodes.Count(); }
    // The DBSelKey of the first rule read at start; empty when no rule is.
    QString GetMainSelKey() const;

    const_iterator begin() const { return m_nodes.begin(); }
    const_iterator end() const { return m_nodes.end(); }

private:
    KeyedCollection<DBRaleNode> m_nodes;
};
