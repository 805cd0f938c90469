/*
 * Fills the window registry with one factory per window name. Each factory allocates a new window
 * on every call and hands it the caller's parent, so an unregistered window needs both its header
 * here and a Register line below.
 */
#include "ledger/windows/LedgerWindows.h"

#include "ledger/windows/Frm_Dialog.h"
#include "ledger/windows/Frm_SetRelation.h"
#include "ledger/windows/Frm_Setup.h"
#include "ledger/windows/Frm_unitTable.h"
#include "widgets/WindowRegistry.h"

namespace ledgerwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_SetRelation"), [](QWidget *parent) { return new Frm_SetRelation(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_unitTable"), [](QWidget *parent) { return new Frm_unitTable(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Setup"), [](QWidget *parent) { return new Frm_Setup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Dialog"), [](QWidget *parent) { return new Frm_Dialog(parent); });
}

} // namespace ledgerwindows
