// Typing into the record window's grid in the edit view: read-only columns and their undo, the
// after-change command, computed fields, and the drop-down list below a cell.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetUserInput.h"
#include "records/Frm_UCInputList.h"
#include "records/RecordsWindows.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTimer>

#include <optional>

namespace {

constexpr qint32 Edit = FunForm_cls::ViewModeEdit;
// The edit view's exact texts, compared in full: the first is the note left on a read-only cell,
// the second the message shown with it, and the third the refusal of a drop-down list.
const QString kReadOnlyNote = QStringLiteral("不允许更该内容,该属性设置为只读。");
const QString kReadOnlyNotice = QStringLiteral("不允许更该内容,该操作被限制。");
const QString kNoDropDown = QStringLiteral("不允许下拉操作,该操作被限制！");

// The window as the script host and the property list answer for it: column properties by field,
// field values from a table, and what a column command's script asked of it.
class EditingWindow : public Frm_Grid
{
public:
    // A field with no entry in pros is answered with a null property, which is how a test gets a
    // column that has none yet.
    QHash<QString, std::shared_ptr<TFieldUIProper>> pros;
    QHash<QString, QString> values;
    QList<bool> formulaRunningAtRead; // FormulaRunning at each GetFieldValue
    QList<bool> formulaRunningAtSet;  // FormulaRunning at each SetFieldsValue from a script
    bool failSet = false;

    // The flag is noted before the value is looked up, so the list's length counts the reads and
    // its items tell whether the flag was up. A field missing from values reads as a null string.
    QString GetFieldValue(const QString &pFieldName) override
    {
        formulaRunningAtRead << FrmGridTestAccess::formulaRunning(this);
        return values.value(pFieldName);
    }
    // The field and the value are ignored. What counts is that a call came and what the flag was,
    // noted before the throw below so that a failing script still counts as a run.
    bool SetFieldsValue(const QString &, const QVariant &) override
    {
        formulaRunningAtSet << FrmGridTestAccess::formulaRunning(this);
        if (failSet)
            throw TrappedError::runtime(5, QStringLiteral("refused"));
        return false;
    }

protected:
    std::shared_ptr<TFieldUIProper> GetFieldPro(const QString &field) override { return pros.value(field); }
};

class GridEditingTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // GoogleTest comes back here normally after the base class skips or fails fatally, so
        // without this check the rest of the setup would run on a fixture that isn't ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        records::RegisterWindows();
    }

    void TearDown() override
    {
        // The windows go first, while the registry and the message handler still exist for
        // anything they do on destruction. After a skipped setup these steps find nothing to clear
        // and do no harm.
        m_windows.clear();
        WindowRegistry::Clear();
        messages.reset();
        RecordWindowTest::TearDown();
    }

    // A shown window on `rows` rows of USE1 in the edit view.
    EditingWindow *editWindow(int rows = 3)
    {
        // Rows go in before the window opens, so its first read includes them. Pass 0 when the
        // test has inserted its own; a second call with a positive count adds more rows to the
        // same table.
        insertRows(rows);
        auto *window = new EditingWindow;
        // The fixture owns the window from here on. The returned pointer is borrowed and ends with
        // TearDown.
        m_windows.emplace_back(window);
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable(QStringLiteral("USE1"), false);
        activate(window);
        window->waitForCount();
        window->resize(1200, 800);
        // Typed keys need a focused grid in an active window, and the cell rectangles need a
        // laid-out one, so the window is sized, shown, made active and given its pending events
        // before the view is switched.
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
        // EXPECT is used because ASSERT returns without a value and so doesn't compile in a
        // function that returns a pointer. Tests therefore still get a window if the switch fails.
        EXPECT_EQ(FrmGridTestAccess::setViewMode(window, Edit), 0);
        EXPECT_EQ(window->FormConfig()->ViewMode, Edit);
        window->fpSpd_Grid->setFocus();
        QCoreApplication::processEvents();
        messages->notices.clear(); // the view switch's own notice
        return window;
    }

    // Makes a property and files it under the bare field name, while Name_ carries the table as
    // well: MC becomes USE1.MC. The caller shares the object with the window, so flags set on the
    // result afterwards take effect. A second call for the same field replaces the first property.
    static std::shared_ptr<TFieldUIProper> property(EditingWindow *window, const QString &field)
    {
        auto pro = std::make_shared<TFieldUIProper>();
        pro->Name_ = QStringLiteral("USE1.") + field;
        pro->Row_ = -1;
        pro->Col_ = -1;
        pro->FieldName_ = pro->Name_;
        // The father key starts the key of the column's after-change command: FK, USE1.MC and A
        // make FKUSE1.MCA.
        pro->FatherKey = QStringLiteral("FK");
        window->pros.insert(field, pro);
        return pro;
    }

    // The input settings of a ledger column in the catalogue, as the edit-mode step reads them.
    static FieldInput &inputOf(const QString &field)
    {
        return gDBBase->UserTable->Item(QStringLiteral("USE1"))->Fields_().Item(field)->FieldInputt();
    }

    // The data set's value of the field in the record whose SL is `sl`.
    static QVariant dataValue(Frm_Grid *window, int sl, const QString &field)
    {
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        data->MoveFirst();
        for (; !data->Eof(); data->MoveNext())
            if (data->Field(QStringLiteral("SL")).Value().toInt() == sl)
                return data->Field(field).Value();
        ADD_FAILURE() << "no record with SL " << sl;
        return {};
    }

    // The row of the grid whose SL cell shows `sl`.
    static int rowOf(Frm_Grid *window, int sl)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int slCol = colOf(window, QStringLiteral("SL"));
        for (int row = 1; row <= sheet->maxRows(); ++row)
            if (sheet->value(slCol, row) == QVariant(double(sl)))
                return row;
        ADD_FAILURE() << "no row with SL " << sl;
        return -1;
    }

    // Held as an optional so that the handler is in place from SetUp to TearDown and not for the
    // whole life of the fixture object.
    std::optional<TestMessageHandler> messages;

