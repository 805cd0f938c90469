// Finishing the statistic wizard: what a new or changed statistic stores, lists and logs, the start
// page it refreshes, and the writes that fail.

#include "SumSetupTest.h"

#include "core/TrappedError.h"

namespace {

using SumSetupFinishTest = SumSetupTest;

} // namespace

TEST_P(SumSetupFinishTest, ANewStatisticIsStoredListedAndLoggedTrimmedAndTheStartPageFollows)
{
    const struct
    {
        qint32 uiMode;
        bool joins; // the flow desktop's menu gets the new id
        QStringList refreshes;
    } cases[] = {{0, false, {"refresh:3"}}, {1, false, {}}, {2, true, {}}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uiMode);
        gUIMode = c.uiMode;
        hooks.clear();
        exec("DELETE FROM TSysUserLog");
        const QString name = "月销售" + QString::number(++n);
        Frm_SumSetup *w = openWizard();
        fillNewStatistic(w, "  " + name + " ");
        whereAnswer = "USE1.[LB]='a'";
        w->QvBut_Where->click();
        // Inputs chosen with gaps are stored in list order without them.
        chooseKey(w->ImgCom_Input[1], "FLB");
        chooseKey(w->ImgCom_Input[3], "FKH");
        nextTo(w, 4);
        w->QvBut_Find->click();

        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->mState(), 0);
        EXPECT_EQ(storedStatistic(name), QVariantMap({{"SName", name},
                                                      {"SMainTable", "USE1"},
                                                      {"SumGroupCols", "USE1.LB"},
                                                      {"SumToCol", "USE1.RQ"},
                                                      {"SumCol", "USE1.SL"},
                                                      {"SSQLWhere", "USE1.[LB]='a'"},
                                                      {"SSelInput", "USE1.LB,USE1.KH"}}));
        ASSERT_TRUE(gAnlySumData->HasName(name));
        const std::shared_ptr<AnalyzeData_Cls> listed = gAnlySumData->Item("Sum" + name);
        EXPECT_EQ(listed->Name, name);
        EXPECT_FALSE(listed->id.isEmpty());
        ASSERT_EQ(userLog().size(), 1);
        EXPECT_TRUE(userLog().first().startsWith("新增统计【" + name + "】|"));
        QStringList expected = c.refreshes;
        if (c.joins)
            expected.prepend("join:" + listed->id);
        EXPECT_EQ(hooks, expected);
    }
    EXPECT_EQ(gAnlySumData->Count(), 3);
}

TEST_P(SumSetupFinishTest, AChangedStatisticIsStoredReadBackIntoTheListAndLogged)
{
    const struct
    {
        qint32 uiMode;
        QStringList hooks;
    } cases[] = {{0, {"refresh:3"}}, {1, {}}, {2, {"refresh:3"}}};
    listedStatistic("月销售", "USE1.LB,USE1.MC", "USE1.RQ", "USE1.SL", "USE1.[LB]='a'",
                    "USE1.MC,USE1.LB,USE1.RQ,USE1.SL,USE1.KH");
    const std::shared_ptr<AnalyzeData_Cls> listed = gAnlySumData->Item("Sum月销售");
    const QString id = listed->id;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uiMode);
        gUIMode = c.uiMode;
        hooks.clear();
        exec("DELETE FROM TSysUserLog");
        listed->InputWhere = "USE1.MC,USE1.LB,USE1.RQ,USE1.SL,USE1.KH";
        listed->State = 6;
        ASSERT_TRUE(listed->WriteSeting());
        Frm_SumSetup *w = openWizard(true, "Sum月销售");
        nextTo(w, 2);
        chooseKey(w->ImgCom_In, ++n % 2 ? "FKH" : "FSL");
        // Only the chosen inputs are kept: the fifth stored one is dropped, the second cleared.
        w->ImgCom_Input[1]->setCurrentIndex(-1);
        nextTo(w, 4);
        w->QvBut_Find->click();

        EXPECT_FALSE(w->isVisible());
        const QString sumCol = n % 2 ? "USE1.KH" : "USE1.SL";
        EXPECT_EQ(storedStatistic("月销售"), QVariantMap({{"SName", "月销售"},
                                                          {"SMainTable", "USE1"},
                                                          {"SumGroupCols", "USE1.LB"},
                                                          {"SumToCol", "USE1.RQ"},
                                                          {"SumCol", sumCol},
                                                          {"SSQLWhere", "USE1.[LB]='a'"},
                                                          {"SSelInput", "USE1.MC,USE1.RQ,USE1.SL"}}));
        EXPECT_EQ(storedStatistics(), 1);
        // The list keeps its own entry, read again from the stored row.
        EXPECT_EQ(gAnlySumData->Item("Sum月销售"), listed);
        EXPECT_EQ(listed->SumCol, sumCol);
        EXPECT_EQ(listed->id, id);
        ASSERT_EQ(userLog().size(), 1);
        EXPECT_TRUE(userLog().first().startsWith("修改统计【月销售】|"));
        EXPECT_EQ(hooks, c.hooks);
    }
}

