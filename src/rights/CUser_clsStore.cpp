// The write side of a user's rights: own and refused rights edited in memory, then stored per key in
// TSysUserRights; the user's roles and their links in TSysUserRoles.

#include "rights/CUser_cls.h"

#include "base/Messages.h"
#include "ledger/CatalogueRows_p.h"
#include "rights/UserKey.h"

#include <QHash>
#include <QStringList>

namespace {

// Control and data rights share one table, where URs_RightsTypeData tells them apart; in memory
// each class has its own list in the rights set, RControlRight or RDataRight.
constexpr qint16 kControlClass = RightVar_Cls::ClassControl;
constexpr qint16 kDataClass = RightVar_Cls::ClassData;
// The source both picks the rights set in memory (rightsOfSource) and fills URs_RightsTypeSelf, so
// the same value must be used for the edit and for the save.
constexpr qint32 kOwnSource = RightVar_Cls::SourceOwn;
constexpr qint32 kRefusedSource = RightVar_Cls::SourceRefuse;

// What names one stored right: a user keeps at most one row of a key, source and class.
struct RightRowId
{
    QString owner; // UserKey of the user
    QString key;
    qint32 source;
    qint16 rightClass;
};

// One column to write and its value. The name is spliced into the SQL text, so it comes from
// literals in this code; the value is bound as a parameter.
struct ColumnValue
{
    QLatin1String column;
    QVariant value;
};

// URs_XH of the first stored row of the right; null when there is none.
QVariant firstRightRow(const ado::ConnectionPtr &conn, const RightRowId &id)
{
    // The order makes the choice repeatable: should several rows match, the lowest URs_XH wins, so
    // an update and a later delete reach the same row.
    const ado::RecordsetPtr rs = conn->ExecuteBound(
        QStringLiteral("select URs_XH from TSysUserRights where URs_RightsKey=?1 and URs_UserName=?2 and "
                       "URs_RightsTypeSelf=?3 and URs_RightsTypeData=?4 order by URs_XH"),
        {id.key, id.owner, id.source, id.rightClass});
    return rs->Eof() ? QVariant() : rs->Field(0).Value();
}

// Writes the right's values to its first stored row, or to a new row when it has none.
void storeRightRow(const ado::ConnectionPtr &conn, const RightRowId &id, const QList<ColumnValue> &more)
{
    // The identifying columns are written along with the rest, so one column list serves both the
    // insert and the update.
    QList<ColumnValue> columns{{QLatin1String("URs_UserName"), id.owner},
                               {QLatin1String("URs_RightsKey"), id.key},
                               {QLatin1String("URs_RightsTypeSelf"), id.source},
                               {QLatin1String("URs_RightsTypeData"), id.rightClass}};
    columns += more;
    QStringList names;
    QStringList places;
    QVariantList values;
    // The value is appended before its placeholder is built, so the size is already the 1-based
    // parameter number: the four identifying columns take ?1 to ?4, a name and level after them ?5
    // and ?6.
    for (const ColumnValue &c : columns) {
        values << c.value;
        names << c.column;
        places << QStringLiteral("?%1").arg(values.size());
    }
    const QVariant row = firstRightRow(conn, id);
    if (row.isNull()) {
        conn->ExecuteBound(QStringLiteral("insert into TSysUserRights (%1) values (%2)")
                               .arg(names.join(QLatin1String(", ")), places.join(QLatin1String(", "))),
                           values);
        return;
    }
    // The update reuses the numbered placeholders as they stand. The row number must be appended
    // last and before the size is read: with six columns it becomes value seven and the condition
    // reads URs_XH=?7.
    QStringList assignments;
    for (qsizetype i = 0; i < names.size(); ++i)
        assignments << names.at(i) + QLatin1Char('=') + places.at(i);
    values << row;
    conn->ExecuteBound(QStringLiteral("update TSysUserRights set %1 where URs_XH=?%2")
                           .arg(assignments.join(QLatin1String(", ")))
                           .arg(values.size()),
                       values);
}

using RightList = Rights_Cls::RightList;

// The list of the set, made when absent.
RightList &listOf(std::shared_ptr<RightList> &list)
{
    // The pointer is taken by reference, so a list made here stays in the set and later calls find
    // it.
    if (!list)
        list = std::make_shared<RightList>();
    return *list;
}

// Adds or changes a control right of the set (made when absent) in memory; `keepLevel` keeps a held
// right's level and gives a new one level 0.
void addControlRight(std::shared_ptr<Rights_Cls> &rights, const QString &rKey, qint32 level, qint32 keepLevel,
                     const QString &name)
{
    if (!rights)
        rights = std::make_shared<Rights_Cls>();
    RightList &list = listOf(rights->RControlRight);
    // A held right is changed in place. With level 2 held, passing keepLevel leaves 2 while
    // passing 5 makes it 5; an empty name means "not given" and leaves the old name.
    if (const auto held = Rights_Cls::FindRight(&list, rKey)) {
        if (level != keepLevel)
            held->setRRightLevel(level);
        if (!name.isEmpty())
            held->RRightName = name;
        return;
    }
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = rKey;
    // keepLevel is only a signal and must not end up as a stored level, so a new right gets 0 in
    // its place.
    right->setRRightLevel(level == keepLevel ? 0 : level);
    right->RRightName = name;
    list.Add(right, rKey);
}

// An empty value counts as "not given", so a field can't be blanked this way;
// ClearDataRightCondition is there to empty the condition.
void replaceUnlessEmpty(QString &field, const QString &value)
{
    if (!value.isEmpty())
        field = value;
}

// Adds or changes a data right of the set in memory; the set must exist.
void addDataRight(const std::shared_ptr<Rights_Cls> &rights, const QString &rKey, const QString &sqlTxt,
                  const QString &sqlWhere, const QString &name, const QString &mainTable)
{
    // Unlike addControlRight, this makes no set: a missing one is an error for the caller to
    // handle.
    if (!rights)
        throw TrappedError::objectNotSet();
    RightList &list = listOf(rights->RDataRight);
    if (const auto held = Rights_Cls::FindRight(&list, rKey)) {
        // Each field is judged alone: a call with only sqlWhere filled replaces the condition and
        // keeps the SQL text, name and main table. A new right below takes all values as given,
        // empty ones included.
        replaceUnlessEmpty(held->RRightSQLTxt, sqlTxt);
        replaceUnlessEmpty(held->RRightSQLWhere, sqlWhere);
        replaceUnlessEmpty(held->RRightName, name);
        replaceUnlessEmpty(held->RRightMainTable, mainTable);
        return;
    }
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = rKey;
    right->RRightSQLTxt = sqlTxt;
    right->RRightSQLWhere = sqlWhere;
    right->RRightName = name;
    right->RRightMainTable = mainTable;
    list.Add(right, rKey);
}

// The role of the key (exact) among the roles; the roles list must exist.
std::shared_ptr<Role_Cls> heldRole(const KeyedCollection<Role_Cls> *roles, const QString &rKey)
{
    if (!roles)
        throw TrappedError::objectNotSet();
    // Walks the roles and compares with QString equality, which heeds letter case: "admin" does
    // not find "Admin".
    for (const auto &role : *roles) {
        if (role->crKey == rKey)
            return role;
    }
    return nullptr;
}

// The user's rights set of a source (3 own, 4 refused); null for any other source.
std::shared_ptr<Rights_Cls> *rightsOfSource(CUser_cls &user, qint32 source)
{
    // Returns the address of the member, so callers can tell an unknown source (null) from a set
    // not made yet (address of an empty pointer). Both levels need a test before use.
    return source == kOwnSource ? &user.CU_UserRights : source == kRefusedSource ? &user.CU_UserRefuseRights : nullptr;
}

// The rights set a save of the source writes from; it must exist.
Rights_Cls &savedRights(CUser_cls &user, qint32 source)
{
    // An unknown source such as 5 gives invalidCall, a known source without a set gives
    // objectNotSet; past both tests the reference is valid.
    const std::shared_ptr<Rights_Cls> *rights = rightsOfSource(user, source);
    if (!rights)
        throw TrappedError::invalidCall();
    if (!*rights)
        throw TrappedError::objectNotSet();
    return **rights;
}

} // namespace

