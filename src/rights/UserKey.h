#pragma once

#include <QString>
#include <QStringList>

// The owner key of a user's rows in the rights tables: "User" and the name, unless the name already
// begins with "User" (compared exactly).
inline QString UserKey(const QString &name)
{
    static const QString prefix = QStringLiteral("User");
    return name.startsWith(prefix) ? name : prefix + name;
}

// Hidden-field lists (field names joined by ",", or "TxtNone" for none) are tested and edited by
// whole item: a name inside another name is not that name, and "TxtNone" names no field.
inline bool HiddenListHas(const QString &list, const QString &field)
{
    return !field.isEmpty() && list.split(QLatin1Char(',')).contains(field);
}
