// Work a person has not saved is asked about before it is dropped, in the running program: the query,
// statistic and report wizards, the report designer, 功能布局, the command editor's button list and
// the flow desktop's design mode, each closed or switched as a person does it (Escape, the title
// bar's close box, 取消, choosing something else), every answer checked against the database; and
// 系统 ▸ 退出, which asks every window before it closes any; the settings windows (公司信息, 提醒设置,
// the item properties, the designers' 资源查询 and the input settings windows) the same way.

#include "AdminRoadQueriesSteps.h"
#include "ProgramRoad.h"
#include "SalesLedger.h"

#include "controls/QvCheck.h"
#include "desktop/Frm_Menu.h"
#include "ledger/TFieldUIProper.h"
#include "platform/report/Report.h"
#include "query/RemindSub_Cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SqlSetup.h"
#include "query/windows/Frm_SelectSetup.h"
#include "records/grid/RecordWindowClicks.h"
#include "records/inputs/Frm_InputConfig.h"
#include "records/inputs/Frm_InputEventConfig.h"
#include "records/inputs/Frm_InputSetting.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportDseG.h"
#include "reports/windows/Frm_Report_Setup.h"
#include "rights/windows/Frm_EditOneTable.h"
#include "script/editor/UC_EditOrder.h"
#include "services/Frm_Remind.h"
#include "stats/windows/Frm_SumSetup.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// The ways the tests close a window. closeBy turns each into real input. Not every window has a
// button of its own for it, so a loop over all three has to skip CancelButton where there is none.
enum class CloseWay { Escape, TitleBar, CancelButton };

// The text goes into SCOPED_TRACE, so a failure inside a loop says which way of closing it belongs
// to.
const char *closeWayName(CloseWay way)
{
    switch (way) {
    case CloseWay::Escape:
        return "Escape";
    case CloseWay::TitleBar:
        return "close box";
    case CloseWay::CancelButton:
        return "取消";
    }
    // Reached only by a value outside the three enumerators. Without it such a value would run off
    // the end of a function that has to return something.
    return "";
}

// The tests compare this whole text with prompts(), so it has to match the program's message
// character for character, the full-width punctuation included. The two literals are joined into
// one string without a break.
const QString kCommonQuestion = QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，"
                                               "返回继续修改请点击【取消】");
// The flow desktop asks in its own words. The comma and the question mark here are the half-width
// ones, unlike those of the common question.
const QString kDeskQuestion = QStringLiteral("流程操作尚未保存,是否保存?");

class UnsavedWorkRoadTest : public AdminRoadQueriesSteps
{
protected:
    // Sends the input and lets the events it caused run, so a caller may read isVisible() right
    // after. The answer to a question has to be queued before the call, because the question comes
    // up during it. cancelButton is read for CancelButton only; a caller that never uses that way
    // may pass null.
    static void closeBy(QWidget *window, CloseWay way, QWidget *cancelButton)
    {
        switch (way) {
        case CloseWay::Escape:
            pressKey(window, Qt::Key_Escape);
            break;
        case CloseWay::TitleBar:
            closeFromTitleBar(window);
            break;
        case CloseWay::CancelButton:
            clickWidget(cancelButton);
            break;
        }
        QCoreApplication::processEvents();
    }

    // The window as a person first sees it: once the window system has made it the active window.
    static void waitUntilActive(QWidget *window)
    {
        // Runs the event loop until the window is active, for 5000 ms at most. A failure is
        // recorded but does not leave the function, so the caller's remaining steps still get to
        // close the window instead of leaving it open.
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000))
            << window->objectName().toStdString();
    }

    // Design definitions (queries, statistics, reports) stored under the name.
    int storedNamed(const QString &name)
    {
        // The name is put into the SQL as it stands, so it must not contain a single quote. Only
        // SName is compared: a query, a statistic and a report of the same name would all be
        // counted.
        return value(QStringLiteral("SELECT COUNT(*) FROM TSysDBSelect WHERE SName = '%1'").arg(name)).toInt();
    }

    // Goes through the tree from the top, each parent before its children, and clicks the check
    // box of the first item that `wanted` accepts. A click toggles, so where an item may be ticked
    // already `wanted` has to look at the check state too, or the call would clear the tick.
    static void tickTreeItem(QTreeWidget *tree, const std::function<bool(QTreeWidgetItem *)> &wanted)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (wanted(*it)) {
                clickItemCheck(tree, tree->indexFromItem(*it));
                return;
            }
        }
        // Reached only when no item matched. The failure is recorded and the caller goes on, so
        // its window is still closed by the steps that follow.
        ADD_FAILURE() << "no such item in " << tree->objectName().toStdString();
    }
};

