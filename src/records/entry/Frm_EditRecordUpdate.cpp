// The record entry window's writing and printing, and the prompt list it shows for the embedded editor.

#include "records/entry/Frm_EditRecord.h"

#include "base/UnsavedChanges.h"
#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/PubLicReadDB_Bas.h"
#include "db/SaveNotices.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/TypedInput.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/Frm_UCInputList.h"
#include "records/Uc_InputList.h"
#include "records/editor/Frm_EditGrid.h"
#include "records/grid/GridControls.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "script/RunVar_cls.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>

using GridControls::tolerant;

namespace {

// The Type_int of a column whose cell stands for a file: chosenFiles gathers the pending files of
// such fields, and storeBinaryFields writes them.
constexpr qint16 kBinaryField = -4;
// The unsigned literal does not fit a signed 32-bit number, so the cast gives -2147467259, the
// form in which gLastError carries it. As a COM code it only means an unspecified failure, which
// is why saveFailureText also compares the help context before it speaks of a duplicate value.
constexpr qint32 kDuplicateNumber = qint32(0x80004005u);
constexpr qint32 kDuplicateHelpContext = 5003022;
constexpr int kSettingsTag = 89;
constexpr int kCancelSettingsTag = 90;
constexpr qint32 kAnswerYes = 6;

// A key refused in a number cell: the exclamation balloon.
constexpr qint32 kRefusalKind = 0;

void balloon(const QString &text, qint32 kind)
{
    MessageHandler::current().showTip(text, kind, QString());
}

// The message of a save that failed, by the error that made it fail. A database error the program
// explains (a record another workstation changed or deleted meanwhile) is told in the words the
// record window tells it in.
QString saveFailureText()
{
    // Reads gLastError, so saveRecord has to clear that before it starts; otherwise the error of
    // an earlier action would be explained here.
    if (gLastError.Number == kDuplicateNumber && gLastError.HelpContext == kDuplicateHelpContext)
        return QStringLiteral("指定为唯一值的栏目,输入时产生重复的值,请您修改该值");
    const QString failed = QStringLiteral("保存记录时发生错误，失败");
    // The explanation goes on a second line below the general sentence; when there is none, the
    // general sentence stands alone.
    const QString why = PublicFunction_Bas::KnownErrorExplanation(gLastError.error());
    return why.isEmpty() ? failed : failed + QLatin1Char('\n') + why;
}

// A failure that is not one of the program's trapped errors, as the error logger takes it.
TrappedError trapped(const std::exception &e)
{
    return TrappedError::runtime(5, QString::fromLocal8Bit(e.what()));
}

// Decides how a failed save is undone: restoreAfterFailedSave removes the row of a record being
// added, but reads an existing one again from the database.
bool isNewRecordEntry(qint32 state)
{
    return state == 5 || state == 19;
}

} // namespace

// --- the prompt list --------------------------------------------------------------------------------------

bool Frm_EditRecord::ShowInputList(QObject *pFrom, qint32 pleft, qint32 pTop, qint32 pHeight, qint16 pMode,
                                   const QVariant &pReset, const QVariant &pField)
{
    // Kept for optionalSetting, which receives only a tag and takes the field from here. A pField
    // that holds no TField leaves this null, and optionalSetting then answers with its balloon.
    m_currentField = pField.value<std::shared_ptr<TField>>();
    // Under the cell of the editor, in this window's places: the editor stands on a page inside the tabs.
    const auto *from = qobject_cast<QWidget *>(pFrom);
    QPoint fromAt;
    // mapTo needs this window to be an ancestor of the widget, so a widget elsewhere is mapped
    // through screen coordinates. When pFrom is no widget, fromAt stays at (0, 0) of this window.
    if (from)
        fromAt = isAncestorOf(from) ? from->mapTo(this, QPoint()) : mapFromGlobal(from->mapToGlobal(QPoint()));
    // Top and height are added while still in twips: a cell at 600 with a height of 300 puts the
    // list 900 twips below the top of pFrom.
    InputList->move(fromAt + QPoint(tw(pleft), tw(pTop + pHeight)));
    PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook(&Frm_UCInputList::InputListMouseCheck);
    // The hook must be gone however this method is left, also when SetMode throws, so a scope
    // guard removes it.
    const auto unhook = qScopeGuard([] { PublicAPI_Bas::RemoveMouseHook(); });
    const bool mayChangeSettings =
        gCurrUser && gCurrUser->uName.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0;
    InputList->SetMode(pMode, pReset.value<ado::RecordsetPtr>(), pFrom, mayChangeSettings);
    tolerant([&] { TabControl->setFocus(); });
    return true;
}

