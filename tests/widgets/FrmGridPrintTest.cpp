// The print preview window by its named controls: the buttons built from the command tree, the zoom
// list, paging, the zoom switch, the orientation, printing to a PDF file through the grid's printer,
// and the print settings stored under the key when it closes (also on both database engines).

#include "widgets/Frm_GridPrint.h"
#include "support/FileDialogAnswers.h"
#include "support/WidgetEvents.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetView.h"
#include "support/ModalAnswer.h"
#include "support/PdfReadBack.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrintDlg.h"
#include "widgets/Frm_GridPrintSetup.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// Cells of 200 x 100 pixels: an A4 portrait page holds 3 columns and 10 rows of them.
void fillGridSheet(spread::SheetModel &m, int cols, int rows)
{
    // Resets first, so a test can fill the same sheet again with another size without cells of the
    // earlier filling remaining.
    m.reset(cols, rows);
    // Row heights are in points: 75 points are 100 pixels at 96 dpi. Row -1 stands for all rows,
    // and -1 does the same for the columns below.
    m.setRowHeight(-1, 75.0);
    m.setColWidth(-1, 24.8);
    // Column 0 and row 0 are the headings; they get their own small sizes after the general ones.
    m.setColWidth(0, 9.0);
    m.setRowHeight(0, 12.75);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            m.setText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
}

// Counts the page objects in the raw bytes of the PDF file. A file that cannot be opened gives -1,
// which no expected page count equals.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The \b keeps /Type /Pages, the node of the page tree, out of the count. Latin-1 turns each
    // byte into one character, so binary parts of the file do no harm to the search.
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

// Keeps the settings in memory under one joined name: tag "Header" and key "Orders" become
// "ALLHeaderOrders". The tests read the map directly to see what closing the window has stored.
class PreviewConfigStore : public AllUserConfigStore
{
public:
    QString GetAllUserConfig(const QString &key, const QString &tag) override
    {
        // A name that was never stored gives an empty string.
        return entries.value(QStringLiteral("ALL") + tag + key);
    }
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value) override
    {
        entries.insert(QStringLiteral("ALL") + tag + key, value);
        return true;
    }
    QMap<QString, QString> entries;
};

// The window comes from instance() and is used by one test after another, so SetUp and TearDown
// put back the state around it: the global zoom, the config store, the message requests and the
// paper. Page counts in the tests rest on A4 portrait with the cells of fillGridSheet; 7 columns
// by 25 rows make 3 x 3 = 9 pages.
class FrmGridPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The zoom is a global that outlives a test; 0 means that nothing has been chosen yet.
        gPrintZoom = 0;
        SetAllUserConfigStore(&store);
        MessageBoxService::clear();
        GridPrinter(grid).setPageSize(QPageSize(QPageSize::A4));
        GridPrinter(grid).setPageOrientation(QPageLayout::Portrait);
        window = Frm_GridPrint::instance();
    }
    void TearDown() override
    {
        // Closes before the store is taken away and before the grid is destroyed, because closing
        // writes the grid's settings to the store when there is a key.
        if (window->isVisible())
            window->ActionByID(107);
        // The store is a member of the fixture; the global pointer to it must not outlive it.
        SetAllUserConfigStore(nullptr);
        MessageBoxService::clear();
    }

    // Opens the preview on the grid as ShowGridPrint does, without waiting for it to close.
    void open(int cols, int rows, const QString &key = QString())
    {
        // The sheet is filled before the window receives the grid, so the preview counts the pages
        // of the finished sheet.
        fillGridSheet(*grid.sheet(), cols, rows);
        window->SetViewData(&grid, key);
        // A fixed size keeps the positions and the zoom results independent of earlier tests.
        window->resize(1000, 760);
        window->show();
    }
    QvButton *button(const char *key) const
    {
        // The short names stand for the command numbers that each button carries in its Tag
        // property as text; the buttons are found by that number, not by their position.
        static const QMap<QString, int> ids = {{"pPro", 106}, {"pNext", 105}, {"pZoom", 110},
                                               {"pSetup", 108}, {"pPrint", 109}, {"pClose", 107}};
        for (QvButton *b : window->QvBut_Option)
            if (b->property("Tag").toString() == QString::number(ids.value(QString::fromLatin1(key))))
                return b;
        // No button carries the number; the callers use the result without checking it.
        return nullptr;
    }
    void click(const char *key) { clickWidget(button(key)); }
    QString label() const { return window->Lab_Info->text(); }

    PreviewConfigStore store;
    spread::SheetView grid;
    Frm_GridPrint *window = nullptr;
};

