// The field chooser through the saved-query designer, worked with the mouse and the keyboard: the
// two trees and their buttons, the select, relation and sort texts, the readable condition, the
// field rights, the failure of a ledger whose fields cannot be shown, the row count of a query and
// the step pages.

#include "SelectSetupTest.h"

#include "core/Twips.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"

#include <QTextEdit>
#include <QTimer>

namespace {

class QueryChooserTest : public SelectSetupTest
{
};

} // namespace

TEST_P(QueryChooserTest, TheLedgerOffersItsFieldsAndItsParentLedgersWhole)
{
    Frm_SelectSetup *w = newDesigner();
    EXPECT_EQ(w->ImgComb_Tables->currentIndex(), -1);
    EXPECT_EQ(keyedItems(w->ImgSort[3]), QStringList({"ASC/", "DESC/"}));
    EXPECT_EQ(w->ImgSort[3]->itemText(1), "降序");
    nameAndNext(w, "查询");
    chooseLedger(w, "USE1");
    EXPECT_EQ(shape(w->TrResource), "USE1(ID_XH MC SL RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC)");
    EXPECT_EQ(shape(w->TrResource, true).section(' ', 0, 1), "USE1:物品(ID_XH:序号 MC:名称");
    EXPECT_TRUE(w->TrResource->topLevelItem(1)->isExpanded());
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
    // Every input list offers the nodes, headings included; a field's item names its ledger.
    for (QComboBox *list : w->ImgCom_Input) {
        EXPECT_EQ(list->count(), 12);
        EXPECT_EQ(keyedItems(list).mid(0, 2), QStringList({"USE1/", "ID_XH/USE1"}));
        EXPECT_EQ(keyedItems(list).at(6), "USE3/");
    }
    // A parent ledger is no main ledger's parent here: it offers its own fields alone.
    chooseLedger(w, "USE3");
    EXPECT_EQ(shape(w->TrResource), "USE3(CK_XH CKMC)");
}

TEST_P(QueryChooserTest, FieldsMoveBetweenTheTreesAndLedgersStay)
{
    Frm_SelectSetup *w = designerOnLedger();
    selectNode(w->TrResource, "USE1");
    ASSERT_TRUE(clickWidget(w->QvButRight));
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0) << "a ledger node is not moved";
    showFields(w, {"MC", "CKMC", "SL"});
    EXPECT_EQ(shape(w->TrView, true), "MC:名称(物品) CKMC:仓库名称(仓库) SL:数量(物品)");
    EXPECT_EQ(KeyedTree::Tag(w->TrView->topLevelItem(1)), "USE3");
    EXPECT_EQ(shape(w->TrResource), "USE1(ID_XH RQ TP) USE3(CK_XH) USE4(GYS_XH GYSMC)");
    // A field comes back at the end of its ledger, with its own text.
    selectNode(w->TrView, "MC");
    ASSERT_TRUE(clickWidget(w->QvButLeft));
    EXPECT_EQ(shape(w->TrResource, true).section(' ', 0, 3), "USE1:物品(ID_XH:序号 RQ:日期 TP:图片 MC:名称)");
    EXPECT_EQ(shape(w->TrView), "CKMC SL");
    // A field whose ledger has no node any more comes back under a new node of it.
    w->ResourceNodes().Remove("USE3");
    selectNode(w->TrView, "CKMC");
    ASSERT_TRUE(clickWidget(w->QvButLeft));
    EXPECT_EQ(shape(w->TrResource, true).section(' ', -1), "USE3:仓库(CKMC:仓库名称)");
    EXPECT_TRUE(w->ResourceNodes().Find("USE3")->isExpanded());
    // Nothing selected (a Ctrl+click takes the selection off): the buttons do nothing.
    selectNode(w->TrView, "SL");
    ASSERT_TRUE(clickNode(w->TrView, w->ViewNodes().Find("SL"), Qt::ControlModifier));
    ASSERT_TRUE(w->TrView->selectedItems().isEmpty());
    ASSERT_TRUE(clickWidget(w->QvButLeft));
    EXPECT_EQ(shape(w->TrView), "SL");
    selectNode(w->TrResource, "MC");
    ASSERT_TRUE(clickNode(w->TrResource, w->ResourceNodes().Find("MC"), Qt::ControlModifier));
    ASSERT_TRUE(clickWidget(w->QvButRight));
    EXPECT_EQ(shape(w->TrView), "SL");
    // A field already shown is not shown twice.
    EXPECT_FALSE(w->AddViewField("USE1", "SL", "数量(物品)"));
    EXPECT_EQ(shape(w->TrView), "SL");
}

