// The question side of the user object: loading the user's own and refused rights and the roles
// linked to the user or to the user's posts, and answering the level and holding questions of the windows.

#include "rights/CUser_cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "rights/PowerS_Cls.h"
#include "rights/RightsRows_p.h"
#include "rights/RoleRightsRead_p.h"
#include "rights/UserKey.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Loads the user's rights and roles into memory and answers holding and level questions from
// there. TSysUserRights fills the own and refused holders; roles come from direct links first and
// then from the user's posts. Most questions load what they miss through loadRightsForQuestion and
// GetAllUserRoles, but the const ones see only what is held. Edited rights not yet stored are
// tracked in m_unsavedRights, so that a load triggered by a question does not overwrite them.
// GetUsrListByKey loads many users at once from whole-table reads and falls back to asking them
// one by one.
constexpr qint16 kControl = RightVar_Cls::ClassControl;
constexpr qint16 kClassData = RightVar_Cls::ClassData;
constexpr qint16 kClassOwn = RightVar_Cls::SourceOwn;
constexpr qint16 kClassRefused = RightVar_Cls::SourceRefuse;
constexpr qint16 kClassRoles = RightVar_Cls::SourceRole;

void closeDatabaseConnection()
{
    if (gDBBase)
        gDBBase->CloseConnection();
}

// A missing list and one without entries count the same, so callers use this as their sign that a
// read is due.
bool isEmpty(const Rights_Cls::RightList *list)
{
    return !list || list->Count() == 0;
}

// The user's rows of TSysUserRights, sorted into own and refused control and data rights. A
// failure ends the reading: what was read until then stays in the holders.
// One row of TSysUserRights into the own or refused rights (other sources dropped); a second row of
// one key, class and source raises.
void addUserRightRow(const ado::RecordsetPtr &rs, Rights_Cls &own, Rights_Cls &refused)
{
    // The columns are all read before the source is looked at, so a value that raises does so even
    // in a row that would have been dropped.
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = rights::rows::text(rs, QStringLiteral("URs_RightsKey"));
    right->setRRightLevel(rights::rows::level(rs, QStringLiteral("URs_RightsLevel")));
    right->RRightSQLTxt = rights::rows::text(rs, QStringLiteral("URs_RightsSQLTxt"));
    right->RRightSQLWhere = rights::rows::text(rs, QStringLiteral("URs_RightsSQLWhere"));
    right->RRightType = rights::rows::code(rs, QStringLiteral("URs_RightsTypeData"));
    right->rRightTypeSelf = rights::rows::code(rs, QStringLiteral("URs_RightsTypeSelf"));

    Rights_Cls *holder = right->rRightTypeSelf == kClassOwn       ? &own
                         : right->rRightTypeSelf == kClassRefused ? &refused
                                                                  : nullptr;
    if (!holder)
        return;
    // A right that is neither control nor data is dropped without an error, like a row of another
    // source.
    if (right->RRightType == kControl)
        holder->RControlRight->Add(right, right->RRightKey);
    else if (right->RRightType == kClassData)
        holder->RDataRight->Add(right, right->RRightKey);
}

void readUserRights(const QString &userName, Rights_Cls &own, Rights_Cls &refused)
{
    // The rights table names its owner by UserKey, not by the plain user name, unlike
    // TSysUserRoles and TSysOrStaUsrs, which are asked with the name itself.
    const ado::RecordsetPtr rs = rights::rows::open(
        QStringLiteral(" select * from TSysUserRights where URs_UserName=")
        + PublicFunction_Bas::SqlTextLiteral(UserKey(userName)));
    if (!rights::rows::hasRows(rs))
        return;
    // A row that raises leaves the loop, while the rows before it are already in the holders; the
    // callers log the error and go on with those.
    for (; !rs->Eof(); rs->MoveNext())
        addUserRightRow(rs, own, refused);
    closeDatabaseConnection();
}

void logRightsReadFailure(const TrappedError &e)
{
    PublicFunction_Bas::LogError(e, QStringLiteral(" in Get User Refuse And Self Right From DB"), 1);
}

