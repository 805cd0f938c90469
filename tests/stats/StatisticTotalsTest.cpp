/*
 * Checks the totals column and row that SetViewSum adds to a cross table, and the table font kept
 * for each user and statistic. TotalsGrid prepares both sides of a call: the statistic's group
 * columns and data size, and a sheet filled to match. SetViewSum then extends that sheet by one
 * column and one row, as sums (113), averages (114) or shares of the grand total (115), and the
 * tests read formulas, texts and colours back from it. The grid must therefore be built before the
 * call, with the same statistic. The tests need no engine parameter and so are plain TESTs.
 */
#include "StatisticTablesTest.h"

#include "common/UIFont_Cls.h"
#include "platform/spread/SheetView.h"
#include "support/globals/TestSignedInUser.h"

#include <gtest/gtest.h>

namespace {

// A grid as the statistic window binds a cross table: group columns first, then the data columns
// as texts, row 0 the field names.
struct TotalsGrid
{
    // The number of group columns must fit the leading text cells of each row, because it decides
    // where the data start. The width is taken from the first row, so all rows should be equally
    // long; without rows it is 0.
    TotalsGrid(AnalyzeData_Cls &statistic, const QStringList &groups, const QList<QStringList> &rows, bool issum)
    {
        statistic.GroupColNames = groups.join(u',');
        statistic.DAMaxRow = qint32(rows.size());
        statistic.DAMaxCOl = qint32(rows.value(0).size());
        AnalyzeDataTestAccess::setIsSum(statistic, issum);
        spread::SheetModel &m = *view.sheet();
        // The sheet gets exactly the size of the data, without room for totals, so any further
        // column or row comes from SetViewSum.
        m.setMaxCols(statistic.DAMaxCOl);
        m.setMaxRows(statistic.DAMaxRow);
        for (int col = 1; col <= statistic.DAMaxCOl; ++col)
            m.setText(col, 0, QStringLiteral("F%1").arg(col));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                m.setText(c + 1, r + 1, rows.at(r).at(c));
    }
    spread::SheetModel &sheet() { return *view.sheet(); }
    spread::SheetView view;
};

// Row sums are 6, 15 and 24 and the grand total is 45; row averages are 2, 5 and 8 and their
// average is 5.
const QList<QStringList> kThreeByThree = {
    {"a", "1", "2", "3"},
    {"b", "4", "5", "6"},
    {"c", "7", "8", "9"},
};

TEST(StatisticTotals, FormulasHeaderAndLabelByMode)
{
    // The # stands for the cell's own row in a row formula and its own column in a column formula,
    // so one text serves all of them. B to D are the three data columns after the group column, 1
    // to 3 the data rows. The blanks belong to the expected text.
    const struct
    {
        qint32 action;
        const char *rowFormula, *colFormula, *header, *label;
        const char *rowTotal, *corner; // row 1's total and the corner as shown
    } cases[] = {
        {113, "Sum(B#: D# )", "Sum(#1:#3 )", "总计", " 合计 :", "6", "45"},
        {114, "AVERAGE(B#: D# )", "AVERAGE(#1:#3 )", "平均数", " 平均数 :", "2", "5"},
    };
    for (const auto &c : cases) {
        AnalyzeData_Cls statistic;
        TotalsGrid grid(statistic, {"U.LB"}, kThreeByThree, false);
        statistic.SetViewSum(grid.view, c.action);
        spread::SheetModel &m = grid.sheet();
        EXPECT_EQ(m.maxCols(), 5) << c.action;
        EXPECT_EQ(m.maxRows(), 4) << c.action;
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(m.formula(5, row), QString::fromUtf8(c.rowFormula)) << c.action << " row " << row;
        }
        // Column 5 is included: the corner uses the column formula over the row totals, so it is
        // 6+15+24=45 or the average of 2, 5 and 8.
        for (int col = 2; col <= 5; ++col) {
            EXPECT_EQ(m.formula(col, 4), QString::fromUtf8(c.colFormula)) << c.action << " col " << col;
        }
        // The cell under the group column holds the label and must not be summed.
        EXPECT_TRUE(m.formula(1, 4).isEmpty());
        EXPECT_EQ(m.text(5, 0), QString::fromUtf8(c.header));
        EXPECT_EQ(m.text(1, 4), QString::fromUtf8(c.label));
        EXPECT_EQ(m.hAlign(1, 4), spread::HAlign::Right);
        EXPECT_EQ(m.foreColor(1, 4), QColor(128, 0, 0));
        EXPECT_EQ(m.foreColor(5, 2), QColor(128, 128, 255));
        EXPECT_EQ(m.border(1, 2, spread::BorderRight).color, QColor(255, 128, 128));
        EXPECT_EQ(m.border(5, 4, spread::BorderLeft).color, QColor(0, 0, 128));
        EXPECT_EQ(m.border(3, 4, spread::BorderTop).color, QColor(0, 0, 128));
        EXPECT_EQ(m.text(5, 1), QString::fromUtf8(c.rowTotal)) << c.action;
        EXPECT_EQ(m.text(5, 4), QString::fromUtf8(c.corner)) << c.action;
        EXPECT_TRUE(m.settings().autoCalc);
        // The totals stay live.
        m.setText(2, 1, QStringLiteral("10"));
        // Row 1 now reads 10, 2, 3, so the corner moves from 45 to 54 for sums and from 5 to 6 for
        // averages.
        EXPECT_NE(m.text(5, 4), QString::fromUtf8(c.corner)) << c.action;
    }
}

