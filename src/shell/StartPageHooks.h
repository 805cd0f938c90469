#pragma once

// The start pages' side of widgets/StartPages.h: the refresher and the ledger joiner act on the start
// page that the main window has loaded for the user's interface mode, calling it by member name.

#include "widgets/StartPages.h"

#include <memory>

// Holds the hooks installed; gives back the ones installed before when it goes.
class StartPageHooks
{
public:
    StartPageHooks();
    ~StartPageHooks();
    StartPageHooks(const StartPageHooks &) = delete;
    StartPageHooks &operator=(const StartPageHooks &) = delete;

private:
    StartPageRefresher m_previousRefresher;
    StartPageLedgerJoiner m_previousJoiner;
    StartPageFunctionJoiner m_previousFunctionJoiner;
    StartPageMenuReloader m_previousReloader;
    StartPageMainMenuRebuilder m_previousRebuilder;
};

// Installs the refresher, the joiners, the menu reloader and the main-menu rebuilder over the main
// window of Main_bas::MainWindow(): in mode 2 they act on the flow desktop "Frm_StartTwo", in mode 0
// on the classic page "Frm_Star", in mode 1 on the function tree "frm_toolbox" (which the refresher
// leaves alone); while no such window is loaded, nothing happens. A new function joins the selected
// menu of the page, or its first menu, in every mode. A failing refresh is ignored; a failing join
// (the page cannot answer, its row not written) raises its error to the caller.
std::unique_ptr<StartPageHooks> InstallStartPageHooks();
