#pragma once

// Private: writes the pending changes of one record-set row back to its base tables, and reads a
// row again, with statements in the engine's own SQL and every value bound as a parameter.

#include "platform/ado/Engine_p.h"
#include "platform/ado/RecordStore_p.h"

#include <QBitArray>
#include <QHash>

#include <deque>
#include <vector>

namespace ado::detail {

class RecordWriter
{
public:
    RecordWriter(Engine &engine, const QList<ColumnInfo> &columns);

    // A value the database stored otherwise than the set holds it.
    struct StoredValue
    {
        int row;
        int column;
        QVariant value;
    };
    // Inserts the assigned columns (in `edits`) of the new row `row` into each base table they
    // belong to; appends to `stored` each value the database stored otherwise than given
    // (autonumbers and defaults filled in, values as the columns hold them).
    void insert(RowView values, const RowEdits &edits, int row, std::deque<StoredValue> &stored);
    // Writes the changed columns of a row found by its key and the original values of those
    // columns (without a key, by all its original values); raises RowNotLocated when no row
    // matches any more, as when another connection changed one of them meanwhile.
    void update(RowView values, RowView original);
    // Removes a row found by its key and all its original values; raises RowNotLocated as update.
    void remove(RowView original);
    // The row (found by its key) as the database holds it now; false when it is gone.
    bool reread(RowView original, RowValues *fresh);

    // Whether each row inserted or changed must be one the installed read limits let through
    // (ReadLimits::refusal): asked on connections whose reads are limited.
    void setCheckReadLimits(bool on) { m_checkLimits = on; }

    // Whether the set has base-table columns the writer can address.
    bool hasBaseTables() const { return !m_tables.isEmpty(); }

private:
    struct BaseTable
    {
        QString name;
        QList<int> columns; // record-set positions of its columns
        QList<int> keys;    // its key columns among them
    };
    // A statement's text, written once per table and set of columns for all the rows of a save.
    struct Statement
    {
        QString sql;
        QStringList readBack; // after an insert, what reads the new row back, when the insert does not
        std::shared_ptr<Engine::InsertEcho> echo; // after an insert, what tells the new row without reading
        QList<int> matched; // the columns whose original values find the row, in parameter order
    };
    enum class Change : int { Insert, Update, Remove };

    // The columns that find a row of `table` again: its key and the `compared` columns.
    QList<int> matchedColumns(const BaseTable &table, const QList<int> &compared) const;
    // The condition on `matched`, its parameters numbered from `firstParam`.
    QString where(const QList<int> &matched, int firstParam) const;
    const Statement &statement(Change change, int table, const QList<int> &columns);
    Statement write(Change change, const BaseTable &table, const QList<int> &columns);
    void appendOriginals(const QList<int> &matched, RowView original, QVariantList &params) const;
    // Runs a change of one row; raises RowNotLocated when it found none.
    void changeRow(const QString &change, const QVariantList &params);
    static QVariant storable(QVariant value);
    // Raises the read limits' refusal unless the row of `table` found by `matched` (their values in
    // `params`) is one the limits let through.
    void requireReadable(const BaseTable &table, const QList<int> &matched, const QVariantList &params) const;
    // Whether rows written to the table are checked so: limits asked for and a view of it installed.
    bool checksLimits(const QString &table) const;

    Engine &m_engine;
    const QList<ColumnInfo> &m_columns;
    QList<BaseTable> m_tables;
    QHash<QList<int>, Statement> m_statements; // by change, table and columns
    QList<int> m_key;                          // the key of the statement looked up last
    // The statement of each kind of change looked up last, by its table and columns: rows of a
    // save mostly change the same columns. Forgotten when m_statements grows.
    struct LastStatement
    {
        int table = -1;
        QList<int> columns;
        const Statement *statement = nullptr;
    };
    LastStatement m_last[3];
    // Kept, with their room, from row to row of a save.
    QList<int> m_changed;
    QVariantList m_params;
    RowValues m_echoed;
    std::vector<bool> m_asGiven; // the columns an insert stored as given, by its table's columns
    bool m_checkLimits = false;
};

} // namespace ado::detail
