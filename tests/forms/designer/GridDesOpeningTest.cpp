// Opening the form designer: a new form and a stored one in each state, the tree it builds, the
// window's own appearance and layout, and an unknown key.

#include "GridDesTest.h"

#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "platform/xtp/PropertyGrid.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

// The name the user log shows for log type 4.
const QString kOpenLog = QStringLiteral("进入\\打开");

class GridDesOpeningTest : public GridDesTest
{
};

} // namespace

TEST_P(GridDesOpeningTest, ANewFormOpensEmptyWithItsGuidCaptionAndLog)
{
    // Emptied first, so the log comparison below sees just the entry written by this opening.
    exec("DELETE FROM TSysUserLog");
    QString key;
    // The key goes in empty and comes back filled with the generated one, which is also the form's
    // FatherKey_.
    GridDesStandIn *d = openNew(&key);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(key).hasMatch())
        << key.toStdString();
    ASSERT_NE(d->EditGrid, nullptr);
    EXPECT_EQ(d->EditGrid->FatherKey_, key);
    EXPECT_EQ(d->EditGrid->State_, 5);
    EXPECT_EQ(d->EditGrid->Type_, 1);
    EXPECT_TRUE(d->EditGrid->CreatDate_.isValid());
    EXPECT_EQ(d->windowTitle(), "--表单格式设计");
    EXPECT_EQ(shape(d->TreeV, true), "RootDBList:数据取值集合 RootMDList:数据填充设置(RootSectionPro:章节设置 "
                                     "RootFieldPro:填充表格 RootUnlockPro:活动区域设置)");
    EXPECT_TRUE(nodeOf(d, "RootDBList")->isExpanded());
    EXPECT_TRUE(nodeOf(d, "RootMDList")->isExpanded());
    const struct
    {
        const char *key;
        qint32 picture;
    } pictures[] = {{"RootDBList", 66}, {"RootMDList", 69}, {"RootSectionPro", 72}, {"RootFieldPro", 70},
                    {"RootUnlockPro", 72}};
    for (const auto &p : pictures) {
        EXPECT_EQ(Frm_GridDes::NodePicture(nodeOf(d, p.key)), p.picture) << p.key;
        EXPECT_FALSE(nodeOf(d, p.key)->icon(0).isNull()) << p.key;
    }
    // The number after InitSheetLayout tells the two ways of opening apart: 1 for a new form, 0
    // for a stored one, as the next test expects.
    EXPECT_EQ(d->calls, QStringList({"InitCommandBars", "InitSheetLayout:1"}));
    EXPECT_EQ(userLog(), QStringList({"新增表单|" + kOpenLog}));
    EXPECT_FALSE(d->OnlyFormat());
    EXPECT_EQ(d->DesignChanged(), 0);
    // Opening a new form does not put it into the shared list of forms, whereas a stored form is
    // edited as the very object that list holds.
    EXPECT_FALSE(gUIGrids->HasItemByID(d->EditGrid->ID_str()));
}

TEST_P(GridDesOpeningTest, AStoredFormOpensAsTheListedObjectByState)
{
    const struct
    {
        qint32 state;
        bool onlyFormat;
        QString log;
        bool expectOnlyFormat;
    } cases[] = {
        {6, false, "修改表单设计【入库单】|" + kOpenLog, false},
        {6, true, "修改表单设计【入库单】|" + kOpenLog, true},
        {3, true, "进入表单设计【入库单】|" + kOpenLog, false}, // the flag is taken with state 6 only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        exec("DELETE FROM TSysUserLog");
        GridDesStandIn *d = openStored(c.state, c.onlyFormat);
        // The pointers must be equal: the designer works on the shared object and not on a copy,
        // so changes made in the window reach whatever else uses that form from the list.
        EXPECT_EQ(d->EditGrid, gUIGrids->Item(formKey));
        // The form ends in state 6 even when it was opened with 3; the opening state still decides
        // the log text and whether the format flag counts.
        EXPECT_EQ(d->EditGrid->State_, 6);
        EXPECT_EQ(d->OnlyFormat(), c.expectOnlyFormat);
        EXPECT_EQ(userLog(), QStringList({c.log}));
        EXPECT_EQ(d->windowTitle(), "入库单--表单格式设计");
        EXPECT_EQ(d->calls, QStringList({"InitCommandBars", "InitSheetLayout:0"}));
        EXPECT_EQ(d->fpSprCell->sheet()->text(2, 4), "合计"); // the stored layout is on the sheet
        EXPECT_EQ(d->DataSets(), d->EditGrid->DBSets());
    }
}

