// The record window's filter panel: its value lists.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::CMBList_DropDown(int)
{
}

void Frm_Grid::CMBList_KeyUp(int, int)
{
}

void Frm_Grid::QvBut_AcSel_Click()
{
}

void Frm_Grid::BuildFilterPanel(const QString &)
{
}
