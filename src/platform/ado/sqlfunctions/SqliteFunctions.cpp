/*
 * Gives a SQLite connection its scalar functions. registerFunctions hands SQLite each record of
 * kFunctions, and a call from SQL comes back through call<F> to invoke, which turns the arguments
 * into QVariants with fromSql, runs the body and writes its result with toSql. The bodies
 * therefore know nothing of SQLite: Null is a null QVariant, a fault is thrown, and a date is its
 * storage text both coming in and going out. registerFunction sends a body supplied at run time
 * down the same path, with a heap record that SQLite frees.
 */
#include "platform/ado/sqlfunctions/SqliteFunctions.h"

#include "platform/ado/sqlfunctions/LikePattern.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <QRegularExpression>
#include <QVariantList>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <new>

namespace {

using Args = QVariantList;

const QString kCriteriaMismatch = QStringLiteral("Data type mismatch in criteria expression.");

// Faults of these functions reach SQLite as function errors with this text.
[[noreturn]] void fail(const QString &message)
{
    // The number stays on the C++ side: invoke passes only the Description on to SQLite.
    throw TrappedError::runtime(13, message);
}

// ---------------------------------------------------------------------------------------------
// Values in and out

QVariant fromSql(sqlite3_value *value)
{
    // The storage class alone picks the type, so a body sees only qlonglong, double, QString,
    // QByteArray or a null variant, never a Bool, an Int or a QDateTime. The LongLong tests in
    // fnStr and convertToInteger and the QString test in dateOf rely on this.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        // The byte count goes along, so a text with U+0000 inside arrives whole.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

void toSql(sqlite3_context *ctx, const QVariant &value)
{
    // Null has to be caught first: an invalid variant would otherwise reach the default branch and
    // be stored as text.
    if (value.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // True is -1 in the program's SQL, the same value fnIsNull returns.
        sqlite3_result_int(ctx, value.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        sqlite3_result_int64(ctx, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // `bytes` dies at the end of this block, so SQLITE_TRANSIENT makes SQLite take its own
        // copy; the text branch below needs it for the same reason.
        sqlite3_result_blob64(ctx, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
        // The storage text is a QString, so this second call ends in the default branch and the
        // date leaves as text.
        toSql(ctx, vb::dateToStorageText(value.toDateTime()));
        break;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

using SqlFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// A function of the program: SQLite hands the record back to each call, whose errors name it.
struct Registration
{
    const char *name;
    // SQLite refuses a call with any other number of arguments, so a body may index its list up to
    // this count without checking. A function with an optional argument has one record per count
    // and tells them apart by a.size().
    int argCount;
    SqlFunction function;
    // True lets SQLite reuse a result for the same arguments within a statement. It must be false
    // for a body that reads anything else, such as the clock.
    bool deterministic;
};

// The one way out of a function call into SQLite: whatever the body throws becomes the call's
// error here, since an exception must never unwind through SQLite's C frames.
template<typename Function>
void invoke(sqlite3_context *ctx, const char *name, int argc, sqlite3_value **argv, const Function &function)
{
    try {
        Args args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.append(fromSql(argv[i]));
        // Writing the result stays inside the try too, so a fault while converting it is reported
        // like one from the body.
        toSql(ctx, function(args));
    } catch (const TrappedError &e) {
        // SQLite copies the message during the call, so the temporary may go right after; -1 tells
        // it to read up to the terminating zero.
        sqlite3_result_error(ctx, e.Description.toUtf8().constData(), -1);
    } catch (const std::bad_alloc &) {
        // This handler has to stand before the one for std::exception, the base of bad_alloc, or
        // running out of memory would be reported as an ordinary text error, and building that
        // text needs memory as well.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        const QByteArray text = QStringLiteral("Function %1 failed: %2")
                                    .arg(QString::fromUtf8(name), QString::fromUtf8(e.what()))
                                    .toUtf8();
        sqlite3_result_error(ctx, text.constData(), -1);
    } catch (...) {
        const QByteArray text =
            QStringLiteral("Function %1 failed with an unexpected error.").arg(QString::fromUtf8(name)).toUtf8();
        sqlite3_result_error(ctx, text.constData(), -1);
    }
}

// SQLite wants a plain function pointer. Having the body as a template argument makes one such
// function per body, so the record is needed only for the name.
template<QVariant (*F)(const Args &)>
void call(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    invoke(ctx, static_cast<const Registration *>(sqlite3_user_data(ctx))->name, argc, argv, F);
}

// ---------------------------------------------------------------------------------------------
// Argument helpers

bool anyNull(const Args &a)
{
    // Bodies that start with this test answer Null before converting or checking anything:
    // Mid(Null, 0) is Null, although a start of 0 is otherwise an error.
    for (const QVariant &v : a) {
        if (v.isNull())
            return true;
    }
    return false;
}

QString textOf(const QVariant &v)
{
    return vb::CStr(v);
}

qint32 intOf(const QVariant &v)
{
    return vb::CLng(v);
}

// A condition: a non-zero number (or numeric text) is true; Null and 0 are false.
bool truthOf(const QVariant &v)
{
    if (v.isNull())
        return false;
    return vb::CDbl(v) != 0;
}

// Only text counts as a date here; a number raises the mismatch error, while fnCDate hands numbers
// to vb::CDate. Callers test for Null first, since a null variant would fail here as well.
QDateTime dateOf(const QVariant &v)
{
    QDateTime dt;
    if (v.metaType().id() != QMetaType::QString || !vb::parseDate(v.toString(), &dt))
        fail(kCriteriaMismatch);
    return dt;
}

// Keeps computed dates within the years 100 to 9999: one year added to a date in 9999 gives 10000
// and raises overflow. The isValid test catches sums that QDate itself cannot represent.
QVariant storage(const QDateTime &dt)
{
    if (!dt.isValid() || dt.date().year() < 100 || dt.date().year() > 9999)
        throw TrappedError::overflow();
    return vb::dateToStorageText(dt);
}

// ---------------------------------------------------------------------------------------------
// Conditions and Null

QVariant fnIIf(const Args &a)
{
    // SQLite has worked out both a[1] and a[2] before this runs, so an error in the branch not
    // taken still fails the statement.
    return truthOf(a[0]) ? a[1] : a[2];
}

// One name with two meanings: IsNull(x) is a test giving -1 or 0, while IsNull(x, y) gives x, or y
// in its place, so IsNull(Null, 5) is 5. The second form can itself be Null when y is.
QVariant fnIsNull(const Args &a)
{
    if (a.size() == 1)
        return a[0].isNull() ? -1 : 0;
    return a[0].isNull() ? a[1] : a[0];
}

// With one argument a Null turns into a text, not a number; SQL that wants 0 has to pass it as the
// second argument.
QVariant fnNz(const Args &a)
{
    if (!a[0].isNull())
        return a[0];
    return a.size() == 2 ? a[1] : QVariant(QString(""));
}

// ---------------------------------------------------------------------------------------------
// Text

QVariant fnLen(const Args &a)
{
    // Numbers are measured by their text, so Len(123) is 3. The size is in UTF-16 units, which
    // makes a character outside the basic plane count as 2.
    if (anyNull(a))
        return {};
    return qlonglong(textOf(a[0]).size());
}

QVariant fnMid(const Args &a)
{
    if (anyNull(a))
        return {};
    const QString s = textOf(a[0]);
    const qint32 start = intOf(a[1]);
    // Without a length the largest qint32 stands for "the rest", as mid() stops at the end of the
    // text.
    const qint32 length = a.size() == 3 ? intOf(a[2]) : std::numeric_limits<qint32>::max();
    if (start < 1 || length < 0)
        throw TrappedError::invalidCall();
    // SQL positions start at 1 and QString's at 0: Mid('abcdef', 3, 2) takes 2 units from index 2,
    // "cd". A start past the end raises no error.
    return s.mid(start - 1, length);
}

// Positions before 1 still count towards the length, as the server's SUBSTRING counts them.
QVariant fnSubstring(const Args &a)
{
    if (anyNull(a))
        return {};
    const QString s = textOf(a[0]);
    // Held in 64 bits so that start + length cannot overflow, each being a 32-bit value.
    const qint64 start = intOf(a[1]);
    const qint64 length = intOf(a[2]);
    if (length < 0)
        throw TrappedError::invalidCall();
    // Only the part at or after position 1 is cut out. For Substring('abcdef', -1, 4), end is 3
    // and first is 1, so two characters remain: "ab".
    const qint64 first = std::max<qint64>(start, 1);
    const qint64 end = start + length; // one past the last position
    if (end <= first)
        return QString("");
    return s.mid(first - 1, end - first);
}

QVariant fnLeft(const Args &a)
{
    if (anyNull(a))
        return {};
    // A negative count must be refused here, because QString::left would answer it with the whole
    // text. A count beyond the size also gives the whole text, and that is allowed.
    const qint32 n = intOf(a[1]);
    if (n < 0)
        throw TrappedError::invalidCall();
    return textOf(a[0]).left(n);
}

QVariant fnRight(const Args &a)
{
    if (anyNull(a))
        return {};
    // Checked for the same reason as in fnLeft: right() treats a negative count as the whole text.
    const qint32 n = intOf(a[1]);
    if (n < 0)
        throw TrappedError::invalidCall();
    return textOf(a[0]).right(n);
}

// InStr(s1, s2) or InStr(start, s1, s2).
QVariant fnInStr(const Args &a)
{
    if (anyNull(a))
        return {};
    const bool withStart = a.size() == 3;
    const qint32 start = withStart ? intOf(a[0]) : 1;
    const QString s1 = textOf(a[withStart ? 1 : 0]);
    const QString s2 = textOf(a[withStart ? 2 : 1]);
    if (start < 1)
        throw TrappedError::invalidCall();
    // The order of these tests settles the empty cases: an empty s1 gives 0 even when s2 is empty
    // too, and an empty s2 is found at start itself.
    if (s1.isEmpty() || start > s1.size())
        return 0;
    if (s2.isEmpty())
        return start;
    // The position counts from the beginning of s1, not from start: InStr(3, 'banana', 'A')
    // searches from index 2, finds index 3 and gives 4. When nothing is found, indexOf's -1
    // becomes 0.
    return qlonglong(s1.indexOf(s2, start - 1, Qt::CaseInsensitive) + 1);
}

// CharIndex(find, s[, start]).
QVariant fnCharIndex(const Args &a)
{
    if (anyNull(a))
        return {};
    const QString find = textOf(a[0]);
    const QString s = textOf(a[1]);
    // Unlike InStr, a start below 1 is raised to 1 instead of being an error, and an empty search
    // text gives 0 instead of the start.
    const qint32 start = a.size() == 3 ? std::max(intOf(a[2]), 1) : 1;
    if (find.isEmpty() || start > s.size())
        return 0;
    return qlonglong(s.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

QVariant fnLTrim(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::LTrim(textOf(a[0])));
}

QVariant fnRTrim(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::RTrim(textOf(a[0])));
}

QVariant fnTrim(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::Trim(textOf(a[0])));
}

QVariant fnUpper(const Args &a)
{
    // Replaces SQLite's own upper(), which changes ASCII letters only; QString also maps letters
    // such as "ä".
    return anyNull(a) ? QVariant() : QVariant(textOf(a[0]).toUpper());
}

QVariant fnLower(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(textOf(a[0]).toLower());
}

// ---------------------------------------------------------------------------------------------
// Conversions

QVariant fnStr(const Args &a)
{
    if (anyNull(a))
        return {};
    const double n = vb::CDbl(a[0]);
    // An integer is written from its own digits, since a double cannot hold every value beyond
    // 2^53. `n` then only decides the sign.
    const QString text = a[0].metaType().id() == QMetaType::LongLong ? a[0].toString() : vb::CStr(n);
    // The blank takes the place of a minus sign: Str(5) is " 5" and Str(-5) is "-5".
    // convertDateText exists to cope with it.
    return n >= 0 ? QLatin1Char(' ') + text : text;
}

QVariant fnCStr(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::CStr(a[0]));
}

QVariant fnCInt(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(qlonglong(vb::CInt(a[0])));
}

QVariant fnCLng(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(qlonglong(vb::CLng(a[0])));
}

QVariant fnCDbl(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::CDbl(a[0]));
}

QVariant fnVal(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::Val(textOf(a[0])));
}

QVariant fnFormat(const Args &a)
{
    // Only the value is tested, not the format, so a Null format is passed on to textOf.
    if (a[0].isNull())
        return {};
    return vb::Format(a[0], a.size() == 2 ? textOf(a[1]) : QString());
}

// ---------------------------------------------------------------------------------------------
// Dates

QVariant fnYear(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).date().year());
}

QVariant fnMonth(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).date().month());
}

