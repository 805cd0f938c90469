/*
 * Converts loosely typed values and texts to numbers, dates and display text by VB rules. Number
 * conversions share one route, coerceToNumber, and date texts share another, parseDate, so the
 * Is... tests and the C... conversions read texts with the same parsers. Format first decides
 * between a date and a number pattern, cuts the pattern into elements or tokens, and falls back on
 * CStr when the value does not fit. Parsers return false for text they cannot read but throw
 * TrappedError for a number too large, so callers that must not fail have to catch it. Nothing is
 * remembered between calls.
 */
#include "core/VbValue.h"
#include "core/VbRound.h"

#include "core/TrappedError.h"

#include <QMetaType>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// Date texts

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts, which the arithmetic on '0' below
    // would turn into wrong numbers.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Inside a text only space and tab count as blank; this is narrower than QString::trimmed, which
// also takes line breaks off the ends.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads between minDigits and maxDigits ASCII digits at pos; returns the count read (0 on failure).
int readNumber(const QString &s, qsizetype &pos, int minDigits, int maxDigits, int *value)
{
    // A caller's maxDigits is 4 at most, so the int cannot overflow.
    int n = 0;
    int v = 0;
    while (pos + n < s.size() && n < maxDigits && isAsciiDigit(s.at(pos + n))) {
        v = v * 10 + (s.at(pos + n).unicode() - '0');
        ++n;
    }
    // A run longer than maxDigits fails instead of being cut: "123" read with a maximum of 2
    // returns 0, and pos and value keep what they had.
    if (n < minDigits || (pos + n < s.size() && isAsciiDigit(s.at(pos + n))))
        return 0;
    pos += n;
    *value = v;
    return n;
}

void skipBlanks(const QString &s, qsizetype &pos)
{
    while (pos < s.size() && isBlank(s.at(pos)))
        ++pos;
}

