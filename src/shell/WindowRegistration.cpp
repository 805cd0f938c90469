#include "shell/WindowRegistration.h"

#include "db/windows/DbWindows.h"
#include "ledger/windows/LedgerWindows.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/Frm_Star.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "shell/frm_ServerPeople.h"
#include "widgets/WindowRegistry.h"

namespace Main_bas {

namespace {

void registerShellWindows()
{
    WindowRegistry::Register(QStringLiteral("frmAbout"), [](QWidget *parent) { return new frmAbout(parent); });
    WindowRegistry::Register(QStringLiteral("frm_ServerPeople"), [](QWidget *parent) { return new frm_ServerPeople(parent); });
    WindowRegistry::Register(QStringLiteral("frmLogin"), [](QWidget *parent) { return new frmLogin(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ChangePDW"), [](QWidget *parent) { return new Frm_ChangePDW(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Star"), [](QWidget *parent) { return new Frm_Star(parent); });
}

} // namespace

void RegisterAllWindows()
{
    registerShellWindows();
    ledgerwindows::RegisterWindows();
    dbwindows::RegisterWindows();
}

} // namespace Main_bas