TEST_P(QueryChooserTest, TheAllButtonsMoveEveryFieldOverAndBack)
{
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"SL"});
    // ">>": every field still offered follows the shown ones, in tree order; the ledgers stay.
    ASSERT_TRUE(clickWidget(w->QvButAllRight));
    EXPECT_EQ(shape(w->TrView), "SL ID_XH MC RQ TP CK_XH CKMC GYS_XH GYSMC");
    EXPECT_EQ(shape(w->TrView, true).section(' ', 5, 5), "CK_XH:仓库号(仓库)");
    EXPECT_EQ(shape(w->TrResource), "USE1 USE3 USE4");
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    QString rales;
    EXPECT_EQ(w->GetSelectStr(rales, "USE1"),
              "USE1.[SL],USE1.[ID_XH],USE1.[MC],USE1.[RQ],USE1.[TP],USE3.[CK_XH],USE3.[CKMC],USE4.[GYS_XH],USE4.[GYSMC]");
    EXPECT_EQ(rales, "USE3|USE4");
    // "<<": every shown field goes back to its ledger, in the shown order.
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    ASSERT_TRUE(clickWidget(w->QvButAllLeft));
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
    EXPECT_EQ(shape(w->TrResource), "USE1(SL ID_XH MC RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC)");
    EXPECT_EQ(shape(w->TrResource, true).section(' ', 5, 5), "USE3:仓库(CK_XH:仓库号");
    // Both do nothing when there is nothing to move.
    ASSERT_TRUE(clickWidget(w->QvButAllLeft));
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
}

TEST_P(QueryChooserTest, UpAndDownMoveTheSelectedFieldAndStopAtTheEnds)
{
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"MC", "CKMC", "SL"});
    struct Move
    {
        QString selected;
        bool up;
        QString order;
    };
    const Move moves[] = {
        {"MC", true, "MC CKMC SL"},   // the first one cannot go up
        {"SL", false, "MC CKMC SL"},  // the last one cannot go down
        {"MC", false, "CKMC MC SL"},
        {"MC", false, "CKMC SL MC"},
        {"CKMC", false, "SL CKMC MC"},
        {"MC", true, "SL MC CKMC"},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE((move.selected + (move.up ? " up" : " down")).toStdString());
        selectNode(w->TrView, move.selected);
        ASSERT_TRUE(clickWidget(move.up ? w->QvButUp : w->QvButDown));
        EXPECT_EQ(shape(w->TrView), move.order);
        EXPECT_EQ(KeyedTree::Key(w->TrView->currentItem()), move.selected) << "the moved field stays selected";
    }
    // Text and ledger move with the key, and the keys still find their nodes.
    EXPECT_EQ(shape(w->TrView, true), "SL:数量(物品) MC:名称(物品) CKMC:仓库名称(仓库)");
    EXPECT_EQ(KeyedTree::Tag(w->ViewNodes().Find("CKMC")), "USE3");
    EXPECT_EQ(w->ViewNodes().Find("MC"), w->TrView->topLevelItem(1));
}

TEST_P(QueryChooserTest, TheSelectListNamesTheShownFieldsAndTheirOtherLedgers)
{
    const struct
    {
        QStringList shown;
        QString select;
        QString rales;
    } cases[] = {
        {{"MC", "SL"}, "USE1.[MC],USE1.[SL]", ""},
        {{"GYSMC", "MC", "CKMC", "CK_XH"}, "USE4.[GYSMC],USE1.[MC],USE3.[CKMC],USE3.[CK_XH]", "USE4|USE3"},
        {{"CKMC"}, "USE3.[CKMC]", "USE3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.join(',').toStdString());
        Frm_SelectSetup *w = designerOnLedger();
        showFields(w, c.shown);
        QString rales;
        EXPECT_EQ(w->GetSelectStr(rales, "use1"), c.select);
        EXPECT_EQ(rales, c.rales);
        // Leaving the step keeps the same relation list.
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        EXPECT_EQ(w->Rales(), c.rales);
        ASSERT_TRUE(cancelDesigner(w));
    }
    // Ledgers are kept as whole names: one whose name begins another's is still listed.
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"CKMC"});
    QString rales = "USE31";
    w->GetSelectStr(rales, "USE1");
    EXPECT_EQ(rales, "USE31|USE3");
    // No field shown: a notice and nothing.
    ASSERT_TRUE(cancelDesigner(w));
    messages->tips.clear();
    Frm_SelectSetup *empty = designerOnLedger();
    rales.clear();
    EXPECT_EQ(empty->GetSelectStr(rales, "USE1"), "");
    EXPECT_EQ(balloons(), QStringList{"2||没有检测到栏目设置项,请选择栏目到右边窗口中."});
}