// The tag is read as a number: 89 opens the field's input settings, 90 clears them after a
// question, and other numbers do nothing. Text that is no number, or a missing current field, ends
// in the balloon. The exceptions caught below are logged here and do not reach the caller.
void Frm_EditRecord::optionalSetting(const QString &tag)
{
    try {
        bool numeric = false;
        const double code = tag.trimmed().toDouble(&numeric);
        if (!m_currentField || !numeric) {
            balloon(QStringLiteral("无效的字段或操作."), 2);
            return;
        }
        if (code == kSettingsTag) {
            InputList->HietMe();
            // Has to come before the LoadInput call, which passes m_entryRunVars on. It also
            // throws when m_entryConfig is null, so the use of m_entryConfig->KeyStr below needs
            // no check of its own.
            buildEntryRunVars();
            QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_InputSetting"), this);
            if (!dialog)
                return;
            // Owns the dialog from here on, so it is freed if LoadInput throws; execModalOnce then
            // takes the ownership over.
            std::unique_ptr<QWidget> owned(dialog);
            dialog->setWindowFlag(Qt::Window, true);
            CallByName(dialog, "LoadInput",
                       {0, m_currentField->FatherTable, m_currentField->Name_Str(),
                        m_entryConfig->KeyStr + QLatin1Char('I'), QVariant::fromValue(m_entryRunVars)});
            execModalOnce(std::move(owned));
        } else if (code == kCancelSettingsTag) {
            if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否取消输入设置"), 68) != kAnswerYes)
                return;
            const std::shared_ptr<TTable_Cls> ledger =
                gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(m_currentField->FatherTable) : nullptr;
            // The field is looked up by ledger and name in gDBBase instead of being used through
            // m_currentField. A missing database object or ledger ends as a null field, and that
            // is raised as an error and logged below.
            const std::shared_ptr<TField> field = ledger ? ledger->Fields_().Item(m_currentField->Name_Str()) : nullptr;
            if (!field)
                throw TrappedError::objectNotSet();
            field->FieldInputt().ClearSetting();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In InputList_OptionalSetting ]"), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(trapped(e), QStringLiteral("[In InputList_OptionalSetting ]"), 1);
    }
}

// Builds a new root at each call from the data set and table the configuration holds at that
// moment, replacing the one entryRunVars gave out before.
void Frm_EditRecord::buildEntryRunVars()
{
    if (!m_entryConfig)
        throw TrappedError::objectNotSet();
    m_entryRunVars = RunVar_cls::NewHostRoot(m_entryConfig->DataSet, m_entryConfig->KeyStr, m_entryConfig->Caption(),
                                             m_entryConfig->SelTable);
}

// --- update -----------------------------------------------------------------------------------------------

void Frm_EditRecord::QvBut_Update_Click()
{
    // updateRecord runs first, so the record is stored whatever the other two conditions say; they
    // only decide about closing. The window stays open after a failed save, with the option
    // checked, or when QvBut_Report_Click caused the update and still needs the record.
    if (updateRecord() && QvOpt_NotClose->Value() != QvFormControl::State::Checked && !m_printingRecord)
        close();
    tolerant([&] { TabControl->setFocus(); });
}

// Works in three steps, each needing the one before: the cells go into the data set, saveRecord
// puts the data set into the database, and only then is the window's own state marked as stored. A
// false result leaves that state untouched, so the typed text still counts as unsaved.
bool Frm_EditRecord::updateRecord()
{
    if (!m_editor)
        return false;
    // The editor reads every value for its column's type; what it refuses it notes on the cell.
    if (!m_editor->WriteInputToTable()) {
        m_editor->tellRefusedInput();
        return false;
    }
    if (!saveRecord())
        return false;
    m_storedThisOpening = true;
    // Reached only after saveRecord has committed, so no notice goes out for a record that was
    // rolled back. saveRecord also fails on a null m_entryConfig, which makes the access here
    // valid.
    SaveNotices::recordsSaved(m_entryConfig->MainTable());
    // The record holds what the cells show: they lose their change colour and count as stored.
    tolerant([&] { m_editor->InitCellCOlor(); });
    takeInputSnapshot();
    return true;
}

void Frm_EditRecord::numberKeyRefused(QLineEdit *edit)
{
    if (!m_editor || !edit)
        return;
    // A full cell refuses any key: that is no wrong character.
    if (edit->maxLength() > 0 && edit->text().size() >= edit->maxLength())
        return;
    // The tag of a cell names the field it edits. An active cell without a tag leaves the field
    // null, and no balloon appears.
    const spread::SheetView *sheet = m_editor->fpSpd_Edit;
    const QString fieldName = sheet->sheet()->tag(sheet->activeCol(), sheet->activeRow());
    std::shared_ptr<TField> field;
    tolerant([&] {
        if (!fieldName.isEmpty())
            field = m_editor->inputField(fieldName);
    });
    if (field && TypedInput::isNumberType(field->Type_int()))
        balloon(TypedInput::notANumberMessage(field->cViewName_str()), kRefusalKind);
}

