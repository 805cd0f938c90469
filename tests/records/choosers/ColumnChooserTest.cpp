// The column choosers: the moves between the trees and the select list they build, each loader on
// a ledger with a parent and a child, a ledger missing from the catalogue, the prompt SQL loaders,
// and what an apply does to the opener, the user log and the window; on both engines.

#include "ChoosersTest.h"

#include "controls/QvButton.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/FieldInput.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_SelectField.h"
#include "records/dialogs/Frm_ShowHidtField.h"

#include <QComboBox>

namespace {

// Drives the column chooser windows by their loaders and buttons and checks where each field ends
// up. Fields start under their ledger in TrResource, move to the flat list in TrView, and from
// there become the select text and ledger list that an apply hands to the opener. Two windows
// share these moves: Frm_ShowHidtField, which stays open after an apply, and Frm_SelectField,
// which adds a ledger list and closes once the opener accepts. The tests read the trees back as
// text through the base fixture's helpers, and windowConfig builds the input for the loaders that
// take a record window's configuration.
class ColumnChooserTest : public ChoosersTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for again before the catalogue is touched.
        ChoosersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The date is kept from users.
        gDBBase->UserTable->Item("USE1")->Fields_().Item("RQ")->NotView = true;
    }

    // A record window's function object on USE1 showing the fields in that order.
    static std::shared_ptr<FunForm_cls> windowConfig(const QStringList &columns, const QString &main = "USE1")
    {
        // The main ledger is set apart from the columns, so a test can pair a ledger the catalogue
        // lacks with columns that do exist.
        auto config = std::make_shared<FunForm_cls>();
        config->setMainTable(main);
        config->setCaption("物品");
        config->SelTable = std::make_shared<TTable_Cls>();
        // Each column is written as ledger.field: USE1.MC gives parts USE1 and MC. An entry
        // without the dot would leave parts[1] out of range. The field is looked up in the
        // catalogue, so RQ is passed on with its NotView flag already set.
        for (const QString &column : columns) {
            const QStringList parts = column.split('.');
            config->SelTable->Fields_().AddField(gDBBase->UserTable->Item(parts[0])->Fields_().Item(parts[1]));
        }
        return config;
    }
};

TEST_P(ColumnChooserTest, TheMovesKeepEachKeyInOneTreeAndTheTextsAsTheyWere)
{
    Frm_ShowHidtField w;
    ASSERT_TRUE(w.SetViewField1("USE1", QString()));
    ASSERT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,MC,SL,RQ,TP]");
    w.show();

    // Nothing selected, then a table entry: nothing moves.
    clickWidget(w.QvButRight);
    select(*w.TrResource, "USE1");
    clickWidget(w.QvButRight);
    EXPECT_EQ(w.TrView->topLevelItemCount(), 0);

    // A view name with a bracket of its own comes back as it was.
    w.TrResource->topLevelItem(0)->child(1)->setText(0, "名称(全)");
    // The three moves append in click order, so the chosen list follows the clicks and TrResource
    // keeps the two fields left over.
    for (const char *key : {"MC", "SL", "TP"}) {
        select(*w.TrResource, key);
        clickWidget(w.QvButRight);
    }
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE1.SL", "USE1.TP"}));
    // On the way over the ledger's caption is appended in brackets. On the way back only that last
    // bracket may go: 名称(全) becomes 名称(全)(物品) and then 名称(全) again, which cutting at the first
    // bracket would spoil.
    EXPECT_EQ(w.TrView->topLevelItem(0)->text(0), "名称(全)(物品)");
    EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,RQ]");

    // The first cannot go up, the last cannot go down; a move keeps the field selected.
    select(*w.TrView, "MC");
    clickWidget(w.QvButUp);
    select(*w.TrView, "TP");
    clickWidget(w.QvButDown);
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE1.SL", "USE1.TP"}));
    // No new selection is made before this click or the next up click. Both work on TP only
    // because a move leaves it current, taking it from third place to second and then to first.
    clickWidget(w.QvButUp);
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE1.TP", "USE1.SL"}));
    EXPECT_EQ(ColumnChooserBase::EntryKey(w.TrView->currentItem()), "TP");
    clickWidget(w.QvButUp);
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.TP", "USE1.MC", "USE1.SL"}));

    select(*w.TrView, "MC");
    clickWidget(w.QvButLeft);
    // A returned field goes to the end of its ledger's entry, not to its old place: MC was second
    // and comes back third.
    EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,RQ,MC]");
    EXPECT_EQ(w.TrResource->topLevelItem(0)->child(2)->text(0), "名称(全)");

    // A field whose ledger has no entry in the tree makes one at the end, captioned from the catalogue.
    ASSERT_TRUE(w.AddToSelected("USE5", "CKMC", "仓库名(仓库)"));
    // The refusal is reported by the return value, and the entry already there is untouched, as
    // the move back below shows.
    EXPECT_FALSE(w.AddToSelected("USE5", "CKMC", "仓库名(仓库)")) << "a key stands once in a tree";
    select(*w.TrView, "CKMC");
    clickWidget(w.QvButLeft);
    EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,RQ,MC] USE5:仓库[CKMC]");
    // The text was given as 仓库名(仓库), so the bracketed caption is taken off here just as for a
    // field that came from TrResource.
    EXPECT_EQ(w.TrResource->topLevelItem(1)->child(0)->text(0), "仓库名");
    EXPECT_TRUE(w.TrResource->topLevelItem(1)->isExpanded());
    w.close();
}

