// The delete-statistic dialog through its named controls, and the complex-statistics window.

#include "SumSetupTest.h"

#include "core/Twips.h"

#include <QPushButton>

namespace {

using DelSumTest = SumSetupTest;

// Joins each item's text and key, such as "留/Sum留", so that one comparison covers order, caption
// and key.
QStringList listTexts(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i) + "/" + list->itemData(i).toString();
    return texts;
}

void chooseName(Frm_DelSum *d, const QString &name)
{
    chooseComboText(d->Cob_SumLists, name);
}

} // namespace

TEST_P(DelSumTest, AChosenStatisticIsDeletedLoggedAndTheDialogCloses)
{
    Frm_DelSum *d = openDeleteDialog();
    EXPECT_EQ(d->windowTitle(), "删除统计");
    EXPECT_EQ(d->size(), QSize(tw(4845), tw(1335)));
    // No statistic exists yet, so nothing can be chosen: OK only shows the tip and leaves the
    // dialog open, and closing it fires no hook.
    EXPECT_EQ(d->Cob_SumLists->count(), 0);
    clickWidget(d->QvBut_Ok);
    EXPECT_EQ(tipTexts(), QStringList{"2||请选择统计列表, 删除失败"});
    EXPECT_TRUE(d->isVisible());
    clickWidget(d->QvBut_Colse);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(hooks, QStringList());

    // Deleting in modes 0 and 2 asks for a refresh, in mode 1 it does not.
    const struct
    {
        qint32 uiMode;
        QStringList hooks;
    } cases[] = {{0, {"refresh:3"}}, {1, {}}, {2, {"refresh:3"}}};
    // All three statistics exist before the first round. Each round deletes the one named after
    // its mode, and as the modes run 0, 1, 2, the dialog opens with 3, 2 and then 1 left.
    for (const auto &c : cases)
        listedStatistic("统计" + QString::number(c.uiMode));
    const QString firstId = gAnlySumData->Item("Sum统计0")->id;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uiMode);
        gUIMode = c.uiMode;
        hooks.clear();
        // The log is emptied in every round, so that the single entry expected below belongs to
        // this deletion.
        exec("DELETE FROM TSysUserLog");
        const QString name = "统计" + QString::number(c.uiMode);
        d = openDeleteDialog();
        // Each opening lists what is left, none chosen.
        EXPECT_EQ(d->Cob_SumLists->count(), 3 - c.uiMode);
        EXPECT_EQ(d->Cob_SumLists->itemText(0), name);
        EXPECT_EQ(d->Cob_SumLists->itemData(0).toString(), "Sum" + name);
        // Nothing is preselected, so a quick OK cannot delete the first statistic in the list.
        EXPECT_EQ(d->Cob_SumLists->currentIndex(), -1);
        chooseName(d, name);
        clickWidget(d->QvBut_Ok);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(gAnlySumData->HasName(name));
        ASSERT_EQ(userLog().size(), 1);
        EXPECT_TRUE(userLog().first().startsWith("删除统计【" + name + "】|"));
        EXPECT_EQ(hooks, c.hooks);
    }
    EXPECT_EQ(storedStatistics(), 0);
    EXPECT_EQ(gAnlySumData->Count(), 0);
    EXPECT_FALSE(firstId.isEmpty());
}

TEST_P(DelSumTest, ADeleteThatFailsKeepsTheStatisticListedAndWritesNoLog)
{
    listedStatistic("留");
    listedStatistic("存");
    Frm_DelSum *d = openDeleteDialog();
    // Renaming the table makes the delete fail while its rows survive. The old name has to be back
    // before storedStatistics counts them.
    exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
    chooseName(d, "存");
    clickWidget(d->QvBut_Ok);
    exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
    // A failed delete must change nothing the user sees: the dialog stays open and both names
    // remain on offer.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(listTexts(d->Cob_SumLists), QStringList({"留/Sum留", "存/Sum存"}));
    EXPECT_TRUE(gAnlySumData->HasName("存"));
    EXPECT_EQ(storedStatistics(), 2);
    EXPECT_EQ(userLog(), QStringList());
    EXPECT_EQ(hooks, QStringList());
    clickWidget(d->QvBut_Colse);
}

TEST_P(DelSumTest, Screenshot)
{
    listedStatistic("月销售统计");
    Frm_DelSum *d = openDeleteDialog();
    chooseName(d, "月销售统计");
    EXPECT_TRUE(saveScreenshot(d, "Frm_DelSum"));
    clickWidget(d->QvBut_Colse);
}

TEST_P(DelSumTest, TheComplexStatisticsWindowListsTheLedgersBesideAnEmptyGrid)
{
    // The window is made by its registered name, as a plain QWidget; the cast then proves that the
    // name leads to the right class.
    std::unique_ptr<QWidget> made(WindowRegistry::Create(QStringLiteral("Frm_DBSumSQL")));
    auto *w = qobject_cast<Frm_DBSumSQL *>(made.get());
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->windowTitle(), "复杂统计设计");
    EXPECT_EQ(w->Frame1->title(), "1、台帐选择");
    QStringList ledgers;
    for (int i = 0; i < w->ImgComb_Tables->count(); ++i)
        ledgers << w->ImgComb_Tables->itemData(i).toString() + ":" + w->ImgComb_Tables->itemText(i);
    EXPECT_EQ(ledgers, QStringList({"USE1:销售", "USE2:客户"}));
    // Both button classes are searched, as either kind would give the window an action it is
    // expected not to offer.
    EXPECT_TRUE(w->findChildren<QvButton *>().isEmpty());
    EXPECT_TRUE(w->findChildren<QPushButton *>().isEmpty());
    w->close();
}

// Runs the tests above once for each engine, under the alias they are declared with.
KORVANE_INSTANTIATE_ON_ENGINES(DelSumTest);