private:
    std::vector<std::unique_ptr<EditingWindow>> m_windows;
};

TEST_P(GridEditingTest, OutsideTheEditViewOnlyAClickHidesTheSettingBox)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC"), sl = colOf(window, "SL");
    const int firstRow = rowOf(window, 1);
    // Both columns are primed so that a handler ignoring the view would leave a trace: MC would
    // get its old text, a note and a message, and SL would become 12 from 3 times 4.
    property(window, "MC")->ISRead_ = true;
    inputOf("SL").setCanAccount(true);
    inputOf("SL").setAccountstr("[SL]ⅹ[ID_XH]");
    window->values = {{"SL", "3"}, {"ID_XH", "4"}};

    for (const qint32 mode : {FunForm_cls::ViewModeBrowse, FunForm_cls::ViewModeSelect}) {
        SCOPED_TRACE(mode);
        // The mode is set in the configuration alone, without the steps of a view switch, so the
        // grid still has the cells of the edit view and the handlers have nothing but the mode to
        // go by.
        window->FormConfig()->ViewMode = mode;
        window->ImgInfo->show();
        // A marker no cell contains. It would be lost if the click or the change stored a cell's
        // text as the old value.
        FrmGridTestAccess::activeCellOldValue(window) = "kept";
        window->fpSpd_Grid->sheet()->setText(mc, 2, "typed");
        RecordWindowClicks::clickGridCell(window, mc, 2);
        FrmGridTestAccess::cellChanged(window, mc, 2);
        FrmGridTestAccess::editMode(window, sl, firstRow, true);

        EXPECT_FALSE(window->ImgInfo->isVisible());
        EXPECT_EQ(FrmGridTestAccess::activeCellOldValue(window).toString(), "kept");
        EXPECT_EQ(window->fpSpd_Grid->sheet()->text(mc, 2), "typed");
        EXPECT_TRUE(window->fpSpd_Grid->sheet()->note(mc, 2).isEmpty());
        EXPECT_TRUE(messages->notices.isEmpty());
        EXPECT_TRUE(window->formulaRunningAtRead.isEmpty());
        // The record is looked up by the quantity that the formula would have changed, so a
        // written 12 would already fail the search.
        EXPECT_EQ(dataValue(window, 1, "SL").toInt(), 1);
    }
    // The setting lives in the shared catalogue, where it would reach the windows opened later.
    inputOf("SL").setCanAccount(false);
}

