#pragma once

#include "platform/ado/Recordset.h"

#include <QString>

// One user account, a row of TSysUser; the logged-in user (gCurrUser) is the object every rights
// question of the program goes to. Only the members the program uses so far.
class CUser_cls
{
public:
    // Edit state of the account: 1 read from the database, 5 new, 6 changed, 7 to delete.
    qint32 Stor = 0;
    QString uName;  // TSysUser.UserName, the account name
    QString uPDW;   // TSysUser.UserPwd, as stored
    QString FunPow; // TSysUser.UserFucPow, the function-permission text
    QString DBPow;  // TSysUser.UserDBPow
    qint32 LogTime = 0; // the login counter as held (TSysUser.LongTime)
    QString uExp;   // TSysUser.UserExp, the user's description
    QString Email;  // TSysUser.UserEmail
    QString uTel;   // TSysUser.UserTel

    // Fills the account from the current TSysUser row of the record set, without touching the
    // database: Null texts read as empty, LogTime is the stored counter plus 1, and the super
    // user's FunPow is 555 "F". False, and nothing changed, at EOF or BOF.
    bool LoadByReset(const ado::RecordsetPtr &pReset);

    // The super user: the name "ADMIN" in any letter case.
    bool IsSupMan() const;
};
