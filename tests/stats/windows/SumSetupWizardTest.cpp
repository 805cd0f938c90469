// The statistic wizard's pages through their named controls: the page checks and captions, the
// field lists and who may see which field, showing a stored statistic, the condition dialog and
// the input example.

#include "SumSetupTest.h"

#include "core/Twips.h"

#include <QAbstractItemView>
#include <QDate>

namespace {

using SumSetupWizardTest = SumSetupTest;

// tipTexts() joins a tip as kind|title|text, so the doubled bar stands for an empty title and the
// leading 2 is the tip's kind.
const QString kEmptyName = QStringLiteral("2||统计名称不能为空!");
const QString kNameTaken = QStringLiteral("2||名称重复，请修改名称!");

} // namespace

// Walks a new statistic from page 1 to page 4 and back through the buttons alone. A step forward
// runs the page's check, a step back does not, and both must leave the caption and the enabled
// buttons matching the page.
TEST_P(SumSetupWizardTest, PagesAreCheckedInTurnAndTheCaptionShowsModeNameAndPage)
{
    Frm_SumSetup *w = openWizard();
    EXPECT_EQ(w->mState(), 5);
    EXPECT_EQ(w->windowTitle(), "[增加统计]    ");
    // Three digits for back, next and finish, 1 meaning enabled: "010" on page 1, "110" on pages 2
    // and 3, "101" on page 4.
    const auto buttons = [w] {
        return QString::number(w->QvBut_Pro->isEnabled()) + QString::number(w->QvBut_next->isEnabled())
               + QString::number(w->QvBut_Find->isEnabled());
    };
    EXPECT_EQ(buttons(), "010");
    EXPECT_EQ(w->Fr[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(w->size(), QSize(w->Fr[0]->width() + tw(100), w->Fr[0]->height() + tw(900)));
    // QRect's right edge is x + width - 1, so a bar flush with the window's right side ends at
    // width() - 1.
    EXPECT_EQ(w->Pic_Opt->geometry().topRight(), QPoint(w->width() - 1, w->height() - tw(800)));

    // A blank name stays on page 1 without touching the caption.
    typeName(w, "   ");
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(tipTexts(), QStringList{kEmptyName});
    EXPECT_EQ(w->windowTitle(), "[增加统计]    ");

    typeName(w, "Abc");
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 2);
    EXPECT_EQ(w->windowTitle(), "[增加统计]    Abc        [2/4]");
    EXPECT_EQ(buttons(), "110");
    EXPECT_TRUE(w->Fr[1]->isVisible());
    EXPECT_FALSE(w->Fr[0]->isVisible());

    // Page 2 wants all four choices, and says nothing while one is missing.
    messages->tips.clear();
    // The ledger has to come first: changing it refills the field lists and drops what was chosen
    // in them.
    chooseLedger(w, "USE1");
    chooseKey(w->ImgCom_Col, "FRQ");
    chooseKey(w->ImgCom_Row, "FLB");
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 2);
    chooseKey(w->ImgCom_In, "FSL");
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 3);
    EXPECT_EQ(buttons(), "110");
    // Page 3 lets the wizard pass although no condition was ever set, so a condition is optional.
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 4);
    EXPECT_EQ(buttons(), "101");
    EXPECT_EQ(w->windowTitle(), "[增加统计]    Abc        [4/4]");
    EXPECT_EQ(tipTexts(), QStringList());

    // Back without a check, the page marker replaced, not added.
    for (int i = 0; i < 3; ++i)
        clickWidget(w->QvBut_Pro);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(w->windowTitle(), "[增加统计]    Abc        [1/4]");
    EXPECT_EQ(buttons(), "010");
    EXPECT_FALSE(w->CheckSetupValue(4));

    // Closing clears the controls and the mode.
    cancelWizard(w);
    EXPECT_FALSE(w->isVisible());
    // The mode falls from 5 to 0. openWizard() hands out the same object again, so whatever
    // closing left behind would show up at the next opening.
    EXPECT_EQ(w->mState(), 0);
    EXPECT_EQ(w->ImgComb_Tables->count(), 0);
    EXPECT_EQ(w->ImgCom_Row->count(), 0);
    EXPECT_EQ(w->Txt_SelName->currentText(), "");
}

