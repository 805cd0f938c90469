#pragma once

// A user who holds exactly the given control rights, or every right as the super user.

#include "rights/CUser_cls.h"

#include <QStringList>

class RightsUser : public CUser_cls
{
public:
    RightsUser(QStringList rights, bool super) : m_rights(std::move(rights)), m_super(super) {}
    bool HasControlPowByKey(const QString &key) override { return m_super || m_rights.contains(key); }
    bool IsSupMan() const override { return m_super; }
    // Every function at the highest level for the super user, none for the others.
    qint32 GetUserLevelByKey(const QString &) override { return m_super ? 9 : 0; }

private:
    QStringList m_rights;
    bool m_super;
};
