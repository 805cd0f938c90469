// The saved-query designer worked with the mouse and the keyboard: a new query stored from the five
// steps, the start page told by UI mode, a stored query modified (what the steps do not show kept,
// two queries of one name told apart), the step notices, a condition the database refuses, the
// input samples and the grouping dialog.

#include "SelectSetupTest.h"

#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/dialogs/Frm_GroupSetting.h"

#include <QApplication>
#include <QDate>
#include <QTextEdit>
#include <QTimer>

using namespace conditiontext;

namespace {

class SelectSetupDesignerTest : public SelectSetupTest
{
protected:
    // Walks a new designer through the steps up to step 5: the name, USE1 with MC and CKMC shown,
    // the condition SL > 1 built in the builder, MC descending, SL and CKMC as the first input
    // fields (and a ledger heading in the third list), the reminder on with its text, editing
    // allowed, MC as the group chosen in the grouping dialog.
    Frm_SelectSetup *designToLastStep(const QString &name)
    {
        Frm_SelectSetup *w = newDesigner(1);
        nameAndNext(w, name);
        chooseLedger(w, "USE1");
        showFields(w, {"MC", "CKMC"});
        EXPECT_TRUE(clickWidget(w->QvBut_next));
        buildCondition(w, "SL", kOpGreater, "1");
        chooseKey(w->ImgComSort[0], "MC");
        chooseKey(w->ImgSort[0], "DESC");
        EXPECT_TRUE(clickWidget(w->QvBut_next));
        chooseKey(w->ImgCom_Input[0], "SL");
        chooseKey(w->ImgCom_Input[1], "CKMC");
        chooseKey(w->ImgCom_Input[2], "USE1");
        EXPECT_TRUE(clickWidget(w->QvBut_next));
        EXPECT_EQ(w->Step(), 5);
        EXPECT_TRUE(clickWidget(w->QvOpt_Run));
        EXPECT_TRUE(typeInto(w->Txt_Msg, "共[个数]条"));
        EXPECT_TRUE(clickWidget(w->QvChk_CanEdit));
        chooseGroups(w, {"USE1.MC"});
        return w;
    }

    // Opens the grouping dialog with "设置分组" and chooses the keys in its rows from the first on,
    // then "确定"; the keys it offered and the key its first row showed are noted when asked.
    static void chooseGroups(Frm_SelectSetup *w, const QStringList &keys, QStringList *offered = nullptr,
                             QString *first = nullptr)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Frm_GroupSetting *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The dialog keeps its keys in its own role.
            const int keyRole = Qt::UserRole + 1;
            if (offered) {
                for (int i = 0; i < dialog->ImgCom_Input[0]->count(); ++i)
                    *offered << dialog->ImgCom_Input[0]->itemData(i, keyRole).toString();
            }
            if (first)
                *first = dialog->ImgCom_Input[0]->currentData(keyRole).toString();
            for (qsizetype row = 0; row < keys.size(); ++row) {
                QComboBox *list = dialog->ImgCom_Input[size_t(row)];
                if (!keys[row].isEmpty()) {
                    ASSERT_TRUE(chooseComboIndex(list, list->findData(keys[row], keyRole)));
                }
            }
            clickWidget(dialog->QvBut_Find);
            answered = true;
        });
        ASSERT_TRUE(clickWidget(w->But_Group));
        EXPECT_TRUE(answered);
    }

    qint32 storedQueries() { return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '11'").toInt(); }
};

} // namespace

