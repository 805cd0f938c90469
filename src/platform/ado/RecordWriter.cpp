#include "platform/ado/RecordWriter_p.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FieldValue_p.h"
#include "platform/ado/ReadScope.h"

#include <algorithm>
#include <cstring>

namespace ado::detail {

RecordWriter::RecordWriter(Engine &engine, const QList<ColumnInfo> &columns) : m_engine(engine), m_columns(columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &c = columns[i];
        if (c.baseTable.isEmpty() || c.withheld)
            continue; // an expression, or values the reader never had: nothing to write
        auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const BaseTable &t) {
            return t.name.compare(c.baseTable, Qt::CaseInsensitive) == 0;
        });
        if (it == m_tables.end())
            it = m_tables.insert(m_tables.end(), BaseTable{c.baseTable, {}, {}});
        it->columns.append(i);
        if (c.keyColumn)
            it->keys.append(i);
    }
}

QVariant RecordWriter::storable(QVariant value)
{
    return variantIsNull(value) ? QVariant() : std::move(value);
}

// A row is found again by its key and the values it had when it was read of the columns in
// `compared`, so that a change another connection saved meanwhile is not silently overwritten. A
// table without a key in the set is matched on all its values.
QList<int> RecordWriter::matchedColumns(const BaseTable &table, const QList<int> &compared) const
{
    QList<int> matched = table.keys;
    for (int i : table.keys.isEmpty() ? table.columns : compared) {
        if (!matched.contains(i))
            matched.append(i);
    }
    return matched;
}

QString RecordWriter::where(const QList<int> &matched, int firstParam) const
{
    QStringList terms;
    int param = firstParam;
    for (int i : matched) {
        const ColumnInfo &column = m_columns[i];
        const QString name = m_engine.quoteName(column.baseColumn);
        // A key is never Null, and a plain "=" lets the engine find the row by its index.
        terms.append(column.keyColumn ? name + QLatin1String(" = ") + m_engine.placeholder(param)
                                      : m_engine.stillHolds(column, name, param));
        ++param;
    }
    return terms.join(QLatin1String(" AND "));
}

void RecordWriter::appendOriginals(const QList<int> &matched, RowView original, QVariantList &params) const
{
    for (int i : matched)
        params.append(storable(RowTable::peek(original, i)));
}

const RecordWriter::Statement &RecordWriter::statement(Change change, int table, const QList<int> &columns)
{
    LastStatement &last = m_last[int(change)];
    if (last.statement && last.table == table && last.columns == columns)
        return *last.statement;
    m_key.clear(); // kept, with its room, from row to row
    m_key << int(change) << table << columns;
    auto it = m_statements.constFind(m_key);
    if (it == m_statements.cend()) {
        Statement written = write(change, m_tables.at(table), columns);
        for (LastStatement &any : m_last)
            any.statement = nullptr; // the statements may have moved
        it = m_statements.insert(m_key, std::move(written));
    }
    last.table = table;
    last.columns.resize(columns.size()); // a copy of its own: `columns` is refilled row by row
    std::copy(columns.cbegin(), columns.cend(), last.columns.begin());
    last.statement = &*it;
    return *it;
}

