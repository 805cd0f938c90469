// The delete-and-clear dialog: the ledger list, the hints, OK deleting a ledger with everything
// built on it in one transaction, or clearing its records, on both engines.

#include "ledger/windows/Frm_Dialog.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/StartPages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QTest>

namespace {

using State = QvFormControl::State;

// The title expected on each hint; the doubled backslash is a single one on the screen.
const QString kHintTitle = QStringLiteral("删除\\清除台帐");

// Gives each test two ledgers with view rows and relations, then opens the dialog on them. What
// the dialog logs and which start pages it refreshes is caught in lists instead of reaching the
// program's own handlers.
class DeleteDialogTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLedgerDefinitionTables();
        // An empty catalogue, so the dialog lists just the ledgers added below in this order:
        // index 0 is USE1 and index 1 is USE2.
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        addLedger("USE1", "客户");
        addLedger("USE2", "订单");
        // Three of the four rows belong to USE1, one of them written in lower case, so deleting
        // that ledger has to match in any case to leave a single row.
        exec("INSERT INTO TSysDBSelect (SName, SMainTable, SType) VALUES ('客户', 'USE1', '9'), "
             "('客户查询', 'use1', '11'), ('客户统计', 'USE1', '8'), ('订单', 'USE2', '9')");
        // USE1 is the parent in one relation and the child in another; the third does not touch it
        // and must outlive it.
        exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) VALUES "
             "('USE1', 'MC', 'USE2', 'MC', 'a'), ('USE2', 'MC', 'USE1', 'MC', 'b'), ('USE2', 'MC', 'USE3', 'MC', 'c')");
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
        // The writer returned here is put back in TearDown. Each entry is kept as type and text,
        // such as 2:text.
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
        previousRefresher = SetStartPageRefresher([this](const QString &menu) { refreshed << menu; });
        // Comes last, because showing the window fills its list from the catalogue and the
        // handlers have to be in place by then.
        window = std::make_unique<Frm_Dialog>();
        window->show();
    }

    void TearDown() override
    {
        // The window goes before the handlers it may call. Both hooks hold a pointer to this
        // fixture, so they must be replaced before it is destroyed.
        window.reset();
        SetStartPageRefresher(previousRefresher);
        SetCurrLogWriter(previousLog);
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A created ledger with an autonumber key and a text column, in the user catalogue.
    void addLedger(const QString &name, const QString &caption)
    {
        const auto table = newKeyAndNameLedger(name, caption);
        // A failed assertion leaves this helper only, not the test that called it.
        ASSERT_TRUE(table->SaveFieldsToDB());
        gDBBase->UserTable->AddItem(table);
        // Two records, numbered 1 and 2 by the key; later tests count on both.
        exec(QString("INSERT INTO %1 (MC) VALUES ('a'), ('b')").arg(name));
    }

    bool tableExists(const QString &name)
    {
        // The restrictions are catalogue, schema and table name; the empty ones leave the first
        // two open.
        return conn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), name})->RecordCount() > 0;
    }
    int count(const QString &sql) { return scalar(sql).toInt(); }

    // Chooses the ledger, ticks the boxes and presses OK; `answer` answers the question, if any.
    void ok(int index, bool deleteBox, bool clearBox, int answer = 0)
    {
        // The order matters: choosing and ticking may log and show hints themselves, so the lists
        // are emptied after that and just before OK, and hold what OK alone caused.
        chooseComboIndex(window->Cob_Tables, index);
        tick(window->QvChe_DelTble, deleteBox);
        tick(window->QvChe_ClearTable, clearBox);
        log.clear();
        refreshed.clear();
        MessageBoxService::clear();
        // With 0 no answer is waiting, which suits the cases where no question may appear.
        if (answer)
            MessageBoxService::queueAnswer(answer);
        messages->tips.clear(); // the hints of the controls clicked on the way
        clickWidget(window->QvBut_Ok);
    }

    // Clicks the box when it does not show the state wanted.
    static void tick(QvCheck *box, bool checked)
    {
        // A click toggles the box, so one that already shows the wanted state must be left alone.
        // This matters when a test calls ok twice on the same window.
        if ((box->Value() == State::Checked) != checked)
            clickWidget(box);
        EXPECT_EQ(box->Value(), checked ? State::Checked : State::Unchecked);
    }

    std::unique_ptr<Frm_Dialog> window;
    std::unique_ptr<TestMessageHandler> messages;
    CurrLogWriter previousLog;
    StartPageRefresher previousRefresher;
    QStringList log;
    QStringList refreshed;
};

