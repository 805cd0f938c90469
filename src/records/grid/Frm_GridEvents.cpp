// The user's clicks, keys and mouse on the record window's grid, and its current record.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridControls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "query/FunForm_cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowRegistry.h"

#include <QDialog>

namespace {

// The pointer over a grouped-view cell that opens its group, and the grid's usual one.
constexpr Qt::CursorShape kGroupCellPointer = Qt::PointingHandCursor;
constexpr Qt::CursorShape kUsualPointer = Qt::ArrowCursor;

// Compares the pictures' cache keys, not their pixels, which is cheap enough for each mouse move.
// Copies of one picture share the key, so the mark has to be put into a cell as a copy of
// GroupMarkPicture; a look-alike loaded separately would not count.
bool isGroupMark(const spread::SheetModel &sheet, int col, int row)
{
    return sheet.cellType(col, row) == spread::CellType::Picture
           && sheet.picture(col, row).cacheKey() == Main_bas::GroupMarkPicture().cacheKey();
}

} // namespace

// Serves mouse clicks and, through fpSpd_Grid_KeyUp, the up and down keys. Outside the edit view
// ImgInfo is hidden, since only editViewClick places the input box for a cell.
void Frm_Grid::fpSpd_Grid_Click(int col, int row)
{
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        if (config->ViewMode == FunForm_cls::ViewModeEdit)
            editViewClick(col, row);
        else
            ImgInfo->hide();

        spread::SheetModel *sheet = fpSpd_Grid->sheet();
        // A header click while selecting offers to end the selection. "No" leaves everything as it
        // is, and "Yes" lets SpreadAddSelCol take the check column away.
        if (row == 0 && col != 0 && config->ViewMode == FunForm_cls::ViewModeSelect) {
            if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否取消选择？"), PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation)
                == MessageHandler::IdNo)
                return;
            SpreadAddSelCol();
        } else if (row >= 1 && col == 1 && sheet->cellType(1, row) == spread::CellType::CheckBox) {
            fpSpd_Grid->setRedraw(false);
            // Ticked is -1 and unticked 0; any value other than 0 counts as ticked and turns to 0.
            // The cell type is tested first, because column 1 is an ordinary data column unless
            // the check column is there.
            sheet->setValue(1, row, sheet->value(1, row).toInt() != 0 ? 0 : -1);
            fpSpd_Grid->setRedraw(true);
        }
        RefreshShownSubView();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// The arrow keys change the row without a click, so the cell arrived at is handled as if clicked
// and the sub view follows it.
void Frm_Grid::fpSpd_Grid_KeyUp(int key)
{
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        fpSpd_Grid_Click(fpSpd_Grid->activeCol(), fpSpd_Grid->activeRow());
}

