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
QString RecordWriter::where(const BaseTable &table, const QList<int> &compared, const RowValues &original,
                            QVariantList &params) const
{
    QList<int> match = table.keys;
    for (int i : table.keys.isEmpty() ? table.columns : compared) {
        if (!match.contains(i))
            match.append(i);
    }
    QStringList terms;
    for (int i : match) {
        const ColumnInfo &column = m_columns[i];
        params.append(storable(original.at(i)));
        const QString name = m_engine.quoteName(column.baseColumn);
        const QString mark = m_engine.placeholder(int(params.size()));
        // A key is never Null, and a plain "=" lets the engine find the row by its index.
        terms.append(column.keyColumn ? name + QLatin1String(" = ") + mark
                                      : m_engine.nullSafeEquals(m_engine.comparable(column, name),
                                                                m_engine.comparable(column, mark)));
    }
    return terms.join(QLatin1String(" AND "));
}

RowValues RecordWriter::insert(const RowValues &values, const QBitArray &assigned)
{
    RowValues stored = values;
    for (const BaseTable &table : m_tables) {
        QStringList names;
        QStringList marks;
        QVariantList params;
        for (int i : table.columns) {
            if (i >= assigned.size() || !assigned.testBit(i))
                continue;
            params.append(storable(values.at(i)));
            names.append(m_engine.quoteName(m_columns[i].baseColumn));
            marks.append(m_engine.placeholder(int(params.size())));
        }
        const QString target = m_engine.quoteName(table.name);
        const QString sql = names.isEmpty()
                                ? QLatin1String("INSERT INTO ") + target + QLatin1String(" DEFAULT VALUES RETURNING *")
                                : QLatin1String("INSERT INTO ") + target + QLatin1String(" (") + names.join(QLatin1String(", "))
                                      + QLatin1String(") VALUES (") + marks.join(QLatin1String(", "))
                                      + QLatin1String(") RETURNING *");
        const ResultData back = m_engine.runNative(sql, params, nullptr);
        if (back.rows.isEmpty())
            continue;
        const RowValues &row = back.rows.first();
        for (int i : table.columns) {
            for (int c = 0; c < back.columns.size(); ++c) {
                if (back.columns[c].name.compare(m_columns[i].baseColumn, Qt::CaseInsensitive) == 0) {
                    stored[i] = toColumnValue(m_columns[i], row.at(c));
                    break;
                }
            }
        }
    }
    return stored;
}

void RecordWriter::update(const RowValues &values, const RowValues &original)
{
    for (const BaseTable &table : m_tables) {
        QStringList sets;
        QList<int> changed;
        QVariantList params;
        for (int i : table.columns) {
            if (sameValue(values.at(i), original.at(i)))
                continue;
            changed.append(i);
            params.append(storable(values.at(i)));
            sets.append(m_engine.quoteName(m_columns[i].baseColumn) + QLatin1String(" = ")
                        + m_engine.placeholder(int(params.size())));
        }
        if (sets.isEmpty())
            continue;
        // Only the changed columns must still hold what was read: others may change them meanwhile.
        const QString condition = where(table, changed, original, params);
        changeRow(QLatin1String("UPDATE ") + m_engine.quoteName(table.name) + QLatin1String(" SET ")
                      + sets.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + condition,
                  params);
    }
}

void RecordWriter::remove(const RowValues &original)
{
    // A row of a join is removed from its first table only, as the joined rows may be shared.
    if (m_tables.isEmpty())
        return;
    const BaseTable &table = m_tables.first();
    // A row that anyone changed since it was read is not removed.
    QVariantList params;
    const QString condition = where(table, table.columns, original, params);
    changeRow(QLatin1String("DELETE FROM ") + m_engine.quoteName(table.name) + QLatin1String(" WHERE ") + condition,
              params);
}

void RecordWriter::changeRow(const QString &change, const QVariantList &params)
{
    qint64 affected = 0;
    m_engine.runNative(change, params, &affected);
    if (affected == 0)
        throw objectError(ObjectFault::RowNotLocated, cursorEngineSource());
}

bool RecordWriter::reread(const RowValues &original, RowValues *fresh)
{
    *fresh = original;
    for (const BaseTable &table : m_tables) {
        QStringList names;
        for (int i : table.columns)
            names.append(m_engine.quoteName(m_columns[i].baseColumn));
        QVariantList params;
        const QString condition = where(table, {}, original, params);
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
