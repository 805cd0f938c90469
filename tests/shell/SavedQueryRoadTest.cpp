// The analyst's road with a saved query, in the running program: the sales ledger made and filled,
// a saved query designed in 查询工具 ▸ 添加查询 (name, ledger, fields, a condition clicked together
// in the condition builder), opened from its icon on the flow desktop with exactly the rows of its
// condition, changed in 修改查询 so that the next opening (in the next run) follows the new condition,
// and deleted in 删除查询: gone from the desktop, the designer's and the delete dialog's lists and the
// catalogue, in the same run and after a restart. Each window comes up afresh at every opening.
// Every step is a person's input on the visible control.

#include "ProgramRoad.h"
#include "QueryDesignerSteps.h"
#include "SalesLedger.h"

#include "query/windows/ConditionText.h"
#include "records/grid/RecordWindowClicks.h"
#include "query/windows/Frm_DelSelect.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SelectSetup.h"
#include "platform/xtp/TaskPanel.h"
#include "shell/frm_toolbox.h"

#include <QTextEdit>

#include <QPointer>

#include <functional>

namespace {

using namespace conditiontext;

const QString kQueryName = QStringLiteral("大额销售");
const QString kQueryMenu = QStringLiteral("查询信息");
const int kRows = 300;

struct ConditionRow
{
    QString field; // as the builder lists it
    QString op;
    QString value;
};

class SavedQueryRoadTest : public SalesRoadTest
{
protected:
    static Frm_StartTwo *desk(MDIMain *main)
    {
        return qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
    }

    // The main menu of the flow desktop shown with the caption, clicked.
    static void chooseDeskMenu(MDIMain *main, const QString &caption)
    {
        Frm_StartTwo *page = desk(main);
        for (int i = 0; page && i < page->Pic_Button.size(); ++i) {
            if (!page->Pic_Button[i]->isHidden() && page->Lab_Button[i]->text() == caption) {
                clickWidget(page->Pic_Button[i]);
                return;
            }
        }
        ADD_FAILURE() << "no desktop menu " << caption.toStdString();
    }

    // The captions of the function buttons the flow desktop shows for its selected menu.
    static QStringList deskCaptions(MDIMain *main)
    {
        QStringList captions;
        Frm_StartTwo *page = desk(main);
        for (int n = 1; page && n < page->Pic_Sub.size(); ++n) {
            if (!page->Pic_Sub[n]->isHidden())
                captions << page->Lab_Exp[n]->text();
        }
        return captions;
    }

    // The ledger's rows as the test computes them, "地区|产品|数量|金额|日期", sorted.
    static QStringList expectedRows(const std::function<bool(const sales::Row &)> &wanted, int count = kRows)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            const sales::Row r = sales::row(i);
            if (wanted(r))
                rows << QStringList{r.region, r.product, QString::number(r.quantity),
                                    QString::number(r.cents / 100) + QLatin1Char('.')
                                        + QStringLiteral("%1").arg(r.cents % 100, 2, 10, QLatin1Char('0')),
                                    r.day.toString(QStringLiteral("yyyy-MM-dd"))}
                            .join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // The rows the record window shows, in the same form. An amount is read as the number it shows.
    static QStringList shownRows(Frm_Grid *window)
    {
        QStringList rows;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row) {
            QStringList values;
            for (const road::Column &column : sales::kColumns)
                values << cellText(window, row, column.caption);
            bool number = false;
            const double amount = values[3].toDouble(&number);
            if (number)
                values[3] = QString::number(amount, 'f', 2);
            values[4] = values[4].left(10);
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // In the condition builder that is up: the rows set, each after the first joined with 并且, then
    // 应用. The condition it showed when it came up goes to `shown` when asked (empty: none).
    static void buildCondition(const QList<ConditionRow> &rows, QString *shown = nullptr)
    {
        answerModalWhenShown<Frm_SelWhere>([rows, shown](Frm_SelWhere *builder) {
            EXPECT_EQ(builder->windowTitle(), QStringLiteral("查询条件设置"));
            if (shown)
                *shown = builder->Txt_oldSQL->isVisible() ? builder->Txt_oldSQL->toPlainText() : QString();
            for (int i = 0; i < rows.size(); ++i) {
                if (i > 0)
                    chooseComboText(builder->cbo_Relation[size_t(i)], kRelAnd);
                chooseComboText(builder->cbo_Field[size_t(i)], rows[i].field);
                chooseComboText(builder->cbo_Con[size_t(i)], rows[i].op);
                typeInto(builder->cbo_SearchValue[size_t(i)], rows[i].value);
            }
            clickWidget(builder->QvButFind);
            if (builder->isVisible()) {
                ADD_FAILURE() << "the condition builder stayed open";
                clickWidget(builder->QvButClose);
            }
        });
    }

    // The designer's step 3: 条件设置, the rows, the readable condition it then shows.
    static QString conditionStep(Frm_SelectSetup *designer, const QList<ConditionRow> &rows, QString *shown = nullptr)
    {
        buildCondition(rows, shown);
        clickWidget(designer->QvBut_Where);
        return designer->Txt_oldSQL->toPlainText();
    }

    // The window as a person first sees it: once the window system has made it the active window.
    static void waitUntilActive(QWidget *window)
    {
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000))
            << window->objectName().toStdString();
    }

