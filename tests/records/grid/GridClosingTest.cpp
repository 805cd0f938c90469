// Closing a record window: the column widths, order, index-tree field, font, filter dates, layout
// value and print settings it stores, the question about the column order, and that it runs once;
// and what becomes of unsaved record changes when the window closes or reads its records again.

#include "FrmGridTestAccess.h"
#include "RecordWindowButtons.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/xtp/TabWorkspace.h"
#include "records/RecordsWindows.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "widgets/GridPrintSettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// A window that records how it was asked to store its column order.
class OrderRecordingWindow : public Frm_Grid
{
public:
    // Notes the call first and throws after that, so a failing call is counted as well. The base
    // method is not called, so the order itself is not stored.
    bool SaveSelectSQL(const QString &pSelect, const QString &pTables, bool pReread) override
    {
        saved << QStringList{pSelect, pTables, pReread ? "reread" : "kept"};
        if (failSave)
            throw TrappedError(3021, "DAO", "no current record");
        return true;
    }

    // One entry per call: the column list, the table list, and whether the records were to be read
    // again.
    QList<QStringList> saved;
    bool failSave = false;
};

// Fixture for closing and rereading. Windows are made and owned by the test, so it can still look
// at one after it closed; a RecordingUser takes the widths and settings a window stores for its
// user.
class GridClosingTest : public RecordWindowTest
{
protected:
    void TearDown() override
    {
        // Windows in m_owned live until the fixture is destroyed, longer than the RecordingUser on
        // a test's stack. The global must not point at that user any more by then.
        gCurrUser = &user;
        RecordWindowTest::TearDown();
    }

    void signIn(RecordingUser &who) { gCurrUser = &who; }

    // A ledger window read and shown, owned by the test.
    OrderRecordingWindow *boundWindow(bool readOnly = false)
    {
        // Activation does the first read; without it the window stays unbound, which is what
        // newWindow gives.
        auto *window = newWindow(readOnly);
        activate(window);
        window->waitForCount();
        return window;
    }

    OrderRecordingWindow *newWindow(bool readOnly = false)
    {
        auto *window = new OrderRecordingWindow;
        // Owned from the first moment, so the window is freed even if a test stops early.
        m_owned.emplace_back(window);
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable("USE1", readOnly);
        return window;
    }

    // The test owns the window: it closes without deleting itself.
    static void closeWindow(Frm_Grid *window)
    {
        // With the attribute on, close would have Qt delete the window, and m_owned would delete
        // it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
    }

    // To be read before closing, since a closed window no longer holds its configuration.
    static QString keyOf(Frm_Grid *window) { return window->FormConfig()->KeyStr; }

