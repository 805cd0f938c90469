// The column input settings window on a column of the ledger 记账 (JZ) and the click-command window
// of a sheet button, both opened by name as the form entry window opens them: their tabs, marks
// and applies checked in TSysFieldProList, TSysOrder, the user log and the notices.

#include "records/entry/RecordEntryTest.h"
#include "CancelUnsaved.h"
#include "QueryChooserAnswer.h"
#include "records/grid/ClickHelpers.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "core/CallByName.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFieldUIProper.h"
#include "records/inputs/Frm_InputConfig.h"
#include "records/inputs/Frm_InputEventConfig.h"
#include "records/inputs/InputsWindows.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/editor/UC_EditOrder.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Sets 整数 to 5.
const QString kInputEventScript =
    "0#KUp_\\view:修改#KR_Field_ZS\\view:目标#KO_\\view:=#KV_VInput_5\\view:值#KVir_\\view:.-R-";

// A person's clicks on a check box until it shows `on`.
void inputConfigTestClick(QvCheck *check, bool on)
{
    tickQvCheck(check, on);
}

// Each test opens a window by name, works it through its own controls and then compares what was
// stored with what the property object holds. The log writer is redirected into logs for the
// length of a test, and the global command list is dropped before and after, so neither carries
// over between tests.
class InputConfigTest : public RecordEntryTest
{
protected:
    void SetUp() override
    {
        RecordEntryTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysFieldProList());
        gCommandPositions.reset();
        // openConfig creates its window through WindowRegistry, which knows the names only after
        // this call.
        inputs::RegisterWindows();
        // The previous writer is kept, because this one captures the fixture and must not outlive
        // it.
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            logs << QString::number(type) + "|" + text;
        });
    }
    void TearDown() override
    {
        // Put back first, while logs still exists: a line logged later would otherwise be written
        // into a destroyed fixture.
        SetCurrLogWriter(m_previousLog);
        gCommandPositions.reset();
        RecordEntryTest::TearDown();
    }

    // A ledger column's property, as the record window makes it: stored (1) or new (5).
    static std::shared_ptr<TFieldUIProper> columnPro(const QString &field, qint32 state = 1)
    {
        auto pro = std::make_shared<TFieldUIProper>();
        pro->FatherKey = "K9";
        // Name_ is what TSysFieldProList stores as FproName and what the command key is built
        // from: "K9", "MC" and a closing "A" give "K9MCA". FieldName_ carries the ledger prefix
        // and is the name shown in the user log.
        pro->Name_ = field;
        pro->FieldName_ = "JZ." + field;
        pro->Row_ = -1;
        pro->Col_ = -1;
        pro->State_ = state;
        pro->Key_ = QStringLiteral("0");
        return pro;
    }

    // Opens the window by name as an opener does (LoadInputBySheetCell, then modal), runs `use` on
    // the shown window and closes it.
    void openConfig(const std::shared_ptr<TFieldUIProper> &pro, int tab, bool gridTableVyr,
                    const std::function<void(Frm_InputConfig &)> &use)
    {
        // The pointer owns the window, so it is destroyed when the helper returns, after the modal
        // loop has ended.
        std::unique_ptr<QWidget> window(WindowRegistry::Create("Frm_InputConfig", nullptr));
        auto *config = qobject_cast<Frm_InputConfig *>(window.get());
        ASSERT_TRUE(config);
        CallByName(config, "LoadInputBySheetCell", {0, QVariant::fromValue(pro), pro->FatherKey, QVariant(), tab});
        // Set before the window is shown, because the filling of the tabs depends on it: left
        // false, a column such as MC shows nothing.
        if (gridTableVyr)
            config->setProperty("GridTableVyr", true);
        // exec blocks until the window closes, so the work is queued beforehand and runs inside
        // the modal loop. Capturing by reference holds good because exec returns before these
        // locals go away.
        QTimer::singleShot(0, config, [&] {
            use(*config);
            // A window that `use` leaves open must be closed here, or exec would never return.
            // Cancelling also answers the question about unsaved changes, when there is one.
            if (config->isVisible())
                cancelDroppingChanges(*config);
        });
        config->exec();
        EXPECT_FALSE(config->GridTableVyr()) << "back to false on unload";
    }

    // The stored row of the property as "ISRead|SelDBToInput|OnlySelect|AfterYN|After|InputSel|DefValue".
    QString storedPro(const QString &name)
    {
        ado::RecordsetPtr rs = open("SELECT FproISRead, FproSelDBToInput, FproOnlySelect, FproAfterEventstrYN, "
                                    "FproAfterEventstr, FproInputSel, FproDefValue FROM TSysFieldProList WHERE "
                                    "FproName = '" + name + "'",
                                    ado::adLockReadOnly);
        // No row gives an empty text, while a row without values would still give its six
        // separators, so the two cannot be confused.
        if (rs->Eof())
            return QString();
        QStringList values;
        // The order follows the select list, and tests pick values by position: section('|', 5, 5)
        // is FproInputSel.
        for (int i = 0; i < 7; ++i)
            values << rs->Field(i).Value().toString();
        return values.join("|");
    }

    // The TSysOrder row of a key as "OrdPos|CmdType|view name|script"; empty without one.
    QString storedCommand(const QString &key)
    {
        ado::RecordsetPtr rs = open("SELECT OrdPos, CmdType, OrdName, OrdBody FROM TSysOrder WHERE OrdKEy = '" + key + "'",
                                    ado::adLockReadOnly);
        if (rs->Eof())
            return QString();
        QStringList values;
        // The script comes last on purpose of position: section('|', 0, 2) leaves it out and
        // section('|', 3) returns it whole, even if it contains a "|".
        for (int i = 0; i < 4; ++i)
            values << rs->Field(i).Value().toString();
        return values.join("|");
    }

    int countRows(const QString &table)
    {
        // The text is appended right after FROM, so a caller can add a condition, as in "TSysOrder
        // WHERE OrdKEy = 'K9MCA'".
        return scalar("SELECT COUNT(*) FROM " + table).toInt();
    }

    static void saveScreenshot(QWidget &window, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // Pending layout and paint events are handled first, so that the picture shows the
        // window's current state.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(folder + "/" + name));
    }

    // User log lines as "type|text", in the order they were written.
    QStringList logs;

