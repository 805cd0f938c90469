/*
 * Checks formulas in which "#" stands for the row or column of the cell that holds them, and also
 * when formulas are computed and how their results are shown. The fixture fills a small block of
 * numbers; the tests put formulas beside or below it, or in cells of their own, then change, move
 * or copy cells and compare texts and results. Formulas may read other formulas, so a changed
 * number has to pass through them in order.
 */
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"

#include <gtest/gtest.h>

using namespace spread;

namespace {

// A 5 x 5 sheet: rows 1..3 of columns B..D hold 1..9 row by row; A is a label column.
class SheetOwnRowFormula : public ::testing::Test
{
protected:
    SheetOwnRowFormula()
    {
        m.setMaxCols(6);
        m.setMaxRows(5);
        // Cell C2 gets (2 - 1) * 3 + 3 - 1 = 5. Columns E and F and rows 4 and 5 stay free for
        // formulas.
        for (int r = 1; r <= 3; ++r)
            for (int c = 2; c <= 4; ++c)
                m.setValue(c, r, double((r - 1) * 3 + c - 1));
    }
    SheetModel m;
};

TEST_F(SheetOwnRowFormula, HashStandsForTheFormulasOwnRowOrColumn)
{
    enum Change { None, RowAbove, FileRoundTrip };
    const struct
    {
        const char *name;
        int col, row;
        const char *formula;
        Change change;
        int readCol, readRow; // where the result is read after the change
        // The stored text keeps its blanks and case until a move rewrites its references: "Sum(B#:
        // D# )" then reads "Sum(B#:D# )".
        const char *formulaAfter;
        const char *text;
    } cases[] = {
        {"row sum with blanks", 5, 2, "Sum(B#: D# )", None, 5, 2, "Sum(B#: D# )", "15"},
        {"upper case average", 5, 1, "AVERAGE(B#:D#)", None, 5, 1, "AVERAGE(B#:D#)", "2"},
        {"lower case", 5, 3, "sum( b# : d# )", None, 5, 3, "sum( b# : d# )", "24"},
        {"column sum", 3, 4, "Sum(#1:#3 )", None, 3, 4, "Sum(#1:#3 )", "15"},
        {"column average", 4, 4, "AVERAGE(#1:#3 )", None, 4, 4, "AVERAGE(#1:#3 )", "6"},
        {"single own-row cell", 5, 2, "C#*10", None, 5, 2, "C#*10", "50"},
        {"single own-column cell", 2, 5, "#3+1", None, 2, 5, "#3+1", "8"},
        // A row inserted above: the formula moves to row 3 and reads its new row; the column
        // range moves down with its data.
        {"row formula moved down", 5, 2, "Sum(B#: D# )", RowAbove, 5, 3, "Sum(B#:D# )", "15"},
        {"column formula moved down", 3, 4, "Sum(#1:#3 )", RowAbove, 3, 5, "Sum(#2:#4 )", "15"},
        {"kept by a sheet file", 5, 2, "Sum(B#: D# )", FileRoundTrip, 5, 2, "Sum(B#: D# )", "15"},
    };
    for (const auto &c : cases) {
        SheetModel &sheet = m;
        sheet.setFormula(c.col, c.row, QString::fromUtf8(c.formula));
        SheetModel loaded;
        SheetModel *read = &sheet;
        if (c.change == RowAbove) {
            sheet.insertRowsAt(1, 1);
        } else if (c.change == FileRoundTrip) {
            ASSERT_TRUE(SheetFile::read(SheetFile::write(sheet), &loaded)) << c.name;
            read = &loaded;
        }
        EXPECT_EQ(read->formula(c.readCol, c.readRow), QString::fromUtf8(c.formulaAfter)) << c.name;
        EXPECT_EQ(read->text(c.readCol, c.readRow), QString::fromUtf8(c.text)) << c.name;
        // All cases share one sheet, so the inserted row is taken out again before the formula is
        // cleared at its first place.
        if (c.change == RowAbove) {
            sheet.deleteRows(1, 1);
        }
        sheet.setFormula(c.col, c.row, QString());
        sheet.setValue(c.col, c.row, QVariant());
    }
}

TEST_F(SheetOwnRowFormula, OwnReferencesFollowChangesAndCopies)
{
    m.setFormula(SheetRange(5, 1, 5, 3), QStringLiteral("Sum(B#: D# )"));
    m.setFormula(SheetRange(2, 4, 5, 4), QStringLiteral("Sum(#1:#3 )"));
    EXPECT_EQ(m.text(5, 4), QStringLiteral("45")); // the corner totals the total column
    m.setValue(2, 1, 101.0);
    EXPECT_EQ(m.text(5, 1), QStringLiteral("106"));
    EXPECT_EQ(m.text(2, 4), QStringLiteral("112"));
    EXPECT_EQ(m.text(5, 4), QStringLiteral("145"));
    // A copy keeps "#" and reads the row it lands on.
    m.copyRange(SheetRange(5, 1), 6, 2);
    // One column to the right turns B to D into C to E; E2 is itself a formula, whose 15 enters
    // the sum.
    EXPECT_EQ(m.formula(6, 2), QStringLiteral("Sum(C#:E# )"));
    EXPECT_EQ(m.text(6, 2), QStringLiteral("26")); // 5 + 6 + 15
}

TEST_F(SheetOwnRowFormula, TextsTypedAsNumbersCountInSums)
{
    m.setMaxCols(2);
    m.setMaxRows(4);
    m.setText(1, 1, QStringLiteral("12"));
    m.setText(1, 2, QStringLiteral(" 3.5"));
    m.setText(1, 3, QStringLiteral("abc"));
    m.setFormula(1, 4, QStringLiteral("Sum(A1:A3)"));
    // The type is set after the texts and the formula. Texts that read as numbers, a leading blank
    // included, are stored as numbers from here on; "abc" stays text and adds nothing: 12 + 3.5 =
    // 15.5.
    m.setCellType(SheetRange(1, 1, 1, 3), CellType::Number);
    EXPECT_EQ(m.storedValue(1, 1), QVariant(12.0));
    EXPECT_EQ(m.storedValue(1, 2), QVariant(3.5));
    EXPECT_EQ(m.storedValue(1, 3), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(m.value(1, 4).toDouble(), 15.5);
}

TEST_F(SheetOwnRowFormula, WritesUnderSuspendedUpdatesRecalculateOnce)
{
    m.setMaxRows(1001);
    m.setFormula(6, 1001, QStringLiteral("Sum(#1:#1000 )"));
    m.setFormula(5, 1001, QStringLiteral("F1001+1"));
    const quint64 before = m.formulaEvaluations();
    m.beginUpdate();
    for (int r = 1; r <= 1000; ++r)
        m.setValue(6, r, double(r));
    EXPECT_EQ(m.formulaEvaluations(), before) << "nothing computed while suspended";
    m.endUpdate();
    // One evaluation for each of the two formulas instead of one per write, although E1001 reads
    // F1001. The sum is 1000 * 1001 / 2 = 500500.
    EXPECT_EQ(m.formulaEvaluations(), before + 2);
    EXPECT_EQ(m.text(6, 1001), QStringLiteral("500500"));
    EXPECT_EQ(m.text(5, 1001), QStringLiteral("500501"));
    // Without suspension each write recomputes.
    m.setValue(6, 1, 2.0);
    // The single write evaluates both formulas again, and reading the texts in between adds
    // nothing to the count.
    EXPECT_EQ(m.formulaEvaluations(), before + 4);
}

TEST_F(SheetOwnRowFormula, AFormulaCellReadsAsItsResultInTheCellsFormat)
{
    m.setCellType(SheetRange(5, 1), CellType::Number);
    m.setNumberDecimals(SheetRange(5, 1), 2);
    m.setFormula(5, 1, QStringLiteral("Sum(B#: D# )"));
    EXPECT_EQ(m.text(5, 1), QStringLiteral("6.00"));
    // A new number of decimals changes the shown text without the formula being set again.
    m.setNumberDecimals(SheetRange(5, 1), 0);
    EXPECT_EQ(m.text(5, 1), QStringLiteral("6"));
}

} // namespace