// Each wizard with a name typed: closing it asks the common question. 取消 keeps it open with the name;
// 否 closes it and nothing is stored. Closed without a change, it asks nothing.
TEST_P(UnsavedWorkRoadTest, TheWizardsAskBeforeTheirWorkIsDropped)
{
    // A failed ASSERT returns from the test at once; the guard stops the program on that way out
    // as well. It is declared first and therefore runs after the other locals of the test are
    // gone.
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startWithSales(QStringLiteral("销售"), 5);
    ASSERT_TRUE(main);

    // One row per wizard, so the same steps run on three unrelated window classes. `open` hands
    // over what the steps need of each: the dialog, its name box and its 取消 button.
    struct Wizard
    {
        const char *menu;
        // Opens it with the menu and, once it is up, hands it to `work`.
        std::function<void(const std::function<void(QDialog *, QComboBox *, QWidget *)> &)> open;
    };
    // The handler is set up before the menu is chosen, since it has to be waiting when the choice
    // brings up the modal wizard. `work` is captured by value, so the handler does not depend on
    // the caller's reference.
    const auto queryWizard = [main](const std::function<void(QDialog *, QComboBox *, QWidget *)> &work) {
        answerModalWhenShown<Frm_SelectSetup>([work](Frm_SelectSetup *w) { work(w, w->Txt_SelName, w->QvBut_cancel); });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
    };
    const auto statisticWizard = [main](const std::function<void(QDialog *, QComboBox *, QWidget *)> &work) {
        answerModalWhenShown<Frm_SumSetup>([work](Frm_SumSetup *w) { work(w, w->Txt_SelName, w->QvBut_cancel); });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("统计工具"), QStringLiteral("新增统计")});
    };
    const auto reportWizard = [main](const std::function<void(QDialog *, QComboBox *, QWidget *)> &work) {
        answerModalWhenShown<Frm_Report_Setup>([work](Frm_Report_Setup *w) { work(w, w->Txt_SelName, w->QvBut_cancel); });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("增加报表")});
    };
    const Wizard wizards[] = {{"添加查询", queryWizard}, {"新增统计", statisticWizard}, {"增加报表", reportWizard}};
    // Typed in every round and never to be stored. The same name can serve all nine rounds because
    // each of them expects a count of 0 afterwards.
    const QString name = QStringLiteral("未存的设计");

    for (const Wizard &wizard : wizards) {
        for (const CloseWay way : {CloseWay::Escape, CloseWay::TitleBar, CloseWay::CancelButton}) {
            SCOPED_TRACE(std::string(wizard.menu) + " / " + closeWayName(way));
            // Forgets the questions of the round before, so that prompts() below holds those of
            // this round alone.
            MessageBoxService::clear();
            bool stayed = false, closed = false;
            QString kept;
            wizard.open([&](QDialog *w, QComboBox *nameBox, QWidget *cancel) {
                waitUntilActive(w);
                typeInto(nameBox, name);
                // Two attempts in one opening: the first is answered with 取消 and must leave the
                // wizard and the name as they were, the second with 否 and must close it. Each
                // answer is queued just before the attempt that uses it.
                MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
                closeBy(w, way, cancel);
                stayed = w->isVisible();
                kept = nameBox->currentText();
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                closeBy(w, way, cancel);
                closed = !w->isVisible();
                // `closed` is already recorded, so the test still fails if the wizard stayed.
                // reject() is there to end the modal window, without which the menu call that
                // opened it would not come back.
                if (!closed)
                    w->reject();
            });
            QCoreApplication::processEvents();
            // Exactly one question for each of the two attempts. A question asked twice, one left
            // out, or another message in between would all fail here.
            EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
            EXPECT_TRUE(stayed) << "取消 closed the wizard";
            EXPECT_EQ(kept, name);
            EXPECT_TRUE(closed) << "否 kept the wizard open";
            EXPECT_EQ(storedNamed(name), 0);
        }
        // Unchanged, it closes at once.
        SCOPED_TRACE(std::string(wizard.menu) + " unchanged");
        // Nothing is typed this time and no answer is queued. The empty prompts() shows that the
        // question depends on a change and not on the closing itself.
        MessageBoxService::clear();
        bool closed = false;
        wizard.open([&](QDialog *w, QComboBox *, QWidget *) {
            waitUntilActive(w);
            pressKey(w, Qt::Key_Escape);
            closed = !w->isVisible();
            if (!closed)
                w->reject();
        });
        QCoreApplication::processEvents();
        EXPECT_TRUE(closed);
        EXPECT_EQ(prompts(), QStringList());
    }

    // 是 in the query wizard goes through the checks of the steps left: with a ledger and a field
    // chosen, the query is stored and the wizard closes; without a field, the step says why and stays.
    for (const bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "是 with a field" : "是 without a field");
        MessageBoxService::clear();
        // Each round has a name of its own. With a shared one, the query stored in the first round
        // would be counted in the second, which expects 0.
        const QString queryName = withField ? QStringLiteral("存下的查询") : QStringLiteral("缺栏目的查询");
        bool closed = false, escapeKeptIt = false;
        int stepLeft = 0;
        queryWizard([&](QDialog *dialog, QComboBox *nameBox, QWidget *) {
            // The cast holds because queryWizard hands over a Frm_SelectSetup and nothing else.
            auto *w = static_cast<Frm_SelectSetup *>(dialog);
            waitUntilActive(w);
            typeInto(nameBox, queryName);
            clickWidget(w->QvBut_next);
            chooseComboText(w->ImgComb_Tables, QStringLiteral("销售"));
            // Escape in an open list shuts the list only.
            openComboList(w->ImgComb_Tables);
            closeComboList(w->ImgComb_Tables);
            // Both halves are needed: if the Escape had gone through to the wizard, it would
            // either have closed or, with a name typed, have asked its question.
            escapeKeptIt = w->isVisible() && MessageBoxService::requests().isEmpty();
            if (withField) {
                for (QTreeWidgetItemIterator it(w->TrResource); *it; ++it) {
                    // Top-level items are passed over, so a match is always an item below another
                    // one. The loop stops at the first match, and the iterator is not used again
                    // once the field has been moved over.
                    if ((*it)->parent() && (*it)->text(0) == QStringLiteral("金额")) {
                        clickItem(w->TrResource, w->TrResource->indexFromItem(*it));
                        clickWidget(w->QvButRight);
                        break;
                    }
                }
            }
            MessageBoxService::queueAnswer(MessageBoxService::IdYes);
            pressKey(w, Qt::Key_Escape);
            QCoreApplication::processEvents();
            closed = !w->isVisible();
            // Read before the second Escape below, while the wizard still shows the step that
            // refused.
            stepLeft = w->Step();
            // Without a field the save is refused and the typed work is still there, so closing
            // asks once more. 否 gets rid of it and lets the modal window end.
            if (!closed) {
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                pressKey(w, Qt::Key_Escape);
            }
        });
        QCoreApplication::processEvents();
        // first() must not be called on an empty list, so the test ends here when nothing was
        // asked. Only the first prompt is compared, because the round without a field brings up
        // more than one.
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().first(), kCommonQuestion);
        EXPECT_TRUE(escapeKeptIt) << "Escape in the open ledger list reached the wizard";
        EXPECT_EQ(closed, withField);
        EXPECT_EQ(storedNamed(queryName), withField ? 1 : 0);
        if (!withField)
            EXPECT_EQ(stepLeft, 2) << "the step refused is shown";
    }
}

