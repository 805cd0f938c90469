/*
 * Fills the window registry, so that windows can be made by name, and connects callbacks between
 * modules. RegisterAllWindows is the entry point: it sets the gate and the message handler, then
 * lets the shell and each module register their own windows. What it stores are factories and
 * lambdas, so the windows and the update facts are produced later, when somebody asks for them. It
 * has to run before the first window is requested by name.
 */
#include "shell/WindowRegistration.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "core/VbValue.h"
#include "db/windows/DbWindows.h"
#include "desktop/DesktopWindows.h"
#include "forms/FormsWindows.h"
#include "forms/designer/FormDesignerWindows.h"
#include "forms/entry/FormEntryWindows.h"
#include "ledger/windows/LedgerWindows.h"
#include "organisation/windows/OrganisationWindows.h"
#include "query/windows/QueryWindows.h"
#include "records/RecordsWindows.h"
#include "records/inputs/InputsWindows.h"
#include "records/grid/Frm_GridSetup.h"
#include "controls/QvMessageBox.h"
#include "platform/msgbox/MessageBoxService.h"
#include "reports/windows/ReportWindows.h"
#include "stats/windows/StatWindows.h"
#include "rights/windows/RightsWindows.h"
#include "script/editor/ScriptWindows.h"
#include "services/Frm_HelpWord.h"
#include "services/Frm_Remind.h"
#include "services/ServiceWindows.h"
#include "services/UpdateCheck.h"
#include "shell/UpdateAddress.h"
#include "services/RecordFormWindows.h"
#include "shell/ExampleTreeWindow.h"
#include "shell/MDIMain.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/Frm_Star.h"
#include "shell/Frm_StartTwo.h"
#include "shell/SavedQueryOpener.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/frmAbout.h"
#include "shell/frmEditorBrowser.h"
#include "shell/frmEditorText.h"
#include "shell/frmLogin.h"
#include "shell/frmViewEvents.h"
#include "shell/frmViewProperties.h"
#include "shell/frmViewTasks.h"
#include "shell/frm_RemindAction.h"
#include "shell/frm_toolbox.h"
#include "shell/frm_ServerPeople.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/Frm_GridPrintDlg.h"
#include "widgets/Frm_GridPrintSetup.h"
#include "widgets/WindowRegistry.h"