private:
    CurrLogWriter m_previousLog;
};

TEST_P(InputConfigTest, EachOpeningShowsItsTabFilledFromTheLedgerField)
{
    // The records are needed for the count shown on the first tab: two in all, none with an empty
    // 名称.
    insertRecords();
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        // The property has something to show on each of the three tabs: the default and ISRead_ on
        // tab 0, OnlySelect_ on tab 1, the after-change flag on tab 2.
        auto pro = columnPro("MC");
        pro->DefValue = "[当天]";
        pro->ISRead_ = true;
        pro->OnlySelect_ = true;
        pro->AfterEventstr_Bol = true;
        openConfig(pro, tab, true, [&](Frm_InputConfig &window) {
            EXPECT_EQ(window.windowTitle(), "栏目录入设置[MC]");
            EXPECT_EQ(window.Tab_InputConfig->currentIndex(), tab);
            EXPECT_FALSE(window.Tab_InputConfig->isTabEnabled(3));
            EXPECT_EQ(window.CommandKey(), "K9MCA") << "a ledger column is named by its column";
            EXPECT_EQ(window.ImgCmb_Def->count(), 5);
            // Only the tab the window opens on is filled. With tab 1, box 3 is ticked while the
            // name, the default and box 5 stay blank although the property has values for them.
            const bool shown0 = tab == 0, shown1 = tab == 1, shown2 = tab == 2;
            EXPECT_EQ(window.Txt_MC->text(), shown0 ? "名称" : "");
            EXPECT_EQ(window.Txt_Time->text(), shown0 ? "MC" : "");
            EXPECT_EQ(window.Txt_In->text(), shown0 ? "总数量【2】其中空【0】" : "");
            EXPECT_EQ(window.ImgCmb_Def->currentText(), shown0 ? "[当天]" : "");
            EXPECT_EQ(window.QvChk_Option[0]->Value() == QvFormControl::State::Checked, shown0);
            EXPECT_EQ(window.QvChk_Option[3]->Value() == QvFormControl::State::Checked, shown1);
            EXPECT_EQ(window.QvChk_Option[5]->Value() == QvFormControl::State::Checked, shown2);
            for (int i = 0; i < 3; ++i) {
                // The marks tell the apply which tabs to write, so a mark set by loading would
                // make it store settings nobody had changed.
                EXPECT_FALSE(window.TabMarked(i)) << "loading marks nothing";
            }
        });
    }

    // The form entry window leaves GridTableVyr false: a cell not bound to a form field shows nothing.
    auto cell = columnPro("MC");
    openConfig(cell, 0, false, [](Frm_InputConfig &window) { EXPECT_EQ(window.Txt_MC->text(), ""); });
}

