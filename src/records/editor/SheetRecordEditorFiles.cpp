// Files attached to binary fields: the buttons of the two file panels (choose, clear, view) and the
// storing of the chosen files when the records are saved. Choosing and clearing only leave a mark; a
// save turns the marks into stored values, inside the transaction of the save that calls it.

#include "records/editor/SheetRecordEditor.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/BlobStore.h"
#include "db/StoredFileOpener.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/ChildSheetFiles.h"


using ChildSheetFiles::CurrentRecordKept;

// --- the file panels' buttons ---------------------------------------------------------------------------

void SheetRecordEditor::chooseAttachedFile(bool subSheet)
{
    try {
        const QString fileName = ChildSheetFiles::ChooseFile(this);
        if (fileName.isEmpty())
            return;
        if (!subSheet) {
            addPendingFile(Pic_Option->property("Tag").toString(), fileName);
            return;
        }
        ChildSheetFiles::MarkActiveCell(*fpSprSubEdit, fileName);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("QvBut_Input_Click"), 1);
    }
}

void SheetRecordEditor::clearAttachedFile(bool subSheet)
{
    if (!subSheet) {
        addPendingFile(Pic_Option->property("Tag").toString(), QStringLiteral("Null"));
        return;
    }
    ChildSheetFiles::MarkActiveCell(*fpSprSubEdit, QStringLiteral("Null"));
}

void SheetRecordEditor::viewAttachedFile(bool subSheet)
{
    try {
        QString fileKey;
        QByteArray bytes;
        if (subSheet) {
            if (!m_dataTable)
                throw TrappedError::objectNotSet();
            // The active row's file; the record shown on the record sheet stays the current one.
            const CurrentRecordKept kept(m_dataTable->DataSource);
            showSubRowRecord(fpSprSubEdit->activeRow());
            bytes = m_dataTable->GetBuffe(Pic_OPt->property("Tag").toString(), fileKey);
        } else {
            // The query editor reads the record its sheet shows; the data set's current record stays.
            const CurrentRecordKept kept(m_dataTable ? m_dataTable->DataSource : nullptr);
            bytes = recordFileBytes(Pic_Option->property("Tag").toString(), fileKey);
        }
        PublicFunction_Bas::OpenStoredFile(bytes, viewedFileKey(fileKey));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Look File ]"), 1);
    }
}

QByteArray SheetRecordEditor::recordFileBytes(const QString &fieldName, QString &fileKey)
{
    if (!m_funConfig || !m_funConfig->SelTable || !m_funConfig->DataSet)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TField> key = m_funConfig->SelTable->TKeyField();
    if (!key)
        throw TrappedError::objectNotSet();
    fileKey = m_funConfig->MainTable() + fieldName + vb::CStr(m_funConfig->DataSet->Field(key->Name_Str()).Value());
    return m_funConfig->GetBuffe(fieldName);
}

// --- storing at a save -----------------------------------------------------------------------------------

bool SheetRecordEditor::StoreSubSheetFiles()
{
    StoredSubFiles stored;
    bool written = false;
    try {
        written = storeSubSheetMarks(stored, false);
    } catch (const TrappedError &) {
        takeBackSubSheetFiles(stored);
        throw;
    }
    dropStoredSubSheetMarks(stored);
    return written;
}

bool SheetRecordEditor::storeSubSheetMarks(StoredSubFiles &stored, bool keyedOnly)
{
    if (!m_subFilesPending)
        return false;
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    return ChildSheetFiles::StoreMarks(*fpSprSubEdit, *m_dataTable, m_funConfig.get(), stored, keyedOnly);
}

void SheetRecordEditor::takeBackSubSheetFiles(const StoredSubFiles &stored)
{
    if (m_dataTable)
        ChildSheetFiles::TakeBack(*m_dataTable, stored);
}

void SheetRecordEditor::dropStoredSubSheetMarks(const StoredSubFiles &stored)
{
    // Marks on rows the storing could not reach wait for the next save.
    m_subFilesPending = ChildSheetFiles::DropStored(*fpSprSubEdit->sheet(), stored);
}

bool SheetRecordEditor::storeMainRecordFiles()
{
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> table = m_dataTable->tTable();
    ChildSheetFiles::FieldsBefore stored;
    try {
        for (const std::shared_ptr<TField> &field : table->Fields_()) {
            if (field->Type_int() != -4 || field->Tag.isEmpty())
                continue;
            const QString mark = field->Tag;
            field->Tag.clear();
            QByteArray bytes;
            if (ChildSheetFiles::IsClearMark(mark))
                bytes = QByteArray(1, '\0');
            else if (!PublicFunction_Bas::ReadFileBytesWithExt(mark, bytes))
                continue;
            ChildSheetFiles::StoreBytes(*m_dataTable, field->Name_Str(), bytes, stored);
        }
        ChildSheetFiles::EndEdit(m_dataTable->DataSource);
    } catch (const TrappedError &) {
        ChildSheetFiles::RestoreFields(m_dataTable->DataSource, stored);
        throw;
    }
    InitCellCOlor();
    return !stored.isEmpty();
}
