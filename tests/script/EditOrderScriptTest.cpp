// The script editor's text (writing lines, reading a text into lines), the choices a released label
// offers, and what a double-clicked choice writes.

#include "script/editor/UC_EditOrder.h"
#include "support/WidgetEvents.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "EditorGlobalsTest.h"

#include <gtest/gtest.h>

namespace {

// Drives a script editor through its public calls and simulated clicks, then checks the script
// text, the labels and the choice tree that result. The usual path is load, which turns text into
// rows of labels, then a release on a label, which fills the tree, then a double click on a node,
// which changes the line; GetViewStr turns the rows back into text for comparison. In that text a
// line is a level number, then items made of a key, \view: and a caption, then the mark -R-.
const QString kDeleteScript = QStringLiteral(
    "0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)#KV_Yes"
    "\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-0#KIEnd_\\view:假如结束-R-");
// A template differs from a script: its lines end in CR LF, carry no level and may leave out the
// view mark. The script below is what this one becomes at level 0, with the placeholder line one
// level deeper than the two lines around it.
const QString kLoopTemplate =
    QStringLiteral("#KCStart_\\view:浏览#KList_\\view:列表\r\n#KVir_.编辑.\r\n#KCEnd_\\view:浏览结束");
const QString kLoopScript =
    QStringLiteral("0#KCStart_\\view:浏览#KList_\\view:列表-R-1#KVir_\\view:.编辑.-R-0#KCEnd_\\view:浏览结束-R-");
// A loop over a lookup of the sales ledger.
const QString kLookupLoop = QStringLiteral(
    "0#KCStart_\\view:浏览#KSel_\\view:查找#KT_TabXSTZ\\view:销售台帐#KWhere_\\view:当#KR_\\view:选择内容"
    "#KS_\\view:比较符号#KV_\\view:参照值#KVirADD_\\view:.增加.-R-");

// Gives each test an editor with two ledgers and a few run variables behind it, plus helpers that
// address labels the way the script reads: lines and positions both count from 1. The tree belongs
// to the test's host and is lent to the editor, so the tests can read the choices straight from
// it.
class EditOrderScriptTest : public EditorGlobalsTest
{
protected:
    void SetUp() override
    {
        if (!setUpWithLedgers({{QStringLiteral("XSTZ"), QStringLiteral("销售台帐")},
                               {QStringLiteral("KHTZ"), QStringLiteral("客户台帐")}}))
            return;

        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        tree = new QTreeWidget(host.get());
        tree->setObjectName(QStringLiteral("TrV"));
        editor = new UC_EditOrder(host.get());
        // The null order starts the editor on an empty script. The last two numbers are the tree's
        // offset in twips, which the test of the tree's position adds to the label's place again.
        editor->IniViewOrder(nullptr, tree, 120, 240);
        host->show();

        runVar = std::make_shared<RunVar_cls>();
        runVar->RunVars()->AddItem(RunVar_cls::NewSystemValues(), QStringLiteral("SysVar"));
        // The two variables differ in kind so that the choices can be told apart: the field turns
        // up among the values, the data set only among the rows of a loop.
        runVar->RunVars()->Add(QStringLiteral("Field_XSTZ.MC"), QStringLiteral("[名称]"), -2);
        runVar->RunVars()->Add(QStringLiteral("RESET_1"), QStringLiteral("销售数据"), RunVarType::DataSet);
        editor->InitRunVar(runVar);
    }
    void TearDown() override
    {
        // Destroying the host also destroys the editor and the tree, its Qt children, while the
        // globals are still up. The raw pointers to them must not be used after this.
        host.reset();
        GlobalsTest::TearDown();
    }

    // Replaces the editor's script through a new order object, so a test can call it repeatedly.
    // Label pointers taken before a load should be fetched again with lab afterwards.
    void load(const QString &script)
    {
        auto order = std::make_shared<Order_cls>();
        order->OrderStr = script;
        editor->ViewOrder(order);
    }

    // Turns the line, counted from 1, into the index of Rows, counted from 0; positions already
    // count from 1. There is no range check here, so a test must know that the line exists.
    EditLabel *lab(qint32 line, qint32 position) const { return editor->Rows->at(line - 1)->labAt(position); }

    QStringList captions(qint32 line) const
    {
        QStringList texts;
        const auto &row = editor->Rows->at(line - 1);
        for (qint32 i = 1; i <= row->LabListS.Count(); ++i)
            texts << row->labAt(i)->text();
        return texts;
    }

