// The design tree's mouse: clicks, double clicks and dragging fields and cell properties onto the
// sheet.

#include "forms/designer/Frm_GridDes.h"

void Frm_GridDes::TreeV_NodeClick(QTreeWidgetItem *)
{
}

void Frm_GridDes::TreeV_DblClick()
{
}
