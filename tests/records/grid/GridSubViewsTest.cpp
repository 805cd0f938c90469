// The record window's sub-views: their tabs and how each list is configured, which list a click
// reloads, the stored column choice (read, written, refused) and the two commands on the shown
// sub-view; on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RelatedLedgersTest.h"

#include "core/CallByName.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/CommandBar.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// A sub-view list: records the calls made on it by name.
class SubViewListStandIn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // The window creates its lists through the registry, so the tests have no other handle on
    // them. Entries are in order of creation, which matches the tab order. The list does not own
    // them: a pointer is good only while the parent widget lives.
    static inline QList<SubViewListStandIn *> made;
    QStringList calls;

    // Invokable, since the window reaches the list by method name; name and parameters therefore
    // have to stay as the caller expects them, and the compiler will not notice a mismatch.
    Q_INVOKABLE void SetConfig(const QString &table, const QString &field, const QString &key, const QVariant &relation,
                               bool readOnly, const QVariant &config)
    {
        // A variant of another type gives a null pointer, which is recorded as an empty relation
        // name and then fails the comparison instead of crashing.
        const auto rale = relation.value<std::shared_ptr<DB_TbaleKey>>();
        EXPECT_TRUE(config.value<std::shared_ptr<FunForm_cls>>()) << "the window's function object";
        // The multi-argument arg() replaces the markers in one pass, so a "%1" inside a value is
        // left alone. A typical entry is "SetConfig(USE3,ID_XH,2,USE3_USE1_SL,0)", the last digit
        // being the read-only flag.
        calls << QStringLiteral("SetConfig(%1,%2,%3,%4,%5)")
                     .arg(table, field, key, rale ? rale->Name : QString(), readOnly ? "1" : "0");
    }
    Q_INVOKABLE bool ReSetConfigKeyValue(const QString &key)
    {
        // Recorded in the same list as the reload, so tests can check that the new key is set
        // before the data is read again.
        calls << "ReSetConfigKeyValue(" + key + ")";
        return true;
    }
    Q_INVOKABLE bool RefalseDB1(const QString &sql)
    {
        calls << "RefalseDB1(" + sql + ")";
        return true;
    }
};

