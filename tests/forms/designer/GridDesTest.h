/*
 * Stores a small form in the test database and opens the designer on it, so that tests can work
 * the window and compare what it shows with what it saves. SetUp builds the tables, saves two
 * ledgers, reloads the catalogues and then calls storeForm, each step resting on the ones before.
 * storeForm replaces gUIGrids with a set read back from the database, so a designer starts from
 * stored data and not from the objects built here. Input helpers click real widgets, while shape,
 * userLog and storedCells turn results into short strings to compare.
 */
#pragma once

// The form designer over a stored form "入库单" (GUID GD1) of two data sets, USE1查询 on 物品 (the
// one read at start) and USE2查询 on 客户, with a rule each, one section (rows 3 to 5, columns 1 to
// 4), one unlocked area (row 1, column 2) and two bound cells: R1-C1 (物品 名称) and R2-C1 (客户 金额),
// stored by the form's own save and listed in gUIGrids. The designer is a stand-in that records
// the calls to the members the window's other parts fill, and answers the save command as told.

#include "query/QueryTablesTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "forms/designer/FormDesignerWindows.h"
#include "forms/designer/Frm_GridDes.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TTable_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/KeyedTree.h"

#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

// The using declarations make the listed members public, so tests can call a single step without
// going through the window. The overrides don't call the base: a step such as InitCommandBars
// leaves only its entry in calls, and CommandBars isn't filled by it.
class GridDesStandIn : public Frm_GridDes
{
public:
    using Frm_GridDes::Frm_GridDes;
    using Frm_GridDes::AddSectionArea;
    using Frm_GridDes::AddTreeNode;
    using Frm_GridDes::AddUnlockArea;
    using Frm_GridDes::BuildCellProBranch;
    using Frm_GridDes::BuildDesignTree;
    using Frm_GridDes::BuildSectionBranch;
    using Frm_GridDes::BuildUnlockBranch;
    using Frm_GridDes::ChildPosition;
    using Frm_GridDes::ClearNodeChildren;
    using Frm_GridDes::DeleteTreeNode;
    using Frm_GridDes::MoveCellPro;
    using Frm_GridDes::MoveDataSetNodeUp;
    using Frm_GridDes::RenameTreeKeys;
    using Frm_GridDes::SaveDataSetOrder;
    using Frm_GridDes::SaveGridModel;
    using Frm_GridDes::SelectCellOfPro;
    using Frm_GridDes::SetCellField;
    using Frm_GridDes::TreeNodeExists;

    bool ActionFunRun(qint32 id, const QString &value) override
    {
        // An empty value leaves a closing colon: id 7101 without a value is recorded as
        // "ActionFunRun:7101:".
        calls << QStringLiteral("ActionFunRun:%1:%2").arg(id).arg(value);
        return saveAnswer;
    }
    void InitCommandBars() override { calls << QStringLiteral("InitCommandBars"); }
    void InitSheetLayout(bool newSheet) override
    {
        calls << QStringLiteral("InitSheetLayout:%1").arg(newSheet ? 1 : 0);
    }
    void InitFunctionList() override { calls << QStringLiteral("InitFunctionList"); }

    // Kept in calling order and not emptied here, so calls made while the window opens come first.
    QStringList calls;
    // Returned for whatever id is asked, so it must be set before the step that gives the command.
    bool saveAnswer = false;
};

