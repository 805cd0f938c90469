// Binding fields to cells by dragging tree nodes onto the designer's sheet, the tree's clicks,
// double clicks and its menu.

#include "GridDesBindingTest.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "support/Screenshots.h"

#include <QPainter>

namespace {

class GridDesDragTest : public GridDesBindingTest
{
protected:
    QString field(int set, const char *column) { return keys[set] + "." + column; }

    // The cell property at a cell as "name=field", empty when none.
    static QString proAt(Frm_GridDes *d, int col, int row)
    {
        const std::shared_ptr<TFieldUIProper> pro = d->EditGrid->CellDBPros()->GetFieldProByColRow(col, row);
        return pro ? pro->Name_ + "=" + pro->FieldName_ : QString();
    }
};

} // namespace

// Over a cell, its left and right thirds take the whole height; the middle third is split into
// above, centre and below. The pointer shows the picture of the place chosen.
TEST_P(GridDesDragTest, TheLabelPlaceFollowsThePointerByThirdsOfTheCell)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[0]);
    selectNode(d, field(0, "MC"));
    sheetOf(d).setColWidth(3, 30);
    sheetOf(d).setRowHeight(3, 40);
    const QRect cell = d->fpSprCell->cellRect(3, 3);
    const int a = cell.width() / 3, b = cell.height() / 3;
    struct Case
    {
        const char *where;
        QPoint at;
        qint16 zone;
    } cases[] = {
        {"top-left corner", cell.topLeft() + QPoint(1, 1), 75},
        {"bottom-left corner", QPoint(cell.left() + 1, cell.bottom() - 1), 75},
        {"left third's edge", QPoint(cell.left() + a - 1, cell.center().y()), 75},
        {"middle top", QPoint(cell.center().x(), cell.top() + 1), 73},
        {"middle centre", cell.center(), 77},
        {"middle bottom", QPoint(cell.center().x(), cell.bottom() - 1), 74},
        {"top-right corner", QPoint(cell.right() - 1, cell.top() + 1), 76},
        {"bottom-right corner", cell.bottomRight() - QPoint(1, 1), 76},
        {"right third's edge", QPoint(cell.left() + 2 * a + 1, cell.top() + b), 76},
    };
    dragNode(d, [&] {
        EXPECT_EQ(d->DragZone(), 77);
        dragAt(d, QEvent::DragEnter, cell.center());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.where);
            dragAt(d, QEvent::DragMove, c.at);
            EXPECT_EQ(d->DragZone(), c.zone);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->pixmap().toImage(),
                      d->imlToolbarIcons.Icon(c.zone).pixmap(32, 32).toImage());
        }
        dragAt(d, QEvent::DragLeave, QPoint());
    });
    EXPECT_EQ(d->dragsRun, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A cell-property drag keeps its kind wherever it goes.
    selectNode(d, "R1-C1");
    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, cell.topLeft() + QPoint(1, 1));
        dragAt(d, QEvent::DragMove, cell.center());
        EXPECT_EQ(d->DragZone(), 71);
        dragAt(d, QEvent::DragLeave, QPoint());
    });
}

