#include "shell/Main_bas.h"

#include "base/Globals.h"
#include "rights/PowerS_Cls.h"

#include <memory>

namespace Main_bas {

namespace {
std::unique_ptr<PowerS_Cls> g_ownPowerS; // made here only when start-up had made none
} // namespace

void BuildBaseRights()
{
    if (!gPowerS) {
        g_ownPowerS = std::make_unique<PowerS_Cls>();
        gPowerS = g_ownPowerS.get();
    }
    // The index of each entry is its place in a user's function-permission text.
    static const char *const kChildren[] = {
        "数据备份与恢复",           "Excel数据倒入",     "台帐工具(添 修 删 台帐关系)", "查询工具(添 修 删)",
        "统计工具(添 修 删)",       "报表工具(添 修 删)", "子功能功能布局(右击布局)",   "公司信息管理",
        "用户管理(添 修 删)",       "邮件服务器",         "提醒设置",
    };
    const std::shared_ptr<power_Cls> root = gPowerS->Add(1, QStringLiteral("系统基本权限"), QString(), 0);
    qint16 index = 2;
    for (const char *caption : kChildren)
        root->PowerS()->Add(index++, QString::fromUtf8(caption), QString(), 0);
}

} // namespace Main_bas