// The column chooser of a sub-view: records what it was given and, like the real one on OK, hands
// its select list back to its owner by name.
class ChooserStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Static, because the registry creates the dialog: selectList is set before it exists, and
    // given and saved are read after it has closed.
    static inline QStringList given;
    static inline QString selectList;
    static inline QVariant saved;

    Q_INVOKABLE void SetViewField1(const QString &table, const QString &sql)
    {
        given = QStringList{table, sql};
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // The owner is found through the FatherForm property, which must be set before the dialog
        // is shown. The table name goes back as it was received, and value(0) gives an empty
        // string if none was.
        saved = CallByName(property("FatherForm").value<QObject *>(), "SaveSUBView", {selectList, given.value(0)});
        // Closing waits for the next turn of the event loop. A reject inside the show event would
        // come before a modal dialog's own loop has started and could not end it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class GridSubViewsTest : public RelatedLedgersTest
{
protected:
    void SetUp() override
    {
        RelatedLedgersTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The list is static and still holds pointers from the previous test, whose windows are
        // gone.
        SubViewListStandIn::made.clear();
        WindowRegistry::Register("Frm_EditGridList", [](QWidget *parent) {
            auto *list = new SubViewListStandIn(parent);
            SubViewListStandIn::made << list;
            return list;
        });
    }

    static QStringList tabTexts(const Frm_Grid *window)
    {
        QStringList texts;
        // The tab's data holds the table name, so an entry reads "明细(子)|USE2".
        for (int i = 0; i < window->TabControl->count(); ++i)
            texts << window->TabControl->tabText(i) + "|" + window->TabControl->tabBar()->tabData(i).toString();
        return texts;
    }

    // Answers a reference so that tests can clear the record between steps. The index must exist,
    // which is why tests check the number of lists first.
    static QStringList &callsOf(int list) { return SubViewListStandIn::made.at(list)->calls; }

    QString optionKey(Frm_Grid *window, const QString &table)
    {
        // The parts are joined without a separator: key 12, main table USE1 and sub-view USE2 give
        // "12USE1USE2SubViewOption". The same sub-view table under another ledger or query thus
        // has its own choice.
        return window->FormConfig()->KeyStr + window->FormConfig()->MainTable() + table + "SubViewOption";
    }

    void storeOption(Frm_Grid *window, const QString &table, const QString &value)
    {
        conn->ExecuteBound("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES (?1, ?2)",
                           {optionKey(window, table), value});
    }

    QVariant storedOption(Frm_Grid *window, const QString &table)
    {
        // The key contains the table name, so a quote as in O'Brien has to be doubled inside the
        // literal.
        ado::RecordsetPtr rs = open("SELECT SetValueS FROM TSysSetting WHERE SETKEy = '"
                                        + optionKey(window, table).replace("'", "''") + "'",
                                    ado::adLockReadOnly);
        // An invalid variant means that there is no row, which differs from a row with an empty
        // value.
        if (rs->Eof())
            return QVariant();
        // Read before moving on, because the field follows the current row.
        const QVariant value = rs->Field(0).Value();
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof()) << "one row per key";
        return value;
    }

    // Clicks a tab of the strip with the mouse button.
    static void clickTab(Frm_Grid *window, int index, Qt::MouseButton button)
    {
        QTabBar *bar = window->TabControl->tabBar();
        const QPointF at = bar->tabRect(index).center();
        // Qt's buttons argument is the state after the event: the button is still held on the
        // press and no longer on the release. sendEvent delivers at once, so the effects can be
        // checked right after the call.
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &release);
    }
};

TEST_P(GridSubViewsTest, ALedgerWithoutRelationsShowsAnEmptyStrip)
{
    insertRows(1);
    Frm_Grid *window = openLedger();
    // Command 134 toggles the strip, and its first use also builds the tabs. Without relations the
    // strip still appears, with no tabs and no lists made.
    RecordWindowClicks::runCommand(window, 134);
    EXPECT_FALSE(window->TabControl->isHidden());
    EXPECT_EQ(window->TabControl->count(), 0);
    EXPECT_TRUE(SubViewListStandIn::made.isEmpty());
    EXPECT_EQ(FrmGridTestAccess::shownSubTable(window), QString());
}

TEST_P(GridSubViewsTest, EachRelationGetsATabConfiguredForTheCurrentRecordOnce)
{
    insertRows(3);
    relateBothWays();
    relate("USE1", "ID_XH", "USE9", "P_ID"); // a ledger the catalogue does not hold
    Frm_Grid *window = openLedger();
    window->show(); // the strip's command asks whether it is on the screen
    // Selected before the strip is built, so the lists are configured for record 2 from the start.
    clickRow(window, 2);

    RecordWindowClicks::runCommand(window, 134);
    EXPECT_EQ(tabTexts(window), (QStringList{"仓库(父)|USE3", "明细(子)|USE2"}));
    EXPECT_EQ(window->TabControl->currentIndex(), 0);
    ASSERT_EQ(SubViewListStandIn::made.size(), 2);
    EXPECT_EQ(window->TabControl->widget(0), SubViewListStandIn::made.at(0));
    // The key depends on the direction of the relation: the parent USE3 is looked up with the
    // record's SL, here 2, and the child USE2 with the record's own ID_XH. USE9 gets neither tab
    // nor list.
    EXPECT_EQ(callsOf(0), QStringList{"SetConfig(USE3,ID_XH,2,USE3_USE1_SL,0)"});
    EXPECT_EQ(callsOf(1), QStringList{"SetConfig(USE2,P_ID," + keyOf("名称2") + ",USE1_USE2_P_ID,0)"});
    EXPECT_EQ(FrmGridTestAccess::shownSubTable(window), "USE3");

    // Hiding and showing the strip neither rebuilds nor reloads.
    RecordWindowClicks::runCommand(window, 134);
    EXPECT_TRUE(window->TabControl->isHidden());
    RecordWindowClicks::runCommand(window, 134);
    EXPECT_EQ(window->TabControl->count(), 2);
    EXPECT_EQ(SubViewListStandIn::made.size(), 2);
    EXPECT_EQ(callsOf(0).size(), 1);
    EXPECT_EQ(callsOf(1).size(), 1);
}

