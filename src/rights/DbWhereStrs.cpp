/*
 * Builds row filters and files them in a keyed collection, from which they are looked up by
 * position or by key.
 */
#include "rights/DbWhereStrs.h"

void DbWhereStrs::AddItem(std::shared_ptr<DbWhere_Cls> item, const QString &key)
{
    m_items.Add(std::move(item), key);
}

std::shared_ptr<DbWhere_Cls> DbWhereStrs::Add(const QString &table, const QString &condition, const QString &user,
                                              qint32 state, std::shared_ptr<DbWhereStrs> children, const QString &key)
{
    auto item = std::make_shared<DbWhere_Cls>();
    item->setTableN(table);
    item->setTWhereStr(condition);
    item->settName(user);
    item->settState(state);
    // The child list is shared with the caller, not copied.
    item->setDbWhereStrs(std::move(children));
    m_items.Add(item, key);
    return item;
}

std::shared_ptr<DbWhere_Cls> DbWhereStrs::Item(qint32 position) const
{
    // The range is checked first, so that a position such as 0 answers null instead of reaching
    // the collection.
    return position >= 1 && position <= m_items.Count() ? m_items.Item(position) : nullptr;
}

std::shared_ptr<DbWhere_Cls> DbWhereStrs::Item(const QString &key) const
{
    return m_items.Exists(key) ? m_items.Item(key) : nullptr;
}
