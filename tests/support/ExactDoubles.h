#pragma once

#include <QList>

// Doubles that 16 significant digits do not give back (each needs 17), for the tests that a number
// leaves and comes back as the same double.
struct ExactDouble
{
    const char *name;
    double value;
};

inline const QList<ExactDouble> &doublesNeeding17Digits()
{
    static const QList<ExactDouble> values = {
        {"0.1 + 0.2", 0.1 + 0.2},
        {"negative", -(0.1 + 0.2)},
        {"one and the least step above", 1.0000000000000002},
        {"a price times 100", 434.99999999999994},
        {"seven digits before the point", 1234567.8901234567},
        {"beyond the exact integers", 12345678901234568.0},
        {"the smallest normal", 2.2250738585072014e-308},
        {"the largest", 1.7976931348623157e308},
    };
    return values;
}
