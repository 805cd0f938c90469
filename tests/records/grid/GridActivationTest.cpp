// A record window's load, first and later activations, one-shot timer and resize: the page size,
// the opening's log entry, the related-table buttons and what a second activation leaves alone;
// on both engines.

#include "RecordWindowTest.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "core/Twips.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/grid/FrmGridTestAccess.h"
#include "records/grid/Frm_GridSetup.h"
#include "records/grid/GridPictures.h"
#include "support/db/StatementCounter.h"
#include "support/globals/TestMessageHandler.h"

#include <QGroupBox>
#include <QResizeEvent>
#include <QTimer>

namespace {

// Adds to the record window fixture a captured user log, relations between ledgers, and windows on
// saved queries. The query window belongs to the fixture, which keeps one at a time.
class GridActivationTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // The writer captures this fixture, so it must not outlive it; the one it replaces is kept
        // for TearDown to put back. Each entry is stored as text, a bar and the type, such as
        // "打开【物品】|4".
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            userLog << text + "|" + QString::number(type);
        });
    }

    void TearDown() override
    {
        // The order matters: the writer goes back first, so nothing logged while the window closes
        // reaches userLog, and the window is destroyed while the base fixture's set-up still
        // stands.
        SetCurrLogWriter(m_previousLog);
        m_queryWindow.reset();
        RecordWindowTest::TearDown();
    }

    // Another ledger of that name and caption.
    void addLedger(const QString &name, const QString &caption)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(newKeyAndNameLedger(name, caption)->SaveFieldsToDB());
    }

    void relate(const QString &mainTable, const QString &subTable)
    {
        // The key joins both names, as in USE1_USE2, so each direction of each pair has its own.
        conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                           "VALUES (?1, 'ID_XH', ?2, 'P_ID', ?3)",
                           {mainTable, subTable, mainTable + "_" + subTable});
    }

    // A window on a saved query of USE1 with those filter inputs, set up as the dispatcher does it.
    Frm_Grid *newQueryWindow(const QString &inputField)
    {
        // The query is saved and listed in gReminds before the window opens, because the window is
        // opened by the query's RemindID alone. An empty inputField gives a query without filter
        // inputs.
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = "输入查询";
        query->RSQLTxt = "USE1.MC";
        query->rMainTable = "USE1";
        query->InputField = inputField;
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        // Destroys the window of an earlier call, so a pointer returned before is no longer valid
        // after this.
        m_queryWindow = std::make_unique<Frm_Grid>();
        m_queryWindow->LetsfKey("查询,Sel" + query->RemindID);
        QWidget *window = m_queryWindow.get();
        EXPECT_TRUE(PublicFunction_Bas::OpenRemindGrid(query->RemindID, window, false));
        return m_queryWindow.get();
    }

    // Converted to an image because QImage can be compared by content and QPixmap cannot.
    static QImage picture(int number) { return GridPictures::imageList().value(number).pixmap(20, 20).toImage(); }

    QStringList userLog;

private:
    CurrLogWriter m_previousLog;
    std::unique_ptr<Frm_Grid> m_queryWindow;
};

TEST_P(GridActivationTest, ThePageSizeIsTheUsersSettingOr4000)
{
    const struct
    {
        const char *name;
        bool signedIn;
        QString dataCount; // empty: no setting row
        qint32 pageSize;
    } cases[] = {
        {"a setting of 500", true, "500", 500},
        {"a setting of 0", true, "0", 4000},
        {"no setting", true, "", 4000},
        {"nobody signed in", false, "500", 4000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a setting row, so the row of the case before cannot decide the
        // page size.
        exec("DELETE FROM TSysUserSetting");
        if (!c.dataCount.isEmpty())
            exec("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin) VALUES "
                 "('tester', 'USE1', " + c.dataCount + ", 0)");
        // Set before the window is made. In the last case the row with 500 exists, yet without a
        // user the size stays 4000.
        gCurrUser = c.signedIn ? &user : nullptr;
        EXPECT_EQ(newLedgerWindow()->PageSize(), c.pageSize);
    }
    // The checks above do not end the test on failure, so this is always reached and later steps
    // find the user signed in again.
    gCurrUser = &user;
}

TEST_P(GridActivationTest, TheLoadPreparesTheWindowAndLogsTheOpening)
{
    Frm_Grid *window = newLedgerWindow();
    // Comparing the whole list also proves that the load logs nothing else.
    EXPECT_EQ(userLog, QStringList{"打开【物品】|4"});
    EXPECT_TRUE(window->QvPBar->isHidden());
    EXPECT_TRUE(window->PicPage->isHidden());
    EXPECT_EQ(window->pic_Slider->width(), 8);
    const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    EXPECT_TRUE(sheet->settings().protect);
    EXPECT_TRUE(sheet->isLocked(1, 1));
    EXPECT_TRUE(window->fpSpd_Grid->dataFillEvent());
    EXPECT_EQ(window->FormConfig()->ViewForm, window);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 300);

    // Setting up again does not load again.
    window->IniConfigByTable("USE1", false);
    EXPECT_EQ(userLog.size(), 1);
}

