/*
 * These tests drive the formula engine through SheetModel: a formula goes in as text and is read
 * back as the shown text, the raw value or the stored formula. Columns and rows count from 1,
 * column first, so (2, 1) is B1. Tables of cases cover results, operators and error codes; the
 * later tests set up linked cells and check that edits, inserted, deleted or moved rows and
 * columns, copies and a save and load keep the formulas right. The last test rewrites references
 * in a plain string and needs no sheet.
 */
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetFormula.h"
#include "platform/spread/SheetModel.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>

using namespace spread;

namespace {

class SheetFormulaTest : public ::testing::Test
{
protected:
    // The size matters to the tests: with 8 columns and 20 rows, H20 is the last cell, and I1 and
    // A21 are the nearest references outside the sheet.
    SheetFormulaTest()
    {
        m.setMaxCols(8);
        m.setMaxRows(20);
    }
    // The result of a formula written into H20, as the cell shows it.
    QString shown(const QString &formula)
    {
        // H20 is overwritten by each call, so a test must not keep a cell of its own there or let
        // a formula read it.
        m.setFormula(8, 20, formula);
        return m.text(8, 20);
    }
    // Reads the cell's value instead of its text, so that a result can be compared within a
    // tolerance.
    double number(const QString &formula)
    {
        m.setFormula(8, 20, formula);
        return m.value(8, 20).toDouble();
    }
    // GoogleTest builds a new fixture for each test, so no cell is carried over from one test to
    // the next.
    SheetModel m;
};

TEST_F(SheetFormulaTest, HelpExamplesGiveTheirResults)
{
    // The eight empty cells A1 to A8 must not count in the average: 2 / 1 gives 2, while 2 / 9
    // would not. The number is entered as text and still has to count.
    m.setText(1, 9, QStringLiteral("2")); // A9 for AVERAGE(A1:A9)
    m.setValue(2, 3, -7.5);               // B3 for Abs(B3)
    struct Case
    {
        const char *formula;
        const char *text;
    };
    // Some results depend on a convention. EVEN rounds away from zero, so -2.5 gives -4. MOD takes
    // the sign of the divisor, so -3 and 2 give 1. MODE has a tie between 2 and 5 and gives 2.
    // FIND starts at character 8, past the "n" at 7, but still counts from the start of the text,
    // hence 14. MID stops at the end of the text although 20 characters are asked for.
    const Case cases[] = {
        {"Abs(B3)", "7.5"},
        {"AND(5+3=8, 5+1=6)", "1"},
        {"AVERAGE(A1:A9)", "2"},
        {"AVERAGE(98,72,85)", "85"},
        {"CLEAN(\"\atext\a\")", "text"},
        {"CONCATENATE(\"Gold \", \"Medal\")", "Gold Medal"},
        {"DAY(\"2007-05-01\")", "1"},
        {"DDB(500000,5000,5,1,4)", "400000"},
        {"EVEN(-2.5)", "-4"},
        {"EXACT(\"SPREAD\",\"spread\")", "0"},
        {"FACT(10)", "3628800"},
        {"FIND(\"n\",\"FarPoint Technologies\",8)", "14"},
        {"IF(1<2,\"dogs\",\"cats\")", "dogs"},
        {"SUM(1,60,5,10)", "76"},
        {"MAX(2,15,12,3,7,19,4)", "19"},
        {"MID(\"wind surfing\", 6, 20)", "surfing"},
        {"MIN(2,15,12,3,7,19,4)", "2"},
        {"MOD(-3,2)", "1"},
        {"MODE(1,2,2,3,4,5,5)", "2"},
        {"MONTH(\"2008-02-09\")", "2"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shown(QString::fromUtf8(c.formula)), QString::fromUtf8(c.text)) << c.formula;
    }
    // The yearly rate is 1 - (5000 / 500000)^(1/5), rounded to three decimals: 0.602. The first
    // year has 10 months, so the result is 500000 * 0.602 * 10 / 12 = 250833.33. Without the
    // rounding it would miss the tolerance.
    EXPECT_NEAR(number(QStringLiteral("DB(500000,5000,5,1,10)")), 250833.3333, 0.01);
    // The last argument 1 puts each payment at the start of its period. The payments grow to about
    // 7011.89 and the opening 100 to about 134.89, which have opposite signs here, leaving
    // 6877.00.
    EXPECT_NEAR(number(QStringLiteral("FV(0.005,60,-100,100,1)")), 6877.00, 0.01);
}

TEST_F(SheetFormulaTest, OperatorsFollowPrecedenceAndJoinTexts)
{
    m.setText(1, 1, QStringLiteral("abc"));
    m.setValue(2, 1, 4);
    // Comparisons bind weakest, so 1+1=2 compares 2 with 2, and a true result shows as 1. Function
    // names and references are read in either case, and "$" does not change which cell is read:
    // sum($B$1,b1) is 4 + 4. A result of 1/3 shows 15 significant digits.
    const struct
    {
        const char *formula;
        const char *text;
    } cases[] = {
        {"=1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"2^3^2", "64"},          // left to right
        {"-2^2", "4"},            // unary minus binds tighter
        {"50%*4", "2"},
        {"10-4-3", "3"},
        {"12/4/3", "1"},
        {"1+2&\"x\"", "3x"},      // & below +
        {"1+1=2", "1"},
        {"\"a\"=\"A\"", "1"},     // texts without regard to case
        {"3<>3", "0"},
        {"2<=1", "0"},
        {".5+1E3", "1000.5"},
        {"A1&\"-\"&B1", "abc-4"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"C1+1", "1"},            // empty cell is 0
        {"C1&\"z\"", "z"},        // and "" in text use
        {"sum($B$1,b1)", "8"},
        {"1/3", "0.333333333333333"},
        {"B1*\"2.5\"", "10"},     // numeric text in arithmetic
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shown(QString::fromUtf8(c.formula)), QString::fromUtf8(c.text)) << c.formula;
    }
}

TEST_F(SheetFormulaTest, ErrorsShowTheirCodesAndPassOn)
{
    m.setText(1, 1, QStringLiteral("abc"));
    // B1 holds an error for the cases that pass one on, while A1 holds a text that is not a
    // number. The two must give different codes: A1+1 is a new #VALUE!, B1+1 keeps the #DIV/0! it
    // reads.
    m.setFormula(2, 1, QStringLiteral("=1/0"));
    // A well-formed reference outside the sheet gives #REF!, but ZZZZ1 is not taken as a reference
    // and gives #NAME?. AVERAGE over empty cells has nothing to divide by, and MODE without a
    // repeated number has no answer. IF needs its condition, so an error there passes on, and a
    // missing third argument counts as 0.
    const struct
    {
        const char *formula;
        const char *text;
    } cases[] = {
        {"1/0", "#DIV/0!"},
        {"A1+1", "#VALUE!"},
        {"ZZZZ1", "#NAME?"},
        {"I1", "#REF!"},             // beyond the sheet's 8 columns
        {"A21", "#REF!"},
        {"NOSUCH(1)", "#NAME?"},
        {"1+", "#NAME?"},            // does not parse
        {"FACT(-1)", "#NUM!"},
        {"MODE(1,2,3)", "#N/A"},
        {"AVERAGE(C1:C5)", "#DIV/0!"},
        {"MOD(5,0)", "#DIV/0!"},
        {"MID(\"abc\",0,1)", "#VALUE!"},
        {"FIND(\"z\",\"abc\")", "#VALUE!"},
        {"A1:A3+1", "#VALUE!"},
        // passed on by operators and functions
        {"B1+1", "#DIV/0!"},
        {"-B1", "#DIV/0!"},
        {"B1&\"x\"", "#DIV/0!"},
        {"SUM(B1:B3)", "#DIV/0!"},
        {"ABS(B1)", "#DIV/0!"},
        {"CONCATENATE(\"a\",B1)", "#DIV/0!"},
        {"IF(B1,1,2)", "#DIV/0!"},
        {"IF(1,2,B1)", "2"},         // the branch not taken is not evaluated
        {"IF(0,2)", "0"},
        {"#REF!+1", "#REF!"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shown(QString::fromUtf8(c.formula)), QString::fromUtf8(c.text)) << c.formula;
    }
}

TEST_F(SheetFormulaTest, NoFormulaTextThrowsOrLoops)
{
    // Computed, these two would show 1 and 5001. The check below takes neither, so both the deep
    // nesting and the long chain have to end in an error code.
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral("+1");
    // The numbers here pass the largest double, about 1.8e308, or would keep FACT multiplying for
    // 1e300 steps if it did not stop early.
    const QString texts[] = {QString(), QStringLiteral("="), QStringLiteral("\"open"), QStringLiteral("SUM(1,"),
                             QStringLiteral("$"), QStringLiteral("#"), QStringLiteral("A1:"), QStringLiteral("1e999"),
                             QStringLiteral("FACT(1e300)"), QStringLiteral("10^400"), deep, chain};
    for (const QString &t : texts) {
        const QString text = shown(t);
        // An empty text is allowed for the empty formula; a formula that fails has to show a code
        // beginning with "#".
        EXPECT_TRUE(text.isEmpty() || text.startsWith(QLatin1Char('#'))) << t.left(20).toStdString() << " "
                                                                            << text.toStdString();
    }
    // A cell text the numeric rule reads but no number holds.
    m.setText(2, 1, QStringLiteral("1E400"));
    // Arithmetic needs a number from B1 and fails, whereas SUM over a range skips a text that
    // gives none. B2 is empty, so the sum is 0.
    EXPECT_EQ(shown(QStringLiteral("B1+1")), QStringLiteral("#VALUE!"));
    EXPECT_EQ(shown(QStringLiteral("SUM(B1:B2)")), QStringLiteral("0"));

    // The text that does not parse stays as the cell's formula.
    m.setFormula(1, 1, QStringLiteral("=SUM(1,"));
    EXPECT_EQ(m.formula(1, 1), QStringLiteral("=SUM(1,"));
    EXPECT_EQ(m.text(1, 1), QStringLiteral("#NAME?"));
}

TEST_F(SheetFormulaTest, CellKindsReadAsNumbers)
{
    m.setCellType(1, 1, CellType::Date);
    // As a number this date is the day count 39487, which the formula in C1 and the DAY case below
    // rely on.
    m.setValue(1, 1, QDate(2008, 2, 9));
    m.setCellType(2, 1, CellType::CheckBox);
    m.setValue(2, 1, 1);
    m.setCellType(3, 1, CellType::Number);
    m.setNumberDecimals(SheetRange(3, 1), 2);
    // 39487 - 39480 is 7, and the checked box adds 1 / 3, so the value is 7.333... before the cell
    // cuts it to two decimals.
    m.setFormula(3, 1, QStringLiteral("=A1-39480+B1/3"));
    EXPECT_EQ(m.text(3, 1), QStringLiteral("7.33")); // a number cell shows its decimals
    EXPECT_EQ(shown(QStringLiteral("MONTH(A1)")), QStringLiteral("2"));
    EXPECT_EQ(shown(QStringLiteral("DAY(39487)")), QStringLiteral("9"));
}

TEST_F(SheetFormulaTest, ChangesRecalculateDependentsInOrder)
{
    m.setValue(1, 1, 1);
    m.setFormula(1, 2, QStringLiteral("=A1*2"));  // A2
    m.setFormula(1, 3, QStringLiteral("=A2+A1")); // A3
    m.setFormula(1, 4, QStringLiteral("=SUM(A1:A3)"));
    // With A1 = 1, A2 is 2, A3 is 3 and A4 is 6. Each formula reads the ones before it, and B1
    // sits at the end of the chain.
    m.setFormula(2, 1, QStringLiteral("=A4&\"!\""));
    EXPECT_EQ(m.text(2, 1), QStringLiteral("6!"));
    // Now A2 is 20, A3 is 30 and A4 is 60. Computing A4 before A3 would add the old 3 and give 33,
    // so this fails if dependents are not taken in order.
    m.setValue(1, 1, 10);
    EXPECT_EQ(m.text(1, 3), QStringLiteral("30"));
    EXPECT_EQ(m.text(2, 1), QStringLiteral("60!"));

    // A value written over a formula removes it, by the program and by the user.
    m.setValue(1, 2, 5);
    // A3 still reads A2, now a plain 5, and becomes 5 + 10 = 15.
    EXPECT_TRUE(m.formula(1, 2).isEmpty());
    EXPECT_EQ(m.text(1, 3), QStringLiteral("15"));
    m.setProtect(false);
    // The model index counts from 0 and takes the row first, so (2, 0) is A3. A4 then sums 10 + 5
    // + 1 = 16.
    ASSERT_TRUE(m.setData(m.index(2, 0), QStringLiteral("1")));
    EXPECT_TRUE(m.formula(1, 3).isEmpty());
    EXPECT_EQ(m.text(1, 4), QStringLiteral("16"));

    // Without automatic calculation nothing moves until it is turned on.
    m.setAutoCalc(false);
    m.setValue(1, 1, 100);
    EXPECT_EQ(m.text(1, 4), QStringLiteral("16"));
    // Turning calculation on has to catch up with the change made meanwhile: 100 + 5 + 1 = 106.
    m.setAutoCalc(true);
    EXPECT_EQ(m.text(1, 4), QStringLiteral("106"));

    // An empty formula removes it and leaves the result as a plain value.
    m.setFormula(1, 4, QString());
    EXPECT_TRUE(m.formula(1, 4).isEmpty());
    // Only B1 is left: A2 and A3 were overwritten and A4 was cleared.
    EXPECT_EQ(m.formulaCount(), 1);
}

TEST_F(SheetFormulaTest, CyclesGiveCircOnEveryCell)
{
    // A1, B1 and C1 form a ring. D1 is outside it but has no value to read, so it shows the same
    // code.
    m.setFormula(1, 1, QStringLiteral("=B1+1"));
    m.setFormula(2, 1, QStringLiteral("=C1+1"));
    m.setFormula(3, 1, QStringLiteral("=A1+1"));
    m.setFormula(4, 1, QStringLiteral("=A1*2")); // reads the cycle
    m.setFormula(5, 1, QStringLiteral("=E1"));   // itself
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(m.text(c, 1), QStringLiteral("#CIRC!")) << c;
    }
    // Broken, the cells compute again.
    m.setValue(3, 1, 5);
    // With C1 fixed at 5, B1 is 6, A1 is 7 and D1 is 14. One plain value in the ring is enough to
    // free all the cells that hung on it.
    EXPECT_EQ(m.text(1, 1), QStringLiteral("7"));
    EXPECT_EQ(m.text(4, 1), QStringLiteral("14"));
}