TEST_P(ColumnChooserTest, TheSelectListNamesEachLedgerOnce)
{
    const struct
    {
        const char *name;
        // The entries are added in this order, and the select text must keep it even when ledgers
        // alternate.
        QList<std::pair<QString, QString>> entries; // tag, key
        QString select;
        // Ledgers are joined by a bar in order of first use and compared whole, ignoring case.
        // After USE1, use1 adds nothing, though the select text keeps its own spelling. After
        // XUSE1, USE1 must still be added, which a plain search for USE1 inside the text so far
        // would miss.
        QString tables;
    } cases[] = {
        {"none", {}, "", ""},
        {"one", {{"USE1", "MC"}}, "USE1.[MC]", "USE1"},
        {"two ledgers, in order of first use",
         {{"USE1", "MC"}, {"USE5", "CKMC"}, {"USE1", "SL"}},
         "USE1.[MC],USE5.[CKMC],USE1.[SL]",
         "USE1|USE5"},
        {"letter case", {{"USE1", "MC"}, {"use1", "SL"}}, "USE1.[MC],use1.[SL]", "USE1"},
        {"a name ending in another's", {{"XUSE1", "A"}, {"USE1", "MC"}}, "XUSE1.[A],USE1.[MC]", "XUSE1|USE1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Tips collect over the whole test, so they are emptied for each case; otherwise the
        // balloon of the empty case would be counted again in the next ones.
        messages->tips.clear();
        Frm_ShowHidtField w;
        // The key doubles as the shown text, since the select list is built from tag and key
        // alone.
        for (const auto &[tag, key] : c.entries)
            ASSERT_TRUE(w.AddToSelected(tag, key, key));
        const ColumnChooserBase::SelectList list = w.BuildSelectList();
        EXPECT_EQ(list.select, c.select);
        EXPECT_EQ(list.tables, c.tables);
        // An empty selection yields two empty strings and one balloon; any other case must stay
        // silent.
        EXPECT_EQ(balloons(), c.entries.isEmpty()
                                  ? QStringList{"2|没有检测到栏目设置项,请选择栏目到右边窗口中."}
                                  : QStringList());
    }
}

TEST_P(ColumnChooserTest, TheDataWindowLoadersBringTheParentLedgerOnly)
{
    {
        SCOPED_TRACE("record window");
        Frm_ShowHidtField w;
        ASSERT_TRUE(w.SetViewField(windowConfig({"USE1.MC", "USE1.RQ", "USE5.CKMC", "USE1.SL"})));
        // RQ was among the window's columns but is kept from users, so it stays here instead of
        // being preselected. The parent USE5 is offered with its remaining field, while the child
        // USE6 is not offered at all.
        EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,RQ,TP] USE5:仓库[CK_XH]");
        // The order is that of the configuration across ledgers, with RQ dropped: MC, CKMC, SL.
        EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE5.CKMC", "USE1.SL"}));
        EXPECT_EQ(w.TrView->topLevelItem(1)->text(0), "仓库名(仓库)");
        // This flag decides which method of the opener an apply calls, so a record window loader
        // has to leave it off.
        EXPECT_FALSE(w.IsSubShow());
    }
    {
        SCOPED_TRACE("saved query");
        auto query = std::make_shared<RemindSub_Cls>();
        query->rMainTable = "USE1";
        // A saved query holds the bare column list without Select or From. SL stands in it twice
        // and must be chosen once, at its first place.
        query->RSQLTxt = "USE1.[SL],USE1.[MC],USE1.[SL]";
        Frm_ShowHidtField w;
        ASSERT_TRUE(w.SetViewFieldByRemind(query));
        EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,RQ,TP] USE5:仓库[CK_XH,CKMC]");
        EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.SL", "USE1.MC"}));
    }
    {
        SCOPED_TRACE("sub view");
        Frm_ShowHidtField w;
        // Here the text is a whole statement, again with a repeated column. The loader offers the
        // named ledger alone: USE1, which the query chooser lists beside USE6, does not appear.
        ASSERT_TRUE(w.SetViewField1("USE6", "Select USE6.[MXMC],USE6.[MXMC],USE6.[P_ID] From USE6"));
        EXPECT_TRUE(w.IsSubShow());
        EXPECT_EQ(treeText(*w.TrResource), "USE6:明细[MX_XH]");
        EXPECT_EQ(chosen(*w.TrView), QStringList({"USE6.MXMC", "USE6.P_ID"}));
    }
}

