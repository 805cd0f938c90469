// Reading a record window's records page by page: when it pages, which page it shows, its labels,
// its caption label and the count that arrives after the first page, on both engines.

#include "RecordWindowTest.h"
#include "RecordWindowClicks.h"

#include "FrmGridTestAccess.h"
#include "common/UIFont_Cls.h"

#include "controls/QvPressBar.h"

#include "platform/ado/StatementObserver.h"

#include <QLabel>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <functional>

namespace {

class PagingTest : public RecordWindowTest
{
protected:
    // A ledger window with `pageSize` rows a page, its first page read and counted.
    Frm_Grid *openPaged(qint32 pageSize)
    {
        Frm_Grid *window = newLedgerWindow();
        FrmGridTestAccess::pageSize(window) = pageSize;
        activate(window);
        window->waitForCount();
        return window;
    }

    // A click on the page's number in the page strip.
    static void turnTo(Frm_Grid *window, int page)
    {
        RecordWindowClicks::showGrid(window);
        ASSERT_LT(page, window->Lab_PageNumber.size());
        ASSERT_TRUE(clickWidget(window->Lab_PageNumber.at(page)));
        window->waitForCount();
    }

    static void reread(Frm_Grid *window)
    {
        window->ShowData();
        window->waitForCount();
    }

    // The SL values of the rows shown, top to bottom.
    static QList<int> shownNumbers(Frm_Grid *window)
    {
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int col = colOf(window, "SL");
        QList<int> numbers;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            numbers << int(sheet->text(col, row).toDouble());
        return numbers;
    }

    // The page labels shown, a bold one followed by "*".
    static QStringList pageLabels(Frm_Grid *window)
    {
        QStringList labels;
        for (int i = 1; i < window->Lab_PageNumber.size(); ++i) {
            QLabel *label = window->Lab_PageNumber.at(i);
            labels << label->text() + (label->font().bold() ? "*" : "");
        }
        return labels;
    }

    static QList<int> range(int from, int to)
    {
        QList<int> numbers;
        for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
            numbers << n;
        return numbers;
    }
};

TEST_P(PagingTest, PagesOnlyWhenTheRecordsExceedOnePage)
{
    const struct
    {
        int rows;
        QString caption;
        QStringList labels;
        QList<int> firstPage;
    } cases[] = {
        {0, "物品[0]", {}, {}},
        {10, "物品[10]", {}, range(1, 10)},        // all of them, unpaged, in the ledger's own order
        {11, "物品[11] 第1页 ", {"1", "2"}, range(11, 2)}, // the newest page first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        exec("DELETE FROM USE1");
        insertRows(c.rows);
        Frm_Grid *window = openPaged(10);
        EXPECT_EQ(window->QvCopt->text(), c.caption);
        EXPECT_EQ(pageLabels(window), c.labels);
        EXPECT_EQ(window->PicPage->isVisibleTo(window), !c.labels.isEmpty());
        EXPECT_EQ(shownNumbers(window), c.firstPage);
        EXPECT_EQ(window->CurrentPage(), c.labels.isEmpty() ? 0 : 1);
    }
}

TEST_P(PagingTest, APageLabelReadsItsPageAndOnlyThePageShownIsMarked)
{
    insertRows(25);
    Frm_Grid *window = openPaged(10);
    turnTo(window, 3);
    EXPECT_EQ(shownNumbers(window), range(5, 1));
    EXPECT_EQ(window->QvCopt->text(), "物品[25] 第3页 ");
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2", "3*"}));
    turnTo(window, 2);
    EXPECT_EQ(shownNumbers(window), range(15, 6));
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2*", "3"}));
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 10);
}

TEST_P(PagingTest, FewerRecordsKeepCaptionLabelsAndRowsInAgreement)
{
    insertRows(25);
    Frm_Grid *window = openPaged(10);
    turnTo(window, 2);
    turnTo(window, 3);

    // Still paging: the page past the new end becomes the last page; label 3 goes, 2 stays bold.
    exec("DELETE FROM USE1 WHERE SL > 15");
    reread(window);
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_EQ(window->QvCopt->text(), "物品[15] 第2页 ");
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2*"}));
    EXPECT_EQ(shownNumbers(window), range(5, 1));

    // One page: no paging, every record in the ledger's own order.
    exec("DELETE FROM USE1 WHERE SL > 6");
    reread(window);
    EXPECT_EQ(window->CurrentPage(), 0);
    EXPECT_EQ(window->QvCopt->text(), "物品[6]");
    EXPECT_FALSE(window->PicPage->isVisibleTo(window));
    EXPECT_EQ(shownNumbers(window), range(1, 6));
}

