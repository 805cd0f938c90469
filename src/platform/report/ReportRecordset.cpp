#include "platform/report/ReportRecordset.h"

#include "core/TrappedError.h"

namespace report {

namespace {

TrappedError outOfRange()
{
    return TrappedError::runtime(9, QStringLiteral("Subscript out of range"));
}

} // namespace

ReportField &ReportRecordset::AddField(const QString &name, qint32 type)
{
    m_fields.push_back(std::make_unique<ReportField>(name, type));
    return *m_fields.back();
}

qsizetype ReportRecordset::fieldIndex(qint32 position) const
{
    if (position < 1 || position > FieldCount())
        throw outOfRange();
    return position - 1;
}

ReportField &ReportRecordset::Field(qint32 position)
{
    return *m_fields[size_t(fieldIndex(position))];
}

const ReportField &ReportRecordset::Field(qint32 position) const
{
    return *m_fields[size_t(fieldIndex(position))];
}

void ReportRecordset::Append()
{
    for (const auto &field : m_fields)
        field->clear();
    m_appending = true;
}

void ReportRecordset::Post()
{
    if (!m_appending)
        throw TrappedError::invalidCall();
    QVariantList record;
    record.reserve(qsizetype(m_fields.size()));
    for (const auto &field : m_fields)
        record.append(field->Value());
    m_records.append(record);
    m_appending = false;
}

QVariant ReportRecordset::Value(qint32 record, qint32 field) const
{
    if (record < 1 || record > RecordCount())
        throw outOfRange();
    return m_records.at(record - 1).at(fieldIndex(field));
}

} // namespace report
