#pragma once

#include "base/SignedInUser.h"
#include "platform/ado/Recordset.h"

#include <QString>

#include <memory>

class UserUIConfigs_Cls;

// One user account, a row of TSysUser; the logged-in user (gCurrUser) is the object every rights
// question of the program goes to. Only the members the program uses so far.
class CUser_cls : public SignedInUser
{
public:
    CUser_cls();
    // Writes the settings store back when it was changed (the logged-in user's settings are saved
    // when the program releases it at exit).
    ~CUser_cls() override;
    CUser_cls(const CUser_cls &) = delete;
    CUser_cls &operator=(const CUser_cls &) = delete;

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

    // --- settings store --------------------------------------------------------------------
    // The text setting "PR" + tag + key; empty (and then added) when nothing is stored.
    QString GetPameStr(const QString &key, const QString &tag) override;
    void SetPameStr(const QString &key, const QString &tag, const QString &value) override;
    // The grid column width stored under "GW" + key; 10 when nothing is stored.
    qint32 GetUIGWidth(const QString &key) override;
    void SetUIGWidth(const QString &key, qint32 width) override;
    // The store, made and read (the signed-in user's rows) on first use.
    UserUIConfigs_Cls &UIConfigs();

    // --- what the layers below the user model ask ------------------------------------------
    QString signedInName() const override { return uName; }
    QString signedInDescription() const override { return uExp; }

private:
    std::unique_ptr<UserUIConfigs_Cls> m_uiConfigs;
};