    // The choice tree's nodes in order as "key|text|image", children indented by ">".
    QStringList nodes() const
    {
        QStringList list;
        // Held in a std::function because the lambda has to call itself for the children. A parent
        // is listed before its children, so the child of a top node SysVar comes out as
        // ">VSys_Now|[当天]|3".
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *node,
                                                                          const QString &indent) {
            list << indent + node->data(0, UC_EditOrder::NodeKeyRole).toString() + QLatin1Char('|') + node->text(0)
                        + QLatin1Char('|') + node->data(0, UC_EditOrder::NodeImageRole).toString();
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), indent + QLatin1Char('>'));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), QString());
        return list;
    }

    // A click on the label (the editor acts on its release).
    void release(qint32 line, qint32 position) { clickWidget(lab(line, position)); }

    // Opens every ancestor first, because a node inside a closed group has no place on screen to
    // click. The null check ends only this helper, not the test that called it, so later checks of
    // the test still run.
    void doubleClickNode(QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        doubleClickItem(tree, tree->indexFromItem(node));
    }

    // Returns the first node with the key, parents before children, or null if there is none. The
    // iterator visits the children of closed groups too, so a nested key is found without opening
    // anything.
    QTreeWidgetItem *findNode(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, UC_EditOrder::NodeKeyRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    // Releases on the label, then double-clicks the node of the key among its choices.
    void choose(qint32 line, qint32 position, const QString &key)
    {
        // The release has to come first: it fills the tree for this label, and a node found before
        // it could belong to the choices of another label.
        release(line, position);
        QTreeWidgetItem *node = findNode(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        doubleClickNode(node);
    }

    std::unique_ptr<QWidget> host;
    QTreeWidget *tree = nullptr;
    UC_EditOrder *editor = nullptr;
    std::shared_ptr<RunVar_cls> runVar;
};

// Reads each text and writes it back. Where the two differ, the case shows how reading tidies the
// text: the marks take one spelling, an item with no usable caption goes, and a missing level is
// taken from the line before.
TEST_P(EditOrderScriptTest, ScriptsReadAndWriteBack)
{
    const struct
    {
        const char *name;
        QString read;
        QString written;
        int lines;
    } cases[] = {
        {"the default delete script", kDeleteScript, kDeleteScript, 4},
        {"the empty text", QString(), QString(), 0},
        {"a level of two digits", QStringLiteral("12#KAct_\\view:执行-R-"), QStringLiteral("12#KAct_\\view:执行-R-"), 1},
        {"the view mark in any case", QStringLiteral("0#KAct_\\VIEW:执行-r-"), QStringLiteral("0#KAct_\\view:执行-R-"), 1},
        {"an item without a label dropped",
         QStringLiteral("0#KAct_\\view:执行#KAID_RunSQL_\\view:执行SQL#KRunSQL_ SQL语句= -R-"),
         QStringLiteral("0#KAct_\\view:执行#KAID_RunSQL_\\view:执行SQL-R-"), 1},
        {"a short item gets the view mark", QStringLiteral("0#KWhere_\\view:条件#KR_选择内容-R-"),
         QStringLiteral("0#KWhere_\\view:条件#KR_\\view:选择内容-R-"), 1},
        {"no empty line after the last terminator", QStringLiteral("0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加-R-"),
         QStringLiteral("0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加-R-"), 1},
        {"a line without items keeps the level before it", QStringLiteral("1#KAct_\\view:执行-R-0-R-"),
         QStringLiteral("1#KAct_\\view:执行-R-1-R-"), 2},
        {"a field value pair's placeholders", QStringLiteral("0#KADD_\\view:加入#KUDlist_-R-"),
         QStringLiteral("0#KADD_\\view:加入#KR_\\view:选择内容#KS_\\view:=#KV_\\view:参照值-R-"), 1},
        {"only a capital K starts an item", QStringLiteral("0#KAct_\\view:a#kX_b-R-"),
         QStringLiteral("0#KAct_\\view:a#kX_b-R-"), 1},
    };
    // The cases share one editor, so they also prove that a load removes the lines of the one
    // before: the empty text follows a script of four lines and must leave none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.read);
        EXPECT_EQ(editor->Rows->size(), c.lines);
        EXPECT_EQ(editor->GetViewStr(), c.written);
    }
}

