// The index tree of the record window. Filled by the index-tree part of the window.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::InitIndexCombo()
{
}

void Frm_Grid::LoadVMFieldDrive()
{
}
