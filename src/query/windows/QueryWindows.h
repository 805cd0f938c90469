#pragma once

namespace querywindows {

// Files the query design windows with the window registry.
void RegisterWindows();

} // namespace querywindows
