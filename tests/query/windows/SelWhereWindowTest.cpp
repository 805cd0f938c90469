// The condition builder worked with the mouse and the keyboard: rows shown and hidden by the
// relation lists, operators and value lists, the old-condition box, apply and its stops, and the
// record window's fields offered to an ordinary user.

#include "SelWhereTest.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"

#include <QTextEdit>

using namespace conditiontext;

namespace {

class SelWhereWindowTest : public SelWhereTest
{
};

} // namespace

TEST_P(SelWhereWindowTest, RelationListsShowAndHideTheRowsBelowThem)
{
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", QString());
    w->show();
    EXPECT_EQ(shownRows(w), "0");
    EXPECT_EQ(w->cbo_Relation[1]->currentText(), kRelNone);
    EXPECT_TRUE(w->cbo_Relation[0]->isHidden());
    chooseText(w->cbo_Relation[1], kRelAnd);
    fillRow(w, 1, "MC", kOpEqual, "kept");
    struct Step
    {
        int relation;
        QString label;
        QString rows;
    };
    const Step steps[] = {
        {1, kRelAnd, "01"},
        {2, kRelOr, "012"},
        {3, kRelXor, "0123"},
        // "添加 " hides every row below it with the relation lists on their lines...
        {1, kRelNone, "0"},
        // ...and their choices come back with them.
        {1, kRelAnd, "0123"},
        {4, kRelAnd, "01234"},
        {3, kRelNone, "012"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE((QString::number(step.relation) + step.label + step.rows).toStdString());
        chooseText(w->cbo_Relation[size_t(step.relation)], step.label);
        EXPECT_EQ(shownRows(w), step.rows);
    }
    EXPECT_EQ(w->cbo_SearchValue[1]->currentText(), "kept");
    w->hide();
}

TEST_P(SelWhereWindowTest, TheWindowIsAsHighAsItsOldConditionBoxNeeds)
{
    Frm_SelWhere *w = newBuilder();
    EXPECT_EQ(w->windowTitle(), "查询条件设置");
    w->SetMode2("USE1", "  ");
    EXPECT_TRUE(w->Txt_oldSQL->isHidden());
    EXPECT_EQ(w->height(), tw(3230));
    w->SetMode2("USE1", " USE1.[MC] = 'a' ");
    EXPECT_FALSE(w->Txt_oldSQL->isHidden());
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "USE1.[MC] = 'a'");
    EXPECT_EQ(w->height(), tw(4430));
    EXPECT_EQ(w->Pic1->y(), tw(2400 + 1095 + 20));
}

TEST_P(SelWhereWindowTest, AFieldOffersTheOperatorsOfItsType)
{
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", QString());
    w->show();
    EXPECT_EQ(items(w->cbo_Field[0]), QStringList({"序号", "名称", "数量", "日期", "图片"}));
    EXPECT_EQ(w->cbo_Field[0]->currentData(Qt::UserRole + 1), QVariant());
    fillRow(w, 0, "MC", kOpLike, "x");
    EXPECT_EQ(items(w->cbo_Con[0]), OperatorsForType(-2));
    // Another field empties the operator and the value.
    fillRow(w, 0, "RQ", QString(), QString());
    EXPECT_EQ(items(w->cbo_Con[0]), OperatorsForType(-5));
    EXPECT_EQ(w->cbo_Con[0]->currentIndex(), -1);
    EXPECT_EQ(w->cbo_SearchValue[0]->currentText(), QString());
    EXPECT_EQ(w->cbo_Field[0]->currentData(Qt::UserRole + 1).toString(), "USE1");
    MessageBoxService::queueAnswer(1);
    fillRow(w, 0, "TP", QString(), QString());
    EXPECT_TRUE(items(w->cbo_Con[0]).isEmpty());
    EXPECT_EQ(prompts(), QStringList({"该字段不支持查询。"}));
    w->hide();
}

