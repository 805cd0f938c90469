// The new child record values dialog: its rows, the sources chosen in them, the setting text it
// makes, storing it or handing it back, and a record editor adding a child record with it.

#include "records/related/Frm_RalaValue.h"

#include "records/editor/RecordEditorTest.h"
#include "records/grid/ClickHelpers.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DefuleValue_Cls.h"
#include "query/DB_TableData.h"
#include "ledger/TField.h"
#include "records/RecordsWindows.h"
#include "records/editor/Frm_EditGrid.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// One step in a row: pick an entry of its source list; an input or a system value also fills the
// panel that opens ("" leaves the panel open).
struct RalaStep
{
    // Counted from 1, since sheet row 0 holds the headers. With the fixture's child table, row 1
    // is DeptNo, row 2 is Note and row 3 is Qty.
    int row;
    QString pick;
    QString value;
};

// Fixture with an in-memory parent table and child table. The tests set up the one shared dialog
// through open(), make choices with apply(), then compare GetSetting() or the row stored in
// TSysSetting.
class RalaValueTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        parent = std::make_shared<TTable_Cls>();
        parent->TableName_str = "DEPT";
        // This key shows up in full-name mode, where a parent field is written as R11.No.
        parent->IndexKey_ = "11";
        parent->Fields_().Add("No", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "DEPT");
        parent->Fields_().Add("Name", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                              "DEPT");
        child = std::make_shared<TTable_Cls>();
        child->TableName_str = "STAFF";
        // The order of these fields is the order of the dialog's rows, and the tests address rows
        // by number, so a field put in front would shift every step.
        for (const auto &[name, caption] : {std::pair{"DeptNo", "部门"}, {"Note", "备注"}, {"Qty", "数量"}})
            child->Fields_().Add(name, caption, -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                                 "STAFF");
    }

    void TearDown() override
    {
        // The window is shared through instance(), so deleting it keeps one test's rows and mode
        // from reaching the next. It goes before the base fixture is torn down.
        delete Frm_RalaValue::instance();
        RecordEditorTest::TearDown();
    }

    // Fills the shared window from a preset text and shows it without blocking, so the test can go
    // on clicking. Without a childTable the fixture's own child table is used.
    Frm_RalaValue *open(const QString &preset, const QString &keyPart, bool fullName,
                        std::shared_ptr<TTable_Cls> childTable = {})
    {
        auto settings = std::make_shared<DefuleValue_Cls>();
        // OK stores the setting under this key, which storedSetting() later reads.
        settings->KeyStr = "RalaKey";
        settings->InitByStr(preset);
        Frm_RalaValue *window = Frm_RalaValue::instance();
        window->InsertObject(QVariant::fromValue(settings), QVariant::fromValue(parent),
                             QVariant::fromValue(childTable ? childTable : child), keyPart, fullName);
        window->show();
        return window;
    }

    // Types the text into the box and presses Enter.
    static void enter(QLineEdit *box, const QString &text)
    {
        typeInto(box, text);
        pressKey(box, Qt::Key_Return);
    }

    // Chooses the source in the row's list cell; an input or a system value also fills the panel.
    static void apply(Frm_RalaValue *window, const RalaStep &step)
    {
        // Column 5 is the list of sources. Picking a parent field or the "none" entry completes
        // the step, which is why such steps carry an empty value.
        chooseInCell(window->fpSpr_View, 5, step.row, step.pick);
        // The test is on the untrimmed text, so a value of two spaces passes it and is really
        // typed into the input panel.
        if (step.value.isEmpty())
            return;
        if (step.pick == "输入.....") {
            EXPECT_FALSE(window->PicInput->isHidden());
            enter(window->Txt_Input, step.value);
            // Enter closes the panel only when something other than blanks was typed: "0" hides
            // it, "  " leaves it open.
            EXPECT_EQ(window->PicInput->isHidden(), !step.value.trimmed().isEmpty());
        } else if (step.pick == "系统.....") {
            EXPECT_FALSE(window->Picdef->isHidden());
            // Choosing the entry is enough to close this panel; unlike the input box it needs no
            // Enter.
            chooseComboText(window->Txt_Defule, step.value);
            EXPECT_TRUE(window->Picdef->isHidden());
        }
    }

    // Reads one column from row 1 down, leaving out the headers. Texts are what the user sees,
    // while tags hold the names behind them, such as DeptNo behind 部门.
    static QStringList column(Frm_RalaValue *window, int col, bool tags = false)
    {
        QStringList cells;
        const spread::SheetModel &sheet = *window->fpSpr_View->sheet();
        for (int row = 1; row <= sheet.maxRows(); ++row)
            cells << (tags ? sheet.tag(col, row) : sheet.text(col, row));
        return cells;
    }

    QString storedSetting(const QString &key)
    {
        // Max returns one row even when no record matches, so a missing setting and a stored empty
        // one both come back as an empty string.
        return scalar(QStringLiteral("SELECT Max(SetValueS) FROM TSysSetting WHERE SETKEy = '%1'").arg(key)).toString();
    }

    static void screenshot(QWidget *window, const QString &name)
    {
        saveScreenshot(window, name);
    }

    std::shared_ptr<TTable_Cls> parent;
    std::shared_ptr<TTable_Cls> child;
};