// Checks how an item's kind shows in its label and how the level sets its place. A line starts at
// 50 + 500 × level twips and its first label stands 50 further in: level 0 gives 100, level 1
// gives 600, and level 12 gives 6050 for the line and 6100 for the label.
TEST_P(EditOrderScriptTest, ItemsBecomeLabelsOfTheirKind)
{
    load(kDeleteScript);
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("假如"), QStringLiteral("用户提示"), QStringLiteral("是否删除  ?"),
                                        QStringLiteral(" = (等于)"), QStringLiteral("是"), QStringLiteral(" 就")}));
    // Keyword labels are the only ones not underlined; the operator and value labels have colours of their own.
    QList<bool> underlined;
    for (qint32 i = 1; i <= 6; ++i)
        underlined << lab(1, i)->font().underline();
    EXPECT_EQ(underlined, (QList<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(lab(1, 4)->palette().color(QPalette::WindowText), QColor(128, 128, 0));
    EXPECT_EQ(lab(1, 5)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(lab(2, 1)->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    // The Tag keeps the item's text up to the view mark, trailing blank included, while the
    // caption comes from behind the mark. Here the two differ in their blanks, so neither could
    // have been built from the other.
    EXPECT_EQ(lab(1, 3)->Tag, QStringLiteral("#KMsgbox_VAut_是否删除 ? "));
    EXPECT_EQ(lab(2, 1)->Left(), 600);
    EXPECT_EQ(lab(4, 1)->Left(), 100);

    // A caption is shown as typed, never as markup.
    load(QStringLiteral("0#KUp_\\view:修改#KV_VInput_<b>5\\view:<b>5-R-"));
    // With Qt's automatic format a caption such as <b>5 could be taken for rich text and lose its
    // tag on screen.
    EXPECT_EQ(lab(1, 2)->textFormat(), Qt::PlainText);
    EXPECT_EQ(lab(1, 2)->text(), QStringLiteral("<b>5"));

    load(QStringLiteral("12#KAct_\\view:执行-R-"));
    EXPECT_EQ(editor->Rows->first()->StarLeft, 6050);
    EXPECT_EQ(lab(1, 1)->Left(), 6100);
}

// The second line's level is x, which raises the error. The line read before it stays in the
// editor, and the third, though well formed, is not reached.
TEST_P(EditOrderScriptTest, ReadingStopsAtALevelThatIsNoNumber)
{
    auto order = std::make_shared<Order_cls>();
    order->OrderStr = QStringLiteral("0#KAct_\\view:执行-R-x#KAct_\\view:执行-R-0#KAct_\\view:执行-R-");
    EXPECT_THROW(editor->ViewOrder(order), TrappedError);
    EXPECT_EQ(editor->GetViewStr(), QStringLiteral("0#KAct_\\view:执行-R-"));
}

TEST_P(EditOrderScriptTest, TemplatesMakeTheirLinesAtTheInsertionLevel)
{
    // The index 0 inserts before everything, and 50 is the left start of a level 0 line. In the
    // second insertion below, 550 is the start of level 1, so the template's lines get the levels
    // 1, 2 and 1.
    editor->AddStrView(kLoopTemplate, 0, 50);
    EXPECT_EQ(editor->GetViewStr(), kLoopScript);
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("3"));

    // Inserted after line 2 of five at level 1: the lines after it move down three rows.
    load(QStringLiteral("0#KAct_\\view:a-R-0#KAct_\\view:b-R-0#KAct_\\view:c-R-0#KAct_\\view:d-R-0#KAct_\\view:e-R-"));
    editor->AddStrView(kLoopTemplate, 2, 550);
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KAct_\\view:a-R-0#KAct_\\view:b-R-1#KCStart_\\view:浏览#KList_\\view:列表-R-"
                             "2#KVir_\\view:.编辑.-R-1#KCEnd_\\view:浏览结束-R-0#KAct_\\view:c-R-0#KAct_\\view:d-R-"
                             "0#KAct_\\view:e-R-"));
    // Row lines lie 300 twips apart, so the third one is at 3 × 300 = 900. Label tops are 200
    // above their own row's line: line c moves from 3 to 6, and its top from 700 to 1600.
    EXPECT_EQ(editor->Rows->at(2)->RowLine->Y, 900);
    EXPECT_EQ(lab(6, 1)->Top(), 6 * 300 - 200);
    EXPECT_EQ(lab(8, 1)->Top(), 8 * 300 - 200);

    // Without a line index the items go to the end of the current line.
    editor->AddStrView1(QStringLiteral("#KAID_DBDel_\\view:删除"), -1, 50);
    EXPECT_EQ(captions(5).last(), QStringLiteral("删除"));
}

// Checks that the buttons add whole statements at the end at level 0, even after an 假如 block,
// whose closing line is back at level 0. The line count and the numbers in the margin have to keep
// up with the added lines.
TEST_P(EditOrderScriptTest, TopBarButtonsAppendTheirStatements)
{
    editor->ClealAll();
    clickWidget(editor->Cmd_addCyc);
    EXPECT_EQ(editor->GetViewStr(), kLoopScript);
    EXPECT_EQ(lab(1, 1)->Left(), 100);
    EXPECT_EQ(lab(2, 1)->Left(), 600);
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("3"));
    QStringList numbers;
    for (const auto &mark : editor->RowNumbers())
        numbers << mark.text;
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    editor->ClealAll();
    clickWidget(editor->Cmd_IF);
    clickWidget(editor->Cmd_Updata);
    clickWidget(editor->Cmd_Act);
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KIStart_\\view:假如#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值"
                             "#KVirADD_\\view:.增加.#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-0#KIEnd_\\view:假如结束-R-"
                             "0#KUp_\\view:修改#KR_\\view:选择内容#KO_\\view:=#KV_\\view:参照值#KVir_\\view:.增加.-R-"
                             "0#KAct_\\view:执行#KAID_\\view:选择命令-R-"));
    editor->AddRale();
    EXPECT_TRUE(editor->GetViewStr().endsWith(
        QStringLiteral("0#KWhere_\\view:条件#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值"
                       "#KVirADD_\\view:.增加.#KO_\\view:-R-")));
}