// Moves pos only on a match, so a failed try costs nothing and the caller can use it for an
// optional separator.
bool matchChar(const QString &s, qsizetype &pos, QChar c)
{
    if (pos < s.size() && s.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

// "h:mm", "h:mm:ss", either followed by AM / PM; the rest of the text must be the time.
bool parseTimePart(const QString &s, qsizetype pos, QTime *out)
{
    // pos is a copy here: the time has to reach the end of the text, so there is no position to
    // hand back.
    int h = 0, m = 0, sec = 0;
    if (!readNumber(s, pos, 1, 2, &h) || !matchChar(s, pos, QLatin1Char(':'))
        || !readNumber(s, pos, 1, 2, &m))
        return false;
    // Seconds may be left out, but a second colon must have digits after it: "8:30:" fails.
    if (matchChar(s, pos, QLatin1Char(':')) && !readNumber(s, pos, 1, 2, &sec))
        return false;
    // The blank before the suffix is optional, so "8:30PM" and "8:30 PM" read alike; whatever else
    // is left over makes the text fail.
    skipBlanks(s, pos);
    const QString suffix = s.mid(pos);
    if (!suffix.isEmpty()) {
        const bool am = suffix.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
        const bool pm = suffix.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || h > 12)
            return false;
        // 12 counts as 0 before the half day is added: 12 AM becomes 0, 12 PM becomes 12 and 3 PM
        // becomes 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // The ranges are tested after the AM / PM step, because QTime would otherwise be built from
    // numbers such as 25:70 and be invalid.
    if (h > 23 || m > 59 || sec > 59)
        return false;
    *out = QTime(h, m, sec);
    return true;
}

// The date part at the start of s; pos is left just after it.
bool parseDatePart(const QString &s, qsizetype &pos, QDate *out, bool *isoForm)
{
    // On failure pos may already have moved past some digits, so a caller that wants to try
    // another reading has to start again from its own position.
    int a = 0, b = 0, c = 0;
    int y = 0, mo = 0, d = 0;
    // The number of digits matters as well as the value: it tells a leading year from a leading
    // month.
    const int aDigits = readNumber(s, pos, 1, 4, &a);
    if (!aDigits || pos >= s.size())
        return false;
    const QChar sep = s.at(pos);
    *isoForm = false;
    // With dashes only year first is taken, and the year needs all four digits; month and day may
    // have one, as in "2024-3-5".
    if (sep == QLatin1Char('-')) {
        ++pos;
        if (aDigits != 4 || !readNumber(s, pos, 1, 2, &mo) || !matchChar(s, pos, QLatin1Char('-'))
            || !readNumber(s, pos, 1, 2, &d))
            return false;
        y = a;
        *isoForm = true;
    } else if (sep == QLatin1Char('/')) {
        ++pos;
        const int bDigits = readNumber(s, pos, 1, 2, &b);
        if (!bDigits || !matchChar(s, pos, QLatin1Char('/')))
            return false;
        const int cDigits = readNumber(s, pos, 1, 4, &c);
        // The four-digit number is the year and fixes the order: "2024/3/5" is year, month, day,
        // and "3/5/2024" is month, day, year, both the 5th of March. With no four-digit number at
        // either end, as in "3/5/24", the text is refused.
        if (aDigits == 4 && cDigits >= 1 && cDigits <= 2) {
            y = a, mo = b, d = c;
        } else if (aDigits <= 2 && cDigits == 4) {
            y = c, mo = a, d = b;
        } else {
            return false;
        }
    } else if (sep == QChar(0x5E74)) { // 年
        ++pos;
        if (aDigits != 4 || !readNumber(s, pos, 1, 2, &mo) || !matchChar(s, pos, QChar(0x6708))) // 月
            return false;
        y = a;
        // The day may be missing, and the first of the month then stands in for it. Once a digit
        // follows the month sign, though, a complete day with its closing sign is required.
        d = 1;
        if (pos < s.size() && isAsciiDigit(s.at(pos))
            && (!readNumber(s, pos, 1, 2, &d) || !matchChar(s, pos, QChar(0x65E5)))) // 日
            return false;
    } else {
        return false;
    }
    // Years below 100 lie before the earliest date serialToDate accepts, so "0099-01-01" is
    // refused here too. isValid rejects days the month does not have, such as the 30th of
    // February.
    if (y < 100 || !QDate::isValid(y, mo, d))
        return false;
    *out = QDate(y, mo, d);
    return true;
}

// Day number 0. A value that is only a time is placed on this day, and CStr looks for it to print
// such a value without a date.
const QDate kZeroDate(1899, 12, 30);

// ---------------------------------------------------------------------------------------------
// Value kinds

bool isNullValue(const QVariant &v)
{
    // In Qt 6 a variant that holds a null QString is not null itself; it goes on to the text
    // branches as an empty text.
    return v.isNull();
}

bool isNumberType(const QVariant &v)
{
    // Bool is added here because IsNumberVariant leaves it out, while the conversions treat True
    // and False as numbers.
    return v.metaType().id() == QMetaType::Bool || vb::IsNumberVariant(v);
}

bool isDateType(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

bool isTextType(const QVariant &v)
{
    // These are the types that are read through toString and then parsed; other types end in a
    // mismatch or in the plain text of CStr.
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The runtime's True is -1.
double numberOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

QDateTime dateOfType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // On day 0 the day number of a bare time is just its fraction: 06:00 becomes 0.25.
        return QDateTime(kZeroDate, v.toTime());
    default:
        return v.toDateTime();
    }
}

// Dates as day numbers counted from 1899-12-30, the time as the fraction. Before that day the
// whole part counts back while the fraction still counts forward from midnight.
double dateToSerial(const QDateTime &dt)
{
    const double days = double(kZeroDate.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // For example 06:00 on 1899-12-29 has days = -1 and frac = 0.25, which gives -1.25 and not
    // -0.75. serialToDate undoes this by taking the size of the fraction.
    return days >= 0 ? days + frac : days - frac;
}

bool serialToDate(double serial, QDateTime *out)
{
    // 100-01-01 .. 9999-12-31, the runtime's date range.
    if (!std::isfinite(serial) || serial < -657435.0 || serial >= 2958466.0)
        return false;
    const double whole = std::trunc(serial);
    // fabs makes the fraction count forward from midnight for negative numbers too: -1.25 gives
    // day -1 and 21600 seconds, 06:00. It also makes -0.25 and 0.25 the same moment, as both have
    // the whole part 0.
    qint64 secs = qint64(std::llround(std::fabs(serial - whole) * 86400.0));
    QDate date = kZeroDate.addDays(qint64(whole));
    // Rounding to whole seconds can fill up the day: 1.999999 gives 86400 seconds. Without the
    // carry addSecs would wrap round to midnight of the same day; with it the result is midnight
    // of the next day, 1900-01-01.
    if (secs >= 86400) {
        secs -= 86400;
        date = date.addDays(whole >= 0 ? 1 : -1);
    }
    *out = QDateTime(date, QTime(0, 0).addSecs(int(secs)));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Number texts

// "&H..." / "&O..." / "&..." (octal): 1-4 digits are a 16-bit value, up to 8 a 32-bit one, so
// "&HFFFF" is -1 as in the runtime.
bool parseRadixText(const QString &s, qsizetype &pos, double *out, bool whole)
{
    if (pos >= s.size() || s.at(pos) != QLatin1Char('&'))
        return false;
    qsizetype i = pos + 1;
    // Octal unless an H follows, so "&17" and "&O17" are both 15.
    int radix = 8;
    if (i < s.size() && (s.at(i) == QLatin1Char('H') || s.at(i) == QLatin1Char('h'))) {
        radix = 16;
        ++i;
    } else if (i < s.size() && (s.at(i) == QLatin1Char('O') || s.at(i) == QLatin1Char('o'))) {
        ++i;
    }
    quint64 value = 0;
    const qsizetype first = i;
    while (i < s.size()) {
        const char16_t c = s.at(i).unicode();
        int digit = 99;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // 99 marks a character that is no digit at all, so one test ends the loop both for it and
        // for a digit too big for the radix, such as 8 in octal.
        if (digit >= radix)
            break;
        value = value * quint64(radix) + quint64(digit);
        // Tested after each digit, so the 64-bit value can never wrap however long the text is.
        if (value > 0xFFFFFFFFull)
            throw TrappedError::overflow();
        ++i;
    }
    // With whole set, leftover characters make the text fail; without it reading just stops there,
    // so Val("&H1G") is 1.
    if (i == first || (whole && i != s.size()))
        return false;
    // Hex goes by the number of digits written, leading zeros included: "&HFFFF" is -1 but
    // "&H0FFFF" is 65535. Octal goes by the value alone, with 0177777 the largest 16-bit one.
    if (value <= 0xFFFF && (radix == 16 ? i - first <= 4 : value <= 0177777))
        *out = double(qint16(quint16(value)));
    else
        *out = double(qint32(quint32(value)));
    // pos moves only on success, past the last digit used.
    pos = i;
    return true;
}

// Converts an ASCII number text ("-12.5e3") to a double, locale-independently.
double asciiToDouble(const std::string &text)
{
    // from_chars takes no leading plus sign, so callers leave it out of the text they build; a
    // plus sign in the exponent is fine.
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // One error code covers both ends of the range and v stays unset, so the sign of the exponent
    // has to tell them apart: "1e-999" becomes 0 and "1e999" throws.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is an overflow.
        const auto e = text.find_first_of("eE");
        if (e != std::string::npos && text.find('-', e) != std::string::npos)
            return 0.0;
        throw TrappedError::overflow();
    }
    return v;
}

// A whole text that is a number: optional sign, digits with grouping commas, a decimal point, an
// exponent (E or D), or a "&H" / "&O" form. Blanks around it are allowed.
bool parseNumberText(const QString &text, double *out)
{
    // out is written only when the whole text has been read; a false return leaves it alone.
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    qsizetype pos = 0;
    if (s.at(0) == QLatin1Char('&')) {
        // No sign is accepted before the "&": "-&H10" takes the decimal path below, finds no digit
        // and fails.
        double v = 0;
        if (!parseRadixText(s, pos, &v, true))
            return false;
        *out = v;
        return true;
    }
    std::string ascii;
    if (s.at(pos) == QLatin1Char('+') || s.at(pos) == QLatin1Char('-')) {
        if (s.at(pos) == QLatin1Char('-'))
            ascii += '-';
        ++pos;
        // Blanks may stand between the sign and the number, so "- 5" is -5.
        skipBlanks(s, pos);
    }
    ascii += '0'; // so ".5" reads
    // Counts the digits the text really has, without the zero put in above; otherwise "." or a
    // lone sign would pass as 0.
    int digits = 0;
    while (pos < s.size()) {
        const QChar c = s.at(pos);
        // Commas are dropped wherever they come after the first digit, without a check of group
        // sizes: "1,234" is 1234 and "1,2,3" is 123. A leading comma ends the loop and fails the
        // text.
        if (isAsciiDigit(c)) {
            ascii += char(c.unicode());
            ++digits;
        } else if (c != QLatin1Char(',') || digits == 0) {
            break;
        }
        ++pos;
    }
    if (pos < s.size() && s.at(pos) == QLatin1Char('.')) {
        ascii += '.';
        ++pos;
        while (pos < s.size() && isAsciiDigit(s.at(pos))) {
            ascii += char(s.at(pos).unicode());
            ++digits;
            ++pos;
        }
    }
    if (digits == 0)
        return false;
    if (pos < s.size() && QStringLiteral("eEdD").contains(s.at(pos))) {
        // VB's D exponent is rewritten as e because from_chars knows only that letter.
        ascii += 'e';
        ++pos;
        if (pos < s.size() && (s.at(pos) == QLatin1Char('+') || s.at(pos) == QLatin1Char('-')))
            ascii += char(s.at(pos++).unicode());
        int expDigits = 0;
        while (pos < s.size() && isAsciiDigit(s.at(pos))) {
            ascii += char(s.at(pos++).unicode());
            ++expDigits;
        }
        // Stricter than Val: "12e" is refused here, while Val reads it as 12.
        if (expDigits == 0)
            return false;
    }
    // Leftover text makes the whole text fail, so "12 kg" is no number here although Val takes the
    // 12.
    if (pos != s.size())
        return false;
    *out = asciiToDouble(ascii);
    return true;
}

// A number for CInt / CLng / CDbl: numbers, numeric texts and dates; anything else mismatches.
double coerceToNumber(const QVariant &v)
{
    // Tested first so that Null gets its own error number and not the type mismatch at the end.
    if (isNullValue(v))
        throw TrappedError::runtime(94, QStringLiteral("Invalid use of Null"));
    if (isNumberType(v))
        return numberOf(v);
    if (isDateType(v))
        return dateToSerial(dateOfType(v));
    // Only number texts count; a date written as text, such as "2024-01-01", ends in a type
    // mismatch although a real date value is accepted.
    if (isTextType(v)) {
        double d = 0;
        if (parseNumberText(v.toString(), &d))
            return d;
    }
    throw TrappedError::typeMismatch();
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double, for rounding and formatting without binary error: the shortest
// text that reads back as the same double is the number the person wrote.

struct Decimal
{
    // Kept apart from the digits, so rounding works on the magnitude. It comes from the sign bit,
    // which means -0.0 sets it as well.
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    // 12.5 is "125" with pointPos 2, and 0.05 is "5" with pointPos -1.
    int pointPos = 0;   // value = 0.<digits> * 10^pointPos

    static Decimal of(double value)
    {
        Decimal d;
        d.negative = std::signbit(value);
        char buf[64];
        // Without a precision to_chars writes the shortest text that reads back the same. 1234.5
        // comes out as "1.2345e+03"; dropping the point gives "12345", and the exponent plus one
        // gives pointPos 4.
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
        const std::string text(buf, res.ptr);
        const auto e = text.find('e');
        for (size_t i = 0; i < e; ++i) {
            if (text[i] != '.')
                d.digits += text[i];
        }
        d.pointPos = std::stoi(text.substr(e + 1)) + 1;
        d.trim();
        return d;
    }

    // Dropping a trailing zero leaves the value as it is, but each leading zero dropped moves the
    // point, so pointPos goes down with it.
    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        while (!digits.empty() && digits.front() == '0') {
            digits.erase(digits.begin());
            --pointPos;
        }
        // Zero gets one single form, which lets isZero look at the digits alone.
        if (digits.empty()) {
            pointPos = 0;
        }
    }

    bool isZero() const { return digits.empty(); }

    // Keeps fracDigits digits after the point.
    void round(int fracDigits, bool halfEven)
    {
        // keep is how many leading digits survive. 12.345 to two places has pointPos 2, so keep is
        // 4 and the digit that decides is the last 5.
        const long keep = long(pointPos) + fracDigits;
        // The number has no digits beyond the wanted places, so there is nothing to round.
        if (keep >= long(digits.size()))
            return;
        // The first dropped place is then a zero in front of the digits, so the result is zero:
        // 0.004 to one place gives keep -1. With keep 0 the first digit still decides, and 0.06 to
        // one place becomes 0.1.
        if (keep < 0) {
            digits.clear();
            trim();
            return;
        }
        const char first = digits[size_t(keep)];
        const bool restNonZero = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
        const bool lastOdd = keep > 0 && (digits[size_t(keep) - 1] - '0') % 2 == 1;
        bool up;
        // Format passes false, so halves go away from zero and Format(2.5, "0") gives 3, while
        // CInt of 2.5 gives 2.
        if (halfEven)
            up = first > '5' || (first == '5' && (restNonZero || lastOdd));
        else
            up = first >= '5';
        digits.resize(size_t(keep));
        if (up) {
            long i = long(digits.size()) - 1;
            // Carries through nines: 9.99 to one place keeps "99", which turns into "00". No digit
            // is left to raise, so a 1 goes in front and pointPos grows, which gives 10.
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
        trim();
    }

    double toDouble() const
    {
        if (digits.empty())
            return negative ? -0.0 : 0.0;
        std::string text = negative ? "-0." : "0.";
        text += digits;
        text += 'e';
        text += std::to_string(pointPos);
        return asciiToDouble(text);
    }

    std::string integerDigits() const
    {
        // Numbers below 1 give an empty text and not "0". This is what lets "#.##" print 0.5 as
        // ".5", while a '0' placeholder supplies its own zero.
        if (pointPos <= 0)
            return std::string();
        // Zeros that trim removed are put back up to the point: "12" with pointPos 4 gives "1200".
        std::string s = digits.substr(0, size_t(std::min<long>(pointPos, long(digits.size()))));
        s.append(size_t(std::max<long>(0, long(pointPos) - long(digits.size()))), '0');
        return s;
    }

    // Exactly n digits after the point (call round(n) first).
    std::string fractionDigits(int n) const
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            // A negative index stands for the zeros between the point and the first digit: 0.05
            // has pointPos -1, so its two places are '0' and then digit 0, the '5'.
            const long idx = long(pointPos) + i;
            s += (idx >= 0 && idx < long(digits.size())) ? digits[size_t(idx)] : '0';
        }
        return s;
    }
};

// ---------------------------------------------------------------------------------------------
// Format: numbers

QString formatGeneralNumber(double value)
{
    // Also catches -0.0, which would otherwise print with a minus sign.
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, exponent form from 1E+15 and below 1E-04, as the runtime prints:
    // printf's "%.15G", which std::to_chars writes without the C library's formatting machinery.
    char buffer[40];
    // The limit of 15 digits hides binary noise: 0.1 + 0.2 prints as 0.3.
    const auto [end, failure] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (!std::isfinite(value) || failure != std::errc())
        return QString::asprintf("%.15G", value);
    for (char *c = buffer; c != end; ++c) {
        if (*c == 'e')
            *c = 'E';
    }
    return QString::fromLatin1(buffer, end - buffer);
}

struct NumberElement
{
    // text is filled for Literal only; the other kinds are drawn from the number itself.
    enum Kind { Literal, Zero, Hash, Point } kind;
    QString text;
};

struct NumberSection
{
    QList<NumberElement> elements;
    bool grouping = false;
    // Multiplies the shown value by 100. The percent sign itself stays among the elements as a
    // literal.
    bool percent = false;
    // The number of placeholders after the point, which is also the number of places the value is
    // rounded to.
    int fracPlaces = 0;
};

// Splits at ';' outside quotes and escapes.
QStringList splitSections(const QString &format)
{
    // Quotes and backslashes stay in the parts, because parseNumberSection interprets them again.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < format.size()) {
            // The escaped character is copied together with its backslash, so "\;" does not split
            // and an escaped quote does not open a quoted stretch.
            current += c;
            current += format.at(++i);
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so the list has at least one entry and the caller may read section 0
    // without a check.
    parts << current;
    return parts;
}

NumberSection parseNumberSection(const QString &format)
{
    NumberSection sec;
    bool afterPoint = false;
    // Neighbouring literals are joined into one element.
    auto addLiteral = [&sec](const QString &text) {
        if (!sec.elements.isEmpty() && sec.elements.last().kind == NumberElement::Literal)
            sec.elements.last().text += text;
        else
            sec.elements.append({NumberElement::Literal, text});
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed runs to the end of the format. Setting i to the closing
            // quote lets the loop's own step move past it.
            const qsizetype stop = end < 0 ? format.size() : end;
            addLiteral(format.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < format.size())
                addLiteral(format.at(++i));
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            sec.elements.append({c == QLatin1Char('0') ? NumberElement::Zero : NumberElement::Hash, QString()});
            if (afterPoint)
                ++sec.fracPlaces;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            // Only the first point is the decimal point; a later one is printed as it stands.
            afterPoint = true;
            sec.elements.append({NumberElement::Point, QString()});
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // A comma between digit placeholders asks for grouping; it is not printed itself.
            const QString rest = format.mid(i + 1);
            if (!rest.isEmpty() && (rest.at(0) == QLatin1Char('0') || rest.at(0) == QLatin1Char('#')))
                sec.grouping = true;
        } else {
            // A comma after the decimal point also ends up here and is printed, unlike one before
            // it.
            if (c == QLatin1Char('%'))
                sec.percent = true;
            addLiteral(c);
        }
    }
    return sec;
}

QString groupDigits(const std::string &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: with seven
        // digits that is before the second and the fifth, as in 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += QLatin1Char(digits[size_t(i)]);
    }
    return out;
}

