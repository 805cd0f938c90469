#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// Type codes of a report field: they decide how a value handed to the field is taken.
enum ReportFieldType : qint32 {
    rftString = 1,
    rftInteger = 3,
    rftFloat = 5,
    rftBoolean = 7,
    rftDateTime = 8,
    rftBinary = 9,
};

// One named, typed field of a report's detail record set, holding its value in the record being
// appended. A field that is not set in a record stays empty (a null value). The database field
// names the column the field is read from; empty, the name's caption rule gives it (see
// ReportRecordset::columnNameOf).
class ReportField
{
public:
    ReportField(const QString &name, qint32 type) : m_name(name), m_type(type) {}

    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    qint32 Type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }
    QString DBFieldName() const { return m_dbField; }
    void setDBFieldName(const QString &name) { m_dbField = name; }
    // How the field's value is shown when a box names no format of its own.
    QString Format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }

    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    void setAsString(const QString &value) { m_value = value; }
    void setAsInteger(qint32 value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    void setAsBoolean(bool value) { m_value = value; }
    void setAsDateTime(const QDateTime &value) { m_value = value; }
    void setAsBinary(const QByteArray &value) { m_value = value; }
    // Sets the value converted by the field's type (1 text, 3 32-bit integer, 5 double, 7 Boolean,
    // 8 date and time, 9 bytes, else as it is). A value that cannot take the type raises the
    // conversion's TrappedError; a null value empties the field.
    void setTyped(const QVariant &value);

    // Empties the value for a new record.
    void clear() { m_value = QVariant(); }

private:
    QString m_name;
    qint32 m_type;
    QString m_dbField;
    QString m_format;
    QVariant m_value;
};

} // namespace report
