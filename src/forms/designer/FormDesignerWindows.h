#pragma once

namespace formdesigner {

// Files the form designer with the window registry: a new window on each opening.
void RegisterWindows();

} // namespace formdesigner
