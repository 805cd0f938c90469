// The record window's command dispatcher and the execute event of its command bar: the guard
// against a second command, the branches that act on the window itself, the rights of delete and
// save, and the user buttons' scripts, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"

#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPageView.h"
#include "widgets/Frm_GridPrint.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "support/ModalAnswer.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/Frm_INputC.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

const QString GroupedTip = QStringLiteral("请通过右上角双箭头按钮,切换网格窗口再操作。");
const QString Refused = QStringLiteral("不允许更该内容,该操作被限制。");

// A window whose later parts answer from the test.
class CommandsWindow : public Frm_Grid
{
public:
    QString shownSubTable;
    int gridExports = 0;
    int runVarBuilds = 0;
    QStringList setFields;

protected:
    QString GetShowSubTable() override { return shownSubTable; }
    void ExportGridToFile() override { ++gridExports; }
    // Counts the call and still builds the real run variables, so a script started by the test has
    // what it needs.
    std::shared_ptr<RunVars_Cls> GetRunVar() override
    {
        ++runVarBuilds;
        return Frm_Grid::GetRunVar();
    }
    // Keeps the assignment as "field=value" instead of passing it to the base class, so the data
    // set stays untouched and the test can read what a script tried to set.
    bool SetFieldsValue(const QString &field, const QVariant &value) override
    {
        setFields << field + "=" + value.toString();
        return false;
    }
};

// The record editor, shown modally; it runs `onShow` while it is open, then closes.
class EditorStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Empty, but it has to exist: a command that calls a member its window lacks ends in an error,
    // as the column chooser in a later test shows.
    Q_INVOKABLE void SetTable(const QVariant &, const QVariant &) {}
    static inline int shown = 0;
    static inline std::function<void()> onShow;

protected:
    // The callback runs inside the show event, while the command that opened the editor has not
    // returned. This is how the tests look at the window in the middle of a command.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        ++shown;
        if (onShow)
            onShow();
        // The close is queued, so it happens when the event loop next turns and not within the
        // show event itself.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// Answers the split prompt with `text`, or cancels it when `text` is null.
void answerSplit(const QString &text)
{
    // Has to be called before the command that opens the prompt, because that command does not
    // return until the prompt is closed. Null and empty differ: only a null text presses Cancel,
    // an empty one would be typed and confirmed.
    answerModal<Frm_INputC>([text](Frm_INputC *box) {
        if (text.isNull()) {
            clickWidget(box->CancelButton);
        } else {
            typeInto(box->Txt_Input, text);
            clickWidget(box->OKButton);
        }
    });
}

class GridCommandsTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        // GoogleTest carries on here after a skip or a fatal failure in the base SetUp, so the
        // rest must be left out by hand.
        if (IsSkipped() || HasFatalFailure())
            return;
        EditorStandIn::shown = 0;
        EditorStandIn::onShow = nullptr;
        WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new EditorStandIn(parent); });
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test by reference, which are gone by now, so none
        // may stay behind for a later editor.
        EditorStandIn::onShow = nullptr;
        RecordWindowMessagesTest::TearDown();
    }

    // A window of the test's kind on the rows, opened as the dispatcher opens it.
    CommandsWindow *openCommandsWindow(int rows, bool readOnly = false)
    {
        // The rows are added to those already in the table. With 0 the window opens on what is
        // there, which the save tests use to get a second window or to bring their own row.
        insertRows(rows);
        auto *window = new CommandsWindow;
        // The fixture owns the window from the start, so it is freed even if a later step fails.
        // Windows opened in a loop all live until the test ends.
        m_owned.emplace_back(window);
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable("USE1", readOnly);
        activate(window);
        window->waitForCount();
        m_lastWindow = window;
        return window;
    }

    static void standOnRow(Frm_Grid *window, int row)
    {
        // Rows count from 1. Selecting the cell comes first, then ShowCurrData brings the data set
        // to that row, so that later field writes hit this record. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        window->fpSpd_Grid->setActiveCell(2, row);
        ASSERT_TRUE(window->ShowCurrData());
    }

    // A bar control as the command bar build makes one.
    xtp::CommandControl *barControl(int id, const QString &caption, const QString &key = QString())
    {
        // The bars are made on first use and kept, so several controls can be built in one test.
        // The key travels as the control's parameter, by which a user button finds its script.
        if (!bars)
            bars = std::make_unique<xtp::CommandBars>(&mainWindow);
        xtp::CommandControl *control = bars->AddPopupBar("Popu")->Add(xtp::ControlButton, id, caption);
        control->SetParameter(key);
        return control;
    }

    // The user log, catalogued as the program's system tables are.
    void createUserLog()
    {
        // Log_XH numbers the entries as they are written, which lets userLog() return them in the
        // order of the clicks.
        exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), LogDate Date, "
             "LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = "TSysUserLog";
        gDBBase->SysTables->AddItem(table);
    }

    // The entries of executed buttons, with the name of their log type (6 is "执行").
    QStringList userLog()
    {
        QStringList rows;
        // The prefix keeps out log entries that do not come from an executed button, so the tests
        // can compare the whole list.
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog WHERE LogExpLain LIKE '执行按钮%' ORDER BY Log_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    QMainWindow mainWindow;
    // Declared after mainWindow and therefore destroyed before it, since the bars are built on
    // that window.
    std::unique_ptr<xtp::CommandBars> bars;
    // Lets a test reach the window again when it kept only the configuration of the one just
    // opened.
    CommandsWindow *m_lastWindow = nullptr;

private:
    std::vector<std::unique_ptr<Frm_Grid>> m_owned;
};