// The non-empty keys of the list added to `keys` (made when null), each once.
void addKeys(const Rights_Cls::RightList *list, std::shared_ptr<KeyedCollection<QString>> &keys)
{
    // A null list adds nothing, and `keys` stays null until the first key is found. Callers
    // therefore get null, not an empty collection, when there is nothing to list.
    if (!list)
        return;
    for (const std::shared_ptr<RightVar_Cls> &right : *list) {
        if (right->RRightKey.isEmpty())
            continue;
        // Made on demand, so one collection can gather the keys of several lists, as the role
        // lists below do.
        if (!keys)
            keys = std::make_shared<KeyedCollection<QString>>();
        if (!keys->Exists(right->RRightKey))
            keys->Add(std::make_shared<QString>(right->RRightKey), right->RRightKey);
    }
}

std::shared_ptr<KeyedCollection<QString>> keysOf(const Rights_Cls::RightList *list)
{
    std::shared_ptr<KeyedCollection<QString>> keys;
    addKeys(list, keys);
    return keys;
}

qint32 contentsOf(const std::shared_ptr<Rights_Cls> &rights)
{
    if (!rights)
        return 0;
    // The parts add up: 0 for nothing, 1 for control rights only, 2 for data rights only, 3 for
    // both.
    return (isEmpty(rights->RControlRight.get()) ? 0 : 1) + (isEmpty(rights->RDataRight.get()) ? 0 : 2);
}

// The level of the first right of the list whose key equals the key, whatever its value.
qint32 firstLevel(const Rights_Cls::RightList *list, const QString &key)
{
    // 0 stands both for "no such right" and for a right stored with level 0; use a holding
    // question where the two must be told apart.
    const std::shared_ptr<RightVar_Cls> right = Rights_Cls::FindRight(list, key);
    return right ? right->RRightLevel() : 0;
}

} // namespace

// --- loading ----------------------------------------------------------------------------------

void CUser_cls::GetSelfRight()
{
    // Starts again from the database: both holders are replaced and edits not yet stored are lost.
    // After a failed read the holders exist but contain only the rows read before the failure, so
    // a non-null holder is no proof of a complete read.
    CU_UserRights = std::make_shared<Rights_Cls>();
    CU_UserRefuseRights = std::make_shared<Rights_Cls>();
    // The notes belong to the holders just dropped. Left in place, they would make
    // loadRightsForQuestion protect edits that no longer exist.
    m_unsavedRights.clear();
    try {
        readUserRights(uName, *CU_UserRights, *CU_UserRefuseRights);
    } catch (const TrappedError &e) {
        logRightsReadFailure(e);
    }
}

// The read that questions use instead of GetSelfRight. With no pending edit, or with no holder at
// all, it reads everything anew; otherwise it fills only a holder that is null. While edits are
// pending, an existing but empty holder therefore stays empty.
void CUser_cls::loadRightsForQuestion()
{
    if (m_unsavedRights.isEmpty() || (!CU_UserRights && !CU_UserRefuseRights)) {
        GetSelfRight();
        return;
    }
    // Rights edited and not stored yet live in the loaded holders: keep those, read a missing one.
    auto own = std::make_shared<Rights_Cls>();
    // Rows of both sources arrive in one read, so both go into temporary holders and only the
    // missing one is taken over below.
    auto refused = std::make_shared<Rights_Cls>();
    try {
        readUserRights(uName, *own, *refused);
    } catch (const TrappedError &e) {
        logRightsReadFailure(e);
    }
    if (!CU_UserRights)
        CU_UserRights = own;
    if (!CU_UserRefuseRights)
        CU_UserRefuseRights = refused;
}

QString CUser_cls::editKey(qint32 source, qint32 rightClass, const QString &key)
{
    // Source 1, class 2 and key T give "1/2/T". The two numbers come first, so a slash inside the
    // key cannot make two different rights share one text.
    return QString::number(source) + QLatin1Char('/') + QString::number(rightClass) + QLatin1Char('/') + key;
}

// To be called for each edit in memory; from then on loadRightsForQuestion keeps the loaded
// holders. Repeated edits of one right make one entry, so storing it once clears it.
void CUser_cls::noteRightEdited(qint32 source, qint32 rightClass, const QString &key)
{
    m_unsavedRights.insert(editKey(source, rightClass, key));
}

// Must get the same source, class and key as the edit did, or the entry stays and keeps blocking a
// fresh read. Once the last entry is gone, the next load replaces the holders again.
void CUser_cls::noteRightStored(qint32 source, qint32 rightClass, const QString &key)
{
    m_unsavedRights.remove(editKey(source, rightClass, key));
}