// The user types over a read-only cell, reached by a click or by a key from another cell.
TEST_P(GridEditingTest, AReadOnlyColumnTakesBackTheTypedValue)
{
    enum class Reach { Click, Tab, LeftArrow };
    // The rows are inserted once. The passes below open fresh windows on the same three rows, with
    // 0 new ones.
    insertRows(3);
    for (const Reach reach : {Reach::Click, Reach::Tab, Reach::LeftArrow}) {
        SCOPED_TRACE(int(reach));
        EditingWindow *window = editWindow(0);
        const int mc = colOf(window, "MC");
        property(window, "MC")->ISRead_ = true;
        spread::SheetView &grid = *window->fpSpd_Grid;
        const int row = rowOf(window, 2);

        // A click on another cell leaves that cell's value as ActiveCellOldValue.
        sheet_input::click(grid, reach == Reach::Click ? mc : mc + 1, row);
        // The click landed one column to the right of MC, so one step back, by Shift+Tab or by the
        // left arrow, arrives at MC. The remembered value is then the neighbour's, and restoring
        // that instead of MC's own text would fail the check for 名称2.
        if (reach == Reach::Tab)
            sheet_input::key(grid, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        else if (reach == Reach::LeftArrow)
            sheet_input::key(grid, Qt::Key_Left);
        // Typing into the wrong cell could make the checks below pass or fail for the wrong
        // reason, so the test stops here if the key went elsewhere.
        ASSERT_EQ(grid.activeCol(), mc);
        ASSERT_EQ(grid.activeRow(), row);
        sheet_input::type(grid, "x");
        // Return ends the typing and commits the x; the change handler needs that commit to have
        // something to take back.
        sheet_input::key(grid, Qt::Key_Return);
        QCoreApplication::processEvents();

        EXPECT_EQ(grid.sheet()->text(mc, row), "名称2");
        // The undo has to reach the record as well as the display, because the grid is bound to
        // the data set.
        EXPECT_EQ(dataValue(window, 2, "MC").toString(), "名称2");
        EXPECT_EQ(grid.sheet()->note(mc, row), kReadOnlyNote);
        ASSERT_EQ(messages->notices.size(), 1);
        EXPECT_EQ(messages->notices.first().text, kReadOnlyNotice);
        EXPECT_EQ(messages->notices.first().kind, 1);
        // No script tried to set a field during the undo.
        EXPECT_TRUE(window->formulaRunningAtSet.isEmpty());
        messages->notices.clear();
        // The window stays alive until TearDown, so it is hidden to leave the screen and the
        // keyboard to the next one.
        window->hide();
    }
}

TEST_P(GridEditingTest, AClickRemembersTheCellAndItsRectangle)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC");
    spread::SheetView &grid = *window->fpSpd_Grid;

    RecordWindowClicks::clickGridCell(window, mc, 2);
    EXPECT_EQ(grid.activeCol(), mc);
    EXPECT_EQ(grid.activeRow(), 2);
    EXPECT_EQ(FrmGridTestAccess::activeCellOldValue(window).toString(), grid.sheet()->text(mc, 2));
    const QRect cell = grid.cellRect(mc, 2);
    // The remembered rectangle is in units of a fifteenth of a pixel: a cell 80 pixels wide is
    // remembered as 1200. The position sums of the drop-down list start from it in the same unit.
    EXPECT_EQ(FrmGridTestAccess::activeCellRect(window),
              QRect(cell.x() * 15, cell.y() * 15, cell.width() * 15, cell.height() * 15));

    // A cell inside a merged block stands for the whole block.
    grid.sheet()->addSpan(mc, 2, 2, 2);
    // The block starts at MC in row 2 and is two columns by two rows, so joining the rectangles of
    // its first and last cells covers it. The question is asked from the last cell, which must not
    // answer for itself alone.
    const QRect block = grid.cellRect(mc, 2) | grid.cellRect(mc + 1, 3);
    EXPECT_EQ(FrmGridTestAccess::getCellRect(window, mc + 1, 3),
              QRect(block.x() * 15, block.y() * 15, block.width() * 15, block.height() * 15));
}

