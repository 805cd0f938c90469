// The input settings window on the ledger 记账 (JZ): field mode from the record entry window's
// settings command, its apply checked in the stored settings, lists and commands; "保存属性" on
// the database column; cell mode on a form cell's property.

#include "records/entry/RecordEntryTest.h"
#include "CancelUnsaved.h"
#include "QueryChooserAnswer.h"
#include "records/grid/ClickHelpers.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "records/Frm_UCInputList.h"
#include "records/Uc_InputList.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "ledger/FieldInput.h"
#include "ledger/TFieldUIProper.h"
#include "records/dialogs/Frm_SelectField.h"
#include "records/inputs/Frm_InputSetting.h"
#include "records/inputs/InputFormulaPanel.h"
#include "records/inputs/InputsWindows.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/editor/UC_EditOrder.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// A person's clicks on a check box until it shows `on`.
void inputSettingTestTick(QvCheck *check, bool on)
{
    tickQvCheck(check, on);
}

// Adds to the record entry fixture a capture of the log and readers for the settings tables. The
// readers query the database directly, so a test compares what was stored and not what the window
// still holds in memory.
class InputSettingTest : public RecordEntryTest
{
protected:
    void SetUp() override
    {
        RecordEntryTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so without this
        // check the lines below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        gCommandPositions.reset();
        // The former writer is kept for TearDown. The new one captures this, so it must not stay
        // in place after the fixture is gone. A line is kept as "type|text", for example "1|...".
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            logs << QString::number(type) + "|" + text;
        });
    }
    void TearDown() override
    {
        SetCurrLogWriter(m_previousLog);
        gCommandPositions.reset();
        RecordEntryTest::TearDown();
    }

    // Opens the window in field mode on a field of JZ and hands it to the caller. Each call makes
    // a new window, so a second call for the same field shows what the first one stored.
    std::unique_ptr<Frm_InputSetting> fieldWindow(const QString &field, const QString &position = "K1I")
    {
        auto window = std::make_unique<Frm_InputSetting>();
        window->LoadInput(0, "JZ", field, position, QVariant());
        window->show();
        return window;
    }

    // The field's TSysInputMsg row: "Version|MsgSQL|TAccount|FunID"; empty without one.
    QString storedSettings(const QString &field)
    {
        // The null string returned without a row also gives empty parts from section(), so a
        // caller can compare the parts without asking first whether the row exists.
        ado::RecordsetPtr rs = open("SELECT Version, MsgSQL, TAccount, FunID FROM TSysInputMsg WHERE TableName = 'JZ' "
                                    "AND FieldName = '" + field + "'",
                                    ado::adLockReadOnly);
        if (rs->Eof())
            return QString();
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << rs->Field(i).Value().toString();
        return values.join("|");
    }

    QStringList storedList(const QString &key)
    {
        QStringList rows;
        // TSysInputData may be absent from the database; that reads as an empty list instead of a
        // failing query.
        if (!gDBBase->SysTables->Item("TSysInputData"))
            return rows;
        // The order by XH5067 matters, since the callers compare the rows as a sequence.
        for (ado::RecordsetPtr rs = open("SELECT DataOne FROM TSysInputData WHERE Rela = '" + key + "' ORDER BY XH5067",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString();
        return rows;
    }

    QString storedCommand(const QString &key)
    {
        // Gives "OrdPos|CmdType" for the command key, or a null string when no command is stored
        // under it.
        ado::RecordsetPtr rs = open("SELECT OrdPos, CmdType FROM TSysOrder WHERE OrdKEy = '" + key + "'",
                                    ado::adLockReadOnly);
        return rs->Eof() ? QString() : rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
    }

    // Gives the tips as "kind|text" in the order they were recorded, so one comparison covers
    // their number, kind and wording.
    QStringList tips() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << QString::number(tip.kind) + "|" + tip.text;
        return texts;
    }

    // Types the values into the fixed list, one a row.
    static void fillList(Frm_InputSetting &window, const QStringList &values)
    {
        // Row and column count from 0 here and the row comes first, while the sheet's text() takes
        // the column first and counts data rows from 1. The second value, typed at row 1 and
        // column 0, is read back as text(1, 2).
        for (int r = 0; r < values.size(); ++r)
            typeIntoCell(window.fpSpd_Data, r, 0, values[r], false);
    }

    static void saveScreenshot(QWidget &window, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // Lets pending layout and paint events run before the window is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(folder + "/" + name));
    }

    QStringList logs;

private:
    CurrLogWriter m_previousLog;
};