// Each test gets a newly stored form, and keys, formId and formKey are filled by the time its body
// starts. gUIGrids and the message box service are shared by the process, which is why TearDown
// puts them back or clears them.
class GridDesTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base returns only from the base's SetUp, so it has to be
        // asked for here before the tables are built.
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // A braced list is evaluated from left to right, so the order of the calls counts: a table
        // is built before it is updated. All nine have run before the first result is checked.
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList(), build.BuildTable_Setting(),
                           build.BuildTable_TSysUserLog()})
            ASSERT_TRUE(built);
        const char *captions[] = {"物品", "客户"};
        int i = 0;
        for (const char *name : {"USE1", "USE2"}) {
            auto ledger = newKeyAndNameLedger(name, captions[i++]);
            // Both ledgers get JE with the caption 金额, so neither name nor caption tells the data
            // sets apart; a binding needs the data set's key in front, as in keys[1] + ".JE".
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        // Comes after both saves, since catalogues read earlier could not hold the new fields.
        reloadCatalogues();
        messages = std::make_unique<TestMessageHandler>();
        MessageBoxService::clear();
        previousGrids = gUIGrids;
        gUIGrids = std::make_shared<UIGrids_Cls>();
        formdesigner::RegisterWindows();
        user.uName = "admin";
        storeForm();
    }

    void TearDown() override
    {
        // The designers are destroyed first, while the grids, the message handler and the base's
        // database are still there for their destructors.
        m_windows.clear();
        gUIGrids = previousGrids;
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // The stored form, read into a fresh gUIGrids as the program reads it.
    void storeForm()
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setName_(QStringLiteral("入库单"));
        // The same text is passed to SavetoDBVSel as each data set is saved, so the two have to be
        // changed together.
        form->FatherKey_ = QStringLiteral("GD1");
        form->Type_ = 1;
        form->State_ = UIGrid_Cls::StateNew;
        form->CreatDate_ = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
        form->User_ = QStringLiteral("admin");
        for (const char *table : {"USE1", "USE2"}) {
            // The number made from keys.size() + 1 is 1 for USE1 and 2 for USE2, because the key
            // is appended only after the save.
            auto sel = RemindSub_Cls::make(0, table + QStringLiteral("查询"), QString(),
                                           QString(table) + ".MC, " + table + ".JE", "admin",
                                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), QString(table) + ".MC",
                                           QString(), qint16(keys.size() + 1), table, QString(), false, QString());
            sel->RemindID.clear();
            ASSERT_TRUE(sel->SavetoDBVSel(QStringLiteral("GD1"), false, true));
            keys << sel->RemindKey();
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(sel->RemindKey());
            // True for USE1 alone, whose key has just been appended. Set before the append, the
            // size would be 0 and then 1, and the flag would move to USE2.
            rule->ReadDBINStar = keys.size() == 1;
            form->DbRale().AddItem(rule);
        }
        auto section = std::make_shared<UIGridArea>();
        section->StarRow_ = 3;
        section->StarCol_ = 1;
        section->EndRow_ = 5;
        section->EndCol_ = 4;
        form->AddDBArea(section);
        // Start and end name the same cell, so an area includes its end row and column.
        auto unlocked = std::make_shared<UIGridArea>();
        unlocked->StarRow_ = 1;
        unlocked->StarCol_ = 2;
        unlocked->EndRow_ = 1;
        unlocked->EndCol_ = 2;
        form->AddUnlock(unlocked);
        // The form is handed this local view's address below, so the save has to happen within
        // this function, while the view exists.
        spread::SheetView sheet;
        sheet.sheet()->setMaxRows(20);
        sheet.sheet()->setMaxCols(8);
        sheet.sheet()->setText(1, 1, QStringLiteral("[#名称]"));
        // Column first: column 2, row 4, which lies inside the section.
        sheet.sheet()->setText(2, 4, QStringLiteral("合计"));
        // Here the row comes first, the reverse of setText: (2, 1) in the next line is row 2,
        // column 1.
        form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, keys[0] + ".MC");
        form->CellDBPros()->GetSetFieldProByPosName(2, 1, true, keys[1] + ".JE");
        form->setGridObje(&sheet);
        ASSERT_TRUE(form->SaveDBModeConfig());
        // Two forms of the same identity, taken after the save: formId goes to ReLoadByGridID,
        // formKey to gUIGrids and InitGridSheet.
        formId = form->ID_();
        formKey = form->ID_str();
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
        ASSERT_TRUE(gUIGrids->HasItemByID(formKey));
    }

    // The fixture owns the window, and the pointer stays good until TearDown even when more
    // designers are added, as the vector moves only the unique_ptrs. The window isn't opened yet,
    // so a test can set saveAnswer first.
    GridDesStandIn *newDesigner()
    {
        m_windows.push_back(std::make_unique<GridDesStandIn>());
        return m_windows.back().get();
    }

    GridDesStandIn *openStored(qint32 state = 6, bool onlyFormat = false)
    {
        GridDesStandIn *d = newDesigner();
        // InitGridSheet can write to its key argument, as openNew relies on, so it gets a copy and
        // formKey stays as stored.
        QString key = formKey;
        d->InitGridSheet(key, state, onlyFormat);
        return d;
    }

    // Starts with an empty key and state 5, where a stored form has 6. The key that InitGridSheet
    // leaves in its argument is passed on if the caller gave a place for it.
    GridDesStandIn *openNew(QString *key = nullptr)
    {
        GridDesStandIn *d = newDesigner();
        QString given;
        d->InitGridSheet(given, 5, false);
        if (key)
            *key = given;
        return d;
    }

    // The tree as "key(child child) key", with ":text" after each key when asked.
    static QString shape(const QTreeWidget *tree, bool texts = false)
    {
        // A std::function, because the lambda calls itself for the children. A node A with
        // children B and C gives "A(B C)", and siblings keep the tree's order, so a moved node
        // changes the string.
        std::function<QString(const QTreeWidgetItem *)> node = [&](const QTreeWidgetItem *item) {
            QString text = KeyedTree::Key(item) + (texts ? ":" + item->text(0) : QString());
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << node(item->child(i));
            return children.isEmpty() ? text : text + "(" + children.join(' ') + ")";
        };
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << node(tree->topLevelItem(i));
        return top.join(' ');
    }

    // A click on the command's tool-bar button, as a person gives a command.
    static bool clickCommand(Frm_GridDes *d, qint32 id)
    {
        xtp::CommandControl *control = d->CommandBars ? d->CommandBars->FindControl(id) : nullptr;
        // A missing set of bars, an unknown id and a control whose parent isn't a tool bar all end
        // in the same reported failure.
        auto *bar = control ? qobject_cast<QToolBar *>(control->ParentBar()->widget()) : nullptr;
        if (!bar) {
            ADD_FAILURE() << "no tool-bar button for the command " << id;
            return false;
        }
        return clickWidget(bar->widgetForAction(control));
    }

    // A right click on the cell (the sheet's numbering, from 1) and the entry of the cell menu; with
    // `select`, a left click makes the cell the active one first (the right button does not move it).
    static bool cellMenuCommand(Frm_GridDes *d, int col, int row, const QString &caption, bool select = true)
    {
        // The model counts from 0 and takes the row first, so column 2, row 3 becomes index(2, 1).
        spread::SheetView *grid = d->fpSprCell;
        if (select && !clickItem(grid, grid->model()->index(row - 1, col - 1)))
            return false;
        if (!clickItem(grid, grid->model()->index(row - 1, col - 1), Qt::RightButton))
            return false;
        // The menu is looked for after the click has returned, so it must still be open then; one
        // that ran its own event loop would block the click.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no cell menu came up";
            return false;
        }
        return chooseMenuItem(menu, caption);
    }

    // Null when the tree has no such key; callers check it before use.
    static QTreeWidgetItem *nodeOf(Frm_GridDes *d, const QString &key) { return d->TreeNodes().Find(key); }

    // Sets the current node directly, with no mouse event, unlike clickNode. A missing node ends
    // only this helper, and the calling test goes on with the failure recorded.
    static void selectNode(Frm_GridDes *d, const QString &key)
    {
        QTreeWidgetItem *node = nodeOf(d, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        d->TreeV->setCurrentItem(node);
    }

    // A click (or a double click) on the node of the key; the branches above it are opened first.
    static bool clickNode(Frm_GridDes *d, const QString &key, Qt::MouseButton button = Qt::LeftButton,
                          bool twice = false)
    {
        QTreeWidgetItem *node = nodeOf(d, key);
        if (!node) {
            ADD_FAILURE() << "no node " << key.toStdString();
            return false;
        }
        // A node under a closed branch has no rectangle in the view, so there would be nothing to
        // click.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        const QModelIndex index = d->TreeV->indexFromItem(node);
        // The button counts only for a single click; a double click ignores it.
        return twice ? doubleClickItem(d->TreeV, index) : clickItem(d->TreeV, index, button);
    }
    static bool doubleClickNode(Frm_GridDes *d, const QString &key)
    {
        return clickNode(d, key, Qt::LeftButton, true);
    }

    // The user log as "text|type", oldest first.
    QStringList userLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    // The stored cell properties of the form as "name@row,col=field", in name order.
    QStringList storedCells()
    {
        // Filled from the database into a new object, so the result shows what was saved and not
        // what an open designer holds.
        UIGrid_Cls back;
        back.ReLoadByGridID(formId);
        QStringList cells;
        for (const std::shared_ptr<TFieldUIProper> &pro : *back.CellDBPros())
            cells << QStringLiteral("%1@%2,%3=%4").arg(pro->Name_).arg(pro->Row_).arg(pro->Col_).arg(pro->FieldName_);
        // Sorted as text, so R10-C1 would come before R2-C1.
        cells.sort();
        return cells;
    }

    QStringList keys; // USE1查询's key, then USE2查询's
    QString formId;
    QString formKey;
    std::unique_ptr<TestMessageHandler> messages;
    std::shared_ptr<UIGrids_Cls> previousGrids;
    std::vector<std::unique_ptr<GridDesStandIn>> m_windows;
};