TEST_P(InputConfigTest, TheApplyWritesTheMarkedTabs)
{
    // Stored rows read as in storedPro, with true as -1 and false as 0. With state 1 a row appears
    // only when a tab was marked, with state 5 even without a mark. A marked tab gets its row
    // written even though the table was emptied before the case.
    const struct
    {
        const char *name;
        qint32 state;
        std::function<void(Frm_InputConfig &)> edit;
        QString stored; // empty: no row
        // The command key expected on the property and, when it is K9MCA, in TSysOrder; empty
        // means that K9OLD stays.
        QString afterEvent;
    } cases[] = {
        {"no tab marked writes no stored property", 1, [](Frm_InputConfig &) {}, "", ""},
        {"no tab marked still inserts a new property", 5, [](Frm_InputConfig &) {}, "0|-1|0|-1|K9OLD||", ""},
        {"the flags and the default", 1,
         [](Frm_InputConfig &w) {
             inputConfigTestClick(w.QvChk_Option[0], true);
             inputConfigTestClick(w.QvChk_Option[1], true);
             typeInto(w.ImgCmb_Def, "[当月]");
         },
         "-1|-1|0|-1|K9OLD||[当月]", ""},
        {"不根据输入过滤提示 ticked", 1,
         [](Frm_InputConfig &w) {
             clickTab(w.Tab_InputConfig, 1);
             inputConfigTestClick(w.QvChk_Option[3], true);
         },
         "0|-1|-1|-1|K9OLD||", ""},
        {"不根据输入过滤提示 cleared", 1,
         [](Frm_InputConfig &w) {
             clickTab(w.Tab_InputConfig, 1);
             // The box starts ticked here only because the set-up below looks for a case name
             // ending in "cleared". Under another name it would start clear, and this click would
             // change nothing.
             inputConfigTestClick(w.QvChk_Option[3], false);
         },
         "0|-1|0|-1|K9OLD||", ""},
        {"check box 5 clear keeps the command and stores the flag false", 1,
         [](Frm_InputConfig &w) {
             clickTab(w.Tab_InputConfig, 2);
             // Switching the event off stores 0 for the flag but leaves the key K9OLD, so the
             // command is not lost.
             inputConfigTestClick(w.QvChk_Option[5], false);
         },
         "0|-1|0|0|K9OLD||", "K9OLD"},
        {"check box 5 ticked again writes the command", 1,
         [](Frm_InputConfig &w) {
             clickTab(w.Tab_InputConfig, 2);
             // The box is ticked from the start, so it has to go off and on again to count as a
             // change. The apply then writes the command under the column's own key, K9MCA, in
             // place of K9OLD.
             inputConfigTestClick(w.QvChk_Option[5], false);
             inputConfigTestClick(w.QvChk_Option[5], true);
         },
         "0|-1|0|-1|K9MCA||", "K9MCA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysFieldProList");
        exec("DELETE FROM TSysOrder");
        // The rows were just deleted, so the command list must forget them too, or a case could
        // find a command left by the one before.
        gCommandPositions.reset();
        logs.clear();
        messages->notices.clear();
        // A new property for each case, since the apply writes its results back into this object.
        auto pro = columnPro("MC", c.state);
        pro->AfterEventstr_ = "K9OLD";
        pro->AfterEventstr_Bol = true;
        // Ticked before, so that clearing it is a change.
        pro->OnlySelect_ = QString(c.name).endsWith("cleared");
        openConfig(pro, 0, true, [&](Frm_InputConfig &window) {
            c.edit(window);
            clickWidget(window.QvBut_Find);
        });
        EXPECT_EQ(storedPro("MC"), c.stored);
        EXPECT_EQ(pro->AfterEventstr_, c.afterEvent.isEmpty() ? QString("K9OLD") : c.afterEvent);
        // A TSysOrder row is expected only when the command was written. The script is left out of
        // the comparison.
        EXPECT_EQ(storedCommand("K9MCA").section('|', 0, 2),
                  c.afterEvent == "K9MCA" ? QString("K9|15|修改后事件[MC]") : QString());
        // The log line and the success notice come in all these cases, also when no tab was marked
        // and no row was written.
        EXPECT_EQ(logs, QStringList({"1|设置表单栏目【JZ.MC】录入属性."}));
        EXPECT_EQ(messages->noticeLines(), QStringList({"2|属性保存成功！"}));
    }
}