TEST_P(QueryChooserTest, OnlyCompleteSortRowsCountInTheirOrder)
{
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"MC", "CKMC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Step(), 3);
    // The sort lists offer every field of the main ledger and of the shown fields' ledgers.
    EXPECT_EQ(keyedItems(w->ImgComSort[0]),
              QStringList({"ID_XH/USE1", "MC/USE1", "SL/USE1", "RQ/USE1", "TP/USE1", "CK_XH/USE3", "CKMC/USE3"}));
    struct Row
    {
        QString field;
        QString direction;
    };
    const struct
    {
        std::array<Row, 4> rows;
        QString sort;
    } cases[] = {
        {{{{"MC", ""}, {"", "DESC"}, {"", ""}, {"", ""}}}, ""},
        {{{{"MC", "DESC"}, {"", ""}, {"CKMC", "ASC"}, {"SL", ""}}}, "USE1.[MC] DESC,USE3.[CKMC] ASC"},
        {{{{"", ""}, {"", ""}, {"", ""}, {"RQ", "ASC"}}}, "USE1.[RQ] ASC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sort.toStdString());
        // Back a step and on again: the rows start empty.
        backAndForth(w);
        for (size_t i = 0; i < 4; ++i) {
            if (!c.rows[i].field.isEmpty())
                chooseKey(w->ImgComSort[i], c.rows[i].field);
            if (!c.rows[i].direction.isEmpty())
                chooseKey(w->ImgSort[i], c.rows[i].direction);
        }
        EXPECT_EQ(w->GetSortStr(), c.sort);
    }
}

TEST_P(QueryChooserTest, TheConditionReadsWithCaptionsAndViewNames)
{
    Frm_SelectSetup *w = designerOnLedger();
    // The builder's call back, with a condition on a parent ledger as other openers hand it.
    const QString condition = "USE3.[CKMC] = 'a' and USE1.[MC] like '%b%'";
    w->BackWhereValue(condition);
    EXPECT_EQ(w->Condition(), condition) << "kept as it came";
    EXPECT_EQ(w->Rales(), "USE3|USE4") << "the relation list comes from the ledger's relations";
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "仓库.[仓库名称] = 'a' and 物品.[名称] like '%b%'");
    showFields(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // The condition button starts the builder afresh on the main ledger, showing the condition the
    // window has; its answer comes back here.
    QTimer::singleShot(0, [&] {
        Frm_SelWhere *builder = w->WhereBuilder();
        ASSERT_NE(builder, nullptr);
        EXPECT_TRUE(builder->isVisible());
        EXPECT_FALSE(builder->Txt_oldSQL->isHidden()) << "the earlier condition shown";
        EXPECT_EQ(builder->Txt_oldSQL->toPlainText(), "仓库.[仓库名称] = 'a' and 物品.[名称] like '%b%'");
        fillRow(builder, 0, "SL", conditiontext::kOpGreater, "2");
        clickWidget(builder->QvButFind);
    });
    ASSERT_TRUE(clickWidget(w->QvBut_Where));
    EXPECT_EQ(w->Condition(), "USE1.[SL] > 2");
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "物品.[数量] > 2");
    EXPECT_EQ(w->Rales(), "USE3|USE4");
}

TEST_P(QueryChooserTest, AStoredSelectListShowsAFieldNamedTwiceOnce)
{
    auto query = savedQuery("两次");
    query->RSQLTxt = "USE1.[MC],USE3.[CKMC],USE1.[MC]";
    query->RSQLRela = "USE3";
    ASSERT_TRUE(query->SavetoDB());
    Frm_SelectSetup *w = newDesigner(2, "Sel" + query->RemindID);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    EXPECT_EQ(shape(w->TrView, true), "MC:名称(物品) CKMC:仓库名称(仓库)");
    EXPECT_EQ(w->ChosenTable(), "USE1");
    EXPECT_EQ(w->windowTitle(), "修改查询-两次        [2/5]");
    EXPECT_EQ(w->LoadedID(), query->RemindID);
}