// --- typed input not yet stored ---------------------------------------------------------------------------

QStringList Frm_EditRecord::chosenFiles() const
{
    QStringList files;
    const std::shared_ptr<TTable_Cls> shown = m_editor ? m_editor->shownTable() : nullptr;
    if (!shown)
        return files;
    // The list follows the table's field order at each call, so two results can be compared with
    // != to find a change.
    for (const std::shared_ptr<TField> &field : shown->Fields_())
        if (field->Type_int() == kBinaryField)
            files << m_editor->findPendingFile(field->Name_Str());
    return files;
}

void Frm_EditRecord::takeInputSnapshot()
{
    m_storedFiles = chosenFiles();
}

bool Frm_EditRecord::hasUnsavedInput()
{
    // Without its update button the window stores nothing.
    if (!m_editor || !QvBut_Update->isEnabled())
        return false;
    // Two sources are joined: the editor knows its typed texts, while chosen files are found by
    // comparing with the last snapshot. With an empty snapshot, choosing one file makes the lists
    // differ and the answer true.
    return m_editor->hasUnsavedInput() || chosenFiles() != m_storedFiles;
}

bool Frm_EditRecord::confirmClosing()
{
    bool unsaved = false;
    tolerant([&] { unsaved = hasUnsavedInput(); });
    // Stored, or the reason told and the window kept open with what was typed.
    return UnsavedChanges::settle(unsaved, [this] { return updateRecord(); });
}

// The record is saved first, then its files, and a second time only if a file field was written.
// Only the path through commit returns true. Every other path leaves the try block with the
// transaction uncommitted, so the guard has ended before the balloon and restoreAfterFailedSave
// run, and the latter reads the rolled-back rows.
bool Frm_EditRecord::saveRecord()
{
    const std::shared_ptr<FunForm_cls> config = m_entryConfig;
    if (!config)
        return false;
    PublicFunction_Bas::ClearLastError();
    // Tells restoreAfterFailedSave whether the first save went through. It stands outside the try
    // block and is set before the files are handled, so it is still right when storeBinaryFields
    // throws.
    bool landed = false;
    QString failure;
    qint32 failureKind = 0;
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError::objectNotSet();
        // The record, its files and the second save land together, or the guard takes them back.
        ado::TransactionGuard transaction(*conn);
        if (!config->ResetSave(true)) {
            failure = saveFailureText();
        } else {
            landed = true;
            bool fileFailed = false;
            const bool stored = storeBinaryFields(fileFailed);
            if (fileFailed) {
                failure = QStringLiteral("文件保存失败！");
                // Without a file written and without a failure, the second save is skipped and the
                // transaction is committed at once.
                failureKind = 2;
            } else if (stored && !config->ResetSave(true)) {
                failure = saveFailureText();
            } else {
                transaction.commit();
                return true;
            }
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_EditRecord:QvBut_Update_Click]"), 1, true);
        failure = saveFailureText();
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(trapped(e), QStringLiteral("[In Frm_EditRecord:QvBut_Update_Click]"), 1, true);
        failure = saveFailureText();
    }
    balloon(failure, failureKind);
    restoreAfterFailedSave(landed);
    return false;
}

// The Tag of a binary field carries its mark: empty for no change, "NULL" for removal, otherwise
// the file to read. The result tells saveRecord whether a second save is needed; failed is
// reported apart from it because earlier fields may already have been written.
bool Frm_EditRecord::storeBinaryFields(bool &failed)
{
    failed = false;
    bool stored = false;
    if (!m_entryConfig->SelTable)
        return false;
    for (const std::shared_ptr<TField> &field : m_entryConfig->SelTable->Fields_()) {
        if (field->Type_int() != kBinaryField || field->Tag.isEmpty())
            continue;
        // Copied before the mark is cleared, as the steps below still need its text.
        const QString marker = field->Tag;
        field->Tag.clear();
        QByteArray bytes(1, '\0'); // "NULL" in any case: the stored file is removed
        // A file that cannot be read has been reported; the field keeps what it holds.
        const bool readable = marker.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0
                              || PublicFunction_Bas::ReadFileBytesWithExt(marker, bytes);
        // An unreadable file counts as written here only to skip SetBuffe and the failure branch;
        // the continue below then leaves stored as it was. With one unreadable file and one that
        // is written, the result is true and failed stays false.
        const bool written = !readable || m_entryConfig->SetBuffe(field->Name_Str(), bytes, false);
        tolerant([&] { m_editor->InitCellCOlor(); });
        if (!readable)
            continue;
        // The first field that cannot be written ends the loop, since saveRecord then abandons the
        // whole transaction.
        if (!written) {
            failed = true;
            return stored;
        }
        stored = true;
    }
    return stored;
}

