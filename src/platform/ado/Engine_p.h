#pragma once

// Private: what a database engine offers the record-set layer. One implementation per engine
// (sqlite/), each owning its native handle, its SQL dialect and the mapping of its faults.

#include "core/TrappedError.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/RowTable_p.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace ado::detail {

struct ColumnInfo
{
    QString name;
    DataTypeEnum type = adVarWChar;
    qint32 definedSize = 0;
    qint32 attributes = 0;
    quint8 precision = 255;
    quint8 numericScale = 255;
    QString baseTable;   // empty for an expression column
    QString baseColumn;
    bool keyColumn = false;
    bool autoIncrement = false;
    bool nullable = true;
    bool withheld = false; // its values are kept from the program (ReadLimits): never written

    // A text column, whatever case rule the database compares it under.
    bool holdsText() const
    {
        switch (type) {
        case adVarWChar:
        case adWChar:
        case adVarChar:
        case adChar:
        case adBSTR:
        case adLongVarWChar:
        case adLongVarChar:
            return true;
        default:
            return false;
        }
    }
};

struct ResultData
{
    QList<ColumnInfo> columns;
    RowTable rows;
    bool hasColumns() const { return !columns.isEmpty(); }
};

struct SchemaTable
{
    QString name;
    QString type; // "TABLE", "VIEW" or "SYSTEM TABLE"
};

struct ForeignKey
{
    QString name;        // the constraint's name
    QString parentTable; // the table whose key is referred to
    QString parentColumn;
    QString childTable;  // the table that refers
    QString childColumn;
    int ordinal = 1;     // position of the column pair within the constraint
    QString updateRule;  // "CASCADE", "NO ACTION", ...
    QString deleteRule;
};

class Engine
{
public:
    virtual ~Engine() = default;

    virtual void open(const QString &connectionText) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The error of a connection the server dropped while it was open (the engine is closed since);
    // null when the engine was never cut off, or was opened again since.
    virtual const TrappedError *lostConnection() const { return nullptr; }

    // Runs one statement (or a script of several) written in the program's SQL. Returns the rows of
    // the last statement that produced columns; `affected` gets the rows changed by the last change.
    virtual ResultData run(const QString &programSql, qint64 *affected) = 0;
    // A statement in the program's SQL in the engine's own, as run() would send it.
    virtual QString nativeSql(const QString &programSql) const = 0;

    virtual QList<SchemaTable> tables() = 0;
    virtual QList<ForeignKey> foreignKeys() = 0;

    // Statements the record-set layer writes itself, already in the engine's own SQL, with values
    // bound as parameters (never spliced into the text).
    virtual const SqlDialect &dialect() const = 0;
    QString quoteName(const QString &name) const { return dialect().quoteName(name); }
    QString placeholder(int position) const { return dialect().placeholder(position); } // 1-based
    // False while the session reads text literals otherwise than as written.
    virtual bool readsLiteralsAsWritten() const { return true; }
    // "a = b" that also holds when both are Null.
    virtual QString nullSafeEquals(const QString &left, const QString &right) const = 0;
    // The form in which values of `column` are compared when a row is found again by the values
    // read from it (`expression` is the column's quoted name or a placeholder): one in which every
    // stored form that reads as the same value is equal, such as a decimal read as a double. Text
    // is compared exactly, though its column ignores case: a change of case only is a change.
    virtual QString comparable(const ColumnInfo &column, const QString &expression) const = 0;
    // The condition that `column` (`name`, quoted) of a row still holds the value read from it, bound
    // as parameter `position`: the comparable forms null-safely equal, or a quicker condition that
    // holds exactly when they are.
    virtual QString stillHolds(const ColumnInfo &column, const QString &name, int position) const
    {
        return nullSafeEquals(comparable(column, name), comparable(column, placeholder(position)));
    }
    virtual ResultData runNative(const QString &sql, const QVariantList &params, qint64 *affected) = 0;
    // One statement the record-set layer runs row after row (a change of one row, or the query that
    // reads a new row back), in the engine's SQL, prepared once and kept, its result columns described
    // once: returns the first row it returned, read as runNative would read it, or an empty row.
    // `affected` gets the rows changed.
    virtual RowValues runChange(const QString &sql, const QVariantList &params, qint64 *affected) = 0;
    // The statements, run in order with the insert's parameters given to the first, that insert a
    // row with `insert` (an INSERT of the engine's SQL into `table`, as named in the database) and
    // return its `columns` (quoted names, comma-separated) as stored. Written once per batch.
    virtual QStringList insertReadingBack(const QString &insert, const QString &table, const QString &columns)
    {
        Q_UNUSED(table)
        return {insert + QLatin1String(" RETURNING ") + columns};
    }

    // What an insert stored, told without reading the row back where the engine can.
    class InsertEcho
    {
    public:
        virtual ~InsertEcho() = default;
        // After the insert ran with `params` (the values of the assigned columns, in order): the row
        // as the read-back statements would return it, except that a column that holds the very
        // value it was given is only marked in `asGiven` (its place in `row` left Null). False when
        // the engine cannot tell for these values; the caller then reads the row back.
        virtual bool storedRow(const QVariantList &params, RowValues *row, std::vector<bool> *asGiven) = 0;
    };
    // For an insert into `table` that assigns the `assigned` ones of `columns` (names as in the
    // database, in the order the read-back returns them): the echo, or null when the row must be
    // read back (the engine cannot be sure what the table stores, as with triggers or defaults).
    virtual std::shared_ptr<InsertEcho> insertEcho(const QString &table, const QStringList &columns,
                                                   const QList<bool> &assigned)
    {
        Q_UNUSED(table)
        Q_UNUSED(columns)
        Q_UNUSED(assigned)
        return nullptr;
    }

    // One level of transaction; `savepoint` names a savepoint inside a running transaction instead.
    virtual void begin(const QString &savepoint = QString()) = 0;
    virtual void commit(const QString &savepoint = QString()) = 0;
    virtual void rollback(const QString &savepoint = QString()) = 0;
};

} // namespace ado::detail