void CUser_cls::GetRoles()
{
    // Replaces the held roles with those linked directly; roles that came through posts are not
    // included. The old collection is kept aside so that a failure at whatever point puts it back
    // and the user is not left with half a list. The error still goes to the caller.
    const std::shared_ptr<KeyedCollection<Role_Cls>> previous = CU_UserRoles;
    CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    try {
        addLinkedRoles(false);
    } catch (...) {
        CU_UserRoles = previous;
        throw;
    }
}

// Adds the directly linked roles to those already held, in link order. With false the left join
// also returns links whose role row is missing; with true the inner join leaves them out. Errors
// pass to the caller.
void CUser_cls::addLinkedRoles(bool existingRolesOnly)
{
    // The link rows carry no role name: it comes from the role's own row. A link whose role row is
    // gone still shows in the rights windows, but grants nothing to the signed-in user.
    const QString join = existingRolesOnly ? QStringLiteral(" inner join ") : QStringLiteral(" left join ");
    const ado::RecordsetPtr rs = rights::rows::open(
        QStringLiteral("select TSysUserRoles.UR_RoleKey, TSysRolesBasic.RB_RoleName from TSysUserRoles") + join
        + QStringLiteral("TSysRolesBasic on TSysRolesBasic.RB_RoleKey=TSysUserRoles.UR_RoleKey where "
                         "TSysUserRoles.UR_UserName=")
        + PublicFunction_Bas::SqlTextLiteral(uName) + QStringLiteral(" order by TSysUserRoles.UR_XH"));
    // Without links CU_UserRoles is left as it was, possibly null, so a user without roles can
    // still look unloaded to the questions.
    if (!rights::rows::hasRows(rs))
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rights::rows::text(rs, QStringLiteral("UR_RoleKey"));
        // Tested before the role is built, so the rights of a role already held are not read again
        // and its object stays the same.
        if (CU_UserRoles && CU_UserRoles->Exists(key))
            continue;
        auto role = std::make_shared<Role_Cls>();
        role->crKey = key;
        role->CRName = rights::rows::text(rs, QStringLiteral("RB_RoleName"));
        role->GetRoleRights();
        if (!CU_UserRoles)
            CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
        CU_UserRoles->Add(role, key);
    }
    closeDatabaseConnection();
}

// Gives the keys of the user's posts, or null when no row names the user. Rows without a post key
// are skipped, so the collection can also be empty.
std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetStationByUname()
{
    const ado::RecordsetPtr rs = rights::rows::open(
        QStringLiteral("select TSysOrStaUsrs.* From TSysOrStaUsrs where TSysOrStaUsrs.SU_OrUsrName=")
        + PublicFunction_Bas::SqlTextLiteral(uName));
    if (!rights::rows::hasRows(rs))
        return nullptr;
    auto posts = std::make_shared<KeyedCollection<QString>>();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString post = rights::rows::text(rs, QStringLiteral("SU_OrStaKey"));
        // A user who stands twice under one post holds it once.
        if (!post.isEmpty() && !posts->Exists(post))
            posts->Add(std::make_shared<QString>(post), post);
    }
    return posts;
}

// Adds the roles of one post to those held. Errors are logged here and not passed on, so
// GetAllStationRoles goes on with the user's next post.
void CUser_cls::GetStationRoles(const QString &postKey)
{
    try {
        const ado::RecordsetPtr rs = rights::rows::open(
            QStringLiteral("select * from TSysRolesBasic where TSysRolesBasic.RB_RoleKey in(select "
                           "TSysOrStaRoles.SR_RoleKey from TSysOrStaRoles where TSysOrStaRoles.SR_STaKey=")
            + PublicFunction_Bas::SqlTextLiteral(postKey) + QStringLiteral(" )"));
        if (!rights::rows::hasRows(rs))
            return;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto role = std::make_shared<Role_Cls>();
            role->crKey = rights::rows::text(rs, QStringLiteral("RB_RoleKey"));
            role->CRName = rights::rows::text(rs, QStringLiteral("RB_RoleName"));
            role->GetRoleRights();
            // A role that another post gave already keeps its first object.
            if (CU_UserRoles && CU_UserRoles->Exists(role->crKey))
                continue;
            if (!CU_UserRoles)
                CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
            CU_UserRoles->Add(role, role->crKey);
        }
        closeDatabaseConnection();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in Geting Roles or Station And Role's Rights"), 1);
    }
}

