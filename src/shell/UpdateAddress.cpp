/*
 * Reads and writes the one update address across the design information, the settings file and the
 * settings held in memory.
 */
#include "shell/UpdateAddress.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "shell/SysDesigninfo_cls.h"

namespace UpdateAddress {

QString Current()
{
    // An address of blanks only counts as empty.
    if (SysInfo && SysInfo->SysDesigninfo && !SysInfo->SysDesigninfo->UpdateRUL.trimmed().isEmpty())
        return SysInfo->SysDesigninfo->UpdateRUL;
    return ProgramUpData().UpdataURL;
}

bool Store(const QString &address)
{
    bool stored = true;
    if (SysInfo && SysInfo->SysDesigninfo) {
        SysInfo->SysDesigninfo->UpdateRUL = address;
        stored = SysInfo->SysDesigninfo->SaveDBInfo();
    }
    // The file keeps its other settings as they are written there; only the address changes.
    UpData_Cls file;
    // Read first, so that saving writes the other settings back unchanged.
    file.ReadSetting();
    if (file.UpdataURL != address) {
        file.UpdataURL = address;
        // SaveSetting stands first in the condition so that it runs even when the database write
        // failed.
        stored = file.SaveSetting() && stored;
    }
    ProgramUpData().UpdataURL = address;
    return stored;
}

} // namespace UpdateAddress
