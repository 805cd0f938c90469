#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class WorkUnit_Cls;

// One recorded version of an edited value. Version 0 holds the value from before the first change;
// every later version holds a changed value.
class WorkNode_Cls
{
public:
    // Writes Value into the field that IndexKey names ("selection key.field name") in the current row
    // of that selection's record set of the data sets (DBRESets_Cls::SetFieldValueByFillName) and
    // answers its result; a failed write has been reported by the data sets.
    template <typename DataSets>
    bool TODBSets(DataSets &dataSets) const
    {
        return dataSets.SetFieldValueByFillName(IndexKey(), Value);
    }

    QString RunBackStr;     // text kept with the version
    qint32 OptionType = 0;  // 0 the value before the first change, 6 a changed value
    qint16 ValueType = 0;   // type code of the value as the caller gave it
    qint16 Ver = 0;         // 0, 1, 2, ... in the order the versions were recorded
    // The recorded value; Null stays Null. A plain value is a copy; an object is held as its shared
    // pointer, so every copy shares the one object.
    QVariant Value;

    // The unit the version belongs to. Read while unset, it is a new empty unit that the version
    // keeps from then on.
    std::shared_ptr<WorkUnit_Cls> WorkUnit();
    void setWorkUnit(const std::shared_ptr<WorkUnit_Cls> &unit);

    // The key of the unit the version belongs to; for a field of a row, the field's full name
    // ("selection key.field name"). FatherKey and IndexKey are two names for the same text.
    QString IndexKey() const { return m_key; }
    void setIndexKey(const QString &key) { m_key = key; }
    QString FatherKey() const { return m_key; }
    void setFatherKey(const QString &key) { m_key = key; }

private:
    QString m_key;
    // The owner is only referred to (the unit owns its versions); a unit made on reading is owned.
    std::weak_ptr<WorkUnit_Cls> m_unit;
    std::shared_ptr<WorkUnit_Cls> m_madeUnit;
};
