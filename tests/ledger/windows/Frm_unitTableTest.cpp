// The ledger combining window: the first ledger's columns across the grid, nothing for an empty
// catalogue, the grid widened for a wide ledger.

#include "ledger/windows/Frm_unitTable.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Each test starts with an empty user catalogue in gDBBase, adds ledgers through addLedger and
// then reads what a click on QvBut_New puts into the window's grid. Sheet cells are addressed as
// column, then row, both from 1.
class UnitTableWindowTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it is
        // checked here before gDBBase is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The empty-catalogue test depends on finding no ledger here, so the catalogue is made
        // anew for each test.
        gDBBase->UserTable = std::make_shared<TTables_cls>();
    }

    // A ledger in the user catalogue with the given columns (name, caption, type code).
    std::shared_ptr<TTable_Cls> addLedger(const QString &name, const QList<std::tuple<QString, QString, qint16>> &columns)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        for (const auto &[column, caption, type] : columns)
            table->Fields_().Add(column, caption, type, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        return gDBBase->UserTable->AddItem(table);
    }

    spread::SheetModel &sheet(Frm_unitTable &window) { return *window.fpSpre_View->sheet(); }
};

TEST_P(UnitTableWindowTest, NewLaysTheFirstLedgersColumnsAcross)
{
    addLedger("USE1", {{"ID", "编号", -6}, {"MC", "名称", -2}, {"JE", "金额", -1}, {"BAD", "损坏", 99}});
    addLedger("USE2", {{"DM", "代码", -2}});
    Frm_unitTable window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "组合台帐");
    const QStringList captions = {window.QvBut_New->Caption(), window.QvBut_Edit->Caption(),
                                  window.QvBut_Del->Caption(), window.QvBut_Save->Caption()};
    EXPECT_EQ(captions, (QStringList{"新建组合", "编辑组合", "删除组合", "保存组合"}));

    for (int click = 0; click < 2; ++click) { // a second click writes the same over the same cells
        clickWidget(window.QvBut_New);
        const struct
        {
            int col;
            const char *caption, *tag;
            const char *typeName;
        } expected[] = {{2, "编号", "ID", "自动编号"}, {3, "名称", "MC", "文本"}, {4, "金额", "JE", "双精度"},
                        {5, "损坏", "BAD", ""}}; // an unknown type code: no name, and no failure
        // Column n of the ledger lands in grid column n + 1, so ID, the first, is expected in
        // column 2. Row 3 holds the caption as text and the column name as tag, row 4 the name of
        // the type.
        for (const auto &e : expected) {
            SCOPED_TRACE(e.col);
            EXPECT_EQ(sheet(window).text(e.col, 3), QString::fromUtf8(e.caption));
            EXPECT_EQ(sheet(window).tag(e.col, 3), QString::fromUtf8(e.tag));
            EXPECT_EQ(sheet(window).text(e.col, 4), QString::fromUtf8(e.typeName));
        }
        for (int row = 1; row <= 4; ++row)
            EXPECT_TRUE(sheet(window).text(1, row).isEmpty());
        for (int col = 1; col <= 6; ++col)
            EXPECT_TRUE(sheet(window).text(col, 1).isEmpty() && sheet(window).text(col, 2).isEmpty());
        // Four ledger columns end at grid column 5. Column 6 would be filled if the second ledger,
        // USE2, were laid out after the first.
        EXPECT_TRUE(sheet(window).text(6, 3).isEmpty() && sheet(window).tag(6, 3).isEmpty());
    }

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QPixmap::save does not create folders, so the path is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/Frm_unitTable.png")));
    window.close();
}

TEST_P(UnitTableWindowTest, AnEmptyCatalogueShowsNothingAndAWideLedgerWidensTheGrid)
{
    Frm_unitTable window;
    window.show();
    clickWidget(window.QvBut_New);
    for (int col = 1; col <= 3; ++col)
        EXPECT_TRUE(sheet(window).text(col, 3).isEmpty());

    // Taken from the grid's present width, so that the ledger is too wide whatever the default is:
    // a grid of 10 columns gets a ledger of 15 and must grow to 16, because column 1 stays free.
    const int wide = sheet(window).maxCols() + 5;
    QList<std::tuple<QString, QString, qint16>> columns;
    for (int i = 1; i <= wide; ++i)
        columns.append({QStringLiteral("C%1").arg(i), QStringLiteral("栏目%1").arg(i), qint16(-2)});
    addLedger("WIDE", columns);
    clickWidget(window.QvBut_New);
    EXPECT_EQ(sheet(window).maxCols(), wide + 1);
    EXPECT_EQ(sheet(window).tag(wide + 1, 3), QStringLiteral("C%1").arg(wide));
    window.close();
}

KORVANE_INSTANTIATE_ON_SQLITE(UnitTableWindowTest);

} // namespace