TEST_P(ColumnChooserTest, TheDetailLoaderOffersHiddenFieldsUnderTheirLedger)
{
    insertRows(1);
    auto data = std::make_shared<DB_TableData>();
    data->setMainTable("USE1");
    // The test ends here if the rows cannot be read, so a failure further down concerns the
    // chooser.
    ASSERT_TRUE(data->GetData(QString(), false, false, QString()));
    Frm_ShowHidtField w;
    ASSERT_TRUE(w.SetViewFieldByTableData(data));
    w.show();
    // This loader works the other way round from the others: every field users may see comes
    // preselected, ID_XH included, and only the hidden RQ is left to be added.
    EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[RQ]");
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.ID_XH", "USE1.MC", "USE1.SL", "USE1.TP"}));
    // The hidden field can be chosen.
    select(*w.TrResource, "RQ");
    clickWidget(w.QvButRight);
    EXPECT_EQ(chosen(*w.TrView).last(), "USE1.RQ");
    // Index 4 is the fifth entry, after the four preselected ones, and its text gets the ledger
    // caption like any other move.
    EXPECT_EQ(w.TrView->topLevelItem(4)->text(0), "日期(物品)");
    w.close();
}

TEST_P(ColumnChooserTest, ALedgerMissingFromTheCatalogueEndsTheLoaderWithItsError)
{
    Frm_ShowHidtField w;
    // The column USE1.MC exists, so an empty TrView shows that the loader gave up at the main
    // ledger before it preselected anything.
    EXPECT_FALSE(w.SetViewField(windowConfig({"USE1.MC"}, "NOPE")));
    EXPECT_EQ(w.TrView->topLevelItemCount(), 0) << "nothing is preselected";
    EXPECT_FALSE(messages->questions.isEmpty()) << "the error is shown";
    const QStringList logged = errorLog();
    // The size is asserted, not just expected, because the next lines read the first entry.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("1|")) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains("SetViewField") && logged[0].contains("NOPE")) << logged[0].toStdString();

    Frm_SelectField s;
    EXPECT_FALSE(s.SetViewField(windowConfig({"USE1.MC"}, "NOPE")));
    // The log is not emptied in between, so the count goes from one to two when the second window
    // adds its own entry.
    EXPECT_EQ(errorLog().size(), 2);
}

TEST_P(ColumnChooserTest, ALoaderOnAnOpenInstanceKeepsTheChosenFields)
{
    // The window is still read after its close button was clicked, so the test owns it and deletes
    // it at the end.
    auto *w = new Frm_ShowHidtField;
    ASSERT_TRUE(w->SetViewField(windowConfig({"USE1.MC"})));
    w->show();
    // The second load finds MC already chosen and appends SL behind it. The source tree is filled
    // anew, and both fields must be missing from it, or a key would stand in two trees.
    ASSERT_TRUE(w->SetViewField(windowConfig({"USE1.SL"})));
    EXPECT_EQ(chosen(*w->TrView), QStringList({"USE1.MC", "USE1.SL"}));
    EXPECT_EQ(treeText(*w->TrResource), "USE1:物品[ID_XH,RQ,TP] USE5:仓库[CK_XH,CKMC]");
    screenshot(w, "Frm_ShowHidtField");

    // Closed with its own button, it starts empty.
    clickWidget(w->QvButClose);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
    EXPECT_EQ(w->FartherForm(), nullptr);
    delete w;
}

