#pragma once

// VB's banker's rounding (Round, CInt, CLng): halves go to the even neighbour, judged on the
// shortest decimal text of the double, so 2.675 rounds to 2.68 at two places (0.5 steps exactly as
// written) rather than by its binary value. Header-only and standard C++ only, so the skinned-widget
// library can share it without linking the program.

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace vb {

// `value` rounded to `digits` places after the point (digits >= 0; callers check).
inline double roundBankers(double value, int digits = 0)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string mantissa; // the significant digits, value = 0.<mantissa> * 10^pointPos
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            mantissa += text[i];
    }
    long pointPos = std::stol(text.substr(e + 1)) + 1;
    const bool negative = std::signbit(value);

    const long keep = pointPos + digits;
    if (keep >= long(mantissa.size()))
        return value;
    if (keep < 0)
        return negative ? -0.0 : 0.0;
    const char first = mantissa[std::size_t(keep)];
    const bool restNonZero = mantissa.find_first_not_of('0', std::size_t(keep) + 1) != std::string::npos;
    const bool lastOdd = keep > 0 && (mantissa[std::size_t(keep) - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
    mantissa.resize(std::size_t(keep));
    if (up) {
        long i = long(mantissa.size()) - 1;
        while (i >= 0 && mantissa[std::size_t(i)] == '9') {
            mantissa[std::size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++mantissa[std::size_t(i)];
        } else {
            mantissa.insert(mantissa.begin(), '1');
            ++pointPos;
        }
    }
    if (mantissa.find_first_not_of('0') == std::string::npos)
        return negative ? -0.0 : 0.0;
    const std::string out = std::string(negative ? "-0." : "0.") + mantissa + 'e' + std::to_string(pointPos);
    double result = 0.0;
    std::from_chars(out.data(), out.data() + out.size(), result);
    return result;
}

} // namespace vb
