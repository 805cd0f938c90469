// What the record window's grid shows while it binds to the data set, and single cell values.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::fpSpd_Grid_ColumnConfigured(int, const QString &, int)
{
}

void Frm_Grid::fpSpd_Grid_DataFill(int, int, const QVariant &)
{
}

void Frm_Grid::fpSpd_Grid_DataLoaded()
{
}

void Frm_Grid::fpSpd_Grid_LeaveRow()
{
}

void Frm_Grid::ApplyRowValueColor(const QString &, int)
{
}

void Frm_Grid::ReadColorSet()
{
}

void Frm_Grid::ShowCellValue(int, int, const QVariant &)
{
}

void Frm_Grid::ShowHideRows(int, int)
{
}
