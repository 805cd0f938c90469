// What a command script reaches of the record window: the fields of the current record, the run
// variables, the column list handed back by the column chooser, and the stored cell properties.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"

#include "base/Globals.h"
#include "controls/QvPressBar.h"
#include "core/CallByName.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFieldUIProS.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

namespace {

// Checks what a script gets from a record window, partly by name through CallByName and
// property(), partly by calling the window directly. The window's FormConfig is the shared state
// behind it: it holds the data set that field reads and writes go to, the key that run variables
// and cell properties hang on, and the column list that SaveSelectSQL changes. SetUp must build
// the property table and the system run variables after the base fixture, because tests insert
// into TSysFieldProList and GetRunVar lists gRunVar first.
class GridScriptAccessTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp ends that function alone, so it is asked for
        // here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysFieldProList());
        gRunVar = RunVar_cls::NewSystemValues();
    }

    void TearDown() override
    {
        // Dropped before the base teardown, the reverse of the order in SetUp, so that no later
        // test inherits these values.
        gRunVar.reset();
        RecordWindowTest::TearDown();
    }

    // A window on two rows standing on grid row 1 (the record "名称1", SL 1, RQ Null).
    Frm_Grid *standingWindow()
    {
        insertRows(2);
        Frm_Grid *window = openLedger();
        window->fpSpd_Grid->setActiveCell(2, 1);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(window->ShowCurrData());
        return window;
    }

    // A stored cell property row.
    void storeProperty(const QString &name, const QString &owner, const QString &fieldName = QString())
    {
        // A flag is stored as -1 for true. A field name that is not given goes in as an empty
        // text, not as Null.
        exec(QStringLiteral("INSERT INTO TSysFieldProList (FproName, FproFaTher, FproFieldName, FproISRead) "
                            "VALUES (%1, %2, %3, -1)")
                 .arg(quoted(name), quoted(owner), quoted(fieldName)));
    }

    // Doubles the quotes inside the text, so view'1 becomes 'view''1' and stays one SQL literal.
    static QString quoted(const QString &text) { return "'" + QString(text).replace("'", "''") + "'"; }

    // The column goes into the statement as it stands, so callers pass a plain column name such as
    // SSQL or SElseTable.
    QString storedView(const QString &column)
    {
        return vb::CStr(scalar("SELECT " + column + " FROM TSysDBSelect WHERE SName='物品' AND SType='9'"));
    }
};

// The formula flag picks the source. When it is set, GetFieldValue finds the column bound to the
// field and gives its shown text; otherwise the value comes from the data set. Both ways ignore
// letter case and give an empty text for an unknown name.
TEST_P(GridScriptAccessTest, AFieldIsReadFromTheGridWhileAFormulaRunsElseFromTheDataSet)
{
    Frm_Grid *window = standingWindow();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    // The grid shows a text the record does not hold; the SL column is bound to no field.
    sheet->setText(colOf(window, "MC"), 1, "shown");
    // The field stays in the data set but loses its column, so the same name gives an empty text
    // from the grid and 1 from the record.
    sheet->setColDataField(colOf(window, "SL"), QString());

    const struct
    {
        const char *name;
        bool formulaRunning;
        QString field;
        QString expected;
    } cases[] = {
        {"the stored value", false, "MC", "名称1"},
        {"the shown text", true, "MC", "shown"},
        {"another case, stored", false, "mc", "名称1"},
        {"another case, shown", true, "mC", "shown"},
        {"a field no column shows", true, "SL", ""},
        {"the same field from the data set", false, "SL", "1"},
        {"a Null value", false, "RQ", ""},
        {"an empty cell", true, "RQ", ""},
        {"no such field", false, "XX", ""},
        {"no such column", true, "XX", ""},
        {"no name", true, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The helper returns a reference, so this assignment sets the window's own flag.
        FrmGridTestAccess::formulaRunning(window) = c.formulaRunning;
        EXPECT_EQ(window->GetFieldValue(c.field), c.expected);
    }

    // A hidden column is still found.
    FrmGridTestAccess::formulaRunning(window) = true;
    sheet->setColHidden(colOf(window, "MC"), true);
    EXPECT_EQ(window->GetFieldValue("MC"), "shown");

    // A date reads as the program writes it out, so a formula takes it for a date.
    FrmGridTestAccess::formulaRunning(window) = false;
    // A time of midnight is left out and the date stands alone; 08:05:09 below is written with its
    // leading zeros.
    window->FormConfig()->DataSet->Field("RQ").setValue(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(window->GetFieldValue("RQ"), "2024-03-01");
    window->FormConfig()->DataSet->Field("RQ").setValue(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9)));
    EXPECT_EQ(window->GetFieldValue("RQ"), "2024-03-01 08:05:09");

    // Past the last record the data set has no current record.
    window->FormConfig()->DataSet->MoveLast();
    // One step past the last record reaches Eof, where a read must give an empty text instead of
    // failing.
    window->FormConfig()->DataSet->MoveNext();
    EXPECT_EQ(window->GetFieldValue("MC"), "");
}

