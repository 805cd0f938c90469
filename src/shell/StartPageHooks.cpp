#include "shell/StartPageHooks.h"

#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "ledger/TTable_Cls.h"
#include "shell/MainWindowPort.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QWidget>

namespace {

constexpr qint32 kStartPageHooksClassicMode = 0;
constexpr qint32 kStartPageHooksTreeMode = 1;
constexpr qint32 kStartPageHooksFlowDeskMode = 2;

// The loaded start area of the interface mode (the function tree's window in mode 1) and its mode;
// null with none loaded.
QWidget *startPageHooksPage(qint32 &mode)
{
    MainWindowPort *main = Main_bas::MainWindow();
    if (!main)
        return nullptr;
    mode = main->uiMode();
    if (mode == kStartPageHooksFlowDeskMode)
        return main->startWindow(QStringLiteral("Frm_StartTwo"));
    if (mode == kStartPageHooksClassicMode)
        return main->startWindow(QStringLiteral("Frm_Star"));
    if (mode == kStartPageHooksTreeMode)
        return main->startWindow(QStringLiteral("frm_toolbox"));
    return nullptr;
}

void startPageHooksRefresh(const QString &menu)
{
    qint32 mode = 0;
    QWidget *page = startPageHooksPage(mode);
    if (!page || mode == kStartPageHooksTreeMode)
        return;
    // The designer that asked has finished its own work; a page that cannot redraw stays as it is.
    try {
        CallByName(page, mode == kStartPageHooksFlowDeskMode ? "ChangeMenu_StartTwo" : "ChangeMenu", {menu});
    } catch (const TrappedError &) {
    }
}

// The menu of the loaded page that a new function joins: the selected menu when it keeps a stored
// function list, otherwise the first menu that does (the function tree selects none); 0 without one.
qint16 startPageHooksJoinedMenu(QWidget *page, qint32 mode)
{
    if (!gSysButtons)
        throw TrappedError::objectNotSet();
    const auto listsFunctions = [](qint16 index) {
        return index >= 1 && index <= gSysButtons->Count()
               && ProgramMenus().HasItem(gSysButtons->Item(index)->bCaption);
    };
    const qint16 selected =
        mode == kStartPageHooksTreeMode ? qint16(0) : qint16(CallByName(page, "GetCurrMenuIndex", {}).toInt());
    if (listsFunctions(selected))
        return selected;
    for (qint16 index = 1; index <= gSysButtons->Count(); ++index) {
        if (listsFunctions(index))
            return index;
    }
    return 0;
}

// Appends the function number to the stored list of the menu it joins on the loaded page of any
// mode and shows that menu with the function's button. A menu that cannot be saved leaves the
// function stored but on no menu.
void startPageHooksJoinFunction(const QString &id)
{
    qint32 mode = 0;
    QWidget *page = startPageHooksPage(mode);
    if (!page)
        return;
    const qint16 index = startPageHooksJoinedMenu(page, mode);
    if (index == 0)
        return;
    const Menus_Cls::Ptr menu = ProgramMenus().Item(gSysButtons->Item(index)->bCaption);
    QString functions = menu->Tag + QLatin1Char(',') + id;
    if (functions.startsWith(QLatin1Char(',')))
        functions.remove(0, 1);
    menu->Tag = functions;
    if (menu->State != MenuSub_Cls::New)
        menu->State = MenuSub_Cls::Changed;
    if (!menu->SavetoDB())
        return;
    if (mode == kStartPageHooksFlowDeskMode) {
        CallByName(page, "ReFalsh_subMenu_pro", {index});
    } else if (mode == kStartPageHooksClassicMode) {
        CallByName(page, "ReFalshMenu", {index});
        CallByName(page, "Pic_Main_Click", {index});
    } else {
        CallByName(page, "ReFalsh_subMenu", {index});
    }
}

void startPageHooksReload(qint16 index)
{
    qint32 mode = 0;
    QWidget *page = startPageHooksPage(mode);
    if (!page)
        return;
    const char *member = mode == kStartPageHooksFlowDeskMode ? "ReFalsh_subMenu_pro"
                         : mode == kStartPageHooksTreeMode   ? "ReFalsh_subMenu"
                                                             : "ReFalshMenu";
    CallByName(page, member, {index});
}

void startPageHooksRebuild()
{
    qint32 mode = 0;
    if (QWidget *page = startPageHooksPage(mode))
        CallByName(page, mode == kStartPageHooksTreeMode ? "ReFalshMainMenu_toolbox" : "ReFalshMainMenu", {});
}

void startPageHooksJoin(const std::shared_ptr<TTable_Cls> &ledger)
{
    if (ledger)
        startPageHooksJoinFunction(QString::number(ledger->ReadSelKey().toInt()));
}

} // namespace

StartPageHooks::StartPageHooks()
    : m_previousRefresher(SetStartPageRefresher(startPageHooksRefresh))
    , m_previousJoiner(SetStartPageLedgerJoiner(startPageHooksJoin))
    , m_previousFunctionJoiner(SetStartPageFunctionJoiner(startPageHooksJoinFunction))
    , m_previousReloader(SetStartPageMenuReloader(startPageHooksReload))
    , m_previousRebuilder(SetStartPageMainMenuRebuilder(startPageHooksRebuild))
{
}

StartPageHooks::~StartPageHooks()
{
    SetStartPageRefresher(std::move(m_previousRefresher));
    SetStartPageLedgerJoiner(std::move(m_previousJoiner));
    SetStartPageFunctionJoiner(std::move(m_previousFunctionJoiner));
    SetStartPageMenuReloader(std::move(m_previousReloader));
    SetStartPageMainMenuRebuilder(std::move(m_previousRebuilder));
}

std::unique_ptr<StartPageHooks> InstallStartPageHooks()
{
    return std::make_unique<StartPageHooks>();
}
