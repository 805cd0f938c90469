/*
 * Turns the marks in the tags of picture cells into bytes in a record set, and undoes that when a
 * save fails. MarkActiveCell leaves a mark, StoreMarks writes the marks into their rows' records
 * and notes its work in a Stored, and the caller then ends with DropStored after a commit or
 * TakeBack after a failure. One Stored can go through several StoreMarks passes, because cells
 * already listed in it are skipped. KeepMarks carries marks that are still waiting across a reload
 * of the sheet.
 */
#include "records/ChildSheetFiles.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "db/BlobStore.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/SharedPictures.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

using spread::CellType;

namespace ChildSheetFiles {

const QString kCopyMark = QStringLiteral("ObjectField=");

namespace {

// A mark shorter than this names no file.
constexpr qsizetype kShortestPath = 3;
const QString kClearMark = QStringLiteral("NULL");

// Swallows the step's TrappedError or std::exception, so that one failing step does not keep the
// steps after it from running.
template <typename F>
void sheetFilesStep(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Binary values count their raw bytes, others their UTF-8 bytes: 40 Chinese characters of three
// bytes each count 120 and so reach kStoredFileMinBytes.
qsizetype valueBytes(const QVariant &value)
{
    if (value.isNull())
        return 0;
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toString().toUtf8().size();
}

// The cell type given to the whole column.
CellType columnType(const spread::SheetModel &sheet, int col)
{
    return CellType(sheet.colStyle(col).value(spread::SheetProp::CellType, int(CellType::Edit)).toInt());
}

} // namespace

bool IsClearMark(const QString &mark)
{
    return mark.compare(kClearMark, Qt::CaseInsensitive) == 0;
}

// The copy prefix is matched with its letter case, the clear mark without. Anything else passes by
// length alone: "/a" is refused, "/ab" is taken as a path, and an empty tag is no mark.
bool IsStorableMark(const QString &mark)
{
    return IsClearMark(mark) || mark.startsWith(kCopyMark) || mark.size() >= kShortestPath;
}

CurrentRecordKept::CurrentRecordKept(ado::RecordsetPtr records) : m_records(std::move(records))
{
    if (!m_records)
        return;
    // On an empty set both ends are true; testing Eof first makes that count as the end. The
    // bookmark is read on a real row, as there is no record to mark off the rows.
    m_atEnd = m_records->Eof();
    m_atStart = !m_atEnd && m_records->Bof();
    if (!m_atEnd && !m_atStart)
        m_bookmark = m_records->Bookmark();
}

CurrentRecordKept::~CurrentRecordKept()
{
    if (!m_records)
        return;
    // A destructor must not let an error out: it would end the program, above all while another
    // error is already unwinding.
    try {
        if (m_bookmark.isValid()) {
            m_records->setBookmark(m_bookmark);
        } else if (m_records->RecordCount() > 0) {
            // Stepping past the last row, or before the first, brings back the Eof or Bof state
            // that was noted. The row count is tested first because an empty set has no row to
            // move to.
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

void StoreBytes(DB_TableData &data, const QString &fieldName, const QByteArray &bytes, FieldsBefore &before)
{
    const ado::RecordsetPtr records = data.DataSource;
    if (!records)
        throw TrappedError::objectNotSet();
    // The old value is read before SetBuffe overwrites it, but noted in before once the write has
    // succeeded.
    const auto held = std::make_tuple(records->Bookmark(), fieldName, records->Field(fieldName).Value());
    if (!data.SetBuffe(fieldName, bytes, false)) {
        MessageHandler::current().showTip(QStringLiteral("文件保存失败！"), 2, QString());
        throw TrappedError::runtime(75, QStringLiteral("文件保存失败！"));
    }
    before.append(held);
}

void RestoreFields(const ado::RecordsetPtr &records, const FieldsBefore &before)
{
    if (!records)
        return;
    // Backwards, so that a field written twice ends with its oldest value: for A, then B, then C,
    // the list holds A and B, and putting back B and then A leaves A.
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        const auto &[bookmark, fieldName, value] = before.at(i);
        // Trapped per entry, so that one lost record does not stop the others from being restored.
        try {
            records->setBookmark(bookmark);
            records->Field(fieldName).setValue(value);
            records->Update();
        } catch (const TrappedError &) {
            // The record has left the set: nothing of it is saved.
        }
    }
}

void EndEdit(const ado::RecordsetPtr &records)
{
    if (records && records->EditMode() != ado::adEditNone)
        records->Update();
}

void SetUpColumn(spread::SheetModel &sheet, int col, TField &field)
{
    const spread::SheetRange column(col, -1);
    // Heading, width and cell type are separate steps: a width that is refused still leaves the
    // column its cell type.
    sheetFilesStep([&] { sheet.setText(col, 0, field.cViewName_str()); });
    sheetFilesStep([&] { sheet.setColWidth(col, field.Width()); });
    sheetFilesStep([&] {
        const CellType before = columnType(sheet, col);
        switch (field.Type_int()) {
        case -5:
            sheet.setCellType(column, CellType::Date);
            sheet.setDateFormat(column, spread::DateFormat::YearMonthDay);
            break;
        case -4:
            sheet.setCellType(column, CellType::Picture);
            sheet.setPicture(column, QPixmap());
            break;
        // Other cell types that the column already has are left alone.
        default:
            // Styles of the table bound before do not carry over to this one's column.
            if (before == CellType::Picture || before == CellType::Date)
                sheet.setCellType(column, CellType::Edit);
            break;
        }
    });
}

QList<QPair<int, QString>> PictureColumns(const spread::SheetModel &sheet)
{
    QList<QPair<int, QString>> columns;
    for (int col = 1; col <= sheet.maxCols(); ++col)
        if (columnType(sheet, col) == CellType::Picture)
            columns.append(qMakePair(col, sheet.colDataField(col)));
    return columns;
}

void PictureStoredFiles(spread::SheetModel &sheet, const ado::RecordsetPtr &records,
                        const QList<QPair<int, QString>> &columns)
{
    if (!records)
        return;
    try {
        // An empty set skips the move, and the loop below then ends at once at Eof.
        if (records->RecordCount() > 0)
            records->MoveFirst();
        // The rows are on screen before their pictures are.
        QCoreApplication::processEvents();
        // Row and record advance together, record 1 to row 1, so the set's order has to be the
        // order of the sheet's rows.
        for (int row = 1; !records->Eof(); ++row) {
            for (const auto &[col, fieldName] : columns)
                if (valueBytes(records->Field(fieldName).Value()) >= kStoredFileMinBytes)
                    sheet.setPicture(spread::SheetRange(col, row), gFileStoredPicture());
            records->MoveNext();
        }
    } catch (const TrappedError &) {
        // The rows marked so far keep their pictures.
    }
}

bool StoreMarks(spread::SheetView &view, DB_TableData &data, FunForm_cls *parent, Stored &stored, bool keyedOnly)
{
    spread::SheetModel &sheet = *view.sheet();
    const std::shared_ptr<TTable_Cls> table = data.tTable();
    const ado::RecordsetPtr records = data.DataSource;
    // Its destructor runs on every way out, errors included, and after EndEdit below, so the
    // pending edit is finished before the set moves back.
    const CurrentRecordKept kept(records);
    // Stored may already hold the writes of an earlier pass; the result must tell about this
    // call's writes alone.
    const qsizetype writtenBefore = stored.before.size();
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        // The cell type in row 1 decides for the whole column.
        if (sheet.cellType(col, 1) != CellType::Picture)
            continue;
        // A picture column of a field the data set does not have ends the storing.
        const QString fieldName = table->Fields_().Item(sheet.colDataField(col))->Name_Str();
        for (int row = 1; row <= sheet.maxRows(); ++row) {
            // Skipping listed cells lets a second pass finish the work: a keyedOnly pass stores
            // saved rows 1 and 2 and leaves new row 3, and a later pass without keyedOnly writes
            // row 3 alone.
            const QString mark = sheet.tag(col, row);
            if (!IsStorableMark(mark) || stored.cells.contains(qMakePair(col, row)))
                continue;
            // Each mark goes into the record of its own row; a new record is keyed by its first save.
            if (!view.showRowRecord(row) || (keyedOnly && (records->Status() & ado::adRecNew)))
                continue;
            QByteArray bytes;
            if (IsClearMark(mark)) {
                // A clear hands SetBuffe one zero byte, not an empty array.
                bytes = QByteArray(1, '\0');
            } else if (mark.startsWith(kCopyMark)) {
                // Raising here leaves the earlier writes listed in stored, so the caller can still
                // take them back.
                if (!parent)
                    throw TrappedError::objectNotSet();
                // "ObjectField=Photo" asks the parent for "Photo".
                bytes = parent->GetBuffe(mark.mid(kCopyMark.size()));
            } else if (!PublicFunction_Bas::ReadFileBytesWithExt(mark, bytes)) {
                sheet.setTag(col, row, QString()); // the reader told why; the mark is dropped
                continue;
            }
            StoreBytes(data, fieldName, bytes, stored.before);
            // Reached after StoreBytes has returned without raising, so a listed cell has been
            // written.
            stored.cells.append(qMakePair(col, row));
        }
    }
    EndEdit(records);
    return stored.before.size() > writtenBefore;
}

void TakeBack(DB_TableData &data, const Stored &stored)
{
    // RestoreFields jumps from bookmark to bookmark, so the current record has to be held here as
    // well.
    const CurrentRecordKept kept(data.DataSource);
    RestoreFields(data.DataSource, stored.before);
}

bool DropStored(spread::SheetModel &sheet, const Stored &stored)
{
    // Call this after the commit: the tags are the sole record of what was chosen, and a failed
    // save needs them for the next try. The scan that follows then finds just the marks that were
    // not handled.
    for (const auto &[col, row] : stored.cells)
        sheet.setTag(col, row, QString());
    for (int col = 1; col <= sheet.maxCols(); ++col)
        for (int row = 1; row <= sheet.maxRows(); ++row)
            if (sheet.cellType(col, row) == CellType::Picture && IsStorableMark(sheet.tag(col, row)))
                return true;
    return false;
}

QString ChooseFile(QWidget *owner)
{
    CommonDialogs::OpenFileRequest request;
    request.owner = owner;
    // Every file: on this system a name need not have a point.
    request.filters = {QStringLiteral("所有文件 (*)")};
    const CommonDialogs::FileChoice choice = CommonDialogs::chooseOpenFile(request);
    if (choice.cancelled())
        return QString();
    const QFileInfo file(choice.fileName);
    if (!file.isFile() || !file.isReadable())
        throw TrappedError::runtime(53, QStringLiteral("File not found: ") + choice.fileName);
    // The limit itself is refused: 10485760 bytes is too large, 10485759 passes.
    if (file.size() >= kLargestFile) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("文件不能大于10M!"), PublicFunction_Bas::MsgInformation);
        return QString();
    }
    return choice.fileName;
}

namespace {

// The record's key value; null when the table has no key field or the record none yet.
QVariant markedRecordKey(const std::shared_ptr<TTable_Cls> &table, const ado::RecordsetPtr &records)
{
    const std::shared_ptr<TField> key = table ? table->TKeyField() : nullptr;
    // A new record counts as having no key, whatever its key field holds, and is matched by
    // bookmark instead.
    if (!key || (records->Status() & ado::adRecNew))
        return QVariant();
    const QVariant value = records->Field(key->Name_Str()).Value();
    return value.isNull() || value.toString().isEmpty() ? QVariant() : value;
}

// A mark of the sheet and its record: the record's key value, or its bookmark while it has none.
struct KeptMark
{
    QVariant key;
    QVariant bookmark;
    QString fieldName;
    QString mark;
};

} // namespace

void KeepMarks(spread::SheetView &view, const std::shared_ptr<TTable_Cls> &table, const std::function<void()> &reload)
{
    spread::SheetModel &sheet = *view.sheet();
    // Held from before the reload, to tell below whether the sheet still shows the same set.
    const ado::RecordsetPtr before = view.dataSource();
    // Walks the rows of the set the sheet shows; the record the set stood on is current again afterwards.
    const auto eachRow = [&](const std::function<void(int, const QVariant &, const QVariant &)> &visit) {
        // Fetched anew on each walk, since reload may have given the sheet another set.
        const ado::RecordsetPtr records = view.dataSource();
        if (!records)
            return;
        QVariant current;
        sheetFilesStep([&] {
            if (!records->Bof() && !records->Eof())
                current = records->Bookmark();
        });
        for (int row = 1; row <= sheet.maxRows(); ++row)
            if (view.showRowRecord(row))
                sheetFilesStep([&] { visit(row, markedRecordKey(table, records), records->Bookmark()); });
        if (current.isValid())
            sheetFilesStep([&] { records->setBookmark(current); });
    };

    QList<KeptMark> marks;
    eachRow([&](int row, const QVariant &key, const QVariant &bookmark) {
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (!sheet.tag(col, row).isEmpty() && sheet.cellType(col, row) == CellType::Picture)
                marks.append({key, bookmark, sheet.colDataField(col), sheet.tag(col, row)});
    });
    reload();
    if (marks.isEmpty())
        return;
    const bool sameSet = view.dataSource() == before;
    eachRow([&](int row, const QVariant &key, const QVariant &bookmark) {
        for (const KeptMark &m : std::as_const(marks)) {
            // A mark taken in row 3 from the record with key 17 goes to row 5 if that record now
            // stands there. Without a key, the bookmarks are compared within the same set, because
            // a bookmark means nothing in another one.
            const bool same = key.isValid() ? m.key == key : sameSet && !m.key.isValid() && m.bookmark == bookmark;
            if (!same)
                continue;
            // The column is looked up by its bound field, so the mark follows the field if reload
            // moved the columns.
            for (int col = 1; col <= sheet.maxCols(); ++col)
                if (sheet.colDataField(col) == m.fieldName && sheet.cellType(col, row) == CellType::Picture)
                    sheet.setTag(col, row, m.mark);
        }
    });
}

void MarkActiveCell(spread::SheetView &view, const QString &mark)
{
    // Nothing is written to the record here; the tag waits for StoreMarks. A cell of another type
    // is left as it is.
    spread::SheetModel &sheet = *view.sheet();
    const int col = view.activeCol();
    const int row = view.activeRow();
    if (sheet.cellType(col, row) == CellType::Picture)
        sheet.setTag(col, row, mark);
}

} // namespace ChildSheetFiles