TEST_F(FrmGridPrintTest, BuildsTheSixButtonsFromTheCommandTreeOnEveryOpening)
{
    open(3, 10);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const struct
    {
        const char *caption;
        int id;
    } expected[] = {{"前一页", 106}, {"下一页", 105}, {"放大", 110}, {"设置", 108}, {"打印", 109}, {"关闭", 107}};
    // The hidden template at index 0 and the six buttons made from it.
    ASSERT_EQ(window->QvBut_Option.size(), 7);
    EXPECT_FALSE(window->QvBut_Option.at(0)->isVisible()); // the template
    // Runs along the row in twips, with a gap of 10 before each button.
    int x = 10;
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        QvButton *b = window->QvBut_Option.at(i);
        EXPECT_EQ(b->Caption(), QString::fromUtf8(expected[i - 1].caption));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(expected[i - 1].caption));
        EXPECT_EQ(b->property("Tag").toString(), QString::number(expected[i - 1].id));
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->PictureNormal().isNull());
        // Twips to the nearest pixel. The first button stands at (10 + 7) / 15 = 1; if it is 60
        // pixels wide, x becomes 10 + 900 + 10 = 920 and the second stands at 927 / 15 = 61.
        EXPECT_EQ(b->x(), (x + 7) / 15);
        x += b->width() * 15 + 10;
    }
    const SysButtons::Ptr root = window->CommandTree->Item(QStringLiteral("PrintOption"));
    EXPECT_EQ(root->bCaption, QStringLiteral("打印操作"));
    EXPECT_EQ(root->bType, 11);
    EXPECT_EQ(window->Lab_Info->font().pointSize(), 12);
    EXPECT_EQ(window->Lab_Info->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    // The resize rules, in twips (15 to a pixel).
    const int width = window->width() * 15, height = window->height() * 15;
    // With a window 1000 pixels wide this is (15000 - 30 + 7) / 15 = 998, and the preview below
    // gets (15000 - 100 + 7) / 15 = 993.
    EXPECT_EQ(window->PicButtom->width(), (width - 30 + 7) / 15);
    EXPECT_EQ(window->Lab_Info->x(), window->PicButtom->width() - window->Lab_Info->width() - 13);
    EXPECT_EQ(window->fpSpPreview->y(), window->PicButtom->y() + window->PicButtom->height());
    EXPECT_EQ(window->fpSpPreview->width(), (width - 100 + 7) / 15);
    // The button bar's height is turned into twips before it is taken off. With a window 760 high
    // and a bar of 40, (11400 - 600 - 380 + 7) / 15 gives 695.
    EXPECT_EQ(window->fpSpPreview->height(), (height - window->PicButtom->height() * 15 - 380 + 7) / 15);

    // Opened again: the same tree, buttons made anew.
    const auto tree = window->CommandTree;
    // A QPointer turns null when its object is deleted, which shows below that the old button is
    // really gone and not merely hidden.
    QPointer<QvButton> old = window->QvBut_Option.at(1);
    window->ActionByID(107);
    open(3, 10);
    EXPECT_EQ(window->CommandTree, tree);
    EXPECT_EQ(window->QvBut_Option.size(), 7);
    EXPECT_TRUE(old.isNull());
}