void Frm_EditRecord::restoreAfterFailedSave(bool savedInTransaction)
{
    const ado::RecordsetPtr data = m_entryConfig ? m_entryConfig->DataSet : nullptr;
    if (!data)
        return;
    // Drops the edit in progress and then the pending batch change, for the current row only, so
    // other rows of the set are not touched.
    tolerant([&] { data->CancelUpdate(); });
    tolerant([&] { data->CancelBatch(ado::adAffectCurrent); });
    // When the first save did not land, no row was marked as stored and the cancelling above is
    // enough.
    if (!savedInTransaction)
        return;
    // The rows the first save wrote were taken back: the set must not show them as stored.
    if (isNewRecordEntry(m_entryState)) {
        // The insert was rolled back, so the database has no row to read again; the row has to
        // leave the set instead.
        tolerant([&] { data->DeleteSaved(); });
        return;
    }
    tolerant([&] {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return;
        const ado::ConnectionPtr before = data->ActiveConnection();
        // Resync needs a live connection, so the program's own is lent to the set, and the guard
        // gives the former one back even if Resync throws.
        data->setActiveConnection(conn);
        const auto detach = qScopeGuard([&] { data->setActiveConnection(before); });
        data->Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    });
}

// --- print ------------------------------------------------------------------------------------------------

void Frm_EditRecord::QvBut_Report_Click()
{
    // Storing the report's field changes goes through QvBut_Update_Click, which would otherwise
    // close this window before the report is made.
    m_printingRecord = true;
    tolerant([&] { applyReportFieldChanges(); });
    m_printingRecord = false;
    tolerant([&] {
        if (!m_entryConfig || !m_entryConfig->ReportInfo || !m_entryConfig->SelTable)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> keyField = m_entryConfig->SelTable->TKeyField();
        if (!keyField || !m_entryConfig->DataSet)
            throw TrappedError::objectNotSet();
        // Read after the field changes were applied, so the condition names the record as it
        // stands now. A null key is passed on as empty text.
        const QVariant value = m_entryConfig->DataSet->Field(keyField->Name_Str()).Value();
        const QString where = keyField->GetWhereSQL(true, value.isNull() ? QString() : value.toString());
        const std::shared_ptr<ReportIni_Cls> reports = m_entryConfig->ReportInfo;
        // Only the exact text "1" prints at once; a missing or different setting leads to the
        // preview.
        if (reports->GetPeportKey(QStringLiteral("RReportImdy")) == QStringLiteral("1"))
            PrintReport(reports->RReport, where);
        else
            ShowReport(reports->RReport, QStringLiteral("V"), where, QString());
    });
    tolerant([&] { TabControl->setFocus(); });
}

void Frm_EditRecord::applyReportFieldChanges()
{
    if (!m_entryConfig || !m_entryConfig->ReportInfo || !m_editor)
        return;
    const QString changes = m_entryConfig->ReportInfo->GetPeportKey(QStringLiteral("RReportChangeField"));
    bool written = false;
    for (const QString &item : changes.split(QStringLiteral("\\|\\"))) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString value = item.mid(colon + 1);
        if (value.isEmpty())
            continue;
        try {
            // SetFieldsValue stands before the ||, so it runs for each item; the other way round,
            // the first success would skip the remaining ones.
            written = m_editor->SetFieldsValue(item.left(colon), PubLicReadDB_Bas::ReplaceDateUserMacro(value))
                      || written;
        } catch (const TrappedError &) {
            // An item that throws still asks for the update, and the loop goes on with the next
            // one.
            written = true;
        }
    }
    // One update stores the changes of all items together.
    if (written)
        QvBut_Update_Click();
}

// The report windows come with the reports.
void Frm_EditRecord::PrintReport(const std::shared_ptr<Report_Cls> &report, const QString &where)
{
    if (report)
        report->PrintReport(where);
}

// QvBut_Report_Click passes mode "V" and an empty order; with no report set, nothing happens.
void Frm_EditRecord::ShowReport(const std::shared_ptr<Report_Cls> &report, const QString &mode, const QString &where,
                                const QString &order)
{
    if (report)
        report->ShowReport(mode, where, order);
}