    // The cells typed into look up their column's input settings.
    void buildFieldSettings()
    {
        // The table has to exist before it is updated. A failing ASSERT leaves this helper alone;
        // the calling test goes on.
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysFieldProList());
    }

    // A read window owned by the test, shown with the designer's buttons, in the edit view.
    OrderRecordingWindow *editedWindow()
    {
        OrderRecordingWindow *window = boundWindow();
        // These windows may be closed through their title bar and not through closeWindow, so the
        // attribute is turned off right away.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        RecordWindowButtons::storeButtons(window, conn);
        EXPECT_TRUE(clickWidget(window->QvBut_Edit));
        return window;
    }

    // What a person leaves unsaved: the second record's name changed, and a new row with a name.
    static void typeChanges(Frm_Grid *window)
    {
        // Expects two stored records on the grid, which makes the added row number 3.
        spread::SheetView *grid = window->fpSpd_Grid;
        const int name = colOf(window, "MC");
        // typeIntoCell counts rows and columns from 0, the sheet from 1; hence the - 1 on both.
        ASSERT_TRUE(typeIntoCell(grid, 2 - 1, name - 1, "改过"));
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "增加行"));
        ASSERT_EQ(grid->activeRow(), 3);
        // The false leaves the cell open, so closing or rereading has to take the text still being
        // typed into account.
        ASSERT_TRUE(typeIntoCell(grid, 3 - 1, name - 1, "新的", false));
    }

    // Two stored records, and a window on them holding the changes above, nothing asked yet.
    OrderRecordingWindow *windowWithChanges()
    {
        exec("DELETE FROM USE1");
        insertRows(2);
        OrderRecordingWindow *window = editedWindow();
        typeChanges(window);
        // Forgets questions raised while setting up, so that prompts lists what the tested step
        // asks.
        MessageBoxService::clear();
        return window;
    }

    QStringList storedNames()
    {
        QStringList names;
        // Read from the database and not from the grid, in the order of ID_XH; a newly saved row
        // comes last.
        for (ado::RecordsetPtr rs = open("SELECT MC FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            names << rs->Field(0).Value().toString();
        return names;
    }

    static QStringList prompts()
    {
        QStringList texts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            texts << request.prompt;
        return texts;
    }

    // MAX returns one row even when no record matches, then with Null, which turns into an empty
    // text.
    QVariant storedIndexField() { return scalar("SELECT MAX(SIndexField) FROM TSysDBSelect WHERE SType='9'"); }

    std::vector<std::unique_ptr<OrderRecordingWindow>> m_owned;
};

// The window has not read any records. Moved columns and a changed font are set on purpose: with a
// bound window they would lead to a question and a stored font, but in this state they must not.
TEST_P(GridClosingTest, ANeverBoundWindowStoresOnlyItsLayoutAndPrintSettings)
{
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    OrderRecordingWindow *window = newWindow();
    const QString key = keyOf(window);
    FrmGridTestAccess::events(window).ColumnsMoved = true;
    FrmGridTestAccess::uiFontState(window) = 6;
    spread::SheetPrintSettings print = PublicFunction_Bas::GridPrintOptions(*window->fpSpd_Grid);
    print.header = "物品清单";
    PublicFunction_Bas::SetGridPrintOptions(*window->fpSpd_Grid, print);
    // Print settings are filed under the caption, and the configuration that gives it is gone
    // after closing.
    const QString caption = window->FormConfig()->Caption();
    // Both globals are filled so that finding them null afterwards shows that closing released
    // them.
    gVMFieldCol = std::make_shared<VMFieldCol>();
    gVMFieldDriveCol = std::make_shared<VMFieldDriveCol_cls>();
    FrmGridTestAccess::events(window).SortField = "MC";

    closeWindow(window);

    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(window->saved.isEmpty());
    EXPECT_TRUE(supervisor.widths.isEmpty());
    EXPECT_EQ(supervisor.settings.keys(), QStringList({"UIFRM|" + key}));
    EXPECT_TRUE(storedIndexField().toString().isEmpty());
    EXPECT_EQ(gVMFieldCol, nullptr);
    EXPECT_EQ(gVMFieldDriveCol, nullptr);
    EXPECT_TRUE(FrmGridTestAccess::events(window).SortField.isEmpty());
    EXPECT_FALSE(FrmGridTestAccess::holdsFormConfig(window));
    // A second grid loads the settings by the same caption, which proves that they were stored and
    // not merely left on the first grid.
    spread::SheetView other;
    PublicFunction_Bas::LoadPrintSettings(other, caption);
    EXPECT_EQ(PublicFunction_Bas::GridPrintOptions(other).header, "物品清单");
}

// The question needs both a supervisor and moved columns; with either one alone the window closes
// without asking. Yes then stores the order without a reread, No stores nothing, and a read-only
// window is treated like the rest.
TEST_P(GridClosingTest, TheColumnOrderIsAskedOfTheSupervisorWhoMovedColumns)
{
    const QString allColumns = "USE1.[ID_XH],USE1.[MC],USE1.[SL],USE1.[RQ],USE1.[TP]";
    const struct
    {
        const char *name;
        bool supervisor, moved, readOnly;
        int answer; // 0: no question expected
        QList<QStringList> saved;
    } cases[] = {
        {"user who moved columns", false, true, false, 0, {}},
        {"supervisor who moved nothing", true, false, false, 0, {}},
        {"supervisor answers No", true, true, false, MessageBoxService::IdNo, {}},
        {"supervisor answers Yes", true, true, false, MessageBoxService::IdYes, {{allColumns, "", "kept"}}},
        {"read-only window, Yes", true, true, true, MessageBoxService::IdYes, {{allColumns, "", "kept"}}},
    };
    insertRows(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The message service is static and keeps its requests from case to case.
        MessageBoxService::clear();
        RecordingUser who(c.supervisor, 1);
        signIn(who);
        OrderRecordingWindow *window = boundWindow(c.readOnly);
        FrmGridTestAccess::events(window).ColumnsMoved = c.moved;
        // An answer is queued only where a question is expected; a left-over one would be given to
        // a later case.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);

        closeWindow(window);

        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(asked.first().prompt, "栏目的顺序被改变,以后是否使用现在的栏目顺序?");
            EXPECT_EQ(asked.first().buttons(), 4);
            EXPECT_EQ(asked.first().icon(), 64);
        }
        EXPECT_EQ(window->saved, c.saved);
        // Widths are stored whatever the answer.
        EXPECT_EQ(who.widths.size(), 5);
    }
}

