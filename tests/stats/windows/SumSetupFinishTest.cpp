// Finishing the statistic wizard: what a new or changed statistic stores, lists and logs, the start
// page it refreshes, and the writes that fail.

#include "SumSetupTest.h"

#include "core/TrappedError.h"

namespace {

using SumSetupFinishTest = SumSetupTest;

} // namespace

// In every interface mode the new statistic joins a menu of the start page.
TEST_P(SumSetupFinishTest, ANewStatisticIsStoredListedAndLoggedTrimmedAndTheStartPageFollows)
{
    // Numbers the names 月销售1 to 月销售3, so each interface mode adds a statistic of its own and three
    // are listed at the end.
    int n = 0;
    for (const qint32 uiMode : {0, 1, 2}) {
        SCOPED_TRACE(uiMode);
        gUIMode = uiMode;
        hooks.clear();
        exec("DELETE FROM TSysUserLog");
        const QString name = "月销售" + QString::number(++n);
        Frm_SumSetup *w = openWizard();
        // The blanks around the name must be gone in the row, the list and the log alike.
        fillNewStatistic(w, "  " + name + " ");
        nextTo(w, 3);
        // Set before the click, which takes it as the condition; it comes back below as SSQLWhere.
        whereAnswer = "USE1.[LB]='a'";
        clickWidget(w->QvBut_Where);
        nextTo(w, 4);
        // Inputs chosen with gaps are stored in list order without them.
        chooseKey(w->ImgCom_Input[1], "FLB");
        // With lists 0 and 2 left blank, the stored text is "USE1.LB,USE1.KH", with no empty
        // places between the commas.
        chooseKey(w->ImgCom_Input[3], "FKH");
        clickWidget(w->QvBut_Find);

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
        // Item takes the name with "Sum" in front, while HasName takes it bare.
        const std::shared_ptr<AnalyzeData_Cls> listed = gAnlySumData->Item("Sum" + name);
        EXPECT_EQ(listed->Name, name);
        EXPECT_FALSE(listed->id.isEmpty());
        ASSERT_EQ(userLog().size(), 1);
        EXPECT_TRUE(userLog().first().startsWith("新增统计【" + name + "】|"));
        // The menu entry is joined by the id the statistic got when it was stored. The hooks were
        // cleared at the start of the round, so this also shows that no refresh ran beside the
        // join.
        EXPECT_EQ(hooks, QStringList{"join:" + listed->id});
    }
    EXPECT_EQ(gAnlySumData->Count(), 3);
}

