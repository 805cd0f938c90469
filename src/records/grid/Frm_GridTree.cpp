// The index tree of the record window. Filled by the index-tree part of the window.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "query/FunForm_cls.h"

void Frm_Grid::InitIndexCombo()
{
}

QString Frm_Grid::VMFieldDataKey()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->TypeFrom == FunForm_cls::TypeFromQuery)
        return QStringLiteral("R") + config->KeyStr;
    if (config->TypeFrom == FunForm_cls::TypeFromLedger)
        return config->MainTable();
    return QString();
}

void Frm_Grid::LoadVMFieldDrive()
{
    const QString dataKey = VMFieldDataKey();
    if (!gVMFieldCol) {
        auto items = std::make_shared<VMFieldCol>();
        try {
            items->GetItemsByDB();
        } catch (const TrappedError &) {
            // Unreadable virtual fields leave the window without any; the next window tries again.
            return;
        }
        gVMFieldCol = items;
    }
    // Without any virtual field at all the window keeps the set it had.
    if (!gVMFieldDriveCol)
        return;
    VMFieldDrive = gVMFieldDriveCol->HasItem(dataKey) ? gVMFieldDriveCol->Item(dataKey)
                                                      : std::make_shared<VMFieldDrive_cls>();
}