// A TrappedError is logged and not passed on, so the caller gets no sign of failure. The edit is
// noted after the change, hence a change that threw is not noted.
void CUser_cls::AddSelfRightByControlKey(const QString &rKey, qint32 ControlLevel, const QString &RightNamet)
{
    try {
        addControlRight(CU_UserRights, rKey, ControlLevel, RightVar_Cls::KeepSelfLevel, RightNamet);
        noteRightEdited(kOwnSource, kControlClass, rKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Add User Self'Control Right to RAM"), 1);
    }
}

// Here the level is kept by passing KeepRefuseLevel, not KeepSelfLevel, and a TrappedError goes on
// to the caller.
void CUser_cls::AddRefuseRightByControlKey(const QString &rKey, qint32 ControlLevel, const QString &RightNamet)
{
    addControlRight(CU_UserRefuseRights, rKey, ControlLevel, RightVar_Cls::KeepRefuseLevel, RightNamet);
    noteRightEdited(kRefusedSource, kControlClass, rKey);
}

// The own rights set must exist beforehand; without it the error from addDataRight ends in the log
// and nothing is changed or noted.
void CUser_cls::AddSelfRightByDataKey(const QString &rKey, const QString &DataSQLTxt, const QString &DataSQLWhere,
                                      const QString &RightNamet, const QString &mTableKey)
{
    try {
        addDataRight(CU_UserRights, rKey, DataSQLTxt, DataSQLWhere, RightNamet, mTableKey);
        noteRightEdited(kOwnSource, kDataClass, rKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Add User Self'Data Right to RAM"), 1);
    }
}

void CUser_cls::AddRefuseRightByDataKey(const QString &rKey, const QString &DataSQLTxt, const QString &DataSQLWhere,
                                        const QString &RightNamet)
{
    try {
        // The empty main table leaves that of a held right alone and gives a new right none.
        addDataRight(CU_UserRefuseRights, rKey, DataSQLTxt, DataSQLWhere, RightNamet, QString());
        noteRightEdited(kRefusedSource, kDataClass, rKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("通过关键字添加用户拒绝数据权限到内存"), 1);
    }
}

void CUser_cls::ClearDataRightCondition(const QString &rKey, qint32 RightTypeSelf)
{
    // An unknown source, a missing set and a missing right all end in a quiet return, with no edit
    // noted. The null test on rights must come before it is dereferenced.
    const std::shared_ptr<Rights_Cls> *rights = rightsOfSource(*this, RightTypeSelf);
    const auto held = rights && *rights ? Rights_Cls::FindRight((*rights)->RDataRight.get(), rKey) : nullptr;
    if (!held)
        return;
    held->RRightSQLWhere.clear();
    noteRightEdited(RightTypeSelf, kDataClass, rKey);
}

// Changes memory only; the stored row is removed by DelDBByUCTRightKey.
void CUser_cls::DelRefuseRightByControlKey(const QString &rKey)
{
    if (!CU_UserRefuseRights)
        return;
    RightList &list = listOf(CU_UserRefuseRights->RControlRight);
    // The collection finds keys in any letter case; only the key itself goes.
    if (list.Exists(rKey) && list.Item(rKey)->RRightKey == rKey) {
        list.Remove(rKey);
        noteRightEdited(kRefusedSource, kControlClass, rKey);
    }
}

void CUser_cls::AddRightByRoleKey(const QString &rKey, const QString &RoleName)
{
    // A held role is at most renamed; its rights are not loaded again. heldRole also throws when
    // the roles list is missing, so the Add at the end can rely on the list.
    if (const auto held = heldRole(CU_UserRoles.get(), rKey)) {
        if (!RoleName.isEmpty())
            held->CRName = RoleName;
        return;
    }
    auto role = std::make_shared<Role_Cls>();
    role->crKey = rKey;
    role->CRName = RoleName;
    // The role joins the list only after this call returns, so an exception here leaves the list
    // as it was. The link to the user is stored separately, by the role saves below.
    role->GetRoleRights();
    ledger::catalogue::closeConnection();
    CU_UserRoles->Add(role, rKey);
}

// Gives every key of a comma-separated list the name and level of the right pSelKey. With "A,B"
// and a selected right of level 2, both rows and both records get level 2 and its name. Keys are
// not trimmed: "A, B" names "A" and " B". Records are gathered first, then the rows written, then
// memory changed.
void CUser_cls::sSaveToDBByUCTRightKey(const QString &rKey, qint32 RightTypeSelf, const QString &pSelKey)
{
    RightList &list = listOf(savedRights(*this, RightTypeSelf).RControlRight);
    // Name and level are copied before any record changes, as the model may itself be among the
    // keys. Without a model, level 0 and an empty name are saved.
    const auto model = Rights_Cls::FindRight(&list, pSelKey);
    const qint32 level = model ? model->RRightLevel() : 0;
    const QString name = model ? model->RRightName : QString();
    // Used for the records in memory alone; the rows are stored as kControlClass with or without a
    // model.
    const qint16 rightClass = model ? kControlClass : 0;

    // The record of every key, made now for a key the set lacks (added once stored), so that a key
    // the list cannot take stops the save before anything is written.
    const QStringList keys = rKey.split(QLatin1Char(','));
    QList<std::shared_ptr<RightVar_Cls>> records;
    QHash<QString, std::shared_ptr<RightVar_Cls>> made;
    for (const QString &key : keys) {
        auto record = Rights_Cls::FindRight(&list, key);
        // A key repeated in the list shares the record already made for it, so "A,A" gives two
        // entries pointing to one record.
        if (!record)
            record = made.value(key);
        if (!record) {
            if (list.Exists(key))
                throw TrappedError::runtime(
                    457, QStringLiteral("This key is already associated with an element of this collection"));
            record = std::make_shared<RightVar_Cls>();
            record->RRightKey = key;
            made.insert(key, record);
        }
        records << record;
    }

    const QString owner = UserKey(uName);
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    // Memory is touched only after this returns, so an exception leaving it skips the loop below
    // and the rights list stays unchanged.
    ledger::catalogue::inTransaction(conn, [&] {
        for (const QString &key : keys)
            storeRightRow(conn, {owner, key, RightTypeSelf, kControlClass},
                          {{QLatin1String("URs_RightsName"), name}, {QLatin1String("URs_RightsLevel"), level}});
    });

    for (qsizetype i = 0; i < keys.size(); ++i) {
        const std::shared_ptr<RightVar_Cls> &record = records.at(i);
        record->RRightName = name;
        record->setRRightLevel(level);
        record->RRightType = rightClass;
        record->rRightTypeSelf = qint16(RightTypeSelf);
        // take hands out a new record once and removes it: for "A,A" the second pass gets null, so
        // the key is not added to the list twice.
        if (made.take(keys.at(i)))
            list.Add(record, keys.at(i));
        noteRightStored(RightTypeSelf, kControlClass, keys.at(i));
    }
    ledger::catalogue::closeConnection();
}

void CUser_cls::DelDBByUCTRightKey(const QString &rKey, qint32 RightTypeSelf)
{
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    const QVariant row = firstRightRow(conn, {UserKey(uName), rKey, RightTypeSelf, kControlClass});
    if (!row.isNull()) {
        conn->ExecuteBound(QStringLiteral("delete from TSysUserRights where URs_XH=?1"), {row});
        ledger::catalogue::closeConnection();
    }
    // A right dropped from memory now agrees with the table.
    const std::shared_ptr<Rights_Cls> *rights = rightsOfSource(*this, RightTypeSelf);
    // Noted as stored only for a known source whose set is missing or lacks the right. While the
    // right is still held in memory, deleting its row makes the two differ, so nothing is noted.
    if (rights && !(*rights && (*rights)->HasControlRight(rKey)))
        noteRightStored(RightTypeSelf, kControlClass, rKey);
}

// Writes a data right as it stands in memory, so edits must come first. The result is true
// whenever it returns; failures arrive as exceptions.
bool CUser_cls::sSaveToDBByUDARightKey(const QString &rKey, qint32 RightTypeSelf)
{
    const auto right = Rights_Cls::FindRight(savedRights(*this, RightTypeSelf).RDataRight.get(), rKey);
    if (!right)
        throw TrappedError::invalidCall();
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    ledger::catalogue::inTransaction(conn, [&] {
        // The main table is not among the columns written; it stays in memory.
        storeRightRow(conn, {UserKey(uName), right->RRightKey, RightTypeSelf, kDataClass},
                      {{QLatin1String("URs_RightsName"), right->RRightName},
                       {QLatin1String("URs_RightsSQLTxt"), right->RRightSQLTxt},
                       {QLatin1String("URs_RightsSQLWhere"), right->RRightSQLWhere}});
    });
    noteRightStored(RightTypeSelf, kDataClass, rKey);
    ledger::catalogue::closeConnection();
    return true;
}

void CUser_cls::sSaveToDBByUDARoleKey(const QString &rKey)
{
    const std::shared_ptr<Role_Cls> role = heldRole(CU_UserRoles.get(), rKey);
    if (!role)
        throw TrappedError::invalidCall();
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    const ado::RecordsetPtr rs = conn->ExecuteBound(
        QStringLiteral("select UR_XH from TSysUserRoles where UR_RoleKey=?1 and UR_UserName=?2 order by UR_XH"),
        {rKey, uName});
    // An existing link is rewritten in place, so saving the same role again does not add a second
    // row.
    if (rs->Eof())
        conn->ExecuteBound(QStringLiteral("insert into TSysUserRoles (UR_UserName, UR_RoleKey) values (?1, ?2)"),
                           {uName, role->crKey});
    else
        conn->ExecuteBound(QStringLiteral("update TSysUserRoles set UR_UserName=?1, UR_RoleKey=?2 where UR_XH=?3"),
                           {uName, role->crKey, rs->Field(0).Value()});
    ledger::catalogue::closeConnection();
}

void CUser_cls::sSaveToDBAllRole()
{
    // Tested before the delete, so a missing list raises an error instead of wiping the user's
    // stored roles. An existing but empty list does remove them all.
    if (!CU_UserRoles)
        throw TrappedError::objectNotSet();
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    // Replaces the whole set of links: a role dropped from memory loses its row because it is not
    // inserted again. Delete and inserts belong in one transaction, or a failed insert would leave
    // the user with only part of the roles.
    ledger::catalogue::inTransaction(conn, [&] {
        conn->ExecuteBound(QStringLiteral("delete from TSysUserRoles where UR_UserName=?1"), {uName});
        for (const auto &role : *CU_UserRoles)
            conn->ExecuteBound(QStringLiteral("insert into TSysUserRoles (UR_UserName, UR_RoleKey) values (?1, ?2)"),
                               {uName, role->crKey});
    });
    ledger::catalogue::closeConnection();
}
