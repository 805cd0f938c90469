#include "platform/ado/Field.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/Recordset.h"

namespace ado {

namespace {
const detail::ColumnInfo &info(const Recordset *rs, int index)
{
    return rs->columns().at(index);
}
} // namespace

QString Field::Name() const { return info(m_rs, m_index).name; }
DataTypeEnum Field::Type() const { return info(m_rs, m_index).type; }
qint32 Field::DefinedSize() const { return info(m_rs, m_index).definedSize; }
qint32 Field::Attributes() const { return info(m_rs, m_index).attributes; }
quint8 Field::Precision() const { return info(m_rs, m_index).precision; }
quint8 Field::NumericScale() const { return info(m_rs, m_index).numericScale; }

QVariant Field::Value() const { return m_rs->currentValue(m_index); }
void Field::setValue(const QVariant &value) { m_rs->setCurrentValue(m_index, value); }

QVariant Field::OriginalValue() const { return m_rs->currentOriginalValue(m_index); }
QVariant Field::UnderlyingValue() const { return m_rs->currentUnderlyingValue(m_index); }

qint32 Field::ActualSize() const
{
    const QVariant value = Value();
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

QVariant Field::GetChunk(qint32 length) const
{
    return m_rs->nextChunk(m_index, length);
}

QVariant Field::Property(const QString &name) const
{
    const detail::ColumnInfo &c = info(m_rs, m_index);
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

bool Field::KeyColumn() const { return info(m_rs, m_index).keyColumn; }

int Fields::Count() const { return int(m_rs->columns().size()); }

int Fields::indexOf(const QString &name) const { return m_rs->columnIndex(name); }

void Fields::Append(const QString &name, DataTypeEnum type, qint32 definedSize, qint32 attributes)
{
    m_rs->appendField(name, type, definedSize, attributes);
}

Field Fields::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw objectError(ObjectFault::ItemNotFound, recordsetSource());
    return Field(m_rs, index);
}

Field Fields::Item(const QString &name) const
{
    const int index = m_rs->columnIndex(name);
    if (index < 0)
        throw objectError(ObjectFault::ItemNotFound, recordsetSource());
    return Field(m_rs, index);
}

} // namespace ado
