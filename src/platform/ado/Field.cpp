/*
 * Gives access to a record set's columns and to the current record's values without holding any
 * data. A Field is only a reference to the record set and a column position, and each call
 * resolves the reference again before it reads the column's description or passes the request on.
 * Fields finds a column by position or name and hands out such handles, checking first that the
 * column exists.
 */
#include "platform/ado/Field.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/FieldValue_p.h"
#include "platform/ado/Recordset.h"

namespace ado {

namespace {
// The index is not checked here; Fields::Item does that before it makes a Field.
const detail::ColumnInfo &info(const Recordset &rs, int index)
{
    return rs.columns().at(index);
}
} // namespace

Recordset &Field::recordset() const
{
    return m_rs.get(fieldSource());
}

Recordset &Fields::recordset() const
{
    return m_rs.get(recordsetSource());
}

QString Field::Name() const { return info(recordset(), m_index).name; }
DataTypeEnum Field::Type() const { return info(recordset(), m_index).type; }
qint32 Field::DefinedSize() const { return info(recordset(), m_index).definedSize; }
qint32 Field::Attributes() const { return info(recordset(), m_index).attributes; }
quint8 Field::Precision() const { return info(recordset(), m_index).precision; }
quint8 Field::NumericScale() const { return info(recordset(), m_index).numericScale; }

QVariant Field::Value() const { return recordset().currentValue(m_index); }
void Field::setValue(const QVariant &value) { recordset().setCurrentValue(m_index, value); }
// Needs only the column's description, which is why it works with no current record.
QVariant Field::converted(const QVariant &value) const
{
    return detail::toColumnValue(info(recordset(), m_index), value);
}

QVariant Field::OriginalValue() const { return recordset().currentOriginalValue(m_index); }
QVariant Field::UnderlyingValue() const { return recordset().currentUnderlyingValue(m_index); }

qint32 Field::ActualSize() const
{
    const QVariant value = Value();
    // Null must be caught first: it would fall to the default case and report the defined size.
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return qint32(value.toByteArray().size());
    case QMetaType::QString:
        return qint32(value.toString().size());
    default:
        return DefinedSize();
    }
}

// The handle keeps no read position. nextChunk gets only the column and the length, so two Field
// objects for one column continue the same read.
QVariant Field::GetChunk(qint32 length) const
{
    return recordset().nextChunk(m_index, length);
}

QVariant Field::Property(const QString &name) const
{
    const detail::ColumnInfo &c = info(recordset(), m_index);
    // Upper-casing makes the match ignore case; a name outside the four below raises an error
    // instead of returning Null.
    const QString key = name.toUpper();
    if (key == QLatin1String("KEYCOLUMN"))
        return c.keyColumn;
    if (key == QLatin1String("ISAUTOINCREMENT"))
        return c.autoIncrement;
    if (key == QLatin1String("BASETABLENAME"))
        return c.baseTable;
    if (key == QLatin1String("BASECOLUMNNAME"))
        return c.baseColumn;
    throw objectError(ObjectFault::ItemNotFound, fieldSource());
}

bool Field::KeyColumn() const { return info(recordset(), m_index).keyColumn; }

int Fields::Count() const { return int(recordset().columns().size()); }

int Fields::indexOf(const QString &name) const { return recordset().columnIndex(name); }

void Fields::Append(const QString &name, DataTypeEnum type, qint32 definedSize, qint32 attributes)
{
    recordset().appendField(name, type, definedSize, attributes);
}

Field Fields::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw objectError(ObjectFault::ItemNotFound, recordsetSource());
    return Field(m_rs, index);
}

Field Fields::Item(const QString &name) const
{
    const int index = recordset().columnIndex(name);
    // Where indexOf answers -1, this throws, so a Field never carries a negative index from here.
    if (index < 0)
        throw objectError(ObjectFault::ItemNotFound, recordsetSource());
    return Field(m_rs, index);
}

} // namespace ado
