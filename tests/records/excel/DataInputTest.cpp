// The Excel import window and its sheet picker, used with the mouse and the keyboard: the help
// question, the example sheet, opening workbooks, the export, the message box and the whole path
// from choosing a ledger to the rows in the database.

#include "DataInputFixture.h"
#include "BuildPaths.h"

#include "support/OpenedFiles.h"
#include "widgets/WindowRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>

namespace {

// The help page is reached in two ways here, by the button and by answering Yes to the question on
// opening, and both must hand over the same path. The question itself is asked once per opening,
// and the answer No opens nothing.
TEST_P(DataInputTest, OpeningAsksAboutTheHelpPageAndTheHelpButtonOpensIt)
{
    OpenedFiles opened;
    openWindow(MessageBoxService::IdNo);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "是否需要查看Excel数据导入说明？");
    EXPECT_EQ(MessageBoxService::requests().first().style, 4);
    EXPECT_TRUE(opened.files.isEmpty());
    EXPECT_EQ(window->windowTitle(), "数据导入");
    EXPECT_EQ(window->ImgCom_Table->count(), 1);
    // A ledger is on offer but none is chosen yet: Qt gives the index -1 for a combo box without a
    // selection.
    EXPECT_EQ(window->ImgCom_Table->currentIndex(), -1);
    EXPECT_TRUE(window->QvBut_Excel->UseGreyscale());
    EXPECT_TRUE(window->QvBut_Exmple->UseGreyscale());
    EXPECT_TRUE(window->PgBar->isHidden());

    // The page has to exist before the click, since a missing one leads to a message box instead.
    // An empty file is enough, as only its path is compared.
    const QString help = QDir(dir.path()).filePath(QStringLiteral("ExcelInputHelp.mht"));
    QFile page(help);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    clickWidget(window->QvButHelp);
    EXPECT_EQ(opened.files, QStringList{help});
    // The first window is destroyed before the second is opened, while `opened` lives on. That is
    // why the list ends with two entries: one from the button and one from the Yes.
    window.reset();
    openWindow(MessageBoxService::IdYes);
    EXPECT_EQ(opened.files, (QStringList{help, help}));

    // the dispatcher's window of that name, and the picker, come from the registry
    const std::unique_ptr<QWidget> made(WindowRegistry::Create(QStringLiteral("Frm_DataInput")));
    // The registry hands back a plain QWidget, so the cast is what proves the concrete class; it
    // gives null for any other type.
    EXPECT_NE(qobject_cast<Frm_DataInput *>(made.get()), nullptr);
    const std::unique_ptr<QWidget> picker(WindowRegistry::Create(QStringLiteral("ExcelOptions")));
    EXPECT_NE(qobject_cast<ExcelOptions *>(picker.get()), nullptr);
}

// The dispatcher keeps one window for every opening: a ledger made meanwhile is offered at once.
TEST_P(DataInputTest, TheNextOpeningOffersLedgersMadeMeanwhile)
{
    openWindow();
    // Counted before closing, so that exactly one more entry afterwards shows both that the new
    // ledger came in and that the old ones were not listed twice.
    const int before = window->ImgCom_Table->count();
    closeWindow();
    ASSERT_FALSE(window->isVisible());
    addLedger(QStringLiteral("USE9"), QStringLiteral("新台帐"), {{"MC", "名称", -2}});
    // Showing the kept window again asks the help question again, so its answer must be queued
    // before show().
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    window->show();
    EXPECT_EQ(window->ImgCom_Table->count(), before + 1);
    EXPECT_GE(window->ImgCom_Table->findData(QStringLiteral("USE9")), 0);
}

// No help page is created in this test's folder, so the button has to name the full path it looked
// for and open nothing.
TEST_P(DataInputTest, AMissingHelpPageIsToldInsteadOfOpened)
{
    OpenedFiles opened;
    openWindow(MessageBoxService::IdNo);
    // Drops the question asked on opening, so that the single request counted below can only come
    // from the click.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(window->QvButHelp);
    EXPECT_TRUE(opened.files.isEmpty());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt,
              "找不到帮助文件[" + QDir(dir.path()).filePath(QStringLiteral("ExcelInputHelp.mht")) + "]。");
}

