// Cell formats, merges and the formula box of the form designer.

#include "forms/designer/Frm_GridDes.h"

void Frm_GridDes::SetFont(const QString &)
{
}

void Frm_GridDes::SetFontSize(qint32)
{
}

void Frm_GridDes::Merge(bool)
{
}

void Frm_GridDes::SetCellStyle(qint16, qint32)
{
}

void Frm_GridDes::ShowFormulaBox(qint32, qint32)
{
}

QRect Frm_GridDes::GetCellRect(qint32, qint32) const
{
    return QRect();
}

void Frm_GridDes::InitFunctionList()
{
}