void CUser_cls::GetAllStationRoles()
{
    // Only the roles of each post are guarded; an error while reading the posts themselves passes
    // through to the caller of GetAllUserRoles.
    const std::shared_ptr<KeyedCollection<QString>> posts = GetStationByUname();
    if (!posts)
        return;
    for (const std::shared_ptr<QString> &post : *posts)
        GetStationRoles(*post);
}

void CUser_cls::GetAllUserRoles()
{
    try {
        // Nothing is cleared first: new roles join those held. Direct links come before posts, so
        // a role reached both ways keeps the object from the direct link. A failure here is logged
        // and the posts are still read.
        addLinkedRoles(true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in Geting Roles or Station And Role's Rights"), 1);
    }
    GetAllStationRoles();
}

// --- questions --------------------------------------------------------------------------------

qint16 CUser_cls::PowValue(qint16 index) const
{
    // An index outside 1 to 9999 has no value and gives 0.
    if (index <= 0 || index > 9999)
        return 0;
    // A reader of its own: an empty FunPow must not read the text another user left behind.
    return PowerS_Cls().GetPowTen(index, FunPow);
}

bool CUser_cls::HasPow(qint16 index) const
{
    // Only indexes 1 to 999 are looked up: 999 still goes to CheckPow, while 1000, 0 and negative
    // ones count as needing no permission.
    if (IsSupMan() || index <= 0 || index >= 1000)
        return true;
    return PowerS_Cls().CheckPow(index, FunPow);
}

// The super user gets 9 without a look at the rights. Others get the combined level of
// GetUserLevelByKey, and a std::exception on the way gives 0, that is no level at all.
qint16 CUser_cls::GetTablePow(const QString &table)
{
    if (IsSupMan())
        return 9;
    try {
        return qint16(GetUserLevelByKey(table));
    } catch (const std::exception &) {
        return 0;
    }
}

qint16 CUser_cls::GetSELPow(const QString &id)
{
    if (IsSupMan())
        return 9;
    // A numeric id is stored under a prefixed key: "12" is asked as "Sel12", while an id that is
    // not a number is used as it stands.
    const QString key = vb::IsNumeric(id) ? QStringLiteral("Sel") + id : id;
    try {
        return qint16(GetUserLevelByKey(key));
    } catch (const std::exception &) {
        return 0;
    }
}

bool CUser_cls::HasControlPowByKey(const QString &key)
{
    return IsSupMan() || HasUserRight(key, kControl);
}

// Says which kinds of own rights are held, in the numbers of contentsOf. Being const it loads
// nothing, so 0 may also mean "not read yet".
qint32 CUser_cls::GetSelfRightCU() const
{
    return contentsOf(CU_UserRights);
}

qint32 CUser_cls::GetRefuseRightCU() const
{
    return contentsOf(CU_UserRefuseRights);
}

// The four lists from here on show what is in memory, edits included. Null stands for a holder not
// loaded as well as for one without keys.
std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetSelfDataRightListCU() const
{
    return CU_UserRights ? keysOf(CU_UserRights->RDataRight.get()) : nullptr;
}

std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetRefuseDataRightListCU() const
{
    return CU_UserRefuseRights ? keysOf(CU_UserRefuseRights->RDataRight.get()) : nullptr;
}

std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetSelfControlRightListCU() const
{
    return CU_UserRights ? keysOf(CU_UserRights->RControlRight.get()) : nullptr;
}

std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetRefuseControlRightListCU() const
{
    return CU_UserRefuseRights ? keysOf(CU_UserRefuseRights->RControlRight.get()) : nullptr;
}

// Merges the keys of the held roles; a key given by two roles appears once, at the place of the
// first. Null when no role has one.
std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetRoleControlRightListCU() const
{
    std::shared_ptr<KeyedCollection<QString>> keys;
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (role->CRRights)
                addKeys(role->CRRights->RControlRight.get(), keys);
        }
    }
    return keys;
}

std::shared_ptr<KeyedCollection<QString>> CUser_cls::GetRoleDataRightListCU() const
{
    std::shared_ptr<KeyedCollection<QString>> keys;
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (role->CRRights)
                addKeys(role->CRRights->RDataRight.get(), keys);
        }
    }
    return keys;
}