// Covers what a host may do around the editor: lend it selection lists, hide the top bar, start it
// again and call it by name. A key with no list gives an empty result, both before any lists are
// set and for a key missing from them.
TEST_P(EditOrderScriptTest, HostSetUp)
{
    EXPECT_TRUE(editor->GetIndexAndValueByKey(QStringLiteral("ActSelSave_")).isEmpty());
    auto lists = std::make_shared<ScriptSelLists>();
    lists->insert(QStringLiteral("ActSelSave_"), {{QStringLiteral("A1"), QStringLiteral("第一章")}});
    editor->SetSelList(lists);
    EXPECT_EQ(editor->GetIndexAndValueByKey(QStringLiteral("ActSelSave_")),
              (ScriptChoiceList{{QStringLiteral("A1"), QStringLiteral("第一章")}}));
    EXPECT_TRUE(editor->GetIndexAndValueByKey(QStringLiteral("Other")).isEmpty());

    editor->InitRunVar(runVar, false);
    EXPECT_TRUE(editor->Pic_top->isHidden());

    load(kDeleteScript);
    // Starting again with a null order must do two things: remove the loaded lines and leave a
    // usable empty order in place, so that Order can be read without a null check afterwards.
    editor->IniViewOrder(nullptr, tree, 0, 0);
    EXPECT_EQ(editor->Rows->size(), 0);
    ASSERT_NE(editor->Order, nullptr);
    EXPECT_TRUE(editor->Order->OrderStr.isEmpty());

    // The script reached by name, as the hosts reach it.
    QString text;
    load(kLoopScript);
    // This works only while GetViewStr is known to Qt's meta-object system under this exact name
    // with a QString result. Renaming it would still compile here and fail at run time.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "GetViewStr", Q_RETURN_ARG(QString, text)));
    EXPECT_EQ(text, kLoopScript);
}

// Checks how a line's table is found from its labels and from the loop around it. The script nests
// three levels: the lookup loop over XSTZ, a 修改 line inside it, and an 执行 line below that.
TEST_P(EditOrderScriptTest, TablesALineNames)
{
    load(kLookupLoop + QStringLiteral("1#KUp_\\view:修改#KR_\\view:选择内容#KO_\\view:=#KV_\\view:参照值-R-"
                                      "2#KAct_\\view:执行-R-0#KCEnd_\\view:浏览结束-R-"));
    EXPECT_EQ(editor->RowListTable(1), QStringLiteral("XSTZ"));
    // Without "_Tab" the name starts at the Tag's fourth character.
    EXPECT_EQ(editor->RowObjectTable(1), QStringLiteral("el_"));
    EXPECT_EQ(editor->LoopTable(1), QString());
    EXPECT_EQ(editor->LoopTable(2), QStringLiteral("XSTZ"));
    // Only the line one level up counts.
    EXPECT_EQ(editor->LoopTable(3), QString());
    EXPECT_EQ(editor->RowLabTag(2, 2), QStringLiteral("#KR_"));
    EXPECT_EQ(editor->RowLabTag(3, 1), QString());
    // Nothing here contains "_Tab", so the first three characters, #KR, are cut off and the rest
    // is returned, even though the item is a report and no table.
    EXPECT_EQ(UC_EditOrder::NamedTable(QStringLiteral("#KReport_Rep12")), QStringLiteral("eport_Rep12"));
}

// Checks which nodes a release offers, depending on the label and on the lines around it. The
// first letter of a node's key tells the kind of choice, and the rest is what the choice writes:
// VSys_Now later becomes #KV_Sys_Now.
TEST_P(EditOrderScriptTest, ValueChoicesFollowTheLine)
{
    const QStringList vars = {QStringLiteral("SysVar|系统值|4"),
                              QStringLiteral(">VSys_Now|[当天]|3"),
                              QStringLiteral(">VSys_CurrMonth|[当月]|3"),
                              QStringLiteral(">VSys_CurrYear|[本年]|3"),
                              QStringLiteral(">VSys_CurrYearMonth|[本年当月]|3"),
                              QStringLiteral(">VSys_CurrUserID|[当前用户ID]|3"),
                              QStringLiteral(">VSys_CurrUserName|[当前用户名称]|3"),
                              QStringLiteral("VField_XSTZ.MC|[名称]|3")};
    // The fields come from the ledger of the surrounding loop and are named without a table. For
    // an added record there is no such loop, so the expected keys further down carry the table
    // name, as in VTmpField_KHTZ.MC.
    const QStringList fields = {QStringLiteral("VTmpField_ID_XH|序号|10"), QStringLiteral("VTmpField_MC|名称|10")};
    const QStringList entries = {QStringLiteral("EVAut_|计算公式|7"), QStringLiteral("EVInput_|输入值|9"),
                                 QStringLiteral("EVWinInput_|窗口输入|7")};
    const QString update = QStringLiteral("#KUp_\\view:修改#KR_\\view:选择内容#KO_\\view:=#KV_\\view:参照值-R-");
    const QString condition =
        QStringLiteral("#KIStart_\\view:假如#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值#KO_\\view: 就-R-");
    const struct
    {
        const char *name;
        QString script;
        int line;
        int position;
        QStringList expected;
    } cases[] = {
        {"a value of a lookup loop", kLookupLoop, 1, 7, vars + fields + entries},
        {"a value inside a loop", kLookupLoop + QStringLiteral("1") + update, 2, 4, vars + fields + entries},
        {"a value outside any loop", QStringLiteral("0") + update, 1, 4, vars + entries},
        {"the answer to a question",
         QStringLiteral("0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_q\\view:q#KS_=\\view: = (等于)#KV_Yes\\view:是"
                        "#KO_\\view: 就-R-"),
         1, 5, {QStringLiteral("YYes|是|"), QStringLiteral("YNo|否|")}},
        {"a condition's left side inside a loop", kLookupLoop + QStringLiteral("1") + condition, 2, 2,
         QStringList{QStringLiteral("M#KMsgbox_|用户提示|11"), QStringLiteral("VField_XSTZ.MC|[名称]|3")} + fields
             + QStringList{QStringLiteral("L#KSel_|查找|6")}},
        {"a field of an added record",
         QStringLiteral("0#KADD_\\view:加入#KT_TabKHTZ\\view:客户台帐#KR_\\view:选择内容#KS_\\view:=#KV_\\view:参照值-R-"), 1, 3,
         {QStringLiteral("VTmpField_KHTZ.ID_XH|序号|10"), QStringLiteral("VTmpField_KHTZ.MC|名称|10")}},
        {"the rows of a loop", kLoopScript, 1, 2,
         {QStringLiteral("LRESET_1|销售数据|3"), QStringLiteral("L#KSel_|查找|6")}},
        {"a keyword", kLoopScript, 1, 1, {QStringLiteral("stale|left as it was|")}},
        {"a placeholder to edit", kLoopScript, 2, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.script);
        tree->clear();
        tree->show();
        // The stale node and the visible tree make a difference visible that an empty, hidden tree
        // would conceal. For a keyword the node must survive, since the release leaves the tree
        // alone; for the other labels it must be gone, even if nothing takes its place.
        editor->AddChoiceNode(nullptr, QStringLiteral("stale"), QStringLiteral("left as it was"), 0);
        release(c.line, c.position);
        EXPECT_EQ(nodes(), c.expected);
        // The tree is put away exactly when there is nothing to offer, so the placeholder case
        // needs it to be shown beforehand.
        EXPECT_EQ(tree->isHidden(), c.expected.isEmpty());
    }
}

