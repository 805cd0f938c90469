/*
 * Tests the exports of a grid and of a record set to HTML, text, XML and Excel files, and the save
 * dialog in front of the Excel export. SetUp fills one small sheet; the tests export it and
 * compare the result with golden files or read it back through WorkbookReader. ExportSpreadToFile
 * rewrites the path it is given to the name it used, so the tests check that argument as well as
 * the returned path and start each call with a fresh one. Message boxes go through
 * MessageBoxService: answers are queued before a call and requests are counted after it, which
 * makes clearing it between cases necessary.
 */
#include "widgets/GridExport.h"
#include "BuildPaths.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "support/OpenedFiles.h"

#include "support/globals/GlobalsTest.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;
using spread::CellType;

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives an empty array, not an error.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString goldenPath(const QString &name)
{
    return testsSourceDir() + QStringLiteral("/widgets/golden/") + name;
}

excel::SheetData readSheet(const QString &path, QStringList *sheetNames = nullptr)
{
    excel::WorkbookReader reader;
    excel::SheetData data;
    // The function returns a value, so gtest's ASSERT macros cannot be used here. After a failed
    // open or read the caller still gets a SheetData and goes on, which is why the tests assert
    // the row count before they look at cells.
    EXPECT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    if (sheetNames)
        *sheetNames = reader.sheetNames();
    EXPECT_TRUE(reader.readSheet(0, &data)) << reader.errorString().toStdString();
    return data;
}

class GridExportTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // Requests left from an earlier test would upset the checks for an empty list.
        MessageBoxService::clear();
        folder = QDir(dir.path());
        // A small sheet of every kind of cell the exports treat apart: texts that need escaping,
        // Chinese, a number, a date, a check box, a span, a hidden column and an empty cell.
        spread::SheetModel &s = *grid.sheet();
        // The sheet has room for 6 columns and 10 rows, but only columns 1 to 4 and rows 1 to 3
        // are filled. The workbook tests expect the filled part alone.
        s.setMaxCols(6);
        s.setMaxRows(10);
        // Cells are addressed here as column, row, counted from 1. The reader's value() takes row,
        // column, counted from 0, and the hidden column 3 drops out, so the date set at (4, 2)
        // comes back as value(1, 2).
        s.setText(1, 1, QStringLiteral("名称"));
        s.setText(2, 1, QStringLiteral("数量"));
        s.setText(3, 1, QStringLiteral("hidden"));
        s.setText(4, 1, QStringLiteral("日期"));
        s.setText(1, 2, QStringLiteral("A<&>\"B\""));
        s.setCellType(2, 2, CellType::Number);
        s.setNumberDecimals(spread::SheetRange(2, 2), 1);
        s.setValue(2, 2, 12.5);
        s.setText(3, 2, QStringLiteral("x"));
        s.setCellType(4, 2, CellType::Date);
        s.setValue(4, 2, QDate(2024, 5, 1));
        s.setText(1, 3, QStringLiteral("中文合并"));
        // The span starts at column 1 of row 3 and takes in column 2, which has no text of its
        // own.
        s.addSpan(1, 3, 2, 1);
        s.setText(3, 3, QStringLiteral("y"));
        s.setCellType(4, 3, CellType::CheckBox);
        s.setValue(4, 3, 1);
        s.setColHidden(3, true);
    }

    QString at(const QString &relative) const { return folder.filePath(relative); }

    // Deleted with its contents when the fixture goes, so each test begins with an empty folder.
    // Files written elsewhere have to be removed by the test itself.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/gridexport-XXXXXX")};
    QDir folder;
    spread::SheetView grid;
};