// Answers whether an entry exists, not how high its level is. For control rights the order is
// refused, own, roles. A refused data right does not end the question, since it names single
// fields of the table, which HiddenFieldItems takes into account.
bool CUser_cls::HasUserRight(const QString &key, qint32 rightClass)
{
    if (!CU_UserRefuseRights)
        loadRightsForQuestion();
    if (rightClass == kControl) {
        // A refusal outweighs everything, whatever its level; an own entry grants, whatever its level.
        if (CU_UserRefuseRights && CU_UserRefuseRights->HasControlRight(key))
            return false;
        if (CU_UserRights && CU_UserRights->HasControlRight(key))
            return true;
    } else if (rightClass == kClassData) {
        if (CU_UserRights && CU_UserRights->HasDataRight(key))
            return true;
    }
    if (!CU_UserRoles)
        GetAllUserRoles();
    // Classes other than control and data have no entries to look for and give false.
    if (!CU_UserRoles || (rightClass != kControl && rightClass != kClassData))
        return false;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (role->HasRoleRight(key, qint16(rightClass)))
            return true;
    }
    return false;
}

// The stored level of one source alone, without offsetting grants against refusals as
// GetUserLevelByKey does. Own and refused rights are loaded when their list is empty; roles are
// not loaded here and give 0 when none are held.
qint32 CUser_cls::GetUserControlLevel(const QString &key, qint32 source)
{
    try {
        if (source == kClassOwn) {
            if (!CU_UserRights || isEmpty(CU_UserRights->RControlRight.get()))
                loadRightsForQuestion();
            return CU_UserRights ? firstLevel(CU_UserRights->RControlRight.get(), key) : 0;
        }
        if (source == kClassRefused) {
            if (!CU_UserRefuseRights || isEmpty(CU_UserRefuseRights->RControlRight.get()))
                loadRightsForQuestion();
            return CU_UserRefuseRights ? firstLevel(CU_UserRefuseRights->RControlRight.get(), key) : 0;
        }
        if (source == kClassRoles && CU_UserRoles) {
            for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
                if (!role->CRRights)
                    continue;
                // The first role that has the key answers, even if a later one has a higher level;
                // GetUserLevelByKey is the one that takes the best.
                if (const auto right = Rights_Cls::FindRight(role->CRRights->RControlRight.get(), key))
                    return right->RRightLevel();
            }
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Get User Control Level From RAM"), 1);
    }
    return 0;
}

// Takes the higher of the own level and the best role level, then subtracts the refused level. Own
// 2, roles 3 and 6 and refused 2 give 6-2=4; a refusal above the grant, say 8 against 6, ends at 0
// and not at -2.
qint32 CUser_cls::GetUserLevelByKey(const QString &key)
{
    if (!CU_UserRights || isEmpty(CU_UserRights->RControlRight.get()))
        loadRightsForQuestion();
    // An empty role list is read again here, not just a missing one, so a user without roles costs
    // these reads at each call.
    if (!CU_UserRoles || CU_UserRoles->Count() == 0)
        GetAllUserRoles();

    const auto levelOf = [&key](const std::shared_ptr<Rights_Cls> &rights) {
        const auto right = rights ? rights->GrantingControlRight(key) : nullptr;
        return right ? right->RRightLevel() : 0;
    };
    // The holding test runs before the holder is passed on, because it may load and thereby
    // replace that holder. The level is kept as a number, so a reload during the refused test
    // below cannot leave it pointing into an old holder.
    const qint32 own = HasSelfCTRight(key) ? levelOf(CU_UserRights) : 0;
    const qint32 refused = HasRefuseCTRight(key) ? levelOf(CU_UserRefuseRights) : 0;
    qint32 bestRole = 0;
    if (CU_UserRoles) {
        // Roles do not add up: levels 3 and 6 from two roles count as 6.
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (role->HasRoleCTRight(key))
                bestRole = std::max(bestRole, role->GetRoleControlLevel(key));
        }
    }
    // Levels combine as numbers: refused view (1) taken from add (8) leaves 7.
    return std::max(std::max(own, bestRole) - refused, 0);
}

bool CUser_cls::HasUserRole(const QString &roleKey) const
{
    // Looks only at the roles held now, with the key compared exactly; false can mean that the
    // roles were not loaded.
    if (!CU_UserRoles)
        return false;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (role->crKey == roleKey)
            return true;
    }
    return false;
}