TEST_F(FrmGridPrintTest, TheZoomListSetsThePreview)
{
    open(7, 25);
    // Nothing chosen yet (gPrintZoom 0, as "200%" too): the preview opens at 75%.
    EXPECT_EQ(window->fpSpPreview->viewType(), 2);
    EXPECT_EQ(window->fpSpPreview->zoomPercent(), 75);

    const struct
    {
        // The rows build on one another, so their order matters: the percentage stays at 10 after
        // entry 6 because the later entries do not set one, and the last two rows repeat the state
        // left by entry 13.
        int index, viewType, percent, across, down;
    } entries[] = {
        {0, 2, 200, 1, 1}, {1, 2, 150, 1, 1}, {2, 2, 100, 1, 1}, {3, 2, 75, 1, 1}, {4, 2, 50, 1, 1},
        {5, 2, 25, 1, 1},  {6, 2, 10, 1, 1},  {7, 3, 10, 1, 1},  {8, 4, 10, 1, 1}, {9, 0, 10, 1, 1},
        {10, 5, 10, 2, 1}, {11, 5, 10, 3, 1}, {12, 5, 10, 2, 2}, {13, 5, 10, 3, 2},
        {-1, 5, 10, 3, 2}, {14, 5, 10, 3, 2}, // no entry: nothing changes
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.index);
        if (e.index == 7) // the page width keeps the percentage of an earlier entry
            window->GetZoom(6);
        window->GetZoom(e.index);
        EXPECT_EQ(window->fpSpPreview->viewType(), e.viewType);
        EXPECT_EQ(window->fpSpPreview->zoomPercent(), e.percent);
        // The page grid is compared for view type 5 only; the other types show one page at a time.
        if (e.viewType == 5) {
            EXPECT_EQ(window->fpSpPreview->pagesAcross(), e.across);
            EXPECT_EQ(window->fpSpPreview->pagesDown(), e.down);
            EXPECT_EQ(window->fpSpPreview->pagesPerScreen(), e.across * e.down);
        } else {
            EXPECT_EQ(window->fpSpPreview->pagesPerScreen(), 1);
        }
    }

    // A stored zoom is the starting zoom of the next opening.
    window->ActionByID(107);
    // Set between closing and opening, because the window takes its starting zoom from the global
    // when it opens. Entry 13 is 3 pages across and 2 down, hence the six below.
    gPrintZoom = 13;
    open(7, 25);
    EXPECT_EQ(window->fpSpPreview->viewType(), 5);
    EXPECT_EQ(window->fpSpPreview->pagesPerScreen(), 6);
}

TEST_F(FrmGridPrintTest, PagingStepsByThePagesShownAndStaysWithinThePages)
{
    open(3, 100); // ten pages
    gPrintZoom = 0;
    window->GetZoom(12); // four pages
    EXPECT_EQ(label(), QStringLiteral("Page 1 of 10"));
    // Every step moves by the four pages shown and is held within 1 to 10. Forward: 1, 5, 9, then
    // 13 is cut to 10 and "next" goes off. Back: 10, 6, 2, then -2 is cut to 1 and "previous" goes
    // off.
    const struct
    {
        const char *button;
        int page;
        bool previousEnabled, nextEnabled;
    } steps[] = {
        {"pNext", 5, true, true},   {"pNext", 9, true, true},  {"pNext", 10, true, false},
        {"pPro", 6, true, true},    {"pPro", 2, true, true},   {"pPro", 1, false, true},
        {"pPro", 1, false, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.button << " to " << s.page);
        // A disabled button takes no click: the page stays.
        if (button(s.button)->isEnabled())
            click(s.button);
        EXPECT_EQ(window->fpSpPreview->currentPage(), s.page);
        EXPECT_EQ(label(), QStringLiteral("Page %1 of 10").arg(s.page));
        EXPECT_EQ(button("pPro")->isEnabled(), s.previousEnabled);
        EXPECT_EQ(button("pNext")->isEnabled(), s.nextEnabled);
    }

    // Scrolling the preview sets the label as well.
    window->GetZoom(2);
    window->fpSpPreview->setCurrentPage(7);
    EXPECT_EQ(label(), QStringLiteral("Page 7 of 10"));
}

