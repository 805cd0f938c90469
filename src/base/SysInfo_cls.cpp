/*
 * Supplies the system's names, version text and folders, and on construction records the program
 * folder and version under the machine's registry root. The constructor also makes the shared
 * registry reader when none is in place yet.
 */
#include "base/SysInfo_cls.h"

#include "base/Cla_RegEditReader.h"

#include <QCoreApplication>
#include <QDir>

namespace {
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 4;

const QString kProgramKey = QStringLiteral("Software\\TOLVA\\ZODEZAR");

std::unique_ptr<Cla_RegEditReader> g_regEditReader; // made by the first system information object

// Records where the program lives and which version it is. A failure to write them is of no
// consequence to the program, so it is not reported.
void recordProgramInSettings(const QString &version)
{
    // A reader already in place is used as it is; g_regEditReader owns only the one made here, and
    // gRegEditReader is the plain pointer to it.
    if (!gRegEditReader) {
        g_regEditReader = std::make_unique<Cla_RegEditReader>();
        gRegEditReader = g_regEditReader.get();
    }
    Cla_RegEditReader &reader = *gRegEditReader;
    Cla_RegEditReader::Key key;
    const qint32 root = Cla_RegEditReader::HKEY_LOCAL_MACHINE;
    // Opens the key, or creates it and then opens it; when neither works, both values are skipped.
    if (reader.OpenRegKey(kProgramKey, key, root)
        || (reader.CreateKey(kProgramKey, QString(), root) && reader.OpenRegKey(kProgramKey, key, root))) {
        reader.SetKeyValue(QStringLiteral("AppPath"), key, SysInfo_cls::AppPath());
        reader.SetKeyValue(QStringLiteral("Version"), key, version);
    }
    reader.CloseRegKey(key);
}
} // namespace

SysInfo_cls::SysInfo_cls()
    : sSysName(QStringLiteral("科瓦恩管理平台")), sSysNameSh(QStringLiteral("科瓦恩管理"))
{
    recordProgramInSettings(VersionText());
    Appversion = VersionText();
}

SysInfo_cls::~SysInfo_cls() = default;

QString SysInfo_cls::TempPath()
{
    // Empty means not worked out yet.
    if (m_tempPath.isEmpty()) {
        const QString temp = QDir::tempPath();
        // The slash is added before the conversion, so it becomes the platform's separator as
        // well.
        m_tempPath = temp.isEmpty() ? AppPath() : QDir::toNativeSeparators(temp + QLatin1Char('/'));
    }
    return m_tempPath;
}

QString SysInfo_cls::AppPath()
{
    const QString home = qEnvironmentVariable("KORVANE_HOME");
    // A variable set to the empty text counts as not set.
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

QString SysInfo_cls::VersionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

QString SysInfo_cls::VersionText()
{
    return VersionText(kVersionMajor, kVersionMinor, kVersionRevision);
}
