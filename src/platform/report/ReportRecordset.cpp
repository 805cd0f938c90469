/*
 * Keeps the fields and posted records of a report's detail data. A record is built in the fields
 * themselves: Append empties them, the caller sets them, and Post copies their values into a new
 * row in field order. Field positions count from 1 for callers and are turned into list indexes by
 * fieldIndex, which raises the error for a bad position.
 */
#include "platform/report/ReportRecordset.h"

#include <algorithm>

#include "core/TrappedError.h"
#include "core/VbValue.h"

namespace report {

namespace {

TrappedError recordsetOutOfRange()
{
    return TrappedError::subscriptOutOfRange();
}

} // namespace

void ReportField::setTyped(const QVariant &value)
{
    // Null is handled before the conversions, so they never see it. When a conversion raises its
    // error, the assignment has not happened and the field keeps its former value.
    if (value.isNull()) {
        m_value = QVariant();
        return;
    }
    switch (m_type) {
    case rftString:
        m_value = vb::CStr(value);
        break;
    case rftInteger:
        m_value = vb::CLng(value);
        break;
    case rftFloat:
        m_value = vb::CDbl(value);
        break;
    case rftBoolean:
        m_value = vb::CBool(value);
        break;
    case rftDateTime:
        m_value = vb::CDate(value);
        break;
    case rftBinary:
        m_value = value.toByteArray();
        break;
    default:
        m_value = value;
        break;
    }
}

ReportField &ReportRecordset::AddField(const QString &name, qint32 type)
{
    m_fields.push_back(std::make_unique<ReportField>(name, type));
    // Records already posted get a null for the new field. Each row must stay as long as the field
    // list, since valueAt reads it without range checks.
    for (QVariantList &record : m_records)
        record.append(QVariant());
    return *m_fields.back();
}

void ReportRecordset::RemoveField(qint32 position)
{
    // The index is worked out before the erase, because the check depends on the current field
    // count. The fields behind the removed one move down a position.
    const qsizetype index = fieldIndex(position);
    m_fields.erase(m_fields.begin() + index);
    for (QVariantList &record : m_records)
        record.removeAt(index);
}

qsizetype ReportRecordset::fieldIndex(qint32 position) const
{
    if (position < 1 || position > FieldCount())
        throw recordsetOutOfRange();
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

ReportField &ReportRecordset::Field(const QString &name)
{
    const qint32 position = FieldPosition(name);
    if (position == 0)
        throw recordsetOutOfRange();
    return Field(position);
}

qint32 ReportRecordset::FieldPosition(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Of several fields with the same name the first is found.
        if (m_fields[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return qint32(i + 1);
    }
    return 0;
}

void ReportRecordset::setConnection(const QString &name)
{
    // A connection string (which may hold a password) is never kept: every data source but the
    // program's own is unknown here.
    Q_UNUSED(name);
    m_connection = programConnection();
}

QString ReportRecordset::captionColumn(const QString &name)
{
    const qsizetype open = name.lastIndexOf(QLatin1Char('['));
    if (open < 0)
        return name;
    // For "Amount[amt]" the bracket is at 6 of 11 characters, so 3 characters from index 7 are
    // taken: "amt". The closing bracket is taken to be the last character.
    return name.mid(open + 1, name.size() - open - 2);
}

QString ReportRecordset::columnNameOf(const ReportField &field)
{
    return field.DBFieldName().isEmpty() ? captionColumn(field.Name()) : field.DBFieldName();
}

void ReportRecordset::Append()
{
    // Calling Append again before Post drops the values set so far.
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
    // A second Post needs its own Append, though the fields still hold the posted values.
    m_appending = false;
}

void ReportRecordset::ClearRecords()
{
    m_records.clear();
    // A record begun but not yet posted is given up as well.
    m_appending = false;
}

void ReportRecordset::SortRecordsBy(qint32 position)
{
    const qsizetype field = fieldIndex(position);
    std::stable_sort(m_records.begin(), m_records.end(), [field](const QVariantList &a, const QVariantList &b) {
        const QVariant &left = a.at(field);
        const QVariant &right = b.at(field);
        // Empty values first, then in the order of the values.
        if (left.isNull() || right.isNull())
            return left.isNull() && !right.isNull();
        return QVariant::compare(left, right) == QPartialOrdering::Less;
    });
}

QVariant ReportRecordset::Value(qint32 record, qint32 field) const
{
    if (record < 1 || record > RecordCount())
        throw recordsetOutOfRange();
    return m_records.at(record - 1).at(fieldIndex(field));
}

} // namespace report
