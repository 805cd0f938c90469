// The relation editor window: the grid filled from the stored relations, its entry row, the tree of
// ledgers and fields that the pick buttons open, and Apply replacing the stored relations at once.

#include "ledger/windows/Frm_SetRelation.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/SharedPictures.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QTest>
#include <QFontMetrics>
#include <QTreeWidget>

#include <functional>

namespace {

using spread::CellType;

const QString kPickLabel = QStringLiteral("点击选择");
const QString kMark = QStringLiteral("父->>子台帐");

class RelationWindowTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The child table may not be USE4: a write that the database refuses.
        exec("CREATE TABLE TSysTableRelation (RelationID INTEGER PRIMARY KEY AUTOINCREMENT, MainTable VarWChar(255), "
             "MainField VarWChar(255), SubTable VarWChar(255) CHECK (SubTable <> 'USE4'), SubField VarWChar(255), "
             "RKey VarWChar(255))");
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        addLedger("USE1", "客户", {{"KH", "客户编号"}, {"MC", "名称"}});
        addLedger("USE2", "订单", {{"DH", "订单号"}, {"KH", "客户编号"}});
        addLedger("USE3", "明细", {{"DH", "订单号"}, {"SL", "数量"}});
        addLedger("USE4", "退货", {{"DH", "订单号"}});
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
    }

    void TearDown() override
    {
        window.reset();
        SetCurrLogWriter(previousLog);
        messages.reset();
        GlobalsTest::TearDown();
    }

    void addLedger(const QString &name, const QString &caption, const QList<std::pair<QString, QString>> &fields)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        for (const auto &[column, view] : fields)
            table->Fields_().Add(column, view, -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    // Stores relations given as "MainTable.MainField>SubTable.SubField", each named by that text.
    void store(const QStringList &relations)
    {
        for (const QString &relation : relations) {
            const QStringList sides = relation.split('>');
            const QStringList parent = sides[0].split('.'), child = sides[1].split('.');
            conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                               "VALUES (?1, ?2, ?3, ?4, ?5)",
                               {parent[0], parent[1], child[0], child[1], relation});
        }
    }

    // "RKey:MainTable.MainField>SubTable.SubField" of every stored row, sorted.
    QStringList stored()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysTableRelation", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext()) {
            const auto text = [&](const char *column) { return rs->Field(column).Value().toString(); };
            all << text("RKey") + ":" + text("MainTable") + "." + text("MainField") + ">" + text("SubTable") + "."
                       + text("SubField");
        }
        all.sort();
        return all;
    }

    void openWindow(QWidget *owner = nullptr)
    {
        window = std::make_unique<Frm_SetRelation>(owner);
        EXPECT_FALSE(window->SetTables());
        window->show();
    }

    spread::SheetModel &sheet() { return *window->fpSpd_Edit->sheet(); }

    // A grid row as "caption/tag" of columns 2 to 6 joined by "|", and "x" when it shows the cross.
    QString rowText(int row)
    {
        QStringList cells;
        for (int col = 2; col <= 6; ++col) {
            const QString shown =
                sheet().cellType(col, row) == CellType::Button ? sheet().buttonText(col, row) : sheet().text(col, row);
            cells << (sheet().tag(col, row).isEmpty() ? shown : shown + "/" + sheet().tag(col, row));
        }
        return cells.join('|') + (hasPicture(7, row, gPicDelete()) ? "|x" : "");
    }

    bool hasPicture(int col, int row, const QPixmap &picture)
    {
        return sheet().cellType(col, row) == CellType::Picture
               && sheet().picture(col, row).cacheKey() == picture.cacheKey();
    }

    // A left click on a grid cell, where the user would click it.
    void clickCell(int col, int row)
    {
        spread::SheetView *grid = window->fpSpd_Edit;
        const QRect cell = grid->cellRect(col, row);
        ASSERT_FALSE(cell.isEmpty()) << col << "," << row;
        if (row == 0) { // a column's header
            QHeaderView *header = grid->horizontalHeader();
            clickAt(header, QPoint(header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2,
                                   header->height() / 2));
            return;
        }
        clickAt(grid->viewport(), cell.center() - grid->viewport()->pos());
    }

    QTreeWidgetItem *node(const QString &key)
    {
        for (QTreeWidgetItemIterator it(window->TrSubTable); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        ADD_FAILURE() << "no node " << key.toStdString();
        return nullptr;
    }

    void clickNode(const QString &key)
    {
        if (QTreeWidgetItem *item = node(key))
            clickItem(window->TrSubTable, window->TrSubTable->indexFromItem(item));
    }

    void doubleClickNode(const QString &key)
    {
        if (QTreeWidgetItem *item = node(key))
            doubleClickItem(window->TrSubTable, window->TrSubTable->indexFromItem(item));
    }

    // Presses the pick button of the cell, clicks the node of the key and picks it with Enter.
    void pick(int col, int row, const QString &key)
    {
        clickCell(col, row);
        ASSERT_TRUE(window->TrSubTable->isVisible());
        clickNode(key);
        pressKey(window->TrSubTable, Qt::Key_Return);
    }

    // Makes the window the active one, as the window system does when the user turns to it: the
    // focus (and what follows it) only moves in an active window.
    void activate(QWidget *top)
    {
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }

    void clickPlusTimes(int times)
    {
        for (int i = 0; i < times; ++i)
            clickCell(1, sheet().maxRows());
    }

    std::unique_ptr<QWidget> owner; // outlives its window
    std::unique_ptr<Frm_SetRelation> window;
    std::unique_ptr<TestMessageHandler> messages;
    CurrLogWriter previousLog;
    QStringList log;
};

