/*
 * Keeps a form's rules in one keyed, ordered collection whose positions count from 1. A rule can
 * be reached by its collection key or by its own DBSelKey, and the two may differ when a caller
 * gave another key. SetPos moves a rule by taking it out and putting it in again, and
 * GetRaleWillAdd builds on it to find, move or create a rule. SetPos logs its errors and keeps
 * them from the caller; the other methods let theirs pass.
 */
#include "query/DBRaleNodes.h"

#include "base/Messages.h"

// The key is fixed when the rule is added: a later setDBSelKey on the node does not change it.
// SetPos does put the rule back under its present DBSelKey.
void DBRaleNodes::AddItem(const std::shared_ptr<DBRaleNode> &pNode, const QString &key)
{
    m_nodes.Add(pNode, key.isEmpty() ? pNode->DBSelKey() : key);
}

QString DBRaleNodes::GetMainSelKey() const
{
    // When several rules carry the flag, the first in order wins.
    for (const std::shared_ptr<DBRaleNode> &node : m_nodes) {
        if (node->ReadDBINStar)
            return node->DBSelKey();
    }
    return QString();
}

bool DBRaleNodes::HasRuleKey(const QString &key) const
{
    return m_nodes.Exists(key);
}

void DBRaleNodes::SetPos(const QString &key, qint16 pPos)
{
    try {
        // An unknown key raises here, before the list has been touched.
        const std::shared_ptr<DBRaleNode> node = m_nodes.Item(key);
        const qint32 at = m_nodes.Position(key);
        if (at < 1)
            throw TrappedError::invalidCall();
        // After this, pPos counts among the remaining rules. Moving A of A, B, C to 2 inserts it
        // before C and gives B, A, C; moving it to 3 exceeds the two left and appends it. A pPos
        // below 1 appends too.
        m_nodes.Remove(at);
        // The rule may change its key here. If another rule already holds the new one, Insert or
        // Add raises.
        const QString itemKey = node->DBSelKey().isEmpty() ? key : node->DBSelKey();
        try {
            if (m_nodes.Count() > 0 && pPos >= 1 && pPos <= m_nodes.Count())
                m_nodes.Insert(pPos, node, itemKey);
            else
                m_nodes.Add(node, itemKey);
        } catch (const TrappedError &) {
            m_nodes.Insert(at, node, key); // back where it was
            throw;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN SetPOs "), 2);
    }
}

bool DBRaleNodes::HasField(const QString &pFullName) const
{
    // The "=" and ";" bound the name on both sides, so R10.B does not match R10.BH, and a target,
    // which stands before the "=", does not count. The ";" added to the rule below lets its last
    // pair match as well.
    const QString needle = QLatin1Char('=') + pFullName + QLatin1Char(';');
    for (const std::shared_ptr<DBRaleNode> &node : m_nodes) {
        if ((node->DBRule() + QLatin1Char(';')).contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Compares the rules' own DBSelKey and not the collection key, so it also finds a rule that was
// added unkeyed or under another key.
std::shared_ptr<DBRaleNode> DBRaleNodes::GetSelKeyINItem(const QString &pSelKey) const
{
    for (const std::shared_ptr<DBRaleNode> &node : m_nodes) {
        if (node->DBSelKey() == pSelKey)
            return node;
    }
    return nullptr;
}

void DBRaleNodes::AddItemINFirst(const std::shared_ptr<DBRaleNode> &pNode, const QString &key)
{
    const QString itemKey = key.isEmpty() ? pNode->DBSelKey() : key;
    // An empty list has no rule to insert before, so the first one is appended.
    if (m_nodes.Count() == 0)
        m_nodes.Add(pNode, itemKey);
    else
        m_nodes.Insert(1, pNode, itemKey);
}

QString DBRaleNodes::GetRaleNodesXML() const
{
    QString text = QStringLiteral("<DataRaleList>");
    for (const std::shared_ptr<DBRaleNode> &node : m_nodes)
        text += node->GetNodexXML();
    return text + QStringLiteral("</DataRaleList>");
}

std::shared_ptr<DBRaleNode> DBRaleNodes::GetRaleWillAdd(const QString &key, qint16 pPos)
{
    if (HasRuleKey(key)) {
        // The rule is fetched before the move because SetPos may put it under another key. With
        // pPos out of range it stays where it is.
        const std::shared_ptr<DBRaleNode> node = m_nodes.Item(key);
        if (pPos >= 1 && pPos <= m_nodes.Count())
            SetPos(key, pPos);
        return node;
    }
    auto node = std::make_shared<DBRaleNode>();
    node->setDBSelKey(key);
    if (pPos >= 1 && pPos <= m_nodes.Count())
        m_nodes.Insert(pPos, node, key);
    else
        m_nodes.Add(node, key);
    return node;
}

// An empty sKey is not replaced by pDBSelKey, unlike in AddItem. The nested rules and input list
// are shared with the caller, not copied, and ReadDBINStar stays false until set on the returned
// rule.
std::shared_ptr<DBRaleNode> DBRaleNodes::Add(const QString &pDBSelKey, const QString &pDBRule,
                                             const QString &pDataUpdateStr, const QString &pTag,
                                             const std::shared_ptr<DBRaleNodes> &pNodes,
                                             const std::shared_ptr<DBRaleNode::InputList> &pInputs, const QString &sKey)
{
    auto node = std::make_shared<DBRaleNode>();
    node->setDBSelKey(pDBSelKey);
    node->setDBRule(pDBRule);
    node->setDataUpdateStr(pDataUpdateStr);
    node->setTag(pTag);
    node->setDBRaleNodes(pNodes);
    node->setInputSQLList(pInputs);
    m_nodes.Add(node, sKey);
    return node;
}
