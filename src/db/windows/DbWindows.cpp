/*
 * Registers a factory that creates the backup and restore dialog under its class name.
 */
#include "db/windows/DbWindows.h"

#include "db/windows/Frm_DBSetting.h"
#include "widgets/WindowRegistry.h"

namespace dbwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_DBSetting"), [](QWidget *parent) { return new Frm_DBSetting(parent); });
}

} // namespace dbwindows
