/*
 * Creates, places and removes the docking panes of a main window and turns Qt's dock and focus
 * events into the manager's three signals. A pane reports its own docking, floating, showing and
 * closing through its manager, while the manager watches the application's focus to see which pane
 * becomes active. The hash by id decides which panes belong to a manager. Windows inside panes
 * belong to others, so they are moved out before a pane is deleted.
 */
#include "platform/xtp/DockingPaneManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>

namespace xtp {

namespace {

// DockLeft and any unknown number fall to the left side.
Qt::DockWidgetArea areaOfSide(int side)
{
    switch (side) {
    case DockRight: return Qt::RightDockWidgetArea;
    case DockTop: return Qt::TopDockWidgetArea;
    case DockBottom: return Qt::BottomDockWidgetArea;
    default: return Qt::LeftDockWidgetArea;
    }
}

} // namespace

DockingPane::DockingPane(int id, DockingPaneManager *manager, QWidget *parent)
    : QDockWidget(parent)
    , m_id(id)
    , m_manager(manager)
{
    // Pane 7 is named "Pane7"; QMainWindow uses object names to recognise docks when it restores a
    // saved layout.
    setObjectName(QStringLiteral("Pane%1").arg(id));
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            m_manager->paneShown(this);
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { emit m_manager->PaneAction(m_id); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { emit m_manager->PaneAction(m_id); });
}

void DockingPane::SetOptions(int options)
{
    m_options = options;
    // Starts from the full set each time, so new options replace the old ones. Options 5 (1 + 4)
    // leave the pane only movable, and 0 allows everything again.
    DockWidgetFeatures features = DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable;
    if (options & PaneNoCloseable)
        features &= ~DockWidgetClosable;
    if (options & PaneNoFloatable)
        features &= ~DockWidgetFloatable;
    setFeatures(features);
}

// The signal goes out while the close is still being handled; Qt hides the pane afterwards. A
// plain Hide() sends no close event and so no PaneClosed.
void DockingPane::closeEvent(QCloseEvent *event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit m_manager->PaneClosed(m_id);
}

void DockingPane::Attach(QWidget *window)
{
    setWidget(window);
    // A window that ClosePane hid earlier stays hidden in its new parent until it is shown
    // explicitly.
    if (window)
        window->show();
}

void DockingPane::Select()
{
    // Showing comes first: a hidden window cannot take focus, and an empty pane may get its window
    // through AttachPane during this call.
    show();
    raise();
    if (QWidget *window = widget())
        window->setFocus(Qt::OtherFocusReason);
    // Moving the focus may already have reported the pane through focusMoved, so handlers must
    // accept a repeat. This line covers a pane that has no window or had the focus before.
    emit m_manager->PaneAction(m_id);
}

DockingPaneManager::DockingPaneManager(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { focusMoved(now); });
}

DockingPane *DockingPaneManager::CreatePane(int id, int width, int height, int side, QWidget *window)
{
    if (DockingPane *pane = FindPane(id))
        return pane;
    auto *pane = new DockingPane(id, this, m_window);
    if (window)
        pane->Attach(window);
    // Registered before it shows, so that an AttachPane handler can find the pane by id.
    m_panes.insert(id, pane);
    DockPane(pane, width, height, side);
    pane->show(); // asks for its window once it is on screen
    return pane;
}

void DockingPaneManager::DockPane(DockingPane *pane, int width, int height, int side)
{
    const Qt::DockWidgetArea area = areaOfSide(side);
    pane->resize(width, height);
    // Placing it is no docking action of the user: watch location changes only afterwards.
    {
        const QSignalBlocker blocker(pane);
        if (pane->isFloating())
            pane->setFloating(false);
        m_window->addDockWidget(area, pane);
    }
    // Side panes are sized by width, top and bottom ones by height: 300 x 120 at the top asks for
    // a height of 120.
    const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // The queued run may come after ClosePane, hence the QPointer to the pane.
    const auto size = [window = m_window, pane = QPointer<DockingPane>(pane), width, height, across] {
        if (pane && window)
            window->resizeDocks({pane.data()}, {across ? width : height}, across ? Qt::Horizontal : Qt::Vertical);
    };
    size();
    // A window not shown yet lays its docks out again as it shows, which leaves a pane made before
    // then only as wide as its least size (the function tree cut its captions): the size is given
    // again once the window is laid out.
    if (!m_window->isVisible())
        QMetaObject::invokeMethod(m_window, size, Qt::QueuedConnection);
}

void DockingPaneManager::ClosePane(int id)
{
    DockingPane *pane = m_panes.take(id);
    if (!pane)
        return;
    // Deleting the pane would delete its child window too, so the window moves to the main window
    // first.
    if (QWidget *window = pane->widget()) {
        window->hide();
        window->setParent(m_window);
    }
    m_window->removeDockWidget(pane);
    delete pane;
}

void DockingPaneManager::paneShown(DockingPane *pane)
{
    if (!pane->widget())
        emit AttachPane(pane->Id());
}

void DockingPaneManager::focusMoved(QWidget *now)
{
    DockingPane *pane = nullptr;
    for (QWidget *w = now; w && !pane; w = w->parentWidget())
        pane = qobject_cast<DockingPane *>(w);
    // Compares the pointer, not just the id, since two managers may use the same id.
    if (pane && m_panes.value(pane->Id()) != pane)
        pane = nullptr; // another manager's pane
    if (pane && pane != m_focusPane)
        emit PaneAction(pane->Id());
    // Focus moving within one pane is not reported again. Leaving to a widget outside the panes,
    // or losing focus altogether, resets this, so coming back is reported.
    m_focusPane = pane;
}

} // namespace xtp
