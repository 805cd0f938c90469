#pragma once

#include "platform/ado/AdoTypes.h"
#include "platform/ado/RecordsetRef.h"

#include <QString>
#include <QVariant>

namespace ado {

// One column of the current record. A light handle: it reads through its record set, so a Field
// taken before a move shows the new record's value after it. It does not keep the record set
// alive: once the set is gone, every use raises the closed-object error.
class Field
{
public:
    Field(const detail::RecordsetRef &recordset, int index) : m_rs(recordset), m_index(index) {}

    QString Name() const;
    DataTypeEnum Type() const;
    qint32 DefinedSize() const;
    qint32 Attributes() const;
    quint8 Precision() const;
    quint8 NumericScale() const;

    // Value of the current record; Null is an invalid QVariant, distinct from an empty text.
    QVariant Value() const;
    // Assigns a value to the current record, converted to the field's type.
    void setValue(const QVariant &value);
    // The value as an assignment would store it, without a current record: converted to the
    // field's type, raising what the assignment would raise for a value the type cannot hold.
    QVariant converted(const QVariant &value) const;
    // The value as it was read from the database, before any change in this record set.
    QVariant OriginalValue() const;
    // The value in the database as last read or re-read.
    QVariant UnderlyingValue() const;
    // Length of the value: characters for text, bytes for binary, the type's size for numbers and
    // dates; 0 for Null.
    qint32 ActualSize() const;
    // Reads a long value piece by piece; each call continues where the last one stopped, and a
    // move to another record starts again. Null when nothing is left.
    QVariant GetChunk(qint32 length) const;

    // Provider properties: "KEYCOLUMN", "ISAUTOINCREMENT", "BASETABLENAME", "BASECOLUMNNAME".
    QVariant Property(const QString &name) const;
    bool KeyColumn() const;

    int index() const { return m_index; }

private:
    Recordset &recordset() const;

    detail::RecordsetRef m_rs;
    int m_index;
};

// The record set's columns, by position (from 0) or by name without regard to case.
class Fields
{
public:
    explicit Fields(Recordset *recordset) : m_rs(recordset) {}

    int Count() const;
    Field Item(int index) const;           // throws 3265 when out of range
    Field Item(const QString &name) const; // throws 3265 when unknown
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString &name) const { return Item(name); }
    // -1 when the record set has no such column.
    int indexOf(const QString &name) const;
    // Adds a column to a closed set that has no source (a set built in memory). Attributes -1
    // (unspecified) give an updatable column that may hold Null.
    void Append(const QString &name, DataTypeEnum type, qint32 definedSize = 0,
                qint32 attributes = adFldUnspecified);

private:
    Recordset &recordset() const;

    detail::RecordsetRef m_rs;
};

} // namespace ado