TEST_P(GridDesDragTest, DroppingAFieldBindsTheCellAndWritesItsLabelBesideIt)
{
    struct Case
    {
        const char *where;
        int dx, dy; // from the cell's centre, in thirds of the cell
        int labelCol, labelRow;
    } cases[] = {
        {"centre: no label", 0, 0, 0, 0},
        {"above", 0, -1, 4, 3},
        {"below", 0, 1, 4, 5},
        {"left", -1, 0, 3, 4},
        {"right", 1, 0, 5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        GridDesBindingStandIn *d = open();
        openDataSet(d, keys[0]);
        selectNode(d, field(0, "JE"));
        sheetOf(d).setLocked(spread::SheetRange(-1, -1), true);
        const QRect cell = d->fpSprCell->cellRect(4, 4);
        const QPoint at = cell.center() + QPoint(c.dx * cell.width() / 3, c.dy * cell.height() / 3);
        MessageBoxService::clear();
        dropOn(d, at);
        EXPECT_EQ(sheetOf(d).text(4, 4), "[#金额]");
        EXPECT_EQ(sheetOf(d).tag(4, 4), field(0, "JE"));
        EXPECT_FALSE(sheetOf(d).isLocked(4, 4));
        EXPECT_EQ(proAt(d, 4, 4), "R4-C4=" + field(0, "JE"));
        EXPECT_TRUE(d->TreeNodeExists("R4-C4"));
        EXPECT_EQ(d->DesignChanged(), 6);
        EXPECT_EQ(bordersOf(d, 4, 4), "0/#000000 0/#000000 0/#000000 0/#000000") << "the outline is off";
        for (int col = 3; col <= 5; ++col) {
            for (int row = 3; row <= 5; ++row) {
                if (col == 4 && row == 4)
                    continue;
                const bool label = col == c.labelCol && row == c.labelRow;
                EXPECT_EQ(sheetOf(d).text(col, row), label ? "金额" : "") << col << "," << row;
                EXPECT_TRUE(sheetOf(d).tag(col, row).isEmpty());
                EXPECT_TRUE(sheetOf(d).isLocked(col, row)) << "a label keeps its lock";
                EXPECT_TRUE(proAt(d, col, row).isEmpty());
            }
        }
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    }
}

TEST_P(GridDesDragTest, DropsAtTheEdgesAndOverText)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[1]);
    selectNode(d, field(1, "MC"));
    spread::SheetModel &sheet = sheetOf(d);
    const auto leftOf = [d](int col, int row) {
        const QRect cell = d->fpSprCell->cellRect(col, row);
        return QPoint(cell.left() + 2, cell.center().y());
    };
    const auto above = [d](int col, int row) {
        const QRect cell = d->fpSprCell->cellRect(col, row);
        return QPoint(cell.center().x(), cell.top() + 2);
    };

    // A label place past the sheet's first column or row: bound, no label.
    dropOn(d, leftOf(1, 6));
    EXPECT_EQ(proAt(d, 1, 6), "R6-C1=" + field(1, "MC"));
    dropOn(d, above(3, 1));
    EXPECT_EQ(proAt(d, 3, 1), "R1-C3=" + field(1, "MC"));
    EXPECT_TRUE(sheet.text(3, 0).isEmpty());

    // A label place past the sheet's last column: none either.
    const int lastCol = sheet.maxCols();
    d->fpSprCell->scrollTo(sheet.index(9, lastCol - 1));
    const QRect last = d->fpSprCell->cellRect(lastCol, 10);
    dropOn(d, QPoint(last.right() - 2, last.center().y()));
    EXPECT_EQ(d->DragZone(), 76);
    EXPECT_EQ(proAt(d, lastCol, 10), QStringLiteral("R10-C%1=").arg(lastCol) + field(1, "MC"));
    d->fpSprCell->scrollTo(sheet.index(0, 0));

    // Over a header nothing is bound.
    const qint32 pros = d->EditGrid->CellDBPros()->Count();
    d->setDesignChanged(0);
    dropOn(d, d->fpSprCell->cellRect(0, 8).center());
    dropOn(d, d->fpSprCell->cellRect(2, 0).center());
    EXPECT_EQ(d->EditGrid->CellDBPros()->Count(), pros);
    EXPECT_EQ(d->DesignChanged(), 0);

    // A label place that holds text asks before it writes: Yes overwrites, No keeps it.
    struct Case
    {
        int answer;
        const char *after;
    } cases[] = {{MessageBoxService::IdYes, "名称"}, {MessageBoxService::IdNo, "旧字"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        sheet.setText(5, 12, QStringLiteral("旧字"));
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        dropOn(d, leftOf(6, 12));
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "存在字符【旧字】\r\n是否覆盖");
        EXPECT_EQ(MessageBoxService::requests()[0].style, 68);
        EXPECT_EQ(sheet.text(5, 12), c.after);
        EXPECT_EQ(proAt(d, 6, 12), "R12-C6=" + field(1, "MC"));
    }
}

