// The record window's view modes: browse, grouped, select and edit.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

namespace {

void showModeNotice(const QString &text)
{
    MessageHandler::current().showNotice(text, 2, QString(), false, QString());
}

// Browse locks every cell of the sheet; edit opens them all to the user.
void setCellsEditable(spread::SheetView *grid, bool editable)
{
    spread::SheetModel *sheet = grid->sheet();
    sheet->setLocked(spread::SheetRange(-1, -1), !editable);
    sheet->setProtect(!editable);
}

// Whether the record the set stands on is one that exists in the database and was changed.
bool changedStoredRecord(const ado::RecordsetPtr &data)
{
    const qint32 status = data->Status();
    return (status & ado::adRecModified) && !(status & ado::adRecNew);
}

} // namespace

qint16 Frm_Grid::SetViewMode(qint32 &mode)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const int col = fpSpd_Grid->activeCol();
    const int row = fpSpd_Grid->activeRow();
    switch (mode) {
    case FunForm_cls::ViewModeBrowse:
        // Leaving select mode (a refresh, or either mode button) only sets the mode: the callers
        // take the check column away themselves.
        if (config->ViewMode == FunForm_cls::ViewModeSelect) {
            config->ViewMode = mode;
            break;
        }
        if (config->ViewMode == FunForm_cls::ViewModeEdit) {
            // What is being typed into a cell belongs to the record before it is asked about.
            fpSpd_Grid->setEditMode(false);
            // Any changed record counts, not only the one the set stands on: Enter or a click has
            // often moved on to another row since the change was typed.
            if (recordsChanged()) {
                if (PublicFunction_Bas::ShowMsg(QStringLiteral("内容被修改是否【取消】保存？ "),
                                                PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation,
                                                QStringLiteral("修改提示"))
                    != MessageHandler::IdYes)
                    break;
                dropRecordChanges();
            }
        }
        setCellsEditable(fpSpd_Grid, false);
        setModeButtons(QvBut_View);
        config->ViewMode = mode;
        break;
    case FunForm_cls::ViewModeGrouped:
        setModeButtons(nullptr);
        config->ViewMode = mode;
        break;
    case FunForm_cls::ViewModeSelect:
        setModeButtons(QvBut_Seling);
        config->ViewMode = mode;
        break;
    case FunForm_cls::ViewModeEdit:
        if (config->ViewMode == FunForm_cls::ViewModeGrouped) {
            showModeNotice(QStringLiteral("分组状态下不允许编辑，请点击右上方双箭头按钮。"));
            break;
        }
        if (config->ViewMode == FunForm_cls::ViewModeSelect) {
            showModeNotice(QStringLiteral("请您先通过刷新来取消选择状态，请点击下方【刷新】按钮。"));
            break;
        }
        // The sheet writes the edits of bound cells back into their records by itself.
        setCellsEditable(fpSpd_Grid, true);
        setModeButtons(QvBut_Edit);
        config->ViewMode = mode;
        showModeNotice(QStringLiteral("当前状态【编辑】，可以在网格修改数据"));
        break;
    default:
        break;
    }
    if (fpSpd_Grid->activeCol() != col || fpSpd_Grid->activeRow() != row)
        fpSpd_Grid->setActiveCell(col, row);
    return 0;
}

void Frm_Grid::setModeButtons(QvButton *coloured)
{
    for (QvButton *button : {QvBut_View, QvBut_Edit, QvBut_Seling})
        button->setUseGreyscale(button != coloured);
}

qint32 Frm_Grid::PendingChanges()
{
    const ado::RecordsetPtr data = m_formConfig ? m_formConfig->DataSet : nullptr;
    if (!data || data->State() != ado::adStateOpen)
        return 0;
    qint32 changes = 0;
    if (data->EditMode() == ado::adEditAdd)
        changes |= ado::adRecNew;
    else if (data->EditMode() == ado::adEditInProgress)
        changes |= ado::adRecModified;
    const ado::RecordsetPtr rows = data->Clone();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const qint32 status = rows->Status();
        // A new record that was then edited is still only new to the database.
        changes |= (status & ado::adRecNew) ? qint32(ado::adRecNew) : (status & ado::adRecModified);
    }
    return changes;
}

bool Frm_Grid::recordsChanged()
{
    const ado::RecordsetPtr data = m_formConfig ? m_formConfig->DataSet : nullptr;
    if (!data || data->State() != ado::adStateOpen)
        return false;
    if (data->EditMode() == ado::adEditInProgress)
        return true;
    const ado::RecordsetPtr rows = data->Clone();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        if (changedStoredRecord(rows))
            return true;
    }
    return false;
}

void Frm_Grid::dropRecordChanges()
{
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    if (!data || data->State() != ado::adStateOpen)
        return;
    // The edit being made goes first; an add being made stays, and ends as a pending new record
    // when the set moves.
    if (data->EditMode() == ado::adEditInProgress)
        data->CancelUpdate();
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    // Each changed record shown on a row gets its stored values back, in the set and on its row.
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        if (!fpSpd_Grid->showRowRecord(row) || !changedStoredRecord(data))
            continue;
        data->CancelBatch(ado::adAffectCurrent);
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            const QString field = sheet->colDataField(col);
            if (!field.isEmpty())
                ShowCellValue(col, row, data->Field(field).Value());
        }
    }
    // Records changed without a row of their own (by a script) lose their changes as well.
    const ado::RecordsetPtr rows = data->Clone();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        if (changedStoredRecord(rows))
            rows->CancelBatch(ado::adAffectCurrent);
    }
    fpSpd_Grid->showRowRecord(fpSpd_Grid->activeRow());
}
