#pragma once

#include "platform/ado/Connection.h"

#include <QString>
#include <functional>
#include <memory>

class SQLAction_Cls;
class SQLAnalyse_cls;
class TTables_cls;
class DB_Edit_Infa_Cls;
class buildsysTable_Cls;

// The one database object: the connection settings, the single connection every part of the
// program uses (opened and closed on demand), the catalogues of system and user tables, and the
// shared service objects (record-set helper, SQL analyser, system-table builder, schema editor).
class DB_Base_cls
{
public:
    DB_Base_cls();
    ~DB_Base_cls();
    DB_Base_cls(const DB_Base_cls &) = delete;
    DB_Base_cls &operator=(const DB_Base_cls &) = delete;

    // --- public variables ----------------------------------------------------------------
    qint32 DB_ISType_ = 1;                            // DBTypeCode: 1 file database, 2 and 3 server
    ado::ConnectionPtr DB_Connection_ADO;             // created by the first OpenConnection
    std::unique_ptr<SQLAction_Cls> DB_Select;         // the record-set helper
    std::unique_ptr<SQLAnalyse_cls> SelSQLAnalyse;    // the SQL analyser
    std::shared_ptr<TTables_cls> SysTables;           // system tables and views (kinds 1, 4)
    std::shared_ptr<TTables_cls> UserTable;           // every other table (kinds 2, 5, 0)
    std::shared_ptr<DB_Edit_Infa_Cls> DB_Edit;        // the schema editor, by the first string build
    std::unique_ptr<buildsysTable_Cls> BuildTable;    // the builders and upgraders of system tables

    // --- operations ----------------------------------------------------------------------
    bool DbHastTable(const QString &Pname);
    void ChangesTableName();
    bool InitSysTable_Field();
    void GetSysAndUserTables();
    bool SetDBType(qint32 type);
    bool CreatBaseTable(bool pCheckDB);
    std::shared_ptr<TTables_cls> ReadSysTable(qint32 mode);
    // Closes the connection; it stays open while a transaction runs on it, and until the last
    // ConnectionHold ends.
    bool CloseConnection();
    // True when the database itself holds the table (asked of the database, not the catalogue).
    bool DbTableExists(const QString &name);
    bool OpenConnection(const QString &ConnectionStr_pm = QString());
    // The connection text the next opening uses (the settings file is read once, on the first call).
    QString ConnectionText() { return BuildConnectionString(); }

    // --- properties ----------------------------------------------------------------------
    QString DB_Server_str() const { return m_server; }
    void setDB_Server_str(const QString &value) { m_server = value; }
    QString DB_User_Str() const { return m_user; }
    void setDB_User_Str(const QString &value) { m_user = value; }
    QString DB_PDW_Str() const { return m_password; }
    void setDB_PDW_Str(const QString &value) { m_password = value; }
    QString DB_Name_str() const { return m_name; }
    void setDB_Name_str(const QString &value) { m_name = value; }

    // The settings file reader: it may change the type, folder and file name and returns the
    // DBConnection setting (or an empty text). Until the settings file is built in, no file is read.
    // Tests replace it to stand in for a settings file.
    using ConfigReader = std::function<QString(DB_Base_cls &)>;
    void setConfigReader(ConfigReader reader) { m_readConfig = std::move(reader); }

    // The file-database password built into the connection text (a setting; the file database has
    // none, the value is kept for an engine that encrypts files).
    static QString DefaultDatabasePassword();

private:
    QString BuildConnectionString();
    QString ReadDBConfig();
    std::shared_ptr<TTables_cls> ReadSysDBXmlTables();
    std::shared_ptr<TTables_cls> ReadCatalogTables();
    std::shared_ptr<TTables_cls> ReadTablesConfig();
    void createSchemaEditor(bool forFileDatabase);
    void logConfigProblem();

    QString m_server;
    QString m_user;
    QString m_password;
    QString m_name;
    QString m_connectionString; // built once, then reused for the object's life
    QString m_configProblem;    // why the settings file was not used, until it is logged
    ConfigReader m_readConfig;
    int m_connectionHolds = 0;  // live ConnectionHolds
    bool m_closeHeld = false;   // a close asked for under a hold and not undone by an opening since
    bool m_openedOnce = false;  // the database was reached: a later failure to open is its loss

    friend class ConnectionHold;
    friend class ConnectionKeptOpen;
};

// Keeps the program's connection open while it lives: a close asked for meanwhile is made when the
// last hold ends, unless the connection was opened again after it, so the connection ends up as it
// would have without the hold. A window's opening asks for the connection and closes it step after
// step; under a hold its steps share one session (on the server each opening sets a session up and
// each close resets it). Holds nest.
class ConnectionHold
{
public:
    explicit ConnectionHold(DB_Base_cls *base);
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold &) = delete;
    ConnectionHold &operator=(const ConnectionHold &) = delete;

private:
    DB_Base_cls *m_base;
};

// Keeps the program's connection open while it lives, for a statement that waits to run on it:
// the closes that the reads made meanwhile ask for are dropped, so they leave the connection as
// they found it. A close asked for before it, under an outer hold, still happens with that hold.
class ConnectionKeptOpen
{
public:
    explicit ConnectionKeptOpen(DB_Base_cls *base);
    ~ConnectionKeptOpen();
    ConnectionKeptOpen(const ConnectionKeptOpen &) = delete;
    ConnectionKeptOpen &operator=(const ConnectionKeptOpen &) = delete;

private:
    DB_Base_cls *m_base;
    bool m_closeHeldBefore = false;
};

// Opens gDBBase's connection; on success publishes it in gAdoConn (the start-up module's way of
// opening the program's connection).
bool OpenProgramConnection();
// gDBBase's connection, opened when it is closed; null when there is none or it cannot be opened
// (the database object has then told the user why).
ado::ConnectionPtr OpenedProgramConnection();