// 修改查询 on a stored query, paged through to its last step without a change: 取消 asks nothing.
TEST_P(UnsavedWorkRoadTest, AStoredQueryPagedThroughUnchangedClosesUnasked)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startWithSales(QStringLiteral("销售"), 5);
    ASSERT_TRUE(main);
    const QString name = QStringLiteral("看过的查询");
    // The query is made with the wizard itself, so what is opened again below was written by the
    // program's own save and not by SQL of the test.
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *w) {
        waitUntilActive(w);
        typeInto(w->Txt_SelName, name);
        clickWidget(w->QvBut_next);
        chooseComboText(w->ImgComb_Tables, QStringLiteral("销售"));
        for (QTreeWidgetItemIterator it(w->TrResource); *it; ++it) {
            if ((*it)->parent() && (*it)->text(0) == QStringLiteral("金额")) {
                clickItem(w->TrResource, w->TrResource->indexFromItem(*it));
                clickWidget(w->QvButRight);
                break;
            }
        }
        // Pages on until the last step is shown or the wizard offers no further one. Written this
        // way, it does not depend on how many steps there are.
        while (w->QvBut_next->isEnabled() && w->Step() < w->StepCount())
            clickWidget(w->QvBut_next);
        clickWidget(w->QvBut_Find);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
    QCoreApplication::processEvents();
    // The rest of the test is about opening this stored query again, so it is pointless without
    // the row and stops here.
    ASSERT_EQ(storedNamed(name), 1);

    MessageBoxService::clear();
    int lastStep = 0;
    bool closed = false;
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *w) {
        waitUntilActive(w);
        // In 修改查询 the name box is chosen from, not typed into: the stored query is picked by its
        // name. Doing so must not count as a change, or 取消 below would ask.
        chooseComboText(w->Txt_SelName, name);
        while (w->QvBut_next->isEnabled() && w->Step() < w->StepCount())
            clickWidget(w->QvBut_next);
        // Taken before 取消, while the wizard is still up. The check for 5 below makes sure the
        // paging got to the end; stopping early would leave the later steps untested for changes
        // they make by themselves.
        lastStep = w->Step();
        clickWidget(w->QvBut_cancel);
        closed = !w->isVisible();
        if (!closed) {
            // Only on failure: a question was asked and the wizard stayed open, so it is answered
            // with 否 to end the modal window.
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            clickWidget(w->QvBut_cancel);
        }
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("修改查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(lastStep, 5);
    EXPECT_TRUE(closed);
    EXPECT_EQ(prompts(), QStringList());
}

// The report designer of a record window: a field ticked into the template, then Escape or the close
// box. 取消 stays with the field; 否 closes and stores no template; 是 stores it in its file.
TEST_P(UnsavedWorkRoadTest, TheReportDesignerAsksBeforeAPlacedFieldIsDropped)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startWithSales(QStringLiteral("销售"), 5);
    ASSERT_TRUE(main);
    Frm_Grid *window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);

    const struct {
        CloseWay way;
        // The row that stores comes last. The template file it leaves behind would break the check
        // of the other rows, which expect no file at all.
        int answer; // to the question after 取消
        bool stored;
    } cases[] = {
        {CloseWay::Escape, MessageBoxService::IdNo, false},
        {CloseWay::TitleBar, MessageBoxService::IdNo, false},
        {CloseWay::Escape, MessageBoxService::IdYes, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(closeWayName(c.way)) + (c.stored ? " 是" : " 否"));
        MessageBoxService::clear();
        bool stayed = false, closed = false;
        int fieldsKept = 0;
        answerModalWhenShown<Frm_ReportDseG>([&](Frm_ReportDseG *designer) {
            // The opening bracket is part of the prefix, so a field whose name merely begins with
            // 金额 is not taken. The tick has to be cleared again in each new session: a field left
            // over from the round before would make the count below differ from 1.
            tickTreeItem(designer->TreeV, [](QTreeWidgetItem *item) {
                return item->parent() && item->text(0).startsWith(QStringLiteral("金额["));
            });
            MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
            // No button is passed, as the rows above use Escape and the close box only.
            closeBy(designer, c.way, nullptr);
            stayed = designer->isVisible();
            // -1 tells a designer without a template from a template without fields, which would
            // give 0.
            fieldsKept = designer->Template() ? designer->Template()->detail().FieldCount() : -1;
            MessageBoxService::queueAnswer(c.answer);
            closeBy(designer, c.way, nullptr);
            closed = !designer->isVisible();
            if (!closed)
                designer->reject();
        });
        RecordWindowClicks::clickBarButton(window, QStringLiteral("设计报表"));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(fieldsKept, 1);
        EXPECT_TRUE(closed);
        // The template of the window's own report: stored only on 是.
        const QStringList files = QDir(QFileInfo(Frm_ReportDseG::TemplatePathFor(QStringLiteral("x"))).absolutePath())
                                      .entryList(QDir::Files);
        // The name x serves only to get at the folder the templates are kept in; no such template
        // has to exist. Any file in the folder counts as stored.
        EXPECT_EQ(!files.isEmpty(), c.stored) << files.join(",").toStdString();
    }
}


