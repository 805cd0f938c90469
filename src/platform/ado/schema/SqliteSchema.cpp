#include "platform/ado/schema/SqliteSchema.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/DeclaredType_p.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/schema/SchemaCatalog_p.h"

#include <QRegularExpression>

#include <utility>

namespace ado::schema {

namespace {

// An empty text is refused by a named check, so that the property can be read back.
QString noEmptyConstraint(const QString &column)
{
    // table() searches the CREATE text for this name, so a changed prefix would make existing
    // columns read as allowing empty text.
    return QStringLiteral("NZ_") + column;
}

// An index the program named is stored under its table's name; any other keeps its own.
QString storedName(const QString &table, const Index &index)
{
    // With table Orders, an index without a stored name, or one stored as "Orders$ByDate", is
    // written as "Orders$" plus its program name. One stored as "idx_old" has no prefix to strip,
    // so programIndexName() returns it unchanged and it is kept.
    if (index.storedName.isEmpty() || programIndexName(table, index.storedName) != index.storedName)
        return storedIndexName(table, index.name);
    return index.storedName;
}

QString joinQuoted(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << SqliteSchema::quote(name);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

SqliteSchema::SqliteSchema(ConnectionPtr connection)
    : m_connection(std::move(connection))
{
}

QString SqliteSchema::quote(const QString &name)
{
    return SqlDialect::forEngine(EngineKind::Sqlite).quoteName(name);
}

QList<QVariantList> SqliteSchema::rows(const QString &sql, const QVariantList &params)
{
    return m_connection->engine().runNative(sql, params, nullptr).rows.toList();
}

void SqliteSchema::run(const QString &sql, const QVariantList &params)
{
    m_connection->engine().runNative(sql, params, nullptr);
}

bool SqliteSchema::hasTable(const QString &name)
{
    // sqlite_master also lists sqlite_sequence once that table exists, which rebuild() relies on
    // when it asks for it here.
    return !rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                 {name})
                .isEmpty();
}

Table SqliteSchema::table(const QString &name)
{
    const QList<QVariantList> master =
        rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
             {name});
    if (master.isEmpty())
        throw dbError(DbFault::MissingTable, name, QStringLiteral("no such table"));
    Table t;
    // The name is taken as the database spells it, not as the caller did. Later lookups in
    // sqlite_sequence compare it exactly.
    t.name = master.first().at(0).toString();
    const QString sql = master.first().at(1).toString();

    Index key;
    key.primaryKey = key.unique = true;
    // Pairs of position in the key and column name. The rows come in table order, which may differ
    // from key order: PRIMARY KEY (B, A) on columns A, B is read as (2, A), (1, B) and sorts to B,
    // A.
    QList<std::pair<int, QString>> keyColumns;
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
              {t.name})) {
        Column c;
        c.name = row.at(0).toString();
        c.declaredType = row.at(1).toString();
        c.nullable = row.at(2).toInt() == 0;
        // A column without a default gives NULL here, which becomes the empty string that stands
        // for none.
        c.defaultSql = row.at(3).toString();
        // A default computed by a function is read back without the parentheses it must be
        // written in.
        if (c.defaultSql.contains(QLatin1Char('(')) && !c.defaultSql.startsWith(QLatin1Char('('))
            && !c.defaultSql.startsWith(QLatin1Char('\'')))
            c.defaultSql = QLatin1Char('(') + c.defaultSql + QLatin1Char(')');
        c.allowZeroLength = !sql.contains(quote(noEmptyConstraint(c.name)), Qt::CaseInsensitive);
        // pk is 0 outside the primary key, otherwise the column's position in it, counted from 1.
        if (row.at(4).toInt() > 0)
            keyColumns.append({row.at(4).toInt(), c.name});
        t.columns.append(c);
    }
    std::sort(keyColumns.begin(), keyColumns.end());
    for (const auto &[position, column] : keyColumns)
        key.columns << column;
    if (!key.columns.isEmpty()) {
        // The three groups take a name in double quotes, in brackets or bare. Only one of them can
        // capture, so joining all three gives the name as written. Doubled quotes inside a quoted
        // name are then made single.
        static const QRegularExpression keyName(
            QStringLiteral(R"re(CONSTRAINT\s+(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|(\w+))\s+PRIMARY\s+KEY)re"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch m = keyName.match(sql);
        QString written = m.captured(1) + m.captured(2) + m.captured(3);
        key.name = m.hasMatch() ? written.replace(QLatin1String("\"\""), QLatin1String("\""))
                                : QStringLiteral("PrimaryKey");
        key.storedName = key.name;
        // Only a single INTEGER PRIMARY KEY column can count up.
        if (key.columns.size() == 1 && sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
            Column &c = t.columns[t.columnIndex(key.columns.first())];
            c.autoIncrement = c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        }
        // The key is appended before the other indexes, which keeps it first in the list.
        t.indexes.append(key);
    }

    // SQLite numbers the newest index 0, so descending order gives the order of creation, and a
    // rebuild creates them again in that order.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"), {t.name})) {
        // The key was already built from the column rows above. That is the dependable source,
        // because an INTEGER PRIMARY KEY has no index of its own in this list.
        if (row.at(2).toString() == QLatin1String("pk"))
            continue;
        Index index;
        index.storedName = row.at(0).toString();
        index.name = programIndexName(t.name, index.storedName);
        index.unique = row.at(1).toInt() != 0;
        for (const QVariantList &column :
             rows(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {row.at(0)}))
            index.columns << column.at(0).toString();
        t.indexes.append(index);
    }

    addRelations(t, m_connection->engine().foreignKeys());
    return t;
}