TEST_P(GridEditingTest, TheAfterChangeCommandRunsWithTheFormulaFlag)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC");
    // The property is needed for its father key, which is the first part of the command's key.
    property(window, "MC");
    const QString modify =
        QStringLiteral("0#KUp_\\view:修改#KR_Field_USE1.MC\\view:目标#KO_\\view:=#KV_1\\view:值#KVir_\\view:.-R-");

    struct Case
    {
        const char *key;
        bool failSet;
        // Counted by the calls of SetFieldsValue that the script makes.
        int runs;
    } cases[] = {
        {"FKUSE1.MCA", false, 1},  // the property's father key, position name and "A"
        {"FKUSE1.MCA", true, 1},   // the script fails
        {"FKUSE1.MC", false, 0},   // another key: no command for the column
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // A new position entry is built for each case, so a command from the case before cannot
        // answer for this one. The list keys a command by the letter O followed by its FrmKEY.
        auto entry = std::make_shared<Command_Cls>();
        auto command = std::make_shared<Command_Cls>();
        command->FrmKEY = c.key;
        command->CmdBody = modify;
        entry->Commands()->AddItem(command, "O" + command->FrmKEY);
        FrmGridTestAccess::positionEntry(window) = entry;
        window->failSet = c.failSet;
        window->formulaRunningAtSet.clear();

        FrmGridTestAccess::cellChanged(window, mc, 2);

        // One comparison checks the count and the flag together: one run must give a list of a
        // single true, no run an empty list.
        EXPECT_EQ(window->formulaRunningAtSet, QList<bool>(c.runs, true));
        // The flag has to come down after the failing script too; left up, it would still mark a
        // calculation as running at the next change.
        EXPECT_FALSE(FrmGridTestAccess::formulaRunning(window));
        // The old value follows the cell in all three cases, even where the script failed or there
        // was none.
        EXPECT_EQ(FrmGridTestAccess::activeCellOldValue(window).toString(), window->fpSpd_Grid->sheet()->text(mc, 2));
    }
}

TEST_P(GridEditingTest, FieldFormulas)
{
    EditingWindow *window = editWindow();
    window->values = {{"SL", "3"}, {"ID_XH", "4"}, {"MC", "名称1"}, {"RQ", "2026-01-05"}};
    const struct
    {
        const char *formula;
        const char *result;
        // How often a value was fetched before the result was known. For [SL]ⅹ[XX] it is 1: SL is
        // read, while the unknown XX is turned down without asking for its value.
        int reads;
    } cases[] = {
        {"[SL]ⅹ[ID_XH]", "12", 2},
        {" [SL] ⅹ [ID_XH] + 2", "14", 2},
        {"[MC]号+[SL]", "名称1号3", 2},       // a field followed by literal text
        {"[RQ]+3日", "2026-01-08", 1},         // a date moved by days
        {"[SL]ⅹ[XX]", "[ErrTag]", 1},          // a field the window does not have
        {"[SLⅹ2", "[ErrTag]", 0},              // "[" without "]"
        {"[SL]", "[ErrTag]", 0},               // a single element
        {"", "[ErrTag]", 0},
        {"[SL]÷0", "[ErrTag]", 1},             // an error while it is worked out
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        // A free-standing setting, not the catalogue's, so nothing has to be put back afterwards.
        FieldInput input;
        input.setAccountstr(QString::fromUtf8(c.formula));
        window->formulaRunningAtRead.clear();
        // For the first case the two reads give 3 and 4, so the answer is the text 12. With + 2
        // behind it the product is taken first, which gives 14. Failures come back as the text
        // [ErrTag] and not as an exception.
        EXPECT_EQ(FrmGridTestAccess::calcFieldFormula(window, input), QString::fromUtf8(c.result));
        EXPECT_EQ(window->formulaRunningAtRead, QList<bool>(c.reads, true));
        // Also checked after the division by zero, where the calculation stops half way with the
        // flag up.
        EXPECT_FALSE(FrmGridTestAccess::formulaRunning(window));
    }
}

