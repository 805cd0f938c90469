/*
 * Creates and keeps the bars of one window or plain widget and runs operations that span them:
 * lookup, icon refresh, update and deletion. Bars are children of this object and are also listed
 * by kind, and those lists drive the loops. The menu bar, status bar and workspace are made on
 * first request and need a main window, so without one their getters return null. The menu bar is
 * held apart from the lists, which is why the deleting methods leave it alone.
 */
#include "platform/xtp/CommandBars.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/StatusBar.h"
#include "platform/xtp/TabWorkspace.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace xtp {

namespace {

// Setting the same number again makes the control fetch its picture from the current image list.
// Popups are followed to any depth.
void refreshIcons(const CommandBar *bar)
{
    for (CommandControl *control : bar->Controls()) {
        control->SetIconId(control->IconId());
        if (control->SubBar())
            refreshIcons(control->SubBar());
    }
}

} // namespace

CommandBars::CommandBars(QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_host(window)
{
}

// The layout made here is the one addToolBar later fills, so the host should come without a layout
// of its own.
CommandBars::CommandBars(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CommandBars::~CommandBars() = default;

CommandBar *CommandBars::ActiveMenuBar()
{
    if (!m_window)
        return nullptr;
    // The main window owns its QMenuBar, hence the false: deleting the CommandBar must not delete
    // the widget.
    if (!m_menuBar)
        m_menuBar = new CommandBar(this, QStringLiteral("Menu Bar"), m_window->menuBar(), false, this);
    return m_menuBar;
}

CommandBar *CommandBars::AddToolBar(const QString &title)
{
    return addToolBar(title, Qt::TopToolBarArea);
}

CommandBar *CommandBars::addToolBar(const QString &title, Qt::ToolBarArea area)
{
    QToolBar *toolBar = nullptr;
    if (m_window) {
        toolBar = new QToolBar(title, m_window);
        m_window->addToolBar(area, toolBar);
    } else {
        toolBar = new QToolBar(title, m_host);
        toolBar->setMovable(false);
        m_host->layout()->addWidget(toolBar);
    }
    // QMainWindow's saveState and restoreState tell tool bars apart by object name, so two bars
    // with one title share a name there.
    toolBar->setObjectName(title);
    // A bar over a plain widget goes with its CommandBar; the main window keeps its tool bars.
    auto *bar = new CommandBar(this, title, toolBar, !m_window, this);
    m_toolBars.append(bar);
    return bar;
}

CommandBar *CommandBars::AddPopupBar(const QString &title)
{
    auto *menu = new QMenu(title, m_host);
    menu->setObjectName(title);
    auto *bar = new CommandBar(this, title, menu, true, this);
    m_popupBars.append(bar);
    return bar;
}

CommandBar *CommandBars::Add(const QString &title, int position)
{
    switch (position) {
    case BarPopup:
        return AddPopupBar(title);
    case BarBottom:
        return addToolBar(title, Qt::BottomToolBarArea);
    case BarLeft:
        return addToolBar(title, Qt::LeftToolBarArea);
    case BarRight:
        return addToolBar(title, Qt::RightToolBarArea);
    default:
        return addToolBar(title, Qt::TopToolBarArea);
    }
}

void CommandBars::DeletePopupBars()
{
    // The list is emptied before the bars die, so a lookup during deletion cannot reach a dying
    // bar. Bars and controls go at once here, unlike in DeleteControls, so this must not run from
    // a handler of one of their own controls.
    const QList<CommandBar *> bars = m_popupBars;
    m_popupBars.clear();
    qDeleteAll(bars);
}

void CommandBars::DeleteAll()
{
    const QList<CommandBar *> bars = m_toolBars + m_popupBars;
    m_toolBars.clear();
    m_popupBars.clear();
    qDeleteAll(bars);
}

void CommandBars::UpdateControls()
{
    // Works on a copy of the list, so a handler may add a tool bar during the loop. Items inside a
    // tool bar's popups are not visited; their turn comes when the popup's menu opens.
    const QList<CommandBar *> bars = m_toolBars;
    for (const CommandBar *bar : bars) {
        for (CommandControl *control : bar->Controls())
            emit Update(control);
    }
}

CommandControl *CommandBars::FindControl(int id) const
{
    QList<CommandBar *> bars;
    if (m_menuBar)
        bars.append(m_menuBar);
    bars += m_toolBars;
    bars += m_popupBars;
    for (const CommandBar *bar : std::as_const(bars)) {
        if (CommandControl *control = bar->FindControl(id, true))
            return control;
    }
    return nullptr;
}

// Icons may be numbered before or after this call, because every control keeps its number and
// looks its picture up again here.
void CommandBars::SetImageList(const ImageList &images)
{
    m_images = images;
    if (m_menuBar)
        refreshIcons(m_menuBar);
    for (const CommandBar *bar : std::as_const(m_toolBars))
        refreshIcons(bar);
    for (const CommandBar *bar : std::as_const(m_popupBars))
        refreshIcons(bar);
    if (m_statusBar)
        m_statusBar->refreshIcons();
}

StatusBar *CommandBars::GetStatusBar()
{
    if (!m_statusBar && m_window)
        m_statusBar = new StatusBar(this);
    return m_statusBar;
}

TabWorkspace *CommandBars::ShowTabWorkspace()
{
    // The main window owns its central widget and may destroy it. The QPointer then turns null and
    // the next call builds a new workspace. Setting it replaces any central widget already there,
    // which Qt deletes.
    if (!m_workspace && m_window) {
        m_workspace = new TabWorkspace(m_window);
        m_window->setCentralWidget(m_workspace);
    }
    return m_workspace;
}

} // namespace xtp
