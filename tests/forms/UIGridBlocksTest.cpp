// Record blocks of an area on a sheet without a window: adding and deleting blocks of growing and
// fixed areas, emptying an area, the cell properties of a block, and the defaults of a new block.

#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"

#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "support/globals/TestMessageHandler.h"

#include <gtest/gtest.h>

namespace {

// Runs whole record blocks through a real form, area and sheet model and checks what moves, what
// is copied and what is recorded. A fixture builds the same small layout each time, with labels
// beside the area that show where every sheet row went. Growing areas insert and remove sheet
// rows, while fixed areas keep the sheet's length and only change how many of their blocks are in
// use. Each insert or delete also passes through the area's change collector, whose units the
// fixture lists as mark and state. The fake host answers for the entry window when defaults are
// filled in.
constexpr qint32 kBlocksDesignColor = 0xC0FFC0;

// The entry window as the block defaults call it by name.
class BlocksFakeHost : public QObject
{
    Q_OBJECT
public:
    // Keeps each question in the order asked, with a suffix for the new flag, so a test can check
    // the order as well as the answers.
    QStringList asked;
    // Q_INVOKABLE puts the method in the meta-object. Without it a call by name wouldn't find it.
    Q_INVOKABLE QString GetInputValue(const QString &source, bool forNew)
    {
        asked << source + (forNew ? "|new" : "|old");
        // The prefix is two characters and five dots, seven in all, so "输入.....甲" answers "甲". Any
        // other source comes back marked, as in "host:R1.SL".
        return source.startsWith("输入.....") ? source.mid(7) : "host:" + source;
    }
};

// A form with one area of `blockRows` rows from row `start`, columns 1 to 3; its bound cells are
// the block's first row, columns 1 and 2, and one cell outside at row 2.
struct BlocksForm
{
    UIGrid_Cls form;
    // Shared because the form is given the same area, so a change the form makes to it is visible
    // here.
    std::shared_ptr<UIGridArea> area = std::make_shared<UIGridArea>();
    spread::SheetView grid;

    // A fixedBlocks of 0 makes a growing area. The value of blocksShown is how many blocks are
    // already in use, which for a fixed area may be fewer than it can hold.
    BlocksForm(qint32 start, qint32 blockRows, qint16 fixedBlocks, qint32 blocksShown)
    {
        area->StarRow_ = start;
        area->StarCol_ = 1;
        area->EndRow_ = start + blockRows - 1;
        area->EndCol_ = 3;
        area->StaticModeRow = fixedBlocks;
        area->BoundSelKey = "R2";
        // The last row shown: start 10 with three blocks of two rows gives 10 + 2 * 3 - 1 = 15.
        area->setMaxRow(start + blockRows * blocksShown - 1);
        form.AddDBArea(area);
        const struct
        {
            qint32 row;
            qint32 col;
            const char *field;
            qint32 type;
        } cells[] = {{start, 1, "R2.MC", -2}, {start, 2, "R2.SL", 0}, {2, 1, "R1.MC", -2}};
        for (const auto &c : cells) {
            auto cell = std::make_shared<TFieldUIProper>();
            // The count before adding, plus one, gives the cells the distinct keys 1, 2 and 3.
            cell->Key_ = QString::number(form.CellDBPros()->Count() + 1);
            cell->Row_ = c.row;
            cell->Col_ = c.col;
            cell->FieldName_ = c.field;
            cell->Type_ = c.type;
            cell->CellColor = kBlocksDesignColor;
            form.CellDBPros()->AddItem(cell);
        }
        spread::SheetModel &sheet = *grid.sheet();
        sheet.setMaxRows(30);
        // Twelve columns, so that a selection box in column 12 exists on the sheet.
        sheet.setMaxCols(12);
        // Column 4 lies outside the area's columns 1 to 3, so its labels change place only when
        // whole sheet rows are inserted or removed.
        for (qint32 row = 1; row <= 30; ++row)
            sheet.setText(4, row, QStringLiteral("r%1").arg(row));
        for (qint32 row = start; row <= area->MaxRow(); ++row)
            sheet.setText(1, row, QStringLiteral("v%1").arg(row));
        // The template block's look.
        sheet.setRowHeight(start, 33);
        // Ranges are given as column, row, column, row, so this is columns 1 to 3 of the block's
        // first row.
        sheet.setBackColor(spread::SheetRange(1, start, 3, start), QColor(Qt::yellow));
        sheet.setBorder(spread::SheetRange(1, start, 3, start), spread::BorderBottom, spread::BorderStyle::Solid,
                        QColor(Qt::red));
        sheet.setCellType(2, start, spread::CellType::Number);
    }

