// The administrator's road with a saved query and a statistic made for the restricted user, on both
// engines: after the ledger 员工 and the account li with its rights are set up, the administrator
// designs the query 员工名单 (姓名, 部门, 工资) and the statistic 部门工资 (部门 down, 姓名 across, 工资
// summed) through the windows and gives li each of them in 系统权限设置: to look at, with 工资 hidden
// and the rows of 销售部 alone. Then li logs in and opens each from the flow desktop: the query shows
// his rows and never 工资; the statistic counts his rows alone and shows no name of another
// department and no sum of 工资. Every step is a person's input on the visible control; what the
// windows stored is read from the database and checked against values the test computes.

#include "AdminRoadQueriesSteps.h"

namespace adminroadqueries {

class AdminRoadQueriesTest : public AdminRoadQueriesSteps
{
protected:
    // The texts that hold one of the pay values or the caption 工资.
    static QStringList payIn(const QStringList &texts)
    {
        QStringList found;
        for (const QString &text : texts) {
            for (const Staff &s : kStaff) {
                if (text.contains(s.pay) || text.contains(QStringLiteral("工资")))
                    found << text;
            }
        }
        found.removeDuplicates();
        return found;
    }

    // Every text the statistic's grid holds, headers included.
    static QStringList gridTexts(Frm_SumView *view)
    {
        QStringList texts;
        const spread::SheetModel *sheet = view->fpSpd_grid->sheet();
        for (int row = 0; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col)
                texts << sheet->text(col, row);
        }
        return texts;
    }
};

