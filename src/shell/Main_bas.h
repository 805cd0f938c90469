#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class QvToolTip;
class UpData_Cls;
namespace xtp {
class PopupControl;
}

// The start-up module: what other subsystems call of it so far.
namespace Main_bas {

// Opens the database object's connection; on success publishes it in gAdoConn.
bool OpenConnection();
// Shows a message balloon at the window under the mouse pointer: the title (the system name when
// empty), the kind as its icon (0 exclamation, 1 question, 2 information, 3 critical), the text.
void ShowToolTipMessage(const QString &text, qint32 kind, const QString &title);
// The main window hands over its balloon; until then the program makes its own.
void SetToolTip(QvToolTip *balloon);
// The balloon ShowToolTipMessage shows; null before the first message.
QvToolTip *ToolTip();
// The organisation's name for window titles: the company name of the user information, else the
// system name.
QString OrganisationName();
// Shows a notice in the corner of the screen: the heading "系统提示：", a marker coloured by kind
// (0 dark red, 1 light blue, 2 dark grey, 3 tool-tip colour), the title ("提示说明" when empty) and
// the text, the window growing with the text's lines (counted by the separator, CRLF when empty).
// While the first popup still shows, the second shows above it. `immediate` skips the fade-in.
void ShowPopupNotice(const QString &text, qint32 kind, const QString &title, bool immediate = false,
                     const QString &separator = QString());
// Closes the notice of the first popup (a wait notice once the long work is done).
void ClosePopupNotice();
// The main window hands over its two popup controls; until then the program makes its own.
void SetPopupNotices(xtp::PopupControl *first, xtp::PopupControl *second);
// The popup control 0 or 1 (made when missing); null for another index.
xtp::PopupControl *PopupNotice(int index);
// Deletes the popup controls the program made itself, as it releases its objects.
void ReleasePopupNotices();
// The program's one update-settings object, created and read on the first call.
UpData_Cls &GetUpData();
// Marks the program as exiting (gSysExiting) and closes every window, ignoring failures.
void UnloadAllForms();

// The login window while it exists (the error window lowers it so that it can show above it).
QWidget *loginWindow();
void setLoginWindow(QWidget *window);

// Creates the program-wide objects of Globals.h (the database object and its services, the system
// information, the field-type names gConst, the empty lists of saved queries, statistics and
// reports) and releases them again. The program's message handler, which shows the data layer's
// questions and errors, is installed with them.
void CreateGlobals();
void ReleaseGlobals();

// Brings the system tables to the program's version: runs the builders of every version step above
// the stored database version (TSysAdmin.DBVersion), and raises the stored version to the program's
// when all of them succeeded. Start-up calls it once the catalogues are loaded.
void UpgradeSystemTables();

// Carries out the stored backup plan (the first TSysDBBack row) as the program exits: a copy
// named by date and time at every exit, and one named by date on a Monday or on the first of the
// month, made once that day, all into the plan's folder. Nothing happens unless the signed-in user
// holds CTRDataBupRsume and the database is the file database, nor when the folder is missing; a
// failure ends the plan and reaches the error logger. `now` answers the current time (empty: the
// system clock).
void RunBackupPlan(const std::function<QDateTime()> &now = {});

// Draws the shared cell and button pictures of the grids and lists (widgets/SharedPictures.h) once,
// at start-up, so that no window pays for them on first use.
void LoadSharedPictures();

// --- start-up ---------------------------------------------------------------------------------
// The program's entry: refuses a second instance, creates the program-wide objects, reads the design
// information, logs a user in, loads the catalogues, upgrades the schema, loads the global lists,
// builds the base rights, shows the main window and logs the login. Answers true when the main
// window stands; false when start-up ended (the process then ends).
bool Main();
// Creates the core objects and reads the design information; true when it could be read.
bool InitCoreObjects();
// Sets gCountPlaceholder, the place of a reminder's record count, to "[个数]".
void SetCountPlaceholder();
// Each creates its global list when it does not exist yet and reads it; errors are ignored.
bool LoadSavedQueries();
void LoadStatistics();
bool LoadReports();

// --- the base rights list and the system run variables ------------------------------------------
// Fills gPowerS with the program's base rights.
void BuildBaseRights();
// Creates gRunVar, the root of the system run variables.
void CreateSystemRunVars();

// --- reminders, open tabs, mail -----------------------------------------------------------------
// While the main window is visible: appends the line and CRLF to gRemindText and, on the flow
// desktop, hands line and count to its reminder button. Nothing while the main window is hidden.
void AddRemindLine(qint32 remindId, qint32 count, const QString &line);
// A popup notice of every collected reminder line (kind 2, "提醒列表"); nothing when there is none.
void ShowRemindList();
// Selects the first workspace tab carrying the function key; false when none does or the key is empty.
bool ActivateOpenTab(const QString &funKey);

} // namespace Main_bas
