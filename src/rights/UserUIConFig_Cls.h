#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class UserUIConfigs_Cls;

// One per-user settings item: a row of TSysUserUIConfig held in the settings store.
class UserUIConFig_Cls
{
public:
    bool AllUI = false;    // a row shared by all users (UIC_User "*")
    // 0 added since the store was read, 1 read from the table, 5 new shared item, 6 changed
    // shared item.
    qint32 IsUpdate = 0;

    QString KeyIndex() const { return m_keyIndex; }
    void setKeyIndex(const QString &value) { m_keyIndex = value; }
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    // UserConfigType: 1 grid column width, 2 related table, 3 table text, 4 text.
    qint16 TypeC() const { return m_type; }
    void setTypeC(qint16 value) { m_type = value; }
    // A store the item may refer to; an empty one is made on first read.
    std::shared_ptr<UserUIConfigs_Cls> UserUIConfigs();
    void setUserUIConfigs(std::shared_ptr<UserUIConfigs_Cls> store) { m_store = std::move(store); }

private:
    QString m_keyIndex;
    QVariant m_value;
    qint16 m_type = 0;
    std::shared_ptr<UserUIConfigs_Cls> m_store;
};