TEST_P(EditOrderScriptTest, TheTreeOpensUnderTheLabel)
{
    load(kLookupLoop);
    release(1, 3);
    EXPECT_FALSE(tree->isHidden());
    const QRectF surface = UC_EditOrder::twipsRect(editor->PicEdit);
    EditLabel *table = lab(1, 3);
    // The label's place is relative to the editing surface, so the surface's own corner is added.
    // To that come the offsets from SetUp, 120 across and 240 down, and a gap of 10 below the
    // label. The sum is made in twips and converted once at the end; rounding the parts separately
    // could miss by a pixel.
    EXPECT_EQ(tree->pos(), QPoint(tw(int(surface.left() + table->Left() + 120)),
                                  tw(int(surface.top() + table->Top() + twipsOf(table->height()) + 10 + 240))));
    EXPECT_EQ(editor->CurrLab, table);
    EXPECT_EQ(editor->CurrRow, editor->Rows->first());
}

// On a 加入 line the add label offers no choice: the release itself appends another field, sign,
// value and add label, so six labels become ten. The tree therefore stays hidden.
TEST_P(EditOrderScriptTest, AnAddLabelOfAnAddedRecordAddsAFieldValuePair)
{
    load(QStringLiteral("0#KADD_\\view:加入#KT_TabKHTZ\\view:客户台帐#KR_\\view:选择内容#KS_\\view:=#KV_\\view:参照值"
                        "#KVirADD_\\view:.增加.-R-"));
    release(1, 6);
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("加入"), QStringLiteral("客户台帐"), QStringLiteral("选择内容"),
                                        QStringLiteral("="), QStringLiteral("参照值"), QStringLiteral(".增加."),
                                        QStringLiteral("选择内容"), QStringLiteral("="), QStringLiteral("参照值"),
                                        QStringLiteral(".增加.")}));
    // The eighth label is the = of the new pair. It is not underlined, unlike the operator label
    // of a condition.
    EXPECT_FALSE(lab(1, 8)->font().underline());
    EXPECT_TRUE(tree->isHidden());
}

TEST_P(EditOrderScriptTest, ChoosingValuesAndOperators)
{
    load(QStringLiteral("0#KIStart_\\view:假如#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值#KVirADD_\\view:.增加."
                        "#KO_\\view: 就-R-"));
    choose(1, 4, QStringLiteral("VSys_Now"));
    EXPECT_EQ(lab(1, 4)->Tag, QStringLiteral("#KV_Sys_Now"));
    EXPECT_EQ(lab(1, 4)->text(), QStringLiteral("[当天]"));
    // The line closes up behind the new caption.
    EXPECT_EQ(lab(1, 5)->Left(), lab(1, 4)->Left() + lab(1, 4)->Width() + 50);

    // Window input writes nothing; a group of run variables only opens.
    choose(1, 4, QStringLiteral("EVWinInput_"));
    choose(1, 4, QStringLiteral("SysVar"));
    EXPECT_EQ(lab(1, 4)->Tag, QStringLiteral("#KV_Sys_Now"));

    // Nothing selected: nothing happens.
    release(1, 4);
    ASSERT_TRUE(tree->isVisible());
    // A point just above the lower edge of the list. The assertion after the next line makes sure
    // that no node is there; otherwise the double click would choose something and the check would
    // mean nothing.
    const QPoint below(5, tree->viewport()->height() - 3);
    ASSERT_FALSE(tree->indexAt(below).isValid()) << "no node at the bottom of the list";
    doubleClickAt(tree->viewport(), below);
    EXPECT_EQ(lab(1, 4)->Tag, QStringLiteral("#KV_Sys_Now"));
}