TEST_F(FrmGridPrintTest, OnAOnePageGridBothButtonsStartEnabled)
{
    open(3, 5);
    EXPECT_EQ(label(), QStringLiteral("Page 1 of 1"));
    // The second round checks that reopening enables both buttons again after the first round has
    // switched them off. The window opened at the end of the last round is closed by TearDown.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_TRUE(button("pPro")->isEnabled());
        EXPECT_TRUE(button("pNext")->isEnabled());
        // There is no further page, so the click leaves the page as it is, turns this button off
        // and keeps the other one on.
        click("pNext");
        EXPECT_FALSE(button("pNext")->isEnabled());
        EXPECT_TRUE(button("pPro")->isEnabled());
        click("pPro");
        EXPECT_FALSE(button("pPro")->isEnabled());
        EXPECT_EQ(window->fpSpPreview->currentPage(), 1);
        window->ActionByID(107);
        open(3, 5);
    }
}

TEST_F(FrmGridPrintTest, TheZoomButtonSwitchesAndLeavesTheZoomEntry)
{
    gPrintZoom = 13;
    open(7, 25);
    window->fpSpPreview->setCurrentPage(4);
    // Written after setCurrentPage, which sets the label itself. The text surviving the click
    // shows that the zoom button leaves the label alone.
    window->Lab_Info->setText(QStringLiteral("kept"));
    click("pZoom");
    EXPECT_TRUE(window->fpSpPreview->isZoomedIn());
    EXPECT_EQ(window->fpSpPreview->pagesPerScreen(), 1);
    // Zooming in is a state on top of the chosen view: one page is shown, but the view type and
    // the zoom entry stay, and so the second click can return to six pages.
    EXPECT_EQ(window->fpSpPreview->viewType(), 5);
    EXPECT_EQ(gPrintZoom, 13);
    EXPECT_EQ(label(), QStringLiteral("kept"));
    click("pZoom");
    EXPECT_FALSE(window->fpSpPreview->isZoomedIn());
    EXPECT_EQ(window->fpSpPreview->pagesPerScreen(), 6);
}

TEST_F(FrmGridPrintTest, SetPageModeTurnsThePaperOfTheGrid)
{
    open(12, 5); // four column bands on portrait paper, three on landscape
    EXPECT_EQ(window->fpSpPreview->pageCount(), 4);
    // 2 is landscape and 1 portrait. Landscape holds four of the 12 columns on a page instead of
    // three, and the five rows fit on one page either way. The orientation is also written to the
    // grid's settings.
    window->SetPageMode(2);
    EXPECT_EQ(window->fpSpPreview->pageCount(), 3);
    EXPECT_EQ(GridPrintOptions(grid).orientation, spread::PrintOrientation::Landscape);
    window->SetPageMode(1);
    EXPECT_EQ(window->fpSpPreview->pageCount(), 4);
    EXPECT_EQ(GridPrintOptions(grid).orientation, spread::PrintOrientation::Portrait);
}

TEST_F(FrmGridPrintTest, PrintsTheGridOnItsPrinterAndReportsARefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    // With a file name set, the grid's printer writes a PDF file, so the test needs no real
    // printer.
    GridPrinter(grid).setOutputFileName(path);
    open(7, 25);
    click("pPrint");
    EXPECT_EQ(pdfPages(path), 9);
    EXPECT_TRUE(window->isVisible());

    // A file that cannot be written: the person is told so in plain words, with the file's name.
    TestMessageHandler messages;
    const QString unwritable = QStringLiteral("/nonexistent-folder/grid.pdf");
    GridPrinter(grid).setOutputFileName(unwritable);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    click("pPrint");
    EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.value(0).prompt.toStdString();
    // Nothing was cleared since SetUp, so one request in all also means that the successful print
    // before it said nothing.
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    const MessageBoxService::Request said = MessageBoxService::requests().at(0);
    EXPECT_TRUE(said.prompt.startsWith(QStringLiteral("表格未能打印。"))) << said.prompt.toStdString();
    EXPECT_TRUE(said.prompt.contains(unwritable)) << said.prompt.toStdString();
    EXPECT_FALSE(said.prompt.contains(QStringLiteral("Err Number"))) << said.prompt.toStdString();
    EXPECT_EQ(said.title, QStringLiteral("打印预览"));
    EXPECT_TRUE(window->isVisible());
    GridPrinter(grid).setOutputFileName(QString());
}

