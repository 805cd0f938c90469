// The script editor's vocabulary: the choice lists it builds when it starts, the palette of command
// templates, and the field choices of a condition's report, saved query or designed form.

#include "script/editor/UC_EditOrder.h"
#include "support/WidgetEvents.h"

#include "base/Globals.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "script/Order_cls.h"
#include "script/Orders_Cls.h"
#include "shell/SystemTablesFixture.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The exact notice ShowFormFields must raise, both for a key the form list lacks and for a form
// whose data set cannot be found.
const QString kFormFault = QStringLiteral("表单数据提取出错，请通过表单设计窗口，检查表单设计中的【数据取值集合】。");

// Flattens a list to "key|caption" rows, so one comparison checks order, keys, captions and stray
// blanks together: the key "Max " with 最大 gives "Max |最大".
QStringList rowsOf(const ScriptChoiceList &list)
{
    QStringList rows;
    for (const ScriptChoice &row : list)
        rows << row.key + QLatin1Char('|') + row.caption;
    return rows;
}

// Prepares the system tables, and gives each test a tree that the editor fills but does not own.
// The editor reads its definitions when it starts, so a test first changes the database, then
// calls startEditor, and only then looks at the lists or clicks labels. What the tree shows is
// compared through nodes().
class EditOrderVocabularyTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so it has to be
        // asked for here before gDBBase is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The form list is a global that starting an editor fills; dropping it keeps forms of an
        // earlier test out of this one.
        gUIGrids.reset();
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // The braced list is evaluated from left to right and completely before the first
        // assertion, so each table is built before its update step runs.
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Updata_UIMode(), build.Update_TSysUIMode()})
            ASSERT_TRUE(built);
        reloadCatalogues();
        tree = std::make_unique<QTreeWidget>();
    }

    void TearDown() override
    {
        // The editor goes before the tree because its TrV is a plain pointer into it.
        editor.reset();
        tree.reset();
        gUIGrids.reset();
        SystemTablesTest::TearDown();
    }

    // Two ledgers, a report and a saved query over the first, and a designed form whose data set
    // (read at start) selects from the second.
    void addDefinitions()
    {
        for (const auto &[name, caption] : {std::pair{"USE1", "收入台帐"}, std::pair{"USE2", "支出台帐"}}) {
            auto ledger = newKeyAndNameLedger(name, caption);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        const QDateTime created(QDate(2024, 1, 2), QTime());
        // The number becomes part of the key in the editor's list: report 12 is offered as
        // "Rep12".
        gReports->AddReport(12, "月报", QString(), "USE1.MC", "admin", created, QString(), QString(), QString(), 0,
                            "USE1", QString(), false, QString(), QString(), QString());
        // In the same way query 7 is offered as "SEl7", with this mixture of letter cases.
        gReminds->Add(7, "收入查询", QString(), "USE1.MC", "admin", created, QString(), QString(), QString(), 0, "USE1",
                      QString(), false, QString(), QString(), QString());

        auto sel = RemindSub_Cls::make(0, "支出", QString(), "USE2.MC", "admin", created, QString(), QString(),
                                       QString(), 1, "USE2", QString(), false, QString());
        sel->RemindID.clear();
        ASSERT_TRUE(sel->SavetoDBVSel("G1", false, true));
        // The form's rule refers to the data set by its key, which ties the form to the fields of
        // USE2 rather than USE1.
        const QString rule = "<SubDataRale><DBSelKey>" + sel->RemindKey()
                             + "</DBSelKey><ReadDBINStar>True</ReadDBINStar><DBRule></DBRule>"
                               "<DataUpdateStr></DataUpdateStr><tag></tag></SubDataRale>";
        // The tag G1 is the same value the data set was saved under above.
        conn->ExecuteBound("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Tag, UIM_Setting) "
                           "VALUES (?1, 1, '2024-01-02 00:00:00', 'G1', ?2)",
                           {QStringLiteral("支出表单"), "<UIGridSetting><DataRaleList>" + rule + "</DataRaleList>\r\n"
                                                             "<GridArears></GridArears></UIGridSetting>"});
    }

    void startEditor()
    {
        editor = std::make_unique<UC_EditOrder>();
        editor->TrV = tree.get();
        editor->resize(900, 600);
        editor->show();
    }

    // The choice tree's top nodes as "key|text|image".
    QStringList nodes() const
    {
        QStringList shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *node = tree->topLevelItem(i);
            // A node without an image yields an empty last part, so its text ends in a bare bar,
            // as in "YCount|数量|".
            shown << node->data(0, UC_EditOrder::NodeKeyRole).toString() + QLatin1Char('|') + node->text(0)
                         + QLatin1Char('|') + node->data(0, UC_EditOrder::NodeImageRole).toString();
        }
        return shown;
    }

    // Usable only once an editor has started with a form stored: it takes the first entry of the
    // global list, which counts from 1.
    QString formKey() const { return gUIGrids->Item(1)->IDKey(); }

    // Declared before the editor, so that member destruction, which runs in reverse, also ends the
    // editor first.
    std::unique_ptr<QTreeWidget> tree;
    std::unique_ptr<UC_EditOrder> editor;
};

