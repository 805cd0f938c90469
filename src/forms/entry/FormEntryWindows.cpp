#include "forms/entry/FormEntryWindows.h"

#include "forms/entry/Frm_GridDataEdit.h"
#include "widgets/WindowRegistry.h"

namespace formentry {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_GridDataEdit"),
                             [](QWidget *parent) { return new Frm_GridDataEdit(parent); });
}

} // namespace formentry
