// The record window's command bar, popup menus and saved layout. Filled by the command-bar part
// of the window.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::InitCommandBars()
{
}

void Frm_Grid::ApplyUIFrmStr(const QString &)
{
}