// A page range past the last page prints nothing: the person is told so, no file is asked for and
// none is written.
TEST_F(FrmGridPrintTest, APrintOfNoPagesSaysSoAndAsksForNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int asked = 0;
    // Returns the chooser that was in place, which goes back at the end because this lambda refers
    // to locals of the test.
    const auto before = CommonDialogs::setSaveFileChooser([&](const CommonDialogs::SaveFileRequest &) {
        ++asked;
        CommonDialogs::FileChoice choice;
        // Answers with a usable name on purpose: if the question did come up, a file could be
        // written and the folder check below would notice it as well.
        choice.fileName = dir.filePath(QStringLiteral("asked.pdf"));
        return choice;
    });
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    const struct
    {
        const char *name;
        int cols, rows;
        // The 7 x 25 grid has nine pages, so a range from 10 to 12 leaves none to print.
        int first, last; // the page range
        bool chosenFile; // printed to the file the print dialog named
    } cases[] = {
        {"pages past the last one", 7, 25, 10, 12, true},
        {"pages past the last one, no printer", 7, 25, 10, 12, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case is about a print without a printer or a file name, where the PDF file
        // would be asked for. It is passed over on a machine that has a printer.
        if (c.chosenFile)
            GridPrinter(grid).setOutputFileName(chosen);
        else if (!QPrinterInfo::availablePrinterNames().isEmpty())
            continue; // a printer would take the print
        open(c.cols, c.rows);
        spread::SheetPrintSettings options = GridPrintOptions(grid);
        options.range = spread::PrintRange::PageRange;
        options.pageFirst = c.first;
        options.pageLast = c.last;
        // Changed after the window has opened: the range counts as it stands on the grid when the
        // print button is clicked.
        SetGridPrintOptions(grid, options);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        asked = 0;
        click("pPrint");
        EXPECT_EQ(asked, 0);
        // Not even an empty file may be left behind.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("打印范围内没有可打印的页。"));
        EXPECT_TRUE(window->isVisible());
        click("pClose");
        GridPrinter(grid).setOutputFileName(QString());
    }
    spread::SheetPrintSettings options = GridPrintOptions(grid);
    options.range = spread::PrintRange::All;
    SetGridPrintOptions(grid, options);
    CommonDialogs::setSaveFileChooser(before);
}

// On a machine with no printer: the first 打印 asks for the PDF file (cancelled: nothing printed and
// nothing said; a name without suffix gets ".pdf"); the file then chosen in the print dialog of the
// settings' "打印机" takes every later print without asking. Each file holds the grid's cells.
TEST_F(FrmGridPrintTest, WithNoPrinterThePrintGoesToThePdfFileChosen)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed on this machine";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<CommonDialogs::SaveFileRequest> asked;
    QString answer; // cancelled
    // Reads the answer by reference, so assigning the variable later changes what the next
    // question returns. The requests are kept to count the questions and to look at the filter.
    const auto before = CommonDialogs::setSaveFileChooser([&](const CommonDialogs::SaveFileRequest &request) {
        asked << request;
        CommonDialogs::FileChoice choice;
        choice.fileName = answer;
        choice.filterIndex = 1;
        return choice;
    });
    // Looks for the text of every cell in the printed file. Where the file's text cannot be read
    // back, it settles for a file that exists and has at least one page.
    const auto printedCells = [](const QString &path, int cols, int rows) {
        const auto back = readPdf(path);
        if (!back)
            return QFile::exists(path) && pdfPages(path) > 0; // no reading tools: the pages are there
        // Joined with line breaks, so text at the end of one page cannot run into the start of the
        // next and form a cell name.
        const QString all = back->pageTexts.join(QLatin1Char('\n'));
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                if (!all.contains(QStringLiteral("R%1C%2").arg(r).arg(c)))
                    return false;
        return true;
    };
    TestMessageHandler messages;
    open(7, 25);

    click("pPrint");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).filters.join(QString()).contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    answer = dir.filePath(QStringLiteral("asked"));
    click("pPrint");
    // The cancelled print has set no file, so the second print asks again.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("asked.pdf"))), 9);
    EXPECT_TRUE(printedCells(dir.filePath(QStringLiteral("asked.pdf")), 7, 25));
    EXPECT_TRUE(messages.questions.isEmpty());

    // 设置 ▸ 打印机: the file typed into the print dialog.
    Frm_GridPrintDlg *settings = Frm_GridPrintDlg::instance();
    settings->SetSetupObject(&grid, window->fpSpPreview);
    settings->show();
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    // Prepared before the click, because the print dialog is modal and has to be answered while
    // the click is still being handled.
    filedialogs::answerPrintDialog(chosen);
    clickWidget(settings->Cmd_Print);
    EXPECT_FALSE(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
    // The settings dialog is left by its cancel button, yet the file named in the print dialog
    // stays in force for the print that follows.
    clickWidget(settings->QvBut_cancel);
    click("pPrint");
    // Still the two questions from before: the chosen file has made a third one unnecessary.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(pdfPages(chosen), 9);
    EXPECT_TRUE(printedCells(chosen, 7, 25));
    EXPECT_TRUE(messages.questions.isEmpty());

    CommonDialogs::setSaveFileChooser(before);
    GridPrinter(grid).setOutputFileName(QString());
}

