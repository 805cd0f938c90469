#include "core/WrittenDate.h"

#include "core/VbValue.h"

#include <QRegularExpression>

namespace {

// "20260115" and "20260115 13:45": eight digits are year, month and day; "2026.01.15": dots
// between the year, month and day. Both are given the dashes of the common form.
QString withDashes(const QString &text)
{
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\s+.*)?$"));
    static const QRegularExpression dotted(QStringLiteral("^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})(\\s+.*)?$"));
    for (const QRegularExpression *form : {&compact, &dotted}) {
        const QRegularExpressionMatch m = form->match(text);
        if (m.hasMatch())
            return m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3) + m.captured(4);
    }
    return text;
}

} // namespace

bool parseWrittenDate(const QString &text, QDateTime *out)
{
    const QString s = withDashes(text.trimmed());
    if (s.isEmpty())
        return false;
    // A time alone is no date.
    static const QRegularExpression hasDate(QStringLiteral("\\d[-/年]\\d"));
    if (!s.contains(hasDate))
        return false;
    QDateTime value;
    if (!vb::parseDate(s, &value))
        return false;
    if (out)
        *out = value;
    return true;
}
