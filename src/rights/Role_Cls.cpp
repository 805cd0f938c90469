/*
 * Moves roles and their rights between the database and memory, and answers questions about them.
 * The readers turn rows of TSysRoleRights into the two collections of CRRights; the questions look
 * keys up there, some after loading first. The Add and Clear methods change memory alone, and a
 * save method has to follow for the change to be stored. The saves, and the deletion of a role,
 * run in a transaction on the program's connection and close that connection after the commit.
 */
#include "rights/Role_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/TransactionGuard.h"
#include "rights/RightsRows_p.h"
#include "rights/RoleRightsRead_p.h"
#include "rights/UserKey.h"

#include <QMultiHash>
#include <QSet>
#include <QStringList>

namespace {
// Both values stand in the stored RR_RightsTypeData column and are also what callers of
// HasRoleRight pass as RightType, so changing one would cut off the rows already stored.
constexpr qint16 kControlClass = 1;
constexpr qint16 kDataClass = 2;
} // namespace

namespace {

// One row of TSysRoleRights into the rights: class 1 a control right, class 2 a data right, others
// dropped. A Null class, or a second row of one key and class, raises.
void addRoleRightRow(const ado::RecordsetPtr &rs, Rights_Cls &rights)
{
    // Each call makes its own object. When two roles of a list receive the same row, a later level
    // change in one must not show in the other.
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = rights::rows::text(rs, QStringLiteral("RR_RightsKey"));
    right->RRightSQLTxt = rights::rows::text(rs, QStringLiteral("RR_RightsSQLTxt"));
    right->RRightSQLWhere = rights::rows::text(rs, QStringLiteral("RR_RightsSQLWhere"));
    right->setRRightLevel(rights::rows::level(rs, QStringLiteral("RR_RightsLevel")));
    right->RRightName = rights::rows::text(rs, QStringLiteral("RR_RightsName"));
    // Converted before either Add, so a Null class raises while both collections are still as the
    // row found them.
    right->RRightType = vb::CInt(rs->Field(QStringLiteral("RR_RightsTypeData")).Value());
    if (right->RRightType == kControlClass)
        rights.RControlRight->Add(right, right->RRightKey);
    else if (right->RRightType == kDataClass)
        rights.RDataRight->Add(right, right->RRightKey);
}

void logRoleRightsFailure(const TrappedError &e)
{
    PublicFunction_Bas::LogError(e, QStringLiteral(" in GetRoleRights"), 1);
}

} // namespace

void Role_Cls::GetRoleRights()
{
    try {
        const QString sql = QStringLiteral("Select * from  TSysRoleRights where RR_RoleKey=")
                            + PublicFunction_Bas::SqlTextLiteral(crKey);
        const ado::RecordsetPtr rs = rights::rows::open(sql);
        // The new holder is set once the query has opened, so a failed query keeps the old rights.
        // From here on a failure leaves the rows read before it.
        CRRights = std::make_shared<Rights_Cls>();
        // A failing row ends the reading.
        for (; !rs->Eof(); rs->MoveNext())
            addRoleRightRow(rs, *CRRights);
    } catch (const TrappedError &e) {
        logRoleRightsFailure(e);
    }
}

// Reads the whole table once and hands each row to the roles that own it, where calling
// GetRoleRights in a loop would cost one query per role.
void rights::ReadRightsOfRoles(const QList<Role_Cls *> &roles)
{
    if (roles.isEmpty())
        return;
    // The key column compares without regard to case, as the one role's read does.
    QMultiHash<QString, Role_Cls *> byKey;
    // A multi-hash, because several roles of the list may share a lower-case key: "RoleA" and
    // "rolea" both sit under "rolea", and each gets the row.
    for (Role_Cls *role : roles)
        byKey.insert(role->crKey.toLower(), role);
    try {
        const ado::RecordsetPtr rs = rights::rows::open(QStringLiteral("Select * from TSysRoleRights"));
        // Done for all roles after the query has opened: a role without rows ends with an empty
        // holder instead of its former rights, and a failed query changes none of them.
        for (Role_Cls *role : roles)
            role->CRRights = std::make_shared<Rights_Cls>();
        QSet<Role_Cls *> ended;
        for (; !rs->Eof(); rs->MoveNext()) {
            // The owner's key is read outside the inner try, so a failure here, or in moving to
            // the next row, ends the reading for all the roles.
            const auto owners = byKey.equal_range(rights::rows::text(rs, QStringLiteral("RR_RoleKey")).toLower());
            for (auto owner = owners.first; owner != owners.second; ++owner) {
                Role_Cls *role = owner.value();
                if (ended.contains(role))
                    continue;
                try {
                    addRoleRightRow(rs, *role->CRRights);
                } catch (const TrappedError &e) {
                    // As on its own: a failing row ends that role's reading, the others go on.
                    logRoleRightsFailure(e);
                    // With rows A1, B1, A2 (failing), A3, B2, role A keeps A1 alone while role B
                    // gets B1 and B2.
                    ended.insert(role);
                }
            }
        }
    } catch (const TrappedError &e) {
        logRoleRightsFailure(e);
    }
}

