#include "common/Str2pingyin_cls.h"

#include "common/AnsiCode.h"

namespace {

struct InitialRange
{
    qint16 firstCode; // GBK code of the range's first character, as a signed 16-bit number
    char letter;
};

// From Z down to A; each range runs up to the code before the next higher range.
constexpr InitialRange kRanges[] = {
    {-11055, 'Z'}, {-11847, 'Y'}, {-12556, 'X'}, {-12838, 'W'}, {-13318, 'T'}, {-14090, 'S'},
    {-14149, 'R'}, {-14630, 'Q'}, {-14914, 'P'}, {-14922, 'O'}, {-15165, 'N'}, {-15640, 'M'},
    {-16212, 'L'}, {-16474, 'K'}, {-17417, 'J'}, {-17922, 'H'}, {-18239, 'G'}, {-18526, 'F'},
    {-18710, 'E'}, {-19218, 'D'}, {-19775, 'C'}, {-20283, 'B'}, {-20319, 'A'},
};
constexpr qint16 kLastCode = -10247; // 0xD7F9, the last character of the first level

QChar initialOf(QChar c)
{
    const qint16 code = ansiCode(c);
    if (code >= 0)
        return c;
    if (code <= kLastCode) {
        for (const InitialRange &range : kRanges) {
            if (code >= range.firstCode)
                return QLatin1Char(range.letter);
        }
    }
    return QLatin1Char('n');
}

} // namespace

QString Str2pingyin_cls::GetTextFirstLetter(const QString &strText) const
{
    QString initials;
    initials.reserve(strText.size());
    for (QChar c : strText)
        initials += initialOf(c);
    return initials;
}
