/*
 * Converts values on their way into a column and compares values already held. toColumnValue picks
 * a conversion by the column's type; numbers pass through numberOf, and whole-number types also
 * through integerValue, which rounds and checks the range. A value that does not fit ends in
 * notStorable, which throws, so no partly converted result is returned. sameValue compares two
 * values, allowing for numbers held in different variant types.
 */
#include "platform/ado/FieldValue_p.h"

#include "core/VbValue.h"
#include "platform/ado/AdoErrors.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace ado::detail {

namespace {

// Being noreturn matters to the callers: in toColumnValue some cases end with this call and would
// otherwise run on into the next case.
[[noreturn]] void notStorable()
{
    throw objectError(ObjectFault::ValueNotStorable, cursorEngineSource());
}

// Numbers of any width, and Booleans (the program's True is -1).
bool isNumber(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool || vb::IsNumberVariant(v);
}

double numberOf(const QVariant &value)
{
    // Must come before the isNumber branch, which accepts Booleans too and would turn True into 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString && vb::IsNumeric(value))
        return vb::CDbl(value);
    notStorable();
}

QVariant integerValue(const QVariant &value, qint64 low, qint64 high)
{
    // Integers skip the detour through double, which cannot hold every whole number beyond 2^53
    // exactly.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qint64 v = value.toLongLong();
        if (v < low || v > high)
            notStorable();
        // A result that fits 32 bits is an Int, a larger one a LongLong, whatever the column's
        // type, so one adBigInt column can hold both.
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max() ? QVariant(qint32(v))
                                                                                                 : QVariant(qlonglong(v));
    }
    const double rounded = vb::RoundBankers(numberOf(value));
    // The range is tested after rounding, so 255.4 fits a byte column as 255. NaN needs the
    // isfinite test: it would pass both comparisons and reach the cast.
    if (!std::isfinite(rounded) || rounded < double(low) || rounded > double(high))
        notStorable();
    const qint64 v = qint64(rounded);
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max() ? QVariant(qint32(v))
                                                                                             : QVariant(qlonglong(v));
}

} // namespace

QVariant toColumnValue(const ColumnInfo &column, const QVariant &value)
{
    if (column.type == adInteger && variantType(value) == QMetaType::Int)
        return value; // of the column's own kind already, as a new row's number mostly is
    if (!value.isValid() || value.isNull())
        return QVariant();

    switch (column.type) {
    case adInteger:
        return integerValue(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case adSmallInt:
        return integerValue(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case adTinyInt:
        return integerValue(value, -128, 127);
    case adUnsignedTinyInt:
        return integerValue(value, 0, 255);
    case adBigInt:
        // The halved bounds keep the cast in integerValue within range: as a double, the largest
        // qint64 rounds up to 2^63, which qint64 cannot hold, while half of it rounds to 2^62.
        // Larger values are refused.
        return integerValue(value, std::numeric_limits<qint64>::min() / 2, std::numeric_limits<qint64>::max() / 2);
    case adDouble:
    case adSingle:
    case adCurrency:
    case adNumeric:
    case adDecimal:
        // All five types are held as double, with no rounding or range test.
        return QVariant(numberOf(value));
    case adBoolean:
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return false;
        }
        // Any nonzero number is True. Text other than the two words must be numeric, so "0" gives
        // False and "abc" raises the error.
        return QVariant(numberOf(value) != 0.0);
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
    case adDBTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A bare date becomes midnight, or the day's first valid time, so it is held as a
        // QDateTime like other dates.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        if (value.typeId() == QMetaType::QString || isNumber(value)) {
            if (!vb::IsDate(value) && !isNumber(value))
                notStorable();
            return QVariant(vb::CDate(value));
        }
        notStorable();
    case adLongVarBinary:
    case adVarBinary:
    case adBinary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        notStorable();
    case adVarWChar:
    case adWChar:
    case adVarChar:
    case adChar:
    case adBSTR: {
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : vb::CStr(value);
        // Text that is too long is refused, not cut: four characters do not go into a column of
        // size 3. A size of 0 means no limit.
        if (column.definedSize > 0 && text.size() > column.definedSize)
            notStorable();
        return QVariant(text);
    }
    case adLongVarWChar:
    case adLongVarChar:
        return value.typeId() == QMetaType::QString ? value : QVariant(vb::CStr(value));
    // Types not listed, adGUID among them, take the value unconverted and unchecked.
    default:
        return value;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool nullA = variantIsNull(a);
    const bool nullB = variantIsNull(b);
    // Settled before the contents are read, so the casts below never meet a Null.
    if (nullA || nullB)
        return nullA == nullB;
    const int type = variantType(a);
    if (type == variantType(b)) {
        // The kinds a record set holds, compared as they are (what == on the variants does, without
        // the look-up).
        switch (type) {
        // Each cast relies on the type tag just matched; a new case must name exactly the C++ type
        // its tag stands for.
        case QMetaType::Int:
            return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
        case QMetaType::Double:
            return *static_cast<const double *>(a.constData()) == *static_cast<const double *>(b.constData());
        case QMetaType::Bool:
            return *static_cast<const bool *>(a.constData()) == *static_cast<const bool *>(b.constData());
        case QMetaType::QString:
            return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
        case QMetaType::QDateTime:
            return *static_cast<const QDateTime *>(a.constData()) == *static_cast<const QDateTime *>(b.constData());
        default:
            return a == b;
        }
    }
    // Reached when the types differ, such as 5 as Int against 5 as LongLong or Double, which count
    // as equal.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

} // namespace ado::detail
