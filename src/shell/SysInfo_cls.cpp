/*
 * Sets the two display names and resolves the program folder, reading the environment on each call
 * and treating an empty KORVANE_HOME as unset.
 */
#include "shell/SysInfo_cls.h"

#include <QCoreApplication>
#include <QDir>

SysInfo_cls::SysInfo_cls()
    : sSysName(QStringLiteral("科瓦恩管理平台")), sSysNameSh(QStringLiteral("科瓦恩管理"))
{
}

QString SysInfo_cls::AppPath()
{
    const QString home = qEnvironmentVariable("KORVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}
