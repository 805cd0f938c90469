// The rights panels: a window's check boxes laid out in columns (twips), field boxes ticked from a
// data right's hidden-field list, level boxes ticked from a control right's level.

#include "rights/CheckBoxArray.h"
#include "rights/RightVar_Cls.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>

#include <utility>

namespace {

constexpr qint32 kRowHeight = 255; // the all box's height as the windows draw it
constexpr qint32 kRowStep = kRowHeight + 20;
constexpr qint32 kColumnStep = 2300 + 20;

// The values of boxes 0 to last.
QList<qint32> values(const CheckBoxArray &panel, qint32 last)
{
    QList<qint32> result;
    for (qint32 i = 0; i <= last; ++i)
        result << panel.Value(i);
    return result;
}

class RightsPanelsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        boxes.move(0, 0, 0, 1200, kRowHeight);
    }

    // A ledger of the user-table catalogue with these columns (name, caption), in this order.
    void addLedger(const QString &name, const QList<std::pair<QString, QString>> &columns)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        for (const auto &[column, caption] : columns)
            table->Fields_().Add(column, caption, -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    CheckBoxArray boxes;
    RightVar_Cls right;
};

TEST_P(RightsPanelsTest, TwentyFiveBoxesFillThreeColumnsOfTenAndEndHiddenAndClear)
{
    right.LoadCheRight(&boxes, 25, 900, 900);
    for (qint32 i : {0, 1, 25}) { // a panel in use is placed again, and its boxes reset
        boxes.setValue(i, 1);
        boxes.setEnabled(i, false);
        boxes.setVisible(i, true);
    }
    right.LoadCheRight(&boxes, 25, 200, 300);

    ASSERT_EQ(boxes.Count(), 26);
    EXPECT_EQ(boxes.Caption(0), "全选");
    const struct
    {
        qint32 box, left, top;
    } places[] = {
        {0, 200, 300},
        {1, 200, 300 + kRowStep},
        {9, 200, 300 + 9 * kRowStep},
        {10, 200 + kColumnStep, 300 + kRowStep}, // level with box 1, not with the all box
        {19, 200 + kColumnStep, 300 + 10 * kRowStep},
        {20, 200 + 2 * kColumnStep, 300 + kRowStep},
        {25, 200 + 2 * kColumnStep, 300 + 6 * kRowStep},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.box);
        EXPECT_EQ(boxes.Left(p.box), p.left);
        EXPECT_EQ(boxes.Top(p.box), p.top);
    }
    for (qint32 i = 0; i < boxes.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes.Width(i), 2300);
        EXPECT_EQ(boxes.Height(i), kRowHeight);
        EXPECT_FALSE(boxes.Visible(i));
        EXPECT_TRUE(boxes.Enabled(i));
        EXPECT_EQ(boxes.Value(i), 0);
    }
    // The widgets stand where the twips say (15 to a pixel).
    EXPECT_EQ(boxes.box(20)->geometry(),
              QRect(tw(200 + 2 * kColumnStep), tw(300 + kRowStep), tw(2300), tw(kRowHeight)));
}

TEST_P(RightsPanelsTest, ABottomLimitStartsAColumnLevelWithTheAllBox)
{
    // Limit 1500: a box whose predecessor's top reached 1500 - 3 * 255 = 735 heads a new column.
    const struct
    {
        qint32 limit;
        qint32 box, left, top;
    } cases[] = {
        {1500, 3, 100, 100 + 3 * kRowStep},               // predecessor at 650: still below
        {1500, 4, 100 + kColumnStep, 100},                // predecessor at 925: level with the all box
        {1500, 7, 100 + kColumnStep, 100 + 3 * kRowStep}, // starting higher, this column holds four
        {1415, 3, 100 + kColumnStep, 100},                // predecessor at 650, exactly the limit
        {1416, 3, 100, 100 + 3 * kRowStep},
        {1416, 4, 100 + kColumnStep, 100},
        {0, 7, 100, 100 + 7 * kRowStep}, // no limit: one column of nine
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " box " + std::to_string(c.box));
        CheckBoxArray panel;
        panel.move(0, 0, 0, 1200, kRowHeight);
        right.LoadCheRight(&panel, 7, 0, 0, c.limit);
        EXPECT_EQ(panel.Left(c.box), c.left);
        EXPECT_EQ(panel.Top(c.box), c.top);
    }
    CheckBoxArray panel; // a limit far below: no column of ten either
    panel.move(0, 0, 0, 1200, kRowHeight);
    right.LoadCheRight(&panel, 12, 0, 0, 99999);
    EXPECT_EQ(panel.Left(10), 100);
    EXPECT_EQ(panel.Top(10), 100 + 10 * kRowStep);
}

TEST_P(RightsPanelsTest, PlacesOfZeroPutTheAllBoxAtOneHundredTwips)
{
    right.LoadCheRight(&boxes, 2);
    EXPECT_EQ(boxes.Left(0), 100);
    EXPECT_EQ(boxes.Top(0), 100);
    EXPECT_EQ(boxes.Width(0), 2300);
    EXPECT_EQ(boxes.Left(1), 100);
    EXPECT_EQ(boxes.Top(2), 100 + 2 * kRowStep);
    EXPECT_EQ(boxes.box(0)->pos(), QPoint(tw(100), tw(100)));
}