TEST(StatisticTotals, RatiosAreSharesOfTheGrandTotal)
{
    // With 50 and 150 the grand total is 200, hence 25% and 75%; one third is rounded to 33.33%. A
    // total of 0 allows no division, so plain zeros without a percent sign are expected.
    const struct
    {
        const char *name;
        QList<QStringList> rows;
        QStringList totals; // column C rows 1..n, then row R's data columns, then the corner
    } cases[] = {
        {"50 of 200", {{"a", "50"}, {"b", "150"}}, {"25%", "75%", "100%", "100%"}},
        {"1 of 3", {{"a", "1"}, {"b", "2"}}, {"33.33%", "66.67%", "100%", "100%"}},
        {"total of 0", {{"a", "0"}, {"b", "0"}}, {"0", "0", "0", "0"}},
    };
    for (const auto &c : cases) {
        AnalyzeData_Cls statistic;
        TotalsGrid grid(statistic, {"U.LB"}, c.rows, false);
        statistic.SetViewSum(grid.view, 115);
        spread::SheetModel &m = grid.sheet();
        QStringList shown;
        // One group column and one data column put the totals in column 3, and two data rows put
        // them in row 3.
        for (int row = 1; row <= 2; ++row)
            shown << m.text(3, row);
        shown << m.text(2, 3) << m.text(3, 3);
        EXPECT_EQ(shown, c.totals) << c.name;
        EXPECT_EQ(m.text(3, 0), QStringLiteral("比例")) << c.name;
        EXPECT_EQ(m.text(1, 3), QStringLiteral(" 比例 :")) << c.name;
    }
    // With a total of 0 the formulas stay.
    AnalyzeData_Cls statistic;
    TotalsGrid grid(statistic, {"U.LB"}, {{"a", "0"}}, false);
    statistic.SetViewSum(grid.view, 115);
    // A single data column gives a range that starts and ends at B; the row range likewise runs
    // from 1 to 1.
    EXPECT_EQ(grid.sheet().formula(3, 1), QStringLiteral("Sum(B#: B# )"));
    EXPECT_EQ(grid.sheet().formula(3, 2), QStringLiteral("Sum(#1:#1 )"));
}

TEST(StatisticTotals, DecimalsWidthAndRepeatedCalls)
{
    // A sum table shows two places, a count table none.
    for (const bool issum : {true, false}) {
        AnalyzeData_Cls statistic;
        TotalsGrid grid(statistic, {"U.LB"}, kThreeByThree, issum);
        statistic.SetViewSum(grid.view, 113);
        // This is a data cell and not a total, so the number of places applies to the whole table.
        EXPECT_EQ(grid.sheet().text(2, 1), issum ? QStringLiteral("1.00") : QStringLiteral("1"));
        EXPECT_EQ(grid.sheet().text(5, 4), issum ? QStringLiteral("45.00") : QStringLiteral("45"));
        // Another mode writes over the same column and row.
        statistic.SetViewSum(grid.view, 114);
        // Still 5 by 4: the second call must not take the totals of the first for data and add
        // another column and row.
        EXPECT_EQ(grid.sheet().maxCols(), 5);
        EXPECT_EQ(grid.sheet().maxRows(), 4);
        EXPECT_EQ(grid.sheet().formula(5, 4), QStringLiteral("AVERAGE(#1:#3 )"));
    }
    // 25 data columns after one group column end at "Z".
    AnalyzeData_Cls statistic;
    QStringList row{"a"};
    for (int i = 1; i <= 25; ++i)
        row << QString::number(i);
    TotalsGrid grid(statistic, {"U.LB"}, {row}, false);
    statistic.SetViewSum(grid.view, 113);
    // One group and 25 data columns fill A to Z, which puts the total in column 27. The numbers 1
    // to 25 add up to 25*26/2 = 325.
    EXPECT_EQ(grid.sheet().formula(27, 1), QStringLiteral("Sum(B#: Z# )"));
    EXPECT_EQ(grid.sheet().text(27, 1), QStringLiteral("325"));
    // Without group columns the data start in column A.
    AnalyzeData_Cls ungrouped;
    // An empty GroupColNames has to count as no group column, not as one without a name, or the
    // range would start at B.
    TotalsGrid plain(ungrouped, {}, {{"2", "3"}}, false);
    ungrouped.SetViewSum(plain.view, 113);
    EXPECT_EQ(plain.sheet().formula(3, 1), QStringLiteral("Sum(A#: B# )"));
    EXPECT_EQ(plain.sheet().text(3, 2), QStringLiteral("5"));
}

TEST(StatisticTotals, TableFontIsKeptPerUserUnderTheStatisticsName)
{
    TestSignedInUser user;
    AnalyzeData_Cls statistic;
    statistic.Name = QStringLiteral("月销售");
    EXPECT_TRUE(statistic.TableFont().FName().isEmpty()) << "never styled";
    UIFont_Cls font;
    font.setFName(QStringLiteral("宋体"));
    font.setfSize(12);
    font.setfBold(true);
    statistic.setTableFont(font);
    EXPECT_EQ(user.texts.value(QStringLiteral("PRSumFont月销售")), font.TOStr());
    EXPECT_EQ(statistic.TableFont().TOStr(), font.TOStr());
    // The font is found by the statistic's present name, so a renamed statistic reads as never
    // styled and gets the default font.
    statistic.Name = QStringLiteral("新名");
    EXPECT_EQ(statistic.TableFont().TOStr(), UIFont_Cls().TOStr());
}

} // namespace
