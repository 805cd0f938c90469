// Single rows of the record window's grid: the new row, the deleted record and the refreshed row,
// on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowButtons.h"
#include "RecordWindowMessagesTest.h"
#include "RecordingUser.h"

#include "db/BlobStore.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TRows.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/FunForm_cls.h"
#include "records/entry/Frm_EditRecord.h"
#include "support/ModalAnswer.h"
#include "support/globals/TestMessageHandler.h"

#include <QScopeGuard>
#include <QTimer>


namespace {

// Works on a ledger window over table USE1: a test inserts numbered rows, opens the window, acts
// through a bar button, a grid click or a call into the window, and then compares the stored
// names, the data set, the sheet and the heading with each other. What is allowed depends on
// gCurrUser, so a test that needs other rights signs its own user in before it opens the window,
// and TearDown puts the fixture's user back. The text here is compared in full with the notice a
// refusal shows.
const QString kRefusedNotice = QStringLiteral("不允许更该内容,该操作被限制。");

class GridRowsTest : public RecordWindowMessagesTest
{
protected:
    void TearDown() override
    {
        // signIn leaves the global pointing at a local of the test body, which is already
        // destroyed here, so it is set back before the base class tears down.
        gCurrUser = &user;
        RecordWindowMessagesTest::TearDown();
    }

    // Keeps the address, not a copy: the user passed in must live until the last action on the
    // window.
    void signIn(RecordingUser &who) { gCurrUser = &who; }

    // A ledger window with the designer's buttons on its bar, shown.
    Frm_Grid *windowWithButtons(bool readOnly = false)
    {
        Frm_Grid *window = newLedgerWindow("USE1", readOnly);
        activate(window);
        // The heading carries the record count, so the count has to be in before a test reads it.
        window->waitForCount();
        RecordWindowButtons::storeButtons(window, conn);
        return window;
    }

    static QString heading(Frm_Grid *window) { return window->QvCopt->text(); }

    // The window's data set stands on the record of the grid's active row, as after a click.
    static void standOnRow(Frm_Grid *window, int row)
    {
        // This moves the grid alone; ShowCurrData then brings the data set along. A failed ASSERT
        // leaves this helper but not the test that called it.
        window->fpSpd_Grid->setActiveCell(2, row);
        ASSERT_TRUE(window->ShowCurrData());
    }

};

// The row and the pending record are added in all three modes. What differs is the mode afterwards
// and the last notice: browse changes to edit, while grouped and select stay as they are.
TEST_P(GridRowsTest, ANewRowStartsARecordAtTheEndAndEntersEditWhereTheModeAllows)
{
    struct Case
    {
        qint32 from;
        qint32 modeAfter;
        QString notice;
    };
    const QList<Case> cases = {
        {FunForm_cls::ViewModeBrowse, FunForm_cls::ViewModeEdit, "当前状态【编辑】，可以在网格修改数据"},
        {FunForm_cls::ViewModeGrouped, FunForm_cls::ViewModeGrouped, "分组状态下不允许编辑，请点击右上方双箭头按钮。"},
        {FunForm_cls::ViewModeSelect, FunForm_cls::ViewModeSelect,
         "请您先通过刷新来取消选择状态，请点击下方【刷新】按钮。"},
    };
    insertRows(3);
    // Level 2 without the supervisor flag is enough for a new row; level 1 is refused in the next
    // test.
    RecordingUser editor(false, 2);
    signIn(editor);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // A fresh window for each case: the row added before was never saved, so each case starts
        // from three records and reaches four.
        Frm_Grid *window = openLedger();
        window->FormConfig()->ViewMode = c.from;
        messages->notices.clear();
        window->GDAddNewRow();

        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        EXPECT_TRUE(sheet->settings().editModePermanent);
        EXPECT_EQ(sheet->maxRows(), 4);
        EXPECT_EQ(window->fpSpd_Grid->activeCol(), 1);
        EXPECT_EQ(window->fpSpd_Grid->activeRow(), 4);
        // The new record stands on the new row, pending until the window saves.
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        EXPECT_EQ(data->RecordCount(), 4);
        // Status is a set of flags, so the bit is tested by itself instead of comparing the whole
        // value.
        EXPECT_TRUE(data->Status() & ado::adRecNew);
        EXPECT_EQ(window->FormConfig()->ViewMode, c.modeAfter);
        ASSERT_FALSE(messages->notices.isEmpty());
        EXPECT_EQ(messages->notices.last().text, c.notice);
        // Nothing is written until the window saves.
        EXPECT_EQ(storedNames().size(), 3);
    }
}