// The first letter of the key is dropped and the rest goes behind the label's own key: S<> gives
// #KS_<>, and YNo gives #KV_No. The blank at the end of "YMax " is part of the value and must
// survive in the Tag.
TEST_P(EditOrderScriptTest, OperatorsAnswersAndModesReplaceTheirLabel)
{
    const struct
    {
        const char *name;
        QString script;
        int position;
        QString key;
        QString tag;
        QString caption;
    } cases[] = {
        {"an operator", QStringLiteral("0#KIStart_\\view:假如#KR_\\view:选择内容#KS_\\view:比较符号-R-"), 3,
         QStringLiteral("S<>"), QStringLiteral("#KS_<>"), QStringLiteral(" <> (不等于)")},
        {"an answer", QStringLiteral("0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_q\\view:q#KS_=\\view:="
                                     "#KV_\\view:参照值#KO_\\view: 就-R-"),
         5, QStringLiteral("YNo"), QStringLiteral("#KV_No"), QStringLiteral("否")},
        {"a mode with its blank", QStringLiteral("0#KIStart_\\view:假如#KR_DBSelect_\\view:查找{#KT_\\view: XX台帐 "
                                                 "#KMode_\\view:选择模式: -R-"),
         4, QStringLiteral("YMax "), QStringLiteral("#KMode_Max "), QStringLiteral("最大")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.script);
        choose(1, c.position, c.key);
        EXPECT_EQ(lab(1, c.position)->Tag, c.tag);
        EXPECT_EQ(lab(1, c.position)->text(), c.caption);
    }

    // The entry modes open their box over the label instead.
    load(QStringLiteral("0#KUp_\\view:修改#KR_\\view:选择内容#KO_\\view:=#KV_\\view:参照值-R-"));
    choose(1, 4, QStringLiteral("EVInput_"));
    EXPECT_FALSE(editor->PicInput->isHidden());
    // The box stands over the label: a click on the empty surface puts it away first.
    QPoint empty;
    // Searches from the lower right corner in steps of 7 pixels for a point that no child covers
    // and a click can reach. Both coordinates stay above 0, so a point that was found can't be
    // mistaken for the null QPoint that means none.
    for (int y = editor->PicEdit->height() - 5; y > 0 && empty.isNull(); y -= 7) {
        for (int x = editor->PicEdit->width() - 5; x > 0 && empty.isNull(); x -= 7) {
            if (!editor->PicEdit->childAt(QPoint(x, y)) && whyUnreachable(editor->PicEdit, QPoint(x, y)).isEmpty())
                empty = QPoint(x, y);
        }
    }
    ASSERT_FALSE(empty.isNull());
    clickAt(editor->PicEdit, empty);
    EXPECT_TRUE(editor->PicInput->isHidden());
    choose(1, 4, QStringLiteral("EVAut_"));
    EXPECT_FALSE(editor->FrA->isHidden());
    // Opening either box has written nothing: the label still has the Tag it was loaded with.
    EXPECT_EQ(lab(1, 4)->Tag, QStringLiteral("#KV_"));
}

// Choosing the left side of a condition can rebuild the line. A prompt brings its text label and
// removes the add label; a lookup brings a whole condition of its own in braces, with the outer
// comparison left behind the closing one.
TEST_P(EditOrderScriptTest, ChoosingAPromptOrALookupOnAConditionLine)
{
    const QString condition =
        QStringLiteral("0#KIStart_\\view:假如#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值#KVirADD_\\view:.增加."
                       "#KO_\\view: 就-R-");
    load(condition);
    choose(1, 2, QStringLiteral("M#KMsgbox_"));
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_\\view:提示内容#KS_\\view:比较符号"
                             "#KV_\\view:参照值#KO_\\view: 就-R-"));

    load(condition);
    choose(1, 2, QStringLiteral("L#KSel_"));
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KIStart_\\view:假如#KR_DBSelect_\\view:查找{#KT_\\view: XX台帐 #KMode_\\view:选择模式: "
                             "#KR_\\view:选择内容#KWhere_\\view:当#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值"
                             "#KVirADD_\\view:.增加.}#KS_\\view:比较符号#KV_\\view:参照值#KO_\\view: 就-R-"));

    // The lookup's table and its connector, with the comparison and " 就" after it.
    choose(1, 3, QStringLiteral("TTabXSTZ"));
    EXPECT_EQ(lab(1, 3)->Tag, QStringLiteral("#KT_TabXSTZ"));
    // Label 10 is the add label that carries the closing brace. After 并且 the new condition goes
    // inside the lookup, so the brace moves on to the new add label, and the outer comparison
    // stays outside.
    choose(1, 10, QStringLiteral("AAND"));
    EXPECT_EQ(captions(1).mid(9), (QStringList{QStringLiteral("并且"), QStringLiteral("选择内容"), QStringLiteral("比较符号"),
                                               QStringLiteral("参照值"), QStringLiteral(".增加.}"), QStringLiteral("比较符号"),
                                               QStringLiteral("参照值"), QStringLiteral(" 就")}));
}

