// The designer's property grid: what it shows for each kind of node, the edits it writes into the
// form, the dialogs its buttons open (stand-ins registered by name) and the results handed back
// to the designer by name.

#include "GridDesSqlSetupStandIn.h"
#include "GridDesTest.h"
#include "platform/spread/SheetModel.h"

#include "core/CallByName.h"
#include "core/Twips.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/xtp/PropertyGrid.h"
#include "query/DB_TableData.h"
#include "records/grid/InputBoxAnswer.h"
#include "support/Screenshots.h"
#include "widgets/WindowRegistry.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <functional>

namespace {

// Every dialog the grid opens by name: records what it was given, runs `onShow` while it is up
// (as the user's OK would) and closes.
class GridPropDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Static because the designer creates and closes the dialogs itself, so a test has no instance
    // to ask afterwards. Entries start with the dialog's registered name, as in
    // "Frm_Sort:INitRemind:USE1查询:1", and keep the order of the calls.
    static inline QStringList calls;
    // Runs inside the dialog's show event, while the designer is still waiting in PressButton or
    // UserEdit. It must be set before that call, and cleared afterwards because some tests capture
    // their local variables by reference.
    static inline std::function<void(GridPropDialog *)> onShow;

    // Finds the window that opened the dialog, which is left in a property under one of two
    // spellings. An unset property reads as an invalid QVariant, so FarthForm is tried next; with
    // neither set the result is null.
    QObject *opener() const
    {
        const QVariant a = property("FartherForm");
        return a.isValid() ? a.value<QObject *>() : property("FarthForm").value<QObject *>();
    }