// A user who may only view (level 1), or any user in a read-only window: 增加行 gives no new row and
// no edit view, and 删除 is refused before its question, each with the refusal notice; the entry
// window opens to look at the record, with its store button off.
TEST_P(GridRowsTest, AUserWhoMayNotChangeRecordsGetsNoNewRowAndNoDeleteQuestion)
{
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    insertRows(3);
    // The two cases are refused for different reasons: the first by the user's level, the second
    // by the window's read-only flag although the user is a supervisor of level 9.
    const struct
    {
        const char *name;
        bool supervisor;
        qint32 level;
        bool readOnly;
    } cases[] = {{"level 1", false, 1, false}, {"read-only window", true, 9, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser who(c.supervisor, c.level);
        signIn(who);
        Frm_Grid *window = windowWithButtons(c.readOnly);
        spread::SheetView *grid = window->fpSpd_Grid;
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        MessageBoxService::clear();
        messages->notices.clear();

        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "增加行"));

        EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
        EXPECT_FALSE(grid->sheet()->isUserEditable(2, 1));
        EXPECT_EQ(data->RecordCount(), 3);
        EXPECT_EQ(grid->sheet()->maxRows(), 3);
        // The list is not cleared before the delete below, so the count there is two.
        ASSERT_EQ(messages->notices.size(), 1);
        EXPECT_EQ(messages->notices.first().text, kRefusedNotice);

        // A row is selected first; otherwise the delete could be refused for want of a row and not
        // for want of the right.
        ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, 2, 2));
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "删除 "));

        EXPECT_TRUE(prompts().isEmpty()) << prompts().join('|').toStdString();
        ASSERT_EQ(messages->notices.size(), 2);
        EXPECT_EQ(messages->notices.last().text, kRefusedNotice);
        EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2", "名称3"}));
        EXPECT_EQ(heading(window), "物品[3]");

        // 增加 and 修改 open the entry window to look at, with its store button off.
        for (const char *button : {"增加(&A)", "修改(&S)"}) {
            SCOPED_TRACE(button);
            // Starts as true, so that an entry window that never opens, or one without the store
            // button, fails the check below.
            bool storeEnabled = true;
            // Set up before the click, because the entry window is modal and the click does not
            // return until it is closed.
            answerModalWhenShown<QDialog>([&storeEnabled](QDialog *entry) {
                if (auto *store = entry->findChild<QWidget *>("QvBut_Update"))
                    storeEnabled = store->isEnabled();
                RecordWindowButtons::closeFromTitleBar(entry);
            });
            ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QString::fromUtf8(button)));
            EXPECT_FALSE(storeEnabled);
        }
        EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2", "名称3"}));
    }
}

// A user with the delete right is asked; No keeps the record, Yes deletes it and the heading counts
// the records that are left.
TEST_P(GridRowsTest, DeleteAsksTheUserWhoMayDeleteAndTheHeadingCountsWhatIsLeft)
{
    insertRows(3);
    RecordingUser deleter(false, 4);
    signIn(deleter);
    Frm_Grid *window = windowWithButtons();
    ASSERT_EQ(heading(window), "物品[3]");
    ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, 2, 2));

    // The box asks for its answer inside the click, so the answer is queued beforehand.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "删除 "));
    EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2", "名称3"}));
    EXPECT_EQ(heading(window), "物品[3]");

    // After No the window still stands on row 2, so the second press meets the same record without
    // another click.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "删除 "));
    EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称3"}));
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 2);
    EXPECT_EQ(heading(window), "物品[2]");

    ASSERT_EQ(prompts().size(), 2);
    for (const QString &prompt : prompts())
        EXPECT_TRUE(prompt.contains("是否删除")) << prompt.toStdString();
    EXPECT_TRUE(messages->notices.isEmpty());
}

