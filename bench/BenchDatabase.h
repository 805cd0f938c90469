#pragma once

// Points the program's database object at a new database of the benchmark (a file of the folder, or
// the scratch server database), opens it and builds the base tables, as a first start does.

#include "PairedRun.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "shell/Main_bas.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace bench {

enum class Engine { Sqlite, PostgreSQL };

inline const char *engineName(Engine engine)
{
    return engine == Engine::Sqlite ? "Sqlite" : "PostgreSQL";
}

// The engines a benchmark runs on: the file database and, when KORVANE_PG_TEST is set, the server.
inline QList<Engine> benchEngines()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    return engines;
}

using EngineBenchmark = void (*)(benchmark::State &state, Engine engine);

// Registers the benchmarks as "<name>/<engine>" in milliseconds on every engine of benchEngines;
// the benchmarks of one engine follow each other, so that each database is built once.
inline void registerEngineBenchmarks(std::initializer_list<std::pair<const char *, EngineBenchmark>> benchmarks)
{
    for (Engine engine : benchEngines()) {
        for (const auto &[name, function] : benchmarks)
            benchmark::RegisterBenchmark((std::string(name) + "/" + engineName(engine)).c_str(), function, engine)
                ->Unit(benchmark::kMillisecond);
    }
}

// Empty on success, else why it failed. An empty `serverText` means the file database `fileName`.
inline QString openBaseDatabase(const QString &folder, const QString &fileName, const QString &serverText)
{
    if (serverText.isEmpty()) {
        ado::CreateDatabaseFile(QDir(folder).filePath(fileName));
        gDBBase->setDB_Server_str(folder);
        gDBBase->setDB_Name_str(fileName);
    } else {
        gDBBase->setConfigReader([serverText](DB_Base_cls &db) {
            db.DB_ISType_ = 2;
            return serverText;
        });
    }
    if (!Main_bas::OpenConnection())
        return QStringLiteral("the database could not be opened");
    if (!gDBBase->CreatBaseTable(false))
        return QStringLiteral("the base tables could not be built");
    return QString();
}

// One database with the program's globals on it, its base tables built and the catalogues read;
// a benchmark derives from it and fills it. Only one lives at a time: the globals are the program's.
// `Messages` is the message handler installed meanwhile; it outlives the globals.
template <typename Messages = SilentMessageHandler>
class GlobalsBenchDatabase
{
public:
    explicit GlobalsBenchDatabase(Engine engine) : m_engine(engine) {}
    virtual ~GlobalsBenchDatabase()
    {
        if (m_globals)
            Main_bas::ReleaseGlobals();
    }
    GlobalsBenchDatabase(const GlobalsBenchDatabase &) = delete;
    GlobalsBenchDatabase &operator=(const GlobalsBenchDatabase &) = delete;

    Engine engine() const { return m_engine; }
    QString error() const { return m_error; }

protected:
    // Makes the globals with the message handler installed, opens the database (file `fileName`
    // on the file engine), reads the catalogues, then runs `fill`; a failure ends in error().
    void open(const QString &fileName, const std::function<void()> &fill)
    {
        if (!startGlobals() || !openDatabase(fileName))
            return;
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
        fill();
    }

    // The scratch server database on the server engine, then the globals with the message handler
    // installed; false, with error(), when there is no server.
    bool startGlobals()
    {
        if (m_engine == Engine::PostgreSQL) {
            m_server = std::make_unique<PgScratchDatabase>();
            if (!m_server->isValid()) {
                m_error = m_server->whyNot();
                return false;
            }
        }
        Main_bas::CreateGlobals();
        m_globals = true;
        MessageHandler::install(&m_messages);
        return true;
    }

    // Opens the database of the engine (file `fileName` on the file engine) with its base tables;
    // false, with error(), when that fails.
    bool openDatabase(const QString &fileName)
    {
        m_error = openBaseDatabase(m_folder.path(), fileName,
                                   m_engine == Engine::Sqlite ? QString() : m_server->connectionText());
        return m_error.isEmpty();
    }

    bool globalsMade() const { return m_globals; }
    void fail(const std::string &why) { m_error = QString::fromStdString(why); }
    void setError(const QString &why) { m_error = why; }
    QString folderPath() const { return m_folder.path(); }
    Messages &messages() { return m_messages; }

private:
    Engine m_engine;
    QTemporaryDir m_folder;
    std::unique_ptr<PgScratchDatabase> m_server; // dropped after the globals let it go
    Messages m_messages;
    bool m_globals = false;
    QString m_error;
};

} // namespace bench
