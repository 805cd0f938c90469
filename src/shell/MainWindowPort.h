#pragma once

// What start-up and the shared services of the start-up module need of the main window: the window
// itself, the tabs of its workspace (each carrying the function key of its window as tag) and the
// flow desktop's reminder button. The main window's module provides it through one factory.

#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

class MainWindowPort
{
public:
    virtual ~MainWindowPort() = default;

    // The window; owned by Qt (it deletes itself when closed).
    virtual QWidget *window() = 0;
    virtual int workspaceTabCount() const = 0;
    virtual QString workspaceTabTag(int index) const = 0;
    virtual void selectWorkspaceTab(int index) = 0;
    // The user's interface mode: 0 and 1 the start pages, 2 the flow desktop.
    virtual qint32 uiMode() const { return 0; }
    // The flow desktop's reminder button takes a reminder line and its count.
    virtual void setDeskRemind(const QString &line, qint32 count)
    {
        Q_UNUSED(line);
        Q_UNUSED(count);
    }

    // What the start pages call back. Opens a function (or brings its open tab to the front): the
    // command id, its information (table name, query id...), read-only, and the function key "menu,function".
    virtual void actionFunRun(qint32 id, const QString &info, bool readOnly, const QString &funKey)
    {
        Q_UNUSED(id);
        Q_UNUSED(info);
        Q_UNUSED(readOnly);
        Q_UNUSED(funKey);
    }
    // Closes the docking pane whose id is the number in the text; anything else is ignored.
    virtual void docPaneAction(const QString &paneId) { Q_UNUSED(paneId); }
    // The key of the start-page button whose context bar is open; the command handler clears it.
    virtual void setComBarKey(const QString &key) { Q_UNUSED(key); }

    // What the flow desktop calls back.
    // Pops the function button's context bar up at the pointer for the button of the index and the
    // function key "menu,function"; the bar is built on the first call and kept.
    virtual void showFunctionBar(qint16 index, const QString &key)
    {
        Q_UNUSED(index);
        Q_UNUSED(key);
    }
    // Pops the desk's column bar up at the pointer, when the user has one.
    virtual void showColumnBar() {}
    // Pops the desk's design popup "主操作菜单" up at the pointer, building it first when it is not
    // built (for the super user only).
    virtual void showDesignPopup() {}
    // Brings the docking pane whose id is the number in the text into view.
    virtual void showPand(const QString &paneId) { Q_UNUSED(paneId); }
    // The loaded start window of the name ("Frm_Star", "Frm_StartTwo", or "frm_toolbox" in the pane of
    // the function tree); null when none is loaded.
    virtual QWidget *startWindow(const QString &name) const
    {
        Q_UNUSED(name);
        return nullptr;
    }
    // Calls the member by name on the main window's one window of the name (made on first use, when
    // the user may have it) and shows that window, modal or not. A failing call reaches the caller.
    virtual void runSingleWindow(const QString &name, const char *member, const QVariantList &args, bool modal)
    {
        Q_UNUSED(name);
        Q_UNUSED(member);
        Q_UNUSED(args);
        Q_UNUSED(modal);
    }
};

namespace Main_bas {

// Makes the main window (not shown yet). The port lives as long as its window.
using MainWindowFactory = std::function<MainWindowPort *()>;

// Installs the factory and returns the one installed before; the program installs the real main
// window's, tests a double.
MainWindowFactory SetMainWindowFactory(MainWindowFactory factory);
// The main window once start-up made it and while it stands; null before and after.
MainWindowPort *MainWindow();
// Makes the main window through the factory and shows it; false when there is no factory or it made
// none.
bool ShowMainWindow();

} // namespace Main_bas