TEST_P(SelWhereWindowTest, TheValueListOffersShortcutsValuesAndSavedQueries)
{
    exec("INSERT INTO USE1 (MC, SL, RQ) VALUES ('苹果', 1, '2024-05-01 00:00:00')");
    exec("INSERT INTO USE1 (MC, SL, RQ) VALUES ('香蕉', 2, '2024-06-01 08:30:00')");
    savedQuery("水果");
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", QString());
    w->show();
    QComboBox *values = w->cbo_SearchValue[0];
    fillRow(w, 0, "RQ", kOpEqual, QString());
    ASSERT_TRUE(openComboList(values));
    EXPECT_EQ(items(values).mid(0, 3), QStringList({"今天", "本月", "本年度"}));
    // The stored dates read as the grid shows them, a time of day only where there is one: a picked
    // value is a condition that matches its row.
    QStringList dates = items(values).mid(3);
    dates.sort();
    EXPECT_EQ(dates, QStringList({"2024-05-01", "2024-06-01 08:30:00"}));
    closeComboList(values);

    // The typed part narrows the field's values, and stays typed.
    fillRow(w, 0, "MC", kOpEqual, "苹");
    ASSERT_TRUE(openComboList(values));
    EXPECT_EQ(items(values), QStringList({"苹果"}));
    EXPECT_EQ(values->currentText(), "苹");
    closeComboList(values);

    chooseText(w->cbo_Con[0], kOpIn);
    ASSERT_TRUE(openComboList(values));
    EXPECT_EQ(items(values), QStringList({"水果"}));
    closeComboList(values);
    chooseText(w->cbo_Con[0], kOpEqual);
    ASSERT_TRUE(typeInto(values, QString()));
    ASSERT_TRUE(openComboList(values));
    QStringList offered = items(values);
    offered.sort();
    EXPECT_EQ(offered, QStringList({"苹果", "香蕉"}));
    closeComboList(values);

    // Mode 3 offers the second table's fields as caption, "." and display name.
    w->SetMode3("USE1", "USE1,USE2");
    fillRow(w, 0, "RQ", kOpEqual, QString());
    ASSERT_TRUE(openComboList(values));
    EXPECT_EQ(items(values).mid(0, 8),
              QStringList({"今天", "本月", "本年度", "物品.序号", "物品.名称", "物品.数量", "物品.日期", "物品.图片"}));
    closeComboList(values);
    w->hide();

    // A date picked from the list is a condition that finds its row.
    w->SetMode2("USE1", QString());
    w->show();
    fillRow(w, 0, "RQ", kOpEqual, QString());
    // The list is filled when it opens; the second opening shows the same items.
    ASSERT_TRUE(openComboList(values));
    closeComboList(values);
    ASSERT_TRUE(chooseComboText(values, "2024-06-01 08:30:00"));
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_EQ(scalar("SELECT MC FROM USE1 WHERE " + w->ReturnSqlStr()).toString(), "香蕉") << w->ReturnSqlStr().toStdString();
}

TEST_P(SelWhereWindowTest, TheOldConditionShowsCaptionsAndTheValuesAsTyped)
{
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {"USE1.[MC] = 'abc' and [SL] > 1", "物品.[名称] = 'abc' and [SL] > 1"},
        {"use1.[mc] = 'x'' OR ''a''=''a'", "物品.[名称] = 'x'' OR ''a''=''a'"},
        // A value that reads like a column stays the value.
        {"USE1.[MC] = 'USE1.[MC]'", "物品.[名称] = 'USE1.[MC]'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        auto config = std::make_shared<FunForm_cls>();
        config->setMainTable("USE1");
        config->SQLHasWhere = c.stored;
        Frm_SelWhere *w = newBuilder();
        w->SetMode(config);
        EXPECT_EQ(w->Txt_oldSQL->toPlainText(), c.shown);
        EXPECT_EQ(w->height(), tw(4430));
    }
}

TEST_P(SelWhereWindowTest, AnApplyHandsTheTextBackAndAReopenedWindowStartsAfresh)
{
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", QString());
    w->show();
    fillRow(w, 0, "MC", kOpEqual, "a'b");
    chooseText(w->cbo_Relation[1], kRelOr);
    fillRow(w, 1, "SL", kOpGreater, "2");
    ASSERT_TRUE(clickWidget(w->QvButFind));
    // An opener without FarthForm reads the public values.
    EXPECT_TRUE(w->property("IsSaveSW").toBool());
    EXPECT_EQ(w->property("ReturnSqlStr").toString(), "USE1.[MC] = 'a''b'  OR \r\nUSE1.[SL] > 2");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());

    // The opener its maker named is called back by name, and the function object takes the text.
    SelWhereOpenerStandIn opener;
    auto config = std::make_shared<FunForm_cls>();
    config->SelTable = gDBBase->UserTable->Item("USE1");
    w->setProperty("FatherForm", QVariant::fromValue<QObject *>(&opener));
    w->SetMode(config);
    w->show();
    fillRow(w, 0, "MC", kOpEqual, "c");
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_EQ(opener.calls, QStringList({"USE1.[MC] = 'c'"}));
    EXPECT_EQ(config->SQLHasWhere, "USE1.[MC] = 'c'");
    EXPECT_FALSE(w->isVisible());

    w->SetMode2("USE1", QString());
    EXPECT_FALSE(w->IsSaveSW());
    EXPECT_EQ(shownRows(w), "0");
    EXPECT_EQ(w->cbo_Field[0]->currentIndex(), -1);
    EXPECT_EQ(w->ReturnSqlStr(), "USE1.[MC] = 'c'");
}

