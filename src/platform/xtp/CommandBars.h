#pragma once

#include "platform/xtp/CommandControl.h"
#include "platform/xtp/ImageList.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMainWindow;

namespace xtp {

class CommandBar;
class StatusBar;
class TabWorkspace;

// Where Add puts a bar: a side of the main window for a tool bar, or a popup bar.
enum BarPosition { BarTop = 0, BarBottom = 1, BarLeft = 2, BarRight = 3, BarFloating = 4, BarPopup = 5 };

// The bars of a main window: its menu bar, tool bars and named popup bars, one image list for all
// their icons, the status bar and the tabbed workspace. Every button of every bar reports through
// the one Execute signal (and Executed, which hands over the control itself).
//
// Over a plain widget (a strip of a child window) the bars have no menu bar, status bar or
// workspace: tool bars stack in the widget, the last one added lowest.
class CommandBars : public QObject
{
    Q_OBJECT

public:
    explicit CommandBars(QMainWindow *window);
    explicit CommandBars(QWidget *host);
    ~CommandBars() override;

    // Null over a plain widget.
    QMainWindow *window() const { return m_window; }
    // The main window or the plain widget: the parent of the bars' widgets.
    QWidget *host() const { return m_host; }

    CommandBar *ActiveMenuBar();
    CommandBar *AddToolBar(const QString &title);
    // A new bar shown only on demand (ShowPopup); a second bar of the same title is another bar.
    CommandBar *AddPopupBar(const QString &title);
    // A popup bar for BarPopup, else a tool bar on that side of the main window (the top for
    // BarFloating or an unknown position; over a plain widget the tool bars stack as ever).
    CommandBar *Add(const QString &title, int position);

    // Tool bars and popup bars, in the order they were added (not the menu bar).
    int Count() const { return int(m_toolBars.size() + m_popupBars.size()); }
    // Deletes every tool bar and popup bar with their controls.
    void DeleteAll();
    // Deletes the popup bars with their controls; the menu bar and tool bars stay.
    void DeletePopupBars();

    // The first control with the id on the menu bar, then the tool bars, then the popup bars.
    CommandControl *FindControl(int id) const;

    // Icons of every control and status pane are looked up here by their number.
    void SetImageList(const ImageList &images);
    const ImageList &Images() const { return m_images; }

    StatusBar *GetStatusBar();
    // Makes the central widget a tabbed workspace (once) and returns it.
    TabWorkspace *ShowTabWorkspace();

    // The program's chance to set each control's look: Update for every control of the tool bars
    // (a popup bar raises it for its own controls just before it opens).
    void UpdateControls();

signals:
    void Update(xtp::CommandControl *control);
    void Execute(int id, const QString &parameter, const QString &caption);
    void Executed(xtp::CommandControl *control);

private:
    CommandBar *addToolBar(const QString &title, Qt::ToolBarArea area);

    QMainWindow *m_window = nullptr; // the parent, or null over a plain widget
    QWidget *m_host;                 // the parent
    CommandBar *m_menuBar = nullptr;
    QList<CommandBar *> m_toolBars;
    QList<CommandBar *> m_popupBars;
    ImageList m_images;
    StatusBar *m_statusBar = nullptr;
    QPointer<TabWorkspace> m_workspace;
};

} // namespace xtp