TEST_P(GridDesOpeningTest, TheStoredTreeShowsDataSetsSectionsAndCellsButNoUnlockedBranch)
{
    GridDesStandIn *d = openStored();
    // The cells in the order the list read them.
    QStringList cells;
    // The expected text follows the list's own order, so the test does not depend on the order in
    // which the rows were read. Cells in row 1 show the field 名称, the others 金额.
    for (const std::shared_ptr<TFieldUIProper> &pro : *d->EditGrid->CellDBPros())
        cells << pro->Name_ + ":" + pro->Name_ + (pro->Row_ == 1 ? "[名称]" : "[金额]");
    // RootUnlockPro is missing here although a new form's tree has it, so the comparison covers
    // the branch's absence as well as the nodes that are present.
    EXPECT_EQ(shape(d->TreeV, true),
              "RootDBList:数据取值集合(" + keys[0] + ":USE1查询 " + keys[1] + ":USE2查询) RootMDList:数据填充设置("
                  "RootSectionPro:章节设置(K3154:位置R3C1-R5C4) RootFieldPro:填充表格(" + cells.join(' ') + "))");
    const struct
    {
        QString key;
        QString tag;
        qint32 picture;
        bool bold;
    } nodes[] = {
        {keys[0], "#KSel_", 80, true}, // read at start
        {keys[1], "#KSel_", 67, true},
        {"K3154", "#KArea_", 67, false},
        {"R1-C1", "FieldPro_", 71, false},
    };
    for (const auto &n : nodes) {
        SCOPED_TRACE(n.key.toStdString());
        QTreeWidgetItem *node = nodeOf(d, n.key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(KeyedTree::Tag(node), n.tag);
        EXPECT_EQ(Frm_GridDes::NodePicture(node), n.picture);
        EXPECT_EQ(node->font(0).bold(), n.bold);
    }
    EXPECT_TRUE(nodeOf(d, "RootFieldPro")->isExpanded());
    EXPECT_TRUE(nodeOf(d, "RootSectionPro")->isExpanded());

    // A field no data set has shows the name alone; keys are exact, so "r1-c1" is a node of its own.
    d->EditGrid->CellDBPros()->GetSetFieldProByPosName(7, 7, true, "R99.X");
    d->AddTreeNode("r1-c1", "小写", "RootFieldPro", "FieldPro_", 71);
    // Rebuilding replaces the branch's children with the properties in the list, so the node added
    // by hand above disappears and has to be added again for the check on letter case.
    d->BuildCellProBranch();
    EXPECT_EQ(nodeOf(d, "R7-C7")->text(0), "R7-C7");
    EXPECT_FALSE(d->TreeNodeExists("r1-c1")); // the rebuilt branch holds the list's properties only
    d->AddTreeNode("r1-c1", "小写", "RootFieldPro", "FieldPro_", 71);
    EXPECT_EQ(nodeOf(d, "R1-C1")->text(0), "R1-C1[名称]");
    EXPECT_EQ(nodeOf(d, "r1-c1")->text(0), "小写");
}

TEST_P(GridDesOpeningTest, AnUnknownKeyReachesTheOpener)
{
    GridDesStandIn *d = newDesigner();
    QString key = QStringLiteral("999U");
    // The error must leave InitGridSheet uncaught, both when called directly and when called by
    // name, so that whoever opens the window can deal with it.
    EXPECT_THROW(d->InitGridSheet(key, 6, false), TrappedError);
    EXPECT_THROW(CallByName(d, "InitGridSheet", {QStringLiteral("999U"), 6, false}), TrappedError);
}

TEST_P(GridDesOpeningTest, TheRegistryMakesANewWindowEachTimeWithItsNamedControls)
{
    std::unique_ptr<QWidget> first(WindowRegistry::Create(QStringLiteral("Frm_GridDes")));
    std::unique_ptr<QWidget> second(WindowRegistry::Create(QStringLiteral("Frm_GridDes")));
    ASSERT_NE(qobject_cast<Frm_GridDes *>(first.get()), nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->windowTitle(), "格式设计");
    EXPECT_TRUE(qobject_cast<QDialog *>(first.get())->isModal());
    for (const char *name : {"fpSprCell", "TreeV", "PrperGd", "PicFormula", "Txt_Formula", "Lab_Formula",
                             "CmdFormula", "ImgCFunList", "Txt_FunExp", "PicColor"})
        EXPECT_NE(first->findChild<QWidget *>(name), nullptr) << name;
    auto *d = static_cast<Frm_GridDes *>(first.get());
    // The help text sits in the formula box, which is hidden when the window opens.
    EXPECT_FALSE(d->Txt_FunExp->isVisibleTo(d));
    EXPECT_TRUE(d->PicFormula->isHidden());
    EXPECT_TRUE(d->PicColor->isHidden());
    // The range covers the picture numbers the tree nodes use, from 66 for the data sets' root to
    // 80 for a set read at start.
    for (int number = 66; number <= 80; ++number)
        EXPECT_FALSE(d->imlToolbarIcons.Icon(number).isNull()) << number;
}

TEST_P(GridDesOpeningTest, LoadGivesThePropertyGridItsLookAndResizePlacesTheControls)
{
    GridDesStandIn *d = openNew();
    d->show();
    EXPECT_EQ(d->PrperGd->LineColor(), vb::colorFromVb(0xC8C8C8));
    // In these colour numbers red is the low byte, so 0xB6D2BD means red BD, green D2 and blue B6.
    EXPECT_EQ(d->PrperGd->CategoryBackColor(), vb::colorFromVb(0xB6D2BD));
    EXPECT_EQ(d->PrperGd->ViewBackColor(), vb::colorFromVb(0xF7F3E9));
    EXPECT_FALSE(d->PrperGd->HelpVisible());
    EXPECT_FALSE(d->PrperGd->ToolBarVisible());
    EXPECT_EQ(d->PrperGd->RowExtraHeight(), 3);

    d->resize(tw(15000), tw(9000));
    const int treeWidth = twipsOf(d->TreeV->width());
    // Sizes are in twips, and the tree keeps its own width and hangs from the right edge. With a
    // tree 3000 wide in a window of 15000, its left edge is at 11900 and the sheet gets a width of
    // 11880.
    EXPECT_EQ(d->TreeV->geometry(), QRect(tw(15000 - 100 - treeWidth), tw(800), d->TreeV->width(), tw(5000)));
    EXPECT_EQ(d->PrperGd->x(), d->TreeV->x());
    EXPECT_EQ(d->PrperGd->y(), d->TreeV->y() + d->TreeV->height());
    EXPECT_EQ(d->PrperGd->width(), d->TreeV->width());
    EXPECT_EQ(d->fpSprCell->geometry(), QRect(tw(30), tw(800), tw(15000 - treeWidth - 120), tw(9000 - 1200)));
    // Too narrow for the tree: it stays, the others still follow.
    const QRect tree = d->TreeV->geometry();
    d->resize(tw(3000), tw(9000));
    EXPECT_EQ(d->TreeV->geometry(), tree);
    EXPECT_EQ(d->PrperGd->x(), tree.x());

    // Activation builds the formula list while it has no help entries.
    d->calls.clear();
    // Called directly, so the result does not depend on the platform activating the window.
    d->Form_Activate();
    EXPECT_EQ(d->calls, QStringList({"InitFunctionList"}));
}

TEST_P(GridDesOpeningTest, Screenshot)
{
    GridDesStandIn *d = openStored();
    d->SetCellField(4, 2, keys[0] + ".JE");
    d->fpSprCell->sheet()->setText(2, 4, "[#金额]");
    d->TreeV->expandAll();
    d->resize(tw(13500), tw(9000));
    d->show();
    EXPECT_TRUE(d->TreeV->isVisible());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // The file name is the same on each engine, so one engine alone writes it and the runs do not
    // overwrite each other's picture.
    if (GetParam() == Engine::Sqlite) {
        EXPECT_TRUE(d->grab().save(folder + QStringLiteral("/Frm_GridDes.png")));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesOpeningTest);