TEST_P(SumSetupFinishTest, AChangedStatisticIsStoredReadBackIntoTheListAndLogged)
{
    // After a change, modes 0 and 2 refresh the start page and mode 1 calls no hook, whereas a new
    // statistic is joined in each of the three modes.
    const struct
    {
        qint32 uiMode;
        QStringList hooks;
    } cases[] = {{0, {"refresh:3"}}, {1, {}}, {2, {"refresh:3"}}};
    // The second stored input names a field that has gone: its list shows no choice.
    listedStatistic("月销售", "USE1.LB,USE1.MC", "USE1.RQ", "USE1.SL", "USE1.[LB]='a'",
                    "USE1.MC,USE1.GONE,USE1.RQ,USE1.SL,USE1.KH");
    const std::shared_ptr<AnalyzeData_Cls> listed = gAnlySumData->Item("Sum月销售");
    const QString id = listed->id;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uiMode);
        gUIMode = c.uiMode;
        hooks.clear();
        exec("DELETE FROM TSysUserLog");
        // Finishing a round cuts the stored inputs down to three, so the five are written back
        // first; otherwise later rounds would not meet the missing field and the surplus input.
        // State is set to 6 before WriteSeting, and the row count below stays 1: the existing row
        // is rewritten.
        listed->InputWhere = "USE1.MC,USE1.GONE,USE1.RQ,USE1.SL,USE1.KH";
        listed->State = 6;
        ASSERT_TRUE(listed->WriteSeting());
        Frm_SumSetup *w = openWizard(true, "Sum月销售");
        nextTo(w, 2);
        // Alternates the measure so that each round really changes it: the statistic starts with
        // SL, then gets KH, SL and KH.
        chooseKey(w->ImgCom_In, ++n % 2 ? "FKH" : "FSL");
        // Only the chosen inputs are kept: the fifth stored one is dropped, the unchosen second left out.
        nextTo(w, 4);
        clickWidget(w->QvBut_Find);

        EXPECT_FALSE(w->isVisible());
        const QString sumCol = n % 2 ? "USE1.KH" : "USE1.SL";
        // Of the five inputs, MC, RQ and SL remain: GONE shows no choice in the second list, and
        // KH, the fifth, is not carried over.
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
        // The same object now holds the new measure, so code that already has a pointer to it sees
        // the change, and the id has to survive the re-reading.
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
    cancelWizard(w);
    // The choice made in the wizard must not reach the shared list entry before the finish, or
    // cancelling could not leave it as it was.
    EXPECT_EQ(listed->SumCol, "USE1.SL");
    EXPECT_EQ(storedStatistic("月销售").value("SumCol"), "USE1.SL");
    // The wizard lets go of the statistic when cancelled, so the next opening does not start from
    // it.
    EXPECT_EQ(w->Statistic(), nullptr);

    w = openWizard();
    EXPECT_EQ(w->mState(), 5);
    EXPECT_EQ(w->Txt_SelName->count(), 0);
    fillNewStatistic(w, "新统计");
    nextTo(w, 3);
    // The change cancelled above had the condition USE1.[LB]='a'; none of it may turn up in a new
    // statistic.
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "");
    nextTo(w, 4);
    clickWidget(w->QvBut_Find);
    EXPECT_EQ(storedStatistic("新统计").value("SSQLWhere"), "");
    // The one entry belongs to the new statistic; the cancelled change logs nothing.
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
        // The over-long name is tried on PostgreSQL alone; the renamed table is tried on each
        // engine.
        if (c.pgOnly && GetParam() != Engine::PostgreSQL)
            continue;
        SCOPED_TRACE(c.name);
        Frm_SumSetup *w = openWizard();
        const QString name = c.pgOnly ? QString(300, QChar(u'长')) : QStringLiteral("失败");
        fillNewStatistic(w, name);
        nextTo(w, 4);
        // Renamed only after the wizard is filled in, so that the finishing write is the step that
        // fails.
        if (!c.pgOnly)
            exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
        // Cleared right before the finish, so the check for a message at the end cannot be met by
        // an earlier one.
        messages->errors.clear();
        messages->tips.clear();
        clickWidget(w->QvBut_Find);
        // Put back before the checks, which count the stored statistics, and before the next case.
        if (!c.pgOnly)
            exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
        // The wizard stays on its last page, still in state 5 for a new statistic, with the name
        // and field choices kept, so the person can correct and finish again.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Page(), 4);
        EXPECT_EQ(w->mState(), 5);
        EXPECT_EQ(w->Txt_SelName->currentText(), name);
        EXPECT_EQ(chosenKey(w->ImgCom_Row), "FLB");
        EXPECT_FALSE(gAnlySumData->HasName(name));
        EXPECT_EQ(storedStatistics(), 0);
        EXPECT_EQ(userLog(), QStringList());
        EXPECT_EQ(hooks, QStringList());
        // Either kind of message will do: a message of errors or a balloon.
        EXPECT_FALSE(messages->errors.isEmpty() && messages->tips.isEmpty()) << "the failure is told";
        cancelWizard(w);
    }
}

