#pragma once

#include <QString>
#include <QVariant>

// One target=source pair of a settings text: Egoal the target (a field or cell), EResource the
// source (a field, a fixed value, a marker). Value and vISObject are filled by the users when they
// resolve the source.
class Correspond_Cls
{
public:
    QString Egoal() const { return m_goal; }
    void setEgoal(const QString &value) { m_goal = value; }
    QString EResource() const { return m_resource; }
    void setEResource(const QString &value) { m_resource = value; }

    QVariant Value = QString();
    bool vISObject = false;

private:
    QString m_goal;
    QString m_resource;
};
