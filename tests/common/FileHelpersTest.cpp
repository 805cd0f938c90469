/*
 * Tests the helpers for paths, text files, temporary files and opening documents against real
 * files in a temporary folder. The path checks are plain tests on strings; the others use
 * FileHelpersTest, which adds that folder and a cleared MessageBoxService to the globals set up by
 * its base class. Failures are expected in two forms: a trapped error with a number, or a false
 * result together with a message box, whose answer has to be queued before the call. For opening,
 * UrlRecorder and a replaced sheet opener stand between the helper and the desktop.
 */
#include "base/Globals.h"
#include "base/LoggedFiles.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include "support/globals/GlobalsTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

using namespace PublicFunction_Bas;

TEST(Paths, FoldersAndFileNamesOfStoredPaths)
{
    // A last part counts as a file only when it has a short extension: ".html" is cut off,
    // ".backup" is not, and a path without an extension comes back whole. With both kinds of
    // separator the backslash wins, so "C:\a\b/c.txt" gives "C:\a\".
    const struct
    {
        QString path, folder;
    } folders[] = {
        {"http://host/app/updata.asp", "http://host/app/"},
        {"C:\\a\\file.backup", "C:\\a\\file.backup"},
        {"C:\\a\\file.html", "C:\\a\\"},
        {"C:\\a\\b/c.txt", "C:\\a\\"},
        {"C:\\a\\folder", "C:\\a\\folder"},
        {"file.txt", "file.txt"},
    };
    for (const auto &f : folders) {
        SCOPED_TRACE(f.path.toStdString());
        EXPECT_EQ(GetFolderOfPath(f.path), f.folder);
    }
    // Here the result has no closing backslash. Only a dot after the last backslash marks a file,
    // so "D:\ver1.0\data" stays whole. A bare file name has no folder to return and raises error
    // 5.
    const struct
    {
        QString path, folder;
    } trims[] = {
        {"D:\\data\\base.mdb", "D:\\data"},
        {"D:\\data\\", "D:\\data"},
        {"D:\\data", "D:\\data"},
        {"D:\\ver1.0\\data", "D:\\ver1.0\\data"},
    };
    for (const auto &t : trims) {
        SCOPED_TRACE(t.path.toStdString());
        EXPECT_EQ(TrimFileFromPath(t.path), t.folder);
    }
    EXPECT_EQ(trappedErrorOf([] { TrimFileFromPath(QStringLiteral("base.mdb")); }).Number, 5);
    EXPECT_EQ(GetFileName(QStringLiteral("C:\\a\\")), "");
    EXPECT_EQ(GetFileName(QStringLiteral("C:\\a\\r.grf")), "r.grf");
    EXPECT_EQ(GetFileName(QStringLiteral("report.grf")), "report.grf");
}

// Records the addresses handed to the desktop instead of starting programs.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Qt calls this slot by the name "open" given to setUrlHandler, so a rename would compile and
    // still break the test. The class sits in a source file, which is why the .moc file is
    // included at the end.
    void open(const QUrl &url) { opened << url; }
};

// Each entry is "path|key". It lies outside the fixture, so the opener lambda reaches it without a
// capture.
QStringList gSheetsOpened;

class FileHelpersTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the globals exist for as long as
        // this fixture uses them.
        GlobalsTest::SetUp();
        MessageBoxService::clear();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        MessageBoxService::clear();
        GlobalsTest::TearDown();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes raw bytes without the helpers under test, so size and encoding are exactly those
    // given. The file closes on return, which flushes it before a test reads it. A failed
    // assertion here leaves only this function, not the calling test.
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_P(FileHelpersTest, TextFilesAreGbkAndReadItemByItem)
{
    ASSERT_TRUE(WriteTextFile(path("u.txt"), QStringLiteral("用户一")));
    ASSERT_TRUE(WriteTextFile(path("u.txt"), QStringLiteral("张三"))); // replaces, never appends
    QFile file(path("u.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Writing adds one line end after the text, and reading leaves it out again.
    EXPECT_EQ(file.readAll(), unicodeToGbk(QStringLiteral("张三\r\n")));
    EXPECT_EQ(ReadTextFile(path("u.txt")), "张三");

    // Commas and line ends outside quotes separate items, and the items are joined with nothing
    // between them. The comma in "x,y" is quoted and survives, giving abc, then x,y, then z and 中.
    writeBytes("items.txt", unicodeToGbk(QStringLiteral("a,b\r\nc\r\n\"x,y\",z\n\"中\"")));
    EXPECT_EQ(ReadTextFile(path("items.txt")), "abcx,yz中");
    EXPECT_EQ(ReadTextFile2(path("items.txt")), "abcx,yz中");
    EXPECT_EQ(ReadTextFile(path("missing.txt")), "");

    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(WriteTextFile(path("no/such/folder.txt"), QStringLiteral("x")));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests()[0].style, 48);
}

TEST_P(FileHelpersTest, FilesSizesAndFolders)
{
    writeBytes("k1", QByteArray(1023, 'x'));
    writeBytes("k2", QByteArray(2048, 'x'));
    // Sizes are whole kilobytes rounded down, so 1023 bytes count as 0.
    EXPECT_EQ(GetFileSizeKB(path("k1")), 0);
    EXPECT_EQ(GetFileSizeKB(path("k2")), 2);
    EXPECT_EQ(trappedErrorOf([&] { GetFileSizeKB(path("none")); }).Number, 53);
    EXPECT_TRUE(FileExists(path("k1")));
    EXPECT_FALSE(FileExists(path("none")));
    // Folders and hidden files count as not existing, though both are there on disk.
    EXPECT_FALSE(FileExists(m_dir.path()));
    writeBytes(".hidden", "x");
    EXPECT_FALSE(FileExists(path(".hidden")));

    CreateFolder(path("Reports"));
    EXPECT_TRUE(QFileInfo(path("Reports")).isDir());
    EXPECT_EQ(trappedErrorOf([&] { CreateFolder(path("Reports")); }).Number, 58);
    // Only the last folder of a path is created; a missing parent raises error 76, and a folder
    // that is already there error 58.
    EXPECT_EQ(trappedErrorOf([&] { CreateFolder(path("a/b")); }).Number, 76);

    // The old content shows that the buffer is replaced. A successful read adds one zero byte,
    // 1023 + 1 = 1024, and a failed one leaves the buffer empty, shows a box and writes a row to
    // the error log.
    QByteArray data = "stale";
    ASSERT_TRUE(ReadFileBytes(path("k1"), data));
    EXPECT_EQ(data.size(), 1024);
    EXPECT_EQ(data.back(), '\0');
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(ReadFileBytes(path("none"), data));
    EXPECT_TRUE(data.isEmpty());
    ASSERT_EQ(errorLogRows().size(), 1);
    EXPECT_TRUE(errorLogRows()[0].contains(QStringLiteral("[in ReadFileByPathErr]")));

    gDBBase->setDB_Server_str(QStringLiteral("D:\\db"));
    EXPECT_EQ(GetReportFilePath(QStringLiteral("12")), "D:\\db\\Reports\\R12.GrF");
    EXPECT_FALSE(GetComputerName().isEmpty());
}

TEST_P(FileHelpersTest, TemporaryFilesGetDistinctPrivateNames)
{
    const QString first = MakeTempFileName(QStringLiteral("Cel"));
    const QString second = MakeTempFileName(QStringLiteral("Cel"));
    EXPECT_NE(first, second);
    // Date and time down to the second, then an optional counter that keeps two names of the same
    // second apart.
    EXPECT_TRUE(QFileInfo(first).fileName().contains(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(_\\d+)?\\.Cel$")));
    EXPECT_NE(QFileInfo(first).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    // The extension is reduced before use: "../../x y" becomes "xy", so separators in it cannot
    // lead out of the private folder.
    EXPECT_TRUE(QFileInfo(MakeTempFileName(QStringLiteral("../../x y"))).fileName().endsWith(".xy"));
    EXPECT_EQ(QFileInfo(MakeTempFileName(QStringLiteral("../x"))).absolutePath(), QFileInfo(first).absolutePath());

    const QString saved = SaveBufferToTempFile(QStringLiteral("vyr"), QByteArray("sheet"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "sheet");
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(FileHelpersTest, OpenPathOrUrlHandsTheDesktopAnAddressNotACommand)
{
    UrlRecorder recorder;
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    SetSheetViewerOpener([](const QString &p, const QString &key) { gSheetsOpened << p + "|" + key; });

    // Four of these six reach the recorder. Blanks around an address are dropped, the drive letter
    // in "D:\s\a.pdf" is not taken for a scheme, and the semicolon stays part of a file name.
    // Paths ending in .vyr, in any case, go to the sheet opener with their key.
    OpenPathOrUrl(QStringLiteral(" http://example.test/a?b=1"));
    OpenPathOrUrl(QStringLiteral("D:\\s\\a.pdf"));
    OpenPathOrUrl(QStringLiteral("/tmp/x; rm -rf ~.pdf"));
    OpenPathOrUrl(QStringLiteral("mailto:a@b.test"));
    OpenPathOrUrl(QStringLiteral("D:\\s\\GridFile.vyr"), QStringLiteral("K1"));
    OpenPathOrUrl(QStringLiteral(" /s/Other.VYR "), QStringLiteral("K2"));

    // The handlers are global to the process and point to a local object, so they are removed
    // before the first assertion that could leave the test early.
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    SetSheetViewerOpener(nullptr);

    ASSERT_EQ(recorder.opened.size(), 4);
    EXPECT_EQ(recorder.opened[0], QUrl("http://example.test/a?b=1"));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile("D:/s/a.pdf"));
    EXPECT_EQ(recorder.opened[2], QUrl::fromLocalFile("/tmp/x; rm -rf ~.pdf"));
    EXPECT_EQ(recorder.opened[3], QUrl("mailto:a@b.test"));
    EXPECT_EQ(gSheetsOpened, QStringList({"D:\\s\\GridFile.vyr|K1", "/s/Other.VYR|K2"}));
}

KORVANE_INSTANTIATE_ON_SQLITE(FileHelpersTest);

} // namespace

#include "base/LoggedFiles.h"
#include "db/DataHelpers.h"
#include "FileHelpersTest.moc"
