// The structure diagram of a statistic: the column, row and measure labels, the ledgers read and
// the conditions, skipping what cannot be resolved; on both engines.

#include "SumViewTest.h"

#include "controls/QvButton.h"
#include "db/SQLAnalyse_cls.h"
#include "stats/windows/Frm_SumFrame.h"
#include "support/WidgetEvents.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

// Checks the structure diagram in two ways: filled directly from a statistic through SetSumConfig,
// and opened from the statistic window by its button. This helper flattens a tree into the texts
// of its top-level nodes, in order, so ledgers and conditions compare as plain lists.
QStringList sumFrameNodes(const QTreeWidget &tree)
{
    QStringList nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        nodes << tree.topLevelItem(i)->text(0);
    return nodes;
}

TEST_P(SumViewTest, TheDiagramShowsFieldsLedgersAndConditions)
{
    // The diagram shows conditions in their readable form, so the expected texts go through the
    // same translation as the stored ones.
    const auto ui = [](const QString &condition) { return gSQLAnalyse->GetUIViewSql(condition, "USE1").trimmed(); };
    // The group field feeds the row label, written one character to a line, and toCol the column
    // label. In the second case "use1" differs from the main ledger only in case and adds no
    // second node, while USE9 is left out. Commas inside an in-list split too: "USE1.LB in
    // ('a','b')" gives two nodes. A UserWhere of blanks gives none.
    const struct
    {
        const char *what;
        const char *group, *toCol, *sumCol;
        const char *elseTable, *sqlWhere, *userWhere;
        const char *col, *row, *measure;
        QStringList ledgers, conditions;
    } cases[] = {
        {"one ledger, no condition", "USE1.LB", "USE1.RQ", "USE1.SL", "USE1", "", "  ", "栏目:日期",
         "分类\r\n..\r\n类\r\n别\r\n", "统计:数量", {"销售"}, {}},
        {"related ledgers, a missing one left out; conditions split at commas, fixed ones first", "USE2.MC",
         "USE1.MC", "USE1.KH", "use1,USE2,USE9", "USE1.LB in ('a','b')", " Year( USE1.RQ) = 2021 ", "栏目:名称",
         "分类\r\n..\r\n名\r\n称\r\n", "统计:客户号", {"销售", "客户"},
         {ui("USE1.LB in ('a'"), ui("'b')"), ui(" Year( USE1.RQ) = 2021 ")}},
        {"fields that cannot be resolved leave their labels", "USE1.ZZ", "USE9.RQ", "USE1.ZZ", "", "", "", "", "分类\r\n..\r\n",
         "", {"销售"}, {}},
    };
    for (const auto &c : cases) {
        auto statistic = salesStatistic(c.group, c.toCol, c.sumCol);
        statistic->ElseTable = c.elseTable;
        statistic->SqlWhere = c.sqlWhere;
        statistic->UserWhere = c.userWhere;
        Frm_SumFrame frame;
        frame.SetSumConfig(statistic);
        frame.show();
        EXPECT_EQ(frame.Lab_Col->text(), c.col) << c.what;
        EXPECT_EQ(frame.Lab_Row->text(), c.row) << c.what;
        EXPECT_EQ(frame.Lab_in->text(), c.measure) << c.what;
        EXPECT_EQ(sumFrameNodes(*frame.TrTables), c.ledgers) << c.what;
        EXPECT_EQ(sumFrameNodes(*frame.TrWheres), c.conditions) << c.what;
        // Only the second case has three conditions, so the size check and the picture are made
        // once.
        if (c.conditions.size() == 3) {
            EXPECT_EQ(frame.size(), QSize(tw(6240), tw(4590)));
            saveScreenshot(&frame, "Frm_SumFrame");
        }
        clickWidget(frame.QvBut_cancel);
        EXPECT_FALSE(frame.isVisible()) << c.what;
    }
}

TEST_P(SumViewTest, TheDiagramCommandShowsTheWindowsStatistic)
{
    auto statistic = monthStatistic();
    statistic->UserWhere = "USE1.MC='x'";
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(statistic));
    QStringList conditions;
    // Set up before the click that opens the diagram. The texts are copied out here because the
    // frame is closed within the callback.
    answerModal<Frm_SumFrame>([&conditions](Frm_SumFrame *frame) {
        conditions = sumFrameNodes(*frame->TrWheres);
        clickWidget(frame->QvBut_cancel);
    });
    view.show();
    clickWidget(view.QvBut_Option[6]);
    // The list starts empty, so one entry also proves that the diagram was opened.
    EXPECT_EQ(conditions.size(), 1);
    view.close();
}

} // namespace
