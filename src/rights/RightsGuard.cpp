#include "rights/RightsGuard.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"

namespace {

constexpr qint32 kInformation = 64;

RightsGuard::Command needs(qint32 id, const char *right)
{
    return {id, QString::fromLatin1(right), QString()};
}

RightsGuard::Command superUserOnly(qint32 id, const char *caption)
{
    return {id, QString(), QString::fromUtf8(caption)};
}

} // namespace

const QList<RightsGuard::Command> &RightsGuard::Commands()
{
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
        needs(89, "CTRSelTool"),
        needs(95, "CTRSelTool"),
        needs(96, "CTRSelTool"),
        needs(39, "CTRSelTool"),
        needs(98, "CTRSumTool"),
        needs(101, "CTRSumTool"),
        needs(102, "CTRSumTool"),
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
    const Command *command = Find(id);
    return command ? command->right : QString();
}

bool RightsGuard::Permits(CUser_cls *user, qint32 id)
{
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
    QString name = command->caption;
    for (const RControlRight &right : ControlRightCatalogue()) {
        if (!command->right.isEmpty() && right.RConRKey == command->right)
            name = right.RConRName;
    }
    return QStringLiteral("您没有") + name + QStringLiteral("的权限。");
}

bool RightsGuard::MayRun(qint32 id)
{
    if (Permits(gCurrUser, id))
        return true;
    PublicFunction_Bas::ShowMsg(RefusalText(id), kInformation);
    return false;
}