TEST_P(EditOrderScriptTest, ChoosingTheRowsOfALoop)
{
    load(kLoopScript);
    choose(1, 2, QStringLiteral("LRESET_1"));
    EXPECT_EQ(lab(1, 2)->Tag, QStringLiteral("#KList_RESET_1"));
    EXPECT_EQ(lab(1, 2)->text(), QStringLiteral("销售数据"));

    // Going from a data set to a lookup changes the item's key from #KList_ to #KSel_, and the
    // labels for the table and its condition have to be added, since a data set has none.
    choose(1, 2, QStringLiteral("L#KSel_"));
    EXPECT_EQ(editor->Rows->first()->GetIndexKey(2), QStringLiteral("#KSel_"));
    EXPECT_EQ(captions(1).mid(2, 2), (QStringList{QStringLiteral(" XX台帐 "), QStringLiteral("当")}));

    // Choosing a lookup again starts its condition afresh; a save-to-file lookup names its file field.
    load(QStringLiteral("0#KVyrSaveToFileS_\\view:保存到文件#KSel_\\view:查找#KT_TabXSTZ\\view:销售台帐-R-"));
    // The table chosen earlier, 销售台帐, falls back to the placeholder. The extra 选择内容 in front of 当
    // is the file field, which the loop's lookup above does not have.
    choose(1, 2, QStringLiteral("L#KSel_"));
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("保存到文件"), QStringLiteral("查找"), QStringLiteral(" XX台帐 "),
                                        QStringLiteral("选择内容"), QStringLiteral("当"), QStringLiteral("选择内容"),
                                        QStringLiteral("比较符号"), QStringLiteral("参照值"), QStringLiteral(".增加.")}));
}

// The connector is written into the add label in all three cases, but the labels behind it decide
// the rest. With none or one behind it, a new condition and add label go in directly after the
// connector; with these two behind it, only the caption changes.
TEST_P(EditOrderScriptTest, ConnectorsAddAConditionWhereTheLabelStands)
{
    const struct
    {
        const char *name;
        QString script;
        int position;
        QStringList tail;
    } cases[] = {
        {"the last label", QStringLiteral("0#KDel_\\view:减除#KVirADD_\\view:.增加.-R-"), 2,
         {QStringLiteral("或者"), QStringLiteral("选择内容"), QStringLiteral("比较符号"), QStringLiteral("参照值"),
          QStringLiteral(".增加.")}},
        {"one label after it", QStringLiteral("0#KIStart_\\view:假如#KVirADD_\\view:.增加.#KO_\\view: 就-R-"), 2,
         {QStringLiteral("或者"), QStringLiteral("选择内容"), QStringLiteral("比较符号"), QStringLiteral("参照值"),
          QStringLiteral(".增加."), QStringLiteral(" 就")}},
        {"two labels after it", QStringLiteral("0#KIStart_\\view:假如#KVirADD_\\view:.增加.#KS_\\view:=#KO_\\view: 就-R-"), 2,
         {QStringLiteral("或者"), QStringLiteral("="), QStringLiteral(" 就")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.script);
        choose(1, c.position, QStringLiteral("AOR"));
        EXPECT_EQ(lab(1, c.position)->Tag, QStringLiteral("#KVirADD_OR"));
        // mid counts from 0 and positions from 1, so the tail begins with the changed label
        // itself.
        EXPECT_EQ(captions(1).mid(c.position - 1), c.tail);
        // Laid out again: each label right after the one before it.
        for (qint32 i = 2; i <= editor->Rows->first()->LabListS.Count(); ++i)
            EXPECT_EQ(lab(1, i)->Left(), lab(1, i - 1)->Left() + lab(1, i - 1)->Width() + 50) << i;
    }
}

TEST_P(EditOrderScriptTest, ChoosingAnActionReplacesTheItemsOfTheLastOne)
{
    load(QStringLiteral("0#KAct_\\view:执行#KAID_\\view:选择命令-R-"));
    // The three choices run on the same line, so each has to clear away what the last one added:
    // the report brings a name and a condition, the file display replaces them with one field, and
    // the deletion leaves only the action.
    choose(1, 2, QStringLiteral("KDBReport_"));
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KAct_\\view:执行#KAID_DBReport_\\view:显示报表#KReport_\\view: XX报表 #KWhere_\\view:当"
                             "#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值#KVirADD_\\view:.增加.-R-"));
    choose(1, 2, QStringLiteral("KDBFile_"));
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KAct_\\view:执行#KAID_DBFile_\\view:显示文件#KR_\\view:选择文件栏目-R-"));
    choose(1, 2, QStringLiteral("KDBDel_"));
    EXPECT_EQ(editor->GetViewStr(), QStringLiteral("0#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-"));

    // An action label standing past the second place goes with the line's tail: nothing is written.
    load(QStringLiteral("0#KAct_\\view:执行#KR_\\view:x#KAID_\\view:选择命令-R-"));
    choose(1, 3, QStringLiteral("KDBDel_"));
    EXPECT_EQ(editor->GetViewStr(), QStringLiteral("0#KAct_\\view:执行#KR_\\view:x-R-"));

    // 与显示相同 after 当 keeps the first five labels.
    load(QStringLiteral("0#KAct_\\view:执行#KAID_DBReport_\\view:显示报表#KReport_Rep1\\view:月报#KWhere_\\view:当"
                        "#KR_\\view:选择内容#KS_\\view:比较符号#KV_\\view:参照值#KVirADD_\\view:.增加.-R-"));
    // The node is added by hand and the current row and label are set directly. A release on the
    // label would fill the tree with its own choices instead.
    editor->AddChoiceNode(nullptr, QStringLiteral("VShowAll_"), QStringLiteral("与显示相同"), 11);
    editor->CurrRow = editor->Rows->first();
    editor->CurrLab = lab(1, 5);
    tree->show(); // as the label's release shows it
    doubleClickNode(findNode(QStringLiteral("VShowAll_")));
    // The fifth label becomes 与显示相同 and the three behind it, operator, value and add label, are
    // gone, because the condition no longer needs them.
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KAct_\\view:执行#KAID_DBReport_\\view:显示报表#KReport_Rep1\\view:月报#KWhere_\\view:当"
                             "#KR_ShowAll_\\view:与显示相同-R-"));
}