// The report wizard's designer works on the wizard's template: 否 puts the template back as it was,
// 是 keeps the placed field for the wizard, whose 取消 then asks about it.
TEST_P(UnsavedWorkRoadTest, TheReportWizardsDesignerKeepsOrDropsItsPlacementsForTheWizard)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startWithSales(QStringLiteral("销售"), 5);
    ASSERT_TRUE(main);
    MessageBoxService::clear();
    QList<int> fieldsAfter; // the template's record fields after each designer session
    bool wizardAsked = false, wizardClosed = false;
    // Three windows are nested here: the wizard opens the query editor and then, twice, the
    // designer. Each inner handler is set up just before the click that opens its window, and the
    // steps after that click rely on the inner window being closed again.
    answerModalWhenShown<Frm_Report_Setup>([&](Frm_Report_Setup *wizard) {
        typeInto(wizard->Txt_SelName, QStringLiteral("未存的报表"));
        clickWidget(wizard->QvBut_next);
        answerModalWhenShown<Frm_SqlSetup>([&](Frm_SqlSetup *editor) {
            chooseComboText(editor->ImgComb_Tables, QStringLiteral("销售"));
            clickWidget(editor->QvButAllRight);
            // Goes on until the finishing button can be used. The other two conditions end the
            // loop when the editor has closed or offers no further step.
            while (editor->isVisible() && !editor->QvBut_Find->isEnabled() && editor->QvBut_next->isEnabled())
                clickWidget(editor->QvBut_next);
            clickWidget(editor->QvBut_Find);
        });
        clickWidget(wizard->QvBut_GetSQL);
        clickWidget(wizard->QvBut_next);
        // The designer is opened from page 3. If the wizard did not get there, the work is dropped
        // with 否 and the handler ends, so that the modal wizard is not left open.
        if (wizard->Page() != 3) {
            ADD_FAILURE() << "the data page was not passed";
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            clickWidget(wizard->QvBut_cancel);
            return;
        }
        // The order gives the expected list {0, 1}. 否 comes first and must bring the template back
        // to no field; 是 then places the same field once more and keeps it. Had 否 left its field
        // behind, the first number would be 1.
        for (const int answer : {MessageBoxService::IdNo, MessageBoxService::IdYes}) {
            answerModalWhenShown<Frm_ReportDseG>([&](Frm_ReportDseG *designer) {
                tickTreeItem(designer->TreeV, [](QTreeWidgetItem *item) {
                    // The check state is part of the condition because both sessions work on one
                    // template. An item still ticked from the first session would be cleared by
                    // the click instead of being placed.
                    return item->parent() && item->text(0).startsWith(QStringLiteral("金额["))
                           && item->checkState(0) == Qt::Unchecked;
                });
                MessageBoxService::queueAnswer(answer);
                pressKey(designer, Qt::Key_Escape);
                if (designer->isVisible())
                    designer->reject();
            });
            clickWidget(wizard->QvBut_Dsg);
            QCoreApplication::processEvents();
            const std::shared_ptr<Report_Cls> bound = wizard->BoundReport();
            // -1 stands for a wizard without a bound report or template, so that this is not
            // mistaken for an empty template.
            fieldsAfter << (bound && bound->Report() ? bound->Report()->detail().FieldCount() : -1);
        }
        // The designer's questions are already in the list and it is not cleared in between. The
        // wizard's own question is therefore recognised by the list growing by exactly one.
        const qsizetype asked = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(wizard->QvBut_cancel);
        wizardAsked = MessageBoxService::requests().size() == asked + 1;
        wizardClosed = !wizard->isVisible();
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("增加报表")});
    QCoreApplication::processEvents();
    EXPECT_EQ(fieldsAfter, QList<int>({0, 1}));
    EXPECT_TRUE(wizardAsked) << prompts().join("\n").toStdString();
    EXPECT_TRUE(wizardClosed);
    EXPECT_EQ(storedNamed(QStringLiteral("未存的报表")), 0);
}

