// The value that the pop-up input list hands back into the active cell of the record window.

#include "RecordWindowTest.h"

#include "FrmGridTestAccess.h"
#include "platform/ado/Field.h"

namespace {

class ValueReturnTest : public RecordWindowTest
{
};

TEST_P(ValueReturnTest, TheChosenValueReachesTheActiveCellAndItsField)
{
    insertRows(3);
    Frm_Grid *window = openLedger();
    spread::SheetView *grid = window->fpSpd_Grid;
    spread::SheetModel *sheet = grid->sheet();
    const int name = colOf(window, "MC");
    const int date = colOf(window, "RQ");
    ASSERT_GT(name, 0);
    ASSERT_GT(date, 0);
    sheet->setCellType(spread::SheetRange(date, 1, date, sheet->maxRows()), spread::CellType::Date);
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;

    const struct
    {
        const char *what;
        int col;
        QVariant chosen;
        QString cell;  // the cell's text afterwards
        QString field; // the field's value afterwards, as text
    } cases[] = {
        {"a text", name, "螺母", "螺母", "螺母"},
        {"a date for a date cell", date, QDate(2026, 3, 9), "2026-03-09", "2026-03-09"},
        {"a text that is no date", date, "下周", "2026-03-09", "2026-03-09"},
    };
    grid->setActiveCell(name, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        grid->setActiveCell(c.col, 2);
        EXPECT_FALSE(window->BackFocus(c.chosen).isValid());
        EXPECT_EQ(sheet->text(c.col, 2), c.cell);
        const QVariant stored = data->Field(sheet->colDataField(c.col)).Value();
        EXPECT_EQ(stored.typeId() == QMetaType::QDateTime ? stored.toDateTime().toString("yyyy-MM-dd")
                                                          : stored.toString(),
                  c.field);
    }

    // The value the cell already held is not written again.
    FrmGridTestAccess::activeCellOldValue(window) = "不变";
    grid->setActiveCell(name, 3);
    const QString before = sheet->text(name, 3);
    window->BackFocus("不变");
    EXPECT_EQ(sheet->text(name, 3), before);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(ValueReturnTest);