TEST_P(ColumnChooserTest, TheApplyHandsTheListsToTheOpenerAndKeepsTheWindowOpen)
{
    const struct
    {
        const char *name;
        // Off, the apply calls SaveSelectSQL on the opener; on, it calls SaveSUBView with the same
        // lists.
        bool sub;
        // What the opener returns from the save call; the chooser reports success or failure by
        // it.
        bool answer;
        QString call;
        QStringList balloons;
        // Only an accepted record window save is logged, and it shows no balloon. An accepted sub
        // view save shows a balloon and is not logged. A refusal shows a balloon in both.
        QStringList log;
    } cases[] = {
        {"record window accepts", false, true, "SaveSelectSQL(USE1.[MC],USE5.[CKMC]|USE1|USE5)", {}, {"保存栏目设置【物品窗口】"}},
        {"record window refuses", false, false, "SaveSelectSQL(USE1.[MC],USE5.[CKMC]|USE1|USE5)", {"2|保存失败."}, {}},
        {"sub view accepts", true, true, "SaveSUBView(USE1.[MC],USE5.[CKMC]|USE1|USE5)", {"2|保存成功."}, {}},
        {"sub view refuses", true, false, "SaveSUBView(USE1.[MC],USE5.[CKMC]|USE1|USE5)", {"2|保存失败."}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // Without this the entry logged by the first case would be read again in the following
        // ones.
        exec("DELETE FROM TSysUserLog");
        ChooserOpenerStandIn opener;
        // The log entry names the opener by its window title, in the brackets of the expected
        // text.
        opener.setWindowTitle("物品窗口");
        opener.answer = c.answer;
        Frm_ShowHidtField w;
        w.setFartherForm(&opener);
        // No loader runs in this test, so the flag a sub view loader would turn on is set by hand.
        w.setIsSubShow(c.sub);
        w.AddToSelected("USE1", "MC", "名称(物品)");
        w.AddToSelected("USE5", "CKMC", "仓库名(仓库)");
        w.show();
        clickWidget(w.QvButApply);
        EXPECT_EQ(opener.calls, QStringList{c.call});
        EXPECT_EQ(balloons(), c.balloons);
        EXPECT_EQ(userLog(), c.log);
        EXPECT_TRUE(w.isVisible());
        // The selection survives both answers, so the user can change it and apply again.
        EXPECT_EQ(w.TrView->topLevelItemCount(), 2);
        w.close();
    }

    ChooserOpenerStandIn opener;
    Frm_ShowHidtField w;
    w.AddToSelected("USE1", "MC", "名称(物品)");
    w.show();
    clickWidget(w.QvButApply);
    EXPECT_TRUE(opener.calls.isEmpty()) << "no opener, nothing happens";
    w.setFartherForm(&opener);
    // Deleting a tree item takes it out of its tree, which leaves the selection empty without
    // using the move buttons.
    delete w.TrView->topLevelItem(0);
    messages->tips.clear();
    clickWidget(w.QvButApply);
    // An empty selection ends the apply before the opener is asked, with the balloon
    // BuildSelectList gives.
    EXPECT_TRUE(opener.calls.isEmpty());
    EXPECT_EQ(balloons(), QStringList{"2|没有检测到栏目设置项,请选择栏目到右边窗口中."});
    w.close();
}

// The whole path with the mouse: the record window's column button opens the chooser on its columns,
// every field goes back, two come over in a new order, the apply shows them in the grid and stores
// them as the window's view, and a window opened afterwards shows them too.
TEST_P(ColumnChooserTest, ColumnsChosenWithTheMouseShowInTheRecordWindowAndAreStored)
{
    // Sheet columns count from 1 to maxCols inclusive. Hidden ones are passed over and names are
    // upper-cased to match the catalogue keys.
    const auto shownColumns = [](Frm_Grid *grid) {
        const spread::SheetModel *sheet = grid->fpSpd_Grid->sheet();
        QStringList shown;
        for (int col = 1; col <= sheet->maxCols(); ++col)
            if (!sheet->isColHidden(col))
                shown << sheet->colDataField(col).toUpper();
        return shown;
    };
    insertRows(2);
    Frm_Grid *window = showLedger();
    ASSERT_TRUE(clickWidget(optionButton(window, "栏目设定")));
    // The window's own chooser.
    auto *w = window->findChild<Frm_ShowHidtField *>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(w->FartherForm(), window);
    // The window's shown columns come chosen, in their order.
    QStringList before;
    // The chosen list names fields with their ledger, so the prefix is added to the bare column
    // names of the sheet.
    for (const QString &column : shownColumns(window))
        before << "USE1." + column;
    EXPECT_EQ(chosen(*w->TrView), before);
    // Each round sends back the first entry, so the list shrinks by one. The guard ends the loop
    // after ten rounds if the button stops working, which would otherwise hang the test; the
    // assertion below then fails.
    for (int guard = 10; w->TrView->topLevelItemCount() > 0 && guard > 0; --guard) {
        select(*w->TrView, ColumnChooserBase::EntryKey(w->TrView->topLevelItem(0)));
        clickWidget(w->QvButLeft);
    }
    ASSERT_EQ(w->TrView->topLevelItemCount(), 0);
    // The chosen order is MC, RQ, SL at first. Sending RQ back leaves MC, SL, and one step up for
    // SL gives SL, MC.
    for (const char *key : {"MC", "RQ", "SL"}) {
        select(*w->TrResource, key);
        clickWidget(w->QvButRight);
    }
    // The date goes back, the quantity up before the name.
    select(*w->TrView, "RQ");
    clickWidget(w->QvButLeft);
    select(*w->TrView, "SL");
    clickWidget(w->QvButUp);
    EXPECT_EQ(chosen(*w->TrView), QStringList({"USE1.SL", "USE1.MC"}));
    clickWidget(w->QvButApply);
    // The apply makes the window load again, so its count is awaited before the grid is read.
    window->waitForCount();

    EXPECT_EQ(shownColumns(window), QStringList({"SL", "MC"}));
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 2);
    // The view is stored as the bare column list in the chosen order, without Select or From.
    EXPECT_EQ(scalar("SELECT SSQL FROM TSysDBSelect WHERE SType = '9'").toString(), "USE1.[SL],USE1.[MC]");
    // The filter leaves out whatever else the window logged on the way here.
    EXPECT_EQ(userLog().filter("保存栏目设置"), QStringList{"保存栏目设置【" + window->windowTitle() + "】"});
    EXPECT_TRUE(w->isVisible()) << "the chooser stays open after an apply";
    clickWidget(w->QvButClose);
    EXPECT_FALSE(w->isVisible());
    // The chooser is a child of the window; deleting it first also takes it off its parent, so it
    // is not deleted twice.
    delete w;

    Frm_Grid *next = openLedger();
    EXPECT_EQ(shownColumns(next), QStringList({"SL", "MC"}));
}