// Runs the command set up for the double click or, without one, opens the entry window. Header
// cells, an empty data set and the edit view are left alone.
void Frm_Grid::fpSpd_Grid_DblClick(int col, int row)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->ViewMode == FunForm_cls::ViewModeEdit || row <= 0 || col <= 0)
        return;
    try {
        // Done first because OpenRecordEditor finds its record through the active row.
        fpSpd_Grid->setActiveCell(col, row);
        const ado::RecordsetPtr data = config->DataSet;
        if (!data || data->Bof() || data->Eof())
            return;
        std::shared_ptr<Command_Cls> command;
        if (PositionEntry) {
            const QString key = PositionEntry->CmdPos + QStringLiteral("-DubClickEven");
            const std::shared_ptr<Commands_cls> commands = PositionEntry->Commands();
            if (commands->HasFrmKey(key, QString(), false))
                command = commands->GetComdByKey(key);
        }
        const std::shared_ptr<Order_cls> script = command ? command->MOrder() : nullptr;
        // A command whose order text is empty counts as none. State 6 opens the current record for
        // a change, not for adding.
        if (!script || script->OrderStr.isEmpty())
            OpenRecordEditor(6);
        else
            RunCmdOrder(command);
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Outside the grouped view only the right button acts: on a header it sorts, on a record it opens
// the popup menu. In the grouped view a release over a group mark, with whichever button, opens
// that group.
void Frm_Grid::fpSpd_Grid_MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    const spread::SheetPos cell = fpSpd_Grid->cellAt(pos);
    const bool onHeader = cell.row == 0 && cell.col > 0;
    // The hint appears on the first five releases over a header and then no more, as the count is
    // not set back here.
    if (onHeader && m_events.HeaderHintCount < 5) {
        ++m_events.HeaderHintCount;
        MessageHandler::current().showNotice(QStringLiteral("鼠标右击排序，左击移动栏目顺序。"), 1,
                                             QStringLiteral("操作提示"), false, QString());
    }

    const std::shared_ptr<FunForm_cls> config = FormConfig();
    try {
        if (config->ViewMode != FunForm_cls::ViewModeGrouped) {
            if (button == Qt::RightButton && onHeader)
                headerSort(cell.col);
            else if (button == Qt::RightButton && cell.row >= 1 && PopuBar)
                PopuBar->ShowPopup(fpSpd_Grid->mapToGlobal(pos));
            return;
        }
        if (!cell.isValid() || !isGroupMark(*fpSpd_Grid->sheet(), cell.col, cell.row))
            return;
        // A group card opens its group's records in the browse view.
        qint32 mode = FunForm_cls::ViewModeBrowse;
        SetViewMode(mode);
        // The cell's tag carries the condition that picks the group's records; it has to be in
        // InputWhere before ShowData reads them. CardWhere keeps a copy.
        config->InputWhere = fpSpd_Grid->sheet()->tag(cell.col, cell.row);
        m_events.CardWhere = config->InputWhere;
        SetupGridDefaults();
        ShowData();
        InitIndexCombo();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Only the grouped view changes the pointer: a hand over a group mark, the arrow over cells that
// hold no picture. Over other pictures the pointer stays as it was.
void Frm_Grid::fpSpd_Grid_MouseMove(const QPoint &pos)
{
    if (FormConfig()->ViewMode != FunForm_cls::ViewModeGrouped)
        return;
    const spread::SheetPos cell = fpSpd_Grid->cellAt(pos);
    if (!cell.isValid())
        return;
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    QWidget *surface = fpSpd_Grid->viewport();
    Qt::CursorShape wanted = surface->cursor().shape();
    if (sheet->cellType(cell.col, cell.row) != spread::CellType::Picture)
        wanted = kUsualPointer;
    else if (isGroupMark(*sheet, cell.col, cell.row))
        wanted = kGroupCellPointer;
    if (surface->cursor().shape() != wanted)
        surface->setCursor(wanted);
}

// Sorts by the clicked column in one of two ways: a paged set is read again from page 1 in the new
// order, a fully loaded one is sorted in place. Columns bound to no field, such as the check
// column, are ignored.
void Frm_Grid::headerSort(int col)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const QString field = sheet->colDataField(col);
    if (field.isEmpty())
        return;
    // Not every row is loaded: the rows are read again in the new order, which drops what the
    // loaded page holds unsaved.
    const bool reread = m_paging.currentPage != 0;
    // Asked before any sort member changes, so that a refusal leaves field and direction as they
    // were.
    if (reread && !SettleUnsavedChanges())
        return;
    // Repeated clicks on one header give ASC, DESC, ASC and so on; another header starts again at
    // ASC.
    if (field == m_events.SortField) {
        m_events.SortDirection =
            m_events.SortDirection == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    } else {
        m_events.SortField = field;
        m_events.SortDirection = QStringLiteral("ASC");
    }

    const std::shared_ptr<FunForm_cls> config = FormConfig();
    config->SQLHasSort.clear();
    if (!config->SelTable)
        throw TrappedError::objectNotSet();
    const QString table = config->SelTable->Fields_().Item(m_events.SortField)->FatherTable;
    // The field is qualified by the table it belongs to, which keeps it unambiguous in a joined
    // query. Name from Orders gives "Orders.[Name]ASC"; the closing bracket ends the name, so no
    // blank is needed.
    config->SqlSort = table + QStringLiteral(".[") + m_events.SortField + QLatin1Char(']') + m_events.SortDirection;
    SortChanged = true;

    if (reread) {
        // From the first page in the new order; the page strip and the count follow the read.
        const QString sortField = m_events.SortField;
        // Both are copied before ShowData and written back after it, so the sort state survives
        // whatever the read does to it.
        const QString direction = m_events.SortDirection;
        m_paging.currentPage = 1;
        m_pageTurn = true;
        ShowData();
        markPageLabels();
        // The direction turns at the next click on this header as after any header sort.
        m_events.SortField = sortField;
        m_events.SortDirection = direction;
        return;
    }
    if (const ado::RecordsetPtr data = config->DataSet) {
        // Sorts the records already loaded, for example by "Name DESC", without a new query.
        data->setSort(m_events.SortField + QLatin1Char(' ') + m_events.SortDirection);
        // The reload configures the columns again: their pictures are listed anew.
        m_display.PictureColumns = {{0, QString()}};
        m_display.LastFillRow = 0;
        fpSpd_Grid->reloadData();
    }
}

// Moves the data set to the record of the active row, found by its key, and tells whether it
// stands on a record. Callers that go on to write or edit depend on it, since the set's position
// need not match the active row.
bool Frm_Grid::ShowCurrData()
{
    try {
        const int row = fpSpd_Grid->activeRow();
        if (row <= 0) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("请选择需要修改的记录."), PublicFunction_Bas::MsgInformation);
            return false;
        }
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        const ado::RecordsetPtr data = config->DataSet;
        if (!data)
            return false;
        const std::shared_ptr<TField> keyField = config->SelTable ? config->SelTable->TKeyField() : nullptr;
        if (!keyField)
            throw TrappedError::objectNotSet();
        const QString keyText = GetKeyCellText(keyField->Name_Str());
        // With an empty key cell no search is made, and the answer depends on where the set
        // already stands.
        if (!keyText.isEmpty()) {
            const QString literal = GridControls::schemaEditor().toSQLstrByType(keyText, keyField->Type_int());
            // Find searches onward from the current record, so without this step a row further up
            // would be missed. A search without a match ends past the last record, and the answer
            // is then false.
            data->MoveFirst();
            data->Find(keyField->Name_Str() + QLatin1Char('=') + literal);
        }
        return !data->Bof() && !data->Eof();
    } catch (const TrappedError &e) {
        // Number 91 is the "object not set" error, thrown above when the table has no key field;
        // the user is told to add the key column to the display. Other errors only give false.
        if (e.Number == 91)
            PublicFunction_Bas::ShowMsg(QStringLiteral("没有找到标记栏目，请在[栏目设定]将[序号]栏目选入显示."),
                                        PublicFunction_Bas::MsgInformation);
        return false;
    }
}

