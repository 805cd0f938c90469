#pragma once

namespace dbwindows {
// Registers the database tools' windows by their class names.
void RegisterWindows();
} // namespace dbwindows
