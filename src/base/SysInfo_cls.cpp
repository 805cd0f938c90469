#include "base/SysInfo_cls.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 4;
} // namespace

SysInfo_cls::SysInfo_cls()
    : sSysName(QStringLiteral("科瓦恩管理平台")), sSysNameSh(QStringLiteral("科瓦恩管理"))
{
    // The machine settings record where the program lives and which version it is; a failure to
    // write them is of no consequence to the program.
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    if (settings.isWritable()) {
        settings.setValue(QStringLiteral("AppPath"), AppPath());
        settings.setValue(QStringLiteral("Version"), VersionText());
    }
    Appversion = VersionText();
}

SysInfo_cls::~SysInfo_cls() = default;

QString SysInfo_cls::TempPath()
{
    if (m_tempPath.isEmpty()) {
        const QString temp = QDir::tempPath();
        m_tempPath = temp.isEmpty() ? AppPath() : QDir::toNativeSeparators(temp + QLatin1Char('/'));
    }
    return m_tempPath;
}

QString SysInfo_cls::AppPath()
{
    const QString home = qEnvironmentVariable("KORVANE_HOME");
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
