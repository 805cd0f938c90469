#pragma once

// The program's one main window: the system menu and tool bars, the status bar, the docking panes
// of the function tree (7001), the reminder list (7003) and the batch change (7004), and the tabbed
// workspace in which every data, design and tool window opens. Every command of its bars goes to
// the command dispatcher ActionFunRun; closing it ends the program.

#include "shell/MainWindowPort.h"
#include "widgets/SysButton.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QvToolTip;
class Report_Cls;
class StartPageHooks;

namespace xtp {
class CommandBars;
class DockingPane;
class DockingPaneManager;
class PopupControl;
class StatusBar;
class TabWorkspace;
} // namespace xtp

class MDIMain : public QMainWindow, public MainWindowPort
{
    Q_OBJECT

public:
    // The docking panes.
    static constexpr int FunctionTreePane = 7001;
    static constexpr int RemindPane = 7003;
    static constexpr int BatchChangePane = 7004;
    // The stored interface mode of a user: TSysUserUIConfig row and its values.
    static const QString UIModeKey;
    // What a command sets on its window before showing it.
    using WindowPrepare = void (*)(QObject *window, const QString &sfKey);

    explicit MDIMain(QWidget *parent = nullptr);
    ~MDIMain() override;

    // --- MainWindowPort --------------------------------------------------------------------------
    QWidget *window() override { return this; }
    int workspaceTabCount() const override;
    QString workspaceTabTag(int index) const override;
    void selectWorkspaceTab(int index) override;
    qint32 uiMode() const override;
    void actionFunRun(qint32 id, const QString &info, bool readOnly, const QString &funKey) override;
    void docPaneAction(const QString &paneId) override { DocPaneAction(paneId); }
    void setComBarKey(const QString &key) override { ComBarKey = key; }
    void setDeskRemind(const QString &line, qint32 count) override;
    void showFunctionBar(qint16 index, const QString &key) override;
    void showColumnBar() override;
    void showDesignPopup() override;
    void showPand(const QString &paneId) override { ShowPand(paneId); }
    QWidget *startWindow(const QString &name) const override { return StartWindow(name); }
    void runSingleWindow(const QString &name, const char *member, const QVariantList &args, bool modal) override;

    // --- public members ----------------------------------------------------------------------------
    // Builds the function button's context bar "操作菜单" anew into gFunctionPopupBar; the key has
    // no effect on the bar. Answers false.
    bool InitUiMenu(const QString &sKey = QString());
    // For the super user, with a filled menu bar, builds "栏目菜单" into gColumnPopupBar. Answers
    // false even then, so the bar first shows on the next right click.
    bool InitUiMenuR();
    // For the super user, with a filled menu bar, builds "主操作菜单" into gDesignPopupBar and
    // answers true; otherwise builds nothing and answers false.
    bool InitUiMenuMain();
    // Closes the docking pane whose id is the number in the text; no such pane or no number: nothing.
    QString DocPaneAction(const QString &paneId);
    // The command dispatcher: opens the function of the command id (or brings its open tab forward).
    void ActionFunRun(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey);
    // Whether the signed-in user may have the window of the name made: a window that only commands
    // the user may not run open is refused, with the refusal of the first of them. The window
    // registry asks it for every window it makes.
    static bool MayMakeWindow(const QString &name);
    // Opens a new report window for the report, with the function key; answers false. `readTimes`
    // false lets the user's read setting open it without rows, and then becomes true.
    bool ViewReport(const std::shared_ptr<Report_Cls> &pReport, const QString &sfKey, bool &readTimes);
    // Sets gUIMode from the user's stored mode row, creating the row when the user has none.
    void view_choose();
    void Workspace_RClick(int index, const QPoint &globalPos);
    void Workspace_SelectedChanged(int index);
    // Brings the reminder pane into view and activates it.
    void ShowPand(const QString &pPandID = QString());

    // The key "menu,function" of the start-page button whose context bar is open; the command
    // handler hands it to the dispatcher and clears it.
    QString ComBarKey;
    // The tabbed workspace: one tab per child window, its tag the window's function key.
    xtp::TabWorkspace *Workspace = nullptr;

    // --- what the dispatcher uses ------------------------------------------------------------------
    // Shows the start page of gUIMode.
    void ShowStartPage();
    // Shows the window as a child in a new tab that carries the key; answers false.
    bool ShowInWorkspace(QWidget *form, const QString &sfKey);
    // Closes the active child window, if there is one.
    void CloseActiveChild();
    // The design command of a function key when the user holds its control right, else 0.
    qint32 GetDesignActionId(const QString &key) const;

    xtp::CommandBars *CommandBars() const { return m_commandBars; }
    xtp::DockingPaneManager *DocPaneMG() const { return m_panes; }
    // The root of the system menu's command-node tree.
    SysButton &MainMenu() { return m_mainMenu; }
    // The loaded start window of the name ("Frm_Star", "Frm_StartTwo"), if any.
    QWidget *StartWindow(const QString &name) const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildSystemMenu();
    void BuildBarsAndStatusBar();
    void AttachRemindWindow();
    xtp::DockingPane *createRemindPane();
    void ShowClassicStartPage();
    void showStartWindow(const QString &name);
    void unloadStartWindow(const QString &name);
    void leaveFunctionTree();
    void placeFromSettings();
    void savePlacement() const;
    void unload();

    // --- the command dispatcher (MDIMainDispatch.cpp) ---------------------------------------------
    // ActionFunRun without its error trap; true when the id is one the dispatcher knows.
    bool dispatch(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey);
    bool runDataCommand(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey);
    bool runStartPageCommand(qint32 id);
    bool runWindowCommand(qint32 id, const QString &sfKey);
    void openLedger(const QString &pInfo, bool pReadOnly, const QString &sfKey);
    void openSavedQuery(const QString &pInfo, bool pReadOnly, const QString &sfKey);
    void openStatistic(const QString &pInfo, const QString &sfKey);
    void importFunctions(QWidget *flowDesk);
    void switchUIMode(qint32 mode);
    // The one window of the name, made on first use and kept for the next command; null (after the
    // registry's notice) when no subsystem offers it.
    QWidget *singleWindow(const QString &name);
    QHash<QString, QPointer<QWidget>> m_singleWindows; // by lower-case name
    QWidget *workspaceWindow(const QString &name);
    void showWorkspaceWindow(const QString &name, const QString &sfKey, WindowPrepare prepare);
    QHash<QString, QPointer<QWidget>> m_workspaceWindows; // by lower-case name

    void onExecute(int id, const QString &parameter, const QString &caption);
    void onAttachPane(int id);
    void onPaneAction(int id);

    xtp::CommandBars *m_commandBars;
    xtp::DockingPaneManager *m_panes;
    xtp::StatusBar *m_statusBar = nullptr;
    xtp::PopupControl *m_popupMsg[2];
    QvToolTip *m_toolTip;
    SysButton m_mainMenu;
    QPointer<QWidget> m_formControl;  // the function tree of pane 7001
    QPointer<QWidget> m_formRemind;   // the reminder list of pane 7003
    QPointer<QWidget> m_batchChange;  // the batch-change window of pane 7004
    QHash<QString, QPointer<QWidget>> m_startPages; // by window name
    bool m_firstActivation = true;
    bool m_unloaded = false;
    // The start pages' refresher and ledger joiner while this window stands.
    std::unique_ptr<StartPageHooks> m_startPageHooks;
};