TEST_P(QueryChooserTest, AnOrdinaryUserIsOfferedTheMainLedgersFieldsByRight)
{
    user.uName = "tester";
    grantThroughPost("SL", QString());
    Frm_SelectSetup *w = designerOnLedger();
    EXPECT_EQ(shape(w->TrResource), "USE1(ID_XH MC RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC)");
    showFields(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Step(), 3);
    EXPECT_NE(w->ImgComSort[0]->findData("SL", Qt::UserRole), -1) << "the sort lists offer every field";
    // The super user sees every field.
    user.uName = "Admin";
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    chooseLedger(w, "USE1");
    EXPECT_EQ(shape(w->TrResource).section(' ', 0, 0), "USE1(ID_XH");
    EXPECT_TRUE(w->ResourceNodes().Exists("SL"));
}

TEST_P(QueryChooserTest, ALedgerWhoseFieldsCannotBeShownIsReported)
{
    // A parent ledger repeating the main ledger's column names.
    ASSERT_TRUE(newKeyAndNameLedger("USE5", "重复")->SaveFieldsToDB());
    relate("USE5", "ID_XH", "USE1", "SL");
    reloadCatalogues();
    Frm_SelectSetup *w = newDesigner();
    nameAndNext(w, "查询");
    messages->tips.clear();
    chooseLedger(w, "USE1");
    EXPECT_EQ(balloons(), QStringList{"0||不能显示栏目，系统错误"});
    EXPECT_TRUE(w->ResourceNodes().Exists("USE1")) << "what was added before stays";
    EXPECT_TRUE(w->ResourceNodes().Exists("TP"));
    bool logged = false;
    for (const QString &place : errorPlaces())
        logged = logged || place.startsWith("In [Frm_SelectSetup:SetViewField] pFunForm.MainTable=[USE1] pFunForm.sSQL[");
    EXPECT_TRUE(logged) << errorPlaces().join('\n').toStdString();
    EXPECT_FALSE(w->ShowTableFields(QString()));
}

TEST_P(QueryChooserTest, TheRowCountTellsWhetherTheQueryRuns)
{
    insertRows(3);
    Frm_SelectSetup *w = newDesigner();
    const struct
    {
        QString where;
        bool runs;
    } cases[] = {
        {"USE1.[SL] > 1", true},
        {"", true},
        {"USE1.[NOSUCH] > 1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        RemindSub_Cls query;
        query.RemindName = "数";
        query.rMainTable = "USE1";
        query.RSQLTxt = "USE1.[MC],USE3.[CKMC]";
        query.RSQLRela = "USE3";
        query.RSQlWhere = c.where;
        query.RSQlSort = "USE1.[MC] DESC";
        EXPECT_EQ(w->TestQuery(query), c.runs);
    }
}

TEST_P(QueryChooserTest, EachStepShowsItsPageButtonsAndNumber)
{
    Frm_SelectSetup *w = newDesigner();
    EXPECT_EQ(w->windowTitle(), "新增查询");
    const auto expectStep = [&](int step, bool back, bool next, bool finish) {
        SCOPED_TRACE(step);
        ASSERT_EQ(w->Step(), step);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(!w->Fr[i]->isHidden(), i + 1 == step) << i;
        }
        QGroupBox *page = w->Fr[step - 1];
        EXPECT_EQ(page->pos(), QPoint(0, 0));
        EXPECT_EQ(w->size(), QSize(page->width() + tw(100), page->height() + tw(900)));
        EXPECT_EQ(w->Pic_Opt->geometry().right() + 1, w->width());
        EXPECT_EQ(w->Pic_Opt->y(), w->height() - tw(800));
        EXPECT_EQ(w->QvBut_Pro->isEnabled(), back);
        EXPECT_EQ(w->QvBut_next->isEnabled(), next);
        EXPECT_EQ(w->QvBut_Find->isEnabled(), finish);
        EXPECT_EQ(w->windowTitle(), "新增查询        [" + QString::number(step) + "/5]");
    };
    nameAndNext(w, "查询");
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    expectStep(1, false, true, false);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    chooseLedger(w, "USE1");
    showFields(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    expectStep(3, true, true, false);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    expectStep(5, true, false, true);
    for (int step = 5; step > 2; --step)
        ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    expectStep(2, true, true, false);
    EXPECT_EQ(w->Fr[1]->title(), "查询主台帐");
}

KORVANE_INSTANTIATE_ON_ENGINES(QueryChooserTest);