void Role_Cls::loadWhenNoControlRights()
{
    // An empty control collection counts as not loaded, even when data rights are held. The reload
    // replaces the whole holder, so both collections then show what is stored.
    if (!CRRights || CRRights->HasNoControlRights())
        GetRoleRights();
}

bool Role_Cls::HasRoleCTRight(const QString &rKey)
{
    try {
        loadWhenNoControlRights();
        // A failed load was already logged in GetRoleRights and raises nothing here; the answer
        // then comes from whatever rights are left, and is false when there are none.
        return CRRights && CRRights->GrantingControlRight(rKey) != nullptr;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("判读角色是否拥有指定的功能权限"), 1);
        return false;
    }
}

qint32 Role_Cls::GetRoleControlLevel(const QString &RightKey)
{
    try {
        loadWhenNoControlRights();
        const auto right = CRRights ? Rights_Cls::FindRight(CRRights->RControlRight.get(), RightKey) : nullptr;
        // The level is given as held, so a right held at level 0 and no right at all look the same
        // to the caller.
        return right ? right->RRightLevel() : 0;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Get Role's ControlLevel"), 1);
        return 0;
    }
}

namespace {

// The program's connection, opened when it is closed; raises when it cannot be opened.
ado::ConnectionPtr roleConnection()
{
    if (const ado::ConnectionPtr conn = OpenedProgramConnection())
        return conn;
    throw TrappedError::objectNotSet();
}

// Replaces the role's row of the key and class by one new row of the right.
void storeRightRow(const ado::ConnectionPtr &conn, const QString &roleKey, const RightVar_Cls &right, qint16 rightClass)
{
    // Deleting first makes the save the same for a new and an already stored right. It needs the
    // caller's transaction: without one, a failing insert would lose the old row.
    conn->ExecuteBound(QStringLiteral("Delete from TSysRoleRights where RR_RightsKey=?1 and RR_RoleKey=?2 and "
                                      "RR_RightsTypeData=?3"),
                       {right.RRightKey, roleKey, rightClass});
    const ado::RecordsetPtr row = ado::Recordset::create();
    // The condition 1=2 matches no row, which opens an empty record set with the table's columns,
    // ready for AddNew.
    row->Open(QStringLiteral("Select * from TSysRoleRights where 1=2"), conn, ado::adOpenStatic,
              ado::adLockBatchOptimistic);
    row->AddNew();
    row->Field(QStringLiteral("RR_RightsKey")).setValue(right.RRightKey);
    row->Field(QStringLiteral("RR_RightsName")).setValue(right.RRightName);
    row->Field(QStringLiteral("RR_RightsTypeData")).setValue(rightClass);
    row->Field(QStringLiteral("RR_RoleKey")).setValue(roleKey);
    // Each class fills its own columns: a control row leaves both SQL columns unset, a data row
    // the level. RRightMainTable goes into no column.
    if (rightClass == kControlClass) {
        row->Field(QStringLiteral("RR_RightsLevel")).setValue(right.RRightLevel());
    } else {
        row->Field(QStringLiteral("RR_RightsSQLTxt")).setValue(right.RRightSQLTxt);
        row->Field(QStringLiteral("RR_RightsSQLWhere")).setValue(right.RRightSQLWhere);
    }
    // Under batch locking the new row stays in the record set until this call sends it to the
    // table.
    row->UpdateBatch();
}

void addKeys(const Rights_Cls::RightList *rights, std::shared_ptr<Role_Cls::KeyList> &list)
{
    // Leaves before the list is made, so a null list stays null when there are no rights, and
    // callers must expect that.
    if (!rights || rights->Count() == 0)
        return;
    if (!list)
        list = std::make_shared<Role_Cls::KeyList>();
    for (const auto &right : *rights) {
        if (!right->RRightKey.isEmpty())
            list->Add(std::make_shared<QString>(right->RRightKey), right->RRightKey);
    }
}

} // namespace

