#pragma once

// The builders and upgraders of the system tables; the database object creates and keeps the one
// instance (DB_Base_cls::BuildTable). Each works through a table object of the system catalogue
// and its SaveFieldsToDB, which changes the database and the catalogue rows together.
class buildsysTable_Cls
{
public:
    // TSysUserUIConfig, the per-user interface settings: created (and entered into the system
    // catalogue) when the catalogue lacks it, otherwise its value column UIC_Value1 made memo.
    // True in every case: a table still missing is tried again by the next caller.
    bool UpdateTable_SysUserUIConfig();
};