// The sample rows are numbered from row 2, so row r holds sample n = r - 1. Text fields append n
// to the title, the number falls as 100 - n and the date lies n days back: row 2 gives 名称1, 99 and
// yesterday, row 101 gives 名称100, 0 and the day 100 days ago. The 已付 field keeps its header but
// has empty samples, and both fields of TBin are left out altogether.
TEST_P(DataInputTest, TheExampleSheetFollowsTheLedgersFields)
{
    addLedger(QStringLiteral("TBin"), QStringLiteral("图片"), {{"ID", "号", -6}, {"TP", "图", -4}});
    addLedger(QStringLiteral("TFlag"), QStringLiteral("标记"), {{"MC", "名称", -2}, {"YF", "已付", -7}});
    openWindow();
    // One day before the current date, which is what the first sample row shows.
    const QString today = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Case
    {
        QString ledger;
        QStringList headers;
        // This and row101 need an entry for each header, because the loop below reads them with
        // at() at the header's index.
        QStringList row2;
        QStringList row101;
    };
    const Case cases[] = {
        {"TBin", {}, {}, {}},
        {"TFlag", {"名称", "已付"}, {"名称1", ""}, {"名称100", ""}},
        {"TGoods", {"名称", "数量", "单价", "日期", "备注", "已付"}, {"名称1", "99", "99.00", today, "备注1", ""},
         {"名称100", "0", "0.00", QDate::currentDate().addDays(-100).toString("yyyy-MM-dd"), "备注100", ""}},
    };
    const spread::SheetModel &sheet = *window->fpSp_exmple->sheet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ledger.toStdString());
        chooseLedger(c.ledger);
        EXPECT_EQ(sheet.lastDataCol(), c.headers.size());
        for (int col = 1; col <= c.headers.size(); ++col) {
            EXPECT_EQ(sheet.text(col, 1), c.headers.at(col - 1));
            EXPECT_EQ(sheet.text(col, 2), c.row2.at(col - 1));
            EXPECT_EQ(sheet.text(col, 101), c.row101.at(col - 1));
        }
        // A ledger without any shown field has no header cell to look at.
        if (!c.headers.isEmpty()) {
            // The header shows the field's title, while its tag carries the column name.
            EXPECT_EQ(sheet.tag(1, 1), "MC");
            // Visual Basic colours keep blue in the highest byte, so this value is a dark blue and
            // not a dark red.
            EXPECT_EQ(vb::vbFromColor(sheet.foreColor(1, 1)), 0x800000);
        }
    }
    // The two sheets take turns: the button of the sheet shown is in colour and the other one is
    // grey.
    clickWidget(window->QvBut_Exmple);
    EXPECT_TRUE(window->fpSp_exmple->isVisibleTo(window.get()));
    EXPECT_FALSE(window->fpSp_Excel->isVisibleTo(window.get()));
    EXPECT_TRUE(window->QvBut_Excel->UseGreyscale());
    EXPECT_FALSE(window->QvBut_Exmple->UseGreyscale());
}