// Window behaviour, on the file database.
using RelationWindowSqliteTest = RelationWindowTest;
// Apply, on both engines.
using RelationApplyTest = RelationWindowTest;

TEST_P(RelationWindowSqliteTest, OpensOnTheStoredRelationsWithTheEntryRowAfterThem)
{
    store({"USE1.KH>USE2.KH", "USE9.KH>USE2.KH", "USE1.ZZ>USE2.KH", "USE1.KH>USE9.DH", "USE1.MC>USE3.ZZ"});
    owner = std::make_unique<QWidget>();
    owner->setGeometry(40, 30, 720, 520); // inside the screen: a window is kept on it
    owner->show();
    openWindow(owner.get());

    EXPECT_EQ(window->windowTitle(), "台帐关系");
    EXPECT_EQ(window->size(), QSize(683, 350));
    EXPECT_LE((window->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(window->FrMain->title(), "关系列表");
    EXPECT_EQ(window->QvButAppl->Caption(), "应用");
    EXPECT_EQ(window->QvButClose->Caption(), "关闭");
    EXPECT_FALSE(window->TrSubTable->isVisible());
    EXPECT_EQ(window->TrSubTable->size(), QSize(185, 185));
    EXPECT_FALSE(window->SetValue());

    const struct
    {
        const char *header;
        double width;
        QColor back;
    } columns[] = {{" ", 2, vb::colorFromVb(0x8000000A)}, {"台账名称", 18, QColor()}, {"栏目名称", 14, QColor()},
                   {" 关  系 ", 9, QColor(255, 192, 128)},   {"台账名称", 18, QColor()}, {"栏目名称", 14, QColor()},
                   {" ", 2, vb::colorFromVb(0x8000000A)}};
    ASSERT_EQ(sheet().maxCols(), 7);
    for (int col = 1; col <= 7; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(sheet().text(col, 0), columns[col - 1].header);
        if (col == 4) {
            // At least its nine characters, and wide enough for the mark it holds in the grid's font.
            EXPECT_GE(sheet().colWidth(col), columns[col - 1].width);
            EXPECT_GE(spread::SheetModel::pixelsFromColWidth(sheet().colWidth(col)),
                      QFontMetrics(sheet().font(col, 1)).horizontalAdvance(kMark) + 4);
        } else {
            EXPECT_EQ(sheet().colWidth(col), columns[col - 1].width);
        }
        EXPECT_EQ(sheet().backColor(col, 1), columns[col - 1].back);
    }

    // A relation naming what the catalogue lacks keeps its row filled up to there.
    const QStringList rows = {
        "客户/USE1|客户编号/KH|" + kMark + "|订单/USE2|客户编号/KH|x",
        "||||",
        "客户/USE1||||",
        "客户/USE1|客户编号/KH|" + kMark + "||",
        "客户/USE1|名称/MC|" + kMark + "|明细/USE3|",
        "|" + kPickLabel + "|" + kMark + "||" + kPickLabel + "|x",
    };
    ASSERT_EQ(sheet().maxRows(), rows.size());
    for (int row = 1; row <= rows.size(); ++row) {
        EXPECT_EQ(rowText(row), rows[row - 1]) << row;
        EXPECT_EQ(hasPicture(1, row, gPicAdd()), row == rows.size()) << row;
        EXPECT_EQ(sheet().cellType(2, row), CellType::StaticText) << row;
    }
    EXPECT_EQ(sheet().cellType(3, 6), CellType::Button);
    EXPECT_EQ(sheet().cellType(6, 6), CellType::Button);
    EXPECT_EQ(sheet().pictureFlags(1, 6) & spread::PictureCenter, spread::PictureCenter);

    // The tree: the ledgers in catalogue order, opened on their fields.
    QTreeWidget *tree = window->TrSubTable;
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const QTreeWidgetItem *ledger = tree->topLevelItem(1);
    EXPECT_EQ(ledger->text(0), "订单");
    EXPECT_EQ(ledger->data(0, Qt::UserRole).toString(), "USE2");
    EXPECT_TRUE(ledger->isExpanded());
    EXPECT_EQ(ledger->icon(0).cacheKey(), window->ImageList1.at(2).cacheKey());
    ASSERT_EQ(ledger->childCount(), 2);
    EXPECT_EQ(ledger->child(1)->text(0), "客户编号");
    EXPECT_EQ(ledger->child(1)->data(0, Qt::UserRole).toString(), "USE2.KH");
    EXPECT_EQ(ledger->child(1)->icon(0).cacheKey(), window->ImageList1.at(0).cacheKey());
    EXPECT_FALSE(window->SetTables()); // filled anew, not added to
    EXPECT_EQ(tree->topLevelItemCount(), 4);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_SetRelation.png")));
}

TEST_P(RelationWindowSqliteTest, ThePlusAddsAnEntryRowAndTheCrossRemovesARow)
{
    store({"USE1.KH>USE2.KH"});
    openWindow();
    ASSERT_EQ(sheet().maxRows(), 2);

    clickCell(1, 1); // no plus on a relation row
    clickCell(7, 0); // nor does a header delete anything
    EXPECT_EQ(sheet().maxRows(), 2);

    clickCell(1, 2);
    ASSERT_EQ(sheet().maxRows(), 3);
    EXPECT_FALSE(hasPicture(1, 2, gPicAdd()));
    EXPECT_EQ(sheet().cellType(1, 2), CellType::StaticText);
    EXPECT_TRUE(hasPicture(1, 3, gPicAdd()));
    EXPECT_EQ(rowText(3), rowText(2)); // a fresh entry row; the old one stays as it was picked

    clickCell(7, 1); // the relation goes, the rows below move up
    ASSERT_EQ(sheet().maxRows(), 2);
    EXPECT_EQ(rowText(1), "|" + kPickLabel + "|" + kMark + "||" + kPickLabel + "|x");
    EXPECT_TRUE(hasPicture(1, 2, gPicAdd()));

    clickCell(7, 2); // the entry row itself: nothing shows the plus any more
    clickCell(7, 1);
    EXPECT_EQ(sheet().maxRows(), 0);
}

TEST_P(RelationWindowSqliteTest, APickButtonOpensTheTreeBelowTheCellOrAboveItNearTheBottom)
{
    openWindow();
    clickPlusTimes(11);
    ASSERT_EQ(sheet().maxRows(), 12);
    spread::SheetView *grid = window->fpSpd_Edit;
    const struct
    {
        int col;
        int row;
        bool below;
    } cases[] = {{3, 1, true}, {6, 4, true}, {3, 12, false}, {6, 12, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.col).arg(c.row).toStdString());
        if (window->TrSubTable->isVisible())
            pressKey(window->TrSubTable, Qt::Key_Escape);
        clickCell(c.col, c.row);
        const QRect tree = window->TrSubTable->geometry();
        const QRect cell(grid->mapTo(window.get(), grid->cellRect(c.col, c.row).topLeft()),
                         grid->cellRect(c.col, c.row).size());
        EXPECT_TRUE(window->TrSubTable->isVisible());
        EXPECT_NEAR(tree.left(), cell.left(), 2);
        if (c.below) {
            EXPECT_GE(tree.top(), cell.bottom());
            EXPECT_LE(tree.top(), cell.bottom() + 3);
        } else {
            EXPECT_LT(tree.top(), cell.top());
            EXPECT_GE(tree.bottom(), cell.top() - 1);
            EXPECT_LE(tree.bottom(), cell.bottom());
        }
        EXPECT_LE(tree.bottom(), window->height());
    }
}

TEST_P(RelationWindowSqliteTest, PickingAFieldFillsThePickCellAndTheLedgerBesideIt)
{
    openWindow();
    QTreeWidget *tree = window->TrSubTable;

    // Nothing chosen, or a ledger: the grid stays as it was.
    clickCell(3, 1);
    const QString entry = rowText(1);
    EXPECT_TRUE(tree->selectedItems().isEmpty()); // the tree opens with nothing chosen
    pressKey(tree, Qt::Key_Return);
    EXPECT_TRUE(messages->tips.isEmpty());
    clickNode("USE2");
    pressKey(tree, Qt::Key_Return);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips[0].text, " 请选择栏目名称． ");
    EXPECT_EQ(messages->tips[0].kind, 2);
    EXPECT_TRUE(messages->tips[0].title.isEmpty());
    EXPECT_EQ(rowText(1), entry);

    doubleClickNode("USE1.MC");
    EXPECT_EQ(rowText(1), "客户/USE1|名称/MC|" + kMark + "||" + kPickLabel + "|x");
    EXPECT_TRUE(tree->isVisible()); // open for another pick
    clickNode("USE2.KH");
    pressKey(tree, Qt::Key_Enter);
    EXPECT_EQ(rowText(1), "订单/USE2|客户编号/KH|" + kMark + "||" + kPickLabel + "|x");

    pick(6, 1, "USE3.DH");
    EXPECT_EQ(rowText(1), "订单/USE2|客户编号/KH|" + kMark + "|明细/USE3|订单号/DH|x");
    EXPECT_EQ(messages->tips.size(), 1);
    EXPECT_TRUE(stored().isEmpty()); // nothing is saved before Apply
}

