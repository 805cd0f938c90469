#include "db/DB_Base_cls.h"

#include "core/TextConstants.h"
#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "base/ConnectionLoss.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "db/buildsysTable_Cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "db/DBConfig.h"
#include "db/ErrLogWriter.h"
#include "db/Reader_Xml.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <utility>

using PublicFunction_Bas::LogError;

namespace {


QString definitionFilePath()
{
    return QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("SysDB.xml"));
}

// The error of a definition file that gave no tables: a missing file, or one that could not be
// read or parsed (a cut-off file, above all). Nothing can be created or checked from it.
TrappedError definitionFileError()
{
    const QString path = QDir::toNativeSeparators(definitionFilePath());
    if (!QFileInfo::exists(definitionFilePath()))
        return TrappedError::runtime(53, QStringLiteral("File not found: ") + path);
    return TrappedError::runtime(
        75, QStringLiteral("The table definition file holds no tables (unreadable or cut off): ") + path);
}

} // namespace

DB_Base_cls::DB_Base_cls()
    : DB_Select(std::make_unique<SQLAction_Cls>()), SelSQLAnalyse(std::make_unique<SQLAnalyse_cls>()),
      BuildTable(std::make_unique<buildsysTable_Cls>()), m_server(SysInfo_cls::AppPath()),
      m_user(QStringLiteral("admin")), m_password(DefaultDatabasePassword()), m_name(QStringLiteral("RVDDBase.db"))
{
    PublicFunction_Bas::SetErrLogWriter(&PublicFunction_Bas::WriteErrLogRow);
}

DB_Base_cls::~DB_Base_cls() = default;

QString DB_Base_cls::DefaultDatabasePassword()
{
    // A setting whose default is the value the program was built with.
    return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .value(QStringLiteral("Database/FilePassword"), QStringLiteral("57k86m"))
        .toString();
}

QString DB_Base_cls::ReadDBConfig()
{
    if (m_readConfig)
        return m_readConfig(*this);
    return DBConfig::ReadDBConfig(*this, ProgramUpData(), &m_configProblem);
}

void DB_Base_cls::logConfigProblem()
{
    // The settings file is read before any database is open, so its problem waits for a database
    // to hold the row and a user to sign it. Taken first: the log write opens the connection too.
    if (m_configProblem.isEmpty() || !CurrentSignedInUser())
        return;
    const QString problem = std::exchange(m_configProblem, QString());
    PublicFunction_Bas::WriteErrLog(problem, QStringLiteral("in [DBConfig:ReadDBConfig]"), 1);
}

void DB_Base_cls::createSchemaEditor(bool forFileDatabase)
{
    if (forFileDatabase)
        DB_Edit = std::make_shared<DB_Edit_Accsee_Cls>();
    else
        DB_Edit = std::make_shared<DB_Edit_MSSQL_Cls>();
}

QString DB_Base_cls::BuildConnectionString()
{
    if (m_connectionString.isEmpty()) {
        // The settings file is read once; an error here leaves nothing cached, so the next open
        // reads it again.
        m_connectionString = ReadDBConfig();
        if (!gDBEdit) {
            createSchemaEditor(DB_ISType_ == 1);
            gDBEdit = DB_Edit;
        }
    }
    if (m_connectionString.isEmpty()) {
        m_connectionString = QStringLiteral("Data Source=") + m_server + QLatin1Char('\\') + m_name
                             + QStringLiteral(";Database Password=") + m_password;
    }
    return m_connectionString;
}

bool DB_Base_cls::OpenConnection(const QString &ConnectionStr_pm)
{
    m_closeHeld = false;
    try {
        const QString text = ConnectionStr_pm.isEmpty() ? BuildConnectionString() : ConnectionStr_pm;
        if (!DB_Connection_ADO) {
            DB_Connection_ADO = ado::Connection::create();
            // What the program reads goes by the signed-in user's rights.
            DB_Connection_ADO->setLimitedReads(true);
        }
        if (DB_Connection_ADO->State() == ado::adStateClosed) {
            DB_Connection_ADO->setConnectionString(text);
            DB_Connection_ADO->setCursorLocation(ado::adUseClient);
            DB_Connection_ADO->Open();
        }
        m_openedOnce = m_openedOnce || ConnectionStr_pm.isEmpty();
        logConfigProblem();
        return true;
    } catch (const TrappedError &e) {
        // The database that was there went away while the program runs: the person keeps what he
        // sees, is told once, and the next action connects again.
        if (m_openedOnce && ConnectionStr_pm.isEmpty()) {
            if (!gSysExiting && !gMainClosing)
                ConnectionLoss::tell(e);
            return false;
        }
        MessageHandler &handler = MessageHandler::current();
        const int answer = handler.ask(
            QStringLiteral("数据连接错误，是否退出系统") + kCrLf + QStringLiteral("描述:") + e.Description, 52, QString());
        if (answer == MessageHandler::IdYes)
            handler.connectionFailedQuit();
        return false;
    }
}

ConnectionHold::ConnectionHold(DB_Base_cls *base) : m_base(base)
{
    if (m_base)
        ++m_base->m_connectionHolds;
}

