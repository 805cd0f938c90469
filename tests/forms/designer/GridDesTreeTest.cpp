// The designer's tree operations: areas and their branches, data-set moves and their order,
// deletions by node kind, binding and moving cell properties, keys renamed after a save.

#include "GridDesTest.h"

#include "core/TrappedError.h"

namespace {

class GridDesTreeTest : public GridDesTest
{
protected:
    QStringList childKeys(Frm_GridDes *d, const QString &key)
    {
        QStringList children;
        QTreeWidgetItem *node = nodeOf(d, key);
        for (int i = 0; node && i < node->childCount(); ++i)
            children << KeyedTree::Key(node->child(i));
        return children;
    }

    qint32 storedSelections() { return scalar("SELECT COUNT(*) FROM TSysVDBSelect").toInt(); }
};

} // namespace

TEST_P(GridDesTreeTest, AddingAnUnlockedAreaShowsTheWholeBranchLastAndExpanded)
{
    GridDesStandIn *d = openStored();
    EXPECT_FALSE(d->TreeNodeExists("RootUnlockPro"));
    d->AddUnlockArea(7, 1, 8, 2);
    d->BuildUnlockBranch();
    EXPECT_EQ(childKeys(d, "RootMDList"), QStringList({"RootSectionPro", "RootFieldPro", "RootUnlockPro"}));
    EXPECT_EQ(childKeys(d, "RootUnlockPro"), QStringList({"K1212", "K7182"}));
    EXPECT_EQ(nodeOf(d, "K7182")->text(0), "位置R7C1-R8C2");
    EXPECT_TRUE(nodeOf(d, "RootUnlockPro")->isExpanded());
    // Rebuilding the cells afterwards puts their branch last.
    d->BuildCellProBranch();
    EXPECT_EQ(childKeys(d, "RootMDList"), QStringList({"RootSectionPro", "RootUnlockPro", "RootFieldPro"}));
}

TEST_P(GridDesTreeTest, AreasSharingAKeyOrAKeyTextAreKeptAndShown)
{
    GridDesStandIn *d = openNew();
    // A section and an unlocked area on one rectangle: one node, under the branch built first.
    d->AddSectionArea(2, 2, 3, 3);
    d->AddUnlockArea(2, 2, 3, 3);
    d->BuildSectionBranch();
    d->BuildUnlockBranch();
    EXPECT_EQ(childKeys(d, "RootSectionPro"), QStringList({"K2233"}));
    EXPECT_TRUE(childKeys(d, "RootUnlockPro").isEmpty());
    // Rows 1-13 x columns 12-14 and rows 11-13 x columns 2-14 run together to one key: both kept.
    d->AddSectionArea(1, 12, 13, 14);
    d->AddSectionArea(11, 2, 13, 14);
    EXPECT_EQ(d->EditGrid->Areas().Count(), 3);
    d->BuildSectionBranch();
    const QStringList sections = childKeys(d, "RootSectionPro");
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[1], "K1121314");
    EXPECT_EQ(sections[2], d->EditGrid->Areas().Item(3)->GetKey());
    EXPECT_NE(sections[2], sections[1]);
    EXPECT_EQ(nodeOf(d, sections[2])->text(0), "位置R11C2-R13C14");
}