// The list shows the caption and carries the table name as item data. Nothing is chosen at first,
// so OK has no ledger to work on until the user picks one.
TEST_P(DeleteDialogTest, ListsTheLedgersWithTheirTexts)
{
    EXPECT_EQ(window->windowTitle(), "彻底删除台帐及台帐数据");
    EXPECT_EQ(window->Fr1->title(), "1.选择台帐");
    EXPECT_EQ(window->Fr2->title(), "2.选择操作");
    EXPECT_EQ(window->Lab_Info1->text(), "台帐名称:");
    EXPECT_EQ(window->QvBut_Ok->Caption(), "确定");
    EXPECT_EQ(window->QvBut_Colse->Caption(), "关闭");
    EXPECT_EQ(window->size(), QSize(290, 135));
    QComboBox *list = window->Cob_Tables;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "订单");
    EXPECT_EQ(list->itemData(1).toString(), "USE2");
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicLedger);
    EXPECT_EQ(list->currentIndex(), -1);
    window->hide(); // shown again, the list is not filled twice
    window->show();
    EXPECT_EQ(list->count(), 2);

    chooseComboIndex(list, 0);
    // The picture goes next to the test program; mkpath also succeeds when the folder exists
    // already.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_Dialog.png")));
}

// The window is hidden and shown again rather than made anew. The second showing must drop the
// deleted USE1 and take in USE4, which was added while it was hidden.
TEST_P(DeleteDialogTest, TheNextOpeningListsTheCatalogueAsItNowIs)
{
    ok(0, true, false, MessageBoxService::IdYes);
    window->hide();
    addLedger("USE4", "供应商");
    window->show();
    QStringList listed;
    for (int i = 0; i < window->Cob_Tables->count(); ++i)
        listed << window->Cob_Tables->itemData(i).toString();
    EXPECT_EQ(listed, (QStringList{"USE2", "USE4"}));
    // Position 0 showed the deleted picture before; it now belongs to USE2 and must not inherit
    // it.
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicLedger);
    EXPECT_EQ(window->Cob_Tables->currentIndex(), -1);
}

// Walks the focus through the controls and compares the whole sequence of hints, so one too many
// fails the test as surely as a missing one.
TEST_P(DeleteDialogTest, HintsNameTheLedgerShown)
{
    // The hints come with the focus: the list has it as the window opens.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    clickWidget(window->QvBut_Ok); // no ledger chosen
    clickWidget(window->Cob_Tables); // the list takes the focus and opens
    pressKey(window->Cob_Tables->view(), Qt::Key_Escape); // closed again, the list shows no hint twice
    pressKey(window->Cob_Tables, Qt::Key_Tab); // no ledger chosen yet: an empty name
    chooseComboIndex(window->Cob_Tables, 1);
    pressKey(window->Cob_Tables, Qt::Key_Tab);
    pressKey(window->QvChe_DelTble, Qt::Key_Tab);
    EXPECT_EQ(window->QvChe_DelTble->Value(), State::Unchecked); // the focus alone ticks nothing
    EXPECT_EQ(window->QvChe_ClearTable->Value(), State::Unchecked);

    const QString listHint = QStringLiteral("不可以返回.建议使用数据库备份后再执行.\r\n选择需要清除的台帐;");
    // In order: the list as the window opens, OK, the list again, the delete box with no ledger
    // chosen, the list when a ledger is picked, the delete box with its name, and the clear box.
    const QStringList expected{listHint,
                               "注意此操作[确定]后;不可以返回.建议使用数据库备份后再执行.请选择需要修改的台帐.",
                               listHint,
                               "删除台帐[].以后不再使用该台帐",
                               listHint,
                               "删除台帐[订单].以后不再使用该台帐",
                               "清除台帐[订单]中的所有纪录。"};
    QStringList shown;
    for (const auto &tip : messages->tips) {
        shown << tip.text;
        EXPECT_EQ(tip.title, kHintTitle);
        EXPECT_EQ(tip.kind, 2);
    }
    EXPECT_EQ(shown, expected);
}

