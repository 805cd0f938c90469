/*
 * Keeps change units in order under their keys and passes each recorded change on to the unit it
 * belongs to. AddNewChange finds or makes the unit, and the unit itself stores the versions;
 * GetChangeLastNodes later gathers the newest ones. Units are shared pointers, so a caller holding
 * one sees later changes to it.
 */
#include "script/WorkUnits_Cls.h"

#include "script/WorkNode_Cls.h"
#include "script/WorkUnit_Cls.h"

#include <limits>

KeyedCollection<WorkNode_Cls> WorkUnits_Cls::GetChangeLastNodes() const
{
    KeyedCollection<WorkNode_Cls> nodes;
    for (const auto &unit : m_units) {
        // A unit that has no version yet answers null and is left out.
        if (auto node = unit->GetLastNode())
            nodes.Add(node, node->IndexKey());
    }
    return nodes;
}

void WorkUnits_Cls::ClearEach()
{
    try {
        // Counts down because removing a position shifts those after it.
        for (qint32 position = m_units.Count(); position >= 1; --position)
            m_units.Remove(position);
    } catch (const TrappedError &) {
        // stops quietly, as the form entry window expects
    }
}

bool WorkUnits_Cls::HasWorkBykey(const QString &key) const
{
    return m_units.Exists(key);
}

bool WorkUnits_Cls::AddNewChange(const QString &key, const QVariant &newValue, const QVariant &oldValue,
                                 qint32 valueType, qint32 workState)
{
    // Checked before a unit is made, so a type code such as 40000 throws and leaves the collection
    // unchanged.
    if (valueType < std::numeric_limits<qint16>::min() || valueType > std::numeric_limits<qint16>::max())
        throw TrappedError::overflow(); // a version keeps its type code in 16 bits
    std::shared_ptr<WorkUnit_Cls> unit;
    if (m_units.Exists(key)) {
        unit = m_units.Item(key);
    } else {
        unit = std::make_shared<WorkUnit_Cls>();
        unit->IndexKey = key;
        unit->NodeKey = key;
        m_units.Add(unit, key);
    }
    unit->AddNewChange(newValue, workState, QString(), qint16(valueType), oldValue);
    return true;
}

qint32 WorkUnits_Cls::AddItem(const std::shared_ptr<WorkUnit_Cls> &unit)
{
    // The unit's own IndexKey is read next, so null has to stop here.
    if (!unit)
        throw TrappedError::objectNotSet();
    m_units.Add(unit, unit->IndexKey);
    return 0;
}

std::shared_ptr<WorkUnit_Cls> WorkUnits_Cls::Add(const QString &FatherKey, const QString &NodeKey,
                                                 const QString &IndexKey, qint16 LastVer, qint32 WorkType,
                                                 const QVariant &LastValue,
                                                 const std::shared_ptr<WorkUnits_Cls> &subUnits, const QString &sKey)
{
    auto unit = std::make_shared<WorkUnit_Cls>();
    unit->FatherKey = FatherKey;
    unit->NodeKey = NodeKey;
    unit->IndexKey = IndexKey;
    unit->LastVer = LastVer;
    unit->WorkType = WorkType;
    unit->LastValue = LastValue;
    // Without sub-units the unit keeps the empty collection it was created with.
    if (subUnits)
        unit->setSubUnits(subUnits);
    m_units.Add(unit, sKey);
    return unit;
}
