#include "NumberFormat_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace excel::detail {

ValueKind kindOfFormatCode(const QString &code)
{
    bool hasDate = false;
    bool hasTime = false;
    bool hasMonthOrMinute = false;
    const int end = int(code.size());
    for (int i = 0; i < end; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            break; // the first section decides
        if (c == QLatin1Char('"')) {
            const int close = int(code.indexOf(QLatin1Char('"'), i + 1));
            i = close < 0 ? end : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown, padded or repeated, never a code
        } else if (c == QLatin1Char('[')) {
            const int close = int(code.indexOf(QLatin1Char(']'), i + 1));
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(inside.at(0)) == inside.size())
                && (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m')
                    || inside.at(0) == QLatin1Char('s')))
                return ValueKind::Number; // elapsed time: a duration, not a point in time
            i = close < 0 ? end : close;
        } else {
            switch (c.toLower().unicode()) {
            case 'd':
            case 'y':
                hasDate = true;
                break;
            case 'h':
            case 's':
                hasTime = true;
                break;
            case 'm':
                hasMonthOrMinute = true;
                break;
            default:
                break;
            }
        }
    }
    // "m" is the month unless hours or seconds show that it means minutes.
    if (hasMonthOrMinute && !hasTime)
        hasDate = true;
    if (hasDate && hasTime)
        return ValueKind::DateTime;
    if (hasDate)
        return ValueKind::Date;
    if (hasTime)
        return ValueKind::Time;
    return ValueKind::Number;
}

ValueKind kindOfBuiltInFormat(int id)
{
    // 14-22 everywhere; 27-36 and 50-58 are the date and time formats that East Asian versions
    // build in, which their files refer to by number only.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57
        || id == 58)
        return ValueKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 || id == 56)
        return ValueKind::Time;
    if (id == 22)
        return ValueKind::DateTime;
    return ValueKind::Number;
}

QVariant serialToValue(double serial, ValueKind kind, bool epoch1904)
{
    if (kind == ValueKind::Number || !std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return serial;
    double days = std::floor(serial);
    qint64 msecs = qRound64((serial - days) * 86400000.0);
    if (msecs >= 86400000) {
        days += 1;
        msecs = 0;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    if (kind == ValueKind::Time)
        return time;

    QDate date;
    if (epoch1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days == 60) {
        return serial; // 29 February 1900, a day the 1900 system counts but the calendar lacks
    } else {
        // Day 1 is 1 January 1900; from day 61 on, the extra day above shifts the count by one.
        date = (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(qint64(days));
    }
    if (kind == ValueKind::Date)
        return date;
    return QDateTime(date, time);
}

} // namespace excel::detail
