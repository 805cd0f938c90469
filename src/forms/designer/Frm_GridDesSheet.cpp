// The design sheet's own procedures: its setup, cell kinds, locks, borders, grid lines, pictures
// and the import of a workbook.

#include "forms/designer/Frm_GridDes.h"

void Frm_GridDes::InitSheetLayout(bool)
{
}

void Frm_GridDes::SetCellLock()
{
}

void Frm_GridDes::SetButtonCells()
{
}

void Frm_GridDes::SetCellType(qint16)
{
}

void Frm_GridDes::SetGridLines(qint16)
{
}

void Frm_GridDes::SetCellBorders(qint32, bool, qint32)
{
}

void Frm_GridDes::LoadCellPicture()
{
}

void Frm_GridDes::ImportExcelFile()
{
}

void Frm_GridDes::GetCellproByGrid()
{
}