TEST_P(GridCommandsTest, ACommandArrivingWhileAnotherRunsIsDropped)
{
    CommandsWindow *window = openCommandsWindow(2);
    standOnRow(window, 1);
    // Stays -1 if the editor never opened, so a callback that did not run cannot pass for a
    // dropped command.
    int nestedShown = -1;
    EditorStandIn::onShow = [&] {
        // The editor of the first command is open: a second one, by script or by button, is dropped.
        EditorStandIn::onShow = nullptr;
        window->ActionaFunbyID(51, false);
        window->ActionaFunbyID(53, true);
        nestedShown = EditorStandIn::shown;
    };
    // Serves as a marker: a refresh from the bars empties this filter, so finding it unchanged
    // proves that the nested 53 was dropped.
    window->FormConfig()->InputWhere = "SL>0";

    window->ActionaFunbyID(51, false);

    // The first editor raises the count to 1 before the callback runs. Had the nested 51 been
    // carried out, it would read 2 here.
    EXPECT_EQ(nestedShown, 1);
    EXPECT_EQ(window->FormConfig()->InputWhere, "SL>0") << "the dropped refresh did not run";
    EXPECT_FALSE(FrmGridTestAccess::busyFlag(window));
    // With the busy flag released the same command works again and brings the count to 2.
    window->ActionaFunbyID(51, false);
    EXPECT_EQ(EditorStandIn::shown, 2);
}

TEST_P(GridCommandsTest, RefreshFromTheBarsResetsTheWindowFromAScriptOnlyRereadsTheRows)
{
    CommandsWindow *window = openCommandsWindow(3);
    const auto config = window->FormConfig();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    int nameCol = 0;
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        if (sheet->colDataField(col) == "MC")
            nameCol = col;
    }
    ASSERT_GT(nameCol, 0);

    // From a script: the input filter and the mode stay; the rows show the stored values.
    config->InputWhere = "USE1.SL<9";
    // Set to a mode other than browsing, so that a reset done by the script's refresh would show.
    FrmGridTestAccess::setViewMode(window, FunForm_cls::ViewModeEdit);
    exec("UPDATE USE1 SET MC = '改过' WHERE MC = '名称2'");
    // The second argument tells the two kinds apart: false is a call from a script, true one from
    // the bars. Only the latter resets filter and mode.
    window->ActionaFunbyID(53, false);
    EXPECT_EQ(config->InputWhere, "USE1.SL<9");
    EXPECT_EQ(config->ViewMode, FunForm_cls::ViewModeEdit);
    EXPECT_EQ(sheet->text(nameCol, 2), "改过");

    // From the bars: the filter goes and the window browses.
    window->ActionaFunbyID(53, true);
    EXPECT_EQ(config->InputWhere, "");
    EXPECT_EQ(config->ViewMode, FunForm_cls::ViewModeBrowse);
    EXPECT_EQ(sheet->maxRows(), 3);
}

