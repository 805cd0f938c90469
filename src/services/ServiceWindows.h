#pragma once

namespace services {
// Registers the mail windows, the document store window and the update windows by name.
void RegisterWindows();
} // namespace services
