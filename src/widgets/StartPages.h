#pragma once

// The start pages live in the shell, above the windows that change what they list. Those windows
// reach the loaded start page through this one registry; the shell installs the hooks once it has
// start pages, and until then the calls do nothing.

#include <QString>

#include <functional>
#include <memory>

class TTable_Cls;

using StartPageRefresher = std::function<void(const QString &menu)>;
using StartPageLedgerJoiner = std::function<void(const std::shared_ptr<TTable_Cls> &ledger)>;
using StartPageFunctionJoiner = std::function<void(const QString &id)>;
using StartPageMenuReloader = std::function<void(qint16 index)>;
using StartPageMainMenuRebuilder = std::function<void()>;

// Install a hook and return the one installed before.
StartPageRefresher SetStartPageRefresher(StartPageRefresher refresher);
StartPageLedgerJoiner SetStartPageLedgerJoiner(StartPageLedgerJoiner joiner);
StartPageFunctionJoiner SetStartPageFunctionJoiner(StartPageFunctionJoiner joiner);
StartPageMenuReloader SetStartPageMenuReloader(StartPageMenuReloader reloader);
StartPageMainMenuRebuilder SetStartPageMainMenuRebuilder(StartPageMainMenuRebuilder rebuilder);

// Redraws the loaded start page's menu (by its number as text), when one is loaded.
void RefreshStartPages(const QString &menu);
// Puts a newly made ledger on the loaded start page, as JoinFunctionToStartPage does.
void JoinLedgerToStartPage(const std::shared_ptr<TTable_Cls> &ledger);
// Adds a new function (by its number) to the stored function list of the main menu selected on the
// loaded start page of any interface mode (the first menu when none that lists functions is
// selected) and shows it there, when a start page is loaded.
void JoinFunctionToStartPage(const QString &id);
// Reads the functions of the main menu at the 1-based position again on the loaded start area of the
// interface mode, when one is loaded.
void ReloadStartPageMenu(qint16 index);
// Reads the menu table again and rebuilds the main menus of the loaded start area, when one is loaded.
void RebuildStartPageMainMenus();
