#pragma once

#include "common/KeyedCollection.h"
#include "rights/UserUIConFig_Cls.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The settings store of one user: the rows of TSysUserUIConfig that belong to the user or to all
// users, read once and written back in one pass. The typed accessors compose the key from a prefix
// ("PR" + tag + key for texts, "ALL" + tag + key for texts shared by all users, "RL" + table for
// related tables, "TB" + table for table texts, "GW" + key for grid widths) and never raise: a
// missing item gives the default and is added, so it is written at the next save.
class UserUIConfigs_Cls
{
public:
    // 1 after reading, 6 after a change.
    qint32 State = 0;

    // The setting shared by all users (UIC_User "*") under "ALL" + tag + key; empty (and then added
    // as a new shared item) when nothing is stored.
    QString GetAllUserConfig(const QString &key, const QString &tag);
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value);
    QString GetPameStr(const QString &key, const QString &tag);
    void SetPameStr(const QString &key, const QString &tag, const QString &value);
    // The default related table of a ledger, kept under "RL" + table name; empty (and then added)
    // when nothing is stored.
    QString GetRaleTable(const QString &table);
    void SetRaleTable(const QString &table, const QString &value);
    // The table text kept under "TB" + table name; empty (and then added) when nothing is stored.
    QString GetSQL(const QString &table);
    // The width stored under "GW" + key; 10 when none is stored (the item is then added with "10")
    // or the stored value is not a number.
    qint32 GetGridWidth(const QString &key);
    void SetGridWidth(const QString &key, qint32 width);
    // True when an item is filed under exactly this key (no prefix added); changes nothing.
    bool HasConfig(const QString &key) const;

    // Fills the store with the rows of the user (the signed-in user when empty) and the shared
    // rows, creating the table first when the system catalogue lacks it. The first row of a key
    // wins; rows without a key are skipped.
    void ReadConfig(const QString &user);

    // A new item filed under key, or under keyIndex when key is empty; a taken key raises 457.
    std::shared_ptr<UserUIConFig_Cls> Add(qint16 type, const QVariant &value, const QString &keyIndex,
                                          const QString &key, bool shared);
    // The filed item (the store is read first when it was not); a missing key raises an error.
    std::shared_ptr<UserUIConFig_Cls> Item(const QString &key);
    std::shared_ptr<UserUIConFig_Cls> Item(qint32 position);
    qint32 Count() const { return m_items.Count(); }
    // Takes the item out; an own item's row goes at the next save, a shared item's row stays.
    void Remove(const QString &key);
    void Remove(qint32 position);
    KeyedCollection<UserUIConFig_Cls>::const_iterator begin() const { return m_items.begin(); }
    KeyedCollection<UserUIConFig_Cls>::const_iterator end() const { return m_items.end(); }

    QString User() const { return m_user; }

    // Replaces the user's own rows of the keys it holds (or has removed) by its items and writes the
    // shared items created or changed since reading, in one transaction; a row of another key stays. Only when the store holds items and State is 6;
    // true when the rows were written. Failures are logged and leave the store as it was.
    bool SaveConfig();

private:
    // The value under the composed key, or the default after adding the item.
    QString readText(const QString &composedKey, qint16 type, bool shared);
    void writeValue(const QString &composedKey, qint16 type, const QVariant &value, bool shared);

    void forgetOwnRow(const std::shared_ptr<UserUIConFig_Cls> &item);

    KeyedCollection<UserUIConFig_Cls> m_items;
    QStringList m_removedOwnKeys; // own rows to delete at the next save
    QString m_user;
    bool m_read = false;
};
