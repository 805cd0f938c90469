// The record window as the host of a script's action items: each action name reaching its command
// or its window with the arguments it needs, names that do nothing, the save question of the edit
// mode, reports and designed forms under a blank or a real condition, statements run from a script,
// stored files, and the batch change pane; on both engines.

#include "platform/xtp/DockingPaneManager.h"

#include "FrmGridTestAccess.h"
#include "RecordWindowMessagesTest.h"
#include "RecordingUser.h"

#include "base/Globals.h"
#include "db/SQLAction_Cls.h"
#include "query/FunForm_cls.h"
#include "reports/Reports_cls.h"
#include "support/OpenedFiles.h"

#include <QDialog>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace {

// A window whose commands and report previews are recorded instead of run.
class ActionsWindow : public Frm_Grid
{
public:
    // The overrides below fill these two lists; a test clears them between cases, as they go on
    // growing.
    QStringList commands;
    QStringList reports;

protected:
    // Does not call the base class, so "command 132" means that the save was asked for, not that
    // it ran. A call marked as coming from the bar would add " from bar" and fail the exact
    // comparison, which shows that an action does not pass for a button click.
    bool TakeCommand(qint16 id, bool fromBar) override
    {
        commands << QStringLiteral("command %1%2").arg(id).arg(fromBar ? " from bar" : "");
        return true;
    }
    // Opens no preview. Condition and order go into one arg call, so a percent sign inside the
    // condition is not taken for a place marker.
    void ShowReport(const std::shared_ptr<Report_Cls> &report, const QString &where, const QString &order) override
    {
        reports << QStringLiteral("R%1|%2|%3").arg(report->rID).arg(where, order);
    }
};

// The windows of other subsystems the actions open: each records how it was set up and shown, then
// closes.
class ActionWindowStandIn : public QDialog
{
    Q_OBJECT

public:
    ActionWindowStandIn(const QString &name, QWidget *parent) : QDialog(parent), m_name(name) {}

    // Static, because the registry's factory makes the windows and a test holds no pointer to
    // them; the notes must not depend on a window's life.
    static inline QStringList calls;
    // The height SetViewTable answers with, in twips of 1/1440 inch: 1500 twips are 100 pixels at
    // 96 dpi.
    static inline qint32 batchHeightTwips = 1500;

    Q_INVOKABLE void PubInitGrid(const QString &formId, const QString &where, int state, qint16 level)
    {
        calls << m_name + QStringLiteral(" PubInitGrid %1|%2|%3|%4").arg(formId, where).arg(state).arg(level);
    }
    // The flag is written as a number, so a writable window shows up as |0| in the note.
    Q_INVOKABLE void SetConfigWhere(const QString &table, const QString &where, bool readOnly, const QVariant &config)
    {
        calls << m_name + QStringLiteral(" SetConfigWhere %1|%2|%3|%4").arg(table, where).arg(readOnly).arg(configOf(config));
    }
    // Each arg call fills the lowest markers still open, so the calls must keep the order from %1
    // to %7.
    Q_INVOKABLE void SetViewInput(const QString &queryId, const QString &where, int state, const QString &parentKey,
                                  const QString &mainTable, const QString &title, const QVariant &config)
    {
        calls << m_name + QStringLiteral(" SetViewInput %1|%2|%3|%4|%5|%6|%7")
                              .arg(queryId, where)
                              .arg(state)
                              .arg(parentKey, mainTable, title, configOf(config));
    }
    // The one method here with an answer. It gets the record window as well as its function
    // object, so the note holds the caption of one and the object name of the other, and a mix-up
    // of two windows would show.
    Q_INVOKABLE int SetViewTable(const QVariant &config, QObject *window)
    {
        calls << m_name + QStringLiteral(" SetViewTable %1|%2").arg(configOf(config), window->objectName());
        return batchHeightTwips;
    }