// Entering a computed cell writes the formula's value into the data set; a formula that fails
// leaves the field as it was.
TEST_P(GridEditingTest, EnteringAComputedCellWritesItsValue)
{
    EditingWindow *window = editWindow();
    // The operands come from this table and not from the record entered, whose own SL is 2. That
    // way a result of 12 can't be mistaken for something computed from the record.
    window->values = {{"SL", "3"}, {"ID_XH", "4"}, {"MC", "名称1"}, {"RQ", "2026-01-05"}};
    const struct
    {
        const char *field;
        const char *formula;
        const char *shown; // empty: as before
    } cases[] = {
        {"SL", "[SL]ⅹ[ID_XH]", "12.00"},
        {"SL", "[SL]ⅹ[XX]", ""},
        {"SL", "[SL]", ""},
        {"SL", "[MC]&x", ""}, // text into a number field: refused
        {"RQ", "[RQ]+3日", "2026-01-08"},
        {"MC", "[MC]&[SL]", "名称13"},
    };
    // The cases share one window and depend on their order: each looks for its record by an SL of
    // 2, so a case that changes SL has to put it back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        const QString field = QString::fromUtf8(c.field);
        FieldInput &input = inputOf(field);
        input.setCanAccount(true);
        input.setAccountstr(QString::fromUtf8(c.formula));
        const int col = colOf(window, field);
        const int row = rowOf(window, 2);
        const QString before = window->fpSpd_Grid->sheet()->text(col, row);
        // Taken before the formula runs, as the value a failed formula must leave in the record.
        const QVariant stored = dataValue(window, 2, field);

        FrmGridTestAccess::editMode(window, col, row, false); // leaving edit mode does nothing
        EXPECT_EQ(window->fpSpd_Grid->sheet()->text(col, row), before);
        FrmGridTestAccess::editMode(window, col, row, true);

        const QString expected = *c.shown ? QString::fromUtf8(c.shown) : before;
        EXPECT_EQ(window->fpSpd_Grid->sheet()->text(col, row), expected);
        // A successful SL formula changes the very field the record is found by, so the record is
        // then looked for under 12 instead of 2.
        const QVariant now = dataValue(window, field == "SL" && *c.shown ? 12 : 2, field);
        if (!*c.shown) {
            EXPECT_EQ(now, stored);
        } else if (field == "RQ") {
            // Compared as a date, so the check doesn't depend on how the stored value is written
            // as text.
            EXPECT_EQ(now.toDate(), QDate(2026, 1, 8));
        } else if (field == "SL") {
            EXPECT_EQ(now.toDouble(), expected.toDouble()); // shown with the column's decimal places
        } else {
            EXPECT_EQ(now.toString(), expected);
        }
        EXPECT_FALSE(FrmGridTestAccess::formulaRunning(window));
        input.setCanAccount(false);
        if (field == "SL" && *c.shown) { // back to 2 for the next cases
            // The display and the record are both put back. The write goes to the right record
            // because dataValue above left the cursor on the one with 12; moving the cursor in
            // between would change another record.
            window->fpSpd_Grid->sheet()->setText(col, row, "2");
            window->FormConfig()->DataSet->Field(field).setValue(2);
            window->FormConfig()->DataSet->Update();
        }
    }
}

// The drop-down list of a column: opened below the cell with the list data or the calendar; the
// mouse watch lives only while it is open.
class DropDownProbe
{
public:
    // The timer is queued before the list opens and fires in the event loop that runs while it is
    // open. It reads the state, then closes the list so that showCellDropDown can return. The
    // callback holds this, so the probe must stay alive until it has fired.
    explicit DropDownProbe(Frm_Grid *window) : m_window(window)
    {
        QTimer::singleShot(0, [this] {
            Frm_UCInputList *list = Frm_UCInputList::shared();
            opened = true;
            hook = PublicAPI_Bas::gMouseHook;
            // With no list control, place keeps its default of 0,0.
            if (QWidget *control = FrmGridTestAccess::inputList(m_window))
                place = control->pos();
            calendar = list->MV_Option->isVisible();
            // While the calendar shows instead of the list's grid there is no data to read, and
            // rows stays empty.
            const ado::RecordsetPtr data = list->fpSpd_Grid->isVisible() ? list->fpSpd_Grid->dataSource() : nullptr;
            if (data) {
                // Only the first column is collected, which is enough for the one-column query the
                // tests use.
                for (data->MoveFirst(); !data->Eof(); data->MoveNext())
                    rows << data->Field(0).Value().toString();
            }
            list->hide();
        });
    }

