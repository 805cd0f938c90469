#pragma once

#include "base/SignedInUser.h"
#include "common/KeyedCollection.h"
#include "platform/ado/Recordset.h"
#include "rights/Rights_Cls.h"
#include "rights/Role_Cls.h"

#include <QString>

#include <memory>

class UserUIConfigs_Cls;

// One user account, a row of TSysUser; the logged-in user (gCurrUser) is the object every rights
// question of the program goes to. Only the members the program uses so far.
class CUser_cls : public SignedInUser
{
public:
    CUser_cls();
    ~CUser_cls() override;
    // Writes the settings store back when it was changed; the program calls it for the logged-in
    // user as it releases the program-wide objects at exit. True when rows were written.
    bool SaveUIConfigs();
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

    // --- the account row ---------------------------------------------------------------------
    // Fills the account from the named TSysUser row (the super user's FunPow is 255 "F"; LogTime the
    // stored counter plus 1, nothing written); false, with the account unchanged, when no row has
    // the name.
    bool ReadByName(const QString &name);
    // By Stor: 5 inserts the row (UserFucPow 100 "1", LongTime 0, the password as its hash; refused
    // when another account has the name in any letter case or the same UserKey), 6
    // updates it without password and counter, 7 deletes it (true when a row went); any other Stor
    // writes nothing and answers false. A failure is shown and answers false.
    bool Save();
    // Stores the new password as its hash (a text already in hash form as it is) and keeps it in
    // uPDW; false, with uPDW unchanged, when the write failed or no account has the name.
    bool ChangPDW(const QString &newPassword);
    // True when the password is the account's. A password an older version stored as it was typed
    // is compared the old way (without regard to case) and, on a match, replaced at once by the hash
    // of the password as typed.
    bool checkUp_PDW(const QString &password);
    // True while the account has the initial password (the login window then shows a hint).
    bool HasInitialPassword() const;
    // The password new and reset accounts get: setting Users/InitialPassword, "415263" by default.
    static QString InitialPassword();
    // Counts a login: LongTime + 1 in the database, LogTime then holding the stored count.
    void WriteLong();
    // The built-in designer account "A_Designer", in any letter case.
    bool IsDesignerMan() const;
    // Creates the designer account (description "系统设计", the initial password) when no row has
    // its name; true when it exists or was created.
    bool CheckAddDesigner();
    // Every TSysUser row, ordered by name; null when the query failed.
    static ado::RecordsetPtr GetUserList();
    // Appends an entry to TSysUserLog, signed with the logged-in user's name and description
    // (whichever account it is called on), the workstation name, the time and the name of the
    // UserLogType. Writes nothing, and tells nothing, while the system catalogue lacks the table.
    void WriteCurrLog(const QString &text, qint32 logType);

    // Stores the value (0 to 9) at the index of FunPow in the grouped form; FunPow only, nothing is
    // written.
    void SetFunpow(qint32 index, qint16 value);
    // Writes FunPow (replaced first by a non-empty text) to the user's TSysUser row. When the write
    // fails, the column is made memo if it is still text, and the answer is false: the caller then
    // writes again.
    bool WriteFunPow(const QString &newText);

    // The super user: the name "ADMIN" in any letter case.
    bool IsSupMan() const override;

    // --- rights ------------------------------------------------------------------------------
    // Each holder is null until a question loads it, and a load replaces it as a whole.
    std::shared_ptr<Rights_Cls> CU_UserRights;       // own rights (source 3)
    std::shared_ptr<Rights_Cls> CU_UserRefuseRights; // refused rights (source 4)
    std::shared_ptr<KeyedCollection<Role_Cls>> CU_UserRoles; // by RoleKey

    // Replaces the own and refused rights by the user's rows of TSysUserRights. A failure is
    // logged and keeps what was read until then.
    void GetSelfRight();
    // The keys of the posts the user holds (TSysOrStaUsrs), each once, in row order, keyed by
    // themselves; null when the user stands under no post.
    std::shared_ptr<KeyedCollection<QString>> GetStationByUname();
    // Adds the roles of the post, with their rights, to CU_UserRoles; a role already held is kept
    // as it is. A failure is logged and keeps the roles added until then.
    void GetStationRoles(const QString &postKey);
    // GetStationRoles for every post of the user; nothing changes for a user without a post.
    void GetAllStationRoles();
    // An own (refused) control right of the key, compared exactly, with a level above 0. The own
    // rights are read when none is held; the refused rights only when they are not loaded.
    bool HasSelfCTRight(const QString &rKey);
    bool HasRefuseCTRight(const QString &rKey);
    // The greater of the own level and the best role level on the key, less the refused level, and
    // not below 0. Reads the rights while the user holds no own control right, and the post roles
    // while the user holds no role.
    qint32 GetUserLevelByKey(const QString &key) override;
    // True for the super user. Otherwise a refused control right of the key, whatever its level,
    // answers false; an own one, whatever its level, true; else whether a role of the user's posts
    // grants it with a level above 0. Reads the rights while the refused ones are not loaded, and
    // the post roles while no role is loaded.
    bool HasControlPowByKey(const QString &key) override;

    // --- settings store --------------------------------------------------------------------
    // The setting shared by all users under "ALL" + tag + key.
    QString GetAllUserConfig(const QString &key, const QString &tag);
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value);
    // The text setting "PR" + tag + key; empty (and then added) when nothing is stored.
    QString GetPameStr(const QString &key, const QString &tag) override;
    void SetPameStr(const QString &key, const QString &tag, const QString &value) override;
    // The default related table of the ledger, the setting "RL" + table name.
    void SetRaleTable(const QString &mainTable, const QString &value) override;
    QString GetRaleTable(const QString &mainTable) override;
    // The table text of the store, "TB" + key.
    QString GetDBSQL(const QString &key);
    // The grid column width stored under "GW" + key; 10 when nothing is stored.
    qint32 GetUIGWidth(const QString &key) override;
    void SetUIGWidth(const QString &key, qint32 width) override;
    // The store, made and read (the signed-in user's rows) on first use.
    UserUIConfigs_Cls &UIConfigs();

    // --- what the layers below the user model ask ------------------------------------------
    QString signedInName() const override { return uName; }
    QString signedInDescription() const override { return uExp; }

private:
    // True when another account has this name in any letter case or the same rights key (UserKey);
    // the window that saves tells the user.
    bool nameTaken() const;

    std::unique_ptr<UserUIConfigs_Cls> m_uiConfigs;
};