QString CUser_cls::GetRoleStr()
{
    if (!CU_UserRoles)
        GetAllUserRoles();
    // The names are joined by a single backslash in the order the roles are held; without roles
    // the text is empty.
    QStringList names;
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles)
            names << role->CRName;
    }
    return names.join(QLatin1Char('\\'));
}

// --- entry tests and holder lists ---------------------------------------------------------------

bool CUser_cls::HasSelfCTRight(const QString &rKey)
{
    try {
        // An empty own control list triggers another read, so users without such rights are read
        // again at each question. Errors are logged and count as not holding the right.
        if (!CU_UserRights || isEmpty(CU_UserRights->RControlRight.get()))
            loadRightsForQuestion();
        return CU_UserRights && CU_UserRights->GrantingControlRight(rKey) != nullptr;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Jub if User Has The Self Control Right"), 1);
        return false;
    }
}

bool CUser_cls::HasSelfDARight(const QString &rKey)
{
    // Looks at the data list only: own control rights may be loaded already and the read still
    // happens when no data right is there.
    if (!CU_UserRights || isEmpty(CU_UserRights->RDataRight.get()))
        loadRightsForQuestion();
    return CU_UserRights && CU_UserRights->HasDataRight(rKey);
}

bool CUser_cls::HasRefuseCTRight(const QString &rKey)
{
    // Only a missing holder is read; an empty refused control list is accepted as the answer.
    // HasRefuseDARight below also reads again when its list is empty.
    if (!CU_UserRefuseRights)
        loadRightsForQuestion();
    return CU_UserRefuseRights && CU_UserRefuseRights->GrantingControlRight(rKey) != nullptr;
}

bool CUser_cls::HasRefuseDARight(const QString &rKey)
{
    if (!CU_UserRefuseRights || isEmpty(CU_UserRefuseRights->RDataRight.get()))
        loadRightsForQuestion();
    return CU_UserRefuseRights && CU_UserRefuseRights->HasDataRight(rKey);
}

// Refusal first, then the own right, then the roles. The refusal counts by mere presence, while
// the own right has to be one that GrantingControlRight returns. Unless one of the first two
// decides, each call reads links and posts again, which is why GetUsrListByKey avoids it for long
// user lists.
bool CUser_cls::HasKeybyRKey(const QString &rKey)
{
    if (!CU_UserRefuseRights)
        loadRightsForQuestion();
    if (CU_UserRefuseRights && CU_UserRefuseRights->HasControlRight(rKey))
        return false;
    if (!CU_UserRights)
        loadRightsForQuestion();
    if (CU_UserRights && CU_UserRights->GrantingControlRight(rKey))
        return true;
    // The roles held so far stay; those linked directly and those of the posts are added.
    GetAllUserRoles();
    if (!CU_UserRoles)
        return false;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (role->HasRoleCTRight(rKey))
            return true;
    }
    return false;
}

// The users carry only their name; rights and roles are left to be loaded. Null means the table
// gave no row, while leaving out super users can produce an empty collection.
std::shared_ptr<KeyedCollection<CUser_cls>> CUser_cls::GetAllUsrs(bool IsAddSupMan)
{
    const ado::RecordsetPtr rs = rights::rows::open(QStringLiteral("Select * from TSysUser"));
    if (!rights::rows::hasRows(rs))
        return nullptr;
    auto users = std::make_shared<KeyedCollection<CUser_cls>>();
    for (; !rs->Eof(); rs->MoveNext()) {
        auto user = std::make_shared<CUser_cls>();
        user->uName = rights::rows::text(rs, QStringLiteral("UserName"));
        if (!IsAddSupMan && user->IsSupMan())
            continue;
        // Copied before the pointer is moved: the order in which arguments are evaluated is not
        // fixed, so reading user->uName in the same call could meet an emptied pointer.
        const QString name = user->uName;
        users->Add(std::move(user), name);
    }
    closeDatabaseConnection();
    return users;
}

