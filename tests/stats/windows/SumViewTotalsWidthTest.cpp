// The statistic window's totals are read whole: every text of the grid, the total row's and the
// total column's among them, fits its column after a count, a sum and each kind of totals, on both
// engines.

#include "SumViewTest.h"

#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"

#include <QFontMetrics>

namespace {

// The cells whose text is wider than their column shows it, as "column,row:text".
QStringList clippedCells(const Frm_SumView &view)
{
    QStringList clipped;
    const spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        for (int row = 0; row <= sheet.maxRows(); ++row) {
            const QString text = sheet.text(col, row);
            const int needed = QFontMetrics(sheet.font(col, row)).horizontalAdvance(text);
            if (!text.isEmpty() && needed + 4 > view.fpSpd_grid->columnWidth(col - 1))
                clipped << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(text);
        }
    }
    return clipped;
}

TEST_P(SumViewTest, EveryTotalFitsItsColumn)
{
    // Cells as wide as their column's values; the totals below them a digit wider, and a label
    // wider than the categories.
    for (const char *category : {"a", "b", "c"}) {
        for (const char *name : {"x", "y"})
            addSale(category, name, day(2021, 3, 5), 99999.99);
    }
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(salesStatistic("USE1.LB", "USE1.MC", "USE1.SL")));
    view.resize(1200, 700);
    view.show();
    const struct
    {
        const char *step;
        int button;         // a strip button, or -1
        const char *popup;  // else an item of the grid's menu
        const char *corner; // the corner cell afterwards
    } steps[] = {
        {"统计数量", 0, nullptr, "6"},
        {"统计总和", 1, nullptr, "599999.94"},
        {"平均数", -1, "平均数", "99999.99"},
        {"分布率", -1, "分布率", "100%"},
        {"合计", -1, "合计", "599999.94"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        if (s.button >= 0)
            clickWidget(view.QvBut_Option[s.button]);
        else
            chooseGridCommand(view, QString::fromUtf8(s.popup));
        const spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
        EXPECT_EQ(sheet.text(sheet.maxCols(), sheet.maxRows()), QString::fromUtf8(s.corner));
        EXPECT_EQ(clippedCells(view), QStringList());
    }
    view.close();
}

} // namespace
