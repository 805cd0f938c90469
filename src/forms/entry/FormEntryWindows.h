#pragma once

namespace formentry {

// Files the form entry window and the chooser of forms to design or delete with the window
// registry: a new window on each opening.
void RegisterWindows();

} // namespace formentry
