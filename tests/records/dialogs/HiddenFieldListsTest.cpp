// A field that a user's data right hides is offered to him nowhere in his record window: not in the
// column chooser (选择栏目) nor in the field lists of the find-and-filter dialog; the super user is
// offered every field; on both engines.

#include "records/grid/RecordWindowClicks.h"
#include "records/grid/RecordWindowTest.h"

#include "records/grid/Frm_GridSetup.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/QueryWindows.h"
#include "controls/QvButton.h"
#include "records/RecordsWindows.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Opens a ledger window and a saved query's window, first as tester and then as admin, and reads
// every text that the dialogs behind their commands offer. A test sets user.uName, calls
// signInAgain, opens a window with openInMain or openQueryInMain, and passes command numbers to
// offeredBy, which collects the texts through offered. The field 数量 must be missing for tester and
// present for admin. The global user object is shared state that outlives a test, so TearDown puts
// the name back.
class HiddenFieldListsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one must check for itself before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        querywindows::RegisterWindows();
        insertRows(3);
        // tester's own data right on the ledger hides 数量 (SL).
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
             "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Usertester', 'USE1', 2, 3, 'SL', '')");
        m_main.resize(1200, 800);
        m_main.show();
    }

    void TearDown() override
    {
        // Windows that a test has already deleted are null in their QPointer, and deleting null
        // does nothing. What is left here are the windows of a test that stopped early.
        for (const QPointer<QWidget> &window : std::as_const(m_open))
            delete window.data();
        m_open.clear();
        m_main.close();
        user.uName = "tester";
        signInAgain();
        RecordWindowTest::TearDown();
    }

    // Drops the rights and roles that the user object holds. It has to follow each change of
    // uName, or those gathered for the earlier name would still be in place when the next window
    // opens.
    void signInAgain()
    {
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    // The ledger window opened by the main window as its dispatcher opens one.
    Frm_Grid *openInMain()
    {
        auto *window = new Frm_Grid;
        m_open << window;
        window->fMain = &m_main;
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable("USE1", true);
        activate(window);
        window->waitForCount();
        RecordWindowClicks::showWithBars(window);
        return window;
    }

    // The saved query's window opened as the dispatcher opens it.
    Frm_Grid *openQueryInMain(const QString &number)
    {
        auto *window = new Frm_Grid;
        m_open << window;
        window->fMain = &m_main;
        window->LetsfKey("查询,Sel" + number);
        QWidget *opened = window;
        if (!PublicFunction_Bas::OpenRemindGrid(number, opened, true)) {
            // An ASSERT macro cannot be used in a function that returns a value, so the failure is
            // recorded here and the null return lets the caller stop the test.
            ADD_FAILURE() << "the saved query did not open";
            return nullptr;
        }
        activate(window);
        window->waitForCount();
        RecordWindowClicks::showWithBars(window);
        return window;
    }

    // The texts the lists of the dialog that the command brings up offer; the dialog closed again.
    QStringList offeredBy(Frm_Grid *window, int id, bool modal)
    {
        QStringList texts;
        if (modal) {
            // The answer has to be set up before the command runs, because a modal dialog holds
            // runCommand until it is closed. The lambda reads the lists while the dialog is up and
            // then ends it with Escape, so texts is filled by the time runCommand returns.
            answerModalWhenShown<QDialog>([&](QDialog *dialog) {
                texts = offered(dialog);
                pressKey(dialog, Qt::Key_Escape);
            });
            EXPECT_TRUE(RecordWindowClicks::runCommand(window, id));
            return texts;
        }
        EXPECT_TRUE(RecordWindowClicks::runCommand(window, id));
        const QList<QWidget *> dialogs = shownDialogs(window);
        EXPECT_EQ(dialogs.size(), 1);
        // The EXPECT above does not stop the function, and first() on an empty list is not
        // allowed.
        if (dialogs.isEmpty())
            return texts;
        texts = offered(dialogs.first());
        // Closed with its own button, as a person closes it.
        QvButton *close = dialogs.first()->findChild<QvButton *>(QStringLiteral("QvButClose"));
        EXPECT_NE(close, nullptr);
        if (close) {
            EXPECT_TRUE(clickWidget(close));
        }
        // The dialog is looked at after its close button was clicked, so closing must hide it and
        // not destroy it at once. It must also be hidden for the next command, since shownDialogs
        // would otherwise find two.
        EXPECT_FALSE(dialogs.first()->isVisible());
        return texts;
    }

    // Every text the dialog's lists and trees offer.
    static QStringList offered(QWidget *dialog)
    {
        QStringList texts;
        for (QComboBox *list : dialog->findChildren<QComboBox *>()) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        }
        for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
            // The iterator walks nested items as well as top-level ones, whether or not their
            // branch is expanded, so a field under a table's node is found too. Only the text of
            // column 0 is taken.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(0);
        }
        return texts;
    }

    // The visible windows other than the main window and the record window.
    QList<QWidget *> shownDialogs(Frm_Grid *window) const
    {
        QList<QWidget *> dialogs;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The visibility test leaves out dialogs that were closed by an earlier command but
            // still exist.
            if (top->isVisible() && top != &m_main && top != window && qobject_cast<QDialog *>(top))
                dialogs << top;
        }
        return dialogs;
    }

    QWidget m_main;
    // QPointer turns null when its window is destroyed, so a test may delete a window itself
    // without TearDown deleting it twice.
    QList<QPointer<QWidget>> m_open;
};

