// The update settings file and its window: reading in any order with extra items, a comma kept in
// the address, saving as one line that never grows, and the window's question and answer.

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include "base/UpData_Cls.h"
#include "common/Gbk.h"
#include "platform/msgbox/MessageBoxService.h"
#include "services/Frm_ConnectionSetting.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that is missing or cannot be opened gives the same empty result as an empty file, so
// callers who need the difference must test for existence themselves.
QByteArray settingsFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion leaves only this helper, and the calling test carries on. The bytes are
// flushed when the file object closes at the end of the function.
void writeSettingsFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class UpdateSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first, so the variable is never pointed at a folder that could not be created.
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("KORVANE_HOME");
        // Set before a test creates its UpData_Cls, so that its file lands in the temporary folder
        // and not in a real program folder.
        qputenv("KORVANE_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("KORVANE_HOME", m_oldHome); }

    // Must name the same file that UpData_Cls reads and writes under KORVANE_HOME, or the tests
    // would look at a different one.
    QString path() const { return home.filePath(QStringLiteral("UpDataSetting.ini")); }

    QTemporaryDir home;

private:
    QByteArray m_oldHome;
};

// Items end with "^;^", which is why a comma can stay in the address; blanks around keys and
// values are dropped, and "false" counts like "False". Items may come in any order, but the keys
// are looked up in a fixed one: address, AutoUpAppl, AutoDBConnection. With AutoUpAppl missing,
// the address is still taken, but the AutoDBConnection=False that is present is not applied and
// the value stays true.
TEST_F(UpdateSettingsTest, ReadsItemsInAnyOrderAndKeepsValuesWhereTheFileSaysNothing)
{
    struct Case
    {
        const char *name;
        // Optional, so that a missing file and an existing empty one are separate cases.
        std::optional<QByteArray> file; // none: no file
        QString url;
        bool autoUpdate;
        bool autoDataPath;
    };
    // Before reading: "keep", true, true.
    const QList<Case> cases = {
        {"no file", std::nullopt, "keep", true, true},
        {"empty file", QByteArray(), "keep", true, true},
        {"as written", "UpURL=http://h/up^;^AutoUpAppl=False^;^AutoDBConnection=False^;^\r\n", "http://h/up", false, false},
        {"comma in the address", "UpURL=http://h/a,b^;^AutoUpAppl=True^;^AutoDBConnection=False^;^\r\n", "http://h/a,b", true,
         false},
        {"other order, extra items, blanks", "AutoDBConnection=False ^;^ Extra=1^;^ UpURL = http://h/x ^;^AutoUpAppl=false^;^",
         "http://h/x", false, false},
        {"items over two lines", "UpURL=http://h/y^;^\r\nAutoUpAppl=False^;^AutoDBConnection=False^;^\r\n", "http://h/y", false,
         false},
        {"a missing key ends the reading", "UpURL=http://h/z^;^AutoDBConnection=False^;^", "http://h/z", true, true},
        {"GBK address", unicodeToGbk(QStringLiteral("UpURL=http://h/更新^;^AutoUpAppl=False^;^AutoDBConnection=True^;^")),
         QStringLiteral("http://h/更新"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a case without a file from reading what an earlier case left behind.
        QFile::remove(path());
        if (c.file)
            writeSettingsFile(path(), *c.file);
        UpData_Cls settings;
        // Known starting values, so that a field the reading leaves alone can be told from one it
        // sets.
        settings.UpdataURL = QStringLiteral("keep");
        settings.AutoUpdate = true;
        settings.AutoDataPath = true;
        settings.ReadSetting();
        EXPECT_EQ(settings.UpdataURL, c.url);
        EXPECT_EQ(settings.AutoUpdate, c.autoUpdate);
        EXPECT_EQ(settings.AutoDataPath, c.autoDataPath);
    }
}

// The second save must replace the first; appending would leave two lines and fail the byte
// comparison.
TEST_F(UpdateSettingsTest, SavingTwiceWritesTheSameOneLineThatReadsBack)
{
    UpData_Cls settings;
    settings.UpdataURL = QStringLiteral("http://h/a,b");
    settings.AutoUpdate = true;
    ASSERT_TRUE(settings.SaveSetting());
    ASSERT_TRUE(settings.SaveSetting());
    // AutoDataPath was never assigned above, so the expected False also relies on a new object
    // starting with false.
    EXPECT_EQ(settingsFileBytes(path()), QByteArray("UpURL=http://h/a,b^;^AutoUpAppl=True^;^AutoDBConnection=False^;^\r\n"));

    // A new object, so the address and the true flag can only have come from the file.
    UpData_Cls again;
    again.ReadSetting();
    EXPECT_EQ(again.UpdataURL, settings.UpdataURL);
    EXPECT_TRUE(again.AutoUpdate);
    EXPECT_FALSE(again.AutoDataPath);
}

// The window edits the program's one settings object; its file is put back afterwards.
class ConnectionSettingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxService::clear();
        // Copied before any field changes, because settings refers to the program-wide object that
        // other tests use as well.
        m_saved = settings;
        // Recorded apart from the bytes, which are empty for a missing file and for an empty one
        // alike.
        m_fileExisted = QFile::exists(settings.settingPath());
        m_file = settingsFileBytes(settings.settingPath());
        // The object may have been made under a program folder of an earlier test.
        QDir().mkpath(QFileInfo(settings.settingPath()).path());
        // The test later takes a missing file as proof that answering No wrote nothing, so none
        // may exist at the start.
        QFile::remove(settings.settingPath());
        // Each value differs from what the test enters later, so a field that is not saved is
        // noticed.
        settings.UpdataURL = QStringLiteral("http://h/old");
        settings.AutoUpdate = false;
        settings.AutoDataPath = true;
    }
    void TearDown() override
    {
        // The window goes first, while the settings object it edits still holds the test's values;
        // only then are object and file put back.
        window.reset();
        MessageBoxService::clear();
        settings = m_saved;
        // Removes what the test saved, so that if there was no file before, there is none
        // afterwards.
        QFile::remove(settings.settingPath());
        if (m_fileExisted)
            writeSettingsFile(settings.settingPath(), m_file);
    }

    // A reference, not a copy: the window and these tests must work on the same object.
    UpData_Cls &settings = ProgramUpData();
    std::unique_ptr<Frm_ConnectionSetting> window;

private:
    UpData_Cls m_saved;
    bool m_fileExisted = false;
    QByteArray m_file;
};