    static QStringList comboTexts(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // 查询工具 ▸ 修改查询 opened and closed again with 取消: the names its list offers.
    QStringList namesToModify(MDIMain *main)
    {
        QStringList names;
        answerModalWhenShown<Frm_SelectSetup>([&names](Frm_SelectSetup *designer) {
            names = comboTexts(designer->Txt_SelName);
            clickWidget(designer->QvBut_cancel);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("修改查询")});
        return names;
    }

    // 查询工具 ▸ 删除查询 opened and closed again with 关 闭: the names its list offers.
    QStringList namesToDelete(MDIMain *main)
    {
        QStringList names;
        answerModalWhenShown<Frm_DelSelect>([&names](Frm_DelSelect *dialog) {
            names = comboTexts(dialog->Cob_Reminds);
            clickWidget(dialog->QvBut_Colse);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("删除查询")});
        return names;
    }

    // The desktop's button of the caption, right-clicked, and the item of its context bar chosen.
    static void chooseFromIconBar(MDIMain *main, const QString &caption, const QString &item)
    {
        Frm_StartTwo *page = desk(main);
        for (int n = 1; page && n < page->Pic_Sub.size(); ++n) {
            if (page->Pic_Sub[n]->isHidden() || page->Lab_Exp[n]->text() != caption)
                continue;
            rightClickWidget(page->Pic_Sub[n]);
            chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), item);
            return;
        }
        ADD_FAILURE() << "no icon for " << caption.toStdString();
    }

    // 添加查询 with the name, the sales ledger and its 金额 only, no condition; whether the designer
    // closed on 完成.
    bool addShortQuery(MDIMain *main, const QString &name = kQueryName)
    {
        bool closed = false;
        answerModalWhenShown<Frm_SelectSetup>([&closed, name](Frm_SelectSetup *designer) {
            typeInto(designer->Txt_SelName, name);
            clickWidget(designer->QvBut_next);
            chooseComboText(designer->ImgComb_Tables, QStringLiteral("销售"));
            querydesign::showField(designer, QStringLiteral("金额"));
            for (int step = 2; step < 5; ++step)
                clickWidget(designer->QvBut_next);
            const QPointer<Frm_SelectSetup> window(designer);
            clickWidget(designer->QvBut_Find);
            closed = !window || !window->isVisible();
            if (!closed)
                clickWidget(designer->QvBut_cancel);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
        QCoreApplication::processEvents();
        return closed;
    }

    // The links of the function tree pane, group after group.
    static QStringList treeLinks(MDIMain *main)
    {
        auto *tree = qobject_cast<frm_toolbox *>(main->StartWindow("frm_toolbox"));
        if (!tree)
            return {QStringLiteral("<no function tree>")};
        QStringList links;
        for (int g = 1; g <= tree->TpMenu->GroupCount(); ++g) {
            for (int i = 1; i <= tree->TpMenu->Group(g)->ItemCount(); ++i)
                links << tree->TpMenu->Group(g)->Item(i)->Caption();
        }
        return links;
    }

    // The saved query's row number; empty when there is none of that name.
    QString storedId(const QString &name)
    {
        return value(QStringLiteral("SELECT SEL_XH FROM TSysDBSelect WHERE SType = '11' AND SName = '%1'").arg(name))
            .toString();
    }
};

TEST_P(SavedQueryRoadTest, ASavedQueryIsMadeOpenedChangedAndDeletedThroughTheWindows)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(QStringLiteral("销售"), kRows, &table);
    ASSERT_TRUE(main);
    EXPECT_TRUE(deskCaptions(main).contains(QStringLiteral("销售"))) << deskCaptions(main).join(",").toStdString();
    // The desktop's menu for queries, chosen first: the new query joins the menu that is shown.
    chooseDeskMenu(main, kQueryMenu);
    const QStringList deskBefore = deskCaptions(main);

    // No saved query yet: 修改查询 and 删除查询 offer none (and, closed, they list anew next time).
    EXPECT_EQ(namesToModify(main), QStringList());
    EXPECT_EQ(namesToDelete(main), QStringList());

    // 添加查询: the name, the ledger and its five fields, 金额 > 100 built in the condition builder.
    QString readable;
    QStringList titles;
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *designer) {
        waitUntilActive(designer);
        titles << designer->windowTitle();
        typeInto(designer->Txt_SelName, kQueryName);
        clickWidget(designer->QvBut_next);
        titles << designer->windowTitle();
        chooseComboText(designer->ImgComb_Tables, QStringLiteral("销售"));
        for (const road::Column &column : sales::kColumns)
            querydesign::showField(designer, column.caption);
        EXPECT_EQ(designer->TrView->topLevelItemCount(), sales::kColumns.size());
        clickWidget(designer->QvBut_next);
        titles << designer->windowTitle();
        readable = conditionStep(designer, {{QStringLiteral("金额"), kOpGreater, QStringLiteral("100")}});
        clickWidget(designer->QvBut_next);
        clickWidget(designer->QvBut_next);
        titles << designer->windowTitle();
        querydesign::finish(designer);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(titles, QStringList({QStringLiteral("新增查询"), QStringLiteral("新增查询        [2/5]"),
                                   QStringLiteral("新增查询        [3/5]"), QStringLiteral("新增查询        [5/5]")}));
    EXPECT_EQ(readable, QStringLiteral("销售.[金额] > 100"));
    const QString id = storedId(kQueryName);
    ASSERT_FALSE(id.isEmpty()) << "the query was not stored";
    // Its record window got the four usual buttons.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysOrder WHERE OrdPos = '%1G'").arg(id)).toInt(), 4);
    shot(main, QStringLiteral("SavedQueryRoad-made"));

    // Its icon on the flow desktop opens it with the rows of its condition.
    EXPECT_TRUE(deskCaptions(main).contains(kQueryName)) << deskCaptions(main).join(",").toStdString();
    Frm_Grid *window = openFromStartPage(main, kQueryName);
    ASSERT_TRUE(window);
    const QStringList over100 = expectedRows([](const sales::Row &r) { return r.cents > 10000; });
    ASSERT_GT(over100.size(), 50);
    ASSERT_LT(over100.size(), kRows);
    EXPECT_EQ(window->TotalCount(), over100.size());
    EXPECT_EQ(shownRows(window), over100);
    shot(main, QStringLiteral("SavedQueryRoad-opened"));
    closeTab(main, window);

    // 修改查询: the query chosen by name, its condition built anew: 金额 > 50 并且 地区 = 华东.
    titles.clear();
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *designer) {
        waitUntilActive(designer);
        titles << designer->windowTitle();
        EXPECT_EQ(comboTexts(designer->Txt_SelName), QStringList{kQueryName});
        chooseComboText(designer->Txt_SelName, kQueryName);
        clickWidget(designer->QvBut_next);
        titles << designer->windowTitle();
        EXPECT_EQ(designer->TrView->topLevelItemCount(), sales::kColumns.size());
        clickWidget(designer->QvBut_next);
        EXPECT_EQ(designer->Txt_oldSQL->toPlainText(), QStringLiteral("销售.[金额] > 100"));
        readable = conditionStep(designer, {{QStringLiteral("金额"), kOpGreater, QStringLiteral("50")},
                                            {QStringLiteral("地区"), kOpEqual, QStringLiteral("华东")}});
        shot(designer, QStringLiteral("SavedQueryRoad-condition"));
        clickWidget(designer->QvBut_next);
        clickWidget(designer->QvBut_next);
        querydesign::finish(designer);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("修改查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(titles, QStringList({QStringLiteral("修改查询"),
                                   QStringLiteral("修改查询-") + kQueryName + QStringLiteral("        [2/5]")}));
    EXPECT_EQ(readable, QStringLiteral("销售.[金额] > 50 And \n销售.[地区] = '华东'"));
    EXPECT_EQ(storedId(kQueryName), id) << "the change was stored as another query";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '11'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysOrder WHERE OrdPos = '%1G'").arg(id)).toInt(), 4);

    // The icon's 修改设计 opens the designer on the query, proposed by name; 取消 leaves it as it is.
    QString proposed;
    answerModalWhenShown<Frm_SelectSetup>([&proposed](Frm_SelectSetup *designer) {
        waitUntilActive(designer);
        proposed = designer->Txt_SelName->currentText();
        clickWidget(designer->QvBut_cancel);
    });
    chooseFromIconBar(main, kQueryName, QStringLiteral("修改设计"));
    QCoreApplication::processEvents();
    EXPECT_EQ(proposed, kQueryName);

    // The next opening, in the next run, follows the new condition.
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    chooseDeskMenu(main, kQueryMenu);
    EXPECT_EQ(deskCaptions(main).count(kQueryName), 1) << deskCaptions(main).join(",").toStdString();
    window = openFromStartPage(main, kQueryName);
    ASSERT_TRUE(window);
    const QStringList eastOver50 =
        expectedRows([](const sales::Row &r) { return r.cents > 5000 && r.region == sales::kRegions.at(0); });
    ASSERT_GT(eastOver50.size(), 10);
    EXPECT_EQ(window->TotalCount(), eastOver50.size());
    EXPECT_EQ(shownRows(window), eastOver50);
    shot(main, QStringLiteral("SavedQueryRoad-changed"));
    closeTab(main, window);

    // 删除查询, while the desktop shows another menu: chosen and deleted with 确 定 and 是 to its
    // question, the dialog closed; gone from every place that listed it.
    chooseDeskMenu(main, QStringLiteral("台帐信息"));
    QStringList offered;
    QString told;
    answerModalWhenShown<Frm_DelSelect>([&](Frm_DelSelect *dialog) {
        offered = comboTexts(dialog->Cob_Reminds);
        chooseComboText(dialog->Cob_Reminds, kQueryName);
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        clickWidget(dialog->QvBut_Ok);
        told = QvBalloon::current() ? QvBalloon::current()->state().tipText : QString();
        EXPECT_EQ(comboTexts(dialog->Cob_Reminds), QStringList());
        clickWidget(dialog->QvBut_Colse);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("删除查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(offered, QStringList{kQueryName});
    EXPECT_EQ(told, QStringLiteral("已删除查询"));
    EXPECT_TRUE(logRows().contains(QStringLiteral("删除数据|删除查询【") + kQueryName + QStringLiteral("】")))
        << logRows().join(" / ").toStdString();
    const auto goneEverywhere = [&](const char *when) {
        SCOPED_TRACE(when);
        chooseDeskMenu(main, kQueryMenu);
        EXPECT_EQ(deskCaptions(main), deskBefore);
        EXPECT_EQ(namesToModify(main), QStringList());
        EXPECT_EQ(namesToDelete(main), QStringList());
        EXPECT_TRUE(storedId(kQueryName).isEmpty());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysDBSelect WHERE SEL_XH = %1").arg(id)).toInt(), 0);
        // No start-page menu lists its number any more.
        QStringList lists;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute(QStringLiteral("SELECT Mextend FROM TSysViewMenu")); !rs->Eof();
             rs->MoveNext())
            lists << rs->Field(0).Value().toString();
        reader->Close();
        for (const QString &list : lists)
            EXPECT_FALSE(list.split(QLatin1Char(',')).contains(id)) << list.toStdString();
    };
    goneEverywhere("in the run that deleted it");
    // No message box but the question before the deletion, and no error on the whole road.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否确定删除查询【") + kQueryName + QStringLiteral("】？删除后不能恢复。")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysErrlog")).toInt(), 0);
    shot(main, QStringLiteral("SavedQueryRoad-deleted"));
    stopProgram();

    main = startProgram(false);
    ASSERT_TRUE(main);
    goneEverywhere("after a restart");
}

// The desktop's document menu lists no functions of the menu table; a query made while it is
// shown is stored and listed all the same, and the designer closes as after any other save.
TEST_P(SavedQueryRoadTest, AQueryMadeWhileTheDocumentMenuIsShownIsStored)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    const bool documents = [&] {
        Frm_StartTwo *page = desk(main);
        for (int i = 0; page && i < page->Pic_Button.size(); ++i) {
            if (!page->Pic_Button[i]->isHidden() && page->Lab_Button[i]->text() == QStringLiteral("文档管理"))
                return true;
        }
        return false;
    }();
    if (!documents)
        GTEST_SKIP() << "no document menu on this engine";
    const QString table = makeLedger(main, QStringLiteral("销售"), sales::kColumns);
    ASSERT_FALSE(table.isEmpty());
    chooseDeskMenu(main, QStringLiteral("文档管理"));

    EXPECT_TRUE(addShortQuery(main));
    EXPECT_EQ(prompts(), QStringList()) << "no error is shown";
    EXPECT_FALSE(storedId(kQueryName).isEmpty());
    EXPECT_EQ(namesToDelete(main), QStringList{kQueryName});
}