TEST_P(GridActivationTest, ASecondActivationOnlyPlacesTheViewButtons)
{
    insertRows(3);
    Frm_Grid *window = openLedger();
    ASSERT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 3);
    EXPECT_FALSE(window->Picture1->isHidden());
    // The table now holds more rows than the sheet, so a reload would show as a maxRows other than
    // 3.
    insertRows(2, 4);
    window->Picture1->hide();
    // Hidden and moved away, so that the checks below pass only if the activation shows and places
    // the buttons again.
    window->Picture1->move(0, tw(2000));

    // Created after the inserts, so that only statements of the activation can appear in its list.
    StatementCounter statements;
    RecordWindowTest::activate(window);
    EXPECT_EQ(statements.statements, QStringList());
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 3);
    EXPECT_FALSE(window->Picture1->isHidden());
    EXPECT_EQ(window->Picture1->pos(), QPoint(window->QvCopt->x() + window->QvCopt->width() + tw(200), 0));
}

TEST_P(GridActivationTest, RelationsGiveOneButtonEachInTheirOrder)
{
    addLedger("USE2", "明细");
    addLedger("USE3", "仓库");
    addLedger("USE4", "批次");
    reloadCatalogues();

    // Without relations no button shows.
    Frm_Grid *alone = openLedger();
    // One button exists even without relations, and it is hidden rather than absent.
    EXPECT_EQ(alone->QvButRale.size(), 1);
    EXPECT_TRUE(alone->QvButRale.first()->isHidden());

    relate("USE1", "USE2");
    // Here USE1 is the sub table, so its button leads to USE3 and carries the parent picture,
    // between two child tables.
    relate("USE3", "USE1");
    relate("USE1", "USE4");
    Frm_Grid *window = openLedger();
    const struct
    {
        const char *objectName;
        const char *table;
        const char *caption;
        int picture;
    } expected[] = {
        {"QvButRale", "USE2", "明细", GridPictures::ChildTable},
        {"QvButRale_1", "USE3", "仓库", GridPictures::ParentTable},
        {"QvButRale_2", "USE4", "批次", GridPictures::ChildTable},
    };
    // Stops the test on a wrong count, since at(i) below needs three buttons.
    ASSERT_EQ(window->QvButRale.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QvButton *button = window->QvButRale.at(i);
        EXPECT_EQ(button->objectName(), expected[i].objectName);
        EXPECT_EQ(button->property("Tag").toString(), expected[i].table);
        EXPECT_EQ(button->toolTip(), expected[i].caption);
        EXPECT_EQ(button->PictureNormal().toImage(), picture(expected[i].picture));
        EXPECT_FALSE(button->isHidden());
    }
    // The table above names the pictures by constant and would follow a changed number; these two
    // checks pin the numbers themselves.
    EXPECT_EQ(GridPictures::ParentTable, 11);
    EXPECT_EQ(GridPictures::ChildTable, 14);

    // A later activation makes no further buttons.
    relate("USE1", "USE3");
    RecordWindowTest::activate(window);
    EXPECT_EQ(window->QvButRale.size(), 3);
}

TEST_P(GridActivationTest, TheTimersWorkHappensOnce)
{
    Frm_Grid *window = newLedgerWindow();
    // Repeated activations before the tick must leave the timer running; after the tick, a further
    // one must not start it again.
    for (int i = 0; i < 3; ++i)
        RecordWindowTest::activate(window);
    ASSERT_TRUE(window->Timer1->isActive());
    FrmGridTestAccess::timerTick(window);
    EXPECT_FALSE(window->Timer1->isActive());
    RecordWindowTest::activate(window);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_TRUE(window->Fr1->isHidden()); // a ledger window has no filter panel
}

TEST_P(GridActivationTest, TheFilterFrameShowsForAQueryWithInputs)
{
    TestMessageHandler messages;
    for (const QString &inputs : {QString(), QStringLiteral("USE1.MC")}) {
        SCOPED_TRACE(inputs.toStdString());
        Frm_Grid *window = newQueryWindow(inputs);
        FrmGridTestAccess::timerTick(window);
        // Without inputs the frame must be hidden, with USE1.MC it must show.
        EXPECT_EQ(window->Fr1->isHidden(), inputs.isEmpty());
    }

    // A query gone from the list by the tick: logged, and the window stays.
    Frm_Grid *window = newQueryWindow(QString());
    // Removed after the window opened but before its tick, so the handler looks for a query that
    // is no longer listed.
    gReminds->Remove(window->FormConfig()->KeyStr);
    FrmGridTestAccess::timerTick(window);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = ' in [Frm_Grid:Timer1_Timer]'").toInt(), 1);
}

TEST_P(GridActivationTest, TheGridPanelTakesTheWidthRightOfTheSlider)
{
    Frm_Grid *window = newLedgerWindow();
    // The last width is the edge case: 10 pixels less a slider of 8 leaves 2, and the slider's
    // position and the gap still come off, so the panel's width must stop at 0 instead of going
    // negative.
    for (const int width : {tw(12000), tw(6000), 10}) {
        SCOPED_TRACE(width);
        const QSize before = window->size();
        window->resize(width, tw(5000));
        QResizeEvent resized(window->size(), before); // a hidden window gets its resize when shown
        QCoreApplication::sendEvent(window, &resized);
        const int expected = width - window->pic_Slider->x() - window->pic_Slider->width() - tw(120);
        EXPECT_EQ(window->Pic_right->width(), std::max(0, expected));
    }
}

} // namespace

// GoogleTest runs TEST_P bodies only through an instantiation, so without this line none of the
// tests above would run.
KORVANE_INSTANTIATE_ON_ENGINES(GridActivationTest);
