/*
 * Gives each listed bar a child list on demand and rebuilds the organisation tree's right-click
 * bar. The toolkit bars are held by guarded pointers that can turn null, so they are tested before
 * use. SetCommandBarsC must come before InitOrganiseBars, or that call ends in a logged error and
 * null.
 */
#include "widgets/CommandBar_Cls.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

CommandBar_Cls::CommandBar_Cls() = default;

CommandBar_Cls::~CommandBar_Cls() = default;

CommandBars_Cls &CommandBar_Cls::CommandBars_Cls()
{
    if (!m_children)
        m_children = std::make_shared<::CommandBars_Cls>();
    return *m_children;
}

void CommandBar_Cls::SetControlEnabled(int id, bool flag)
{
    if (!m_bar)
        return;
    if (xtp::CommandControl *control = m_bar->FindControl(id, false))
        control->setEnabled(flag);
}

CommandBars_Cls::Ptr CommandBars_Cls::Add(std::shared_ptr<CommandBars_Cls> children, const QString &sKey)
{
    auto bar = std::make_shared<CommandBar_Cls>();
    bar->SetCommandBars_Cls(std::move(children));
    // The entry already has its children when it is filed. If the key is taken, the error leaves
    // from here and the new bar is released.
    m_items.Add(bar, sKey);
    return bar;
}

xtp::CommandBar *CommandBars_Cls::InitOrganiseBars(int CommandType)
{
    try {
        if (!m_bars)
            throw TrappedError::objectNotSet();
        m_bars->DeletePopupBars();
        xtp::CommandBar *bar = m_bars->Add(QStringLiteral("Popu"), CommandType);
        bar->Add(xtp::ControlButton, 11, QStringLiteral("设置顶层"));
        bar->Add(xtp::ControlButton, 12, QStringLiteral("添加孩子"));
        return bar;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("错误发生在组织机构的右键功能按钮初始化"), 1);
    }
    return nullptr;
}
