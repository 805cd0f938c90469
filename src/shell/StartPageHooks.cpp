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
constexpr qint32 kStartPageHooksFlowDeskMode = 2;

// The loaded start page of the interface mode and its mode; null in mode 1 or with none loaded.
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
    return nullptr;
}

void startPageHooksRefresh(const QString &menu)
{
    qint32 mode = 0;
    QWidget *page = startPageHooksPage(mode);
    if (!page)
        return;
    // The designer that asked has finished its own work; a page that cannot redraw stays as it is.
    try {
        CallByName(page, mode == kStartPageHooksFlowDeskMode ? "ChangeMenu_StartTwo" : "ChangeMenu", {menu});
    } catch (const TrappedError &) {
    }
}

// Lists the ledger's default view in the flow desktop's selected menu and shows its button there.
void startPageHooksJoinFlowDesk(QWidget *desk, TTable_Cls &ledger)
{
    const qint16 index = qint16(CallByName(desk, "GetCurrMenuIndex", {}).toInt());
    if (!gSysButtons)
        throw TrappedError::objectNotSet();
    const Menus_Cls::Ptr menu = ProgramMenus().Item(gSysButtons->Item(index)->bCaption);
    const qint32 view = ledger.ReadSelKey().toInt();
    QString functions = menu->Tag + QLatin1Char(',') + QString::number(view);
    if (functions.startsWith(QLatin1Char(',')))
        functions.remove(0, 1);
    menu->Tag = functions;
    if (menu->State != MenuSub_Cls::New)
        menu->State = MenuSub_Cls::Changed;
    if (menu->SavetoDB())
        CallByName(desk, "ReFalsh_subMenu_pro", {index});
}

void startPageHooksJoin(const std::shared_ptr<TTable_Cls> &ledger)
{
    qint32 mode = 0;
    QWidget *page = startPageHooksPage(mode);
    if (!page || !ledger)
        return;
    if (mode == kStartPageHooksFlowDeskMode)
        startPageHooksJoinFlowDesk(page, *ledger);
    else
        CallByName(page, "ChangeMenu", {QStringLiteral("1")});
}

} // namespace

StartPageHooks::StartPageHooks()
    : m_previousRefresher(SetStartPageRefresher(startPageHooksRefresh))
    , m_previousJoiner(SetStartPageLedgerJoiner(startPageHooksJoin))
{
}

StartPageHooks::~StartPageHooks()
{
    SetStartPageRefresher(std::move(m_previousRefresher));
    SetStartPageLedgerJoiner(std::move(m_previousJoiner));
}

std::unique_ptr<StartPageHooks> InstallStartPageHooks()
{
    return std::make_unique<StartPageHooks>();
}