QStringList SqliteSchema::referringTables(const QString &name)
{
    QStringList tables;
    // A constraint over several columns yields several entries, so a child table is added only if
    // it is not in the list yet.
    for (const detail::ForeignKey &fk : m_connection->engine().foreignKeys()) {
        if (fk.parentTable.compare(name, Qt::CaseInsensitive) == 0
            && fk.childTable.compare(name, Qt::CaseInsensitive) != 0 && !tables.contains(fk.childTable))
            tables << fk.childTable;
    }
    return tables;
}

QString SqliteSchema::columnDefinition(const Column &c, const Index *key) const
{
    QString text = quote(c.name) + QLatin1Char(' ') + detail::sqliteDeclaredType(c.declaredType);
    // SQLite accepts AUTOINCREMENT only directly behind PRIMARY KEY in the column's own
    // definition, so a counting key is written here and not as a table constraint.
    if (key && key->columns.size() == 1 && c.autoIncrement
        && key->columns.first().compare(c.name, Qt::CaseInsensitive) == 0)
        text += QStringLiteral(" CONSTRAINT %1 PRIMARY KEY AUTOINCREMENT").arg(quote(key->name));
    if (!c.nullable)
        text += QStringLiteral(" NOT NULL");
    if (!c.defaultSql.isEmpty())
        text += QStringLiteral(" DEFAULT ") + c.defaultSql;
    if (c.isText()) {
        text += QStringLiteral(" COLLATE NOCASE");
        // NULL <> '' is NULL, which a CHECK lets pass, so a nullable column can still hold NULL.
        // The two-argument arg() fills both places in one pass, so a "%2" inside a column name is
        // left alone.
        if (!c.allowZeroLength)
            text += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quote(noEmptyConstraint(c.name)), quote(c.name));
    }
    return text;
}

QStringList SqliteSchema::createStatements(const Table &shape) const
{
    const qsizetype keyAt = shape.primaryKeyIndex();
    const Index *key = keyAt >= 0 ? &shape.indexes.at(keyAt) : nullptr;
    QStringList parts;
    bool keyWritten = false;
    for (const Column &c : shape.columns) {
        parts << columnDefinition(c, key);
        // Notes that the column carried the key itself. A second PRIMARY KEY clause at table level
        // would make SQLite refuse the statement.
        keyWritten = keyWritten || parts.last().contains(QLatin1String(" AUTOINCREMENT"));
    }
    if (key && !keyWritten)
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quote(key->name), joinQuoted(key->columns));
    QStringList after;
    for (const Index &index : shape.indexes) {
        if (index.primaryKey)
            continue;
        // An unnamed UNIQUE written in the table itself stays so.
        if (index.name.startsWith(QLatin1String("sqlite_autoindex_"))) {
            // SQLite reserves names starting with "sqlite_", so such an index cannot be made by
            // CREATE INDEX; the UNIQUE clause makes SQLite create it again by itself.
            parts << QStringLiteral("UNIQUE (%1)").arg(joinQuoted(index.columns));
            continue;
        }
        after << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quote(storedName(shape.name, index)),
                          quote(shape.name),
                          joinQuoted(index.columns));
    }
    // Relations go into the CREATE TABLE because SQLite cannot add a foreign key constraint to an
    // existing table. Table constraints must follow all column definitions, hence the order of the
    // parts.
    for (const Relation &r : shape.relations) {
        parts << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) ON UPDATE %5 ON DELETE %6")
                     .arg(quote(r.name), joinQuoted(r.columns), quote(r.relatedTable), joinQuoted(r.relatedColumns),
                          r.updateRule.isEmpty() ? QStringLiteral("NO ACTION") : r.updateRule,
                          r.deleteRule.isEmpty() ? QStringLiteral("NO ACTION") : r.deleteRule);
    }
    // The table statement must stay first: rebuild() takes first() for the table and mid(1) for
    // the indexes.
    return QStringList{QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(shape.name), parts.join(QStringLiteral(", ")))}
           + after;
}