// In the function tree pane (系统 ▸ 开始页 ▸ 树型界面) the query made on the flow desktop's menu is a
// link of that menu's group; deleted, it is gone from the pane at once, and after a restart.
TEST_P(SavedQueryRoadTest, ADeletedQueryLeavesTheFunctionTreePaneAtOnce)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    ASSERT_FALSE(makeLedger(main, QStringLiteral("销售"), sales::kColumns).isEmpty());
    chooseDeskMenu(main, kQueryMenu);
    ASSERT_TRUE(addShortQuery(main));
    chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QStringLiteral("树型界面")});
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([main] { return treeLinks(main).contains(kQueryName); }, 5000))
        << treeLinks(main).join(",").toStdString();

    answerModalWhenShown<Frm_DelSelect>([](Frm_DelSelect *dialog) {
        chooseComboText(dialog->Cob_Reminds, kQueryName);
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        clickWidget(dialog->QvBut_Ok);
        clickWidget(dialog->QvBut_Colse);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("删除查询")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(storedId(kQueryName).isEmpty());
    const QStringList links = treeLinks(main);
    EXPECT_TRUE(links.contains(QStringLiteral("销售"))) << links.join(",").toStdString();
    EXPECT_FALSE(links.contains(kQueryName)) << links.join(",").toStdString();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否确定删除查询【") + kQueryName + QStringLiteral("】？删除后不能恢复。")});
    stopProgram();

    main = startProgram(false);
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitFor([main] { return treeLinks(main).contains(QStringLiteral("销售")); }, 5000))
        << treeLinks(main).join(",").toStdString();
    EXPECT_FALSE(treeLinks(main).contains(kQueryName));
}

