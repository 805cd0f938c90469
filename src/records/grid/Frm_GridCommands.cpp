// The record window's command dispatcher, the execute event of its command bar, the run of a
// button's script with the window as host, and the Excel export of the grouped view.

#include "records/grid/Frm_Grid.h"

#include "base/UnsavedChanges.h"
#include "base/ConnectionLoss.h"
#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandControl.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/WindowOpeners.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVars_Cls.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Rights bits of a user's level on the window's right key.
constexpr qint32 kModifyRight = 2;
constexpr qint32 kDeleteRight = 4;
constexpr qint32 kAddRight = 8;

// The split line of a split grid.
const QColor kSplitLineColour(128, 0, 0);

void showGroupedViewTip()
{
    MessageHandler::current().showTip(QStringLiteral("请通过右上角双箭头按钮,切换网格窗口再操作。"), 2, QString());
}

void showModeless(QWidget *window)
{
    if (!window)
        return;
    window->setWindowModality(Qt::NonModal);
    window->show();
    window->raise();
}

// The colour the grid draws its lines in.
QColor gridLineColour(const spread::SheetView &grid)
{
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    return QColor::fromRgba(
        static_cast<QRgb>(grid.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &grid)));
}


// The action of a script step that deletes the current record.
const QString kDeleteAction = QStringLiteral("#KAID_DBDel_");

// The new records the set holds that the database does not.
qint64 newRecords(const ado::RecordsetPtr &data)
{
    if (!data || data->State() != ado::adStateOpen)
        return 0;
    qint64 count = data->EditMode() == ado::adEditAdd ? 1 : 0;
    const ado::RecordsetPtr rows = data->Clone();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        if (rows->Status() & ado::adRecNew)
            ++count;
    }
    return count;
}

} // namespace

