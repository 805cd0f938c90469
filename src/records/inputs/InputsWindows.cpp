#include "records/inputs/InputsWindows.h"

#include "records/inputs/Frm_InputConfig.h"
#include "records/inputs/Frm_InputEventConfig.h"
#include "records/inputs/Frm_InputSetting.h"
#include "records/inputs/Frm_RaleShow.h"
#include "widgets/WindowRegistry.h"

namespace inputs {

void RegisterWindows()
{
    // Opened by name only: the form designer offers it for a data set's script rule.
    WindowRegistry::Register(QStringLiteral("Frm_RaleShow"), [](QWidget *parent) { return new Frm_RaleShow(parent); });
    // Opened by name by the record entry window and the form windows, a new one for each opening.
    WindowRegistry::Register(QStringLiteral("Frm_InputSetting"),
                             [](QWidget *parent) { return new Frm_InputSetting(parent); });
    // Opened by name by the record window's column-setting buttons and by the form entry window.
    WindowRegistry::Register(QStringLiteral("Frm_InputConfig"),
                             [](QWidget *parent) { return new Frm_InputConfig(parent); });
    // Opened by name by the form entry window for a button cell.
    WindowRegistry::Register(QStringLiteral("Frm_InputEventConfig"),
                             [](QWidget *parent) { return new Frm_InputEventConfig(parent); });
}

} // namespace inputs
