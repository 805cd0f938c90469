/*
 * Implements a single control as a QAction, turning the user's choice into the bars' Execute and
 * Executed signals. The fields hold the state, and the setters write it on to what Qt shows: the
 * action itself, its tool button, its group line or its combo boxes. A combo's data flows both
 * ways, since a choice is stored in the fields before it is announced. A control reaches its bar
 * through its QObject parent, and the image list and signals through that bar's owner.
 */
#include "platform/xtp/CommandControl.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"

#include <QComboBox>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace xtp {

CommandControl::CommandControl(int type, int id, const QString &caption, CommandBar *parent)
    : QWidgetAction(parent)
    , m_type(type)
    , m_id(id)
{
    setText(caption);
    if (type == ControlPopup) {
        auto *menu = new QMenu(parent->Owner()->host());
        menu->setTitle(caption);
        // The sub bar is a child of this control and owns the menu, so deleting the control takes
        // the menu and its items along, although the menu's parent is the host.
        m_subBar = new CommandBar(parent->Owner(), caption, menu, true, this);
        setMenu(menu);
        connect(this, &QAction::changed, menu, [this, menu] { menu->setTitle(text()); });
    } else if (type != ControlComboBox) {
        // A popup only opens its menu; buttons are the commands.
        connect(this, &QAction::triggered, this, [this] {
            // Qt flips a checkable action before this runs; the pressed look is the program's.
            if (isCheckable() && isChecked() != m_pressed)
                QAction::setChecked(m_pressed);
            emitExecute();
        });
    }
    // The group line goes and comes with its control.
    connect(this, &QAction::visibleChanged, this, [this] {
        if (m_separator)
            m_separator->setVisible(isVisible());
    });
}

// Execute comes before Executed, and the control must outlive the first handler to be passed to
// the second. A button hands on its caption as set, including any & mnemonic.
void CommandControl::emitExecute()
{
    if (CommandBars *bars = ParentBar()->Owner()) {
        emit bars->Execute(m_id, m_parameter, m_type == ControlComboBox ? m_text : text());
        emit bars->Executed(this);
    }
}

// A button becomes checkable when first pressed and stays so. Clearing one that was never pressed
// leaves it an ordinary button.
void CommandControl::SetChecked(bool checked)
{
    m_pressed = checked;
    if (checked)
        setCheckable(true);
    if (isCheckable())
        QAction::setChecked(checked);
}

// Qt calls this when the action joins a widget, so within CommandBar::Add the combo starts with
// default values and the later setters fill it through syncComboWidgets. Null tells Qt to show its
// standard entry.
QWidget *CommandControl::createWidget(QWidget *parent)
{
    // Combo boxes stand on tool bars only; elsewhere the control shows as a plain entry.
    if (m_type != ControlComboBox || !qobject_cast<QToolBar *>(parent))
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("Combo%1").arg(m_id));
    // The text is stored first, so handlers read the new value from Text() and any other combo of
    // this control already shows it.
    connect(combo, &QComboBox::textActivated, this, [this](const QString &chosen) {
        m_text = chosen;
        syncComboWidgets();
        emitExecute();
    });
    // The new widget is not yet among the created ones while this runs.
    combo->setFixedWidth(m_width);
    combo->setEditable(m_comboStyle == ComboEditable);
    combo->addItems(m_items);
    // A text missing from the list gives index -1, which selects nothing. An editable combo can
    // still show it as edit text.
    combo->setCurrentIndex(combo->findText(m_text));
    if (combo->isEditable())
        combo->setEditText(m_text);
    return combo;
}

void CommandControl::syncComboWidgets()
{
    for (QWidget *widget : createdWidgets()) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (!combo)
            continue;
        const QSignalBlocker quiet(combo);
        combo->setFixedWidth(m_width);
        combo->setEditable(m_comboStyle == ComboEditable);
        // The list is rebuilt only when it differs. With items A and B, typing C and pressing
        // Enter makes Qt append C by default: 3 entries against 2, so the list returns to A and B
        // while C stays as the edit text.
        if (combo->count() != m_items.size() || [&] {
                for (int i = 0; i < m_items.size(); ++i) {
                    if (combo->itemText(i) != m_items.at(i))
                        return true;
                }
                return false;
            }()) {
            combo->clear();
            combo->addItems(m_items);
        }
        combo->setCurrentIndex(combo->findText(m_text));
        if (combo->isEditable())
            combo->setEditText(m_text);
    }
}

void CommandControl::SetWidth(int width)
{
    m_width = width;
    syncComboWidgets();
}

void CommandControl::AddItem(const QString &item)
{
    m_items.append(item);
    syncComboWidgets();
}

// The text is kept: an editable combo goes on showing it, and it is selected again if a matching
// item is added later.
void CommandControl::ClearItems()
{
    m_items.clear();
    syncComboWidgets();
}

void CommandControl::SetComboStyle(int style)
{
    m_comboStyle = style;
    syncComboWidgets();
}

void CommandControl::SetText(const QString &text)
{
    m_text = text;
    syncComboWidgets();
}

// The cast relies on the constructor, which accepts only a CommandBar as parent; a control must
// not be given another parent.
CommandBar *CommandControl::ParentBar() const
{
    return static_cast<CommandBar *>(parent());
}

// There is no early return for an unchanged number, because SetImageList relies on this call to
// swap pictures.
void CommandControl::SetIconId(int iconId)
{
    m_iconId = iconId;
    applyIcon();
}

void CommandControl::applyIcon()
{
    const CommandBars *bars = ParentBar()->Owner();
    // A menu bar draws an item's icon in place of its caption, and an icon alone on the menu bar
    // names nothing: there the caption stands, the icon number is kept.
    if (qobject_cast<QMenuBar *>(ParentBar()->widget())) {
        setIcon(QIcon());
        return;
    }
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
    // The button exists only once the control is on the tool bar. A combo box is no QToolButton
    // and is passed over.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(this))) {
        switch (m_style) {
        case StyleCaption: button->setToolButtonStyle(Qt::ToolButtonTextOnly); break;
        case StyleIcon: button->setToolButtonStyle(Qt::ToolButtonIconOnly); break;
        case StyleIconAndCaption: button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon); break;
        default: button->setToolButtonStyle(toolBar->toolButtonStyle()); break;
        }
    }
}

// The line is a child of the control, and the QPointer turns null on its deletion, so BeginGroup()
// needs no flag of its own.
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
    // If the control were not yet on the widget, Qt would put the line at the end instead of
    // before it.
    if (QWidget *widget = ParentBar()->widget())
        widget->insertAction(this, m_separator);
}

} // namespace xtp
