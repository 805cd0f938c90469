#pragma once

namespace inputs {
// Registers the input-settings windows (those that hold the script editor) by their class names.
void RegisterWindows();
} // namespace inputs
