#include "platform/ado/Connection.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Engine_p.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    auto engine = std::make_unique<detail::SqliteEngine>();
    engine->open(m_connectionString);
    m_engine = std::move(engine);
}

void Connection::Close()
{
    if (State() == adStateClosed)
        throw objectError(ObjectFault::ObjectClosed, connectionSource());
    m_engine->close();
    m_engine.reset();
}

detail::Engine &Connection::engine()
{
    if (State() != adStateOpen)
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    return *m_engine;
}

RecordsetPtr Connection::Execute(const QString &commandText, qint64 *recordsAffected, long /*options*/)
{
    qint64 affected = 0;
    detail::ResultData data = engine().run(commandText, &affected);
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

RecordsetPtr Connection::OpenSchema(SchemaEnum schema, const QVariantList &restrictions)
{
    if (schema != adSchemaTables)
        throw objectError(ObjectFault::NotSupported, connectionSource());

    auto restriction = [&restrictions](int i) {
        return i < restrictions.size() && !restrictions[i].isNull() ? restrictions[i].toString() : QString();
    };
    const QString name = restriction(2);
    const QString type = restriction(3);

    detail::ResultData data;
    for (const char *column : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}) {
        detail::ColumnInfo c;
        c.name = QString::fromLatin1(column);
        c.type = adVarWChar;
        c.definedSize = 255;
        c.attributes = adFldIsNullable | adFldMayBeNull;
        data.columns.append(c);
    }
    for (const detail::SchemaTable &table : engine().tables()) {
        if (!name.isEmpty() && table.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!type.isEmpty() && table.type.compare(type, Qt::CaseInsensitive) != 0)
            continue;
        data.rows.append({QVariant(), QVariant(), table.name, table.type});
    }
    RecordsetPtr rs = Recordset::create();
    rs->setCursorType(adOpenStatic);
    rs->setLockType(adLockReadOnly);
    rs->attachResult(std::move(data));
    return rs;
}

void CreateDatabaseFile(const QString &path)
{
    const QString nativePath = detail::SqliteEngine::pathOfConnectionText(path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(nativePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    // An empty file is only a database once it has a header: writing the schema version makes one.
    const int rc2 = rc == SQLITE_OK ? sqlite3_exec(db, "PRAGMA user_version=0; VACUUM;", nullptr, nullptr, nullptr) : rc;
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK || rc2 != SQLITE_OK)
        throw dbError(QFileInfo(nativePath).dir().exists() ? DbFault::ReadOnly : DbFault::InvalidPath,
                      nativePath, QString());
}

} // namespace ado
