// The user's actions on a record window's grid: the header hint and sort, clicks and keys of the
// select view, double clicks and the record editor, the current record and the group cards.

#include "FrmGridTestAccess.h"
#include "RecordingUser.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"

#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetUserInput.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "support/globals/ModalWatcher.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowRegistry.h"

#include <QScopeGuard>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

namespace {

using spread::CellType;

// Stands in for the record editor: records how it was set up and closes as soon as it shows.
class EditorStandIn : public QDialog
{
    Q_OBJECT
public:
    // The button is a child of the dialog and is found by its object name, so the name must match
    // the one that showEvent looks up.
    explicit EditorStandIn(QWidget *parent) : QDialog(parent)
    {
        auto *update = new QvButton(this);
        update->setObjectName("QvBut_Update");
    }

    // Invokable so that it can be called by name through the meta-object, without the caller
    // knowing this class. The two lists grow together, so their last items belong to the same
    // call.
    Q_INVOKABLE void SetTable(const QVariant &config, int state)
    {
        configs << config.value<std::shared_ptr<FunForm_cls>>();
        states << state;
    }

    QList<std::shared_ptr<FunForm_cls>> configs;
    QList<int> states;
    // Counted separately from the calls of SetTable, since an editor can exist without having been
    // shown.
    int shown = 0;
    bool modalWhenShown = false;
    bool updateEnabledWhenShown = false;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        ++shown;
        // Modality and the button are read at the moment of showing, because what the user would
        // meet then is what counts, not what the dialog looks like after closing.
        modalWhenShown = isModal();
        updateEnabledWhenShown = findChild<QvButton *>("QvBut_Update")->isEnabled();
        // Queued and not called directly: the dialog closes once an event loop runs. Rejecting
        // inside the show event would come before a modal run had entered its loop, and nothing
        // would be left to end that loop.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// A window that records the scripts it is asked to run.
class ScriptRecordingWindow : public Frm_Grid
{
public:
    QList<std::shared_ptr<Command_Cls>> scripts;

protected:
    // Keeps the command without running it and reports success, so a test can count the scripts
    // and look at their text.
    bool RunCmdOrder(const std::shared_ptr<Command_Cls> &command) override
    {
        scripts << command;
        return true;
    }
};

class GridEventsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Prepared answers and recorded questions are shared by the whole program, so leftovers of
        // an earlier test would be counted in this one.
        MessageBoxService::clear();
        WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new EditorStandIn(parent); });
    }
    void TearDown() override
    {
        WindowRegistry::Clear();
        MessageBoxService::clear();
        RecordWindowTest::TearDown();
    }

    // A window open on its first page and shown, so that its cells have places on the screen.
    Frm_Grid *shownLedger(int rows, bool readOnly = false)
    {
        // The rows must be there before the ledger is opened, or its first page would miss them.
        insertRows(rows);
        Frm_Grid *window = openLedger("USE1", readOnly);
        show(window);
        return window;
    }
    // Separate from shownLedger for tests that open a second window on rows already inserted.
    static void show(Frm_Grid *window)
    {
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
    }

    // The centre keeps the point clear of the cell's borders, where a header press could mean
    // resizing a column.
    static QPoint cellPoint(Frm_Grid *window, int col, int row)
    {
        return window->fpSpd_Grid->cellRect(col, row).center();
    }
    static void releaseOn(Frm_Grid *window, Qt::MouseButton button, int col, int row)
    {
        RecordWindowClicks::clickGridAt(window, cellPoint(window, col, row), button);
    }
    // The texts as displayed, from the first data row down, so a quantity of 1 is expected as
    // 1.00.
    static QStringList column(Frm_Grid *window, int col)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList texts;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            texts << sheet->text(col, row);
        return texts;
    }
    // Null until the window has made its editor, so tests that may come before that check it
    // first.
    static EditorStandIn *editorOf(Frm_Grid *window)
    {
        return qobject_cast<EditorStandIn *>(FrmGridTestAccess::recordEditor(window));
    }
    // The window's button position with a double-click command of that script.
    static void giveDoubleClickCommand(Frm_Grid *window, const QString &script)
    {
        auto entry = std::make_shared<Command_Cls>();
        entry->CmdPos = "台帐,USE1G";
        entry->FrmKEY = entry->CmdPos;
        auto command = std::make_shared<Command_Cls>();
        // The key is the position followed by a fixed ending, here 台帐,USE1G-DubClickEven, and the
        // list files the command under that key with an O in front. A difference in any part
        // leaves the command unfound.
        command->FrmKEY = entry->CmdPos + "-DubClickEven";
        command->CmdPos = entry->CmdPos;
        command->CmdBody = script;
        command->CmdType = CmdTypeCode::EventCommand;
        entry->Commands()->AddItem(command, "O" + command->FrmKEY);
        // Replaces the whole entry, so a command given earlier is gone.
        FrmGridTestAccess::positionEntry(window) = entry;
    }

    ModalWatcher watcher;
};

