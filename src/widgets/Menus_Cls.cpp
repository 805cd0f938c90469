#include "widgets/Menus_Cls.h"

#include <QList>

QString Menus_Cls::fullKey(const QString &key)
{
    return key.left(3).toUpper() == QLatin1String("MEN") ? key : QStringLiteral("MEN") + key;
}

Menus_Cls::Ptr Menus_Cls::Item(const QString &key) const
{
    return m_items.Item(fullKey(key));
}

bool Menus_Cls::HasItem(const QString &iKey) const
{
    const QString key = iKey.trimmed().left(3) == QLatin1String("MEN") ? iKey : QStringLiteral("MEN") + iKey;
    return m_items.Exists(key);
}

void Menus_Cls::AddItem(const Ptr &pItem)
{
    m_items.Add(pItem, pItem->GetIndexKey());
}

void Menus_Cls::Remove(const QString &key)
{
    m_items.Remove(fullKey(key));
}

bool Menus_Cls::WriteToDB()
{
    bool allSaved = true;
    QList<Ptr> deleted;
    for (const Ptr &menu : m_items) {
        switch (menu->State) {
        case MenuSub_Cls::New:
        case MenuSub_Cls::Changed:
            allSaved = menu->SavetoDB() && allSaved;
            break;
        case MenuSub_Cls::ToDelete:
            // A row that could not be deleted keeps its menu, still marked, for the next write.
            if (menu->SavetoDB())
                deleted << menu;
            else
                allSaved = false;
            break;
        default:
            break;
        }
    }
    for (const Ptr &menu : deleted)
        m_items.Remove(menu->GetIndexKey());
    return allSaved;
}
