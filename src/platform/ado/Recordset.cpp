/*
 * Keeps rows in a store and shows them through a view, a list of store row numbers that the filter
 * admits in the order the sort asks for; the position is an index into that view. Opening or
 * requerying runs the SQL and puts the result in a new store, after which the view is rebuilt and
 * the position set. Edits go straight into the stored row, with a snapshot for undoing them, and
 * Update turns them into a pending change. Pending changes are written at once in a transaction,
 * or wait for UpdateBatch under batch locking. Clones share the store, but each has its own view,
 * position and edit mode.
 */
#include "platform/ado/Recordset.h"
#include "platform/ado/StatementObserver.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FieldValue_p.h"
#include "platform/ado/RecordStore_p.h"
#include "platform/ado/ReadScope.h"
#include "platform/ado/RecordWriter_p.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/criteria/RecordCriteria.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>

namespace ado {

using detail::ColumnInfo;
using detail::RecordStore;

namespace {

TrappedError rsError(ObjectFault fault)
{
    return objectError(fault, recordsetSource());
}

QList<criteria::ColumnRef> columnRefs(const QList<ColumnInfo> &columns)
{
    QList<criteria::ColumnRef> refs;
    refs.reserve(columns.size());
    for (const ColumnInfo &c : columns)
        refs.append({c.name, c.type});
    return refs;
}

// Three forms count as no filter: an invalid variant, a text that is empty or only blanks, and a
// number equal to adFilterNone.
bool isClearingFilter(const QVariant &filter)
{
    if (!filter.isValid())
        return true;
    if (filter.typeId() == QMetaType::QString)
        return filter.toString().trimmed().isEmpty();
    bool ok = false;
    const int code = filter.toInt(&ok);
    return ok && code == adFilterNone;
}

// Columns of different tables that share a name (A.*, B.* of two tables with a Name each) are
// named "A.Name" and "B.Name", so that each keeps a field of its own. A column whose name is
// unique in the set, or that was named by an alias, keeps its name.
void qualifyClashingNames(QList<ColumnInfo> &columns)
{
    // A column without a base table, or one whose name differs from its base column, is left out
    // here and so is never renamed.
    const auto isPlainColumn = [](const ColumnInfo &c) {
        return !c.baseTable.isEmpty() && c.name.compare(c.baseColumn, Qt::CaseInsensitive) == 0;
    };
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < columns.size(); ++i) {
        if (isPlainColumn(columns[i]))
            byName[columns[i].name.toLower()].append(i);
    }
    for (const QList<int> &sameName : std::as_const(byName)) {
        QSet<QString> tables;
        for (int i : sameName)
            tables.insert(columns[i].baseTable.toLower());
        // Tables are counted, not columns: one table's column selected twice keeps its plain name,
        // since the table prefix could not tell the two apart.
        if (tables.size() < 2)
            continue;
        for (int i : sameName)
            columns[i].name = columns[i].baseTable + QLatin1Char('.') + columns[i].baseColumn;
    }
}

// A row's edit state, to put back when writing it at once fails: the change then stays as it was,
// to be tried again or cancelled.
std::optional<detail::RowEdit> editStateOf(const RecordStore &store, int row)
{
    return store.edits.contains(row) ? std::optional<detail::RowEdit>(store.edits.take(row)) : std::nullopt;
}

// No state means the row had no edits before the attempt, so whatever the attempt recorded is
// removed instead of being left as a pending change.
void restoreEditState(RecordStore &store, int row, const std::optional<detail::RowEdit> &state)
{
    if (state)
        store.edits.put(row, *state);
    else
        store.edits.remove(row);
}

} // namespace

RecordsetPtr Recordset::create()
{
    return RecordsetPtr(new Recordset());
}

Recordset::Recordset() : m_store(std::make_shared<RecordStore>()) {}

Recordset::~Recordset() = default;

// --- opening -------------------------------------------------------------------------------

void Recordset::Open(const QString &source, const ConnectionPtr &connection, CursorTypeEnum cursorType,
                     LockTypeEnum lockType, long /*options*/)
{
    if (m_open)
        throw rsError(ObjectFault::ObjectOpen);
    // A null connection or an empty source keeps what was set earlier through setActiveConnection
    // or setSource, so Open can be called with either left out.
    if (connection)
        m_connection = connection;
    if (!source.isEmpty())
        m_source = source;
    if (m_fabricated && m_source.isEmpty()) {
        // Built in memory: open on the appended columns, with no rows and nothing to save to.
        m_cursorType = adOpenStatic;
        // A read-only lock would make the set useless, as its rows can come only from AddNew,
        // which requireUpdatable refuses under that lock. Batch locking takes its place.
        m_lockType = lockType == adLockUnspecified || lockType == adLockReadOnly ? adLockBatchOptimistic : lockType;
        m_open = true;
        rebuildView();
        moveTo(0);
        return;
    }
    if (!m_connection || m_connection->State() != adStateOpen)
        throw rsError(ObjectFault::ConnectionInvalid);
    if (m_source.trimmed().isEmpty())
        throw rsError(ObjectFault::InvalidArgument);
    if (cursorType != adOpenUnspecified)
        m_cursorType = cursorType;
    if (lockType != adLockUnspecified)
        m_lockType = lockType;

    qint64 affected = 0;
    // The narrowed text is used for this run only. m_source keeps the text as given, and Requery
    // narrows it afresh according to the connection it has then.
    const QString sql = m_connection->limitedReads() ? detail::narrowedRead(m_source) : m_source;
    detail::noteStatement(sql);
    detail::ResultData data = m_connection->engine().run(sql, &affected);
    if (!data.hasColumns())
        return; // a statement without rows leaves the set closed
    attachResult(std::move(data));
}

