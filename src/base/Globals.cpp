/*
 * Defines the storage behind the extern declarations; the raw pointers start null and the shared
 * pointers empty, so code that runs before start-up has filled them must not dereference them.
 */
#include "base/Globals.h"

DB_Base_cls *gDBBase = nullptr;
SQLAction_Cls *gSQLAction = nullptr;
SQLAnalyse_cls *gSQLAnalyse = nullptr;
std::shared_ptr<DB_Edit_Infa_Cls> gDBEdit;
ado::ConnectionPtr gAdoConn;
CUser_cls *gCurrUser = nullptr;
SysInfo_cls *SysInfo = nullptr;
reminds_cls *gReminds = nullptr;
PowerS_Cls *gPowerS = nullptr;
AnlySumData *gAnlySumData = nullptr;
Reports_cls *gReports = nullptr;
std::shared_ptr<VMFieldCol> gVMFieldCol;
std::shared_ptr<VMFieldDriveCol_cls> gVMFieldDriveCol;
QString gCountPlaceholder = QStringLiteral("[个数]");
bool gSysExiting = false;
QString gSysParmValue;
bool gMainClosing = false;
qint32 gUIMode = 0;

bool gLoginPassed = false;
qint32 gCommandIdCounter = 8000;
QString gRemindText;
