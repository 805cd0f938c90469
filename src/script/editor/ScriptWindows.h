#pragma once

namespace scriptwindows {

// Puts the windows of command scripts into the window registry.
void RegisterWindows();

} // namespace scriptwindows
