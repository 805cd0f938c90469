#include "platform/xtp/CommandControl.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"

#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace xtp {

CommandControl::CommandControl(int type, int id, const QString &caption, CommandBar *parent)
    : QAction(caption, parent)
    , m_type(type)
    , m_id(id)
{
    if (type == ControlPopup) {
        auto *menu = new QMenu(parent->Owner()->host());
        menu->setTitle(caption);
        m_subBar = new CommandBar(parent->Owner(), caption, menu, true, this);
        setMenu(menu);
        connect(this, &QAction::changed, menu, [this, menu] { menu->setTitle(text()); });
    } else {
        // A popup only opens its menu; buttons are the commands.
        connect(this, &QAction::triggered, this, [this] {
            if (CommandBars *bars = ParentBar()->Owner()) {
                emit bars->Execute(m_id, m_parameter, text());
                emit bars->Executed(this);
            }
        });
    }
    // The group line goes and comes with its control.
    connect(this, &QAction::visibleChanged, this, [this] {
        if (m_separator)
            m_separator->setVisible(isVisible());
    });
}

CommandBar *CommandControl::ParentBar() const
{
    return static_cast<CommandBar *>(parent());
}

void CommandControl::SetIconId(int iconId)
{
    m_iconId = iconId;
    applyIcon();
}

void CommandControl::applyIcon()
{
    const CommandBars *bars = ParentBar()->Owner();
    setIcon(bars && m_iconId != 0 ? bars->Images().Icon(m_iconId) : QIcon());
}

void CommandControl::SetStyle(int style)
{
    m_style = style;
    applyStyle();
}

void CommandControl::applyStyle()
{
    setIconVisibleInMenu(m_style != StyleCaption);
    auto *toolBar = qobject_cast<QToolBar *>(ParentBar()->widget());
    if (!toolBar)
        return;
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(this))) {
        switch (m_style) {
        case StyleCaption: button->setToolButtonStyle(Qt::ToolButtonTextOnly); break;
        case StyleIcon: button->setToolButtonStyle(Qt::ToolButtonIconOnly); break;
        case StyleIconAndCaption: button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon); break;
        default: button->setToolButtonStyle(toolBar->toolButtonStyle()); break;
        }
    }
}

void CommandControl::SetBeginGroup(bool begin)
{
    if (begin == BeginGroup())
        return;
    if (!begin) {
        delete m_separator; // leaves every widget that shows it
        return;
    }
    m_separator = new QAction(this);
    m_separator->setSeparator(true);
    m_separator->setVisible(isVisible());
    if (QWidget *widget = ParentBar()->widget())
        widget->insertAction(this, m_separator);
}

} // namespace xtp
