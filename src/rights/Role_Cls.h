#pragma once

#include "common/KeyedCollection.h"
#include "rights/Rights_Cls.h"

#include <QString>

#include <memory>

// One role: its row of TSysRolesBasic and the rights it grants (TSysRoleRights). Role rights carry
// no source. Keys are compared exactly.
class Role_Cls
{
public:
    using RoleList = KeyedCollection<Role_Cls>;
    using KeyList = KeyedCollection<QString>;

    QString CRName; // RB_RoleName, the role's name
    QString crKey;  // RB_RoleKey, "Role" followed by the name the role was created with
    std::shared_ptr<Rights_Cls> CRRights = std::make_shared<Rights_Cls>(); // empty until loaded

    // Replaces CRRights by the role's rows of TSysRoleRights: class 1 rows as control rights,
    // class 2 rows as data rights, others dropped. A failure (a database error, a Null class, a
    // second row of one key and class) is logged and keeps the rights read until then.
    void GetRoleRights();
    // Whether the role grants a control right of the key (exact) with a level above 0. The rights
    // are read first when the role holds no control right, so such a role reads them at every call.
    bool HasRoleCTRight(const QString &rKey);
    // The level of the role's control right of the key (exact), 0 when none; loads as HasRoleCTRight.
    qint32 GetRoleControlLevel(const QString &RightKey);

    // The keys of the role's data (control) rights added to the list, made when null.
    void GetDataRightsList(std::shared_ptr<KeyList> &ReturnCol) const;
    void GetControlRightsList(std::shared_ptr<KeyList> &ReturnCol) const;
    // From memory: class 1 a control right of the key with a level above 0, class 2 a data right.
    bool HasRoleRight(const QString &RightKey, qint16 RightType) const;
    // Whether the role may see the column of the ledger: it holds a data right of the ledger whose
    // hidden-field list does not name the column (a whole item). Loads when no rights are held.
    bool HasRoleFieldRight(const QString &ftableKey, const QString &fFieldKey);
    // A data right of the key; loads when no rights are held.
    bool HasRoleDARight(const QString &rKey);
    // Adds or changes a control right in memory; KeepRefuseLevel keeps a held right's level, an
    // empty name its name.
    void AddRoleRightByControlKey(const QString &rKey, qint32 ControlLevel = RightVar_Cls::KeepRefuseLevel,
                                  const QString &RightNamet = QString());
    // Adds or changes a data right in memory; an empty text leaves a held value as it is.
    void AddRoleRightByDataKey(const QString &rKey, const QString &DataSQLTxt = QString(),
                               const QString &DataSQLWhere = QString(), const QString &RightNamet = QString(),
                               const QString &mTableKey = QString());
    // Empties the row condition of the data right held under the key, in memory; nothing when the
    // role holds no such right.
    void ClearRoleDataCondition(const QString &rKey);
    // Stores, for every key of the ","-list, a control right with the level and name of the right
    // held under pSelKey: one row per key, in one transaction; memory follows once it is stored.
    // A failure (no right under pSelKey included) is shown, stores nothing and answers false.
    bool sSaveToDBByCTRightKey(const QString &rKey, const QString &pSelKey);
    // Stores the data right held under the key as its one class-2 row (the level column stays
    // empty). No held data right raises error 5 to the caller.
    void sSaveToDBByDARightKey(const QString &rKey);
    // Stores the role row (name and key).
    void sSaveToDB();
    // From memory: the hidden-field list (1) or the row condition (2) of the data right of the key.
    QString GetRoleDataSQL(const QString &RightKey, qint16 TxtOrWhere = 1) const;
    // Deletes the rows of the key (control and data) and drops both rights of the key from memory.
    void ReMoveCTRightByKey(const QString &rKey);
    // Deletes the role: its row, its rights and its links to users and posts, in one transaction.
    // False after the message "Error:Kill1! Del Role False" when no role has the key or it failed.
    static bool DelRoleByKey(const QString &rKey);
    // Every role (rights not loaded), keyed by its key; null when there is none or the read failed.
    static std::shared_ptr<RoleList> GetRoleLIst();
    // The roles that grant a control right of the key with a level above 0; null when none does.
    static std::shared_ptr<RoleList> GetRoleLIstbyRKey(const QString &rKey);

private:
    void loadWhenNoControlRights();
};