    // The window the stand-in's function object belongs to, by its caption.
    static QString configOf(const QVariant &config)
    {
        const auto object = config.value<std::shared_ptr<FunForm_cls>>();
        return object ? object->Caption() : QStringLiteral("<none>");
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (m_name == "Frm_EditRows")
            return; // it lives in its pane
        calls << m_name + (isModal() ? " shown modally" : " shown");
        // With a delay of 0 the close waits for the event loop, after the show is done. Without it
        // an action that opens the window modally would never return.
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    QString m_name;
};

const char *const StandInNames[] = {"Frm_GridDataEdit", "frm_RaleData", "Frm_EditRows", "mFrm_JHXD", "mFrm_GLFY",
                                    "Frm_DBEdit"};

class GridScriptActionsTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ActionWindowStandIn::calls.clear();
        for (const char *name : StandInNames) {
            // Copied into the lambda, because the registry keeps the factory longer than this loop
            // runs.
            const QString windowName = QString::fromLatin1(name);
            WindowRegistry::Register(windowName,
                                     [windowName](QWidget *parent) { return new ActionWindowStandIn(windowName, parent); });
        }
    }

    ActionsWindow *openActionsWindow(int rows, const QString &name = "first")
    {
        // Numbers go on from the rows made earlier in the same test: after two rows for a first
        // window, one row for a second gets number 3. Both windows use USE1, so starting at 1
        // again would repeat names.
        insertRows(rows, m_rowsMade + 1);
        m_rowsMade += rows;
        auto *window = new ActionsWindow;
        // Handed to its owner at once, so the window is deleted with the fixture even if a later
        // step fails.
        m_owned.emplace_back(window);
        window->setObjectName(name);
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable("USE1", false);
        activate(window);
        window->waitForCount();
        // configOf reads this caption, so a noted call tells which window's function object was
        // passed.
        window->FormConfig()->setCaption(name);
        return window;
    }

    // The error log as "position|type".
    QStringList loggedPositions()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    QString cellText(Frm_Grid *window, const QString &field, int row)
    {
        return window->fpSpd_Grid->sheet()->text(colOf(window, field), row);
    }

private:
    int m_rowsMade = 0;
    // Members are destroyed after TearDown, so the windows are still alive while it runs. Deleting
    // them as Frm_Grid works because a QWidget's destructor is virtual.
    std::vector<std::unique_ptr<Frm_Grid>> m_owned;
};

