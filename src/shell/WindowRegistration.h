#pragma once

namespace Main_bas {
// Registers every folder's windows by name; the program and the test fixtures call it once.
void RegisterAllWindows();
} // namespace Main_bas