TEST_P(GridCommandsTest, SwitchingToAndFromTheGroupedViewAsksWhereSomethingWouldBeLost)
{
    struct Case
    {
        qint32 from;
        bool modified;
        // Also decides whether an answer is queued at all; a case with 0 expects the list of
        // requests to stay empty.
        int answer; // 0: no question expected
        QString question;
        qint32 modeAfter;
    };
    const QString kUnsaved = QStringLiteral(
        "修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");
    const QList<Case> cases = {
        {FunForm_cls::ViewModeGrouped, false, 0, "", FunForm_cls::ViewModeBrowse},
        {FunForm_cls::ViewModeBrowse, false, 0, "", FunForm_cls::ViewModeGrouped},
        {FunForm_cls::ViewModeSelect, false, MessageBoxService::IdYes, "是否取消选择？", FunForm_cls::ViewModeGrouped},
        {FunForm_cls::ViewModeSelect, false, MessageBoxService::IdNo, "是否取消选择？", FunForm_cls::ViewModeSelect},
        {FunForm_cls::ViewModeEdit, false, 0, "", FunForm_cls::ViewModeGrouped},
        // The changes are asked about as 刷新 asks: 取消 stays with them, 否 drops them.
        {FunForm_cls::ViewModeEdit, true, MessageBoxService::IdCancel, kUnsaved, FunForm_cls::ViewModeEdit},
        {FunForm_cls::ViewModeEdit, true, MessageBoxService::IdNo, kUnsaved, FunForm_cls::ViewModeGrouped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.from).arg(c.modified).arg(c.answer).toStdString());
        // Each window adds its own two rows, so without the delete the final check on the stored
        // names would fail from the second case on.
        exec("DELETE FROM USE1");
        CommandsWindow *window = openCommandsWindow(2);
        window->FormConfig()->ViewMode = c.from;
        if (c.modified) {
            standOnRow(window, 1);
            // Update() puts the value into the record set only; the table still holds 名称1. This is
            // the unsaved change the window has to ask about.
            window->FormConfig()->DataSet->Field("MC").setValue("未存");
            window->FormConfig()->DataSet->Update();
        }
        MessageBoxService::clear();
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);

        window->ActionaFunbyID(141, false);

        EXPECT_EQ(window->FormConfig()->ViewMode, c.modeAfter);
        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().prompt, c.question);
            EXPECT_EQ(asked.first().style, c.question == kUnsaved ? 3 + 32 : 4 + 64);
        }
        // Holds for each case: the only one that leaves edit mode with a change pending is
        // answered No, so 未存 must never reach the table.
        EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2"}));
    }
}

TEST_P(GridCommandsTest, RefreshingTheCurrentRowRereadsItOrTheWholeWindow)
{
    CommandsWindow *window = openCommandsWindow(3);
    const auto config = window->FormConfig();
    standOnRow(window, 2);
    // The bookmark shows that the row was read again in place, without moving to another record.
    const QVariant bookmark = config->DataSet->Bookmark();
    exec("UPDATE USE1 SET MC = '新名' WHERE MC = '名称2'");
    // Painting is switched off beforehand, so the check that it is on afterwards proves the
    // command turns it back on itself.
    window->fpSpd_Grid->setRedraw(false);

    window->ActionaFunbyID(145, false);

    EXPECT_EQ(config->DataSet->Field("MC").Value().toString(), "新名");
    EXPECT_EQ(config->DataSet->Bookmark(), bookmark);
    EXPECT_TRUE(window->fpSpd_Grid->redraw());
    EXPECT_EQ(config->InputWhere, "");

    // Without a current record the window reads its rows again, its input filter cleared.
    config->InputWhere = "USE1.SL=1";
    // Moving on from the last record leaves the data set past its end, where it has no current
    // record to read again.
    config->DataSet->MoveLast();
    config->DataSet->MoveNext();
    window->fpSpd_Grid->setRedraw(false);
    exec("INSERT INTO USE1 (MC, SL) VALUES ('第四', 4)");
    window->ActionaFunbyID(145, false);
    EXPECT_EQ(config->InputWhere, "");
    // Four rows prove both halves: the new row was read, and the filter was dropped first, since
    // USE1.SL=1 would have left a single row.
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 4);
    EXPECT_TRUE(window->fpSpd_Grid->redraw());
}