// Some actions need a block of lines of their own. These cases check where it goes and that
// choosing the action again adds no second one. The action's key ends in Coyp_ while the block's
// keys contain Copy; scripts hold both spellings, so neither can be changed alone.
TEST_P(EditOrderScriptTest, BlockActionsOpenTheirBlockOnce)
{
    const QString block = QStringLiteral("1#KKeyVyrAddRowAndCopyS_\\view:增加行并复制#KList_\\view:列表-R-"
                                         "2#KVir_\\view:.编辑.-R-1#KKeyVyrAddRowAndCopyE_\\view:增加行并复制结束-R-");
    const QString action = QStringLiteral("1#KAct_\\view:执行#KAID_\\view:选择命令-R-");
    const QString chosen = QStringLiteral("1#KAct_\\view:执行#KAID_KeyVyrAddRowAndCoyp_\\view:增加行并复制-R-");

    // On the last line: the block goes after the last line at level 0.
    load(QStringLiteral("0#KCStart_\\view:浏览-R-") + action);
    choose(2, 2, QStringLiteral("KKeyVyrAddRowAndCoyp_"));
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KCStart_\\view:浏览-R-") + chosen
                  + QStringLiteral("0#KKeyVyrAddRowAndCopyS_\\view:增加行并复制#KList_\\view:列表-R-1#KVir_\\view:.编辑.-R-"
                                   "0#KKeyVyrAddRowAndCopyE_\\view:增加行并复制结束-R-"));
    // Chosen again: no second block.
    const QString once = editor->GetViewStr();
    // The line after the action now opens the block, and that is enough to stop another one,
    // although here it stands at level 0 and the action at level 1.
    choose(2, 2, QStringLiteral("KKeyVyrAddRowAndCoyp_"));
    EXPECT_EQ(editor->GetViewStr(), once);

    // Inside a script: after the action line, at its level.
    const QString end = QStringLiteral("0#KCEnd_\\view:浏览结束-R-");
    load(QStringLiteral("0#KCStart_\\view:浏览-R-") + action + QStringLiteral("1#KVir_\\view:.编辑.-R-") + end);
    choose(2, 2, QStringLiteral("KKeyVyrAddRowAndCoyp_"));
    EXPECT_EQ(editor->GetViewStr(), QStringLiteral("0#KCStart_\\view:浏览-R-") + chosen + block
                                        + QStringLiteral("1#KVir_\\view:.编辑.-R-") + end);

    // A line inserted above the action line: the line after it, where it now stands, already opens the block.
    load(QStringLiteral("0#KCStart_\\view:浏览-R-") + action + block + end);
    editor->AddStrView(QStringLiteral("#KAct_\\view:执行"), 1, 550);
    choose(3, 2, QStringLiteral("KKeyVyrAddRowAndCoyp_"));
    EXPECT_EQ(editor->GetViewStr(), QStringLiteral("0#KCStart_\\view:浏览-R-1#KAct_\\view:执行-R-") + chosen + block + end);
}

TEST_P(EditOrderScriptTest, PaletteCommandsInsertAfterTheirLine)
{
    load(kLoopScript);
    editor->CurrRow = editor->Rows->at(1);
    tree->hide();
    // The second argument is the line to insert after. The tree keeps it as its Tag until a node
    // is chosen, so the choice does not depend on which line is current by then.
    editor->RunHoverCommand(126, 2);
    EXPECT_FALSE(tree->isHidden());
    EXPECT_EQ(tree->property("Tag").toString(), QStringLiteral("2"));
    QTreeWidgetItem *node = findNode(QStringLiteral("O3"));
    ASSERT_NE(node, nullptr);
    // Holding the shared pointer keeps the row alive, so the comparison after the insertion is
    // with the same object and not with a new one at a reused address.
    const std::shared_ptr<EditRow> current = editor->CurrRow;
    doubleClickNode(node);
    EXPECT_EQ(editor->CurrRow, current);
    EXPECT_EQ(editor->GetViewStr(),
              QStringLiteral("0#KCStart_\\view:浏览#KList_\\view:列表-R-1#KVir_\\view:.编辑.-R-"
                             "1#KUp_\\view:修改#KR_\\view:选择内容#KO_\\view:=#KV_\\view:参照值#KVir_\\view:.增加.-R-"
                             "0#KCEnd_\\view:浏览结束-R-"));
}

KORVANE_INSTANTIATE_ON_SQLITE(EditOrderScriptTest);

} // namespace