// Two windows are worked from inside one call. A timer clicks the settings button of the input
// list while ShowInputList runs, and a second timer fills and applies the settings window that
// this click opens. The results are kept in variables outside the lambdas and checked after the
// call returns.
TEST_P(InputSettingTest, TheRecordEntryWindowOpensTheSettingsOfItsCurrentField)
{
    insertRecords();
    inputs::RegisterWindows();
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    ReportingEntryWindow *entry = openEntry(6, config);
    const std::shared_ptr<TField> field = gDBBase->UserTable->Item("JZ")->Fields_().Item("SL");
    // Must be set before the input list opens, as the settings button is offered to the
    // supervisor.
    user.uName = "admin";
    QString caption, key;
    const auto answerSettings = [&] {
        // A failed ASSERT leaves only this lambda; caption and key then stay empty and the
        // comparisons at the end of the test fail as well.
        auto *window = qobject_cast<Frm_InputSetting *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        caption = window->Fr_0->title();
        key = window->CommandKey();
        EXPECT_TRUE(window->IsFieldMode());
        EXPECT_EQ(window->Fr_0->pos(), QPoint(tw(2300), tw(50)));
        EXPECT_FALSE(window->Fr0->isVisible() || window->Fr1->isVisible() || window->Fr2->isVisible()
                     || window->Fr3->isVisible());
        inputSettingTestTick(window->QvChk_Updata, true);
        clickWidget(window->QvBut_Updata);
        // The command as the script editor builds it: sets 整数 to 5.
        window->UC_EtOd->SetViewStr1("0#KUp_\\view:修改#KR_Field_ZS\\view:目标#KO_\\view:=#KV_VInput_5\\view:值#KVir_"
                                     "\\view:.-R-");
        // QvBut_Find is the apply button of this window, whatever its name suggests. It closes the
        // window when the apply succeeds.
        clickWidget(window->QvBut_Find);
        // A refused apply leaves the window open. It is closed here so that the modal call can
        // return and the test can report the failure instead of hanging.
        if (window->isVisible())
            cancelDroppingChanges(*window);
    };
    // The input list shown under the field offers the supervisor its "设置输入提示" button.
    bool listShown = false;
    // Queued before ShowInputList is called, because the click has to happen while that call is
    // still running.
    QTimer::singleShot(0, [&] {
        Frm_UCInputList *list = Frm_UCInputList::shared();
        listShown = list->isVisible();
        QvButton *settings = nullptr;
        // The button is found by its Tag property and not by its place in the list, so a change in
        // the button order does no harm.
        for (QvButton *button : list->QvBut_Option) {
            if (button->property("Tag").toString() == "89")
                settings = button;
        }
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->toolTip(), "设置输入提示");
        // The answer is queued before the click: the settings window is modal, so the click does
        // not return until that window is closed.
        QTimer::singleShot(0, answerSettings);
        clickWidget(settings);
        if (list->isVisible())
            list->hide();
    });
    entry->ShowInputList(entry->editor(), 0, 0, 270, Frm_UCInputList::CalendarMode, QVariant(),
                         QVariant::fromValue(field));
    EXPECT_TRUE(listShown);
    EXPECT_EQ(caption, "记账." + field->cViewName_str() + "  --输入控制");
    EXPECT_EQ(key, config->KeyStr + "ISL") << "the key the record editors look up after an input";
    EXPECT_EQ(storedCommand(config->KeyStr + "ISL"), config->KeyStr + "I|15");
    // Only the last of the four flags is on, the one for the command after an input. The second
    // stands for the prompt list and the third for the formula, as the cases of FieldModeApplies
    // show.
    EXPECT_EQ(storedSettings("SL").section('|', 0, 0).toInt(), FieldInput::InputFlagProduct(false, false, false, true));
    EXPECT_TRUE(field->FieldInputt().CanRUpdata()) << "the catalogue field takes the saved settings";
    EXPECT_EQ(logs.filter("设置栏目"), QStringList({"1|设置栏目【" + field->cViewName_str() + "】录入属性."}));

    // The record editor runs the stored command after an input into the field.
    EXPECT_TRUE(entry->editor()->SetFieldsValue("SL", 9));
    // cellOf gives the column before the row, the order text() takes. The value 9 went into SL, so
    // the 5 expected in ZS is the stored command's doing.
    const auto [zsCol, zsRow] = cellOf(entry->editor(), "ZS");
    EXPECT_EQ(sheetOf(entry->editor()).text(zsCol, zsRow).trimmed(), "5");
}

