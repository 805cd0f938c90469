/*
 * Gives GoogleTest PrintTo overloads that show a QString in quotes and a QVariant as type and
 * value, such as int(5).
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <ostream>

// Readable failure messages for Qt values in GoogleTest assertions.
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    if (!value.isValid()) {
        *os << "Null";
        return;
    }
    *os << value.typeName() << '(';
    // Byte arrays may hold unprintable bytes, so they appear in hex: "A" and a line feed give
    // 410a.
    if (value.typeId() == QMetaType::QDateTime)
        *os << value.toDateTime().toString(Qt::ISODate).toStdString();
    else if (value.typeId() == QMetaType::QByteArray)
        *os << value.toByteArray().toHex().toStdString();
    else
        *os << value.toString().toStdString();
    *os << ')';
}