// Compares the whole list for each name, so an extra call fails as much as a missing one. The
// order counts as well: a window has to be set up before it is shown.
TEST_P(GridScriptActionsTest, EachActionNameReachesItsCommandOrItsWindow)
{
    ActionsWindow *window = openActionsWindow(3);
    // Set before GetCurrWhere is read, so that a blank condition has something to be replaced by.
    window->FormConfig()->InputWhere = "SL>0";
    // Comes back as the title handed to SetViewInput in the DBInputV case.
    FrmGridTestAccess::setLastButtonCaption(window, "录入");
    const QString currWhere = window->FormConfig()->GetCurrWhere();
    const QString keyStr = window->FormConfig()->KeyStr;
    // PubInitGrid gets this level as its last argument, so the expected texts are built from the
    // signed-in user's own level.
    const qint16 level = qint16(user.GetUserLevelByKey("USE1"));
    // For the grid sheet a real condition is passed as it is, here SL=2. A blank one, empty or
    // just spaces, gives way to the window's own condition in currWhere.
    const struct
    {
        const char *action, *argument, *where;
        QStringList expected;
    } cases[] = {
        {"AddNew", "", "", {"command 50"}},
        {"DBUpdata", "", "", {"command 51"}},
        {"DBDel", "", "", {"command 52"}},
        {"DBFlash", "", "", {"command 53"}},
        {"DBSave", "", "", {"command 132"}},
        {"GAddNew", "", "", {"command 91"}},
        {"DBFlashCurr", "", "", {"command 145"}},
        {"KeyElseJHZQ", "", "", {"mFrm_JHXD shown modally"}},
        {"KeyElseGLFY", "", "", {"mFrm_GLFY shown modally"}},
        {"DBGridsheet", "8", "SL=2", {QString("Frm_GridDataEdit PubInitGrid 8|SL=2|0|%1").arg(level),
                                      "Frm_GridDataEdit shown modally"}},
        {"DBGridsheet", "8", "  ", {QString("Frm_GridDataEdit PubInitGrid 8|%1|0|%2").arg(currWhere).arg(level),
                                    "Frm_GridDataEdit shown modally"}},
        {"KeyVyrShowSelectKey", "9", "", {QString("Frm_GridDataEdit PubInitGrid 9|%1|0|%2").arg(currWhere).arg(level),
                                          "Frm_GridDataEdit shown modally"}},
        {"SubList", "USE2", "P_ID=3", {"frm_RaleData SetConfigWhere USE2|P_ID=3|0|first", "frm_RaleData shown modally"}},
        {"DBInputV", "12", "SL>1", {QString("Frm_DBEdit SetViewInput 12|SL>1|0|%1|USE1|录入|first").arg(keyStr),
                                    "Frm_DBEdit shown modally"}},
        // Letter case counts; names that serve the form entry window, or none, do nothing.
        {"dbflash", "", "", {}},
        {"ADDNEW", "", "", {}},
        {"DBFlash_", "", "", {}},
        {"ActSaveArea", "", "", {}},
        {"VyrSaveToFile", "", "", {}},
        {"NoSuchAction", "x", "y", {}},
        {"", "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        window->commands.clear();
        ActionWindowStandIn::calls.clear();
        window->ActionOrder(c.action, c.argument, c.where);
        EXPECT_EQ(window->commands + ActionWindowStandIn::calls, c.expected);
    }
    // No name, known or unknown, may bring up a box, a question or a tip, or write to the error
    // log.
    EXPECT_TRUE(window->reports.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_TRUE(loggedPositions().isEmpty());
}

// With the registry emptied each action gives one notice and returns. A window that is not
// registered does not count as an error, so the log stays empty.
TEST_P(GridScriptActionsTest, AWindowTheProgramLacksGivesTheRegistrysNotice)
{
    ActionsWindow *window = openActionsWindow(1);
    WindowRegistry::Clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    window->ActionOrder("DBGridsheet", "8", "");
    window->ActionOrder("KeyElseGLFY", "", "");
    EXPECT_EQ(prompts(), QStringList(2, "此功能尚未提供。"));
    EXPECT_TRUE(loggedPositions().isEmpty());
}

// In edit mode a question comes before the save and only Yes lets it through. The browse and
// select modes save without asking.
TEST_P(GridScriptActionsTest, SaveAsksOnlyInEditMode)
{
    ActionsWindow *window = openActionsWindow(2);
    const struct
    {
        qint32 mode;
        int answer;
        bool asked, saved;
    } cases[] = {
        {FunForm_cls::ViewModeEdit, MessageBoxService::IdYes, true, true},
        {FunForm_cls::ViewModeEdit, MessageBoxService::IdNo, true, false},
        {FunForm_cls::ViewModeBrowse, 0, false, true},
        {FunForm_cls::ViewModeSelect, 0, false, true},
    };
    for (const auto &c : cases) {
        // Mode and answer make one number, so a failure tells the two edit cases apart.
        SCOPED_TRACE(c.mode * 10 + c.answer);
        MessageBoxService::clear();
        window->commands.clear();
        window->FormConfig()->ViewMode = c.mode;
        // An answer of 0 means that no box is expected: nothing is queued, and the request count
        // below shows whether one came up all the same.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        window->ActionOrder("DBSave", "", "");
        EXPECT_EQ(window->commands, c.saved ? QStringList{"command 132"} : QStringList());
        ASSERT_EQ(MessageBoxService::requests().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "是否确定保存修改?");
            EXPECT_EQ(MessageBoxService::requests().at(0).style, 68);
            EXPECT_EQ(MessageBoxService::requests().at(0).title, SysInfo->sSysName);
        }
    }
}

// A blank condition, spaces and tabs included, falls back on the window's condition and order. A
// real one keeps its own spaces and goes without an order, so " MC='名称1' " ends in a bar with
// nothing after it.
TEST_P(GridScriptActionsTest, ReportsUseTheWindowsConditionOnlyWhenTheScriptGivesNone)
{
    ActionsWindow *window = openActionsWindow(2);
    window->FormConfig()->InputWhere = "SL>1";
    Reports_cls reportList;
    // Swaps in a local list. The guard puts the program's list back on each way out, a failed
    // ASSERT included, and runs before reportList is destroyed, so the global never points at a
    // dead list.
    Reports_cls *const programReports = std::exchange(gReports, &reportList);
    const auto restore = qScopeGuard([programReports] { gReports = programReports; });
    auto report = std::make_shared<Report_Cls>();
    // The action passes the number as the text "7" and has to find the report by this value.
    report->rID = 7;
    reportList.AddReportItem(report);
    const QString currWhere = window->FormConfig()->GetCurrWhere();
    const QString order = window->FormConfig()->GetOrder();
    const struct
    {
        const char *where;
        QString expected;
    } cases[] = {
        {"", "R7|" + currWhere + "|" + order},
        {" \t ", "R7|" + currWhere + "|" + order},
        {" MC='名称1' ", "R7| MC='名称1' |"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        window->reports.clear();
        window->ActionOrder("DBReport", "7", c.where);
        EXPECT_EQ(window->reports, QStringList{c.expected});
    }
    // No report of that number: the error is shown and logged, and the script goes on.
    window->reports.clear();
    window->ActionOrder("DBReport", "99", "");
    EXPECT_TRUE(window->reports.isEmpty());
    EXPECT_EQ(messages->questions.size(), 1);
    EXPECT_EQ(loggedPositions(), QStringList{"In RunChanses Scrtip !|1"});
}

// RunSQL writes to the table and issues no refresh command. The data set and grid are not read
// again, so row 1 still shows 名称1 when the table already holds "changed".
TEST_P(GridScriptActionsTest, AStatementRunsOnceAndTheGridKeepsItsValuesUntilARefresh)
{
    ActionsWindow *window = openActionsWindow(2);
    // An empty statement is passed over: no row changes and no error is shown.
    window->ActionOrder("RunSQL", "", "");
    EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2"}));
    EXPECT_TRUE(messages->questions.isEmpty());

    window->ActionOrder("RunSQL", "UPDATE USE1 SET MC = 'changed' WHERE SL = 1", "");
    EXPECT_EQ(storedNames(), (QStringList{"changed", "名称2"}));
    EXPECT_EQ(cellText(window, "MC", 1), "名称1");
    EXPECT_TRUE(window->commands.isEmpty());

    // A statement that fails changes nothing and is reported.
    window->ActionOrder("RunSQL", "UPDATE NoSuchTable SET X = 1", "");
    EXPECT_EQ(storedNames(), (QStringList{"changed", "名称2"}));
    // The message may land in either list, so the sum is checked and not one of them.
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1) << "the user is told once";
    ASSERT_EQ(loggedPositions().size(), 1);
    // Only the start and the end are compared, since the engine's own error text may stand between
    // them.
    EXPECT_TRUE(loggedPositions().first().startsWith("in [SQLAction_Cls:SQLBakRowNum],pmSQL=[UPDATE NoSuchTable"));
    EXPECT_TRUE(loggedPositions().first().endsWith("|5"));
}

// Needs a user who may change records, so an editor of level 2 is signed in before the window
// opens.
TEST_P(GridScriptActionsTest, AddRowAppendsARowInEditMode)
{
    RecordingUser editor(false, 2);
    gCurrUser = &editor;
    // Locals are destroyed in reverse order, so the guard resets the global before editor is gone.
    const auto signOut = qScopeGuard([this] { gCurrUser = &user; });
    ActionsWindow *window = openActionsWindow(2);
    // Taken before the action: with two rows it is 2, so the new row and the record count must
    // both come to 3.
    const int lastRow = window->fpSpd_Grid->sheet()->lastDataRow();
    window->ActionOrder("KeyVyrAddRow", "", "");
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeEdit);
    EXPECT_EQ(window->fpSpd_Grid->activeRow(), lastRow + 1);
    // The new record stands on the new row, pending until the window saves.
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;
    EXPECT_EQ(data->RecordCount(), lastRow + 1);
    EXPECT_TRUE(data->Status() & ado::adRecNew);
}

