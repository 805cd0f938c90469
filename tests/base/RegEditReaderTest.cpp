// The program's registry-like values in its settings, and what the system information object
// records there when it is made.

#include "base/Cla_RegEditReader.h"
#include "base/SysInfo_cls.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Reader = Cla_RegEditReader;
const QString kProgramKey = QStringLiteral("Software\\TOLVA\\ZODEZAR");

// Each test gets settings of its own, in a folder of its own.
class RegEditReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    static QVariant stored(const QString &name)
    {
        return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).value(name);
    }

    QTemporaryDir home;
};

TEST_F(RegEditReaderTest, KeysAreCreatedOpenedWrittenAndRead)
{
    Reader reader;
    Reader::Key key;
    EXPECT_FALSE(reader.OpenRegKey(QStringLiteral("Software\\Missing"), key, Reader::HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(reader.SetKeyValue(QStringLiteral("Name"), key, QStringLiteral("x"))); // not open
    EXPECT_EQ(reader.GetValueByName(QStringLiteral("Name"), key), QString());

    ASSERT_TRUE(reader.CreateKey(QStringLiteral("Software\\New"), QString(), Reader::HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reader.OpenRegKey(QStringLiteral("Software\\New"), key, Reader::HKEY_CURRENT_USER)); // root ignored
    const struct
    {
        const char *written;
        QString read;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"  blanks around  ", QStringLiteral("blanks around")},
        {"", QString()},
        {"中文路径", QStringLiteral("中文路径")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(reader.SetKeyValue(QStringLiteral("Value"), key, QString::fromUtf8(c.written)));
        EXPECT_EQ(reader.GetValueByName(QStringLiteral("Value"), key), c.read);
    }
    EXPECT_EQ(stored(QStringLiteral("Software/New/Value")).toString(), QStringLiteral("中文路径"));

    QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .setValue(QStringLiteral("Software/New/Nul"), QStringLiteral(" ab") + QChar(0) + QStringLiteral("cd"));
    EXPECT_EQ(reader.GetValueByName(QStringLiteral("Nul"), key), QStringLiteral("ab")); // cut at the NUL
    EXPECT_EQ(reader.GetValueByName(QStringLiteral("Absent"), key), QString());

    reader.CloseRegKey(key);
    EXPECT_FALSE(key.isOpen());
    // A key holding values opens for any helper, as it would in the registry.
    Reader other;
    EXPECT_TRUE(other.OpenRegKey(QStringLiteral("Software\\New"), key, Reader::HKEY_LOCAL_MACHINE));
}

TEST_F(RegEditReaderTest, SystemInformationRecordsTheProgramFolderAndVersion)
{
    QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .setValue(QStringLiteral("Software/TOLVA/ZODEZAR/Version"), QStringLiteral("3.03")); // an older program's
    for (int start = 0; start < 2; ++start) { // the key exists, or is created on the first start
        SCOPED_TRACE(start);
        const SysInfo_cls info;
        EXPECT_EQ(info.Appversion, QStringLiteral("4.04"));
        EXPECT_EQ(stored(QStringLiteral("Software/TOLVA/ZODEZAR/AppPath")).toString(), SysInfo_cls::AppPath());
        EXPECT_EQ(stored(QStringLiteral("Software/TOLVA/ZODEZAR/Version")).toString(), QStringLiteral("4.04"));
        QFile::remove(QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).fileName());
    }
}

TEST_F(RegEditReaderTest, SettingsThatCannotBeWrittenAreIgnored)
{
    // A folder where the settings file belongs: nothing can be written there, whoever runs the test.
    const QString file = QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).fileName();
    ASSERT_TRUE(QDir().mkpath(file));

    const SysInfo_cls info;
    EXPECT_EQ(info.Appversion, QStringLiteral("4.04"));
    EXPECT_FALSE(stored(QStringLiteral("Software/TOLVA/ZODEZAR/Version")).isValid());

    Reader reader;
    Reader::Key key;
    EXPECT_FALSE(reader.CreateKey(kProgramKey, QString(), Reader::HKEY_LOCAL_MACHINE)
                 && reader.OpenRegKey(kProgramKey, key, Reader::HKEY_LOCAL_MACHINE)
                 && reader.SetKeyValue(QStringLiteral("Version"), key, QStringLiteral("x")));
}

} // namespace