bool Frm_Grid::ActionaFunbyID(qint16 id, bool fromBar)
{
    if (TakeCommand(id, fromBar))
        return false;
    if (BusyFlag)
        return false;
    BusyFlag = true;
    const auto idle = qScopeGuard([this] { BusyFlag = false; });
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const bool grouped = config->ViewMode == FunForm_cls::ViewModeGrouped;
    // The index tree's item commands design virtual fields: the super user's tool alone.
    if ((id == 400 || id == 402 || id == 404) && !MayDesignIndex()) {
        ShowRefusedNotice();
        return false;
    }
    try {
        switch (id) {
        case 50:
            OpenRecordEditor(5);
            break;
        case 51:
            OpenRecordEditor(6);
            break;
        case 91:
            OpenRecordEditor(19);
            break;
        case 52:
            if (MayDelete())
                DeleteCurrentRecord();
            else
                ShowRefusedNotice();
            break;
        case 53: {
            // A re-read drops what the set holds unsaved: the user says what becomes of it first.
            if (!SettleUnsavedChanges())
                break;
            const ConnectionLoss::Doing reading(ConnectionLoss::Work::Reading);
            if (fromBar) {
                if (!ReadSavedQueryAgain())
                    break;
                config->InputWhere.clear();
                ShowData();
                qint32 browse = FunForm_cls::ViewModeBrowse;
                SetViewMode(browse);
            } else if (config->DataSet && gSQLAction->ReFlashReset(config->DataSet, ado::adAffectAll)) {
                fpSpd_Grid->reloadData();
            }
            break;
        }
        case 54:
            if (grouped) {
                showGroupedViewTip();
                break;
            }
            // The window's own chooser: a sub-view's or another window's leaves it as it is.
            if (!m_columnWindow)
                m_columnWindow = commandWindow(QStringLiteral("Frm_ShowHidtField"), true);
            if (m_columnWindow) {
                m_columnWindow->setProperty("FatherForm", QVariant::fromValue<QObject *>(this));
                CallByName(m_columnWindow, "SetViewField", {QVariant::fromValue(config)});
                showModeless(m_columnWindow);
            }
            break;
        case 55:
            // The window's own dialog, kept open between searches until it is closed.
            if (!m_findWindow)
                m_findWindow = commandWindow(QStringLiteral("Frm_FindRecord"), true);
            if (m_findWindow) {
                m_findWindow->setProperty("FatherForm", QVariant::fromValue<QObject *>(this));
                CallByName(m_findWindow, "SetMode",
                           {1, QVariant::fromValue(config), QVariant::fromValue(std::shared_ptr<DB_TableData>())});
                showModeless(m_findWindow);
            }
            break;
        case 56:
            if (!m_replaceWindow)
                m_replaceWindow = commandWindow(QStringLiteral("Frm_ReplaceWord"), true);
            if (m_replaceWindow) {
                CallByName(m_replaceWindow, "SetShowMode",
                           {m_readOnly ? 3 : 1, VisibleColumnCaptions()});
                showModeless(m_replaceWindow);
            }
            break;
        case 58:
            if (grouped)
                GrideExportExcel();
            else
                ExportGridToFile();
            break;
        case 59:
            // The preview prints the grid: the page shown of a window that pages.
            if (!ConfirmPageOnly(QStringLiteral("打印")))
                break;
            if (PrintCount == 0)
                PublicFunction_Bas::LoadPrintSettings(*fpSpd_Grid, config->Caption());
            PublicFunction_Bas::ShowGridPrint(*fpSpd_Grid, QString());
            PrintCount += 2;
            break;
        case 60:
            if (QWidget *mail = commandWindow(QStringLiteral("Frm_SendMail"), false)) {
                std::unique_ptr<QWidget> owned(mail);
                CallByName(mail, "SetData", {QVariant::fromValue<QObject *>(fpSpd_Grid)});
                execModalOnce(std::move(owned));
            }
            break;
        case 111:
            ChooseGridFont();
            break;
        case 120:
            // The template of this window's own report, kept in the file named by caption and name.
            PublicFunction_Bas::ShowReportDesigner(config->Caption() + config->sName,
                                                   {QVariant::fromValue(config->SelTable)});
            break;
        case 123:
            if (config->ReportInfo && config->ReportInfo->LReport)
                ShowReport(config->ReportInfo->LReport, config->GetCurrWhere(), config->GetOrder());
            break;
        case 124:
            if (config->ReportInfo && config->ReportInfo->mReport) {
                const std::shared_ptr<TField> keyField = config->SelTable ? config->SelTable->TKeyField() : nullptr;
                if (!keyField || !config->DataSet)
                    throw TrappedError::objectNotSet();
                const QString value =
                    PublicFunction_Bas::NzValue(config->DataSet->Field(keyField->Name_Str()).Value()).toString();
                ShowReport(config->ReportInfo->mReport, keyField->GetWhereSQL(true, value), QString());
            }
            break;
        case 130:
            if (PositionEntry) {
                PositionEntry->SetDubClickvenCmd();
                if (QWidget *editor = commandWindow(QStringLiteral("Frm_OrderEdit"), false)) {
                    std::unique_ptr<QWidget> owned(editor);
                    CallByName(editor, "InitValue", {QVariant::fromValue(BackRunVar()), QVariant()});
                    CallByName(editor, "InitPos", {PositionEntry->FrmKEY, false});
                    execModalOnce(std::move(owned));
                }
                ReLoadUserButtons();
            }
            break;
        case 132:
            SaveGridChanges();
            break;
        case 134:
            // Shown or hidden by this window, whether or not the window itself is on screen yet.
            if (!TabControl->isHidden()) {
                TabControl->hide();
                SubViewTabsShown = false;
            } else {
                SubViewTabsShown = true;
                TabControl->show();
                BuildSubViews();
            }
            Pic_right_Resize();
            break;
        case 135: {
            const QString table = GetShowSubTable();
            if (table.isEmpty()) {
                PublicFunction_Bas::ShowMsg(QStringLiteral("没有可显示的设置"), PublicFunction_Bas::MsgInformation);
                break;
            }
            if (QWidget *chooser = commandWindow(QStringLiteral("Frm_ShowHidtField"), false)) {
                std::unique_ptr<QWidget> owned(chooser);
                CallByName(chooser, "SetViewField1", {table, GetSubViewSQL(table)});
                execModalOnce(std::move(owned));
            }
            break;
        }
        case 136: {
            const QString table = GetShowSubTable();
            if (table.isEmpty())
                break;
            if (PublicFunction_Bas::ShowMsg(QStringLiteral("确定删除，当前显示的栏目设置？"), PublicFunction_Bas::MsgYesNo) == MessageHandler::IdYes)
                gSQLAction->SQLNotBakBound(QStringLiteral("Delete From TSysSetting where SETKEy=?1"),
                                           {config->KeyStr + config->MainTable() + table + QStringLiteral("SubViewOption")},
                                           true);
            break;
        }
        case 137:
            if (QWidget *colours = commandWindow(QStringLiteral("Frm_SelValueColor"), false)) {
                std::unique_ptr<QWidget> owned(colours);
                CallByName(colours, "SetTable",
                           {QVariant::fromValue(config->SelTable),
                            config->KeyStr + config->MainTable() + QStringLiteral("Colorset")});
                execModalOnce(std::move(owned));
            }
            break;
        case 138:
        case 139:
            if (QWidget *settings = commandWindow(id == 138 ? QStringLiteral("Frm_InputWhere") : QStringLiteral("Frm_Sort"),
                                                  false)) {
                std::unique_ptr<QWidget> owned(settings);
                CallByName(settings, "GetRemindByKEy", {config->KeyStr});
                execModalOnce(std::move(owned));
            }
            break;
        case 140:
            if (grouped) {
                showGroupedViewTip();
                break;
            }
            if (!m_whereWindow)
                m_whereWindow = commandWindow(QStringLiteral("Frm_SelWhere"), false);
            if (m_whereWindow) {
                CallByName(m_whereWindow, "SetMode", {QVariant::fromValue(config)});
                execModal(m_whereWindow);
            }
            break;
        case 141:
            switchGroupedView();
            break;
        case 145:
            refreshCurrentRow();
            break;
        case 150:
            ChangColFieldName(fpSpd_Grid->activeCol());
            break;
        case 155:
            SplitGrid();
            break;
        case 200:
            if (QWidget *help = WindowRegistry::Create(QStringLiteral("Frm_HelpWord"))) {
                help->setAttribute(Qt::WA_DeleteOnClose);
                CallByName(help, "Let_StrKey", {m_windowKey});
                showModeless(help);
            }
            break;
        case 400:
            if (EditIndexItem())
                reloadIndexTree();
            break;
        case 402:
            DeleteIndexItem();
            break;
        case 404:
            if (QWidget *settings = commandWindow(QStringLiteral("Frm_SetSortGroup"), false)) {
                std::unique_ptr<QWidget> owned(settings);
                CallByName(settings, "SetStatic", {QString(), QString(), 0, QString(), 0, false});
                execModalOnce(std::move(owned));
            }
            reloadIndexTree();
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:ActionaFunbyID ] id=[%1]").arg(id), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                                     QStringLiteral("in [Frm_Grid:ActionaFunbyID ] id=[%1]").arg(id), 1);
    }
    return false;
}

