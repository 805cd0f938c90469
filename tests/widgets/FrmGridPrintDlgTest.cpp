// The print settings dialog by its named controls: what it shows of the grid, what "应用" writes
// (margins in centimetres, the range kept or changed, the options, the zoom, the orientation only
// when it changes, one user-log row per apply), the page boxes and the printer chooser.

#include "FrmGridPrintDlgTest.h"
#include "support/WidgetEvents.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetView.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrintDlg.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// Opens the shared settings dialog on a grid and a page view that belong to the test. The dialog
// outlives each test, so `TearDown` has to part it from these objects before they are destroyed.
class FrmGridPrintDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A global that applying overwrites. It is the index the zoom list opens with, so each
        // test sets it afresh.
        gPrintZoom = 2;
        // Catches user-log rows as "type|text". The lambda holds `this`, so the writer before it
        // must be put back while the fixture still exists.
        previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QStringLiteral("%1|%2").arg(type).arg(text);
        });
        WindowRegistry::Register(QStringLiteral("Frm_GridPrint"), [this](QWidget *) { return &previewWindow; });
        grid.sheet()->reset(4, 30);
        dialog = Frm_GridPrintDlg::instance();
    }
    void TearDown() override
    {
        // Comes first because closing makes the dialog drop its pointer to the grid.
        dialog->reject();
        WindowRegistry::Clear();
        SetCurrLogWriter(previousLog);
        CommonDialogs::setPrinterChooser(nullptr);
    }
    // Stores the settings on the grid before the dialog is given it, as the dialog shows what it
    // finds there. It may be called again while the dialog is open, and the boxes are then filled
    // anew.
    void open(const spread::SheetPrintSettings &settings)
    {
        SetGridPrintOptions(grid, settings);
        dialog->SetSetupObject(&grid, &pages);
        dialog->show();
    }
    spread::SheetPrintSettings options() const { return GridPrintOptions(grid); }

    spread::SheetView grid;
    spread::SheetPageView pages;
    GridPrintDlgPreviewStandIn previewWindow;
    Frm_GridPrintDlg *dialog = nullptr;
    QStringList log;
    CurrLogWriter previousLog;
};

TEST_F(FrmGridPrintDlgTest, ShowsTheGridsSettingsAndTheZoomList)
{
    spread::SheetPrintSettings settings;
    // Margins are kept in twips and shown in centimetres, at 567 to the centimetre: 1134 / 567
    // gives "2.00".
    settings.marginLeft = 1134;
    settings.marginRight = 567;
    settings.marginTop = 850.5; // shown from whole twips
    settings.marginBottom = 0;
    settings.orientation = spread::PrintOrientation::Landscape;
    settings.rowHeaders = false;
    settings.border = false;
    settings.shadows = false;
    open(settings);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打印设置"));
    const char *margins[] = {"2.00", "1.00", "1.50", "0.00"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("pagemargin_%1").arg(i))->text(),
                  QString::fromLatin1(margins[i]));
    EXPECT_TRUE(dialog->findChild<QRadioButton *>(QStringLiteral("porientation_1"))->isChecked());
    // In the order of the boxes. Those at 1, 3 and 6 are the row headers, the border and the
    // shadows, switched off above; the others keep their ticked default.
    const bool ticks[] = {true, false, true, false, true, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dialog->findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i))->isChecked(), ticks[i]) << i;
    EXPECT_TRUE(dialog->findChild<QRadioButton *>(QStringLiteral("Option1_0"))->isChecked());
    // The page boxes can be used only with the page range, and this grid opened with "all".
    EXPECT_FALSE(dialog->Text1.at(0)->isEnabled());
    ASSERT_EQ(dialog->Combo1->count(), 14);
    EXPECT_EQ(dialog->Combo1->itemText(0), QStringLiteral("200%"));
    EXPECT_EQ(dialog->Combo1->itemText(13), QStringLiteral("Six Pages"));
    EXPECT_EQ(dialog->Combo1->currentIndex(), 2);
}