TEST_P(GridSubViewsTest, WithoutALinkingValueAListIsConfiguredWithAnEmptyKey)
{
    relateBothWays();
    // Each relation fails on its own. Without the SL column the USE3 list gets an empty key while
    // the USE2 list keeps its one; without a record both are empty. The lists are made and
    // configured in every case.
    const struct
    {
        const char *name;
        int rows;
        const char *removedColumn;
        bool keyOfUse2;
    } cases[] = {
        {"linking columns in the window", 1, "", true},
        {"SL not among the window's columns", 1, "SL", true},
        {"no record", 0, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM USE1");
        insertRows(c.rows);
        // Every case opens another window, and the indexes 0 and 1 must mean that window's lists.
        SubViewListStandIn::made.clear();
        Frm_Grid *window = openLedger();
        // An empty name means that no column is removed. The removal has to come before the
        // sub-views are built, since the keys are worked out then.
        if (*c.removedColumn)
            window->FormConfig()->SelTable->Fields_().Remove(c.removedColumn);
        FrmGridTestAccess::buildSubViews(window);
        ASSERT_EQ(SubViewListStandIn::made.size(), 2);
        const QString sl = c.rows > 0 && !*c.removedColumn ? "1" : "";
        const QString id = c.keyOfUse2 ? keyOf("名称1") : "";
        EXPECT_EQ(callsOf(0), QStringList{"SetConfig(USE3,ID_XH," + sl + ",USE3_USE1_SL,0)"});
        EXPECT_EQ(callsOf(1), QStringList{"SetConfig(USE2,P_ID," + id + ",USE1_USE2_P_ID,0)"});
    }
}

TEST_P(GridSubViewsTest, OnlyTheListOnTheSelectedTabIsReloaded)
{
    insertRows(3);
    relateBothWays();
    Frm_Grid *window = openLedger();
    window->show();
    RecordWindowClicks::runCommand(window, 134);
    ASSERT_EQ(SubViewListStandIn::made.size(), 2);
    // Drops the SetConfig entries from building, so that only what the row clicks cause is
    // compared.
    callsOf(0).clear();
    callsOf(1).clear();

    clickRow(window, 2);
    EXPECT_EQ(callsOf(0), (QStringList{"ReSetConfigKeyValue(2)", "RefalseDB1(Select * from USE3)"}));
    EXPECT_TRUE(callsOf(1).isEmpty());

    // The record of list 1 is not cleared after this change, yet exactly two calls are expected
    // once row 3 is clicked. Switching the tab from code must therefore not reload anything by
    // itself.
    window->TabControl->setCurrentIndex(1);
    callsOf(0).clear();
    clickRow(window, 3);
    EXPECT_TRUE(callsOf(0).isEmpty());
    EXPECT_EQ(callsOf(1), (QStringList{"ReSetConfigKeyValue(" + keyOf("名称3") + ")", "RefalseDB1(Select * from USE2)"}));

    // A hidden strip is left alone.
    RecordWindowClicks::runCommand(window, 134);
    callsOf(1).clear();
    clickRow(window, 1);
    EXPECT_TRUE(callsOf(0).isEmpty());
    EXPECT_TRUE(callsOf(1).isEmpty());
}

TEST_P(GridSubViewsTest, ARefreshWithoutTheLinkingFieldInTheDataStopsQuietly)
{
    insertRows(2);
    relateBothWays();
    Frm_Grid *window = openLedger();
    RecordWindowClicks::runCommand(window, 134);
    callsOf(0).clear();
    // The relation now names a column the data set does not have.
    window->FormConfig()->FindRale("USE3")->Fkfield = "NOSUCH";
    FrmGridTestAccess::refreshShownSubView(window);
    EXPECT_TRUE(callsOf(0).isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridSubViewsTest, TabClicks)
{
    insertRows(3);
    relateBothWays();
    Frm_Grid *window = openLedger();
    // Wide enough to leave free strip beside the two tabs for the last click of this test, which
    // an assertion there checks.
    window->resize(1000, 700);
    window->show();
    RecordWindowClicks::runCommand(window, 134);
    callsOf(0).clear();

    // The right button opens the tabs' popup and reloads nothing.
    clickTab(window, 0, Qt::RightButton);
    xtp::CommandBar *popup = FrmGridTestAccess::tabPopup(window);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->widget()->isVisible());
    QStringList items;
    for (const QAction *action : popup->widget()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"设置显示条目", "删除显示条目"}));
    popup->widget()->hide();
    EXPECT_TRUE(callsOf(0).isEmpty());
    EXPECT_EQ(window->TabControl->currentIndex(), 0);

    // Another button selects the tab and reloads its list for the current record.
    clickRow(window, 3);
    callsOf(0).clear();
    clickTab(window, 1, Qt::LeftButton);
    EXPECT_EQ(window->TabControl->currentIndex(), 1);
    EXPECT_TRUE(callsOf(0).isEmpty());
    // This list's record was never cleared, so its first entry is still the SetConfig from
    // building; mid(1) skips it.
    EXPECT_EQ(callsOf(1).mid(1),
              (QStringList{"ReSetConfigKeyValue(" + keyOf("名称3") + ")", "RefalseDB1(Select * from USE2)"}));

    // A click inside the list is the list's own; one on the strip beside the tabs reloads it.
    const auto release = [](QWidget *target, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    callsOf(1).clear();
    // A plain QWidget ignores mouse events, and Qt offers an ignored one to the parent widgets.
    // The release can therefore reach the tab widget although the click was inside the list, and
    // must not count there.
    release(SubViewListStandIn::made.at(1), QPoint(5, 5));
    EXPECT_TRUE(callsOf(1).isEmpty());
    const QRect tabs = window->TabControl->tabBar()->geometry();
    ASSERT_LT(tabs.right() + 5, window->TabControl->width());
    // Five pixels from the right edge at the height of the tabs, a spot on the strip that belongs
    // to no tab. The two calls expected are the new key and the reload.
    release(window->TabControl, QPoint(window->TabControl->width() - 5, tabs.center().y()));
    EXPECT_EQ(callsOf(1).size(), 2);
}