// Switching subject with unsaved work: the command editor's tree (another button clicked while the
// name of the one shown was changed), the rights of 功能布局 (Escape with an item ticked), and the
// flow desktop's design mode left by the 开始页 mode switch. Each answer is checked in the database.
TEST_P(UnsavedWorkRoadTest, SwitchingOrClosingAsksAboutTheWorkOfTheSubjectShown)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startWithSales(QStringLiteral("销售"), 5);
    ASSERT_TRUE(main);
    Frm_Grid *window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    makeButtons(window, {});
    // Reads over a connection of its own, so it sees what is in the database and not what the
    // editor holds in memory.
    const auto storedNames = [this] {
        QStringList names;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT OrdName FROM TSysOrder WHERE OrdName LIKE '%改名%'");
             !rs->Eof(); rs->MoveNext())
            names << rs->Field(0).Value().toString();
        reader->Close();
        return names;
    };

    // The command editor: 取消 keeps the button and its typed name chosen; 否 shows the other button and
    // stores nothing; 是 stores the name, then shows the other button.
    const struct {
        const char *name;
        int answer;
        bool moved;
        // Every stored name that contains 改名 after the case. The 是 row has to be last, because the
        // name it stores would also turn up in the lists of the rows after it.
        QStringList stored;
    } editorCases[] = {
        {"取消", MessageBoxService::IdCancel, false, {}},
        {"否", MessageBoxService::IdNo, true, {}},
        {"是", MessageBoxService::IdYes, true, {QStringLiteral("改名")}},
    };
    for (const auto &c : editorCases) {
        SCOPED_TRACE(std::string("command editor ") + c.name);
        MessageBoxService::clear();
        QString shownName, shownKey, firstKey;
        answerModalWhenShown<Frm_OrderEdit>([&](Frm_OrderEdit *editor) {
            QTreeWidgetItem *root = editor->TrCmds->topLevelItem(0);
            // The case needs one button to change and another to switch to. With fewer than two it
            // is given up, and Escape closes the editor so that the modal call returns.
            if (!root || root->childCount() < 2) {
                ADD_FAILURE() << "the window has fewer than two buttons";
                pressKey(editor, Qt::Key_Escape);
                return;
            }
            QTreeWidgetItem *first = root->child(0);
            QTreeWidgetItem *second = root->child(1);
            // The text is taken before the switch, to compare with the item that is current
            // afterwards.
            firstKey = first->text(0);
            clickItem(editor->TrCmds, editor->TrCmds->indexFromItem(first));
            typeInto(editor->Txt_Name, QStringLiteral("改名"));
            MessageBoxService::queueAnswer(c.answer);
            clickItem(editor->TrCmds, editor->TrCmds->indexFromItem(second));
            QCoreApplication::processEvents();
            shownName = editor->Txt_Name->text();
            // The tree may have no current item after the click; the key is then empty and the
            // check for 取消 fails instead of the test crashing.
            shownKey = editor->TrCmds->currentItem() ? editor->TrCmds->currentItem()->text(0) : QString();
            // An answer is queued only when Escape is going to ask, which is so after 取消 left the
            // typed name in place. Otherwise it would stay in the queue for some later question.
            if (editor->hasUnsavedChanges())
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            pressKey(editor, Qt::Key_Escape);
        });
        RecordWindowClicks::clickBarButton(window, QStringLiteral("管理按钮"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().first(), kCommonQuestion);
        if (c.moved) {
            EXPECT_NE(shownName, QStringLiteral("改名"));
        } else {
            EXPECT_EQ(shownName, QStringLiteral("改名"));
            EXPECT_EQ(shownKey, firstKey);
        }
        EXPECT_EQ(storedNames(), c.stored);
    }

    // 功能布局: a function ticked for the first menu, then Escape (取消 stays, 否 closes and stores
    // nothing), or the second menu chosen (是 stores the tick, then shows the second menu).
    const auto menuLists = [this] {
        // One text per menu, in the order of Men_XH, so two calls can be compared as lists: a
        // difference means that one of the two columns of some menu was changed.
        QStringList lists;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT Mextend, MDrawGragh FROM TSysViewMenu ORDER BY Men_XH");
             !rs->Eof(); rs->MoveNext())
            lists << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        reader->Close();
        return lists;
    };
    const struct {
        const char *name;
        // False: the second attempt is another Escape. True: it is a click on the second menu,
        // which asks the same question but leaves the window open.
        bool bySwitch;
        int answer;
        bool stored;
    } layoutCases[] = {
        {"Escape 否", false, MessageBoxService::IdNo, false},
        {"another menu 是", true, MessageBoxService::IdYes, true},
    };
    for (const auto &c : layoutCases) {
        SCOPED_TRACE(std::string("功能布局 ") + c.name);
        MessageBoxService::clear();
        // Taken anew for each row, so a row is measured against the state it found and not against
        // what an earlier one stored.
        const QStringList before = menuLists();
        bool stayed = false, switched = false, closed = false;
        answerModalWhenShown<Frm_Menu>([&](Frm_Menu *layout) {
            QTreeWidgetItem *root = layout->TrV->topLevelItem(0);
            if (!root || root->childCount() < 2) {
                ADD_FAILURE() << "fewer than two menus";
                layout->reject();
                return;
            }
            clickItem(layout->TrV, layout->TrV->indexFromItem(root->child(0)));
            // Takes the first item that has no children and a check box, whichever function that
            // is. Branches are left out, so what gets ticked is a single function.
            tickTreeItem(layout->TrVFun, [](QTreeWidgetItem *item) {
                return item->childCount() == 0 && (item->flags() & Qt::ItemIsUserCheckable);
            });
            MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
            pressKey(layout->TrV, Qt::Key_Escape);
            stayed = layout->isVisible();
            MessageBoxService::queueAnswer(c.answer);
            if (c.bySwitch) {
                // The queued answer is used up by this click. The Escape after it must close
                // without asking, as nothing is unsaved any more; the two prompts expected below
                // would otherwise be three.
                clickItem(layout->TrV, layout->TrV->indexFromItem(root->child(1)));
                switched = layout->Txt_Name->text() == root->child(1)->text(0);
                pressKey(layout->TrV, Qt::Key_Escape);
            } else {
                pressKey(layout->TrV, Qt::Key_Escape);
            }
            QCoreApplication::processEvents();
            closed = !layout->isVisible();
            if (!closed)
                layout->reject();
        });
        chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("功能布局")});
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(switched, c.bySwitch);
        EXPECT_TRUE(closed);
        if (c.stored)
            EXPECT_NE(menuLists(), before);
        else
            EXPECT_EQ(menuLists(), before);
    }

    // The flow desktop in design mode, a line drawn, then 系统 ▸ 开始页 ▸ 树型界面: its own question with
    // OK and Cancel. Cancel drops the line, OK stores it; the mode changes either way.
    for (const int answer : {MessageBoxService::IdCancel, MessageBoxService::IdOk}) {
        SCOPED_TRACE(answer == MessageBoxService::IdOk ? "design OK" : "design Cancel");
        MessageBoxService::clear();
        // The round before ended by switching to 树型界面, so the flow desktop may not be there any
        // more and is opened again through the menu.
        if (!main->StartWindow(QStringLiteral("Frm_StartTwo")))
            chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QStringLiteral("专业界面")});
        Frm_StartTwo *desk = flowDesk(main);
        ASSERT_TRUE(desk);
        // The desktop is brought to the front and activated by hand before the list is read and
        // the design mode is started, so each round begins from the same state.
        main->Workspace->SelectChild(desk);
        desk->Form_Activate();
        QCoreApplication::processEvents();
        const QStringList before = menuLists();
        clickWidget(desk->QvBon_ViewChange[1]);
        // A level line of 220 pixels. The first move goes to its middle, (310, 250), and the
        // second to its end.
        const QPoint from(200, 250), to(420, 250);
        sendMouse(desk->Pic_Main, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A drag as Qt reports it: a move names no button of its own and shows the left one as
        // held down. For the release it is the other way round.
        sendMouse(desk->Pic_Main, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        sendMouse(desk->Pic_Main, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendMouse(desk->Pic_Main, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        MessageBoxService::queueAnswer(answer);
        chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QStringLiteral("树型界面")});
        QCoreApplication::processEvents();
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().first(), kDeskQuestion);
        EXPECT_EQ(MessageBoxService::requests().first().style, 65);
        // Checked outside the branch on the answer, because Cancel drops the line but does not
        // hold back the change of mode.
        EXPECT_EQ(gUIMode, 1);
        if (answer == MessageBoxService::IdOk)
            EXPECT_NE(menuLists(), before);
        else
            EXPECT_EQ(menuLists(), before);
    }
}