    // Column 4's texts (beside the area) from `from` to `to`: where the sheet's rows went.
    QStringList rowsOf(qint32 from, qint32 to)
    {
        QStringList texts;
        for (qint32 row = from; row <= to; ++row)
            texts << grid.sheet()->text(4, row);
        return texts;
    }

    // Gives each row unit as mark, colon and state, for example "New4:5", in the collector's
    // order.
    QStringList units()
    {
        QStringList list;
        for (const std::shared_ptr<WorkUnit_Cls> &unit : *area->WorkZor()->SubUnits())
            list << unit->IndexKey + ":" + QString::number(unit->WorkState);
        return list;
    }
};

TEST(UIGridBlocks, AGrowingAreaTakesANewBlockAtTheTopOrAfterItsLastBlock)
{
    const struct
    {
        const char *what;
        // On input, 1 asks for the top and 0 for the place after the last block. On return the
        // variable holds the row where the new block starts.
        qint32 insetPos;
        qint16 mode;
        qint32 newRow;
        QStringList rows; // column 4 of rows 5 to 9
    } cases[] = {
        {"at the top", 1, 2, 5, {"", "r5", "r6", "r7", "r8"}},
        {"after the last block", 0, 2, 8, {"r5", "r6", "r7", "", "r8"}},
        {"after the last block, cell by cell", 0, 1, 8, {"r5", "r6", "r7", "", "r8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BlocksForm f(5, 1, 0, 3);
        spread::SheetModel &sheet = *f.grid.sheet();
        // The call writes to this variable, so it gets a copy and not the constant case.
        qint32 insetPos = c.insetPos;
        ASSERT_TRUE(f.form.AddNewRowInArear(*f.area, f.grid, c.mode, insetPos, true));
        EXPECT_EQ(insetPos, c.newRow);
        EXPECT_EQ(f.area->MaxRow(), 8);
        EXPECT_EQ(sheet.maxRows(), 31);
        EXPECT_EQ(f.rowsOf(5, 9), c.rows);
        EXPECT_EQ(sheet.text(4, 31), "r30"); // no row fell off the end
        // Three blocks were shown, so the new one is the fourth and is marked New4, even when it
        // was inserted at the top.
        EXPECT_EQ(f.units(), QStringList({"New4:5"}));
        // The template's look, without its texts or tags.
        EXPECT_EQ(sheet.rowHeight(c.newRow), 33);
        EXPECT_EQ(sheet.cellType(2, c.newRow), spread::CellType::Number);
        EXPECT_EQ(sheet.border(3, c.newRow, spread::BorderBottom).color, QColor(Qt::red));
        EXPECT_EQ(sheet.text(1, c.newRow), "");
        EXPECT_EQ(sheet.tag(1, c.newRow), "");
        // In mode 1 the template's yellow is copied. In mode 2 the cells bound to a field get
        // their design colour instead.
        const QColor expectedBack = c.mode == 1 ? QColor(Qt::yellow) : vb::colorFromVb(kBlocksDesignColor);
        EXPECT_EQ(sheet.backColor(1, c.newRow), expectedBack);
        // Column 3 has no bound cell, so it stays yellow in both modes.
        EXPECT_EQ(sheet.backColor(3, c.newRow), QColor(Qt::yellow));
    }

    // Without the record flag nothing is recorded.
    BlocksForm quiet(5, 1, 0, 1);
    qint32 insetPos = 0;
    ASSERT_TRUE(quiet.form.AddNewRowInArear(*quiet.area, quiet.grid, 2, insetPos, false));
    // With a single block at row 5, the place after the last block is row 6.
    EXPECT_EQ(insetPos, 6);
    EXPECT_TRUE(quiet.units().isEmpty());
}

TEST(UIGridBlocks, AFixedAreaUsesItsNextBlockUntilItIsFull)
{
    TestMessageHandler messages;
    // Both of the two allowed blocks are in use, so the insert has to be refused with a notice and
    // leave extent, rows and collector as they were.
    BlocksForm full(5, 1, 2, 2);
    qint32 insetPos = 0;
    EXPECT_FALSE(full.form.AddNewRowInArear(*full.area, full.grid, 2, insetPos, true));
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_EQ(messages.notices[0].text, "数据章节超出固定行数【2】,操作被取消！");
    EXPECT_EQ(messages.notices[0].kind, 3);
    EXPECT_EQ(full.area->MaxRow(), 6);
    EXPECT_EQ(full.rowsOf(5, 7), QStringList({"r5", "r6", "r7"}));
    EXPECT_TRUE(full.units().isEmpty());

    // The selection box of the new block is unlocked by the whole reference's column.
    const struct
    {
        const char *box;
        qint32 unlockedCol; // 0: none
    } boxes[] = {{"R5C3", 3}, {"R5C12", 12}, {"r5c3", 0}, {"R5C1 ", 0}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box);
        // One of three fixed blocks is in use, so the next one is row 6, which is already on the
        // sheet: no row is inserted and the labels in column 4 stay put.
        BlocksForm f(5, 1, 3, 1);
        spread::SheetModel &sheet = *f.grid.sheet();
        // Everything is locked first, so an unlocked cell afterwards can only be the work of the
        // insert.
        sheet.setLocked(spread::SheetRange(1, 1, 12, 30), true);
        f.area->EditUpdateAction_ = b.box;
        sheet.setText(1, 6, "old");
        insetPos = 0;
        ASSERT_TRUE(f.form.AddNewRowInArear(*f.area, f.grid, 2, insetPos, true));
        EXPECT_EQ(insetPos, 6);
        EXPECT_EQ(f.area->MaxRow(), 6);
        EXPECT_EQ(f.rowsOf(5, 7), QStringList({"r5", "r6", "r7"}));
        EXPECT_EQ(sheet.text(1, 6), "old"); // texts of a fixed block stay
        // A fixed block gets its tags at once, with the bookmark still empty, unlike a growing
        // block, whose tag is blank after the insert.
        EXPECT_EQ(sheet.tag(1, 6), "#ResetBookMark_:#FieldFullName_:R2.MC#CellPro_:F1");
        // Column 1 is bound to a field and is unlocked whatever the selection box says.
        EXPECT_FALSE(sheet.isLocked(1, 6));
        EXPECT_EQ(sheet.cellType(2, 6), spread::CellType::Number);
        for (qint32 col : {3, 12})
            EXPECT_EQ(sheet.isLocked(col, 6), col != b.unlockedCol) << col;
        EXPECT_EQ(f.units(), QStringList({"New2:5"}));
    }
}

TEST(UIGridBlocks, DeletingABlockRecordsItAndKeepsAFixedExtent)
{
    BlocksForm growing(5, 1, 0, 3);
    // Row 6 of blocks 5 to 7 is removed from the sheet, so r7 and r8 move up and the sheet shrinks
    // to 29 rows.
    ASSERT_TRUE(growing.form.DelRowInArear(*growing.area, growing.grid, 6, 2, "ID_XH=3", true));
    EXPECT_EQ(growing.rowsOf(5, 7), QStringList({"r5", "r7", "r8"}));
    EXPECT_EQ(growing.area->MaxRow(), 6);
    EXPECT_EQ(growing.grid.sheet()->maxRows(), 29);
    // Records the block as inserted first, so that deleting it cancels out to state 0, while the
    // stored row above keeps state 7.
    growing.area->AddWorkZorRow("New3", 5);
    ASSERT_TRUE(growing.form.DelRowInArear(*growing.area, growing.grid, 6, 2, "New3", true));
    EXPECT_EQ(growing.units(), QStringList({"ID_XH=3:7", "New3:0"}));
    EXPECT_EQ(growing.area->MaxRow(), 5);

    const struct
    {
        const char *what;
        qint32 blockRows;
        qint16 blocks;
        qint32 deleted;
        // The deleted block's rows leave and as many come in at the end of the area, so what lies
        // below doesn't move. With two-row blocks, rows 12 and 13 go, r14 and r15 move up, and
        // rows 14 and 15 are new.
        QStringList rows;    // column 4 of rows 10 to 16
        QStringList copied;  // column 1 of the block re-inserted at row 14
    } fixed[] = {
        {"one-row blocks at rows 10 to 14", 1, 5, 12, {"r10", "r11", "r13", "r14", "", "r15", "r16"}, {"v14"}},
        {"two-row blocks at rows 10 to 15", 2, 3, 12, {"r10", "r11", "r14", "r15", "", "", "r16"}, {"v14", "v15"}},
    };
    for (const auto &c : fixed) {
        SCOPED_TRACE(c.what);
        BlocksForm f(10, c.blockRows, c.blocks, c.blocks);
        const qint32 maxRow = f.area->MaxRow();
        ASSERT_TRUE(f.form.DelRowInArear(*f.area, f.grid, c.deleted, 2, QString(), false));
        EXPECT_EQ(f.rowsOf(10, 16), c.rows);
        // The rows put in at the end carry column 1 of the former last block, although their cells
        // in column 4, beside the area, are empty.
        for (qint32 i = 0; i < c.copied.size(); ++i)
            EXPECT_EQ(f.grid.sheet()->text(1, 14 + i), c.copied.at(i)) << i;
        EXPECT_EQ(f.grid.sheet()->maxRows(), 30);
        // The area gives up one block of its extent even though the sheet keeps its 30 rows.
        EXPECT_EQ(f.area->MaxRow(), maxRow - c.blockRows);
        EXPECT_TRUE(f.units().isEmpty());
    }
}

TEST(UIGridBlocks, EmptyingAnAreaLeavesOneBlockAndRecordsNothing)
{
    BlocksForm growing(5, 1, 0, 4);
    // A change recorded beforehand must come through the emptying as it was, with no deletions
    // added beside it.
    growing.area->AddWorkZorRow("ID_XH=1", 6);
    growing.area->ClearArearRowsOnGrid(growing.form, growing.grid);
    EXPECT_EQ(growing.area->MaxRow(), growing.area->EndRow_);
    EXPECT_EQ(growing.rowsOf(5, 6), QStringList({"r5", "r9"}));
    // Blocks at rows 5 to 8 shrink to the one at row 5, so three rows go: 30 - 3 = 27.
    EXPECT_EQ(growing.grid.sheet()->maxRows(), 27);
    EXPECT_EQ(growing.grid.sheet()->text(1, 5), "");
    EXPECT_EQ(growing.units(), QStringList({"ID_XH=1:6"}));

    BlocksForm fixed(5, 1, 5, 3);
    // Three of five blocks are in use, rows 5 to 7. Row 8 belongs to the fourth, which isn't in
    // use, so its text has to stay.
    fixed.grid.sheet()->setText(1, 8, "v8");
    fixed.area->ClearArearRowsOnGrid(fixed.form, fixed.grid);
    EXPECT_EQ(fixed.area->GetRowTimes(), 1);
    EXPECT_EQ(fixed.rowsOf(5, 8), QStringList({"r5", "r6", "r7", "r8"}));
    EXPECT_EQ(fixed.grid.sheet()->maxRows(), 30);
    for (qint32 row : {5, 6, 7})
        EXPECT_EQ(fixed.grid.sheet()->text(1, row), "") << row;
    EXPECT_EQ(fixed.grid.sheet()->text(1, 8), "v8");

    // The unused form member does the same.
    BlocksForm unused(5, 1, 0, 3);
    EXPECT_EQ(unused.form.ClearAreasVDB(*unused.area, unused.grid), 0);
    EXPECT_EQ(unused.area->MaxRow(), 5);
    EXPECT_EQ(unused.rowsOf(5, 6), QStringList({"r5", "r8"}));
}

TEST(UIGridBlocks, ABlocksCellsAreShiftedCopiesOfTheTemplate)
{
    BlocksForm f(5, 1, 0, 3);
    const TFieldUIProS &cells = *f.form.CellDBPros();
    const struct
    {
        qint32 pinRow;
        qint32 callersRow; // the variable afterwards
        qint32 cellRow;    // the copies' row
    } cases[] = {{-1, 5, 5}, {0, 5, 5}, {7, 7, 7}};
    // A row of -1 or 0 stands for the area's first row and is written back to the caller's
    // variable as 5. A positive row is used as given.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pinRow);
        qint32 pinRow = c.pinRow;
        const auto copies = f.area->GetMyCellsProInRow(cells, pinRow);
        EXPECT_EQ(pinRow, c.callersRow);
        // Two of the three cells are copied, since the one in row 2 is outside the area.
        ASSERT_EQ(copies->Count(), 2);
        EXPECT_EQ(copies->Item(1)->Row_, c.cellRow);
        EXPECT_EQ(copies->Item(1)->FieldName_, "R2.MC");
        // The copies are objects of their own, so moving them to another row doesn't shift the
        // template.
        EXPECT_NE(copies->Item(1), cells.Item(1));
    }
    // The last of the three one-row blocks starts at 5 + 2 = 7.
    EXPECT_EQ(f.area->CheckLastPos(cells)->Item(2)->Row_, 7);
    const auto own = f.area->GetMyCellsPro(cells);
    ASSERT_EQ(own->Count(), 2);
    // Unlike the shifted copies, this list holds the form's own cell objects, so a change made
    // through it changes the design.
    EXPECT_EQ(own->Item(1), cells.Item(1));
    // The form's own list never takes the copies.
    EXPECT_EQ(cells.Count(), 3);
    EXPECT_EQ(cells.Item(1)->Row_, 5);
}

TEST(UIGridBlocks, ANewBlocksDefaultsComeFromTheHost)
{
    BlocksForm f(5, 1, 0, 3);
    auto defaults = std::make_shared<DefuleValue_Cls>();
    // Each entry is target=source, parted by semicolons. R2.BZ has no cell in the form but takes
    // part all the same.
    defaults->InitByStr("R2.MC=输入.....甲;R2.SL=R1.SL;R2.BZ=输入.....乙");
    f.area->setNewDefValue(defaults);
    BlocksFakeHost host;
    EXPECT_TRUE(f.area->SetAreaDefuleToGrid(f.form, f.grid, &host, 7, "New4", false, true));
    spread::SheetModel &sheet = *f.grid.sheet();
    // The host is asked once per entry, in the order of the text, each time with the flag for a
    // new record.
    EXPECT_EQ(host.asked, QStringList({"输入.....甲|new", "R1.SL|new", "输入.....乙|new"}));
    EXPECT_EQ(sheet.text(1, 7), "甲");
    EXPECT_EQ(sheet.text(2, 7), "host:R1.SL");
    // The tag carries the mark New4, which ties the sheet cell to the unit recorded for the same
    // row.
    EXPECT_EQ(sheet.tag(1, 7), "#ResetBookMark_:New4#FieldFullName_:R2.MC#CellPro_:F1");
    // Only row 7 is filled. The template row keeps its text and gets no tag.
    EXPECT_EQ(sheet.text(1, 5), "v5");
    EXPECT_EQ(sheet.tag(1, 5), "");
    const auto unit = f.area->WorkZor()->SubUnits()->Item("New4");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->WorkState, WorkUnit_Cls::StateNew);
    // A default without a cell is still recorded, under its full name R2.BZ.
    EXPECT_EQ(unit->SubUnits()->Item("R2.BZ")->GetLastValue().toString(), "乙");
    // The values are read again each time.
    for (const std::shared_ptr<Correspond_Cls> &pair : *defaults->ValuesEt)
        EXPECT_TRUE(pair->Value.isEmpty());

    // Without a host every value stays empty; without a mark nothing is recorded.
    BlocksForm g(5, 1, 0, 1);
    g.area->setNewDefValue(defaults);
    // Row 0 again means the area's first row, so the v5 there is overwritten with an empty text.
    EXPECT_TRUE(g.area->SetAreaDefuleToGrid(g.form, g.grid, nullptr, 0, QString(), false, false));
    EXPECT_EQ(g.grid.sheet()->text(1, 5), "");
    EXPECT_EQ(g.area->WorkZor()->SubUnits()->Count(), 0);
}

} // namespace

#include "UIGridBlocksTest.moc"
