#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The error a procedure traps and hands to the error logger. Database faults arrive with the
// numbers, sources and help contexts the program's known-error table expects; run-time faults of
// the program's own value rules use the classic run-time numbers (5 invalid call, 6 overflow,
// 13 type mismatch).
struct TrappedError : std::exception
{
    qint32 Number = 0;
    QString Source;
    QString Description;
    qint32 HelpContext = 0;

    TrappedError() = default;
    TrappedError(qint32 number, QString source, QString description, qint32 helpContext = 0)
        : Number(number), Source(std::move(source)), Description(std::move(description)),
          HelpContext(helpContext), m_what(Description.toUtf8())
    {
    }

    const char *what() const noexcept override { return m_what.constData(); }

    // Errors of the program's own run-time rules (not of a database).
    static TrappedError runtime(qint32 number, const QString &description)
    {
        return TrappedError(number, QStringLiteral("Korvane"), description, 0);
    }
    static TrappedError invalidCall() { return runtime(5, QStringLiteral("Invalid procedure call or argument")); }
    static TrappedError overflow() { return runtime(6, QStringLiteral("Overflow")); }
    static TrappedError subscriptOutOfRange() { return runtime(9, QStringLiteral("Subscript out of range")); }
    static TrappedError typeMismatch() { return runtime(13, QStringLiteral("Type mismatch")); }
    static TrappedError objectNotSet()
    {
        return runtime(91, QStringLiteral("Object variable or With block variable not set"));
    }

private:
    QByteArray m_what;
};
