#include "shell/Main_bas.h"

#include "controls/QvToolTip.h"
#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "base/UpData_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/Msg_Txt_Cls.h"
#include "db/PublicConst_Bas.h"
#include "db/ReportDataSource.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "forms/UIGrids_Cls.h"
#include "query/RemindsLookup.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/PowerS_Cls.h"
#include "rights/RowLimits.h"
#include "script/Commands_cls.h"
#include "shell/ContextBars.h"
#include "shell/ShellMessageHandler.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/frmLogin.h"
#include "services/MailServer.h"
#include "stats/AnlySumData.h"
#include "platform/spread/SheetPrinterTarget.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SharedPictures.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace Main_bas {

namespace {
QPointer<QWidget> g_loginWindow;
std::unique_ptr<DB_Base_cls> g_database;
std::unique_ptr<SysInfo_cls> g_sysInfo;
std::unique_ptr<Msg_Txt_Cls> g_msgTxt;
std::unique_ptr<reminds_cls> g_reminds;
std::unique_ptr<AnlySumData> g_anlySumData;
std::unique_ptr<Reports_cls> g_reports;
std::unique_ptr<PowerS_Cls> g_powerS;
std::unique_ptr<ShellMessageHandler> g_messageHandler;
QPointer<QvToolTip> g_balloon; // the program's one message balloon, made on first use

// The grids' print settings keep their shared entries in the logged-in user's settings store.
class CurrentUserSharedSettings : public PublicFunction_Bas::AllUserConfigStore
{
public:
    QString GetAllUserConfig(const QString &key, const QString &tag) override
    {
        return gCurrUser ? gCurrUser->GetAllUserConfig(key, tag) : QString();
    }
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value) override
    {
        return gCurrUser && gCurrUser->SetAllUserConfig(key, tag, value);
    }
};
CurrentUserSharedSettings g_sharedSettings;
} // namespace

bool OpenConnection()
{
    return OpenProgramConnection();
}

void ShowToolTipMessage(const QString &text, qint32 kind, const QString &title)
{
    if (!g_balloon)
        g_balloon = new QvToolTip(); // lives to the end of the program, as the main window's control does
    g_balloon->setTitleText(title.isEmpty() && SysInfo ? SysInfo->sSysName : title);
    g_balloon->setIcon(kind >= 0 && kind <= 3 ? QvFormControl::IconMode(kind) : QvFormControl::IconMode::Information);
    g_balloon->setTipText(text);
    g_balloon->ShowTip();
}

void SetToolTip(QvToolTip *balloon)
{
    if (balloon)
        g_balloon = balloon;
}

QvToolTip *ToolTip()
{
    return g_balloon;
}

QString OrganisationName()
{
    QString name;
    if (gSQLAction)
        name = PublicFunction_Bas::NzValue(
                   gSQLAction->SQLBakValue(QStringLiteral("Select UComply from TSysUserInfo"), false, true), QString())
                   .toString();
    if (name.isEmpty() && SysInfo)
        name = SysInfo->sSysName;
    return name;
}

UpData_Cls &GetUpData()
{
    return ProgramUpData();
}

void UnloadAllForms()
{
    gSysExiting = true;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
}

QWidget *loginWindow()
{
    return g_loginWindow;
}

void setLoginWindow(QWidget *window)
{
    g_loginWindow = window;
}