QVariant fnDay(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).date().day());
}

QVariant fnHour(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).time().hour());
}

QVariant fnMinute(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).time().minute());
}

QVariant fnSecond(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(dateOf(a[0]).time().second());
}

// "w" counts whole weeks in the desktop dialect's DateDiff, while the server's weekday counts days;
// the two stay apart for that.
enum class DatePartKind { Year, Quarter, Month, DayOfYear, Day, Weekday, WeekdayServer, Week, Hour, Minute,
                          Second };

// Accepts the names of both dialects in one table, whatever their case and with blanks around
// them. Look out for the near twins: "m" is the month and "n" or "mi" the minute, "y" is the day
// of the year and "yy" the year. A name not listed is an invalid call.
DatePartKind datePartOf(const QVariant &v)
{
    static const struct { const char *name; DatePartKind kind; } names[] = {
        {"yyyy", DatePartKind::Year},      {"year", DatePartKind::Year},         {"yy", DatePartKind::Year},
        {"q", DatePartKind::Quarter},      {"quarter", DatePartKind::Quarter},   {"qq", DatePartKind::Quarter},
        {"m", DatePartKind::Month},        {"month", DatePartKind::Month},       {"mm", DatePartKind::Month},
        {"y", DatePartKind::DayOfYear},    {"dayofyear", DatePartKind::DayOfYear}, {"dy", DatePartKind::DayOfYear},
        {"d", DatePartKind::Day},          {"day", DatePartKind::Day},           {"dd", DatePartKind::Day},
        {"w", DatePartKind::Weekday},      {"weekday", DatePartKind::WeekdayServer}, {"dw", DatePartKind::WeekdayServer},
        {"ww", DatePartKind::Week},        {"week", DatePartKind::Week},         {"wk", DatePartKind::Week},
        {"h", DatePartKind::Hour},         {"hour", DatePartKind::Hour},         {"hh", DatePartKind::Hour},
        {"n", DatePartKind::Minute},       {"minute", DatePartKind::Minute},     {"mi", DatePartKind::Minute},
        {"s", DatePartKind::Second},       {"second", DatePartKind::Second},     {"ss", DatePartKind::Second},
    };
    const QString name = textOf(v).trimmed();
    for (const auto &n : names) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.kind;
    }
    throw TrappedError::invalidCall();
}

