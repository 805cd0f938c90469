// The filter panel's value lists of a record window: filled with the column's values when they
// first drop down, and Enter applying the panel, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"

#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "support/db/StatementCounter.h"
#include "support/globals/TestMessageHandler.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace {

// A record window that counts the clicks of its filter panel's apply button.
class CountingGrid : public Frm_Grid
{
public:
    int applied = 0;

protected:
    void QvBut_AcSel_Click() override { ++applied; }
};

QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

class GridFilterListTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        // The ledger's columns as the panel's build files them, keyed by column name.
        auto fields = std::make_shared<TTable_Cls>();
        const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item("USE1");
        ASSERT_TRUE(ledger);
        for (const char *column : {"MC", "SL", "RQ"})
            fields->Fields_().AddField(ledger->Fields_().Item(column));
        FrmGridTestAccess::filterFields(&window) = fields;
        // The values come from the window's own table, as a set-up window has it.
        window.FormConfig()->setMainTable("USE1");
    }

    void TearDown() override
    {
        messages.reset();
        RecordWindowTest::TearDown();
    }

    // Opens the list as the user does.
    static void dropDown(QComboBox *list)
    {
        list->showPopup();
        list->hidePopup();
    }

    CountingGrid window;
    std::optional<TestMessageHandler> messages;
};

TEST_P(GridFilterListTest, TheFirstDropDownListsTheDistinctValuesHighestFirst)
{
    insertRows(3);
    insertRows(2); // 名称1 and 名称2 twice
    struct Case
    {
        const char *column;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"MC", {"[无]", "名称3", "名称2", "名称1"}},
        {"SL", {"[无]", "3", "2", "1"}},
        {"RQ", {"[无]", ""}}, // only Null
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        QComboBox *list = FrmGridTestAccess::addValueList(&window, c.column);
        EXPECT_EQ(list->count(), 0);
        dropDown(list);
        EXPECT_EQ(items(list), c.expected);
    }
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(GridFilterListTest, ASecondDropDownReadsNothing)
{
    insertRows(2);
    QComboBox *list = FrmGridTestAccess::addValueList(&window, "MC");
    dropDown(list);
    const QStringList first = items(list);
    StatementCounter statements;
    dropDown(list);
    EXPECT_EQ(statements.on("USE1"), 0);
    EXPECT_EQ(items(list), first);
}

TEST_P(GridFilterListTest, TextTypedBeforeTheFirstDropDownStays)
{
    insertRows(1);
    QComboBox *list = FrmGridTestAccess::addValueList(&window, "MC");
    list->setEditText("名称");
    dropDown(list);
    EXPECT_EQ(items(list), QStringList({"[无]", "名称1"}));
    EXPECT_EQ(list->currentText(), "名称");
}

TEST_P(GridFilterListTest, ATagNamingNoFieldIsLoggedAndKeepsTheEmptyChoice)
{
    QComboBox *list = FrmGridTestAccess::addValueList(&window, "NOSUCH");
    dropDown(list);
    EXPECT_EQ(items(list), QStringList({"[无]"}));
    QStringList logged;
    for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
         rs->MoveNext())
        logged << rs->Field("ErrPos").Value().toString() + "|" + rs->Field("ErrType").Value().toString();
    EXPECT_EQ(logged, QStringList({"[in GetField ListValue With SumView]|1"}));
    ASSERT_EQ(messages->questions.size(), 1); // shown to the user too
    EXPECT_TRUE(messages->questions.first().prompt.contains("错误码："));
}

TEST_P(GridFilterListTest, EnterInAValueListAppliesThePanel)
{
    struct Case
    {
        Qt::Key key;
        int applied;
    };
    const QList<Case> cases = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_A, 0}, {Qt::Key_Escape, 0}};
    QComboBox *list = FrmGridTestAccess::addValueList(&window, "MC");
    list->setEditText("名称1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        window.applied = 0;
        // The keys reach the list's edit line first, as the user's typing does.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, c.key, Qt::NoModifier, c.key == Qt::Key_A ? "a" : "");
            QCoreApplication::sendEvent(list->lineEdit(), &key);
        }
        EXPECT_EQ(window.applied, c.applied);
        EXPECT_EQ(list->count(), 0); // Enter adds no item
    }
    // Enter once more, after the other keys.
    window.applied = 0;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(list->lineEdit(), &key);
    }
    EXPECT_EQ(window.applied, 1);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridFilterListTest);
