/*
 * Registers a factory under the name Frm_OrderEdit, so that the button editor can be created by
 * name.
 */
#include "script/editor/ScriptWindows.h"

#include "script/editor/Frm_OrderEdit.h"
#include "widgets/WindowRegistry.h"

namespace scriptwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_OrderEdit"), [](QWidget *parent) { return new Frm_OrderEdit(parent); });
}

} // namespace scriptwindows