TEST_P(GridDesTreeTest, MovingDataSetNodesUpAndWritingTheirOrder)
{
    GridDesStandIn *d = openStored();
    // The first one stays where it is, yet the move is remembered.
    d->MoveDataSetNodeUp(keys[0]);
    EXPECT_EQ(childKeys(d, "RootDBList"), keys);
    EXPECT_TRUE(d->OrderMoved());
    // The root of the fill settings never climbs above the data sets.
    d->MoveDataSetNodeUp("RootMDList");
    EXPECT_EQ(d->TreeV->indexOfTopLevelItem(nodeOf(d, "RootMDList")), 1);

    d->AddTreeNode("MC", "名称", keys[1], "Field_", 68);
    d->MoveDataSetNodeUp(keys[1]);
    EXPECT_EQ(childKeys(d, "RootDBList"), QStringList({keys[1], keys[0]}));
    QTreeWidgetItem *moved = nodeOf(d, keys[1]);
    EXPECT_EQ(moved->childCount(), 0);
    EXPECT_FALSE(d->TreeNodeExists("MC"));
    EXPECT_FALSE(moved->font(0).bold());
    EXPECT_EQ(KeyedTree::Tag(moved), "#KSel_");
    EXPECT_EQ(moved->text(0), "USE2查询");
    EXPECT_EQ(Frm_GridDes::NodePicture(moved), 67);
    EXPECT_EQ(d->TreeV->currentItem(), moved);
    EXPECT_EQ(d->ChildPosition(keys[1], "RootDBList"), 1);
    EXPECT_EQ(d->ChildPosition(keys[0], "RootDBList"), 2);
    EXPECT_EQ(d->ChildPosition("R404", "RootDBList"), 2);
    EXPECT_EQ(d->ChildPosition(keys[0], QString()), 0);

    d->SaveDataSetOrder();
    EXPECT_EQ(d->DataSets()->DBSelectS_().Item(keys[1])->rApply, 1);
    EXPECT_EQ(d->DataSets()->DBSelectS_().Item(keys[0])->rApply, 2);
    EXPECT_EQ(d->EditGrid->DbRale().Item(1)->DBSelKey(), keys[1]);

    // A data set without a relation is reported and the walk goes on.
    d->EditGrid->DbRale().Remove(keys[1]);
    d->MoveDataSetNodeUp(keys[0]);
    exec("DELETE FROM TSysErrlog");
    d->SaveDataSetOrder();
    EXPECT_EQ(d->DataSets()->DBSelectS_().Item(keys[0])->rApply, 1);
    EXPECT_EQ(d->DataSets()->DBSelectS_().Item(keys[1])->rApply, 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = 'IN SetPOs '").toInt(), 1);
}

TEST_P(GridDesTreeTest, DeletingEachKindOfNode)
{
    GridDesStandIn *d = openStored();
    d->AddUnlockArea(2, 2, 3, 3);
    d->BuildUnlockBranch();
    d->AddSectionArea(2, 2, 3, 3); // same key: its node is the unlocked area's
    d->BuildSectionBranch();
    ASSERT_EQ(nodeOf(d, "K2233")->parent(), nodeOf(d, "RootUnlockPro"));

    const struct
    {
        QString key;
        std::function<bool()> done;
    } cases[] = {
        {"R1-C1", [&] { return d->EditGrid->CellDBPros()->GetFieldProByName("R1-C1")->State_ == 7; }},
        {"K3154", [&] { return d->EditGrid->Areas().Count() == 1 && d->EditGrid->Areas().Item(1)->GetKey() == "K2233"; }},
        {"K2233", [&] { return d->EditGrid->unlockAreas().Count() == 1 && d->EditGrid->Areas().Count() == 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        selectNode(d, c.key);
        d->DeleteTreeNode();
        EXPECT_FALSE(d->TreeNodeExists(c.key));
        EXPECT_TRUE(c.done());
    }
    EXPECT_EQ(d->fpSprCell->sheet()->text(1, 1), "[#名称]"); // the sheet is left as it is
    // Inserting a row shows the deleted property again until the save.
    d->BuildCellProBranch();
    EXPECT_TRUE(d->TreeNodeExists("R1-C1"));
    ASSERT_TRUE(d->EditGrid->SaveCellDBPros());
    d->BuildCellProBranch();
    EXPECT_FALSE(d->TreeNodeExists("R1-C1"));

    // Roots and branches are not deleted; without a selected node nothing happens.
    for (const char *key : {"RootDBList", "RootFieldPro"}) {
        selectNode(d, key);
        d->DeleteTreeNode();
        EXPECT_TRUE(d->TreeNodeExists(key));
    }
    d->TreeV->setCurrentItem(nullptr);
    d->DeleteTreeNode();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridDesTreeTest, ADataSetIsDeletedOnlyAfterYes)
{
    GridDesStandIn *d = openStored();
    const qint32 before = storedSelections();
    for (int answer : {7, 6}) {
        SCOPED_TRACE(answer);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(answer);
        selectNode(d, keys[1]);
        d->DeleteTreeNode();
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "是否确定删除？该操作不可恢复,也有可能影响到章节和绑定区域.");
        EXPECT_EQ(MessageBoxService::requests()[0].style, 68);
        const bool deleted = answer == 6;
        EXPECT_EQ(d->TreeNodeExists(keys[1]), !deleted);
        EXPECT_EQ(storedSelections(), before - (deleted ? 1 : 0));
        EXPECT_EQ(d->EditGrid->DbRale().Count(), deleted ? 1 : 2);
    }
    // Its cells stay bound.
    EXPECT_EQ(d->EditGrid->CellDBPros()->GetFieldProByName("R2-C1")->FieldName_, keys[1] + ".JE");
}

TEST_P(GridDesTreeTest, BindingACellMakesOrTakesItsProperty)
{
    GridDesStandIn *d = openStored();
    const auto made = d->SetCellField(6, 2, keys[0] + ".JE");
    EXPECT_EQ(made->Name_, "R6-C2");
    EXPECT_EQ(made->State_, 5);
    EXPECT_EQ(nodeOf(d, "R6-C2")->text(0), "R6-C2[金额]");
    const auto taken = d->SetCellField(1, 1, keys[1] + ".MC");
    EXPECT_EQ(taken, d->EditGrid->CellDBPros()->GetFieldProByName("R1-C1"));
    EXPECT_EQ(taken->State_, 6);
    EXPECT_EQ(nodeOf(d, "R1-C1")->text(0), "R1-C1[名称]");
    d->SelectCellOfPro(*made);
    ASSERT_EQ(d->fpSprCell->selectedBlocks().size(), 1);
    EXPECT_EQ(d->fpSprCell->selectedBlocks()[0], spread::SheetRange(2, 6));
}

TEST_P(GridDesTreeTest, MovingCellProperties)
{
    const struct
    {
        const char *what;
        bool stored;      // the stored R1-C1 is moved, else a new R6-C3 bound in this window
        qint32 row, col;  // its new cell
        const char *node; // the moved node's key afterwards
        QStringList afterSave;
    } cases[] = {
        {"a new one to a free cell", false, 5, 2, "R5-C2", {"R1-C1@1,1=MC", "R2-C1@2,1=JE", "R5-C2@5,2=MC"}},
        // The property on the cell gives way: a stored one is deleted by the save.
        {"a new one onto a stored one", false, 2, 1, "R2-C1", {"R1-C1@1,1=MC", "R2-C1@2,1=MC"}},
        {"a stored one to a free cell", true, 5, 2, "R5-C2", {"R2-C1@2,1=JE", "R5-C2@5,2=MC"}},
        {"a stored one onto a stored one", true, 2, 1, "R2-C1", {"R2-C1@2,1=MC"}},
        {"onto its own cell", true, 1, 1, "R1-C1", {"R1-C1@1,1=MC", "R2-C1@2,1=JE"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The listed form afresh, its cells as stored.
        exec("DELETE FROM TSysFieldProList");
        exec("DELETE FROM TSysUIMode");
        exec("DELETE FROM TSysVDBSelect");
        keys.clear();
        storeForm();
        const QString mc = keys[0] + ".MC";
        GridDesStandIn *d = openStored();
        const qint32 oldRow = c.stored ? 1 : 6;
        const qint32 oldCol = c.stored ? 1 : 3;
        const QString name = QStringLiteral("R%1-C%2").arg(oldRow).arg(oldCol);
        if (!c.stored)
            d->SetCellField(oldRow, oldCol, mc);
        std::shared_ptr<TFieldUIProper> moving = d->EditGrid->CellDBPros()->GetFieldProByName(name);
        ASSERT_NE(moving, nullptr);
        moving->ISRead_ = true;
        d->fpSprCell->sheet()->setText(oldCol, oldRow, "[#名称]");
        d->fpSprCell->sheet()->setTag(oldCol, oldRow, "RootFieldPro." + name);
        selectNode(d, name);
        const auto result = d->MoveCellPro(name, c.row, c.col);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Row_, c.row);
        EXPECT_EQ(result->Col_, c.col);
        EXPECT_EQ(result->Name_, c.node);
        EXPECT_EQ(result->FieldName_, mc);
        EXPECT_EQ(result->ISRead_, c.stored); // a new property takes only the field
        EXPECT_EQ(KeyedTree::Key(d->TreeV->currentItem()), c.node);
        EXPECT_EQ(d->TreeV->currentItem()->text(0), QString(c.node) + "[名称]");
        EXPECT_EQ(d->EditGrid->CellDBPros()->GetFieldProByColRow(c.col, c.row), result);
        const bool moved = c.row != oldRow || c.col != oldCol;
        if (moved) {
            EXPECT_EQ(d->fpSprCell->sheet()->text(oldCol, oldRow), "");
            EXPECT_EQ(d->fpSprCell->sheet()->tag(oldCol, oldRow), "");
        }
        if (!c.stored || !moved) {
            EXPECT_EQ(d->fpSprCell->sheet()->text(c.col, c.row), "[#名称]");
            EXPECT_EQ(d->fpSprCell->sheet()->tag(c.col, c.row), QString("RootFieldPro.") + c.node);
            EXPECT_EQ(d->fpSprCell->activeRow(), c.row);
            EXPECT_EQ(d->fpSprCell->activeCol(), c.col);
        }
        // Only the moved node holds its key; a displaced property's node is gone.
        EXPECT_EQ(nodeOf(d, c.node), d->TreeV->currentItem());
        ASSERT_TRUE(d->EditGrid->SaveCellDBPros());
        QStringList expected;
        for (const QString &cell : c.afterSave)
            expected << QString(cell).replace("=MC", "=" + mc).replace("=JE", "=" + keys[1] + ".JE");
        EXPECT_EQ(storedCells(), expected);
        // A new binding of the cell takes the live property, not the one deleted.
        EXPECT_EQ(d->SetCellField(c.row, c.col, mc), result);
    }
}

TEST_P(GridDesTreeTest, RenamingKeysAndClearingChildren)
{
    GridDesStandIn *d = openStored();
    d->AddTreeNode("MC", "名称", keys[0], "Field_", 68);
    d->AddTreeNode("JE", "金额", keys[0], "Field_", 68);
    d->RenameTreeKeys("RN1=R77;" + keys[0] + "=R88;" + keys[1] + "=" + keys[1]);
    EXPECT_TRUE(d->TreeNodeExists("R88"));
    EXPECT_FALSE(d->TreeNodeExists(keys[0]));
    EXPECT_FALSE(d->TreeNodeExists("R77"));
    EXPECT_TRUE(d->TreeNodeExists(keys[1]));
    EXPECT_EQ(childKeys(d, "R88"), QStringList({"MC", "JE"}));
    d->ClearNodeChildren("R88");
    EXPECT_TRUE(childKeys(d, "R88").isEmpty());
    EXPECT_FALSE(d->TreeNodeExists("MC"));
    d->ClearNodeChildren("nothing");
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesTreeTest);
