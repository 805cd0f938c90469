#pragma once

namespace updatewindows {
// Registers the update settings and program update windows by name.
void RegisterWindows();
} // namespace updatewindows
