#include "records/inputs/InputsWindows.h"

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
}

} // namespace inputs
