// A record window open on the ledger shows what a form entry window saved at once, on both engines:
// the value typed into the form is in the database and in the window's grid, the window stays on
// the record the person was on, and a change typed into the window and not saved yet stays typed.

#include "forms/entry/FormEntryTest.h"
#include "records/grid/RecordWindowClicks.h"
#include "records/grid/RecordingUser.h"

#include "platform/ado/Recordset.h"
#include "query/FunForm_cls.h"

#include <QScopeGuard>

namespace {

class FormSaveShownTest : public FormEntryTest
{
protected:
    FormSaveShownTest() { typedColumns = true; }

    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The record window reads its virtual classification fields at its load.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysVMField());
        storeForm();
        storeCell(3, 3, keys[0] + ".SL");
    }

    static int colOf(Frm_Grid *window, const QString &field)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            if (sheet->colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << "no column " << field.toStdString();
        return -1;
    }

    // The grid row showing the record of that name.
    static int rowOf(Frm_Grid *window, const QString &name)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int col = colOf(window, "MC");
        for (int row = 1; row <= sheet->maxRows(); ++row)
            if (sheet->text(col, row) == name)
                return row;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }

    double storedQuantity(const QString &name)
    {
        return scalar("SELECT SL FROM USE1 WHERE MC = '" + name + "'").toDouble();
    }
};

TEST_P(FormSaveShownTest, AValueSavedInAFormShowsAtOnceInTheOpenRecordWindow)
{
    RecordingUser editor(false, 14);
    gCurrUser = &editor;
    const auto signOut = qScopeGuard([this] { gCurrUser = &user; });
    const struct
    {
        const char *name;
        const char *typedInWindow; // typed into p2's 数量 in the window and not saved; null: nothing
    } cases[] = {
        {"nothing typed in the record window", nullptr},
        {"a change typed in the record window stays", "50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM USE1");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('p1', 62)");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('p2', 5)");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('p3', 9)");
        auto window = std::make_unique<Frm_Grid>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        RecordWindowClicks::openLedger(window.get(), "USE1", false);
        spread::SheetView *grid = window->fpSpd_Grid;
        const int quantity = colOf(window.get(), "SL");
        ASSERT_EQ(grid->sheet()->text(quantity, rowOf(window.get(), "p1")), "62.00");
        if (c.typedInWindow) {
            ASSERT_TRUE(clickWidget(window->QvBut_Edit));
            ASSERT_TRUE(typeIntoCell(grid, rowOf(window.get(), "p2") - 1, quantity - 1, c.typedInWindow));
        }
        const int placed = rowOf(window.get(), "p1");
        ASSERT_TRUE(RecordWindowClicks::clickGridCell(window.get(), quantity, placed));

        GridDataEditStandIn *form = openForm("USE1.MC='p1'", 14);
        form->Form_Activate();
        ASSERT_TRUE(typeIntoCell(form->fpSpdGrid, 3 - 1, 3 - 1, "77"));
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        ASSERT_TRUE(closeWindow(form));
        EXPECT_EQ(storedQuantity("p1"), 77);
        // The window shows it once the saving code has returned to the event loop.
        QCoreApplication::processEvents();

        EXPECT_EQ(grid->sheet()->text(quantity, rowOf(window.get(), "p1")), "77.00");
        EXPECT_EQ(grid->activeRow(), placed) << "the window stays on the record";
        ASSERT_TRUE(grid->showRowRecord(grid->activeRow()));
        EXPECT_EQ(window->FormConfig()->DataSet->Field("MC").Value().toString(), "p1");
        const QString p2 = QString::fromUtf8(c.typedInWindow ? c.typedInWindow : "5") + QStringLiteral(".00");
        EXPECT_EQ(grid->sheet()->text(quantity, rowOf(window.get(), "p2")), p2);
        EXPECT_EQ(storedQuantity("p2"), 5) << "nothing typed in the window was saved";
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(FormSaveShownTest);
