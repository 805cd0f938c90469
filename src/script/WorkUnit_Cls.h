#pragma once

#include "common/KeyedCollection.h"
#include "script/WorkNode_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// A change unit: one edited thing (a row of a form area, or one field of a row). A unit keeps the
// versions of its own value in order and its sub-units keyed by their IndexKey; a row unit holds one
// sub-unit per changed field.
class WorkUnit_Cls
{
public:
    QString FatherKey; // key of the owner
    QString NodeKey;   // the unit's own key; its versions carry it
    QString IndexKey;  // the key under which the owner holds the unit
    qint16 LastVer = 0;
    qint32 WorkType = 0; // the state of a row unit
    QVariant LastValue;

    // The sub-units, created empty with the unit.
    std::shared_ptr<WorkUnits_Cls> SubUnits() const { return m_subUnits; }
    void setSubUnits(std::shared_ptr<WorkUnits_Cls> units)
    {
        m_subUnits = units ? std::move(units) : std::make_shared<WorkUnits_Cls>();
    }

    // Records a change of the unit's value: the first change adds version 0 with the old value and
    // then version 1 with the new one; every later change adds one version with the new value.
    // Answers false (after logging) when no further version number exists.
    bool AddNewChange(const QVariant &newValue, qint32 workState, const QString &runBackStr, qint16 valueType,
                      const QVariant &oldValue);
    // Records a change of the field `key` among the sub-units, creating its unit on first use.
    bool AddNewChangeInItem(const QString &key, const QVariant &newValue, qint32 workState, qint16 valueType,
                            const QVariant &oldValue);

    // The newest version, or null when there is none.
    std::shared_ptr<WorkNode_Cls> GetLastNode() const;
    // The newest version of every sub-unit that has versions, in sub-unit order, keyed by the
    // version's key; empty when there are none.
    KeyedCollection<WorkNode_Cls> GetItemLastNodes() const;

    qint32 Count() const { return qint32(m_versions.size()); }

private:
    QList<std::shared_ptr<WorkNode_Cls>> m_versions;
    std::shared_ptr<WorkUnits_Cls> m_subUnits = std::make_shared<WorkUnits_Cls>();
};
