#pragma once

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
};

// One named, typed field of a report's detail record set, holding its value in the record being
// appended. A field that is not set in a record stays empty (a null value).
class ReportField
{
public:
    ReportField(const QString &name, qint32 type) : m_name(name), m_type(type) {}

    QString Name() const { return m_name; }
    qint32 Type() const { return m_type; }

    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    void setAsString(const QString &value) { m_value = value; }
    void setAsInteger(qint32 value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    void setAsBoolean(bool value) { m_value = value; }
    void setAsDateTime(const QDateTime &value) { m_value = value; }

    // Empties the value for a new record.
    void clear() { m_value = QVariant(); }

private:
    QString m_name;
    qint32 m_type;
    QVariant m_value;
};

} // namespace report