namespace {

void addHeldRole(CUser_cls &user, const std::shared_ptr<Role_Cls> &role, const QString &key)
{
    if (!user.CU_UserRoles)
        user.CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    // The first object under a key stays, which lets the caller add direct links before posts and
    // keep that order. A role with an empty key is not held.
    if (!key.isEmpty() && !user.CU_UserRoles->Exists(key))
        user.CU_UserRoles->Add(role, key);
}

// Gives every user of the list what GetSelfRight and GetAllUserRoles would (own and refused rights;
// the existing roles linked to him in link order, then his posts' roles in the roles table's order;
// an empty role list for none), in a handful of whole-table reads rather than several reads per
// user: the holders of a right are asked for each time the item rights page opens. Name and key
// columns compare without regard to case, as the single reads' conditions do. The users share one
// object per role. A failed read raises, the helper having logged it.
void loadUsersForHolding(const KeyedCollection<CUser_cls> &users)
{
    // Multi-hashes, because names differing only in letter case fold to one entry and a row then
    // goes to each of these users. The pointers are borrowed from `users`, which keeps the objects
    // alive throughout.
    QMultiHash<QString, CUser_cls *> byOwnerKey;
    QMultiHash<QString, CUser_cls *> byName;
    for (const std::shared_ptr<CUser_cls> &user : users) {
        user->CU_UserRights = std::make_shared<Rights_Cls>();
        user->CU_UserRefuseRights = std::make_shared<Rights_Cls>();
        // Roles start as null and are made by the first addHeldRole, so nothing held earlier mixes
        // in.
        user->CU_UserRoles.reset();
        byOwnerKey.insert(UserKey(user->uName).toLower(), user.get());
        byName.insert(user->uName.toLower(), user.get());
    }

    ado::RecordsetPtr rs = rights::rows::open(QStringLiteral("select * from TSysUserRights"));
    // Users whose reading was ended by a bad row. The table is read once for everybody, so the
    // loop goes on for the others while the rest of these users' rows are skipped.
    QSet<CUser_cls *> ended;
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto owners = byOwnerKey.equal_range(rights::rows::text(rs, QStringLiteral("URs_UserName")).toLower());
        for (auto owner = owners.first; owner != owners.second; ++owner) {
            CUser_cls *user = owner.value();
            if (ended.contains(user))
                continue;
            try {
                addUserRightRow(rs, *user->CU_UserRights, *user->CU_UserRefuseRights);
            } catch (const TrappedError &e) {
                // As on its own: a failing row ends that user's reading.
                logRightsReadFailure(e);
                ended.insert(user);
            }
        }
    }

    // The vector keeps the order of the roles table for the post roles and owns the objects; the
    // hash finds a role for a link. When two role keys differ only in letter case, the hash keeps
    // the first.
    std::vector<std::shared_ptr<Role_Cls>> roles;
    QHash<QString, std::shared_ptr<Role_Cls>> roleByKey;
    rs = rights::rows::open(QStringLiteral("select * from TSysRolesBasic"));
    for (; !rs->Eof(); rs->MoveNext()) {
        auto role = std::make_shared<Role_Cls>();
        role->crKey = rights::rows::text(rs, QStringLiteral("RB_RoleKey"));
        role->CRName = rights::rows::text(rs, QStringLiteral("RB_RoleName"));
        if (!roleByKey.contains(role->crKey.toLower()))
            roleByKey.insert(role->crKey.toLower(), role);
        roles.push_back(std::move(role));
    }
    QList<Role_Cls *> toRead;
    for (const std::shared_ptr<Role_Cls> &role : roles)
        toRead << role.get();
    // The rights of all roles are read in one go. The plain pointers stay valid because `roles`
    // holds the objects to the end of the method.
    rights::ReadRightsOfRoles(toRead);