// The listed name is "Sales". Blanks around the typed name and letter case do not make it
// different, while "Sales 2" does.
TEST_P(SumSetupWizardTest, ANewNameIsRefusedWhenAListedNameDiffersOnlyByBlanksOrLetterCase)
{
    listedStatistic("Sales");
    const struct
    {
        const char *name;
        bool passes;
    } cases[] = {{"Sales", false}, {"  Sales  ", false}, {"SALES", false}, {"sales ", false}, {"Sales 2", true}};
    Frm_SumSetup *w = openWizard();
    // One wizard serves all the cases. A refused name leaves it on page 1, ready for the next one;
    // the passing name moves it to page 2 and therefore has to stay last in the table.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        typeName(w, c.name);
        clickWidget(w->QvBut_next);
        EXPECT_EQ(w->Page(), c.passes ? 2 : 1);
        EXPECT_EQ(tipTexts(), c.passes ? QStringList() : QStringList{kNameTaken});
        // Unlike a blank name, a refused duplicate does reach the caption, exactly as typed with
        // its blanks, but without the page marker.
        EXPECT_EQ(w->windowTitle(), QString("[增加统计]    ") + c.name + (c.passes ? "        [2/4]" : ""));
    }
    cancelWizard(w);
}

TEST_P(SumSetupWizardTest, FieldListsOfferTheLedgerAndItsRelatedLedgersOnce)
{
    Frm_SumSetup *w = openWizard();
    EXPECT_EQ(keyedItems(w->ImgComb_Tables).size(), 2);
    EXPECT_EQ(w->ImgComb_Tables->itemText(0), "销售");
    typeName(w, "字段");
    nextTo(w, 2);
    const struct
    {
        const char *ledger;
        QStringList items;
    } cases[] = {
        // Keys, memos and pictures are left out; headings cannot be chosen.
        {"USE1", {"!TUSE1/", "FMC/USE1", "FLB/USE1", "FRQ/USE1", "FSL/USE1", "FKH/USE1"}},
        // The child ledger's MC has the parent's key: it is passed over and the lists go on.
        {"USE2", {"!TUSE2/", "FMC/USE2", "!TUSE1/", "FLB/USE1", "FRQ/USE1", "FSL/USE1", "FKH/USE1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ledger);
        chooseLedger(w, c.ledger);
        // The column, row and measure lists and the first and last of the four input lists must
        // offer the same items in the same order.
        for (const QComboBox *list : {w->ImgCom_Col, w->ImgCom_Row, w->ImgCom_In, w->ImgCom_Input[0], w->ImgCom_Input[3]})
            EXPECT_EQ(keyedItems(list), c.items) << list->objectName().toStdString();
    }
    // Passing over the repeated MC key must leave no trace, neither a row in the error log nor an
    // error message.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog").toInt(), 0);
    EXPECT_TRUE(messages->errors.isEmpty());
    cancelWizard(w);
}

TEST_P(SumSetupWizardTest, AnOrdinaryUserIsOfferedOnlyTheMainLedgersFieldsOfAFieldRight)
{
    // The braced list runs every build call, in order, before the first result is checked, so all
    // the rights tables are attempted even if one fails.
    for (bool built : {gDBBase->BuildTable->BuildTable_UserRights(), gDBBase->BuildTable->BuildTable_UserRoles(),
                       gDBBase->BuildTable->BuildTable_RoleRights(), gDBBase->BuildTable->BuildTable_RolesBasic(),
                       gDBBase->BuildTable->BuildTable_StaUsrs(), gDBBase->BuildTable->BuildTable_StaRoles(),
                       gDBBase->BuildTable->BuildTable_Stations()})
        EXPECT_TRUE(built);
    const struct
    {
        const char *name;
        const char *hidden; // the own data right's hidden fields of USE1; nullptr: no right
        const char *ledger;
        QStringList items;
    } cases[] = {
        {"a right hiding LB", "LB", "USE1", {"!TUSE1/", "FMC/USE1", "FRQ/USE1", "FSL/USE1", "FKH/USE1"}},
        {"no right", nullptr, "USE1", {"!TUSE1/"}},
        // Related ledgers' fields are offered whatever the rights.
        {"no right, related", nullptr, "USE2", {"!TUSE2/", "!TUSE1/", "FMC/USE1", "FLB/USE1", "FRQ/USE1", "FSL/USE1",
                                                "FKH/USE1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights left by the case before would otherwise count for this one; the "no right" cases
        // rely on an empty table.
        exec("DELETE FROM TSysUserRights");
        if (c.hidden) {
            exec(QString("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, URs_RightsTypeData, "
                         "URs_RightsTypeSelf, URs_RightsSQLTxt) VALUES ('Userclerk', 'USE1', 0, 2, 3, '%1')")
                     .arg(c.hidden));
        }
        CUser_cls clerk;
        clerk.uName = "clerk";
        // clerk lives only for this round of the loop, so gCurrUser must point back to the
        // fixture's user before the round ends, or it would dangle.
        gCurrUser = &clerk;
        Frm_SumSetup *w = openWizard();
        typeName(w, "职员");
        nextTo(w, 2);
        chooseLedger(w, c.ledger);
        // Without a right USE2 shows just its heading. Its MC is then not in the list, so the MC
        // of USE1 is no longer a repeat and appears as FMC/USE1, unlike in the super user's list.
        EXPECT_EQ(keyedItems(w->ImgCom_Row), c.items);
        cancelWizard(w);
        gCurrUser = &user;
    }
}

TEST_P(SumSetupWizardTest, EditModeLoadsTheNamedStatisticAndKeepsChangesWhileTheNameStays)
{
    // Several group fields show the first; more than four input filters show the first four.
    listedStatistic("月销售", "USE1.LB,USE1.MC", "USE1.RQ", "USE1.SL", "USE1.[LB]='a'",
                    "USE1.MC,USE1.LB,USE1.RQ,USE1.SL,USE1.KH");
    listedStatistic("客户数", "USE1.KH", "USE1.LB", "USE1.MC");
    // The design key is "Sum" followed by the statistic's name; the name box shows the name
    // without that prefix.
    Frm_SumSetup *w = openWizard(true, "Sum月销售");
    EXPECT_EQ(w->mState(), 6);
    EXPECT_EQ(w->Txt_SelName->count(), 2);
    EXPECT_EQ(w->Txt_SelName->currentText(), "月销售");
    EXPECT_EQ(w->windowTitle(), "[修改统计]     月销售");
    nextTo(w, 2);
    // The order is ledger, row, column, measure, then the four inputs. Of the groups LB,MC only LB
    // is shown, and KH, the fifth input filter, has no list to go to.
    EXPECT_EQ(chosenKeys(w), QStringList({"USE1", "FLB", "FRQ", "FSL", "FMC", "FLB", "FRQ", "FSL"}));
    EXPECT_EQ(w->Condition(), "USE1.[LB]='a'");
    // The condition is kept with table and column names, while the text box shows captions: USE1
    // becomes 销售 and LB becomes 类别.
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "销售.[类别]='a'");

    // Back on page 1 with the same name the changes stay; another name loads its statistic.
    chooseKey(w->ImgCom_Row, "FKH");
    clickWidget(w->QvBut_Pro);
    nextTo(w, 2);
    EXPECT_EQ(chosenKey(w->ImgCom_Row), "FKH");
    clickWidget(w->QvBut_Pro);
    typeName(w, "客户数");
    nextTo(w, 2);
    // Everything from the statistic before must go, including the row changed to FKH by hand and
    // the four inputs. FKH is chosen here because 客户数 itself groups by KH.
    EXPECT_EQ(chosenKeys(w), QStringList({"USE1", "FKH", "FLB", "FMC", "", "", "", ""}));
    EXPECT_EQ(w->Condition(), "");
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "");
    EXPECT_EQ(w->windowTitle(), "[修改统计]     客户数        [2/4]");

    // A name no statistic has: page 1 stays, without a message.
    clickWidget(w->QvBut_Pro);
    messages->tips.clear();
    typeName(w, "无此统计");
    clickWidget(w->QvBut_next);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(tipTexts(), QStringList());
    cancelWizard(w);
}

TEST_P(SumSetupWizardTest, AStatisticWhoseFieldsHaveGoneLeavesThoseChoicesEmpty)
{
    listedStatistic("旧统计", "USE1.GONE", "USE1.RQ", "USE1.OLD", QString(), "USE1.GONE,USE1.LB");
    // A ledger that has gone since.
    listedStatistic("无台帐")->MainTable = "USE9";
    Frm_SumSetup *w = openWizard(true);
    typeName(w, "旧统计");
    nextTo(w, 2);
    // Inputs keep their places: GONE was first and leaves the first list empty, and LB still lands
    // in the second list instead of moving up.
    EXPECT_EQ(chosenKeys(w), QStringList({"USE1", "", "FRQ", "", "", "FLB", "", ""}));
    clickWidget(w->QvBut_next);
    // With the row and the measure empty, page 2 cannot be left until they are chosen again.
    EXPECT_EQ(w->Page(), 2);
    clickWidget(w->QvBut_Pro);
    typeName(w, "无台帐");
    nextTo(w, 2);
    // The ledger was changed to USE9 only on the listed object, after it had been written to the
    // table, so the empty choices show that the wizard loads from the list in memory.
    EXPECT_EQ(chosenKeys(w), QStringList({"", "", "", "", "", "", "", ""}));
    EXPECT_EQ(w->ImgCom_Row->count(), 0);
    cancelWizard(w);
}

TEST_P(SumSetupWizardTest, TheConditionDialogIsMadeOnceAndItsAnswerShownWithCaptions)
{
    Frm_SumSetup *w = openWizard();
    typeName(w, "条件");
    nextTo(w, 2);
    chooseFields(w, "USE2", "FMC", "FLB", "FSL");
    nextTo(w, 3);
    // Counting starts here, so that the check below covers only the dialogs made by the clicks on
    // the condition button.
    whereDialogsMade = 0;
    const struct
    {
        const char *answer;
        QString kept;
        QString shown;
    } cases[] = {
        {"USE2.[MC]='x' and USE1.[SL]>1", "USE2.[MC]='x' and USE1.[SL]>1", "客户.[名称]='x' and 销售.[数量]>1"},
        // Closed without a condition: the last one stays.
        {"", "USE2.[MC]='x' and USE1.[SL]>1", "客户.[名称]='x' and 销售.[数量]>1"},
        {"USE1.[LB] is null", "USE1.[LB] is null", "销售.[类别] is null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        whereAnswer = c.answer;
        clickWidget(w->QvBut_Where);
        EXPECT_EQ(w->Condition(), c.kept);
        EXPECT_EQ(w->Txt_oldSQL->toPlainText(), c.shown);
    }
    EXPECT_EQ(whereDialogsMade, 1);
    ASSERT_TRUE(whereDialog);
    EXPECT_EQ(whereDialog->FarthForm(), w);
    EXPECT_EQ(whereDialog->parent(), w);
    // SetMode2 comes before each exec and gets an empty condition every time, even when the wizard
    // already holds one.
    EXPECT_EQ(whereDialog->calls, QStringList({"SetMode2(USE2,)", "exec", "SetMode2(USE2,)", "exec", "SetMode2(USE2,)",
                                               "exec"}));

    // Another ledger clears the field and input choices but keeps the condition.
    nextTo(w, 4);
    chooseKey(w->ImgCom_Input[1], "FLB");
    clickWidget(w->QvBut_Pro);
    clickWidget(w->QvBut_Pro);
    chooseKey(w->ImgCom_Row, "FMC");
    chooseLedger(w, "USE1");
    EXPECT_EQ(chosenKeys(w), QStringList({"USE1", "", "", "", "", "", "", ""}));
    // The condition outlives the change from USE2 to USE1, although the row and input choices made
    // before it are gone.
    EXPECT_EQ(w->Condition(), "USE1.[LB] is null");

    // Closing keeps the dialog for the next opening.
    cancelWizard(w);
    w = openWizard();
    fillNewStatistic(w, "条件2");
    nextTo(w, 3);
    clickWidget(w->QvBut_Where);
    // The second opening reuses the dialog made in the first one, so the count stays at 1.
    EXPECT_EQ(whereDialogsMade, 1);
    EXPECT_EQ(whereDialog->calls.last(), "exec");
    cancelWizard(w);
}

TEST_P(SumSetupWizardTest, AnInputListShowsTheExampleOfItsField)
{
    exec("INSERT INTO USE1 (MC, LB) VALUES ('甲', '饮料')");
    exec("INSERT INTO USE1 (MC, LB) VALUES ('乙', '食品')");
    exec("INSERT INTO USE1 (MC, LB) VALUES ('丙', NULL)");
    Frm_SumSetup *w = openWizard();
    fillNewStatistic(w, "示例");
    nextTo(w, 4);

    QComboBox *third = w->ImgCom_Input[2];
    chooseKey(third, "FRQ");
    EXPECT_TRUE(w->Pic_Date->isVisible());
    EXPECT_FALSE(w->Pic_Field->isVisible());
    // The example panel sits 50 twips above the list that was changed. The third list is used for
    // the date and the first for the text field, so a panel that stayed in one place would be
    // noticed.
    EXPECT_EQ(w->Pic_Date->y(), tw(twipsOf(third->y()) - 50));
    EXPECT_EQ(w->Cmb_Year->count(), 11);
    EXPECT_EQ(w->Cmb_Year->currentText(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(w->Cmb_Match->currentText(), QString::number(QDate::currentDate().month()));

    QComboBox *first = w->ImgCom_Input[0];
    chooseKey(first, "FLB");
    EXPECT_TRUE(w->Pic_Field->isVisible());
    EXPECT_FALSE(w->Pic_Date->isVisible());
    EXPECT_EQ(w->Pic_Field->y(), tw(twipsOf(first->y()) - 50));
    EXPECT_EQ(w->Lab_Caption->text(), "类别");
    QStringList values;
    for (int i = 0; i < w->CMBList->count(); ++i)
        values << w->CMBList->itemText(i);
    // Sorted because the test does not depend on the order in which an engine returns the values.
    values.sort();
    EXPECT_EQ(values, QStringList({"", "食品", "饮料"}));

    // A heading names no field: a click on it in the open list chooses nothing, and the example stays.
    ASSERT_TRUE(clickWidget(first));
    QAbstractItemView *items = first->view();
    ASSERT_TRUE(items->isVisible());
    // Row 0 is the ledger's heading, which is disabled. Clicking it may leave the popup open, so
    // Escape closes it before the choice is checked.
    clickItem(items, items->model()->index(0, 0));
    if (items->isVisible())
        pressKey(items, Qt::Key_Escape);
    EXPECT_FALSE(items->isVisible());
    EXPECT_EQ(chosenKey(first), "FLB");
    EXPECT_TRUE(w->Pic_Field->isVisible());
    EXPECT_EQ(w->Lab_Caption->text(), "类别");
    cancelWizard(w);
}

// Parameterized tests run only once instantiated, and the name given must be the one used in
// TEST_P, here the alias and not the fixture class SumSetupTest.
KORVANE_INSTANTIATE_ON_ENGINES(SumSetupWizardTest);