TEST_P(RightsPanelsTest, AGrowingArrayPlacesOnlyItsNewBoxesAndAShorterListLeavesTheRestHidden)
{
    right.LoadCheRight(&boxes, 3);
    right.LoadCheRight(&boxes, 5, 1000, 1000);
    EXPECT_EQ(boxes.Left(0), 1000);
    EXPECT_EQ(boxes.Left(3), 100); // already there: not moved
    EXPECT_EQ(boxes.Top(3), 100 + 3 * kRowStep);
    EXPECT_EQ(boxes.Left(4), 100); // follows box 3 where it stands
    EXPECT_EQ(boxes.Top(4), 100 + 4 * kRowStep);

    right.LoadCheRight(&boxes, 2, 500, 500); // the array is long enough: boxes 1 and 2 move
    EXPECT_EQ(boxes.Count(), 6);
    EXPECT_EQ(boxes.Top(2), 500 + 2 * kRowStep);
    EXPECT_EQ(boxes.Top(4), 100 + 4 * kRowStep);
}

TEST_P(RightsPanelsTest, FieldBoxesFollowTheCatalogueAndTheListByWholeName)
{
    // "N" and "Txt" are parts of the text "TxtNone" but no items of it; "MCX" contains "MC".
    addLedger("USE20070523120104", {{"MC", "名称"}, {"N", "数量"}, {"Txt", "文本"}, {"MCX", "名称二"}});
    const struct
    {
        QString list;
        qint32 source;
        QList<qint32> expected; // the all box, then MC, N, Txt, MCX
    } cases[] = {
        {"TxtNone", 3, {0, 1, 1, 1, 1}},
        {"TxtNone", 4, {0, 0, 0, 0, 0}},
        {"", 3, {0, 1, 1, 1, 1}},
        {"", 4, {0, 0, 0, 0, 0}},
        {"MC,Txt", 3, {0, 0, 1, 0, 1}},
        {"MC,Txt", 4, {0, 1, 0, 1, 0}},
        {"TxtNone,N", 3, {0, 1, 0, 1, 1}},
        {"MC", 5, {0, 0, 0, 0, 0}}, // a source with no meaning ticks nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.list + " source " + QString::number(c.source)).toStdString());
        right.RRightSQLTxt = c.list;
        EXPECT_EQ(right.ShowDataCheck(&boxes, "USE20070523120104", 0, 0, 0, c.source), "");
        EXPECT_EQ(values(boxes, 4), c.expected);
        EXPECT_EQ(right.RRightSQLTxt, c.list); // showing edits nothing
    }
    EXPECT_EQ(boxes.Caption(0), "选择所有字段");
    const QStringList captions = {boxes.Caption(1), boxes.Caption(2), boxes.Caption(3), boxes.Caption(4)};
    const QStringList tags = {boxes.Tag(1), boxes.Tag(2), boxes.Tag(3), boxes.Tag(4)};
    EXPECT_EQ(captions, (QStringList{"名称", "数量", "文本", "名称二"}));
    EXPECT_EQ(tags, (QStringList{"MC", "N", "Txt", "MCX"}));
    for (qint32 i = 0; i <= 4; ++i)
        EXPECT_TRUE(boxes.Visible(i)) << i;

    // The default meaning is the own one; a shorter ledger next leaves the boxes beyond it hidden.
    addLedger("USE2", {{"JE", "金额"}});
    right.RRightSQLTxt = "JE";
    right.ShowDataCheck(&boxes, "use2");
    EXPECT_EQ(boxes.Tag(1), "JE");
    EXPECT_EQ(values(boxes, 1), (QList<qint32>{0, 0}));
    for (qint32 i = 2; i <= 4; ++i)
        EXPECT_FALSE(boxes.Visible(i)) << i;
}

TEST_P(RightsPanelsTest, NoKeyLeavesThePanelAndAnUnknownLedgerIsReportedBeforeTheLayout)
{
    TestMessageHandler messages;
    addLedger("USE1", {{"MC", "名称"}});
    right.ShowDataCheck(&boxes, "USE1", 400, 400);
    boxes.setValue(1, 1);

    const QString keys[] = {"", "USE404"};
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(right.ShowDataCheck(&boxes, key), "");
        EXPECT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Left(0), 400);
        EXPECT_EQ(boxes.Caption(0), "选择所有字段");
        EXPECT_TRUE(boxes.Visible(1));
        EXPECT_EQ(boxes.Value(1), 1);
    }
    EXPECT_EQ(right.ShowDataCheck(nullptr, "USE1"), "");
    ASSERT_EQ(messages.questions.size(), 1); // the unknown ledger only
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("|ShowDataCheck|1|")) << log.first().toStdString();
}