// Renders |value| (already in decimal form) with one section; the caller adds the sign.
QString renderNumber(Decimal number, const NumberSection &sec)
{
    // Moving the point does the multiplication by 100 without binary error. Zero has to keep
    // pointPos 0.
    if (sec.percent)
        number.pointPos += number.isZero() ? 0 : 2;
    // Has to follow the percent shift: 0.125 with "0%" is 12.5 first and then 13. The digits below
    // are taken from the rounded number.
    number.round(sec.fracPlaces, false);

    int intPlaces = 0;
    for (const NumberElement &e : sec.elements) {
        if (e.kind == NumberElement::Point)
            break;
        if (e.kind != NumberElement::Literal)
            ++intPlaces;
    }
    const std::string intDigits = number.integerDigits();
    const std::string fracDigits = number.fractionDigits(sec.fracPlaces);

    // Fraction: trailing '#' places drop trailing zeros.
    int fracShown = sec.fracPlaces;
    {
        // Collects the placeholders after the point so they can be walked from the right. The walk
        // stops at the first '0' placeholder or nonzero digit: 2.5 with "0.0##" has the places
        // "500" and shows "2.5".
        QList<NumberElement::Kind> fracKinds;
        bool after = false;
        for (const NumberElement &e : sec.elements) {
            if (e.kind == NumberElement::Point)
                after = true;
            else if (after && e.kind != NumberElement::Literal)
                fracKinds.append(e.kind);
        }
        while (fracShown > 0 && fracKinds[fracShown - 1] == NumberElement::Hash && fracDigits[size_t(fracShown) - 1] == '0')
            --fracShown;
    }

    QString out;
    int intIndex = 0;  // placeholder index counted from the left
    int fracIndex = 0;
    bool afterPoint = false;
    // Negative when the number is shorter than the placeholders: 5 with "000" gives -2, and the
    // first two placeholders then find no digit.
    const int extra = int(intDigits.size()) - intPlaces; // digits beyond the placeholders
    for (const NumberElement &e : sec.elements) {
        switch (e.kind) {
        case NumberElement::Literal:
            out += e.text;
            break;
        case NumberElement::Point:
            afterPoint = true;
            // The point is printed even if no decimals follow, so 2 with "0.##" gives "2.".
            out += QLatin1Char('.');
            break;
        case NumberElement::Zero:
        case NumberElement::Hash:
            if (afterPoint) {
                if (fracIndex < fracShown)
                    out += QLatin1Char(fracDigits[size_t(fracIndex)]);
                ++fracIndex;
            } else if (sec.grouping) {
                // The whole integer part goes at the last integer placeholder.
                if (++intIndex == intPlaces) {
                    // The '0' placeholders set the least number of digits, and padding comes
                    // before grouping so the added zeros get commas too: 5 with "0,000" gives
                    // "0,005".
                    int zeros = 0;
                    for (const NumberElement &z : sec.elements) {
                        if (z.kind == NumberElement::Point)
                            break;
                        if (z.kind == NumberElement::Zero)
                            ++zeros;
                    }
                    std::string digits = intDigits;
                    if (int(digits.size()) < zeros)
                        digits.insert(0, size_t(zeros - int(digits.size())), '0');
                    out += groupDigits(digits);
                }
            } else {
                // Placeholder k (from the left) shows digit k + extra of the integer digits;
                // the first placeholder also takes every digit beyond the placeholders.
                const int k = intIndex++;
                // Literals between placeholders keep their place counted from the right: 123 with
                // "0-0" has extra 1, so the first placeholder prints "12" and the second "3",
                // giving "12-3".
                if (k == 0 && extra > 0)
                    out += QString::fromLatin1(intDigits.substr(0, size_t(extra)));
                const int idx = k + extra;
                if (idx >= 0 && idx < int(intDigits.size()))
                    out += QLatin1Char(intDigits[size_t(idx)]);
                else if (e.kind == NumberElement::Zero)
                    out += QLatin1Char('0');
            }
            break;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &format)
{
    const QStringList sections = splitSections(format);
    const Decimal number = Decimal::of(value);
    QString section = sections.at(0);
    bool signInSection = false;
    // The section is chosen by the value before rounding. One made for negatives shows the sign in
    // its own way, so -5 with "0;(0)" is "(5)"; if it is empty, the first section is used with a
    // minus sign.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        signInSection = true;
    } else if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const NumberSection sec = parseNumberSection(section);
    Decimal magnitude = number;
    magnitude.negative = false;
    QString text = renderNumber(magnitude, sec);

    // Repeats the percent shift and rounding of renderNumber to learn whether any digit is left,
    // so -0.004 with "0.00" prints "0.00" without a minus sign. The two places must stay in step.
    Decimal rounded = magnitude;
    if (sec.percent && !rounded.isZero())
        rounded.pointPos += 2;
    rounded.round(sec.fracPlaces, false);
    if (number.negative && !signInSection && !rounded.isZero())
        text.prepend(QLatin1Char('-'));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Format: dates

struct DateToken
{
    // For the parts from Month1 to Second2 the 1 means no leading zero and the 2 means two digits.
    // A month kind may still turn into a minute after tokenizing.
    enum Kind { Literal, Year4, Year2, DayOfYear, Month1, Month2, Day1, Day2, Hour1, Hour2, Minute1,
                Minute2, Second1, Second2, AmPm } kind;
    QString text; // literal text, or the AM/PM designators as written ("AM/PM", "a/p")
};

QList<DateToken> tokenizeDateFormat(const QString &format)
{
    QList<DateToken> tokens;
    auto addLiteral = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().kind == DateToken::Literal)
            tokens.last().text += text;
        else
            tokens.append({DateToken::Literal, text});
    };
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // Counts equal letters without regard to case, so "Yyyy" is one run of four.
        qsizetype run = 1;
        while (i + run < n && format.at(i + run).toLower() == lc)
            ++run;
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            addLiteral(format.mid(i + 1, stop - i - 1));
            // This loop has no step of its own, so each branch moves i past what it used, here
            // including the closing quote.
            i = stop + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                addLiteral(format.at(i + 1));
            i += 2;
        } else if (lc == QLatin1Char('a') && format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            tokens.append({DateToken::AmPm, format.mid(i, 5)});
            i += 5;
        } else if (lc == QLatin1Char('a') && format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            tokens.append({DateToken::AmPm, format.mid(i, 3)});
            i += 3;
        } else if (lc == QLatin1Char('y')) {
            // Takes four letters, then two, then one: a run of three gives a two-digit year
            // followed by the day of the year.
            const int take = run >= 4 ? 4 : run >= 2 ? 2 : 1;
            tokens.append({take == 4 ? DateToken::Year4 : take == 2 ? DateToken::Year2 : DateToken::DayOfYear, QString()});
            i += take;
        } else if (lc == QLatin1Char('m') || lc == QLatin1Char('d') || lc == QLatin1Char('h')
                   || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const bool two = run >= 2;
            DateToken::Kind k;
            switch (lc.unicode()) {
            case 'm': k = two ? DateToken::Month2 : DateToken::Month1; break;
            case 'd': k = two ? DateToken::Day2 : DateToken::Day1; break;
            case 'h': k = two ? DateToken::Hour2 : DateToken::Hour1; break;
            case 'n': k = two ? DateToken::Minute2 : DateToken::Minute1; break;
            default: k = two ? DateToken::Second2 : DateToken::Second1; break;
            }
            tokens.append({k, QString()});
            i += two ? 2 : 1;
        } else {
            addLiteral(c);
            ++i;
        }
    }
    // "m" / "mm" right after an hour or right before a second is the minute.
    auto neighbour = [&tokens](qsizetype from, int step) -> DateToken::Kind {
        // Literals such as ":" are stepped over, so the nearest real part decides. Literal as the
        // result means there is none on that side.
        for (qsizetype j = from + step; j >= 0 && j < tokens.size(); j += step) {
            if (tokens[j].kind != DateToken::Literal)
                return tokens[j].kind;
        }
        return DateToken::Literal;
    };
    // This needs the complete list, since the part after the month matters too. In "yyyy-mm-dd
    // hh:mm" the first "mm" stands between year and day and stays a month; the second follows an
    // hour and becomes minutes.
    for (qsizetype j = 0; j < tokens.size(); ++j) {
        DateToken &t = tokens[j];
        if (t.kind != DateToken::Month1 && t.kind != DateToken::Month2)
            continue;
        const DateToken::Kind before = neighbour(j, -1);
        const DateToken::Kind after = neighbour(j, 1);
        if (before == DateToken::Hour1 || before == DateToken::Hour2 || after == DateToken::Second1
            || after == DateToken::Second2)
            t.kind = t.kind == DateToken::Month1 ? DateToken::Minute1 : DateToken::Minute2;
    }
    return tokens;
}