// The flow desktop that cannot take the new query's button (its document menu is shown): the query
// is stored and listed once, and the window closes, so that a second "完成" cannot store it again.
TEST_P(SelectSetupDesignerTest, AStartPageThatFailsLeavesTheNewQueryStoredOnceAndTheWindowClosed)
{
    gUIMode = 2;
    SetStartPageFunctionJoiner([](const QString &) { throw TrappedError::runtime(5, "Invalid procedure call"); });
    const qint32 stored = storedQueries();
    const qint32 listed = gReminds->Count();
    Frm_SelectSetup *w = designToLastStep("新查询");
    const QPointer<Frm_SelectSetup> window(w);
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    ASSERT_TRUE(window);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(storedQueries(), stored + 1);
    EXPECT_EQ(gReminds->Count(), listed + 1);
    EXPECT_TRUE(messages->questions.isEmpty()) << "the query was stored: no error box";
}

// In every interface mode the new query joins a menu of the start page.
TEST_P(SelectSetupDesignerTest, ANewQueryIsStoredListedAndShownOnTheStartPageOfItsMode)
{
    for (const qint32 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        gUIMode = mode;
        hooks.clear();
        const qint32 listed = gReminds->Count();
        // Each mode's query has a name of its own: a name in use is refused.
        Frm_SelectSetup *w = designToLastStep(" 新查询" + QString::number(mode) + " ");
        ASSERT_TRUE(clickWidget(w->QvBut_Find));
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(gReminds->Count(), listed + 1);
        const std::shared_ptr<RemindSub_Cls> added = gReminds->Item(gReminds->Count());
        EXPECT_EQ(added, w->Query());
        EXPECT_TRUE(gReminds->Exists("R" + added->RemindID));
        EXPECT_EQ(hooks, QStringList{"join:" + added->RemindID});
        const QVariantMap expected{
            {"SName", "新查询" + QString::number(mode)},
            {"SType", "11"},
            {"SMainTable", "USE1"},
            {"SSQL", "USE1.[MC],USE3.[CKMC]"},
            {"SElseTable", "USE3"},
            {"SSQlWhere", "USE1.[SL] > 1"},
            {"SSQlSort", "USE1.[MC] DESC"},
            {"ShowInfo", "共[个数]条"},
            {"ApplyOK", "1"},
            {"SUser", "admin"},
            {"SSelInput", "USE1.SL,USE3.CKMC"},
            {"Sextend1", "1"},
            {"SGroup", "USE1.MC"},
            {"SIndexField", ""},
        };
        EXPECT_EQ(storedQuery(added->RemindID), expected);
    }
}

TEST_P(SelectSetupDesignerTest, ANameListedTwiceIsToldApartAndATypedNameIsLookedUp)
{
    const std::shared_ptr<RemindSub_Cls> first = savedQuery("Query A");
    const std::shared_ptr<RemindSub_Cls> second = savedQuery("Query A");
    second->RSQLTxt = "USE1.[SL]";
    ASSERT_TRUE(second->SavetoDB());
    const struct
    {
        QString dataKey;
        QString typed; // empty: the proposed or chosen entry
        int chosen;    // the list entry chosen, -1 none
        std::shared_ptr<RemindSub_Cls> loaded;
    } cases[] = {
        {"Sel" + second->RemindID, "", -2, second}, // proposed by the opener
        {"", "", 1, second},                       // chosen from the list
        {"", "query a", -1, first},                // typed: the first of that name, case ignored
        // typed over the proposed entry
        {"Sel" + second->RemindID, " QUERY A ", -1, first},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.dataKey + "|" + c.typed + "|" + QString::number(c.chosen)).toStdString());
        Frm_SelectSetup *w = newDesigner(2, c.dataKey);
        EXPECT_EQ(w->windowTitle(), "修改查询");
        ASSERT_EQ(w->Txt_SelName->count(), 2);
        EXPECT_EQ(w->Txt_SelName->itemText(1), "Query A");
        if (c.chosen >= 0) {
            ASSERT_TRUE(chooseComboIndex(w->Txt_SelName, c.chosen));
        }
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(typeInto(w->Txt_SelName, c.typed));
        }
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        EXPECT_EQ(w->Step(), 2);
        EXPECT_EQ(w->LoadedID(), c.loaded->RemindID);
        EXPECT_EQ(shape(w->TrView), c.loaded == first ? "MC" : "SL");
        // A second activation leaves the list as it is.
        w->Form_Activate();
        EXPECT_EQ(w->Txt_SelName->count(), 2);
        ASSERT_TRUE(cancelDesigner(w));
    }
}