// The text of a change of one row of `table`: an insert of `columns`, an update of `columns`, or a
// removal (`columns` are then all the table's).
RecordWriter::Statement RecordWriter::write(Change change, const BaseTable &table, const QList<int> &columns)
{
    const QString target = m_engine.quoteName(table.name);
    QStringList names;
    for (int i : columns)
        names.append(m_engine.quoteName(m_columns[i].baseColumn));
    Statement statement;
    switch (change) {
    case Change::Insert: {
        QStringList marks;
        for (int p = 1; p <= columns.size(); ++p)
            marks.append(m_engine.placeholder(p));
        // Read back as stored: autonumbers and defaults filled in, values as the columns hold them.
        QStringList stored;
        for (int i : table.columns)
            stored.append(m_engine.quoteName(m_columns[i].baseColumn));
        const QString insert = QLatin1String("INSERT INTO ") + target
                               + (names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                                  : QLatin1String(" (") + names.join(QLatin1String(", "))
                                                        + QLatin1String(") VALUES (") + marks.join(QLatin1String(", "))
                                                        + QLatin1Char(')'));
        statement.readBack = m_engine.insertReadingBack(insert, table.name, stored.join(QLatin1String(", ")));
        statement.sql = statement.readBack.takeFirst();
        if (!statement.readBack.isEmpty()) {
            QStringList baseNames;
            QList<bool> assigned;
            for (int i : table.columns) {
                baseNames.append(m_columns[i].baseColumn);
                assigned.append(columns.contains(i));
            }
            statement.echo = m_engine.insertEcho(table.name, baseNames, assigned);
        }
        break;
    }
    case Change::Update: {
        for (int p = 0; p < names.size(); ++p)
            names[p] += QLatin1String(" = ") + m_engine.placeholder(p + 1);
        // Only the changed columns must still hold what was read: others may change them meanwhile.
        statement.matched = matchedColumns(table, columns);
        statement.sql = QLatin1String("UPDATE ") + target + QLatin1String(" SET ") + names.join(QLatin1String(", "))
                        + QLatin1String(" WHERE ") + where(statement.matched, int(columns.size()) + 1);
        break;
    }
    case Change::Remove:
        // A row that anyone changed since it was read is not removed.
        statement.matched = matchedColumns(table, table.columns);
        statement.sql = QLatin1String("DELETE FROM ") + target + QLatin1String(" WHERE ") + where(statement.matched, 1);
        break;
    }
    return statement;
}