TEST_P(GridExportTest, WritesEachKindAsItsGoldenFile)
{
    const struct
    {
        qint16 kind;
        const char *golden;
    } kinds[] = {{GridExportHtml, "grid.htm"}, {GridExportText, "grid.txt"}, {GridExportXml, "grid.XML"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.golden);
        // Set anew for each kind, because the call before has put its own extension on the path.
        QString path = at(QStringLiteral("grid"));
        const QString written = ExportSpreadToFile(grid, k.kind, path);
        ASSERT_EQ(written, path);
        EXPECT_EQ(QFileInfo(written).fileName(), k.golden);
        // The comparison is byte for byte, so encoding and line ends count too. A deliberate
        // change of an output format needs a new golden file.
        EXPECT_EQ(fileBytes(written), fileBytes(goldenPath(QString::fromLatin1(k.golden))));
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridExportTest, TheExcelKindWritesATypedWorkbook)
{
    // The sheet number becomes the name of the sheet in the workbook, here "2".
    grid.sheet()->setSheetNumber(2);
    QString path = at(QStringLiteral("book"));
    ASSERT_EQ(ExportSpreadToFile(grid, GridExportExcel, path), at(QStringLiteral("book.xlsx")));
    QStringList names;
    // Reads through path, which the export has changed from "book" to "book.xlsx".
    const excel::SheetData sheet = readSheet(path, &names);
    EXPECT_EQ(names, QStringList{"2"});
    ASSERT_EQ(sheet.rowCount(), 3);
    ASSERT_EQ(sheet.columnCount(), 3); // the hidden column is left out
    EXPECT_EQ(sheet.value(0, 2), QVariant("日期"));
    EXPECT_EQ(sheet.value(1, 0), QVariant("A<&>\"B\""));
    // Typed cells keep their type: the number comes back as a double, the date as a QDate and the
    // ticked check box, set as 1, as a bool.
    EXPECT_EQ(sheet.value(1, 1), QVariant(12.5));
    EXPECT_EQ(sheet.value(1, 2), QVariant(QDate(2024, 5, 1)));
    EXPECT_EQ(sheet.value(2, 0), QVariant("中文合并"));
    // The cell covered by the span is written empty; the merged text is not repeated in it.
    EXPECT_TRUE(sheet.value(2, 1).isNull());
    EXPECT_EQ(sheet.value(2, 2), QVariant(true));
}

TEST_P(GridExportTest, TheExcelKindHeadsItsColumnsAndKeepsTheTypesOfHeldValues)
{
    spread::SheetModel &s = *grid.sheet();
    // Cells of the general type that hold what a record gave them: a number, a date and a text of digits.
    s.setValue(1, 4, 7);
    s.setValue(2, 4, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
    s.setValue(4, 4, QStringLiteral("007"));
    const struct
    {
        const char *name;
        bool headersShown;
        bool ownHeadings;
        QStringList headings; // empty: no header row
    } cases[] = {
        {"captions", true, true, {"品名", "", "日期"}},
        {"column letters only", true, false, {}},
        {"headers hidden", false, true, {}},
        // a column no row fills keeps its place and heading
        {"an empty last column", true, true, {"品名", "", "日期", "备注"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s.setColHeadersShown(c.headersShown);
        // Row 0 holds the column headings. The sheet is shared by all cases, so the headings of
        // the case before are wiped first.
        s.setText(spread::SheetRange(1, 0, 6, 0), QString());
        if (c.ownHeadings) {
            s.setText(1, 0, QStringLiteral("品名"));
            // This heading belongs to the hidden column and appears in none of the expected lists.
            s.setText(3, 0, QStringLiteral("hidden"));
            s.setText(4, 0, QStringLiteral("日期"));
            // A fourth expected heading stands for column 5. With column 3 left out, columns 1, 2,
            // 4 and 5 become 0 to 3 in the workbook.
            if (c.headings.size() > 3)
                s.setText(5, 0, QStringLiteral("备注"));
        }
        QString path = at(QStringLiteral("%1.xlsx").arg(c.name));
        ASSERT_FALSE(ExportSpreadToFile(grid, GridExportExcel, path).isEmpty());
        const excel::SheetData sheet = readSheet(path);
        // Offset of the first data row. The sheet now has 4 filled rows, so a heading row makes 5
        // in all and moves "名称" from row 0 to row 1.
        const int first = c.headings.isEmpty() ? 0 : 1;
        ASSERT_EQ(sheet.rowCount(), first + 4);
        if (first == 1) {
            for (int col = 0; col < c.headings.size(); ++col)
                EXPECT_EQ(sheet.value(0, col).toString(), c.headings.at(col)) << col;
        }
        EXPECT_EQ(sheet.value(first, 0), QVariant("名称"));
        EXPECT_EQ(sheet.value(first + 1, 1), QVariant(12.5));
        // The integer 7 is read back as a double, as workbook numbers are.
        EXPECT_EQ(sheet.value(first + 3, 0), QVariant(7.0));
        EXPECT_EQ(sheet.value(first + 3, 1).toDate(), QDate(2024, 6, 2));
        // toDate() would also accept a date written as ISO text, so the type is checked
        // separately.
        EXPECT_NE(sheet.value(first + 3, 1).typeId(), QMetaType::QString);
        // The digits stay text; as a number they would lose their leading zeros.
        EXPECT_EQ(sheet.value(first + 3, 2), QVariant("007"));
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridExportTest, ThePathGetsTrimmedNamedAndExtended)
{
    // The export is not expected to create folders, so those used by the cases below must exist
    // beforehand.
    ASSERT_TRUE(folder.mkpath(QStringLiteral("data.old")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("sub")));
    const QString base = folder.path();
    const struct
    {
        qint16 kind;
        QString given;
        QString final; // empty: a time-stamp name is expected
    } cases[] = {
        {GridExportHtml, QStringLiteral("  ") + base + QStringLiteral("/report.html "), base + QStringLiteral("/report.html")},
        {GridExportText, base + QStringLiteral("/report"), base + QStringLiteral("/report.txt")},
        // the first "." of the whole path decides: 10 characters follow it here
        {GridExportXml, base + QStringLiteral("/data.old/report"), base + QStringLiteral("/data.old/report.XML")},
        // stored paths keep their "\" separators
        {GridExportHtml, base + QStringLiteral("\\sub\\page"), base + QStringLiteral("\\sub\\page.htm")},
        {GridExportText, base + QStringLiteral("/"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // A copy, since the call writes the final name back into it.
        QString path = c.given;
        const QString written = ExportSpreadToFile(grid, c.kind, path);
        EXPECT_EQ(written, path);
        if (c.final.isEmpty())
            EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(base) + QStringLiteral("/\\d{14}\\.txt"))
                            .match(path)
                            .hasMatch())
                << path.toStdString();
        else
            EXPECT_EQ(path, c.final);
        // The path keeps its backslashes, but Qt takes them for separators only on Windows, so the
        // file is looked up with forward slashes.
        EXPECT_TRUE(QFile::exists(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    }

    // two exports into one folder, one right after the other: two files, the first one kept
    QString first = base + QStringLiteral("/");
    QString second = first;
    ExportSpreadToFile(grid, GridExportExcel, first);
    ExportSpreadToFile(grid, GridExportExcel, second);
    // Calls this close together can draw the same time stamp, so the second must still arrive at a
    // name of its own and not overwrite the first file.
    EXPECT_NE(first, second);
    EXPECT_EQ(readSheet(first).rowCount(), 3);
    EXPECT_EQ(readSheet(second).rowCount(), 3);

    // no path at all: the temporary folder and a time-stamp name
    QString none;
    const QString written = ExportSpreadToFile(grid, GridExportExcel, none);
    // The digits come straight after TempPath(), with no separator put between them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(SysInfo->TempPath()) +
                                   QStringLiteral("\\d{14}\\.xlsx$"))
                    .match(written)
                    .hasMatch())
        << written.toStdString();
    EXPECT_EQ(readSheet(written).rowCount(), 3);
    // This file lies outside the fixture's folder, so it is not cleaned up with it.
    QFile::remove(written);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridExportTest, FailuresShowTheMessageAndGiveNoPath)
{
    const struct
    {
        qint16 kind;
        QString given;
        // Kinds 1 and 6 leave the path as it was given. With a known kind and a missing folder the
        // path already carries its extension, although nothing could be written.
        QString after;
    } cases[] = {
        {1, at(QStringLiteral("none")), at(QStringLiteral("none"))},
        {6, at(QStringLiteral("none")), at(QStringLiteral("none"))},
        {GridExportHtml, at(QStringLiteral("missing/folder/page")), at(QStringLiteral("missing/folder/page.htm"))},
        {GridExportExcel, at(QStringLiteral("missing/book")), at(QStringLiteral("missing/book.xlsx"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        QString path = c.given;
        EXPECT_EQ(ExportSpreadToFile(grid, c.kind, path), QString());
        EXPECT_EQ(path, c.after);
        const auto boxes = MessageBoxService::requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().prompt, "导出文件出错.");
        EXPECT_EQ(boxes.first().title, "Save File Error");
        EXPECT_EQ(boxes.first().icon(), 48);
    }
    // A kind that is refused leaves no file under the plain name either.
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("none"))));
}

// An in-memory record set: a text, a number, a date and a flag per record.
ado::RecordsetPtr orders(int records)
{
    // The fields have to be appended before Open(), because ADO fixes the structure of a record
    // set once it is open.
    ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Fields().Append(QStringLiteral("Code"), ado::adVarWChar, 50);
    rs->Fields().Append(QStringLiteral("Qty"), ado::adInteger, 4);
    rs->Fields().Append(QStringLiteral("Signed"), ado::adDate, 8);
    rs->Fields().Append(QStringLiteral("Paid"), ado::adBoolean, 2);
    rs->Open();
    // With 0 records the loop is skipped and the set is open but empty, with its fields in place.
    for (int i = 1; i <= records; ++i) {
        rs->AddNew();
        rs->Field(QStringLiteral("Code")).setValue(QStringLiteral("单%1").arg(i));
        rs->Field(QStringLiteral("Qty")).setValue(i * 10);
        // The record number serves as the day of May 2024, so at most 31 records can be made.
        rs->Field(QStringLiteral("Signed")).setValue(QDateTime(QDate(2024, 5, i), QTime(8, 30)));
        rs->Field(QStringLiteral("Paid")).setValue(i % 2 == 1);
        rs->Update();
    }
    return rs;
}

TEST_P(GridExportTest, ARecordSetBecomesAWorkbookWithCaptionsAndTypedValues)
{
    // Moves to record 2 of 3, neither end of the set, so that an export which fails to go back to
    // its starting place is noticed.
    ado::RecordsetPtr rs = orders(3);
    rs->MoveFirst();
    rs->MoveNext();
    TTable_Cls table;
    for (const auto &[name, caption] : {std::pair{"Code", "单号"}, std::pair{"Qty", "数量"},
                                        std::pair{"Signed", "签订时间"}, std::pair{"Paid", "已付"}})
        table.Fields_().Add(QString::fromUtf8(name), QString::fromUtf8(caption), -2, 0, false, QString(), false, true,
                            false, false, QString(), 1, QString(), QString());

    const QString file = at(QStringLiteral("orders.xlsx"));
    ASSERT_TRUE(ExportToExcel(rs, file, &table));
    EXPECT_EQ(rs->AbsolutePosition(), 2); // the position is kept
    QStringList names;
    const excel::SheetData sheet = readSheet(file, &names);
    EXPECT_EQ(names, QStringList{"Sheet1"});
    ASSERT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.rows.at(0), (QVariantList{"单号", "数量", "签订时间", "已付"}));
    // Row 0 is the heading, so row 3 is the third record: 3 * 10 gives 30.0, the day is the 3rd,
    // and the odd number makes the flag true.
    EXPECT_EQ(sheet.rows.at(3), (QVariantList{"单3", 30.0, QDateTime(QDate(2024, 5, 3), QTime(8, 30)), true}));

    // without a table the field names head the columns; an empty set gives the header alone
    ado::RecordsetPtr empty = orders(0);
    // Writes to the same file as before, so this also shows that an existing workbook is replaced,
    // not added to.
    ASSERT_TRUE(ExportToExcel(empty, file));
    const excel::SheetData header = readSheet(file);
    EXPECT_EQ(header.rows, (QList<QVariantList>{{"Code", "Qty", "Signed", "Paid"}}));

    // at the end of the set before, at the end after
    rs->MoveLast();
    // Steps past the last record. There is no current record to return to here, so keeping this
    // position is a case of its own.
    rs->MoveNext();
    ASSERT_TRUE(ExportToExcel(rs, file));
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridExportTest, ARecordSetExportFailureIsLoggedAndReported)
{
    TTable_Cls table; // knows none of the record set's fields
    // Only Code gets an entry; Qty, Signed and Paid have none, and a single missing field is
    // enough to make the whole export fail.
    table.Fields_().Add(QStringLiteral("Code"), QStringLiteral("单号"), -2, 0, false, QString(), false, true, false,
                        false, QString(), 1, QString(), QString());
    const struct
    {
        const char *what;
        QString file;
        const TTable_Cls *table;
    } cases[] = {
        {"a field the table lacks", at(QStringLiteral("a.xlsx")), &table},
        {"a file that cannot be written", at(QStringLiteral("missing/b.xlsx")), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_FALSE(ExportToExcel(orders(2), c.file, c.table));
        EXPECT_EQ(MessageBoxService::requests().size(), 1);
        // Neither failure may leave a file behind, not even a partly filled one.
        EXPECT_FALSE(QFile::exists(c.file));
    }
    // The log is read once after both cases, so one row per failure adds up to 2.
    const QStringList logged = errorLogRows();
    ASSERT_EQ(logged.size(), 2);
    for (const QString &row : logged)
        EXPECT_TRUE(row.contains(QStringLiteral("|in [ExportExcelErr]|2|"))) << row.toStdString();
}

// Answers the next file dialog with the file given (cancels it when the name is empty).
void answerFileDialog(const QString &file)
{
    // The timer fires only once an event loop runs, which is the one of the modal dialog. So this
    // must be called before the export, and the name is captured by value because the function has
    // returned by then.
    QTimer::singleShot(0, [file] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test that set the timer.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "保存为新的Excel文件 ");
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        // accept() is protected in QFileDialog but public in QDialog. The cast settles the access,
        // and the virtual call still ends in the file dialog's version.
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept, through QDialog
    });
}

TEST_P(GridExportTest, TheSaveDialogExportOffersToOpenTheFile)
{
    // the program folder, where the export log goes
    struct ProgramFolder
    {
        // Points KORVANE_HOME at the given folder for as long as the object lives. The old value
        // is saved before the body overwrites it, and the destructor puts it back even when an
        // ASSERT ends the test early.
        explicit ProgramFolder(const QString &path) : before(qgetenv("KORVANE_HOME"))
        {
            qputenv("KORVANE_HOME", path.toLocal8Bit());
        }
        ~ProgramFolder()
        {
            // qgetenv() gives an empty array for a variable that is not set, so in that case it is
            // removed again.
            if (before.isEmpty())
                qunsetenv("KORVANE_HOME");
            else
                qputenv("KORVANE_HOME", before);
        }
        QByteArray before;
    } programFolder(dir.path());
    OpenedFiles opened;
    QFileDialog dialog;
    // The answer comes from selectFile() and accept() on Qt's own dialog, which a native one would
    // not follow in the same way.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The second pass saves to the same file, and a question about overwriting it would hold up
    // accept().
    dialog.setOption(QFileDialog::DontConfirmOverwrite);

    const QString file = at(QStringLiteral("sheet.xlsx"));
    for (const int answer : {MessageBoxService::IdNo, MessageBoxService::IdYes}) {
        SCOPED_TRACE(answer);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(answer);
        answerFileDialog(file);
        ExportSheetToExcelFile(dialog, grid);
        const auto boxes = MessageBoxService::requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().prompt, "文件已经导出到[" + file + "].\r\n是否查看？");
        EXPECT_EQ(boxes.first().title, "数据导出");
        EXPECT_EQ(boxes.first().style, 36);
        EXPECT_EQ(readSheet(file).rowCount(), 3);
    }
    // Two exports but one entry: the file is opened after the answer IdYes and not after IdNo.
    EXPECT_EQ(opened.files, QStringList{file});
    const QByteArray log = fileBytes(at(QStringLiteral("log.txt")));
    // Each finished export adds one line to the log, whatever the answer about opening the file.
    EXPECT_EQ(log.count("\r\n"), 2);
    EXPECT_TRUE(log.contains(file.toUtf8() + "\tOK\r\n"));

    // a cancelled dialog ends it silently
    MessageBoxService::clear();
    answerFileDialog(QString());
    ExportSheetToExcelFile(dialog, grid);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // Still the 2 lines from before, so cancelling leaves no entry in the log.
    EXPECT_EQ(fileBytes(at(QStringLiteral("log.txt"))).count("\r\n"), 2);
}

// The tests above are parameterised with TEST_P, and gtest runs none of them without an
// instantiation.
KORVANE_INSTANTIATE_ON_SQLITE(GridExportTest);

} // namespace

