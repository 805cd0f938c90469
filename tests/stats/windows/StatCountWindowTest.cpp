// The count window through its named controls: its list and buttons, the counts with their shares
// and total row, the balloons of a wrong choice, and a failing list.

#include "FixedStatFixture.h"

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "stats/windows/StatWindows.h"
#include "stats/windows/frm_StatCount.h"
#include "widgets/WindowRegistry.h"

#include <QGroupBox>

namespace {

class StatCountTest : public FixedStatTest
{
protected:
    // Counts by the field of the key: chosen in the list, then a click on "统计" (an empty key
    // leaves the list as it is).
    void countBy(frm_StatCount *count, const QString &key)
    {
        select(count->ImgCom_Field, key);
        clickWidget(count->QvBut_Option.at(0));
    }
};

TEST_P(StatCountTest, OpensByNameWithItsListAndButtons)
{
    statwindows::RegisterWindows();
    auto *count = qobject_cast<frm_StatCount *>(WindowRegistry::Create(QStringLiteral("frm_StatCount")));
    ASSERT_NE(count, nullptr);
    window = count;
    EXPECT_EQ(count->windowTitle(), QStringLiteral("统计"));
    EXPECT_TRUE(count->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(count->Fr1->title(), QStringLiteral("分类"));
    // Ledger items before their fields; no key, binary or memo field; a related ledger's field of a
    // name already listed (MC, then Visit's AppID after Fee's) is passed over and the list goes on.
    EXPECT_EQ(keys(count->ImgCom_Field),
              QStringList({"TUseApp", "FMC", "FAppSerialNum", "FLB", "FRQ", "FJE", "FSL", "TFee", "FAppID", "FFRQ",
                           "FFJE", "TVisit", "FVLB"}));
    EXPECT_EQ(count->ImgCom_Field->currentIndex(), -1);
    const QComboBox &list = *count->ImgCom_Field;
    EXPECT_EQ(list.itemText(0), QStringLiteral("客户台帐"));
    EXPECT_EQ(list.itemData(0, FixedStatWindow::ItemPictureRole).toInt(), 1);
    EXPECT_EQ(list.itemData(0, FixedStatWindow::ItemTagRole).toString(), QString());
    EXPECT_EQ(list.itemText(9), QStringLiteral("付款日"));
    EXPECT_EQ(list.itemData(9, FixedStatWindow::ItemPictureRole).toInt(), 2);
    EXPECT_EQ(list.itemData(9, FixedStatWindow::ItemTagRole).toString(), QStringLiteral("Fee"));
    EXPECT_FALSE(count->fpSpd_grid->dataWriteBack());

    ASSERT_EQ(count->QvBut_Option.size(), 4);
    const struct
    {
        const char16_t *caption;
        const char *tag;
        int left;
    } buttons[] = {{u"统计", "75", 100}, {u"导出到文件", "58", 1645}, {u"打印", "59", 3190}, {u"发送Mail", "60", 4735}};
    for (int i = 0; i < 4; ++i) {
        const QvButton *button = count->QvBut_Option.at(i);
        EXPECT_EQ(button->objectName(), QStringLiteral("QvBut_Option_%1").arg(i));
        EXPECT_EQ(button->Caption(), QString::fromUtf16(buttons[i].caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(buttons[i].caption));
        EXPECT_EQ(button->property("Tag").toString(), QLatin1String(buttons[i].tag));
        EXPECT_EQ(button->x(), tw(buttons[i].left));
        EXPECT_FALSE(button->isHidden());
        EXPECT_FALSE(button->PictureNormal().isNull());
    }

    // Export and mail do nothing (the print: FixedStatPrintTest); "统计" counts.
    count->show();
    select(count->ImgCom_Field, QStringLiteral("FLB"));
    const QStringList before = gridRows();
    for (int i : {1, 3})
        clickWidget(count->QvBut_Option.at(i));
    EXPECT_EQ(gridRows(), before);
    EXPECT_TRUE(messages->tips.isEmpty());
    clickWidget(count->QvBut_Option.at(0));
    EXPECT_EQ(gridRows().size(), 3);
    count->close();
}

TEST_P(StatCountTest, CountsSharesAndTotalRow)
{
    const struct
    {
        const char *name;
        const char *prepare;
        QString key;
        QStringList rows; // the data rows and the total row
    } cases[] = {
        // Each case keeps what the cases before it changed.
        {"counts 1 and 2", nullptr, "FLB", {"Y|2|66.7%", "X|1|33.3%", "2|3|"}},
        {"related field", nullptr, "FFJE", {"50|1|33.3%", "5|1|33.3%", "|1|33.3%", "3|3|"}},
        {"related field over its continuation rule", "INSERT INTO TSysGoOn (GID, GName, GType, GTable) VALUES "
                                                     "(1, 'Fee', 1, 'select * from Fee where FJE > 10')",
         "FFJE", {"50|1|33.3%", "|2|66.7%", "2|3|"}},
        {"nothing counted", "UPDATE UseApp SET AppSerialNum = NULL", "FLB", {"Y|0|", "X|0|", "2|0|"}},
        // The sum over no rows takes in its own cell.
        {"no rows", "DELETE FROM UseApp", "FLB", {"0|#CIRC!|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            exec(QString::fromUtf8(c.prepare));
        reloadCatalogues();
        frm_StatCount *count = openWindow<frm_StatCount>();
        // A second count replaces the first.
        for (int run = 0; run < 2; ++run) {
            countBy(count, c.key);
            EXPECT_EQ(gridRows(), c.rows);
        }
        const spread::SheetModel &sheet = *count->fpSpd_grid->sheet();
        const int total = sheet.maxRows();
        EXPECT_EQ(sheet.formula(2, total), QStringLiteral("Sum(B1:B%1)").arg(total - 1));
        EXPECT_EQ(sheet.text(1, 0) + sheet.text(2, 0) + sheet.text(3, 0), QStringLiteral("分类数量比例"));
        const spread::CellBorder border = sheet.border(3, total, spread::BorderTop);
        EXPECT_EQ(border.style, spread::BorderStyle::DashDotDot);
        EXPECT_EQ(border.color, QColor(128, 0, 0));
        EXPECT_EQ(sheet.hAlign(1, total), spread::HAlign::Right);
        EXPECT_TRUE(messages->tips.isEmpty());
        EXPECT_TRUE(loggedPositions().isEmpty());
        delete count;
    }
}

TEST_P(StatCountTest, WrongChoiceTellsAndLeavesTheGridEmpty)
{
    const struct
    {
        const char *key; // empty: nothing chosen in a window just opened
        const char16_t *tip;
    } cases[] = {{"TFee", u"分类选择不能为台帐名称 , 请重新选择[分类栏目]."}, {"", u"请选择[分类栏目]表."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        frm_StatCount *count = openWindow<frm_StatCount>();
        if (*c.key) {
            countBy(count, QStringLiteral("FLB"));
            ASSERT_FALSE(gridRows().isEmpty());
        }
        messages->tips.clear();
        countBy(count, QLatin1String(c.key));
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips.first().text, QString::fromUtf16(c.tip));
        EXPECT_EQ(messages->tips.first().title, QStringLiteral("提示"));
        EXPECT_EQ(messages->tips.first().kind, 2);
        EXPECT_TRUE(gridRows().isEmpty());
        EXPECT_EQ(count->fpSpd_grid->sheet()->maxCols(), 1);
        EXPECT_EQ(count->CurrentRecordset(), nullptr);
    }
}

// A query the database refuses is logged where it runs; the grid stays cleared and bound to nothing.
TEST_P(StatCountTest, FailedQueryLeavesTheGridCleared)
{
    frm_StatCount *count = openWindow<frm_StatCount>();
    countBy(count, QStringLiteral("FLB"));
    ASSERT_NE(count->CurrentRecordset(), nullptr);
    exec("ALTER TABLE UseApp DROP COLUMN SL");
    countBy(count, QStringLiteral("FSL"));
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_EQ(count->fpSpd_grid->sheet()->maxCols(), 1);
    EXPECT_EQ(count->CurrentRecordset(), nullptr);
    EXPECT_EQ(count->fpSpd_grid->dataSource(), nullptr);
    const QStringList logged = loggedPositions();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QLatin1String("SQLOpenReLoadSet"))) << logged.first().toStdString();
}

// A category of more records than a 16-bit count holds.
TEST_P(StatCountTest, CountsALargeCategory)
{
    exec("INSERT INTO UseApp (AppSerialNum, LB) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < 40000) SELECT 'S', 'Z' FROM n");
    frm_StatCount *count = openWindow<frm_StatCount>();
    countBy(count, QStringLiteral("FLB"));
    EXPECT_EQ(gridRows(), QStringList({"Z|40000|100%", "Y|2|0%", "X|1|0%", "3|40003|"}));
}

TEST_P(StatCountTest, MissingLedgerIsLoggedAndLeavesTheListEmpty)
{
    gDBBase->UserTable->Remove(QStringLiteral("UseApp"));
    frm_StatCount *count = openWindow<frm_StatCount>();
    EXPECT_EQ(count->ImgCom_Field->count(), 0);
    EXPECT_EQ(loggedPositions(), QStringList({"In [frm_StatCount:GetSortList] pFunForm.pName=[UseApp] "}));
    EXPECT_EQ(count->QvBut_Option.size(), 4);
    countBy(count, QString());
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.first().text, QStringLiteral("请选择[分类栏目]表."));
}

TEST_P(StatCountTest, Screenshot)
{
    frm_StatCount *count = openWindow<frm_StatCount>();
    showAt(count, 9000, 6000);
    countBy(count, QStringLiteral("FLB"));
    // The frame spans the window less 50 twips a side; the grid sits below it.
    EXPECT_EQ(count->Fr1->geometry(), QRect(tw(50), tw(50), tw(9000 - 100), tw(1095)));
    EXPECT_EQ(count->fpSpd_grid->geometry(), QRect(tw(50), tw(1095 + 150), tw(9000 - 100), tw(twipsOf(count->height()) - 1095 - 250)));
    EXPECT_TRUE(saveScreenshot(count, QStringLiteral("frm_StatCount")));
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(StatCountTest);