TEST_P(RightsPanelsTest, LevelBoxesTickFromTheLevelAndOnlySixBoxesAnswerIt)
{
    const struct
    {
        qint32 level;
        QList<qint32> five; // the all box, view, modify, delete, add
        QList<qint32> six;  // and operate
    } cases[] = {
        {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {2, {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0, 0}},
        {4, {0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0}},
        {8, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0}},
        {15, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 0}},
        {16, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1}},
        {RightVar_Cls::AllLevels, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        right.setRRightLevel(c.level);
        CheckBoxArray five;
        EXPECT_EQ(right.SetValueByLevel(&five), 0);
        EXPECT_EQ(values(five, 4), c.five);

        CheckBoxArray six;
        for (qint32 i = 1; i <= 5; ++i)
            six.Load(i);
        EXPECT_EQ(right.SetValueByLevel(&six), right.RRightLevel());
        EXPECT_EQ(values(six, 5), c.six);
        EXPECT_FALSE(six.Visible(5)); // the window captions and shows the operate box itself
    }
}

TEST_P(RightsPanelsTest, LevelBoxesAreCaptionedAndPlacedUnlessOnlyTheValuesAreAsked)
{
    right.setRRightLevel(2);
    right.SetValueByLevel(&boxes, 300, 0);
    const QStringList captions = {boxes.Caption(0), boxes.Caption(1), boxes.Caption(2), boxes.Caption(3),
                                  boxes.Caption(4)};
    EXPECT_EQ(captions, (QStringList{"选择权限级别", "查看", "修改", "删除", "添加"}));
    for (qint32 i = 0; i <= 4; ++i)
        EXPECT_TRUE(boxes.Visible(i)) << i;
    EXPECT_EQ(boxes.Left(4), 300);
    EXPECT_EQ(boxes.Top(4), 100 + 4 * kRowStep);

    boxes.setCaption(2, "改");
    boxes.move(3, 5000, 5000, 900, kRowHeight);
    boxes.setVisible(4, false);
    right.setRRightLevel(12);
    EXPECT_EQ(right.SetValueByLevel(&boxes, 0, 0, 0, false), 0);
    EXPECT_EQ(values(boxes, 4), (QList<qint32>{0, 1, 0, 1, 1}));
    EXPECT_EQ(boxes.Caption(2), "改");
    EXPECT_EQ(boxes.Left(3), 5000);
    EXPECT_EQ(boxes.Width(3), 900);
    EXPECT_FALSE(boxes.Visible(4));
}

TEST_P(RightsPanelsTest, AMissingArrayIsReportedWithTheOperationsPlace)
{
    TestMessageHandler messages;
    right.LoadCheRight(nullptr, 3);
    right.setRRightLevel(15);
    EXPECT_EQ(right.SetValueByLevel(nullptr), 0);
    CheckBoxArray bare; // the all box alone: no level box to tick without laying them out
    EXPECT_EQ(right.SetValueByLevel(&bare, 0, 0, 0, false), 0);
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log.at(0).contains("|LoadCheRight|1|")) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(1).contains("|Set Chebox Value By Level|1|")) << log.at(1).toStdString();
    EXPECT_TRUE(log.at(2).contains("|Set Chebox Value By Level|1|")) << log.at(2).toStdString();
    EXPECT_EQ(messages.questions.size(), 3);
}

TEST_P(RightsPanelsTest, AFieldPanelBesideALevelPanelShowsTheirChineseCaptions)
{
    addLedger("USE3", {{"BH", "编号"}, {"MC", "名称"}, {"GG", "规格型号"}, {"SL", "数量"}, {"DJ", "单价"},
                       {"JE", "金额"}, {"RQ", "入库日期"}, {"BZ", "备注"}, {"GYS", "供应商"}, {"ZT", "状态"},
                       {"JSR", "经手人"}});
    QWidget window;
    window.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    auto *layout = new QHBoxLayout(&window);
    auto *fieldPanel = new CheckBoxArray;
    auto *levelPanel = new CheckBoxArray;
    for (CheckBoxArray *panel : {fieldPanel, levelPanel}) {
        panel->move(0, 0, 0, 1200, kRowHeight);
        layout->addWidget(panel);
    }
    fieldPanel->setMinimumSize(tw(100 + 2 * kColumnStep + 100), tw(100 + 10 * kRowStep + 100));
    levelPanel->setMinimumSize(tw(100 + kColumnStep + 100), tw(100 + 10 * kRowStep + 100));

    RightVar_Cls data;
    data.RRightSQLTxt = "DJ,JE";
    data.ShowDataCheck(fieldPanel, "USE3");
    RightVar_Cls control;
    control.setRRightLevel(3);
    control.SetValueByLevel(levelPanel);
    EXPECT_EQ(fieldPanel->Caption(10), "状态");
    EXPECT_EQ(fieldPanel->Left(10), 100 + kColumnStep);
    EXPECT_EQ(levelPanel->Caption(3), "删除");
    for (CheckBoxArray *panel : {fieldPanel, levelPanel}) // the captions draw in a font that has them
        EXPECT_TRUE(QFontMetrics(panel->box(1)->font()).inFontUcs4(panel->Caption(1).at(0).unicode()));

    window.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/rights-panels.png")));
}

KORVANE_INSTANTIATE_ON_SQLITE(RightsPanelsTest);

} // namespace