TEST_P(GridCommandsTest, SplittingFreezesColumnsAndMovesTheSplitLine)
{
    CommandsWindow *window = openCommandsWindow(3);
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const QColor darkRed(128, 0, 0);
    auto rightBorder = [sheet](int col, int row) { return sheet->border(col, row, spread::BorderRight); };
    RecordWindowClicks::showWithBars(window);

    answerSplit("2");
    RecordWindowClicks::runCommand(window, 155);
    EXPECT_EQ(sheet->settings().frozenCols, 2);
    // Row 0 is the header, 1 the first and 3 the last of the three rows, so the line must run the
    // whole height of the grid.
    for (int row : {0, 1, 3})
        EXPECT_EQ(rightBorder(2, row), (spread::CellBorder{spread::BorderStyle::Solid, darkRed})) << row;

    answerSplit("3");
    RecordWindowClicks::runCommand(window, 155);
    EXPECT_EQ(sheet->settings().frozenCols, 3);
    EXPECT_EQ(rightBorder(3, 1).color, darkRed);
    EXPECT_NE(rightBorder(2, 1).color, darkRed) << "the earlier line is drawn in the grid's colour";
    EXPECT_EQ(rightBorder(2, 1).style, spread::BorderStyle::Solid);

    // The null string cancels the prompt and "abc" is no number. Both must leave the split at 3;
    // reading "abc" as 0 would remove it.
    for (const QString &answer : {QString(), QStringLiteral("abc")}) {
        answerSplit(answer);
        RecordWindowClicks::runCommand(window, 155);
        EXPECT_EQ(sheet->settings().frozenCols, 3);
        EXPECT_EQ(rightBorder(3, 1).color, darkRed);
    }

    // Zero is a valid answer and differs from cancelling: the frozen columns are released and the
    // line moves to column 0.
    answerSplit("0");
    RecordWindowClicks::runCommand(window, 155);
    EXPECT_EQ(sheet->settings().frozenCols, 0);
    EXPECT_NE(rightBorder(3, 1).color, darkRed);
    EXPECT_EQ(rightBorder(0, 1).color, darkRed) << "the line marks the row headers";
}

TEST_P(GridCommandsTest, SubViewSettingsNeedAShownSubView)
{
    CommandsWindow *window = openCommandsWindow(1);
    const auto config = window->FormConfig();
    // A stored choice is keyed by window key, main table, sub-table and "SubViewOption", joined
    // without separators. The row for USE2 shares the first part and serves as the control that
    // must survive.
    const QString key = config->KeyStr + config->MainTable();
    exec(QStringLiteral("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES ('%1', 'SQL=x'), ('%2', 'SQL=y')")
             .arg(key + "O''Brien" + "SubViewOption", key + "USE2SubViewOption"));
    auto settingRows = [this] { return scalar("SELECT Count(*) FROM TSysSetting WHERE SetValueS LIKE 'SQL=%'").toInt(); };

    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // No sub-view is set yet. The two commands together bring up exactly one message, and neither
    // touches the stored rows.
    window->ActionaFunbyID(135, false);
    window->ActionaFunbyID(136, false);
    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().prompt, "没有可显示的设置");
    EXPECT_EQ(settingRows(), 2);

    // With a sub-view shown, its stored choice goes on Yes only, found by its whole key.
    window->shownSubTable = "O'Brien";
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    window->ActionaFunbyID(136, false);
    EXPECT_EQ(settingRows(), 2);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    window->ActionaFunbyID(136, false);
    // One of the two rows is left. A delete that matched only the common beginning of the key
    // would have removed both.
    EXPECT_EQ(settingRows(), 1);
    // The requests were not cleared between the two answers, so the first entry is the question
    // that was answered No.
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "确定删除，当前显示的栏目设置？");
    EXPECT_EQ(MessageBoxService::requests().first().buttons(), 4);
}

TEST_P(GridCommandsTest, IdsWithoutABranchDoNothingAndAFailingBranchIsLoggedAndShown)
{
    CommandsWindow *window = openCommandsWindow(1);
    for (qint16 id : {qint16(119), qint16(999), qint16(-1)}) {
        // An unknown id still has to release the busy flag, otherwise the window would drop each
        // command after it.
        window->ActionaFunbyID(id, true);
        EXPECT_FALSE(FrmGridTestAccess::busyFlag(window)) << id;
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());

    // A column chooser that lacks the member the command calls.
    WindowRegistry::Register("Frm_ShowHidtField", [](QWidget *parent) { return new QWidget(parent); });
    // The registry hands out a bare QWidget here, so the call by name fails. The error must end
    // inside the dispatcher: flag released, one message shown, one log row with the id.
    window->ActionaFunbyID(54, false);
    EXPECT_FALSE(FrmGridTestAccess::busyFlag(window));
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(messages->questions.first().prompt.contains("错误码：438\r\n"));
    QStringList logged;
    for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
         rs->MoveNext())
        logged << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
    EXPECT_EQ(logged, QStringList{"in [Frm_Grid:ActionaFunbyID ] id=[54]|1"});

    // The window stays usable.
    standOnRow(window, 1);
    window->ActionaFunbyID(51, false);
    EXPECT_EQ(EditorStandIn::shown, 1);
}