TEST_P(InputSettingTest, FieldModeApplies)
{
    // A refused apply does not mean that nothing was stored. Query mode without a query leaves a
    // row with all flags off, and an empty fixed list leaves one with the prompt flag on. A fixed
    // list is stored under ledger name plus field name, "JZ" and "MC" giving JZMC. A formula is
    // typed by captions and stored by columns, and one of spaces alone counts as empty.
    const struct
    {
        const char *name;
        bool select;
        int content; // 0 never opened, 1 query mode, 2 fixed mode
        QStringList list;
        bool account;
        QString formula; // shown form
        QString product; // stored flag code; empty: no row
        QString query;   // the stored prompt query, "" when none
        QString stored;  // the stored formula
        QStringList rows;
        QStringList tips;
        bool closed;
    } cases[] = {
        {"select without opening the content", true, 0, {}, false, {},
         QString::number(FieldInput::InputFlagProduct(false, true, false, false)), "", "", {}, {}, true},
        {"query mode without a query keeps the former flag", true, 1, {}, false, {},
         QString::number(FieldInput::InputFlagProduct(false, false, false, false)), "", "", {},
         {"2|请设置查询内容，点击[从表中查询内容]"}, false},
        {"a fixed list", true, 2, {"甲", "乙"}, false, {},
         QString::number(FieldInput::InputFlagProduct(false, true, false, false)),
         " Select DataOne from TSysInputData where Rela='JZMC'", "", {"甲", "乙"}, {}, true},
        {"an empty fixed list", true, 2, {}, false, {},
         QString::number(FieldInput::InputFlagProduct(false, true, false, false)), "", "", {},
         {"2|保存固定内容失败"}, false},
        {"a formula", false, 0, {}, true, "[数量] ⅹ [单价]",
         QString::number(FieldInput::InputFlagProduct(false, false, true, false)), "", "[SL] ⅹ [DJ]", {}, {}, true},
        {"an empty formula", false, 0, {}, true, "  ",
         QString::number(FieldInput::InputFlagProduct(false, false, false, false)), "", "", {},
         {"2|请设置计算公式，点击[计算公式]"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the case before are removed first;
        // otherwise a case that stores nothing would read its predecessor's values.
        exec("DELETE FROM TSysInputMsg");
        if (gDBBase->SysTables->Item("TSysInputData"))
            exec("DELETE FROM TSysInputData");
        // The catalogue field outlives the window and keeps its settings in memory. Without this
        // the next window would start from the flags of the previous case even though the tables
        // are empty.
        gDBBase->UserTable->Item("JZ")->Fields_().Item("MC")->setFieldInputt(nullptr);
        messages->tips.clear();
        logs.clear();
        std::unique_ptr<Frm_InputSetting> window = fieldWindow("MC");
        window->show();
        inputSettingTestTick(window->QvChk_Select, c.select);
        // Content 1 only opens the panel, which starts in query mode when no prompt text is
        // stored; content 2 then switches to the fixed list and fills it. With 0 the panel stays
        // unopened, and the apply has no content to check.
        if (c.content) {
            clickWidget(window->QvBut_content);
            if (c.content == 2) {
                clickWidget(window->QvOpt_Set);
                fillList(*window, c.list);
            }
        }
        if (c.account) {
            inputSettingTestTick(window->QvChk_account, true);
            clickWidget(window->QvBut_account);
            typeInto(window->Fr2->Txt_account, c.formula);
        }
        clickWidget(window->QvBut_Find);
        EXPECT_EQ(tips(), c.tips);
        EXPECT_EQ(window->isVisible(), !c.closed);
        const QString stored = storedSettings("MC");
        EXPECT_EQ(stored.section('|', 0, 0), c.product);
        EXPECT_EQ(stored.section('|', 1, 1), c.query);
        EXPECT_EQ(stored.section('|', 2, 2), c.stored);
        EXPECT_EQ(storedList("JZMC"), c.rows);
        EXPECT_EQ(logs.filter("设置栏目"), c.closed ? QStringList({"1|设置栏目【名称】录入属性."}) : QStringList())
            << "the log entry only after a clean apply";
        window->hide();
    }
}

// The position entries are dropped after the command panel has been opened and before the apply,
// so the error arises inside the apply and not while the panel is being set up.
TEST_P(InputSettingTest, AnErrorInsideTheApplyIsShownAndLeavesNoLogEntry)
{
    std::unique_ptr<Frm_InputSetting> window = fieldWindow("SL");
    window->show();
    // The fixture has no form table: the script editor's form list fails to load as the window is
    // made. Only what the apply logs is looked at.
    exec("DELETE FROM TSysErrlog");
    inputSettingTestTick(window->QvChk_Updata, true);
    clickWidget(window->QvBut_Updata);
    gCommandPositions.reset(); // the position entry the apply reloads is gone
    clickWidget(window->QvBut_Find);
    EXPECT_EQ(messages->questions.size(), 1) << "the error is told";
    // The error table was emptied once the window was up, so this value comes from the steps after
    // that and names the handler in which the error was caught.
    EXPECT_EQ(scalar("SELECT ErrPos FROM TSysErrlog").toString(), "[In Frm_InputSetting:QvBut_Find_Click]");
    EXPECT_TRUE(logs.filter("设置栏目").isEmpty());
    EXPECT_TRUE(window->isVisible());
    window->hide();
}

TEST_P(InputSettingTest, AStoredFixedListOpensTheContentInFixedMode)
{
    std::unique_ptr<Frm_InputSetting> window = fieldWindow("MC");
    inputSettingTestTick(window->QvChk_Select, true);
    clickWidget(window->QvBut_content);
    EXPECT_TRUE(window->QvOpt_SQL->Value()) << "without a prompt text the panel opens in query mode";
    EXPECT_FALSE(window->fpSpd_Data->isVisibleTo(window.get()));
    clickWidget(window->QvOpt_Set);
    fillList(*window, {"一", "二"});
    clickWidget(window->QvBut_Find);

    // A second window on the same field has nothing but the stored settings to go by, so opening
    // in fixed mode shows that the mode is derived from the stored prompt query.
    std::unique_ptr<Frm_InputSetting> again = fieldWindow("MC");
    clickWidget(again->QvBut_content);
    EXPECT_TRUE(again->QvOpt_Set->Value());
    EXPECT_FALSE(again->QvOpt_SQL->Value());
    EXPECT_EQ(again->fpSpd_Data->sheet()->text(1, 2), "二");
    EXPECT_EQ(again->fpSpd_Data->sheet()->maxCols(), 3);
    saveScreenshot(*again, "Frm_InputSetting.png");

    // "保存列表" writes the list at once; closing then keeps the stored prompt query as it was.
    const QString storedQuery = storedSettings("MC").section('|', 1, 1);
    // The list's cells take several lines: the cell is opened with a double click and its text
    // typed over, and leaving it (the click on "保存列表") keeps the edit.
    doubleClickCell(again->fpSpd_Data, 1, 2);
    // Selects the old text of the cell, so that 贰 replaces 二 instead of being added to it.
    pressKey(again->fpSpd_Data, Qt::Key_A, Qt::ControlModifier);
    typeKeys(again->fpSpd_Data, "贰");
    clickWidget(again->QvBut_Set);
    cancelDroppingChanges(*again);
    EXPECT_EQ(storedList("JZMC"), QStringList({"一", "贰"}));
    EXPECT_EQ(storedSettings("MC").section('|', 1, 1), storedQuery);
    EXPECT_TRUE(messages->tips.isEmpty());

    std::unique_ptr<Frm_InputSetting> empty = fieldWindow("SL");
    clickWidget(empty->QvBut_content);
    clickWidget(empty->QvOpt_Set);
    clickWidget(empty->QvBut_Set);
    // This button has its own wording: an apply with an empty list says 保存固定内容失败 instead. The
    // exact comparison works because no tip was recorded up to this point.
    EXPECT_EQ(tips(), QStringList({"2|保存内容失败"}));
}

TEST_P(InputSettingTest, TheChooserIsOpenedOverTheWindow)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->FatherKey = "F";
    pro->Name_ = "R1-C1";
    pro->InputSel_ = "Select JZ.[MC] from JZ";
    Frm_InputSetting window;
    window.LoadInputBySheetCell(0, QVariant::fromValue(pro), "F", QVariant());
    window.show();
    QObject *opener = nullptr;
    // The timer is queued before the chooser is opened, since the chooser is modal and holds up
    // the click. Its opener is read while it is still open, and closing it lets the click return.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<Frm_SelectField *>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        opener = chooser->FartherForm();
        clickWidget(chooser->QvButClose);
    });
    clickWidget(window.QvBut_content);
    clickWidget(window.QvBut_SQL);
    EXPECT_EQ(opener, &window);
}

