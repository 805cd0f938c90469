#pragma once

// The files of a sheet of child records bound to a data set: each binary column shown as picture cells,
// the cells whose record holds a stored file pictured, and the marks that a cell's tag carries until
// the next save (a path to store, "Null" to clear, "ObjectField=" + a parent field to copy). Choosing
// and clearing only leave a mark; storing the marks happens inside the caller's save transaction, each
// mark into the record of its own row, and can be taken back when that save fails.

#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <tuple>

class DB_TableData;
class FunForm_cls;
class QWidget;
class TField;
class TTable_Cls;

namespace spread {
class SheetModel;
class SheetView;
} // namespace spread

namespace ChildSheetFiles {

// A chosen file this large or larger is refused.
constexpr qint64 kLargestFile = 10 * 1024 * 1024;
// A value this long or longer is a stored file's reference, not a value of its own.
constexpr qsizetype kStoredFileMinBytes = 100;
extern const QString kCopyMark;

bool IsClearMark(const QString &mark);
// A mark the storing acts on: a clear, a copy of the parent record's file, or a path.
bool IsStorableMark(const QString &mark);

// What the written fields held before: bookmark, field, value.
using FieldsBefore = QList<std::tuple<QVariant, QString, QVariant>>;

// What a save stored into the sheet's records: the cells whose marks it handled, emptied once the save is
// committed, and what each written field held before, put back when it is not.
struct Stored
{
    QList<QPair<int, int>> cells;
    FieldsBefore before;
};

// Puts the record set back on the record it stood on, or off its rows at the same end, also when what
// ran in between raised.
class CurrentRecordKept
{
public:
    explicit CurrentRecordKept(ado::RecordsetPtr records);
    ~CurrentRecordKept();
    CurrentRecordKept(const CurrentRecordKept &) = delete;
    CurrentRecordKept &operator=(const CurrentRecordKept &) = delete;

private:
    ado::RecordsetPtr m_records;
    QVariant m_bookmark;
    bool m_atEnd = false;
    bool m_atStart = false;
};

// Stores the bytes into the field of the data set's current record and notes what the field held. A
// failure is told ("文件保存失败！") and raised, so that the caller's save takes every stored file back.
void StoreBytes(DB_TableData &data, const QString &fieldName, const QByteArray &bytes, FieldsBefore &before);
// Puts back what the fields held, so that no record names a file that the rolled-back save did not keep.
void RestoreFields(const ado::RecordsetPtr &records, const FieldsBefore &before);
// Ends the edit that storing started, so that the record's new values wait in the set for its save.
void EndEdit(const ado::RecordsetPtr &records);

// Sets a bound column up from its field: heading, width, dates as year-month-day, binary as pictures.
void SetUpColumn(spread::SheetModel &sheet, int col, TField &field);
// The picture columns of the sheet (column, bound field).
QList<QPair<int, QString>> PictureColumns(const spread::SheetModel &sheet);
// Walks the records from the first, row by row, picturing every picture cell whose value holds a
// stored file; the set is left after its last record. Errors end the walk.
void PictureStoredFiles(spread::SheetModel &sheet, const ado::RecordsetPtr &records,
                        const QList<QPair<int, QString>> &columns);

// Stores the marks of the picture cells into the data set, each into the record of its own row (made the
// current one through the sheet), the current record kept. keyedOnly leaves the rows of records not yet
// saved for a later pass. A copy mark reads the parent's current record. A path that cannot be read drops
// its mark. True when a field was written.
bool StoreMarks(spread::SheetView &view, DB_TableData &data, FunForm_cls *parent, Stored &stored, bool keyedOnly);
void TakeBack(DB_TableData &data, const Stored &stored);
// Empties the handled marks; true when marks are left on rows that the storing could not reach.
bool DropStored(spread::SheetModel &sheet, const Stored &stored);

// Runs reload (a re-read or a redraw of the sheet) and puts the sheet's marks back on the rows of their
// records, found by key (or by bookmark in the same set while a record has none); the current record
// stays where reload left it.
void KeepMarks(spread::SheetView &view, const std::shared_ptr<TTable_Cls> &table, const std::function<void()> &reload);

// Asks for a file to attach ("所有文件"); empty when cancelled or refused as too large ("文件不能大于10M!").
// Raises when the chosen file cannot be read.
QString ChooseFile(QWidget *owner);
// The mark goes to the active cell when it is a picture cell.
void MarkActiveCell(spread::SheetView &view, const QString &mark);

} // namespace ChildSheetFiles