TEST_P(EditOrderVocabularyTest, TheListsAreBuiltInOrderWithTheirExactTexts)
{
    addDefinitions();
    startEditor();
    // Has to hold before the table below is built, since its forms row calls formKey().
    ASSERT_EQ(gUIGrids->Count(), 1);
    const struct
    {
        const char *name;
        // Refers to the editor's own list, so the editor must outlive the table.
        const ScriptChoiceList &list;
        QStringList rows;
    } cases[] = {
        {"compare", editor->CompareList,
         {"=| = (等于)", ">| >  (大于)", "<| < (小于)", "<>| <> (不等于)", ">=| >= (不小于)", "<=| <=  (不大于)",
          "Like| like (包含)", "not Like|not like(不包含)", "IsNUll|为空(IsNUll) ", "NotNull|不为空(Not NUll) "}},
        {"action", editor->ActionList,
         {"GAddNew_|提取增加", "AddNew_|显示增加", "DBUpdata_|显示修改", "DBReport_|显示报表", "DBFile_|显示文件",
          "SubList_|其他管理", "DBDel_|删除", "DBFlash_|刷新", "DBFlashCurr_|只刷新当前行", "DBSave_|保存",
          "DBInputV_|录入信息", "DBAllEdit_|批量修改", "DBGridsheet_|显示表单", "ActSelSave_|保存选择项",
          "ActSaveArea_|保存章节", "VyrSaveToFile_|保存到文件", "KeyVyrAddRow_|增加行",
          "KeyVyrAddRowAndCoyp_|增加行并复制", "KeyVyrShowSelectKey_|显示关联表单", "KeyElseJHZQ_|显示周期计划",
          "RunSQL_|执行SQL", "KeyElseGLFY_|显示管理费用"}},
        {"join", editor->JoinList, {"AND|并且", "OR|或者"}},
        {"yes/no", editor->YesNoList, {"Yes|是", "No|否"}},
        {"mode", editor->ModeList, {"Count|数量", "SUM|总和", "Avg|平均", "Max |最大", "Min |最小"}},
        {"tables", editor->TableList, {"TabUSE1|收入台帐", "TabUSE2|支出台帐"}},
        {"reports", editor->ReportList, {"Rep12|月报"}},
        {"queries", editor->QueryList, {"SEl7|收入查询"}},
        {"forms", editor->FormList, {formKey() + "|支出表单"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(c.list), c.rows);
    }

    // An aggregate label offers the keys as they stand, blanks included.
    editor->AddRow(editor->Rows->size(), 50);
    editor->AddKeyLab("#KIStart_假如");
    clickWidget(editor->AddValueLab("#KMode_选择模式: ", -1, -1));
    // A node's key is Y followed by the list's key, so "Max " becomes "YMax " with its blank kept.
    EXPECT_EQ(nodes(), QStringList({"YCount|数量|", "YSUM|总和|", "YAvg|平均|", "YMax |最大|", "YMin |最小|"}));
}

TEST_P(EditOrderVocabularyTest, ADatabaseWithoutDefinitionsGivesEmptyListsAndTheEditorStarts)
{
    // Puts an empty collection in place of the user tables; with addDefinitions not called, there
    // is no report, query or form either.
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    startEditor();
    ASSERT_TRUE(editor->Rows);
    ASSERT_TRUE(gUIGrids);
    for (const ScriptChoiceList *list :
         {&editor->TableList, &editor->ReportList, &editor->QueryList, &editor->FormList})
        EXPECT_TRUE(list->isEmpty());
    // The aggregate modes are fixed and do not depend on the database, so all five remain.
    EXPECT_EQ(editor->ModeList.size(), 5);
    ASSERT_TRUE(editor->Palette);

    // The definition labels offer nothing.
    for (const char *item : {"#KT_ XX台帐 ", "#KReport_ XX报表 ", "#KShowSel_ XX查询", "#KShowGridSheet_ XX表单"}) {
        SCOPED_TRACE(item);
        editor->AddRow(editor->Rows->size(), 50);
        editor->AddKeyLab("#KAct_执行");
        EditLabel *label = editor->InsertObjLab(QString::fromUtf8(item), -1, -1);
        clickWidget(label);
        // The tree is not cleared between passes, so a node left by one label would also fail the
        // passes after it.
        EXPECT_EQ(tree->topLevelItemCount(), 0);
    }
}

TEST_P(EditOrderVocabularyTest, ThePaletteHoldsTheTemplatesInOrder)
{
    startEditor();
    ASSERT_TRUE(editor->Palette);
    QStringList keys;
    for (const auto &order : *editor->Palette)
        keys << "O" + QString::number(order->OType) + "|" + order->OName;
    // The order is the palette's own and not numeric: O16 follows O2, and O31 follows O4.
    EXPECT_EQ(keys, QStringList({"O1|浏览命令", "O2|条件命令", "O16|关联条件", "O3|修改", "O4|加入记录", "O31|执行",
                                 "O12|否则", "O5|减除", "O17|保存到文件", "O20|增加行并复制"}));
    // The condition template spans three lines parted by CR LF: the test, an editable body and the
    // end. O16 below has the condition alone, without an end line.
    EXPECT_EQ(editor->Palette->Item("O2")->FormatStr,
              "#KIStart_\\view:假如#KCnd_#KVirADD_.增加.#KO_ 就\r\n#KVir_.编辑.\r\n#KIEnd_假如结束");
    EXPECT_EQ(editor->Palette->Item("O16")->FormatStr, "#KWhere_\\view:条件#KCnd_#KVirADD_.增加.#KO_");

    // Shown in the tree after the line's number, built first when missing.
    editor->Palette.reset();
    // A leftover node, absent from the list expected below, shows that ShowPalette replaces the
    // tree's content.
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    editor->ShowPalette(4);
    // The line number passed in is kept in the tree's Tag property.
    EXPECT_EQ(tree->property("Tag").toString(), "4");
    EXPECT_EQ(nodes(), QStringList({"O1|浏览命令|11", "O2|条件命令|11", "O16|关联条件|11", "O3|修改|11",
                                    "O4|加入记录|11", "O31|执行|11", "O12|否则|11", "O5|减除|11",
                                    "O17|保存到文件|11", "O20|增加行并复制|11"}));

    editor->TrV = nullptr;
    editor->ShowPalette(5); // nothing without a tree
    // Still 4 and not 5, so the call without a tree left this one untouched.
    EXPECT_EQ(tree->property("Tag").toString(), "4");
}

TEST_P(EditOrderVocabularyTest, TheFieldsOfAConditionsReportQueryOrForm)
{
    addDefinitions();
    startEditor();
    // In the order the fields were made; a field names its table by the table's name.
    const QStringList use1 = {"VTmpField_USE1.ID_XH|序号|10", "VTmpField_USE1.MC|名称|10"};
    // A field's key is VTmpField_ plus table name, dot and field name; the 10 is its image, where
    // the show-all node has 11.
    const QStringList use2 = {"VTmpField_USE2.ID_XH|序号|10", "VTmpField_USE2.MC|名称|10"};
    // Leads the fields of a report or a form but not those of a query. It is offered even when the
    // report is unknown, whereas an unknown query leaves the tree empty.
    const QString showAll = "VShowAll_|与显示相同|11";
    const struct
    {
        const char *what;
        // Run later, inside the loop, so that each case starts from a cleared tree.
        std::function<void()> show;
        QStringList nodes;
    } cases[] = {
        {"report", [&] { editor->ShowReportFields("eport_Rep12"); }, QStringList{showAll} + use1},
        {"report, any letter case", [&] { editor->ShowReportFields("EPORT_REP12"); }, QStringList{showAll} + use1},
        {"a report not in the list", [&] { editor->ShowReportFields("eport_Rep99"); }, {showAll}},
        {"query", [&] { editor->ShowQueryFields("howSel_SEl7"); }, use1},
        {"query, any letter case", [&] { editor->ShowQueryFields("HOWSEL_sel7"); }, use1},
        {"a query not in the list", [&] { editor->ShowQueryFields("howSel_SEl99"); }, {}},
        {"form", [&] { editor->ShowFormFields(formKey()); }, QStringList{showAll} + use2},
    };
    TestMessageHandler messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree->clear();
        c.show();
        EXPECT_EQ(nodes(), c.nodes);
    }
    // Unknown reports and queries pass silently; only a form that cannot give its fields raises a
    // notice.
    EXPECT_TRUE(messages.notices.isEmpty());

    // The release of an action's field label hands the action's definition on.
    editor->AddStrView1("#KAct_执行#KAID_DBGridsheet_\\view:显示表单#KShowGridSheet_" + formKey()
                            + "\\view:支出表单#KR_选择内容",
                        0, 50);
    // Labels count from 1: 执行, 显示表单, 支出表单, then 选择内容 as the fourth, whose click needs the form
    // named by the third.
    clickWidget(editor->Rows->at(0)->labAt(4));
    EXPECT_EQ(nodes(), QStringList{showAll} + use2);
}

TEST_P(EditOrderVocabularyTest, AFormThatCannotGiveItsFieldsIsNoticedAndTheNodesStay)
{
    addDefinitions();
    // Done before the editor starts, so it never reads the data set; the form's own row is in
    // TSysUIMode and stays, which keeps formKey() usable.
    exec("DELETE FROM TSysVDBSelect");
    startEditor();
    const struct
    {
        const char *what;
        QString key;
    } cases[] = {{"not in the list", "99U"}, {"without its data set", formKey()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new handler for each case, so the single notice counted below belongs to that case.
        TestMessageHandler messages;
        tree->clear();
        editor->ShowFormFields(c.key);
        EXPECT_EQ(nodes(), QStringList({"VShowAll_|与显示相同|11"}));
        // Stops here when nothing was noticed, because first() needs a non-empty list.
        ASSERT_EQ(messages.notices.size(), 1);
        EXPECT_EQ(messages.notices.first().text, kFormFault);
        EXPECT_EQ(messages.notices.first().kind, 2);
        EXPECT_EQ(messages.notices.first().title, "");
    }
}

// Parameterised tests run only when instantiated; these run on SQLite alone.
KORVANE_INSTANTIATE_ON_SQLITE(EditOrderVocabularyTest);

} // namespace