// A query's record window left open while the query changes: 修改查询's condition builder shows the
// stored condition, the window shows the new condition's rows at its next 刷新, and 删除查询 asks,
// keeps everything on 否, and on 是 closes the window's tab before the query goes.
TEST_P(SavedQueryRoadTest, AnOpenQueryWindowFollowsItsChangedQueryAndGoesWithItsDeletion)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    const int count = 80;
    MDIMain *main = startWithSales(QStringLiteral("销售"), count);
    ASSERT_TRUE(main);
    chooseDeskMenu(main, kQueryMenu);

    // 添加查询: every field of the ledger, 金额 > 100.
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *designer) {
        waitUntilActive(designer);
        typeInto(designer->Txt_SelName, kQueryName);
        clickWidget(designer->QvBut_next);
        chooseComboText(designer->ImgComb_Tables, QStringLiteral("销售"));
        for (const road::Column &column : sales::kColumns)
            querydesign::showField(designer, column.caption);
        clickWidget(designer->QvBut_next);
        conditionStep(designer, {{QStringLiteral("金额"), kOpGreater, QStringLiteral("100")}});
        clickWidget(designer->QvBut_next);
        clickWidget(designer->QvBut_next);
        querydesign::finish(designer);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
    QCoreApplication::processEvents();
    const QString id = storedId(kQueryName);
    ASSERT_FALSE(id.isEmpty());
    const QPointer<Frm_Grid> window = openFromStartPage(main, kQueryName);
    ASSERT_TRUE(window);
    const QStringList over100 = expectedRows([](const sales::Row &r) { return r.cents > 10000; }, count);
    EXPECT_EQ(shownRows(window), over100);

    // 修改查询 with the window open: the builder comes up on the stored condition.
    QString inBuilder;
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *designer) {
        waitUntilActive(designer);
        chooseComboText(designer->Txt_SelName, kQueryName);
        clickWidget(designer->QvBut_next);
        clickWidget(designer->QvBut_next);
        conditionStep(designer,
                      {{QStringLiteral("金额"), kOpGreater, QStringLiteral("50")},
                       {QStringLiteral("地区"), kOpEqual, QStringLiteral("华东")}},
                      &inBuilder);
        clickWidget(designer->QvBut_next);
        clickWidget(designer->QvBut_next);
        querydesign::finish(designer);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("修改查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(inBuilder, QStringLiteral("销售.[金额] > 100"));
    ASSERT_TRUE(window);
    EXPECT_EQ(shownRows(window), over100) << "the rows read stay until 刷新";

    // 刷新 reads the query as it is stored now.
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("刷新(&R)")));
    window->waitForCount();
    const QStringList eastOver50 = expectedRows(
        [](const sales::Row &r) { return r.cents > 5000 && r.region == sales::kRegions.at(0); }, count);
    ASSERT_FALSE(eastOver50.isEmpty());
    EXPECT_EQ(shownRows(window), eastOver50);
    EXPECT_EQ(window->TotalCount(), eastOver50.size());
    shot(main, QStringLiteral("SavedQueryRoad-refreshed"));

    // 删除查询: 否 keeps the query and its window; 是 closes the window's tab, then deletes.
    const int tabs = main->workspaceTabCount();
    bool keptOnNo = false;
    answerModalWhenShown<Frm_DelSelect>([&](Frm_DelSelect *dialog) {
        chooseComboText(dialog->Cob_Reminds, kQueryName);
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(dialog->QvBut_Ok);
        keptOnNo = dialog->Cob_Reminds->count() == 1 && window && window->isVisible() && !storedId(kQueryName).isEmpty();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        clickWidget(dialog->QvBut_Ok);
        clickWidget(dialog->QvBut_Colse);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("删除查询")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(keptOnNo);
    const QString question = QStringLiteral("是否确定删除查询【") + kQueryName + QStringLiteral("】？删除后不能恢复。");
    EXPECT_EQ(prompts(), QStringList({question, question}));
    EXPECT_TRUE(storedId(kQueryName).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the deleted query's window is gone";
    EXPECT_EQ(main->workspaceTabCount(), tabs - 1);
    for (int i = 0; i < main->workspaceTabCount(); ++i)
        EXPECT_NE(main->workspaceTabTag(i).section(QLatin1Char(','), -1), QStringLiteral("Sel") + id);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysErrlog")).toInt(), 0);
    shot(main, QStringLiteral("SavedQueryRoad-deletedWhileOpen"));
}

// A ledger or a saved query made while the start page is 经典界面 or 树型界面 lands at once on a menu
// of that page (the classic page's selected menu, the tree's first), and every mode shows it after
// a restart.
TEST_P(SavedQueryRoadTest, WhatIsMadeOnTheClassicPageOrTheTreeLandsOnItsMenuInEveryMode)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    ASSERT_FALSE(makeLedger(main, QStringLiteral("销售"), sales::kColumns).isEmpty());
    const struct
    {
        const char *mode;
        bool query; // a saved query of 销售, or a ledger
        const char *name;
    } cases[] = {{"经典界面", true, "大额销售"}, {"经典界面", false, "库存"},
                 {"树型界面", true, "小额销售"}, {"树型界面", false, "客户"}};
    const auto shown = [](MDIMain *window) {
        return gUIMode == 1 ? treeLinks(window) : gUIMode == 0 ? classicCaptions(window) : deskCaptions(window);
    };
    QStringList made;
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QString::fromUtf8(c.mode)}));
        QCoreApplication::processEvents();
        // The page as the person sees it before the new function: the function tree fills on its tick.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(main).contains(QStringLiteral("销售")); }, 5000))
            << shown(main).join(",").toStdString();
        if (c.query)
            ASSERT_TRUE(addShortQuery(main, name));
        else
            ASSERT_FALSE(makeLedger(main, name, sales::kColumns).isEmpty());
        QCoreApplication::processEvents();
        made << name;
        EXPECT_TRUE(shown(main).contains(name)) << shown(main).join(",").toStdString();
    }
    EXPECT_EQ(prompts(), QStringList());
    stopProgram();

    main = startProgram(false);
    ASSERT_TRUE(main);
    for (const char *mode : {"树型界面", "经典界面", "专业界面"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QString::fromUtf8(mode)}));
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(main).contains(QStringLiteral("销售")); }, 5000))
            << shown(main).join(",").toStdString();
        for (const QString &name : std::as_const(made))
            EXPECT_TRUE(shown(main).contains(name)) << name.toStdString() << ": " << shown(main).join(",").toStdString();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(SavedQueryRoadTest);

} // namespace
