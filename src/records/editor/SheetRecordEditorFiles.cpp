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
#include "widgets/CommonDialogs.h"

#include <QFileInfo>

using spread::CellType;

namespace {

// A chosen file this large or larger is refused.
constexpr qint64 kLargestFile = 10 * 1024 * 1024;
// A mark shorter than this names no file.
constexpr qsizetype kShortestPath = 3;
const QString kClearMark = QStringLiteral("NULL");
const QString kCopyMark = QStringLiteral("ObjectField=");

bool isClearMark(const QString &mark)
{
    return mark.compare(kClearMark, Qt::CaseInsensitive) == 0;
}

// A mark the storing acts on: a clear, a copy of the main record's file, or a path.
bool isStorableMark(const QString &mark)
{
    return isClearMark(mark) || mark.startsWith(kCopyMark) || mark.size() >= kShortestPath;
}

// What the written fields held before: bookmark, field, value.
using FieldsBefore = QList<std::tuple<QVariant, QString, QVariant>>;

// Stores the bytes into the field of the data set's current record and notes what the field held. A
// failure is told and raised, so that the caller's save takes every stored file back.
void storeBytes(DB_TableData &data, const QString &fieldName, const QByteArray &bytes, FieldsBefore &before)
{
    const ado::RecordsetPtr records = data.DataSource;
    if (!records)
        throw TrappedError::objectNotSet();
    const auto held = std::make_tuple(records->Bookmark(), fieldName, records->Field(fieldName).Value());
    if (!data.SetBuffe(fieldName, bytes, false)) {
        MessageHandler::current().showTip(QStringLiteral("文件保存失败！"), 2, QString());
        throw TrappedError::runtime(75, QStringLiteral("文件保存失败！"));
    }
    before.append(held);
}

// Puts back what the fields held, so that no record names a file that the rolled-back save did not keep.
void restoreFields(const ado::RecordsetPtr &records, const FieldsBefore &before)
{
    if (!records)
        return;
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        const auto &[bookmark, fieldName, value] = before.at(i);
        try {
            records->setBookmark(bookmark);
            records->Field(fieldName).setValue(value);
            records->Update();
        } catch (const TrappedError &) {
            // The record has left the set: nothing of it is saved.
        }
    }
}

// Ends the edit that storing started, so that the record's new values wait in the set for its save.
void endEdit(const ado::RecordsetPtr &records)
{
    if (records && records->EditMode() != ado::adEditNone)
        records->Update();
}

// Puts the record set back on the record it stood on, or off its rows at the same end, also when what
// ran in between raised.
class CurrentRecordKept
{
public:
    explicit CurrentRecordKept(ado::RecordsetPtr records) : m_records(std::move(records))
    {
        if (!m_records)
            return;
        m_atEnd = m_records->Eof();
        m_atStart = !m_atEnd && m_records->Bof();
        if (!m_atEnd && !m_atStart)
            m_bookmark = m_records->Bookmark();
    }
    ~CurrentRecordKept()
    {
        if (!m_records)
            return;
        try {
            if (m_bookmark.isValid()) {
                m_records->setBookmark(m_bookmark);
            } else if (m_records->RecordCount() > 0) {
                if (m_atEnd) {
                    m_records->MoveLast();
                    m_records->MoveNext();
                } else if (m_atStart) {
                    m_records->MoveFirst();
                    m_records->MovePrevious();
                }
            }
        } catch (const TrappedError &) {
            // The record has left the set: the position stays where it is.
        }
    }
    CurrentRecordKept(const CurrentRecordKept &) = delete;
    CurrentRecordKept &operator=(const CurrentRecordKept &) = delete;

private:
    ado::RecordsetPtr m_records;
    QVariant m_bookmark;
    bool m_atEnd = false;
    bool m_atStart = false;
};

} // namespace

// --- the file panels' buttons ---------------------------------------------------------------------------

