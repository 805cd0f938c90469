#include "platform/ado/Connection.h"
#include "platform/ado/StatementObserver.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ReadScope.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "platform/ado/dialect/SqliteDialect.h"
#include "platform/ado/postgres/PostgresEngine.h"
#include "platform/ado/schema/SqliteSchema.h"
#include "platform/ado/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sqlite3.h>

namespace ado {

ConnectionPtr Connection::create()
{
    return ConnectionPtr(new Connection());
}

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::setConnectionString(const QString &text)
{
    if (State() != adStateClosed)
        throw objectError(ObjectFault::ObjectOpen, connectionSource());
    m_connectionString = text;
}

ObjectStateEnum Connection::State() const
{
    return (m_engine && m_engine->isOpen()) ? adStateOpen : adStateClosed;
}

void Connection::Open(const QString &connectionString, const QString & /*userId*/, const QString & /*password*/)
{
    if (State() != adStateClosed)
        throw objectError(ObjectFault::ObjectOpen, connectionSource());
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    // A transaction of a session the server dropped went with it.
    m_inTransaction = false;
    std::unique_ptr<detail::Engine> engine;
    if (detail::PostgresEngine::isServerConnectionText(m_connectionString))
        engine = std::make_unique<detail::PostgresEngine>();
    else
        engine = std::make_unique<detail::SqliteEngine>();
    const bool fileDatabase = dynamic_cast<detail::SqliteEngine *>(engine.get()) != nullptr;
    engine->open(m_connectionString);
    m_engine = std::move(engine);
    m_boundStatements.clear(); // the markers are the engine's
    if (fileDatabase) {
        // Text written to a memo column of an earlier version's file must stay text. A file that
        // may not be changed now (read-only, or held by another workstation) is left as it is
        // and tried again at the next opening.
        try {
            schema::SqliteSchema(shared_from_this()).retypeOldTextColumns();
        } catch (const TrappedError &e) {
            qWarning("Text columns of an earlier version were not retyped: %s", qUtf8Printable(e.Description));
        }
    }
}

void Connection::Close()
{
    if (State() == adStateClosed)
        throw objectError(ObjectFault::ObjectClosed, connectionSource());
    if (m_inTransaction) {
        // Closing in the middle of a transaction keeps nothing of it.
        try {
            m_engine->rollback();
        } catch (const TrappedError &) {
        }
        m_inTransaction = false;
    }
    m_engine->close();
    m_engine.reset();
}

detail::Engine &Connection::engine()
{
    if (State() != adStateOpen) {
        // A session the server dropped tells why it cannot be used.
        if (const TrappedError *lost = m_engine ? m_engine->lostConnection() : nullptr)
            throw *lost;
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    }
    return *m_engine;
}

RecordsetPtr Connection::Execute(const QString &commandText, qint64 *recordsAffected, long /*options*/)
{
    qint64 affected = -1; // a statement that changes no rows (a query) reports -1
    // SQLite cannot change a column in place: the schema catalogue rebuilds the table instead.
    if (dynamic_cast<detail::SqliteEngine *>(&engine())) {
        if (const auto change = dialect::columnAlteration(commandText)) {
            schema::SqliteSchema catalogue(shared_from_this());
            if (change->counter)
                catalogue.makeCounter(change->table, change->column, change->seed, change->step);
            else
                catalogue.alterColumnType(change->table, change->column, change->type);
            return resultSet(commandText, {}, 0, recordsAffected);
        }
    }
    const QString sql = m_limitedReads ? detail::narrowedRead(commandText) : commandText;
    detail::noteStatement(sql);
    detail::ResultData data = engine().run(sql, &affected);
    return resultSet(commandText, std::move(data), affected, recordsAffected);
}

const SqlDialect &Connection::dialect() const
{
    if (m_engine && m_engine->isOpen())
        return m_engine->dialect();
    return SqlDialect::forEngine(detail::PostgresEngine::isServerConnectionText(m_connectionString)
                                     ? EngineKind::Postgres
                                     : EngineKind::Sqlite);
}

bool Connection::readsLiteralsAsWritten() const
{
    return !(m_engine && m_engine->isOpen()) || m_engine->readsLiteralsAsWritten();
}

const Connection::BoundStatement &Connection::boundStatement(const QString &nativeSql, detail::Engine &db)
{
    const auto known = m_boundStatements.constFind(nativeSql);
    if (known != m_boundStatements.cend())
        return *known;
    // Each "?N" becomes the engine's next marker, bound to the Nth value, so a value may be used
    // more than once and in any order. Literals and comments are other tokens and stay as written.
    const dialect::SqlTokenList tokens(nativeSql);
    BoundStatement statement;
    statement.sql.reserve(nativeSql.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const dialect::SqlToken &mark = tokens[i];
        const bool numbered = mark.kind == dialect::SqlTokenKind::Parameter && i + 1 < tokens.size()
                              && tokens[i + 1].kind == dialect::SqlTokenKind::Number
                              && tokens[i + 1].offset == mark.end();
        if (!numbered) {
            statement.sql += mark.text;
            continue;
        }
        bool ok = false;
        const qsizetype n = tokens[i + 1].text.toString().toLongLong(&ok);
        if (!ok || n < 1 || n > std::numeric_limits<int>::max())
            throw objectError(ObjectFault::InvalidArgument, connectionSource());
        statement.valueOfMarker.append(int(n - 1));
        statement.sql += db.placeholder(int(statement.valueOfMarker.size()));
        ++i;
    }
    // Kept few: a program that builds many different statements does not fill the memory.
    if (m_boundStatements.size() >= 64)
        m_boundStatements.clear();
    return *m_boundStatements.insert(nativeSql, std::move(statement));
}

RecordsetPtr Connection::ExecuteBound(const QString &nativeSql, const QVariantList &values, qint64 *recordsAffected)
{
    detail::Engine &db = engine();
    const BoundStatement &statement = boundStatement(nativeSql, db);
    QVariantList bound;
    bound.reserve(statement.valueOfMarker.size());
    for (const int n : statement.valueOfMarker) {
        if (n >= values.size())
            throw objectError(ObjectFault::InvalidArgument, connectionSource());
        bound.append(values.at(n));
    }
    qint64 affected = -1;
    // A copy: the cache may change while the statement runs.
    const QString sql = m_limitedReads ? detail::narrowedNativeRead(statement.sql, db) : statement.sql;
    detail::noteStatement(sql);
    detail::ResultData data = db.runNative(sql, bound, &affected);
    return resultSet(nativeSql, std::move(data), affected, recordsAffected);
}

RecordsetPtr Connection::resultSet(const QString &commandText, detail::ResultData data, qint64 affected,
                                   qint64 *recordsAffected)
{
    if (recordsAffected)
        *recordsAffected = affected;
    RecordsetPtr rs = Recordset::create();
    rs->setSource(commandText);
    rs->setCursorType(adOpenStatic);
    rs->setLockType(adLockReadOnly);
    if (data.hasColumns()) {
        rs->setActiveConnection(shared_from_this());
        rs->attachResult(std::move(data));
    }
    return rs;
}

namespace {

detail::ColumnInfo textColumn(const char *name)
{
    detail::ColumnInfo c;
    c.name = QString::fromLatin1(name);
    c.type = adVarWChar;
    c.definedSize = 255;
    c.attributes = adFldIsNullable | adFldMayBeNull;
    return c;
}

bool matches(const QVariantList &restrictions, int index, const QString &value)
{
    if (index >= restrictions.size() || restrictions[index].isNull())
        return true;
    const QString wanted = restrictions[index].toString();
    return wanted.isEmpty() || wanted.compare(value, Qt::CaseInsensitive) == 0;
}

} // namespace

RecordsetPtr Connection::OpenSchema(SchemaEnum schema, const QVariantList &restrictions)
{
    detail::ResultData data;
    if (schema == adSchemaTables) {
        for (const char *column : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"})
            data.columns.append(textColumn(column));
        for (const detail::SchemaTable &table : engine().tables()) {
            if (matches(restrictions, 2, table.name) && matches(restrictions, 3, table.type))
                data.rows.append({QVariant(), QVariant(), table.name, table.type});
        }
    } else if (schema == adSchemaForeignKeys) {
        for (const char *column : {"PK_TABLE_NAME", "PK_COLUMN_NAME", "FK_TABLE_NAME", "FK_COLUMN_NAME"})
            data.columns.append(textColumn(column));
        detail::ColumnInfo ordinal = textColumn("ORDINAL");
        ordinal.type = adInteger;
        ordinal.definedSize = 4;
        data.columns.append(ordinal);
        for (const char *column : {"UPDATE_RULE", "DELETE_RULE", "FK_NAME"})
            data.columns.append(textColumn(column));
        for (const detail::ForeignKey &key : engine().foreignKeys()) {
            if (matches(restrictions, 2, key.parentTable) && matches(restrictions, 5, key.childTable))
                data.rows.append({key.parentTable, key.parentColumn, key.childTable, key.childColumn, key.ordinal,
                                  key.updateRule, key.deleteRule, key.name});
        }
    } else {
        throw objectError(ObjectFault::NotSupported, connectionSource());
    }
    RecordsetPtr rs = Recordset::create();
    rs->setCursorType(adOpenStatic);
    rs->setLockType(adLockReadOnly);
    rs->attachResult(std::move(data));
    return rs;
}

long Connection::BeginTrans()
{
    if (m_inTransaction)
        throw objectError(ObjectFault::TransactionActive, connectionSource());
    engine().begin();
    m_inTransaction = true;
    return 1;
}

void Connection::CommitTrans()
{
    if (!m_inTransaction)
        throw objectError(ObjectFault::NoTransaction, connectionSource());
    engine().commit();
    m_inTransaction = false;
}

void Connection::RollbackTrans()
{
    if (!m_inTransaction)
        throw objectError(ObjectFault::NoTransaction, connectionSource());
    m_inTransaction = false;
    engine().rollback();
}

QString FileDatabasePath(const QString &connectionText)
{
    if (detail::PostgresEngine::isServerConnectionText(connectionText))
        return QString();
    return detail::SqliteEngine::pathOfConnectionText(connectionText);
}

void CreateDatabaseFile(const QString &path)
{
    const QString nativePath = detail::SqliteEngine::pathOfConnectionText(path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(nativePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    // An empty file is only a database once it has a header: writing the schema version makes one.
    // Text is kept as UTF-16, the program's own text form, so that it is stored and read back
    // unchanged, U+0000 included.
    // The encoding is fixed by the first schema write, hence the table made and dropped at once.
    const int rc2 = rc == SQLITE_OK ? sqlite3_exec(db,
                                                   "PRAGMA encoding='UTF-16le'; CREATE TABLE korvane_init(a); "
                                                   "DROP TABLE korvane_init; PRAGMA user_version=0; VACUUM;",
                                                   nullptr, nullptr, nullptr)
                                    : rc;
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK || rc2 != SQLITE_OK)
        throw dbError(QFileInfo(nativePath).dir().exists() ? DbFault::ReadOnly : DbFault::InvalidPath,
                      nativePath, QString());
}

} // namespace ado
