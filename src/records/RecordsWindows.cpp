#include "records/RecordsWindows.h"

#include "records/Uc_InputList.h"
#include "widgets/WindowRegistry.h"

namespace records {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Uc_InputList"), [](QWidget *parent) { return new Uc_InputList(parent); });
}

} // namespace records