// Sunday is day 1, and week 1 is the week holding 1 January.
int weekdayOf(const QDate &d)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so the result runs from
    // Sunday 1 to Saturday 7.
    return d.dayOfWeek() % 7 + 1;
}

// Weeks counted from a Sunday long ago, for week boundaries.
qint64 weekIndexOf(const QDate &d)
{
    // Julian day 0 was a Monday, so adding 1 makes the quotient step up on Sundays. Saturday 1
    // January 2000 is day 2451545 and gives 350220; the Sunday after it gives 350221.
    return (d.toJulianDay() + 1) / 7;
}

QVariant fnDatePart(const Args &a)
{
    if (anyNull(a))
        return {};
    const DatePartKind part = datePartOf(a[0]);
    const QDateTime dt = dateOf(a[1]);
    const QDate d = dt.date();
    const QTime t = dt.time();
    switch (part) {
    case DatePartKind::Year: return d.year();
    case DatePartKind::Quarter: return (d.month() - 1) / 3 + 1;
    case DatePartKind::Month: return d.month();
    case DatePartKind::DayOfYear: return d.dayOfYear();
    case DatePartKind::Day: return d.day();
    case DatePartKind::Weekday:
    case DatePartKind::WeekdayServer: return weekdayOf(d);
    // Counts the Sundays passed since 1 January, so the first week may be short: 2 January 2000
    // gives 350221 - 350220 + 1, week 2.
    case DatePartKind::Week: return int(weekIndexOf(d) - weekIndexOf(QDate(d.year(), 1, 1)) + 1);
    case DatePartKind::Hour: return t.hour();
    case DatePartKind::Minute: return t.minute();
    case DatePartKind::Second: return t.second();
    }
    return {};
}

