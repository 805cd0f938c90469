#pragma once

#include "platform/report/ReportField.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// The detail record set of a report: an ordered list of report fields, addressed from 1, and the
// records posted so far. A record is built by Append, setting the fields, and Post.
//
// Errors are raised as TrappedError: a field position out of range 9, Post without an appended
// record 5.
class ReportRecordset
{
public:
    // Adds a field at the end of the list and returns it.
    ReportField &AddField(const QString &name, qint32 type);
    qint32 FieldCount() const { return qint32(m_fields.size()); }
    ReportField &Field(qint32 position);
    const ReportField &Field(qint32 position) const;

    // Starts a new record: every field becomes empty.
    void Append();
    // Adds the appended record with the fields' values to the records.
    void Post();
    bool Appending() const { return m_appending; }

    qint32 RecordCount() const { return qint32(m_records.size()); }
    // The value of a field (from 1) in a posted record (from 1); null when it was left empty.
    QVariant Value(qint32 record, qint32 field) const;

private:
    qsizetype fieldIndex(qint32 position) const;

    std::vector<std::unique_ptr<ReportField>> m_fields;
    QList<QVariantList> m_records;
    bool m_appending = false;
};

} // namespace report
