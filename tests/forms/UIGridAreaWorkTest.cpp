// An area's change collector: row units born new or changed by their mark, the state of a deleted
// block, marks for new blocks, dropping every change; and how far growing areas push the rows below.

#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"

#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "script/WorkNode_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Checks how edits to the rows of an area are gathered until a save, and how areas that have grown
// shift what lies below them. Each edit names its row by a mark, and the area's collector keeps
// one unit per mark, with the changed fields as units beneath it. The mark and the order of
// inserting, editing and deleting together settle the state a unit ends in. The later tests put
// several areas into a form, or run a list of cell defaults against a sheet, and then read back
// positions, texts and recorded units.
std::shared_ptr<UIGridArea> workAreaOf(qint32 starRow, qint32 endRow, qint32 maxRow, qint16 fixedBlocks = 0)
{
    auto area = std::make_shared<UIGridArea>();
    area->StarRow_ = starRow;
    area->StarCol_ = 1;
    area->EndRow_ = endRow;
    area->EndCol_ = 4;
    area->setMaxRow(maxRow);
    // Zero fixed blocks means a growing area, whose extent follows the largest row. A positive
    // count limits it to that many blocks.
    area->StaticModeRow = fixedBlocks;
    return area;
}

TEST(UIGridAreaWork, AMarksFirstChangeDecidesItsUnitsState)
{
    const struct
    {
        const char *mark;
        qint32 state;
    } cases[] = {
        {"ID=New9999", WorkUnit_Cls::StateNew},
        {"New3", WorkUnit_Cls::StateNew},
        {"ID_XH=new1", WorkUnit_Cls::StateNew}, // case is ignored
        {"ID=12", WorkUnit_Cls::StateChanged},
        {"BH='x''y'", WorkUnit_Cls::StateChanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mark);
        const auto area = workAreaOf(3, 3, 3);
        // Apart from the mark, these arguments are the same in each case, so the difference in
        // state can come only from the mark.
        ASSERT_TRUE(area->AddWorkZorValue(c.mark, "R1.MC", "a", 6, 1, "old", QString()));
        ASSERT_TRUE(area->AddWorkZorValue(c.mark, "R1.MC", "b", 6, 1, "a", QString()));
        const std::shared_ptr<WorkUnit_Cls> unit = area->WorkZor()->SubUnits()->Item(QString::fromUtf8(c.mark));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->WorkState, c.state);
        // The row unit points back to its area by key, here K3134.
        EXPECT_EQ(unit->FatherKey, area->GetKey());
        EXPECT_EQ(unit->NodeKey, QString::fromUtf8(c.mark));
        EXPECT_EQ(unit->IndexKey, QString::fromUtf8(c.mark));
        EXPECT_EQ(unit->WorkType, WorkUnit_Cls::TypeRow);
        const std::shared_ptr<WorkUnit_Cls> field = unit->SubUnits()->Item("R1.MC");
        ASSERT_NE(field, nullptr);
        // The second edit is merged into the same field unit: the first value stays at what was
        // there before any edit, "old", and only the last value moves on from "a" to "b".
        EXPECT_EQ(field->GetFirstValue().toString(), "old");
        EXPECT_EQ(field->GetLastValue().toString(), "b");
    }
}

TEST(UIGridAreaWork, MarkingRowsByInsertAndDelete)
{
    const struct
    {
        const char *what;
        QList<qint32> marks; // the states recorded in order
        bool edited;         // a value recorded after the first mark
        // Deleting a block that was inserted since the last save leaves state none, as there is
        // nothing stored to remove. A stored block ends as deleted even if it was edited first.
        qint32 state;
    } cases[] = {
        {"an inserted block deleted before a save", {5, 7}, false, WorkUnit_Cls::StateNone},
        {"an edited inserted block deleted", {5, 7}, true, WorkUnit_Cls::StateNone},
        {"an edited stored block deleted", {6, 7}, true, WorkUnit_Cls::StateDelete},
        {"a stored block deleted", {7}, false, WorkUnit_Cls::StateDelete},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto area = workAreaOf(3, 3, 3);
        // The mark has to match the first state: New2 for an inserted block, ID=4 for a stored
        // one.
        const QString mark = c.marks.first() == 5 ? QStringLiteral("New2") : QStringLiteral("ID=4");
        for (int i = 0; i < c.marks.size(); ++i) {
            EXPECT_TRUE(area->AddWorkZorRow(mark, c.marks.at(i)));
            // The edit falls between the first and the second state, so the deletion has to
            // override an edit that is already recorded.
            if (i == 0 && c.edited) {
                EXPECT_TRUE(area->AddWorkZorValue(mark, "R1.MC", "x", 6, 1, QVariant(), QString()));
            }
        }
        // The states land in one unit per mark, and an insert undone by a delete keeps its unit
        // with state none instead of being taken out.
        EXPECT_EQ(area->WorkZor()->SubUnits()->Count(), 1);
        EXPECT_EQ(area->WorkZor()->SubUnits()->Item(mark)->WorkState, c.state);
    }
}