// Columns are matched by data field. An empty name and one the table does not have, NOSUCH, drop
// out of both lists; with no match at all the order is not stored even with a Yes waiting.
TEST_P(GridClosingTest, ColumnsWithoutATableFieldAreSkippedInWidthsAndOrder)
{
    insertRows(1);
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    const struct
    {
        const char *name;
        QStringList dataFields; // for grid columns 1..5
        QList<QStringList> saved;
        // The stored order follows the grid: ID_XH, SL, MC. The width keys come back sorted
        // instead: ID_XH, MC, SL.
        QStringList widthKeys;
    } cases[] = {
        {"some unbound", {"ID_XH", "", "SL", "NOSUCH", "MC"}, {{"USE1.[ID_XH],USE1.[SL],USE1.[MC]", "", "kept"}},
         {"USE1ID_XH", "USE1MC", "USE1SL"}},
        {"none bound", {"", "", "", "", ""}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        supervisor.widths.clear();
        OrderRecordingWindow *window = boundWindow();
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        ASSERT_EQ(sheet->maxCols(), 5);
        for (int col = 1; col <= 5; ++col)
            sheet->setColDataField(col, c.dataFields.at(col - 1));
        FrmGridTestAccess::events(window).ColumnsMoved = true;
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);

        closeWindow(window);

        EXPECT_EQ(window->saved, c.saved);
        EXPECT_EQ(supervisor.widths.keys(), c.widthKeys);
    }
}

// Widths are stored as whole numbers, and a half goes to the even neighbour: 10.5 gives 10 but
// 11.5 gives 12. Other fractions go to the nearer number, 12.49 to 12 and 8.51 to 9.
TEST_P(GridClosingTest, WidthsRoundHalfToEven)
{
    insertRows(1);
    RecordingUser who(false, 1);
    signIn(who);
    OrderRecordingWindow *window = boundWindow();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const struct
    {
        int col;
        double width;
        const char *key;
        qint32 stored;
    } cases[] = {{1, 10.5, "USE1ID_XH", 10}, {2, 11.5, "USE1MC", 12}, {3, 12.49, "USE1SL", 12}, {4, 8.51, "USE1RQ", 9}};
    for (const auto &c : cases)
        sheet->setColWidth(c.col, c.width);

    closeWindow(window);

    for (const auto &c : cases)
        EXPECT_EQ(who.widths.value(c.key), c.stored) << c.key;
}