// A record stored in the entry window opened by 增加 shows in the grid at once, as its active row,
// and the heading counts it; a change stored through 修改 shows on its row.
TEST_P(GridRowsTest, ARecordStoredInTheEntryWindowShowsAtOnce)
{
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    insertRows(2);
    RecordingUser supervisor(true, 9);
    signIn(supervisor);
    Frm_Grid *window = windowWithButtons();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int name = colOf(window, "MC");
    ASSERT_EQ(heading(window), "物品[2]");

    // Types the name into the entry window that the bar button opens, and stores it.
    const auto enterName = [&](const QString &button, const QString &text) {
        bool typed = false;
        // Runs in the event loop that the modal entry window starts inside clickBarButton. Called
        // directly, it would come before the window exists.
        QTimer::singleShot(0, [&] {
            auto *entry = qobject_cast<Frm_EditRecord *>(QApplication::activeModalWidget());
            // A failure here leaves the lambda alone; typed then stays false and fails the check
            // after the click too.
            ASSERT_TRUE(entry) << "no entry window came up";
            typed = RecordWindowButtons::typeIntoField(entry->editor(), "MC", text);
            clickWidget(entry->QvBut_Update);
            // If storing leaves the window open it is closed here, since clickBarButton cannot
            // return while the modal window is up.
            if (entry->isVisible())
                clickWidget(entry->QvBut_close);
        });
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, button));
        EXPECT_TRUE(typed);
    };

    enterName("增加(&A)", "新客户");
    EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2", "新客户"}));
    EXPECT_EQ(sheet->maxRows(), 3);
    EXPECT_EQ(sheet->text(name, 3), "新客户");
    EXPECT_EQ(window->fpSpd_Grid->activeRow(), 3);
    EXPECT_EQ(heading(window), "物品[3]");

    // Storing the new record left row 3 active, so the change needs a click on row 1 first.
    ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, name, 1));
    enterName("修改(&S)", "改名");
    EXPECT_EQ(storedNames(), (QStringList{"改名", "名称2", "新客户"}));
    EXPECT_EQ(sheet->text(name, 1), "改名");
    EXPECT_EQ(window->fpSpd_Grid->activeRow(), 1);
    EXPECT_EQ(heading(window), "物品[3]");
}

// Two refusals with a message each: first no active cell in the grid, then a selected row while
// the data set is past its last record.
TEST_P(GridRowsTest, DeleteRefusesWithoutARowOrPastTheEnd)
{
    insertRows(2);
    Frm_Grid *window = openLedger();

    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // An invalid index takes the current cell away. Rows count from 1, so the grid then reports
    // row 0.
    window->fpSpd_Grid->setCurrentIndex(QModelIndex());
    ASSERT_EQ(window->fpSpd_Grid->activeRow(), 0);
    EXPECT_FALSE(FrmGridTestAccess::deleteCurrentRecord(window));
    standOnRow(window, 1);
    // Puts the data set at Eof while the grid stays on row 1, so the second refusal can come only
    // from the data set's position.
    window->FormConfig()->DataSet->MoveLast();
    window->FormConfig()->DataSet->MoveNext();
    EXPECT_FALSE(FrmGridTestAccess::deleteCurrentRecord(window));

    EXPECT_EQ(prompts(), (QStringList{"请选择需要修改的记录.", "已到最后一条记录."}));
    EXPECT_EQ(MessageBoxService::requests().last().buttons(), 0);
    EXPECT_EQ(storedNames(), (QStringList{"名称1", "名称2"}));
}

