#pragma once

#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

namespace ado {

namespace detail {
struct ColumnInfo;
struct ResultData;
struct RecordStore;
} // namespace detail

// A client-side, static record set. Open fetches every row; the set can then be detached from its
// connection (setActiveConnection(nullptr)) and stays readable after the connection closes.
//
// Position: one current record, or BOF (before the first) or EOF (after the last); an empty set is
// both BOF and EOF. Filter and Sort shape the visible rows; bookmarks stay valid across both.
//
// Editing: field assignments and AddNew start an edit of the current record, which Update ends.
// With batch-optimistic locking the ended edits stay pending in the set until UpdateBatch writes
// them (in one transaction: all of them or none) or CancelBatch drops them; with any other lock
// that allows changes, Update and Delete write at once. A set built by Fields().Append and opened
// without a source lives in memory only.
class Recordset : public std::enable_shared_from_this<Recordset>
{
public:
    static RecordsetPtr create();
    ~Recordset();

    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // --- opening ---------------------------------------------------------------------------
    // Opens `source` (SQL text; empty reopens Source) on `connection` (null: ActiveConnection).
    void Open(const QString &source = QString(), const ConnectionPtr &connection = nullptr,
              CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified,
              long options = adCmdUnspecified);
    void Close();
    ObjectStateEnum State() const { return m_open ? adStateOpen : adStateClosed; }

    QString Source() const { return m_source; }
    void setSource(const QString &source);

    ConnectionPtr ActiveConnection() const { return m_connection; }
    void setActiveConnection(const ConnectionPtr &connection); // nullptr detaches

    CursorLocationEnum CursorLocation() const { return adUseClient; }
    void setCursorLocation(CursorLocationEnum) {}
    CursorTypeEnum CursorType() const { return m_cursorType; }
    void setCursorType(CursorTypeEnum type) { m_cursorType = type; }
    LockTypeEnum LockType() const { return m_lockType; }
    void setLockType(LockTypeEnum type) { m_lockType = type; }

    // --- navigation ------------------------------------------------------------------------
    // BOF and EOF of the record-set API (EOF itself is a C macro).
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves `numRecords` from the current record, or from the bookmark `start` when given.
    void Move(qint32 numRecords, const QVariant &start = QVariant());

    qint32 RecordCount() const;
    // 1-based position, or adPosBOF / adPosEOF / adPosUnknown (empty set).
    qint32 AbsolutePosition() const;
    void setAbsolutePosition(qint32 position);

    QVariant Bookmark() const;
    void setBookmark(const QVariant &bookmark);
    CompareEnum CompareBookmarks(const QVariant &bookmark1, const QVariant &bookmark2) const;

    // Rows as [field][row], from the current record (or bookmark `start`), at most `rows` rows
    // (adGetRowsRest: all), only the named fields when `fields` is not empty. The current record
    // moves past the last row read.
    QList<QVariantList> GetRows(qint32 rows = adGetRowsRest, const QVariant &start = QVariant(),
                                const QStringList &fields = QStringList());

    // --- shaping ---------------------------------------------------------------------------
    // A criteria text ("Name='x' And Age>3"), or adFilterNone / an empty text to clear it.
    QVariant Filter() const { return m_filter; }
    void setFilter(const QVariant &filter);
    QString Sort() const { return m_sort; }
    void setSort(const QString &sort);
    // Searches from the current record (or from bookmark `start`) after skipping `skipRecords`;
    // ends on EOF (forward) or BOF (backward) when nothing matches.
    void Find(const QString &criteria, qint32 skipRecords = 0, SearchDirectionEnum direction = adSearchForward,
              const QVariant &start = QVariant());

    // --- editing ---------------------------------------------------------------------------
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete(AffectEnum affectRecords = adAffectCurrent);
    void UpdateBatch(AffectEnum affectRecords = adAffectAll);
    // The bookmark of the record at which the last UpdateBatch failed (the database refused it or
    // could not find it any more); null after a batch that went through.
    QVariant RefusedBookmark() const;
    void CancelBatch(AffectEnum affectRecords = adAffectAll);
    // Changes that the database already holds (written through another statement or record set),
    // applied to the current record without writing them again. setSavedValues: each named column
    // takes its value as the database's own (current, original and underlying value); all of them
    // or, when one is unknown or cannot be held, none. A new record becomes a saved one; the
    // record's other pending changes stay pending. DeleteSaved: the current record is gone from
    // the database; it leaves the set as a written Delete leaves it, and any edit of it ends.
    void setSavedValues(const QList<std::pair<QString, QVariant>> &values);
    void DeleteSaved();
    // Re-reads rows from the database: underlying values only, or all values (dropping pending
    // changes). Rows deleted meanwhile leave the set and raise the deleted-row error at the end.
    void Resync(AffectEnum affectRecords = adAffectAll, ResyncEnum resyncValues = adResyncAllValues);
    // Runs Source again on the active connection; Filter and Sort stay.
    void Requery();
    // A second set over the same rows (changes in one show in the other), with its own position.
    RecordsetPtr Clone();
    // RecordStatusEnum bits of the current record.
    qint32 Status() const;
    EditModeEnum EditMode() const { return m_editMode; }

    // --- fields ----------------------------------------------------------------------------
    ado::Fields Fields() { return ado::Fields(this); }
    ado::Field Field(int index) { return ado::Fields(this).Item(index); }
    ado::Field Field(const QString &name) { return ado::Fields(this).Item(name); }

    // --- used by Field / Fields and the engines -------------------------------------------
    const QList<detail::ColumnInfo> &columns() const;
    int columnIndex(const QString &name) const;
    QVariant currentValue(int column) const;          // throws 3021 without a current record
    QVariant currentOriginalValue(int column) const;
    QVariant currentUnderlyingValue(int column) const;
    QVariant nextChunk(int column, qint32 length);
    void setCurrentValue(int column, const QVariant &value);
    void appendField(const QString &name, DataTypeEnum type, qint32 definedSize, qint32 attributes);
    void attachResult(detail::ResultData &&data);     // fills an open set from fetched rows

private:
    Recordset();

    void requireOpen() const;
    void requireCurrent() const;
    int currentRow() const; // store row of the current record
    void rebuildView();
    int viewIndexOfBookmark(const QVariant &bookmark) const; // -1 when not visible
    void moveTo(int viewIndex);
    void requireUpdatable() const;
    void endEditBeforeMove();
    detail::Engine &attachedEngine() const;
    QList<int> affectedRows(AffectEnum affect, bool pendingOnly) const;
    void writePending(const QList<int> &rows);
    void keepPositionAfterRebuild(int row);

    QString m_source;
    ConnectionPtr m_connection;
    CursorTypeEnum m_cursorType = adOpenForwardOnly;
    LockTypeEnum m_lockType = adLockReadOnly;
    bool m_open = false;

    std::shared_ptr<detail::RecordStore> m_store;
    QList<int> m_view;     // visible store rows, in order
    int m_pos = -1;        // index into m_view; -1 BOF, m_view.size() EOF
    QVariant m_filter;
    QString m_sort;

    bool m_fabricated = false; // built by Fields().Append: lives in memory
    EditModeEnum m_editMode = adEditNone;
    QList<QVariant> m_editSnapshot;   // the current record before the edit in progress
    int m_rowBeforeAdd = -1;          // the current record before AddNew
    bool m_viewHasRemoved = false;    // a deleted row stays current until the next move

    int m_refusedRow = -1;  // the store row the last batch write failed at
    int m_chunkColumn = -1; // GetChunk progress on the current record
    int m_chunkRow = -1;
    qint64 m_chunkOffset = 0;
};

} // namespace ado
