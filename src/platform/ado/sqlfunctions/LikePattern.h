#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace ado::sqlfunctions {

// A LIKE pattern as the program writes it, in the file database's and in T-SQL's wildcards:
//   * and %      any run of characters, none included
//   ? and _      any one character
//   #            one digit 0-9
//   [abc] [a-z]  one character of the set; [!...] or [^...] one outside it. Inside the brackets
//                the wildcards stand for themselves ([*] is a star); "-" first or last does too.
//   [ that is never closed, and any other character, stand for themselves.
// Letters match without regard to case.
class LikePattern
{
public:
    explicit LikePattern(QStringView pattern);

    bool matches(QStringView text) const;

private:
    struct Element
    {
        enum class Kind { AnyRun, AnyOne, Digit, Set, Char };

        explicit Element(Kind k, char32_t c = 0) : kind(k), ch(c) {}

        Kind kind;
        char32_t ch;                                        // Char
        bool negated = false;                               // Set
        std::vector<std::pair<char32_t, char32_t>> ranges; // Set: each a..b, one character as a..a
    };

    static bool matchesOne(const Element &element, char32_t ch);

    std::vector<Element> m_elements;
};

} // namespace ado::sqlfunctions
