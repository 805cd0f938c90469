// The batch change window docked under a record window, with a value, a formula and a prompt, and
// the formula frame open, saved as a picture.

#include "EditRowsTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>

namespace {

class EditRowsScreenshotTest : public EditRowsTest
{
};

TEST_P(EditRowsScreenshotTest, DockedUnderARecordWindow)
{
    insertRows(40);
    exec("UPDATE USE1 SET RQ = '2026-03-01 00:00:00'");
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    enterValue(edit, NameCol, 2, "六角螺栓");
    enterFormula(edit, CountCol, 2, {"[数量]", "ⅹ", "2"});
    composeFormula(edit, DateCol, 2, {"[日期]", "+", "1", "年"});
    ASSERT_TRUE(edit->FrA->isVisible());
    EXPECT_EQ(edit->Txt_account->toPlainText(), "[日期] + 1年");
    QCoreApplication::processEvents();

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(m_main->grab().save(folder + QStringLiteral("/Frm_EditRows.png")));
}

KORVANE_INSTANTIATE_ON_SQLITE(EditRowsScreenshotTest);

} // namespace
