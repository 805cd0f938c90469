#pragma once

namespace services {
// Registers the mail windows and the document store window by name.
void RegisterWindows();
} // namespace services