TEST_P(GridEventsTest, HeadersHintFiveTimesPerWindow)
{
    Frm_Grid *window = shownLedger(2);
    // Created after the window has opened, so messages from the opening aren't counted.
    TestMessageHandler handler;
    releaseOn(window, Qt::LeftButton, 2, 1); // a data cell
    EXPECT_TRUE(handler.notices.isEmpty());

    // Seven header clicks with both buttons mixed: the limit of five holds for the buttons
    // together and not for each.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                   Qt::LeftButton, Qt::RightButton})
        releaseOn(window, button, 2, 0);
    ASSERT_EQ(handler.notices.size(), 5);
    EXPECT_EQ(handler.notices.first().text, "鼠标右击排序，左击移动栏目顺序。");
    EXPECT_EQ(handler.notices.first().title, "操作提示");
    EXPECT_EQ(handler.notices.first().kind, 1);

    // Another window hints again.
    Frm_Grid *other = openLedger();
    show(other);
    // One more message, from five to six, shows that the count belongs to the window; a count for
    // the whole program would be used up by now.
    releaseOn(other, Qt::LeftButton, 2, 0);
    EXPECT_EQ(handler.notices.size(), 6);
}

TEST_P(GridEventsTest, RightClicksOnHeadersSortAndTheNextReadForgetsTheDirection)
{
    Frm_Grid *window = shownLedger(3);
    const std::shared_ptr<FunForm_cls> config = window->FormConfig();
    const int sl = colOf(window, "SL");
    const int mc = colOf(window, "MC");
    // A width no other line sets, so finding it again after the sorts shows that they kept the
    // layout.
    window->fpSpd_Grid->sheet()->setColWidth(sl, 21);

    struct Step
    {
        Qt::MouseButton button;
        int col;
        const char *sqlSort;
        QStringList quantities;
    };
    // The steps build on each other. A first right click on a column sorts upwards, the next one
    // on it turns the order round, and another column starts upwards again. The names rise with
    // the quantities, so the quantity column shows the order for both.
    const Step steps[] = {
        {Qt::RightButton, sl, "USE1.[SL]ASC", {"1.00", "2.00", "3.00"}},
        {Qt::RightButton, sl, "USE1.[SL]DESC", {"3.00", "2.00", "1.00"}},
        {Qt::LeftButton, sl, "USE1.[SL]DESC", {"3.00", "2.00", "1.00"}}, // the left button never sorts
        {Qt::RightButton, sl, "USE1.[SL]ASC", {"1.00", "2.00", "3.00"}},
        {Qt::RightButton, mc, "USE1.[MC]ASC", {"1.00", "2.00", "3.00"}},
        {Qt::RightButton, mc, "USE1.[MC]DESC", {"3.00", "2.00", "1.00"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sqlSort);
        // Filled again before each click so that clearing it can be seen: a right click empties it
        // and a left click leaves it.
        config->SQLHasSort = "ID_XH";
        releaseOn(window, step.button, step.col, 0);
        EXPECT_EQ(config->SqlSort, step.sqlSort);
        EXPECT_EQ(config->SQLHasSort.isEmpty(), step.button == Qt::RightButton);
        EXPECT_EQ(column(window, sl), step.quantities);
        EXPECT_FALSE(FrmGridTestAccess::sortChanged(window)) << "cleared by the reload";
    }
    EXPECT_EQ(window->fpSpd_Grid->sheet()->colWidth(sl), 21) << "a sort keeps the widths";

    // The next read orders by the sort, and starts the directions afresh.
    config->SQLHasSort.clear();
    // The last sort was by MC downwards, so a plain read returns the rows as 3, 2, 1.
    ASSERT_TRUE(window->ShowData());
    EXPECT_EQ(column(window, sl), QStringList({"3.00", "2.00", "1.00"}));
    // With the sorted field forgotten, the next right click counts as a first one and sorts
    // upwards.
    EXPECT_TRUE(FrmGridTestAccess::events(window).SortField.isEmpty());
    releaseOn(window, Qt::RightButton, mc, 0);
    EXPECT_EQ(config->SqlSort, "USE1.[MC]ASC");
}

TEST_P(GridEventsTest, TheSelectViewsCheckColumnComesAndGoesWhileBound)
{
    Frm_Grid *window = shownLedger(3);
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int cols = sheet->maxCols();
    const int sl = colOf(window, "SL");

    // The same call adds the column when it is missing and removes it when it is there, as the
    // second call further down does.
    window->SpreadAddSelCol();
    ASSERT_EQ(sheet->maxCols(), cols + 1);
    EXPECT_EQ(sheet->cellType(1, 2), CellType::CheckBox);
    EXPECT_EQ(sheet->colWidth(1), 2);
    // The check column is bound to no field, so a reload has nothing to write into it.
    EXPECT_TRUE(sheet->colDataField(1).isEmpty());
    // The data columns move one place to the right, which is why the column numbers are looked up
    // again or raised by one.
    EXPECT_EQ(colOf(window, "SL"), sl + 1);

    // A sort reloads the rows into their bound columns; the check column stays in front, and its
    // header sorts nothing.
    window->FormConfig()->SqlSort.clear();
    releaseOn(window, Qt::RightButton, 1, 0);
    EXPECT_TRUE(window->FormConfig()->SqlSort.isEmpty());
    // The first click sorts upwards and the second downwards, which leaves the rows as 3, 2, 1.
    releaseOn(window, Qt::RightButton, sl + 1, 0);
    releaseOn(window, Qt::RightButton, sl + 1, 0);
    EXPECT_EQ(column(window, sl + 1), QStringList({"3.00", "2.00", "1.00"}));
    EXPECT_EQ(sheet->cellType(1, 1), CellType::CheckBox);
    EXPECT_EQ(sheet->text(sl + 1, 0), "数量");

    window->SpreadAddSelCol();
    EXPECT_EQ(sheet->maxCols(), cols);
    EXPECT_EQ(colOf(window, "SL"), sl);
    EXPECT_NE(sheet->cellType(1, 1), CellType::CheckBox);
    // Taking the column away keeps the order of the rows as well as their place under the right
    // captions.
    EXPECT_EQ(column(window, sl), QStringList({"3.00", "2.00", "1.00"}));
}

TEST_P(GridEventsTest, ClicksAndArrowKeysOfTheSelectView)
{
    Frm_Grid *window = shownLedger(3);
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    window->SpreadAddSelCol();
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeSelect;

    RecordWindowClicks::clickGridCell(window, 1, 2);
    // A ticked box is tested as not zero, so the test doesn't depend on the exact value that
    // stands for a tick.
    EXPECT_NE(sheet->value(1, 2).toInt(), 0);
    RecordWindowClicks::clickGridCell(window, 1, 2);
    EXPECT_EQ(sheet->value(1, 2).toInt(), 0);
    RecordWindowClicks::clickGridCell(window, colOf(window, "MC"), 3); // not the check column
    EXPECT_EQ(sheet->value(1, 3).toInt(), 0);

    // Arrow down toggles the row it arrives at.
    window->fpSpd_Grid->setActiveCell(1, 1);
    // A key stroke is a press and a release, and both are sent: the active cell must move and the
    // row it reaches must be toggled. Row 2 was cleared above, so it ends up ticked, while row 1,
    // which was left, stays empty.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent down(type, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(window->fpSpd_Grid, &down);
    }
    EXPECT_EQ(window->fpSpd_Grid->activeRow(), 2);
    EXPECT_EQ(sheet->value(1, 1).toInt(), 0);
    EXPECT_NE(sheet->value(1, 2).toInt(), 0);
    RecordWindowClicks::showGrid(window);
    pressKey(window->fpSpd_Grid, Qt::Key_Right);
    EXPECT_NE(sheet->value(1, 2).toInt(), 0) << "other keys do nothing";

    // A header click asks whether to end the selection: No keeps it, Yes removes the column.
    const int cols = sheet->maxCols();
    // The answer has to be waiting before the click, since the question is asked and answered
    // while the click is being handled.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    RecordWindowClicks::clickGridCell(window, 3, 0);
    EXPECT_EQ(sheet->maxCols(), cols);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    // The check column disappears here, so there is one column fewer than before the question.
    RecordWindowClicks::clickGridCell(window, 3, 0);
    EXPECT_EQ(sheet->maxCols(), cols - 1);
    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first().prompt, "是否取消选择？");
    EXPECT_EQ(asked.first().style, 4 + 64);

    // Outside the select view a header click asks nothing.
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeBrowse;
    RecordWindowClicks::clickGridCell(window, 3, 0);
    // Still the two earlier questions; this click added none.
    EXPECT_EQ(MessageBoxService::requests().size(), 2);
}

