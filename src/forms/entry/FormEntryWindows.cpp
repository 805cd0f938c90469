/*
 * Ties two window names to functions that create the windows, so that they can be opened by name;
 * each new window gets the parent passed in.
 */
#include "forms/entry/FormEntryWindows.h"

#include "forms/entry/Frm_GridDataEdit.h"
#include "forms/entry/frm_GridOpen.h"
#include "widgets/WindowRegistry.h"

namespace formentry {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_GridDataEdit"),
                             [](QWidget *parent) { return new Frm_GridDataEdit(parent); });
    WindowRegistry::Register(QStringLiteral("frm_GridOpen"), [](QWidget *parent) { return new frm_GridOpen(parent); });
}

} // namespace formentry
