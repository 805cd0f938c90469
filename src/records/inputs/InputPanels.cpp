/*
 * Holds the sheet set-up, header lookup and command storage that the input windows call as free
 * functions without state of their own. StoredCommand swaps a freshly built command for the one in
 * the global positions, and WriteCommand saves a script and refreshes the position it belongs to.
 */
#include "records/inputs/InputPanels.h"

#include "base/Globals.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"

namespace InputPanels {

void PrepareListSheet(spread::SheetView &view, int columns)
{
    view.sheet()->setMaxCols(columns);
    view.sheet()->setMaxRows(500);
    // The colour has its blue byte first: 0x800000 is blue 128 with no green or red.
    view.sheet()->setForeColor(spread::SheetRange(1, -1), vb::colorFromVb(0x800000));
}

void ShowPreviewHeader(spread::SheetView &preview, int col, const QString &fieldName)
{
    if (!gDBBase || !gDBBase->UserTable)
        return;
    const std::shared_ptr<TField> field = gDBBase->UserTable->FindtField(fieldName);
    if (!field)
        return;
    preview.sheet()->setText(col, 0, field->cViewName_str());
    preview.sheet()->setTag(col, 0, fieldName);
}

std::shared_ptr<Command_Cls> StoredCommand(const std::shared_ptr<Command_Cls> &fresh)
{
    const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
    // This lookup goes first because it can create the entry that Item fetches below. Each later
    // miss falls back to the caller's own command, so a non-null argument gives a non-null result.
    if (!positions->HasOrderByKey(fresh->CmdPos, fresh->FrmKEY, fresh->ViewName, true, fresh->CmdType))
        return fresh;
    const std::shared_ptr<Command_Cls> entry = positions->Item(QLatin1Char('O') + fresh->CmdPos);
    const std::shared_ptr<Command_Cls> stored = entry ? entry->FindByKey(fresh->FrmKEY) : nullptr;
    return stored ? stored : fresh;
}

bool WriteCommand(Command_Cls &command, const QString &script)
{
    // The body is set before the write, so after a false return the object in memory already
    // carries the new script.
    command.CmdBody = script;
    if (!command.writeCmd())
        return false;
    // A position never loaded has nothing to read again; it reads the row when first asked.
    if (const std::shared_ptr<Command_Cls> entry = Commands_cls::positions()->Item(QLatin1Char('O') + command.CmdPos))
        entry->ReRead(command.CmdPos);
    return true;
}

} // namespace InputPanels
