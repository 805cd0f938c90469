// The reminder pane: the pass over the reminders the user may see, tick by tick, the blocks it adds
// to its grid, the popup list, the details button and the settings button; on both engines.

#include "MainWindowDouble.h"
#include "RightsUser.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/PopupControl.h"
#include "query/QueryTablesTest.h"
#include "query/reminds_cls.h"
#include "rights/UserKey.h"
#include "shell/Main_bas.h"
#include "shell/frm_RemindAction.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/SharedPictures.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// One saved query of the test ledger.
struct PaneReminder
{
    qint32 number;
    const char *name;
    const char *info;
    // SQL condition on USE1; an empty one counts all five rows that SetUp writes.
    const char *where;
    // Passed on as the reminder flag. The default -1 makes the query a reminder; 0 leaves it a
    // plain saved query, which the pane gives no rows.
    qint16 apply = -1;
};

// Holds what the tests share: the ledger USE1 with five rows, the global reminder collection and
// the one pane under test. Reminders come first, then grants, then makePane, then runPass, because
// the pane sizes its grid from the reminders as it is made and reads the rights while it ticks.
class RemindPaneTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so without
        // this check the lines below would go on without a prepared database.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "物品")->SaveFieldsToDB());
        reloadCatalogues();
        // These five rows fix the counts expected below: no condition finds 5, MC = 'z' finds 0,
        // MC IN ('a', 'b') finds 2.
        for (const char *name : {"a", "b", "c", "d", "e"})
            conn->ExecuteBound("INSERT INTO USE1 (MC) VALUES (?1)", {QString::fromUtf8(name)});
        messages.emplace();
        gRemindText.clear();
        main = mainWindow.show();
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override
    {
        // The pane goes first, while the message handler and the base's database set-up still
        // exist, and its timer can no longer fire into a half-dismantled test. This also runs
        // after a skipped SetUp; resetting an empty pane or handler does nothing.
        pane.reset();
        gRemindText.clear();
        Main_bas::ReleasePopupNotices();
        messages.reset();
        SystemTablesTest::TearDown();
    }

    void addReminders(std::initializer_list<PaneReminder> reminders)
    {
        // Emptied first, so a test that loops over cases sees only its current reminders; an empty
        // list therefore means no reminders at all.
        while (gReminds->Count() > 0)
            gReminds->Remove(1);
        for (const PaneReminder &r : reminders)
            gReminds->Add(r.number, QString::fromUtf8(r.name), QString(), "USE1.MC", QString(), QDateTime(),
                          QString::fromUtf8(r.where), QString(), QString::fromUtf8(r.info), r.apply, "USE1",
                          QString(), false, QString(), QString(), QString());
    }

    // The signed-in user may see the saved query at the level.
    void grant(qint32 number, int level = 1)
    {
        // The key is "Sel" and the query's number, so query 7 is stored as Sel7. The row belongs
        // to whoever gCurrUser names at this moment, so a test that changes the name must do it
        // before granting. Rows pile up until a test deletes them.
        conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                           "URs_RightsTypeData, URs_RightsTypeSelf) VALUES (?1, ?2, ?3, 1, 3)",
                           {UserKey(gCurrUser->uName), "Sel" + QString::number(number), level});
    }

    // Makes the pane as the main window does; its timer is checked, then held so that only the
    // test's ticks run.
    frm_RemindAction *makePane()
    {
        // The new pane is built before the assignment destroys the old one, so for a moment both
        // exist. Tests that swap gCurrUser for a local user reset the pane themselves.
        pane = std::make_unique<frm_RemindAction>();
        EXPECT_TRUE(pane->Runtimer->isActive());
        EXPECT_EQ(pane->Runtimer->interval(), 100);
        // A running timer given a new interval stays active, so isActive still tells whether the
        // pass is going on, while no real timeout can slip in between the test's ticks.
        pane->Runtimer->setInterval(std::chrono::hours(1));
        return pane.get();
    }

    // Ticks until the pass ends; the number of ticks it took.
    int runPass()
    {
        int ticks = 0;
        // The cap of 50 keeps a pass that never stops its timer from hanging the test; the tick
        // count then comes out wrong instead.
        while (pane->Runtimer->isActive() && ticks < 50) {
            // QTimer::timeout is a private signal that outside code cannot emit, so it is invoked
            // by name. On the same thread the call is direct: the pane has finished its tick when
            // it returns.
            QMetaObject::invokeMethod(pane->Runtimer, "timeout");
            ++ticks;
        }
        return ticks;
    }

    // Cells are addressed column first, then row, both from 1: (3, 1) is the button in the first
    // title row.
    spread::SheetModel *sheet() const { return pane->fpSpd_Info->sheet(); }

    // The grid's blocks as "name|id|message" from the title rows found every third row.
    QStringList blocks() const
    {
        QStringList shown;
        // Titles stand in rows 1, 4, 7, each message one row below and the separator after that.
        // The grid may have more rows than blocks, since hidden reminders are counted in its size,
        // so the first title row without a button ends the list.
        for (int row = 1; row <= sheet()->maxRows(); row += 3) {
            if (sheet()->cellType(3, row) != spread::CellType::Button)
                break;
            shown << sheet()->text(2, row) + "|" + sheet()->tag(3, row) + "|" + sheet()->text(2, row + 1);
        }
        return shown;
    }

    QString popupText() const
    {
        xtp::PopupControl *notice = Main_bas::PopupNotice(0);
        // A closed notice reads as an empty string, so a pass that lists nothing can be compared
        // with "".
        if (notice->State() == xtp::PopupControl::Closed)
            return QString();
        return notice->findChild<xtp::PopupItem *>(QStringLiteral("NoticeText"))->text();
    }

    MainWindowDoubleInstaller mainWindow;
    MainWindowDouble *main = nullptr;
    std::optional<TestMessageHandler> messages;
    std::unique_ptr<frm_RemindAction> pane;
};