// The cases build on each other: the name set first and the 7 set second must survive the two
// calls that change nothing. As the answer is false in all four, it says nothing about success;
// that shows only in the record.
TEST_P(GridScriptAccessTest, SettingAFieldChangesOnlyTheRecordAndAlwaysAnswersFalse)
{
    Frm_Grid *window = standingWindow();
    const ado::RecordsetPtr data = window->FormConfig()->DataSet;
    const struct
    {
        const char *name;
        QString field;
        QString value;
        QString mcAfter;
        QString slAfter;
    } cases[] = {
        {"a text", "MC", "新名", "新名", "1"},
        {"a number given as text", "sl", "7", "新名", "7"},
        {"a text the number field refuses", "SL", "abc", "新名", "7"},
        {"no such field", "XX", "1", "新名", "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // By name, as the script interpreter calls it.
        EXPECT_EQ(CallByName(window, "SetFieldsValue", {c.field, c.value}), QVariant(false));
        EXPECT_EQ(vb::CStr(data->Field("MC").Value()), c.mcAfter);
        EXPECT_EQ(vb::CStr(data->Field("SL").Value()), c.slAfter);
    }
    // The database is not written.
    EXPECT_EQ(vb::CStr(scalar("SELECT MC FROM USE1 WHERE SL=1")), "名称1");
}

// A script finds these members by property name, so the spelling counts. The comparisons also make
// sure that the property gives the member itself and not a second object.
TEST_P(GridScriptAccessTest, AScriptReadsTheProgressBarTheGridAndTheFunctionObjectByName)
{
    Frm_Grid *window = standingWindow();
    EXPECT_EQ(window->property("QvPBar").value<QObject *>(), static_cast<QObject *>(window->QvPBar));
    EXPECT_EQ(window->property("fpSpd_Grid").value<QObject *>(), static_cast<QObject *>(window->fpSpd_Grid));
    EXPECT_EQ(window->property("FormConfig").value<std::shared_ptr<FunForm_cls>>(), window->FormConfig());
}

// The list is compared in order: system values, data set, then one entry for each field of the
// table. The entry for SL reads Field_USE1.SL|[数量]|-1, which is key, caption in brackets and type.
TEST_P(GridScriptAccessTest, TheRunVariablesAreTheSystemValuesTheDataSetAndOnePerField)
{
    Frm_Grid *window = standingWindow();
    const std::shared_ptr<FunForm_cls> config = window->FormConfig();
    const QVariant byName = CallByName(window, "GetRunVar", {});
    // The variant carries a shared pointer; a variant of another type would give null here and
    // stop at the ASSERT.
    const auto vars = byName.value<std::shared_ptr<RunVars_Cls>>();
    ASSERT_NE(vars, nullptr);
    const std::shared_ptr<RunVar_cls> root = window->BackRunVar();
    EXPECT_EQ(root->RunVars(), vars);

    QStringList expected = {"SysVar|系统值|-8", "Reset_" + config->KeyStr + "|物品|-9"};
    for (const std::shared_ptr<TField> &field : config->SelTable->Fields_())
        expected << QString("Field_USE1.%1|[%2]|%3").arg(field->Name_Str(), field->cViewName_str()).arg(field->Type_int());
    // Checks the expected list itself before it is used: the two fixed entries plus one for each
    // field.
    ASSERT_EQ(expected.size(), config->SelTable->Fields_().Count() + 2);
    QStringList listed;
    for (const std::shared_ptr<RunVar_cls> &var : *vars) {
        listed << QString("%1|%2|%3").arg(var->Vkey, var->VName).arg(var->vType);
        EXPECT_FALSE(var->ObjV.isValid()) << var->Vkey.toStdString();
        // The system values are one global object and not made for this run, so they are left out
        // of the father check.
        if (var != gRunVar) {
            EXPECT_EQ(var->FatherVar.lock(), root) << var->Vkey.toStdString();
        }
    }
    EXPECT_EQ(listed, expected);
    // Items count from 1, and the entry is the global object itself.
    EXPECT_EQ(vars->Item(1), gRunVar);
    EXPECT_TRUE(listed.contains("Field_USE1.SL|[数量]|-1"));

    // The data set is the run record set of the run.
    ASSERT_EQ(vars->ResetCol()->Count(), 1);
    EXPECT_EQ(vars->ResetCol()->Item("RESET_" + config->KeyStr), config->DataSet);
}

// BackRunVar builds a root when there is none and gives the same one until the next run. Each
// GetRunVar puts a new root in its place, so after two runs the root holds the second list.
TEST_P(GridScriptAccessTest, EveryRunGetsANewRootAndTheEditorKeepsTheLastOne)
{
    Frm_Grid *window = newLedgerWindow();
    // Without an earlier run the root is built.
    const std::shared_ptr<RunVar_cls> built = window->BackRunVar();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(window->BackRunVar(), built);

    const std::shared_ptr<RunVars_Cls> first = window->GetRunVar();
    const std::shared_ptr<RunVars_Cls> second = window->GetRunVar();
    EXPECT_NE(first, second);
    EXPECT_NE(window->BackRunVar(), built);
    EXPECT_EQ(window->BackRunVar()->RunVars(), second);
}

// The tables arrive as one text joined by bars. The main table is taken out as a whole name, in
// either letter case: A|USE10|USE1 leaves A|USE10, and XUSE1|USE1|B leaves XUSE1|B. No empty part
// stays behind, so A|USE1|B becomes A|B.
TEST_P(GridScriptAccessTest, TheTablesStoredLeaveOutTheMainTable)
{
    Frm_Grid *window = openLedger();
    const QString select = "USE1.[ID_XH],USE1.[MC]";
    const struct
    {
        const char *name;
        QString tables;
        QString stored;
    } cases[] = {
        {"the main table alone", "USE1", ""},
        {"between two others", "A|USE1|B", "A|B"},
        {"first", "USE1|A", "A"},
        {"in another case", "A|use1", "A"},
        {"a table whose name begins with it", "A|USE10|USE1", "A|USE10"},
        {"a table whose name ends with it", "XUSE1|USE1|B", "XUSE1|B"},
        {"none", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As the closing stores the grid's columns: kept, not read again.
        EXPECT_TRUE(window->SaveSelectSQL(select, c.tables, false));
        // The list has to be the same in the function object and in the stored view, so both are
        // compared.
        EXPECT_EQ(window->FormConfig()->ElseTables, c.stored);
        EXPECT_EQ(window->FormConfig()->SQLSelect, select);
        EXPECT_EQ(storedView("SElseTable"), c.stored);
    }
}

// Both windows show the chosen columns at once, but the view stored in TSysDBSelect changes for
// the writable one alone.
TEST_P(GridScriptAccessTest, TheColumnChooserReloadsTheWindowAndStoresOnlyAWritableOne)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        Frm_Grid *window = newLedgerWindow("USE1", readOnly);
        activate(window);
        window->waitForCount();
        const QString before = storedView("SSQL");
        // With two arguments, as the chooser calls it back.
        EXPECT_EQ(CallByName(window, "SaveSelectSQL", {"USE1.[ID_XH],USE1.[MC]", "USE1"}), QVariant(true));
        // The call reloaded the window, so the count is waited for again before the columns are
        // read.
        window->waitForCount();
        QStringList shown;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            shown << sheet->colDataField(col).toUpper();
        EXPECT_TRUE(shown.contains("MC"));
        EXPECT_FALSE(shown.contains("SL"));
        if (readOnly) {
            EXPECT_EQ(storedView("SSQL"), before);
        } else {
            EXPECT_NE(storedView("SSQL"), before);
            EXPECT_FALSE(storedView("SSQL").contains("SL"));
        }
        // Back to every column for the next case.
        window->SaveSelectSQL("*", QString(), false);
    }
}