TEST_P(InputConfigTest, TheFixedListIsSavedByItsButtonAndByTheApply)
{
    // Saved before the property is stored: the property holds the query, the table only later.
    auto pro = columnPro("MC", 5);
    // State 5 means that no row exists yet, which lets the test tell the list's own save from the
    // storing of the property.
    openConfig(pro, 1, true, [&](Frm_InputConfig &window) {
        clickWidget(window.QvOpti_Sel[1]);
        typeIntoCell(window.fpSpd_Data, 0, 0, "甲");
        typeIntoCell(window.fpSpd_Data, 1, 0, "乙");
        // This button saves the list at once and takes the tab's mark away. The property holds the
        // new query from here on, but its row is not written until the apply.
        clickWidget(window.QvBut_Set);
        EXPECT_FALSE(window.TabMarked(1));
        EXPECT_TRUE(pro->InputSel_.contains("TSysInputData")) << pro->InputSel_.toStdString();
        EXPECT_EQ(countRows("TSysFieldProList"), 0);
        clickWidget(window.QvBut_Find);
    });
    EXPECT_EQ(messages->noticeLines(), QStringList({"0|保存内容成功！", "2|属性保存成功！"}));
    EXPECT_EQ(storedPro("MC").section('|', 5, 5), pro->InputSel_);

    // The stored list comes back on the fixed-list option.
    const QString stored = pro->InputSel_;
    // The same property is opened again: its query on TSysInputData is what makes the window
    // choose the fixed-list option and fill the sheet.
    openConfig(pro, 1, true, [&](Frm_InputConfig &window) {
        EXPECT_TRUE(window.QvOpti_Sel[1]->Value());
        EXPECT_FALSE(window.QvOpti_Sel[0]->Value());
        // Typing counts row and column from 0, text counts from 1 with the column first, so the
        // cell typed at row 1, column 0 is read at (1, 2).
        EXPECT_EQ(window.fpSpd_Data->sheet()->text(1, 2), "乙");
    });

    // An empty list cannot be saved, by the button or by the apply, and the apply says so.
    messages->notices.clear();
    auto other = columnPro("ZS");
    openConfig(other, 1, true, [&](Frm_InputConfig &window) {
        clickWidget(window.QvOpti_Sel[1]);
        clickWidget(window.QvBut_Set);
        // Ticking box 3 marks the tab, so the apply tries to save the empty list again. That gives
        // the second failure notice, and no success notice follows.
        inputConfigTestClick(window.QvChk_Option[3], true);
        clickWidget(window.QvBut_Find);
    });
    EXPECT_EQ(messages->noticeLines(), QStringList({"0|保存内容失败", "0|保存内容失败"}));
    EXPECT_TRUE(other->OnlySelect_) << "the other settings of the tab are still written";
}

TEST_P(InputConfigTest, AChosenQuerySurvivesALookAtAnotherTab)
{
    insertRecords();
    // The tab is tried without a stored query and with one on another column, since a reload on
    // returning to the tab would bring back a different text in each case.
    for (const QString &storedSource : {QString(), QString("Select JZ.[ZS] from JZ")}) {
        SCOPED_TRACE(storedSource.toStdString());
        auto pro = columnPro("MC");
        pro->InputSel_ = storedSource;
        QString chosen;
        openConfig(pro, 1, true, [&](Frm_InputConfig &window) {
            chooseQueryColumns(window.QvBut_SQL, "JZ", {"MC"});
            // The chosen query waits in the button's Tag property; the property object gets it
            // only with the apply.
            chosen = window.QvBut_SQL->property("Tag").toString();
            EXPECT_TRUE(chosen.contains("Distinct", Qt::CaseInsensitive));
            // Row 0 is the header row, which shows the caption of the chosen column.
            EXPECT_EQ(window.fpSprd_Select->sheet()->text(1, 0), "名称");
            // The property still holds the old source at this point, so filling the tab a second
            // time from it would throw the unsaved choice away.
            clickTab(window.Tab_InputConfig, 0);
            clickTab(window.Tab_InputConfig, 1);
            EXPECT_EQ(window.QvBut_SQL->property("Tag").toString(), chosen);
            EXPECT_EQ(window.fpSprd_Select->sheet()->text(1, 0), "名称");
            if (!storedSource.isEmpty()) {
                saveScreenshot(window, "Frm_InputConfig.png");
            }
            clickWidget(window.QvBut_Find);
            // A select list the chooser cannot hand (a field of no ledger) is refused.
            EXPECT_FALSE(window.SaveSelectSQL("JZ.[NOPE]", "JZ", "JZ"));
        });
        EXPECT_EQ(pro->InputSel_, chosen);
        EXPECT_EQ(storedPro("MC").section('|', 5, 5), chosen);
        // The second pass must start without the row of the first, or the check on the stored
        // query could read an old one.
        exec("DELETE FROM TSysFieldProList");
    }
}