void SheetRecordEditor::chooseAttachedFile(bool subSheet)
{
    try {
        CommonDialogs::OpenFileRequest request;
        request.owner = this;
        // Every file: on this system a name need not have a point.
        request.filters = {QStringLiteral("所有文件 (*)")};
        const CommonDialogs::FileChoice choice = CommonDialogs::chooseOpenFile(request);
        if (choice.cancelled())
            return;
        const QFileInfo file(choice.fileName);
        if (!file.isFile() || !file.isReadable())
            throw TrappedError::runtime(53, QStringLiteral("File not found: ") + choice.fileName);
        if (file.size() >= kLargestFile) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("文件不能大于10M!"), PublicFunction_Bas::MsgInformation);
            return;
        }
        if (!subSheet) {
            addPendingFile(Pic_Option->property("Tag").toString(), choice.fileName);
            return;
        }
        spread::SheetModel &sheet = *fpSprSubEdit->sheet();
        const int col = fpSprSubEdit->activeCol();
        const int row = fpSprSubEdit->activeRow();
        if (sheet.cellType(col, row) == CellType::Picture)
            sheet.setTag(col, row, choice.fileName);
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
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const int col = fpSprSubEdit->activeCol();
    const int row = fpSprSubEdit->activeRow();
    if (sheet.cellType(col, row) == CellType::Picture)
        sheet.setTag(col, row, QStringLiteral("Null"));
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
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const std::shared_ptr<TTable_Cls> table = m_dataTable->tTable();
    const ado::RecordsetPtr records = m_dataTable->DataSource;
    const CurrentRecordKept kept(records);
    const qsizetype writtenBefore = stored.before.size();
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        if (sheet.cellType(col, 1) != CellType::Picture)
            continue;
        // A picture column of a field the data set does not have ends the storing.
        const QString fieldName = table->Fields_().Item(sheet.colDataField(col))->Name_Str();
        for (int row = 1; row <= sheet.maxRows(); ++row) {
            const QString mark = sheet.tag(col, row);
            if (!isStorableMark(mark) || stored.cells.contains(qMakePair(col, row)))
                continue;
            const bool clear = isClearMark(mark);
            const bool copy = mark.startsWith(kCopyMark);
            // Each mark goes into the record of its own row; a new record is keyed by its first save.
            if (!showSubRowRecord(row) || (keyedOnly && (records->Status() & ado::adRecNew)))
                continue;
            QByteArray bytes;
            if (clear) {
                bytes = QByteArray(1, '\0');
            } else if (copy) {
                if (!m_funConfig)
                    throw TrappedError::objectNotSet();
                bytes = m_funConfig->GetBuffe(mark.mid(kCopyMark.size()));
            } else if (!PublicFunction_Bas::ReadFileBytesWithExt(mark, bytes)) {
                sheet.setTag(col, row, QString()); // the reader told why; the mark is dropped
                continue;
            }
            storeBytes(*m_dataTable, fieldName, bytes, stored.before);
            stored.cells.append(qMakePair(col, row));
        }
    }
    endEdit(records);
    return stored.before.size() > writtenBefore;
}

void SheetRecordEditor::takeBackSubSheetFiles(const StoredSubFiles &stored)
{
    if (!m_dataTable)
        return;
    const CurrentRecordKept kept(m_dataTable->DataSource);
    restoreFields(m_dataTable->DataSource, stored.before);
}

void SheetRecordEditor::dropStoredSubSheetMarks(const StoredSubFiles &stored)
{
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    for (const auto &[col, row] : stored.cells)
        sheet.setTag(col, row, QString());
    // Marks on rows the storing could not reach wait for the next save.
    bool left = false;
    for (int col = 1; col <= sheet.maxCols() && !left; ++col)
        for (int row = 1; row <= sheet.maxRows() && !left; ++row)
            left = sheet.cellType(col, row) == CellType::Picture && isStorableMark(sheet.tag(col, row));
    m_subFilesPending = left;
}

bool SheetRecordEditor::storeMainRecordFiles()
{
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> table = m_dataTable->tTable();
    FieldsBefore stored;
    try {
        for (const std::shared_ptr<TField> &field : table->Fields_()) {
            if (field->Type_int() != -4 || field->Tag.isEmpty())
                continue;
            const QString mark = field->Tag;
            field->Tag.clear();
            QByteArray bytes;
            if (isClearMark(mark))
                bytes = QByteArray(1, '\0');
            else if (!PublicFunction_Bas::ReadFileBytesWithExt(mark, bytes))
                continue;
            storeBytes(*m_dataTable, field->Name_Str(), bytes, stored);
        }
        endEdit(m_dataTable->DataSource);
    } catch (const TrappedError &) {
        restoreFields(m_dataTable->DataSource, stored);
        throw;
    }
    InitCellCOlor();
    return !stored.isEmpty();
}
