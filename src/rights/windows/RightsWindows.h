#pragma once

namespace rightswindows {

// Files the user and rights windows with the window registry.
void RegisterWindows();

} // namespace rightswindows