TEST_P(ColumnChooserTest, TheQueryChooserOffersParentsAndChildrenAndClosesOnAcceptance)
{
    Frm_SelectField w;
    QStringList ledgers;
    for (int i = 0; i < w.ImgComb_Tables->count(); ++i)
        ledgers << DialogCombos::keyAt(*w.ImgComb_Tables, i);
    QStringList catalogue;
    for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
        catalogue << table->TableName_str;
    // The list has to hold every ledger of the catalogue in the catalogue's order.
    EXPECT_EQ(ledgers, catalogue);

    ASSERT_TRUE(w.SetViewField(windowConfig({"USE1.MC", "USE1.RQ", "USE6.MXMC"})));
    // Unlike the record window's chooser, this one also offers the child USE6 after the parent
    // USE5. RQ stays in the source tree here too.
    EXPECT_EQ(treeText(*w.TrResource), "USE1:物品[ID_XH,SL,RQ,TP] USE5:仓库[CK_XH,CKMC] USE6:明细[MX_XH,P_ID]");
    EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE6.MXMC"}));

    // A choice in the ledger list empties the selection.
    w.show();
    chooseComboIndex(w.ImgComb_Tables, DialogCombos::indexOfKey(*w.ImgComb_Tables, "USE6"));
    // The chosen ledger comes first and its parent USE1 after it. MC and MXMC, chosen a moment
    // ago, are back among the fields.
    EXPECT_EQ(treeText(*w.TrResource), "USE6:明细[MX_XH,MXMC,P_ID] USE1:物品[ID_XH,MC,SL,RQ,TP]");
    EXPECT_EQ(w.TrView->topLevelItemCount(), 0);

    ChooserOpenerStandIn opener;
    opener.answer = false;
    w.setFartherForm(&opener);
    screenshot(&w, "Frm_SelectField");
    select(*w.TrResource, "MC");
    clickWidget(w.QvButRight);
    clickWidget(w.QvButApply);
    // The main ledger is the one chosen in the list, though none of its fields is.
    EXPECT_EQ(opener.calls, QStringList{"SaveSelectSQL(USE1.[MC]|USE1|USE6)"});
    EXPECT_EQ(balloons(), QStringList{"2|保存失败."});
    EXPECT_TRUE(w.isVisible());
    opener.answer = true;
    // Nothing is selected anew: the refusal left the selection in place, and the same apply now
    // succeeds and closes the window.
    clickWidget(w.QvButApply);
    EXPECT_FALSE(w.isVisible());
    // Even the accepted save writes no user log entry, unlike the one of a record window's
    // chooser.
    EXPECT_TRUE(userLog().isEmpty());
}