void Role_Cls::GetDataRightsList(std::shared_ptr<KeyList> &ReturnCol) const
{
    addKeys(CRRights ? CRRights->RDataRight.get() : nullptr, ReturnCol);
}

void Role_Cls::GetControlRightsList(std::shared_ptr<KeyList> &ReturnCol) const
{
    addKeys(CRRights ? CRRights->RControlRight.get() : nullptr, ReturnCol);
}

bool Role_Cls::HasRoleRight(const QString &RightKey, qint16 RightType) const
{
    if (!CRRights)
        return false;
    if (RightType == kControlClass)
        return CRRights->GrantingControlRight(RightKey) != nullptr;
    // Holding the data right is enough, whatever its level, since data rows are stored without
    // one.
    if (RightType == kDataClass)
        return CRRights->HasDataRight(RightKey);
    return false;
}

bool Role_Cls::HasRoleFieldRight(const QString &ftableKey, const QString &fFieldKey)
{
    // Loads when CRRights is null. An empty holder, such as a new role starts with, counts as
    // loaded and is used as it is.
    if (!CRRights)
        GetRoleRights();
    if (!CRRights || !CRRights->RDataRight)
        return false;
    for (const auto &right : *CRRights->RDataRight) {
        // The text of a data right lists the fields to hide, so a field found there answers false.
        // The first right of the ledger decides; no right of the ledger also ends in false.
        if (right->RRightKey == ftableKey)
            return !HiddenListHas(right->RRightSQLTxt, fFieldKey);
    }
    return false;
}

bool Role_Cls::HasRoleDARight(const QString &rKey)
{
    if (!CRRights)
        GetRoleRights();
    return CRRights && CRRights->HasDataRight(rKey);
}

void Role_Cls::AddRoleRightByControlKey(const QString &rKey, qint32 ControlLevel, const QString &RightNamet)
{
    // Either Keep level means "no level given". A right held at level 2 stays at 2, while a new
    // right starts at 0 and so grants nothing until a real level is set. CRRights must not be null
    // here.
    const bool keep = ControlLevel == RightVar_Cls::KeepRefuseLevel || ControlLevel == RightVar_Cls::KeepSelfLevel;
    if (const auto held = Rights_Cls::FindRight(CRRights->RControlRight.get(), rKey)) {
        if (!keep)
            held->setRRightLevel(ControlLevel);
        if (!RightNamet.isEmpty())
            held->RRightName = RightNamet;
        return;
    }
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightType = kControlClass;
    right->RRightKey = rKey;
    right->setRRightLevel(keep ? 0 : ControlLevel);
    right->RRightName = RightNamet;
    try {
        CRRights->RControlRight->Add(right, rKey);
    } catch (const TrappedError &) {
        // A key held in another letter case: the role holds nothing new.
    }
}

void Role_Cls::AddRoleRightByDataKey(const QString &rKey, const QString &DataSQLTxt, const QString &DataSQLWhere,
                                     const QString &RightNamet, const QString &mTableKey)
{
    // An empty argument means "not given", so this method cannot blank a held value;
    // ClearRoleDataCondition does that for the row condition.
    if (const auto held = Rights_Cls::FindRight(CRRights->RDataRight.get(), rKey)) {
        if (!DataSQLTxt.isEmpty())
            held->RRightSQLTxt = DataSQLTxt;
        if (!DataSQLWhere.isEmpty())
            held->RRightSQLWhere = DataSQLWhere;
        if (!RightNamet.isEmpty())
            held->RRightName = RightNamet;
        if (!mTableKey.isEmpty())
            held->RRightMainTable = mTableKey;
        return;
    }
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = rKey;
    right->RRightSQLTxt = DataSQLTxt;
    right->RRightSQLWhere = DataSQLWhere;
    right->RRightName = RightNamet;
    right->RRightMainTable = mTableKey;
    right->RRightType = kDataClass;
    // A key already held in another letter case makes Add raise, and here the error reaches the
    // caller, unlike in AddRoleRightByControlKey.
    CRRights->RDataRight->Add(right, rKey);
}