// The index field is the data of the chosen combo entry, MC and not its text 名称. It is expected in
// both cases and for a user of level 0.
TEST_P(GridClosingTest, EveryUserStoresTheChosenIndexFieldAndAChangedFont)
{
    insertRows(1);
    RecordingUser who(false, 0);
    signIn(who);
    const struct
    {
        const char *name;
        int fontState;
        bool fontStored;
    } cases[] = {{"font changed", 6, true}, {"font as read", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        who.settings.clear();
        OrderRecordingWindow *window = boundWindow();
        window->ImgCob->clear(); // the activation offered the fields already
        window->ImgCob->addItem("数量", "SL");
        window->ImgCob->addItem("名称", "MC");
        window->ImgCob->setCurrentIndex(1);
        FrmGridTestAccess::uiFontState(window) = c.fontState;
        // The font is altered in both cases, so it is the state and not the font itself that
        // decides about storing.
        FrmGridTestAccess::uiFont(window).setFName("宋体");
        FrmGridTestAccess::uiFont(window).setfSize(11);
        const QString fontText = FrmGridTestAccess::uiFont(window).TOStr();

        closeWindow(window);

        EXPECT_EQ(storedIndexField().toString(), "MC");
        EXPECT_EQ(who.settings.value("Font|USE1"), c.fontStored ? fontText : QString());
    }
}

// Two filter rows are built by hand with the object names the closing looks for. The first row
// decides for both: while it is hidden, the second row is not stored either.
TEST_P(GridClosingTest, FilterDatesAreStoredOnlyWhenTheFirstDateRowShows)
{
    RecordingUser who(false, 0);
    signIn(who);
    for (bool firstShown : {false, true}) {
        SCOPED_TRACE(firstShown ? "first row shown" : "first row hidden");
        who.settings.clear();
        OrderRecordingWindow *window = newWindow();
        const QString key = keyOf(window);
        const struct
        {
            const char *field;
            QDate start, end;
        } rows[] = {{"RQ", {2024, 1, 2}, {2024, 3, 4}}, {"RQ2", {2023, 12, 31}, {2024, 2, 29}}};
        for (int n = 0; n < 2; ++n) {
            const QString suffix = n == 0 ? QString() : QStringLiteral("_%1").arg(n);
            auto *row = new QWidget(window->QvCt1);
            row->setObjectName("Pic_Date1" + suffix);
            // The second row is set visible in both runs; the first follows firstShown.
            row->setVisible(n > 0 || firstShown);
            auto *start = new QDateEdit(rows[n].start, row);
            start->setObjectName("DTPK_Star" + suffix);
            start->setProperty("Tag", rows[n].field);
            auto *end = new QDateEdit(rows[n].end, row);
            end->setObjectName("DTPk_End" + suffix);
            end->setProperty("Tag", rows[n].field);
        }

        closeWindow(window);

        QStringList expectedKeys{"UIFRM|" + key};
        if (firstShown) {
            for (const auto &r : rows) {
                const QString field = QString::fromUtf8(r.field);
                EXPECT_EQ(vb::CDate(who.settings.value("InputDateS|" + key + field)).date(), r.start);
                EXPECT_EQ(vb::CDate(who.settings.value("InputDateE|" + key + field)).date(), r.end);
                expectedKeys << "InputDateE|" + key + field << "InputDateS|" + key + field;
            }
        }
        // The settings' keys come back sorted, so the expected ones are sorted too.
        expectedKeys.sort();
        EXPECT_EQ(who.settings.keys(), expectedKeys);
    }
}

// The order step throws, and the steps after it must still run. The closing is then set off three
// times, and the single question and single save call show that the second and third do not repeat
// it.
TEST_P(GridClosingTest, AFailingStepIsSkippedAndTheClosingRunsOnce)
{
    insertRows(1);
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    OrderRecordingWindow *window = boundWindow();
    const QString key = keyOf(window);
    window->failSave = true;
    FrmGridTestAccess::events(window).ColumnsMoved = true;
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    window->ImgCob->clear(); // the activation offered the fields already
    window->ImgCob->addItem("数量", "SL");

    closeWindow(window);
    window->close();
    FrmGridTestAccess::formUnload(window);

    EXPECT_EQ(window->saved.size(), 1);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(storedIndexField().toString(), "SL"); // the steps after the failing one ran
    EXPECT_TRUE(supervisor.settings.contains("UIFRM|" + key));
}

TEST_P(GridClosingTest, ClosingItsTabRunsTheClosingAndReleasesTheWindow)
{
    RecordingUser who(false, 0);
    signIn(who);
    xtp::TabWorkspace workspace;
    auto *window = new Frm_Grid; // the workspace owns it, and deletes it on closing
    window->LetsfKey(QStringLiteral("台帐,USE1"));
    window->IniConfigByTable("USE1", false);
    const QString key = window->FormConfig()->KeyStr;
    workspace.AddChild(window);
    // QPointer turns null by itself when the window is deleted; a plain pointer could not tell.
    QPointer<Frm_Grid> watched = window;

    ASSERT_TRUE(workspace.CloseActiveChild());

    EXPECT_TRUE(who.settings.contains("UIFRM|" + key));
    // Deferred deletion waits for an event loop, which the test does not run, so the pending
    // deletes are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

const QString kUnsavedQuestion = QStringLiteral(
    "修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");
const QString kOrderQuestion = QStringLiteral("栏目的顺序被改变,以后是否使用现在的栏目顺序?");

// Closing the window (its title bar's close button) with a changed record and a new one, the cell
// of the new one still being typed in: 是 saves both and closes, 否 drops both and closes, 取消 keeps
// the window open with both (the close refused), and they can still be saved. The supervisor who
// moved columns is asked about their order after the changes, and only when the window closes.
TEST_P(GridClosingTest, UnsavedChangesAreAskedAboutWhenTheWindowCloses)
{
    const struct
    {
        const char *name;
        int answer;
        bool closed;
        QStringList stored;
    } cases[] = {
        {"是", MessageBoxService::IdYes, true, {"名称1", "改过", "新的"}},
        {"否", MessageBoxService::IdNo, true, {"名称1", "名称2"}},
        {"取消", MessageBoxService::IdCancel, false, {"名称1", "名称2"}},
    };
    buildFieldSettings();
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM USE1");
        insertRows(2);
        OrderRecordingWindow *window = editedWindow();
        typeChanges(window);
        // Makes the order question due as well, so its place after the first question and its
        // absence on 取消 can be checked.
        FrmGridTestAccess::events(window).ColumnsMoved = true;
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        // On 取消 no second question comes, and an unused answer would be taken by the next question
        // further down.
        if (c.closed)
            MessageBoxService::queueAnswer(MessageBoxService::IdNo); // the column order

        // The return value tells whether the window closed; with 取消 it must be false.
        EXPECT_EQ(RecordWindowButtons::closeFromTitleBar(window), c.closed);

        QStringList asked{kUnsavedQuestion};
        if (c.closed)
            asked << kOrderQuestion;
        // Comparing whole lists checks the order of the questions as well as their number.
        EXPECT_EQ(prompts(), asked);
        const MessageBoxService::Request question = MessageBoxService::requests().first();
        EXPECT_EQ(question.buttons(), 3);
        EXPECT_EQ(question.icon(), 32);
        EXPECT_EQ(window->isVisible(), !c.closed);
        EXPECT_EQ(storedNames(), c.stored);
        if (c.closed)
            continue;
        // Still there to be seen and saved.
        const int name = colOf(window, "MC");
        EXPECT_EQ(window->fpSpd_Grid->sheet()->text(name, 2), "改过");
        EXPECT_EQ(window->fpSpd_Grid->sheet()->text(name, 3), "新的");
        EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeEdit);
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "保存"));
        EXPECT_EQ(storedNames(), (QStringList{"名称1", "改过", "新的"}));
        EXPECT_EQ(window->QvCopt->text(), "物品[3]");
        // The columns still count as moved, so this window now asks about their order for the
        // first time.
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        EXPECT_TRUE(RecordWindowButtons::closeFromTitleBar(window)) << "nothing left to ask about";
        EXPECT_EQ(prompts().last(), kOrderQuestion);
    }
}

