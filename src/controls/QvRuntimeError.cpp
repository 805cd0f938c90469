#include "controls/QvRuntimeError.h"

QvRuntimeError::QvRuntimeError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number)
{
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
