// The roles of a post of the organisation chart: read with their rights, asked, and stored as
// the post's links in TSysOrStaRoles.

#include "widgets/SysButton.h"

#include "core/TrappedError.h"
#include "organisation/OrganisationRows_p.h"
#include "rights/Role_Cls.h"
#include "widgets/OrPartVare_Cls.h"

namespace rows = organisation::rows;

bool SysButton::GetStationRole()
{
    if (!bVarObject)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rs =
        rows::read(rows::connection(),
                   QStringLiteral("select * from TSysRolesBasic where TSysRolesBasic.RB_RoleKey in (select "
                                  "TSysOrStaRoles.SR_RoleKey from TSysOrStaRoles where TSysOrStaRoles.SR_STaKey=?1)"),
                   {rows::bound(bVarObject->OrKey)});
    // A new collection replaces the old one before the rows are looked at, so a post without roles
    // ends with an empty collection, not a null one. SaveStationRole treats the two differently:
    // null is refused, empty removes the post's links.
    bVarObject->StationRoleCol = std::make_shared<KeyedCollection<Role_Cls>>();
    if (rs->Eof())
        return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        auto role = std::make_shared<Role_Cls>();
        role->crKey = rows::text(*rs, QStringLiteral("RB_RoleKey"));
        role->CRName = rows::text(*rs, QStringLiteral("RB_RoleName"));
        role->GetRoleRights();
        // Added under its own key, which is what HasStationRole looks up.
        bVarObject->StationRoleCol->Add(role, role->crKey);
    }
    rows::closeConnection();
    return true;
}

bool SysButton::HasStationRole(const QString &roleKey)
{
    try {
        if (!bVarObject || !bVarObject->StationRoleCol)
            return false;
        // Item raises a TrappedError for a key it does not hold, which becomes the answer false
        // below. A role with an empty key counts as absent too.
        return !bVarObject->StationRoleCol->Item(roleKey)->crKey.isEmpty();
    } catch (const TrappedError &) {
        return false; // not among the post's roles
    }
}

bool SysButton::SaveStationRole()
{
    if (!bVarObject || !bVarObject->StationRoleCol)
        return false;
    const QString postKey = bVarObject->OrKey;
    const std::shared_ptr<KeyedCollection<Role_Cls>> roles = bVarObject->StationRoleCol;
    // The stored links become exactly the collection's roles, or stay as they were.
    return rows::inWrite(QStringLiteral("[SysButton SaveStationRole]"), [&](const ado::ConnectionPtr &conn) {
        // Clearing first avoids comparing old and new: stored links R1 and R2 with a collection of
        // R2 and R3 end as R2 and R3.
        conn->ExecuteBound(QStringLiteral("delete from TSysOrStaRoles where TSysOrStaRoles.SR_STaKey=?1"), {rows::bound(postKey)});
        for (const std::shared_ptr<Role_Cls> &role : *roles)
            conn->ExecuteBound(QStringLiteral("insert into TSysOrStaRoles (SR_STaKey, SR_RoleKey) values (?1, ?2)"),
                               {rows::bound(postKey), rows::bound(role->crKey)});
    });
}
