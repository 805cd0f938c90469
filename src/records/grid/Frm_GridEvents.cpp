// The user's clicks, keys and mouse on the record window's grid, and its current record.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::fpSpd_Grid_Click(int, int)
{
}

void Frm_Grid::fpSpd_Grid_KeyUp(int)
{
}

void Frm_Grid::fpSpd_Grid_DblClick(int, int)
{
}

void Frm_Grid::fpSpd_Grid_MouseUp(Qt::MouseButton, const QPoint &)
{
}

void Frm_Grid::fpSpd_Grid_MouseMove(const QPoint &)
{
}

void Frm_Grid::headerSort(int)
{
}

bool Frm_Grid::ShowCurrData()
{
    return false;
}

bool Frm_Grid::OpenRecordEditor(qint32)
{
    return false;
}

QString Frm_Grid::GetKeyCellText(const QString &) const
{
    return QString();
}

void Frm_Grid::SpreadAddSelCol()
{
}