TEST_P(GridSubViewsTest, TheStoredChoiceGivesTheSelect)
{
    Frm_Grid *window = openLedger();
    // Without a row the default select is used, but a row that lacks the SQL entry gives an empty
    // select and not the default. The entry's name is matched regardless of case, and the part
    // after the semicolon that has no "=" does not spoil what was read before it.
    const struct
    {
        const char *stored; // null: no row
        const char *select;
    } cases[] = {
        {nullptr, "Select * from USE2"},
        {"SQL=SELECT USE2.[MC] From USE2", "SELECT USE2.[MC] From USE2"},
        {"Width=5", ""},                            // a choice without "SQL"
        {"sql=SELECT USE2.[MC] From USE2;Bad", "SELECT USE2.[MC] From USE2"}, // read as far as it parses
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        exec("DELETE FROM TSysSetting");
        if (c.stored)
            storeOption(window, "USE2", c.stored);
        EXPECT_EQ(FrmGridTestAccess::subViewSQL(window, "USE2"), c.select);
    }
}

TEST_P(GridSubViewsTest, SavingAChoiceAnswersWhetherItWasWritten)
{
    Frm_Grid *window = openLedger();
    // The second round saves under the same key and must replace the first row: storedOption fails
    // on a second one. The column list is wrapped on saving, so "USE2.[MC]" is stored as
    // "SQL=SELECT USE2.[MC] From USE2".
    for (const char *select : {"USE2.[MC],USE2.[ID_XH]", "USE2.[MC]"}) {
        SCOPED_TRACE(select);
        EXPECT_EQ(CallByName(window, "SaveSUBView", {QString(select), QString("USE2")}), QVariant(true));
        EXPECT_EQ(storedOption(window, "USE2"), QString("SQL=SELECT ") + select + " From USE2");
        EXPECT_EQ(FrmGridTestAccess::subViewSQL(window, "USE2"), QString("SELECT ") + select + " From USE2");
    }

    // Makes the write fail, which has to come back as false through the call by name. This stands
    // last because nothing can be stored afterwards.
    exec("DROP TABLE TSysSetting");
    EXPECT_EQ(CallByName(window, "SaveSUBView", {QString("USE2.[MC]"), QString("USE2")}), QVariant(false));
}

