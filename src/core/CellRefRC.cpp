/*
 * Parses by moving one position through the text: for R3C12 it reads 3, stops at C, reads 12 and
 * must then stand at the end.
 */
#include "core/CellRefRC.h"

namespace {

// Reads the digits from `from` up to the first non-digit; false when there are none or the number
// does not fit.
bool cellRefDigits(const QString &text, qsizetype &position, qint32 &number)
{
    const qsizetype start = position;
    qint64 value = 0;
    while (position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9')) {
        value = value * 10 + (text.at(position).unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow: 2147483647 passes,
        // 2147483648 fails.
        if (value > 0x7FFFFFFF)
            return false;
        ++position;
    }
    number = qint32(value);
    return position > start;
}

} // namespace

bool ParseCellRefRC(const QString &text, qint32 *row, qint32 *col)
{
    qsizetype position = 0;
    qint32 r = 0;
    qint32 c = 0;
    if (!text.startsWith(QLatin1Char('R')))
        return false;
    ++position;
    if (!cellRefDigits(text, position, r) || position >= text.size() || text.at(position) != QLatin1Char('C'))
        return false;
    ++position;
    if (!cellRefDigits(text, position, c) || position != text.size() || r <= 0 || c <= 0)
        return false;
    // Reached only when the whole text is valid; a null pointer skips that result.
    if (row)
        *row = r;
    if (col)
        *col = c;
    return true;
}

// Does no range check: row 0 gives a text that ParseCellRefRC refuses.
QString CellRefText(qint32 row, qint32 col)
{
    return QStringLiteral("R%1C%2").arg(row).arg(col);
}
