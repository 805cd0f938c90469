// Editing on the record window's grid: the edit view's cell steps.
// Filled by the editing part of the window.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::editViewClick(int, int)
{
}
