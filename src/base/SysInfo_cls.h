#pragma once

#include <QString>

#include <memory>

class SysDesigninfo_cls;

// The system information object (one instance, SysInfo): names, version, workstation, folders and
// the design information of the database.
class SysInfo_cls
{
public:
    SysInfo_cls();
    ~SysInfo_cls();

    // The system name: the default title of message boxes and balloons.
    QString sSysName;
    // The short system name, shown by the flow desktop.
    QString sSysNameSh;
    // The program's version text: major "." minor revision (4.0.4 gives "4.04").
    QString Appversion;
    // The workstation's computer name, set by start-up.
    QString sComputerName;
    // The design information, created with this object by start-up (it reads the database).
    std::shared_ptr<SysDesigninfo_cls> SysDesigninfo;

    // The temporary folder (ending with a separator), worked out on the first read and kept.
    QString TempPath();

    // The program folder: the folder of the executable, or KORVANE_HOME when that is set.
    static QString AppPath();
    // The version text of a version: major "." minor and revision written one after the other.
    static QString VersionText(int major, int minor, int revision);
    // This program's version text.
    static QString VersionText();

private:
    QString m_tempPath;
};
