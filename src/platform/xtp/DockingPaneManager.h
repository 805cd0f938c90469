#pragma once

#include <QDockWidget>
#include <QHash>
#include <QObject>
#include <QPointer>

class QMainWindow;

namespace xtp {

class DockingPaneManager;

enum PaneSide { DockLeft = 0, DockRight = 1, DockTop = 2, DockBottom = 3 };

// Pane options: the user may not close it; may not float it.
enum PaneOption { PaneNoCloseable = 1, PaneNoFloatable = 4 };

// One docking pane of the main window; the window shown in it is attached, not owned.
class DockingPane : public QDockWidget
{
    Q_OBJECT

public:
    int Id() const { return m_id; }

    QString Title() const { return windowTitle(); }
    void SetTitle(const QString &title) { setWindowTitle(title); }

    int Options() const { return m_options; }
    void SetOptions(int options);

    void Attach(QWidget *window);
    QWidget *AttachedWindow() const { return widget(); }

    void Hide() { hide(); }
    // Shows the pane, brings it to the front and activates it.
    void Select();

protected:
    // The pane's own close button (or closing its floating window): the pane hides and says so.
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DockingPaneManager;
    DockingPane(int id, DockingPaneManager *manager, QWidget *parent);

    int m_id;
    int m_options = 0;
    DockingPaneManager *m_manager;
};

// The docking panes of a main window by id. AttachPane asks for a pane's window when the pane is
// shown without one; PaneAction reports docking, floating, selecting or activating a pane;
// PaneClosed reports a pane the user closed (it is hidden, not removed).
class DockingPaneManager : public QObject
{
    Q_OBJECT

public:
    explicit DockingPaneManager(QMainWindow *window);

    // A pane of the given pixel size docked on a side; an existing pane of the id is returned as
    // it is. A window given is attached before the pane shows, so AttachPane is not asked for one.
    DockingPane *CreatePane(int id, int width, int height, int side, QWidget *window = nullptr);
    // Docks the pane again on the side at the pixel size.
    void DockPane(DockingPane *pane, int width, int height, int side);
    DockingPane *FindPane(int id) const { return m_panes.value(id); }
    bool Exists(int id) const { return m_panes.contains(id); }
    // Removes the pane; its window is kept (hidden, on the main window) for its owner.
    void ClosePane(int id);

signals:
    void AttachPane(int id);
    void PaneAction(int id);
    void PaneClosed(int id);

private:
    friend class DockingPane;
    void paneShown(DockingPane *pane);
    void focusMoved(QWidget *now);

    QMainWindow *m_window; // the parent
    QHash<int, DockingPane *> m_panes;
    QPointer<DockingPane> m_focusPane;
};

} // namespace xtp
