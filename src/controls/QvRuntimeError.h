#pragma once

#include "controls/QvForm_global.h"

#include <QString>

#include <stdexcept>

// A property or method of a control refused a value. number() is the run-time error number the
// host reports for it (380 invalid property value, 6 overflow, 11 division by zero, 340 no such
// element); nothing of the control has changed when it is thrown, unless the setter says otherwise.
class QVFORM_EXPORT QvRuntimeError : public std::runtime_error
{
public:
    QvRuntimeError(int number, const QString &description, const QString &source = {});

    int number() const { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }
    // Where the error was raised; empty for the errors of a property or method.
    QString source() const { return m_source; }

    // An error of the library's own machinery (subclassing, timers): raised as n OR 0x80040000
    // with the source "QvForm.WindowProc"; n of 1000 or less keeps its number and has no source.
    static QvRuntimeError objectError(int n, const QString &description);

    static QvRuntimeError invalidPropertyValue();
    static QvRuntimeError overflow();
    static QvRuntimeError divisionByZero();
    static QvRuntimeError noSuchElement(int index);

private:
    int m_number;
    QString m_source;
};
