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
using FlowMenuFunctionJoiner = std::function<void(const QString &id)>;

// Install a hook and return the one installed before.
StartPageRefresher SetStartPageRefresher(StartPageRefresher refresher);
StartPageLedgerJoiner SetStartPageLedgerJoiner(StartPageLedgerJoiner joiner);
FlowMenuFunctionJoiner SetFlowMenuFunctionJoiner(FlowMenuFunctionJoiner joiner);

// Redraws the loaded start page's menu (by its number as text), when one is loaded.
void RefreshStartPages(const QString &menu);
// Puts a newly made ledger on the loaded start page, when one is loaded.
void JoinLedgerToStartPage(const std::shared_ptr<TTable_Cls> &ledger);
// Adds a new function (by its number) to the function list of the main menu selected on the
// loaded flow start page, when one is loaded.
void JoinFunctionToFlowMenu(const QString &id);