QVariant fnDateAdd(const Args &a)
{
    if (anyNull(a))
        return {};
    const DatePartKind part = datePartOf(a[0]);
    // The fraction is dropped towards zero, so 1.9 adds 1 and -1.9 adds -1.
    const double amount = std::trunc(vb::CDbl(a[1]));
    const QDateTime dt = dateOf(a[2]);
    // Tested while still a double, so that a huge amount ends as an overflow error and not as an
    // undefined conversion to an integer.
    if (std::fabs(amount) > 1e9)
        throw TrappedError::overflow();
    const qint64 n = qint64(amount);
    const QDate d = dt.date();
    const QTime t = dt.time();
    switch (part) {
    case DatePartKind::Year: return storage(QDateTime(d.addYears(int(n)), t));
    case DatePartKind::Quarter: return storage(QDateTime(d.addMonths(int(3 * n)), t));
    // addMonths moves to the last day of a shorter month: 31 January 2023 plus one month is 28
    // February 2023. The time of day is carried over unchanged.
    case DatePartKind::Month: return storage(QDateTime(d.addMonths(int(n)), t));
    case DatePartKind::DayOfYear:
    case DatePartKind::Day:
    case DatePartKind::Weekday:
    // "w" adds single days here, though in fnDateDiff it counts whole weeks; "ww" is the part that
    // adds seven days at a time.
    case DatePartKind::WeekdayServer: return storage(QDateTime(d.addDays(n), t));
    case DatePartKind::Week: return storage(QDateTime(d.addDays(7 * n), t));
    case DatePartKind::Hour:
    case DatePartKind::Minute:
    case DatePartKind::Second: {
        // Counted on the wall clock, with no zone rules in between.
        const qint64 unit = part == DatePartKind::Hour ? 3600 : part == DatePartKind::Minute ? 60 : 1;
        // In UTC each day has 24 hours, so a daylight saving change cannot shift the result. The
        // date moves along with the time: 23:30 plus one hour is 00:30 on the next day.
        const QDateTime utc = QDateTime(d, t, Qt::UTC).addSecs(n * unit);
        return storage(QDateTime(utc.date(), utc.time()));
    }
    }
    return {};
}

