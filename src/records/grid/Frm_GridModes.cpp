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

// Drops the pending change of the current record and shows the record's values again in its row.
void dropPendingChange(Frm_Grid *window, spread::SheetView *grid, const ado::RecordsetPtr &data)
{
    data->CancelUpdate();
    // An ended edit of a set that saves in batches is no longer undone by CancelUpdate.
    if (data->Status() & ado::adRecModified)
        data->CancelBatch(ado::adAffectCurrent);
    const int row = grid->activeRow();
    if (row < 1)
        return;
    spread::SheetModel *sheet = grid->sheet();
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        const QString field = sheet->colDataField(col);
        if (!field.isEmpty())
            window->ShowCellValue(col, row, data->Field(field).Value());
    }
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
            if (currentRecordChanged()) {
                if (PublicFunction_Bas::ShowMsg(QStringLiteral("内容被修改是否【取消】保存？ "),
                                                PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation,
                                                QStringLiteral("修改提示"))
                    != MessageHandler::IdYes)
                    break;
                dropPendingChange(this, fpSpd_Grid, config->DataSet);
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

bool Frm_Grid::currentRecordChanged() const
{
    const ado::RecordsetPtr data = m_formConfig ? m_formConfig->DataSet : nullptr;
    if (!data || data->State() != ado::adStateOpen || data->Bof() || data->Eof())
        return false;
    const qint32 status = data->Status();
    if ((status & ado::adRecNew) || data->EditMode() == ado::adEditAdd)
        return false;
    return data->EditMode() == ado::adEditInProgress || (status & ado::adRecModified);
}