TEST_F(FrmGridPrintTest, TheSettingsButtonOpensTheSettingsDialogByName)
{
    open(3, 5);
    MessageBoxService::queueAnswer(1);
    click("pSetup"); // no settings dialog in this program yet: the registry's notice
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("此功能尚未提供。"));
}

TEST_F(FrmGridPrintTest, ClosingStoresTheSettingsUnderANonEmptyKeyOnly)
{
    spread::SheetPrintSettings options;
    options.header = QStringLiteral("/c订单");
    options.footer = QStringLiteral("/r/p");
    SetGridPrintOptions(grid, options);
    gPrintZoom = 4;
    open(3, 5);
    window->ActionByID(107);
    EXPECT_FALSE(window->isVisible());
    // Without a key there is no name to store under, so closing leaves the store empty.
    EXPECT_TRUE(store.entries.isEmpty());
    // The window lets go of the grid on closing; the grid belongs to the caller and may be
    // destroyed afterwards.
    EXPECT_EQ(window->grid(), nullptr);

    open(3, 5, QStringLiteral("Orders"));
    // Closing by the window's own button must store the same as command 107.
    window->close(); // the window's own close button
    EXPECT_EQ(store.entries.value("ALLHeaderOrders"), "/c订单");
    EXPECT_EQ(store.entries.value("ALLFooterOrders"), "/r/p");
    // The zoom entry travels at the end of the settings text, after the grid's own options.
    EXPECT_TRUE(store.entries.value("ALLPrintSettingOrders").endsWith(";zoom=4"));
    EXPECT_EQ(window->grid(), nullptr);

    // Without a store the window still closes.
    SetAllUserConfigStore(nullptr);
    open(3, 5, QStringLiteral("Orders"));
    window->ActionByID(107);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrmGridPrintTest, ShowGridPrintShowsTheSharedWindowModally)
{
    fillGridSheet(*grid.sheet(), 7, 25);
    int pages = 0;
    QString shownLabel;
    // ShowGridPrint does not return until the window is closed, so the checks are queued first and
    // run inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<Frm_GridPrint *>(QApplication::activeModalWidget());
        ASSERT_EQ(shown, window);
        // Read while the window is open, since closing releases the grid, and carried out through
        // the captured variables.
        pages = shown->fpSpPreview->pageCount();
        shownLabel = shown->Lab_Info->text();
        EXPECT_TRUE(shown->isMaximized());
        // Ends the modal loop; without it ShowGridPrint would never return.
        shown->ActionByID(107);
    });
    ShowGridPrint(grid, QString());
    EXPECT_EQ(pages, 9);
    EXPECT_EQ(shownLabel, QStringLiteral("Page 1 of 9"));
    EXPECT_FALSE(window->isVisible());
    // ShowGridPrint leaves the shared window maximised; the normal state lets the fixed size set
    // by later tests apply.
    window->setWindowState(Qt::WindowNoState);
}