// Boundaries crossed between the two dates, as both dialects count them.
QVariant fnDateDiff(const Args &a)
{
    if (anyNull(a))
        return {};
    const DatePartKind part = datePartOf(a[0]);
    const QDateTime dt1 = dateOf(a[1]);
    const QDateTime dt2 = dateOf(a[2]);
    const QDate d1 = dt1.date();
    const QDate d2 = dt2.date();
    const qint64 days = d1.daysTo(d2);
    // Puts date and time on a single scale of whole seconds, so hours and minutes can be compared
    // across midnight.
    auto seconds = [](const QDateTime &dt) {
        return dt.date().toJulianDay() * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
    };
    switch (part) {
    // Only the year numbers count, not the time between: 31 December to 1 January is 1. The result
    // is negative when the second date is the earlier one, as in the other parts.
    case DatePartKind::Year: return d2.year() - d1.year();
    case DatePartKind::Quarter:
        return (d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3);
    case DatePartKind::Month: return (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month());
    case DatePartKind::DayOfYear:
    case DatePartKind::Day:
    case DatePartKind::WeekdayServer: return days;
    // Whole weeks between the dates, whatever weekday they start on: 13 days give 1, and 6 days
    // either way give 0.
    case DatePartKind::Weekday: return days / 7;
    // Counts the Sundays crossed instead, so a Saturday and the day after it are 1 apart.
    case DatePartKind::Week: return weekIndexOf(d2) - weekIndexOf(d1);
    // Each side is divided before the subtraction, which counts full hours passed on the clock:
    // 10:59 to 11:01 is 1, although only two minutes lie between.
    case DatePartKind::Hour: return seconds(dt2) / 3600 - seconds(dt1) / 3600;
    case DatePartKind::Minute: return seconds(dt2) / 60 - seconds(dt1) / 60;
    case DatePartKind::Second: return seconds(dt2) - seconds(dt1);
    }
    return {};
}

