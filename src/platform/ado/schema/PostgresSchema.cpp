/*
 * Builds a description of one PostgreSQL table from the server's catalogs: its columns, its
 * indexes and its relations. Each catalog query goes through one small helper to the connection's
 * engine, and the oid found by the first query keys the later ones. Columns are read before
 * indexes because index columns are matched against them by name.
 */
#include "platform/ado/schema/PostgresSchema.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/schema/SchemaCatalog_p.h"

#include <utility>

namespace ado::schema {

PostgresSchema::PostgresSchema(ConnectionPtr connection)
    : m_connection(std::move(connection))
{
}

QList<QVariantList> PostgresSchema::rows(const QString &sql, const QVariantList &params)
{
    // The SQL here is already PostgreSQL's, with $1 placeholders, so it goes to runNative rather
    // than run, which takes the program's SQL. The null pointer means no count of changed rows is
    // wanted.
    return m_connection->engine().runNative(sql, params, nullptr).rows.toList();
}

Table PostgresSchema::table(const QString &name)
{
    // Names match whatever their case, but only for ordinary tables in the current schema: a view
    // of that name ends in the MissingTable error. The oid is cast to int8 because it is unsigned
    // and may exceed a signed 32-bit integer.
    const QList<QVariantList> found = rows(
        QStringLiteral("SELECT c.oid::int8, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind = 'r' AND lower(c.relname) = lower($1) AND n.nspname = current_schema()"),
        {name});
    if (found.isEmpty())
        throw dbError(DbFault::MissingTable, name, QStringLiteral("no such table"));
    const qint64 oid = found.first().at(0).toLongLong();
    Table t;
    t.name = found.first().at(1).toString();

    for (const QVariantList &row : rows(
             QStringLiteral("SELECT a.attname, coalesce(col_description(a.attrelid, a.attnum), ''), "
                            "format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                            "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), a.attidentity <> '' "
                            "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                            "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
             {oid})) {
        Column c;
        c.name = row.at(0).toString();
        c.declaredType = row.at(2).toString();
        const QString comment = row.at(1).toString();
        const qsizetype tab = comment.indexOf(QLatin1Char('\t'));
        // The comment counts only if its name part still equals the server's, ignoring case. For
        // column "name", "Name<TAB>VarWChar(50)" gives "Name" and "VarWChar(50)"; after a rename
        // to "title" the stale comment is passed over and the server's name and type stay. No tab,
        // or a leading one, also fails the test.
        if (tab > 0 && comment.left(tab).compare(c.name, Qt::CaseInsensitive) == 0) {
            c.name = comment.left(tab);
            c.declaredType = comment.mid(tab + 1);
        }
        c.nullable = !row.at(3).toBool();
        // Empty when the column has no default, through the query's coalesce.
        c.defaultSql = row.at(4).toString();
        c.autoIncrement = row.at(5).toBool();
        t.columns.append(c);
    }

    // The primary key first, then the other indexes in the order they were made.
    for (const QVariantList &row : rows(
             QStringLiteral("SELECT i.relname, x.indisunique, x.indisprimary, "
                            "array_to_string(array(SELECT a.attname FROM unnest(x.indkey) WITH ORDINALITY k(n, o) "
                            "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.n ORDER BY k.o), E'\\t') "
                            "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                            "WHERE x.indrelid = $1::oid ORDER BY x.indisprimary DESC, i.oid"),
             {oid})) {
        Index index;
        index.storedName = row.at(0).toString();
        index.name = programIndexName(t.name, index.storedName);
        index.unique = row.at(1).toBool();
        index.primaryKey = row.at(2).toBool();
        // An expression in an index has attribute number 0, which joins to no column, so it adds
        // nothing here; an index of expressions alone ends with an empty column list.
        for (const QString &column : row.at(3).toString().split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
            const qsizetype at = t.columnIndex(column);
            // Puts back the case taken from the column's comment; a name not found among the
            // columns is kept as the server gave it.
            index.columns << (at >= 0 ? t.columns.at(at).name : column);
        }
        if (index.primaryKey) {
            // The key's constraint keeps its own name, which may differ from its index's.
            const QList<QVariantList> constraint = rows(
                QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = $1::oid AND contype = 'p'"), {oid});
            if (!constraint.isEmpty()) {
                index.storedName = constraint.first().at(0).toString();
                index.name = programIndexName(t.name, index.storedName);
            }
        }
        t.indexes.append(index);
    }

    addRelations(t, m_connection->engine().foreignKeys());
    return t;
}

} // namespace ado::schema
