// Conversions between typed texts and typed values, base 36 and column letters.

#include "common/PublicFunction_Bas.h"

#include "common/AnsiCode.h"
#include "core/VbValue.h"

#include <QDateTime>
#include <cmath>

namespace PublicFunction_Bas {

namespace {

// Compared untrimmed: "true" passes, " 1" does not.
bool isFlagText(const QString &text)
{
    return text == QLatin1String("1") || text.toUpper() == QLatin1String("TRUE");
}

// The shared rule of ConvertTextToTyped and ConvertTextByKind.
enum class Target { Text, Number, Flag, Date };

// A text that does not convert yields the caller's default just as it was passed, whatever its
// type; without one the result is a qint16 0, false or 1900-1-1. Target::Text returns the text
// itself and ignores the default.
QVariant convert(const QString &text, Target target, const std::optional<QVariant> &defaultValue)
{
    switch (target) {
    case Target::Number:
        if (vb::IsNumeric(text))
            return vb::CDbl(text);
        return defaultValue ? *defaultValue : QVariant::fromValue(qint16(0));
    case Target::Flag:
        // Every other text, "0" and "" included, takes the default.
        if (isFlagText(text))
            return true;
        return defaultValue ? *defaultValue : QVariant(false);
    case Target::Date:
        if (vb::IsDate(text))
            return vb::CDate(text);
        return defaultValue ? *defaultValue : QVariant(vb::CDate(QStringLiteral("1900-1-1")));
    case Target::Text:
        break;
    }
    return text;
}

QString stripBrackets(QString part)
{
    part = part.trimmed();
    // Brackets go wherever they stand, not just at the ends. Trimming came first, so blanks inside
    // them stay: "[ a ]" gives " a ".
    part.remove(QLatin1Char(']'));
    part.remove(QLatin1Char('['));
    return part;
}

} // namespace

// Codes not listed return the text unchanged, with the default unused.
QVariant ConvertTextToTyped(const QString &text, qint32 typeCode, const std::optional<QVariant> &defaultValue)
{
    switch (typeCode) {
    case 0: case -1: return convert(text, Target::Number, defaultValue);
    case -7: return convert(text, Target::Flag, defaultValue);
    case -5: return convert(text, Target::Date, defaultValue);
    default: return convert(text, Target::Text, defaultValue);
    }
}

// Same rule as ConvertTextToTyped under a different numbering; the two sets of codes must not be
// mixed.
QVariant ConvertTextByKind(const QString &text, qint32 kind, const std::optional<QVariant> &defaultValue)
{
    switch (kind) {
    case 3: return convert(text, Target::Number, defaultValue);
    case 4: return convert(text, Target::Flag, defaultValue);
    case 1: return convert(text, Target::Date, defaultValue);
    default: return convert(text, Target::Text, defaultValue);
    }
}

QVariant NzValue(const QVariant &value, const QVariant &defaultValue, bool emptyToo)
{
    const QVariant result = value.isNull() ? defaultValue : value;
    // Tests the result, so an empty default that has just replaced a null is simply returned
    // again.
    if (emptyToo && result.typeId() == QMetaType::QString && result.toString().isEmpty())
        return defaultValue;
    return result;
}

QString NowStamp()
{
    // Local time at a fixed 14 digits, year first, so stamps compare as text in the order of the
    // times they show.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool IsYes(const QString &text)
{
    return text == QStringLiteral("是") || text == QLatin1String("1");
}

QString GetTablePart(const QString &fullName)
{
    // The first dot divides: "[a].[b].[c]" gives "a" here and "b.c" in GetFieldPart. Without a dot
    // both return the whole name.
    const qsizetype dot = fullName.indexOf(QLatin1Char('.'));
    return stripBrackets(dot < 0 ? fullName : fullName.left(dot));
}

QString GetFieldPart(const QString &fullName)
{
    const qsizetype dot = fullName.indexOf(QLatin1Char('.'));
    return stripBrackets(dot < 0 ? fullName : fullName.mid(dot + 1));
}

QString BinToHexDigit(const QString &bits)
{
    if (bits.size() != 4)
        return QString();
    int value = 0;
    for (QChar c : bits) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return QString();
        // Highest bit first: "1010" runs 1, 2, 5, 10 and ends as "A".
        value = value * 2 + (c == QLatin1Char('1'));
    }
    return QString(Base36Digit(value));
}

QChar Base36Digit(qint32 value)
{
    // The range is not checked; callers pass 0 to 35.
    if (value < 10)
        return QChar(u'0' + value);
    return QChar(u'A' + value - 10);
}

qint32 Base36DigitValue(QChar digit)
{
    if (vb::IsNumeric(QString(digit)))
        return digit.unicode() - u'0';
    // Meant for capitals: Z gives 90 - 65 + 10 = 35.
    return ansiCode(digit) - u'A' + 10;
}

QString ToBase36(qint32 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    // Lowest digit first, hence prepend: 71 gives Z (35), then 1, so "1Z". A negative value never
    // enters the loop and gives an empty text.
    for (; value > 0; value /= 36)
        digits.prepend(Base36Digit(value % 36));
    return digits;
}

qint32 FromBase36(const QString &text)
{
    qint32 value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Summed as double, so a large term cannot wrap before vb::CLng receives it. "1Z" adds 1 *
        // 36, then 35, for 71.
        const double step = double(value) + Base36DigitValue(text.at(i)) * std::pow(36.0, double(text.size() - 1 - i));
        value = vb::CLng(step);
    }
    return value;
}

QString NumberToLetters(qint16 column)
{
    QString letters;
    // These letters have no zero, hence n - 1 at both places: 28 gives B (27 % 26 = 1), then A, so
    // "AB". Zero or less gives an empty text.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString ReplaceSpecialChars(const QString &text)
{
    static const QString special = QStringLiteral(",'-=+&!@`~#$%^&*()/<>.\uFF0E\uFF07\uFF0D\uFF3F ");
    QString result = text;
    // One character for one, so the length stays, but different texts can meet: "a.b" and "a-b"
    // both become "aHb".
    for (QChar &c : result) {
        if (special.contains(c))
            c = QLatin1Char('H');
    }
    return result;
}

qint32 SplitTrailingNumber(const QString &text, QString &prefix)
{
    // Starting from the left finds the longest numeric tail: "A007" gives prefix "A" and 8, the
    // leading zeros being lost.
    for (qsizetype start = 0; start < text.size(); ++start) {
        const QString tail = text.mid(start);
        // At most nine characters count as the number, so "1234567890" splits into "1" and
        // 234567891.
        if (tail.size() >= 10 || !vb::IsNumeric(tail))
            continue;
        const qint32 next = vb::CLng(vb::CDbl(tail)) + 1;
        // A tail of -1 would give 0; the whole text then becomes the prefix, with number 1.
        if (next == 0)
            break;
        prefix = text.left(start);
        return next;
    }
    prefix = text;
    return 1;
}

QList<QVariantList> TransposeArray(const QList<QVariantList> &array)
{
    const qsizetype columns = array.isEmpty() ? 0 : array.first().size();
    // Built at full size first, because the loop writes by index. The first row sets the column
    // count, and a row of another length throws.
    QList<QVariantList> result(columns, QVariantList(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array.at(i).size() != columns)
            throw TrappedError::subscriptOutOfRange();
        for (qsizetype j = 0; j < columns; ++j)
            result[j][i] = array.at(i).at(j);
    }
    return result;
}

int StoredWindowSize(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1 || value > 1e7)
        return 0;
    return int(std::lround(value));
}

} // namespace PublicFunction_Bas