TEST_P(SumSetupFinishTest, AStartPageHookThatFailsLeavesTheStatisticStoredListedAndLogged)
{
    const struct
    {
        qint32 uiMode;
        const char *name;
    } cases[] = {{2, "流程"}, {0, "经典"}};
    // Generic in its argument, because the joiner and the refresher are called with different
    // things: an id and a number.
    const auto failing = [](const auto &) { throw TrappedError::runtime(5, QStringLiteral("menu refused")); };
    SetStartPageFunctionJoiner(failing);
    SetStartPageRefresher(failing);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gUIMode = c.uiMode;
        Frm_SumSetup *w = openWizard();
        fillNewStatistic(w, c.name);
        nextTo(w, 4);
        clickWidget(w->QvBut_Find);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(gAnlySumData->HasName(c.name));
        EXPECT_EQ(storedStatistic(c.name).value("SName"), c.name);
        // The log is not cleared between the cases, so the newest entry is the one to look at.
        EXPECT_TRUE(userLog().last().startsWith(QString("新增统计【") + c.name + "】"));
    }
    // Two cases, one trapped error each: a new statistic calls the joiner and not the refresher,
    // so only one of the two failing hooks runs per finish. The error is logged and does not undo
    // the stored row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog").toInt(), 2);
}

// "新增统计" from start to end as a designer works it: the name typed, "下一步" clicked through the
// pages, the ledger and the three fields chosen in their lists with the mouse and the arrow keys, an
// input filter, and "完成" pressed with the Space key: the statistic's row is in the database. A
// second one given up with "取消" on its last page leaves no row.
TEST_P(SumSetupFinishTest, ANewStatisticClickedThroughIsStoredAndOneCancelledIsNot)
{
    Frm_SumSetup *w = openWizard();
    ASSERT_TRUE(typeInto(w->Txt_SelName, "按类统计"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 2);
    ASSERT_TRUE(chooseComboText(w->ImgComb_Tables, "销售"));
    // The column list is stored as SumToCol (日期, USE1.RQ) and the row list as SumGroupCols (类别,
    // USE1.LB).
    ASSERT_TRUE(chooseComboText(w->ImgCom_Col, "日期"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_Row, "类别"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_In, "数量"));
    // Page 3 is passed without touching the condition, which is why SSQLWhere is stored empty.
    for (int page : {3, 4}) {
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        ASSERT_EQ(w->Page(), page);
    }
    ASSERT_TRUE(chooseComboText(w->ImgCom_Input[0], "名称"));
    // The key press must finish the wizard just as the mouse click does in the other tests.
    ASSERT_TRUE(pressKey(w->QvBut_Find, Qt::Key_Space));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedStatistic("按类统计"), QVariantMap({{"SName", "按类统计"},
                                                       {"SMainTable", "USE1"},
                                                       {"SumGroupCols", "USE1.LB"},
                                                       {"SumToCol", "USE1.RQ"},
                                                       {"SumCol", "USE1.SL"},
                                                       {"SSQLWhere", ""},
                                                       {"SSelInput", "USE1.MC"}}));
    EXPECT_EQ(storedStatistics(), 1);
    ASSERT_EQ(userLog().size(), 1);
    EXPECT_TRUE(userLog().first().startsWith("新增统计【按类统计】|"));

    w = openWizard();
    ASSERT_TRUE(typeInto(w->Txt_SelName, "不存"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(chooseComboText(w->ImgComb_Tables, "销售"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_Col, "日期"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_Row, "类别"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_In, "数量"));
    // Goes on to the last page before cancelling, so everything needed for storing is already
    // chosen and only the finish is left out.
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 4);
    cancelWizard(w);
    EXPECT_FALSE(w->isVisible());
    // An empty map means no row of that name; the counts of 1 below still come from the first
    // statistic.
    EXPECT_EQ(storedStatistic("不存"), QVariantMap());
    EXPECT_EQ(storedStatistics(), 1);
    EXPECT_FALSE(gAnlySumData->HasName("不存"));
    EXPECT_EQ(userLog().size(), 1);
}

TEST_P(SumSetupFinishTest, Screenshot)
{
    Frm_SumSetup *w = openWizard();
    fillNewStatistic(w, "销售统计");
    // The grabbed picture is dropped; the call makes Qt settle the layout and paint the window
    // once before the real picture is saved.
    w->grab();
    EXPECT_TRUE(saveScreenshot(w, "Frm_SumSetup"));
    cancelWizard(w);
}

KORVANE_INSTANTIATE_ON_ENGINES(SumSetupFinishTest);
