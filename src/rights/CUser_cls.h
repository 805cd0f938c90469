#pragma once

#include "base/SignedInUser.h"
#include "common/KeyedCollection.h"
#include "platform/ado/Recordset.h"
#include "rights/Rights_Cls.h"
#include "rights/Role_Cls.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class DbWhereStrs;
class UserSetting_Cls;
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
    // updates it without password and counter, 7 deletes it and, in the same transaction, the rows
    // kept under its name: own and refused rights, role links, row filters, reading settings and staff
    // rows, not the log (true when its row went); any other Stor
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

    // --- rights: loading ----------------------------------------------------------------------
    // Each holder is null until a question loads it, and a load replaces it as a whole.
    std::shared_ptr<Rights_Cls> CU_UserRights;       // own rights (source 3)
    std::shared_ptr<Rights_Cls> CU_UserRefuseRights; // refused rights (source 4)
    std::shared_ptr<KeyedCollection<Role_Cls>> CU_UserRoles; // by RoleKey

    // Replaces the own and refused rights by the user's rows of TSysUserRights, and forgets the
    // edits not yet stored. A failure is logged and keeps what was read until then.
    void GetSelfRight();
    // Replaces the roles by those linked to the user directly (TSysUserRoles), each with its
    // rights and its name from TSysRolesBasic. The rights windows call it on the user they edit.
    void GetRoles();
    // The keys of the posts the user holds (TSysOrStaUsrs), each once, in row order, keyed by
    // themselves; null when the user stands under no post.
    std::shared_ptr<KeyedCollection<QString>> GetStationByUname();
    // Adds the roles of the post, with their rights, to CU_UserRoles; a role already held is kept
    // as it is. A failure is logged and keeps the roles added until then.
    void GetStationRoles(const QString &postKey);
    // GetStationRoles for every post of the user; nothing changes for a user without a post.
    void GetAllStationRoles();
    // The roles the rights questions go by: adds those linked to the user directly (TSysUserRoles,
    // whose role row exists) and those of the user's posts, each role once; a role already held is
    // kept as it is, and without any role the holder stays as it was. A failure is logged.
    void GetAllUserRoles();

    // --- rights: questions --------------------------------------------------------------------
    // Levels are numbers (1 view, 2 modify, 4 delete, 8 add, 16 operate), combined by maximum and
    // subtraction. Keys are compared exactly.

    // The permission value at the index of FunPow (0 outside 1 to 9999).
    qint16 PowValue(qint16 index) const;
    // 9 for the super user, else GetUserLevelByKey; 0 when it cannot be worked out.
    qint16 GetTablePow(const QString &table);
    // The same for a saved query: a numeric id asks "Sel" + id, any other text itself.
    qint16 GetSELPow(const QString &id);
    // True for the super user, else HasUserRight(key, 1).
    bool HasControlPowByKey(const QString &key) override;
    // True for the super user and outside 1 to 999; else the permission test of FunPow.
    bool HasPow(qint16 index) const;
    // What the own (refused) rights hold: 0 nothing, 1 control rights, 2 data rights, 3 both.
    // They load nothing.
    qint32 GetSelfRightCU() const;
    qint32 GetRefuseRightCU() const;
    // The keys of the own, refused or roles' control or data rights, each once, keyed by
    // themselves; null when there is none. They load nothing.
    std::shared_ptr<KeyedCollection<QString>> GetSelfDataRightListCU() const;
    std::shared_ptr<KeyedCollection<QString>> GetRefuseDataRightListCU() const;
    std::shared_ptr<KeyedCollection<QString>> GetSelfControlRightListCU() const;
    std::shared_ptr<KeyedCollection<QString>> GetRefuseControlRightListCU() const;
    std::shared_ptr<KeyedCollection<QString>> GetRoleControlRightListCU() const;
    std::shared_ptr<KeyedCollection<QString>> GetRoleDataRightListCU() const;
    // Whether the user holds a right of class 1 (control) or 2 (data) on the key: a refused
    // control right outweighs everything, an own right grants whatever its level, else a role of
    // the user (linked directly or through a post) that grants it.
    bool HasUserRight(const QString &key, qint32 rightClass);
    // The level one source gives a control right: 3 own, 4 refused, 5 the loaded roles.
    qint32 GetUserControlLevel(const QString &key, qint32 source);
    // The greater of the own level and the best role level on the key, less the refused level, and
    // not below 0. The super user gets what the tables give.
    qint32 GetUserLevelByKey(const QString &key) override;
    // Whether a loaded role has the key; loads nothing.
    bool HasUserRole(const QString &roleKey) const;
    // The names of the user's roles joined by "\" (the user's roles loaded first when none is).
    QString GetRoleStr();

    // --- rights: entry tests and holder lists ---------------------------------------------------
    // Every account (only its name set), keyed by name; the super user only with IsAddSupMan; null
    // when the table has no row.
    static std::shared_ptr<KeyedCollection<CUser_cls>> GetAllUsrs(bool IsAddSupMan);
    // The users other than the super user who hold the control right (HasKeybyRKey); null when
    // nobody does.
    static std::shared_ptr<KeyedCollection<CUser_cls>> GetUsrListByKey(const QString &rKey);
    // An own (refused) control right of the key with a level above 0, or a data right of the key.
    bool HasSelfCTRight(const QString &rKey);
    bool HasSelfDARight(const QString &rKey);
    bool HasRefuseCTRight(const QString &rKey);
    bool HasRefuseDARight(const QString &rKey);
    // Whether the user holds the control right: no refused entry, and an own level above 0 or a
    // role of the user (linked directly or through a post) that grants it.
    bool HasKeybyRKey(const QString &rKey);

    // --- rights: hidden fields and row conditions -----------------------------------------------
    // Whether the user may see the field of the table: a refusal hides it; an own or role data right
    // of the table that does not hide it shows it; without such a grant it is hidden.
    bool HasUserFieldRight(const QString &table, const QString &field);
    // The hidden-field list (kind 1) or row condition (kind 2) that a source gives the key: 3 own,
    // 4 refused, 5 the roles (conditions nest as ((x) or (y)) or (z)). Loads nothing.
    QString GetUserDataSQL(const QString &key, qint32 source, qint16 kind);
    // The items of the select list ("*": every field of the table) whose field the user may see.
    QString GetFieldSqlTex(const QString &table, const QString &list);
    // The fields the own and role rights hide, without the refused ones, as a qualified list.
    QString GetDataSqlTex(const QString &table);
    // The select list ("*": every field of the table) less the fields the user's rights hide; the
    // removed items are shown in a notice. After an error, the empty text.
    QString SetFieldSqlTex(const QString &table, const QString &list);
    // The fields of the table that SetFieldSqlTex cuts for the user's grants, as qualified items
    // ("<table>.[<field>]"), told to nobody. A failure passes to the caller.
    QSet<QString> HiddenFieldItems(const QString &table);
    // Whether his grants hide the field of the table from him (never from the super user); rights
    // that cannot be read hide it, so that nothing is offered rather than everything.
    bool HidesField(const QString &table, const QString &field);
    // The row conditions of the loaded roles' data rights of the key, in role order, empty ones
    // left out. Loads nothing.
    QStringList GetRoleConditions(const QString &key) const;
    // The row condition the user's grants give the key: the own (source 3) and the roles' (source 5)
    // conditions joined as "(own) or (roles)", or the one that is not empty. Loads nothing.
    QString GrantedRowCondition(const QString &key);

    // --- rights: granting, refusing and storing ---------------------------------------------------
    // The rights windows edit a user's rights in memory first and store them per key afterwards.
    // Keys are compared exactly. In the add operations an empty text leaves its field as it is.

    // Adds or changes an own (refused) control right in memory. KeepSelfLevel (KeepRefuseLevel)
    // keeps a held right's level and gives a new one level 0. The rights set is made when absent.
    // The own variant logs its own failure ("Add User Self'Control Right to RAM") and then changes
    // nothing; the refused one passes it to the caller.
    void AddSelfRightByControlKey(const QString &rKey, qint32 ControlLevel, const QString &RightNamet = QString());
    void AddRefuseRightByControlKey(const QString &rKey, qint32 ControlLevel, const QString &RightNamet = QString());
    // Adds or changes an own (refused) data right in memory. The rights set must exist: without it,
    // as after any failure, the error is logged and nothing changes.
    void AddSelfRightByDataKey(const QString &rKey, const QString &DataSQLTxt = QString(),
                               const QString &DataSQLWhere = QString(), const QString &RightNamet = QString(),
                               const QString &mTableKey = QString());
    void AddRefuseRightByDataKey(const QString &rKey, const QString &DataSQLTxt = QString(),
                                 const QString &DataSQLWhere = QString(), const QString &RightNamet = QString());
    // Empties the row condition of the data right of the key held in the source's set (3 own, 4
    // refused), in memory; nothing when the set holds no such right.
    void ClearDataRightCondition(const QString &rKey, qint32 RightTypeSelf);
    // Drops the refused control right of the key from memory (DelDBByUCTRightKey drops its row).
    void DelRefuseRightByControlKey(const QString &rKey);
    // Gives the user the role (its rights read), or renames a held one unless the name is empty.
    // The roles list must exist.
    void AddRightByRoleKey(const QString &rKey, const QString &RoleName);
    // Stores, for every key of the ","-list, a control row of the source (3 own, 4 refused) with the
    // level and name of the template right pSelKey of that set (level 0 and no name without one):
    // all rows in one transaction; the records in memory take the template's values once it is
    // committed. A failure leaves rows and memory as they were and goes to the caller.
    void sSaveToDBByUCTRightKey(const QString &rKey, qint32 RightTypeSelf, const QString &pSelKey);
    // Deletes the stored control row of the key and source, when there is one; memory stays.
    void DelDBByUCTRightKey(const QString &rKey, qint32 RightTypeSelf);
    // Stores the data right of the key held in the source's set (hidden fields and condition; the
    // level column is left as it is); true when written. A right the set lacks raises error 5.
    bool sSaveToDBByUDARightKey(const QString &rKey, qint32 RightTypeSelf);
    // Stores the user's link to the held role of the key.
    void sSaveToDBByUDARoleKey(const QString &rKey);
    // Replaces the user's stored role links by the roles held, in their order, in one transaction.
    void sSaveToDBAllRole();

    // --- row filters and reading settings ---------------------------------------------------------
    // The user's row filters (TSysDBConfig), keyed by table, read at their first use through this
    // property. A read that failed leaves the list empty with Failed set, and the filters unread:
    // they are read again at the next use, and meanwhile the user must be shown no rows.
    std::shared_ptr<DbWhereStrs> tDBWheres();
    // Keeps nothing: the filters are the stored ones.
    void setTDBWheres(const std::shared_ptr<DbWhereStrs> &list);
    // Replaces the held filters by the user's stored ones, oldest row first; a row without a table
    // is skipped, and of two rows of one table the first is kept. Items carry TableN, TWhereStr and
    // tState 1. Always false.
    bool ReadDBWheres();
    // Writes the held filters marked 5 (insert), 6 (update) and 7 (delete, then dropped from the
    // list) for the user (this user when empty) in one transaction, then reads the filters again.
    // A failure is logged and answers false, with the rows and the held filters as they were.
    bool WriteDBWheres(const QString &userName = QString());
    // The user's reading setting of the data window: the first row (lowest USet_XH) of the user and
    // key, or, without a row, the user's name and the key with both numbers 0 (nothing is written).
    // After a failed query every field is empty or 0. Closes the program's connection.
    UserSetting_Cls GetUserSetting(const QString &dataKey);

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
    // Loads the own and refused rights for a question. While edits not yet stored are held, a
    // holder already loaded is kept as it is (the edits survive) and only a missing one is read.
    void loadRightsForQuestion();
    // Adds the roles linked to the user directly, with their rights, that are not held yet; with
    // existingRolesOnly a link whose role row is gone is skipped. A failed query raises an error.
    void addLinkedRoles(bool existingRolesOnly);
    // Edits of rights in memory not yet stored, as "source/class/key".
    static QString editKey(qint32 source, qint32 rightClass, const QString &key);
    void noteRightEdited(qint32 source, qint32 rightClass, const QString &key);
    void noteRightStored(qint32 source, qint32 rightClass, const QString &key);
    QSet<QString> m_unsavedRights;
    std::shared_ptr<DbWhereStrs> m_dbWheres;
    bool m_dbWheresRead = false; // read through tDBWheres, and the read succeeded
    // The qualified list of every field of the table ("<table>.[<field>]"), less the columns whose
    // names end in "XH"; empty when the table cannot be read.
    QString GetTableFieldList(const QString &table);

    // True when another account has this name in any letter case or the same rights key (UserKey);
    // the window that saves tells the user.
    bool nameTaken() const;

    std::unique_ptr<UserUIConfigs_Cls> m_uiConfigs;
};
