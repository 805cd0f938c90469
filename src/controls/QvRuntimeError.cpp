/*
 * Builds the exceptions that controls throw, each pairing a run-time error number with a text that
 * the base class holds as UTF-8 and description() decodes again.
 */
#include "controls/QvRuntimeError.h"

QvRuntimeError::QvRuntimeError(int number, const QString &description, const QString &source)
    : std::runtime_error(description.toStdString()), m_number(number), m_source(source)
{
}

QvRuntimeError QvRuntimeError::objectError(int n, const QString &description)
{
    // Above 1000 the number is combined in unsigned arithmetic: 5000 (0x1388) becomes 0x80041388,
    // which is negative once cast to int.
    if (n <= 1000)
        return QvRuntimeError(n, description);
    return QvRuntimeError(int(quint32(n) | 0x80040000u), description, QStringLiteral("QvForm.WindowProc"));
}

QvRuntimeError QvRuntimeError::invalidPropertyValue()
{
    return QvRuntimeError(380, QStringLiteral("Invalid property value"));
}

QvRuntimeError QvRuntimeError::overflow()
{
    return QvRuntimeError(6, QStringLiteral("Overflow"));
}

QvRuntimeError QvRuntimeError::divisionByZero()
{
    return QvRuntimeError(11, QStringLiteral("Division by zero"));
}

QvRuntimeError QvRuntimeError::noSuchElement(int index)
{
    return QvRuntimeError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}
