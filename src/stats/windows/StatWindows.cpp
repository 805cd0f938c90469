#include "stats/windows/StatWindows.h"

#include "widgets/WindowRegistry.h"

namespace statwindows {

void RegisterWindows()
{
}

} // namespace statwindows