TEST_P(GridCommandsTest, DeleteAndSaveHonourTheReadOnlyFlagAndTheUsersRights)
{
    struct Case
    {
        QString name;
        bool readOnly;
        QString userName;
        // The levels add up from single rights, as the cases show: 2 modifies, 4 deletes, 8 adds.
        // So 10 is modify and add, and 15 contains all three.
        qint32 level; // on the window's right key USE1
        bool deletes;
        bool savesChange; // a changed record
        bool savesNew;    // a new record
    };
    const QList<Case> cases = {
        {"read-only supervisor", true, "admin", 0, false, false, false},
        {"supervisor", false, "Admin", 0, true, true, true},
        {"no rights", false, "tester", 0, false, false, false},
        {"delete", false, "tester", 4, true, false, false},
        {"modify", false, "tester", 2, false, true, false},
        {"add", false, "tester", 8, false, false, true},
        {"modify and add", false, "tester", 10, false, true, true},
        {"all", false, "tester", 15, true, true, true},
        {"read-only with all", true, "tester", 15, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        exec("DELETE FROM USE1");
        user.uName = c.userName;
        // The same user object serves all cases, so rights given in one must be taken back before
        // the next. Level 0 gets no entry at all.
        user.CU_UserRights.reset();
        if (c.level)
            user.AddSelfRightByControlKey("USE1", c.level);
        CommandsWindow *window = openCommandsWindow(3, c.readOnly);
        const auto config = window->FormConfig();
        // Expects exactly one refusal or none, then empties the list so that the next step is
        // judged on its own notices.
        auto expectNotice = [&](bool refused) {
            ASSERT_EQ(messages->notices.size(), refused ? 1 : 0);
            if (refused) {
                EXPECT_EQ(messages->notices.first().text, Refused);
                EXPECT_EQ(messages->notices.first().kind, 1);
            }
            messages->notices.clear();
        };

        standOnRow(window, 1);
        // Notices from opening the window and selecting the row are dropped, so that only the
        // delete is counted.
        messages->notices.clear();
        window->ActionaFunbyID(52, false);
        EXPECT_EQ(storedNames().size(), c.deletes ? 2 : 3);
        expectNotice(!c.deletes);

        // A changed record.
        standOnRow(window, 1);
        // Taken after the delete, which may have removed the first row; the name to compare with
        // is that of the record now in front.
        const QString before = storedNames().first();
        config->DataSet->Field("MC").setValue("改名");
        config->DataSet->Update();
        window->ActionaFunbyID(132, false);
        EXPECT_EQ(storedNames().first(), c.savesChange ? "改名" : before);
        EXPECT_EQ(bool(config->DataSet->Status() & ado::adRecModified), !c.savesChange) << "the change stays pending";
        expectNotice(!c.savesChange);

        // A new record, in a window without the change above.
        const int rows = storedNames().size();
        const auto fresh = openCommandsWindow(0, c.readOnly)->FormConfig();
        fresh->DataSet->AddNew();
        fresh->DataSet->Field("MC").setValue("新增");
        fresh->DataSet->Update();
        m_lastWindow->ActionaFunbyID(132, false);
        EXPECT_EQ(storedNames().size(), c.savesNew ? rows + 1 : rows);
        // A refused record keeps its new status in the data set: the save is turned down, but the
        // user's input is not thrown away.
        EXPECT_EQ(bool(fresh->DataSet->Status() & ado::adRecNew), !c.savesNew);
        expectNotice(!c.savesNew);
    }
}

// A name another workstation changed meanwhile, if only in case or trailing blanks, is not
// overwritten by the window's save: the user is told why in plain words.
TEST_P(GridCommandsTest, SaveKeepsANameAnotherWorkstationChangedMeanwhile)
{
    user.uName = "Admin";
    // A connection of its own, so the change reaches the table without the window's record set
    // knowing of it.
    const ado::ConnectionPtr other = otherConnection();
    // The first differs only in case and the second only by a trailing blank. A comparison in the
    // database that ignores either would take the row for unchanged and overwrite it.
    for (const char *theirs : {"名称ONE", "名称one ", "别名"}) {
        SCOPED_TRACE(theirs);
        exec("DELETE FROM USE1");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('名称one', 1)");
        CommandsWindow *window = openCommandsWindow(0);
        const auto config = window->FormConfig();
        // The row is selected before the other connection writes, so the window still holds 名称one
        // as the original value when it saves.
        standOnRow(window, 1);
        other->Execute(QString("UPDATE USE1 SET MC = '%1'").arg(theirs));
        messages->errors.clear();
        messages->questions.clear();

        config->DataSet->Field("MC").setValue("改名");
        config->DataSet->Update();
        window->ActionaFunbyID(132, false);
        // Compared exactly, trailing blank included, so the other user's value must stand as it
        // was written.
        EXPECT_EQ(storedNames(), QStringList{theirs});
        EXPECT_TRUE(config->DataSet->Status() & ado::adRecModified) << "the change stays pending";
        EXPECT_TRUE(messages->questions.isEmpty()) << "no bare error number";
        ASSERT_EQ(messages->errors.size(), 1);
        EXPECT_TRUE(messages->errors.first().explanation.startsWith(" 该记录已被其他用户修改或删除"))
            << messages->errors.first().explanation.toStdString();
    }
}

TEST_P(GridCommandsTest, TheBarsExecuteEventLogsDisablesAndDispatches)
{
    createUserLog();
    CommandsWindow *window = openCommandsWindow(2);
    window->setWindowTitle("物品台帐");
    standOnRow(window, 1);
    xtp::CommandControl *control = barControl(51, "显示修改");
    bool enabledWhileRunning = true;
    bool busyWhileRunning = false;
    EditorStandIn::onShow = [&] {
        // Sampled while the editor is open, because the control is enabled again by the time
        // execute() returns.
        enabledWhileRunning = control->isEnabled();
        busyWhileRunning = FrmGridTestAccess::busyFlag(window);
    };
    // Shown beforehand, so that the check below proves the event hides it.
    window->ImgInfo->show();

    FrmGridTestAccess::execute(window, control);

    EXPECT_EQ(EditorStandIn::shown, 1);
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(window->ImgInfo->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(userLog(), QStringList{"执行按钮【显示修改】命令,在【物品台帐】|执行"});

    // The bars' refresh is the bar kind of 53.
    window->FormConfig()->InputWhere = "USE1.SL=1";
    // The filter is the proof: 53 clears it only when dispatched as a bar command, while a
    // script's refresh would have kept it.
    FrmGridTestAccess::execute(window, barControl(53, "刷新(&R)"));
    EXPECT_EQ(window->FormConfig()->InputWhere, "");
}

TEST_P(GridCommandsTest, AUserButtonRunsItsScriptWithTheWindowAsHostOutsideTheGroupedView)
{
    createUserLog();
    CommandsWindow *window = openCommandsWindow(2);
    window->setWindowTitle("物品台帐");
    auto entry = std::make_shared<Command_Cls>();
    auto button = std::make_shared<Command_Cls>();
    auto script = std::make_shared<Order_cls>();
    script->LoadOrder("0#KUp_\\view:修改#KR_Field_MC\\view:目标#KO_\\view:=#KV_VInput_按钮值\\view:值#KVir_\\view:.-R-");
    button->setMOrder(script);
    // The key "O7" links the two sides: the button is filed under it here, and the control made
    // below carries it as its parameter.
    entry->Commands()->AddItem(button, "O7");
    FrmGridTestAccess::positionEntry(window) = entry;
    xtp::CommandControl *control = barControl(131, "改名按钮", "O7");

    window->FormConfig()->ViewMode = FunForm_cls::ViewModeGrouped;
    // In the grouped view the click ends in a tip. The script must not run, yet the control has to
    // be usable again afterwards.
    FrmGridTestAccess::execute(window, control);
    EXPECT_TRUE(window->setFields.isEmpty());
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.first().text, GroupedTip);
    EXPECT_EQ(messages->tips.first().kind, 2);
    EXPECT_EQ(messages->tips.first().title, "");
    EXPECT_TRUE(control->isEnabled());

    window->FormConfig()->ViewMode = FunForm_cls::ViewModeBrowse;
    FrmGridTestAccess::execute(window, control);
    EXPECT_EQ(window->setFields, QStringList{"MC=按钮值"});
    // One build over both clicks, so the refused click did not prepare the script's variables
    // either.
    EXPECT_EQ(window->runVarBuilds, 1);
    EXPECT_EQ(FrmGridTestAccess::lastButtonCaption(window), "改名按钮");

    // A bar older than the button list runs nothing.
    FrmGridTestAccess::execute(window, barControl(131, "旧按钮", "O8"));
    EXPECT_EQ(window->setFields.size(), 1);

    // Three entries for three clicks although only one script ran: the log records the click,
    // whatever becomes of it.
    EXPECT_EQ(userLog(), (QStringList{"执行按钮【改名按钮】命令,在【物品台帐】|执行", "执行按钮【改名按钮】命令,在【物品台帐】|执行",
                                      "执行按钮【旧按钮】命令,在【物品台帐】|执行"}));
}

TEST_P(GridCommandsTest, ExportWritesAnExcelFileFromTheGroupedViewOnly)
{
    CommandsWindow *window = openCommandsWindow(2);
    RecordWindowClicks::showWithBars(window);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // Outside the grouped view the command goes to ExportGridToFile, which the test window only
    // counts.
    RecordWindowClicks::runCommand(window, 58);
    EXPECT_EQ(window->gridExports, 1);

    window->FormConfig()->ViewMode = FunForm_cls::ViewModeGrouped;
    // Arranged before the command because the file dialog is modal. Rejecting it ends the export
    // with no file name, which must raise no message and leave the window free for the next
    // command.
    answerModal<QFileDialog>([](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "保存为新的Excel文件 ");
        dialog->reject();
    });
    RecordWindowClicks::runCommand(window, 58);
    EXPECT_EQ(window->gridExports, 1);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_FALSE(FrmGridTestAccess::busyFlag(window));
}

