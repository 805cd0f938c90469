#pragma once

namespace formentry {

// Files the form entry window with the window registry: a new window on each opening.
void RegisterWindows();

} // namespace formentry
