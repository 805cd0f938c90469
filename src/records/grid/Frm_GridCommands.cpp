// The record window's command dispatcher and the execute event of its command bar.

#include "records/grid/Frm_Grid.h"

bool Frm_Grid::ActionaFunbyID(qint16, bool)
{
    return false;
}

void Frm_Grid::CmdBars_Execute(xtp::CommandControl *)
{
}
