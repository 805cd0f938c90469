/*
 * Turns typed text into a Reading, choosing the path by the field's type code: blank text first,
 * then dates, numbers and length-limited text, while other types pass through unchanged. A refusal
 * leaves the value null and carries a message built from the field's caption. Nothing is kept
 * between calls, so they may come in any order.
 */
#include "ledger/TypedInput.h"

#include "core/VbValue.h"
#include "core/WrittenDate.h"
#include "ledger/TField.h"

#include <cmath>
#include <limits>

namespace {

// Counted in QString's UTF-16 units, so a character outside the basic plane takes two.
constexpr qsizetype kMaxTextLength = 255;

TypedInput::Reading accepted(const QVariant &value)
{
    return {TypedInput::Outcome::Value, value, QString()};
}

TypedInput::Reading refused(TypedInput::Outcome outcome, const QString &message)
{
    return {outcome, QVariant(), message};
}

} // namespace

bool TypedInput::readDate(const QString &text, QDateTime *out)
{
    return parseWrittenDate(text, out);
}

TypedInput::Reading TypedInput::read(const TField &field, const QString &text)
{
    const QString s = text.trimmed();
    // Tested before the type, so blanks in a date or number column give the default Reading,
    // outcome Empty, rather than a refusal.
    if (s.isEmpty())
        return Reading();
    const qint16 type = field.Type_int();
    if (type == -5) {
        QDateTime date;
        if (!readDate(s, &date))
            return refused(Outcome::NotADate, notADateMessage(field.cViewName_str()));
        return accepted(date);
    }
    if (isNumberType(type)) {
        if (!vb::IsNumeric(s))
            return refused(Outcome::NotANumber, notANumberMessage(field.cViewName_str()));
        const double number = vb::CDbl(s);
        if (type == -1)
            return accepted(number);
        // An integer column holds whole numbers only: a fraction would be stored rounded. A whole
        // number beyond the column's 32 bits is told as such, not as a text that is no number.
        if (number != std::trunc(number))
            return refused(Outcome::NotANumber, notANumberMessage(field.cViewName_str()));
        // Compared as double, which holds both limits exactly, because converting an out-of-range
        // double to qint32 is undefined: 2147483647 passes, 2147483648 is refused.
        if (number < double(std::numeric_limits<qint32>::min()) || number > double(std::numeric_limits<qint32>::max()))
            return refused(Outcome::OutOfRange, outOfRangeMessage(field.cViewName_str(), s));
        return accepted(qint32(number));
    }
    // The untrimmed text is measured and returned: 255 units pass, 256 are refused.
    if (type == -2 && text.size() > kMaxTextLength)
        return refused(Outcome::TooLong, tooLongMessage(field.cViewName_str()));
    return accepted(text);
}

QString TypedInput::notADateMessage(const QString &caption)
{
    return QStringLiteral("栏目[") + caption + QStringLiteral("]输入的应该为日期格式,如[2006-08-08]");
}

QString TypedInput::notANumberMessage(const QString &caption)
{
    return QStringLiteral("栏目[") + caption + QStringLiteral("]必须输入数字格式:[0-9],如 1234");
}

QString TypedInput::tooLongMessage(const QString &caption)
{
    return QStringLiteral("栏目[") + caption + QStringLiteral("]输入的文字超过预计长度[255],请减少文字再尝试");
}

QString TypedInput::outOfRangeMessage(const QString &caption, const QString &typed)
{
    return QStringLiteral("栏目[") + caption + QStringLiteral("]的值[") + typed + QStringLiteral("]超出整数范围");
}
