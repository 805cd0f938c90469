// The restricted user's road through his record window's tools, on both engines: the administrator
// has set up li with the ledger 员工 to look at only, 工资 hidden and the rows of 销售部 alone. On his
// 员工 window each tool offers him only his rows and never 工资, neither its caption nor a pay value:
// 查找/过滤 with its word and its rows of field, operator and value; the header's right-click sort;
// 查找/替换, which offers him no replacement; the index tree that groups the rows by a field's
// values; and the record editor of a double click and of the bar's buttons, which store nothing.
// Every step is a person's input on the visible control; what the ledger holds is read back from
// the database and checked against values the test computes.

#include "AdminRoadToolsSteps.h"

#include "support/globals/TestMessageHandler.h"

#include "query/windows/Frm_SetSortGroup.h"

#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace adminroadtools {

using namespace adminroad;

class AdminRoadToolsTest : public AdminRoadToolsSteps
{
};

// 查找/过滤: a word finds only his rows and never by a pay; the advanced rows offer no 工资, and a
// condition on 部门 finds nothing of 财务部.
TEST_P(AdminRoadToolsTest, FindAndFilterFindsOnlyHisRowsAndNeverByPay)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    QString table;
    Frm_Grid *window = openAsRestrictedUser(&main, &table);
    ASSERT_TRUE(window);
    const QList<Staff> his = staffOf(kSales);
    ASSERT_EQ(shownNames(window), namesOf(his));

    QPointer<Frm_FindRecord> finder = openFinder(main, window);
    ASSERT_TRUE(finder);
    struct Case
    {
        QString word;
        QStringList found;
    };
    const QList<Case> words = {
        {QStringLiteral("张"), {QStringLiteral("张三")}},
        {QStringLiteral("部"), namesOf(his)},
        {QStringLiteral("李四"), {}},                 // a name of 财务部
        {QStringLiteral("财务"), {}},                 // the other department
        {kStaff.at(0).pay, {}},                      // his own pay: 工资 is not searched for him
        {kStaff.at(1).pay, {}},                      // another's pay
        {QStringLiteral("%' OR 1=1 OR '"), {}},      // quotes and wildcards are text
    };
    for (const Case &c : words) {
        SCOPED_TRACE(c.word.toStdString());
        typeInto(finder->CombSelTxt, c.word);
        clickWidget(finder->QvButFind);
        window->waitForCount();
        EXPECT_EQ(shownNames(window), c.found);
        EXPECT_EQ(window->QvCopt->text(), kLedger + QStringLiteral("[%1]").arg(c.found.size()));
        EXPECT_EQ(payIn(sheetTexts(window)), QStringList());
    }

    // The advanced rows: the field lists offer his fields, never 工资.
    clickWidget(finder->QvButAdvanced);
    ASSERT_TRUE(finder->cbo_Field[0]->isVisible());
    const QStringList fields = items(finder->cbo_Field[0]);
    EXPECT_TRUE(fields.contains(QStringLiteral("部门"))) << fields.join(",").toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("姓名"))) << fields.join(",").toStdString();
    EXPECT_EQ(payIn(fields), QStringList()) << fields.join(",").toStdString();
    // A row of field, operator and typed value finds his rows alone, whatever it asks.
    struct Row
    {
        QString field;
        QString op;
        QString value;
        QStringList found;
    };
    const QList<Row> rows = {
        {QStringLiteral("部门"), QStringLiteral(" = (等于)"), QStringLiteral("财务部"), {}},
        {QStringLiteral("部门"), QStringLiteral(" = (等于)"), kSales, namesOf(his)},
        {QStringLiteral("部门"), QStringLiteral(" <> (不等于)"), kSales, {}},
        {QStringLiteral("姓名"), QStringLiteral(" like (包含)"), QStringLiteral("四"), {}},
        {QStringLiteral("姓名"), QStringLiteral(" like (包含)"), QStringLiteral("') OR ('1'='1"), {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE((r.field + r.op + r.value).toStdString());
        chooseComboText(finder->cbo_Field[0], r.field);
        chooseComboText(finder->cbo_Con[0], r.op);
        // The value is typed: its list offers no value of another department.
        EXPECT_EQ(othersIn(items(finder->cbo_SearchValue[0])), QStringList());
        typeInto(finder->cbo_SearchValue[0], r.value);
        clickWidget(finder->QvButFind);
        window->waitForCount();
        EXPECT_EQ(shownNames(window), r.found);
        EXPECT_EQ(window->QvCopt->text(), kLedger + QStringLiteral("[%1]").arg(r.found.size()));
    }
    clickWidget(finder->QvButClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finder.isNull() || !finder->isVisible());
    EXPECT_EQ(storedStaff(table), typedStaff());
    closeTab(main, window);
}

// The header's right click sorts his rows up, then down; no sort dialog is offered on a ledger window.
TEST_P(AdminRoadToolsTest, TheHeaderSortOrdersOnlyHisRows)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    QString table;
    Frm_Grid *window = openAsRestrictedUser(&main, &table);
    ASSERT_TRUE(window);
    const QStringList tips = iconTips(window);
    EXPECT_FALSE(tips.contains(QStringLiteral("设置排序栏目"))) << tips.join(",").toStdString();
    EXPECT_EQ(payIn(tips), QStringList());

    QStringList up = namesOf(staffOf(kSales));
    std::sort(up.begin(), up.end());
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    for (const QString &caption : headers(window))
        EXPECT_EQ(payIn({caption}), QStringList());
    const int nameColumn = columnOf(window, QStringLiteral("姓名"));
    ASSERT_GT(nameColumn, 0);
    RecordWindowClicks::clickGridCell(window, nameColumn, 0, Qt::RightButton);
    EXPECT_EQ(namesInOrder(window), up);
    RecordWindowClicks::clickGridCell(window, nameColumn, 0, Qt::RightButton);
    EXPECT_EQ(namesInOrder(window), down);
    EXPECT_EQ(payIn(sheetTexts(window)), QStringList());
    EXPECT_EQ(storedStaff(table), typedStaff());
    closeTab(main, window);
}