TEST_P(GridSubViewsTest, TheCommandsOnTheShownSubViewTouchItsOwnChoiceOnly)
{
    // A ledger whose name holds a quote, known to the catalogue only.
    gDBBase->UserTable->AddItem(newKeyAndNameLedger("O'Brien", "奥氏"));
    insertRows(1);
    relate("USE1", "ID_XH", "O'Brien", "P_ID");
    relate("USE1", "ID_XH", "USE2", "P_ID");
    Frm_Grid *window = openLedger();
    // Both sub-views get a choice before the strip is built, so that a command touching the wrong
    // one would show.
    storeOption(window, "O'Brien", "SQL=SELECT [O'Brien].[MC] From O'Brien");
    storeOption(window, "USE2", "SQL=SELECT USE2.[MC] From USE2");
    RecordWindowClicks::runCommand(window, 134);
    ASSERT_EQ(tabTexts(window), (QStringList{"奥氏(子)|O'Brien", "明细(子)|USE2"}));

    // 135 gives the chooser the shown sub-view's table and select; what it saves is read next time.
    WindowRegistry::Register("Frm_ShowHidtField", [](QWidget *parent) { return new ChooserStandIn(parent); });
    ChooserStandIn::selectList = "[O'Brien].[ID_XH]";
    RecordWindowClicks::runCommand(window, 135);
    EXPECT_EQ(ChooserStandIn::given, (QStringList{"O'Brien", "SELECT [O'Brien].[MC] From O'Brien"}));
    EXPECT_EQ(ChooserStandIn::saved, QVariant(true));
    EXPECT_EQ(FrmGridTestAccess::subViewSQL(window, "O'Brien"), "SELECT [O'Brien].[ID_XH] From O'Brien");

    // 136 deletes that choice on Yes; the other sub-view's stays.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    RecordWindowClicks::runCommand(window, 136);
    // The row itself is gone, not just emptied, so the select falls back to the default. The quote
    // in the key must not keep the delete from finding its row.
    EXPECT_EQ(storedOption(window, "O'Brien"), QVariant());
    EXPECT_EQ(storedOption(window, "USE2"), "SQL=SELECT USE2.[MC] From USE2");
    EXPECT_EQ(FrmGridTestAccess::subViewSQL(window, "O'Brien"), "Select * from O'Brien");
}

// Needed for the parameterized tests above to run at all, once for each engine the macro supplies.
KORVANE_INSTANTIATE_ON_ENGINES(GridSubViewsTest);

} // namespace

#include "GridSubViewsTest.moc"