namespace Main_bas {

namespace {

// The names are lookup keys and must match what callers ask for exactly. Most factories make a new
// window under the given parent on each request; the print windows hand out what their instance
// functions return instead.
void registerShellWindows()
{
    WindowRegistry::Register(QStringLiteral("frmAbout"), [](QWidget *parent) { return new frmAbout(parent); });
    WindowRegistry::Register(QStringLiteral("frm_ServerPeople"), [](QWidget *parent) { return new frm_ServerPeople(parent); });
    WindowRegistry::Register(QStringLiteral("frm_RemindAction"), [](QWidget *parent) { return new frm_RemindAction(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Remind"), [](QWidget *parent) { return new Frm_Remind(parent); });
    // This class supplies its own factory function, so no lambda is needed.
    WindowRegistry::Register(QStringLiteral("Frm_HelpWord"), &Frm_HelpWord::Create);
    WindowRegistry::Register(QStringLiteral("frmLogin"), [](QWidget *parent) { return new frmLogin(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ChangePDW"), [](QWidget *parent) { return new Frm_ChangePDW(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Star"), [](QWidget *parent) { return new Frm_Star(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_StartTwo"), [](QWidget *parent) { return new Frm_StartTwo(parent); });
    WindowRegistry::Register(QStringLiteral("frm_toolbox"), [](QWidget *parent) { return new frm_toolbox(parent); });
    WindowRegistry::Register(QStringLiteral("frmEditorText"), [](QWidget *parent) { return new frmEditorText(parent); });
    WindowRegistry::Register(QStringLiteral("frmViewEvents"), [](QWidget *parent) { return new frmViewEvents(parent); });
    WindowRegistry::Register(QStringLiteral("frmViewPerspectives"), [](QWidget *parent) { return new frmViewPerspectives(parent); });
    WindowRegistry::Register(QStringLiteral("frmViewProperties"), [](QWidget *parent) { return new frmViewProperties(parent); });
    WindowRegistry::Register(QStringLiteral("frmViewTasks"), [](QWidget *parent) { return new frmViewTasks(parent); });
    WindowRegistry::Register(QStringLiteral("frmEditorBrowser"), [](QWidget *parent) { return new frmEditorBrowser(parent); });
    // The print preview is one shared window.
    WindowRegistry::Register(QStringLiteral("Frm_GridPrint"), [](QWidget *) { return Frm_GridPrint::instance(); });
    // Unlike the preview, which ignores the parent it is offered, this dialog and the setup window
    // pass the parent on to instance.
    WindowRegistry::Register(QStringLiteral("Frm_GridPrintDlg"),
                             [](QWidget *parent) { return Frm_GridPrintDlg::instance(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_GridPrintSetup"),
                             [](QWidget *parent) { return Frm_GridPrintSetup::instance(parent); });
}

// The update check reads the design information and runs from the login window and command 123.
void installUpdateCheck()
{
    // The lambda runs at the time of a check, not here. It therefore sees the design information
    // as it is by then, including a version or an address changed since start-up.
    UpdateCheck::SetFactsSource([] {
        UpdateFacts facts;
        // The version text is turned into a number, the same way the design information gets its
        // own version.
        facts.programVersion = vb::Val(SysInfo_cls::VersionText());
        // Current falls back to the settings file, so an address can be found even before the
        // design information has been loaded.
        facts.updateAddress = UpdateAddress::Current();
        // Without the design information, the two versions and the company keep the defaults of
        // UpdateFacts, and the check still gets the program version and the address.
        if (SysInfo && SysInfo->SysDesigninfo) {
            const SysDesigninfo_cls &design = *SysInfo->SysDesigninfo;
            facts.version = design.Version_Dub();
            facts.dbVersion = design.DB_Version_Dub();
            facts.company = design.Desig_Company();
        }
        return facts;
    });
    // The login window reaches the check through this hook, so it must be set before a login asks
    // for an update.
    frmLogin::CheckForUpdate = [](const QString &updateUrl) {
        // The address arrives as const; the check gets a local copy, so the caller's string stays
        // as it is.
        QString root = updateUrl;
        PublicFunction_Bas::CheckForUpdate(root);
    };
}

} // namespace

void RegisterAllWindows()
{
    // A window made by name for a command the user may not run is refused like the command.
    WindowRegistry::SetGate(&MDIMain::MayMakeWindow);
    // The skinning library's notices go through the program's one message box.
    QvMessageBox::setHandler([](const QString &text, const QString &title, QMessageBox::Icon icon) {
        // Translates the Qt icon into the icon number of a Windows message box style: a Warning
        // becomes 48 and a Critical 16, while an icon not listed gives 0, a box without an icon.
        const qint32 style = icon == QMessageBox::Critical      ? 16
                             : icon == QMessageBox::Question    ? 32
                             : icon == QMessageBox::Warning     ? 48
                             : icon == QMessageBox::Information ? 64
                                                                : 0;
        MessageBoxService::show(text, style, title);
    });
    // The shell's windows come first, then each module adds its own. A new module needs its call
    // in this list, or its windows cannot be made by name.
    registerShellWindows();
    ledgerwindows::RegisterWindows();
    dbwindows::RegisterWindows();
    records::RegisterWindows();
    querywindows::RegisterWindows();
    rightswindows::RegisterWindows();
    orgwindows::RegisterWindows();
    scriptwindows::RegisterWindows();
    inputs::RegisterWindows();
    desktop::RegisterWindows();
    formdesigner::RegisterWindows();
    reportwindows::RegisterWindows();
    statwindows::RegisterWindows();
    formwindows::RegisterWindows();
    formentry::RegisterWindows();
    services::RegisterWindows();
    // Only stores the two callbacks; no update check is started at this point.
    installUpdateCheck();
    recordforms::RegisterWindows();
    // Gives the opener a function to call for a saved query and passes the result of
    // OpenRemindGrid straight back. The number, the window and the read-only flag go through
    // unchanged.
    SavedQueryOpener::Install([](const QString &number, QWidget *window, bool readOnly) {
        return PublicFunction_Bas::OpenRemindGrid(number, window, readOnly);
    });
}

} // namespace Main_bas
