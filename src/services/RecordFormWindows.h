#pragma once

// The windows the record window reaches by name (the annual plan, its adjustment list and the fee
// generation) and the viewer of stored sheet files.

namespace recordforms {

void RegisterWindows();

} // namespace recordforms