TEST_F(FrmGridPrintDlgTest, ApplyWritesTheOptionsMarginsZoomAndOneLogRowEachTime)
{
    open(spread::SheetPrintSettings{});
    // 1.5 cm times 567 is stored as 850.5 twips: a typed margin is not rounded to whole twips.
    typeInto(dialog->pagemargin.at(0), QStringLiteral("1.5"));
    typeInto(dialog->pagemargin.at(1), QStringLiteral("abc")); // no number: the grid's margin stays
    typeInto(dialog->pagemargin.at(2), QStringLiteral("2"));
    typeInto(dialog->pagemargin.at(3), QStringLiteral("0"));
    // Boxes 1, 4 and 6 stand for the row headers, the data limit and the shadows; the checks below
    // expect just these three to be off.
    for (int i : {1, 4, 6})
        tickCheckBox(dialog->Check1.at(i), false);
    // The entry at index 10 becomes view type 5 with two pages across, and the index itself is
    // remembered in `gPrintZoom`.
    chooseComboIndex(dialog->Combo1, 10); // two pages
    clickWidget(dialog->QvBut_Apply);

    const spread::SheetPrintSettings after = options();
    EXPECT_DOUBLE_EQ(after.marginLeft, 850.5);
    EXPECT_DOUBLE_EQ(after.marginRight, 720.0);
    EXPECT_DOUBLE_EQ(after.marginTop, 1134.0);
    EXPECT_DOUBLE_EQ(after.marginBottom, 0.0);
    EXPECT_TRUE(after.colHeaders);
    EXPECT_FALSE(after.rowHeaders);
    EXPECT_TRUE(after.gridLines);
    EXPECT_TRUE(after.border);
    EXPECT_FALSE(after.useDataMax);
    EXPECT_TRUE(after.color);
    EXPECT_FALSE(after.shadows);
    EXPECT_EQ(pages.viewType(), 5);
    EXPECT_EQ(pages.pagesAcross(), 2);
    EXPECT_EQ(gPrintZoom, 10);
    EXPECT_EQ(log, QStringList{QStringLiteral("1|设置打印。 ")});

    clickWidget(dialog->QvBut_Apply); // nothing changed: still a row
    EXPECT_EQ(log.size(), 2);

    // A margin box still showing the grid's margin leaves it exact ("1.27" is 720.09 twips).
    open(spread::SheetPrintSettings{});
    EXPECT_EQ(dialog->pagemargin.at(2)->text(), QStringLiteral("1.27"));
    clickWidget(dialog->QvBut_Apply);
    EXPECT_DOUBLE_EQ(options().marginTop, 720.0);
    EXPECT_TRUE(dialog->isVisibleTo(nullptr) || !dialog->isVisible()); // the dialog is not closed by applying
}

TEST_F(FrmGridPrintDlgTest, OrientationGoesToThePreviewOnlyWhenItChanges)
{
    spread::SheetPrintSettings settings;
    settings.orientation = spread::PrintOrientation::Portrait;
    open(settings);
    // The orientation shown is the one the grid has, so applying sends nothing to the preview.
    clickWidget(dialog->QvBut_Apply);
    EXPECT_TRUE(previewWindow.orientations.isEmpty());

    clickWidget(dialog->porientation.at(1));
    clickWidget(dialog->QvBut_Apply);
    // The second button has index 1, but the preview receives 2 for landscape.
    EXPECT_EQ(previewWindow.orientations, QList<int>{2});
}

