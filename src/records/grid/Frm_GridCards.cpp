// The grouped cards of the record window and its row colours.

#include "records/grid/Frm_Grid.h"

void Frm_Grid::ShowCartList(const ado::RecordsetPtr &)
{
}

QString Frm_Grid::GetGroupWhere()
{
    return QString();
}
