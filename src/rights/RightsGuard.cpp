/*
 * Decides whether the signed-in user may run a command, open an administration window or change
 * someone's rights. A command id is looked up in one fixed table: an id without an entry passes,
 * an entry with a right asks HasControlPowByKey, and an entry without one asks IsSupMan. Changes
 * to users, roles and posts go through guardChange, which passes the super user and otherwise runs
 * a check on the actor's name. The May functions read gCurrUser and show the refusal themselves,
 * while Permits and RefusalText only answer.
 */
#include "rights/RightsGuard.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "db/DataHelpers.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"
#include "rights/RightsRows_p.h"

namespace {

constexpr qint32 kInformation = 64;

RightsGuard::Command needs(qint32 id, const char *right)
{
    // The caption stays empty because RefusalText takes the name from the control-right catalogue.
    return {id, QString::fromLatin1(right), QString()};
}

RightsGuard::Command superUserOnly(qint32 id, const char *caption)
{
    // The empty right marks the entry: Permits then asks IsSupMan, and RefusalText falls back on
    // this caption.
    return {id, QString(), QString::fromUtf8(caption)};
}

// The super user's account: the name "ADMIN" in any letter case.
bool guardIsSuperUserName(const QString &name)
{
    return name.trimmed().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
}

bool guardSameName(const QString &a, const QString &b)
{
    // " Sales" and "sales" count as the same name, and so do two blank ones.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The window check of a control right: the super user or a holder of the right.
bool guardMayOpen(const char *right, const char *refusal)
{
    // Without a signed-in user the test stops at the null pointer and the refusal is shown.
    if (gCurrUser && gCurrUser->HasControlPowByKey(QString::fromLatin1(right)))
        return true;
    PublicFunction_Bas::ShowMsg(QString::fromUtf8(refusal), kInformation);
    return false;
}

// The first column of every row of the query.
QStringList guardColumn(const QString &sql)
{
    QStringList values;
    // Throws when there is no record set, so a failed query is not taken for an empty list;
    // guardChange turns the error into a refusal.
    const ado::RecordsetPtr rs = rights::rows::open(sql);
    if (rights::rows::hasRows(rs)) {
        for (; !rs->Eof(); rs->MoveNext())
            values << PublicFunction_Bas::NzValue(rs->Field(0).Value(), QString()).toString();
    }
    return values;
}

QStringList guardActorPosts(const QString &actor)
{
    return guardColumn(QStringLiteral("select SU_OrStaKey from TSysOrStaUsrs where SU_OrUsrName=")
                       + PublicFunction_Bas::SqlTextLiteral(actor));
}

// Whether the actor holds the role, linked directly or through a post he is staff of.
bool guardActorHoldsRole(const QString &actor, const QString &roleKey)
{
    // Direct links are read first; the posts, with one more query for each, are read only when no
    // direct link matches.
    for (const QString &held : guardColumn(QStringLiteral("select UR_RoleKey from TSysUserRoles where UR_UserName=")
                                           + PublicFunction_Bas::SqlTextLiteral(actor))) {
        if (guardSameName(held, roleKey))
            return true;
    }
    for (const QString &post : guardActorPosts(actor)) {
        for (const QString &held : guardColumn(QStringLiteral("select SR_RoleKey from TSysOrStaRoles where SR_STaKey=")
                                               + PublicFunction_Bas::SqlTextLiteral(post))) {
            if (guardSameName(held, roleKey))
                return true;
        }
    }
    return false;
}

// Self and SuperUser both refuse; they differ only in the message shown.
enum class GuardAnswer { Allowed, Self, SuperUser };

// Runs the check for a signed-in user who is not the super user; a failed look-up refuses.
template <typename Check>
bool guardChange(Check check)
{
    if (gCurrUser && gCurrUser->IsSupMan())
        return true;
    // Starts as a refusal, so that a missing user, for whom no check runs, is turned away with the
    // self-change text.
    GuardAnswer answer = GuardAnswer::Self;
    if (gCurrUser) {
        try {
            answer = check(gCurrUser->uName);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[RightsGuard]"), 1, true);
            answer = GuardAnswer::Self;
        }
    }
    if (answer == GuardAnswer::Allowed)
        return true;
    PublicFunction_Bas::ShowMsg(answer == GuardAnswer::SuperUser ? RightsGuard::SuperUserRefusal()
                                                                 : RightsGuard::SelfChangeRefusal(),
                                kInformation);
    return false;
}

} // namespace

QString RightsGuard::SelfChangeRefusal()
{
    return QStringLiteral("不允许修改自己的权限。");
}

QString RightsGuard::SuperUserRefusal()
{
    return QStringLiteral("不允许修改超级用户.");
}

bool RightsGuard::MayOpenUserAdmin()
{
    // This wording is fixed here and differs from the one MayRun builds for the same right, which
    // uses the catalogue caption.
    return guardMayOpen("CTRUserTool", "您没有用户管理的权限。");
}

bool RightsGuard::MayOpenCompanyInfo()
{
    return guardMayOpen("CTRComInfoMa", "您没有公司信息管理的权限。");
}

bool RightsGuard::MayChangeUser(const QString &userName)
{
    // The super user's account is tested first, so its own message wins. For actor "li", the
    // target "Admin" gives SuperUser, "LI " gives Self and "wang" gives Allowed.
    return guardChange([&](const QString &actor) {
        if (guardIsSuperUserName(userName))
            return GuardAnswer::SuperUser;
        return guardSameName(actor, userName) ? GuardAnswer::Self : GuardAnswer::Allowed;
    });
}

bool RightsGuard::MayStaff(const QString &userName)
{
    // A post brings its roles to its staff, so placing a user on one follows the same rule as
    // changing his rights directly.
    return MayChangeUser(userName);
}

bool RightsGuard::MayChangeRole(const QString &roleKey)
{
    // Editing a role alters the rights of everyone who holds it, so holding it by either path
    // counts as changing oneself.
    return guardChange([&](const QString &actor) {
        return guardActorHoldsRole(actor, roleKey) ? GuardAnswer::Self : GuardAnswer::Allowed;
    });
}

bool RightsGuard::MayChangePostRoles(const QString &postKey)
{
    return guardChange([&](const QString &actor) {
        // Only the actor's own posts matter, since the roles of other posts do not reach him.
        for (const QString &post : guardActorPosts(actor)) {
            if (guardSameName(post, postKey))
                return GuardAnswer::Self;
        }
        return GuardAnswer::Allowed;
    });
}

const QList<RightsGuard::Command> &RightsGuard::Commands()
{
    // A new restricted command needs an entry here, or Permits lets everyone run it. Keep ids
    // unique, because Find stops at the first match. The list is static, so the pointers Find
    // returns stay valid.
    static const QList<Command> commands = {
        // The system menu.
        needs(1, "CTRDataBupRsume"),
        needs(3, "CTRExcelDataIn"),
        superUserOnly(103, "功能布局"),
        superUserOnly(400, "多级筛选设置"),
        needs(99, "CTRMailSer"),
        needs(4, "CTRComInfoMa"),
        // The design tools: ledgers (the dictionary mode of the ledger wizard too), queries and
        // their reminders, statistics, reports, designed forms.
        needs(36, "CTRTableTool"),
        needs(37, "CTRTableTool"),
        needs(38, "CTRTableTool"),
        needs(81, "CTRTableTool"),
        needs(94, "CTRTableTool"),
        needs(109, "CTRTableTool"), // combining ledgers, raised by no menu
        needs(89, "CTRSelTool"),
        needs(95, "CTRSelTool"),
        needs(96, "CTRSelTool"),
        needs(39, "CTRSelTool"),
        needs(98, "CTRSumTool"),
        needs(101, "CTRSumTool"),
        needs(102, "CTRSumTool"),
        needs(116, "CTRSumTool"), // the complex statistics, raised by no menu
        needs(105, "CTRRepTool"),
        needs(107, "CTRRepTool"),
        needs(106, "CTRRepTool"),
        needs(104, "CTRRepTool"),
        needs(115, "CTRSubConEdit"),
        needs(118, "CTRSubConEdit"),
        needs(119, "CTRSubConEdit"),
        // Users and rights.
        needs(300, "CTRUserTool"),
        needs(121, "CTRUserTool"),
        needs(90, "CTRUserTool"),
        needs(91, "CTRUserTool"),
        needs(6, "CTRUserTool"),
        needs(93, "CTRUserTool"),
        needs(92, "CTRUserTool"),
        // The super user's context bar on a start-page function.
        superUserOnly(113, "修改名称"),
        superUserOnly(114, "复制克隆"),
        superUserOnly(324, "权限设置"),
        // The super user's design bar of the flow desk.
        superUserOnly(304, "选择图片"),
        superUserOnly(305, "删除图片"),
        superUserOnly(306, "移动位置"),
        superUserOnly(308, "颜色"),
        superUserOnly(309, "线条大小"),
        superUserOnly(310, "箭头类型"),
        superUserOnly(311, "线条类型"),
        superUserOnly(312, "箭头宽度"),
        superUserOnly(313, "点线"),
        superUserOnly(314, "虚线"),
        superUserOnly(315, "实线"),
        superUserOnly(316, "矩形"),
        superUserOnly(317, "空心箭头"),
        superUserOnly(318, "实心箭头"),
        superUserOnly(319, "直线"),
        superUserOnly(322, "引入功能"),
    };
    return commands;
}

const RightsGuard::Command *RightsGuard::Find(qint32 id)
{
    for (const Command &command : Commands()) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

QString RightsGuard::RightOf(qint32 id)
{
    // An empty answer does not mean the command is open to all: a super user's command gives one
    // too. Find or Permits tells the two apart.
    const Command *command = Find(id);
    return command ? command->right : QString();
}

bool RightsGuard::Permits(CUser_cls *user, qint32 id)
{
    // The table is asked before the user is tested, so an unguarded command runs even when nobody
    // is signed in.
    const Command *command = Find(id);
    if (!command)
        return true;
    if (!user)
        return false;
    // The control-right question lets the super user through itself.
    return command->right.isEmpty() ? user->IsSupMan() : user->HasControlPowByKey(command->right);
}

QString RightsGuard::RefusalText(qint32 id)
{
    const Command *command = Find(id);
    if (!command)
        return QString();
    // The caption is replaced when the entry has a right: 103 gives "您没有功能布局的权限。", while 300 needs
    // "CTRUserTool" and gives "您没有用户管理(添 修 删)的权限。". A right used in the table must also be in the
    // catalogue, or the name comes out blank.
    QString name = command->caption;
    for (const RControlRight &right : ControlRightCatalogue()) {
        if (!command->right.isEmpty() && right.RConRKey == command->right)
            name = right.RConRName;
    }
    return QStringLiteral("您没有") + name + QStringLiteral("的权限。");
}

bool RightsGuard::MayRun(qint32 id)
{
    // Only a guarded id can fail here, so the refusal text below is never empty.
    if (Permits(gCurrUser, id))
        return true;
    PublicFunction_Bas::ShowMsg(RefusalText(id), kInformation);
    return false;
}