TEST_P(GridEventsTest, ALeftClickOnAColumnHeaderReachesTheWindow)
{
    Frm_Grid *window = shownLedger(2);
    window->SpreadAddSelCol();
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeSelect;
    // Here the click goes through sheet_input and not through RecordWindowClicks, so it has to
    // find its own way to the window's handler. No is queued so that the question has its answer.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    sheet_input::click(*window->fpSpd_Grid, colOf(window, "MC"), 0);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "是否取消选择？");
}

TEST_P(GridEventsTest, DoubleClicksOpenTheEditorOrRunTheWindowsCommand)
{
    insertRows(3);
    // A plain ledger window would run its scripts, so this one is made by hand with the steps that
    // open a ledger. It lives on the stack and is gone before TearDown.
    ScriptRecordingWindow window;
    window.LetsfKey("台帐,USE1");
    window.IniConfigByTable("USE1", false);
    activate(&window);
    window.waitForCount();
    const std::shared_ptr<FunForm_cls> config = window.FormConfig();

    struct Case
    {
        const char *name;
        int viewMode;
        int col, row;
        const char *script; // null: no position entry
        int editorShows;
        int scriptsRun;
    };
    // The first three cases do nothing, because of the view or because no record was hit. The rest
    // hit a record: without a command, or with an empty one, the editor opens, and a script takes
    // its place.
    const Case cases[] = {
        {"edit view", FunForm_cls::ViewModeEdit, 2, 2, nullptr, 0, 0},
        {"header", FunForm_cls::ViewModeBrowse, 2, 0, nullptr, 0, 0},
        {"row headers", FunForm_cls::ViewModeBrowse, 0, 2, nullptr, 0, 0},
        {"no command bar yet", FunForm_cls::ViewModeBrowse, 2, 2, nullptr, 1, 0},
        {"empty script", FunForm_cls::ViewModeBrowse, 2, 3, "", 1, 0},
        {"script", FunForm_cls::ViewModeBrowse, 2, 1, "0#KAct_a-R-", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config->ViewMode = c.viewMode;
        // Cases without a script must have no entry at all, not the one of the case before.
        FrmGridTestAccess::positionEntry(&window).reset();
        if (c.script)
            giveDoubleClickCommand(&window, c.script);
        EditorStandIn *editor = editorOf(&window);
        // One window serves all the cases, so shows and scripts are compared as differences. The
        // editor may not exist yet, which counts as no shows.
        const int shownBefore = editor ? editor->shown : 0;
        const qsizetype scriptsBefore = window.scripts.size();

        RecordWindowClicks::doubleClickGridCell(&window, c.col, c.row);
        // Looked up again because the double click may have just made the editor.
        editor = editorOf(&window);
        EXPECT_EQ((editor ? editor->shown : 0) - shownBefore, c.editorShows);
        EXPECT_EQ(window.scripts.size() - scriptsBefore, c.scriptsRun);
        if (c.editorShows) {
            EXPECT_EQ(editor->states.last(), 6);
            // The same configuration object as the window's, not a copy, so the editor works on
            // the record the window has moved to.
            EXPECT_EQ(editor->configs.last(), config);
            // The rows hold 1, 2 and 3 in order, so the quantity of the current record equals the
            // row clicked.
            EXPECT_EQ(config->DataSet->Field("SL").Value().toInt(), c.row) << "on the clicked record";
        }
        if (c.scriptsRun) {
            EXPECT_EQ(window.scripts.last()->CmdBody, c.script);
        }
    }
}

TEST_P(GridEventsTest, TheRecordEditorIsMadeOnceAndSetUpByState)
{
    // Its store button follows the user's rights: the supervisor's allow everything.
    RecordingUser supervisor(true, 9);
    CUser_cls *before = gCurrUser;
    gCurrUser = &supervisor;
    // The global points at an object on this stack, so it has to be put back however the test
    // ends, including by a failed ASSERT. The guard is declared after the user and therefore runs
    // before the user is destroyed.
    const auto signOut = qScopeGuard([before] { gCurrUser = before; });
    Frm_Grid *window = shownLedger(3);
    window->fpSpd_Grid->setActiveCell(2, 2);

    struct Case
    {
        int state;
        bool setUp;
    };
    // The last two states must leave the editor as it was, so their calls of SetTable are counted
    // and found unchanged.
    const Case cases[] = {{5, true}, {6, true}, {19, true}, {0, true}, {7, false}, {50, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        EditorStandIn *before = editorOf(window);
        const qsizetype calls = before ? before->states.size() : 0;
        EXPECT_FALSE(FrmGridTestAccess::openRecordEditor(window, c.state));
        EditorStandIn *editor = editorOf(window);
        if (!c.setUp) {
            EXPECT_EQ(editor ? editor->states.size() : 0, calls);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        if (before) {
            // The window keeps its editor and sets it up again; a new one would start with empty
            // lists.
            EXPECT_EQ(editor, before) << "one editor per window";
        }
        EXPECT_EQ(editor->states.last(), c.state);
        EXPECT_TRUE(editor->modalWhenShown);
        EXPECT_TRUE(editor->updateEnabledWhenShown);
    }
    // Opening the editor has moved the data to the record of the active row, here row 2.
    EXPECT_EQ(window->FormConfig()->DataSet->Field("SL").Value().toInt(), 2);

    // Without an active row only adding opens it.
    Frm_Grid *other = openLedger();
    // An invalid index leaves the grid without an active cell, which it reports as row 0.
    other->fpSpd_Grid->setCurrentIndex(QModelIndex());
    ASSERT_EQ(other->fpSpd_Grid->activeRow(), 0);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    FrmGridTestAccess::openRecordEditor(other, 6);
    // The editor exists by then although it wasn't shown: it is made before the missing row is
    // noticed.
    EXPECT_EQ(editorOf(other)->shown, 0);
    FrmGridTestAccess::openRecordEditor(other, 5);
    // A single 5 in the list shows that the refused 6 never got as far as SetTable.
    EXPECT_EQ(editorOf(other)->states, QList<int>({5}));
}

TEST_P(GridEventsTest, AReadOnlyWindowsEditorCannotUpdate)
{
    Frm_Grid *window = shownLedger(1, true);
    window->fpSpd_Grid->setActiveCell(2, 1);
    FrmGridTestAccess::openRecordEditor(window, 6);
    ASSERT_NE(editorOf(window), nullptr);
    EXPECT_EQ(editorOf(window)->shown, 1);
    // The editor still opens for looking at the record; the difference is the disabled button at
    // the moment it shows.
    EXPECT_FALSE(editorOf(window)->updateEnabledWhenShown);
}

TEST_P(GridEventsTest, ShowCurrDataFindsTheRecordOfTheActiveRow)
{
    Frm_Grid *window = shownLedger(4);
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;
    window->fpSpd_Grid->setActiveCell(colOf(window, "MC"), 3);
    // The data stands on the fourth record while the grid is on the third, so the right name can
    // only come from a search.
    data->MoveLast();
    // The key field is asked for in small letters and found as ID_XH, so the case of the name
    // doesn't matter.
    EXPECT_EQ(FrmGridTestAccess::keyCellText(window, "id_xh"), window->fpSpd_Grid->sheet()->text(colOf(window, "ID_XH"), 3));
    EXPECT_TRUE(window->ShowCurrData());
    EXPECT_EQ(data->Field("MC").Value().toString(), "名称3");

    // Found by name through the script host's late binding too.
    window->fpSpd_Grid->setActiveCell(colOf(window, "MC"), 1);
    data->MoveLast();
    // The result tells that the method was found and called, not what it returned. A direct
    // connection runs it before the next line, which needs the record already found.
    EXPECT_TRUE(QMetaObject::invokeMethod(window, "ShowCurrData", Qt::DirectConnection));
    EXPECT_EQ(data->Field("MC").Value().toString(), "名称1");
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridEventsTest, ShowCurrDataSaysWhatIsMissing)
{
    Frm_Grid *window = shownLedger(2);
    window->fpSpd_Grid->setCurrentIndex(QModelIndex());
    // Both failures show a message, so an answer is queued before each call.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(window->ShowCurrData());

    // A column set without the key field.
    window->fpSpd_Grid->setActiveCell(2, 1);
    // A column set with the name alone, so the active row has no key cell from which to find its
    // record. There is an active row now, which gets past the first message.
    auto keyless = std::make_shared<TTable_Cls>();
    keyless->TableName_str = "USE1";
    keyless->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                           "USE1");
    window->FormConfig()->SelTable = keyless;
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(window->ShowCurrData());

    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    // Two failures and two messages, in the order of the calls.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).prompt, "请选择需要修改的记录.");
    EXPECT_EQ(asked.at(1).prompt, "没有找到标记栏目，请在[栏目设定]将[序号]栏目选入显示.");
    for (const MessageBoxService::Request &request : asked)
        EXPECT_EQ(request.icon(), 64);
}

TEST_P(GridEventsTest, ShowCurrDataFindsATextKeyHoldingAQuote)
{
    auto codes = newKeyAndNameLedger("USE2", "编码");
    // The table comes with a numeric key. Replacing it by a text column lets the key contain a
    // quote.
    codes->Fields_().Remove("ID_XH");
    codes->Fields_().Add("BH", "编号", -2, 20, true, QString(), false, false, false, false, QString(), 5, QString(),
                         "USE2");
    ASSERT_TRUE(codes->SaveFieldsToDB());
    // The window takes its columns from the catalogue, so the changed table has to be read again
    // before the ledger opens.
    reloadCatalogues();
    exec("INSERT INTO USE2 (BH, MC) VALUES ('a''1', 'first')");
    exec("INSERT INTO USE2 (BH, MC) VALUES ('b''2', 'second')");
    Frm_Grid *window = openLedger("USE2");
    show(window);
    // The column set's key is the text column.
    window->FormConfig()->SelTable->Fields_().Item("BH")->setIsKey_bol(true);
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;
    int row = 0;
    // The row is searched for by its code, so the test doesn't depend on the order of the rows. If
    // it isn't there, row stays 0 and the test stops below.
    for (int r = 1; r <= window->fpSpd_Grid->sheet()->maxRows(); ++r)
        if (window->fpSpd_Grid->sheet()->text(colOf(window, "BH"), r) == "b'2")
            row = r;
    ASSERT_GT(row, 0);
    window->fpSpd_Grid->setActiveCell(colOf(window, "MC"), row);
    data->MoveFirst();
    // The quote in b'2 must not end the text inside the search condition, or the second record
    // wouldn't be found.
    EXPECT_TRUE(window->ShowCurrData());
    EXPECT_EQ(data->Field("MC").Value().toString(), "second");
}

TEST_P(GridEventsTest, AGroupCardOpensItsRecordsInTheBrowseView)
{
    Frm_Grid *window = shownLedger(3);
    const std::shared_ptr<FunForm_cls> config = window->FormConfig();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    // The cards are built by hand, with a picture and a tag in each cell, so no grouped read is
    // needed. The tag holds the condition for the group's records.
    config->ViewMode = FunForm_cls::ViewModeGrouped;
    config->GroupS = "SL";
    sheet->setCellType(2, 1, CellType::Picture);
    sheet->setPicture(spread::SheetRange(2, 1), Main_bas::GroupMarkPicture());
    sheet->setTag(2, 1, "USE1.SL=2");
    // This cell has the same cell type and a tag of its own, so the picture is the one thing that
    // tells it from a card.
    sheet->setCellType(2, 2, CellType::Picture);
    sheet->setPicture(spread::SheetRange(2, 2), Main_bas::ContentMarkPicture());
    sheet->setTag(2, 2, "USE1.SL=3");
    QWidget *surface = window->fpSpd_Grid->viewport();

    // The pointer marks the cards.
    RecordWindowClicks::hoverGrid(window, cellPoint(window, 2, 1));
    // The order of the three moves matters: the other picture keeps the hand only because the card
    // before it set it, and a plain cell then brings the arrow back.
    EXPECT_EQ(surface->cursor().shape(), Qt::PointingHandCursor);
    RecordWindowClicks::hoverGrid(window, cellPoint(window, 2, 2));
    EXPECT_EQ(surface->cursor().shape(), Qt::PointingHandCursor) << "another picture leaves it";
    RecordWindowClicks::hoverGrid(window, cellPoint(window, 3, 1));
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);

    // Another picture opens nothing; the card reads its group's records.
    releaseOn(window, Qt::LeftButton, 2, 2);
    // The empty condition shows that this click read nothing, although the cell has a tag.
    EXPECT_TRUE(config->InputWhere.isEmpty());
    releaseOn(window, Qt::LeftButton, 2, 1);
    EXPECT_EQ(config->InputWhere, "USE1.SL=2");
    EXPECT_EQ(config->ViewMode, FunForm_cls::ViewModeBrowse);
    EXPECT_EQ(FrmGridTestAccess::paging(window).lastDisplay, 1);
    // One of the three rows has a quantity of 2, so the page shrinks from three rows to one.
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 1) << "the group's records";
}

TEST_P(GridEventsTest, MovingAColumnIsNoted)
{
    Frm_Grid *window = shownLedger(1);
    window->fpSpd_Grid->setColumnsMovable(true);
    EXPECT_FALSE(FrmGridTestAccess::events(window).ColumnsMoved);
    // Moves the column through the header itself instead of by dragging. Qt reports the move
    // before the call returns, so the flag can be checked at once.
    window->fpSpd_Grid->horizontalHeader()->moveSection(1, 3);
    EXPECT_TRUE(FrmGridTestAccess::events(window).ColumnsMoved);
}

} // namespace

// Supplies the engines as parameters; without it the tests above would be compiled but not run.
KORVANE_INSTANTIATE_ON_ENGINES(GridEventsTest);

#include "GridEventsTest.moc"