    // Sorted by UR_XH so that each user's roles arrive in link order, as in addLinkedRoles.
    rs = rights::rows::open(
        QStringLiteral("select UR_UserName, UR_RoleKey from TSysUserRoles order by TSysUserRoles.UR_XH"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rights::rows::text(rs, QStringLiteral("UR_RoleKey"));
        const std::shared_ptr<Role_Cls> role = roleByKey.value(key.toLower());
        if (!role)
            continue; // a link whose role row is gone grants nothing
        const auto linked = byName.equal_range(rights::rows::text(rs, QStringLiteral("UR_UserName")).toLower());
        for (auto user = linked.first; user != linked.second; ++user)
            addHeldRole(*user.value(), role, key);
    }

    // Post key to the role keys it gives, both lowered, so that the later lookups need no further
    // regard to letter case.
    QHash<QString, QSet<QString>> postRoleKeys;
    rs = rights::rows::open(QStringLiteral("select SR_STaKey, SR_RoleKey from TSysOrStaRoles"));
    for (; !rs->Eof(); rs->MoveNext())
        postRoleKeys[rights::rows::text(rs, QStringLiteral("SR_STaKey")).toLower()].insert(
            rights::rows::text(rs, QStringLiteral("SR_RoleKey")).toLower());
    QHash<CUser_cls *, QStringList> userPosts;
    rs = rights::rows::open(QStringLiteral("select SU_OrStaKey, SU_OrUsrName from TSysOrStaUsrs"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString post = rights::rows::text(rs, QStringLiteral("SU_OrStaKey")).toLower();
        if (post.isEmpty())
            continue;
        const auto staff = byName.equal_range(rights::rows::text(rs, QStringLiteral("SU_OrUsrName")).toLower());
        for (auto user = staff.first; user != staff.second; ++user) {
            // A user standing twice under one post gets it once, as in GetStationByUname.
            QStringList &posts = userPosts[user.value()];
            if (!posts.contains(post))
                posts << post;
        }
    }
    closeDatabaseConnection();

    QHash<QString, std::vector<std::shared_ptr<Role_Cls>>> postRoles;
    for (auto post = postRoleKeys.cbegin(); post != postRoleKeys.cend(); ++post) {
        // Walks the roles and not the post's key set: the set has no fixed order, and a key
        // without a role row drops out by itself.
        for (const std::shared_ptr<Role_Cls> &role : roles) {
            if (post.value().contains(role->crKey.toLower()))
                postRoles[post.key()].push_back(role);
        }
    }
    // Comes after the direct links, so a role the user already holds keeps its place and
    // addHeldRole skips it here.
    for (const std::shared_ptr<CUser_cls> &user : users) {
        for (const QString &post : userPosts.value(user.get())) {
            for (const std::shared_ptr<Role_Cls> &role : postRoles.value(post))
                addHeldRole(*user, role, role->crKey);
        }
        // A user without roles gets an empty list, not null, because holdsLoadedRight walks the
        // list without testing it.
        if (!user->CU_UserRoles)
            user->CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    }
}

// HasKeybyRKey on what loadUsersForHolding gave the user.
bool holdsLoadedRight(const CUser_cls &user, const QString &rKey)
{
    // Requires both holders and the role list to be non-null, which loadUsersForHolding ensures
    // when it returns normally. Nothing is loaded here.
    if (user.CU_UserRefuseRights->HasControlRight(rKey))
        return false;
    if (user.CU_UserRights->GrantingControlRight(rKey))
        return true;
    for (const std::shared_ptr<Role_Cls> &role : *user.CU_UserRoles) {
        if (role->CRRights && role->CRRights->GrantingControlRight(rKey))
            return true;
    }
    return false;
}

} // namespace

// Lists the users who hold the control right, without the super users, who hold everything anyway.
// The answer is null, not an empty collection, when there is no user or no holder.
std::shared_ptr<KeyedCollection<CUser_cls>> CUser_cls::GetUsrListByKey(const QString &rKey)
{
    const std::shared_ptr<KeyedCollection<CUser_cls>> all = GetAllUsrs(true);
    if (!all)
        return nullptr;
    bool loaded = true;
    try {
        loadUsersForHolding(*all);
    } catch (const TrappedError &) {
        // Asked user by user instead, each read failing or not on its own.
        loaded = false;
        // Whatever the broken bulk read left is removed from each user. HasKeybyRKey loads only
        // missing holders, so half-filled ones would be taken for complete and give wrong answers.
        for (const std::shared_ptr<CUser_cls> &user : *all) {
            user->CU_UserRights.reset();
            user->CU_UserRefuseRights.reset();
            user->CU_UserRoles.reset();
        }
    }
    auto holders = std::make_shared<KeyedCollection<CUser_cls>>();
    for (const std::shared_ptr<CUser_cls> &user : *all) {
        if (user->IsSupMan())
            continue;
        // Both ways apply the same order of refusal, own right and roles; they differ in whether
        // the data is already in memory or read for this user now.
        if (loaded ? holdsLoadedRight(*user, rKey) : user->HasKeybyRKey(rKey))
            holders->Add(user, user->uName);
    }
    return holders->Count() > 0 ? holders : nullptr;
}
