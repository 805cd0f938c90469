// Single rows of the record window's bound grid: a new row, the deleted record, the refreshed row,
// each without reading the whole page again.

#include "records/grid/Frm_Grid.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "ledger/TRows.h"
#include "ledger/TTable_Cls.h"
#include "ledger/tRow.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qint32 kDeleteState = 7; // tRow::State of a row to delete

} // namespace

bool Frm_Grid::GDAddNewRow()
{
    // A new row is typed into in the edit view: only for a user the edit button lets in.
    if (m_readOnly || !MayChangeView()) {
        ShowRefusedNotice();
        return false;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const ado::RecordsetPtr data = config->DataSet;
    if (!data)
        throw TrappedError::objectNotSet();
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    sheet->setEditModePermanent(true);
    if (!(data->Bof() && data->Eof()))
        data->MoveLast();
    // Saved with the window's other edits. The new record gets the row after the last row that
    // shows one (rows added before and left empty keep theirs): what is typed there goes into it.
    data->AddNew();
    int row = fpSpd_Grid->bindCurrentRecord();
    if (row <= 0)
        row = sheet->lastDataRow() + 1;
    sheet->setMaxRows(std::max(row, sheet->lastDataRow()));
    fpSpd_Grid->setActiveCell(1, row);
    qint32 edit = FunForm_cls::ViewModeEdit;
    SetViewMode(edit);
    return true;
}

bool Frm_Grid::DeleteCurrentRecord()
{
    const int activeRow = fpSpd_Grid->activeRow();
    if (activeRow <= 0) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择需要修改的记录."), PublicFunction_Bas::MsgInformation);
        return false;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const ado::RecordsetPtr data = config->DataSet;
    const std::shared_ptr<TTable_Cls> table = config->SelTable;
    if (!data || !table)
        throw TrappedError::objectNotSet();
    if (data->Eof() || data->Bof()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("已到最后一条记录."), 0);
        return false;
    }

    table->AddRow_ByRecoredSet(data);
    config->ActionRow = table->Rows_().Count();
    table->Rows_().Item(config->ActionRow)->State = kDeleteState;
    // Deletes the row by its bound key, the record from the data set and the record's stored
    // files; a failure is reported there and leaves grid and data set as they were.
    if (!table->SaveRowToDB(config->ActionRow, config->MainTable(), true, data, false))
        return true;

    countRecordsChange(-1);
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const bool lastRow = sheet->maxRows() == activeRow;
    // The bound grid keeps a position per record: it reads its rows again to lose the deleted one.
    fpSpd_Grid->reloadData();
    QCoreApplication::processEvents();
    sheet->setMaxRows(sheet->lastDataRow());
    // After the last record the set goes back to its first one when any remain, and the grid's
    // first row with it.
    if (lastRow && data->RecordCount() > 0) {
        data->MoveFirst();
        fpSpd_Grid->setActiveCell(std::max(1, fpSpd_Grid->activeCol()), 1);
        fpSpd_Grid->selectBlock(spread::SheetRange(1, 1, sheet->maxCols(), 1));
    }
    return true;
}

void Frm_Grid::RefreshActiveRow()
{
    QCoreApplication::processEvents();
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const int row = fpSpd_Grid->activeRow();
    fpSpd_Grid->selectBlock(spread::SheetRange(1, row, sheet->maxCols(), row));
    QCoreApplication::processEvents();
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    if (!data)
        throw TrappedError::objectNotSet();
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        const QString field = sheet->colDataField(col);
        if (!field.isEmpty())
            ShowCellValue(col, row, PublicFunction_Bas::NzValue(data->Field(field).Value()));
    }
}