TEST_P(RelationWindowSqliteTest, EscapeOrLosingTheFocusHidesTheTree)
{
    openWindow();
    activate(window.get());
    QWidget other; // another program's window
    other.setGeometry(0, 0, 200, 100);
    other.show();
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool hides;
    } cases[] = {
        {"Escape", [this] { pressKey(window->TrSubTable, Qt::Key_Escape); }, true},
        {"a click on the grid", [this] { clickCell(2, 1); }, true},
        {"another program's window",
         [&] {
             activate(&other);
             activate(window.get()); // and back: the tree has stayed open
         },
         false},
        {"a key of its own", [this] { pressKey(window->TrSubTable, Qt::Key_Down); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(6, 1);
        ASSERT_TRUE(window->TrSubTable->isVisible());
        ASSERT_TRUE(window->TrSubTable->hasFocus());
        c.act();
        EXPECT_EQ(window->TrSubTable->isVisible(), !c.hides);
        EXPECT_TRUE(window->isVisible()); // Escape in the tree never closes the window
    }
    other.close();
}

TEST_P(RelationWindowSqliteTest, CloseSavesNothing)
{
    store({"USE1.KH>USE2.KH"});
    openWindow();
    clickCell(7, 1);
    pick(3, 1, "USE2.DH");
    pick(6, 1, "USE3.DH");
    clickWidget(window->QvButClose);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(stored(), QStringList{"USE1.KH>USE2.KH:USE1.KH>USE2.KH"});
    EXPECT_TRUE(log.isEmpty());
}

KORVANE_INSTANTIATE_ON_SQLITE(RelationWindowSqliteTest);

TEST_P(RelationApplyTest, StoresTheCompleteRowsOfDifferentLedgersTheLowerOfTwoWinning)
{
    store({"USE3.DH>USE1.KH", "USE1.KH>USE3.ZZ"});
    openWindow();
    ASSERT_EQ(sheet().maxRows(), 3);
    clickPlusTimes(5);
    const struct
    {
        const char *parent; // empty: not picked
        const char *child;
    } rows[] = {
        {"USE1.KH", "USE2.KH"}, // replaced by the lower row of the same two ledgers
        {"USE1.MC", ""},        // one side only
        {"", "USE3.DH"},
        {"USE2.DH", "USE2.KH"}, // the same ledger on both sides
        {"USE1.MC", "USE2.DH"},
        {"USE2.DH", "USE3.DH"},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        if (*rows[i].parent)
            pick(3, i + 3, rows[i].parent);
        if (*rows[i].child)
            pick(6, i + 3, rows[i].child);
    }
    ASSERT_EQ(sheet().maxRows(), 8);

    clickWidget(window->QvButAppl);
    // Row 1 again; row 2 lacks its child column, which the catalogue no longer has.
    EXPECT_EQ(stored(), (QStringList{"USE1_USE2:USE1.MC>USE2.DH", "USE2_USE3:USE2.DH>USE3.DH",
                                     "USE3_USE1:USE3.DH>USE1.KH"}));
    EXPECT_EQ(log, QStringList{"1:保存台帐关系."});
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_P(RelationApplyTest, AnEmptyListDeletesEveryRelation)
{
    store({"USE1.KH>USE2.KH", "USE2.DH>USE3.DH"});
    // A ledger whose relations were read before the change reads them again after it.
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item("USE2");
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Rales().Count(), 2);
    openWindow();
    clickCell(7, 1);
    clickCell(7, 1);
    clickWidget(window->QvButAppl);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(ledger->Rales().Count(), 0);
    EXPECT_EQ(log, QStringList{"1:保存台帐关系."});
    EXPECT_FALSE(window->isVisible());
}

TEST_P(RelationApplyTest, AFailureChangesNothingAndKeepsTheWindowOpen)
{
    const struct
    {
        const char *name;
        QStringList relations; // stored before the window opens
        bool refusedRow;       // a row the relation table refuses
    } cases[] = {
        {"a refused write", {"USE1.KH>USE2.KH", "USE2.DH>USE3.DH"}, true},
        // Two rows of one name: the read fails, and the grid holds the entry row alone.
        {"a failed read", {"USE1.KH>USE2.KH", "USE1.KH>USE2.KH"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysTableRelation");
        store(c.relations);
        const QStringList before = stored();
        log.clear();
        openWindow();
        const int entry = sheet().maxRows();
        EXPECT_EQ(entry, c.refusedRow ? 3 : 1);
        pick(3, entry, "USE2.DH");
        pick(6, entry, "USE3.SL"); // fine on its own
        if (c.refusedRow) {
            clickCell(1, entry);
            pick(3, entry + 1, "USE3.DH");
            pick(6, entry + 1, "USE4.DH");
        }
        messages->tips.clear();
        messages->questions.clear(); // the failed read has told the user already
        messages->errors.clear();

        clickWidget(window->QvButAppl);
        EXPECT_EQ(stored(), before);
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips[0].text, "保存关系存在错误!");
        EXPECT_EQ(messages->tips[0].kind, 2);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(messages->questions.size() + messages->errors.size(), c.refusedRow ? 1 : 0);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(RelationApplyTest);

} // namespace
