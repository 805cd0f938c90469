/*
 * Reads and changes rights kept as strings of digits, one per index from 1, and holds the list of
 * named rights. SetPowTen works on packed text, where 4 base-36 characters hold 6 digits, while
 * GetPowTen and CheckPow take one character per index. SetPowTen and GetPowTen remember a text
 * passed to them in PowStr and use the remembered one when given none.
 */
#include "rights/PowerS_Cls.h"

namespace {

// Four characters are enough for six digits: 999999 is LFLR.
constexpr int kGroupWidth = 4;  // base-36 characters of one group
constexpr int kGroupDigits = 6; // indices (decimal digits) one group holds

qint64 fromBase36(const QString &group)
{
    qint64 number = 0;
    for (const QChar c : group) {
        const int digit = c.isDigit() ? c.digitValue() : (c.isLetter() ? c.toUpper().unicode() - 'A' + 10 : 0);
        // A character that is no base-36 digit counts as 0 but still takes up its place.
        number = number * 36 + (digit >= 0 && digit < 36 ? digit : 0);
    }
    return number;
}

QString toBase36(qint64 number)
{
    return QString::number(number, 36).toUpper().rightJustified(kGroupWidth, QLatin1Char('0'));
}

// The digit at the index (from 1) of the text, or -1 when there is none.
int digitAt(qint16 index, const QString &text)
{
    if (index < 1 || text.size() < index)
        return -1;
    const QChar c = text.at(index - 1);
    // Other characters read as 0, so that -1 is left to mean that the text has no such index.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.digitValue() : 0;
}

} // namespace

// Index 8 of "00000000" set to "1" is position 1 of group 1: 000000 becomes 010000, which packs to
// 07PS, giving "000007PS". The changed text is returned and not kept in PowStr, so a caller making
// several changes passes each result into the next call. The value must be a single decimal digit,
// or the digits after it shift.
QString PowerS_Cls::SetPowTen(qint16 index, const QString &text, const QString &value)
{
    if (!text.isEmpty())
        PowStr = text;
    if (PowStr.isEmpty() || index < 1)
        return QString();
    const int group = (index - 1) / kGroupDigits;
    const int position = (index - 1) % kGroupDigits;
    const QString before = PowStr.left(group * kGroupWidth);
    const QString current = PowStr.mid(group * kGroupWidth, kGroupWidth);
    const QString after = PowStr.mid((group + 1) * kGroupWidth);

    // Six decimal digits; a longer number keeps its last six.
    QString digits = QString::number(fromBase36(current)).rightJustified(kGroupDigits, QLatin1Char('0'));
    digits = digits.right(kGroupDigits);
    digits.replace(position, 1, value);
    return before + toBase36(digits.toLongLong()) + after;
}

qint16 PowerS_Cls::GetPowTen(qint16 index, const QString &text)
{
    if (!text.isEmpty())
        PowStr = text;
    return qint16(std::max(0, digitAt(index, PowStr)));
}

bool PowerS_Cls::CheckPow(qint16 index, const QString &text) const
{
    // Unlike GetPowTen this leaves PowStr alone when a text is given. Digits from 1 to 9 count as
    // granted; 0 and a missing index do not.
    return digitAt(index, text.isEmpty() ? PowStr : text) > 0;
}

std::shared_ptr<power_Cls> PowerS_Cls::Add(qint16 index, const QString &caption, const QString &key, qint16 listValue)
{
    auto entry = std::make_shared<power_Cls>();
    entry->setPowIndex(index);
    entry->setPowName(caption);
    entry->PoWList = QString::number(listValue);
    // Without a key, index 12 is filed under "P12".
    m_items.Add(entry, key.isEmpty() ? QStringLiteral("P") + QString::number(index) : key);
    return entry;
}

std::shared_ptr<power_Cls> PowerS_Cls::Item(qint32 position) const
{
    return position >= 1 && position <= m_items.Count() ? m_items.Item(position) : nullptr;
}

std::shared_ptr<power_Cls> PowerS_Cls::Item(const QString &key) const
{
    return m_items.Exists(key) ? m_items.Item(key) : nullptr;
}
