// The record window's file export through the save dialog (each kind written and read back, the
// cancel, the failure message and the offer to open the file) and the grid font, which the next
// window of the same ledger opens with, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"
#include "RecordingUser.h"
#include "support/MessageBoxLines.h"
#include "support/OpenedFiles.h"

#include "base/Globals.h"
#include "common/Gbk.h"
#include "core/VbColor.h"
#include "platform/excel/WorkbookReader.h"
#include "widgets/CommonDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

using CommonDialogs::FileChoice;
using CommonDialogs::SaveFileRequest;

// A file that cannot be opened gives empty bytes, so the caller's content checks fail and no
// separate error path is needed.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs in another current folder while it lives.
class CurrentFolder
{
public:
    // The initialiser reads the old folder before the body changes it. The current folder belongs
    // to the whole process, so an object of this class must be gone before other tests run.
    explicit CurrentFolder(const QString &path) : m_before(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

// Puts a chooser in place of the save dialog: each request is kept in `requests` and `answer` goes
// back to the window. A test therefore sets the answer, runs the export command, then checks the
// request, the file on disk and the message boxes.
class GridExportTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lambda holds `this`, so it must not stay installed after the test; TearDown puts the
        // previous chooser back.
        m_previousChooser = CommonDialogs::setSaveFileChooser([this](const SaveFileRequest &request) {
            requests << request;
            return answer;
        });
    }
    void TearDown() override
    {
        CommonDialogs::setSaveFileChooser(m_previousChooser);
        CommonDialogs::setFontChooser(nullptr);
        // Tests point gCurrUser at users on their own stack, which are gone by now. The pointer
        // must be valid again before the base's TearDown runs.
        gCurrUser = &user;
        RecordWindowMessagesTest::TearDown();
    }

    // Exports through the window's command, the dialog answering `choice`.
    void exportTo(Frm_Grid *window, const FileChoice &choice)
    {
        // Has to be set first, as the chooser hands it out while the command is still running.
        answer = choice;
        RecordWindowClicks::runCommand(window, 58);
    }

    static QStringList boxes() { return messageBoxLines(); }

    // A box is compared as one line: its number, title and text, parted by bars. The path appears
    // exactly as the dialog gave it.
    static QString offer(const QString &file)
    {
        return "36|数据导出|文件已经导出到[" + file + "].\r\n是否查看？";
    }

    // New for each test and removed with its contents, so a listing of it shows just what that
    // test wrote.
    QTemporaryDir folder;
    QList<SaveFileRequest> requests;
    FileChoice answer;

private:
    CommonDialogs::SaveFileChooser m_previousChooser;
};

TEST_P(GridExportTest, ACancelledDialogWritesAndSaysNothing)
{
    insertRows(2);
    Frm_Grid *window = openLedger();

    // A default FileChoice carries no path, which is how the chooser reports a cancelled dialog.
    exportTo(window, FileChoice{});

    ASSERT_EQ(requests.size(), 1);
    const SaveFileRequest &request = requests.first();
    // The order matters because the filter index counts from 1: 1 is Excel, 2 HTML, 3 text and 4
    // XML. The tests below pick the kind by these numbers.
    EXPECT_EQ(request.filters,
              (QStringList{"Excel (*.xlsx)", "HTML (*.htm *.html)", "Text (*.txt)", "XML (*.xml)"}));
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.owner, window);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(boxes(), QStringList());
}

