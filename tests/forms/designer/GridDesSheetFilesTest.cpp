// Files into the designer's sheet: a saved sheet layout, a cell's picture and a workbook sheet
// through the sheet picker, with its import log.

#include "GridDesBindingTest.h"
#include "support/WidgetEvents.h"

#include "BuildPaths.h"
#include "common/Gbk.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/spread/SheetFile.h"
#include "records/excel/ExcelOptions.h"
#include "widgets/CommonDialogs.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs the designer's three file-reading calls, LoadSheetFile, LoadCellPicture and
// ImportExcelFile, with the dialogs answered in advance. answerDialog replaces the program-wide
// file chooser and answerPicker queues a timer for the modal sheet picker, so both have to be
// called before the import that needs them. What the dialogs offered is kept in offeredFilters and
// offeredSheets for later checks. The test files lie in a temporary folder that also serves as
// KORVANE_HOME, and the import log is read back from there.
class GridDesSheetFilesTest : public GridDesBindingTest
{
protected:
    // The home folder and the chooser belong to the whole process, so their old values are kept
    // for TearDown. The base set-up still runs with the old home.
    void SetUp() override
    {
        GridDesBindingTest::SetUp();
        previousHome = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", dir.path().toLocal8Bit());
        previousChooser = CommonDialogs::setOpenFileChooser(nullptr);
    }

    void TearDown() override
    {
        // An installed answer captures the fixture's `this`, so it must be replaced before the
        // fixture is destroyed.
        CommonDialogs::setOpenFileChooser(previousChooser);
        // qgetenv returns an empty array for an unset variable and for an empty one, so both end
        // up unset here.
        if (previousHome.isEmpty())
            qunsetenv("KORVANE_HOME");
        else
            qputenv("KORVANE_HOME", previousHome);
        GridDesBindingTest::TearDown();
    }

    // The next file dialog answers with the name (empty: cancelled) and keeps what it was shown.
    void answerDialog(const QString &name)
    {
        // The chooser stays installed until it is replaced: the workbook test imports book.xlsx
        // twice on one answer. The name is captured by value because the lambda outlives this
        // call.
        CommonDialogs::setOpenFileChooser([this, name](const CommonDialogs::OpenFileRequest &request) {
            offeredFilters = request.filters;
            return CommonDialogs::FileChoice{name, name.isEmpty() ? 0 : 1};
        });
    }

    // Answers the next sheet picker: chooses the entry (or closes the picker when it is -1).
    void answerPicker(int entry)
    {
        // A zero timer fires only when an event loop runs. The import blocks in the picker's modal
        // loop, and that is where this lambda finds the picker. If events were processed earlier,
        // there would be no modal widget yet.
        QTimer::singleShot(0, [this, entry] {
            auto *picker = qobject_cast<ExcelOptions *>(QApplication::activeModalWidget());
            // ASSERT leaves only the lambda; the failure is recorded, but the test body goes on.
            ASSERT_NE(picker, nullptr);
            // Entries are appended, so a test that counts a later picker's entries has to clear
            // offeredSheets first.
            for (int i = 0; i < picker->Combo1->count(); ++i)
                offeredSheets << picker->Combo1->itemText(i);
            if (entry < 0) {
                picker->close();
                return;
            }
            // The index counts the picker's blank first entry: with "", 首页 and 明细 on offer, 2
            // chooses 明细.
            chooseComboIndex(picker->Combo1, entry);
            clickWidget(picker->Command1);
        });
    }

    QString at(const QString &name) const { return dir.filePath(name); }

