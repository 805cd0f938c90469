#pragma once

#include <QString>

struct SystemTable;

// The builders and upgraders of the system tables; the database object creates and keeps the one
// instance (DB_Base_cls::BuildTable). Each works through a table object of the system catalogue
// (gDBBase->SysTables) and its SaveFieldsToDB, which changes the database and the catalogue rows
// together. The tables and columns come from SystemTableList.
//
// Builders create their table when the system catalogue lacks it (only the catalogue is asked,
// names without regard to case) and answer true when it was there or has been created.
// Column-adding updates add their column set to a table of the catalogue when its first column is
// missing, and answer true when it was there or has been added; false when the table is not in the
// catalogue or saving failed. No operation shows anything: an error that escapes the table object
// is logged quietly and answers false.
class buildsysTable_Cls
{
public:
    bool Update_TSysUIMode();
    bool BuildTable_TSysVMField();
    bool Updata_UIMode();
    bool BuildTable_TSysUserSetting();
    // Also puts the log table into the system catalogue at once, so the user's log starts writing.
    bool BuildTable_TSysUserLog();
    // The log table's index by user and date, made when the table lacks it; true also when the
    // catalogue has no log table yet (its builder makes both).
    bool IndexTable_TSysUserLog();
    bool UpdateTable_UserFields();
    // The login's count of wrong passwords in a row and the time of the last one, on TSysUser.
    bool UpdateTable_UserLoginFails();
    bool BuildTable_Companys();
    bool BuildTable_ComDeps();
    bool BuildTable_DepStas();
    bool BuildTable_StaUsrs();
    bool BuildTable_StaRoles();
    bool BuildTable_DepartMents();
    bool BuildTable_Stations();
    bool BuildTable_RoleRights();
    bool BuildTable_UserRights();
    bool BuildTable_UserRoles();
    bool BuildTable_RolesBasic();
    bool BuildTable_HelpWord();
    bool UpdateTable_TSysFieldProList();
    bool BuidTable_SysFieldProList();
    bool Updata_TSysViewMenuTwo();
    bool Updata_TSysViewMenu();
    bool Updata_ElseMenu();
    bool BuidTable_SysSELRalation();
    bool Updata_SysTableRelation();
    bool BuildTable_ElseMenu();
    bool BuildTable_UIMode();
    bool BuildTable_UIDBSetting();
    bool UpdateTable_VDBSelect();
    bool BuildTable_VDBSelect();
    bool BuildTable_VFields();
    bool UpdateTable_TSysDBSelect();
    bool BuildTable_UserDBConfig();
    bool BuildTable_Orders();
    // TSysUser.UserFucPow made memo when it is text.
    bool ChangePowSize();
    bool BuildTable_Setting();
    bool BuildTable_Menu();
    // Creates TSysDBSelect and then copies the legacy definition rows into it (MoveAllSelTable).
    bool BuildTable_DBSelect();
    // Copies the rows of the legacy tables TSysSQL, TsysRemind and SysSumData into TSysDBSelect;
    // true when every copy ran. A legacy table the database lacks has nothing to copy.
    bool MoveAllSelTable();
    // Creates TSysTableRelation, or adds its RKey column; then moves the database's own foreign
    // keys into relation rows (TTables_cls::MoveEachTableRala).
    bool BuildTable_TableRala();
    bool BuildTable_SumTable();
    // Creates TSysInputData without asking the catalogue (its callers do); false when the table
    // already exists in the database.
    bool BuildTable_InputData();
    // Creates TSysFiles (no nullable flags, no owner names).
    bool UpdateTable_SysFile();
    // TSysUserUIConfig, the per-user interface settings: created (and entered into the system
    // catalogue) when the catalogue lacks it, otherwise its value column UIC_Value1 made memo.
    // True in every case: a table still missing is tried again by the next caller.
    bool UpdateTable_SysUserUIConfig();
    // TSysInputMsg.TAccount.
    bool UpdateTable_SysFields();
};