// CDate(x): the date of a date text or day number, in the stored form.
QVariant fnCDate(const Args &a)
{
    return anyNull(a) ? QVariant() : QVariant(vb::dateToStorageText(vb::CDate(a[0])));
}

QVariant fnNow(const Args &)
{
    return vb::dateToStorageText(QDateTime::currentDateTime());
}

QVariant fnDate(const Args &)
{
    return vb::dateToStorageText(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Convert(type, expr[, style])

QString dateByStyle(const QDateTime &dt, int style)
{
    // In these formats "nn" is the minute, as "mm" is the month. Style 112 writes 5 March 2024 as
    // "20240305"; a style not listed fails the call.
    switch (style) {
    case 120: return vb::Format(dt, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    case 23: return vb::Format(dt, QStringLiteral("yyyy-mm-dd"));
    case 112: return vb::Format(dt, QStringLiteral("yyyymmdd"));
    case 102: return vb::Format(dt, QStringLiteral("yyyy.mm.dd"));
    case 111: return vb::Format(dt, QStringLiteral("yyyy/mm/dd"));
    case 108: return vb::Format(dt, QStringLiteral("hh:nn:ss"));
    default: fail(QStringLiteral("Convert style %1 is not supported.").arg(style));
    }
}

// Blanks around the "-" of a date text go: Str pads its numbers, so "str(y)+'-'+str(m)+'-1'"
// reads as a date.
QString convertDateText(const QString &text)
{
    // Traced for Str(2024) + '-' + Str(3) + '-1': the text " 2024- 3-1" is trimmed to "2024- 3-1"
    // and then becomes "2024-3-1".
    static const QRegularExpression blanksAroundDash(QStringLiteral("\\s*-\\s*"));
    QString out = text.trimmed();
    out.replace(blanksAroundDash, QStringLiteral("-"));
    return out;
}

qint64 convertToInteger(const QVariant &value, const QString &type)
{
    static const struct { const char *name; qint64 min; qint64 max; } ranges[] = {
        {"int", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {"bigint", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
        {"smallint", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()},
        {"tinyint", 0, 255},
    };
    // Integers are compared as integers, without passing through a double, which would round large
    // values. A 300 meant for tinyint fails here, being above 255.
    if (value.metaType().id() == QMetaType::LongLong) {
        const qint64 v = value.toLongLong();
        for (const auto &r : ranges) {
            if (type == QLatin1String(r.name) && (v < r.min || v > r.max))
                fail(QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type));
        }
        return v;
    }
    if (!vb::IsNumeric(value))
        fail(QStringLiteral("Conversion failed when converting the value '%1' to data type %2.").arg(textOf(value), type));
    // The fraction is cut off, not rounded: 3.9 gives 3 and -3.9 gives -3.
    const double d = std::trunc(vb::CDbl(value));
    for (const auto &r : ranges) {
        // Written as a negated "inside the range" because a NaN compares false with everything:
        // this way it fails too, where a plain d < min || d > max would let it through.
        if (type == QLatin1String(r.name) && !(d >= double(r.min) && d <= double(r.max)))
            fail(QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type));
    }
    return qint64(d);
}

QVariant fnConvert(const Args &a)
{
    // Only a Null value makes the result Null; a Null style is treated below as no style at all.
    if (a[1].isNull())
        return {};
    // Splits the type text into a lower-case name and its sizes: "Decimal(10, 2)" gives "decimal"
    // and the items "10" and " 2", trimmed where they are used.
    const QString typeText = textOf(a[0]).trimmed().toLower();
    const qsizetype paren = typeText.indexOf(QLatin1Char('('));
    const QString type = (paren < 0 ? typeText : typeText.left(paren)).trimmed();
    QStringList sizes;
    if (paren >= 0) {
        QString inner = typeText.mid(paren + 1);
        inner.chop(inner.endsWith(QLatin1Char(')')) ? 1 : 0);
        sizes = inner.split(QLatin1Char(','));
    }
    const QVariant &value = a[1];
    const bool hasStyle = a.size() == 3 && !a[2].isNull();

    if (type == QLatin1String("varchar") || type == QLatin1String("nvarchar") || type == QLatin1String("char")
        || type == QLatin1String("nchar")) {
        QString text = textOf(value);
        QDateTime dt;
        // A style has an effect only on text that reads as a date. Numbers and other text ignore
        // it, and without a style a date keeps the text it has.
        if (hasStyle && value.metaType().id() == QMetaType::QString && vb::parseDate(text, &dt))
            text = dateByStyle(dt, intOf(a[2]));
        bool sized = false;
        // A size that is no number, as in varchar(max), leaves `sized` false and the text uncut.
        const int size = sizes.isEmpty() ? 0 : sizes.first().trimmed().toInt(&sized);
        return sized ? text.left(size) : text;
    }
    if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime") || type == QLatin1String("date")) {
        QDateTime dt;
        // As in dateOf, a number is not taken for a date; the blanks around dashes are removed
        // before parsing.
        if (value.metaType().id() != QMetaType::QString || !vb::parseDate(convertDateText(textOf(value)), &dt))
            fail(QStringLiteral("Conversion failed when converting date and/or time from character string."));
        if (type == QLatin1String("date"))
            dt.setTime(QTime(0, 0));
        return vb::dateToStorageText(dt);
    }
    if (type == QLatin1String("int") || type == QLatin1String("bigint") || type == QLatin1String("smallint")
        || type == QLatin1String("tinyint"))
        return convertToInteger(value, type);
    if (type == QLatin1String("float") || type == QLatin1String("real") || type == QLatin1String("decimal")
        || type == QLatin1String("numeric") || type == QLatin1String("money")) {
        if (!vb::IsNumeric(value))
            fail(QStringLiteral("Error converting data type to %1.").arg(type));
        const double d = vb::CDbl(value);
        // decimal(p, s) and money keep s (4) digits after the point, rounded half away from zero.
        int scale = -1;
        // The scale decides whether to round: money has 4, decimal(10, 2) has 2, a decimal without
        // a second size has 0, and float and real stay at -1 and are returned as they are.
        if (type == QLatin1String("money"))
            scale = 4;
        else if ((type == QLatin1String("decimal") || type == QLatin1String("numeric")))
            scale = sizes.size() == 2 ? sizes.at(1).trimmed().toInt() : 0;
        if (scale < 0)
            return d;
        // Rounds by writing the number with a pattern of `scale` zeros and reading it back:
        // 3.14159 with scale 2 goes through "0.00" to 3.14. The result is a number again, so no
        // trailing zeros are kept.
        return vb::Val(vb::Format(d, scale > 0 ? QStringLiteral("0.") + QString(scale, QLatin1Char('0'))
                                               : QStringLiteral("0")));
    }
    // fail never returns, so the function needs no return after it.
    fail(QStringLiteral("Convert to type '%1' is not supported.").arg(typeText));
}

// ---------------------------------------------------------------------------------------------
// Patterns

// x MATCH pattern, SQLite's form of the program's LIKE with its own wildcards (the dialect writes
// it): SQLite calls match(pattern, x). A value that is no text is matched as its text.
QVariant fnMatch(const Args &a)
{
    if (anyNull(a))
        return QVariant();
    return qlonglong(ado::sqlfunctions::LikePattern(textOf(a[0])).matches(textOf(a[1])) ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------

const Registration kFunctions[] = {
    {"IIf", 3, call<fnIIf>, true},
    {"IsNull", 1, call<fnIsNull>, true},
    {"IsNull", 2, call<fnIsNull>, true},
    {"Nz", 1, call<fnNz>, true},
    {"Nz", 2, call<fnNz>, true},
    {"Len", 1, call<fnLen>, true},
    {"Mid", 2, call<fnMid>, true},
    {"Mid", 3, call<fnMid>, true},
    {"Substring", 3, call<fnSubstring>, true},
    {"Left", 2, call<fnLeft>, true},
    {"Right", 2, call<fnRight>, true},
    {"InStr", 2, call<fnInStr>, true},
    {"InStr", 3, call<fnInStr>, true},
    {"CharIndex", 2, call<fnCharIndex>, true},
    {"CharIndex", 3, call<fnCharIndex>, true},
    // One argument only: SQLite's own trim(x, chars) and date(x, modifiers) stay as they are.
    {"LTrim", 1, call<fnLTrim>, true},
    {"RTrim", 1, call<fnRTrim>, true},
    {"Trim", 1, call<fnTrim>, true},
    {"UCase", 1, call<fnUpper>, true},
    {"Upper", 1, call<fnUpper>, true},
    {"LCase", 1, call<fnLower>, true},
    {"Lower", 1, call<fnLower>, true},
    {"Str", 1, call<fnStr>, true},
    {"CStr", 1, call<fnCStr>, true},
    {"CInt", 1, call<fnCInt>, true},
    {"CLng", 1, call<fnCLng>, true},
    {"CDbl", 1, call<fnCDbl>, true},
    {"Val", 1, call<fnVal>, true},
    {"Format", 1, call<fnFormat>, true},
    {"Format", 2, call<fnFormat>, true},
    {"Year", 1, call<fnYear>, true},
    {"Month", 1, call<fnMonth>, true},
    {"Day", 1, call<fnDay>, true},
    {"Hour", 1, call<fnHour>, true},
    {"Minute", 1, call<fnMinute>, true},
    {"Second", 1, call<fnSecond>, true},
    {"DatePart", 2, call<fnDatePart>, true},
    {"DateAdd", 3, call<fnDateAdd>, true},
    {"DateDiff", 3, call<fnDateDiff>, true},
    {"CDate", 1, call<fnCDate>, true},
    {"Now", 0, call<fnNow>, false},
    {"GetDate", 0, call<fnNow>, false},
    {"Date", 0, call<fnDate>, false},
    {"Convert", 2, call<fnConvert>, true},
    {"Convert", 3, call<fnConvert>, true},
    {"match", 2, call<fnMatch>, true},
};

// A function registered at run time: its name and body, owned by SQLite once registered.
struct ExtraFunction
{
    // A copy of the name, because the caller's pointer need not outlive the registration while the
    // error texts of later calls use it.
    QByteArray name;
    ado::sqlfunctions::Function body;
};

void callExtra(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A std::function cannot be a template argument as the bodies of kFunctions are, so one
    // callback serves every extra function and finds the body in the record.
    const auto *extra = static_cast<const ExtraFunction *>(sqlite3_user_data(ctx));
    invoke(ctx, extra->name.constData(), argc, argv, extra->body);
}

void checkRegistered(sqlite3 *db, int rc)
{
    // sqlite3_errmsg describes the latest call on the connection, so no other call may come
    // between the registration and this check.
    if (rc != SQLITE_OK)
        throw TrappedError(rc, QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

namespace ado::sqlfunctions {

void registerFunctions(sqlite3 *db)
{
    // SQLite keeps the address of each record for as long as the function exists. That works
    // because kFunctions is static; a table local to this function would leave dangling pointers.
    // The loop stops at the first failure, with the earlier functions already registered.
    for (const Registration &r : kFunctions) {
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        // A registration replaces a built-in of the same name and argument count on this
        // connection only. The const_cast merely fits SQLite's void pointer: call reads the record
        // and never writes to it.
        checkRegistered(db, sqlite3_create_function_v2(db, r.name, r.argCount, flags, const_cast<Registration *>(&r),
                                                       r.function, nullptr, nullptr, nullptr));
    }
}

void registerFunction(sqlite3 *db, const char *name, int argCount, Function body)
{
    // The flags below leave out SQLITE_DETERMINISTIC, so SQLite does not assume that equal
    // arguments give equal results from this body.
    auto *extra = new ExtraFunction{QByteArray(name), std::move(body)};
    // SQLite deletes the record when the function is replaced or the connection closes, and also
    // when the registration fails.
    checkRegistered(db, sqlite3_create_function_v2(db, name, argCount, SQLITE_UTF8, extra, callExtra, nullptr, nullptr,
                                                   [](void *p) { delete static_cast<ExtraFunction *>(p); }));
}

} // namespace ado::sqlfunctions
