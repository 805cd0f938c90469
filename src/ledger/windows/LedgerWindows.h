#pragma once

namespace ledgerwindows {
// Registers the ledger designer's windows by their class names.
void RegisterWindows();
} // namespace ledgerwindows
