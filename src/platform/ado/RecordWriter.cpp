#include "platform/ado/RecordWriter_p.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FieldValue_p.h"

namespace ado::detail {

RecordWriter::RecordWriter(Engine &engine, const QList<ColumnInfo> &columns) : m_engine(engine), m_columns(columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &c = columns[i];
        if (c.baseTable.isEmpty())
            continue; // an expression: nothing to write it to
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

QVariant RecordWriter::storable(const QVariant &value)
{
    return value.isNull() ? QVariant() : value;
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
        const QString mark = m_engine.placeholder(param++);
        // A key is never Null, and a plain "=" lets the engine find the row by its index.
        terms.append(column.keyColumn ? name + QLatin1String(" = ") + mark
                                      : m_engine.nullSafeEquals(m_engine.comparable(column, name),
                                                                m_engine.comparable(column, mark)));
    }
    return terms.join(QLatin1String(" AND "));
}

void RecordWriter::appendOriginals(const QList<int> &matched, RowView original, QVariantList &params) const
{
    for (int i : matched)
        params.append(storable(original.at(i)));
}

const RecordWriter::Statement &RecordWriter::statement(Change change, int table, const QList<int> &columns)
{
    m_key.clear(); // kept, with its room, from row to row
    m_key << int(change) << table << columns;
    auto it = m_statements.constFind(m_key);
    if (it == m_statements.cend())
        it = m_statements.insert(m_key, write(change, m_tables.at(table), columns));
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

RowValues RecordWriter::insert(RowView values, const QBitArray &assigned)
{
    RowValues stored = values.toList();
    QList<int> columns;
    QVariantList params;
    for (int t = 0; t < m_tables.size(); ++t) {
        const BaseTable &table = m_tables.at(t);
        columns.clear();
        columns.reserve(table.columns.size());
        params.clear();
        params.reserve(table.columns.size());
        for (int i : table.columns) {
            if (i >= assigned.size() || !assigned.testBit(i))
                continue;
            columns.append(i);
            params.append(storable(values.at(i)));
        }
        const Statement &write = statement(Change::Insert, t, columns);
        RowValues row = m_engine.runChange(write.sql, params, nullptr);
        if (!write.echo || !write.echo->storedRow(params, &row)) {
            for (const QString &query : write.readBack)
                row = m_engine.runChange(query, {}, nullptr);
        }
        if (row.size() != table.columns.size())
            continue;
        for (int k = 0; k < table.columns.size(); ++k) {
            const int i = table.columns.at(k);
            stored[i] = toColumnValue(m_columns[i], row.at(k));
        }
    }
    return stored;
}

void RecordWriter::update(RowView values, RowView original)
{
    QList<int> changed;
    QVariantList params;
    for (int t = 0; t < m_tables.size(); ++t) {
        changed.clear();
        changed.reserve(m_tables.at(t).columns.size());
        params.clear();
        params.reserve(2 * m_tables.at(t).columns.size()); // the new values, then the originals
        for (int i : m_tables.at(t).columns) {
            if (sameValue(values.at(i), original.at(i)))
                continue;
            changed.append(i);
            params.append(storable(values.at(i)));
        }
        if (changed.isEmpty())
            continue;
        const Statement &change = statement(Change::Update, t, changed);
        appendOriginals(change.matched, original, params);
        changeRow(change.sql, params);
    }
}

void RecordWriter::remove(RowView original)
{
    // A row of a join is removed from its first table only, as the joined rows may be shared.
    if (m_tables.isEmpty())
        return;
    const Statement &change = statement(Change::Remove, 0, m_tables.first().columns);
    QVariantList params;
    appendOriginals(change.matched, original, params);
    changeRow(change.sql, params);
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