TEST_P(InputSettingTest, TheChoosersQueryFillsThePreviewWithDistinctRows)
{
    insertRecords();
    // A second 甲, so that a query without Distinct would give three rows where the preview expects
    // two.
    exec("INSERT INTO JZ (MC, ZS) VALUES ('甲', 9)");
    std::unique_ptr<Frm_InputSetting> window = fieldWindow("BZ");
    clickWidget(window->QvBut_content);
    chooseQueryColumns(window->QvBut_SQL, "JZ", {"MC"});
    // The query is in the window's working copy of the field as soon as the chooser closes, before
    // any apply.
    const QString query = window->FieldCopy()->FieldInputt().SQlstr();
    EXPECT_TRUE(query.contains("Distinct", Qt::CaseInsensitive)) << query.toStdString();
    EXPECT_EQ(window->fpSprd_Select->sheet()->lastDataRow(), 2) << "甲 once, 乙 once";
    EXPECT_EQ(window->fpSprd_Select->sheet()->text(1, 0), "名称") << "the header shows the field's caption";
    // A select list the chooser cannot hand (a field of no ledger) is refused.
    EXPECT_FALSE(window->SaveSelectSQL("JZ.[NOPE]", "JZ", "JZ"));
    EXPECT_EQ(window->FieldCopy()->FieldInputt().SQlstr(), query) << "a failed query keeps the prompt text";

    // In cell mode the query waits for the apply, which hands it to the property.
    auto pro = std::make_shared<TFieldUIProper>();
    pro->FatherKey = "F";
    pro->Name_ = "R2-C2";
    pro->State_ = 1;
    Frm_InputSetting cell;
    cell.LoadInputBySheetCell(0, QVariant::fromValue(pro), "F", QVariant());
    cell.show();
    clickWidget(cell.QvBut_content);
    chooseQueryColumns(cell.QvBut_SQL, "JZ", {"MC"});
    // Still empty although the chooser has returned: in cell mode the opener's property must not
    // change before the apply.
    EXPECT_TRUE(pro->InputSel_.isEmpty());
    inputSettingTestTick(cell.QvChk_Select, true);
    clickWidget(cell.QvBut_Find);
    // The same choice gives the same query text in both modes, so the query of the field window
    // serves as the expected value.
    EXPECT_EQ(pro->InputSel_, query);
    EXPECT_EQ(pro->State_, 6);
}

