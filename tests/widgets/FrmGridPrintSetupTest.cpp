// The header and footer editor by its named controls: the worked example written into the grid's
// header, reading it back, the page-number right-click (Yes and No), the font button, the save
// button, switching to the footer, "重新设置", OK and Cancel.

#include "widgets/Frm_GridPrintSetup.h"
#include "support/WidgetEvents.h"

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "platform/msgbox/MessageBoxService.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridPrintSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// Two lines of header codes, each closed by /n. The bold centred ABC lands in cell (3, 1) of the
// editor's sheet and the right-hand page number in cell (5, 2), so one string exercises fonts,
// alignment and the page-number cell.
const QString kSetupExample =
    QStringLiteral("/fn\"宋体\"/fz\"12\"/fb1/fi0/fu0/fk0/cABC/n/fn\"宋体\"/fz\"9\"/fb0/fi0/fu0/fk0/r/p/n");

// Each test passes the fixture's grid to the editor through open() and then works the named
// controls. sheet() shows what the editor holds at the moment, while header() and footer() show
// what has reached the grid, so comparing them tells whether an edit has been saved.
class FrmGridPrintSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxService::clear();
        editor = Frm_GridPrintSetup::instance();
    }
    void TearDown() override
    {
        // Closes the editor while the grid it was handed still exists; the grid is a member and is
        // destroyed after TearDown.
        editor->reject();
        // The font test installs a lambda that refers to a local QFont, so it must not stay
        // installed after that test.
        CommonDialogs::setFontChooser(nullptr);
        MessageBoxService::clear();
    }
    void open(const QString &header, const QString &footer = QString())
    {
        // Fresh settings for each call: a footer that is not passed is stored as empty, whatever
        // an earlier open() left on the grid.
        spread::SheetPrintSettings settings;
        settings.header = header;
        settings.footer = footer;
        SetGridPrintOptions(grid, settings);
        // The editor takes its texts from the grid in this call, so the settings have to be on the
        // grid before it.
        EXPECT_EQ(editor->SetfpSpread(&grid), 0);
        editor->show();
    }
    // The cell of the editor's sheet (columns and rows from 1).
    QModelIndex cell(int col, int row) const { return editor->fpSpread1->model()->index(row - 1, col - 1); }
    spread::SheetModel *sheet() const { return editor->fpSpread1->sheet(); }
    QString header() const { return GridPrintOptions(grid).header; }
    QString footer() const { return GridPrintOptions(grid).footer; }

    spread::SheetView grid;
    Frm_GridPrintSetup *editor = nullptr;
};

