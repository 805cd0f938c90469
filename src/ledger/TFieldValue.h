#pragma once

#include <QString>
#include <QVariant>

// One cell: the value of one column of a row as text, with the cell's edit state and the record-set
// bookmark it stands for. Also the current value of a TField.
//
// FieldState_: 0 none, 1 saved, 2 loaded and unchanged, 6 changed (to be written).
class TFieldValue
{
public:
    QVariant bookMarkKey; // the record-set bookmark the cell stands for
    QVariant OldValue;    // kept for a previous value; nothing sets or reads it

    qint32 FieldState_() const { return m_state; }
    void setFieldState_(qint32 value) { m_state = value; }
    // The value as text; empty for a null.
    QString FieldValue_str() const { return m_value; }
    void setFieldValue_str(const QString &value) { m_value = value; }

private:
    qint32 m_state = 0;
    QString m_value;
};