TEST_F(FrmGridPrintTest, Screenshots)
{
    spread::SheetModel &m = *grid.sheet();
    m.reset(6, 9000);
    for (int r = 1; r <= 9000; ++r) {
        m.setText(1, r, QString::number(r));
        m.setText(2, r, QStringLiteral("物品 %1").arg(r % 97));
        m.setText(3, r, QString::number(r * 3.25, 'f', 2));
        m.setText(4, r, QStringLiteral("仓库%1").arg(r % 5 + 1));
    }
    spread::SheetPrintSettings options;
    options.header = QStringLiteral("/c/fz\"14\"/fb1物品清单/n");
    options.footer = QStringLiteral("/l打印预览/r第 /p 页/n");
    SetGridPrintOptions(grid, options);
    // Entry 10 shows two pages side by side. It has to be set before the window receives the grid.
    gPrintZoom = 10;
    window->SetViewData(&grid, QString());
    window->resize(1200, 800);
    window->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_GridPrint.png")));
    window->GetZoom(13);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_GridPrint-SixPages.png")));
}

// The settings stored on closing reach the shared settings of the database, as the signed-in
// user's store keeps them.
class FrmGridPrintStorageTest : public CatalogueTablesTest
{
protected:
    // Passes both calls on to the signed-in user. The global is read on each call, so the store
    // holds no user of its own.
    class UserStore : public AllUserConfigStore
    {
    public:
        QString GetAllUserConfig(const QString &key, const QString &tag) override
        {
            return gCurrUser->GetAllUserConfig(key, tag);
        }
        bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value) override
        {
            return gCurrUser->SetAllUserConfig(key, tag, value);
        }
    };

    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // A return in the base SetUp does not stop this one. After a skip or a fatal failure the
        // database may not be there, so nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_SysUserUIConfig());
        SetAllUserConfigStore(&userStore);
        gPrintZoom = 0;
    }
    void TearDown() override
    {
        // Taken away before the base class tears down its side, as the store is a member of this
        // fixture and relies on the signed-in user.
        SetAllUserConfigStore(nullptr);
        CatalogueTablesTest::TearDown();
    }
    // "key|value" of the shared rows, sorted.
    QStringList sharedRows()
    {
        QStringList all;
        // Rows with an empty value are left out, so the result lists only settings that hold
        // something.
        for (ado::RecordsetPtr rs = open("SELECT UIC_KeyIndex, UIC_Value1 FROM TSysUserUIConfig WHERE UIC_Value1 <> ''",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            all << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        // The query asks for no order; sorting makes the comparison independent of the engine.
        all.sort();
        return all;
    }

    UserStore userStore;
};

TEST_P(FrmGridPrintStorageTest, ClosingWithAKeyStoresHeaderFooterAndSettings)
{
    spread::SheetView grid;
    fillGridSheet(*grid.sheet(), 3, 5);
    spread::SheetPrintSettings options;
    options.header = QStringLiteral("/c订单表");
    options.footer = QStringLiteral("/r第/p页");
    options.orientation = spread::PrintOrientation::Landscape;
    SetGridPrintOptions(grid, options);
    Frm_GridPrint *window = Frm_GridPrint::instance();

    window->SetViewData(&grid, QString());
    window->ActionByID(107);
    // The store writes its rows back when the program saves it; nothing to write here.
    EXPECT_FALSE(user.SaveUIConfigs());
    EXPECT_TRUE(sharedRows().isEmpty());

    gPrintZoom = 12;
    // The zoom is written from the global at closing, so it has been set to 12 before the window
    // is closed.
    window->SetViewData(&grid, QStringLiteral("Orders"));
    window->ActionByID(107);
    // Closing only hands the values to the user's store; the rows reach the table with this call.
    ASSERT_TRUE(user.SaveUIConfigs());
    EXPECT_EQ(sharedRows(),
              (QStringList{"ALLFooterOrders|/r第/p页", "ALLHeaderOrders|/c订单表",
                           "ALLPrintSettingOrders|" + FormatPrintSettingText(options, 12)}));

    // Read back onto another grid.
    spread::SheetView other;
    // Put back to 0, so the 12 expected below can only come from the stored text.
    gPrintZoom = 0;
    LoadPrintSettings(other, QStringLiteral("Orders"));
    EXPECT_EQ(GridPrintOptions(other), options);
    EXPECT_EQ(gPrintZoom, 12);
}

TEST_P(FrmGridPrintStorageTest, WhatTheSettingsDialogAndHeaderEditorSetComesBackOnANewGrid)
{
    spread::SheetView grid;
    fillGridSheet(*grid.sheet(), 3, 5);
    Frm_GridPrint *window = Frm_GridPrint::instance();
    window->SetViewData(&grid, QStringLiteral("Orders"));

    Frm_GridPrintDlg *dialog = Frm_GridPrintDlg::instance();
    // The dialog and the header editor work on the same grid as the preview, one after the other,
    // and both must leave the other's settings intact.
    dialog->SetSetupObject(&grid, window->fpSpPreview);
    dialog->show();
    tickCheckBox(dialog->Check1.at(2), false);
    typeInto(dialog->pagemargin.at(0), QStringLiteral("2"));
    // Selects the page range, whose first and last page, 2 and 3, are typed next.
    clickWidget(dialog->Option1.at(3));
    typeInto(dialog->Text1.at(0), QStringLiteral("2"));
    typeInto(dialog->Text1.at(1), QStringLiteral("3"));
    clickWidget(dialog->porientation.at(1));
    chooseComboIndex(dialog->Combo1, 11);

    Frm_GridPrintSetup *editor = Frm_GridPrintSetup::instance();
    editor->SetfpSpread(&grid);
    editor->show();
    // Row 0, column 2 counted from 0 is cell (3, 1), the centre text of the first line.
    typeIntoCell(editor->fpSpread1, 0, 2, QStringLiteral("订单表"));
    // The page number into the cell (5, 1) with a right click.
    clickItem(editor->fpSpread1, editor->fpSpread1->model()->index(0, 4));
    clickItem(editor->fpSpread1, editor->fpSpread1->model()->index(0, 4), Qt::RightButton);
    clickWidget(editor->Command1);
    // Applied after the header editor has written its text, so the header checks below also show
    // that applying does not overwrite it.
    clickWidget(dialog->QvBut_Apply);
    dialog->reject();

    // Taken once both windows have written to the grid and before the preview closes and stores
    // it.
    const spread::SheetPrintSettings expected = GridPrintOptions(grid);
    EXPECT_TRUE(expected.header.contains(QStringLiteral("/c订单表")));
    EXPECT_TRUE(expected.header.endsWith(QStringLiteral("/r/p/n")));
    EXPECT_EQ(expected.range, spread::PrintRange::PageRange);
    EXPECT_EQ(expected.orientation, spread::PrintOrientation::Landscape);
    window->ActionByID(107);
    ASSERT_TRUE(user.SaveUIConfigs());

    spread::SheetView other;
    gPrintZoom = 0;
    LoadPrintSettings(other, QStringLiteral("Orders"));
    // The stored text keeps the range type but not its pages.
    spread::SheetPrintSettings stored = expected;
    // The range 2 to 3 therefore comes back as 1 to 1, while the type stays PageRange; all the
    // other settings must match.
    stored.pageFirst = stored.pageLast = 1;
    EXPECT_EQ(GridPrintOptions(other), stored);
    // The margin was typed as 2 centimetres and is kept in twips, at 567 to the centimetre: 2 x
    // 567 = 1134.
    EXPECT_DOUBLE_EQ(GridPrintOptions(other).marginLeft, 1134.0);
    // Entry 11, picked in the dialog's list, went through the global into the stored text and
    // back.
    EXPECT_EQ(gPrintZoom, 11);
}

// Tests written with TEST_P run only once they are instantiated; this line gives the storage tests
// their database engines.
KORVANE_INSTANTIATE_ON_ENGINES(FrmGridPrintStorageTest);

} // namespace
