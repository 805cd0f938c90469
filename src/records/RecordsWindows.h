#pragma once

namespace records {
// Registers the record entry windows and controls by their class names.
void RegisterWindows();
} // namespace records