    // Gives the raw bytes, still to be decoded from GBK. A log that is missing or can't be opened
    // reads as empty.
    QByteArray importLog() const
    {
        QFile log(at("log.txt"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // Each test gets its own fixture object and so its own folder, which is why no log carries
    // over from another test.
    QTemporaryDir dir;
    QByteArray previousHome;
    CommonDialogs::OpenFileChooser previousChooser;
    QStringList offeredFilters;
    QStringList offeredSheets;
};

} // namespace

// A sheet-format file replaces the sheet; the design's bindings stay and "按表格生成" binds the
// caption cells it brought.
TEST_P(GridDesSheetFilesTest, ASheetFileReplacesTheSheetAndKeepsTheBindings)
{
    spread::SheetModel saved;
    // The model takes the column first: this makes 6 columns and 9 rows, and (4, 8) below is
    // column 4, row 8.
    saved.reset(6, 9);
    saved.setText(2, 3, QStringLiteral("[#金额]"));
    saved.setText(4, 8, QStringLiteral("说明"));
    saved.setBackColor(4, 8, QColor(1, 2, 3));
    ASSERT_TRUE(spread::SheetFile::save(saved, at("form.cll")));

    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    // Counted before the load, so that the checks below can tell that the file neither added nor
    // dropped a binding.
    const qint32 pros = d->EditGrid->CellDBPros()->Count();
    const qint32 areas = d->EditGrid->Areas().Count();

    // Cancelled: nothing changes.
    answerDialog(QString());
    d->LoadSheetFile();
    EXPECT_EQ(offeredFilters, QStringList({"表格式文件(*.cll)"}));
    EXPECT_EQ(sheet.text(1, 1), "[#名称]");
    EXPECT_EQ(d->DesignChanged(), 0);

    answerDialog(at("form.cll"));
    d->LoadSheetFile();
    EXPECT_EQ(sheet.maxRows(), 9);
    EXPECT_EQ(sheet.text(4, 8), "说明");
    EXPECT_EQ(sheet.backColor(4, 8), QColor(1, 2, 3));
    // The stored form had [#名称] here and the file has nothing, so an empty cell shows a
    // replacement and not a merge.
    EXPECT_TRUE(sheet.text(1, 1).isEmpty());
    EXPECT_EQ(d->DesignChanged(), 6);
    EXPECT_EQ(d->EditGrid->CellDBPros()->Count(), pros);
    EXPECT_EQ(d->EditGrid->Areas().Count(), areas);

    d->GetCellproByGrid();
    const std::shared_ptr<TFieldUIProper> bound = d->EditGrid->CellDBPros()->GetFieldProByColRow(2, 3);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->FieldName_, keys[0] + ".JE");
    // Of the two cells in the file only [#金额] has the caption form; 说明 is plain text and binds
    // nothing, so the count grows by one.
    EXPECT_EQ(d->EditGrid->CellDBPros()->Count(), pros + 1);
}

// A file that is not a sheet file is refused by the command with its error; the sheet stays.
TEST_P(GridDesSheetFilesTest, AForeignFileIsRefusedThroughTheCommand)
{
    QFile foreign(at("old.cll"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray("\xD0\xCF\x11\xE0 not ours", 14));
    foreign.close();
    GridDesBindingStandIn *d = open();
    answerDialog(foreign.fileName());
    // Emptied so that the one question counted below can only come from the command.
    messages->questions.clear();
    // The qualified name switches off virtual dispatch, so the window's own ActionFunRun runs and
    // not an override such as GridDesStandIn's, which just records the call.
    static_cast<Frm_GridDes *>(d)->Frm_GridDes::ActionFunRun(7101, QString());
    EXPECT_EQ(sheetOf(d).text(1, 1), "[#名称]");
    EXPECT_EQ(d->DesignChanged(), 0);
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(messages->questions[0].prompt.contains("错误码：")) << messages->questions[0].prompt.toStdString();
    EXPECT_EQ(messages->questions[0].style, 48);
}

// The picture of a picture cell: cancel or an unreadable file changes nothing and tells nothing.
TEST_P(GridDesSheetFilesTest, APictureFileBecomesTheCurrentCellsPicture)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is named outright, so the double suffix has no say in how the image is written.
    ASSERT_TRUE(image.save(at("red.PNG.Bmp"), "BMP"));
    QFile broken(at("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();

    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);
    // LoadCellPicture takes no position, so the cell is prepared and made active beforehand.
    sheet.setCellType(3, 4, spread::CellType::Picture);
    d->fpSprCell->setActiveCell(3, 4);
    messages->notices.clear();
    // The empty name is the cancelled dialog, broken.jpg a file with a picture's suffix but no
    // image data. Both rounds use the same designer, so a change made by the first would also show
    // in the second.
    for (const QString &name : {QString(), broken.fileName()}) {
        SCOPED_TRACE(name.toStdString());
        answerDialog(name);
        d->LoadCellPicture();
        EXPECT_TRUE(sheet.picture(3, 4).isNull());
        EXPECT_EQ(d->DesignChanged(), 0);
    }
    EXPECT_EQ(offeredFilters, QStringList({"图片 文件 (*.jpg *.Bmp *.Gif *.ICO)"}));
    answerDialog(at("red.PNG.Bmp"));
    d->LoadCellPicture();
    EXPECT_EQ(sheet.picture(3, 4).toImage().pixelColor(2, 2), QColor(Qt::red));
    // The size equals that of the 8 by 6 source, so the picture is stored unscaled.
    EXPECT_EQ(sheet.picture(3, 4).size(), QSize(8, 6));
    EXPECT_EQ(d->DesignChanged(), 6) << "closing asks to save the picture";
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(GridDesSheetFilesTest, AWorkbookSheetIsImportedThroughThePicker)
{
    excel::XlsxWriter writer;
    ASSERT_TRUE(writer.open(at("book.xlsx")));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("首页")));
    ASSERT_TRUE(writer.writeRow({QStringLiteral("a")}));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("明细")));
    // Rows go to the sheet added last, so 首页 has one row and 明细 two.
    ASSERT_TRUE(writer.writeRow({QStringLiteral("名称"), QStringLiteral("数量")}));
    ASSERT_TRUE(writer.writeRow({QStringLiteral("[#名称]"), 12.5}));
    ASSERT_TRUE(writer.close());

    GridDesBindingStandIn *d = open();
    d->realLayout = true;
    spread::SheetModel &sheet = sheetOf(d);
    const qint32 pros = d->EditGrid->CellDBPros()->Count();
    answerDialog(at("book.xlsx"));
    answerPicker(2);
    d->ImportExcelFile();
    EXPECT_EQ(offeredFilters, QStringList({"Excel 文件(*.xls *.xlsx)"}));
    EXPECT_EQ(offeredSheets, QStringList({"", "首页", "明细"}));
    EXPECT_EQ(sheet.text(1, 1), "名称");
    EXPECT_EQ(sheet.text(2, 2), "12.5");
    EXPECT_EQ(sheet.text(1, 2), "[#名称]");
    // The data fills 2 rows and 2 columns, yet the sheet ends at 7 by 7, so the import leaves
    // spare room around it.
    EXPECT_EQ(sheet.maxRows(), 7);
    EXPECT_EQ(sheet.maxCols(), 7);
    EXPECT_EQ(d->DesignChanged(), 6);
    EXPECT_EQ(d->EditGrid->CellDBPros()->Count(), pros) << "an import binds nothing";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The picker closed without a sheet: the sheet stays, sized to its data, and the design is
    // marked all the same.
    d->setDesignChanged(0);
    // Raised well above 7, so that the return to 7 proves the resizing ran although no sheet was
    // chosen.
    sheet.setMaxRows(40);
    offeredSheets.clear();
    answerPicker(-1);
    d->ImportExcelFile();
    EXPECT_EQ(offeredSheets.size(), 3);
    EXPECT_EQ(sheet.text(1, 2), "[#名称]");
    EXPECT_EQ(sheet.maxRows(), 7);
    EXPECT_EQ(d->DesignChanged(), 6);

    // The first batch's workbook of the older format.
    ASSERT_TRUE(QFile::copy(testsSourceDir() + "/platform/excel/fixtures/sample.xls", at("sample.XLS")));
    // The expected sheet count is read from the fixture itself, so the log check holds if that
    // workbook is exchanged.
    excel::WorkbookReader legacy;
    ASSERT_TRUE(legacy.open(at("sample.XLS")));
    const QString legacySheets = QString::number(legacy.sheetNames().size());
    answerDialog(at("sample.XLS"));
    answerPicker(1);
    d->ImportExcelFile();
    EXPECT_EQ(sheet.text(1, 2), "苹果");
    EXPECT_EQ(sheet.text(2, 2), "12");

    // One line a request in the program folder's log, GBK with CR LF.
    const QStringList lines = gbkToUnicode(importLog()).split("\r\n");
    // Three lines, each ended by CR LF, split into four parts with the last one empty.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    // The greedy first group runs to the last space, so a path with spaces stays whole and the
    // second group gets only the final field.
    const QRegularExpression line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.+) (\S+)$)");
    // The last field is the workbook's number of sheets and not the chosen entry: the closed
    // picker's line also has 2.
    const QStringList expected[] = {{at("book.xlsx"), "2"}, {at("book.xlsx"), "2"}, {at("sample.XLS"), legacySheets}};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = line.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1), expected[i][0]);
        EXPECT_EQ(match.captured(2), expected[i][1]);
    }
}

