/*
 * Puts controls on a menu bar, tool bar or menu and finds, copies and removes them there. The
 * widget's action list is the only record of what a bar holds, so each method reads it afresh
 * through Controls(). The bar is the QObject parent of its controls, while the widget merely shows
 * them. Once the widget is gone the bar counts as empty.
 */
#include "platform/xtp/CommandBar.h"

#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QMenu>
#include <QWidget>

namespace xtp {

namespace {

// The target must already be on its bar: its group line is inserted before it, and its style is
// applied to an existing tool button. Items go in before the text, so that the text can be
// selected in the list.
void copyOwnProperties(const CommandControl *from, CommandControl *to)
{
    to->SetParameter(from->Parameter());
    to->SetIconId(from->IconId());
    to->SetStyle(from->Style());
    to->SetBeginGroup(from->BeginGroup());
    to->setEnabled(from->isEnabled());
    to->SetChecked(from->Checked());
    to->SetWidth(from->Width());
    to->SetComboStyle(from->ComboStyle());
    for (const QString &item : from->Items())
        to->AddItem(item);
    to->SetText(from->Text());
    to->setVisible(from->isVisible());
}

} // namespace

CommandBar::CommandBar(CommandBars *owner, const QString &title, QWidget *widget, bool ownsWidget,
                       QObject *parent)
    : QObject(parent)
    , m_owner(owner)
    , m_title(title)
    , m_widget(widget)
    , m_ownsWidget(ownsWidget)
{
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        // Handlers can set each control's look just before the menu appears. The loop runs over a
        // copied list, and DeleteControls defers deletion, so a handler may rebuild this bar.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (!m_owner)
                return;
            for (CommandControl *control : Controls())
                emit m_owner->Update(control);
        });
    }
}

// The QPointer is null if the widget was destroyed first with its host, so nothing is deleted
// twice.
CommandBar::~CommandBar()
{
    // Menus are parented to the main window for its look; the bar decides when they go.
    if (m_ownsWidget)
        delete m_widget;
}

CommandControl *CommandBar::Add(int type, int id, const QString &caption)
{
    auto *control = new CommandControl(type, id, caption, this);
    if (m_widget)
        m_widget->addAction(control);
    return control;
}

CommandControl *CommandBar::AddCopy(const CommandControl *source)
{
    CommandControl *copy = Add(source->Type(), source->Id(), source->Caption());
    copyOwnProperties(source, copy);
    if (source->SubBar() && copy->SubBar()) {
        for (const CommandControl *item : source->SubBar()->Controls()) {
            CommandControl *itemCopy = copy->SubBar()->Add(item->Type(), item->Id(), item->Caption());
            copyOwnProperties(item, itemCopy);
        }
    }
    return copy;
}

QList<CommandControl *> CommandBar::Controls() const
{
    QList<CommandControl *> controls;
    if (!m_widget)
        return controls;
    for (QAction *action : m_widget->actions()) {
        // Group lines are plain QActions, so the cast leaves them out.
        if (auto *control = qobject_cast<CommandControl *>(action))
            controls.append(control);
    }
    return controls;
}

void CommandBar::DeleteControls()
{
    // The chosen control may be the one running this (a command that rebuilds its own bar): it
    // leaves the bar now and goes once its event is over.
    for (CommandControl *control : Controls()) {
        // The line is a child of the control and would otherwise stay on the bar until the
        // deferred deletion.
        control->SetBeginGroup(false);
        m_widget->removeAction(control);
        control->deleteLater();
    }
}

// Searches depth first: with a popup holding id 20 followed by a button with id 20, the recursive
// search returns the popup's item.
CommandControl *CommandBar::FindControl(int id, bool recursive) const
{
    for (CommandControl *control : Controls()) {
        if (control->Id() == id)
            return control;
        if (recursive && control->SubBar()) {
            if (CommandControl *found = control->SubBar()->FindControl(id, true))
                return found;
        }
    }
    return nullptr;
}

void CommandBar::ShowPopup(const QPoint &globalPos)
{
    if (auto *menu = qobject_cast<QMenu *>(m_widget.data()))
        menu->popup(globalPos);
}

} // namespace xtp
