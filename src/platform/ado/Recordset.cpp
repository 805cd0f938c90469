#include "platform/ado/Recordset.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/RecordStore_p.h"
#include "platform/ado/criteria/RecordCriteria.h"

#include <algorithm>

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
    if (connection)
        m_connection = connection;
    if (!source.isEmpty())
        m_source = source;
    if (!m_connection || m_connection->State() != adStateOpen)
        throw rsError(ObjectFault::ConnectionInvalid);
    if (m_source.trimmed().isEmpty())
        throw rsError(ObjectFault::InvalidArgument);
    if (cursorType != adOpenUnspecified)
        m_cursorType = cursorType;
    if (lockType != adLockUnspecified)
        m_lockType = lockType;

    qint64 affected = 0;
    detail::ResultData data = m_connection->engine().run(m_source, &affected);
    if (!data.hasColumns())
        return; // a statement without rows leaves the set closed
    attachResult(std::move(data));
}

void Recordset::attachResult(detail::ResultData &&data)
{
    m_store = std::make_shared<RecordStore>();
    m_store->setColumns(std::move(data.columns));
    m_store->rows = std::move(data.rows);
    m_open = true;
    m_filter = QVariant();
    m_sort.clear();
    rebuildView();
    moveTo(0);
}

void Recordset::Close()
{
    requireOpen();
    m_open = false;
    m_store = std::make_shared<RecordStore>();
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

void Recordset::moveTo(int viewIndex)
{
    if (viewIndex < 0)
        viewIndex = -1;
    if (viewIndex > m_view.size())
        viewIndex = int(m_view.size());
    if (m_view.isEmpty())
        viewIndex = 0; // empty: BOF and EOF at once
    m_pos = viewIndex;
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
    moveTo(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    moveTo(int(m_view.size()) - 1);
}

void Recordset::MoveNext()
{
    if (Eof())
        throw rsError(ObjectFault::NoCurrentRecord);
    moveTo(m_pos + 1);
}

void Recordset::MovePrevious()
{
    if (Bof())
        throw rsError(ObjectFault::NoCurrentRecord);
    moveTo(m_pos - 1);
}

void Recordset::Move(qint32 numRecords, const QVariant &start)
{
    requireOpen();
    int from = m_pos;
    if (start.isValid()) {
        from = viewIndexOfBookmark(start);
        if (from < 0)
            throw rsError(ObjectFault::InvalidArgument);
    } else if (numRecords != 0 && ((numRecords > 0 && Eof()) || (numRecords < 0 && Bof()))) {
        throw rsError(ObjectFault::NoCurrentRecord);
    } else if (numRecords == 0) {
        requireCurrent();
    }
    moveTo(from + numRecords);
}

qint32 Recordset::RecordCount() const
{
    requireOpen();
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
    if (position < 1 || position > m_view.size())
        throw rsError(ObjectFault::InvalidArgument);
    moveTo(position - 1);
}

QVariant Recordset::Bookmark() const
{
    return QVariant(double(currentRow() + 1));
}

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
    const int index = viewIndexOfBookmark(bookmark);
    if (index < 0)
        throw rsError(ObjectFault::InvalidArgument);
    moveTo(index);
}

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
    const int count = (rows < 0) ? available : std::min<int>(rows, available);
    QList<QVariantList> result(columns.size());
    for (QVariantList &column : result)
        column.reserve(count);
    for (int r = 0; r < count; ++r) {
        const detail::RowValues &values = m_store->rows[m_view[m_pos + r]];
        for (int c = 0; c < columns.size(); ++c)
            result[c].append(values[columns[c]]);
    }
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
    const bool anyEdits = !m_store->edits.isEmpty();
    for (int i = 0; i < m_store->rows.size(); ++i) {
        if (anyEdits && (m_store->status(i) & adRecDeleted))
            continue;
        if (!filter.isEmpty() && !filter.matches(m_store->rows[i]))
            continue;
        view.append(i);
    }
    if (!order.isEmpty()) {
        const auto &rows = m_store->rows;
        std::stable_sort(view.begin(), view.end(),
                         [&](int a, int b) { return order.compare(rows[a], rows[b]) < 0; });
    }
    m_view = std::move(view);
}

void Recordset::setFilter(const QVariant &filter)
{
    requireOpen();
    const QVariant previous = m_filter;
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

void Recordset::setSort(const QString &sort)
{
    requireOpen();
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

void Recordset::Find(const QString &criteriaText, qint32 skipRecords, SearchDirectionEnum direction,
                     const QVariant &start)
{
    requireOpen();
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
    for (int i = from + step * skipRecords; i >= 0 && i < m_view.size(); i += step) {
        if (criterion.matches(m_store->rows[m_view[i]])) {
            moveTo(i);
            return;
        }
    }
    moveTo(step > 0 ? int(m_view.size()) : -1);
}

// --- fields --------------------------------------------------------------------------------

const QList<ColumnInfo> &Recordset::columns() const
{
    return m_store->columns;
}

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

QVariant Recordset::nextChunk(int column, qint32 length)
{
    const int row = currentRow();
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