// Takes over a result and resets everything that described the old rows. The store is replaced,
// not refilled, so clones made earlier go on with the old rows and their pending changes.
void Recordset::attachResult(detail::ResultData &&data)
{
    // Done before the rows enter the store, so that fields, filters and sorts work on the values
    // as they are after withholding.
    if (m_connection && m_connection->limitedReads())
        detail::withholdValues(data);
    m_store = std::make_shared<RecordStore>();
    // Names must be final before the columns go into the store, whose name index columnIndex()
    // searches.
    qualifyClashingNames(data.columns);
    m_store->setColumns(std::move(data.columns));
    m_store->rows = std::move(data.rows);
    m_open = true;
    m_fabricated = false;
    m_editMode = adEditNone;
    m_filter = QVariant();
    m_sort.clear();
    rebuildView();
    moveTo(0);
}

void Recordset::Close()
{
    // An edit in progress is dropped here, not ended with Update as a move would do; pending batch
    // changes go with this set's hold on the store.
    requireOpen();
    m_open = false;
    m_editMode = adEditNone;
    // A set built in memory keeps its columns, so it can be opened again; its rows go.
    auto store = std::make_shared<RecordStore>();
    if (m_fabricated)
        store->setColumns(m_store->columns);
    m_store = std::move(store);
    m_view.clear();
    m_pos = -1;
    m_filter = QVariant();
    m_sort.clear();
}

void Recordset::setSource(const QString &source)
{
    if (m_open)
        throw rsError(ObjectFault::ObjectOpen);
    m_source = source;
}

// Allowed on an open set too, so it can be detached with a null connection and attached again
// later. attachedEngine checks the connection whenever one is needed.
void Recordset::setActiveConnection(const ConnectionPtr &connection)
{
    m_connection = connection;
}

// --- position ------------------------------------------------------------------------------

void Recordset::requireOpen() const
{
    if (!m_open)
        throw rsError(ObjectFault::ObjectClosed);
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= m_view.size())
        throw rsError(ObjectFault::NoCurrentRecord);
}

int Recordset::currentRow() const
{
    requireCurrent();
    return m_view[m_pos];
}

// Every change of position ends here. viewIndex may lie outside the view: anything below 0 becomes
// -1 (before the first record) and anything above the size becomes the size (after the last).
void Recordset::moveTo(int viewIndex)
{
    if (m_viewHasRemoved) {
        // A deleted record stayed current until now; the move is counted from where it stood.
        const int target = viewIndex >= 0 && viewIndex < m_view.size() ? m_view[viewIndex] : -1;
        // The index is translated through the row number, because removing rows shifts the view.
        // With rows 4, 5, 6, 7 in view and 5 deleted while current, MoveNext asks for index 2,
        // which is row 6; the view becomes 4, 6, 7 and the index becomes 1. Without this step row
        // 6 would be skipped.
        const bool toEnd = viewIndex >= m_view.size();
        m_view.removeIf([this](int row) { return m_store->isGone(row) || (m_store->status(row) & adRecDeleted); });
        m_viewHasRemoved = false;
        if (target >= 0 && m_view.contains(target))
            viewIndex = int(m_view.indexOf(target));
        else if (target >= 0)
            viewIndex = int(std::lower_bound(m_view.begin(), m_view.end(), target) - m_view.begin());
        else
            viewIndex = toEnd ? int(m_view.size()) : -1;
    }
    if (viewIndex < 0)
        viewIndex = -1;
    if (viewIndex > m_view.size())
        viewIndex = int(m_view.size());
    if (m_view.isEmpty())
        viewIndex = 0; // empty: BOF and EOF at once
    m_pos = viewIndex;
    // Any move makes nextChunk start from the beginning again, even when it comes back to the same
    // row.
    m_chunkRow = -1;
}

bool Recordset::Bof() const
{
    requireOpen();
    return m_view.isEmpty() || m_pos < 0;
}

bool Recordset::Eof() const
{
    requireOpen();
    return m_view.isEmpty() || m_pos >= m_view.size();
}