TEST_P(DataInputTest, OpeningAWorkbookLoadsTheChosenSheet)
{
    // The two sheets differ in size and content, so loading the wrong one would show. The last row
    // is one cell short, yet the loaded sheet still has to be three columns wide.
    ASSERT_TRUE(writeWorkbook(at(QStringLiteral("two.xlsx")),
                              {{"First", {{"名称"}, {"a"}}},
                               {"Second", {{"名称", "数量", "日期"}, {"b", 12.5, QDate(2024, 5, 1)}, {"c", 3}}}}));
    openWindow();
    QStringList offered;
    // The picker's list begins with an empty entry, so index 1 is First and index 2 is Second.
    openWorkbook(at(QStringLiteral("two.xlsx")), 2, &offered);
    EXPECT_EQ(offered, (QStringList{"", "First", "Second"}));
    EXPECT_EQ(startedFrom, QString());
    EXPECT_EQ(excelSheet().maxRows(), 3);
    EXPECT_EQ(excelSheet().maxCols(), 3);
    EXPECT_EQ(excelSheet().text(2, 2), "12.5");
    EXPECT_EQ(excelSheet().text(2, 3), "3");
    // the tidy-up after loading has made the date a "YYYY-MM-DD" text
    EXPECT_EQ(excelSheet().cellType(3, 2), spread::CellType::Edit);
    EXPECT_EQ(excelSheet().text(3, 2), "2024-05-01");
    EXPECT_TRUE(window->fpSp_Excel->isVisibleTo(window.get()));
    EXPECT_FALSE(window->QvBut_Excel->UseGreyscale());
    // A busy cursor set during loading must have been taken back by now, or it would stay over the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // the picker closed without a choice keeps what the sheet held, trimmed to its data; the
    // dialog starts from the workbook opened last
    excelSheet().setMaxRows(50);
    // The sheet was stretched to 50 rows just before, so the return to 3 rows comes from the
    // trimming and not from the earlier load.
    openWorkbook(at(QStringLiteral("two.xlsx")), -1);
    EXPECT_EQ(startedFrom, at(QStringLiteral("two.xlsx")));
    EXPECT_EQ(excelSheet().maxRows(), 3);
    EXPECT_EQ(excelSheet().text(1, 2), "b");

    // the legacy format, told by content
    const QString legacy = at(QStringLiteral("legacy.bin"));
    ASSERT_TRUE(QFile::copy(testsSourceDir() + QStringLiteral("/platform/excel/fixtures/sample.xls"), legacy));
    openWorkbook(legacy, 1);
    EXPECT_EQ(excelSheet().text(1, 2), "苹果");
    EXPECT_EQ(excelSheet().text(2, 2), "12");
    EXPECT_EQ(excelSheet().text(4, 2), "2024-05-01");

    // closing ends the work; the next opening starts afresh
    window->AddMessage(QStringLiteral("x"));
    // The sheet holds rows and the message box holds a text at this point, so finding both empty
    // afterwards shows that closing cleared them.
    closeWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->fphandle, nullptr);
    EXPECT_EQ(excelSheet().lastDataRow(), 0);
    EXPECT_TRUE(window->messageText().isEmpty());
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    window->show();
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(window->ImgCom_Table->currentIndex(), -1);
}

// The ledger list drops down under its box, so that the closed box shows only the ledger chosen;
// a click elsewhere closes the list and leaves the choice as it was.
TEST_P(DataInputTest, TheLedgerListOpensUnderItsBoxAndAClickElsewhereChoosesNothing)
{
    addLedger(QStringLiteral("TFlag"), QStringLiteral("标记"), {{"MC", "名称", -2}, {"YF", "已付", -7}});
    openWindow();
    QComboBox *ledgers = window->ImgCom_Table;
    // The first round leaves the box without a choice, the second has a ledger chosen; the click
    // elsewhere must preserve either state.
    for (const QString &chosen : {QString(), QStringLiteral("标记")}) {
        SCOPED_TRACE(chosen.toStdString());
        if (!chosen.isEmpty()) {
            ASSERT_TRUE(chooseComboText(ledgers, chosen));
        }
        ASSERT_TRUE(openComboList(ledgers));
        QWidget *list = ledgers->view()->window();
        // The list is a window of its own, so both rectangles are taken in screen coordinates
        // before they are compared.
        const QRect box(ledgers->mapToGlobal(QPoint(0, 0)), ledgers->size());
        // QRect::bottom() is top + height - 1: a box 20 pixels high at y = 100 ends at 119, so a
        // list starting at 119 still passes and one at 118 fails.
        const QRect dropped(list->mapToGlobal(QPoint(0, 0)), list->size());
        // the list's frame may share the box's bottom line
        EXPECT_GE(dropped.top(), box.bottom());
        ASSERT_TRUE(clickOutsidePopup(window->Label2));
        EXPECT_FALSE(list->isVisible());
        // While a popup is active Qt sends mouse input to it, so one left behind would swallow the
        // next click on the window.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ledgers->currentText(), chosen);
        // With nothing chosen both sides are -1, since findText() finds no entry with an empty
        // text.
        EXPECT_EQ(ledgers->currentIndex(), ledgers->findText(chosen));
        // the example sheet is that of the ledger chosen, if any
        EXPECT_EQ(window->fpSp_exmple->sheet()->lastDataCol(), chosen.isEmpty() ? 0 : 2);
    }
    // the list closed, the window takes the next click
    EXPECT_TRUE(clickWidget(window->QvBut_Exmple));
    EXPECT_TRUE(window->fpSp_exmple->isVisible());
}