ConnectionHold::~ConnectionHold()
{
    if (!m_base || --m_base->m_connectionHolds > 0 || !m_base->m_closeHeld)
        return;
    m_base->m_closeHeld = false;
    m_base->CloseConnection();
}

ConnectionKeptOpen::ConnectionKeptOpen(DB_Base_cls *base) : m_base(base)
{
    if (!m_base)
        return;
    m_closeHeldBefore = m_base->m_closeHeld;
    ++m_base->m_connectionHolds;
}

ConnectionKeptOpen::~ConnectionKeptOpen()
{
    if (!m_base)
        return;
    m_base->m_closeHeld = m_closeHeldBefore;
    if (--m_base->m_connectionHolds > 0 || !m_base->m_closeHeld)
        return;
    m_base->m_closeHeld = false;
    m_base->CloseConnection();
}

bool DB_Base_cls::CloseConnection()
{
    if (m_connectionHolds > 0) {
        m_closeHeld = true;
        return true;
    }
    // While a transaction runs on it the connection stays open: closing would take the transaction
    // back, which its owner commits or rolls back.
    if (DB_Connection_ADO && DB_Connection_ADO->State() != ado::adStateClosed && !DB_Connection_ADO->inTransaction())
        DB_Connection_ADO->Close();
    return true;
}

bool DB_Base_cls::DbHastTable(const QString & /*Pname*/)
{
    OpenConnection(QString());
    if (gSysExiting)
        return false;
    // Still closed (the user chose to stay after a connection error): no question can be asked.
    if (!DB_Connection_ADO || DB_Connection_ADO->State() != ado::adStateOpen)
        return false;
    const ado::RecordsetPtr rs =
        DB_Connection_ADO->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), QStringLiteral("TSysTables")});
    return rs->RecordCount() > 0;
}

void DB_Base_cls::ChangesTableName()
{
    OpenConnection(QString());
    try {
        if (!DB_Connection_ADO)
            throw TrappedError::objectNotSet();
        const ado::RecordsetPtr tables = DB_Connection_ADO->OpenSchema(ado::adSchemaTables);
        QStringList legacy;
        for (; !tables->Eof(); tables->MoveNext()) {
            const QString name = tables->Field(QStringLiteral("TABLE_NAME")).Value().toString();
            if (tables->Field(QStringLiteral("TABLE_TYPE")).Value().toString() == QLatin1String("TABLE")
                && name.startsWith(QLatin1String("Sys"))) // exactly "Sys": a lower-case "sys" stays
                legacy << name;
        }
        for (const QString &name : std::as_const(legacy))
            DB_Connection_ADO->Execute(QStringLiteral("ALTER TABLE [") + name + QStringLiteral("] RENAME TO [T") + name
                                       + QLatin1Char(']'));
        DB_Connection_ADO->Execute(
            QStringLiteral(" Update TSysTables Set TableName=( 'T' + TableName)  where  TableName like 'Sys%' "));
        DB_Connection_ADO->Execute(
            QStringLiteral(" Update TSysFields Set TableName=('T' + TableName)  where  TableName like 'Sys%' "));
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("Err Change Table Name"), 1);
    }
}

std::shared_ptr<TTables_cls> DB_Base_cls::ReadSysTable(qint32 mode)
{
    switch (mode) {
    case 1:
        return ReadSysDBXmlTables();
    case 2:
        return ReadCatalogTables();
    case 3:
        return ReadTablesConfig();
    default:
        return nullptr;
    }
}

std::shared_ptr<TTables_cls> DB_Base_cls::ReadSysDBXmlTables()
{
    Reader_Xml reader;
    return reader.Read_ByPath_TurnTables(definitionFilePath());
}

std::shared_ptr<TTables_cls> DB_Base_cls::ReadCatalogTables()
{
    OpenConnection(QString());
    if (!DB_Connection_ADO)
        throw TrappedError::objectNotSet();
    // A ledger's columns stand in the order they were made, which is the order of their rows.
    const ado::RecordsetPtr rs = DB_Connection_ADO->Execute(
        QStringLiteral(" Select TSysFields.*, TSysTables.TableViewname,TSysTables.SysTableType from TSysFields ")
        + QStringLiteral(" left join TSysTables on TSysTables.Tablename=TSysFields.Tablename Order by "
                         "TSysFields.Tablename,TSysFields.SysFieldID "));
    return TTables_cls::LetByRecordset(rs);
}