TEST_P(HiddenFieldListsTest, TheHiddenFieldIsOfferedInNoListOfTheWindow)
{
    const struct
    {
        int id;
        const char *dialog;
        bool modal;
    } commands[] = {{54, "栏目设定", false}, {55, "查找过滤", false}};
    for (const char *who : {"tester", "admin"}) {
        SCOPED_TRACE(who);
        user.uName = who;
        signInAgain();
        const bool restricted = user.uName == "tester";
        Frm_Grid *window = openInMain();
        for (const auto &c : commands) {
            SCOPED_TRACE(c.dialog);
            const QStringList texts = offeredBy(window, c.id, c.modal);
            // Guards the next check: if the dialog offered nothing at all, 数量 would be missing too
            // and the check for tester would pass without proving anything.
            EXPECT_FALSE(texts.filter("名称").isEmpty()) << texts.join(",").toStdString();
            // Works in both directions: for tester the filtered list must be empty, for admin it
            // must not be.
            EXPECT_EQ(texts.filter("数量").isEmpty(), restricted) << texts.join(",").toStdString();
        }
        delete window;
    }
}

TEST_P(HiddenFieldListsTest, TheHiddenFieldIsOfferedInNoListOfASavedQuerysWindow)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "物品查询";
    // The query selects SL by name, so tester must not be offered the field even though the query
    // itself contains it.
    query->RSQLTxt = "USE1.[MC],USE1.[SL]";
    query->rMainTable = "USE1";
    ASSERT_TRUE(query->SavetoDB());
    gReminds->AddItem(query);
    const struct
    {
        int id;
        const char *dialog;
        bool modal;
        bool designOnly; // offered to the super user alone
    } commands[] = {{54, "栏目设定", false, false},   {55, "查找过滤", false, false},
                    {138, "设置输入过滤", true, true}, {139, "设置排序栏目", true, true},
                    {140, "设置条件过滤", true, true}};
    for (const char *who : {"tester", "admin"}) {
        SCOPED_TRACE(who);
        user.uName = who;
        signInAgain();
        const bool restricted = user.uName == "tester";
        Frm_Grid *window = openQueryInMain(query->RemindID);
        // Stopping here leaks nothing: the window was put in m_open before the query was opened,
        // and TearDown deletes it.
        ASSERT_NE(window, nullptr);
        for (const auto &c : commands) {
            SCOPED_TRACE(c.dialog);
            // For tester the three design commands are not run; it is enough that no shown button
            // carries the dialog's name as its tooltip. So tester goes through two dialogs and
            // three button checks, and admin through all five dialogs.
            if (restricted && c.designOnly) {
                bool shown = false;
                for (QvButton *button : window->QvBut_Option)
                    shown = shown || (!button->isHidden() && button->toolTip() == QString::fromUtf8(c.dialog));
                EXPECT_FALSE(shown);
                continue;
            }
            const QStringList texts = offeredBy(window, c.id, c.modal);
            EXPECT_FALSE(texts.filter("名称").isEmpty()) << texts.join(",").toStdString();
            EXPECT_EQ(texts.filter("数量").isEmpty(), restricted) << texts.join(",").toStdString();
        }
        delete window;
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(HiddenFieldListsTest);