// 刷新 with a changed record and a new one: 是 saves them and reads the records again, 否 reads them
// again without the changes, 取消 reads nothing and keeps them, in the edit view.
TEST_P(GridClosingTest, RefreshAsksAboutUnsavedChangesBeforeReadingAgain)
{
    // The stored and shown names part ways on 取消: the database keeps its two names while the grid
    // still shows three rows with the typed ones.
    const struct
    {
        const char *name;
        int answer;
        QStringList stored;
        QStringList shown; // the names on the grid afterwards
        qint32 mode;
    } cases[] = {
        {"是", MessageBoxService::IdYes, {"名称1", "改过", "新的"}, {"名称1", "改过", "新的"}, FunForm_cls::ViewModeBrowse},
        {"否", MessageBoxService::IdNo, {"名称1", "名称2"}, {"名称1", "名称2"}, FunForm_cls::ViewModeBrowse},
        {"取消", MessageBoxService::IdCancel, {"名称1", "名称2"}, {"名称1", "改过", "新的"}, FunForm_cls::ViewModeEdit},
    };
    buildFieldSettings();
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrderRecordingWindow *window = windowWithChanges();
        MessageBoxService::queueAnswer(c.answer);

        // 53 is the id of the 刷新 item, so this takes the path of the button on the bar.
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 53));
        window->waitForCount();

        EXPECT_EQ(prompts(), QStringList{kUnsavedQuestion});
        EXPECT_EQ(storedNames(), c.stored);
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList shown;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            shown << sheet->text(colOf(window, "MC"), row);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(window->FormConfig()->ViewMode, c.mode);
        // The heading counts the records stored.
        EXPECT_EQ(window->QvCopt->text(), QStringLiteral("物品[%1]").arg(c.stored.size()));
        window->hide();
    }
}

