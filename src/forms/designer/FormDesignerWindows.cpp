/*
 * Registers the designer dialog under the name Frm_GridDes with a factory that builds it for a
 * given parent.
 */
#include "forms/designer/FormDesignerWindows.h"

#include "forms/designer/Frm_GridDes.h"
#include "widgets/WindowRegistry.h"

namespace formdesigner {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_GridDes"), [](QWidget *parent) { return new Frm_GridDes(parent); });
}

} // namespace formdesigner