TEST_P(RalaValueTest, RowsAndTheirSources)
{
    Frm_RalaValue *window = open(QString(), QString(), false);
    EXPECT_EQ(window->windowTitle(), "设定新加记录的值");
    const spread::SheetModel &sheet = *window->fpSpr_View->sheet();
    QStringList headers;
    for (int col = 1; col <= 5; ++col)
        headers << sheet.text(col, 0);
    EXPECT_EQ(headers, QStringList({"　", "子栏目名称", "传", "递 ", "栏目值来源"}));
    EXPECT_EQ(column(window, 2), QStringList({"部门", "备注", "数量"}));
    EXPECT_EQ(column(window, 2, true), QStringList({"DeptNo", "Note", "Qty"}));
    EXPECT_EQ(column(window, 3), QStringList({"<--------", "<--------", "<--------"}));
    EXPECT_EQ(column(window, 5), QStringList({"----<请选择>----", "----<请选择>----", "----<请选择>----"}));
    // The parent's captions stand in brackets between the fixed entries, so the list grows with
    // the parent's fields.
    EXPECT_EQ(sheet.comboList(5, 1), QStringList({"<无>", "[编号]", "[名称]", "输入.....", "系统....."}));
    // The hexadecimal colour has its bytes in blue, green, red order: 80, 80, FF gives red FF,
    // green 80 and blue 80.
    EXPECT_EQ(sheet.foreColor(2, 1), QColor(0xFF, 0x80, 0x80)); // &H8080FF
    EXPECT_EQ(window->QvBut_Ok->Caption(), "应 用");
    EXPECT_EQ(window->QvBut_Colse->Caption(), "关 闭");
    EXPECT_EQ(window->QvButInputOK->Caption(), "确定");
    EXPECT_EQ(window->Txt_Defule->placeholderText(), "请下拉选择");

    // Each case opens the dialog with a preset, performs its steps and compares the resulting
    // text. In full-name mode the key part R12 goes before the child's field and R11 before the
    // parent's, and a preset written R11.[No] comes back without brackets as R11.No.
    const struct
    {
        const char *name;
        QString preset;
        QString keyPart;
        bool fullName;
        QList<RalaStep> steps;
        QString setting;
    } cases[] = {
        {"nothing chosen", "", "", false, {}, ""},
        {"an input of 0 and today", "", "", false, {{1, "输入.....", "0"}, {3, "系统.....", "[当天]"}},
         "DeptNo=输入.....0;Qty=系统.....[当天]"},
        {"a parent field by caption, any case", "", "", false, {{2, "[名称]", ""}}, "Note=Name"},
        {"the full-name pair", "", "R12", true, {{1, "[编号]", ""}}, "R12.DeptNo=R11.No"},
        {"none clears a preset", "DeptNo=No;Note=输入.....x", "", false, {{1, "<无>", ""}}, "Note=输入.....x"},
        {"presets in full-name mode", "R12.DeptNo=R11.[No];R12.Qty=系统.....[当前用户]", "R12", true, {},
         "R12.DeptNo=R11.No;R12.Qty=系统.....[当前用户]"},
        {"a target differing in case does not preset", "deptno=No", "", false, {}, ""},
        {"a preset naming no parent field is left unchosen", "DeptNo=Missing;Note=Name", "", false, {}, "Note=Name"},
        {"Enter in a blank input does nothing", "", "", false, {{1, "输入.....", "  "}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is not closed between cases, so this setup must replace all rows and choices;
        // anything left from the case before would appear in the compared setting.
        window = open(c.preset, c.keyPart, c.fullName);
        for (const RalaStep &step : c.steps)
            apply(window, step);
        EXPECT_EQ(window->GetSetting(QString()), c.setting);
    }

    // The presets as the rows show them.
    window = open("DeptNo=No;Note=输入.....abc", QString(), false);
    // A row shows the caption or the typed text, while its tag keeps the field name or the kind of
    // source. An unchosen row has an empty tag.
    EXPECT_EQ(column(window, 5), QStringList({"[编号]", "abc", "----<请选择>----"}));
    EXPECT_EQ(column(window, 5, true), QStringList({"No", "输入.....", ""}));
    // The argument is put before parent fields only: No becomes P.No, and the typed abc stays as
    // it is.
    EXPECT_EQ(window->GetSetting("P"), "DeptNo=P.No;Note=输入.....abc");

    // Enter on a blank text leaves the panel open; the grid taking the focus hides it.
    apply(window, {3, "输入.....", ""});
    enter(window->Txt_Input, " ");
    EXPECT_FALSE(window->PicInput->isHidden());
    clickCell(window->fpSpr_View, 2, 1);
    EXPECT_TRUE(window->PicInput->isHidden());

    // A child table without fields.
    auto empty = std::make_shared<TTable_Cls>();
    // The preset names DeptNo, but with no rows there is nothing for it to land on, so the setting
    // comes out empty.
    window = open("DeptNo=No", QString(), false, empty);
    EXPECT_EQ(window->fpSpr_View->sheet()->maxRows(), 0);
    EXPECT_EQ(window->GetSetting(QString()), "");
}

TEST_P(RalaValueTest, OkStoresOrHandsBack)
{
    // Return mode: handed back, nothing stored, and forgotten at closing.
    gSysParmValue.clear();
    Frm_RalaValue *window = open(QString(), "R12", true);
    // Return mode is switched on after open() and serves one use, as the ReturnMode() check after
    // OK shows.
    window->BackStrToSysparm();
    apply(window, {1, "[编号]", ""});
    clickWidget(window->QvBut_Ok);
    EXPECT_EQ(gSysParmValue, "R12.DeptNo=R11.No");
    EXPECT_TRUE(storedSetting("RalaKey").isEmpty());
    EXPECT_FALSE(window->ReturnMode());

    window = open(QString(), QString(), false);
    apply(window, {2, "输入.....", "甲'乙"});
    // A marker value: if the storing path wrote to the global as well, the next comparison would
    // fail.
    gSysParmValue = "unchanged";
    clickWidget(window->QvBut_Ok);
    EXPECT_EQ(gSysParmValue, "unchanged");
    // The apostrophe must arrive unchanged, neither doubled nor dropped, although the text passes
    // through SQL.
    EXPECT_EQ(storedSetting("RalaKey"), "Note=输入.....甲'乙");
    EXPECT_EQ(window->SettingsKey(), ""); // closed

    // An empty setting is stored too.
    window = open("Note=Name", QString(), false);
    apply(window, {2, "<无>", ""});
    clickWidget(window->QvBut_Ok);
    // The key held the 甲'乙 text until now, so an empty result proves that it was replaced; an old
    // row left behind would win the Max.
    EXPECT_EQ(storedSetting("RalaKey"), "");

    // A text that does not parse back stays in the window.
    window = open(QString(), QString(), false);
    // The semicolon separates pairs in the setting text, so this would read back as Note=输入.....a
    // followed by a stray b.
    apply(window, {2, "输入.....", "a;b"});
    clickWidget(window->QvBut_Ok);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SettingsKey(), "RalaKey");
    clickWidget(window->QvBut_Colse);
    EXPECT_FALSE(window->isVisible());

    // Without a settings object the key is made of the tables' names.
    window = Frm_RalaValue::instance();
    window->InsertValue("K_", QVariant::fromValue(parent), QVariant::fromValue(child));
    window->show();
    // The key is the given prefix followed by the parent's and the child's table names: K_, DEPT,
    // STAFF.
    EXPECT_EQ(window->SettingsKey(), "K_DEPTSTAFF");
    apply(window, {3, "系统.....", "[当月]"});
    clickWidget(window->QvBut_Ok);
    EXPECT_EQ(storedSetting("K_DEPTSTAFF"), "Qty=系统.....[当月]");
}

TEST_P(RalaValueTest, FailuresAreLogged)
{
    Frm_RalaValue *window = Frm_RalaValue::instance();
    // An empty QVariant stands in for the settings object here and for the parent table in the
    // next call. Each call must raise one message and log one row under its own position text.
    window->InsertObject(QVariant(), QVariant::fromValue(parent), QVariant::fromValue(child), QString(), false);
    window->InsertValue("K", QVariant(), QVariant::fromValue(child));
    ASSERT_EQ(messages->questions.size(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = 'Run SubRecort AddValue  by object'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = 'Run SubRecort AddValue '").toInt(), 1);
}

TEST_P(RalaValueTest, ARecordEditorAddsAChildRecordWithTheStoredValues)
{
    for (const char *name : {"甲", "乙"})
        exec(QStringLiteral("INSERT INTO JZ (MC, ZS) VALUES ('%1', 3)").arg(name));
    relateEntries();
    user.uName = "admin"; // the option button is the super user's
    user.CU_UserRights.reset();
    Frm_EditGrid *editor = openEditor(6);
    editor->resize(900, 600);
    editor->show();
    chooseComboText(editor->ComSubTable, "明细");

    // The dialog, opened by the editor's option button, is answered inside its own loop.
    bool answered = false;
    // Clicking the option button does not return until the dialog closes, so the answers have to
    // come from a timer that keeps firing inside the dialog's event loop.
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *window = qobject_cast<Frm_RalaValue *>(QApplication::activeModalWidget());
        if (!window || answered)
            return;
        // Set before the clicks, because they may run events and let the timer enter this function
        // again.
        answered = true;
        // Rows are looked up by field name, so the test does not depend on the order of the
        // child's fields. indexOf counts from 0 and rows from 1, hence the + 1 below.
        const QStringList targets = column(window, 2, true);
        apply(window, {int(targets.indexOf("P_ID")) + 1, "[序号]", ""});
        apply(window, {int(targets.indexOf("MC")) + 1, "输入.....", "新明细"});
        clickWidget(window->QvBut_Ok);
    });
    driver.start();
    QvButton *options = editor->findChild<QvButton *>("QvBut_Option_5");
    ASSERT_TRUE(options);
    clickWidget(options);
    driver.stop();
    // Without this check a dialog that never opened would show up only as confusing failures
    // further down.
    ASSERT_TRUE(answered);
    const QString key = scalar("SELECT ID_XH FROM JZ WHERE MC = '甲'").toString();
    // P_ID was chosen first, yet MC comes first in the text, so the order of the pairs is not the
    // order of choosing.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysSetting WHERE SetValueS = 'MC=输入.....新明细;P_ID=ID_XH'").toInt(), 1);

    // Adds the child record, which becomes the recordset's current one. MC takes the typed text,
    // and P_ID takes the ID_XH of 甲, the record the editor stands on.
    clickWidget(editor->findChild<QvButton *>("QvBut_Option_3"));
    const ado::RecordsetPtr rows = editor->dataTable()->DataSource;
    EXPECT_EQ(rows->Field("MC").Value().toString(), "新明细");
    EXPECT_EQ(rows->Field("P_ID").Value().toString(), key);
}

TEST_P(RalaValueTest, Screenshot)
{
    // One row for each kind of source, so that the picture shows a field, a typed text and a
    // system value together.
    Frm_RalaValue *window = open(QString(), QString(), false);
    apply(window, {1, "[编号]", ""});
    apply(window, {2, "输入.....", "备用"});
    apply(window, {3, "系统.....", "[当天]"});
    screenshot(window, "Frm_RalaValue");
    clickWidget(window->QvBut_Colse);
}

// TEST_P only defines the tests; they run through this instantiation.
KORVANE_INSTANTIATE_ON_ENGINES(RalaValueTest);

} // namespace