void CreateGlobals()
{
    g_messageHandler = std::make_unique<ShellMessageHandler>();
    MessageHandler::install(g_messageHandler.get());
    SetCurrentSignedInUserReader([]() -> SignedInUser * { return gCurrUser; });
    PublicFunction_Bas::SetAllUserConfigStore(&g_sharedSettings);
    SetCurrLogWriter([](const QString &text, qint32 logType) {
        if (gCurrUser)
            gCurrUser->WriteCurrLog(text, logType);
    });
    // Reports read their queries over the program's connection.
    PublicFunction_Bas::InstallReportDataSource();
    // Whatever reads a ledger's rows reads only those the signed-in user may see.
    RowLimits::Install();
    // A print that no printer can take asks for its PDF file through the program's save dialog.
    spread::setPdfFileAsker(CommonDialogs::choosePdfFile);
    // The message table comes first: the field-type names need it, and it needs nothing.
    g_msgTxt = std::make_unique<Msg_Txt_Cls>();
    gMsgTxt = g_msgTxt.get();
    PublicConst_Bas::InitConst(); // start-up asks again for the reason when the names are missing
    g_sysInfo = std::make_unique<SysInfo_cls>();
    g_sysInfo->SysDesigninfo = std::make_shared<SysDesigninfo_cls>();
    SysInfo = g_sysInfo.get();
    g_database = std::make_unique<DB_Base_cls>();
    gDBBase = g_database.get();
    gSQLAction = gDBBase->DB_Select.get();
    gSQLAnalyse = gDBBase->SelSQLAnalyse.get();
    gDBEdit = gDBBase->DB_Edit; // still empty: the first connection-string build creates it
    // The function lists start empty; start-up fills them from the database.
    g_reminds = std::make_unique<reminds_cls>();
    gReminds = g_reminds.get();
    SetSavedQueryLookup(RemindsLookup());
    g_anlySumData = std::make_unique<AnlySumData>();
    gAnlySumData = g_anlySumData.get();
    g_reports = std::make_unique<Reports_cls>();
    gReports = g_reports.get();
    g_powerS = std::make_unique<PowerS_Cls>();
    gPowerS = g_powerS.get();
}

void LoadSharedPictures()
{
    // Each is drawn on its first call and kept.
    gPicDelete();
    gPicInfo();
    gPicWarning();
    gPicError();
    gPicAdd();
    gPicFlag();
    gPicView();
    gPicRemind();
    gPicDetail();
    gPicFind();
    gPicPicture();
    gPicEdit();
    gPicInput();
    gPicFormula();
    gFileCellPicture();
    PlaceholderPicture();
}

void ReleaseGlobals()
{
    // The logged-in user's changed settings go back while the database is still there.
    if (gCurrUser)
        gCurrUser->SaveUIConfigs();
    frmLogin::ReleaseCurrUser();
    RowLimits::Uninstall();
    gMailServer.reset();
    gMenus.reset();
    gCommandPositions.reset(); // the windows' buttons, read from this run's database
    gUIGrids.reset();          // the designed forms, read from this run's database
    gFunctionPopupBar.clear();
    gColumnPopupBar.clear();
    gDesignPopupBar.clear();
    gPowerS = nullptr;
    g_powerS.reset();
    gVMFieldCol.reset();
    gVMFieldDriveCol.reset();
    SetSavedQueryLookup({});
    gReports = nullptr;
    g_reports.reset();
    gAnlySumData = nullptr;
    g_anlySumData.reset();
    gReminds = nullptr;
    g_reminds.reset();
    if (gAdoConn && gAdoConn->State() == ado::adStateOpen)
        gAdoConn->Close();
    gAdoConn.reset();
    gDBEdit.reset();
    gSQLAction = nullptr;
    gSQLAnalyse = nullptr;
    gDBBase = nullptr;
    g_database.reset();
    SysInfo = nullptr;
    g_sysInfo.reset();
    PublicConst_Bas::ReleaseConst();
    gMsgTxt = nullptr;
    g_msgTxt.reset();
    gSysExiting = false;
    gMainClosing = false;
    gUIMode = 0;
    ReleasePopupNotices();
    MessageHandler::install(nullptr);
    g_messageHandler.reset();
    SetCurrentSignedInUserReader(nullptr);
    SetCurrLogWriter(nullptr);
    report::setDataSource(nullptr);
    PublicFunction_Bas::SetAllUserConfigStore(nullptr);
}

} // namespace Main_bas