// The outlined cell gets back the borders it had, designed ones included, when the pointer moves
// on, leaves the sheet or drops.
TEST_P(GridDesDragTest, TheOutlineFollowsThePointerAndGivesBackTheBorders)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[0]);
    selectNode(d, field(0, "MC"));
    spread::SheetModel &sheet = sheetOf(d);
    sheet.setBorder(spread::SheetRange(3, 3), spread::BorderAll, spread::BorderStyle::Dot, QColor(255, 0, 0));
    const QString designed = bordersOf(d, 3, 3);
    const QString plain = bordersOf(d, 4, 4);
    const QString blue = "1/#0000ff 1/#0000ff 1/#0000ff 1/#0000ff";
    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, centreOf(d, 3, 3));
        EXPECT_EQ(bordersOf(d, 3, 3), blue);
        dragAt(d, QEvent::DragMove, centreOf(d, 3, 3));
        EXPECT_EQ(bordersOf(d, 3, 3), blue);
        dragAt(d, QEvent::DragMove, centreOf(d, 4, 4));
        EXPECT_EQ(bordersOf(d, 3, 3), designed);
        EXPECT_EQ(bordersOf(d, 4, 4), blue);
        // Over a header the outline stays where it was.
        dragAt(d, QEvent::DragMove, d->fpSprCell->cellRect(4, 0).center());
        EXPECT_EQ(bordersOf(d, 4, 4), blue);
        dragAt(d, QEvent::DragMove, centreOf(d, 3, 3));
        dragAt(d, QEvent::DragLeave, QPoint());
    });
    EXPECT_EQ(bordersOf(d, 3, 3), designed);
    EXPECT_EQ(bordersOf(d, 4, 4), plain);

    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, centreOf(d, 3, 3));
        dragAt(d, QEvent::Drop, centreOf(d, 3, 3));
    });
    EXPECT_EQ(bordersOf(d, 3, 3), designed);
    EXPECT_EQ(sheet.text(3, 3), "[#名称]");
}

TEST_P(GridDesDragTest, ADragOverTheEdgesScrollsTheSheetOneCellAtATime)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[0]);
    selectNode(d, field(0, "MC"));
    spread::SheetModel &sheet = sheetOf(d);
    sheet.setMaxCols(60);
    sheet.setMaxRows(300);
    spread::SheetView *view = d->fpSprCell;
    view->setFirstVisibleCol(5);
    view->setFirstVisibleRow(20);
    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, centreOf(d, 6, 22));
        // Over the row headers: back one column each time; over the column headers: up one row.
        dragAt(d, QEvent::DragMove, view->cellRect(0, 22).center());
        EXPECT_EQ(view->firstVisibleCol(), 4);
        dragAt(d, QEvent::DragMove, view->cellRect(0, 22).center());
        EXPECT_EQ(view->firstVisibleCol(), 3);
        EXPECT_EQ(view->firstVisibleRow(), 20);
        dragAt(d, QEvent::DragMove, view->cellRect(6, 0).center());
        EXPECT_EQ(view->firstVisibleRow(), 19);
        EXPECT_EQ(view->firstVisibleCol(), 3);
        EXPECT_EQ(bordersOf(d, 6, 22), "1/#0000ff 1/#0000ff 1/#0000ff 1/#0000ff") << "the last data cell keeps it";
        // Over the last row or column shown: on by one.
        const spread::SheetPos last = view->lastVisibleCell();
        // (the last ones may be shown in part: the pointer is on the part shown)
        dragAt(d, QEvent::DragMove, view->cellRect(6, last.row).topLeft() + QPoint(2, 2));
        EXPECT_EQ(view->firstVisibleRow(), 20);
        EXPECT_EQ(view->firstVisibleCol(), 3);
        const spread::SheetPos after = view->lastVisibleCell();
        dragAt(d, QEvent::DragMove, view->cellRect(after.col, after.row - 2).topLeft() + QPoint(2, 2));
        EXPECT_EQ(view->firstVisibleCol(), 4);
        EXPECT_EQ(view->firstVisibleRow(), 20);
        dragAt(d, QEvent::DragLeave, QPoint());
    });

    // At the sheet's first row and column, and with its last ones shown, nothing scrolls.
    sheet.setMaxCols(3);
    sheet.setMaxRows(4);
    view->setFirstVisibleCol(1);
    view->setFirstVisibleRow(1);
    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, view->cellRect(0, 2).center());
        dragAt(d, QEvent::DragMove, view->cellRect(2, 0).center());
        dragAt(d, QEvent::DragMove, view->cellRect(3, 4).center());
        EXPECT_EQ(view->firstVisibleCol(), 1);
        EXPECT_EQ(view->firstVisibleRow(), 1);
        dragAt(d, QEvent::DragLeave, QPoint());
    });
}

