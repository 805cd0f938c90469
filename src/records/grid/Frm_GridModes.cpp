// The record window's view modes: browse, grouped, select and edit.

#include "records/grid/Frm_Grid.h"

qint16 Frm_Grid::SetViewMode(qint32 &)
{
    return 0;
}

void Frm_Grid::setModeButtons(QvButton *)
{
}