TEST_F(ConnectionSettingWindowTest, ShowsTheSettingsAndSavesThemTrimmedOnYes)
{
    // Created only now, because the fields already show the settings before show() is called;
    // SetUp's values have to be in place by then.
    window = std::make_unique<Frm_ConnectionSetting>();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("系统更新设置"));
    EXPECT_EQ(window->TxtURL->text(), QStringLiteral("http://h/old"));
    EXPECT_FALSE(window->Chk_Updata->isChecked());
    EXPECT_TRUE(window->Chk_UpDBConn->isChecked());
    window->show();
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_ConnectionSetting")));

    typeInto(window->TxtURL, QStringLiteral("  http://h/new  "));
    tickCheckBox(window->Chk_Updata, true);
    tickCheckBox(window->Chk_UpDBConn, false);

    // No: nothing changes, in memory or on disk.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    clickWidget(window->CmdSave);
    EXPECT_EQ(settings.UpdataURL, QStringLiteral("http://h/old"));
    EXPECT_FALSE(QFile::exists(settings.settingPath()));

    // Yes leads to two boxes, the question and then the success message, so two answers are queued
    // in that order.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(window->CmdSave);
    EXPECT_EQ(settings.UpdataURL, QStringLiteral("http://h/new"));
    EXPECT_TRUE(settings.AutoUpdate);
    EXPECT_FALSE(settings.AutoDataPath);
    EXPECT_EQ(settingsFileBytes(settings.settingPath()),
              QByteArray("UpURL=http://h/new^;^AutoUpAppl=True^;^AutoDBConnection=False^;^\r\n"));

    const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
    // One box from the refused save and two from the confirmed one. Index 1 is the second question
    // and index 2 the success message.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("是否确认保存？"));
    // The question's style is compared as a whole, while for the success message only the icon
    // part is checked.
    EXPECT_EQ(boxes[0].style, 4 + 64);
    EXPECT_EQ(boxes[2].prompt, QStringLiteral("设置成功，请退出后，重新打开运行,才能使得配置生效。"));
    EXPECT_EQ(boxes[2].icon(), 64);
    EXPECT_TRUE(window->isVisible()); // the window stays open
    window->close();
}

} // namespace