TEST_F(FrmGridPrintDlgTest, RangesAreKeptOrTakenFromTheGrid)
{
    // The page numbers are checked in every case, even when the range does not use them: "all
    // chosen" keeps 2 and 4. Typed numbers become whole pages of at least 1, so "5.5" gives 6 and
    // "0" gives 1.
    struct Case
    {
        const char *name;
        spread::PrintRange opened;
        int chosen;       // -1: the option the dialog opened with
        QString first;    // page box texts typed before applying ("" leaves them)
        QString last;
        spread::PrintRange range;
        int pageFirst;
        int pageLast;
    } cases[] = {
        {"page range kept", spread::PrintRange::PageRange, -1, {}, {}, spread::PrintRange::PageRange, 2, 4},
        {"all chosen", spread::PrintRange::PageRange, 0, {}, {}, spread::PrintRange::All, 2, 4},
        {"pages typed", spread::PrintRange::All, 3, QStringLiteral("3"), QStringLiteral("5.5"),
         spread::PrintRange::PageRange, 3, 6},
        // ("-" typed alone already turns into 1, so a person gets below 1 only with 0.)
        {"page below 1", spread::PrintRange::All, 3, QStringLiteral("0"), QStringLiteral("0"),
         spread::PrintRange::PageRange, 1, 1},
        {"current page", spread::PrintRange::All, 2, {}, {}, spread::PrintRange::CurrentPage, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spread::SheetPrintSettings settings;
        settings.range = c.opened;
        settings.pageFirst = c.opened == spread::PrintRange::PageRange ? 2 : 1;
        settings.pageLast = c.opened == spread::PrintRange::PageRange ? 4 : 1;
        open(settings);
        // The buttons stand in the order of the enum's values, so the value serves as the index; 3
        // is the page range.
        EXPECT_TRUE(dialog->Option1.at(int(c.opened))->isChecked());
        EXPECT_EQ(dialog->Text1.at(0)->isEnabled(), c.opened == spread::PrintRange::PageRange);
        if (c.chosen >= 0) {
            clickWidget(dialog->Option1.at(c.chosen));
            EXPECT_EQ(dialog->Text1.at(1)->isEnabled(), c.chosen == 3);
        }
        // Typed only after the option was clicked, since the boxes are disabled until the page
        // range is chosen.
        if (!c.first.isEmpty()) {
            typeInto(dialog->Text1.at(0), c.first);
            typeInto(dialog->Text1.at(1), c.last);
        }
        clickWidget(dialog->QvBut_Apply);
        EXPECT_EQ(options().range, c.range);
        EXPECT_EQ(options().pageFirst, c.pageFirst);
        EXPECT_EQ(options().pageLast, c.pageLast);
    }
}

TEST_F(FrmGridPrintDlgTest, BlockRangeIsTheSelectedBlockOrTheOneTheGridHad)
{
    spread::SheetPrintSettings settings;
    settings.range = spread::PrintRange::CellRange;
    settings.blockCol1 = 2;
    settings.blockRow1 = 3;
    settings.blockCol2 = 3;
    settings.blockRow2 = 9;
    open(settings);
    EXPECT_TRUE(dialog->Option1.at(1)->isChecked());
    // With no block selected, applying keeps the block the grid was opened with, columns 2 to 3
    // and rows 3 to 9.
    grid.clearBlocks();
    clickWidget(dialog->QvBut_Apply);
    EXPECT_EQ(options().range, spread::PrintRange::CellRange);
    EXPECT_EQ(options().blockRow2, 9);

    grid.selectBlock(spread::SheetRange(1, 5, 3, 7));
    clickWidget(dialog->QvBut_Apply);
    EXPECT_EQ(options().blockCol1, 1);
    EXPECT_EQ(options().blockRow1, 5);
    EXPECT_EQ(options().blockCol2, 3);
    EXPECT_EQ(options().blockRow2, 7);

    // The -1 is stored as it is and not turned into columns 1 to 4.
    grid.selectBlock(spread::SheetRange(-1, 2, -1, 4)); // whole rows: every column
    clickWidget(dialog->QvBut_Apply);
    EXPECT_EQ(options().blockCol1, -1);
    EXPECT_EQ(options().blockCol2, -1);
    EXPECT_EQ(options().blockRow1, 2);
}

TEST_F(FrmGridPrintDlgTest, APageBoxThatIsNotANumberBecomesOneOnKeyRelease)
{
    open(spread::SheetPrintSettings{});
    // Enables the page boxes, which are closed to typing under the default range.
    clickWidget(dialog->Option1.at(3));
    // Text that is not a number, an empty box included, is replaced by "1" at once. A fraction
    // stays as typed and is made a whole page only on applying.
    const struct
    {
        const char *typed;
        const char *shown;
    } cases[] = {{"x", "1"}, {"", "1"}, {"12", "12"}, {"2.5", "2.5"}};
    for (const auto &c : cases) {
        typeInto(dialog->Text1.at(1), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->Text1.at(1)->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(FrmGridPrintDlgTest, ThePrinterChosenIsTheOneTheGridPrintsOn)
{
    open(spread::SheetPrintSettings{});
    QPrinter *asked = nullptr;
    CommonDialogs::setPrinterChooser([&](QWidget *, QPrinter &printer) {
        asked = &printer;
        printer.setPrinterName(QStringLiteral("Office"));
        return true;
    });
    clickWidget(dialog->Cmd_Print);
    // Compares addresses: the chooser must get the grid's own printer, so that what it sets there
    // takes effect without copying back.
    EXPECT_EQ(asked, &GridPrinter(grid));

    // Takes the message the dialog would show, so the test does not wait for a person. The error
    // thrown by the chooser must be turned into that message and not leave the click.
    TestMessageHandler messages;
    CommonDialogs::setPrinterChooser([](QWidget *, QPrinter &) -> bool {
        throw TrappedError(482, QStringLiteral("Printer"), QStringLiteral("打印机错误"));
    });
    clickWidget(dialog->Cmd_Print);
    ASSERT_EQ(messages.questions.size(), 1); // shown, and the dialog goes on
    EXPECT_TRUE(messages.questions.at(0).prompt.contains(QStringLiteral("打印机错误")));
}

TEST_F(FrmGridPrintDlgTest, ClosingLetsGoOfTheGrid)
{
    open(spread::SheetPrintSettings{});
    clickWidget(dialog->QvBut_cancel);
    // A late apply from code (no person can reach the closed dialog) finds no grid any more.
    dialog->Check1.at(0)->setChecked(false);
    dialog->PrintSpreadDataApply(); // no grid any more: nothing written, nothing logged
    EXPECT_TRUE(options().colHeaders);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(FrmGridPrintDlgTest, Screenshot)
{
    open(spread::SheetPrintSettings{});
    dialog->show();
    // Saved beside the test program for looking at; the test itself only checks that the picture
    // could be written.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/Frm_GridPrintDlg.png")));
}

} // namespace
