#pragma once

namespace services {
// Registers the mail windows by name.
void RegisterWindows();
} // namespace services
