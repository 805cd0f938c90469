// The ledger wizard as a person sees it at the size it opens at: every column that holds something
// lies inside the grid's visible area and its texts are read whole, at each step, the overview with
// many columns included.

#include "ledger/windows/Frm_Setup.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/windows/SheetCellInput.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScrollBar>

namespace {

class WizardFitTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLedgerDefinitionTables();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        messages = std::make_unique<TestMessageHandler>();
        MessageBoxService::clear();
        window = std::make_unique<Frm_Setup>();
        window->settSetUpMode(1);
        window->show();
    }

    void TearDown() override
    {
        if (window) {
            // What the test typed is dropped: 否 to the closing question.
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            window->close();
        }
        window.reset();
        MessageBoxService::clear();
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    spread::SheetView *grid() { return window->fpSpt_Input; }
    spread::SheetModel &sheet() { return *grid()->sheet(); }

    void next() { ASSERT_TRUE(clickWidget(window->QvBut_next)); }

    // The ledger's name typed into the name step, then in the columns step one row per caption
    // under the key row, the type cells left as they are.
    void fillColumns(const QString &ledger, const QStringList &captions)
    {
        ASSERT_TRUE(sheetinput::typeInCell(grid(), 2, 6, ledger));
        next();
        ASSERT_EQ(window->currentStep(), 2);
        int row = 6;
        for (const QString &caption : captions) {
            ASSERT_TRUE(sheetinput::typeInCell(grid(), 1, row, caption));
            ++row;
        }
    }

    // Where column `col` shows in the grid's viewport, in pixels: its left and right edges.
    std::pair<int, int> columnSpan(int col)
    {
        const int left = grid()->columnViewportPosition(col - 1);
        return {left, left + grid()->columnWidth(col - 1)};
    }

    // Where a text of the cell can be seen: from the cell's left edge to its right edge (a merged
    // cell's block) or, for a text aligned left in a grid that lets long texts run on, the right
    // edge of the empty cells after it; never past the grid's visible width.
    std::pair<int, int> textSpan(int col, int row)
    {
        const QModelIndex index = sheetinput::cellIndex(grid(), col, row);
        const QRect cell = grid()->visualRect(index); // a merged cell: its whole block
        int right = cell.left() + cell.width();
        const int last = col + grid()->columnSpan(row - 1, col - 1) - 1;
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (sheet().settings().overflow && !(align & (Qt::AlignRight | Qt::AlignHCenter))) {
            for (int next = last + 1; next <= sheet().maxCols() && sheet().text(next, row).isEmpty()
                                     && sheet().cellType(next, row) != spread::CellType::CheckBox;
                 ++next)
                right = columnSpan(next).second;
        }
        return {cell.left(), std::min(right, grid()->viewport()->width())};
    }

    // Fails for each column from `first` to `last` that is hidden or lies partly or wholly outside
    // the grid's viewport, and for each text in the rows `rows` of these columns that is not seen
    // whole (in the cell's font, with the two pixels the grid leaves on either side of a text).
    void expectShownWhole(int first, int last, const QList<int> &rows, const char *step)
    {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents(); // the view lays out what the step changed
        const int visible = grid()->viewport()->width();
        for (int col = first; col <= last; ++col) {
            SCOPED_TRACE("column " + std::to_string(col));
            ASSERT_FALSE(grid()->isColumnHidden(col - 1));
            const auto [left, right] = columnSpan(col);
            EXPECT_GE(left, 0);
            EXPECT_LE(right, visible);
            for (int row : rows) {
                const QString text = sheet().text(col, row);
                if (text.isEmpty())
                    continue;
                const auto [from, to] = textSpan(col, row);
                const int wanted = QFontMetrics(sheet().font(col, row)).horizontalAdvance(text) + 4;
                EXPECT_GE(to - from, wanted) << "row " << row << ": " << text.toStdString();
            }
        }
    }

    void screenshot(const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
    }

    std::unique_ptr<Frm_Setup> window;
    std::unique_ptr<TestMessageHandler> messages;
};

// Five columns: the overview shows all of them, each caption whole, and so does the result.
TEST_P(WizardFitTest, EveryStepShowsItsColumnsWholeAtTheOpeningSize)
{
    expectShownWhole(1, 3, {6, 7}, "name");
    screenshot("Frm_Setup-name");
    fillColumns("客户往来", {"客户名称", "联系电话", "开户银行", "详细地址"});
    ASSERT_TRUE(sheetinput::chooseInCell(grid(), 2, 7, gConst->GetDBtype_View(-5)));
    ASSERT_TRUE(sheetinput::tickCell(grid(), 3, 8, true));
    expectShownWhole(1, 4, {2, 3, 4, 5, 6, 7, 8, 9}, "columns");
    screenshot("Frm_Setup-columns");
    next();
    ASSERT_EQ(window->currentStep(), 3);
    ASSERT_EQ(sheet().text(5, 4), "详细地址");
    EXPECT_EQ(sheet().text(4, 6), "必需填写");
    expectShownWhole(1, 5, {2, 3, 4, 5, 6}, "overview");
    screenshot("Frm_Setup-overview");

    // Back and on again: the columns step is as it was, and so is the overview.
    ASSERT_TRUE(clickWidget(window->QvBut_Pro));
    ASSERT_EQ(window->currentStep(), 2);
    expectShownWhole(1, 4, {2, 3, 4, 5, 6, 7, 8, 9}, "columns again");
    next();
    expectShownWhole(1, 5, {2, 3, 4, 5, 6}, "overview again");

    next();
    ASSERT_EQ(window->currentStep(), 4);
    ASSERT_EQ(sheet().text(6, 5), "详细地址");
    expectShownWhole(1, 6, {1, 3, 4, 5, 6, 7}, "result");
    screenshot("Frm_Setup-result");
}

// More rows than the grid shows bring its scroll bar, which leaves the delete icons in sight; more
// columns than the overview can show side by side keep their captions whole, and the grid scrolls
// to them.
TEST_P(WizardFitTest, ManyColumnsStayReadable)
{
    QStringList captions;
    for (int i = 1; i <= 24; ++i)
        captions << QStringLiteral("客户联系电话%1").arg(i, 2, 10, QLatin1Char('0'));
    fillColumns("客户", captions);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid()->verticalScrollBar()->isVisible());
    expectShownWhole(1, 4, {28, 29, 30}, "columns");
    screenshot("Frm_Setup-many-columns");

    next();
    ASSERT_EQ(sheet().text(25, 4), captions.last());
    QCoreApplication::processEvents();
    const int visible = grid()->viewport()->width();
    EXPECT_TRUE(grid()->horizontalScrollBar()->isVisible());
    for (int col = 1; col <= 25; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        for (int row : {4, 5, 6}) {
            const QString text = sheet().text(col, row);
            if (!text.isEmpty()) {
                EXPECT_GE(grid()->columnWidth(col - 1),
                          QFontMetrics(sheet().font(col, row)).horizontalAdvance(text) + 4)
                    << text.toStdString();
            }
        }
    }
    // The overview is seen from its top left corner, though the list had been scrolled down.
    EXPECT_EQ(grid()->rowViewportPosition(0), 0);
    EXPECT_EQ(columnSpan(1).first, 0);
    EXPECT_LE(columnSpan(2).second, visible);
    screenshot("Frm_Setup-many-overview");
}

KORVANE_INSTANTIATE_ON_SQLITE(WizardFitTest);

} // namespace