// After a yes everything that names the ledger goes: the table, its entry in the catalogue in
// memory and in the database, its view rows and its relations on either side.
TEST_P(DeleteDialogTest, ConfirmedDeleteTakesTheLedgerAndAllBuiltOnIt)
{
    ok(0, true, true, MessageBoxService::IdYes); // both boxes: the delete alone
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).style, 68);
    EXPECT_FALSE(tableExists("USE1"));
    EXPECT_FALSE(gDBBase->UserTable->HasTable("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysDBSelect WHERE SMainTable = 'USE1'"), 0);
    // Of the four view rows only the one of USE2 is left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysDBSelect"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTableRelation"), 1); // USE2 -> USE3 stays
    EXPECT_EQ(log, QStringList({"2:删除台帐【客户】", "2:删除与台帐【客户】相关的功能."}));
    EXPECT_EQ(refreshed, QStringList{"1"});
    // The deleted ledger keeps its place in the list with another picture until the next opening,
    // so the positions of the others do not shift.
    EXPECT_EQ(window->Cob_Tables->count(), 2);
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicDeleted);

    // Again on the deleted item: nothing is asked, nothing happens.
    ok(0, true, false);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicDeleted);
}

// Two ways to change nothing: answering no, where the question is asked once, and pressing OK with
// neither box ticked, where it is not asked at all.
TEST_P(DeleteDialogTest, DeniedDeleteAndNoBoxDoNothing)
{
    ok(0, true, false, MessageBoxService::IdNo);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    ok(0, false, false);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(tableExists("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USE1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysDBSelect"), 4);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicLedger);
}

// A failure after the table was dropped takes the drop back: table, catalogue rows, the list of
// ledgers in memory and the view rows all stay.
TEST_P(DeleteDialogTest, AFailedRelationDeleteLeavesEverything)
{
    // Without this table the delete of the relations fails, which happens late enough that the
    // ledger's own table has already been dropped.
    exec("DROP TABLE TSysTableRelation");
    ok(0, true, false, MessageBoxService::IdYes);
    EXPECT_TRUE(tableExists("USE1"));
    EXPECT_TRUE(gDBBase->UserTable->HasTable("USE1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysTables WHERE Tablename = 'USE1'"), 1);
    // All three view rows of USE1 are still there, the lower-case one included, as the column
    // compares without regard to case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSysDBSelect WHERE SMainTable = 'USE1'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USE1"), 2);
    EXPECT_TRUE(refreshed.isEmpty());
    EXPECT_EQ(window->itemPicture(0), Frm_Dialog::PicLedger);
    EXPECT_FALSE(errorLogRows().isEmpty());
}

// Clearing removes the records but keeps the table and its catalogue entry. Unlike a delete it
// asks no question.
TEST_P(DeleteDialogTest, ClearEmptiesTheLedgerWithoutAsking)
{
    ok(1, false, true);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM USE2"), 0);
    EXPECT_TRUE(gDBBase->UserTable->HasTable("USE2"));
    EXPECT_EQ(log, QStringList{"2:清除台帐【订单】中的所有内容。"});
    EXPECT_EQ(window->itemPicture(1), Frm_Dialog::PicCleared);
    // The two records removed had the numbers 1 and 2. The next one getting 1 instead of 3 shows
    // that clearing also starts the autonumber again.
    exec("INSERT INTO USE2 (MC) VALUES ('c')");
    EXPECT_EQ(count("SELECT ID_XH FROM USE2"), 1);
}

// The table is dropped behind the dialog's back, so the catalogue still lists the ledger but
// clearing it fails. Neither the picture nor the log may then claim that it was cleared.
TEST_P(DeleteDialogTest, ARefusedClearShowsNoClearedPicture)
{
    exec("DROP TABLE USE2");
    ok(1, false, true);
    EXPECT_EQ(window->itemPicture(1), Frm_Dialog::PicLedger);
    EXPECT_TRUE(log.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(DeleteDialogTest);

} // namespace