// 查找/替换: a name or a pay of 财务部 is not found; the column list offers no 工资; no replacement is
// offered to him, and the ledger keeps its rows.
TEST_P(AdminRoadToolsTest, FindAndReplaceFindsNoOtherRowAndReplacesNothing)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    QString table;
    Frm_Grid *window = openAsRestrictedUser(&main, &table);
    ASSERT_TRUE(window);
    QPointer<Frm_ReplaceWord> replacer = openReplacer(main, window);
    ASSERT_TRUE(replacer);
    const QStringList columns = items(replacer->CombColS);
    EXPECT_EQ(columns, headers(window));
    EXPECT_EQ(payIn(columns), QStringList()) << columns.join(",").toStdString();

    const int nameColumn = columnOf(window, QStringLiteral("姓名"));
    RecordWindowClicks::clickGridCell(window, nameColumn, 1);
    {
        TestMessageHandler told;
        for (const QString &word : {QStringLiteral("李四"), QStringLiteral("财务部"), kStaff.at(1).pay, kStaff.at(0).pay}) {
            SCOPED_TRACE(word.toStdString());
            told.tips.clear();
            typeInto(replacer->CombText, word);
            clickWidget(replacer->QvButFind);
            EXPECT_EQ(window->fpSpd_Grid->activeCol(), nameColumn);
            EXPECT_EQ(window->fpSpd_Grid->activeRow(), 1);
            ASSERT_EQ(told.tips.size(), 1);
            EXPECT_EQ(told.tips.first().text, QStringLiteral("没有找到匹配的文字．"));
        }
    }

    // His own 王五 is found; he may only look, so the dialog offers finding alone: no replacement line,
    // and 替换 and 替换全部 can be neither clicked nor reached by their keys.
    typeInto(replacer->CombText, QStringLiteral("王五"));
    clickWidget(replacer->QvButFind);
    const int found = window->fpSpd_Grid->activeRow();
    EXPECT_EQ(cellText(window, found, QStringLiteral("姓名")), QStringLiteral("王五"));
    EXPECT_TRUE(replacer->QvChkReplace->isHidden());
    EXPECT_TRUE(replacer->CombValue->isHidden());
    EXPECT_FALSE(replacer->QvButReplace->isEnabled());
    EXPECT_FALSE(replacer->QvButAllReplace->isEnabled());
    pressKey(replacer->CombText, Qt::Key_R, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(cellText(window, found, QStringLiteral("姓名")), QStringLiteral("王五"));
    EXPECT_EQ(storedStaff(table), typedStaff());
    clickWidget(replacer->QvButClose);
    EXPECT_FALSE(replacer && replacer->isVisible());
    closeTab(main, window);
}

