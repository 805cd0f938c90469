#include "rights/CUser_cls.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "rights/PowerS_Cls.h"
#include "rights/RightsRows_p.h"
#include "rights/UserKey.h"
#include "rights/UserUIConfigs_Cls.h"

#include <algorithm>

namespace {

constexpr qint16 kControlClass = 1;
constexpr qint16 kDataClass = 2;
constexpr qint16 kOwnSource = 3;
constexpr qint16 kRefusedSource = 4;

void closeDatabaseConnection()
{
    if (gDBBase)
        gDBBase->CloseConnection();
}

QString textOf(const ado::RecordsetPtr &rs, const char *column)
{
    return PublicFunction_Bas::NzValue(rs->Field(QLatin1String(column)).Value(), QString()).toString();
}

} // namespace

bool CUser_cls::LoadByReset(const ado::RecordsetPtr &pReset)
{
    if (pReset->Eof() || pReset->Bof())
        return false;
    // Read everything first, so that a failing column leaves the account as it was.
    const QString name = textOf(pReset, "UserName");
    const QString funPow = textOf(pReset, "UserFucPow");
    const QString dbPow = textOf(pReset, "UserDBPow");
    const QVariant counter = pReset->Field(QStringLiteral("LongTime")).Value();
    const qint32 logTime = vb::CLng(PublicFunction_Bas::NzValue(counter, 0)) + 1;
    const QString exp = textOf(pReset, "UserExp");
    const QString email = textOf(pReset, "UserEmail");
    const QString tel = textOf(pReset, "UserTel");
    const QString pwd = textOf(pReset, "UserPwd");

    uName = name;
    FunPow = funPow;
    DBPow = dbPow;
    LogTime = logTime;
    uExp = exp;
    Email = email;
    uTel = tel;
    uPDW = pwd;
    if (IsSupMan())
        FunPow = QString(555, QLatin1Char('F'));
    Stor = 1;
    return true;
}

void CUser_cls::SetFunpow(qint32 index, qint16 value)
{
    if (gPowerS)
        FunPow = gPowerS->SetPowTen(qint16(index), FunPow, QString::number(value));
}

bool CUser_cls::WriteFunPow(const QString &newText)
{
    if (!newText.isEmpty())
        FunPow = newText;
    if (!gSQLAction)
        return false;
    if (gSQLAction->SQLNotBakBound(QStringLiteral("Update TSysUser set UserFucPow=?1 Where UserName=?2"),
                                   {FunPow, uName}, true))
        return true;
    // The column was first a 255-character text: a longer permission text does not fit until it is
    // memo. The caller writes again.
    try {
        const std::shared_ptr<TTable_Cls> users =
            gDBBase && gDBBase->SysTables ? gDBBase->SysTables->Item(QStringLiteral("TSysUser")) : nullptr;
        if (users) {
            for (const std::shared_ptr<TField> &field : users->Fields_()) {
                if (field->Name_Str().compare(QLatin1String("UserFucPow"), Qt::CaseInsensitive) == 0
                    && field->Type_int() == -2) {
                    field->setType_int(-3);
                    field->setField_State(6);
                    users->SaveFieldsToDB();
                }
            }
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [CUser_cls:WriteFunPow]"), 1);
    }
    return false;
}

bool CUser_cls::IsSupMan() const
{
    return uName.toUpper() == QLatin1String("ADMIN");
}

CUser_cls::CUser_cls() = default;

CUser_cls::~CUser_cls() = default;

bool CUser_cls::SaveUIConfigs()
{
    // A failed save is logged by the store, which keeps its items for a later save.
    if (!m_uiConfigs || m_uiConfigs->State != 6)
        return false;
    try {
        return m_uiConfigs->SaveConfig();
    } catch (const TrappedError &) {
        return false;
    }
}

UserUIConfigs_Cls &CUser_cls::UIConfigs()
{
    if (!m_uiConfigs) {
        m_uiConfigs = std::make_unique<UserUIConfigs_Cls>();
        m_uiConfigs->ReadConfig(QString());
    }
    return *m_uiConfigs;
}

QString CUser_cls::GetPameStr(const QString &key, const QString &tag)
{
    return UIConfigs().GetPameStr(key, tag);
}

void CUser_cls::SetPameStr(const QString &key, const QString &tag, const QString &value)
{
    UIConfigs().SetPameStr(key, tag, value);
}

void CUser_cls::SetRaleTable(const QString &mainTable, const QString &value)
{
    UIConfigs().SetRaleTable(mainTable, value);
}

QString CUser_cls::GetRaleTable(const QString &mainTable)
{
    return UIConfigs().GetRaleTable(mainTable);
}

QString CUser_cls::GetAllUserConfig(const QString &key, const QString &tag)
{
    return UIConfigs().GetAllUserConfig(key, tag);
}

bool CUser_cls::SetAllUserConfig(const QString &key, const QString &tag, const QString &value)
{
    return UIConfigs().SetAllUserConfig(key, tag, value);
}

QString CUser_cls::GetDBSQL(const QString &key)
{
    return UIConfigs().GetSQL(key);
}

qint32 CUser_cls::GetUIGWidth(const QString &key)
{
    return UIConfigs().GetGridWidth(key);
}

void CUser_cls::SetUIGWidth(const QString &key, qint32 width)
{
    UIConfigs().SetGridWidth(key, width);
}

void CUser_cls::GetSelfRight()
{
    CU_UserRights = std::make_shared<Rights_Cls>();
    CU_UserRefuseRights = std::make_shared<Rights_Cls>();
    try {
        const ado::RecordsetPtr rs =
            rights::rows::open(QStringLiteral(" select * from TSysUserRights where URs_UserName=")
                               + PublicFunction_Bas::SqlTextLiteral(UserKey(uName)));
        if (!rights::rows::hasRows(rs))
            return;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto right = std::make_shared<RightVar_Cls>();
            right->RRightKey = rights::rows::text(rs, QStringLiteral("URs_RightsKey"));
            right->setRRightLevel(rights::rows::level(rs, QStringLiteral("URs_RightsLevel")));
            right->RRightSQLTxt = rights::rows::text(rs, QStringLiteral("URs_RightsSQLTxt"));
            right->RRightSQLWhere = rights::rows::text(rs, QStringLiteral("URs_RightsSQLWhere"));
            right->RRightType = rights::rows::code(rs, QStringLiteral("URs_RightsTypeData"));
            right->rRightTypeSelf = rights::rows::code(rs, QStringLiteral("URs_RightsTypeSelf"));

            Rights_Cls *holder = right->rRightTypeSelf == kOwnSource       ? CU_UserRights.get()
                                 : right->rRightTypeSelf == kRefusedSource ? CU_UserRefuseRights.get()
                                                                           : nullptr;
            if (!holder)
                continue;
            if (right->RRightType == kControlClass)
                holder->RControlRight->Add(right, right->RRightKey);
            else if (right->RRightType == kDataClass)
                holder->RDataRight->Add(right, right->RRightKey);
        }
        closeDatabaseConnection();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in Get User Refuse And Self Right From DB"), 1);
    }
}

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

