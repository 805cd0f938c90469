#pragma once

namespace formwindows {

// Files the designed-form windows with the window registry: a new window on each opening.
void RegisterWindows();

} // namespace formwindows
