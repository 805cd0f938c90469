/*
 * Holds five replaceable callbacks and forwards calls to them. Each hook has its own slot, a
 * function-local static reached through an accessor. A Set function swaps the slot's content, and
 * the matching call runs whatever is installed at that moment.
 */
#include "widgets/StartPages.h"

#include <utility>

namespace {

StartPageRefresher &refresher()
{
    // Made empty on the first call, so a hook can be installed even while other globals are still
    // being initialised. It is returned by reference because the Set function writes through it.
    static StartPageRefresher installed;
    return installed;
}

StartPageLedgerJoiner &joiner()
{
    static StartPageLedgerJoiner installed;
    return installed;
}

StartPageFunctionJoiner &functionJoiner()
{
    static StartPageFunctionJoiner installed;
    return installed;
}

StartPageMenuReloader &menuReloader()
{
    static StartPageMenuReloader installed;
    return installed;
}

StartPageMainMenuRebuilder &mainMenuRebuilder()
{
    static StartPageMainMenuRebuilder installed;
    return installed;
}

} // namespace

StartPageRefresher SetStartPageRefresher(StartPageRefresher refresher_)
{
    // The old hook is moved out to the caller, who can put it back later; passing an empty
    // function uninstalls the hook.
    return std::exchange(refresher(), std::move(refresher_));
}

StartPageLedgerJoiner SetStartPageLedgerJoiner(StartPageLedgerJoiner joiner_)
{
    return std::exchange(joiner(), std::move(joiner_));
}

StartPageFunctionJoiner SetStartPageFunctionJoiner(StartPageFunctionJoiner joiner_)
{
    return std::exchange(functionJoiner(), std::move(joiner_));
}

StartPageMenuReloader SetStartPageMenuReloader(StartPageMenuReloader reloader)
{
    return std::exchange(menuReloader(), std::move(reloader));
}

StartPageMainMenuRebuilder SetStartPageMainMenuRebuilder(StartPageMainMenuRebuilder rebuilder)
{
    return std::exchange(mainMenuRebuilder(), std::move(rebuilder));
}

void RefreshStartPages(const QString &menu)
{
    // Calling an empty std::function throws std::bad_function_call, so the slot is tested first.
    if (refresher())
        refresher()(menu);
}

void JoinLedgerToStartPage(const std::shared_ptr<TTable_Cls> &ledger)
{
    if (joiner())
        joiner()(ledger);
}

void JoinFunctionToStartPage(const QString &id)
{
    if (functionJoiner())
        functionJoiner()(id);
}

void ReloadStartPageMenu(qint16 index)
{
    if (menuReloader())
        menuReloader()(index);
}

void RebuildStartPageMainMenus()
{
    if (mainMenuRebuilder())
        mainMenuRebuilder()();
}
