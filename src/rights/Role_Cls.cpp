#include "rights/Role_Cls.h"

#include "base/Messages.h"
#include "db/DataHelpers.h"
#include "rights/RightsRows_p.h"

namespace {
constexpr qint16 kControlClass = 1;
constexpr qint16 kDataClass = 2;
} // namespace

void Role_Cls::GetRoleRights()
{
    try {
        const QString sql = QStringLiteral("Select * from  TSysRoleRights where RR_RoleKey=")
                            + PublicFunction_Bas::SqlTextLiteral(crKey);
        const ado::RecordsetPtr rs = rights::rows::open(sql);
        CRRights = std::make_shared<Rights_Cls>();
        for (; !rs->Eof(); rs->MoveNext()) {
            auto right = std::make_shared<RightVar_Cls>();
            right->RRightKey = rights::rows::text(rs, QStringLiteral("RR_RightsKey"));
            right->RRightSQLTxt = rights::rows::text(rs, QStringLiteral("RR_RightsSQLTxt"));
            right->RRightSQLWhere = rights::rows::text(rs, QStringLiteral("RR_RightsSQLWhere"));
            right->setRRightLevel(rights::rows::level(rs, QStringLiteral("RR_RightsLevel")));
            right->RRightName = rights::rows::text(rs, QStringLiteral("RR_RightsName"));
            // A Null class is an error that ends the reading.
            right->RRightType = vb::CInt(rs->Field(QStringLiteral("RR_RightsTypeData")).Value());
            if (right->RRightType == kControlClass)
                CRRights->RControlRight->Add(right, right->RRightKey);
            else if (right->RRightType == kDataClass)
                CRRights->RDataRight->Add(right, right->RRightKey);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in GetRoleRights"), 1);
    }
}

void Role_Cls::loadWhenNoControlRights()
{
    if (!CRRights || CRRights->HasNoControlRights())
        GetRoleRights();
}

bool Role_Cls::HasRoleCTRight(const QString &rKey)
{
    try {
        loadWhenNoControlRights();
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
        return right ? right->RRightLevel() : 0;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Get Role's ControlLevel"), 1);
        return 0;
    }
}