// The rights window with a function right ticked for li: Escape, the close box or choosing another
// user asks its own question (OK and Cancel). OK stores li's right, Cancel drops it; the window closes
// on Escape and the close box, and shows the other user on a switch.
TEST_P(UnsavedWorkRoadTest, TheRightsWindowAsksBeforeATickedRightIsDropped)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(QStringLiteral("销售"), 3, &table);
    ASSERT_TRUE(main);
    addAccount(main, QStringLiteral("li"), QStringLiteral("Li-Pass-77"));
    addAccount(main, QStringLiteral("wang"), QStringLiteral("Wang-Pass-77"));
    // A count of li's rows, compared before and after each row of the table. It does not have to
    // start at zero.
    const auto storedForLi = [this] {
        return value(QStringLiteral("SELECT COUNT(*) FROM TSysUserRights WHERE URs_UserName = 'Userli'")).toInt();
    };

    // A list of its own instead of CloseWay: the third way here is choosing another user, which
    // does not close the window.
    enum class Way { Escape, TitleBar, OtherUser };
    const struct {
        const char *name;
        Way way;
        int answer;
        bool stored;
    } cases[] = {
        {"Escape, Cancel", Way::Escape, MessageBoxService::IdCancel, false},
        {"close box, Cancel", Way::TitleBar, MessageBoxService::IdCancel, false},
        {"another user, Cancel", Way::OtherUser, MessageBoxService::IdCancel, false},
        {"another user, OK", Way::OtherUser, MessageBoxService::IdOk, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = storedForLi();
        Frm_OSetRight *w = openRightsSetting(main);
        ASSERT_TRUE(w);
        chooseLedgerRight(w, QStringLiteral("li"), Frm_OSetRight::RightClassControl, table);
        tickCheckBox(boxOf(w, QStringLiteral("查看")), true);
        // Cleared after the right is ticked, so whatever came up while the window was being
        // prepared does not count and first() below is the window's own question.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        switch (c.way) {
        case Way::Escape:
            pressKey(w, Qt::Key_Escape);
            break;
        case Way::TitleBar:
            closeFromTitleBar(w);
            break;
        case Way::OtherUser:
            // Only the selection moves to wang. The question is about li's right, and the OK row
            // checks that it is stored for li although another user is being chosen.
            clickItem(w->TVRoleSR, w->TVRoleSR->indexFromItem(w->UserNode(QStringLiteral("wang"))));
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().first(), QStringLiteral("刚才的设置还没有保存,是否保存?"));
        // 1 is the pair OK and Cancel. There is no third button to stay with, so Cancel means here
        // that the tick is dropped, unlike 取消 in the common question.
        EXPECT_EQ(MessageBoxService::requests().first().buttons(), 1);
        EXPECT_EQ(w->isVisible(), c.way == Way::OtherUser);
        // Asks for more rows than before and not for a fixed number, so the check does not depend
        // on how many rows one right takes.
        EXPECT_EQ(storedForLi() > before, c.stored);
        if (w->isVisible()) {
            EXPECT_EQ(w->TVRoleSR->currentItem(), w->UserNode(QStringLiteral("wang")));
            MessageBoxService::clear();
            // Holds after both answers: OK has stored the right and Cancel has dropped it, so the
            // second Escape finds nothing unsaved.
            pressKey(w, Qt::Key_Escape);
            EXPECT_EQ(prompts(), QStringList()) << "nothing is left to ask about";
        }
    }
}

// 系统 ▸ 退出 with typed changes in two record windows and a third window without any: every question
// comes before any window closes. 否 to the first and 取消 to the second keep every window open with
// its typed text and store nothing; then 是 to the first and 否 to the second store the first only.
TEST_P(UnsavedWorkRoadTest, ExitAsksEveryWindowBeforeAnyCloses)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    const QString first = makeLedger(main, QStringLiteral("甲账"), sales::kColumns);
    const QString second = makeLedger(main, QStringLiteral("乙账"), sales::kColumns);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The rows are written between two runs, while no program has the ledgers open. The second run
    // then finds them there when it opens the windows.
    stopProgram();
    sales::fill(databaseText(), first, 3);
    sales::fill(databaseText(), second, 3);
    main = startProgram(false);
    ASSERT_TRUE(main);

    Frm_Grid *a = openFromStartPage(main, QStringLiteral("甲账"));
    ASSERT_TRUE(a);
    clickWidget(a->QvBut_Edit); // 状态：编辑
    typeCell(a, 1, QStringLiteral("产品"), QStringLiteral("甲改"));
    // Back to the start page first, since the second ledger is opened from there and the first
    // one's window is now in front.
    main->Workspace->SelectChild(flowDesk(main));
    Frm_Grid *b = openFromStartPage(main, QStringLiteral("乙账"));
    ASSERT_TRUE(b);
    clickWidget(b->QvBut_Edit);
    typeCell(b, 1, QStringLiteral("产品"), QStringLiteral("乙改"));
    // A window without changes, opened last: the first to close, were it closed before asking.
    chooseFromMenuBar(main, {QStringLiteral("用户管理"), QStringLiteral("公司机构权限管理")});
    QCoreApplication::processEvents();
    // The flow desktop, the two ledgers and the rights window make four at least. The number is
    // kept to show after 取消 that none of them closed.
    const int tabs = main->Workspace->Count();
    ASSERT_GE(tabs, 4);
    // A QPointer turns null when its window is destroyed. It is checked below before the plain
    // pointers a and b are used again.
    const QPointer<Frm_Grid> aAlive(a), bAlive(b);
    // Counts the products that end in 改, which both typed texts do, so one function serves both
    // ledgers. The column is looked up by its caption, as its name in the table is not the
    // caption.
    const auto storedTyped = [this](const QString &table) {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QString field = sales::fieldNames(*reader, table).value(QStringLiteral("产品"));
        const ado::RecordsetPtr rs =
            reader->Execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '%改'").arg(table, field));
        const int n = rs->Field(0).Value().toInt();
        reader->Close();
        return n;
    };

    MessageBoxService::clear();
    // The answers are used in the order they are queued: 否 for the first window that asks, 取消 for
    // the second. The 否 must not be carried out yet, because the later 取消 calls off the whole
    // exit.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("退出")});
    QCoreApplication::processEvents();
    // A window closed with deleteLater() is destroyed only when this event is delivered, and
    // processEvents() alone may leave it waiting. Without this line the two QPointers could still
    // look alive for a window already given up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->Workspace->Count(), tabs) << "a window closed though 取消 was answered";
    ASSERT_TRUE(aAlive);
    ASSERT_TRUE(bAlive);
    EXPECT_EQ(cellText(a, 1, QStringLiteral("产品")), QStringLiteral("甲改"));
    EXPECT_EQ(cellText(b, 1, QStringLiteral("产品")), QStringLiteral("乙改"));
    EXPECT_EQ(storedTyped(first), 0);
    EXPECT_EQ(storedTyped(second), 0);

    MessageBoxService::clear();
    // The newer window is asked first. So 是 goes to 乙账 and 否 to 甲账, and the counts expected below
    // are 1 for `second` and 0 for `first`. After the exit only the database is read, as the
    // windows may be gone.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("退出")});
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
    EXPECT_EQ(storedTyped(second), 1) << "是 to the newest window stores its change";
    EXPECT_EQ(storedTyped(first), 0) << "否 drops the change";
}