// The extension kept with the file decides. txt is opened, sh is held back with a tip, an empty
// field gives a different tip, and an unknown field gives nothing at all.
TEST_P(GridScriptActionsTest, AStoredFileOpensFromTheCurrentRecord)
{
    ActionsWindow *window = openActionsWindow(3);
    // Row 1 holds a text file, row 2 nothing, row 3 a program.
    const QByteArray text = "A note kept with the record, long enough to be a file.\n";
    // The tail behind the file's bytes is 11 long: a zero, the extension, then zeros. With txt
    // seven zeros follow, with sh eight.
    QByteArray tail(11, '\0');
    tail.replace(1, 3, "txt");
    QByteArray shTail(11, '\0');
    shTail.replace(1, 2, "sh");
    // The tail holds zero bytes, so the file goes in as a bound value and not as text inside the
    // statement.
    ASSERT_TRUE(gSQLAction->SQLNotBakBound("UPDATE USE1 SET TP = ?1 WHERE SL = ?2", {text + tail, 1}, false));
    ASSERT_TRUE(gSQLAction->SQLNotBakBound("UPDATE USE1 SET TP = ?1 WHERE SL = ?2",
                                           {QByteArray("#!/bin/sh\necho run\n") + shTail, 3}, false));
    // The window was filled before the files were stored, so it has to read the table again.
    ASSERT_TRUE(window->ShowData());
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;

    OpenedFiles opened;
    const struct
    {
        int row;
        const char *field;
        int openedFiles;
        QStringList tips;
    } cases[] = {
        {1, "TP", 1, {}},
        {1, "tp", 1, {}},
        {2, "TP", 0, {"没有保存的文件。"}},
        {3, "TP", 0, {"该文件可能是程序，系统不会打开它。"}},
        {1, "NoSuchField", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.row) + c.field).toStdString());
        opened.files.clear();
        messages->tips.clear();
        // The file comes from the data set's current record, so moving the cell is not enough;
        // ShowCurrData must follow.
        window->fpSpd_Grid->setActiveCell(2, c.row);
        ASSERT_TRUE(window->ShowCurrData());
        // The field name travels in the third argument, which carries the condition for other
        // actions.
        window->ActionOrder("DBFile", "", c.field);
        EXPECT_EQ(opened.files.size(), c.openedFiles);
        QStringList tips;
        for (const auto &tip : messages->tips)
            tips << tip.text;
        EXPECT_EQ(tips, c.tips);
    }
    if (!opened.files.isEmpty()) {
        QFile file(opened.files.at(0));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), text);
    }
    // Without a current record nothing happens.
    opened.files.clear();
    messages->tips.clear();
    data->MoveLast();
    data->MoveNext();
    window->ShowFieldFile("TP");
    EXPECT_TRUE(opened.files.isEmpty());
    EXPECT_TRUE(messages->tips.isEmpty());
}

