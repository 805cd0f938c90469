#pragma once

// A signed-in user for the record window's bar and closing tests: the supervisor or a user with one
// level on every function, whose per-user settings are recorded in memory.

#include "rights/CUser_cls.h"

#include <QMap>

class RecordingUser : public CUser_cls
{
public:
    RecordingUser(bool supervisor, qint32 level) : m_supervisor(supervisor), m_level(level) {}

    bool IsSupMan() const override { return m_supervisor; }
    qint32 GetUserLevelByKey(const QString &) override { return m_level; }
    // Keys "<tag>|<key>" as the store files them.
    QString GetPameStr(const QString &key, const QString &tag) override { return settings.value(tag + '|' + key); }
    void SetPameStr(const QString &key, const QString &tag, const QString &value) override
    {
        settings.insert(tag + '|' + key, value);
    }
    qint32 GetUIGWidth(const QString &key) override { return widths.value(key, 10); }
    void SetUIGWidth(const QString &key, qint32 width) override { widths.insert(key, width); }

    QMap<QString, QString> settings;
    QMap<QString, qint32> widths;

private:
    bool m_supervisor;
    qint32 m_level;
};
