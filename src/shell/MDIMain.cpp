/*
 * Runs the main window, from building its bars, panes and tab workspace to closing everything in
 * order. The constructor creates the reminder pane before view_choose, which reads the stored mode
 * into gUIMode and may close that pane again; ShowStartPage then loads and unloads start windows
 * by that mode. Pane windows are made on demand, through onAttachPane or at the first activation,
 * and kept for reuse. Menu commands and functions opened from the desktop both end in
 * ActionFunRun. closeEvent settles unsaved work before it calls unload, which does its work once.
 */
#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "base/UnsavedChanges.h"
#include "base/UserLog.h"
#include "controls/QvToolTip.h"
#include "core/CallByName.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/DockingPaneManager.h"
#include "platform/xtp/PopupControl.h"
#include "platform/xtp/StatusBar.h"
#include "platform/xtp/TabWorkspace.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"
#include "shell/StartPageHooks.h"
#include "shell/SystemMenu.h"
#include "shell/UIModeRow_p.h"
#include "widgets/Frm_MsgBox.h"
#include "widgets/Menus_Cls.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QMdiSubWindow>
#include <QSettings>

namespace {

constexpr int kStatusPaneStyle = xtp::StatusBarPane::Stretch | xtp::StatusBarPane::NoBorders;
const QColor kStatusPaneColour(224, 224, 224);
constexpr int kCloseTabCommand = 6102;

// The window's place, kept in twips as text in the user's settings.
struct PlacementKey {
    const char *key;
    // Used when the setting is missing or is not a whole number.
    int defaultTwips;
};
// The order left, top, width, height is fixed: placeFromSettings and savePlacement match these
// rows by index.
constexpr PlacementKey kPlacement[] = {{"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}};

// Returned by value although QSettings cannot be copied; C++17 builds the object directly in the
// caller's variable.
QSettings placementSettings()
{
    return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
}

// A window of another subsystem for a pane, when the program has it.
QWidget *paneWindow(const QString &name, QWidget *parent)
{
    // Null is a normal answer here, so callers have to test it before attaching or showing the
    // window.
    return WindowRegistry::Has(name) ? WindowRegistry::Create(name, parent) : nullptr;
}

// The user name the mode row is stored under.
QString currentUserName()
{
    return gCurrUser ? gCurrUser->uName : QString();
}

// The user's reminder pane as he left it: "closed" after he closed it, empty while it may show.
const QString kRemindPaneKey = QStringLiteral("RemindPane");
const QString kRemindPaneTag = QStringLiteral("MDIMain");
const QString kRemindPaneClosed = QStringLiteral("closed");

// Without a user nothing is remembered, and the pane counts as not left closed.
bool remindPaneLeftClosed()
{
    return gCurrUser && gCurrUser->GetPameStr(kRemindPaneKey, kRemindPaneTag) == kRemindPaneClosed;
}

// Saves at once instead of waiting for the program to end. Empty text takes back an earlier
// "closed".
void rememberRemindPane(bool closed)
{
    if (!gCurrUser)
        return;
    gCurrUser->SetPameStr(kRemindPaneKey, kRemindPaneTag, closed ? kRemindPaneClosed : QString());
    gCurrUser->SaveUIConfigs();
}

} // namespace

// Stored as UIC_KeyIndex of the row view_choose inserts, so changing it would cut users off from
// the mode they saved.
const QString MDIMain::UIModeKey = QStringLiteral("Davozirizov_win");

MDIMain::MDIMain(QWidget *parent)
    : QMainWindow(parent)
    , m_commandBars(new xtp::CommandBars(this))
    , m_panes(new xtp::DockingPaneManager(this))
    , m_popupMsg{new xtp::PopupControl(this), new xtp::PopupControl(this)}
    , m_toolTip(new QvToolTip(this))
    , m_startPageHooks(InstallStartPageHooks())
{
    setObjectName(QStringLiteral("MDIMain"));
    // Qt deletes the window once its close is accepted, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    m_popupMsg[0]->setObjectName(QStringLiteral("PopupMsg_0"));
    m_popupMsg[1]->setObjectName(QStringLiteral("PopupMsg_1"));
    m_toolTip->setObjectName(QStringLiteral("QvTlip"));
    m_toolTip->setFont(QFont(QStringLiteral("宋体"), 9));

    // 1 to 3: first activation pending, the caption, the program-wide controls.
    m_firstActivation = true;
    setWindowTitle(Main_bas::OrganisationName());
    Main_bas::SetToolTip(m_toolTip);
    Main_bas::SetPopupNotices(m_popupMsg[0], m_popupMsg[1]);

    // 5: the restored bounds; the window itself opens maximised.
    placeFromSettings();
    // The restored bounds are set before this, so they are what the window returns to when it
    // leaves the maximised state.
    setWindowState(windowState() | Qt::WindowMaximized);

    // 6 and 7: the status bar, the system menu and the bars, the panes bound to them.
    m_commandBars->SetImageList(xtp::ImageList::menuImages());
    m_statusBar = m_commandBars->GetStatusBar();
    m_statusBar->SetVisible(true);
    // The panes must exist before BuildBarsAndStatusBar, which looks them up by these ids and uses
    // the result without a null test.
    for (const int id : {2005, 2003, 2002, 2001})
        m_statusBar->AddPane(id)->SetBackgroundColor(kStatusPaneColour);
    BuildBarsAndStatusBar();

    // 8: the tab workspace.
    Workspace = m_commandBars->ShowTabWorkspace();
    connect(Workspace, &xtp::TabWorkspace::RClick, this, &MDIMain::Workspace_RClick);
    connect(Workspace, &xtp::TabWorkspace::SelectedChanged, this, &MDIMain::Workspace_SelectedChanged);
    connect(m_commandBars, &xtp::CommandBars::Execute, this, &MDIMain::onExecute);
    // Connected before createRemindPane, so whatever signals the new pane gives already reach
    // their handlers.
    connect(m_panes, &xtp::DockingPaneManager::AttachPane, this, &MDIMain::onAttachPane);
    connect(m_panes, &xtp::DockingPaneManager::PaneAction, this, &MDIMain::onPaneAction);
    // Only the reminder pane's closing is remembered, and none once unload has begun; otherwise
    // leaving the program would count as the user closing the pane.
    connect(m_panes, &xtp::DockingPaneManager::PaneClosed, this, [this](int id) {
        if (id == RemindPane && !m_unloaded)
            rememberRemindPane(true);
    });

    // 9: the reminder pane.
    createRemindPane();

    // 10 and 11: the interface mode and its start page.
    view_choose();
    // Has to follow view_choose, because it chooses the page by gUIMode.
    ShowStartPage();
}

MDIMain::~MDIMain() = default;

// Builds the tree in m_mainMenu first and then fills the bar from it. Without a user there is no
// menu, and without a database object type 1 is assumed.
void MDIMain::BuildSystemMenu()
{
    if (!gCurrUser)
        return;
    SystemMenu::BuildTree(m_mainMenu, *gCurrUser, gDBBase ? gDBBase->DB_ISType_ : 1);
    SystemMenu::FillMenuBar(m_mainMenu, *m_commandBars);
}

void MDIMain::BuildBarsAndStatusBar()
{
    BuildSystemMenu();
    const QString userText = gCurrUser ? gCurrUser->uExp : QString();
    // Dividing by ten drops the last digit: a LogTime of 57 shows level 5.
    const qint32 level = gCurrUser ? gCurrUser->LogTime / 10 : 0;
    const struct {
        int id;
        int icon;
        QString text;
    } panes[] = {
        {2005, 15, SysInfo ? SysInfo->sComputerName : QString()},
        {2003, 9, QStringLiteral("当前用户:") + userText},
        {2002, 41, QStringLiteral("用户等级:") + QString::number(level)},
        {2001, 40, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
    };
    // Panes are found by id, so the order of this table does not decide their place on the bar;
    // the constructor's AddPane loop does.
    for (const auto &entry : panes) {
        xtp::StatusBarPane *pane = m_statusBar->FindPane(entry.id);
        pane->SetStyle(kStatusPaneStyle);
        pane->SetIconId(entry.icon);
        pane->SetText(entry.text);
    }
}

// --- placement -----------------------------------------------------------------------------------

void MDIMain::placeFromSettings()
{
    QSettings settings = placementSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    int twips[4];
    // Each value falls back on its own: if only MainWidth is empty or reads "12.5", the width
    // becomes 6500 and the other three keep their stored numbers.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = settings.value(QLatin1String(kPlacement[i].key)).toString().trimmed().toInt(&ok);
        twips[i] = ok ? value : kPlacement[i].defaultTwips;
    }
    setGeometry(tw(twips[0]), tw(twips[1]), tw(twips[2]), tw(twips[3]));
}

// geometry() leaves out the window frame, as setGeometry does when the values are read back, so
// the frame does not shift the window from one start to the next. Pixels become twips at 15 each:
// a left of 100 is stored as "1500".
void MDIMain::savePlacement() const
{
    QSettings settings = placementSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    const QRect bounds = geometry();
    const int pixels[4] = {bounds.left(), bounds.top(), bounds.width(), bounds.height()};
    for (int i = 0; i < 4; ++i)
        settings.setValue(QLatin1String(kPlacement[i].key), QString::number(pixels[i] * 15));
}

// --- interface mode and start pages --------------------------------------------------------------

void MDIMain::view_choose()
{
    // A row neither readable nor creatable counts as a row without a value: the flow desktop.
    namespace catalogue = ledger::catalogue;
    const QString position = QStringLiteral("in [MDIMain:view_choose]");
    const QString user = currentUserName();
    QVariant value;
    const ado::RecordsetPtr row = uimoderow::run(QStringLiteral("select uic_value1 from TSysUserUIConfig"), {}, false, position);
    // A row gives its value. An empty recordset means this user has no row yet, so one is inserted
    // without a value; with no recordset at all nothing is inserted. In both of those cases value
    // stays null.
    if (row && !row->Eof())
        value = row->Field(0).Value();
    else if (row)
        catalogue::queryBound(QStringLiteral("Insert Into TSysUserUIConfig (UIC_KeyIndex, UIC_User) Values (?1, ?2)"),
                              {UIModeKey, user}, false, position);
    const QString mode = value.isNull() ? QString() : value.toString();
    // Mode 1 is the function tree in its pane, 0 the classic page and 2 the flow desktop. Empty or
    // unknown text ends in 2.
    if (mode == QLatin1String("Davozirizov_second")) {
        gUIMode = 1;
    } else if (mode == QLatin1String("Davozirizov_first")) {
        gUIMode = 0;
    } else {
        gUIMode = 2;
    }
    // The flow desktop starts without the reminder pane, the other pages with it unless the user
    // closed it and left it closed.
    if (gUIMode == 2 || remindPaneLeftClosed())
        m_panes->ClosePane(RemindPane);
}

qint32 MDIMain::uiMode() const
{
    return gUIMode;
}

// Each mode unloads the start windows of the others, so switching does not leave two start pages
// in the workspace. In mode 1 the tree sits in a pane, and the workspace gets the classic page
// only when the tree window is not registered.
void MDIMain::ShowStartPage()
{
    // Until the function tree and the flow desktop exist, the classic page stands in for them.
    const bool hasTree = WindowRegistry::Has(QStringLiteral("frm_toolbox"));
    const bool hasDesk = WindowRegistry::Has(QStringLiteral("Frm_StartTwo"));
    if (gUIMode == 1) {
        unloadStartWindow(QStringLiteral("Frm_StartTwo"));
        // The pane outlives a change of mode, since leaveFunctionTree only hides it, so it is
        // looked up before one is created. Its window comes from onAttachPane.
        xtp::DockingPane *pane = m_panes->FindPane(FunctionTreePane);
        if (!pane)
            pane = m_panes->CreatePane(FunctionTreePane, 160, 800, xtp::DockLeft);
        pane->SetTitle(QStringLiteral("功能菜单"));
        pane->SetOptions(xtp::PaneNoCloseable);
        pane->Select();
        if (hasTree)
            unloadStartWindow(QStringLiteral("Frm_Star"));
        else
            ShowClassicStartPage();
        return;
    }
    // Both remaining modes do without the tree, so its window and gMenus go before the new page is
    // loaded.
    leaveFunctionTree();
    if (gUIMode == 0) {
        unloadStartWindow(QStringLiteral("Frm_StartTwo"));
        ShowClassicStartPage();
    } else if (hasDesk) {
        unloadStartWindow(QStringLiteral("Frm_Star"));
        showStartWindow(QStringLiteral("Frm_StartTwo"));
    } else {
        ShowClassicStartPage();
    }
}

void MDIMain::ShowClassicStartPage()
{
    showStartWindow(QStringLiteral("Frm_Star"));
}

// Answers null for a page that is not loaded. Looking it up with value() adds no entry to
// m_startPages.
QWidget *MDIMain::StartWindow(const QString &name) const
{
    // The function tree lives in its pane, not among the workspace's start pages.
    if (name == QLatin1String("frm_toolbox"))
        return m_formControl;
    return m_startPages.value(name);
}

// Shows the start window of the name in the workspace (made when it is not loaded) and focuses it.
void MDIMain::showStartWindow(const QString &name)
{
    // The reference points into m_startPages, so assigning page below also records it there. A
    // page that was closed has deleted itself and left the QPointer null, so the next call makes
    // it anew.
    QPointer<QWidget> &page = m_startPages[name];
    if (!page) {
        page = paneWindow(name, nullptr);
        if (!page)
            return;
        page->setAttribute(Qt::WA_DeleteOnClose);
        Workspace->AddChild(page);
    } else {
        // The workspace holds the page inside a QMdiSubWindow, so its tab is found by comparing
        // the inner widget.
        for (QMdiSubWindow *window : Workspace->subWindowList()) {
            if (window->widget() == page)
                Workspace->setActiveSubWindow(window);
        }
    }
    page->setFocus();
}

void MDIMain::unloadStartWindow(const QString &name)
{
    // The entry is taken out before the window goes, so StartWindow no longer finds a page that is
    // being removed.
    const QPointer<QWidget> page = m_startPages.take(name);
    if (!page)
        return;
    if (Workspace)
        Workspace->RemoveChild(page); // its tab with it
    else
        delete page.data();
}

void MDIMain::leaveFunctionTree()
{
    xtp::DockingPane *pane = m_panes->FindPane(FunctionTreePane);
    if (!pane)
        return;
    // The pane keeps the place of its window: a pane that had one hides.
    const bool hadWindow = pane->AttachedWindow() != nullptr;
    if (m_formControl) {
        m_formControl->close();
        delete m_formControl;
    }
    // The menus are dropped with the tree; the next ProgramMenus call reads them again.
    gMenus.reset();
    if (hadWindow)
        pane->Hide();
}

// --- panes ---------------------------------------------------------------------------------------

QString MDIMain::DocPaneAction(const QString &paneId)
{
    bool ok = false;
    const int id = paneId.trimmed().toInt(&ok);
    // Text such as "7003" closes the pane with that id; text that is not a number does nothing.
    // The answer is an empty string either way.
    if (ok)
        m_panes->ClosePane(id);
    return QString();
}

// Shows the reminder pane whatever id is passed, and takes back a remembered "closed" first.
void MDIMain::ShowPand(const QString &pPandID)
{
    Q_UNUSED(pPandID);
    if (remindPaneLeftClosed())
        rememberRemindPane(false); // asked for again: it shows at the next start too
    xtp::DockingPane *pane = m_panes->FindPane(RemindPane);
    if (!pane) {
        // Closed (the flow desktop closes it at the start, a start page at its first function):
        // made again as at the load, with the reminder window it had.
        pane = createRemindPane();
        AttachRemindWindow();
    }
    pane->Select();
}

// Shared by the constructor and ShowPand so that both make the same pane. It comes without a
// window: ShowPand attaches one straight away, the constructor leaves that to the first
// activation.
xtp::DockingPane *MDIMain::createRemindPane()
{
    xtp::DockingPane *remind = m_panes->CreatePane(RemindPane, 200, 800, xtp::DockRight);
    remind->SetTitle(QStringLiteral("提醒列表"));
    remind->SetOptions(0); // the user may close it
    return remind;
}

// The desktop is known here only as a QWidget, so its method is called by name. When it is not
// loaded the count is dropped.
void MDIMain::setDeskRemind(const QString &line, qint32 count)
{
    if (QWidget *desk = StartWindow(QStringLiteral("Frm_StartTwo")))
        CallByName(desk, "SetRemindCount", {line, count});
}

// Makes the reminder window once and keeps it in m_formRemind, even when the pane is closed at
// that moment; ShowPand can then attach the same window to a new pane. A pane that already holds
// it is left alone.
void MDIMain::AttachRemindWindow()
{
    if (!m_formRemind)
        m_formRemind = paneWindow(QStringLiteral("frm_RemindAction"), this);
    xtp::DockingPane *pane = m_panes->FindPane(RemindPane);
    if (pane && m_formRemind && pane->AttachedWindow() != m_formRemind)
        pane->Attach(m_formRemind);
}

// Supplies a pane's window when the pane asks for it: made at the first request, reused later. If
// the window is not registered the pane stays empty.
void MDIMain::onAttachPane(int id)
{
    xtp::DockingPane *pane = m_panes->FindPane(id);
    if (!pane)
        return;
    switch (id) {
    case FunctionTreePane:
        if (!m_formControl)
            m_formControl = paneWindow(QStringLiteral("frm_toolbox"), this);
        if (m_formControl)
            pane->Attach(m_formControl);
        break;
    case RemindPane:
        if (!m_formRemind)
            m_formRemind = paneWindow(QStringLiteral("frm_RemindAction"), this);
        // AttachRemindWindow may have filled the pane already, so a window that is there is not
        // replaced.
        if (!pane->AttachedWindow() && m_formRemind)
            pane->Attach(m_formRemind);
        break;
    case BatchChangePane:
        if (!m_batchChange)
            m_batchChange = paneWindow(QStringLiteral("Frm_EditRows"), this);
        if (m_batchChange)
            pane->Attach(m_batchChange);
        break;
    default:
        break;
    }
}

// The batch change pane belongs to the work in front of the user, so an action on any other pane
// hides it, as changing the tab does in Workspace_SelectedChanged.
void MDIMain::onPaneAction(int id)
{
    xtp::DockingPane *batch = m_panes->FindPane(BatchChangePane);
    if (batch && id != BatchChangePane)
        batch->Hide();
}

// --- workspace -----------------------------------------------------------------------------------

int MDIMain::workspaceTabCount() const
{
    return Workspace ? Workspace->Count() : 0;
}

QString MDIMain::workspaceTabTag(int index) const
{
    return Workspace ? Workspace->Tag(index).toString() : QString();
}

void MDIMain::selectWorkspaceTab(int index)
{
    if (Workspace)
        Workspace->Select(index);
}

// The key is put on the form before it joins the workspace. The answer is false whether or not a
// form was added, so it does not tell success.
bool MDIMain::ShowInWorkspace(QWidget *form, const QString &sfKey)
{
    if (!form)
        return false;
    form->setProperty("tag", sfKey);
    Workspace->AddChild(form);
    return false;
}

void MDIMain::CloseActiveChild()
{
    Workspace->CloseActiveChild();
}

void MDIMain::Workspace_RClick(int index, const QPoint &globalPos)
{
    // A click on a tab makes it the active one before the popup opens. A negative index selects
    // nothing, but the popup still appears.
    if (index >= 0) {
        Workspace->Select(index);
        Workspace->update();
    }
    xtp::CommandBar *popup = m_commandBars->AddPopupBar(QStringLiteral("Popup"));
    popup->Add(xtp::ControlButton, kCloseTabCommand, QStringLiteral("Close"));
    popup->ShowPopup(globalPos);
    Workspace->update();
}

void MDIMain::Workspace_SelectedChanged(int index)
{
    Q_UNUSED(index);
    if (xtp::DockingPane *batch = m_panes->FindPane(BatchChangePane))
        batch->Hide();
}

// --- commands ------------------------------------------------------------------------------------

void MDIMain::actionFunRun(qint32 id, const QString &info, bool readOnly, const QString &funKey)
{
    ActionFunRun(id, info, readOnly, funKey);
}

void MDIMain::onExecute(int id, const QString &parameter, const QString &caption)
{
    ActionFunRun(id, parameter, false, ComBarKey);
    // ComBarKey serves one command only; left in place, it would go along with the next menu
    // command as well.
    ComBarKey.clear();
    WriteCurrLog(QStringLiteral("执行【") + caption + QStringLiteral("】菜单"), 6);
}

// --- activation and unload -----------------------------------------------------------------------

bool MDIMain::event(QEvent *event)
{
    // Waits for the first activation to attach the reminder window, and the flag keeps later ones
    // from repeating it. The event still goes on to QMainWindow.
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        AttachRemindWindow();
        m_firstActivation = false;
    }
    return QMainWindow::event(event);
}

// Works in two passes: first every window is asked, then the workspace's windows are closed, and a
// refusal in either ignores the event and keeps the program running. After unload has run, both
// passes are skipped.
void MDIMain::closeEvent(QCloseEvent *event)
{
    // Every window with unsaved work is asked before any window closes, the workspace's newest
    // first: 取消 keeps the program running with every window as it was.
    if (!m_unloaded) {
        QList<QWidget *> windows;
        const QList<QMdiSubWindow *> tabs = Workspace ? Workspace->subWindowList() : QList<QMdiSubWindow *>();
        for (auto it = tabs.crbegin(); it != tabs.crend(); ++it)
            windows.append((*it)->widget());
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // This window is left out here because it is appended last, so it is asked once and
            // after all the others.
            if (top != this && top->isVisible())
                windows.append(top);
        }
        windows.append(this);
        if (!UnsavedChanges::settleAll(windows)) {
            event->ignore();
            return;
        }
    }
    // A window that still keeps its work on closing keeps the program running.
    if (!m_unloaded && Workspace) {
        const QList<QMdiSubWindow *> children = Workspace->subWindowList();
        // Goes backwards through a copy of the list, so tabs that vanish on closing do not upset
        // the loop. Windows closed before a refusal stay closed.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (!(*it)->close()) {
                event->ignore();
                return;
            }
        }
    }
    unload();
    event->accept();
}

void MDIMain::unload()
{
    if (m_unloaded)
        return;
    // Set before anything closes: a second call returns at once, and the PaneClosed handler stops
    // recording.
    m_unloaded = true;
    gMainClosing = true;
    // A minimised window does not write its bounds, so the place saved earlier stays.
    if (!isMinimized())
        savePlacement();
    // Every other window, the newest first.
    const QList<QMdiSubWindow *> children = Workspace ? Workspace->subWindowList() : QList<QMdiSubWindow *>();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        // Hidden windows are not closed here; UnloadAllForms comes later, after the backup and the
        // log entry.
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
    // Hidden before the backup plan runs, so the emptied window does not stay on screen meanwhile.
    hide();
    Main_bas::RunBackupPlan();
    WriteCurrLog(QStringLiteral("退出系统"), 5);
    // A failure while the last forms go is swallowed, so it cannot leave closeEvent before the
    // event is accepted.
    try {
        Frm_MsgBox::unload();
        Main_bas::UnloadAllForms();
    } catch (...) {
    }
    // Only the pointer is cleared; the bar was handed out by m_commandBars and is not deleted
    // here.
    m_statusBar = nullptr;
}