// A name another saved query holds is refused at the name step, and again at "完成" when another
// workstation stored it meanwhile; nothing is written.
TEST_P(SelectSetupDesignerTest, ANameAnotherQueryHoldsIsRefusedBeforeAnythingIsWritten)
{
    savedQuery("电器商品");
    savedQuery("Query A");
    const qint32 stored = storedQueries();
    const struct
    {
        QString typed;
        QString told;
    } cases[] = {
        {"电器商品", "查询名称[电器商品]已被其它查询使用，请换一个名称。"},
        {" 电器商品 ", "查询名称[电器商品]已被其它查询使用，请换一个名称。"},
        {"query a", "查询名称[query a]已被其它查询使用，请换一个名称。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages->tips.clear();
        Frm_SelectSetup *w = newDesigner(1);
        nameAndNext(w, c.typed);
        EXPECT_EQ(tipTexts(), QStringList{c.told});
        EXPECT_EQ(w->Step(), 1);
        ASSERT_TRUE(cancelDesigner(w));
        EXPECT_EQ(storedQueries(), stored);
    }

    // Free at the name step, taken from another workstation before "完成".
    messages->tips.clear();
    Frm_SelectSetup *w = designToLastStep("新查询");
    EXPECT_TRUE(messages->tips.isEmpty());
    exec("INSERT INTO TSysDBSelect (SName, SMainTable, SSQL, SType) VALUES ('新查询', 'USE1', 'USE1.[MC]', '11')");
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(tipTexts(), QStringList{"查询名称[新查询]已被其它查询使用，请换一个名称。"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(storedQueries(), stored + 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SName = '新查询'").toInt(), 1);
}

TEST_P(SelectSetupDesignerTest, ModifyingKeepsTheSortTheIndexFieldAndEveryInputField)
{
    const std::shared_ptr<RemindSub_Cls> other = savedQuery("同名");
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("同名", "USE1.[SL] > 0");
    query->RSQLTxt = "USE1.[MC],USE1.[SL],USE3.[CKMC]";
    query->RSQLRela = "USE3";
    query->RSQlSort = "USE1.[SL] DESC,USE9.[XX] ASC,USE3.[CKMC] ASC";
    query->SortIndex = "MC";
    query->InputField = "USE1.ID_XH,USE1.MC,USE1.SL,USE1.RQ,USE1.TP,USE3.CKMC,USE4.GYSMC,USE3.CK_XH";
    query->rApply = 1;
    query->CanWrite = true;
    query->RInfo = "提醒";
    query->GroupStr = "USE1.SL";
    ASSERT_TRUE(query->SavetoDB());
    Frm_SelectSetup *w = newDesigner(2, "Sel" + query->RemindID);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->LoadedID(), query->RemindID);
    EXPECT_EQ(w->windowTitle(), "修改查询-同名        [2/5]");
    // The first six input fields are shown; there are no more lists.
    const QStringList six{"ID_XH", "MC", "SL", "RQ", "TP", "CKMC"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(w->ImgCom_Input[i]->currentData(Qt::UserRole).toString(), six[int(i)]) << i;
    }
    EXPECT_TRUE(w->QvOpt_Run->Value());
    EXPECT_FALSE(w->QvOpt_NotRun->Value());
    EXPECT_EQ(w->QvChk_CanEdit->Value(), QvFormControl::State::Checked);
    EXPECT_EQ(w->Txt_Msg->toPlainText(), "提醒");
    EXPECT_EQ(w->GroupList(), "USE1.SL");
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "物品.[数量] > 0");
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // The stored sort fills the rows; an item naming no offered field is left out.
    EXPECT_EQ(w->GetSortStr(), "USE1.[SL] DESC,USE3.[CKMC] ASC");
    EXPECT_EQ(w->ImgComSort[2]->currentIndex(), -1);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(hooks, QStringList{"refresh:2"});
    const QVariantMap row = storedQuery(query->RemindID);
    EXPECT_EQ(row["SSQlSort"], "USE1.[SL] DESC,USE3.[CKMC] ASC");
    EXPECT_EQ(row["SIndexField"], "MC");
    EXPECT_EQ(row["SSelInput"], query->InputField);
    EXPECT_EQ(row["SSQL"], "USE1.[MC],USE1.[SL],USE3.[CKMC]");
    EXPECT_EQ(row["SSQlWhere"], "USE1.[SL] > 0");
    EXPECT_EQ(row["ApplyOK"], "1");
    EXPECT_EQ(storedQuery(other->RemindID)["SSQL"], "USE1.[MC]") << "the other query of the name stays";
    // The listed copy is read again.
    EXPECT_EQ(gReminds->Item("R" + query->RemindID)->RSQlSort, "USE1.[SL] DESC,USE3.[CKMC] ASC");
    EXPECT_EQ(gReminds->Count(), 2);

    // Sort rows chosen anew replace the stored ones: going back a step and on again empties them.
    gUIMode = 1;
    hooks.clear();
    Frm_SelectSetup *again = newDesigner(2, "Sel" + query->RemindID);
    ASSERT_TRUE(clickWidget(again->QvBut_next));
    ASSERT_TRUE(clickWidget(again->QvBut_next));
    backAndForth(again);
    EXPECT_EQ(again->GetSortStr(), "");
    chooseKey(again->ImgComSort[0], "SL");
    chooseKey(again->ImgSort[0], "ASC");
    ASSERT_TRUE(clickWidget(again->QvBut_next));
    // A ledger heading in the last list names no field.
    chooseKey(again->ImgCom_Input[5], "USE1");
    ASSERT_TRUE(clickWidget(again->QvBut_next));
    ASSERT_TRUE(clickWidget(again->QvBut_Find));
    EXPECT_EQ(hooks, QStringList()) << "the function tree pane is not told";
    EXPECT_EQ(storedQuery(query->RemindID)["SSQlSort"], "USE1.[SL] ASC");
    EXPECT_EQ(storedQuery(query->RemindID)["SSelInput"], "USE1.ID_XH,USE1.MC,USE1.SL,USE1.RQ,USE1.TP,USE4.GYSMC,USE3.CK_XH");
}

// "条件设置" opens the condition builder on the condition the query has now, as the designer shows
// it: none for a new query, the stored one when a query is modified, and the one built last once a
// new one has been applied.
TEST_P(SelectSetupDesignerTest, TheConditionBuilderShowsTheConditionTheQueryHas)
{
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("有条件", "USE1.[SL] > 0 AND USE3.[CKMC] = 'A'");
    query->RSQLTxt = "USE1.[MC],USE3.[CKMC]";
    query->RSQLRela = "USE3";
    ASSERT_TRUE(query->SavetoDB());
    const struct
    {
        const char *name;
        qint32 state;
        QString shown; // what the builder's old-condition box shows; empty: the box is hidden
    } cases[] = {
        {"a new query", 1, QString()},
        {"a stored query modified", 2, "物品.[数量] > 0 AND 仓库.[仓库名称] = 'A'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_SelectSetup *w = newDesigner(c.state, "Sel" + query->RemindID);
        if (c.state == 1) {
            nameAndNext(w, "新的");
            chooseLedger(w, "USE1");
            showFields(w, {"MC"});
        } else {
            ASSERT_TRUE(clickWidget(w->QvBut_next));
        }
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        ASSERT_EQ(w->Step(), 3);
        // Opened and closed again: what it showed.
        QString shown = "<not opened>";
        const auto openAndClose = [&] {
            QTimer::singleShot(0, [&] {
                Frm_SelWhere *builder = w->WhereBuilder();
                ASSERT_TRUE(builder && builder->isVisible());
                shown = builder->Txt_oldSQL->isVisible() ? builder->Txt_oldSQL->toPlainText() : QString();
                clickWidget(builder->QvButClose);
            });
            ASSERT_TRUE(clickWidget(w->QvBut_Where));
        };
        openAndClose();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(w->Condition(), c.state == 1 ? QString() : query->RSQlWhere) << "closing changes nothing";

        // A condition applied there is the one shown at the next opening.
        buildCondition(w, "MC", kOpEqual, "X");
        openAndClose();
        EXPECT_EQ(shown, "物品.[名称] = 'X'");
        ASSERT_TRUE(cancelDesigner(w));
    }
    EXPECT_EQ(storedQuery(query->RemindID)["SSQlWhere"], query->RSQlWhere) << "取消 stores nothing";
}

TEST_P(SelectSetupDesignerTest, AStepIsNotLeftWithoutWhatItNeeds)
{
    savedQuery("有");
    const struct
    {
        qint32 state;
        QString name;
        bool chooseFields; // reach step 2 and leave it with or without a shown field
        int step;
        QString notice;
    } cases[] = {
        {1, "  ", false, 1, "不能是空的标题，请输入。"},
        {2, "  ", false, 1, "不能是空的标题，请输入。"},
        {2, "无此查询", false, 1, "请选择有效的查询名称."},
        {1, "有", false, 1, "查询名称[有]已被其它查询使用，请换一个名称。"},
        {1, "新", false, 2, "在显示栏中没有需要的栏目，请选择。"},
        {1, "新", true, 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.state) + c.name).toStdString());
        messages->tips.clear();
        Frm_SelectSetup *w = newDesigner(c.state);
        ASSERT_TRUE(typeInto(w->Txt_SelName, c.name));
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        if (w->Step() == 2) {
            chooseLedger(w, "USE1");
            if (c.chooseFields)
                showFields(w, {"MC"});
            ASSERT_TRUE(clickWidget(w->QvBut_next));
        }
        EXPECT_EQ(w->Step(), c.step);
        EXPECT_EQ(balloons(), c.notice.isEmpty() ? QStringList() : QStringList{"2||" + c.notice});
        ASSERT_TRUE(cancelDesigner(w));
        EXPECT_FALSE(w->isVisible());
    }
    // The options as a new query starts them; going back needs no check.
    Frm_SelectSetup *w = newDesigner(1);
    EXPECT_EQ(w->Txt_Msg->toPlainText(), "[个数]\n");
    EXPECT_TRUE(w->QvOpt_NotRun->Value());
    EXPECT_FALSE(w->QvOpt_Run->Value());
    EXPECT_EQ(w->QvChk_CanEdit->Value(), QvFormControl::State::Unchecked);
    EXPECT_EQ(w->QvOpt_Run->Caption(), "启用提醒");
    nameAndNext(w, "新");
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    EXPECT_EQ(w->Step(), 1);
    EXPECT_FALSE(w->CheckStep(7));
}

TEST_P(SelectSetupDesignerTest, AConditionTheDatabaseRefusesStoresNothingAndKeepsTheWindowOpen)
{
    const qint32 stored = storedQueries();
    const qint32 listed = gReminds->Count();
    Frm_SelectSetup *w = designToLastStep("坏条件");
    // The builder offers only the ledger's fields: a condition naming a column the table has not
    // (one dropped since, say) comes as its answer.
    w->BackWhereValue("USE1.[NOSUCH] = 1");
    messages->tips.clear();
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(w->result(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(storedQueries(), stored);
    EXPECT_EQ(gReminds->Count(), listed);
    EXPECT_EQ(balloons(), QStringList());
    EXPECT_EQ(hooks, QStringList());
    // A condition that runs lets the same window finish.
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    ASSERT_TRUE(clickWidget(w->QvBut_Pro));
    buildCondition(w, "SL", kOpEqual, "1");
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(storedQueries(), stored + 1);
    EXPECT_EQ(scalar("SELECT SSQlWhere FROM TSysDBSelect WHERE SName = '坏条件'").toString(), "USE1.[SL] = 1");
}

TEST_P(SelectSetupDesignerTest, AnInputFieldShowsASampleOfItsValues)
{
    insertRows(2);
    exec("INSERT INTO USE1 (SL) VALUES (7)");
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Step(), 4);
    const auto click = [&](int list, const QString &key) { chooseKey(w->ImgCom_Input[size_t(list)], key); };
    click(2, "RQ");
    EXPECT_FALSE(w->Pic_Date->isHidden());
    EXPECT_TRUE(w->Pic_Field->isHidden());
    EXPECT_EQ(w->Pic_Date->y(), tw(twipsOf(w->ImgCom_Input[2]->y()) - 50));
    const QDate today = QDate::currentDate();
    ASSERT_EQ(w->Cmb_Year->count(), 11);
    EXPECT_EQ(w->Cmb_Year->itemText(0), QString::number(today.year() - 5));
    EXPECT_EQ(w->Cmb_Year->itemText(10), QString::number(today.year() + 5));
    EXPECT_EQ(w->Cmb_Year->currentText(), QString::number(today.year()));
    EXPECT_EQ(w->Cmb_Match->count(), 12);
    EXPECT_EQ(w->Cmb_Match->currentText(), QString::number(today.month()));
    click(4, "RQ");
    EXPECT_EQ(w->Cmb_Year->count(), 11) << "filled once";

    click(0, "MC");
    EXPECT_TRUE(w->Pic_Date->isHidden());
    EXPECT_FALSE(w->Pic_Field->isHidden());
    EXPECT_EQ(w->Lab_Caption->text(), "名称");
    QStringList values;
    for (int i = 0; i < w->CMBList->count(); ++i)
        values << w->CMBList->itemText(i);
    values.sort();
    EXPECT_EQ(values, QStringList({"", "名称1", "名称2"}));
    // A ledger heading shows no sample.
    click(1, "USE3");
    EXPECT_FALSE(w->Pic_Field->isHidden());
    EXPECT_EQ(w->Lab_Caption->text(), "名称");
    EXPECT_EQ(w->Pic_Field->y(), tw(twipsOf(w->ImgCom_Input[0]->y()) - 50));
}

TEST_P(SelectSetupDesignerTest, TheGroupingDialogOffersTheLedgerAndAnswersTheGroupList)
{
    Frm_SelectSetup *w = designerOnLedger();
    showFields(w, {"MC"});
    for (int step = 2; step < 5; ++step)
        ASSERT_TRUE(clickWidget(w->QvBut_next));
    chooseGroups(w, {"USE1.SL"});
    EXPECT_EQ(w->GroupList(), "USE1.SL");
    // Opened again, the dialog shows the list it answered; a second row is added.
    QStringList offered;
    QString first;
    chooseGroups(w, {"", "USE1.MC"}, &offered, &first);
    EXPECT_TRUE(offered.contains("USE1.RQ")) << offered.join(',').toStdString();
    EXPECT_EQ(first, "USE1.SL");
    EXPECT_EQ(w->GroupList(), "USE1.SL,USE1.MC");
}

TEST_P(SelectSetupDesignerTest, Screenshot)
{
    Frm_SelectSetup *w = designerOnLedger("USE1", "库存查询");
    showFields(w, {"MC", "SL", "CKMC"});
    selectNode(w->TrView, "SL");
    screenshot(w, "Frm_SelectSetup");
    EXPECT_EQ(w->Step(), 2);
}

KORVANE_INSTANTIATE_ON_ENGINES(SelectSetupDesignerTest);
