#pragma once

// Pieces the input-settings windows share: their two list sheets, the header of the query preview
// and the stored command that a script editor edits.

#include <QString>

#include <memory>

class Command_Cls;

namespace spread {
class SheetView;
}

namespace InputPanels {

// The fixed-list sheet (3 columns) or the query preview (5 columns): 500 rows, column 1 in dark blue.
void PrepareListSheet(spread::SheetView &view, int columns);

// A bound preview column shows the display name of the first ledger field with its column name,
// the name going into the header cell's tag; without such a field the header keeps the name.
void ShowPreviewHeader(spread::SheetView &preview, int col, const QString &fieldName);

// The command that the global command list holds under the key of `fresh` (made, read from
// TSysOrder when stored, under its position when absent); `fresh` itself when it cannot be found.
std::shared_ptr<Command_Cls> StoredCommand(const std::shared_ptr<Command_Cls> &fresh);

// Stores the script as the command's body, writes the command and lets its position entry read its
// commands again, so the windows that run it see the new script. False when the write failed.
bool WriteCommand(Command_Cls &command, const QString &script);

} // namespace InputPanels