// The settings windows with something typed or ticked: Escape, the title bar's close box and their
// 取消 (关闭, 退  出) ask the common question. 取消 keeps the window open; 否 closes it and nothing is
// stored; 是 stores through the window's own save and closes it. 退出 asks the open properties window.
TEST_P(UnsavedWorkRoadTest, TheSettingsWindowsAskBeforeTheirWorkIsDropped)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table, region;
    MDIMain *main = startWithSalesRows(QStringLiteral("销售"), [&](const QString &made) {
        table = made;
        sales::fill(databaseText(), made, 3);
        auto conn = ado::Connection::create();
        conn->Open(databaseText());
        region = sales::fieldNames(*conn, made).value(QStringLiteral("地区"));
        // Gives the 提醒设置 window an entry to open. %1 is used twice: for a table T and a column F
        // the row gets T as SMainTable and T.F as SSQL. The type '11' is the one the case for that
        // window selects by.
        conn->Execute(QStringLiteral("INSERT INTO TSysDBSelect (SName, SType, SMainTable, SSQL, ApplyOK, ShowInfo) "
                                     "VALUES ('地区提醒', '11', '%1', '%1.%2', 0, '[个数]')")
                          .arg(made, region));
        conn->Close();
    });
    ASSERT_TRUE(main);

    // What a window stores, as the database holds it: every row of the select, one text.
    const auto rows = [this](const QString &sql) {
        // Returns a function and not the text, so the select can be run again after each round.
        // `sql` is captured by value because the function outlives this call in the table of
        // cases.
        return [this, sql] {
            QString text;
            auto conn = ado::Connection::create();
            conn->Open(databaseText());
            for (ado::RecordsetPtr rs = conn->Execute(sql); !rs->Eof(); rs->MoveNext()) {
                for (int i = 0; i < rs->Fields().Count(); ++i)
                    text += rs->Field(i).Value().toString() + QLatin1Char('|');
                text += QLatin1Char('\n');
            }
            conn->Close();
            return text;
        };
    };
    using Work = std::function<void(QDialog *)>;
    // A window the test makes as its opener does, shown until the work is done.
    const auto made = [](const std::function<QDialog *()> &make) {
        // The window is shown without a modal loop, so `work` runs at once and the window is
        // deleted when it returns. Each opening makes a new window; only the shared objects passed
        // to it last from one round to the next.
        return [make](const Work &work) {
            const std::unique_ptr<QDialog> window(make());
            window->show();
            work(window.get());
        };
    };
    const auto pick = [](QTreeWidget *tree, const QString &text) {
        // Looks below the top level only, as the headings of the tree are no fields. A text that
        // is not found is a recorded failure, and the round goes on.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->parent() && (*it)->text(0) == text) {
                clickItem(tree, tree->indexFromItem(*it));
                return;
            }
        }
        ADD_FAILURE() << "no " << text.toStdString() << " in " << tree->objectName().toStdString();
    };

    // This object and the two below take the place of the database for their windows: what the
    // window saves is read back from them. They live through all rounds, so something written on 否
    // would still show in the next comparison.
    auto sqlQuery = std::make_shared<RemindSub_Cls>();
    sqlQuery->rMainTable = table;
    auto cell = std::make_shared<TFieldUIProper>();
    auto column = std::make_shared<TFieldUIProper>();
    // Both get the same values but stay two objects, so that what one window stores cannot change
    // the starting point of the other.
    for (const auto &pro : {cell, column}) {
        pro->FatherKey = QStringLiteral("K9");
        pro->Name_ = region;
        pro->FieldName_ = table + QLatin1Char('.') + region;
        pro->Row_ = -1;
        pro->Col_ = -1;
        pro->State_ = 1;
        pro->Key_ = QStringLiteral("0");
    }

    // One settings window: how to open it, how to make an unsaved change, where its 取消 is, and how
    // to read what it has stored. The loop below knows nothing else about the window.
    struct Case
    {
        const char *window;
        std::function<void(const Work &)> open; // hands the window, once it is up, to the work
        // Run once in every opening. Several of these are clicks that toggle, so they make a
        // change each time only because 否 put the former state back.
        Work edit;
        std::function<QWidget *(QDialog *)> cancel; // null: the window has no such button
        // Only ever compared for being equal or not, so each window may give any text that changes
        // when it saves.
        std::function<QString()> stored;
    };
    const Case cases[] = {
        {"公司信息",
         [main](const Work &work) {
             answerModalWhenShown<Frm_EditOneTable>([work](Frm_EditOneTable *w) { work(w); });
             chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("公司信息")});
         },
         [](QDialog *w) { typeInto(static_cast<Frm_EditOneTable *>(w)->Tet_Field[0], QStringLiteral("新公司")); },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_EditOneTable *>(w)->QvBut_close; },
         rows(QStringLiteral("SELECT UComply FROM TSysUserInfo"))},
        {"提醒设置",
         [main](const Work &work) {
             answerModalWhenShown<Frm_Remind>([work](Frm_Remind *w) { work(w); });
             chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("提醒设置")});
         },
         [](QDialog *dialog) {
             auto *w = static_cast<Frm_Remind *>(dialog);
             // The entry has to be opened with a double click before its message can be typed; it
             // is the one inserted at the start of the test.
             doubleClickItem(w->TreeV, w->TreeV->indexFromItem(w->TreeV->topLevelItem(0)->child(0)));
             typeInto(w->Txt_Msg, QStringLiteral("到期了"));
         },
         nullptr, rows(QStringLiteral("SELECT SName, ShowInfo, ApplyOK FROM TSysDBSelect WHERE SType = '11'"))},
        {"属性",
         [main](const Work &work) {
             QStringList items;
             // This window comes back as a pointer instead of through a modal handler. If it is
             // null the work does not run, and `stayed` and `closed` remain false, so the round
             // fails.
             if (Frm_AttributeC *w = openFromIconMenu(flowDesk(main), QStringLiteral("销售"), QStringLiteral("数据项"), &items))
                 work(w);
         },
         [](QDialog *w) { clickWidget(static_cast<Frm_AttributeC *>(w)->DataItemPage()->CheReadOrNot); },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_AttributeC *>(w)->QvButton1; },
         rows(QStringLiteral("SELECT USet_User, USet_DateKey, USet_ReadBegin FROM TSysUserSetting"))},
        {"资源查询", made([main, sqlQuery] {
             auto *w = new Frm_SqlSetup(main);
             w->InitPara(sqlQuery, nullptr);
             return w;
         }),
         [pick](QDialog *dialog) {
             auto *w = static_cast<Frm_SqlSetup *>(dialog);
             pick(w->TrResource, QStringLiteral("金额"));
             clickWidget(w->QvButRight);
         },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_SqlSetup *>(w)->QvBut_cancel; },
         [sqlQuery] { return sqlQuery->RSQLTxt; }},
        {"录入提示设置", made([main, cell] {
             auto *w = new Frm_InputSetting(main);
             // The variant holds a shared pointer to `cell`, not a copy of its values, so what the
             // window saves can be read from `cell` afterwards.
             w->LoadInputBySheetCell(0, QVariant::fromValue(cell), QStringLiteral("F"), QVariant());
             return w;
         }),
         [](QDialog *w) { clickWidget(static_cast<Frm_InputSetting *>(w)->QvChk_Select); },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_InputSetting *>(w)->QvBut_cancel; },
         [cell] { return QString::number(cell->SelDBToInput_); }},
        {"栏目录入设置", made([main, column] {
             auto *w = new Frm_InputConfig(main);
             w->LoadInputBySheetCell(0, QVariant::fromValue(column), QString(), QVariant(), 0);
             return w;
         }),
         [](QDialog *w) { clickWidget(static_cast<Frm_InputConfig *>(w)->QvChk_Option[2]); },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_InputConfig *>(w)->QvBut_cancel; },
         [column] { return QString::number(column->cMustInput_); }},
        {"按钮命令", made([main] {
             auto *w = new Frm_InputEventConfig(main);
             // K9 and the two numbers belong with the key K9#ButEventVyr#1#1 in the select of this
             // case. Whoever changes them has to change both.
             w->LoadButEventInput(1, 1, QStringLiteral("K9"), QVariant(), QStringLiteral("按钮"));
             return w;
         }),
         [](QDialog *dialog) {
             // Here the click on this button is itself the change. It must not write the row yet:
             // after 否 the select has to give the same as before.
             clickWidget(static_cast<Frm_InputEventConfig *>(dialog)->UC_EtOd->Cmd_Updata);
         },
         [](QDialog *w) -> QWidget * { return static_cast<Frm_InputEventConfig *>(w)->QvBut_cancel; },
         rows(QStringLiteral("SELECT OrdKEy FROM TSysOrder WHERE OrdKEy = 'K9#ButEventVyr#1#1'"))},
    };

    for (const Case &c : cases) {
        // Read once for the window. The rounds with 否 all compare with it and so have to leave no
        // trace; the round with 是 comes after them because it changes the stored state for good.
        const QString before = c.stored();
        for (const CloseWay way : {CloseWay::Escape, CloseWay::TitleBar, CloseWay::CancelButton}) {
            // The reminder window has no such button, so it goes through two ways instead of
            // three.
            if (way == CloseWay::CancelButton && !c.cancel)
                continue;
            SCOPED_TRACE(std::string(c.window) + " / " + closeWayName(way));
            MessageBoxService::clear();
            bool stayed = false, closed = false;
            c.open([&](QDialog *w) {
                waitUntilActive(w);
                c.edit(w);
                QWidget *cancel = c.cancel ? c.cancel(w) : nullptr;
                MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
                closeBy(w, way, cancel);
                stayed = w->isVisible();
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                closeBy(w, way, cancel);
                closed = !w->isVisible();
                if (!closed) {
                    // A window that is still open holds unsaved work and may ask again on
                    // reject(), so an answer is put ready first.
                    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                    w->reject();
                }
            });
            QCoreApplication::processEvents();
            EXPECT_EQ(prompts(), QStringList({kCommonQuestion, kCommonQuestion}));
            EXPECT_TRUE(stayed) << "取消 closed the window";
            EXPECT_TRUE(closed) << "否 kept the window open";
            EXPECT_EQ(c.stored(), before) << "否 stored the work";
        }
        SCOPED_TRACE(std::string(c.window) + " / 是");
        MessageBoxService::clear();
        bool closed = false;
        c.open([&](QDialog *w) {
            waitUntilActive(w);
            c.edit(w);
            MessageBoxService::queueAnswer(MessageBoxService::IdYes);
            pressKey(w, Qt::Key_Escape);
            QCoreApplication::processEvents();
            closed = !w->isVisible();
            if (!closed) {
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                w->reject();
            }
        });
        QCoreApplication::processEvents();
        // value(0) gives an empty text when nothing was asked, so the comparison fails without
        // stopping the test. The remaining windows are still gone through.
        EXPECT_EQ(prompts().value(0), kCommonQuestion);
        EXPECT_TRUE(closed) << "是 kept the window open";
        EXPECT_NE(c.stored(), before) << "是 stored nothing";
    }

    // 退出 with a ticked setting in the properties window asks it; 取消 keeps the program and the window.
    QStringList items;
    Frm_AttributeC *properties = openFromIconMenu(flowDesk(main), QStringLiteral("销售"), QStringLiteral("数据项"), &items);
    ASSERT_TRUE(properties);
    // The case above saved this setting with 是. The click turns it the other way, which is again a
    // change not yet saved.
    clickWidget(properties->DataItemPage()->CheReadOrNot);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("退出")});
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList({kCommonQuestion}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(properties->isVisible());
    // The unsaved tick is dropped and the window closed before the guard stops the program, so
    // that no question is left to come up then.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    pressKey(properties, Qt::Key_Escape);
}

} // namespace

// The bodies above are only patterns. This runs each of them once for every engine the macro
// lists; without it none would run against a database.
KORVANE_INSTANTIATE_ON_ENGINES(UnsavedWorkRoadTest);