TEST_P(PagingTest, APageTurnCountsAgainAndContinuesBelowThePageShown)
{
    insertRows(25);
    Frm_Grid *window = openPaged(10);
    insertRows(10, 26);
    turnTo(window, 2); // below 25..16, with ten newer rows above it now
    EXPECT_EQ(shownNumbers(window), range(15, 6));
    if (FrmGridTestAccess::paging(window).pendingCount) {
        EXPECT_EQ(window->QvCopt->text(), "物品[25] 第3页 "); // the total counted before, until the new one
    }
    window->waitForCount();
    EXPECT_EQ(window->QvCopt->text(), "物品[35] 第3页 ");
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2", "3*", "4"}));
    reread(window);
    EXPECT_EQ(window->QvCopt->text(), "物品[35] 第3页 ");
    EXPECT_EQ(shownNumbers(window), range(15, 6));
}

// Another workstation adds and removes rows between the turns: every turn goes on from the page
// shown, so no row comes twice and none is passed over; the count, the labels and the marked
// label follow where the page now stands.
TEST_P(PagingTest, TurnsGoOnFromThePageShownWhileAnotherWorkstationWrites)
{
    insertRows(25);
    Frm_Grid *window = openPaged(10);
    const ado::ConnectionPtr other = otherConnection();
    const struct
    {
        std::function<void()> otherWrites;
        int turnTo;
        QList<int> shown;
        QString caption;
        QStringList labels;
    } steps[] = {
        {[&] { insertRows(10, 26, other); }, 2, range(15, 6), "物品[35] 第3页 ", {"1", "2", "3*", "4"}},
        {nullptr, 4, range(5, 1), "物品[35] 第4页 ", {"1", "2", "3", "4*"}},
        {[&] { other->Execute("DELETE FROM USE1 WHERE SL BETWEEN 26 AND 30 OR SL <= 2"); },
         3, range(15, 6), "物品[28] 第3页 ", {"1", "2", "3*", "4"}},
        {nullptr, 1, range(35, 31), "物品[28] 第1页 ", {"1*", "2", "3", "4"}},
        {nullptr, 2, range(25, 16), "物品[28] 第2页 ", {"1", "2*", "3", "4"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.caption.toStdString());
        if (step.otherWrites)
            step.otherWrites();
        turnTo(window, step.turnTo);
        EXPECT_EQ(shownNumbers(window), step.shown);
        EXPECT_EQ(window->QvCopt->text(), step.caption);
        EXPECT_EQ(pageLabels(window), step.labels);
    }
}

// A click on page 2 shows the page at once: the window's own connection counts no further than the
// page turned to, and the total of the whole ledger follows on the count's own connection, held back
// here until the page has been checked. Another workstation has added rows above page 1 meanwhile.
TEST_P(PagingTest, ATurnShowsItsPageWithoutCountingTheRowsPastIt)
{
    insertRows(200);
    Frm_Grid *window = openPaged(10);
    insertRows(10, 201, otherConnection());

    QThread *const windowThread = QThread::currentThread();
    QMutex mutex;
    QStringList windowCounts;
    int heldBack = 0;
    QSemaphore letCountGo;
    ado::SetStatementObserver([&](const QString &sql) {
        if (!sql.contains("count(", Qt::CaseInsensitive))
            return;
        if (QThread::currentThread() == windowThread) {
            const QMutexLocker lock(&mutex);
            windowCounts << sql;
            return;
        }
        {
            const QMutexLocker lock(&mutex);
            ++heldBack;
        }
        letCountGo.acquire();
    });
    const auto release = qScopeGuard([&] {
        letCountGo.release(1000);
        window->waitForCount();
        ado::SetStatementObserver({});
    });

    RecordWindowClicks::showGrid(window);
    ASSERT_TRUE(clickWidget(window->Lab_PageNumber.at(2)));
    // The page below 200..191 as page 1 showed it, now page 3 under the ten new rows.
    EXPECT_EQ(shownNumbers(window), range(190, 181));
    EXPECT_EQ(window->CurrentPage(), 3);
    QStringList counts;
    {
        const QMutexLocker lock(&mutex);
        counts = windowCounts;
    }
    for (const QString &count : counts) {
        SCOPED_TRACE(count.toStdString());
        EXPECT_LE(scalar(count).toLongLong(), 31); // the 30 rows down to the page's end, and one more
    }

    letCountGo.release(1000);
    window->waitForCount();
    {
        const QMutexLocker lock(&mutex);
        EXPECT_GE(heldBack, 1); // the count did follow the page
    }
    EXPECT_EQ(window->QvCopt->text(), "物品[210] 第3页 ");
    EXPECT_EQ(pageLabels(window),
              QStringList({"1", "2", "3*", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                           "17", "18", "19", "20", "21"}));
    EXPECT_EQ(shownNumbers(window), range(190, 181));
}

TEST_P(PagingTest, TheFirstPageShowsBeforeTheCountArrives)
{
    insertRows(25);
    Frm_Grid *window = newLedgerWindow();
    FrmGridTestAccess::pageSize(window) = 10;
    activate(window);
    EXPECT_EQ(shownNumbers(window), range(25, 16));
    if (FrmGridTestAccess::paging(window).countPending) {
        EXPECT_EQ(window->QvCopt->text(), "物品");
    }
    window->waitForCount();
    EXPECT_EQ(window->QvCopt->text(), "物品[25] 第1页 ");
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2", "3"}));
}

TEST_P(PagingTest, DeepPagesOfTheDefaultSizeAreRead)
{
    insertRows(40000);
    Frm_Grid *window = openLedger();
    ASSERT_EQ(window->PageSize(), 4000);
    turnTo(window, 10);
    EXPECT_EQ(window->QvCopt->text(), "物品[40000] 第10页 ");
    const QList<int> numbers = shownNumbers(window);
    ASSERT_EQ(numbers.size(), 4000);
    EXPECT_EQ(numbers.first(), 4000);
    EXPECT_EQ(numbers.last(), 1);
}

TEST_P(PagingTest, APageReadThatFailsShowsNoRowsAndNoPage)
{
    insertRows(25);
    Frm_Grid *window = openPaged(10);
    turnTo(window, 2);
    // A stored select list naming a column that is gone: the count works, the read does not.
    window->FormConfig()->SaveToRemind = true;
    window->FormConfig()->SQLSelect = "GONE_COLUMN";
    int errorWindows = 0;
    watcher.onErrorWindow = [&](Frm_MsgBox *) { ++errorWindows; }; // the function object's own report
    turnTo(window, 3);
    EXPECT_GE(errorWindows, 1);
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 0);
    EXPECT_EQ(window->QvCopt->text(), "物品");
    EXPECT_EQ(pageLabels(window), QStringList({"1", "2*", "3"}));
    EXPECT_FALSE(window->ShowData());
}