QWidget *Frm_Grid::commandWindow(const QString &name, bool ownedByMain)
{
    // Windows that stay open beside the record window belong to the main window; they still go
    // with this window. The others live only as long as the command that shows them.
    QWidget *owner = ownedByMain && fMain ? fMain.data() : this;
    QWidget *window = WindowRegistry::Create(name, owner);
    if (!window)
        return nullptr;
    window->setWindowFlag(Qt::Window, true);
    window->setProperty("FatherForm", QVariant::fromValue<QObject *>(this));
    if (owner != this)
        connect(this, &QObject::destroyed, window, &QObject::deleteLater);
    return window;
}

void Frm_Grid::switchGroupedView()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    qint32 mode = FunForm_cls::ViewModeGrouped;
    switch (config->ViewMode) {
    case FunForm_cls::ViewModeGrouped:
        mode = FunForm_cls::ViewModeBrowse;
        SetViewMode(mode);
        SetupGridDefaults();
        break;
    case FunForm_cls::ViewModeBrowse:
        SetViewMode(mode);
        break;
    case FunForm_cls::ViewModeSelect:
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否取消选择？"), PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation) != MessageHandler::IdYes)
            return;
        SetViewMode(mode);
        break;
    case FunForm_cls::ViewModeEdit:
        // The re-read below would drop every pending change, a new record's as well.
        if (!SettleUnsavedChanges())
            return;
        SetViewMode(mode);
        break;
    default:
        return;
    }
    // Back to the cards from one card's records: every card again, not that card alone.
    if (mode == FunForm_cls::ViewModeGrouped && !m_events.CardWhere.isEmpty()
        && config->InputWhere == m_events.CardWhere)
        config->InputWhere.clear();
    m_events.CardWhere.clear();
    ShowData();
    InitIndexCombo();
}