bool hasDateTokens(const QString &format)
{
    // Goes through the tokenizer so that quoted or escaped letters do not count as date parts.
    for (const DateToken &t : tokenizeDateFormat(format)) {
        if (t.kind != DateToken::Literal)
            return true;
    }
    return false;
}

bool hasDigitPlaceholders(const QString &format)
{
    // Reads the format as one piece, which is enough here: a ';' becomes a literal and the
    // placeholders of later sections are still found.
    for (const NumberElement &e : parseNumberSection(format).elements) {
        if (e.kind == NumberElement::Zero || e.kind == NumberElement::Hash)
            return true;
    }
    return false;
}

QString formatDateTokens(const QDateTime &dt, const QString &format)
{
    const QList<DateToken> tokens = tokenizeDateFormat(format);
    // An AM / PM mark anywhere in the format changes the hours, even those written before it, so
    // it has to be looked for before any output.
    bool twelveHour = false;
    for (const DateToken &t : tokens)
        twelveHour = twelveHour || t.kind == DateToken::AmPm;
    const QDate d = dt.date();
    const QTime t = dt.time();
    int hour = t.hour();
    if (twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    auto two = [](int v) { return QString::asprintf("%02d", v); };
    QString out;
    for (const DateToken &tok : tokens) {
        switch (tok.kind) {
        case DateToken::Literal: out += tok.text; break;
        case DateToken::Year4: out += QString::asprintf("%04d", d.year()); break;
        case DateToken::Year2: out += two(d.year() % 100); break;
        case DateToken::DayOfYear: out += QString::number(d.dayOfYear()); break;
        case DateToken::Month1: out += QString::number(d.month()); break;
        case DateToken::Month2: out += two(d.month()); break;
        case DateToken::Day1: out += QString::number(d.day()); break;
        case DateToken::Day2: out += two(d.day()); break;
        case DateToken::Hour1: out += QString::number(hour); break;
        case DateToken::Hour2: out += two(hour); break;
        case DateToken::Minute1: out += QString::number(t.minute()); break;
        case DateToken::Minute2: out += two(t.minute()); break;
        case DateToken::Second1: out += QString::number(t.second()); break;
        case DateToken::Second2: out += two(t.second()); break;
        case DateToken::AmPm: {
            // Uses the full 24-hour value, because hour may already have been reduced to 1..12.
            const bool pm = t.hour() >= 12;
            if (tok.text.size() == 5) // AM/PM in the case written
                out += pm ? tok.text.mid(3, 2) : tok.text.left(2);
            else // A/P
                out += pm ? tok.text.mid(2, 1) : tok.text.left(1);
            break;
        }
        }
    }
    return out;
}

enum class NamedFormat { None, GeneralDate, LongDate, ShortDate, LongTime, ShortTime, GeneralNumber,
                         Fixed, Standard, Percent };

NamedFormat namedFormat(const QString &format)
{
    static const struct { const char *name; NamedFormat kind; } names[] = {
        {"General Date", NamedFormat::GeneralDate}, {"Long Date", NamedFormat::LongDate},
        {"Short Date", NamedFormat::ShortDate},     {"Long Time", NamedFormat::LongTime},
        {"Short Time", NamedFormat::ShortTime},     {"General Number", NamedFormat::GeneralNumber},
        {"Fixed", NamedFormat::Fixed},              {"Standard", NamedFormat::Standard},
        {"Percent", NamedFormat::Percent},
    };
    // Names are looked up before the format is read as a pattern; "Standard", for one, contains
    // letters that would otherwise count as date parts.
    const QString f = format.trimmed();
    for (const auto &n : names) {
        if (f.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.kind;
    }
    return NamedFormat::None;
}

} // namespace

namespace vb {

bool parseDate(const QString &text, QDateTime *out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;

    QDate date;
    QTime time(0, 0);
    qsizetype pos = 0;
    bool isoForm = false;
    if (parseDatePart(s, pos, &date, &isoForm)) {
        if (pos < s.size()) {
            const qsizetype afterDate = pos;
            // The T is accepted only after the dash form. After either separator a time must
            // follow, or the whole text fails.
            if (isoForm && (s.at(pos) == QLatin1Char('T') || s.at(pos) == QLatin1Char('t')))
                ++pos;
            else
                skipBlanks(s, pos);
            // Date and time need a separator, except after 日 where none is written.
            if (pos == afterDate && s.at(afterDate - 1) != QChar(0x65E5))
                return false;
            if (!parseTimePart(s, pos, &time))
                return false;
        }
    } else {
        // The failed date attempt may have read the 8 of "8:30", so the time is read again from
        // the start. A time alone is placed on day 0.
        date = kZeroDate;
        if (!parseTimePart(s, 0, &time))
            return false;
    }
    // A null out is allowed: IsDate passes one when it only wants the answer.
    if (out)
        *out = QDateTime(date, time);
    return true;
}

bool writeStorageText(const QDateTime &value, char16_t *out)
{
    // Both refusals come before the first write, so out is untouched when the result is false.
    if (!value.isValid())
        return false;
    // One look at the calendar for the three parts: every date of a sheet or a record passes here.
    int y = 0, m = 0, day = 0;
    value.date().getDate(&y, &m, &day);
    if (y < 0 || y > 9999)
        return false;
    const QTime t = value.time();
    // Writes a fixed width from the right, with zeros in front: put(5, 2, 3) stores "03". On
    // success exactly 19 characters are filled, with no terminator, so the caller's buffer must
    // hold at least that many.
    const auto put = [out](int at, int digits, int number) {
        for (int i = at + digits - 1; i >= at; --i, number /= 10)
            out[i] = char16_t(u'0' + number % 10);
    };
    put(0, 4, y);
    out[4] = u'-';
    put(5, 2, m);
    out[7] = u'-';
    put(8, 2, day);
    out[10] = u' ';
    put(11, 2, t.hour());
    out[13] = u':';
    put(14, 2, t.minute());
    out[16] = u':';
    // Milliseconds are dropped, not rounded.
    put(17, 2, t.second());
    return true;
}

QString dateToStorageText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // Room for exactly the 19 characters, which is why the length is passed along when the QString
    // is made.
    char16_t text[19];
    if (writeStorageText(value, text))
        return QString(reinterpret_cast<const QChar *>(text), 19);
    // Reached for years outside 0..9999, whose text need not be 19 characters long.
    const QDate d = value.date();
    const QTime t = value.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString LTrim(const QString &text)
{
    // Only the plain space is removed; tabs, line breaks and wide spaces stay, unlike with
    // QString::trimmed.
    qsizetype from = 0;
    while (from < text.size() && text.at(from) == QLatin1Char(' '))
        ++from;
    return text.mid(from);
}

QString RTrim(const QString &text)
{
    qsizetype to = text.size();
    while (to > 0 && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.left(to);
}

QString Trim(const QString &text)
{
    return RTrim(LTrim(text));
}

bool IsIntegerVariant(const QVariant &value)
{
    // Bool is not in the list, so a caller that wants it as a number has to test for it
    // separately.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsNumberVariant(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float || IsIntegerVariant(value);
}

bool IsNumeric(const QVariant &value)
{
    if (isNullValue(value))
        return false;
    if (isNumberType(value))
        return true;
    // Dates are not numeric here although CDbl converts them.
    if (!isTextType(value))
        return false;
    double d = 0;
    // Both a decimal text beyond the range of a double and a "&H" text beyond 32 bits throw, and
    // the answer for both is false.
    try {
        return parseNumberText(value.toString(), &d);
    } catch (const TrappedError &) {
        return false; // a number too large for a Double is no number
    }
}

double Val(const QString &text)
{
    // Blanks, tabs and line feeds are skipped anywhere in the text: Val("1 2") is 12.
    QString s;
    // Reads as much of the front as makes a number and ignores the rest, so "12 kg" is 12 and
    // "abc" is 0. A number too large still throws.
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s += c;
    }
    qsizetype pos = 0;
    if (s.startsWith(QLatin1Char('&'))) {
        double v = 0;
        // Text without a valid digit after the "&" counts as 0.
        return parseRadixText(s, pos, &v, false) ? v : 0.0;
    }
    std::string ascii;
    if (pos < s.size() && (s.at(pos) == QLatin1Char('+') || s.at(pos) == QLatin1Char('-'))) {
        if (s.at(pos) == QLatin1Char('-'))
            ascii += '-';
        ++pos;
    }
    ascii += '0'; // so "-.5" and "." still read
    int digits = 0;
    // Unlike in parseNumberText a comma ends the number: Val("1,234") is 1.
    while (pos < s.size() && isAsciiDigit(s.at(pos))) {
        ascii += char(s.at(pos++).unicode());
        ++digits;
    }
    if (pos < s.size() && s.at(pos) == QLatin1Char('.')) {
        ascii += '.';
        ++pos;
        while (pos < s.size() && isAsciiDigit(s.at(pos))) {
            ascii += char(s.at(pos++).unicode());
            ++digits;
        }
    }
    if (digits > 0 && pos + 1 < s.size() && QStringLiteral("eEdD").contains(s.at(pos))) {
        qsizetype p = pos + 1;
        // The exponent is gathered apart and added only if it has a digit, so "12e" and "12e+"
        // stay 12, while "1D2" is 100.
        std::string exp = "e";
        if (s.at(p) == QLatin1Char('+') || s.at(p) == QLatin1Char('-'))
            exp += char(s.at(p++).unicode());
        const qsizetype first = p;
        while (p < s.size() && isAsciiDigit(s.at(p)))
            exp += char(s.at(p++).unicode());
        if (p > first)
            ascii += exp;
    }
    return asciiToDouble(ascii);
}

double RoundBankers(double value, int digits)
{
    // The shared roundBankers leaves this check to its callers.
    if (digits < 0)
        throw TrappedError::invalidCall();
    return roundBankers(value, digits);
}

qint16 CInt(const QVariant &value)
{
    const double d = RoundBankers(coerceToNumber(value));
    // The range is tested after rounding: 32767.4 fits, but 32767.5 goes to the even 32768 and
    // overflows. Written as a negated test so that NaN fails as well.
    if (!(d >= -32768.0 && d <= 32767.0))
        throw TrappedError::overflow();
    return qint16(d);
}

qint32 CLng(const QVariant &value)
{
    const double d = RoundBankers(coerceToNumber(value));
    // The limits apply to the rounded number, so -2147483648.5 goes to the even -2147483648 and
    // still fits.
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        throw TrappedError::overflow();
    return qint32(d);
}

bool CBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        // The words are accepted in either case and with blanks around them; other texts must be
        // numbers, where "0" is False and "2" is True.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Asking IsNumeric first turns a number text too large for a double into a type mismatch; CDbl
    // alone would report an overflow.
    if (!IsNumeric(value))
        throw TrappedError::typeMismatch();
    return CDbl(value) != 0.0;
}

double CDbl(const QVariant &value)
{
    return coerceToNumber(value);
}

bool IsDate(const QVariant &value)
{
    if (isNullValue(value))
        return false;
    // A variant can have a date type and still hold an invalid date.
    if (isDateType(value))
        return dateOfType(value).isValid();
    if (isTextType(value))
        return parseDate(value.toString(), nullptr);
    // Plain numbers are not dates here, although CDate accepts them as day numbers.
    return false;
}

QDateTime CDate(const QVariant &value)
{
    if (isNullValue(value))
        throw TrappedError::runtime(94, QStringLiteral("Invalid use of Null"));
    if (isDateType(value)) {
        // An invalid date leaves this branch without a result and reaches the type mismatch at the
        // end, as does a text that is no date.
        const QDateTime dt = dateOfType(value);
        if (dt.isValid())
            return dt;
    } else if (isTextType(value)) {
        QDateTime dt;
        if (parseDate(value.toString(), &dt))
            return dt;
    } else if (isNumberType(value)) {
        // The number is a day number: 1.5 is noon on 1899-12-31. One outside the date range is an
        // overflow, not a mismatch.
        QDateTime dt;
        if (!serialToDate(numberOf(value), &dt))
            throw TrappedError::overflow();
        return dt;
    }
    throw TrappedError::typeMismatch();
}

QString CStr(const QVariant &value)
{
    // Null gives an empty text here, where the number and date conversions throw.
    if (isNullValue(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return formatGeneralNumber(value.toDouble());
    case QMetaType::Float:
        // Seven digits suit single precision: 0.1 held as a float prints as 0.1 and not with the
        // extra digits its double value shows.
        return value.toFloat() == 0 ? QStringLiteral("0") : QString::asprintf("%.7G", double(value.toFloat()));
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
        const QDateTime dt = dateOfType(value);
        const QString text = dateToStorageText(dt);
        // Cuts the fixed storage layout: the time starts at character 11 and the date fills the
        // first 10. A time on day 0 prints alone; midnight on day 0 fails this test and prints as
        // the date 1899-12-30.
        if (dt.date() == kZeroDate && dt.time() != QTime(0, 0))
            return text.mid(11);
        if (dt.time() == QTime(0, 0))
            return text.left(10);
        return text;
    }
    default:
        return value.toString();
    }
}

QString Format(const QVariant &value, const QString &format)
{
    if (isNullValue(value))
        return QString();
    if (format.isEmpty())
        return CStr(value);

    // At most one of the two is filled, and that choice decides which half below runs.
    QString dateFormat;
    QString numberFormat;
    switch (namedFormat(format)) {
    // "<general>" is a marker compared for further down and never used as a pattern.
    case NamedFormat::GeneralDate: dateFormat = QStringLiteral("<general>"); break;
    // The signs are quoted so that the tokenizer copies them, and the single m and d print without
    // leading zeros.
    case NamedFormat::LongDate: dateFormat = QStringLiteral("yyyy\"\u5e74\"m\"\u6708\"d\"\u65e5\""); break;
    case NamedFormat::ShortDate: dateFormat = QStringLiteral("yyyy-mm-dd"); break;
    case NamedFormat::LongTime: dateFormat = QStringLiteral("hh:nn:ss"); break;
    case NamedFormat::ShortTime: dateFormat = QStringLiteral("hh:nn"); break;
    case NamedFormat::GeneralNumber: numberFormat = QStringLiteral("<general>"); break;
    case NamedFormat::Fixed: numberFormat = QStringLiteral("0.00"); break;
    case NamedFormat::Standard: numberFormat = QStringLiteral("#,##0.00"); break;
    case NamedFormat::Percent: numberFormat = QStringLiteral("0.00%"); break;
    case NamedFormat::None:
        // Digit placeholders are looked for first, so a format that also contains date letters is
        // still a number format.
        if (hasDigitPlaceholders(format))
            numberFormat = format;
        else if (hasDateTokens(format))
            dateFormat = format;
        break;
    }

    if (!dateFormat.isEmpty()) {
        QDateTime dt;
        if (isDateType(value)) {
            dt = dateOfType(value);
        } else if (isTextType(value)) {
            // Text that is no date comes back unchanged, even if it would read as a number.
            if (!parseDate(value.toString(), &dt))
                return value.toString();
        } else if (!isNumberType(value) || !serialToDate(numberOf(value), &dt)) {
            // Covers numbers outside the date range too, so Format shows them plainly where CDate
            // would throw.
            return CStr(value);
        }
        if (dateFormat == QLatin1String("<general>"))
            return CStr(dt);
        return formatDateTokens(dt, dateFormat);
    }

    if (!numberFormat.isEmpty()) {
        // Number texts are formatted like numbers, so "1234.5" with "#,##0.00" gives "1,234.50",
        // and a date is formatted as its day number. A number text too large for a double throws
        // here.
        double number = 0;
        if (isNumberType(value))
            number = numberOf(value);
        else if (isDateType(value))
            number = dateToSerial(dateOfType(value));
        else if (!isTextType(value) || !parseNumberText(value.toString(), &number))
            return CStr(value);
        if (numberFormat == QLatin1String("<general>"))
            return formatGeneralNumber(number);
        return formatNumber(number, numberFormat);
    }
    return CStr(value);
}

} // namespace vb