// The index tree groups his rows by a field's values: its picker offers no 工资, the values of 部门
// are his department's alone, and a value's node shows its rows.
TEST_P(AdminRoadToolsTest, TheIndexTreeGroupsOnlyHisRows)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    QString table;
    Frm_Grid *window = openAsRestrictedUser(&main, &table);
    ASSERT_TRUE(window);
    // The grouped cards come with a saved query's grouping only: a ledger window offers no switch.
    EXPECT_FALSE(iconTips(window).contains(QStringLiteral("分类界面切换")));
    ASSERT_TRUE(window->ImgCob->isVisible());
    const QStringList picker = items(window->ImgCob);
    EXPECT_TRUE(picker.contains(QStringLiteral("部门"))) << picker.join(",").toStdString();
    EXPECT_EQ(payIn(picker), QStringList()) << picker.join(",").toStdString();

    // A node under the root for each value of his rows: his department, his two names.
    for (const auto &[field, values] : {std::pair{QStringLiteral("部门"), 1}, std::pair{QStringLiteral("姓名"), 2}}) {
        SCOPED_TRACE(field.toStdString());
        chooseComboText(window->ImgCob, field);
        QCoreApplication::processEvents();
        ASSERT_EQ(window->TreeV->topLevelItemCount(), 1);
        EXPECT_EQ(window->TreeV->topLevelItem(0)->childCount(), values);
        const QStringList nodes = treeTexts(window->TreeV);
        EXPECT_EQ(othersIn(nodes), QStringList()) << nodes.join(",").toStdString();
        EXPECT_EQ(payIn(nodes), QStringList()) << nodes.join(",").toStdString();
    }
    chooseComboText(window->ImgCob, QStringLiteral("部门"));
    QTreeWidgetItem *sales = treeNode(window->TreeV, kSales);
    ASSERT_TRUE(sales);
    clickTreeItem(window->TreeV, sales);
    window->waitForCount();
    EXPECT_EQ(shownNames(window), namesOf(staffOf(kSales)));
    EXPECT_EQ(storedStaff(table), typedStaff());
    // The tree's right click offers no index designer: its multi-level filter settings list the
    // ledger's every field, 工资 among them, and store virtual fields for every user.
    ASSERT_TRUE(clickTreeItem(window->TreeV, window->TreeV->topLevelItem(0), Qt::RightButton));
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        ADD_FAILURE() << "the index designer's menu is offered to him";
        QStringList offered;
        answerModalWhenShown<Frm_SetSortGroup>([&](Frm_SetSortGroup *designer) {
            for (QTreeWidgetItemIterator it(designer->TVDataSSG); *it; ++it) {
                if ((*it)->text(0) == kLedger) {
                    clickTreeItem(designer->TVDataSSG, *it);
                    break;
                }
            }
            offered = treeTexts(designer->TVVMFields);
            pressKey(designer, Qt::Key_Escape);
        });
        chooseMenuItem(menu, QStringLiteral("索引总体设置"));
        QCoreApplication::processEvents();
        EXPECT_EQ(payIn(offered), QStringList()) << offered.join(",").toStdString();
    }
    closeTab(main, window);
}

// The record editor of a double click and of the bar's buttons shows no 工资 and stores nothing.
TEST_P(AdminRoadToolsTest, TheRecordEditorsShowNoPayAndStoreNothing)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    QString table;
    Frm_Grid *window = openAsRestrictedUser(&main, &table);
    ASSERT_TRUE(window);
    const QStringList bar = barCaptions(window);

    const auto lookInEditor = [&](const std::function<void()> &open, const QString &expectName) {
        bool seen = false;
        answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *editor) {
            seen = true;
            const QStringList texts = recordtools::editorTexts(editor);
            EXPECT_EQ(payIn(texts), QStringList()) << texts.join(",").toStdString();
            EXPECT_EQ(othersIn(texts), QStringList()) << texts.join(",").toStdString();
            if (!expectName.isEmpty()) {
                EXPECT_EQ(recordtools::editorValue(editor, QStringLiteral("XM")), expectName);
            }
            EXPECT_FALSE(editor->QvBut_Update->isEnabled()) << "he may only look";
            // A change typed into the name's cell goes nowhere.
            const auto [col, row] = recordtools::editorCell(editor, QStringLiteral("XM"));
            if (col > 0)
                typeIntoCell(editor->editor()->fpSpd_Edit, row - 1, col - 1, QStringLiteral("钱七"));
            // Alt+A, the update button's key, stores nothing and tells no error.
            pressKey(editor->editor()->fpSpd_Edit, Qt::Key_A, Qt::AltModifier);
            MessageBoxService::clear();
            clickWidget(editor->QvBut_close);
            EXPECT_EQ(prompts(), QStringList()) << "nothing of his is left to store";
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor stayed open";
                editor->reject();
            }
        }, 3000);
        open();
        QCoreApplication::processEvents();
        EXPECT_TRUE(seen);
        EXPECT_EQ(storedStaff(table), typedStaff());
    };

    const int nameColumn = columnOf(window, QStringLiteral("姓名"));
    {
        SCOPED_TRACE("double click");
        const QString name = cellText(window, 1, QStringLiteral("姓名"));
        lookInEditor([&] { RecordWindowClicks::doubleClickGridCell(window, nameColumn, 1); }, name);
    }
    // The bar's 修改 and 提取增加 open it on the row clicked, 增加 on a new record.
    for (const QString &caption : {QStringLiteral("修改(S)"), QStringLiteral("提取增加(G)"), QStringLiteral("增加(A)")}) {
        SCOPED_TRACE(caption.toStdString());
        ASSERT_TRUE(bar.contains(caption)) << bar.join(",").toStdString();
        RecordWindowClicks::clickGridCell(window, nameColumn, 2);
        const QString name = caption == QStringLiteral("增加(A)") ? QString() : cellText(window, 2, QStringLiteral("姓名"));
        lookInEditor([&] { RecordWindowClicks::clickBarButton(window, caption); }, name);
    }
    EXPECT_EQ(shownNames(window), namesOf(staffOf(kSales)));
    closeTab(main, window);
}

KORVANE_INSTANTIATE_ON_ENGINES(AdminRoadToolsTest);

} // namespace adminroadtools
