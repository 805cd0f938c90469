#include "script/editor/UC_EditOrder.h"

// Applying the choice double-clicked in the choice tree to the current label and line.

void UC_EditOrder::TrV_DblClick()
{
}