TEST_P(DataInputTest, AFileThatIsNoWorkbookIsRefusedWithoutThePicker)
{
    QFile junk(at(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    openWindow();
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    openWorkbook(junk.fileName(), -2); // a picker would fail the test: nobody answers it
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt,
              "Error: This file is not a valid Excel 2000/2003 file or is password protected.");
    EXPECT_EQ(MessageBoxService::requests().first().title, "Import Error");
    EXPECT_EQ(MessageBoxService::requests().first().style, 48);

    // the dialog holds the name: the export offers to save, starting from it
    QString offered;
    // The file dialog blocks the click that opens it, so the answer is queued beforehand and runs
    // in the dialog's own event loop. The name is read first and the dialog then cancelled.
    QTimer::singleShot(0, [&offered] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            offered = dialog->selectedFiles().value(0);
            static_cast<QDialog *>(dialog)->reject();
        }
    });
    MessageBoxService::clear();
    clickWidget(window->But_OutExcel);
    // Without a dialog the timer would still be pending; running it now keeps it from firing after
    // `offered`, which it holds by reference, is gone.
    QApplication::processEvents(); // the answer runs here when no dialog was shown
    EXPECT_TRUE(offered.endsWith("junk.xls")) << offered.toStdString();
    // Cancelling the dialog ends the export without a word, neither a request to open a workbook
    // first nor a report of success.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

// Before a workbook is opened the export only shows a message. Afterwards it proposes the opened
// name, writes to the name chosen and offers to view the result.
TEST_P(DataInputTest, ExportWantsAnOpenedWorkbookAndStartsFromIt)
{
    OpenedFiles opened;
    openWindow();
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(window->But_OutExcel);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "请先打开Excel文件。");
    EXPECT_EQ(MessageBoxService::requests().first().style, 64);

    ASSERT_TRUE(writeWorkbook(at(QStringLiteral("in.xlsx")), {{"S", {{"名称"}, {"x"}}}}));
    openWorkbook(at(QStringLiteral("in.xlsx")), 1);
    const QString out = at(QStringLiteral("out.xlsx"));
    QTimer::singleShot(0, [out] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test, but it does stop the null dialog
        // from being used below.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "保存为新的Excel文件 ");
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("in.xlsx"));
        dialog->selectFile(out);
        // QFileDialog declares accept() protected, so the call goes through QDialog, where it is
        // public; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    MessageBoxService::clear();
    // Answers the question that follows the export; the Yes is what puts the new file into
    // `opened`.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(window->But_OutExcel);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "文件已经导出到[" + out + "].\r\n是否查看？");
    EXPECT_EQ(opened.files, QStringList{out});
}

TEST_P(DataInputTest, MessagesGoOnTopUnderADashLine)
{
    openWindow();
    window->AddMessage(QStringLiteral("one"));
    window->AddMessage(QStringLiteral("two"));
    const QStringList lines = window->messageText().split(QStringLiteral("\r\n"));
    // Each message is a dash line and its text, both ended by a line break. Two messages make four
    // lines, and the split adds an empty fifth after the last break.
    ASSERT_EQ(lines.size(), 5);
    // Ten dashes, the time in brackets (21 characters) and 62 dashes: 93 characters in all.
    const QRegularExpression dashes(QStringLiteral("^-{10}\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]-{62}$"));
    EXPECT_TRUE(dashes.match(lines.at(0)).hasMatch()) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), "two");
    EXPECT_TRUE(dashes.match(lines.at(2)).hasMatch());
    EXPECT_EQ(lines.at(3), "one");
    EXPECT_EQ(lines.at(4), "");
}

// Both calls take their target from cursorCol and cursorRow. With the cursor at column 2, row 3
// only that cell is coloured; with the row moved to 2 the whole row is, including column 1 left of
// the cursor.
TEST_P(DataInputTest, RowAndCellColoursFollowTheCursors)
{
    loadRows({{"名称", "数量"}, {"a", 1}, {"b", 2}});
    window->cursorCol = 2;
    window->cursorRow = 3;
    window->SetCurrCellColor(0x8080FF);
    window->cursorRow = 2;
    window->SetRowColor(0xFFFF00);
    EXPECT_EQ(backColor(2, 3), 0x8080FF);
    EXPECT_EQ(backColor(1, 2), 0xFFFF00);
    EXPECT_EQ(backColor(2, 2), 0xFFFF00);
    // The neighbour of the single coloured cell stays untouched.
    EXPECT_EQ(backColor(1, 3), -1);
    // Colouring a row must leave the column cursor where it was, even though it covers every
    // column.
    EXPECT_EQ(window->cursorCol, 2);
}

// GoogleTest runs TEST_P bodies only for a suite that is instantiated, so the tests above depend
// on this line.
KORVANE_INSTANTIATE_ON_SQLITE(DataInputTest);

} // namespace
