/*
 * Supplies the server engine's side of SqlDialect: the base class checks and quotes values, and
 * these overrides add the PostgreSQL spelling.
 */
#include "platform/ado/dialect/PostgresSqlDialect_p.h"

namespace ado::dialect {

QString PostgresSqlDialect::foldedName(QStringView name) const
{
    QString folded = name.toString();
    for (QChar &c : folded) {
        // Letters outside A-Z keep their case, so "MyÉ" becomes "myÉ", where QString::toLower
        // would change the É too.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

QString PostgresSqlDialect::quoteName(QStringView name) const
{
    // Folded so that a quoted name meets the same name written bare.
    return enclosed(foldedName(name), u'"');
}

QString PostgresSqlDialect::placeholder(int position) const
{
    return QLatin1Char('$') + QString::number(position);
}

QString PostgresSqlDialect::typedDate(const QString &storedText) const
{
    // The stored text arrives already quoted, so the keyword alone completes the literal.
    return QStringLiteral("TIMESTAMP ") + storedText;
}

void PostgresSqlDialect::checkStorableText(QStringView text) const
{
    refuseInvalidText(text);
}

} // namespace ado::dialect
