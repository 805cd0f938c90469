#include "DisplayWidth_p.h"

#include <QList>

#include <algorithm>

namespace excel::detail {

namespace {

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F)       // Hangul Jamo
           || (c >= 0x2E80 && c <= 0x303E)    // CJK radicals, punctuation
           || (c >= 0x3041 && c <= 0x33FF)    // kana, CJK compatibility
           || (c >= 0x3400 && c <= 0x4DBF)    // CJK extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // CJK unified ideographs
           || (c >= 0xA000 && c <= 0xA4CF)    // Yi
           || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)    // CJK compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFF60)    // full-width forms
           || (c >= 0xFFE0 && c <= 0xFFE6)    // full-width signs
           || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and beyond
}

} // namespace

double displayWidth(const QString &text)
{
    double widest = 0;
    double line = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (c != U'\r') {
            line += isWide(c) ? 2 : 1;
        }
    }
    return std::max(widest, line);
}

} // namespace excel::detail