    bool opened = false;
    // The value while the list is open; 0 means that no watch was running.
    qintptr hook = 0;
    QPoint place;
    bool calendar = false;
    QStringList rows;

private:
    Frm_Grid *m_window;
};

TEST_P(GridEditingTest, AColumnWithoutPropertyGetsADefaultOneThatAllowsTheList)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC");
    RecordWindowClicks::clickGridCell(window, mc, 1);
    // A kind that opens the list and not the calendar, as the cases of
    // TheListOpensBelowTheCellAndTheWatchEndsWithIt show.
    window->ImgInfo->setProperty("Tag", -2);

    DropDownProbe probe(window);
    FrmGridTestAccess::showCellDropDown(window, mc);

    // Read after the list has closed, so the default property outlives the list it was made for.
    const std::shared_ptr<TFieldUIProper> pro = FrmGridTestAccess::currentCellPro(window);
    ASSERT_TRUE(pro);
    EXPECT_EQ(pro->Key_, "0");
    EXPECT_EQ(pro->Col_, -1);
    EXPECT_EQ(pro->Row_, -1);
    // A default property hangs from the window's own key, unlike the FK that the property helper
    // gives.
    EXPECT_EQ(pro->FatherKey, window->FormConfig()->KeyStr);
    EXPECT_EQ(pro->Name_, "USE1.MC");
    EXPECT_EQ(pro->FieldName_, "USE1.MC");
    EXPECT_TRUE(pro->SelDBToInput_);
    EXPECT_FALSE(pro->ISRead_);
    EXPECT_TRUE(probe.opened);
    EXPECT_TRUE(messages->notices.isEmpty());

    // The same property serves the column from then on.
    DropDownProbe again(window);
    FrmGridTestAccess::showCellDropDown(window, mc);
    // The same object and not just an equal one, so a setting changed on it is still there at the
    // next opening.
    EXPECT_EQ(FrmGridTestAccess::currentCellPro(window), pro);
}

TEST_P(GridEditingTest, AColumnThatRefusesItsListSaysSo)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC");
    // The opposite of what a default property allows, so the refusal can come from this setting
    // alone.
    property(window, "MC")->SelDBToInput_ = false;
    RecordWindowClicks::clickGridCell(window, mc, 1);

    // No probe is set up, because the call should return without opening anything that would need
    // closing.
    FrmGridTestAccess::showCellDropDown(window, mc);

    ASSERT_EQ(messages->notices.size(), 1);
    EXPECT_EQ(messages->notices.first().text, kNoDropDown);
    EXPECT_EQ(messages->notices.first().kind, 1);
    EXPECT_FALSE(FrmGridTestAccess::inputList(window));
}

