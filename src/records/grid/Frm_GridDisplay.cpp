// What the record window's grid shows while it binds to the data set, and single cell values.

#include "records/grid/Frm_Grid.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetView.h"

void Frm_Grid::fpSpd_Grid_ColumnConfigured(int, const QString &, int)
{
}

void Frm_Grid::fpSpd_Grid_DataFill(int, int, const QVariant &)
{
}

void Frm_Grid::fpSpd_Grid_DataLoaded()
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    sheet->setMaxRows(sheet->lastDataRow());
    try {
        showGridCaption();
        SortChanged = false;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in fpSpd_grid_DataLoaded ]"), 1);
    }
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