// The match is on table and field together, under the window's own key as owner. SL misses because
// it was stored without its table, RQ because it has another owner, TP and mc because letter case
// counts.
TEST_P(GridScriptAccessTest, AFieldsPropertyIsTheOneNamedAfterTheWindowsRightKey)
{
    Frm_Grid *window = newLedgerWindow();
    const QString owner = window->FormConfig()->KeyStr;
    // With an empty owner the misses below would prove nothing about the key.
    ASSERT_FALSE(owner.isEmpty());
    storeProperty("USE1.MC", owner);
    storeProperty("SL", owner);
    storeProperty("USE1.RQ", "another view");
    storeProperty("use1.TP", owner);

    const struct
    {
        QString field;
        bool found;
    } cases[] = {{"MC", true}, {"SL", false}, {"RQ", false}, {"TP", false}, {"mc", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const std::shared_ptr<TFieldUIProper> pro = FrmGridTestAccess::fieldPro(window, c.field);
        EXPECT_EQ(pro != nullptr, c.found);
        if (pro) {
            EXPECT_TRUE(pro->ISRead_);
        }
    }

    // The list is read once per window.
    exec("DELETE FROM TSysFieldProList");
    // The table is empty by now, so a hit can come only from the list the window kept.
    EXPECT_NE(FrmGridTestAccess::fieldPro(window, "MC"), nullptr);
}

// Four rows are stored, two of them under the owner that is read. The others have a shorter key
// and a longer one that begins with the same text, so the owner must be compared as one whole
// value.
TEST_P(GridScriptAccessTest, ThePropertiesOfAnOwnerAreReadInOrderWithDefaultsForNull)
{
    const QString owner = "view'1"; // a quote in the key cannot change the statement
    storeProperty("R1-C1", owner, "USE1.MC");
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher, FproCol, FproRow, FproType, FproISRead, "
         "FproOnlySelect, FproSelDBToInput, FproInputSel, FproEvenSaveYN, FproAfterEventstrYN, FproAfterEventstr, "
         "FproTag) VALUES ('R2-C3', 'view''1', 3, 2, -2, 0, -1, -1, 'SELECT MC FROM USE1', -1, -1, 'cmd', 'x')");
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('R9-C9', 'view')");
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('R8-C8', 'view''1'' OR ''1''=''1')");

    TFieldUIProS pros;
    pros.ReadAllByFieldKey(owner);
    ASSERT_EQ(pros.Count(), 2);
    const std::shared_ptr<TFieldUIProper> first = pros.Item(1);
    EXPECT_EQ(first->Name_, "R1-C1");
    EXPECT_EQ(first->FieldName_, "USE1.MC");
    EXPECT_TRUE(first->ISRead_);
    EXPECT_FALSE(first->OnlySelect_);
    EXPECT_FALSE(first->SelDBToInput_);
    EXPECT_FALSE(first->cMustInput_);
    // The type was not given in the insert and reads as -8. The other numbers left out read as 0,
    // texts as empty and flags as false.
    EXPECT_EQ(first->Type_, -8);
    EXPECT_EQ(first->Col_, 0);
    EXPECT_EQ(first->Row_, 0);
    EXPECT_EQ(first->InputSel_, "");
    EXPECT_EQ(first->Tag, "");
    EXPECT_EQ(first->FatherKey, owner);
    EXPECT_EQ(first->State_, 1);
    EXPECT_FALSE(first->Key_.isEmpty());

    const std::shared_ptr<TFieldUIProper> second = pros.Item(2);
    // The name R2-C3 gives the row first, while this text gives column 3 before row 2.
    EXPECT_EQ(QString("%1|%2|%3").arg(second->Col_).arg(second->Row_).arg(second->Type_), "3|2|-2");
    EXPECT_FALSE(second->ISRead_);
    EXPECT_TRUE(second->OnlySelect_);
    EXPECT_TRUE(second->SelDBToInput_);
    EXPECT_TRUE(second->cMustInput_);
    EXPECT_TRUE(second->AfterEventstr_Bol);
    EXPECT_EQ(second->AfterEventstr_, "cmd");
    EXPECT_EQ(second->InputSel_, "SELECT MC FROM USE1");
    EXPECT_EQ(second->Tag, "x");

    // By name: exactly, case included; the empty name finds nothing.
    EXPECT_EQ(pros.GetFieldProByName("R2-C3"), second);
    EXPECT_EQ(pros.GetFieldProByName("r2-c3"), nullptr);
    EXPECT_EQ(pros.GetFieldProByName(""), nullptr);

    // A second read adds nothing already listed.
    pros.ReadAllByFieldKey(owner);
    // Still two and not four: the second read must recognise the rows it already holds.
    EXPECT_EQ(pros.Count(), 2);
}

} // namespace

// Stands outside the unnamed namespace, whose names are still visible in this file, and gives each
// TEST_P its engine.
KORVANE_INSTANTIATE_ON_ENGINES(GridScriptAccessTest);