TEST_P(GridDesDragTest, OnlyFieldAndCellPropertyNodesDragAndNeverInOnlyFormatMode)
{
    struct Case
    {
        const char *node; // empty: the field MC of the first data set
        bool onlyFormat;
        int drags;
        int notices;
    } cases[] = {
        {"", false, 1, 0},     {"R1-C1", false, 1, 0},        {"RootFieldPro", false, 0, 0},
        {"RootDBList", false, 0, 0}, {"", true, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.node).toStdString() + (c.onlyFormat ? " only format" : ""));
        GridDesBindingStandIn *d = open(c.onlyFormat);
        openDataSet(d, keys[0]);
        selectNode(d, *c.node ? QString::fromUtf8(c.node) : field(0, "MC"));
        messages->notices.clear();
        d->TreeV_MouseMove(Qt::NoButton);
        d->TreeV_MouseMove(Qt::RightButton);
        EXPECT_EQ(d->dragsRun, 0);
        d->TreeV_MouseMove(Qt::LeftButton);
        if (c.notices) {
            d->TreeV_MouseMove(Qt::LeftButton);
        }
        EXPECT_EQ(d->dragsRun, c.drags);
        ASSERT_EQ(messages->notices.size(), c.notices);
        for (const auto &notice : messages->notices) {
            EXPECT_EQ(notice.text, "当前只是表单格式修改状态，如果需要修改数据项，请使用表单修改工具打开。");
            EXPECT_EQ(notice.kind, 2);
            EXPECT_TRUE(notice.title.isEmpty());
        }
    }
}

// A dragged cell property moves its binding to the drop cell, which becomes an unlocked text cell.
TEST_P(GridDesDragTest, DroppingACellPropertyMovesItsBinding)
{
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    sheet.setCellType(5, 6, spread::CellType::Number);
    sheet.setLocked(5, 6, true);
    selectNode(d, "R1-C1");
    const QString nodeText = nodeOf(d, "R1-C1")->text(0);
    EXPECT_EQ(nodeText, "R1-C1[名称]");
    // Over the drop cell's lower part: a cell-property drag writes no label.
    const QRect cell = d->fpSprCell->cellRect(5, 6);
    dropOn(d, QPoint(cell.center().x(), cell.bottom() - 2));
    EXPECT_EQ(sheet.text(5, 6), "[#名称]");
    EXPECT_EQ(sheet.cellType(5, 6), spread::CellType::Edit);
    EXPECT_FALSE(sheet.isLocked(5, 6));
    EXPECT_TRUE(sheet.text(1, 1).isEmpty());
    EXPECT_TRUE(sheet.text(6, 6).isEmpty());
    EXPECT_TRUE(sheet.text(5, 7).isEmpty());
    EXPECT_EQ(proAt(d, 5, 6), "R6-C5=" + field(0, "MC"));
    EXPECT_TRUE(proAt(d, 1, 1).isEmpty());
    EXPECT_EQ(d->DesignChanged(), 6);
    // The grid shows the moved property.
    EXPECT_EQ(KeyedTree::Key(d->TreeV->currentItem()), "R6-C5");
}

// A double click binds the active cell; other nodes do nothing. The binding marks the design.
TEST_P(GridDesDragTest, ADoubleClickOnAFieldBindsTheActiveCell)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[1]);
    spread::SheetModel &sheet = sheetOf(d);
    sheet.setLocked(7, 3, true);
    d->fpSprCell->setActiveCell(3, 7);
    for (const QString &key : {keys[1], QStringLiteral("RootFieldPro"), QStringLiteral("R1-C1")})
        doubleClickNode(d, key);
    EXPECT_TRUE(sheet.text(3, 7).isEmpty());
    EXPECT_EQ(d->DesignChanged(), 0);
    // The click on the cell property's node went to its cell: the cell is chosen again with the mouse.
    clickItem(d->fpSprCell, d->fpSprCell->model()->index(7 - 1, 3 - 1));
    ASSERT_EQ(d->fpSprCell->activeCol(), 3);
    ASSERT_EQ(d->fpSprCell->activeRow(), 7);
    doubleClickNode(d, field(1, "JE"));
    EXPECT_EQ(sheet.text(3, 7), "[#金额]");
    EXPECT_EQ(sheet.tag(3, 7), field(1, "JE"));
    EXPECT_EQ(proAt(d, 3, 7), "R7-C3=" + field(1, "JE"));
    EXPECT_TRUE(sheet.isLocked(3, 7) == sheet.isLocked(3, 8)) << "the lock stays as it was";
    EXPECT_EQ(d->DesignChanged(), 6);
}