TEST_P(InputConfigTest, ACellWithoutABoundFieldUpdatesItsStoredCommand)
{
    // One property serves both openings, so the second starts with the command key that the first
    // apply gave it.
    auto pro = columnPro("MC");
    openConfig(pro, 2, true, [&](Frm_InputConfig &window) {
        inputConfigTestClick(window.QvChk_Option[5], true);
        clickWidget(window.QvBut_Find);
    });
    // With the list dropped, the second apply has to find the command through the database, not in
    // memory.
    gCommandPositions.reset();
    // Opened as the form entry window opens it: the column is no field of a form, so no tab is filled.
    openConfig(pro, 2, false, [&](Frm_InputConfig &window) {
        inputConfigTestClick(window.QvChk_Option[5], true);
        clickWidget(window.QvBut_Find);
    });
    // One row proves that the second apply updated the command; an insert would have left two
    // under the same key.
    EXPECT_EQ(countRows("TSysOrder WHERE OrdKEy = 'K9MCA'"), 1);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|属性保存成功！", "2|属性保存成功！"}));
}

TEST_P(InputConfigTest, AnErrorInTheApplyIsShown)
{
    auto pro = columnPro("MC");
    // With the table away, writing the command fails while the rest of the window keeps working.
    exec("ALTER TABLE TSysOrder RENAME TO TSysOrderAway");
    openConfig(pro, 2, true, [&](Frm_InputConfig &window) {
        inputConfigTestClick(window.QvChk_Option[5], true);
        clickWidget(window.QvBut_Find);
    });
    // The table gets its name back before the checks, so a failed check cannot leave it renamed.
    exec("ALTER TABLE TSysOrderAway RENAME TO TSysOrder");
    EXPECT_FALSE(messages->noticeLines().contains("2|属性保存成功！"));
    // The error may arrive as an error or as a notice; either will do, but silence will not.
    EXPECT_FALSE(messages->errors.isEmpty() && messages->notices.isEmpty()) << "the error reached the user";
}

// --- the click command of a sheet button ------------------------------------------------------------

class InputEventConfigTest : public InputConfigTest
{
protected:
    // Opens the window by name as the form entry window does, runs `use` on it and closes it.
    void openButton(int row, int col, const QString &text, const std::function<void(Frm_InputEventConfig &)> &use)
    {
        std::unique_ptr<QWidget> window(WindowRegistry::Create("Frm_InputEventConfig", nullptr));
        auto *config = qobject_cast<Frm_InputEventConfig *>(window.get());
        ASSERT_TRUE(config);
        // Row and column come first, then the key of the form; the last argument is the button's
        // text, which goes into the title, the view name and the log.
        CallByName(config, "LoadButEventInput", {row, col, QStringLiteral("FORM7"), QVariant(), text});
        // Queued before exec for the same reason as in openConfig: the modal loop has to be
        // running when the work starts.
        QTimer::singleShot(0, config, [&] {
            use(*config);
            if (config->isVisible())
                cancelDroppingChanges(*config);
        });
        config->exec();
    }

    static void editScript(Frm_InputEventConfig &window, const QString &script)
    {
        // The script is replaced in the editor without a click in the choice tree, so Changed has
        // to notice the difference in the text itself.
        window.UC_EtOd->SetViewStr1(script);
    }
};

