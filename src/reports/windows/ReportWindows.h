#pragma once

namespace reportwindows {
// Registers the report windows by name.
void RegisterWindows();
} // namespace reportwindows