void SqliteSchema::create(const Table &shape)
{
    // Defaults come in the program's SQL (#date#, Now()): the statements go through its dialect.
    TransactionGuard transaction(*m_connection);
    for (const QString &sql : createStatements(shape))
        m_connection->Execute(sql);
    transaction.commit();
}

void SqliteSchema::runInTransaction(const QStringList &statements)
{
    // Unlike create(), this sends the statements natively through run(), so they must already be
    // SQLite's SQL.
    TransactionGuard transaction(*m_connection);
    for (const QString &sql : statements)
        run(sql);
    transaction.commit();
}

void SqliteSchema::rebuild(const Table &shape, const QStringList &prelude, std::optional<qint64> counterSeed)
{
    if (m_connection->inTransaction())
        throw objectError(ObjectFault::TransactionActive, connectionSource());

    const Table old = table(shape.name);
    QStringList columns;
    // Only columns present in both structures are copied. New ones take their default or NULL, and
    // those missing from the shape are lost with the old table. The match is made before the
    // prelude runs, so a prelude cannot bring in further columns to copy.
    for (const Column &c : shape.columns) {
        if (old.columnIndex(c.name) >= 0)
            columns << quote(c.name);
    }
    QVariant sequence;
    if (counterSeed) {
        // The stored value is the last number used, so a seed of 100 is kept as 99. Without a seed
        // the present value is carried over, and it stays null for a table that has none.
        sequence = *counterSeed - 1;
    } else if (hasTable(QStringLiteral("sqlite_sequence"))) {
        const QList<QVariantList> seq = rows(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {old.name});
        if (!seq.isEmpty())
            sequence = seq.first().at(0);
    }

    Table building = shape;
    // A relation of the table to itself still names the final table, as only the name of the shape
    // changes, so it is right again after the renaming.
    building.name = old.name + QStringLiteral("$rebuild");
    QStringList statements = createStatements(building);
    // The indexes belong to the table under its own name.
    Table named = shape;
    named.name = old.name;
    const QStringList indexes = createStatements(named).mid(1);

    // Relations cannot be switched off inside a transaction.
    run(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Renaming must not touch the references of other tables and views while the table is away.
    run(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        TransactionGuard transaction(*m_connection);
        // The prelude works on the old table, before its rows are copied, so it can change values
        // that the new constraints would refuse.
        for (const QString &sql : prelude)
            run(sql);
        run(statements.first());
        run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(quote(building.name), columns.join(QStringLiteral(", ")), quote(old.name)));
        // Dropping the table also removes its indexes and its sqlite_sequence row. This frees the
        // index names, which are unique in the whole database, before they are created again
        // below.
        run(QStringLiteral("DROP TABLE %1").arg(quote(old.name)));
        run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(building.name), quote(old.name)));
        for (const QString &sql : indexes)
            run(sql);
        // Autonumbers go on from where they were, not from the highest key that is left.
        if (!sequence.isNull()) {
            // The copy leaves the highest copied key as the counter, and the renaming carries that
            // row along. With keys up to 40 and an old counter of 57, max() restores 57 and the
            // next number is 58. If there is no row to update, one is inserted.
            run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {sequence, old.name});
            if (rows(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE name = ?"), {old.name}).isEmpty())
                run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {old.name, sequence});
        }
        // The rows of the table and of the tables that refer to it must still find their owners.
        for (const QString &checked : QStringList{old.name} + referringTables(old.name)) {
            // The check reports the rows of the named child table that lack a parent, so the
            // referring tables have to be checked one by one as well. It works although
            // enforcement is off.
            const QList<QVariantList> broken =
                rows(QStringLiteral("SELECT \"table\", parent FROM pragma_foreign_key_check(?)"), {checked});
            if (!broken.isEmpty())
                throw dbError(DbFault::RelatedRecordRequired, broken.first().at(1).toString(),
                              QStringLiteral("rows of %1 refer to missing rows of %2")
                                  .arg(broken.first().at(0).toString(), broken.first().at(1).toString()));
        }
        transaction.commit();
    } catch (...) {
        // The guard was destroyed while the exception left the try block, so the settings are put
        // back after it is gone. They belong to the connection and would otherwise stay changed
        // for later statements.
        run(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    run(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    run(QStringLiteral("PRAGMA foreign_keys = ON"));
}

QStringList SqliteSchema::retypeOldTextColumns()
{
    // Read at every opening: only the types that miss every word giving text affinity come back.
    const QList<QVariantList> candidates = rows(QStringLiteral(
        "SELECT m.name, p.type FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' AND p.type NOT LIKE '%INT%' "
        "AND p.type NOT LIKE '%CHAR%' AND p.type NOT LIKE '%CLOB%' AND p.type NOT LIKE '%TEXT%'"));
    QStringList tables;
    // One row comes per column, so a table with several such columns is listed once. A type that
    // sqliteDeclaredType() leaves as it is needs no rebuild.
    for (const QVariantList &row : candidates) {
        const QString name = row.at(0).toString();
        const QString type = row.at(1).toString();
        if (detail::sqliteDeclaredType(type) != type && !tables.contains(name))
            tables << name;
    }
    // The shape is passed unchanged; the new types come from columnDefinition(), which translates
    // each declared type as it writes it. Each table has its own transaction, so an error at one
    // leaves those before it rebuilt.
    for (const QString &name : std::as_const(tables))
        rebuild(table(name));
    return tables;
}

Table SqliteSchema::tableWithColumn(const QString &name, const QString &column, qsizetype *at)
{
    Table shape = table(name);
    *at = shape.columnIndex(column);
    // The caller's index is already set to -1 when this throws, so it is usable only after a
    // normal return.
    if (*at < 0)
        throw dbError(DbFault::MissingColumn, column, QStringLiteral("no such column"));
    return shape;
}

void SqliteSchema::alterColumnType(const QString &name, const QString &column, const QString &declaredType)
{
    qsizetype at = -1;
    Table shape = tableWithColumn(name, column, &at);
    Column &c = shape.columns[at];
    // A column that stops counting but is still the key gets its PRIMARY KEY as a table constraint
    // in createStatements().
    c.declaredType = declaredType;
    // Only an INTEGER key counts up.
    c.autoIncrement = c.autoIncrement && declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    rebuild(shape);
}

void SqliteSchema::makeCounter(const QString &name, const QString &column, qint64 seed, qint64 step)
{
    const QString statement = QStringLiteral("ALTER TABLE");
    if (step != 1)
        throw syntaxError(statement, QStringLiteral("an autonumber of the file database counts by one"));
    qsizetype at = -1;
    Table shape = tableWithColumn(name, column, &at);
    Column &c = shape.columns[at];
    if (!c.autoIncrement) {
        const qsizetype key = shape.primaryKeyIndex();
        // An existing key is accepted only if it consists of just this column, since a table has
        // one primary key and AUTOINCREMENT does not work with a composite one.
        if (key >= 0 && (shape.indexes.at(key).columns.size() != 1
                         || shape.indexes.at(key).columns.first().compare(c.name, Qt::CaseInsensitive) != 0))
            throw syntaxError(statement, QStringLiteral("only the key column of a table can count up"));
        if (key < 0) {
            Index primary;
            primary.name = primary.storedName = QStringLiteral("PrimaryKey");
            primary.primaryKey = primary.unique = true;
            primary.columns << c.name;
            // Prepended because the key comes first in the list. This changes the indexes only, so
            // the reference to the column stays valid.
            shape.indexes.prepend(primary);
        }
        // SQLite allows AUTOINCREMENT only on a column declared exactly INTEGER.
        c.declaredType = QStringLiteral("INTEGER");
        c.autoIncrement = true;
        rebuild(shape, {}, seed);
        return;
    }
    // Already counting: only where it goes on changes. SQLite continues after the higher of the
    // stored value and the highest key.
    TransactionGuard transaction(*m_connection);
    // The row may not exist yet if nothing was ever inserted, so it is deleted and written anew
    // instead of updated. A seed of 1000 stores 999 and the next number is 1000, but with a
    // highest key of 1500 it is 1501.
    run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {shape.name});
    run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {shape.name, seed - 1});
    transaction.commit();
}

} // namespace ado::schema
