#pragma once

// Private: turning a value given to a field into the value its column holds.

#include "platform/ado/Engine_p.h"

#include <QDateTime>

namespace ado::detail {

// The value `value` takes in a column of `column`'s type: numbers from numeric text, dates from date
// text, text from anything, booleans from numbers or "True"/"False". Null stays Null. A value the
// type cannot hold (text that is no number for a number column, text longer than the column) raises
// the cursor engine's "multiple-step" error, and the field keeps its old value.
QVariant toColumnValue(const ColumnInfo &column, const QVariant &value);

// Reads a date in the stored form "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (or with "T" before the
// time) from `n` characters at `s`, without the general date parser: dates are read by the
// hundred thousand. False for any other text, and for a date or time that does not exist.
template <typename Char>
bool parseStoredDate(const Char *s, int n, QDateTime *out)
{
    const auto digits = [s](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-')
        return false;
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    int h = 0, mi = 0, sec = 0;
    if (n == 19) {
        if ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
            return false;
        h = digits(11, 2);
        mi = digits(14, 2);
        sec = digits(17, 2);
    }
    if (y < 0 || m < 0 || d < 0 || h < 0 || mi < 0 || sec < 0)
        return false;
    const QDate date(y, m, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time);
    return true;
}

// Whether two field values are the same value (Null equals only Null).
bool sameValue(const QVariant &a, const QVariant &b);

// The type of a value, as QVariant::typeId() gives it, told without a call into the library: a save
// asks it of every value it writes.
inline int variantType(const QVariant &value)
{
    return value.data_ptr().typeId();
}

// Whether a value is Null, as QVariant::isNull() tells it (empty, made Null, or a null pointer),
// told without a call into the library for the kinds a record set holds.
inline bool variantIsNull(const QVariant &value)
{
    const QVariant::Private &d = value.data_ptr();
    if (d.is_null)
        return true;
    switch (d.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QByteArray:
        return false;
    default:
        return value.isNull();
    }
}

} // namespace ado::detail
