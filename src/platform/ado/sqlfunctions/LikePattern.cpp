#include "platform/ado/sqlfunctions/LikePattern.h"

#include <QChar>
#include <QList>

#include <limits>

namespace ado::sqlfunctions {

namespace {

std::vector<char32_t> folded(QStringView text)
{
    std::vector<char32_t> out;
    out.reserve(size_t(text.size()));
    for (char32_t ch : text.toUcs4())
        out.push_back(QChar::toCaseFolded(ch));
    return out;
}

} // namespace

LikePattern::LikePattern(QStringView pattern)
{
    const std::vector<char32_t> p = folded(pattern);
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t ch = p[i];
        if (ch == U'*' || ch == U'%') {
            // A run of them is one.
            if (m_elements.empty() || m_elements.back().kind != Element::Kind::AnyRun)
                m_elements.emplace_back(Element::Kind::AnyRun);
        } else if (ch == U'?' || ch == U'_') {
            m_elements.emplace_back(Element::Kind::AnyOne);
        } else if (ch == U'#') {
            m_elements.emplace_back(Element::Kind::Digit);
        } else if (ch == U'[') {
            size_t first = i + 1;
            Element set(Element::Kind::Set);
            // "!" or "^" negates only when a member follows: "[!]" is a set of "!".
            if (first + 1 < p.size() && (p[first] == U'!' || p[first] == U'^') && p[first + 1] != U']') {
                set.negated = true;
                ++first;
            }
            size_t close = first;
            while (close < p.size() && p[close] != U']')
                ++close;
            if (close == p.size()) {
                m_elements.emplace_back(Element::Kind::Char, ch);
                continue;
            }
            for (size_t k = first; k < close; ++k) {
                if (k + 2 < close && p[k + 1] == U'-') {
                    set.ranges.emplace_back(p[k], p[k + 2]);
                    k += 2;
                } else {
                    set.ranges.emplace_back(p[k], p[k]);
                }
            }
            // "[]" matches no character: it stands for nothing at all.
            if (!set.ranges.empty())
                m_elements.push_back(std::move(set));
            i = close;
        } else {
            m_elements.emplace_back(Element::Kind::Char, ch);
        }
    }
}

bool LikePattern::matchesOne(const Element &element, char32_t ch)
{
    switch (element.kind) {
    case Element::Kind::AnyOne:
        return true;
    case Element::Kind::Digit:
        return ch >= U'0' && ch <= U'9';
    case Element::Kind::Char:
        return ch == element.ch;
    case Element::Kind::Set: {
        bool in = false;
        for (const auto &[low, high] : element.ranges)
            in = in || (ch >= low && ch <= high);
        return in != element.negated;
    }
    case Element::Kind::AnyRun:
        break;
    }
    return false;
}

bool LikePattern::matches(QStringView text) const
{
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    // Greedy, going back to the last run whenever a character fails: no run is tried twice at the
    // same place, so the work stays within text length times pattern length.
    const std::vector<char32_t> s = folded(text);
    size_t si = 0;
    size_t pi = 0;
    size_t runAt = kNone; // the element after the last run met
    size_t runFrom = 0;      // where the text after that run was tried
    while (si < s.size()) {
        if (pi < m_elements.size() && m_elements[pi].kind == Element::Kind::AnyRun) {
            runAt = ++pi;
            runFrom = si;
        } else if (pi < m_elements.size() && matchesOne(m_elements[pi], s[si])) {
            ++pi;
            ++si;
        } else if (runAt != kNone) {
            pi = runAt;
            si = ++runFrom;
        } else {
            return false;
        }
    }
    while (pi < m_elements.size() && m_elements[pi].kind == Element::Kind::AnyRun)
        ++pi;
    return pi == m_elements.size();
}

} // namespace ado::sqlfunctions
