// Cell references of forms: the whole reference is read, other texts give no position.

#include "core/CellRefRC.h"

#include <gtest/gtest.h>

TEST(CellRefRC, ReadsTheWholeReferenceOnly)
{
    // The refused rows differ from a valid reference in one detail: small letters, a missing
    // number, a blank, row 0, trailing text or a row too large for qint32.
    const struct
    {
        const char *text;
        bool read;
        qint32 row;
        qint32 col;
    } cases[] = {
        {"R3C4", true, 3, 4},     {"R3C12", true, 3, 12},  {"R123C4", true, 123, 4}, {"R10C200", true, 10, 200},
        {"r3c4", false, 0, 0},    {"R3c4", false, 0, 0},   {"R3C", false, 0, 0},      {"RC4", false, 0, 0},
        {" R3C4", false, 0, 0},   {"R3C4 ", false, 0, 0},  {"R3 C4", false, 0, 0},    {"R0C4", false, 0, 0},
        {"R3C4X", false, 0, 0},   {"", false, 0, 0},       {"R99999999999C1", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Both start at 0, so a refused text that still wrote a partial result, such as row 3 from
        // R3C4X, fails the comparison below.
        qint32 row = 0;
        qint32 col = 0;
        EXPECT_EQ(ParseCellRefRC(QString::fromLatin1(c.text), &row, &col), c.read);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
    EXPECT_EQ(CellRefText(3, 12), "R3C12");
    qint32 row = 0;
    qint32 col = 0;
    // Building and reading must agree on the order, row before column.
    EXPECT_TRUE(ParseCellRefRC(CellRefText(123, 4), &row, &col));
    EXPECT_EQ(row, 123);
    EXPECT_EQ(col, 4);
}