std::shared_ptr<TTables_cls> DB_Base_cls::ReadTablesConfig()
{
    try {
        if (!OpenConnection(QString()))
            return nullptr;
        auto result = std::make_shared<TTables_cls>();
        const ado::RecordsetPtr tables = DB_Connection_ADO->OpenSchema(ado::adSchemaTables);
        for (; !tables->Eof(); tables->MoveNext()) {
            const QString name = tables->Field(QStringLiteral("TABLE_NAME")).Value().toString();
            const QString type = tables->Field(QStringLiteral("TABLE_TYPE")).Value().toString().toUpper();
            const QString upper = name.toUpper();
            if (upper.startsWith(QLatin1String("SQLITE_")))
                continue; // the file engine's own tables
            if (!upper.startsWith(QLatin1String("TSYS")) && !upper.startsWith(QLatin1String("USE")))
                continue;
            qint32 kind;
            if (type == QLatin1String("TABLE"))
                kind = PublicFunction_Bas::GetTableKind(name, false);
            else if (type == QLatin1String("VIEW"))
                kind = PublicFunction_Bas::GetTableKind(name, true);
            else
                continue;
            auto table = std::make_shared<TTable_Cls>();
            table->TableName_str = name;
            table->TableType_int = kind;
            const ado::RecordsetPtr shape =
                DB_Connection_ADO->Execute(QStringLiteral("Select * from ") + name + QStringLiteral(" Where 1=2 "));
            table->SetTFieldsByField(shape->Fields());
            table->setTableCaption(name);
            result->AddItem(table);
        }
        return result;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" in [DB_Base_cls:ReadTablesConfig]"), 1);
        return nullptr;
    }
}

void DB_Base_cls::GetSysAndUserTables()
{
    const std::shared_ptr<TTables_cls> catalogue = ReadSysTable(2);
    if (!catalogue)
        return;
    for (const std::shared_ptr<TTable_Cls> &table : *catalogue) {
        std::shared_ptr<TTables_cls> &target =
            (table->TableType_int == 1 || table->TableType_int == 4) ? SysTables : UserTable;
        if (!target)
            target = std::make_shared<TTables_cls>();
        target->AddItem(table);
    }
    // A database without ledgers yet still has a user catalogue: the first ledger made is filed
    // there and can be opened and listed at once.
    if (!SysTables)
        SysTables = std::make_shared<TTables_cls>();
    if (!UserTable)
        UserTable = std::make_shared<TTables_cls>();
}

bool DB_Base_cls::CreatBaseTable(bool pCheckDB)
{
    try {
        if (pCheckDB) {
            const std::shared_ptr<TTables_cls> live = ReadSysTable(3);
            const std::shared_ptr<TTables_cls> defined = ReadSysTable(1);
            if (!live || !defined)
                return false;
            if (defined->Count() == 0)
                throw definitionFileError();
            if (!live->CompareTables(*defined))
                return false;
            live->SaveTables();
            return true;
        }
        // Every table of the definition file is to be created: as read it only carries the
        // "read from the definition file" state, which the schema engine would leave alone.
        const std::shared_ptr<TTables_cls> defined = ReadSysTable(1);
        if (!defined)
            return false;
        if (defined->Count() == 0)
            throw definitionFileError();
        // The catalogue tables come first and get their own catalogue rows last, once they exist:
        // every other table then writes its rows as it is created.
        for (const std::shared_ptr<TTable_Cls> &table : *defined) {
            const QString name = table->TableName_str.toUpper();
            const bool catalogueTable = name == QLatin1String("TSYSTABLES") || name == QLatin1String("TSYSFIELDS");
            if (catalogueTable && !DbTableExists(table->TableName_str)) {
                if (!DB_Edit || !DB_Edit->CreatTableBySysTable(table.get(), QString()))
                    return false;
                table->TableState_ = 12; // created, catalogue rows pending
            } else {
                table->TableState_ = catalogueTable ? 12 : 5;
            }
        }
        const bool saved = defined->SaveTables();
        // Catalogue rows still pending (state 12) are written now that every table is there.
        bool catalogued = true;
        for (const std::shared_ptr<TTable_Cls> &table : *defined) {
            if (table->TableState_ == 12)
                catalogued = table->SaveTableToSysTable(true) && catalogued;
        }
        return saved && catalogued;
    } catch (const TrappedError &e) {
        LogError(e,
                 QStringLiteral("in [db_base_cls:CreatBaseTable] pCheckDB=[")
                     + (pCheckDB ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(']'),
                 1);
        return false;
    }
}

bool DB_Base_cls::DbTableExists(const QString &name)
{
    OpenConnection(QString());
    if (!DB_Connection_ADO || DB_Connection_ADO->State() != ado::adStateOpen)
        return false;
    return DB_Connection_ADO->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), name})->RecordCount() > 0;
}

bool DB_Base_cls::InitSysTable_Field()
{
    const std::shared_ptr<TTables_cls> live = ReadSysTable(3);
    return live && live->SaveTableToSysTable();
}

bool DB_Base_cls::SetDBType(qint32 type)
{
    DB_ISType_ = type;
    if (type == 1)
        createSchemaEditor(true);
    else if (type == 2 || type == 3)
        createSchemaEditor(false);
    return true;
}

ado::ConnectionPtr OpenedProgramConnection()
{
    if (!gDBBase || !gDBBase->OpenConnection(QString()))
        return nullptr;
    const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
    return conn && conn->State() == ado::adStateOpen ? conn : nullptr;
}

bool OpenProgramConnection()
{
    if (!gDBBase || !gDBBase->OpenConnection(QString()))
        return false;
    gAdoConn = gDBBase->DB_Connection_ADO;
    return true;
}
