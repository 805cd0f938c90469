#pragma once

#include <QString>
#include <QVariant>

// One recorded version of an edited value. Version 0 holds the value from before the first change;
// every later version holds a changed value.
class WorkNode_Cls
{
public:
    qint16 Ver = 0;         // 0, 1, 2, ... in the order the versions were recorded
    qint16 ValueType = 0;   // type code of the value as the caller gave it
    qint32 OptionType = 0;  // 0 the value before the first change, 6 a changed value
    QString RunBackStr;     // text kept with the version
    QVariant Value;         // the recorded value; Null stays Null

    // The key of the unit the version belongs to; for a field of a row, the field's full name
    // ("selection key.field name"). FatherKey and IndexKey are two names for the same text.
    QString IndexKey() const { return m_key; }
    void setIndexKey(const QString &key) { m_key = key; }
    QString FatherKey() const { return m_key; }
    void setFatherKey(const QString &key) { m_key = key; }

private:
    QString m_key;
};
