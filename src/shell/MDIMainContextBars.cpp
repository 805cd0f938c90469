// The context bars of the start pages. They are popup bars of the main window's command bars, so
// their items reach ActionFunRun through the same command handler as the system menu.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "rights/CUser_cls.h"
#include "shell/ContextBars.h"

#include <QCursor>
#include <QStringList>

namespace {

// The system menu's captions and the id the bars copy from.
const QString kSystemMenu = QStringLiteral("系统");
const QString kDesignToolsMenu = QStringLiteral("系统设计工具");
constexpr int kLayoutCommand = 103;
const QStringList kToolMenus = {QStringLiteral("台帐工具"), QStringLiteral("查询工具"), QStringLiteral("统计工具"),
                                QStringLiteral("报表工具"), QStringLiteral("表单工具")};

// The column and design bars are the super user's, and they copy from the system menu.
bool mayBuildDesignBars(xtp::CommandBars &bars)
{
    return gCurrUser && gCurrUser->IsSupMan() && !bars.ActiveMenuBar()->Controls().isEmpty();
}

struct Button
{
    int id;
    QString caption;
};

void addButtons(xtp::CommandBar *bar, std::initializer_list<Button> buttons)
{
    for (const Button &button : buttons)
        bar->Add(xtp::ControlButton, button.id, button.caption);
}

xtp::CommandBar *addSubMenu(xtp::CommandBar *bar, int id, const QString &caption)
{
    return bar->Add(xtp::ControlPopup, id, caption)->SubBar();
}

} // namespace

bool MDIMain::InitUiMenu(const QString &sKey)
{
    Q_UNUSED(sKey);
    xtp::CommandBar *bar = m_commandBars->AddPopupBar(QStringLiteral("操作菜单"));
    gFunctionPopupBar = bar;
    if (gCurrUser && gCurrUser->IsSupMan()) {
        addButtons(bar, {{113, QStringLiteral("修改名称")},
                         {114, QStringLiteral("复制克隆")},
                         {325, QStringLiteral("修改设计")},
                         {324, QStringLiteral("权限设置")}});
    }
    addButtons(bar, {{323, QStringLiteral("数据项")}, {301, QStringLiteral("属性")}});
    return false;
}

bool MDIMain::InitUiMenuR()
{
    if (!mayBuildDesignBars(*m_commandBars))
        return false;
    xtp::CommandBar *bar = m_commandBars->AddPopupBar(QStringLiteral("栏目菜单"));
    gColumnPopupBar = bar;
    for (const xtp::CommandControl *top : m_commandBars->ActiveMenuBar()->Controls()) {
        if (top->Caption() != kSystemMenu || !top->SubBar())
            continue;
        if (const xtp::CommandControl *layout = top->SubBar()->FindControl(kLayoutCommand, false))
            bar->Add(layout->Type(), layout->Id(), layout->Caption());
    }
    // The caller shows the bar only on true; it shows it from its reference next time.
    return false;
}

bool MDIMain::InitUiMenuMain()
{
    if (!mayBuildDesignBars(*m_commandBars))
        return false;
    xtp::CommandBar *bar = m_commandBars->AddPopupBar(QStringLiteral("主操作菜单"));
    gDesignPopupBar = bar;

    // The design tools the user holds, as the system menu offers them, one level deep.
    for (const xtp::CommandControl *top : m_commandBars->ActiveMenuBar()->Controls()) {
        if (top->Caption() != kDesignToolsMenu)
            continue;
        if (top->SubBar()) {
            for (const xtp::CommandControl *tool : top->SubBar()->Controls()) {
                if (kToolMenus.contains(tool->Caption()))
                    bar->AddCopy(tool);
            }
        }
        break;
    }

    bar->Add(xtp::ControlButton, 322, QStringLiteral("引入功能"));
    xtp::CommandBar *design = addSubMenu(bar, 302, QStringLiteral("设计"));
    design->Add(xtp::ControlButton, 306, QStringLiteral("移动位置"));
    xtp::CommandBar *flow = addSubMenu(design, 307, QStringLiteral("设置流程"));
    flow->Add(xtp::ControlButton, 312, QStringLiteral("箭头宽度"));
    xtp::CommandBar *lineKinds = addSubMenu(flow, 311, QStringLiteral("线条类型"));
    // The dotted and dashed kinds are shown greyed: they cannot be chosen.
    lineKinds->Add(xtp::ControlButton, 313, QStringLiteral("点线"))->setEnabled(false);
    lineKinds->Add(xtp::ControlButton, 314, QStringLiteral("虚线"))->setEnabled(false);
    lineKinds->Add(xtp::ControlButton, 315, QStringLiteral("实线"));
    addButtons(addSubMenu(flow, 310, QStringLiteral("箭头类型")),
               {{316, QStringLiteral("矩形")},
                {317, QStringLiteral("空心箭头")},
                {318, QStringLiteral("实心箭头")},
                {319, QStringLiteral("直线")}});
    addButtons(flow, {{309, QStringLiteral("线条大小")}, {308, QStringLiteral("颜色")}});
    xtp::CommandBar *picture = addSubMenu(design, 303, QStringLiteral("背景图片"));
    picture->Add(xtp::ControlButton, 304, QStringLiteral("选择图片"))->SetIconId(37);
    picture->Add(xtp::ControlButton, 305, QStringLiteral("删除图片"))->SetIconId(43);
    bar->Add(xtp::ControlButton, 321, QStringLiteral("属性"))->setEnabled(false);
    return true;
}

void MDIMain::showFunctionBar(qint16 index, const QString &key)
{
    if (!gFunctionPopupBar)
        InitUiMenu(key);
    // The rename and copy commands read the button's index back from the bar.
    gFunctionPopupBar->setProperty("Index", QVariant::fromValue(index));
    ComBarKey = key;
    gFunctionPopupBar->ShowPopup(QCursor::pos());
}

void MDIMain::showDesignPopup()
{
    if (!gDesignPopupBar)
        InitUiMenuMain();
    if (gDesignPopupBar)
        gDesignPopupBar->ShowPopup(QCursor::pos());
}

void MDIMain::showColumnBar()
{
    if (!gColumnPopupBar)
        InitUiMenuR();
    if (gColumnPopupBar)
        gColumnPopupBar->ShowPopup(QCursor::pos());
}