TEST_P(SumSetupFinishTest, CancellingAChangeLeavesTheStatisticAndANewOneShowsNoCondition)
{
    listedStatistic("月销售", "USE1.LB", "USE1.RQ", "USE1.SL", "USE1.[LB]='a'");
    const std::shared_ptr<AnalyzeData_Cls> listed = gAnlySumData->Item("Sum月销售");
    Frm_SumSetup *w = openWizard(true, "Sum月销售");
    nextTo(w, 2);
    chooseKey(w->ImgCom_In, "FKH");
    w->QvBut_cancel->click();
    EXPECT_EQ(listed->SumCol, "USE1.SL");
    EXPECT_EQ(storedStatistic("月销售").value("SumCol"), "USE1.SL");
    EXPECT_EQ(w->Statistic(), nullptr);

    w = openWizard();
    EXPECT_EQ(w->mState(), 5);
    EXPECT_EQ(w->Txt_SelName->count(), 0);
    fillNewStatistic(w, "新统计");
    nextTo(w, 3);
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "");
    nextTo(w, 4);
    w->QvBut_Find->click();
    EXPECT_EQ(storedStatistic("新统计").value("SSQLWhere"), "");
    EXPECT_EQ(userLog().size(), 1);
}

TEST_P(SumSetupFinishTest, AWriteThatFailsKeepsTheWizardOpenWithNothingListedOrLogged)
{
    const struct
    {
        const char *name;
        bool pgOnly;
    } cases[] = {{"the table renamed away", false}, {"a name longer than its column", true}};
    for (const auto &c : cases) {
        if (c.pgOnly && GetParam() != Engine::PostgreSQL)
            continue;
        SCOPED_TRACE(c.name);
        Frm_SumSetup *w = openWizard();
        const QString name = c.pgOnly ? QString(300, QChar(u'长')) : QStringLiteral("失败");
        fillNewStatistic(w, name);
        nextTo(w, 4);
        if (!c.pgOnly)
            exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
        messages->errors.clear();
        messages->tips.clear();
        w->QvBut_Find->click();
        if (!c.pgOnly)
            exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Page(), 4);
        EXPECT_EQ(w->mState(), 5);
        EXPECT_EQ(w->Txt_SelName->currentText(), name);
        EXPECT_EQ(chosenKey(w->ImgCom_Row), "FLB");
        EXPECT_FALSE(gAnlySumData->HasName(name));
        EXPECT_EQ(storedStatistics(), 0);
        EXPECT_EQ(userLog(), QStringList());
        EXPECT_EQ(hooks, QStringList());
        EXPECT_FALSE(messages->errors.isEmpty() && messages->tips.isEmpty()) << "the failure is told";
        w->QvBut_cancel->click();
    }
}

TEST_P(SumSetupFinishTest, AStartPageHookThatFailsLeavesTheStatisticStoredListedAndLogged)
{
    const struct
    {
        qint32 uiMode;
        const char *name;
    } cases[] = {{2, "流程"}, {0, "经典"}};
    const auto failing = [](const auto &) { throw TrappedError::runtime(5, QStringLiteral("menu refused")); };
    SetFlowMenuFunctionJoiner(failing);
    SetStartPageRefresher(failing);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gUIMode = c.uiMode;
        Frm_SumSetup *w = openWizard();
        fillNewStatistic(w, c.name);
        nextTo(w, 4);
        w->QvBut_Find->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(gAnlySumData->HasName(c.name));
        EXPECT_EQ(storedStatistic(c.name).value("SName"), c.name);
        EXPECT_TRUE(userLog().last().startsWith(QString("新增统计【") + c.name + "】"));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog").toInt(), 2);
}

TEST_P(SumSetupFinishTest, Screenshot)
{
    Frm_SumSetup *w = openWizard();
    fillNewStatistic(w, "销售统计");
    nextTo(w, 2);
    w->grab();
    EXPECT_TRUE(saveScreenshot(w, "Frm_SumSetup"));
}

KORVANE_INSTANTIATE_ON_ENGINES(SumSetupFinishTest);