TEST_P(ColumnChooserTest, ALedgerThatCannotBeShownSaysSoAfterItsError)
{
    // A relation to a parent that is no longer in the catalogue.
    relate("GONE", "G_XH", "USE6", "MXMC");
    Frm_SelectField w;
    w.show();
    chooseComboIndex(w.ImgComb_Tables, DialogCombos::indexOfKey(*w.ImgComb_Tables, "USE6"));
    EXPECT_EQ(messages->questions.size(), 1) << "the error is shown";
    // The balloon comes on top of the error box and the log entry, so a single failure is reported
    // in three places.
    EXPECT_EQ(balloons(), QStringList{"0|不能显示栏目，系统错误"});
    const QStringList logged = errorLog();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("1|") && logged[0].contains("USE6")) << logged[0].toStdString();
    w.close();
}

TEST_P(ColumnChooserTest, APromptSQLChoosesItsLedgerFields)
{
    {
        SCOPED_TRACE("empty");
        Frm_SelectField w;
        w.SetViewBySQL(QString());
        EXPECT_GT(w.ImgComb_Tables->count(), 0);
        // The ledger list is filled but has no current entry, which a combo box reports as -1.
        EXPECT_EQ(w.ImgComb_Tables->currentIndex(), -1);
        EXPECT_EQ(w.TrResource->topLevelItemCount() + w.TrView->topLevelItemCount(), 0);
    }
    {
        SCOPED_TRACE("an expression column");
        Frm_SelectField w;
        w.SetViewBySQL("Select USE1.[MC],USE1.[SL] * 2 AS DOUBLED,USE5.[CKMC] From USE1 LEFT JOIN USE5 ON USE1.SL = "
                       "USE5.CK_XH");
        EXPECT_EQ(DialogCombos::selectedKey(*w.ImgComb_Tables), "USE1");
        // The computed column DOUBLED is passed over without an error, and SL, which occurs only
        // inside it and in the join, is not chosen.
        EXPECT_EQ(chosen(*w.TrView), QStringList({"USE1.MC", "USE5.CKMC"}));
        EXPECT_TRUE(messages->questions.isEmpty());
    }
    {
        SCOPED_TRACE("fixed content");
        Frm_SelectField w;
        w.SetViewBySQL("Select InputValue From TSysInputData Where InputKey = 'A'");
        EXPECT_EQ(w.ImgComb_Tables->currentIndex(), -1);
        // When the statement's table gives no ledger to choose, both trees stay empty and the
        // error is shown and logged.
        EXPECT_EQ(w.TrResource->topLevelItemCount() + w.TrView->topLevelItemCount(), 0);
        EXPECT_EQ(messages->questions.size(), 1) << "the error is shown";
        EXPECT_EQ(errorLog(), QStringList{"2|In ShowSelect SetViewBySQL"});
    }
    {
        SCOPED_TRACE("a field's input settings");
        auto input = std::make_shared<FieldInput>();
        // The ledger name travels beside the statement, so the chooser can still offer USE6 when
        // the statement below does not mention it.
        input->TableName = "USE6";
        input->setSQlstr("Select USE6.[MXMC] From USE6");
        Frm_SelectField w;
        w.SetViewByFieldInput(input);
        EXPECT_EQ(DialogCombos::selectedKey(*w.ImgComb_Tables), "USE6");
        EXPECT_EQ(chosen(*w.TrView), QStringList({"USE6.MXMC"}));
        input->setSQlstr("Select InputValue From TSysInputData");
        // The same window is loaded again: MXMC has to leave the selection and stand among the
        // offered fields once more.
        w.SetViewByFieldInput(input);
        EXPECT_EQ(w.TrView->topLevelItemCount(), 0) << "a fixed content has no fields to choose";
        EXPECT_EQ(treeText(*w.TrResource), "USE6:明细[MX_XH,MXMC,P_ID] USE1:物品[ID_XH,MC,SL,RQ,TP]");
    }
}

// Parameterised tests run only when instantiated; this gives every test above one run per engine.
KORVANE_INSTANTIATE_ON_ENGINES(ColumnChooserTest);

} // namespace