void Role_Cls::ClearRoleDataCondition(const QString &rKey)
{
    if (const auto held = CRRights ? Rights_Cls::FindRight(CRRights->RDataRight.get(), rKey) : nullptr)
        held->RRightSQLWhere.clear();
}

bool Role_Cls::sSaveToDBByCTRightKey(const QString &rKey, const QString &pSelKey)
{
    try {
        // The right under pSelKey is the pattern for the whole list: with rKey "A,B" and pSelKey
        // "A" at level 2, both A and B are stored at level 2. It is looked up before the
        // connection is asked for, so a missing one costs no database work.
        const auto model = Rights_Cls::FindRight(CRRights->RControlRight.get(), pSelKey);
        if (!model)
            throw TrappedError::invalidCall();
        // The parts are taken untrimmed: "A, B" gives the keys "A" and " B".
        const QStringList keys = rKey.split(QLatin1Char(','));
        const ado::ConnectionPtr conn = roleConnection();
        {
            // Every key's row, or none: memory follows only once all are stored.
            ado::TransactionGuard transaction(*conn);
            for (const QString &key : keys) {
                // Works on a copy, so giving it another key leaves the held pattern right as it
                // is.
                RightVar_Cls right = *model;
                right.RRightKey = key;
                storeRightRow(conn, crKey, right, kControlClass);
            }
            transaction.commit();
        }
        for (const QString &key : keys) {
            auto held = Rights_Cls::FindRight(CRRights->RControlRight.get(), key);
            if (!held) {
                held = std::make_shared<RightVar_Cls>();
                held->RRightKey = key;
                CRRights->RControlRight->Add(held, key);
            }
            // When the list names pSelKey itself, held and model are the same object and these
            // assignments change nothing.
            held->setRRightLevel(model->RRightLevel());
            held->RRightName = model->RRightName;
            held->RRightType = model->RRightType;
            held->rRightTypeSelf = model->rRightTypeSelf;
        }
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in sSaveToDBByCTRightKey"), 1);
        return false;
    }
}

void Role_Cls::sSaveToDBByDARightKey(const QString &rKey)
{
    const auto right = Rights_Cls::FindRight(CRRights->RDataRight.get(), rKey);
    // Checked before the connection is asked for, so the error leaves the stored rows untouched.
    if (!right)
        throw TrappedError::invalidCall();
    const ado::ConnectionPtr conn = roleConnection();
    ado::TransactionGuard transaction(*conn);
    storeRightRow(conn, crKey, *right, kDataClass);
    transaction.commit();
    gDBBase->CloseConnection();
}

void Role_Cls::sSaveToDB()
{
    const ado::ConnectionPtr conn = roleConnection();
    ado::TransactionGuard transaction(*conn);
    qint64 changed = 0;
    // The count of changed rows tells whether the role is already stored: 0 leads to the insert,
    // anything else ends the work. The bound values follow each statement's own ?1 and ?2, name
    // first here and key first in the insert.
    conn->ExecuteBound(QStringLiteral("Update TSysRolesBasic set RB_RoleName=?1 where RB_RoleKey=?2"), {CRName, crKey},
                       &changed);
    if (changed == 0)
        conn->ExecuteBound(QStringLiteral("Insert Into TSysRolesBasic (RB_RoleKey, RB_RoleName) Values (?1, ?2)"),
                           {crKey, CRName});
    transaction.commit();
    gDBBase->CloseConnection();
}

QString Role_Cls::GetRoleDataSQL(const QString &RightKey, qint16 TxtOrWhere) const
{
    const auto right = CRRights ? Rights_Cls::FindRight(CRRights->RDataRight.get(), RightKey) : nullptr;
    if (!right)
        return QString();
    // A selector other than 1 or 2 gives the empty text, the same answer as for a right that is
    // not held.
    return TxtOrWhere == 1 ? right->RRightSQLTxt : TxtOrWhere == 2 ? right->RRightSQLWhere : QString();
}