TEST_P(GridCommandsTest, OnlyTheFirstPrintTakesTheStoredPrintSettings)
{
    CommandsWindow *window = openCommandsWindow(2);
    RecordWindowClicks::showWithBars(window);
    // A separate view serves to write the stored settings, so the window's own grid knows nothing
    // of them until the first print. They are saved under the window's caption.
    spread::SheetView stored;
    spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(stored);
    settings.header = "存的表头";
    PublicFunction_Bas::SetGridPrintOptions(stored, settings);
    PublicFunction_Bas::SavePrintSettings(stored, window->FormConfig()->Caption());
    auto header = [window] { return PublicFunction_Bas::GridPrintOptions(*window->fpSpd_Grid).header; };
    int pagesShown = 0;
    spread::SheetView *gridShown = nullptr;
    // Arranges the closing of a single preview, so it is called before each print; otherwise the
    // modal preview would stay open and the command would not return.
    auto closePreview = [&] {
        answerModal<Frm_GridPrint>([&](Frm_GridPrint *p) {
            pagesShown = p->fpSpPreview->pageCount();
            gridShown = p->grid();
            for (QvButton *button : p->QvBut_Option) {
                if (button->property("Tag").toString() == "107") // 关闭
                    clickWidget(button);
            }
        });
    };

    closePreview();
    RecordWindowClicks::runCommand(window, 59);
    EXPECT_EQ(gridShown, window->fpSpd_Grid);
    EXPECT_GE(pagesShown, 1);
    EXPECT_EQ(header(), "存的表头");
    EXPECT_EQ(FrmGridTestAccess::printCount(window), 2);

    // Only the grid's header is emptied; the stored settings keep theirs. If the second print
    // loaded them again, 存的表头 would be back.
    settings.header.clear();
    PublicFunction_Bas::SetGridPrintOptions(*window->fpSpd_Grid, settings);
    closePreview();
    RecordWindowClicks::runCommand(window, 59);
    EXPECT_EQ(header(), "");
    // The counter moves by two with each print here, from 2 to 4, so it is no plain number of
    // prints.
    EXPECT_EQ(FrmGridTestAccess::printCount(window), 4);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridCommandsTest);

} // namespace

#include "GridCommandsTest.moc"
