#pragma once

// The program-wide objects of the start-up module. They live from start-up to exit; start-up
// (Main_bas) creates them, tests create and reset them through one fixture.

#include "platform/ado/Connection.h"

#include <QString>

#include <memory>

class DB_Base_cls;
class SQLAction_Cls;
class SQLAnalyse_cls;
class DB_Edit_Infa_Cls;
class CUser_cls;
class SysInfo_cls;
class reminds_cls;
class AnlySumData;
class Reports_cls;
class PowerS_Cls;
class VMFieldCol;
class VMFieldDriveCol_cls;

extern DB_Base_cls *gDBBase;          // the database object
extern SQLAction_Cls *gSQLAction;     // gDBBase->DB_Select
extern SQLAnalyse_cls *gSQLAnalyse;   // gDBBase->SelSQLAnalyse
extern std::shared_ptr<DB_Edit_Infa_Cls> gDBEdit; // the schema editor, set by the first connection-string build
extern ado::ConnectionPtr gAdoConn;   // gDBBase->DB_Connection_ADO after each successful open
extern CUser_cls *gCurrUser;          // the logged-in user; null until the login window prepares it
extern SysInfo_cls *SysInfo;          // system names, folders and the design information
extern reminds_cls *gReminds;         // every saved query, keyed "R" + number
extern AnlySumData *gAnlySumData;     // every statistic, keyed "Sum" + name
extern Reports_cls *gReports;         // every report definition, keyed "R" + number
extern PowerS_Cls *gPowerS;           // the function-permission entries; start-up fills it
extern std::shared_ptr<VMFieldCol> gVMFieldCol;                 // every virtual field; null until loaded
extern std::shared_ptr<VMFieldDriveCol_cls> gVMFieldDriveCol;   // the virtual fields by data source
extern QString gCountPlaceholder; // "[个数]": a reminder message's place for its record count (start-up sets it)

// Set by the login window once a user passed the password check; start-up goes on only then.
extern bool gLoginPassed;
// The next automatic command id (8000 at start-up): a command node given the id 0 takes it.
extern qint32 gCommandIdCounter;
// The reminder lines collected since start-up, each followed by CRLF; only ever appended to.
extern QString gRemindText;
// A text a modal window hands back to its opener (the new child record values dialog's setting);
// the opener empties it before showing the window and reads it after.
extern QString gSysParmValue;

// Set once when the program begins to unload every window at exit; never cleared. While set, the
// error logger does nothing and DbHastTable answers false.
extern bool gSysExiting;
// Set when the main window begins to unload; known database errors then show no window.
extern bool gMainClosing;
// The user's interface mode, read by the main window at load: 0 the classic start page, 1 the
// function tree, 2 the flow desktop.
extern qint32 gUIMode;