void Recordset::MoveFirst()
{
    requireOpen();
    endEditBeforeMove();
    moveTo(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    endEditBeforeMove();
    moveTo(int(m_view.size()) - 1);
}

void Recordset::MoveNext()
{
    // Stepping from the last record to EOF is allowed; it is the next step after that which raises
    // the error. From BOF the step leads to the first record.
    if (Eof())
        throw rsError(ObjectFault::NoCurrentRecord);
    endEditBeforeMove();
    moveTo(m_pos + 1);
}

void Recordset::MovePrevious()
{
    if (Bof())
        throw rsError(ObjectFault::NoCurrentRecord);
    endEditBeforeMove();
    moveTo(m_pos - 1);
}

// Counts from the bookmark in `start` if given, otherwise from the current position. Going too far
// is no error, as moveTo stops at BOF or EOF; setting out further in a direction already exhausted
// is.
void Recordset::Move(qint32 numRecords, const QVariant &start)
{
    requireOpen();
    endEditBeforeMove();
    int from = m_pos;
    if (start.isValid()) {
        from = viewIndexOfBookmark(start);
        if (from < 0)
            throw rsError(ObjectFault::InvalidArgument);
    } else if (numRecords != 0 && ((numRecords > 0 && Eof()) || (numRecords < 0 && Bof()))) {
        throw rsError(ObjectFault::NoCurrentRecord);
    } else if (numRecords == 0) {
        // A move by 0 goes nowhere but still demands a current record.
        requireCurrent();
    }
    moveTo(from + numRecords);
}

qint32 Recordset::RecordCount() const
{
    requireOpen();
    // Counts the rows the filter lets through, not all stored rows. A record just deleted is still
    // counted until the next move takes it out of the view.
    return qint32(m_view.size());
}

qint32 Recordset::AbsolutePosition() const
{
    requireOpen();
    if (m_view.isEmpty())
        return adPosUnknown;
    if (m_pos < 0)
        return adPosBOF;
    if (m_pos >= m_view.size())
        return adPosEOF;
    return m_pos + 1;
}

void Recordset::setAbsolutePosition(qint32 position)
{
    requireOpen();
    endEditBeforeMove();
    if (position < 1 || position > m_view.size())
        throw rsError(ObjectFault::InvalidArgument);
    moveTo(position - 1);
}

// The bookmark is the store's row number plus 1, so store row 0 gives 1.0. It does not depend on
// filter or sort and also fits clones that share the store, but not the new store that Requery
// brings.
QVariant Recordset::Bookmark() const
{
    return QVariant(double(currentRow() + 1));
}

// Returns -1 for anything that is not a whole number from 1 to the number of stored rows (2.5,
// say), and also for a valid bookmark whose row is not in the view now. Callers treat both alike.
int Recordset::viewIndexOfBookmark(const QVariant &bookmark) const
{
    bool ok = false;
    const double value = bookmark.toDouble(&ok);
    if (!ok || value < 1 || value > m_store->rows.size() || value != double(qint64(value)))
        return -1;
    const int row = int(value) - 1;
    return int(m_view.indexOf(row));
}

void Recordset::setBookmark(const QVariant &bookmark)
{
    requireOpen();
    endEditBeforeMove();
    const int index = viewIndexOfBookmark(bookmark);
    if (index < 0)
        throw rsError(ObjectFault::InvalidArgument);
    moveTo(index);
}

// Compares places in the current view, so the answer follows the sort in force and not the numbers
// in the bookmarks. A row that the filter hides cannot be compared.
CompareEnum Recordset::CompareBookmarks(const QVariant &bookmark1, const QVariant &bookmark2) const
{
    requireOpen();
    const int a = viewIndexOfBookmark(bookmark1);
    const int b = viewIndexOfBookmark(bookmark2);
    if (a < 0 || b < 0)
        return adCompareNotComparable;
    if (a == b)
        return adCompareEqual;
    return a < b ? adCompareLessThan : adCompareGreaterThan;
}

// The result is ordered by column first: result[c][r] is column c of the r-th row taken. An
// unknown field name raises the error before any value is read, though a move to `start` has then
// already happened.
QList<QVariantList> Recordset::GetRows(qint32 rows, const QVariant &start, const QStringList &fields)
{
    requireOpen();
    if (start.isValid())
        setBookmark(start);
    requireCurrent();

    QList<int> columns;
    if (fields.isEmpty()) {
        for (int i = 0; i < m_store->columns.size(); ++i)
            columns.append(i);
    } else {
        for (const QString &name : fields) {
            const int index = columnIndex(name);
            if (index < 0)
                throw rsError(ObjectFault::ItemNotFound);
            columns.append(index);
        }
    }

    const int available = int(m_view.size()) - m_pos;
    // A negative count takes all rows from the current one on; a count that is too large is cut to
    // what is left. With 10 rows and m_pos 7, asking for 5 gives 3.
    const int count = (rows < 0) ? available : std::min<int>(rows, available);
    QList<QVariantList> result(columns.size());
    for (QVariantList &column : result)
        column.reserve(count);
    for (int r = 0; r < count; ++r) {
        const detail::RowView values = m_store->rows[m_view[m_pos + r]];
        for (int c = 0; c < columns.size(); ++c)
            result[c].append(values[columns[c]]);
    }
    // The position goes just past the last row taken, so repeated calls read the set block by
    // block until EOF.
    moveTo(m_pos + count);
    return result;
}

// --- shaping -------------------------------------------------------------------------------

void Recordset::rebuildView()
{
    const auto refs = columnRefs(m_store->columns);
    criteria::RowFilter filter;
    if (!isClearingFilter(m_filter))
        filter = criteria::RowFilter::parse(m_filter.toString(), refs);
    const criteria::RowOrder order = criteria::RowOrder::parse(m_sort, refs);

    QList<int> view;
    view.reserve(m_store->rows.size());
    // Asked once, to spare the status lookup for each row when nothing was edited.
    const bool anyEdits = !m_store->edits.isEmpty();
    for (int i = 0; i < m_store->rows.size(); ++i) {
        if (anyEdits && (m_store->status(i) & (adRecDeleted | adRecDBDeleted)))
            continue;
        if (!filter.isEmpty() && !filter.matches(m_store->rows[i]))
            continue;
        view.append(i);
    }
    if (!order.isEmpty()) {
        // Each row's keys are read once, not at every comparison.
        const QList<int> keyColumns = order.keyColumns();
        // The order is restated for the compact key rows built below, which hold the sort columns
        // alone, side by side, instead of whole records.
        const criteria::RowOrder onKeys = order.onKeys();
        const qsizetype width = keyColumns.size();
        detail::RowValues keys;
        keys.reserve(view.size() * width);
        for (int row : std::as_const(view)) {
            for (int column : keyColumns)
                keys.append(m_store->rows.at(row, column));
        }
        // Positions in the unsorted view are sorted, not row numbers, because the keys are stored
        // by position: with 2 sort columns, position 3 has its keys at 6 and 7.
        QList<int> positions(view.size());
        std::iota(positions.begin(), positions.end(), 0);
        const auto keysOf = [&](int position) {
            return detail::RowView(std::span<const QVariant>(keys.constData() + position * width, size_t(width)));
        };
        // The sort has to be stable: rows with equal keys then stay in store order, and rebuilding
        // gives the same view again.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int a, int b) { return onKeys.compare(keysOf(a), keysOf(b)) < 0; });
        QList<int> sorted;
        sorted.reserve(view.size());
        for (int position : std::as_const(positions))
            sorted.append(view[position]);
        view = std::move(sorted);
    }
    m_view = std::move(view);
}

void Recordset::setFilter(const QVariant &filter)
{
    requireOpen();
    endEditBeforeMove();
    const QVariant previous = m_filter;
    // Every form of "no filter" is stored as an invalid variant, so the set holds just one value
    // for it.
    m_filter = isClearingFilter(filter) ? QVariant() : filter;
    try {
        rebuildView();
    } catch (...) {
        m_filter = previous; // a bad criteria text leaves the set as it was
        rebuildView();
        throw;
    }
    moveTo(0);
}

// Goes the same way as setFilter: the new text is tried by rebuilding the view, and if it cannot
// be parsed the previous one is put back before the error goes on.
void Recordset::setSort(const QString &sort)
{
    requireOpen();
    endEditBeforeMove();
    const QString previous = m_sort;
    m_sort = sort.trimmed();
    try {
        rebuildView();
    } catch (...) {
        m_sort = previous;
        rebuildView();
        throw;
    }
    moveTo(0);
}

// Searches the view from the start bookmark or the current record, without wrapping round. When
// nothing matches, the position ends at EOF after a forward search and at BOF after a backward
// one.
void Recordset::Find(const QString &criteriaText, qint32 skipRecords, SearchDirectionEnum direction,
                     const QVariant &start)
{
    requireOpen();
    endEditBeforeMove();
    const criteria::RowFilter criterion =
        criteria::RowFilter::parseFind(criteriaText, columnRefs(m_store->columns));
    int from = m_pos;
    if (start.isValid()) {
        from = viewIndexOfBookmark(start);
        if (from < 0)
            throw rsError(ObjectFault::InvalidArgument);
    } else {
        requireCurrent();
    }
    const int step = (direction == adSearchBackward) ? -1 : 1;
    // skipRecords counts in the direction of the search: from index 4 with a skip of 1, the first
    // record tested is 5 forwards and 3 backwards. With 0 the starting record itself is tested and
    // may be the match.
    for (int i = from + step * skipRecords; i >= 0 && i < m_view.size(); i += step) {
        if (criterion.matches(m_store->rows[m_view[i]])) {
            moveTo(i);
            return;
        }
    }
    moveTo(step > 0 ? int(m_view.size()) : -1);
}


// --- editing -------------------------------------------------------------------------------

// Leaving a record with an edit in progress ends the edit, as Update does.
void Recordset::endEditBeforeMove()
{
    // If Update throws, the caller's move does not take place, and the record stays current with
    // its edit still open.
    if (m_editMode != adEditNone)
        Update();
}

void Recordset::requireUpdatable() const
{
    requireOpen();
    if (m_lockType == adLockReadOnly)
        throw rsError(ObjectFault::NotSupported);
}

// Checked at each use, since the connection can be closed or exchanged while the set is open.
detail::Engine &Recordset::attachedEngine() const
{
    if (!m_connection || m_connection->State() != adStateOpen)
        throw rsError(ObjectFault::ConnectionInvalid);
    return m_connection->engine();
}

qint32 Recordset::Status() const
{
    return m_store->status(currentRow());
}

// Starts an edit if none is open and puts the value directly into the stored row, so clones
// sharing the store see it before Update.
void Recordset::setCurrentValue(int column, const QVariant &value)
{
    requireUpdatable();
    const int row = currentRow();
    const ColumnInfo &info = m_store->columns.at(column);
    if (info.autoIncrement && m_editMode != adEditAdd)
        throw objectError(ObjectFault::ValueNotStorable, cursorEngineSource());
    // Converted before any state changes: a value the column cannot take throws here and leaves no
    // half-started edit.
    const QVariant converted = detail::toColumnValue(info, value);
    if (m_editMode == adEditNone) {
        // Taken at the first assignment of an edit only; later ones must not overwrite it, or
        // CancelUpdate would bring back a half-changed row.
        m_editSnapshot = m_store->rows[row];
        m_editMode = adEditInProgress;
    }
    m_store->rows.setValue(row, column, converted);
    // A new row not written yet takes the value into its insert, whether it is still being added or
    // was ended with Update and changed again.
    if (m_editMode == adEditAdd || (m_store->status(row) & adRecNew))
        m_store->edits.assign(row, column);
}

// The new row goes to the end of the store and of the view whatever the filter and sort say; the
// next rebuild decides whether and where it shows. An edit still open is ended first, and if that
// fails no row is added.
void Recordset::AddNew()
{
    requireUpdatable();
    if (m_editMode != adEditNone)
        Update();
    // Kept as a row number and not as a view index, which could shift before CancelUpdate needs
    // it.
    m_rowBeforeAdd = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    const int row = int(m_store->rows.size());
    m_store->rows.append(detail::RowValues(m_store->columns.size()));
    m_store->edits.remove(row);
    m_store->edits.setStatus(row, adRecNew);
    m_view.append(row);
    m_editSnapshot.clear();
    moveTo(int(m_view.size()) - 1);
    m_editMode = adEditAdd;
}

// Ends the open edit. The row is first marked as pending, then, unless the set is batch-locked or
// built in memory, written at once. A failed write puts back edit state, mode and snapshot, so the
// caller can correct the values and try again.
void Recordset::Update()
{
    requireOpen();
    if (m_editMode == adEditNone)
        return;
    const int row = currentRow();
    const EditModeEnum mode = m_editMode;
    const detail::RowValues snapshot = m_editSnapshot;
    const std::optional<detail::RowEdit> stateBefore = editStateOf(*m_store, row);
    if (mode == adEditInProgress && !(m_store->status(row) & adRecNew)) {
        // The original is recorded at the first change only. In a batch, a value going from A to B
        // and, in a second edit, to C keeps A as its original, which is what the database still
        // holds and what the writer looks for.
        if (!(m_store->status(row) & adRecModified)) {
            m_store->edits.setOriginal(row, snapshot);
            m_store->edits.setStatus(row, adRecModified);
        }
    }
    m_editMode = adEditNone;
    m_editSnapshot.clear();
    if (m_lockType == adLockBatchOptimistic || m_fabricated)
        return;
    try {
        writePending({row});
    } catch (...) {
        restoreEditState(*m_store, row, stateBefore);
        m_editMode = mode; // the edit stays open: CancelUpdate can still undo it
        m_editSnapshot = snapshot;
        throw;
    }
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (m_editMode == adEditNone)
        return;
    const int row = currentRow();
    if (m_editMode == adEditAdd) {
        // The row is hidden by its status and not erased: taking it out of the store would shift
        // the numbers of later rows, on which views and bookmarks rest.
        m_store->edits.setStatus(row, adRecDBDeleted);
        m_view.removeOne(row);
        m_editMode = adEditNone;
        // Gives -1 when there was no current record before AddNew or its row has left the view;
        // the position then goes to the first record.
        const int back = m_view.indexOf(m_rowBeforeAdd);
        moveTo(back >= 0 ? back : 0);
        return;
    }
    m_store->rows.setRow(row, m_editSnapshot);
    m_editSnapshot.clear();
    m_editMode = adEditNone;
}

// Deleting a record still being added just cancels it. Otherwise the row is marked and, outside
// batch locking, removed from the database at once.
void Recordset::Delete(AffectEnum affectRecords)
{
    requireUpdatable();
    if (affectRecords != adAffectCurrent)
        throw rsError(ObjectFault::InvalidArgument);
    const int row = currentRow();
    if (m_editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    // The unsaved values must go first, because a row without recorded originals is found in the
    // database by the values it holds in the store.
    if (m_editMode == adEditInProgress)
        CancelUpdate();
    const std::optional<detail::RowEdit> stateBefore = editStateOf(*m_store, row);
    const bool viewHadRemoved = m_viewHasRemoved;
    const bool neverWritten = m_store->status(row) & adRecNew;
    // A row never written simply goes.
    m_store->edits.setStatus(row, neverWritten ? adRecDBDeleted : adRecDeleted);
    // The row stays in the view, and so remains the current record, until moveTo next runs and
    // drops it.
    m_viewHasRemoved = true;
    if (m_lockType == adLockBatchOptimistic || m_fabricated || neverWritten)
        return;
    try {
        writePending({row});
    } catch (...) {
        restoreEditState(*m_store, row, stateBefore); // the row stays, as it was
        m_viewHasRemoved = viewHadRemoved;
        throw;
    }
}

// Takes in values the database already holds for the current record; nothing is written. All names
// and values are resolved before the first is set, so one failing leaves the record untouched.
void Recordset::setSavedValues(const QList<std::pair<QString, QVariant>> &values)
{
    const int row = currentRow();
    QList<std::pair<int, QVariant>> converted;
    converted.reserve(values.size());
    for (const auto &[name, value] : values) {
        const int column = Fields().Item(name).index();
        converted.append({column, detail::toColumnValue(m_store->columns.at(column), value)});
    }
    // The value also goes into the recorded original: a later update looks for the row by its
    // originals and would not find it with outdated ones.
    detail::RowEdits &edits = m_store->edits;
    for (const auto &[column, value] : std::as_const(converted)) {
        m_store->rows.setValue(row, column, value);
        if (!m_editSnapshot.isEmpty())
            m_editSnapshot[column] = value; // a cancelled edit goes back to the saved value
        if (edits.hasOriginal(row))
            edits.setOriginalValue(row, column, value);
        if (edits.hasUnderlying(row))
            edits.setUnderlyingValue(row, column, value);
    }
    if (edits.status(row) & adRecNew) {
        // The database holds the record now: inserting it again would make a second one.
        edits.remove(row);
        if (m_editMode == adEditAdd) {
            m_editMode = adEditNone;
            m_editSnapshot.clear();
        }
    }
}

// Drops the current record, already deleted in the database, from the set without running a
// statement. Like Delete, it leaves the row current until the next move.
void Recordset::DeleteSaved()
{
    const int row = currentRow();
    m_editMode = adEditNone;
    m_editSnapshot.clear();
    m_store->edits.markGone(row);
    m_viewHasRemoved = true;
}

// Turns an affect choice into store row numbers in ascending order: the current record, the rows
// in view for adAffectGroup, or all rows, including those the filter hides. Rows already gone are
// left out.
QList<int> Recordset::affectedRows(AffectEnum affect, bool pendingOnly) const
{
    QList<int> rows;
    auto take = [&](int row) {
        if (m_store->isGone(row))
            return;
        // Without pendingOnly, as Resync asks, the new rows are left out: the database has no
        // record yet to read them from.
        if (pendingOnly ? m_store->isPending(row) : !(m_store->status(row) & adRecNew))
            rows.append(row);
    };
    if (affect == adAffectCurrent) {
        if (m_pos >= 0 && m_pos < m_view.size())
            take(m_view[m_pos]);
    } else if (affect != adAffectGroup && pendingOnly) {
        // Only edited rows can be pending, and they come in order.
        rows.reserve(m_store->edits.size());
        m_store->edits.forEach([&rows](int row, qint32 status) {
            if ((status & detail::kPendingStatus) && !(status & adRecDBDeleted))
                rows.append(row);
        });
        return rows;
    } else if (affect == adAffectGroup) {
        for (int row : m_view)
            take(row);
    } else {
        for (int row = 0; row < m_store->rows.size(); ++row)
            take(row);
    }
    // A sorted view hands over its rows in its own order; writing always follows store order, so
    // 7, 2, 5 becomes 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Writes the given pending rows in one transaction (a savepoint inside the caller's own), and only
// after it committed takes the database's values into the set: a failure leaves every change
// pending, exactly as it was.
void Recordset::writePending(const QList<int> &rows)
{
    // One writer serves all the rows, since it keeps its statements and can use them again for
    // rows that change the same columns.
    detail::RecordWriter writer(attachedEngine(), m_store->columns);
    writer.setCheckReadLimits(m_connection->limitedReads());
    detail::RowEdits &edits = m_store->edits;

    // What the database stored of the new rows otherwise than given, taken in after the commit.
    // In small pieces: a large block fresh from the system costs more to fill than the writes.
    std::deque<detail::RecordWriter::StoredValue> stored;
    bool anyRemoved = false;
    qsizetype written = 0;
    TransactionGuard transaction(*m_connection);
    for (int row : rows) {
        if (!edits.contains(row))
            continue;
        const qint32 status = edits.status(row);
        ++written;
        // A row without a recorded original, such as one deleted unchanged, still holds the
        // database's values itself. This is a view into the store, which is why the store is not
        // changed inside the loop.
        const detail::RowView original = edits.hasOriginal(row) ? edits.original(row) : m_store->rows[row];
        // Noted before the write, so that when the write throws, RefusedBookmark can name the row
        // that failed.
        m_refusedRow = row;
        if (status & adRecDeleted) {
            writer.remove(original);
            anyRemoved = true;
        } else if (status & adRecNew) {
            writer.insert(m_store->rows[row], edits, row, stored);
        } else if (status & adRecModified) {
            writer.update(m_store->rows[row], original);
        }
    }
    m_refusedRow = -1; // the commit's failure is none of the rows'
    transaction.commit();

    for (auto &[row, column, value] : stored)
        m_store->rows.setValue(row, column, value);
    // Written rows lose their edits; a removed one keeps the mark that it is gone.
    if (!anyRemoved && written == edits.size()) {
        // When all edited rows were written and none was removed, the whole list can go at once.
        // Otherwise the edits of rows not in `rows` must survive, and the loop below goes row by
        // row.
        edits.clear();
        return;
    }
    for (int row : rows) {
        if (!edits.contains(row))
            continue;
        if (edits.status(row) & adRecDeleted)
            edits.markGone(row);
        else
            edits.remove(row);
    }
}

// The open edit is ended first, so that its row is among the pending ones. All rows go in one
// transaction: if one is refused, none is written and all stay pending.
void Recordset::UpdateBatch(AffectEnum affectRecords)
{
    requireOpen();
    m_refusedRow = -1;
    if (m_editMode != adEditNone)
        Update();
    const QList<int> rows = affectedRows(affectRecords, true);
    if (rows.isEmpty())
        return;
    writePending(rows);
}

// Numbered as Bookmark is, so it can be passed to setBookmark as long as the row is in view.
// Invalid when no row's write failed.
QVariant Recordset::RefusedBookmark() const
{
    return m_refusedRow >= 0 ? QVariant(double(m_refusedRow + 1)) : QVariant();
}

// Takes a store row number, because view indexes mean nothing after a rebuild. A row no longer in
// view, or -1, leads to the first record.
void Recordset::keepPositionAfterRebuild(int row)
{
    rebuildView();
    const int index = row >= 0 ? int(m_view.indexOf(row)) : -1;
    moveTo(index >= 0 ? index : 0);
}

void Recordset::CancelBatch(AffectEnum affectRecords)
{
    requireOpen();
    if (m_editMode != adEditNone)
        CancelUpdate();
    const int current = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    // The list is complete before the loop starts, so dropping edits inside it does not disturb
    // the iteration.
    for (int row : affectedRows(affectRecords, true)) {
        detail::RowEdits &edits = m_store->edits;
        if (edits.status(row) & adRecNew) {
            edits.markGone(row);
            continue;
        }
        if (edits.hasOriginal(row))
            m_store->rows.setRow(row, edits.original(row));
        edits.remove(row);
    }
    // The rebuild that follows leaves out rows still deleted and brings back the restored ones, so
    // moveTo has nothing left to remove.
    m_viewHasRemoved = false;
    keepPositionAfterRebuild(current);
}

// Reads the affected rows again one by one. With adResyncUnderlyingValues the set's own values and
// pending changes stay and the database's are kept beside them; otherwise the fresh values replace
// the row and its pending changes are lost.
void Recordset::Resync(AffectEnum affectRecords, ResyncEnum resyncValues)
{
    requireOpen();
    detail::Engine &engine = attachedEngine();
    detail::RecordWriter writer(engine, m_store->columns);
    if (!writer.hasBaseTables())
        throw rsError(ObjectFault::NotSupported);
    const int current = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    bool anyGone = false;
    for (int row : affectedRows(affectRecords, false)) {
        detail::RowValues fresh;
        // Looked up by the original values, as the key may have been changed in the set without
        // being written yet.
        if (!writer.reread(m_store->originalValues(row), &fresh)) {
            m_store->edits.markGone(row);
            anyGone = true;
            continue;
        }
        if (resyncValues == adResyncUnderlyingValues) {
            detail::RowEdits &edits = m_store->edits;
            if (edits.status(row) == adRecUnmodified && !edits.hasOriginal(row))
                edits.setOriginal(row, m_store->rows[row]);
            edits.setUnderlying(row, std::move(fresh));
        } else {
            m_store->rows.setRow(row, fresh);
            m_store->edits.remove(row);
        }
    }
    if (m_editMode != adEditNone && resyncValues == adResyncAllValues) {
        m_editMode = adEditNone;
        m_editSnapshot.clear();
    }
    keepPositionAfterRebuild(current);
    // Raised only at the end, so that the remaining rows are refreshed and the position is settled
    // by the time the caller sees the error.
    if (anyGone)
        throw objectError(ObjectFault::RowDeleted, cursorEngineSource());
}

// The statement runs before the set is touched, so a failing query leaves rows and edits as they
// were. A successful one brings a new store, and changes not yet written are not carried over.
void Recordset::Requery()
{
    requireOpen();
    detail::Engine &engine = attachedEngine();
    qint64 affected = 0;
    const QString sql = m_connection && m_connection->limitedReads() ? detail::narrowedRead(m_source) : m_source;
    detail::noteStatement(sql);
    detail::ResultData data = engine.run(sql, &affected);
    // attachResult clears filter and sort, so both are saved here and applied again to the new
    // rows.
    const QVariant filter = m_filter;
    const QString sort = m_sort;
    attachResult(std::move(data));
    m_filter = filter;
    m_sort = sort;
    rebuildView();
    moveTo(0);
}

// The clone starts at the first record without the filter and sort of this set. As the edits are
// in the shared store, UpdateBatch on either set can write changes made through the other.
RecordsetPtr Recordset::Clone()
{
    requireOpen();
    RecordsetPtr copy(new Recordset());
    copy->m_source = m_source;
    copy->m_connection = m_connection;
    copy->m_cursorType = m_cursorType;
    copy->m_lockType = m_lockType;
    copy->m_fabricated = m_fabricated;
    copy->m_store = m_store;
    copy->m_open = true;
    copy->rebuildView();
    copy->moveTo(0);
    return copy;
}

void Recordset::appendField(const QString &name, DataTypeEnum type, qint32 definedSize, qint32 attributes)
{
    // Columns can be added only while the set is closed and has no source. The first one marks the
    // set as built in memory, which lets Open do without a connection.
    if (m_open || (!m_fabricated && !m_source.isEmpty()))
        throw rsError(ObjectFault::NotAllowedInContext);
    ColumnInfo c;
    c.name = name;
    c.type = type;
    c.definedSize = definedSize;
    c.attributes = attributes == adFldUnspecified ? (adFldUpdatable | adFldIsNullable | adFldMayBeNull) : attributes;
    c.nullable = c.attributes & adFldIsNullable;
    QList<ColumnInfo> columns = m_store->columns;
    columns.append(c);
    m_store->setColumns(std::move(columns));
    m_fabricated = true;
}

// --- fields --------------------------------------------------------------------------------

const QList<ColumnInfo> &Recordset::columns() const
{
    return m_store->columns;
}

// Names are matched without regard to case; -1 means there is no such field.
int Recordset::columnIndex(const QString &name) const
{
    return m_store->columnIndex.value(name.toLower(), -1);
}

QVariant Recordset::currentValue(int column) const
{
    return m_store->rows[currentRow()].at(column);
}

QVariant Recordset::currentOriginalValue(int column) const
{
    return m_store->originalValues(currentRow()).at(column);
}

QVariant Recordset::currentUnderlyingValue(int column) const
{
    return m_store->underlyingValues(currentRow()).at(column);
}

// Hands out a long value piece by piece, remembering how far it got. A text of 10 characters read
// with length 4 gives 4, 4 and 2 characters, then an invalid variant to mark the end. Lengths are
// bytes for binary values and characters for all others, which are read as text.
QVariant Recordset::nextChunk(int column, qint32 length)
{
    const int row = currentRow();
    // Only one offset is kept, so turning to another column and back starts the first one from the
    // beginning.
    if (m_chunkRow != row || m_chunkColumn != column) {
        m_chunkRow = row;
        m_chunkColumn = column;
        m_chunkOffset = 0;
    }
    const QVariant value = m_store->rows[row].at(column);
    if (value.isNull() || length <= 0)
        return QVariant();
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (m_chunkOffset >= bytes.size())
            return QVariant();
        const QByteArray piece = bytes.mid(m_chunkOffset, length);
        m_chunkOffset += piece.size();
        return piece;
    }
    const QString text = value.toString();
    if (m_chunkOffset >= text.size())
        return QVariant();
    const QString piece = text.mid(m_chunkOffset, length);
    m_chunkOffset += piece.size();
    return piece;
}

} // namespace ado
