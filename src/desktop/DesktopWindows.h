#pragma once

namespace desktop {

// Registers the start areas' windows of this folder with the window registry by their names.
void RegisterWindows();

} // namespace desktop
