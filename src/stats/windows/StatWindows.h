#pragma once

namespace statwindows {
// Registers the statistic windows by name.
void RegisterWindows();
} // namespace statwindows