void Role_Cls::ReMoveCTRightByKey(const QString &rKey)
{
    // One statement without a class condition, so it needs no transaction to remove both rows. If
    // it raises, the rights in memory stay.
    roleConnection()->ExecuteBound(QStringLiteral("Delete from TSysRoleRights where RR_RoleKey=?1 and RR_RightsKey=?2"),
                                   {crKey, rKey});
    // Both rows of the key are gone, so both rights leave memory.
    for (const auto &rights : {CRRights->RControlRight, CRRights->RDataRight}) {
        // Exists and Item ignore letter case, so the last test is what makes the match exact: for
        // rKey "abc", a right held as "ABC" stays in memory.
        if (rights && rights->Exists(rKey) && rights->Item(rKey)->RRightKey == rKey)
            rights->Remove(rKey);
    }
}

bool Role_Cls::DelRoleByKey(const QString &rKey)
{
    try {
        const ado::ConnectionPtr conn = roleConnection();
        ado::TransactionGuard transaction(*conn);
        qint64 deleted = 0;
        conn->ExecuteBound(QStringLiteral("Delete from TSysRolesBasic where RB_RoleKey=?1"), {rKey}, &deleted);
        // An unknown key takes the same way out as a database error: nothing is committed, the
        // message is shown and the answer is false.
        if (deleted == 0)
            throw TrappedError::invalidCall();
        // A role made again under the same key starts without the old rights and links.
        const struct
        {
            const char *table;
            const char *column;
        } owned[] = {{"TSysRoleRights", "RR_RoleKey"}, {"TSysUserRoles", "UR_RoleKey"}, {"TSysOrStaRoles", "SR_RoleKey"}};
        for (const auto &o : owned) {
            // A table the database does not have is skipped, so its absence does not stop the
            // deletion.
            if (gDBBase->DbTableExists(QLatin1String(o.table)))
                conn->ExecuteBound(QStringLiteral("Delete from %1 where %2=?1").arg(QLatin1String(o.table), QLatin1String(o.column)),
                                   {rKey});
        }
        transaction.commit();
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Error:Kill1! Del Role False"), 0, QString());
        return false;
    }
}

std::shared_ptr<Role_Cls::RoleList> Role_Cls::GetRoleLIst()
{
    try {
        const ado::RecordsetPtr rs =
            gSQLAction ? gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysRolesBasic"), true) : nullptr;
        // Eof and Bof both true is how a record set shows that it has no rows at all.
        if (!rs || (rs->Eof() && rs->Bof()))
            return nullptr;
        auto roles = std::make_shared<RoleList>();
        for (; !rs->Eof(); rs->MoveNext()) {
            auto role = std::make_shared<Role_Cls>();
            role->crKey = rights::rows::text(rs, QStringLiteral("RB_RoleKey"));
            role->CRName = rights::rows::text(rs, QStringLiteral("RB_RoleName"));
            // A second role of the same key makes Add raise, and the answer is then null, not the
            // roles gathered so far.
            roles->Add(role, role->crKey);
        }
        if (gDBBase)
            gDBBase->CloseConnection();
        return roles;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Get All RoleList From DB"), 1);
        return nullptr;
    }
}

std::shared_ptr<Role_Cls::RoleList> Role_Cls::GetRoleLIstbyRKey(const QString &rKey)
{
    const auto all = GetRoleLIst();
    if (!all)
        return nullptr;
    QList<Role_Cls *> roles;
    // The plain pointers stay valid because the list in all owns the roles until this method
    // returns.
    for (const auto &role : *all)
        roles << role.get();
    // Loads all the rights in one query; asking HasRoleCTRight of each role would cost a query for
    // each. If the read fails, the roles keep their empty holders and the answer is null, as when
    // no role grants the right.
    rights::ReadRightsOfRoles(roles);
    auto holding = std::make_shared<RoleList>();
    for (const auto &role : *all) {
        if (role->CRRights && role->CRRights->GrantingControlRight(rKey))
            holding->Add(role, role->crKey);
    }
    return holding->Count() > 0 ? holding : nullptr;
}