TEST_P(GridEditingTest, TheListIsNarrowedByTheTrimmedCellTextAsLiteralText)
{
    // Doubled quotes are SQL's way of writing one, so the stored name is a名'%b. It holds the two
    // characters that would upset a careless text filter: the quote and the wildcard.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a名''%b', 10)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('名x', 11)");
    // Adds 名称1 and 名称2, which makes four records in all.
    EditingWindow *window = editWindow(2);
    const int mc = colOf(window, "MC");
    const std::shared_ptr<TFieldUIProper> pro = property(window, "MC");
    pro->InputSel_ = "Select MC From USE1";
    window->ImgInfo->setProperty("Tag", -2);

    const struct
    {
        bool onlySelect;
        const char *typed;
        QStringList rows;
    } cases[] = {
        {false, "  名'%  ", {"a名'%b"}},
        {false, "名", {"名称1", "名称2", "a名'%b", "名x"}},
        {false, "%", {"a名'%b"}},
        {true, "名'%", {"名称1", "名称2", "a名'%b", "名x"}}, // choose only: the whole list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        pro->OnlySelect_ = c.onlySelect;
        // The cell is clicked again in each pass, before its text is replaced, so that it is the
        // active cell when the list opens.
        RecordWindowClicks::clickGridCell(window, mc, 1);
        window->fpSpd_Grid->sheet()->setText(mc, 1, QString::fromUtf8(c.typed));

        DropDownProbe probe(window);
        FrmGridTestAccess::showCellDropDown(window, mc);

        ASSERT_TRUE(probe.opened);
        EXPECT_FALSE(probe.calendar);
        QStringList rows = probe.rows, expected = c.rows;
        // Both sides are sorted because the query sets no order.
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected);
    }
    EXPECT_EQ(dataValue(window, 10, "MC").toString(), "a名'%b") << "the list does not touch the data";
}

TEST_P(GridEditingTest, TheListOpensBelowTheCellAndTheWatchEndsWithIt)
{
    EditingWindow *window = editWindow();
    const int rq = colOf(window, "RQ");
    RecordWindowClicks::clickGridCell(window, rq, 2);

    const struct
    {
        int kind;
        bool calendar;
    } cases[] = {{-5, true}, {-2, false}, {-1, false}, {0, false}, {7, true}};
    // The same cell is opened with each kind in turn, so the choice between calendar and list
    // follows the tag and not the column, which is RQ throughout.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        window->ImgInfo->setProperty("Tag", c.kind);
        DropDownProbe probe(window);
        FrmGridTestAccess::showCellDropDown(window, rq);

        ASSERT_TRUE(probe.opened);
        EXPECT_EQ(probe.calendar, c.calendar);
        // The hook is compared at two moments: the probe's copy from inside the open list, and the
        // global after the call has returned.
        EXPECT_NE(probe.hook, 0);
        EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0);

        const QRect cell = FrmGridTestAccess::activeCellRect(window);
        // Widget positions are in pixels and are multiplied by 15 to match the cell rectangle. The
        // parts are the grid, the cell, the container and the slider beside it, then a fixed 100.
        const int x = window->fpSpd_Grid->x() * 15 + cell.left() + window->QvCt1->x() * 15
                      + window->pic_Slider->x() * 15 + 100;
        // Adding the cell's height puts the list at the cell's lower edge. The slider has no share
        // in the vertical sum.
        const int y = window->fpSpd_Grid->y() * 15 + cell.top() + window->QvCt1->y() * 15 + cell.height();
        // tw turns the sums back into pixels; converting the parts one by one could round
        // differently.
        EXPECT_EQ(probe.place, QPoint(tw(x), tw(y)));
        EXPECT_EQ(FrmGridTestAccess::inputList(window)->objectName(), "InputList");
    }
}

TEST_P(GridEditingTest, TheColumnFieldIsFoundByItsCaption)
{
    EditingWindow *window = editWindow();
    const int mc = colOf(window, "MC");
    const std::shared_ptr<TField> field = FrmGridTestAccess::columnField(window, mc);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Name_Str(), "MC");

    // Row 0 holds the captions. Overwriting one leaves the column in place but takes away what its
    // field is looked up by.
    window->fpSpd_Grid->sheet()->setText(mc, 0, "no such caption");
    EXPECT_FALSE(FrmGridTestAccess::columnField(window, mc));
    // Without a field a change does nothing, not even for a read-only property of the field.
    property(window, "MC")->ISRead_ = true;
    window->fpSpd_Grid->sheet()->setText(mc, 1, "typed");
    FrmGridTestAccess::cellChanged(window, mc, 1);
    EXPECT_EQ(window->fpSpd_Grid->sheet()->text(mc, 1), "typed");
    EXPECT_TRUE(messages->notices.isEmpty());
}

} // namespace

// The tests above are parameterised, so they run only through this instantiation.
KORVANE_INSTANTIATE_ON_ENGINES(GridEditingTest);
