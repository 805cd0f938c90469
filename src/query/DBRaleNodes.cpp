#include "query/DBRaleNodes.h"

void DBRaleNodes::AddItem(const std::shared_ptr<DBRaleNode> &pNode, const QString &key)
{
    m_nodes.Add(pNode, key.isEmpty() ? pNode->DBSelKey() : key);
}

QString DBRaleNodes::GetMainSelKey() const
{
    for (const std::shared_ptr<DBRaleNode> &node : m_nodes) {
        if (node->ReadDBINStar)
            return node->DBSelKey();
    }
    return QString();
}
