#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/schema/SchemaCatalog.h"

#include <optional>

// The schema catalogue of the file database (SQLite): reads a table's live structure, creates a
// table from a description, and rebuilds a table where SQLite cannot alter it in place.
namespace ado::schema {

class SqliteSchema
{
public:
    explicit SqliteSchema(ConnectionPtr connection);

    bool hasTable(const QString &name);
    // Throws the missing-object error when there is no such table.
    Table table(const QString &name);
    // The tables whose relations refer to `name`, other than itself.
    QStringList referringTables(const QString &name);

    // The statements that create `shape`: the table, then its stored indexes.
    QStringList createStatements(const Table &shape) const;
    // Creates `shape` in one transaction; column defaults are in the program's SQL.
    void create(const Table &shape);
    // Runs statements in one transaction.
    void runInTransaction(const QStringList &statements);
    // Gives the table `shape.name` the structure `shape` (same columns, by name), keeping its rows
    // and its next autonumber (or, with `counterSeed`, making that the seed unless higher keys
    // exist). `prelude` runs first, in the same transaction. Relations are not enforced while the
    // table is rebuilt; those of the table and of the tables that refer to it are checked before
    // the change is committed, and a broken one undoes it all.
    void rebuild(const Table &shape, const QStringList &prelude = QStringList(),
                 std::optional<qint64> counterSeed = std::nullopt);

    // ALTER TABLE ... ALTER COLUMN, which SQLite cannot run in place:
    // gives `column` the declared type `declaredType` ("Varchar(255)", "MEMO"), keeping the rows;
    void alterColumnType(const QString &table, const QString &column, const QString &declaredType);
    // makes `column` the table's autonumber (its primary key; a key on other columns is refused),
    // whose next value is `seed` unless higher keys exist. SQLite only counts by one.
    void makeCounter(const QString &table, const QString &column, qint64 seed, qint64 step);

    // Rebuilds, with today's declared types, the tables that have text columns declared with a
    // type SQLite stores number-like text in as a number ("MEMO" made "007" into 7), as files made
    // by earlier versions have. Returns the tables rebuilt.
    QStringList retypeOldTextColumns();

    static QString quote(const QString &name);

private:
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = QVariantList());
    void run(const QString &sql, const QVariantList &params = QVariantList());
    QString columnDefinition(const Column &column, const Index *key) const;
    Table tableWithColumn(const QString &table, const QString &column, qsizetype *at);

    ConnectionPtr m_connection;
};

} // namespace ado::schema
