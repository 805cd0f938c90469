#pragma once

namespace orgwindows {

// Files the organisation chart windows with the window registry.
void RegisterWindows();

} // namespace orgwindows
