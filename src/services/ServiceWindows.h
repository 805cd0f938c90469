#pragma once

namespace services {
// Registers the mail windows and the update windows by name.
void RegisterWindows();
} // namespace services