void Frm_Grid::refreshCurrentRow()
{
    // Reading the record again, or every record, would drop what is typed.
    if (!SettleUnsavedChanges())
        return;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const ado::RecordsetPtr data = config->DataSet;
    const auto redraw = qScopeGuard([this] { fpSpd_Grid->setRedraw(true); });
    if (data && data->State() == ado::adStateOpen && !data->Bof() && !data->Eof()) {
        gSQLAction->ReGetCurrRow(data, ado::adAffectCurrent);
        const QVariant bookmark = data->Bookmark();
        RefreshActiveRow();
        data->setBookmark(bookmark);
    } else {
        config->InputWhere.clear();
        ShowData();
    }
}

void Frm_Grid::reloadIndexTree()
{
    gVMFieldCol.reset();
    LoadVMFieldDrive();
    ImgCob_Click();
}

void Frm_Grid::SplitGrid()
{
    const QString answer = PublicFunction_Bas::InputText(QStringLiteral("请输入拆分列的位置(数字格式):"),
                                                         QStringLiteral("拆分设置"),
                                                         QString::number(fpSpd_Grid->activeCol()));
    bool numeric = false;
    const double number = answer.toDouble(&numeric);
    if (!numeric)
        return;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const int frozen = sheet->settings().frozenCols;
    // Redrawing the old split line in the grid's own colour takes it away.
    if (frozen > 0)
        sheet->setBorder(spread::SheetRange(frozen, 0, frozen, sheet->maxRows()), spread::BorderRight,
                         spread::BorderStyle::Solid, gridLineColour(*fpSpd_Grid));
    const int cols = qRound(number);
    sheet->setFrozenCols(cols);
    sheet->setBorder(spread::SheetRange(cols, 0, cols, sheet->maxRows()), spread::BorderRight, spread::BorderStyle::Solid,
                     kSplitLineColour);
}

bool Frm_Grid::MayDelete()
{
    if (m_readOnly || !gCurrUser)
        return false;
    return gCurrUser->IsSupMan() || (gCurrUser->GetUserLevelByKey(rightKey()) & kDeleteRight);
}

bool Frm_Grid::MayDesignIndex() const
{
    // The multi-level filter designer lists every ledger's fields, hidden ones too, and stores
    // virtual fields for every user: it is a design tool like the button and report designers.
    return gCurrUser && gCurrUser->IsSupMan();
}

bool Frm_Grid::MaySaveChanges()
{
    if (m_readOnly || !gCurrUser)
        return false;
    if (gCurrUser->IsSupMan())
        return true;
    const qint32 changes = PendingChanges();
    const qint32 level = gCurrUser->GetUserLevelByKey(rightKey());
    return (!(changes & ado::adRecModified) || (level & kModifyRight)) && (!(changes & ado::adRecNew) || (level & kAddRight));
}

bool Frm_Grid::MayAdd()
{
    if (m_readOnly || !gCurrUser)
        return false;
    return gCurrUser->IsSupMan() || (gCurrUser->GetUserLevelByKey(rightKey()) & kAddRight);
}

bool Frm_Grid::MayModify()
{
    if (m_readOnly || !gCurrUser)
        return false;
    return gCurrUser->IsSupMan() || (gCurrUser->GetUserLevelByKey(rightKey()) & kModifyRight);
}