namespace {

// Whether two values are the same in every respect a caller can see: type, null and content
// (a date's time zone, a zero's sign). False where that takes more than a look.
bool writerSameRepresentation(const QVariant &a, const QVariant &b)
{
    const int type = variantType(a);
    if (type != variantType(b) || (type >= QMetaType::User && a.metaType() != b.metaType()))
        return false;
    if (type == QMetaType::UnknownType)
        return true;
    switch (type) {
    case QMetaType::Int:
        return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
    case QMetaType::Bool:
        return *static_cast<const bool *>(a.constData()) == *static_cast<const bool *>(b.constData());
    case QMetaType::Double:
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::QString: {
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::QDateTime: {
        // Local or universal times only: the same moment is then the same date and time of day.
        const QDateTime &x = *static_cast<const QDateTime *>(a.constData());
        const QDateTime &y = *static_cast<const QDateTime *>(b.constData());
        const Qt::TimeSpec spec = x.timeSpec();
        return (spec == Qt::LocalTime || spec == Qt::UTC) && y.timeSpec() == spec && x.isValid() && y.isValid()
               && x == y;
    }
    default:
        return false;
    }
}

// A value kept beyond the write: a text of its own, not a view of a row's characters (RowTable::peek).
QVariant ownValue(QVariant value)
{
    if (variantType(value) != QMetaType::QString)
        return value;
    const QString &text = *static_cast<const QString *>(value.constData());
    return text.isDetached() || text.isNull() ? value : QVariant(QString(text.constData(), text.size()));
}

} // namespace

void RecordWriter::insert(RowView values, const RowEdits &edits, int row, std::deque<StoredValue> &stored)
{
    QList<int> &columns = m_changed;
    QVariantList &params = m_params;
    for (int t = 0; t < m_tables.size(); ++t) {
        const BaseTable &table = m_tables.at(t);
        columns.clear();
        params.clear();
        for (int i : table.columns) {
            if (!edits.isAssigned(row, i))
                continue;
            columns.append(i);
            QVariant value = RowTable::peek(values, i);
            params.append(variantIsNull(value) ? QVariant() : std::move(value));
        }
        const Statement &write = statement(Change::Insert, t, columns);
        RowValues returned = m_engine.runChange(write.sql, params, nullptr);
        const RowValues *back = &returned;
        if (write.echo && write.echo->storedRow(params, &m_echoed, &m_asGiven)) {
            back = &m_echoed;
        } else {
            for (const QString &query : write.readBack)
                returned = m_engine.runChange(query, {}, nullptr);
            m_asGiven.assign(size_t(table.columns.size()), false);
        }
        const bool echoed = back->size() == table.columns.size();
        if (checksLimits(table.name)) {
            // The new row is found by its key as stored (an autonumber filled in), or without an
            // echo by the values given.
            const QList<int> matched = echoed ? matchedColumns(table, {}) : columns;
            QVariantList found;
            for (int i : matched)
                found.append(echoed ? storable(back->at(table.columns.indexOf(i))) : params.at(columns.indexOf(i)));
            if (!matched.isEmpty())
                requireReadable(table, matched, found);
        }
        if (!echoed)
            continue;
        for (int k = 0; k < table.columns.size(); ++k) {
            if (m_asGiven[size_t(k)])
                continue; // the very value the set holds
            const int i = table.columns.at(k);
            const QVariant given = values.at(i);
            // The set holds its columns' values: one the database gave back unchanged is one already.
            if (writerSameRepresentation(back->at(k), given))
                continue;
            QVariant value = toColumnValue(m_columns[i], back->at(k));
            if (!writerSameRepresentation(value, given))
                stored.emplace_back(row, i, ownValue(std::move(value)));
        }
    }
}

void RecordWriter::update(RowView values, RowView original)
{
    QList<int> &changed = m_changed;
    QVariantList &params = m_params;
    for (int t = 0; t < m_tables.size(); ++t) {
        changed.clear();
        params.clear(); // the new values, then the originals
        for (int i : m_tables.at(t).columns) {
            // A value plainly the same in the row's cells is not made at all; others are looked at
            // where the rows keep them (read again below: a look costs no copy).
            if (RowTable::sameCell(values, original, i))
                continue;
            QVariant value = RowTable::peek(values, i);
            if (sameValue(value, RowTable::peek(original, i)))
                continue;
            changed.append(i);
            params.append(variantIsNull(value) ? QVariant() : std::move(value));
        }
        if (changed.isEmpty())
            continue;
        const Statement &change = statement(Change::Update, t, changed);
        appendOriginals(change.matched, original, params); // the key and the changed columns
        changeRow(change.sql, params);
        if (checksLimits(m_tables.at(t).name)) {
            // The row as changed, found by its key (changed too, maybe) or by all its values.
            const QList<int> matched = matchedColumns(m_tables.at(t), {});
            QVariantList found;
            appendOriginals(matched, values, found);
            requireReadable(m_tables.at(t), matched, found);
        }
    }
}

void RecordWriter::requireReadable(const BaseTable &table, const QList<int> &matched, const QVariantList &params) const
{
    detail::requireReadable(m_engine, table.name, where(matched, 1), params);
}

bool RecordWriter::checksLimits(const QString &table) const
{
    return m_checkLimits && detail::readsLimited(table);
}

void RecordWriter::remove(RowView original)
{
    // A row of a join is removed from its first table only, as the joined rows may be shared.
    if (m_tables.isEmpty())
        return;
    const Statement &change = statement(Change::Remove, 0, m_tables.first().columns);
    m_params.clear();
    appendOriginals(change.matched, original, m_params);
    changeRow(change.sql, m_params);
}

void RecordWriter::changeRow(const QString &change, const QVariantList &params)
{
    qint64 affected = 0;
    m_engine.runChange(change, params, &affected);
    if (affected == 0)
        throw objectError(ObjectFault::RowNotLocated, cursorEngineSource());
}

bool RecordWriter::reread(RowView original, RowValues *fresh)
{
    *fresh = original.toList();
    for (const BaseTable &table : m_tables) {
        QStringList names;
        for (int i : table.columns)
            names.append(m_engine.quoteName(m_columns[i].baseColumn));
        const QList<int> matched = matchedColumns(table, {});
        QVariantList params;
        appendOriginals(matched, original, params);
        const QString condition = where(matched, 1);
        const ResultData back = m_engine.runNative(QLatin1String("SELECT ") + names.join(QLatin1String(", "))
                                                       + QLatin1String(" FROM ") + m_engine.quoteName(table.name)
                                                       + QLatin1String(" WHERE ") + condition,
                                                   params, nullptr);
        if (back.rows.isEmpty())
            return false;
        for (int k = 0; k < table.columns.size(); ++k) {
            const int i = table.columns[k];
            (*fresh)[i] = toColumnValue(m_columns[i], back.rows.first().at(k));
        }
    }
    return true;
}

} // namespace ado::detail
