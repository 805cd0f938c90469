// The record window as the host of a script's action items: the actions it knows by name, and the
// windows they open (a designed form, a stored file, related data, the batch change pane).

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/StoredFileOpener.h"
#include "ledger/TTable_Cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/xtp/DockingPaneManager.h"
#include "query/FunForm_cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QMainWindow>

namespace {

// DBALLEdit finds and creates the pane by this one id, which is what keeps a main window to a
// single batch change pane.
constexpr int kBatchEditPaneId = 7004;
constexpr int kBatchEditPaneWidth = 200;
// The division in DBALLEdit is an integer one: a height of 3010 twips gives 200 pixels, the same
// as 3000.
constexpr int kTwipsPerPixel = 15;
// The pane option the batch change pane carries: it may not float.
constexpr int kBatchEditPaneOption = xtp::PaneNoFloatable;
// The record window the batch change window works for, kept on the pane.
const char *const kBatchEditOwner = "BatchEditOwner";

// The docking panes of the main window the record window belongs to.
xtp::DockingPaneManager *dockingPanes(QWidget *mainWindow)
{
    // Looks at direct children only, so a manager that sits deeper, inside another widget, is not
    // taken for the main window's own.
    auto *panes = mainWindow ? mainWindow->findChild<xtp::DockingPaneManager *>(QString(), Qt::FindDirectChildrenOnly)
                             : nullptr;
    // A missing main window and a missing manager end alike here; DBALLEdit catches the error and
    // logs it.
    if (!panes)
        throw TrappedError::objectNotSet();
    return panes;
}

} // namespace

// Compares the name with each known action in turn; an unknown name does nothing and raises
// nothing. The two text arguments change meaning with the action: pArgument is a form id, a table,
// a report key or a whole statement. A TrappedError or standard exception is logged here and does
// not reach the caller.
void Frm_Grid::ActionOrder(const QString &pAction, const QString &pArgument, const QString &pWhere)
{
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        // Every name below is written with this trailing underscore, so a script passes "AddNew"
        // to match "AddNew_". The comparison is exact and case-sensitive.
        const QString action = pAction + QLatin1Char('_');
        if (action == QLatin1String("DBGridsheet_") || action == QLatin1String("KeyVyrShowSelectKey_")) {
            // A condition of nothing but spaces counts as none, and the window's current condition
            // takes its place.
            ShowGridSheet(pArgument, pWhere.trimmed().isEmpty() ? config->GetCurrWhere() : pWhere);
        } else if (action == QLatin1String("AddNew_")) {
            ActionaFunbyID(50, false);
        } else if (action == QLatin1String("DBUpdata_")) {
            ActionaFunbyID(51, false);
        } else if (action == QLatin1String("DBDel_")) {
            ActionaFunbyID(52, false);
        } else if (action == QLatin1String("DBFlash_")) {
            ActionaFunbyID(53, false);
        } else if (action == QLatin1String("DBSave_")) {
            // The question is asked in edit mode only; in other modes the left side is already
            // true and the save runs at once.
            if (config->ViewMode != FunForm_cls::ViewModeEdit ||
                PublicFunction_Bas::ShowMsg(QStringLiteral("是否确定保存修改?"), 68) == MessageHandler::IdYes)
                ActionaFunbyID(132, false);
        } else if (action == QLatin1String("GAddNew_")) {
            ActionaFunbyID(91, false);
        } else if (action == QLatin1String("KeyElseJHZQ_") || action == QLatin1String("KeyElseGLFY_")) {
            ResetMousePointer();
            execModalOnce(std::unique_ptr<QWidget>(commandWindow(
                action == QLatin1String("KeyElseJHZQ_") ? QStringLiteral("mFrm_JHXD") : QStringLiteral("mFrm_GLFY"),
                false)));
        } else if (action == QLatin1String("DBFlashCurr_")) {
            ActionaFunbyID(145, false);
        } else if (action == QLatin1String("SubList_")) {
            ShowSubList(pArgument, pWhere);
        } else if (action == QLatin1String("DBFile_")) {
            // The field name arrives in pWhere here, not in pArgument.
            ShowFieldFile(pWhere);
        } else if (action == QLatin1String("DBInputV_")) {
            std::unique_ptr<QWidget> sheet(commandWindow(QStringLiteral("Frm_DBEdit"), false));
            if (sheet) {
                // The window must get its input before it is shown, because execModalOnce takes
                // over its ownership and the local pointer is empty afterwards.
                CallByName(sheet.get(), "SetViewInput",
                           {pArgument, pWhere, 0, config->KeyStr, config->MainTable(), LastButtonCaption,
                            QVariant::fromValue(config)});
                execModalOnce(std::move(sheet));
            }
        } else if (action == QLatin1String("KeyVyrAddRow_")) {
            GDAddNewRow();
        } else if (action == QLatin1String("DBReport_")) {
            // A missing report collection and an unknown key both become a null report, which ends
            // in the log below.
            const std::shared_ptr<Report_Cls> report = gReports ? gReports->Item(pArgument) : nullptr;
            if (!report)
                throw TrappedError::objectNotSet();
            // The window's sort order goes along only with the window's own condition; a condition
            // given by the script is reported without an order.
            if (pWhere.trimmed().isEmpty())
                ShowReport(report, config->GetCurrWhere(), config->GetOrder());
            else
                ShowReport(report, pWhere, QString());
        } else if (action == QLatin1String("RunSQL_")) {
            // The statement is the designer's own, run as written once; its count is not used and
            // a failure is logged and shown where it ran.
            if (!pArgument.isEmpty() && gSQLAction)
                gSQLAction->SQLBakRowNum(pArgument, false);
        } else if (action == QLatin1String("DBAllEdit_")) {
            DBALLEdit();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In RunChanses Scrtip !"), 1);
    } catch (const std::exception &e) {
        // LogError is given a TrappedError in both handlers, so a standard exception is wrapped
        // first and keeps its text.
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("In RunChanses Scrtip !"), 1);
    }
}