TEST_F(SheetFormulaTest, RowAndColumnChangesMoveReferences)
{
    struct Case
    {
        const char *name;
        // The four operations share the signature (first, count), so a member pointer lets one
        // table run them all.
        void (SheetModel::*change)(int, int);
        int at, count;
        const char *formula; // of the cell that held "=A1+SUM(A2:A5)+$B$3" at D6
        int col, row;        // where it is afterwards
    };
    // "$" gives no protection here: two rows inserted at the top turn $B$3 into $B$5. A range
    // grows or shrinks while part of it remains, so deleting row 5 makes A2:A5 into A2:A4, and
    // becomes #REF! when rows 2 to 5 all go. Its cell moves too: D6 loses four rows above it and
    // lands at D2.
    const Case cases[] = {
        {"rows inserted above", &SheetModel::insertRowsAt, 1, 2, "=A3+SUM(A4:A7)+$B$5", 4, 8},
        {"rows inserted inside the range", &SheetModel::insertRowsAt, 4, 1, "=A1+SUM(A2:A6)+$B$3", 4, 7},
        {"rows inserted below", &SheetModel::insertRowsAt, 10, 1, "=A1+SUM(A2:A5)+$B$3", 4, 6},
        {"a referenced row deleted", &SheetModel::deleteRows, 1, 1, "=#REF!+SUM(A1:A4)+$B$2", 4, 5},
        {"the range's end deleted", &SheetModel::deleteRows, 5, 1, "=A1+SUM(A2:A4)+$B$3", 4, 5},
        {"the whole range deleted", &SheetModel::deleteRows, 2, 4, "=A1+SUM(#REF!)+#REF!", 4, 2},
        {"columns inserted", &SheetModel::insertColsAt, 2, 1, "=A1+SUM(A2:A5)+$C$3", 5, 6},
        {"a referenced column deleted", &SheetModel::deleteCols, 1, 1, "=#REF!+SUM(#REF!)+$A$3", 3, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's formula and restores the size, which the insertions and
        // deletions may have changed.
        m.reset(8, 20);
        m.setFormula(4, 6, QStringLiteral("=A1+SUM(A2:A5)+$B$3"));
        (m.*c.change)(c.at, c.count);
        EXPECT_EQ(m.formula(c.col, c.row), QString::fromUtf8(c.formula));
        EXPECT_EQ(m.formulaCount(), 1);
    }
}

TEST_F(SheetFormulaTest, AMovedColumnTakesItsFormulasAndReferencesAlong)
{
    m.setValue(1, 1, 3);
    m.setFormula(2, 1, QStringLiteral("=A1*2"));
    m.setFormula(5, 1, QStringLiteral("=SUM(A1:B1)"));
    m.moveCol(1, 4); // A goes between C and D: B and C move left
    EXPECT_EQ(m.formula(1, 1), QStringLiteral("=C1*2"));
    EXPECT_TRUE(m.formula(2, 1).isEmpty());
    // The ends A and B are now at C and A. They are written in ascending order, so the range also
    // takes in column B, the former empty C.
    EXPECT_EQ(m.formula(5, 1), QStringLiteral("=SUM(A1:C1)"));
    m.setValue(3, 1, 5);
    // A1 reads C1 and gives 5 * 2 = 10; the sum in E1 is then 10 + 0 + 5 = 15.
    EXPECT_EQ(m.text(1, 1), QStringLiteral("10"));
    EXPECT_EQ(m.text(5, 1), QStringLiteral("15"));
}

TEST_F(SheetFormulaTest, MovedReferencesKeepComputing)
{
    m.setValue(1, 1, 2);
    m.setValue(1, 2, 3);
    m.setFormula(2, 1, QStringLiteral("=SUM(A1:A2)*A2"));
    m.insertRowsAt(2, 1);
    EXPECT_EQ(m.formula(2, 1), QStringLiteral("=SUM(A1:A3)*A3"));
    m.setValue(1, 2, 10); // inside the grown range
    // The cells are now 2, 10 and 3, so the result is 15 * 3 = 45.
    EXPECT_EQ(m.text(2, 1), QStringLiteral("45"));
    m.deleteRows(3, 1);
    // The range could shrink to A1:A2, but the single reference to A3 has lost its cell, and its
    // error passes through the product.
    EXPECT_EQ(m.text(2, 1), QStringLiteral("#REF!"));
}

TEST_F(SheetFormulaTest, CopiedFormulasShiftRelativeReferences)
{
    m.setValue(1, 1, 1);
    m.setValue(1, 2, 2);
    m.setValue(2, 2, 5);
    m.setFormula(3, 1, QStringLiteral("=A1*10+$B$2+SUM(A1:A2)"));
    m.copyRange(SheetRange(3, 1), 4, 2);
    // From C1 to D2 is one column and one row, so relative parts shift by one each and $B$2 stays.
    // The result is 5 * 10 + 5 + 5 = 60.
    EXPECT_EQ(m.formula(4, 2), QStringLiteral("=B2*10+$B$2+SUM(B2:B3)"));
    EXPECT_EQ(m.text(4, 2), QStringLiteral("60"));
    m.copyRange(SheetRange(3, 1), 3, 20); // the range would reach past the last row
    // Shifted by 19 rows, A1:A2 would be A20:A21. A range with one end outside the sheet is lost
    // whole, while A20 alone is still valid.
    EXPECT_EQ(m.formula(3, 20), QStringLiteral("=A20*10+$B$2+SUM(#REF!)"));
    EXPECT_EQ(m.formula(3, 1), QStringLiteral("=A1*10+$B$2+SUM(A1:A2)")); // the source stays
}

TEST_F(SheetFormulaTest, SheetFilesKeepFormulas)
{
    m.setValue(1, 1, 4);
    m.setFormula(1, 2, QStringLiteral("=A1*2"));
    m.setFormula(1, 3, QStringLiteral("=A2&\"\"")); // an empty-looking result still saves
    m.setFormula(1, 4, QStringLiteral("=C9"));      // reads an empty cell
    m.setFormula(2, 2, QStringLiteral("=1/0"));
    const QByteArray bytes = SheetFile::write(m);
    EXPECT_TRUE(bytes.contains("\"version\": 2"));

    SheetModel loaded;
    ASSERT_TRUE(SheetFile::read(bytes, &loaded));
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(loaded.formula(1, r), m.formula(1, r)) << r;
        EXPECT_EQ(loaded.text(1, r), m.text(1, r)) << r;
    }
    EXPECT_EQ(loaded.text(2, 2), QStringLiteral("#DIV/0!"));
    // Shows that the loaded formulas are live and not just stored results: A2 becomes 10 and A3
    // follows as text.
    loaded.setValue(1, 1, 5);
    EXPECT_EQ(loaded.text(1, 3), QStringLiteral("10"));

    // A version 1 file still loads.
    QByteArray old = bytes;
    // Only the version number differs from the file written above, so this checks that the older
    // number is accepted.
    old.replace("\"version\": 2", "\"version\": 1");
    SheetModel fromOld;
    EXPECT_TRUE(SheetFile::read(old, &fromOld));
}