TEST_P(GridExportTest, EachKindIsWrittenAndReadsBack)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    QTemporaryDir current;
    // The text export leaves a log in the current folder, so the test works in a temporary one.
    // Declared after `current`, it is destroyed first, and the process has left the folder before
    // that is removed.
    const CurrentFolder inCurrent(current.path());
    const struct
    {
        int filter;
        const char *name;
        // An ASSERT inside a check leaves just the lambda, so the box check in the loop still runs
        // for that case.
        std::function<void(const QString &path)> check;
    } cases[] = {
        {1, "data.xlsx",
         [](const QString &path) {
             excel::WorkbookReader reader;
             excel::SheetData sheet;
             ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
             ASSERT_TRUE(reader.readSheet(0, &sheet));
             // One header row and the two records.
             ASSERT_EQ(sheet.rowCount(), 3);
             const QVariantList header = sheet.rows.at(0);
             // Columns are looked up by caption, so their order in the ledger is free. indexOf
             // gives -1 for a missing caption, which the two ASSERT_GE lines stop before it is
             // used as an index.
             const int name = int(header.indexOf(QVariant("名称")));
             const int count = int(header.indexOf(QVariant("数量")));
             ASSERT_GE(name, 0);
             ASSERT_GE(count, 0);
             EXPECT_EQ(sheet.value(1, name), QVariant("名称1"));
             EXPECT_EQ(sheet.value(2, name), QVariant("名称2"));
             // Compared as a number, so it does not matter whether the reader returns an integer,
             // a double or a text.
             EXPECT_EQ(sheet.value(2, count).toDouble(), 2.0);
         }},
        {2, "data.htm",
         [](const QString &path) {
             const QString html = QString::fromUtf8(fileBytes(path));
             EXPECT_TRUE(html.contains("<table")) << html.toStdString();
             EXPECT_TRUE(html.contains("<td>名称1</td>")) << html.toStdString();
             EXPECT_TRUE(html.contains("<td>名称2</td>")) << html.toStdString();
         }},
        {3, "data.txt",
         [&current](const QString &path) {
             // Each row ends in a carriage return, so two records split into three parts, the last
             // one empty. There is no header row: part 0 already holds the first record.
             const QStringList rows = gbkToUnicode(fileBytes(path)).split('\r');
             ASSERT_EQ(rows.size(), 3);
             EXPECT_EQ(rows.last(), "");
             // Splitting at the commas asks for a whole field equal to the name; a longer text
             // containing it would not pass.
             EXPECT_TRUE(rows.at(0).split(',').contains("名称1")) << rows.at(0).toStdString();
             EXPECT_TRUE(rows.at(1).split(',').contains("名称2")) << rows.at(1).toStdString();
             // The log goes to the current folder, under the export's name.
             const QString log = gbkToUnicode(fileBytes(current.filePath("data.log")));
             EXPECT_TRUE(log.contains(path)) << log.toStdString();
             EXPECT_TRUE(log.contains("OK")) << log.toStdString();
             // The log must not land beside the exported file.
             EXPECT_FALSE(QFile::exists(QFileInfo(path).dir().filePath("data.log")));
         }},
        {4, "data.xml",
         [](const QString &path) {
             const QString xml = QString::fromUtf8(fileBytes(path));
             EXPECT_TRUE(xml.contains(">名称1</Cell>")) << xml.toStdString();
             EXPECT_TRUE(xml.contains(">名称2</Cell>")) << xml.toStdString();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the case before, so the final comparison sees this export's alone.
        // The answer is queued before the export because the offer is asked while the command
        // runs.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        const QString path = folder.filePath(c.name);

        exportTo(window, FileChoice{path, c.filter});

        ASSERT_TRUE(QFile::exists(path));
        c.check(path);
        EXPECT_EQ(boxes(), QStringList{offer(path)});
    }
}

TEST_P(GridExportTest, ARestrictedUsersExportHoldsOnlyHisFieldsAndRows)
{
    insertRows(3);
    // The role hides the field SL and limits the rows by that same field: of the records 1, 2 and
    // 3, the first two remain. Hiding a column must not disable the condition on it.
    grantThroughPost("SL", "SL <= 2");
    CUser_cls restricted;
    restricted.uName = "tester";
    // Set before the window opens, so that its fields and rows are read under this user.
    gCurrUser = &restricted;
    Frm_Grid *window = openLedger();
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    const QString path = folder.filePath("mine.xlsx");

    exportTo(window, FileChoice{path, 1});

    excel::WorkbookReader reader;
    excel::SheetData sheet;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    ASSERT_EQ(sheet.rowCount(), 3); // the header and the role's two rows
    EXPECT_TRUE(sheet.rows.at(0).contains(QVariant("名称")));
    EXPECT_FALSE(sheet.rows.at(0).contains(QVariant("数量"))) << "the hidden field";
    const int name = int(sheet.rows.at(0).indexOf(QVariant("名称")));
    QStringList names{sheet.value(1, name).toString(), sheet.value(2, name).toString()};
    // Sorted because the test is about which rows are exported, not their order.
    names.sort();
    EXPECT_EQ(names, QStringList({"名称1", "名称2"}));
}

TEST_P(GridExportTest, TheFileIsOpenedOnlyWhenTheUserSaysYes)
{
    insertRows(1);
    Frm_Grid *window = openLedger();
    for (int reply : {MessageBoxService::IdYes, MessageBoxService::IdNo}) {
        SCOPED_TRACE(reply);
        // A new recorder for each reply, so the path opened after Yes cannot be taken for one
        // opened after No.
        OpenedFiles opened;
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(reply);
        const QString path = folder.filePath("shown.htm");

        exportTo(window, FileChoice{path, 2});

        EXPECT_EQ(boxes(), QStringList{offer(path)});
        EXPECT_EQ(opened.files, reply == MessageBoxService::IdYes ? QStringList{path} : QStringList());
    }
}

TEST_P(GridExportTest, AFailedExportSaysSoOnceAndOffersNothing)
{
    insertRows(1);
    QTemporaryDir current;
    const CurrentFolder inCurrent(current.path());
    // The folder "gone" is never created, so no file can be written below it.
    const QString missing = folder.filePath("gone/data");
    const struct
    {
        const char *name;
        int filter;
        QString path;
        // False for the last case, whose target folder does exist: there the failure comes from
        // the window having no records, not from the path.
        bool read; // the window read its records
    } cases[] = {
        {"Excel", 1, missing + ".xlsx", true},
        {"HTML", 2, missing + ".htm", true},
        {"text", 3, missing + ".txt", true},
        {"XML", 4, missing + ".xml", true},
        {"Excel of a window that read nothing", 1, folder.filePath("unread.xlsx"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = c.read ? openLedger() : newLedgerWindow();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);

        exportTo(window, FileChoice{c.path, c.filter});

        EXPECT_EQ(boxes(), QStringList{"48|Save File Error|导出文件出错."});
        // A failed export leaves no partial file behind.
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

TEST_P(GridExportTest, AChosenFontOpensTheNextWindowOfTheLedgerForTheSameUser)
{
    insertRows(1);
    RecordingUser who(false, 0);
    RecordingUser other(false, 0);
    gCurrUser = &who;
    Frm_Grid *window = openLedger();
    QFont offered;
    CommonDialogs::setFontChooser([&offered](QWidget *, const QFont &initial) {
        offered = initial;
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        // The fraction is deliberate input: the window keeps whole points, so 13.4 becomes 13 in
        // both the stored font and the sheet.
        font.setPointSizeF(13.4);
        font.setBold(true);
        font.setItalic(true);
        font.setStrikeOut(true);
        return std::optional<QFont>(font);
    });
    const QColor text(10, 120, 200);
    // The font dialog returns no colour. The stored font takes its ForeColor from the sheet, so
    // the sheet gets a recognisable one before the command runs.
    window->fpSpd_Grid->sheet()->setForeColor(spread::SheetRange(-1, -1), text);
    const QFont before = window->fpSpd_Grid->sheet()->font(1, 1);

    RecordWindowClicks::runCommand(window, 111);

    EXPECT_EQ(offered.family(), before.family());
    EXPECT_EQ(FrmGridTestAccess::uiFontState(window), 6);
    const UIFont_Cls &chosen = FrmGridTestAccess::uiFont(window);
    EXPECT_EQ(chosen.FName(), "WenQuanYi Micro Hei");
    EXPECT_EQ(chosen.fSize(), 13);
    EXPECT_TRUE(chosen.fBold());
    EXPECT_TRUE(chosen.FItalic());
    // The one style the chooser left off, which shows that the flags are carried over singly.
    EXPECT_FALSE(chosen.FUnderline());
    EXPECT_TRUE(chosen.FStrikethrough());
    EXPECT_EQ(vb::colorFromVb(chosen.ForeColor()), text);
    const QFont shown = window->fpSpd_Grid->sheet()->font(1, 1);
    EXPECT_EQ(shown.family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(shown.pointSize(), 13);
    // Without this, closing would delete the window, and `chosen`, which was taken from it, is
    // still compared in the loop below.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->close();

    const struct
    {
        const char *name;
        RecordingUser *user;
        bool chosenFont;
    } cases[] = {{"same user", &who, true}, {"another user", &other, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gCurrUser = c.user;
        Frm_Grid *next = openLedger();
        const QFont font = next->fpSpd_Grid->sheet()->font(1, 1);
        // Comparing two truth values lets one line serve both cases: the same user must get the
        // font, the other user must not.
        EXPECT_EQ(font.family() == "WenQuanYi Micro Hei", c.chosenFont) << font.family().toStdString();
        EXPECT_EQ(FrmGridTestAccess::uiFont(next).FName() == "WenQuanYi Micro Hei", c.chosenFont);
        if (c.chosenFont) {
            EXPECT_EQ(font.pointSize(), 13);
            EXPECT_TRUE(font.bold());
            EXPECT_EQ(FrmGridTestAccess::uiFont(next).TOStr(), chosen.TOStr());
        }
    }
}

TEST_P(GridExportTest, ACancelledFontDialogChangesNothing)
{
    insertRows(1);
    Frm_Grid *window = openLedger();
    // An empty optional is the font dialog's cancel.
    CommonDialogs::setFontChooser([](QWidget *, const QFont &) { return std::optional<QFont>(); });
    const QFont before = window->fpSpd_Grid->sheet()->font(1, 1);
    const QString fontBefore = FrmGridTestAccess::uiFont(window).TOStr();

    RecordWindowClicks::runCommand(window, 111);

    // The state stays 0 here, while a chosen font brings it to 6 in the test above.
    EXPECT_EQ(FrmGridTestAccess::uiFontState(window), 0);
    EXPECT_EQ(FrmGridTestAccess::uiFont(window).TOStr(), fontBefore);
    EXPECT_EQ(window->fpSpd_Grid->sheet()->font(1, 1), before);
}

} // namespace

// TEST_P bodies run just for the parameters instantiated here; a new test in this fixture needs no
// further registration.
KORVANE_INSTANTIATE_ON_ENGINES(GridExportTest);