    // The designer reaches these methods by name through Qt's meta-object system, so they need
    // Q_INVOKABLE and their exact names and parameter types. A renamed method would still compile,
    // and the mismatch would show up only when a test runs.
    Q_INVOKABLE bool SetViewFieldByRemind(std::shared_ptr<RemindSub_Cls> set)
    {
        calls << objectName() + ":SetViewFieldByRemind:" + set->RemindName;
        return true;
    }
    Q_INVOKABLE void SetModeByRemind(std::shared_ptr<RemindSub_Cls> set)
    {
        calls << objectName() + ":SetModeByRemind:" + set->RemindName;
    }
    Q_INVOKABLE void INitRemind(std::shared_ptr<RemindSub_Cls> set, bool onlySet)
    {
        calls << objectName() + ":INitRemind:" + set->RemindName + ":" + (onlySet ? "1" : "0");
    }
    Q_INVOKABLE void InsertObject(const QVariant &settings, const QVariant &parent, const QVariant &child,
                                  const QString &key, bool fullName)
    {
        // The arguments arrive wrapped in QVariant, and one that holds another type unwraps to a
        // null pointer, which is recorded as "-". Reading the entry JE shows that the stored text
        // was taken apart first: "JE=1" is recorded as 1.
        const auto values = settings.value<std::shared_ptr<DefuleValue_Cls>>();
        const auto parentTable = parent.value<std::shared_ptr<TTable_Cls>>();
        const auto childTable = child.value<std::shared_ptr<TTable_Cls>>();
        calls << objectName() + ":InsertObject:" + (values ? values->GetEresByKey("JE") : "-") + ":"
                + (parentTable ? parentTable->IndexKey_ : "-") + ":" + (childTable ? childTable->IndexKey_ : "-") + ":"
                + key + ":" + (fullName ? "1" : "0");
    }
    Q_INVOKABLE void BackStrToSysparm() { calls << objectName() + ":BackStrToSysparm"; }
    Q_INVOKABLE bool LoadInputBySheetCell(int mode, const QVariant &cell, const QString &fatherKey,
                                          const QVariant &runVar)
    {
        const auto pro = cell.value<std::shared_ptr<TFieldUIProper>>();
        calls << objectName() + ":LoadInputBySheetCell:" + QString::number(mode) + ":" + (pro ? pro->Name_ : "-") + ":"
                + fatherKey + ":" + (runVar.isNull() ? "-" : "var");
        // The false result does not keep the dialog from opening: the button test expects "shown
        // modal" straight after this call.
        return false;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Tells a dialog that was run modally from one that was merely shown; the tests compare
        // this wording.
        calls << objectName() + (isModal() ? ":shown modal" : ":shown");
        if (onShow)
            onShow(this);
        // The close is queued so that it happens inside the dialog's modal loop and ends it.
        // Rejecting here directly would come before that loop has started, and the loop would then
        // have nothing left to end it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// Opens up the calls that fill the property grid and add a data set, so the tests can make them
// without going through tree events or the menu.
class GridPropDesigner : public GridDesStandIn {
public:
    using Frm_GridDes::AddNewDataSet;
    using Frm_GridDes::PrperGdView;
    using GridDesStandIn::GridDesStandIn;
};

// The grid's row of one item: "caption|kind[r][b]|id|shown value", kind T, N or C, r read-only,
// b with a button.
QString gridPropRow(const xtp::PropertyGridItem *item)
{
    // Indexed by the item's kind, so the letters must stay in the order of that enumeration.
    const char *kinds[] = {"T", "N", "C"};
    // A text item with a button reads, for example, "查询的栏目|Tb|8102|USE1.MC, USE1.JE". The shown
    // text is compared and not the stored value, so a yes or no choice appears as 是 or 否.
    return item->Caption() + "|" + kinds[item->kind()] + (item->ReadOnly() ? "r" : "") + (item->HasButton() ? "b" : "")
        + "|" + QString::number(item->Id()) + "|" + item->ValueText();
}

class GridDesPropertiesTest : public GridDesTest {
protected:
    void SetUp() override
    {
        GridDesTest::SetUp();
        // A skip or fatal failure in the base set-up only ends that function, so it has to be
        // checked here before going on without a form.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both are static and would otherwise carry over from the test before.
        GridPropDialog::calls.clear();
        GridPropDialog::onShow = nullptr;
        for (const char *name : {"Frm_ShowHidtField", "Frm_SelWhere", "Frm_RalaValue", "Frm_Sort", "Frm_InputSetting"})
            WindowRegistry::Register(name, [name](QWidget *parent) {
                // Setting the registered name as the object name lets one class play all five
                // dialogs and still be told apart in `calls`. The lambda keeps just a pointer,
                // which stays valid because it points to a string literal.
                auto *dialog = new GridPropDialog(parent);
                dialog->setObjectName(name);
                return dialog;
            });
    }

    void TearDown() override
    {
        GridPropDialog::onShow = nullptr;
        // Dialogs hand their answer back through this global text, so a leftover could be taken
        // for an answer in a later test.
        gSysParmValue.clear();
        GridDesTest::TearDown();
    }

    GridPropDesigner *openProps(bool onlyFormat = false)
    {
        auto owned = std::make_unique<GridPropDesigner>();
        GridPropDesigner *d = owned.get();
        // The fixture owns the window from here on; the raw pointer returned to the test is
        // borrowed and must not be deleted.
        m_windows.push_back(std::move(owned));
        // InitGridSheet takes the key by reference, so it gets a copy and the fixture's own key
        // cannot be changed.
        QString key = formKey;
        d->InitGridSheet(key, 6, onlyFormat);
        return d;
    }

    // Opens a new form: state 5 with a key that starts out empty, in contrast to state 6 with the
    // stored key in openProps.
    GridPropDesigner *openNewProps()
    {
        auto owned = std::make_unique<GridPropDesigner>();
        GridPropDesigner *d = owned.get();
        m_windows.push_back(std::move(owned));
        QString key;
        d->InitGridSheet(key, 5, false);
        return d;
    }

    // The tree click as it reaches the grid: a data-set node's rule becomes the current one.
    static void click(GridPropDesigner *d, const QString &key)
    {
        // A missing node ends only this helper, not the calling test, which then goes on with the
        // grid as it was.
        QTreeWidgetItem *node = nodeOf(d, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        d->TreeV->setCurrentItem(node);
        if (KeyedTree::Tag(node) == "#KSel_")
            d->setCurrentRelation(d->EditGrid->GetRaleWillAdd(key, 0));
        // The grid is filled from the current node and the current relation, so both have to be
        // set before this call.
        d->PrperGdView(true);
    }

    static QStringList gridRows(const Frm_GridDes *d)
    {
        QStringList rows;
        for (qint32 c = 0; c < d->PrperGd->CategoryCount(); ++c) {
            const xtp::PropertyGridCategory *category = d->PrperGd->Category(c);
            // A category shows as "[caption]", with a "-" added when it is collapsed; the expected
            // lists therefore also check that the categories are open.
            rows << "[" + category->Caption() + (category->Expanded() ? "]" : "]-");
            for (int i = 0; i < category->row()->childCount(); ++i)
                rows << gridPropRow(d->PrperGd->ItemOf(category->row()->child(i)));
        }
        return rows;
    }

    // Needed because ids are not unique: 默认值 and 下拉提示设定 share 8206, and several items have id 0.
    // The first item with the caption wins, and null means that the current node has none.
    static xtp::PropertyGridItem *itemByCaption(const Frm_GridDes *d, const QString &caption)
    {
        for (qint32 c = 0; c < d->PrperGd->CategoryCount(); ++c) {
            const xtp::PropertyGridCategory *category = d->PrperGd->Category(c);
            for (int i = 0; i < category->row()->childCount(); ++i)
                if (xtp::PropertyGridItem *item = d->PrperGd->ItemOf(category->row()->child(i));
                    item->Caption() == caption)
                    return item;
        }
        return nullptr;
    }

    // The error log as "position|type".
    QStringList logged()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    std::shared_ptr<RemindSub_Cls> setOf(Frm_GridDes *d, int index)
    {
        return d->DataSets()->DBSelectS_().Item(keys[index]);
    }
    // The section list counts from 1, unlike `keys`; this is the stored form's section R3C1-R5C4.
    static std::shared_ptr<UIGridArea> sectionOf(Frm_GridDes *d) { return d->EditGrid->Areas().Item(1); }
    static QString sectionKey(Frm_GridDes *d) { return sectionOf(d)->GetKey(); }
};

TEST_P(GridDesPropertiesTest, TheGridShowsTheClickedNode)
{
    GridPropDesigner *d = openProps();
    // Opening a stored form leaves this branch out, so it is built here to have an editable range
    // to click.
    d->BuildUnlockBranch();
    d->AddTreeNode(keys[0] + ".MC", "名称", keys[0], "Field_", 68);
    // The type's wording is taken from the catalogue, so the expectation follows whatever text the
    // field itself gives.
    const QString fieldType = gDBBase->UserTable->Item("USE1")->Fields_().Item("MC")->TypeTostr();
    struct Case {
        QString key;
        QStringList rows;
    };
    const QString section = sectionKey(d);
    const QString unlocked = d->EditGrid->unlockAreas().Item(1)->GetKey();
    const Case cases[] = {
        {"RootDBList", {}},
        {"RootMDList", {}},
        {"RootFieldPro", {}},
        {"RootUnlockPro", {}},
        {"RootSectionPro", {"[整体章节]", "最大行数|N|7194|20", "最大列数|N|7195|8"}},
        {keys[0],
         {"[数据集]", "名称|T|8101|USE1查询", "查询的栏目|Tb|8102|USE1.MC, USE1.JE", "内容条件|Tb|8103|",
          "排序|Tb|8302|USE1.MC", "主表|Tr|0|物品", "开始时读取|C|8105|是", "数据关联限制|Tb|8107|",
          "保存控制|Tb|8106|", "数据读取顺序|Nr|0|1"}},
        {keys[1],
         {"[数据集]", "名称|T|8101|USE2查询", "查询的栏目|Tb|8102|USE2.MC, USE2.JE", "内容条件|Tb|8103|",
          "排序|Tb|8302|USE2.MC", "主表|Tr|0|客户", "开始时读取|C|8105|否", "数据关联限制|Tb|8107|",
          "保存控制|Tb|8106|", "数据读取顺序|Nr|0|2"}},
        {keys[0] + ".MC", {"[字段属性]", "名称|Tr|0|名称", "类型|Tr|0|" + fieldType, "内码|Tr|0|MC"}},
        {"R2-C1",
         {"[填充格式数据]", "字段名称|Tr|0|" + keys[1] + ".JE", "默认值|Tb|8206|", "是否只读|C|8200|否",
          "允许下拉|C|8201|是", "下拉提示设定|Tb|8206|", "输入限制|T|8203|", "输入事件|T|8204|", "保存事件|T|8205|",
          "描述|T|0|" + QString::number(d->EditGrid->CellDBPros()->GetFieldProByName("R2-C1")->State_)}},
        {section,
         {"[数据区域]", "范围|Tr|0|[R3C1:R5C4]", "操作数据|C|8300|", "滚动方向|C|0|[R3C1:R5C4]", "固定行数|N|7196|0",
          "每记录保存事件|Tb|8305|", "保存后事件|Tb|8306|", "选择筐位置|Tb|8303|", "选择保存时|Tb|8304|"}},
        // An editable range shows its rectangle alone.
        {unlocked, {"[数据区域]", "范围|Tr|0|[R1C2:R1C2]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        click(d, c.key);
        EXPECT_EQ(gridRows(d), c.rows);
    }
    // An error during filling is caught and logged and does not reach the caller, so an empty log
    // is what shows that each fill ran to its end.
    EXPECT_TRUE(logged().isEmpty()) << logged().join(", ").toStdString();
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(GridDesPropertiesTest, ANodeSelectsWhatItStandsForOnTheSheet)
{
    GridPropDesigner *d = openProps();
    click(d, keys[1]);
    EXPECT_EQ(d->CurrentDataSet(), setOf(d, 1));
    // The current data set stays while other nodes are shown.
    click(d, "R2-C1");
    EXPECT_EQ(d->CurrentDataSet(), setOf(d, 1));
    ASSERT_EQ(d->fpSprCell->selectedBlocks().size(), 1);
    EXPECT_EQ(d->fpSprCell->selectedBlocks().at(0).col, 1);
    EXPECT_EQ(d->fpSprCell->selectedBlocks().at(0).row, 2);

    d->TreeV->setCurrentItem(nodeOf(d, sectionKey(d)));
    // With false the grid is filled but the sheet's selection stays on R2C1; the same call with
    // true then moves it to the section.
    d->PrperGdView(false);
    EXPECT_EQ(d->fpSprCell->selectedBlocks().at(0).row, 2);
    d->PrperGdView(true);
    ASSERT_EQ(d->fpSprCell->selectedBlocks().size(), 1);
    const spread::SheetRange block = d->fpSprCell->selectedBlocks().at(0);
    // SheetRange counts columns first: the section R3C1-R5C4 is column 1, row 3 to column 4, row
    // 5.
    EXPECT_EQ(QList<int>({block.col, block.row, block.lastCol(), block.lastRow()}), QList<int>({1, 3, 4, 5}));

    // 操作数据 offers every data set by name, standing for its key.
    xtp::PropertyGridItem *sets = d->PrperGd->FindItem(8300);
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->ChoiceCount(), 2);
    EXPECT_EQ(sets->ChoiceText(1), "USE2查询");
    // A choice stands for the data set's key without its leading character; when it is chosen, the
    // section stores the full key again.
    EXPECT_EQ(sets->ChoiceData(1).toString(), keys[1].mid(1));
}

TEST_P(GridDesPropertiesTest, AFillThatFailsKeepsWhatItAddedAndLogsTheError)
{
    struct Case {
        QString key;
        QStringList rows;
    };
    GridPropDesigner *d = openProps();
    setOf(d, 0)->rMainTable = "USE9"; // a ledger no longer in the catalogue
    d->AddTreeNode("R9-C9", "R9-C9", "RootFieldPro", "FieldPro_", 71);
    const Case cases[] = {
        {keys[0],
         {"[数据集]", "名称|T|8101|USE1查询", "查询的栏目|Tb|8102|USE1.MC, USE1.JE", "内容条件|Tb|8103|",
          "排序|Tb|8302|USE1.MC"}},
        {"R9-C9", {"[填充格式数据]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        messages->questions.clear();
        exec("DELETE FROM TSysErrlog");
        click(d, c.key);
        EXPECT_EQ(gridRows(d), c.rows);
        // One failed fill gives exactly one log entry and one message, and the rows added before
        // the failure stay in the grid.
        EXPECT_EQ(logged(), QStringList{"in PrperGdView |1"});
        EXPECT_EQ(messages->questions.size(), 1);
    }
}

// --- edits ---------------------------------------------------------------------------------------

struct GridPropEdit {
    const char *node; // a data-set index ("0", "1"), "section" or a tree key
    const char *caption;
    QVariant typed;
    // Reads the edited member back from the form as text, so one loop can check numbers, switches
    // and strings alike.
    std::function<QString(Frm_GridDes *)> member;
    QString after;
};

class GridDesPropertyEditTest : public GridDesPropertiesTest {
protected:
    // The keys of data sets and sections are known only once the form is loaded, so the edit table
    // uses short names and this turns them into tree keys.
    QString nodeKey(Frm_GridDes *d, const QString &node)
    {
        if (node == "0" || node == "1")
            return keys[node.toInt()];
        return node == "section" ? sectionKey(d) : node;
    }

    static std::vector<GridPropEdit> edits(const QStringList &keys)
    {
        // The helpers look the object up again on each call, because the form is reloaded between
        // edits and a stored pointer could go stale. They capture by value since the returned
        // functions outlive this one.
        auto cell = [](Frm_GridDes *d) { return d->EditGrid->CellDBPros()->GetFieldProByName("R2-C1"); };
        auto area = [](Frm_GridDes *d) { return d->EditGrid->Areas().Item(1); };
        auto rule = [keys](Frm_GridDes *d) { return d->EditGrid->DbRale().Item(keys[0]); };
        // Adds the cell property's state to the value: "1@6" is a value of 1 on a property marked
        // as changed, while "@1" is an empty value whose property kept state 1.
        auto cellState = [cell](Frm_GridDes *d, const QString &value) {
            return value + "@" + QString::number(cell(d)->State_);
        };
        return {
            {"RootSectionPro", "最大行数", 30,
             [](Frm_GridDes *d) { return QString::number(d->fpSprCell->sheet()->maxRows()); }, "30"},
            {"RootSectionPro", "最大列数", 12,
             [](Frm_GridDes *d) { return QString::number(d->fpSprCell->sheet()->maxCols()); }, "12"},
            {"section", "固定行数", 3, [area](Frm_GridDes *d) { return QString::number(area(d)->StaticModeRow); }, "3"},
            {"0", "名称", "主查询",
             [keys](Frm_GridDes *d) {
                 // Joins the data set's name with its node's text, so a rename that misses the
                 // tree is caught too.
                 return d->DataSets()->DBSelectS_().Item(keys[0])->RemindName + "/" + nodeOf(d, keys[0])->text(0);
             },
             "主查询/主查询"},
            {"0", "保存控制", "JE=0", [rule](Frm_GridDes *d) { return rule(d)->DataUpdateStr(); }, "JE=0"},
            {"0", "数据关联限制", "JE=R1.JE", [rule](Frm_GridDes *d) { return rule(d)->DBRule(); }, "JE=R1.JE"},
            {"R2-C1", "是否只读", true, [=](Frm_GridDes *d) { return cellState(d, cell(d)->ISRead_ ? "1" : "0"); },
             "1@6"},
            {"R2-C1", "允许下拉", false,
             [=](Frm_GridDes *d) { return cellState(d, cell(d)->SelDBToInput_ ? "1" : "0"); }, "0@6"},
            {"R2-C1", "输入限制", ">0", [=](Frm_GridDes *d) { return cellState(d, cell(d)->fRule); }, ">0@6"},
            {"R2-C1", "输入事件", "a=1", [=](Frm_GridDes *d) { return cellState(d, cell(d)->EvenInput); }, "a=1@6"},
            {"R2-C1", "保存事件", "b=2", [=](Frm_GridDes *d) { return cellState(d, cell(d)->EvenSave); }, "b=2@6"},
            {"R2-C1", "默认值", "5", [=](Frm_GridDes *d) { return cellState(d, cell(d)->DefValue); }, "5@6"},
            {"R2-C1", "下拉提示设定", "6", [=](Frm_GridDes *d) { return cellState(d, cell(d)->DefValue); }, "6@6"},
            {"section", "操作数据", keys[1].mid(1), [area](Frm_GridDes *d) { return area(d)->BoundSelKey; }, keys[1]},
            {"section", "每记录保存事件", "  Call A  ", [area](Frm_GridDes *d) { return area(d)->AddNewAction_; },
             "Call A"},
            {"section", "保存后事件", " Call B", [area](Frm_GridDes *d) { return area(d)->AfterSaveAction; }, "Call B"},
            // Typed texts that only their buttons change, and items without an id: only the mark.
            {"0", "查询的栏目", "X.A",
             [keys](Frm_GridDes *d) { return d->DataSets()->DBSelectS_().Item(keys[0])->RSQLTxt; }, "USE1.MC, USE1.JE"},
            {"section", "选择筐位置", "R1C1", [area](Frm_GridDes *d) { return area(d)->EditUpdateAction_; }, ""},
            {"R2-C1", "描述", "x", [=](Frm_GridDes *d) { return cellState(d, cell(d)->fRule); }, "@1"},
        };
    }
};

TEST_P(GridDesPropertyEditTest, AnEditIsWrittenIntoTheFormAndMarksItChanged)
{
    for (const GridPropEdit &e : edits(keys)) {
        SCOPED_TRACE(e.caption);
        // Each edit on the stored form as it was.
        gUIGrids->Item(formKey)->ReLoadByGridID(formId);
        GridPropDesigner *d = openProps();
        click(d, nodeKey(d, e.node));
        xtp::PropertyGridItem *item = itemByCaption(d, e.caption);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(d->DesignChanged(), 0);
        // UserEdit acts as if the user had typed into the grid, so the edit passes through the
        // designer's own handler.
        EXPECT_TRUE(item->UserEdit(e.typed));
        EXPECT_EQ(e.member(d), e.after);
        // State 6 marks the form as changed, also for the entries whose member keeps its old
        // value.
        EXPECT_EQ(d->DesignChanged(), 6);
    }
    EXPECT_TRUE(logged().isEmpty()) << logged().join(", ").toStdString();
}

TEST_P(GridDesPropertyEditTest, OnlyFormatRefusesEveryEditWhileTheButtonsStillWork)
{
    GridPropDesigner *d = openProps(true);
    for (const GridPropEdit &e : edits(keys)) {
        SCOPED_TRACE(e.caption);
        click(d, nodeKey(d, e.node));
        xtp::PropertyGridItem *item = itemByCaption(d, e.caption);
        ASSERT_NE(item, nullptr);
        // Since no edit may get through, one window serves the whole table, and the value read
        // just before the edit is the one expected after it.
        const QString before = e.member(d);
        messages->notices.clear();
        EXPECT_TRUE(item->UserEdit(e.typed));
        EXPECT_EQ(e.member(d), before);
        EXPECT_EQ(messages->noticeLines(),
                  QStringList{"2|当前状态只可以修改格式，不允许修改数据项，如果需要修改，请从表单修改工具项打开。"});
        EXPECT_EQ(d->DesignChanged(), 0);
    }
    click(d, sectionKey(d));
    answerInputBox("R1C4");
    d->PrperGd->PressButton(d->PrperGd->FindItem(8303));
    EXPECT_EQ(sectionOf(d)->EditUpdateAction_, "R1C4");
    click(d, keys[0]);
    GridPropDialog::onShow = [](GridPropDialog *) { gSysParmValue = "JE=R1.JE"; };
    // The answer is queued before the button is pressed, because the message that reports success
    // comes up inside PressButton.
    MessageBoxService::queueAnswer(1);
    d->PrperGd->PressButton(d->PrperGd->FindItem(8107));
    EXPECT_EQ(d->CurrentRelation()->DBRule(), "JE=R1.JE");
    // The two buttons did change the form's data, yet in this mode as elsewhere they leave the
    // change mark alone.
    EXPECT_EQ(d->DesignChanged(), 0);
}

TEST_P(GridDesPropertyEditTest, AnEditThatFailsChangesNothing)
{
    GridPropDesigner *d = openProps();
    click(d, sectionKey(d));
    // 70000 cannot be taken as a number of fixed rows: the member stays at 0, the error is logged
    // and reported once, and the form is not marked as changed.
    EXPECT_TRUE(d->PrperGd->FindItem(7196)->UserEdit(70000));
    EXPECT_EQ(sectionOf(d)->StaticModeRow, 0);
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_EQ(logged(), QStringList{"In UIGridDes |2"});
    EXPECT_EQ(messages->questions.size(), 1);

    // An entry that stands for no data set of the form.
    exec("DELETE FROM TSysErrlog");
    EXPECT_TRUE(d->PrperGd->FindItem(8300)->UserEdit("999"));
    EXPECT_EQ(sectionOf(d)->BoundSelKey, "");
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_EQ(logged(), QStringList{"In UIGridDes |2"});

    // Without a selected node an edit does nothing.
    click(d, "RootSectionPro");
    // The grid still shows the item after the tree has lost its current node, so the edit does
    // arrive; with no node to apply it to, the sheet keeps its 20 rows and nothing is marked.
    d->TreeV->setCurrentItem(nullptr);
    EXPECT_TRUE(d->PrperGd->FindItem(7194)->UserEdit(40));
    EXPECT_EQ(d->fpSprCell->sheet()->maxRows(), 20);
    EXPECT_EQ(d->DesignChanged(), 0);
}

TEST_P(GridDesPropertyEditTest, ReadAtStartMovesToTheChosenDataSet)
{
    GridPropDesigner *d = openProps();
    auto state = [&] {
        QStringList rows;
        // Lists the rules in their stored order as table, read-at-start flag and tree picture, so
        // "USE1:1:80" is a first rule that is read at start and shows picture 80.
        for (const std::shared_ptr<DBRaleNode> &rule : d->EditGrid->DbRale())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(rule->DBSelKey() == keys[0] ? "USE1" : "USE2")
                        .arg(rule->ReadDBINStar ? 1 : 0)
                        .arg(Frm_GridDes::NodePicture(nodeOf(d, rule->DBSelKey())));
        return rows.join(' ');
    };
    auto iconIs = [&](const QString &key, int picture) {
        // Compares the drawn pixels, since two QIcon objects cannot be compared for equal content.
        return nodeOf(d, key)->icon(0).pixmap(16).toImage() == d->imlToolbarIcons.Icon(picture).pixmap(16).toImage();
    };
    EXPECT_EQ(state(), "USE1:1:80 USE2:0:67");
    click(d, keys[1]);
    // Choosing one data set takes the flag from the other, so at most one is read at start; the
    // chosen rule also moves to the front.
    EXPECT_TRUE(d->PrperGd->FindItem(8105)->UserEdit(true));
    // The rule read at start comes first.
    EXPECT_EQ(state(), "USE2:1:80 USE1:0:67");
    EXPECT_TRUE(iconIs(keys[1], 80));
    EXPECT_TRUE(iconIs(keys[0], 67));
    EXPECT_EQ(d->DesignChanged(), 6);

    EXPECT_TRUE(d->PrperGd->FindItem(8105)->UserEdit(false));
    // Switching the flag off gives it to no other rule and leaves the order as it is, so
    // afterwards no data set is read at start.
    EXPECT_EQ(state(), "USE2:0:67 USE1:0:67");
    EXPECT_TRUE(iconIs(keys[1], 67));
    EXPECT_TRUE(logged().isEmpty()) << logged().join(", ").toStdString();
}

TEST_P(GridDesPropertyEditTest, AnAreaIsBoundToTheChosenOfTwoDataSetsOfOneName)
{
    GridPropDesigner *d = openProps();
    // With both sets under one name the caption cannot tell them apart, so the binding has to come
    // from the key that each choice carries.
    setOf(d, 1)->RemindName = "USE1查询";
    click(d, sectionKey(d));
    xtp::PropertyGridItem *sets = d->PrperGd->FindItem(8300);
    ASSERT_EQ(sets->ChoiceCount(), 2);
    EXPECT_EQ(sets->ChoiceText(0), sets->ChoiceText(1));
    EXPECT_TRUE(sets->UserEdit(sets->ChoiceData(1)));
    EXPECT_EQ(sectionOf(d)->BoundSelKey, keys[1]);
    EXPECT_TRUE(sets->UserEdit(sets->ChoiceData(0)));
    EXPECT_EQ(sectionOf(d)->BoundSelKey, keys[0]);
    click(d, sectionKey(d));
    EXPECT_EQ(d->PrperGd->FindItem(8300)->Value().toString(), keys[0].mid(1));
}

TEST_P(GridDesPropertyEditTest, TypingAConditionOpensTheConditionBuilder)
{
    GridPropDesigner *d = openProps();
    click(d, keys[0]);
    GridPropDialog::onShow = [](GridPropDialog *dialog) {
        EXPECT_TRUE(CallByName(dialog->opener(), "BackWhereValue", {"USE1.JE>0"}).isNull());
    };
    // The typed text is only a trigger: what ends up stored is the condition the builder hands
    // back. An edit started this way marks the form as changed, while pressing the same item's
    // button does not.
    EXPECT_TRUE(d->PrperGd->FindItem(8103)->UserEdit("typed"));
    EXPECT_EQ(GridPropDialog::calls,
              QStringList({"Frm_SelWhere:SetModeByRemind:USE1查询", "Frm_SelWhere:shown modal"}));
    EXPECT_EQ(setOf(d, 0)->RSQlWhere, "USE1.JE>0");
    EXPECT_EQ(d->PrperGd->FindItem(8103)->ValueText(), "USE1.JE>0");
    EXPECT_EQ(d->DesignChanged(), 6);
}

// --- buttons -------------------------------------------------------------------------------------

TEST_P(GridDesPropertiesTest, TheSelectionBoxCellTakesAnyCellOfTheSheet)
{
    struct Case {
        QString answer; // null: cancelled
        QString after;
    };
    GridPropDesigner *d = openProps();
    const int rows = d->fpSprCell->sheet()->maxRows();
    const int cols = d->fpSprCell->sheet()->maxCols();
    // The cases name R12C4 as a cell of the sheet, so a smaller sheet would make them meaningless;
    // the test stops here instead.
    ASSERT_GE(rows, 12);
    ASSERT_GE(cols, 4);
    const QString last = QStringLiteral("R%1C%2").arg(rows).arg(cols);
    const Case cases[] = {
        {"R1C4", "R1C4"},
        {"R12C4", "R12C4"}, // rows and columns past 9
        {last, last},       // the sheet's last cell
        {QStringLiteral("R%1C1").arg(rows + 1), "R2C3"}, // outside the sheet
        {QStringLiteral("R1C%1").arg(cols + 1), "R2C3"},
        {"R0C4", "R2C3"},
        {"R1C", "R2C3"},
        {"r1c4", "R2C3"},
        {"[R1C4]", "R2C3"},
        {"", "R2C3"},
        {QString(), "R2C3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Each case starts from the same stored cell, so "R2C3" afterwards means that the answer
        // was refused. Lower case, brackets, row 0 and a missing column number are all refused.
        sectionOf(d)->EditUpdateAction_ = "R2C3";
        click(d, sectionKey(d));
        InputBoxShown shown;
        // Prepared before the button is pressed, because the input box is answered while
        // PressButton runs; `shown` collects what the box displayed.
        answerInputBox(c.answer, &shown);
        d->PrperGd->PressButton(d->PrperGd->FindItem(8303));
        EXPECT_EQ(sectionOf(d)->EditUpdateAction_, c.after);
        EXPECT_EQ(shown.prompt, "请您输入选择的位置，格式为[R1C4]");
        EXPECT_EQ(shown.title, "表格格式录入");
        EXPECT_EQ(shown.preset, "R2C3");
    }
    // Refused answers are dropped silently, with no message to the user.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(d->DesignChanged(), 0);
}

TEST_P(GridDesPropertiesTest, TheNewRecordValueDialogsStoreOnlyWhatTheyHandBack)
{
    struct Case {
        QString node; // "rule" or "area"
        QString answer;
        QString stored;
        QString shownCall;
    };
    GridPropDesigner *d = openProps();
    const QString id0 = keys[0].mid(1);
    const QString id1 = keys[1].mid(1);
    // InsertObject gets the parsed settings, a parent table, a child table and the child's key.
    // The first data set's rule has that set as both parent and child; the section has it as
    // parent and its own bound set as child, hence id0 with id1.
    const Case cases[] = {
        {"rule", "", "JE=1", "Frm_RalaValue:InsertObject:1:" + id0 + ":" + id0 + ":" + keys[0] + ":1"},
        {"rule", "JE=R9.JE", "JE=R9.JE", "Frm_RalaValue:InsertObject:1:" + id0 + ":" + id0 + ":" + keys[0] + ":1"},
        {"area", "", "JE=1", "Frm_RalaValue:InsertObject:1:" + id0 + ":" + id1 + ":" + keys[1] + ":1"},
        {"area", "JE=R9.JE", "JE=R9.JE", "Frm_RalaValue:InsertObject:1:" + id0 + ":" + id1 + ":" + keys[1] + ":1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.node + ":" + c.answer).toStdString());
        const bool rule = c.node == "rule";
        d->EditGrid->DbRale().Item(keys[0])->setDBRule("JE=1");
        sectionOf(d)->SaveAction_ = "JE=1";
        sectionOf(d)->BoundSelKey = keys[1];
        click(d, rule ? keys[0] : sectionKey(d));
        GridPropDialog::calls.clear();
        MessageBoxService::clear();
        // A stale value is planted so that the check of `atShow` proves the designer empties the
        // global before the dialog appears. Without that step a cancelled dialog would store the
        // text left by an earlier one.
        gSysParmValue = "left over";
        QString atShow;
        GridPropDialog::onShow = [&](GridPropDialog *) {
            atShow = gSysParmValue;
            gSysParmValue = c.answer;
        };
        if (!c.answer.isEmpty())
            MessageBoxService::queueAnswer(1);
        d->PrperGd->PressButton(d->PrperGd->FindItem(rule ? 8107 : 8304));
        EXPECT_EQ(atShow, "");
        EXPECT_EQ(GridPropDialog::calls,
                  QStringList({c.shownCall, "Frm_RalaValue:BackStrToSysparm", "Frm_RalaValue:shown modal"}));
        // An empty answer stands for a cancelled dialog, so the stored "JE=1" must survive;
        // "JE=R9.JE" replaces it and brings up the success message.
        EXPECT_EQ(rule ? d->EditGrid->DbRale().Item(keys[0])->DBRule() : sectionOf(d)->SaveAction_, c.stored);
        EXPECT_EQ(d->PrperGd->FindItem(rule ? 8107 : 8304)->ValueText(), c.stored);
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        if (c.answer.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.at(0).prompt, "关系设置成功！");
            EXPECT_EQ(boxes.at(0).style, 64);
        }
    }
    EXPECT_EQ(d->DesignChanged(), 0);
}

TEST_P(GridDesPropertiesTest, TheOtherButtonsOpenTheirDialogsOnTheNode)
{
    struct Case {
        QString node;
        qint32 id;
        QStringList calls;
    };
    GridPropDesigner *d = openProps();
    // An empty list means that the button opens none of the registered dialogs; the id is the
    // item's own, looked up after its node was clicked.
    const Case cases[] = {
        {keys[0], 8302, {"Frm_Sort:INitRemind:USE1查询:1", "Frm_Sort:shown modal"}},
        {keys[0], 8103, {"Frm_SelWhere:SetModeByRemind:USE1查询", "Frm_SelWhere:shown modal"}},
        {"R2-C1", 8206, {"Frm_InputSetting:LoadInputBySheetCell:0:R2-C1:GD1:var", "Frm_InputSetting:shown modal"}},
        {keys[0], 8106, {}},
        {sectionKey(d), 8305, {}},
        {sectionKey(d), 8306, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        click(d, c.node);
        GridPropDialog::calls.clear();
        d->PrperGd->PressButton(d->PrperGd->FindItem(c.id));
        EXPECT_EQ(GridPropDialog::calls, c.calls);
    }
    // 下拉提示设定 opens the same input setting dialog.
    click(d, "R2-C1");
    GridPropDialog::calls.clear();
    // Looked up by caption, since its id 8206 is shared with 默认值 and a lookup by id could return
    // the other item.
    d->PrperGd->PressButton(itemByCaption(d, "下拉提示设定"));
    EXPECT_EQ(GridPropDialog::calls.value(0), "Frm_InputSetting:LoadInputBySheetCell:0:R2-C1:GD1:var");
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_TRUE(logged().isEmpty()) << logged().join(", ").toStdString();
}

TEST_P(GridDesPropertiesTest, TheColumnChooserRenewsTheDataSetsFields)
{
    GridPropDesigner *d = openProps();
    // Puts field nodes under the data set, so there is something to remove once the columns
    // change.
    for (const char *column : {"MC", "JE"})
        d->AddTreeNode(keys[0] + "." + column, column, keys[0], "Field_", 68);
    auto columns = [&] {
        QStringList names;
        for (const std::shared_ptr<TField> &field : d->DataSets()->DBTables_().Item(keys[0])->tTable()->Fields_())
            names << field->Name_Str();
        return names;
    };
    ASSERT_TRUE(columns().contains("JE"));
    click(d, keys[0]);
    GridPropDialog::onShow = [](GridPropDialog *dialog) {
        EXPECT_TRUE(CallByName(dialog->opener(), "SaveSelectSQL", {"USE1.[MC]", "USE1"}).toBool());
    };
    d->PrperGd->PressButton(d->PrperGd->FindItem(8102));
    EXPECT_EQ(GridPropDialog::calls,
              QStringList({"Frm_ShowHidtField:SetViewFieldByRemind:USE1查询", "Frm_ShowHidtField:shown modal"}));
    EXPECT_EQ(d->PrperGd->FindItem(8102)->ValueText(), "USE1.[MC]");
    // USE1 is the data set's own main table, so no related table is left to store.
    EXPECT_EQ(setOf(d, 0)->RSQLRela, "");
    EXPECT_FALSE(columns().contains("JE"));
    EXPECT_TRUE(columns().contains("MC"));
    // The old field nodes must go together with the old columns, or the tree would still offer JE,
    // which the data set no longer has.
    EXPECT_EQ(nodeOf(d, keys[0])->childCount(), 0);
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_TRUE(logged().isEmpty()) << logged().join(", ").toStdString();
}

// --- results handed back by name ----------------------------------------------------------------

TEST_P(GridDesPropertiesTest, TheChosenColumnsKeepTheRelatedTablesBesideTheMainOne)
{
    struct Case {
        // The names are joined by "|". The main table is taken out wherever it stands and whatever
        // its letter case: "USE3|use1|USE4" leaves "USE3|USE4".
        QString tables;
        QString related;
    };
    const Case cases[] = {
        {"USE1", ""},
        {"USE2|USE1", "USE2"},
        {"USE1|USE2", "USE2"},
        {"USE3|use1|USE4", "USE3|USE4"},
        // A table whose name begins with the main table's name stays whole.
        {"USE2|USE10|USE1", "USE2|USE10"},
    };
    GridPropDesigner *d = openProps();
    // The by-name calls below carry no key and act on the current data set and its rule, so the
    // node has to be clicked first.
    click(d, keys[0]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tables.toStdString());
        EXPECT_TRUE(CallByName(d, "SaveSelectSQL", {"USE1.[MC]", c.tables}).toBool());
        EXPECT_EQ(setOf(d, 0)->RSQLTxt, "USE1.[MC]");
        EXPECT_EQ(setOf(d, 0)->RSQLRela, c.related);
    }
    CallByName(d, "BackWhereValue", {"USE1.JE>1"});
    EXPECT_EQ(setOf(d, 0)->RSQlWhere, "USE1.JE>1");
    CallByName(d, "BackWhereStr", {"JE=R2.JE"});
    EXPECT_EQ(d->EditGrid->DbRale().Item(keys[0])->DBRule(), "JE=R2.JE");
}

TEST_P(GridDesPropertiesTest, NewDataSetsAreNumberedPerWindowAndJoinTheTree)
{
    registerGridDesSqlSetupStandIn();
    GridPropDesigner *d = openNewProps();
    // Cuts off the data-set part of the tree, so the comparison shows that adding sets leaves the
    // other branches alone.
    auto branches = [&] { return shape(d->TreeV).mid(shape(d->TreeV).indexOf("RootMDList")); };
    const QString before = branches();
    QStringList made;
    for (const char *table : {"USE2", "USE2"}) {
        d->AddNewDataSet();
        const std::shared_ptr<RemindSub_Cls> set = d->CurrentDataSet();
        // Sets the main table that the new data set's name is built from: 查, the table's caption
        // and the running number, as in 查客户2.
        set->rMainTable = table;
        CallByName(d, "ChangeSQL", {});
        made << set->RemindKey() + ":" + set->RemindName + ":" + QString::number(set->rApply) + ":"
                + QString::number(set->State_);
    }
    EXPECT_EQ(made, QStringList({"RN1:查客户1:1:5", "RN2:查客户2:2:5"}));
    EXPECT_EQ(d->DataSets()->DBSelectS_().Count(), 2);
    EXPECT_EQ(shape(d->TreeV, true).left(shape(d->TreeV, true).indexOf(" RootMDList")),
              "RootDBList:数据取值集合(RN1:查客户1 RN2:查客户2)");
    EXPECT_EQ(branches(), before);

    // A second window starts again at RN1, so these keys are unique within one window and not
    // across windows.
    GridPropDesigner *second = openNewProps();
    second->AddNewDataSet();
    second->CurrentDataSet()->rMainTable = "USE1";
    second->ChangeSQL();
    EXPECT_EQ(second->CurrentDataSet()->RemindKey() + ":" + second->CurrentDataSet()->RemindName, "RN1:查物品1");
}

TEST_P(GridDesPropertiesTest, AChangedStoredDataSetIsMarkedAndRenamedInTheTree)
{
    GridPropDesigner *d = openProps();
    click(d, keys[1]);
    setOf(d, 1)->RemindName = "客户查询";
    // A data set that is already stored keeps its key and place: it is marked with state 6 and its
    // node is renamed, where a new set would get a key, state 5 and a node of its own.
    d->ChangeSQL();
    EXPECT_EQ(setOf(d, 1)->State_, 6);
    EXPECT_EQ(setOf(d, 1)->RemindKey(), keys[1]);
    EXPECT_EQ(nodeOf(d, keys[1])->text(0), "客户查询");
    EXPECT_EQ(d->DataSets()->DBSelectS_().Count(), 2);
}

TEST_P(GridDesPropertiesTest, Screenshot)
{
    GridPropDesigner *d = openProps();
    d->TreeV->expandAll();
    d->resize(tw(13500), tw(9000));
    d->show();
    click(d, keys[0]);
    EXPECT_EQ(d->PrperGd->Category(0)->Caption(), "数据集");
    // The picture has the same name on each engine, so a single engine saves it.
    if (GetParam() == Engine::Sqlite) {
        EXPECT_TRUE(saveScreenshot(d, QStringLiteral("Frm_GridDes_PrperGd")));
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridDesPropertiesTest);
// A suite derived from another does not inherit its engine list, so without this line the edit
// tests would not run on any engine.
KORVANE_INSTANTIATE_ON_ENGINES(GridDesPropertyEditTest);

#include "GridDesPropertiesTest.moc"