// States 5 and 19 add a record, 0 and 6 change one. All but 5 need a current record, so 19 adds
// while starting from an existing one. The return value is false on every path; what was stored
// reaches the grid through showRecordEditorResult.
bool Frm_Grid::OpenRecordEditor(qint32 state)
{
    if (state != 0 && state != 5 && state != 6 && state != 19)
        return false;
    if (!m_recordEditor) {
        // The editor stands over the main window and goes with this window.
        QWidget *owner = fMain ? fMain.data() : this;
        m_recordEditor = WindowRegistry::Create(QStringLiteral("Frm_EditRecord"), owner);
        if (!m_recordEditor)
            return false;
        m_recordEditor->setWindowFlag(Qt::Window, true);
        // An editor owned by the main window would outlive this window, so it is tied to it by
        // hand; owned by this window, it goes with its parent.
        if (owner != this)
            connect(this, &QObject::destroyed, m_recordEditor.data(), &QObject::deleteLater);
    }
    if (state != 5 && !ShowCurrData())
        return false;
    QWidget *editor = m_recordEditor.data();
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    // Counted before the editor can add anything; -1 marks that there was no open set to count.
    m_editorCountBefore = data && data->State() == ado::adStateOpen ? data->RecordCount() : -1;
    CallByName(editor, "SetTable", {QVariant::fromValue(FormConfig()), state});
    // The entry window stores only what the user's rights on the ledger allow: a new record with
    // the add right, a changed one with the modify right.
    const bool adding = state == 5 || state == 19;
    // Set at every opening, because the same editor serves both adding and changing.
    if (auto *update = editor->findChild<QWidget *>(QStringLiteral("QvBut_Update")))
        update->setEnabled(adding ? MayAdd() : MayModify());
    // exec waits until the window closes, so the result can be shown at once. A plain widget is
    // only shown, and the method returns while it is still open.
    if (auto *dialog = qobject_cast<QDialog *>(editor)) {
        // The entry window answers Accepted once it stored a record.
        const bool saved = dialog->exec() == QDialog::Accepted;
        showRecordEditorResult(saved, m_editorCountBefore);
    } else {
        editor->setWindowModality(Qt::ApplicationModal);
        editor->show();
    }
    return false;
}

