#pragma once

#include "platform/report/ReportField.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// The detail record set of a report: an ordered list of report fields, addressed from 1 or by
// name (without regard to case), and the records posted so far. A record is built by Append,
// setting the fields, and Post.
//
// `connection` names the data source the records are read from when none are posted (only
// "program", the program's own database, exists); `querySql` is the query run there. A connection
// string is never kept: whatever else is set reads back as "program".
//
// Errors are raised as TrappedError: a field position or name that does not exist 9, Post
// without an appended record 5.
class ReportRecordset
{
public:
    static QString programConnection() { return QStringLiteral("program"); }

    // Adds a field at the end of the list and returns it.
    ReportField &AddField(const QString &name, qint32 type);
    // Removes the field at the position (from 1); the posted records lose its values.
    void RemoveField(qint32 position);
    qint32 FieldCount() const { return qint32(m_fields.size()); }
    ReportField &Field(qint32 position);
    const ReportField &Field(qint32 position) const;
    ReportField &Field(const QString &name);
    // The position (from 1) of the field of that name, without regard to case; 0 when none.
    qint32 FieldPosition(const QString &name) const;

    QString connection() const { return m_connection; }
    void setConnection(const QString &name);
    QString querySql() const { return m_querySql; }
    void setQuerySql(const QString &sql) { m_querySql = sql; }

    // The column a field reads: its database field name, else the text after the last "[" of its
    // name without the closing bracket, else the whole name.
    static QString columnNameOf(const ReportField &field);
    static QString captionColumn(const QString &name);

    // Starts a new record: every field becomes empty.
    void Append();
    // Adds the appended record with the fields' values to the records.
    void Post();
    bool Appending() const { return m_appending; }
    // Forgets every posted record (the fields stay).
    void ClearRecords();
    // Puts the posted records in the order of a field's values (from 1), empty values first;
    // records of equal values keep their order.
    void SortRecordsBy(qint32 position);

    qint32 RecordCount() const { return qint32(m_records.size()); }
    // The value of a field (from 1) in a posted record (from 1); null when it was left empty.
    QVariant Value(qint32 record, qint32 field) const;
    // The same without range checks, both from 0 (for the kit's inner loops).
    const QVariant &valueAt(qsizetype record, qsizetype field) const { return m_records[record][field]; }

private:
    qsizetype fieldIndex(qint32 position) const;

    std::vector<std::unique_ptr<ReportField>> m_fields;
    QList<QVariantList> m_records;
    QString m_connection = programConnection();
    QString m_querySql;
    bool m_appending = false;
};

} // namespace report
