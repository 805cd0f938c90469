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

    // Moves the rule to position pPos (from 1): before the rule now there, or at the end when pPos
    // lies past the others. A failure (a missing key) is reported and leaves the order unchanged.
    void SetPos(const QString &key, qint16 pPos);
    // True when the field (full name) is the source of some rule's pair.
    bool HasField(const QString &pFullName) const;
    // The first rule whose DBSelKey equals pSelKey exactly; null when none.
    std::shared_ptr<DBRaleNode> GetSelKeyINItem(const QString &pSelKey) const;
    // Puts the rule first, under the key or its DBSelKey; a key already present raises an error.
    void AddItemINFirst(const std::shared_ptr<DBRaleNode> &pNode, const QString &key = QString());
    // Appends the rule under the key, or under its DBSelKey when the key is empty; a key already
    // present raises an error.
    void AddItem(const std::shared_ptr<DBRaleNode> &pNode, const QString &key = QString());
    // By position from 1, or by key; a missing one raises an error.
    std::shared_ptr<DBRaleNode> Item(qint32 position) const { return m_nodes.Item(position); }
    std::shared_ptr<DBRaleNode> Item(const QString &key) const { return m_nodes.Item(key); }
    qint32 Count() const { return m_nodes.Count(); }
    bool Exists(const QString &key) const { return m_nodes.Exists(key); }
    void Remove(qint32 position) { m_nodes.Remove(position); }
    void Remove(const QString &key) { m_nodes.Remove(key); }
    // <DataRaleList> with every rule's stored element in order.
    QString GetRaleNodesXML() const;
    // The rule of the key, moved to pPos when that lies within the rules; a missing one is made and
    // put before pPos (or at the end when pPos lies outside).
    std::shared_ptr<DBRaleNode> GetRaleWillAdd(const QString &key, qint16 pPos);
    // Makes a rule of these members and appends it under sKey, or unkeyed when sKey is empty.
    std::shared_ptr<DBRaleNode> Add(const QString &pDBSelKey, const QString &pDBRule, const QString &pDataUpdateStr,
                                    const QString &pTag, const std::shared_ptr<DBRaleNodes> &pNodes,
                                    const std::shared_ptr<DBRaleNode::InputList> &pInputs, const QString &sKey);
    // The DBSelKey of the first rule read at start; empty when no rule is.
    QString GetMainSelKey() const;

    const_iterator begin() const { return m_nodes.begin(); }
    const_iterator end() const { return m_nodes.end(); }

private:
    bool HasRuleKey(const QString &key) const;

    KeyedCollection<DBRaleNode> m_nodes;
};
