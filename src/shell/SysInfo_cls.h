#pragma once

#include <QString>

// The system information object (one instance, SysInfo). Only the members the program uses so far.
class SysInfo_cls
{
public:
    SysInfo_cls();

    // The system name: the default title of message boxes and balloons.
    QString sSysName;
    // The short system name, shown by the flow desktop.
    QString sSysNameSh;

    // The program folder: the folder of the executable, or KORVANE_HOME when that is set.
    static QString AppPath();
};
