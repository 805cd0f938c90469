#pragma once

#include "common/KeyedCollection.h"

#include <QString>
#include <QVariant>

#include <memory>

class WorkNode_Cls;
class WorkUnit_Cls;

// The change units of an edited thing, in order, keyed without regard to case: an area's rows
// (keyed by the row's mark) or a row's changed fields (keyed by the field's full name). A key
// already present, or a missing key or position, is an error to the caller (457, 5, 9).
class WorkUnits_Cls
{
public:
    using const_iterator = KeyedCollection<WorkUnit_Cls>::const_iterator;

    // The newest version of every unit that has versions, in unit order, keyed by the version's
    // IndexKey; empty when no unit has one. Two versions with one key are an error (457).
    KeyedCollection<WorkNode_Cls> GetChangeLastNodes() const;
    // Removes every unit, the last first; a failure ends the removal quietly.
    void ClearEach();
    // Whether a unit lies under the key.
    bool HasWorkBykey(const QString &key) const;
    // Records a change of the unit under the key, making the unit (its key as IndexKey and NodeKey)
    // on first use. True, whatever the unit answered.
    bool AddNewChange(const QString &key, const QVariant &newValue, const QVariant &oldValue, qint32 valueType,
                      qint32 workState);
    // Have no effect.
    bool WriteLog(const QString &, bool) { return false; }
    QVariant ReadLastValueByKey(const QString &) { return QVariant(); }

    // Adds the unit under its IndexKey; answers 0.
    qint32 AddItem(const std::shared_ptr<WorkUnit_Cls> &unit);
    // A new unit with these values, added under sKey (without a key when it is empty).
    std::shared_ptr<WorkUnit_Cls> Add(const QString &FatherKey, const QString &NodeKey, const QString &IndexKey,
                                      qint16 LastVer, qint32 WorkType, const QVariant &LastValue,
                                      const std::shared_ptr<WorkUnits_Cls> &subUnits, const QString &sKey);
    std::shared_ptr<WorkUnit_Cls> Item(qint32 position) const { return m_units.Item(position); }
    std::shared_ptr<WorkUnit_Cls> Item(const QString &key) const { return m_units.Item(key); }
    qint32 Count() const { return m_units.Count(); }
    void Remove(qint32 position) { m_units.Remove(position); }
    void Remove(const QString &key) { m_units.Remove(key); }

    const_iterator begin() const { return m_units.begin(); }
    const_iterator end() const { return m_units.end(); }

private:
    KeyedCollection<WorkUnit_Cls> m_units;
};