TEST(UIGridAreaWork, NewBlockMarksCountBlocksAndSkipPendingOnes)
{
    const auto area = workAreaOf(3, 3, 5); // three one-row blocks
    // The number is the count of blocks now shown, (5 - 3 + 1) / 1 = 3, so a block just added is
    // already counted when its mark is asked for.
    EXPECT_EQ(area->GetRowMarkInLast(), "New3");
    // A block was deleted and another inserted: New3 is still pending, so the next mark moves on.
    area->AddWorkZorRow("New3", WorkUnit_Cls::StateNew);
    area->AddWorkZorRow("New4", WorkUnit_Cls::StateNew);
    EXPECT_EQ(area->GetRowMarkInLast(), "New5");
}

TEST(UIGridAreaWork, DroppingEveryChangeEmptiesTheCollector)
{
    const auto area = workAreaOf(3, 3, 3);
    // Several units of both kinds are needed, because a loop that steps forward by position while
    // the list shrinks would leave some of them behind.
    for (const char *mark : {"New1", "New2", "ID=1", "ID=2", "ID=3"})
        area->AddWorkZorValue(mark, "R1.MC", "v", 6, 1, QVariant(), QString());
    ASSERT_EQ(area->WorkZor()->SubUnits()->Count(), 5);
    area->ClearEachWork();
    EXPECT_EQ(area->WorkZor()->SubUnits()->Count(), 0);
    area->ClearEachWork(); // an empty collector stays empty
    EXPECT_EQ(area->WorkZor()->SubUnits()->Count(), 0);
}

TEST(UIGridAreaWork, GrowingAreasPushTheRowsBelowThem)
{
    UIGrid_Cls form;
    // Rows 3 to 8 are shown for a design of rows 3 to 4, so the growth is 8 - 4 = 4.
    form.AddDBArea(workAreaOf(3, 4, 8));        // two-row blocks shown three times: grown by 4
    form.AddDBArea(workAreaOf(12, 12, 14, 3));  // three fixed blocks: never moves anything
    form.AddDBArea(workAreaOf(20, 20, 20));     // one block: grown by 0
    const struct
    {
        qint32 row;
        qint32 moved;
    } cases[] = {{1, 0}, {3, 0}, {4, 4}, {11, 4}, {13, 4}, {21, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(form.GetBeMoveRowByAreas(c.row), c.moved) << c.row;
    }

    UIGrid_Cls fixedOnly;
    // Its extent reaches row 6, four rows past its design, and still adds nothing.
    fixedOnly.AddDBArea(workAreaOf(2, 2, 6, 3));
    EXPECT_EQ(fixedOnly.GetBeMoveRowByAreas(10), 0);

    // A cell of a grown block: the area that includes it, by its extent or by its fixed blocks.
    EXPECT_EQ(form.GetAreaByCell(8, 2), form.Areas().Item(1));
    EXPECT_EQ(form.GetAreaByCell(14, 2), form.Areas().Item(2));
    // Row 15 is the first below the three fixed blocks at 12 to 14, and column 5 in the next check
    // is the first past the areas' last column, 4.
    EXPECT_EQ(form.GetAreaByCell(15, 2), nullptr);
    EXPECT_EQ(form.GetAreaByCell(8, 5), nullptr);
    EXPECT_EQ(form.CheakCellInAreas(8, 4), form.Areas().Item(1));
    EXPECT_EQ(form.CheakCellInAreas(9, 2), nullptr);
}

TEST(UIGridAreaWork, DefaultsOfANewBlockAreWrittenAndRecorded)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const struct
    {
        const char *defValue;
        QString written; // empty: nothing written or recorded
    } cases[] = {
        {"[当天]", today},
        {"now", today},
        {" NoW ", " " + today + " "},
        {"at [当天]", "at [当天]"},
        {"固定", "固定"},
        {"", QString()},
    };
    spread::SheetView sheet;
    // The sheet needs row 4 and a column for each case before anything can be written to it.
    sheet.sheet()->setMaxRows(10);
    sheet.sheet()->setMaxCols(10);
    TFieldUIProS cells;
    qint32 col = 0;
    for (const auto &c : cases) {
        auto cell = std::make_shared<TFieldUIProper>();
        cell->SetProperByName(QStringLiteral("R4-C%1").arg(++col));
        cell->Row_ = 4;
        cell->Col_ = col;
        cell->FieldName_ = QStringLiteral("R1.F%1").arg(col);
        cell->DefValue = QString::fromUtf8(c.defValue);
        cells.AddItem(cell);
    }
    // The area ends at column 4, yet the default in column 5 is expected on the sheet and in the
    // unit as well: the cells passed in decide what is filled, not the area's columns.
    const auto area = workAreaOf(4, 4, 4);
    cells.SetCellDefToGrid(sheet, *area, "New1");
    const std::shared_ptr<WorkUnit_Cls> unit = area->WorkZor()->SubUnits()->Item("New1");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->WorkState, WorkUnit_Cls::StateNew);
    col = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defValue);
        ++col;
        // Sheet calls take the column first and then the row, the reverse of the form's cell
        // lookups.
        EXPECT_EQ(sheet.sheet()->text(col, 4), c.written);
        // The field is recorded without its table prefix: R1.F1 becomes F1.
        const QString key = QStringLiteral("F%1").arg(col);
        EXPECT_EQ(unit->HasItemKey(key), !c.written.isEmpty());
        if (!c.written.isEmpty()) {
            EXPECT_EQ(unit->SubUnits()->Item(key)->GetLastValue().toString(), c.written);
        }
    }
}

} // namespace
