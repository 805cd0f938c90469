/*
 * Computes one step of a formula on texts, with a separate method for plain texts, numbers and
 * dates. In all three "&" joins the operands as they stand, before any conversion is tried.
 * Numbers go through doubles and come back through plainDecimal; dates are either moved by
 * AddDateUnits or measured by DateSpanText, which both count the first and last day of a period.
 * AnumberRun lets its errors reach the caller, while AdateRun turns them into the empty text.
 */
#include "script/Operation_Cls.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kJoin = QStringLiteral("&");
const QString kPlus = QStringLiteral("+");
const QString kMinus = QStringLiteral("-");
// This sign is the small roman numeral ten, not the letter x and not "×"; an operator written with
// either of those is not recognised.
const QString kTimes = QStringLiteral("ⅹ");
const QString kDivide = QStringLiteral("÷");

// The units a date operand may carry, in the order they are looked for.
const QChar kUnits[] = {u'年', u'月', u'日', u'周'};

// The runtime's date range.
void checkDateRange(const QDate &date)
{
    if (!date.isValid() || date < QDate(100, 1, 1) || date > QDate(9999, 12, 31))
        throw TrappedError::overflow();
}

// The ordinary decimal text of a result: at most 15 significant digits, never in exponent form,
// no trailing zeros ("3", "0.5", "-1.25", "100000000000000000000").
QString plainDecimal(double value)
{
    // Rounding to 15 digits first removes binary residue: 0.1 + 0.2 becomes 0.3 and not
    // 0.30000000000000004. The zero test below must follow it, since log10 has no finite value for
    // 0.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    if (rounded == 0)
        return QStringLiteral("0");
    // The power of ten of the first digit decides how many decimals make up 15 digits: 1234.5 has
    // magnitude 3 and gets 11 decimals, 0.3 has magnitude -1 and gets 15.
    const int magnitude = int(std::floor(std::log10(std::fabs(rounded))));
    QString text = QString::number(rounded, 'f', std::max(0, 14 - magnitude));
    // Only zeros behind a decimal point may go; without this test "100" would shrink to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

const Operation_Cls &Operation_Cls::instance()
{
    static const Operation_Cls shared;
    return shared;
}

QString Operation_Cls::ATxtRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    if (pAccounSing == kPlus || pAccounSing == kJoin)
        return pProValue + pNext;
    return pProValue;
}

QString Operation_Cls::AnumberRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    if (pAccounSing == kJoin)
        return pProValue + pNext;
    // Tested before the conversions, so an unknown operator answers the empty text even when an
    // operand is not a number.
    if (pAccounSing != kPlus && pAccounSing != kMinus && pAccounSing != kTimes && pAccounSing != kDivide)
        return QString();

    const double left = vb::CDbl(pProValue);
    const double right = vb::CDbl(pNext);
    double result = 0;
    if (pAccounSing == kPlus) {
        result = left + right;
    } else if (pAccounSing == kMinus) {
        result = left - right;
    } else if (pAccounSing == kTimes) {
        result = left * right;
    } else {
        if (right == 0) {
            if (left == 0)
                throw TrappedError::overflow(); // 0 ÷ 0 has no value
            throw TrappedError::runtime(11, QStringLiteral("Division by zero"));
        }
        result = left / right;
    }
    // Catches results beyond the range of a double, such as 1e308 ⅹ 10.
    if (!std::isfinite(result))
        throw TrappedError::overflow();
    return plainDecimal(result);
}

QString Operation_Cls::AdateRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    if (pAccounSing == kJoin)
        return pProValue + pNext;
    if (pAccounSing != kPlus && pAccounSing != kMinus)
        return QString();

    try {
        // The first unit found decides, and only that one is removed. "1年2月" thus leaves "12月",
        // which is no count, and the answer is empty. A second date must likewise be written
        // without these characters, or it is taken for a count.
        for (const QChar unit : kUnits) {
            if (!pNext.contains(unit))
                continue;
            QString count = pNext;
            count.remove(unit);
            // The operator becomes the sign of the count: "-" with "3月" gives -3.
            const qint16 n = vb::CInt(pAccounSing + count.trimmed());
            return dateText(AddDateUnits(vb::CDate(pProValue), n, unit).date());
        }
        // Without a unit the operand is a second date, and it is the start of the period; "+" and
        // "-" give the same span.
        return DateSpanText(vb::CDate(pNext).date(), vb::CDate(pProValue).date());
    } catch (const TrappedError &) {
        return QString(); // not a date, a count out of range or a date out of range
    }
}

QDateTime Operation_Cls::AddDateUnits(const QDateTime &date, qint16 n, QChar unit)
{
    QDate moved = date.date();
    if (unit == u'年' || unit == u'月') {
        moved = unit == u'年' ? moved.addYears(n) : moved.addMonths(n);
        // Checked before the day correction, because adding years or months may already have left
        // the range. One year from 2024-01-01 goes to 2025-01-01 and then back to 2024-12-31; one
        // year back from 2024-12-31 goes to 2023-12-31 and then on to 2024-01-01.
        checkDateRange(moved);
        // The period counts its first and its last day.
        moved = moved.addDays(n > 0 ? -1 : 1);
    } else if (unit == u'周') {
        // Multiplied in 32 bits so that the limit can be tested: 4681 weeks are 32767 days and
        // pass, 4682 weeks raise the overflow.
        const qint32 days = 7 * qint32(n);
        if (days < std::numeric_limits<qint16>::min() || days > std::numeric_limits<qint16>::max())
            throw TrappedError::overflow();
        moved = moved.addDays(days);
    } else {
        moved = moved.addDays(n);
    }
    checkDateRange(moved);
    return QDateTime(moved, date.time());
}

QString Operation_Cls::DateSpanText(const QDate &start, const QDate &end)
{
    // The day after the end makes both days count: from 2024-01-01 to 2024-12-31 the moved end is
    // 2025-01-01, which gives 12 months and so "1年".
    const QDate movedEnd = end.addDays(1);
    checkDateRange(movedEnd);
    const qint64 days = start.daysTo(movedEnd);
    // Equal day numbers mean whole months, and this is tested before weeks: 2023-02-01 to
    // 2023-02-28 is "1月", although its 28 days are also four weeks. Only multiples of 12 become
    // years, so 14 months stay "14月".
    if (start.day() == movedEnd.day()) {
        const qint32 months = 12 * (movedEnd.year() - start.year()) + (movedEnd.month() - start.month());
        if (months % 12 == 0)
            return QString::number(months / 12) + QStringLiteral("年");
        return QString::number(months) + QStringLiteral("月");
    }
    if (days % 7 == 0)
        return QString::number(days / 7) + QStringLiteral("周");
    return QString::number(days) + QStringLiteral("天");
}
