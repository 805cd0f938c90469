/*
 * Builds the control-right list once and gives every caller the same read-only list.
 */
#include "rights/RControlRight.h"

namespace {

RControlRight entry(const char *key, const char *caption, qint32 kind)
{
    RControlRight right;
    right.RConRKey = QString::fromLatin1(key);
    // Captions hold Chinese text and are decoded as UTF-8; the keys are plain ASCII, so Latin-1 is
    // enough for them.
    right.RConRName = QString::fromUtf8(caption);
    right.RConRRightType = kind;
    return right;
}

} // namespace

const QList<RControlRight> &ControlRightCatalogue()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QList<RControlRight> catalogue = {
        entry("CTRDataBupRsume", "数据备份与恢复", 3),
        entry("CTRExcelDataIn", "Excel数据倒入", 2),
        entry("CTRTableTool", "台帐工具(添 修 删 台帐关系)", 1),
        entry("CTRSelTool", "查询工具(添 修 删)", 1),
        entry("CTRSumTool", "统计工具(添 修 删)", 1),
        entry("CTRRepTool", "报表工具(添 修 删)", 1),
        entry("CTRSubConEdit", "子功能功能布局(右击布局)", 3),
        entry("CTRComInfoMa", "公司信息管理", 3),
        entry("CTRUserTool", "用户管理(添 修 删)", 1),
        entry("CTRMailSer", "邮件服务器", 3),
        entry("CTRSetAttion", "提醒设置", 3),
        entry("FirstTable", "台帐列表", 4),
        entry("FirstSelect", "查询列表", 4),
        entry("FirstSum", "统计列表", 4),
        entry("FirstReport", "报表列表", 4),
    };
    return catalogue;
}