TEST_P(PagingTest, TheFontIsPutOnAgainOnlyAfterTheCards)
{
    insertRows(3);
    Frm_Grid *window = openLedger();
    UIFont_Cls &font = FrmGridTestAccess::uiFont(window);
    font.setFName("Serif");
    font.setfSize(14);
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const auto size = [&] { return sheet->font(1, 1).pointSize(); };

    window->ShowData();
    EXPECT_NE(size(), 14); // a second grid read keeps the grid's font
    window->FormConfig()->GroupS = "MC";
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeGrouped;
    window->ShowData();
    window->FormConfig()->ViewMode = FunForm_cls::ViewModeBrowse;
    window->ShowData();
    EXPECT_EQ(size(), 14);
}

// At many pages the strip takes as many rows as its labels need: every label stands inside the
// strip and the window, none over another or over the grid, and the last page is a click away.
TEST_P(PagingTest, EveryPageLabelStaysInReachAtManyPages)
{
    insertRows(2500);
    Frm_Grid *window = openPaged(10);
    ASSERT_EQ(window->Lab_PageNumber.size(), 251);
    const QRect strip = window->PicPage->geometry();
    const QRect grid(window->fpSpd_Grid->mapTo(window->Pic_right, QPoint(0, 0)), window->fpSpd_Grid->size());
    // At most the grid's frame line under the strip, as under a strip of one row.
    EXPECT_LE(grid.bottom() - strip.top(), 2) << "the strip covers the grid's last rows";
    QRegion taken;
    for (int i = 1; i < window->Lab_PageNumber.size(); ++i) {
        QLabel *label = window->Lab_PageNumber.at(i);
        SCOPED_TRACE(i);
        ASSERT_TRUE(label->isVisibleTo(window));
        EXPECT_TRUE(window->PicPage->rect().contains(label->geometry())) << label->x() << "," << label->y();
        EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window, QPoint(0, 0)), label->size())));
        EXPECT_FALSE(taken.intersects(label->geometry()));
        taken += label->geometry();
    }
    turnTo(window, 250);
    EXPECT_EQ(window->CurrentPage(), 250);
    EXPECT_EQ(shownNumbers(window), range(10, 1));
}

TEST_P(PagingTest, TheProgressBarStandsOverTheGrid)
{
    Frm_Grid *window = newLedgerWindow();
    window->fpSpd_Grid->setGeometry(10, 24, 600, 267); // 360 and 4000 twips
    window->StarPree();
    EXPECT_TRUE(window->QvPBar->isVisibleTo(window));
    EXPECT_EQ(window->QvPBar->Value(), 5);
    EXPECT_EQ(window->QvPBar->Max(), 100);
    EXPECT_EQ(window->QvPBar->y(), 24 + 267 / 2);
    window->OutPree();
    EXPECT_FALSE(window->QvPBar->isVisibleTo(window));
    EXPECT_EQ(window->QvPBar->Value(), 0);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(PagingTest);