TEST_F(SheetFormulaTest, LoadingCalculatesWithAutoCalcOff)
{
    m.setAutoCalc(false);
    m.setValue(1, 1, 3);
    m.setFormula(1, 2, QStringLiteral("=A1+1"));
    // Nothing has been computed yet, so the 4 found after loading must come from the load itself,
    // which calculates once and still leaves the setting off.
    EXPECT_TRUE(m.text(1, 2).isEmpty());
    SheetModel loaded;
    ASSERT_TRUE(SheetFile::read(SheetFile::write(m), &loaded));
    EXPECT_EQ(loaded.text(1, 2), QStringLiteral("4"));
    EXPECT_FALSE(loaded.settings().autoCalc);
}

TEST(SheetFormulaRewriteTest, ReferencesAreRewrittenAndTheRestKept)
{
    const QString text = QStringLiteral("= a1 + \"B2\" + Sum($C$3:d4)");
    // The callback may change the parts of each reference in place; returning false puts #REF! in
    // its stead, here for column A. For a single cell row2 is raised as well, without harm to the
    // result.
    const QString out = rewriteFormulaRefs(text, [](FormulaRefText &r) {
        r.row += 1;
        r.row2 += 1;
        return r.col != 1;
    });
    // The quoted "B2" is not a reference and stays. Spaces and the spelling of Sum are kept, but a
    // rewritten reference comes out in capitals with its "$" signs: d4 becomes D5.
    EXPECT_EQ(out, QStringLiteral("= #REF! + \"B2\" + Sum($C$4:D5)"));
}

} // namespace