TEST_P(InputSettingTest, SavingTheColumnPropertiesChangesTheColumnAndItsCatalogueRowTogether)
{
    // ZS gets the value 1 twice, so it cannot be made unique, while the three names differ and MC
    // can. The steps below need both.
    exec("INSERT INTO JZ (MC, ZS) VALUES ('甲', 1)");
    exec("INSERT INTO JZ (MC, ZS) VALUES ('乙', 1)");
    exec("INSERT INTO JZ (MC, ZS) VALUES ('丙', 2)");
    // Gives "SysSelect|SysMustInput|ElseAction" of one catalogue row. It reads without testing for
    // the end, so the field must have a row.
    const auto catalogueRow = [&](const char *field) {
        ado::RecordsetPtr rs = open(QStringLiteral("SELECT SysSelect, SysMustInput, ElseAction FROM TSysFields WHERE "
                                                   "Tablename = 'JZ' AND SysFiledName = '%1'")
                                        .arg(field),
                                    ado::adLockReadOnly);
        return rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|"
               + rs->Field(2).Value().toString();
    };
    // Tries a real insert, so uniqueness is tested on the database and not on the catalogue's
    // word. Any trapped error counts as a refusal, and an insert that succeeds leaves its row in
    // JZ.
    const auto inserted = [&](const QString &name) {
        gDBBase->OpenConnection();
        try {
            gDBBase->DB_Connection_ADO->ExecuteBound("INSERT INTO JZ (MC, ZS) VALUES (?1, 5)", {name});
            return true;
        } catch (const TrappedError &) {
            return false;
        }
    };
    // Works a new window through "保存属性" alone; the window's general apply is not pressed, and the
    // window goes away when the lambda ends.
    const auto apply = [&](const char *field, bool unique, bool must, const QString &defaultText) {
        std::unique_ptr<Frm_InputSetting> window = fieldWindow(field);
        clickWidget(window->QvButFieldSetting);
        inputSettingTestTick(window->QvChk_Only, unique);
        inputSettingTestTick(window->QvChk_Null, must);
        typeInto(window->Txt_Defule, defaultText);
        clickWidget(window->QvBut_ColApply);
    };

    // A unique column refused by duplicate values: the catalogue row stays as it was.
    const QString before = catalogueRow("ZS");
    // The answer must be waiting before the apply, because the error message is shown from inside
    // it.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    apply("ZS", true, true, "5");
    EXPECT_EQ(prompts(), QStringList({"保存错误,没有保存成功！"}));
    // Must-input and the default text were changed in the same apply, yet neither reaches the
    // catalogue: the refused index holds back the whole row.
    EXPECT_EQ(catalogueRow("ZS"), before);
    EXPECT_FALSE(gDBBase->UserTable->Item("JZ")->Fields_().Item("ZS")->Unique_bol());

    // The name column made unique and must-input.
    MessageBoxService::clear();
    apply("MC", true, true, "[当天]");
    EXPECT_TRUE(prompts().isEmpty());
    // Taken from the ledger only after the apply, because the fields are read again there and a
    // pointer fetched earlier could show the former state.
    const std::shared_ptr<TField> name = gDBBase->UserTable->Item("JZ")->Fields_().Item("MC");
    EXPECT_TRUE(name->Unique_bol() && name->cMustInput_bol()) << "the ledger read its fields again";
    // section from part 1 leaves out SysSelect and compares "SysMustInput|ElseAction"; a set
    // must-input is stored as -1.
    EXPECT_EQ(catalogueRow("MC").section('|', 1), "-1|[当天]");
    EXPECT_FALSE(inserted("甲")) << "index Rale_MC";

    // A catalogue row that cannot be written takes the column change back.
    exec("ALTER TABLE TSysFields RENAME TO TSysFieldsAway");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // This apply asks for the unique setting to be dropped, so a column change that was not taken
    // back would let a second 甲 in.
    apply("MC", false, true, QString());
    // The table gets its name back before the checks, so that whatever runs later finds the
    // catalogue again.
    exec("ALTER TABLE TSysFieldsAway RENAME TO TSysFields");
    EXPECT_EQ(prompts().last(), "保存错误,没有保存成功！");
    EXPECT_FALSE(inserted("甲")) << "the column is still unique";
}

