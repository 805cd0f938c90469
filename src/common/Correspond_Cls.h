#pragma once

#include <QString>

// One target=source pair of a settings text: Egoal the target (a field or cell), EResource the
// source (a field, a fixed value, a marker). Value (the source's value as text) and vISObject (the
// source is a binary column whose content is copied) are filled by the users when they resolve the
// source.
class Correspond_Cls
{
public:
    QString Egoal() const { return m_goal; }
    void setEgoal(const QString &value) { m_goal = value; }
    QString EResource() const { return m_resource; }
    void setEResource(const QString &value) { m_resource = value; }

    QString Value;
    bool vISObject = false;

private:
    QString m_goal;
    QString m_resource;
};
