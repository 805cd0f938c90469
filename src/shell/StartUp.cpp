// The start-up sequence: one instance, the core objects and the design information, the first
// database of a new program folder, the login, the catalogues and the schema, the global lists, the
// base rights, the main window and the log entry of the login.

#include "shell/Main_bas.h"
#include "shell/StartUp.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/PublicConst_Bas.h"
#include "platform/ado/Connection.h"
#include "platform/runtime/InstanceGuard.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/frmLogin.h"
#include "stats/AnlySumData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace Main_bas {

namespace {

// Held for the life of the process: a second start finds it held. The system lets it go when the
// process ends, however it ends.
std::unique_ptr<platform::InstanceGuard> g_instanceGuard;
QString g_instanceLockPath;

QString instanceLockPath()
{
    if (!g_instanceLockPath.isEmpty())
        return g_instanceLockPath;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/korvane.lock");
}

// False only when another copy of the program runs. A lock that cannot be made at all (a folder
// that cannot be written) is no sign of another copy: the program starts without it.
bool takeInstanceLock()
{
    if (g_instanceGuard)
        return true;
    auto guard = std::make_unique<platform::InstanceGuard>(instanceLockPath());
    switch (guard->take()) {
    case platform::InstanceGuard::Outcome::Taken:
        g_instanceGuard = std::move(guard);
        return true;
    case platform::InstanceGuard::Outcome::HeldElsewhere:
        return false;
    case platform::InstanceGuard::Outcome::Unavailable:
        qWarning("Korvane: the single-copy lock %s cannot be used (%s); starting without it",
                 qUtf8Printable(guard->path()), qUtf8Printable(guard->problem()));
        return true;
    }
    return true;
}

// The first start of a program folder without its database file: the file, then what a new
// database needs. A failure removes the file again; a file that was there is never touched.
bool createFirstDatabase(const QString &path)
{
    try {
        ado::CreateDatabaseFile(path);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("无法建立数据库文件：") + QDir::toNativeSeparators(path)
                                        + QStringLiteral("\r\n") + e.Description,
                                    16);
        return false;
    }
    QString problem;
    if (PrepareDatabase(&problem))
        return true;
    QFile::remove(path);
    PublicFunction_Bas::ShowMsg(QStringLiteral("无法建立数据库文件：") + QDir::toNativeSeparators(path)
                                    + QStringLiteral("\r\n") + problem,
                                16);
    return false;
}

// A server database is prepared outside the program, once, by the command that builds its system
// tables and the account admin; the program never builds them there. Without them every table
// start-up reads would fail with the engine's own words, one box after another.
const QString kServerNotPrepared =
    QStringLiteral("服务器数据库还没有准备好：其中没有本系统的系统表。\r\n"
                   "请先运行命令 bash scripts/prepare-workstation.sh 准备服务器数据库和本工作站，然后再启动系统。");

// Whether the open server database holds the system tables (or those of an old database under
// their former names, which reading the design information renames).
bool serverDatabasePrepared()
{
    try {
        if (gDBBase->DbHastTable(QStringLiteral("TSysTables")) || gSysExiting)
            return true;
        const ado::RecordsetPtr former = gDBBase->DB_Connection_ADO->OpenSchema(
            ado::adSchemaTables, {QVariant(), QVariant(), QStringLiteral("SysTables")});
        return former->RecordCount() > 0;
    } catch (const TrappedError &) {
        // The question itself failed: reading the design information reports the fault.
        return true;
    }
}

} // namespace

bool PrepareDatabase(QString *problem)
{
    try {
        if (!gDBBase->OpenConnection() || !gDBBase->CreatBaseTable(false))
            throw TrappedError::runtime(5, QStringLiteral("The system tables could not be created"));
        gDBBase->GetSysAndUserTables();
        UpgradeSystemTables();
        // The super user; nobody is signed in yet, so no log row is written.
        CUser_cls admin;
        admin.uName = QStringLiteral("admin");
        admin.uExp = QStringLiteral("管理员");
        admin.uPDW = CUser_cls::InitialPassword();
        admin.Stor = 5;
        if (!admin.Save())
            throw TrappedError::runtime(5, QStringLiteral("The account admin could not be created"));
        gDBBase->CloseConnection();
        // Start-up loads the catalogues again after the login, from the tables just made.
        gDBBase->SysTables.reset();
        gDBBase->UserTable.reset();
        return true;
    } catch (const TrappedError &e) {
        if (problem)
            *problem = e.Description;
    }
    if (gDBBase->DB_Connection_ADO && gDBBase->DB_Connection_ADO->State() == ado::adStateOpen)
        gDBBase->DB_Connection_ADO->Close();
    return false;
}

void SetInstanceLockPath(const QString &path)
{
    g_instanceLockPath = path;
}

void ReleaseInstanceLock()
{
    g_instanceGuard.reset();
}

bool InitCoreObjects()
{
    gCommandIdCounter = 8000;
    if (!gDBBase)
        CreateGlobals();
    // Without the message table's field-type names nothing can be shown right: one message naming
    // the file, then the end.
    QString failure;
    if (!PublicConst_Bas::InitConst(&failure)) {
        PublicFunction_Bas::ShowMsg(failure, 16);
        return false;
    }
    SysInfo->sComputerName = PublicFunction_Bas::GetComputerName();

    const QString file = ado::FileDatabasePath(gDBBase->ConnectionText());
    if (!file.isEmpty() && !QFileInfo::exists(file) && !createFirstDatabase(file))
        return false;
    // A connection that cannot be opened ends start-up after its one question, whatever the
    // answer: without it there is nothing to log in to.
    if (!OpenConnection())
        return false;
    if (file.isEmpty() && !serverDatabasePrepared()) {
        PublicFunction_Bas::ShowMsg(kServerNotPrepared, 16);
        return false;
    }
    return SysInfo->SysDesigninfo->ReadDBInfo();
}

void SetCountPlaceholder()
{
    gCountPlaceholder = QStringLiteral("[个数]");
}

bool LoadSavedQueries()
{
    try {
        if (gReminds)
            gReminds->GetActionSQL();
    } catch (const TrappedError &) {
        // The list stays as far as it was read.
    }
    return true;
}

void LoadStatistics()
{
    try {
        if (gAnlySumData)
            gAnlySumData->ReadList();
    } catch (const TrappedError &) {
    }
}

bool LoadReports()
{
    try {
        if (gReports)
            gReports->ReadRepordList();
    } catch (const TrappedError &) {
    }
    return true;
}

bool Main()
{
    if (!takeInstanceLock()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("系统已在运行。"), 64, QStringLiteral("托尔瓦论坛"));
        return false;
    }
    if (!InitCoreObjects()) {
        UnloadAllForms();
        return false;
    }

    {
        frmLogin login;
        login.INitForm();
        login.exec();
        if (!gLoginPassed) {
            UnloadAllForms();
            return false;
        }
    }

    LoadSharedPictures();
    SetCountPlaceholder();
    gDBBase->GetSysAndUserTables();
    UpgradeSystemTables();
    LoadSavedQueries();
    LoadStatistics();
    LoadReports();
    BuildBaseRights();
    ShowMainWindow();
    CreateSystemRunVars();
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("通过用户验证，登陆系统。"), 4);
    return true;
}

} // namespace Main_bas