// Every way the window reads its records again, with a changed record and a new one pending: the
// question 刷新 asks comes first. 是 stores them, then the window goes on; 否 leaves the database as
// it was; 取消 reads nothing: the typed names stay on the grid, in the edit view, on the same page,
// under the same conditions and tree node.
TEST_P(GridClosingTest, EveryRereadAsksAboutUnsavedChangesFirst)
{
    records::RegisterWindows();
    const QString refreshRow = QStringLiteral("刷新本行");
    // A way to reread, in two parts. The function before prepares the window while nothing is
    // typed yet and may be null; act is the person's step with the changes pending. An ASSERT
    // inside such a function ends that function, not the test.
    const struct Path
    {
        const char *name;
        std::function<void(Frm_Grid *)> before; // set up before the bars are built
        std::function<void(Frm_Grid *)> act;     // the person's way
    } paths[] = {
        {"页码", nullptr,
         [](Frm_Grid *w) { ASSERT_TRUE(clickWidget(w->Lab_PageNumber.value(2))); }},
        {"分类树",
         [](Frm_Grid *w) {
             FrmGridTestAccess::vmFieldDrive(w).reset();
             w->ImgCob->clear();
             FrmGridTestAccess::initIndexCombo(w);
         },
         [](Frm_Grid *w) {
             ASSERT_TRUE(chooseComboIndex(w->ImgCob, w->ImgCob->findData("MC", Qt::UserRole, Qt::MatchFixedString)));
             QTreeWidgetItem *value = nullptr;
             // The loop ends at the first match. The node is matched by the start of its text,
             // which leaves room for more behind the name.
             for (QTreeWidgetItemIterator it(w->TreeV); *it && !value; ++it)
                 if ((*it)->text(0).startsWith("名称3"))
                     value = *it;
             ASSERT_NE(value, nullptr);
             ASSERT_TRUE(clickTreeItem(w->TreeV, value));
         }},
        {"筛选",
         [](Frm_Grid *w) {
             w->Fr1->show();
             FrmGridTestAccess::buildFilterPanel(w, "USE1.MC");
         },
         [](Frm_Grid *w) { ASSERT_TRUE(clickWidget(w->QvBut_AcSel)); }},
        {"查找/过滤", nullptr,
         [](Frm_Grid *w) {
             ASSERT_TRUE(RecordWindowClicks::runCommand(w, 55));
             // The dialog may not be the active window, so the visible top-level windows are
             // searched as well and a match there takes precedence.
             auto *dialog = qobject_cast<Frm_FindRecord *>(QApplication::activeWindow());
             for (QWidget *top : QApplication::topLevelWidgets())
                 if (auto *found = qobject_cast<Frm_FindRecord *>(top); found && found->isVisible())
                     dialog = found;
             ASSERT_NE(dialog, nullptr);
             ASSERT_TRUE(typeInto(dialog->CombSelTxt, "名称3"));
             ASSERT_TRUE(pressKey(dialog->CombSelTxt, Qt::Key_Return));
             // Closed by hand, so that the dialog does not stay open for the next run, whose
             // search would find it.
             dialog->close();
         }},
        {"分组", [](Frm_Grid *w) { w->FormConfig()->GroupS = "MC"; },
         [](Frm_Grid *w) { ASSERT_TRUE(RecordWindowClicks::runCommand(w, 141)); }},
        {"脚本只刷新当前行", nullptr,
         [&refreshRow](Frm_Grid *w) { ASSERT_TRUE(RecordWindowClicks::clickBarButton(w, refreshRow)); }},
    };
    // The three answers are tried on each of the six paths, 18 runs in all. The names listed are
    // those in the database; what the grid shows is checked for 取消.
    const struct
    {
        const char *name;
        int answer;
        QStringList stored;
    } answers[] = {
        {"是", MessageBoxService::IdYes, {"名称1", "改过", "名称3", "新的"}},
        {"否", MessageBoxService::IdNo, {"名称1", "名称2", "名称3"}},
        {"取消", MessageBoxService::IdCancel, {"名称1", "名称2", "名称3"}},
    };
    buildFieldSettings();
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    for (const Path &path : paths) {
        for (const auto &answer : answers) {
            SCOPED_TRACE(std::string(path.name) + " " + answer.name);
            exec("DELETE FROM USE1");
            // Buttons stored by the previous run are removed, since the insert below would add
            // 刷新本行 again.
            exec("DELETE FROM TSysOrder");
            insertRows(3);
            // Two records a page: the third one is on page 2.
            OrderRecordingWindow *window = newWindow();
            // Set before activate, because the first read divides the records into pages. With two
            // rows on page 1 the added row is number 3, as typeChanges expects.
            FrmGridTestAccess::pageSize(window) = 2;
            activate(window);
            window->waitForCount();
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            if (path.before)
                path.before(window);
            const QString position = window->FormConfig()->KeyStr + "G";
            // The first parameter is used twice, for the position and for the key. The row is put
            // in the table ahead of storeButtons, so that 刷新本行 is there to be clicked on the bar.
            conn->ExecuteBound("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, OrdEvel, CmdType) "
                               "VALUES (?1, ?1, ?2, ?3, '0', 0, 14)",
                               {position, refreshRow,
                                QStringLiteral("0#KAct_\\view:执行#KAID_DBFlashCurr_\\view:%1-R-").arg(refreshRow)});
            RecordWindowButtons::storeButtons(window, conn);
            ASSERT_TRUE(clickWidget(window->QvBut_Edit));
            typeChanges(window);
            // Remembered before the step, to show that 取消 leaves the selected tree node alone.
            QTreeWidgetItem *node = window->TreeV->currentItem();
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(answer.answer);

            path.act(window);
            window->waitForCount();

            // Checks the first question alone, as a path may raise others after it. value(0) gives
            // an empty text when nothing was asked, so the check fails without a crash.
            EXPECT_EQ(prompts().value(0), kUnsavedQuestion);
            EXPECT_EQ(storedNames(), answer.stored);
            // After 是 and 否 the window goes on to wherever the path leads, so the checks of the
            // unchanged window are made for 取消 alone.
            if (answer.answer != MessageBoxService::IdCancel) {
                window->hide();
                continue;
            }
            const int name = colOf(window, "MC");
            EXPECT_EQ(window->fpSpd_Grid->sheet()->text(name, 2), "改过");
            EXPECT_EQ(window->fpSpd_Grid->sheet()->text(name, 3), "新的");
            EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeEdit);
            // Page, conditions and tree node together show that the refused step left no trace,
            // not merely that the typed names survived.
            EXPECT_EQ(window->CurrentPage(), 1);
            EXPECT_EQ(window->FormConfig()->InputWhere, "");
            EXPECT_EQ(window->FormConfig()->IndexWhere, "");
            EXPECT_EQ(window->TreeV->currentItem(), node);
            // What stayed can still be saved.
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdYes);
            ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "保存"));
            EXPECT_EQ(storedNames(), (QStringList{"名称1", "改过", "名称3", "新的"}));
            window->hide();
        }
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridClosingTest);

} // namespace