TEST_P(InputEventConfigTest, TheButtonCommandIsStoredUnderItsCell)
{
    // The key is made of the form, a fixed middle part, the row and the column, and does not
    // contain the button's text.
    const QString key52 = "FORM7#ButEventVyr#5#2";
    // A button without a command: a tree click, then the first apply inserts the row.
    openButton(5, 2, "保存", [&](Frm_InputEventConfig &window) {
        EXPECT_EQ(window.windowTitle(), "栏目录入设置[保存]");
        EXPECT_EQ(window.Command()->FrmKEY, key52);
        EXPECT_TRUE(window.UC_EtOd->GetViewStr().trimmed().isEmpty() || !window.Changed());
        // The script editor's choice tree, as its hover button opens it.
        window.TrV->addTopLevelItem(new QTreeWidgetItem(QStringList("x")));
        // The tree has to be visible and on top for the click on its item to reach it.
        window.TrV->show();
        window.TrV->raise();
        clickTreeItem(window.TrV, window.TrV->topLevelItem(0));
        clickWidget(window.QvBut_Find);
        EXPECT_FALSE(window.Changed());
        // Notices and log lines of the first apply are cleared, so whatever is found afterwards
        // comes from the second.
        messages->notices.clear();
        logs.clear();
        clickWidget(window.QvBut_Find);
        EXPECT_TRUE(messages->notices.isEmpty()) << "a second apply stores nothing";
        EXPECT_TRUE(logs.isEmpty());
    });
    EXPECT_EQ(storedCommand(key52).section('|', 0, 2), "FORM7|15|单击后事件[保存]");

    // An edit without a tree click is stored, and the list hands out the new script.
    QString script;
    openButton(5, 2, "另存", [&](Frm_InputEventConfig &window) {
        editScript(window, kInputEventScript);
        // The editor's own text is taken for comparison, since it need not match the script it was
        // given character for character.
        script = window.UC_EtOd->GetViewStr();
        ASSERT_FALSE(script.isEmpty());
        EXPECT_TRUE(window.Changed());
        clickWidget(window.QvBut_Find);
    });
    // The button now reads 另存 but sits in the same cell, so the same row is updated. Only the log
    // line shows the new text.
    EXPECT_EQ(storedCommand(key52).section('|', 2, 2), "单击后事件[保存]") << "the stored view name is kept";
    EXPECT_EQ(storedCommand(key52).section('|', 3), script);
    EXPECT_EQ(logs.last(), "1|设置按钮命令【另存】录入属性.");
    // The list files a form's commands under "O" and the form key. It must hand out the new script
    // without being reset first.
    const std::shared_ptr<Command_Cls> entry = Commands_cls::positions()->Item("OFORM7");
    ASSERT_TRUE(entry);
    // A missing command has to stop the test here, before the next line uses the pointer.
    ASSERT_TRUE(entry->FindByKey(key52));
    EXPECT_EQ(entry->FindByKey(key52)->CmdBody, script);

    // Another cell of the same form has its own command.
    openButton(15, 2, "打印", [&](Frm_InputEventConfig &window) {
        // Key 15#2 ends in the same characters as 5#2, so a lookup by the end of the key would mix
        // the two buttons.
        EXPECT_EQ(window.Command()->FrmKEY, "FORM7#ButEventVyr#15#2");
        EXPECT_NE(window.UC_EtOd->GetViewStr(), script);
        // The script editor's choice tree, as its hover button opens it.
        window.TrV->addTopLevelItem(new QTreeWidgetItem(QStringList("x")));
        window.TrV->show();
        window.TrV->raise();
        clickTreeItem(window.TrV, window.TrV->topLevelItem(0));
        clickWidget(window.QvBut_Find);
        saveScreenshot(window, "Frm_InputEventConfig.png");
    });
    EXPECT_EQ(storedCommand("FORM7#ButEventVyr#15#2").section('|', 0, 2), "FORM7|15|单击后事件[打印]");
    // Storing the second button's command must leave the first one's script as it was.
    EXPECT_EQ(storedCommand(key52).section('|', 3), script);
}

TEST_P(InputEventConfigTest, AnErrorInTheApplyIsShownAndKeepsTheEdit)
{
    exec("ALTER TABLE TSysOrder RENAME TO TSysOrderAway");
    openButton(1, 1, "按钮", [&](Frm_InputEventConfig &window) {
        editScript(window, kInputEventScript);
        clickWidget(window.QvBut_Find);
        // A failed apply keeps the change pending, so closing the window still asks about it and
        // the edit is not dropped unnoticed.
        EXPECT_TRUE(window.Changed());
    });
    exec("ALTER TABLE TSysOrderAway RENAME TO TSysOrder");
    EXPECT_FALSE(messages->noticeLines().contains("2|属性保存成功！"));
    EXPECT_FALSE(messages->errors.isEmpty() && messages->notices.isEmpty()) << "the error reached the user";
}

} // namespace

// Parameterized tests run only for a suite that is instantiated, and this line covers just the
// tests declared on InputConfigTest.
KORVANE_INSTANTIATE_ON_ENGINES(InputConfigTest);
// The derived fixture is a suite of its own and does not share its base's instantiation, so it
// needs this second line.
KORVANE_INSTANTIATE_ON_ENGINES(InputEventConfigTest);
