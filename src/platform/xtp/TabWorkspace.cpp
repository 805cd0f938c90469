#include "platform/xtp/TabWorkspace.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTabBar>

namespace xtp {

namespace {
const char *const TagProperty = "tag";
}

TabWorkspace::TabWorkspace(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("Workspace"));
    setViewMode(QMdiArea::TabbedView);
    setDocumentMode(true);
    // The tab strip exists once the area is tabbed; its order is the order of the windows.
    m_tabBar = findChild<QTabBar *>();
    if (m_tabBar) {
        m_tabBar->setExpanding(false); // tabs as wide as their captions
        m_tabBar->installEventFilter(this);
        connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
            if (index >= 0)
                emit SelectedChanged(index);
        });
    }
    connect(this, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *window) {
        if (window && window->widget()) {
            QEvent activated(ChildActivatedEvent());
            QCoreApplication::sendEvent(window->widget(), &activated);
        }
    });
}

QEvent::Type TabWorkspace::ChildActivatedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TabWorkspace::AddChild(QWidget *child)
{
    QMdiSubWindow *window = addSubWindow(child);
    window->setProperty(TagProperty, child->property(TagProperty));
    // A tab's window fills the workspace, also when it was added before the workspace showed.
    window->showMaximized();
    setActiveSubWindow(window);
    emit NewItem(child);
}

int TabWorkspace::Count() const
{
    return int(subWindowList().size());
}

QVariant TabWorkspace::Tag(int index) const
{
    const QList<QMdiSubWindow *> windows = subWindowList();
    return index >= 0 && index < windows.size() ? windows.at(index)->property(TagProperty) : QVariant();
}

void TabWorkspace::Select(int index)
{
    const QList<QMdiSubWindow *> windows = subWindowList();
    if (index >= 0 && index < windows.size())
        setActiveSubWindow(windows.at(index));
}

bool TabWorkspace::SelectChild(QWidget *child)
{
    for (QMdiSubWindow *window : subWindowList()) {
        if (child && window->widget() == child) {
            setActiveSubWindow(window);
            return true;
        }
    }
    return false;
}

int TabWorkspace::SelectedIndex() const
{
    return int(subWindowList().indexOf(currentSubWindow()));
}

QWidget *TabWorkspace::ActiveChild() const
{
    // The current window, even while another top-level window has the focus.
    QMdiSubWindow *window = currentSubWindow();
    return window ? window->widget() : nullptr;
}

bool TabWorkspace::CloseActiveChild()
{
    QMdiSubWindow *window = currentSubWindow();
    return window && window->close();
}

void TabWorkspace::RemoveChild(QWidget *child)
{
    if (!child)
        return;
    child->close();
    // A child deleted alone would leave its window behind as an empty tab.
    bool removed = false;
    for (QMdiSubWindow *window : subWindowList()) {
        if (window->widget() == child) {
            delete window;
            removed = true;
            break;
        }
    }
    if (!removed)
        delete child;
    // The window in front going takes the filled area with it: the next window stood as a small one
    // with a caption bar of its own over the empty area until a tab was clicked. The window now in
    // front (or the current tab's) fills the area.
    QMdiSubWindow *front = activeSubWindow();
    if (!front) {
        const QList<QMdiSubWindow *> windows = subWindowList();
        if (windows.isEmpty())
            return;
        const int current = m_tabBar ? m_tabBar->currentIndex() : -1;
        front = current >= 0 && current < windows.size() ? windows.at(current) : windows.last();
    }
    if (!front->isMaximized())
        front->showMaximized();
    setActiveSubWindow(front);
}

void TabWorkspace::keepWindowsMaximized()
{
    for (QMdiSubWindow *window : subWindowList()) {
        if (!window->isMaximized())
            window->showMaximized();
    }
}

void TabWorkspace::showEvent(QShowEvent *event)
{
    QMdiArea::showEvent(event);
    keepWindowsMaximized();
}

bool TabWorkspace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabBar && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        emit RClick(m_tabBar->tabAt(menuEvent->pos()), menuEvent->globalPos());
        return true;
    }
    return QMdiArea::eventFilter(watched, event);
}

} // namespace xtp