TEST_P(SelWhereWindowTest, ASavedQueryListsItsLedgersAndShowsItsCondition)
{
    auto other = newKeyAndNameLedger("USE2", "客户");
    ASSERT_TRUE(other->SaveFieldsToDB());
    reloadCatalogues();
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("物品查询", "USE2.[MC] = 'x' or USE1.[SL] > 1");
    query->RSQLRela = "USE2|NOSUCH";
    Frm_SelWhere *w = newBuilder();
    w->SetModeByRemind(query);
    // USE2's columns ID_XH and MC are USE1's already: the first table keeps them.
    EXPECT_EQ(items(w->cbo_Field[0]), QStringList({"序号", "名称", "数量", "日期", "图片"}));
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "客户.[名称] = 'x' or 物品.[数量] > 1");
    EXPECT_EQ(w->height(), tw(4430));
}

TEST_P(SelWhereWindowTest, AStoppedBuildAppliesNothing)
{
    SelWhereOpenerStandIn opener;
    CUser_cls supervisor;
    supervisor.uName = "admin";
    gCurrUser = &supervisor;
    auto config = std::make_shared<FunForm_cls>();
    config->setMainTable("USE1");
    config->ElseTables = "USE1";
    config->SQLHasWhere = "USE1.[SL] = 9";
    Frm_SelWhere *w = newBuilder();
    w->setFarthForm(&opener);
    w->SetMode(config);
    w->setReturnSqlStr("before");
    w->show();
    fillRow(w, 0, "MC", kOpEqual, "a");
    chooseText(w->cbo_Relation[1], kRelAnd);
    fillRow(w, 1, "SL", kOpEqual, QString());
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_EQ(balloons(), QStringList({"0|查询时输入错误|请在设置的第[2]行输入查询条件与查询值"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget() == w->cbo_SearchValue[1] || w->cbo_SearchValue[1]->hasFocus()
                  || w->focusWidget() == w->cbo_SearchValue[1],
              true);
    EXPECT_EQ(w->ReturnSqlStr(), "before");
    EXPECT_FALSE(w->IsSaveSW());
    EXPECT_EQ(config->SQLHasWhere, "USE1.[SL] = 9");
    EXPECT_TRUE(opener.calls.isEmpty());

    // A first row without an operator names row [1]; no field at all calls nothing.
    messages->tips.clear();
    w->SetMode2("USE1", QString());
    fillRow(w, 0, "MC", QString(), "x");
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_EQ(balloons(), QStringList({"0|查询时输入错误|请在设置的第[1]行输入查询条件与查询值"}));
    w->SetMode2("USE1", QString());
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ReturnSqlStr(), QString());
    EXPECT_FALSE(w->IsSaveSW());
    w->hide();
    gCurrUser = &user;
}

TEST_P(SelWhereWindowTest, AnApplyThatFailsIsLoggedAndTheWindowStays)
{
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", QString());
    w->show();
    fillRow(w, 0, "MC", kOpIn, "没有这个查询");
    ASSERT_TRUE(clickWidget(w->QvButFind));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->IsSaveSW());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = ' in [frm_selwher:QvButFind_Click] '").toInt(), 1);
    w->hide();
}

TEST_P(SelWhereWindowTest, TheRecordWindowsRelatedFieldsAreOfferedByTheUsersRights)
{
    auto other = newKeyAndNameLedger("USE2", "客户");
    ASSERT_TRUE(other->SaveFieldsToDB());
    reloadCatalogues();
    grantThroughPost("MC", "SL <= 2"); // a right on USE1 only: USE2's fields are not granted
    auto config = std::make_shared<FunForm_cls>();
    config->setMainTable("USE1");
    config->ElseTables = "USE2";

    CUser_cls ordinary;
    ordinary.uName = "tester";
    gCurrUser = &ordinary;
    Frm_SelWhere *w = newBuilder();
    w->SetMode(config);
    EXPECT_EQ(w->cbo_Field[0]->count(), 0);

    CUser_cls supervisor;
    supervisor.uName = "admin";
    gCurrUser = &supervisor;
    w->SetMode(config);
    EXPECT_EQ(items(w->cbo_Field[0]), QStringList({"序号", "名称"}));
    gCurrUser = &user;
}

TEST_P(SelWhereWindowTest, Screenshot)
{
    Frm_SelWhere *w = newBuilder();
    w->SetMode2("USE1", "USE1.[SL] > 0");
    w->show();
    fillRow(w, 0, "MC", kOpLike, "苹果");
    chooseText(w->cbo_Relation[1], kRelAnd);
    fillRow(w, 1, "RQ", kOpNotLess, "本月-1");
    chooseText(w->cbo_Relation[2], kRelOr);
    fillRow(w, 2, "SL", kOpGreater, "3");
    screenshot(w, "Frm_SelWhere");
    w->hide();
}

KORVANE_INSTANTIATE_ON_ENGINES(SelWhereWindowTest);