bool Frm_Grid::hasUnsavedWork()
{
    qint32 changes = 0;
    try {
        // What is being typed into a cell belongs to its record before anything is asked.
        if (fpSpd_Grid->isEditing())
            fpSpd_Grid->setEditMode(false);
        changes = PendingChanges();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:SettleUnsavedChanges]"), 1, true);
    }
    return changes != 0;
}

void Frm_Grid::dropUnsavedWork()
{
    try {
        FormConfig()->DataSet->CancelBatch(ado::adAffectAll);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:SettleUnsavedChanges]"), 1, true);
    }
}

bool Frm_Grid::SettleUnsavedChanges()
{
    return UnsavedChanges::settle(*this);
}

bool Frm_Grid::SaveGridChanges()
{
    if (!MaySaveChanges()) {
        ShowRefusedNotice();
        return false;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const qint64 added = newRecords(config->DataSet);
    // A failure has been told by the save, which keeps the changes pending.
    if (!config->SaveAll())
        return false;
    countRecordsChange(added - newRecords(config->DataSet));
    return PendingChanges() == 0;
}

void Frm_Grid::ShowRefusedNotice()
{
    MessageHandler::current().showNotice(QStringLiteral("不允许更该内容,该操作被限制。"), 1, QString(), false,
                                         QString());
}

void Frm_Grid::CmdBars_Execute(xtp::CommandControl *control)
{
    if (!control)
        return;
    // A command works on the records as they are stored: a text the grid refused does not stay
    // standing in a cell while it runs. The refusal is told and the command is not run.
    if (!fpSpd_Grid->finishEntry())
        return;
    const QString caption = control->Caption();
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("执行按钮【") + caption + QStringLiteral("】命令,在【") + windowTitle()
                                    + QStringLiteral("】"),
                                6);
    const QPointer<xtp::CommandControl> guarded(control);
    control->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImgInfo->hide();
    const auto done = qScopeGuard([guarded] {
        QApplication::restoreOverrideCursor();
        if (guarded)
            guarded->setEnabled(true);
    });
    if (control->Id() != 131) {
        ActionaFunbyID(static_cast<qint16>(control->Id()), true);
        return;
    }
    if (FormConfig()->ViewMode == FunForm_cls::ViewModeGrouped) {
        showGroupedViewTip();
        return;
    }
    LastButtonCaption = caption;
    const std::shared_ptr<Commands_cls> buttons = PositionEntry ? PositionEntry->Commands() : nullptr;
    if (!buttons)
        return;
    std::shared_ptr<Command_Cls> button;
    try {
        button = buttons->Item(control->Parameter());
    } catch (const TrappedError &) {
        // A bar older than the button list finds no button under its key: nothing runs.
        return;
    }
    try {
        RunCmdOrder(button);
    } catch (const TrappedError &e) {
        // A script that does not parse: the bar's event must not end in an exception.
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:CmdBars_Execute]"), 1);
    }
}

bool Frm_Grid::RunCmdOrder(const std::shared_ptr<Command_Cls> &command)
{
    const std::shared_ptr<Order_cls> script = command ? command->MOrder() : nullptr;
    if (!script)
        return false;
    // A script that deletes is refused before its first step (often the question whether to
    // delete) to a user who may not delete here: the delete itself would refuse him only after it.
    if (script->OrderStr.contains(kDeleteAction) && !MayDelete()) {
        ShowRefusedNotice();
        return false;
    }
    script->SetVars(GetRunVar());
    script->RunTrain(nullptr, this, QString());
    return true;
}

void Frm_Grid::GrideExportExcel()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CmDlg1"));
    PublicFunction_Bas::ExportSheetToExcelFile(dialog, *fpSpd_Grid);
}

// Members of later parts of the window: their failure answers until those parts fill them.

void Frm_Grid::ShowReport(const std::shared_ptr<Report_Cls> &report, const QString &where, const QString &order)
{
    if (report)
        report->ShowReport(QStringLiteral("V"), where, order);
}
