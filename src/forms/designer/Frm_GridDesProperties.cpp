// The property grid of the form designer: the settings of the node clicked, and the query editor,
// condition builder and column chooser it opens.

#include "forms/designer/Frm_GridDes.h"

void Frm_GridDes::PrperGdView(bool)
{
}

void Frm_GridDes::PrperGd_ValueChanged(xtp::PropertyGridItem *)
{
}

void Frm_GridDes::PrperGd_ButtonClicked(xtp::PropertyGridItem *)
{
}

bool Frm_GridDes::SaveSelectSQL(const QString &, const QString &)
{
    return true;
}

void Frm_GridDes::BackWhereValue(const QString &)
{
}

void Frm_GridDes::ChangeSQL()
{
}

void Frm_GridDes::BackWhereStr(const QString &)
{
}