// Calls the delete beneath the button and follows which record becomes current. Deleting row 2 of
// 3 moves on to 名称3, now on row 2; deleting row 3 of 3 goes back to 名称1 on row 1; deleting the
// single row leaves the data set at Eof.
TEST_P(GridRowsTest, DeleteRemovesTheRecordFromTableDataSetAndGrid)
{
    struct Case
    {
        int rows;
        int deleteRow;
        QStringList remaining;
        QString currentAfter; // MC of the data set's record afterwards; empty: past the end
        int selectedRow;      // the grid's selected row afterwards
    };
    const QList<Case> cases = {
        {3, 2, {"名称1", "名称3"}, "名称3", 2},
        {3, 3, {"名称1", "名称2"}, "名称1", 1},
        {1, 1, {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleteRow);
        // Empties the table, so that the names of each case are numbered from 1 again.
        exec("DELETE FROM USE1");
        insertRows(c.rows);
        Frm_Grid *window = openLedger();
        standOnRow(window, c.deleteRow);

        EXPECT_TRUE(FrmGridTestAccess::deleteCurrentRecord(window));

        EXPECT_EQ(storedNames(), c.remaining);
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        EXPECT_EQ(data->RecordCount(), c.remaining.size());
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        EXPECT_EQ(sheet->maxRows(), c.remaining.size());
        // Both the sheet's size and its last filled row must shrink, or an emptied row could stay
        // behind unnoticed.
        EXPECT_EQ(sheet->lastDataRow(), c.remaining.size());
        if (c.currentAfter.isEmpty()) {
            EXPECT_TRUE(data->Eof());
        } else {
            ASSERT_FALSE(data->Eof());
            EXPECT_EQ(data->Field("MC").Value().toString(), c.currentAfter);
            EXPECT_EQ(window->fpSpd_Grid->activeRow(), c.selectedRow);
        }
        EXPECT_TRUE(prompts().isEmpty()) << "no confirmation is asked";
        const TRows &rows = window->FormConfig()->SelTable->Rows_();
        EXPECT_EQ(window->FormConfig()->ActionRow, rows.Count());
    }
}

// A file's name is table, field and record key run together. The second file adds a 0 to the key:
// for key 5 the names are USE1TP5 and USE1TP50. The delete must match the whole name, or it would
// take the second file as well.
TEST_P(GridRowsTest, DeleteTakesTheRecordsStoredPictureWithIt)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    standOnRow(window, 1);
    // Read before the delete, while there is still a current record to give its key.
    const QString key = window->FormConfig()->DataSet->Field("ID_XH").Value().toString();
    const QByteArray picture(200, 'p');
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("USE1TP" + key, picture, false));
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("USE1TP" + key + "0", picture, false));

    EXPECT_TRUE(FrmGridTestAccess::deleteCurrentRecord(window));

    EXPECT_EQ(storedNames(), QStringList{"名称2"});
    // For a file that is gone GetFileObject gives one zero byte, not an empty array.
    EXPECT_EQ(PublicFunction_Bas::GetFileObject("USE1TP" + key, false), QByteArray(1, '\0'));
    EXPECT_EQ(PublicFunction_Bas::GetFileObject("USE1TP" + key + "0", false), picture) << "another record's file";
}

// The refresh goes by the data field of each column: a bound column takes the record's new value,
// a column without a field keeps its text.
TEST_P(GridRowsTest, RefreshingTheActiveRowRewritesBoundCellsOnly)
{
    insertRows(3);
    Frm_Grid *window = openLedger();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int unbound = sheet->maxCols() + 1;
    sheet->setMaxCols(unbound);
    sheet->setText(unbound, 2, "标记");
    standOnRow(window, 2);
    // Changes the table behind the window. ReGetCurrRow then reads this record into the data set
    // again, which leaves the grid as the last place with the old values.
    exec("UPDATE USE1 SET MC = '新名', SL = 20 WHERE MC = '名称2'");
    ASSERT_TRUE(gSQLAction->ReGetCurrRow(window->FormConfig()->DataSet, ado::adAffectCurrent));

    FrmGridTestAccess::refreshActiveRow(window);

    QStringList shown;
    for (int col = 1; col < unbound; ++col)
        shown << sheet->colDataField(col) + "=" + sheet->text(col, 2);
    EXPECT_TRUE(shown.contains("MC=新名")) << shown.join(',').toStdString();
    // The stored 20 has to appear as 20.00, so the refresh must apply the column's number format
    // as well.
    EXPECT_TRUE(shown.contains("SL=20.00")) << shown.join(',').toStdString();
    EXPECT_EQ(sheet->text(unbound, 2), "标记");
    EXPECT_NE(sheet->text(2, 1), "新名");
    const QList<spread::SheetRange> blocks = window->fpSpd_Grid->selectedBlocks();
    // The refreshed row must be the one selected block, running from row 2 to row 2.
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first().row, 2);
    EXPECT_EQ(blocks.first().lastRow(), 2);
}

// Supplies the engine parameter; without an instantiation no TEST_P of this suite would run.
KORVANE_INSTANTIATE_ON_ENGINES(GridRowsTest);

} // namespace
