// The statistic window for a user who is not the super user, on both engines: his data right on
// the statistic narrows the rows it counts, the values its filter lists offer and the records
// behind a cell; a field his right on the
// ledger hides is no sum, no filter panel and no column of the records behind a cell; a statistic
// whose rows or columns are such a field is not shown to him.

#include "SumViewTest.h"

#include "controls/QvButton.h"
#include "rights/CUser_cls.h"

#include <QLabel>
#include <QScopeGuard>

namespace {

class SumViewRightsTest : public SumViewTest
{
protected:
    void SetUp() override
    {
        SumViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addSales();
        // The clerk's right on the statistic keeps category a; his right on the ledger hides SL.
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, URs_RightsTypeData, "
             "URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Userclerk', 'Sum销售统计', 0, 2, 3, "
             "'TxtNone', 'USE1.LB = ''a''')");
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, URs_RightsTypeData, "
             "URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Userclerk', 'USE1', 0, 2, 3, 'SL', '')");
        clerk.uName = "clerk";
        m_before = gCurrUser;
        gCurrUser = &clerk;
    }

    void TearDown() override
    {
        gCurrUser = m_before;
        SumViewTest::TearDown();
    }

    // The grid's last column header and its corner cell, as "header=corner".
    static QString corner(const Frm_SumView &view)
    {
        const spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
        return sheet.text(sheet.maxCols(), 0) + "=" + sheet.text(sheet.maxCols(), sheet.maxRows());
    }

    CUser_cls clerk;

private:
    CUser_cls *m_before = nullptr;
};

TEST_P(SumViewRightsTest, HisRowsAreCountedAndTheHiddenMeasureIsNoSumNorFilter)
{
    addSale("b", "z", day(2021, 6, 1), 256); // a name only of category b
    auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
    statistic->InputWhere = "USE1.SL,USE1.MC";
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(statistic));
    view.show();
    // The sum of SL is not his, and SL offers him no filter list.
    EXPECT_FALSE(view.QvBut_Option[1]->isEnabled());
    ASSERT_EQ(view.valueCount(), 1);
    EXPECT_EQ(view.valuePanels().at(0).Lab_Caption->text(), "名称");

    // 统计数量: the four sales of category a alone (x twice, y, O'Brien).
    clickWidget(view.QvBut_Option[0]);
    EXPECT_EQ(balloons(), QStringList());
    EXPECT_EQ(view.fpSpd_grid->sheet()->maxRows(), 2) << "category a and the total row";
    EXPECT_EQ(corner(view), "总计=4");

    // The list of names offers those of his rows alone.
    QComboBox *names = view.valuePanels().at(0).CMBList;
    ASSERT_TRUE(dropDownList(names));
    QStringList offered;
    for (int i = 0; i < names->count(); ++i)
        offered << names->itemText(i);
    offered.sort();
    EXPECT_EQ(offered, QStringList({"O'Brien", "[无]", "x", "y"}));

    // The records behind a cell: his rows, without SL.
    chooseGridCommand(view, "显示明细", 2, 1);
    ASSERT_EQ(SumViewDetailStandIn::given.size(), 1);
    const std::shared_ptr<DB_TableData> data = SumViewDetailStandIn::given.last();
    EXPECT_TRUE(data->SqlWhere.contains("USE1.LB = 'a'")) << data->SqlWhere.toStdString();
    EXPECT_FALSE(data->SqlSel.isEmpty());
    EXPECT_FALSE(data->SqlSel.contains("SL")) << data->SqlSel.toStdString();
    EXPECT_GT(detailRows(data), 0);

    // A sum asked for all the same is refused with a word, and the grid stays empty.
    messages->tips.clear();
    view.RefreshCrossTable(true);
    EXPECT_EQ(balloons(), QStringList{"2|字段“数量”无权查看，不能统计总和。"});
    EXPECT_EQ(view.fpSpd_grid->dataSource(), nullptr);
    view.close();
}

// Rows or columns of a field he may not see: nothing of the statistic is shown; for the super
// user the same statistic counts every row.
TEST_P(SumViewRightsTest, AStatisticOverTheHiddenFieldIsNotShownToHim)
{
    for (const auto &[group, column] : {std::pair{"USE1.SL", "USE1.MC"}, std::pair{"USE1.MC", "USE1.SL"}}) {
        SCOPED_TRACE(group);
        Frm_SumView view;
        ASSERT_TRUE(view.SetConfig(salesStatistic(group, column, "USE1.SL")));
        view.show();
        messages->tips.clear();
        clickWidget(view.QvBut_Option[0]);
        EXPECT_EQ(balloons(), QStringList{"2|字段“数量”无权查看，不显示统计。"});
        EXPECT_EQ(view.fpSpd_grid->dataSource(), nullptr);
        view.close();
    }
    CUser_cls admin;
    admin.uName = "admin";
    gCurrUser = &admin;
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(salesStatistic("USE1.LB", "USE1.MC", "USE1.SL")));
    view.show();
    EXPECT_TRUE(view.QvBut_Option[1]->isEnabled());
    clickWidget(view.QvBut_Option[0]);
    EXPECT_EQ(corner(view), "总计=8");
    gCurrUser = &clerk;
    view.close();
}

KORVANE_INSTANTIATE_ON_ENGINES(SumViewRightsTest);

} // namespace