void CUser_cls::GetStationRoles(const QString &postKey)
{
    try {
        // The inner query lists TSysOrStations unjoined: a post's roles count only while some post
        // row exists, which keeps the links of a chart whose posts were all removed from counting.
        const ado::RecordsetPtr rs = rights::rows::open(
            QStringLiteral("select * from TSysRolesBasic where TSysRolesBasic.RB_RoleKey in(select "
                           "TSysOrStaRoles.SR_RoleKey from TSysOrStaRoles,TSysOrStations where "
                           "TSysOrStaRoles.SR_STaKey=")
            + PublicFunction_Bas::SqlTextLiteral(postKey) + QStringLiteral(" )"));
        if (!rights::rows::hasRows(rs))
            return;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto role = std::make_shared<Role_Cls>();
            role->crKey = rights::rows::text(rs, QStringLiteral("RB_RoleKey"));
            role->CRName = rights::rows::text(rs, QStringLiteral("RB_RoleName"));
            // A role that another post gave already keeps its first object.
            if (CU_UserRoles && CU_UserRoles->Exists(role->crKey))
                continue;
            role->GetRoleRights();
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
    const std::shared_ptr<KeyedCollection<QString>> posts = GetStationByUname();
    if (!posts)
        return;
    for (const std::shared_ptr<QString> &post : *posts)
        GetStationRoles(*post);
}

bool CUser_cls::HasSelfCTRight(const QString &rKey)
{
    try {
        if (!CU_UserRights || CU_UserRights->HasNoControlRights())
            GetSelfRight();
        return CU_UserRights && CU_UserRights->GrantingControlRight(rKey) != nullptr;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Jub if User Has The Self Control Right"), 1);
        return false;
    }
}

bool CUser_cls::HasRefuseCTRight(const QString &rKey)
{
    if (!CU_UserRefuseRights)
        GetSelfRight();
    return CU_UserRefuseRights && CU_UserRefuseRights->GrantingControlRight(rKey) != nullptr;
}

qint32 CUser_cls::GetUserLevelByKey(const QString &key)
{
    if (!CU_UserRights || CU_UserRights->HasNoControlRights())
        GetSelfRight();
    if (!CU_UserRoles || CU_UserRoles->Count() == 0)
        GetAllStationRoles();

    const auto levelOf = [&key](const std::shared_ptr<Rights_Cls> &rights) {
        const auto right = rights ? rights->GrantingControlRight(key) : nullptr;
        return right ? right->RRightLevel() : 0;
    };
    const qint32 own = HasSelfCTRight(key) ? levelOf(CU_UserRights) : 0;
    const qint32 refused = HasRefuseCTRight(key) ? levelOf(CU_UserRefuseRights) : 0;
    qint32 bestRole = 0;
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (role->HasRoleCTRight(key))
                bestRole = std::max(bestRole, role->GetRoleControlLevel(key));
        }
    }
    // Levels combine as numbers: refused view (1) taken from add (8) leaves 7.
    return std::max(std::max(own, bestRole) - refused, 0);
}

bool CUser_cls::HasControlPowByKey(const QString &key)
{
    if (IsSupMan())
        return true;
    if (!CU_UserRefuseRights)
        GetSelfRight();
    if (CU_UserRefuseRights && CU_UserRefuseRights->HasControlRight(key))
        return false;
    if (CU_UserRights && CU_UserRights->HasControlRight(key))
        return true;
    if (!CU_UserRoles)
        GetAllStationRoles();
    if (!CU_UserRoles)
        return false;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (role->HasRoleCTRight(key))
            return true;
    }
    return false;
}