TEST_F(FrmGridPrintSetupTest, ReadsTheHeaderAndOkWritesItBackExactly)
{
    open(kSetupExample);
    EXPECT_EQ(sheet()->text(3, 1), QStringLiteral("ABC"));
    EXPECT_TRUE(sheet()->font(3, 1).bold());
    EXPECT_EQ(sheet()->font(3, 1).family(), QStringLiteral("宋体"));
    // The /p code is shown as a grey placeholder in a cell that cannot be typed into.
    EXPECT_EQ(sheet()->text(5, 2), QStringLiteral("<Page Number>"));
    EXPECT_EQ(sheet()->cellType(5, 2), spread::CellType::StaticText);
    EXPECT_EQ(sheet()->foreColor(5, 2), QColor(128, 128, 128));
    // Row 0 and column 0 hold the headings; the text cells start at 1.
    EXPECT_EQ(sheet()->text(0, 1), QStringLiteral("Line 1"));
    EXPECT_EQ(sheet()->text(1, 0), QStringLiteral("Left Justify"));

    sheet()->setText(3, 1, QStringLiteral("ABC"));
    editor->SetfpSpread(&grid);
    // Blanks the grid after the editor has read it, so the header found after OK can only have
    // been rebuilt from the editor's sheet.
    SetGridPrintOptions(grid, spread::SheetPrintSettings{});
    clickWidget(editor->Command1);
    EXPECT_EQ(header(), kSetupExample);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(FrmGridPrintSetupTest, CancelWritesNothingAndAnEmptySheetRemovesTheHeader)
{
    open(kSetupExample);
    // The typing helper counts row and column from 0, in that order: 0, 0 is cell (1, 1), the left
    // text of the first line.
    typeIntoCell(editor->fpSpread1, 0, 0, QStringLiteral("typed"));
    clickWidget(editor->Command2);
    EXPECT_EQ(header(), kSetupExample);

    open(kSetupExample);
    // The text cell opened for editing with a double click, its text selected and deleted; the page
    // number taken away with a right click on it.
    doubleClickItem(editor->fpSpread1, cell(3, 1));
    pressKey(editor->fpSpread1, Qt::Key_A, Qt::ControlModifier);
    pressKey(editor->fpSpread1, Qt::Key_Delete);
    pressKey(editor->fpSpread1, Qt::Key_Return);
    // The right click acts on the active cell, so a left click selects the page number first.
    clickItem(editor->fpSpread1, cell(5, 2));
    clickItem(editor->fpSpread1, cell(5, 2), Qt::RightButton);
    // Both cells must really be empty before OK; otherwise the check on the header would not be
    // about an empty sheet.
    ASSERT_EQ(sheet()->text(3, 1), QString());
    ASSERT_EQ(sheet()->text(5, 2), QString());
    clickWidget(editor->Command1);
    // An empty sheet gives an empty string, not a row of bare /n codes.
    EXPECT_EQ(header(), QString());
}

TEST_F(FrmGridPrintSetupTest, RightClickTogglesThePageNumberAskingBeforeReplacingText)
{
    open(QString());
    const struct
    {
        const char *name;
        QString before;
        int answer; // 0: no question
        QString after;
    } cases[] = {
        {"empty cell", QString(), 0, QStringLiteral("<Page Number>")},
        {"No keeps the text", QStringLiteral("abc"), 7, QStringLiteral("abc")},
        {"Yes replaces it", QStringLiteral("abc"), 6, QStringLiteral("<Page Number>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a page number in cell (3, 2), and a right click there would empty
        // the cell instead of asking. Every case therefore starts on a fresh sheet.
        editor->InitSpread();
        MessageBoxService::clear();
        sheet()->setText(3, 2, c.before);
        clickItem(editor->fpSpread1, cell(3, 2));
        // The question comes up during the right click, so its answer has to be waiting
        // beforehand.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        clickItem(editor->fpSpread1, cell(3, 2), Qt::RightButton);
        EXPECT_EQ(sheet()->text(3, 2), c.after);
        // Stops here on a wrong count, because the checks below read request 0.
        ASSERT_EQ(MessageBoxService::requests().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(MessageBoxService::requests().at(0).title, QStringLiteral("Replace Existing Text"));
            EXPECT_EQ(MessageBoxService::requests().at(0).style, 4 + 32);
        }
    }
    // A page-number cell turns back into an empty black text cell.
    clickItem(editor->fpSpread1, cell(3, 2), Qt::RightButton);
    EXPECT_EQ(sheet()->text(3, 2), QString());
    EXPECT_EQ(sheet()->cellType(3, 2), spread::CellType::Edit);
    // The active cell in a button column: nothing.
    // (The arrow key moves there: a left click on a button cell would press its button.)
    pressKey(editor->fpSpread1, Qt::Key_Right);
    ASSERT_EQ(editor->fpSpread1->activeCol(), 4);
    clickItem(editor->fpSpread1, cell(4, 2), Qt::RightButton);
    EXPECT_EQ(sheet()->text(4, 2), QString());
    // Putting in and removing page numbers has not switched the save button on; typing does that,
    // as the next test shows.
    EXPECT_FALSE(editor->Command3->isEnabled());
}

TEST_F(FrmGridPrintSetupTest, FontButtonTypingSaveSwitchAndReset)
{
    open(kSetupExample, QStringLiteral("/lfoot/n"));
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPointSizeF(10.5);
    chosen.setStrikeOut(true);
    CommonDialogs::setFontChooser([&](QWidget *, const QFont &) { return std::optional<QFont>(chosen); });
    // Column 4 is the button column beside the centre text; its button sets the font of cell (3,
    // 1), to its left.
    clickItem(editor->fpSpread1, cell(4, 1));
    EXPECT_TRUE(sheet()->font(3, 1).strikeOut());
    EXPECT_FALSE(editor->Command3->isEnabled());

    // Typing into the text cell: the save button comes on.
    typeIntoCell(editor->fpSpread1, 0, 2, QStringLiteral("ABC"), false);
    ASSERT_TRUE(editor->Command3->isEnabled());
    clickWidget(editor->Command3);
    EXPECT_FALSE(editor->Command3->isEnabled());
    // The chosen font replaces the old one as a whole: fb1 has become fb0 because the new font is
    // not bold, and fk1 comes from the strike-out. Only the start is compared, as the second line
    // follows.
    EXPECT_TRUE(header().startsWith(QStringLiteral("/fn\"Arial\"/fz\"10.5\"/fb0/fi0/fu0/fk1/cABC/n")));

    // Goes into cell (1, 3) and is not saved. The switch to the footer reloads the sheet, so the
    // text must be gone afterwards.
    typeIntoCell(editor->fpSpread1, 2, 0, QStringLiteral("dropped"));
    clickWidget(editor->Option3.at(1));
    EXPECT_EQ(editor->Command3->text(), QStringLiteral("Save Footer Text"));
    EXPECT_TRUE(editor->Option3.at(1)->font().bold());
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("foot"));
    EXPECT_EQ(sheet()->text(1, 3), QString());

    MessageBoxService::queueAnswer(7);
    clickWidget(editor->Command4);
    EXPECT_EQ(footer(), QStringLiteral("/lfoot/n"));
    MessageBoxService::queueAnswer(6);
    clickWidget(editor->Command4);
    EXPECT_EQ(MessageBoxService::requests().last().title, QStringLiteral("Clear Text"));
    EXPECT_EQ(footer(), QString());
    EXPECT_EQ(sheet()->text(1, 1), QString());
    // Clearing works on the part being edited only: the footer is gone, the header stays.
    EXPECT_TRUE(header().contains(QStringLiteral("ABC")));

    // The next opening starts on the header again.
    open(kSetupExample);
    EXPECT_TRUE(editor->Option3.at(0)->isChecked());
    EXPECT_FALSE(editor->Option3.at(1)->font().bold());
    EXPECT_EQ(editor->Command3->text(), QStringLiteral("保存页眉/页尾"));
    EXPECT_EQ(sheet()->text(3, 1), QStringLiteral("ABC"));
}

TEST_F(FrmGridPrintSetupTest, AParseErrorIsShownAndKeepsWhatWasRead)
{
    // Queued before open(), since the header is parsed, and the error shown, while the editor
    // takes the grid.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // The font name lacks its closing quote. The first line is complete by then, so its A stays in
    // the sheet, and open() still expects 0 from SetfpSpread.
    open(QStringLiteral("/lA/n/fn\"Arial"));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("Error parsing FONT NAME"));
    EXPECT_EQ(MessageBoxService::requests().at(0).title, QStringLiteral("GetHeaderDetail"));
    EXPECT_EQ(MessageBoxService::requests().at(0).icon(), 64);
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("A"));
}

TEST_F(FrmGridPrintSetupTest, Screenshot)
{
    open(kSetupExample);
    editor->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving does not create folders. mkpath also succeeds when the folder is already there, so
    // repeated runs work.
    QDir().mkpath(folder);
    EXPECT_TRUE(editor->grab().save(folder + QStringLiteral("/Frm_GridPrintSetup.png")));
}

} // namespace
