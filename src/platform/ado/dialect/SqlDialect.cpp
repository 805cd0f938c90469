/*
 * Builds the quoted names and the text, date and number literals from which SQL for both engines
 * is put together. Text, dates and numbers are checked first, and a refusal leaves as a
 * TrappedError, so the caller gets no partial literal. A date passes through stringLiteral and
 * then the engine's typedDate.
 */
#include "platform/ado/dialect/SqlDialect.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "platform/ado/dialect/PostgresSqlDialect_p.h"
#include "platform/ado/dialect/SqliteSqlDialect_p.h"

#include <cmath>

namespace ado {

namespace {

// Refusals are database errors of no known provider cause: no help context claims to explain them.
[[noreturn]] void refuse(const QString &description)
{
    throw TrappedError(qint32(0x80004005u), QStringLiteral("Microsoft JET Database Engine"), description, 0);
}

} // namespace

const SqlDialect &SqlDialect::forEngine(EngineKind kind)
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const dialect::SqliteSqlDialect sqlite;
    static const dialect::PostgresSqlDialect postgres;
    if (kind == EngineKind::Postgres)
        return postgres;
    return sqlite;
}

QString SqlDialect::stringLiteral(QStringView text, const SqlSession *session) const
{
    // U+0000 ends the statement text on both engines, so a literal can never carry it.
    refuseInvalidText(text);
    // A null session skips this check, as dateLiteral does.
    if (session && !session->readsLiteralsAsWritten())
        refuse(QStringLiteral("The database reads backslashes in text literals as escapes "
                              "(standard_conforming_strings is off), so no text literal is written for it."));
    return enclosed(text, u'\'');
}

QString SqlDialect::dateLiteral(const QDateTime &value) const
{
    if (!value.isValid())
        refuse(QStringLiteral("An invalid date has no literal in SQL."));
    return typedDate(stringLiteral(vb::dateToStorageText(value), nullptr));
}

QString SqlDialect::numberLiteral(double value) const
{
    // Stops NaN and both infinities.
    if (!std::isfinite(value))
        refuse(QStringLiteral("The number %1 has no literal in SQL.").arg(value));
    return vb::CStr(value);
}

QString SqlDialect::programName(QStringView name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += u'[';
    for (QChar c : name) {
        // Doubling keeps the bracket from ending the name early: a]b becomes [a]]b].
        if (c == u']')
            out += c;
        out += c;
    }
    out += u']';
    return out;
}

QString SqlDialect::enclosed(QStringView text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        // With a single quote, O'Brien becomes 'O''Brien'; empty text gives just the two quotes.
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

void SqlDialect::refuseInvalidText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            refuse(QStringLiteral("Text holding the character U+0000 (at position %1) cannot be stored in the "
                                  "database.")
                       .arg(i + 1));
        if (!c.isSurrogate())
            continue;
        // A valid pair takes two QChars, so U+1F600 (D83D DE00) is stepped over whole. A high
        // surrogate at the end of the text, or a low one with no high before it, falls through to
        // the refusal.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        refuse(QStringLiteral("Text holding a lone surrogate U+%1 (at position %2) is no valid text and cannot be "
                              "stored in the database.")
                   .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                   .arg(i + 1));
    }
}

} // namespace ado