void Frm_Grid::ShowGridSheet(const QString &pFormId, const QString &pWhere)
{
    // Without a current user the grid sheet opens with level 0.
    const qint16 level = gCurrUser ? qint16(gCurrUser->GetUserLevelByKey(rightKey())) : 0;
    std::unique_ptr<QWidget> form(commandWindow(QStringLiteral("Frm_GridDataEdit"), false));
    if (!form)
        return;
    CallByName(form.get(), "PubInitGrid", {pFormId, pWhere, 0, level});
    execModalOnce(std::move(form));
}

// Opens the file stored in a field of the current record. Each unmet precondition ends it quietly:
// no table, a field the table does not have, no recordset, or no current record.
void Frm_Grid::ShowFieldFile(const QString &pFieldName)
{
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        if (!config->SelTable || !config->SelTable->HasFields(pFieldName))
            return;
        // An empty recordset stands at both ends at once, so this test covers it as well as a
        // position before the first or after the last record.
        if (!config->DataSet || config->DataSet->Bof() || config->DataSet->Eof())
            return;
        PublicFunction_Bas::OpenStoredFile(config->GetBuffe(pFieldName));
    } catch (const TrappedError &) {
        // Any other failure ends the opening without a word.
    } catch (const std::exception &) {
    }
}

void Frm_Grid::ShowSubList(const QString &pTable, const QString &pWhere)
{
    // Each step goes on when the one before it failed.
    std::unique_ptr<QWidget> related(commandWindow(QStringLiteral("frm_RaleData"), false));
    // Only a TrappedError is passed over here; another exception leaves the method before the
    // window is shown and is logged by ActionOrder.
    try {
        CallByName(related.get(), "SetConfigWhere", {pTable, pWhere, false, QVariant::fromValue(FormConfig())});
    } catch (const TrappedError &) {
    }
    execModalOnce(std::move(related));
}

// Shows the batch change pane for this record window. The pane and its window are shared, so the
// owner property on the pane tells whose records it works on at the moment.
void Frm_Grid::DBALLEdit()
{
    try {
        // Having a pane is not enough: if window A opened it and window B took it over, the owner
        // is B, and A must go through the full set-up again to get its own records back.
        if (BatchEditPane && BatchEditPane->property(kBatchEditOwner).value<QObject *>() == this) {
            BatchEditPane->Select();
            return;
        }
        xtp::DockingPaneManager *panes = dockingPanes(fMain);
        xtp::DockingPane *pane = panes->FindPane(kBatchEditPaneId);
        // One batch change window serves every record window: the one in the pane, else a new one.
        QWidget *editRows = pane ? pane->AttachedWindow() : nullptr;
        // Remembered now, because editRows is filled just below and the later Attach depends on
        // whether the window was new.
        const bool newWindow = !editRows;
        if (newWindow)
            editRows = WindowRegistry::Create(QStringLiteral("Frm_EditRows"), fMain);
        if (!editRows)
            return;
        // Called for a reused window too, since this call points it at the present record window.
        // The height it returns is needed before the pane is created or docked.
        const qint32 heightTwips =
            CallByName(editRows, "SetViewTable", {QVariant::fromValue(FormConfig()), QVariant::fromValue<QObject *>(this)})
                .toInt();
        const int height = heightTwips / kTwipsPerPixel;
        if (!pane) {
            pane = panes->CreatePane(kBatchEditPaneId, kBatchEditPaneWidth, height, xtp::DockBottom, editRows);
        } else {
            // A pane found without a window gets the new one; a reused window is attached already.
            if (newWindow)
                pane->Attach(editRows);
            panes->DockPane(pane, kBatchEditPaneWidth, height, xtp::DockBottom);
        }
        BatchEditPane = pane;
        // Written only after the set-up and docking went through, so an error before this point
        // leaves the earlier owner in place.
        pane->setProperty(kBatchEditOwner, QVariant::fromValue<QObject *>(this));
        pane->SetTitle(QStringLiteral("批量修改") + FormConfig()->Caption());
        pane->SetOptions(kBatchEditPaneOption);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN DBALLEdit]"), 2);
    }
}

// Declines whatever command it is offered; neither argument is looked at.
bool Frm_Grid::TakeCommand(qint16, bool)
{
    return false;
}