// Runs a whole pass for each case and compares the three results that must agree: the grid's
// blocks, the popup's text and the number of ticks. A count of 0 or a failed one (-1) still gets
// its block but stays out of the popup.
TEST_P(RemindPaneTest, ThePassShowsTheVisibleRemindersAndListsThoseThatFoundRecords)
{
    const struct
    {
        const char *name;
        std::initializer_list<PaneReminder> reminders;
        QList<qint32> granted;
        int rows;           // 3 for each reminder flagged, whoever may see it
        QStringList blocks; // "name|id|message"
        // Two lines for each listed reminder, name and message, each ended by \r\n; an empty
        // message still leaves its blank line.
        QString popup;
        // One tick for each visible reminder and a last one that finds nothing more and ends the
        // pass: three visible take 4, none takes 1.
        int ticks;
    } cases[] = {
        {"no reminder", {}, {}, 0, {}, "", 1},
        {"none visible", {{1, "甲", "[个数]", ""}, {2, "乙", "[个数]", ""}}, {}, 6, {}, "", 1},
        {"counts 5, 0 and 2",
         {{1, "全部", "共[个数]条", ""}, {2, "没有", "共[个数]条", "USE1.MC = 'z'"},
          {3, "两条", "有[个数]条", "USE1.MC IN ('a', 'b')"}},
         {1, 2, 3},
         9,
         {"全部|1|共5条", "没有|2|共0条", "两条|3|有2条"},
         "全部\r\n共5条\r\n两条\r\n有2条\r\n",
         4},
        {"a failing count is shown, not listed",
         {{1, "坏", "共[个数]条", "USE1.NoSuch = 1"}},
         {1},
         3,
         {"坏|1|[失败]   共-1条"},
         "",
         2},
        {"a template without the placeholder is shown unchanged", {{1, "到期", "合同到期", ""}}, {1}, 3,
         {"到期|1|合同到期"}, "到期\r\n合同到期\r\n", 2},
        {"an empty template does not end the pass",
         {{1, "一", "[个数]", ""}, {2, "空", "", ""}, {3, "三", "三:[个数]", "USE1.MC = 'c'"}},
         {1, 2, 3},
         9,
         {"一|1|5", "空|2|", "三|3|三:1"},
         "一\r\n5\r\n空\r\n\r\n三\r\n三:1\r\n",
         4},
        {"an unflagged query is no reminder", {{1, "关", "[个数]", "", 0}, {2, "开", "[个数]", ""}}, {1, 2}, 3,
         {"开|2|5"}, "开\r\n5\r\n", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Grants of the case before would otherwise make reminders with the same numbers visible
        // here.
        exec("DELETE FROM TSysUserRights");
        gRemindText.clear();
        Main_bas::ReleasePopupNotices();
        addReminders(c.reminders);
        for (qint32 number : c.granted)
            grant(number);
        makePane();
        // Checked before the first tick: the size is set when the pane is made, whatever the
        // user's rights, so two hidden reminders still give 6 rows.
        EXPECT_EQ(sheet()->maxRows(), c.rows);
        EXPECT_EQ(sheet()->maxCols(), 3);
        EXPECT_EQ(runPass(), c.ticks);
        EXPECT_FALSE(pane->Runtimer->isActive());
        EXPECT_EQ(blocks(), c.blocks);
        EXPECT_EQ(popupText(), c.popup);
        // Separators between blocks only.
        for (int block = 1; block < c.blocks.size(); ++block) {
            EXPECT_EQ(sheet()->rowHeight(3 * block), 1) << "separator " << block;
        }
        // The row after the last block keeps a normal height: with three blocks rows 3 and 6 are 1
        // high and row 9 is not.
        EXPECT_NE(sheet()->rowHeight(3 * qsizetype(c.blocks.size())), 1);
        // One pass only: more ticks change nothing.
        QMetaObject::invokeMethod(pane->Runtimer, "timeout"); // stands for a stray late tick
        // The handler lives for the whole test, so errors of earlier cases would show here too. A
        // failing count is reported in its grid message and not as an error.
        EXPECT_TRUE(messages->errors.isEmpty());
    }
}

TEST_P(RemindPaneTest, AReadThatFailsEndsThePassInsteadOfLeavingTheTimer)
{
    addReminders({{1, "甲", "[个数]", ""}});
    grant(1);
    makePane();
    CUser_cls *const user = gCurrUser;
    gCurrUser = nullptr; // the walk refuses to read without a signed-in user
    // The slot runs inside this call, so an exception leaving it would surface here. The user is
    // put back straight afterwards, before the checks and TearDown.
    EXPECT_NO_THROW(QMetaObject::invokeMethod(pane->Runtimer, "timeout"));
    gCurrUser = user;
    EXPECT_FALSE(pane->Runtimer->isActive());
    EXPECT_TRUE(blocks().isEmpty());
}

TEST_P(RemindPaneTest, TheTitleRowCarriesPictureNameButtonAndBorder)
{
    addReminders({{7, "合同", "[个数]", ""}});
    grant(7);
    makePane();
    runPass();
    spread::SheetModel *s = sheet();
    EXPECT_EQ(s->cellType(1, 1), spread::CellType::Picture);
    // Equal cache keys mean the cell holds the shared picture itself; a second copy with the same
    // pixels would fail.
    EXPECT_EQ(s->picture(1, 1).cacheKey(), gPicRemind().cacheKey());
    EXPECT_EQ(s->foreColor(2, 1), QColor(128, 128, 255));
    EXPECT_EQ(s->cellType(3, 1), spread::CellType::Button);
    EXPECT_EQ(s->picture(3, 1).cacheKey(), gPicDetail().cacheKey());
    for (int col = 1; col <= 3; ++col) {
        const spread::CellBorder line = s->border(col, 1, spread::BorderBottom);
        EXPECT_EQ(line.style, spread::BorderStyle::Solid) << col;
        EXPECT_EQ(line.color, QColor(128, 0, 0)) << col;
    }
    // The message is an edit cell so that it can be opened by a double click; the picture column
    // beside it and the separator below are static text.
    EXPECT_EQ(s->cellType(2, 2), spread::CellType::Edit);
    EXPECT_EQ(s->cellType(1, 2), spread::CellType::StaticText);
    EXPECT_EQ(s->cellType(2, 3), spread::CellType::StaticText);
}

// Fourteen characters still fit one line of height 15; the fifteenth turns the cell multi-line and
// 20 high, and twenty make it 25. The texts hold no placeholder, so their length is the same on
// screen.
TEST_P(RemindPaneTest, ALongMessageGetsATallerMultiLineRow)
{
    const struct
    {
        const char *info;
        double height;
        bool multiLine;
    } cases[] = {
        {"一二三四五六七八九十一二三四", 15, false},   // 14 characters
        {"一二三四五六七八九十一二三四五", 20, true},  // 15
        {"一二三四五六七八九十一二三四五六七八九十", 25, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info);
        addReminders({{1, "R", c.info, ""}});
        grant(1);
        makePane();
        runPass();
        EXPECT_EQ(blocks(), QStringList{"R|1|" + QString::fromUtf8(c.info)});
        EXPECT_EQ(sheet()->rowHeight(2), c.height);
        EXPECT_EQ(sheet()->isEditMultiLine(2, 2), c.multiLine);
        // Keeps the next case's grant from adding a second row for the same user and key.
        exec("DELETE FROM TSysUserRights");
    }
}

TEST_P(RemindPaneTest, TheEditButtonIsForUsersWithTheSettingsRight)
{
    const struct
    {
        const char *name;
        QStringList rights;
        bool super;
        bool shown;
    } cases[] = {
        {"without the right", {"CTRSomethingElse"}, false, false},
        {"with the right", {"CTRSetAttion"}, false, true},
        {"administrator", {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RightsUser user(c.rights, c.super);
        user.uName = c.super ? "Admin" : "clerk";
        CUser_cls *before = gCurrUser;
        gCurrUser = &user;
        addReminders({});
        makePane();
        // The pane is not shown here, so isVisible would be false for any button; isVisibleTo asks
        // whether it would appear along with the pane.
        EXPECT_EQ(pane->QvBut_Edit->isVisibleTo(pane.get()), c.shown);
        EXPECT_EQ(pane->QvBut_Edit->size(), QSize(17, 17));
        // Goes before the local user does, so no pane outlives the user it was made under;
        // gCurrUser is then set back for the same reason.
        pane.reset();
        gCurrUser = before;
    }
    RightsUser allowed({"CTRSetAttion"}, false);
    allowed.uName = "clerk";
    CUser_cls *before = gCurrUser;
    gCurrUser = &allowed;
    addReminders({});
    makePane();
    pane->show();
    clickWidget(pane->QvBut_Edit);
    EXPECT_EQ(main->functionRuns, QStringList{"39||edit|"});
    pane.reset();
    gCurrUser = before;
}

// A viewer granted level 1 gets the query read-only. The administrator has no grant at all, yet
// sees the reminder and opens it for editing.
TEST_P(RemindPaneTest, TheDetailsButtonOpensTheQueryReadOnlyForAViewer)
{
    const struct
    {
        const char *name;
        const char *user;
        int level;
        const char *run;
    } cases[] = {
        {"viewer", "clerk", 1, "82|4|read-only|"},
        {"administrator", "Admin", 0, "82|4|edit|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        main->functionRuns.clear();
        // Set before grant, which writes the rights row under this name.
        gCurrUser->uName = c.user;
        addReminders({{4, "查", "[个数]", ""}});
        if (c.level > 0)
            grant(4, c.level);
        makePane();
        pane->resize(300, 200);
        pane->show();
        runPass();
        ASSERT_EQ(blocks().size(), 1);
        spread::SheetView *grid = pane->fpSpd_Info;
        // The model counts from 0 with the row first, the sheet from 1 with the column first:
        // sheet cell (3, 1) is index (0, 2).
        clickItem(grid, grid->model()->index(1 - 1, 3 - 1));
        EXPECT_EQ(main->functionRuns, QStringList{QString::fromUtf8(c.run)});
        // The picture column of the message row: a click there runs nothing, so the list keeps its
        // one entry.
        clickItem(grid, grid->model()->index(2 - 1, 1 - 1)); // no tag there
        EXPECT_EQ(main->functionRuns.size(), 1);
    }
}

TEST_P(RemindPaneTest, TheDetailsTipShowsOverButtonCellsOnly)
{
    addReminders({{1, "A", "[个数]", ""}});
    grant(1);
    makePane();
    pane->resize(300, 200);
    pane->show();
    runPass();
    const spread::SheetView *grid = pane->fpSpd_Info;
    const QPoint overName = grid->cellRect(2, 1).center();
    const QPoint overButton = grid->cellRect(3, 1).center();
    // The signal is emitted directly, so the test needs no real pointer; only the position decides
    // whether a tip is asked for.
    emit pane->fpSpd_Info->mouseMoved(Qt::NoButton, Qt::NoModifier, overName);
    EXPECT_TRUE(messages->tips.isEmpty());
    emit pane->fpSpd_Info->mouseMoved(Qt::NoButton, Qt::NoModifier, overButton);
    emit pane->fpSpd_Info->mouseMoved(Qt::NoButton, Qt::NoModifier, overButton);
    // Two moves over the same button give two tips: each move asks again, not just the first one
    // onto the cell.
    ASSERT_EQ(messages->tips.size(), 2);
    EXPECT_EQ(messages->tips[0].text, "显示详细信息");
    EXPECT_EQ(messages->tips[0].title, "提醒内容");
    EXPECT_EQ(messages->tips[0].kind, 2);
    EXPECT_EQ(pane->fpSpd_Info->activeCol(), 3);
    EXPECT_EQ(pane->fpSpd_Info->activeRow(), 1);
}

// A double click on a message opens its editor with the caret at the start and nothing selected,
// and makes that cell the current one; a multi-line message the same.
TEST_P(RemindPaneTest, EditingAMessageStartsWithNothingSelected)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "the editor does not depend on the engine";
    // The second text has 15 characters before the placeholder and 16 once the count 5 is filled
    // in, which is past the limit of 14 and gives the multi-line editor.
    addReminders({{1, "A", "共[个数]条", ""}, {2, "B", "一二三四五六七八九十一二三四五[个数]", ""}});
    grant(1);
    grant(2);
    makePane();
    pane->resize(300, 400);
    pane->show();
    runPass();
    ASSERT_EQ(blocks().size(), 2);
    spread::SheetView *grid = pane->fpSpd_Info;
    // The message rows of the first and second block.
    for (int row : {2, 5}) {
        SCOPED_TRACE(row);
        // Parked elsewhere first, so the active cell checked below can only come from the double
        // click.
        grid->setActiveCell(1, 1);
        const QPoint at = grid->cellRect(2, row).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QApplication::sendEvent(grid->viewport(), &twice);
        ASSERT_TRUE(grid->isEditing());
        EXPECT_EQ(grid->activeCol(), 2);
        EXPECT_EQ(grid->activeRow(), row);
        bool checked = false;
        // The editor's class depends on the cell, so all three kinds are searched and hidden ones
        // passed over; the flag proves that at least one visible editor was really checked.
        for (const QLineEdit *line : grid->findChildren<QLineEdit *>()) {
            if (line->isVisible()) {
                EXPECT_FALSE(line->hasSelectedText());
                EXPECT_EQ(line->cursorPosition(), 0);
                checked = true;
            }
        }
        for (const QPlainTextEdit *text : grid->findChildren<QPlainTextEdit *>()) {
            if (text->isVisible()) {
                EXPECT_FALSE(text->textCursor().hasSelection());
                EXPECT_EQ(text->textCursor().position(), 0);
                checked = true;
            }
        }
        for (const QTextEdit *text : grid->findChildren<QTextEdit *>()) {
            if (text->isVisible()) {
                EXPECT_FALSE(text->textCursor().hasSelection());
                EXPECT_EQ(text->textCursor().position(), 0);
                checked = true;
            }
        }
        EXPECT_TRUE(checked) << "an editor is open";
        // Closed before the next round, so that isEditing there speaks of the new editor.
        grid->setEditMode(false);
    }
}

TEST_P(RemindPaneTest, TheWindowLooksAsDesignedAndLaysOutOnResize)
{
    addReminders({});
    makePane();
    EXPECT_EQ(pane->windowTitle(), "视图   ");
    EXPECT_TRUE(pane->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(pane->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(sheet()->colWidth(1), 2);
    EXPECT_EQ(sheet()->colWidth(2), 20);
    EXPECT_EQ(sheet()->colWidth(3), 2);
    pane->resize(400, 300);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is
    // checked only after this.
    pane->show();
    EXPECT_EQ(pane->fpSpd_Info->geometry(), QRect(0, 0, 400, 300));
    // Half the width across and 20 above the bottom edge: (200, 280) in a pane of 400 by 300. The
    // grid fills the whole pane, so the button lies over it.
    EXPECT_EQ(pane->QvBut_Edit->pos(), QPoint(200, 300 - 20));
}

// Compares no pixels: it passes when three blocks are there and the picture is saved. The first
// message is long enough for a tall row, the other two stay on one line, with counts 5, 2 and 1.
TEST_P(RemindPaneTest, Screenshot)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture is enough";
    addReminders({{1, "应收账款到期", "有[个数]笔应收账款本周到期，请及时催收并登记回款情况", ""},
                  {2, "库存不足", "库存低于下限的物品：[个数]种", "USE1.MC IN ('a', 'b')"},
                  {3, "待审核单据", "待审核 [个数] 张", "USE1.MC = 'c'"}});
    for (qint32 number : {1, 2, 3})
        grant(number);
    makePane();
    pane->resize(260, 320);
    pane->show();
    runPass();
    ASSERT_EQ(blocks().size(), 3);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving does not create folders, so this one must exist first; mkpath also succeeds when it
    // is already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(pane->grab().save(folder + QStringLiteral("/frm_RemindAction.png")));
}

// Supplies the engine that GetParam returns; without it the TEST_P bodies above would have no
// parameter to run with.
KORVANE_INSTANTIATE_ON_ENGINES(RemindPaneTest);

} // namespace