void Frm_Grid::showRecordEditorResult(bool saved, qint64 countBefore)
{
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    // The entry window works on the set the grid shows; the grouped view shows no records of it.
    if (!data || data->State() != ado::adStateOpen || data != fpSpd_Grid->dataSource())
        return;
    // 10 records before and 12 now give 2; an unknown count before gives 0. A window closed
    // without Accepted still leads to a reload if the count has changed.
    const qint64 added = countBefore >= 0 ? data->RecordCount() - countBefore : 0;
    if (!saved && added == 0)
        return;
    // Noted before the reload and the row search below, both of which can move the set.
    const QVariant stored = !data->Bof() && !data->Eof() ? data->Bookmark() : QVariant();
    countRecordsChange(added);
    // The grid keeps a row per record it read: it reads the set again to show the new record and
    // the values stored, and its active row is the record the entry window stood on.
    fpSpd_Grid->reloadData();
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    // showRowRecord moves the set to the row's record, which makes the bookmarks comparable. The
    // search is skipped when there was no current record.
    for (int row = 1; stored.isValid() && row <= sheet->maxRows(); ++row) {
        if (fpSpd_Grid->showRowRecord(row) && data->Bookmark() == stored) {
            fpSpd_Grid->setActiveCell(std::max(1, fpSpd_Grid->activeCol()), row);
            return;
        }
    }
    // No row matched, or there was nothing to look for: the set goes back to the active row's
    // record, as the search has moved it.
    fpSpd_Grid->showRowRecord(fpSpd_Grid->activeRow());
}

// Reads the active row's text in the column bound to the field, ignoring case. Empty when no
// column shows the field; if several do, the last one counts.
QString Frm_Grid::GetKeyCellText(const QString &fieldName) const
{
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    QString text;
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        if (sheet->colDataField(col).compare(fieldName, Qt::CaseInsensitive) == 0)
            text = sheet->text(col, fpSpd_Grid->activeRow());
    }
    return text;
}

// Switches the check column on or off, judged by what column 1 is now and not by the view mode.
void Frm_Grid::SpreadAddSelCol()
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    fpSpd_Grid->setRedraw(false);
    qint32 mode = FunForm_cls::ViewModeBrowse;
    // Without rows there is no cell to ask, so the column's own style is read; -1 stands for no
    // type set and never matches.
    const bool hasCheckColumn =
        sheet->maxCols() >= 1
        && (sheet->maxRows() >= 1
                ? sheet->cellType(1, 1) == spread::CellType::CheckBox
                : sheet->colStyle(1).value(spread::SheetProp::CellType, -1).toInt() == int(spread::CellType::CheckBox));
    if (hasCheckColumn) {
        sheet->deleteCols(1, 1);
        // Deleting leaves the column count as it was, so it is lowered by hand: 9 becomes 8.
        sheet->setMaxCols(sheet->maxCols() - 1);
    } else {
        // The column is the grid's own: it binds to no field, so the data set never sees it.
        sheet->setMaxCols(sheet->maxCols() + 1);
        // Room was made first, so the last column is not pushed out: with 8 columns the count goes
        // to 9 and the old 1 to 8 move to 2 to 9.
        sheet->insertColsAt(1, 1);
        sheet->setColWidth(1, 2);
        sheet->setCellType(spread::SheetRange(1, -1), spread::CellType::CheckBox);
        mode = FunForm_cls::ViewModeSelect;
    }
    // Keeps mode and column in step: select view with the check column, browse view without it.
    // fpSpd_Grid_Click relies on this to know when a header click ends a selection.
    SetViewMode(mode);
    fpSpd_Grid->setRedraw(true);
}