// A file that does not open tells so with the import's message; a cancelled dialog tells nothing.
TEST_P(GridDesSheetFilesTest, AWorkbookThatDoesNotOpenIsRefusedWithoutThePicker)
{
    QFile junk(at("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    GridDesBindingStandIn *d = open();
    spread::SheetModel &sheet = sheetOf(d);

    answerDialog(QString());
    d->ImportExcelFile();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(importLog().isEmpty());

    answerDialog(junk.fileName());
    // The box comes up inside ImportExcelFile, so its answer has to be waiting before the call.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    d->ImportExcelFile(); // a picker would fail the test: nobody answers it
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests()[0].prompt, "文件被打开或Excel中存在宏控制.");
    EXPECT_EQ(MessageBoxService::requests()[0].title, "Import Error");
    EXPECT_EQ(MessageBoxService::requests()[0].style, 48);
    EXPECT_EQ(sheet.text(1, 1), "[#名称]");
    EXPECT_EQ(d->DesignChanged(), 0);
    // A workbook that fails to open is logged as well, unlike a cancelled dialog. Only the name
    // and the space after it are checked, not the last field.
    const QByteArray log = importLog();
    EXPECT_TRUE(log.endsWith("\r\n"));
    EXPECT_TRUE(gbkToUnicode(log).contains(junk.fileName() + " ")) << log.toStdString();
}

// TEST_P bodies run only for the parameters of an instantiation; without this line none of the
// tests above would run.
KORVANE_INSTANTIATE_ON_ENGINES(GridDesSheetFilesTest);
