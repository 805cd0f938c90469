// The main paths of the query windows clicked and typed through from end to end, with the result
// read back from the database: a new saved query designed in the wizard (its name, ledger, fields,
// a condition built in the condition builder, a sort) and one cancelled; the condition builder
// opened from a saved query's record window, applied and closed.

#include "SelectSetupTest.h"

#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "records/grid/Frm_Grid.h"
#include "records/grid/RecordWindowClicks.h"

#include <QApplication>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using namespace conditiontext;

namespace {

// Beside the fixture's ledgers, the ledger 订单 (USE8: DD_XH 订单号, KH 客户, JE 金额) with four
// orders: a 50, b 150, c 300 and d 100.
class MainPathsTest : public SelectSetupTest
{
protected:
    void SetUp() override
    {
        SelectSetupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto orders = std::make_shared<TTable_Cls>();
        orders->TableName_str = "USE8";
        orders->setTableCaption("订单");
        orders->TableType_int = 2;
        orders->TableState_ = 5;
        orders->Fields_().Add("DD_XH", "订单号", -6, 0, true, QString(), false, false, false, false, QString(), 5,
                              QString(), "USE8");
        orders->Fields_().Add("KH", "客户", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE8");
        orders->Fields_().Add("JE", "金额", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE8");
        ASSERT_TRUE(orders->SaveFieldsToDB());
        reloadCatalogues();
        for (const auto &[customer, amount] : {std::pair{"a", 50}, {"b", 150}, {"c", 300}, {"d", 100}})
            conn->ExecuteBound("INSERT INTO USE8 (KH, JE) VALUES (?1, ?2)", {QString::fromUtf8(customer), amount});
    }

    // The customers of the orders the stored query selects, in its order.
    QStringList customersOf(const QVariantMap &row)
    {
        QStringList customers;
        for (ado::RecordsetPtr rs = open("SELECT KH FROM USE8 WHERE " + row["SSQlWhere"].toString() + " ORDER BY "
                                             + row["SSQlSort"].toString(),
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            customers << rs->Field(0).Value().toString();
        return customers;
    }

    qint32 storedQueries() { return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '11'").toInt(); }

    // The customers the record window shows, sorted.
    static QStringList shownCustomers(Frm_Grid *grid)
    {
        const spread::SheetModel *sheet = grid->fpSpd_Grid->sheet();
        int col = 0;
        for (int c = 1; c <= sheet->maxCols() && col == 0; ++c) {
            if (sheet->text(c, 0) == "客户")
                col = c;
        }
        QStringList customers;
        for (int row = 1; col > 0 && row <= sheet->maxRows(); ++row)
            customers << sheet->text(col, row);
        customers.sort();
        return col > 0 ? customers : QStringList{"<no column 客户>"};
    }

    // In the condition builder that is up: row 1 set to the field shown as `field`, the operator
    // and the typed value.
    static void fillFirstRow(const QString &field, const QString &op, const QString &value)
    {
        auto *builder = qobject_cast<Frm_SelWhere *>(QApplication::activeModalWidget());
        ASSERT_NE(builder, nullptr) << "the condition builder did not come up";
        EXPECT_EQ(builder->windowTitle(), "查询条件设置");
        ASSERT_TRUE(chooseComboText(builder->cbo_Field[0], field));
        ASSERT_TRUE(chooseComboText(builder->cbo_Con[0], op));
        ASSERT_TRUE(typeInto(builder->cbo_SearchValue[0], value));
    }
};

} // namespace

TEST_P(MainPathsTest, ANewQueryIsDesignedStepByStepAndStoredAndACancelledOneIsNot)
{
    const qint32 stored = storedQueries();
    const qint32 listed = gReminds->Count();
    Frm_SelectSetup *w = newDesigner(1);
    EXPECT_EQ(w->windowTitle(), "新增查询");

    // 1: the name.
    ASSERT_TRUE(typeInto(w->Txt_SelName, "大额订单"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // 2: the ledger and the fields shown, in the order moved.
    ASSERT_EQ(w->Step(), 2);
    ASSERT_TRUE(chooseComboText(w->ImgComb_Tables, "订单"));
    showFields(w, {"KH", "JE"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // 3: the condition 金额 > 100 built in the condition builder, the largest amount first.
    ASSERT_EQ(w->Step(), 3);
    bool applied = false;
    QTimer::singleShot(0, [&] {
        fillFirstRow("金额", kOpGreater, "100");
        applied = clickWidget(w->WhereBuilder()->QvButFind);
    });
    ASSERT_TRUE(clickWidget(w->QvBut_Where));
    ASSERT_TRUE(applied);
    EXPECT_FALSE(w->WhereBuilder()->isVisible());
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "订单.[金额] > 100");
    ASSERT_TRUE(chooseComboText(w->ImgComSort[0], "金额"));
    ASSERT_TRUE(chooseComboText(w->ImgSort[0], "降序"));
    // 4 and 5 as they come; "完成" stores the query and closes the window.
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Step(), 5);
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_FALSE(w->isVisible());

    ASSERT_EQ(storedQueries(), stored + 1);
    const QString id = scalar("SELECT SEL_XH FROM TSysDBSelect WHERE SName = '大额订单' AND SType = '11'").toString();
    const QVariantMap row = storedQuery(id);
    EXPECT_EQ(row["SMainTable"], "USE8");
    EXPECT_EQ(row["SSQL"], "USE8.[KH],USE8.[JE]");
    EXPECT_EQ(row["SElseTable"], "");
    EXPECT_EQ(row["SSQlWhere"], "USE8.[JE] > 100");
    EXPECT_EQ(row["SSQlSort"], "USE8.[JE] DESC");
    EXPECT_EQ(row["ShowInfo"], "[个数]\n");
    EXPECT_EQ(row["ApplyOK"], "0");
    EXPECT_EQ(row["SUser"], "admin");
    // The stored query selects the orders over 100, the largest first.
    EXPECT_EQ(customersOf(row), QStringList({"c", "b"}));
    EXPECT_EQ(gReminds->Count(), listed + 1);
    EXPECT_TRUE(gReminds->Exists("R" + id));

    // "取消" part way through closes the window and stores nothing.
    Frm_SelectSetup *cancelled = newDesigner(1);
    ASSERT_TRUE(typeInto(cancelled->Txt_SelName, "不存"));
    ASSERT_TRUE(clickWidget(cancelled->QvBut_next));
    ASSERT_TRUE(chooseComboText(cancelled->ImgComb_Tables, "订单"));
    showFields(cancelled, {"KH"});
    ASSERT_TRUE(clickWidget(cancelled->QvBut_next));
    ASSERT_TRUE(cancelDesigner(cancelled));
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(storedQueries(), stored + 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SName = '不存'").toInt(), 0);
    EXPECT_EQ(gReminds->Count(), listed + 1);
}

TEST_P(MainPathsTest, TheConditionBuilderOfASavedQueryAppliesItsRowAndClosesWithoutOne)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "订单查询";
    query->rMainTable = "USE8";
    query->RSQLTxt = "USE8.[KH],USE8.[JE]";
    ASSERT_TRUE(query->SavetoDB());
    gReminds->AddItem(query);
    const QString id = query->RemindID;

    // The saved query's record window, as its function opens it, shown to the super user with the
    // button "设置条件过滤".
    const std::unique_ptr<Frm_Grid> grid = openQueryWindow(id);
    QvButton *whereButton = functionButton(grid.get(), "设置条件过滤");
    ASSERT_NE(whereButton, nullptr);

    // 金额 > 100 chosen and typed, "应用": the window closes and the query's row keeps the condition.
    bool applied = false;
    QPointer<Frm_SelWhere> builder;
    QTimer::singleShot(0, [&] {
        fillFirstRow("金额", kOpGreater, "100");
        builder = qobject_cast<Frm_SelWhere *>(QApplication::activeModalWidget());
        applied = clickWidget(builder->QvButFind);
    });
    ASSERT_TRUE(clickWidget(whereButton));
    ASSERT_TRUE(applied);
    ASSERT_TRUE(builder);
    EXPECT_FALSE(builder->isVisible());
    const QVariantMap row = storedQuery(id);
    EXPECT_EQ(row["SSQlWhere"], "USE8.[JE] > 100");
    EXPECT_EQ(customersOf({{"SSQlWhere", row["SSQlWhere"]}, {"SSQlSort", "KH"}}), QStringList({"b", "c"}));

    // Opened again, another row set and "关闭": the window closes and the stored condition stays.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        fillFirstRow("客户", kOpEqual, "a");
        auto *again = qobject_cast<Frm_SelWhere *>(QApplication::activeModalWidget());
        EXPECT_EQ(again, builder.data()) << "the window keeps its builder";
        closed = clickWidget(again->QvButClose);
    });
    ASSERT_TRUE(clickWidget(whereButton));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(builder->isVisible());
    EXPECT_FALSE(builder->IsSaveSW());
    EXPECT_EQ(storedQuery(id)["SSQlWhere"], "USE8.[JE] > 100");
}

// "刷新" in a saved query's record window reads the query as it is stored now: changed in 修改查询
// of this program, or in its row by another workstation, the window shows the rows of the new
// condition; deleted elsewhere, the user is told and the window closes.
TEST_P(MainPathsTest, ARefreshedQueryWindowShowsTheQueryAsItIsStoredNow)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "订单查询";
    query->rMainTable = "USE8";
    query->RSQLTxt = "USE8.[KH],USE8.[JE]";
    query->RSQlWhere = "USE8.[JE] > 100";
    ASSERT_TRUE(query->SavetoDB());
    gReminds->AddItem(query);
    const QString id = query->RemindID;
    const std::unique_ptr<Frm_Grid> grid = openQueryWindow(id);
    RecordWindowClicks::showWithBars(grid.get());
    grid->waitForCount();
    EXPECT_EQ(shownCustomers(grid.get()), QStringList({"b", "c"}));

    const struct
    {
        const char *name;
        std::function<void()> change;
        QString stored; // the condition stored afterwards
    } cases[] = {
        {"修改查询 in this program",
         [&] {
             Frm_SelectSetup *w = newDesigner(2, "Sel" + id);
             ASSERT_TRUE(clickWidget(w->QvBut_next));
             ASSERT_TRUE(clickWidget(w->QvBut_next));
             buildCondition(w, "JE", kOpLess, "200");
             ASSERT_TRUE(clickWidget(w->QvBut_next));
             ASSERT_TRUE(clickWidget(w->QvBut_next));
             ASSERT_TRUE(clickWidget(w->QvBut_Find));
         },
         "USE8.[JE] < 200"},
        {"another workstation",
         [&] { exec("UPDATE TSysDBSelect SET SSQlWhere = 'USE8.[KH] IN (''a'', ''d'')' WHERE SEL_XH = " + id); },
         "USE8.[KH] IN ('a', 'd')"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const QVariantMap row = storedQuery(id);
        ASSERT_EQ(row["SSQlWhere"], c.stored);
        const QStringList expected = customersOf({{"SSQlWhere", row["SSQlWhere"]}, {"SSQlSort", "KH"}});
        EXPECT_EQ(shownCustomers(grid.get()), QStringList({"b", "c"})) << "the window shows what it read until 刷新";
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(grid.get(), "刷新(&R)"));
        grid->waitForCount();
        EXPECT_EQ(shownCustomers(grid.get()), expected);
        EXPECT_EQ(grid->TotalCount(), expected.size());
        EXPECT_EQ(gReminds->Item("R" + id)->RSQlWhere, c.stored) << "the program's list follows";
        // The next 刷新 starts from here again.
        exec("UPDATE TSysDBSelect SET SSQlWhere = 'USE8.[JE] > 100' WHERE SEL_XH = " + id);
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(grid.get(), "刷新(&R)"));
        grid->waitForCount();
        ASSERT_EQ(shownCustomers(grid.get()), QStringList({"b", "c"}));
    }

    // Deleted on another workstation: told, and the window goes.
    exec("DELETE FROM TSysDBSelect WHERE SEL_XH = " + id);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(grid.get(), "刷新(&R)"));
    const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, "查询【订单查询】已被删除，窗口将关闭。");
    EXPECT_FALSE(grid->isVisible());
}

KORVANE_INSTANTIATE_ON_ENGINES(MainPathsTest);