// One pane of the main window, found by its number 7004, serves both record windows. SetViewTable
// runs when the pane is made or changes hands, but not when its present holder asks again, so the
// noted calls tell a takeover from a plain return.
TEST_P(GridScriptActionsTest, TheBatchChangePaneIsMadeOnceBroughtForwardAndTakenOver)
{
    QMainWindow main;
    auto *panes = new xtp::DockingPaneManager(&main);
    main.resize(900, 700);
    main.show();
    ActionsWindow *first = openActionsWindow(2, "first");
    ActionsWindow *second = openActionsWindow(1, "second");
    // This is what leads a record window to the panes; the next test leaves it unset and gets a
    // logged error.
    first->fMain = &main;
    second->fMain = &main;

    first->ActionOrder("DBAllEdit", "", "");
    xtp::DockingPane *pane = panes->FindPane(7004);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(FrmGridTestAccess::batchEditPane(first), pane);
    EXPECT_EQ(ActionWindowStandIn::calls, QStringList{"Frm_EditRows SetViewTable first|first"});
    EXPECT_EQ(main.dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(pane->Title(), "批量修改first");
    EXPECT_EQ(pane->Options(), 4);
    // Kept for the takeover below, which must go on with this same attached window instead of
    // making another.
    QWidget *editRows = pane->AttachedWindow();
    ASSERT_NE(editRows, nullptr);
    EXPECT_TRUE(pane->isVisible());

    // Again in the same window: the hidden pane only comes back.
    ActionWindowStandIn::calls.clear();
    // Hiding keeps the pane and the window in it, so the next action has nothing to set up.
    pane->Hide();
    first->ActionOrder("DBAllEdit", "", "");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(ActionWindowStandIn::calls.isEmpty());

    // A second record window takes the pane and its batch change window over and docks it again.
    main.addDockWidget(Qt::LeftDockWidgetArea, pane);
    // The pane was just moved to the left, so finding it at the bottom afterwards shows a real
    // docking and not an untouched place.
    second->ActionOrder("DBAllEdit", "", "");
    EXPECT_EQ(panes->FindPane(7004), pane);
    EXPECT_EQ(FrmGridTestAccess::batchEditPane(second), pane);
    EXPECT_EQ(pane->AttachedWindow(), editRows);
    EXPECT_EQ(pane->Title(), "批量修改second");
    EXPECT_EQ(main.dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(ActionWindowStandIn::calls, QStringList{"Frm_EditRows SetViewTable second|second"});

    // Back in the first window, the pane works for the first window's rows again.
    ActionWindowStandIn::calls.clear();
    // The first window made the pane, but the second holds it now, so this is a takeover and
    // SetViewTable must run again.
    first->ActionOrder("DBAllEdit", "", "");
    EXPECT_EQ(ActionWindowStandIn::calls, QStringList{"Frm_EditRows SetViewTable first|first"});
    EXPECT_EQ(pane->Title(), "批量修改first");
    EXPECT_TRUE(loggedPositions().isEmpty());
}

// fMain is not set here, so there is no place for a pane. The action shows one message and logs
// one entry of type 2, and the batch window is not set up.
TEST_P(GridScriptActionsTest, TheBatchChangeOutsideAMainWindowIsLogged)
{
    ActionsWindow *window = openActionsWindow(1);
    window->ActionOrder("DBAllEdit", "", "");
    EXPECT_EQ(loggedPositions(), QStringList{"[IN DBALLEdit]|2"});
    EXPECT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(ActionWindowStandIn::calls.isEmpty());
}

// Each test runs on each engine, so the expected texts above have to hold for both.
KORVANE_INSTANTIATE_ON_ENGINES(GridScriptActionsTest);

} // namespace

#include "GridScriptActionsTest.moc"
