// The records behind a cell of the statistic window: the condition built from the active cell, the
// statistic's fixed condition and the filter of the last refresh, each run through the data set to
// find exactly its records; one detail view for every request of a window; on both engines.

#include "SumViewTest.h"

#include "platform/spread/SheetView.h"

namespace {

int sumColumnOf(const spread::SheetModel &sheet, const QString &header)
{
    for (int col = 1; col <= sheet.maxCols(); ++col)
        if (sheet.text(col, 0) == header)
            return col;
    return -1;
}

int sumRowOf(const spread::SheetModel &sheet, const QString &group)
{
    for (int row = 1; row <= sheet.maxRows(); ++row)
        if (sheet.text(1, row) == group)
            return row;
    return -1;
}

TEST_P(SumViewTest, DetailRowsFollowTheActiveCell)
{
    addSales();
    const auto statistic = monthStatistic();
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(statistic));
    view.show();
    DropDownCombo *filter = view.valuePanels().at(0).CMBList;
    const struct
    {
        const char *what;
        const char *toCol;
        const char *sqlWhere;
        const char *filter; // the value panel's text at the refresh
        const char *group;  // the row, by its group text
        const char *header; // the column, by its header; null: the group column
        bool groupAsNone;   // the group cell reads "[无]"
        bool noGroups;
        QString where;
        int rows;
    } cases[] = {
        {"a group cell: every record of its row", "USE1.RQ", "", "[无]", "a", nullptr, false, false,
         "(USE1.LB ='a') ", 4},
        {"month 3 of a date column, of any year", "USE1.RQ", "", "[无]", "a", "3月", false, false,
         "(USE1.LB ='a') AnD ( month(USE1.RQ) =3) ", 3},
        {"the date column [无]: no date", "USE1.RQ", "", "[无]", "a", "[无]", false, false,
         "(USE1.LB ='a') AnD (USE1.RQ is null ) ", 1},
        {"a group cell [无]: empty or Null", "USE1.RQ", "", "[无]", "b", "1月", true, false,
         "(USE1.LB ='' OR USE1.LB is null ) AnD ( month(USE1.RQ) =1) ", 1},
        {"a cell of the total column: a month beyond 12", "USE1.RQ", "", "[无]", "a", "总计", false, false,
         "(USE1.LB ='a') AnD ( month(USE1.RQ) =14) ", 0},
        {"a text column value holding a quote", "USE1.MC", "", "[无]", "b", "O'Brien", false, false,
         "(USE1.LB ='b') AnD (USE1.MC ='O''Brien') ", 1},
        {"no group columns: the column condition alone", "USE1.MC", "", "[无]", "b", "O'Brien", false, true,
         "(USE1.MC ='O''Brien') ", 2},
        {"the fixed condition", "USE1.MC", "USE1.SL < 10", "[无]", "a", "x", false, false,
         "(USE1.LB ='a') AnD (USE1.MC ='x')  AND (USE1.SL < 10)", 2},
        {"the fixed condition and the filter of the refresh", "USE1.RQ", "USE1.SL < 100", "O'Brien", "b", "5月", false,
         false, "(USE1.LB ='b') AnD ( month(USE1.RQ) =5)  AND (USE1.SL < 100) AND (  ( USE1.MC='O''Brien')  )", 1},
    };
    for (const auto &c : cases) {
        statistic->GroupColNames = "USE1.LB";
        statistic->setToColName(c.toCol);
        statistic->SqlWhere = c.sqlWhere;
        typeInto(filter, c.filter);
        clickWidget(view.QvBut_Option[0]);
        spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
        const int row = sumRowOf(sheet, c.group);
        const int col = c.header ? sumColumnOf(sheet, c.header) : 1;
        ASSERT_GT(row, 0) << c.what;
        ASSERT_GT(col, 0) << c.what;
        if (c.groupAsNone)
            sheet.setText(1, row, "[无]");
        if (c.noGroups)
            statistic->GroupColNames.clear();
        clickItem(view.fpSpd_grid, cellItem(view, col, row));
        ASSERT_EQ(view.fpSpd_grid->activeCol(), col) << c.what;
        ASSERT_EQ(view.fpSpd_grid->activeRow(), row) << c.what;
        // A filter typed after the refresh does not count: the grid shows the refresh's records.
        typeInto(filter, "y");
        SumViewDetailStandIn::given.clear();
        chooseGridCommand(view, "显示明细", col, row);
        ASSERT_EQ(SumViewDetailStandIn::given.size(), 1) << c.what;
        const std::shared_ptr<DB_TableData> data = SumViewDetailStandIn::given.first();
        EXPECT_EQ(data->SqlWhere, c.where) << c.what;
        EXPECT_EQ(data->MainTable(), "USE1");
        EXPECT_EQ(data->ElseTables, statistic->ElseTable);
        EXPECT_EQ(detailRows(data), c.rows) << c.what;
    }
    EXPECT_EQ(SumViewDetailStandIn::made, 1) << "one detail view serves every request";
    EXPECT_EQ(errorLog(), QStringList());
    view.close();
}

TEST_P(SumViewTest, TheCellRightClickedIsTheOneDetailed)
{
    addSales();
    const auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(statistic));
    view.show();
    clickWidget(view.QvBut_Option[0]);
    spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
    // Another cell is active; the menu comes up on the cell right-clicked, and details that one.
    clickItem(view.fpSpd_grid, cellItem(view, sumColumnOf(sheet, "x"), sumRowOf(sheet, "a")));
    const struct
    {
        const char *group;
        const char *header; // null: the group column
        QString where;
        int rows;
    } cases[] = {
        {"b", "O'Brien", "(USE1.LB ='b') AnD (USE1.MC ='O''Brien') ", 1},
        {"a", "y", "(USE1.LB ='a') AnD (USE1.MC ='y') ", 1},
        {"b", nullptr, "(USE1.LB ='b') ", 3},
    };
    for (const auto &c : cases) {
        const int row = sumRowOf(sheet, c.group);
        const int col = c.header ? sumColumnOf(sheet, c.header) : 1;
        ASSERT_GT(row, 0) << c.group;
        ASSERT_GT(col, 0) << c.group;
        SumViewDetailStandIn::given.clear();
        chooseGridCommand(view, "显示明细", col, row);
        ASSERT_EQ(SumViewDetailStandIn::given.size(), 1) << c.group;
        EXPECT_EQ(SumViewDetailStandIn::given.first()->SqlWhere, c.where);
        EXPECT_EQ(detailRows(SumViewDetailStandIn::given.first()), c.rows) << c.where.toStdString();
    }
    view.close();
}

} // namespace