TEST_P(InputSettingTest, CellModeWorksOnTheOpenersProperty)
{
    // State 1 turns into 6 when the apply changes something, while 5 stays 5 even then. In the
    // second case the prompt flag is on before and after and no command is opened, so nothing
    // differs and the 1 remains.
    const struct
    {
        const char *name;
        qint32 state;
        bool selectBefore;
        bool tickSelect;
        bool openCommand;
        qint32 stateAfter;
        QString afterEvent;
    } cases[] = {
        {"ticking the prompt list marks the property changed", 1, false, true, false, 6, ""},
        {"an unchanged property stays unmarked", 1, true, true, false, 1, ""},
        {"the command written under F & R3-C4A", 1, true, true, true, 6, "FR3-C4A"},
        {"a new property stays new", 5, false, true, true, 5, "FR3-C4A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same command key, so a command left by the case before would be found
        // again; the stored rows and the positions held in memory are both cleared.
        exec("DELETE FROM TSysOrder");
        gCommandPositions.reset();
        auto pro = std::make_shared<TFieldUIProper>();
        pro->FatherKey = "F";
        pro->Row_ = 3;
        pro->Col_ = 4;
        pro->Name_ = "R3-C4";
        pro->State_ = c.state;
        pro->SelDBToInput_ = c.selectBefore;
        Frm_InputSetting window;
        window.LoadInputBySheetCell(0, QVariant::fromValue(pro), "F", QVariant());
        window.show();
        // The key is the father key, the cell name and "A": "F", "R3-C4" and "A" give FR3-C4A.
        EXPECT_EQ(window.CommandKey(), "FR3-C4A");
        // The unique setting and the formula cannot be reached in cell mode.
        EXPECT_FALSE(window.QvChk_Only->isEnabled());
        EXPECT_FALSE(window.QvBut_account->isEnabled());
        inputSettingTestTick(window.QvChk_Select, c.tickSelect);
        if (c.openCommand) {
            inputSettingTestTick(window.QvChk_Updata, true);
            clickWidget(window.QvBut_Updata);
        }
        clickWidget(window.QvBut_Find);
        EXPECT_EQ(pro->State_, c.stateAfter);
        EXPECT_TRUE(pro->SelDBToInput_);
        // The property gets the command key only when the command was opened and applied;
        // otherwise the event text stays empty.
        EXPECT_EQ(pro->AfterEventstr_, c.afterEvent);
        EXPECT_EQ(pro->AfterEventstr_Bol, c.openCommand);
        // In cell mode the position is the bare father key "F", while field mode stores the key
        // with an "I" after it. The command type is 15 in both.
        EXPECT_EQ(storedCommand("FR3-C4A"), c.openCommand ? QString("F|15") : QString());
        EXPECT_TRUE(logs.isEmpty()) << "cell mode writes no log entry";
    }

    // "保存属性" stores the rule text "False" and marks the property.
    auto pro = std::make_shared<TFieldUIProper>();
    pro->FatherKey = "F";
    pro->Name_ = "R1-C1";
    pro->State_ = 1;
    Frm_InputSetting window;
    window.LoadInputBySheetCell(0, QVariant::fromValue(pro), "F", QVariant());
    window.show();
    clickWidget(window.QvButFieldSetting);
    inputSettingTestTick(window.QvChk_Null, true);
    typeInto(window.Txt_Defule, "[当月]");
    clickWidget(window.QvBut_ColApply);
    // Checked without pressing QvBut_Find: "保存属性" writes to the opener's property directly.
    EXPECT_EQ(pro->fRule, "False");
    EXPECT_TRUE(pro->cMustInput_);
    EXPECT_EQ(pro->DefValue, "[当月]");
    EXPECT_EQ(pro->State_, 6);
}

TEST_P(InputSettingTest, TheFormulaPanelShowsTheStoredFormula)
{
    // A reference, not a copy: the formula is set on the catalogue field in memory, and it has to
    // be there before the window loads the field.
    FieldInput &settings = gDBBase->UserTable->Item("JZ")->Fields_().Item("ZS")->FieldInputt();
    settings.setAccountstr("[SL] ⅹ [DJ]");
    std::unique_ptr<Frm_InputSetting> window = fieldWindow("ZS");
    clickWidget(window->QvBut_account);
    EXPECT_EQ(window->Fr2->FormulaText(), "[数量] ⅹ [单价]");
    EXPECT_TRUE(window->Fr2->isVisibleTo(window.get()));
    saveScreenshot(*window, "Frm_InputSetting-formula.png");
}

} // namespace

// The TEST_P cases above are only patterns until they are instantiated; this line makes them run
// on the engines, with the engine as the parameter.
KORVANE_INSTANTIATE_ON_ENGINES(InputSettingTest);