TEST_P(AdminRoadQueriesTest, ASavedQueryAndAStatisticMadeForHimShowHisRowsAndNeverTheHiddenField)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    const QString table = setUpRestrictedAccount();
    ASSERT_FALSE(table.isEmpty());

    // The administrator designs the query and the statistic and gives them to li.
    MDIMain *main = startProgram(false);
    ASSERT_TRUE(main);
    const QString id =
        makeQuery(main, kQuery, kLedger, {QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工资")});
    ASSERT_FALSE(id.isEmpty()) << "the query was not stored";
    makeStatistic(main, {kStatistic, kLedger, QStringLiteral("部门"), QStringLiteral("姓名"), QStringLiteral("工资"), {}});
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '8' AND SName = '%1'").arg(kStatistic))
                  .toInt(),
              1);
    const QString queryEntry = QStringLiteral("R") + id;
    const QString statisticEntry = QStringLiteral("Sum") + kStatistic;
    MessageBoxService::clear();
    if (Frm_OSetRight *rights = openRightsSetting(main)) {
        grantViewOnly(rights, kAccount, QStringLiteral("FirstSelect"), queryEntry);
        restrictEntry(rights, kAccount, QStringLiteral("FirstSelect"), queryEntry, QStringLiteral("工资"),
                      QStringLiteral("部门"), kSales);
        grantViewOnly(rights, kAccount, QStringLiteral("FirstSum"), statisticEntry);
        restrictEntry(rights, kAccount, QStringLiteral("FirstSum"), statisticEntry, QStringLiteral("工资"),
                      QStringLiteral("部门"), kSales);
        pressKey(rights, Qt::Key_Escape);
        EXPECT_FALSE(rights->isVisible());
    }
    EXPECT_EQ(prompts(), QStringList()) << "no question, no error on the way";
    stopProgram();

    // Stored as li's own rights: 查看 of each, and a data right hiding 工资 with a condition that
    // picks the rows of 销售部.
    for (const QString &key : {QStringLiteral("Sel") + id, statisticEntry}) {
        SCOPED_TRACE(key.toStdString());
        const QString ofLi =
            "FROM TSysUserRights WHERE URs_UserName = 'Userli' AND URs_RightsKey = '" + key + "'";
        EXPECT_EQ(storedRows("SELECT URs_RightsLevel " + ofLi + " AND URs_RightsTypeData = 1"), QStringList{"1"});
        const QStringList data =
            storedRows("SELECT URs_RightsSQLTxt, URs_RightsSQLWhere " + ofLi + " AND URs_RightsTypeData = 2");
        ASSERT_EQ(data.size(), 1);
        EXPECT_TRUE(data.first().startsWith(QStringLiteral("GZ|"))) << data.first().toStdString();
        const QString condition = data.first().section(QLatin1Char('|'), 1);
        EXPECT_EQ(sortedRows("SELECT XM FROM " + table + " WHERE " + QString(condition).remove('[').remove(']')),
                  namesOf(staffOf(kSales)));
    }

    // li logs in; both are on his flow desktop.
    main = startAs(kAccount, kAccountPassword);
    ASSERT_TRUE(main);
    const QStringList shownIcons = icons(main);
    EXPECT_TRUE(shownIcons.contains(kQuery) && shownIcons.contains(kStatistic)) << shownIcons.join(",").toStdString();

    // The query: his rows, never 工资.
    const QList<Staff> his = staffOf(kSales);
    Frm_Grid *window = openFromStartPage(main, kQuery);
    ASSERT_TRUE(window);
    EXPECT_EQ(shownNames(window), namesOf(his));
    EXPECT_FALSE(headers(window).contains(QStringLiteral("工资"))) << headers(window).join(",").toStdString();
    EXPECT_EQ(payIn(sheetTexts(window)), QStringList()) << "the sheet holds 工资, shown or hidden";
    EXPECT_EQ(window->QvCopt->text(), kQuery + QStringLiteral("[%1]").arg(his.size()));
    shot(main, QStringLiteral("AdminRoadQueries-query"));
    closeTab(main, window);

    // The query icon's 数据项: its condition is the designer's, which he neither sees nor changes;
    // 常规 counts his rows.
    QStringList items;
    Frm_AttributeC *properties = openFromIconMenu(flowDesk(main), kQuery, QStringLiteral("数据项"), &items);
    EXPECT_EQ(items, QStringList({QStringLiteral("数据项"), QStringLiteral("属性")}));
    ASSERT_TRUE(properties);
    QStringList tabs;
    for (int i = 0; i < properties->TControls->count(); ++i)
        tabs << properties->TControls->tabText(i);
    EXPECT_EQ(tabs, QStringList({QStringLiteral("常规"), QStringLiteral("数据项")}));
    EXPECT_EQ(properties->TControls->tabText(properties->TControls->currentIndex()), QStringLiteral("数据项"));
    Frm_ADataItem *page = properties->DataItemPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->QvButton1->isEnabled());
    EXPECT_EQ(page->TxtSetCondisition->toPlainText(), QString());
    EXPECT_EQ(properties->GeneralPage()->LabDataCount->text(), QStringLiteral("共有数据:【%1】条").arg(his.size()));
    clickWidget(properties->QvButton1);
    EXPECT_FALSE(properties->isVisible());

    // The statistic: 统计总和 would sum 工资, which he may not see, so it is not offered him;
    // 统计数量 counts his rows alone, by 部门 and 姓名, with the totals.
    Frm_SumView *view = openStatistic(main, kStatistic);
    ASSERT_TRUE(view);
    QvButton *sum = nullptr;
    for (QvButton *button : std::as_const(view->QvBut_Option)) {
        if (button->isVisible() && button->Caption() == QStringLiteral("统计总和"))
            sum = button;
    }
    ASSERT_TRUE(sum);
    EXPECT_FALSE(sum->isEnabled());
    clickStrip(view, QStringLiteral("统计数量"));
    EXPECT_EQ(balloonText(main), QString());
    statroad::Shown counts;
    for (const Staff &s : his) {
        for (const QString &row : {s.department, QStringLiteral("合计 :")}) {
            counts[row][s.name] = QString::number(counts[row][s.name].toInt() + 1);
            counts[row][QStringLiteral("总计")] = QString::number(counts[row][QStringLiteral("总计")].toInt() + 1);
        }
    }
    EXPECT_EQ(shownTable(view), counts);
    EXPECT_EQ(payIn(gridTexts(view)), QStringList());
    shot(main, QStringLiteral("AdminRoadQueries-statistic"));

    // 显示明细 on 销售部 and 张三: his record, without 工资.
    const QString name = his.first().name;
    const spread::SheetModel *grid = view->fpSpd_grid->sheet();
    int row = 0, col = 0;
    for (int r = 1; r <= grid->maxRows(); ++r)
        row = grid->text(1, r) == kSales ? r : row;
    for (int c = 1; c <= grid->maxCols(); ++c)
        col = grid->text(c, 0) == name ? c : col;
    ASSERT_GT(row, 0);
    ASSERT_GT(col, 0);
    QStringList detail;
    answerModalWhenShown<QDialog>([&detail](QDialog *dialog) {
        if (auto *rows = dialog->findChild<spread::SheetView *>()) {
            const spread::SheetModel *sheet = rows->sheet();
            for (int r = 0; r <= sheet->lastDataRow(); ++r) {
                for (int c = 1; c <= sheet->maxCols(); ++c)
                    detail << sheet->text(c, r);
            }
        }
        pressKey(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(clickItem(view->fpSpd_grid, view->fpSpd_grid->model()->index(row - 1, col - 1), Qt::RightButton));
    chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("显示明细"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(detail.contains(name)) << detail.join(",").toStdString();
    for (const Staff &s : kStaff) {
        if (s.department != kSales)
            EXPECT_FALSE(detail.contains(s.name)) << s.name.toStdString();
    }
    EXPECT_EQ(payIn(detail), QStringList()) << detail.join(",").toStdString();
    EXPECT_EQ(prompts(), QStringList());
    closeTab(main, view);
}

KORVANE_INSTANTIATE_ON_ENGINES(AdminRoadQueriesTest);

} // namespace adminroadqueries