// The first click on a data set lists its fields once, keyed by full name, so that data sets
// sharing column names each list them all; the rule clicked becomes the current one.
TEST_P(GridDesDragTest, ClickingADataSetListsItsFieldsAndMakesItsRuleCurrent)
{
    GridDesBindingStandIn *d = open();
    auto children = [d](const QString &key) {
        QStringList list;
        QTreeWidgetItem *node = nodeOf(d, key);
        for (int i = 0; node && i < node->childCount(); ++i)
            list << KeyedTree::Key(node->child(i)) + ":" + node->child(i)->text(0) + ":"
                        + KeyedTree::Tag(node->child(i)) + ":" + QString::number(Frm_GridDes::NodePicture(node->child(i)));
        return list;
    };
    for (int set : {0, 1}) {
        openDataSet(d, keys[set]);
        EXPECT_EQ(children(keys[set]),
                  QStringList({field(set, "MC") + ":名称:Field_:68", field(set, "JE") + ":金额:Field_:68"}));
        EXPECT_TRUE(nodeOf(d, keys[set])->isExpanded());
        EXPECT_EQ(d->CurrentRelation(), d->EditGrid->GetRaleWillAdd(keys[set], 0));
        EXPECT_EQ(d->CurrentDataSet()->RemindKey(), keys[set]) << "the grid shows the data set";
    }
    // A second click adds nothing.
    openDataSet(d, keys[0]);
    EXPECT_EQ(children(keys[0]).size(), 2);
    // Any node goes to the property grid.
    clickNode(d, field(0, "JE"));
    EXPECT_EQ(d->CurrentDataSet()->RemindKey(), keys[0]);
}

TEST_P(GridDesDragTest, ADataSetWithoutFieldsStaysWithoutChildren)
{
    GridDesBindingStandIn *d = open();
    d->AddTreeNode("RN9", "空集", "RootDBList", "#KSel_", 66);
    clickNode(d, "RN9");
    EXPECT_EQ(nodeOf(d, "RN9")->childCount(), 0);
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(GridDesDragTest, TheTreeMenuEnablesItsItemsByTheNodeKind)
{
    GridDesBindingStandIn *d = open();
    d->AddSectionArea(8, 1, 9, 2);
    d->BuildSectionBranch();
    openDataSet(d, keys[0]);
    xtp::CommandBar *menu = nullptr;
    for (xtp::CommandBar *bar : d->CommandBars->findChildren<xtp::CommandBar *>()) {
        if (bar->Title() == "Popu2")
            menu = bar;
    }
    ASSERT_NE(menu, nullptr);
    auto *popup = qobject_cast<QMenu *>(menu->widget());
    ASSERT_NE(popup, nullptr);
    struct Case
    {
        QString node;
        const char *states; // 102 149 52, "-" for no menu
    } cases[] = {
        {"R1-C1", "001"},        {d->EditGrid->Areas().Item(2)->GetKey(), "001"}, {keys[0], "101"},
        {"RootFieldPro", "010"}, {field(0, "MC"), "-"},                           {"RootDBList", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        popup->hide();
        clickNode(d, c.node, Qt::RightButton);
        if (QString(c.states) == "-") {
            EXPECT_FALSE(popup->isVisible());
            continue;
        }
        EXPECT_TRUE(popup->isVisible());
        QString states;
        for (int id : {102, 149, 52})
            states += menu->FindControl(id)->Enabled() ? "1" : "0";
        EXPECT_EQ(states, c.states);
    }
    popup->hide();
    clickNode(d, keys[0]);
    EXPECT_FALSE(popup->isVisible());
}

TEST_P(GridDesDragTest, NoTreeMenuInOnlyFormatMode)
{
    GridDesBindingStandIn *d = open(true);
    clickNode(d, "RootFieldPro", Qt::RightButton);
    for (QMenu *popup : d->findChildren<QMenu *>()) {
        EXPECT_FALSE(popup->isVisible());
    }
}

// A field dragged over a cell: the blue outline and, at the pointer, the left-label picture.
TEST_P(GridDesDragTest, Screenshot)
{
    GridDesBindingStandIn *d = open();
    openDataSet(d, keys[0]);
    selectNode(d, field(0, "MC"));
    const QRect cell = d->fpSprCell->cellRect(3, 4);
    const QPoint at(cell.left() + 3, cell.center().y());
    dragNode(d, [&] {
        dragAt(d, QEvent::DragEnter, at);
        dragAt(d, QEvent::DragMove, at);
        QPixmap picture = d->grab();
        QPainter painter(&picture);
        painter.drawPixmap(d->fpSprCell->mapTo(d, at), QApplication::overrideCursor()->pixmap());
        painter.end();
        EXPECT_TRUE(saveScreenshot(picture, "Frm_GridDes_Drag"));
        dragAt(d, QEvent::DragLeave, QPoint());
    });
    EXPECT_EQ(d->DragZone(), 75);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesDragTest);
