// The query editor of the form and report designers worked with the mouse and the keyboard, with a stand-in
// opener that records ChangeSQL: the trees of a new and of a stored query, the members the finish
// writes, the stored condition and sort kept or replaced, openings that share nothing, the relation
// list of a main-ledger query and the builder's second table, a row count that fails, "取消", and a
// related ledger missing from the catalogue.

#include "SelectSetupTest.h"

#include "query/RemindSub_Cls.h"
#include "query/windows/Frm_SqlSetup.h"

#include <QDateTime>
#include <QTextEdit>
#include <QTimer>

namespace {

// An opener of the editor: counts the calls back and notes the query's name at each.
class SqlSetupOpenerStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void ChangeSQL()
    {
        ++calls;
        names << (query ? query->RemindName : QString());
    }
    std::shared_ptr<RemindSub_Cls> query;
    int calls = 0;
    QStringList names;
};

// Beside the fixture's ledgers, a child ledger of USE1: 明细 (USE6: MX_XH 明细号, MXSL 物品号) whose
// MXSL refers to USE1's ID_XH.
class SqlSetupTest : public SelectSetupTest
{
protected:
    void SetUp() override
    {
        SelectSetupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(parentLedger("USE6", "明细", "MX_XH", "明细号", "MXSL", "物品号")->SaveFieldsToDB());
        relate("USE1", "ID_XH", "USE6", "MXSL");
        reloadCatalogues();
    }

    void TearDown() override
    {
        m_editors.clear();
        SelectSetupTest::TearDown();
    }

    // An editor made by name as the report wizard makes it, opened on the query with the opener.
    Frm_SqlSetup *openEditor(const std::shared_ptr<RemindSub_Cls> &query, SqlSetupOpenerStandIn *opener)
    {
        auto *window = qobject_cast<Frm_SqlSetup *>(WindowRegistry::Create(QStringLiteral("Frm_SqlSetup")));
        EXPECT_NE(window, nullptr);
        m_editors.emplace_back(window);
        if (opener)
            opener->query = query;
        window->InitPara(query, opener);
        window->show();
        return window;
    }

    // A report's data query: two fields of USE1 and one of its parent 仓库, with every other member
    // set.
    static std::shared_ptr<RemindSub_Cls> reportQuery()
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindID = "77";
        query->RemindName = "报表数据";
        query->rMainTable = "USE1";
        query->RSQLTxt = "USE1.[SL],USE3.[CKMC],USE1.[MC]";
        query->RSQLRela = "USE3";
        query->RSQlUser = "someone";
        query->RInfo = "提醒";
        query->rApply = 1;
        query->InputField = "USE1.MC";
        query->GroupStr = "USE1.SL";
        query->SortIndex = "MC";
        query->CanWrite = true;
        query->State_ = 5;
        query->Type_ = 2;
        query->FatherKey = "G1";
        return query;
    }

    static QVariantMap members(const RemindSub_Cls &q)
    {
        return {{"RemindID", q.RemindID},     {"RemindName", q.RemindName}, {"rMainTable", q.rMainTable},
                {"RSQLTxt", q.RSQLTxt},       {"RSQLRela", q.RSQLRela},     {"RSQlWhere", q.RSQlWhere},
                {"RSQlSort", q.RSQlSort},     {"RSQlUser", q.RSQlUser},     {"RCreatTime", q.RCreatTime},
                {"RInfo", q.RInfo},           {"rApply", q.rApply},         {"InputField", q.InputField},
                {"GroupStr", q.GroupStr},     {"SortIndex", q.SortIndex},   {"CanWrite", q.CanWrite},
                {"State_", q.State_},         {"Type_", q.Type_},           {"FatherKey", q.FatherKey}};
    }

    // The members the finish writes, as a query holds them after a finish by "admin".
    static QVariantMap finished(QVariantMap before, const QString &table, const QString &select, const QString &rales,
                                const QString &where, const QString &sort)
    {
        before["RemindName"] = "临时获得语句";
        before["rMainTable"] = table;
        before["RSQLTxt"] = select;
        before["RSQLRela"] = rales;
        before["RSQlWhere"] = where;
        before["RSQlSort"] = sort;
        before["RSQlUser"] = "admin";
        return before;
    }

    // Chooses a complete sort row.
    static void chooseSort(Frm_SqlSetup *w, size_t row, const QString &field, const QString &direction)
    {
        chooseKey(w->ImgComSort[row], field);
        chooseKey(w->ImgSort[row], direction);
    }

private:
    std::vector<std::unique_ptr<Frm_SqlSetup>> m_editors;
};

} // namespace

TEST_P(SqlSetupTest, ANewQueryStartsWithoutALedgerAndOffersItsFieldsByRightOnceOneIsChosen)
{
    user.uName = "tester";
    grantThroughPost("SL", QString());
    SqlSetupOpenerStandIn opener;
    auto query = std::make_shared<RemindSub_Cls>();
    query->State_ = 5;
    Frm_SqlSetup *w = openEditor(query, &opener);
    EXPECT_EQ(w->windowTitle(), "资源查询        [1/2]");
    EXPECT_EQ(w->Fr[0]->title(), "查询主台帐");
    EXPECT_EQ(w->Fr[1]->title(), "过滤条件");
    EXPECT_EQ(w->QvBut_Find->Caption(), "应用");
    EXPECT_FALSE(w->QvBut_Find->isEnabled());
    EXPECT_EQ(w->ImgComb_Tables->currentIndex(), -1);
    EXPECT_EQ(w->TrResource->topLevelItemCount(), 0);
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
    // The ledger chosen in the list: its fields by right, and every related ledger whole, the
    // child as well as the parents.
    chooseLedger(w, "USE1");
    EXPECT_EQ(shape(w->TrResource), "USE1(ID_XH MC RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC) USE6(MX_XH MXSL)");
    ASSERT_NE(w->ResourceNodes().Find("USE6"), nullptr);
    EXPECT_TRUE(w->ResourceNodes().Find("USE6")->isExpanded());
    showFields(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    EXPECT_EQ(w->Step(), 2);
    EXPECT_EQ(w->windowTitle(), "资源查询        [2/2]");
    EXPECT_TRUE(w->QvBut_Find->isEnabled());
    ASSERT_TRUE(cancelDesigner(w));
}

TEST_P(SqlSetupTest, AStoredQueryShowsEveryFieldOfItsLedgersAndItsSelectListInOrder)
{
    // The designer's rights on the ledger do not narrow what a form or report may show.
    user.uName = "tester";
    grantThroughPost("SL", QString());
    SqlSetupOpenerStandIn opener;
    Frm_SqlSetup *w = openEditor(reportQuery(), &opener);
    EXPECT_EQ(w->ChosenTable(), "USE1");
    EXPECT_EQ(shape(w->TrResource), "USE1(ID_XH RQ TP) USE3(CK_XH) USE4(GYS_XH GYSMC) USE6(MX_XH MXSL)");
    EXPECT_EQ(shape(w->TrView, true), "SL:数量(物品) CKMC:仓库名称(仓库) MC:名称(物品)");
    EXPECT_EQ(KeyedTree::Tag(w->TrView->topLevelItem(1)), "USE3");
    EXPECT_EQ(w->Rales(), "") << "the relation list waits for the fields step";
    EXPECT_EQ(w->Step(), 1);
    EXPECT_EQ(opener.calls, 0);
    ASSERT_TRUE(clickWidget(w->QvBut_cancel));
}

TEST_P(SqlSetupTest, TheFinishWritesTheQueryItWasGivenAndCallsTheOpenerBack)
{
    const struct
    {
        bool opener;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opener);
        SqlSetupOpenerStandIn opener;
        const std::shared_ptr<RemindSub_Cls> query = reportQuery();
        const QVariantMap before = members(*query);
        Frm_SqlSetup *w = openEditor(query, c.opener ? &opener : nullptr);
        selectNode(w->TrView, "SL");
        ASSERT_TRUE(clickWidget(w->QvButLeft));
        showFields(w, {"GYSMC"});
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        buildCondition(w, "SL", conditiontext::kOpGreater, "1");
        chooseSort(w, 0, "GYSMC", "DESC");
        const QDateTime start = QDateTime::currentDateTime();
        ASSERT_TRUE(clickWidget(w->QvBut_Find));
        const QDateTime end = QDateTime::currentDateTime();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        QVariantMap written = members(*query);
        const QDateTime created = written.take("RCreatTime").toDateTime();
        EXPECT_TRUE(start <= created && created <= end) << created.toString().toStdString();
        QVariantMap expected = finished(before, "USE1", "USE3.[CKMC],USE1.[MC],USE4.[GYSMC]", "USE3|USE4",
                                        "USE1.[SL] > 1", "USE4.[GYSMC] DESC");
        expected.remove("RCreatTime");
        EXPECT_EQ(written, expected);
        EXPECT_EQ(opener.calls, c.opener ? 1 : 0);
        // The opener reads the finished query when it is called.
        EXPECT_EQ(opener.names, c.opener ? QStringList{"临时获得语句"} : QStringList());
        EXPECT_EQ(w->Query(), nullptr) << "the closed window lets the query go";
    }
}

TEST_P(SqlSetupTest, TheStoredConditionAndSortAreKeptUntilTheyAreChanged)
{
    enum Change { Nothing, Condition, Sort, SortCleared };
    const struct
    {
        Change change;
        QString where;
        QString sort;
    } cases[] = {
        {Nothing, "USE3.[CKMC] = 'a'", "USE1.[MC] DESC,USE3.[CKMC] ASC"},
        {Condition, "USE1.[SL] < 9", "USE1.[MC] DESC,USE3.[CKMC] ASC"},
        {Sort, "USE3.[CKMC] = 'a'", "USE1.[SL] ASC,USE3.[CKMC] ASC"},
        {SortCleared, "USE3.[CKMC] = 'a'", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.change));
        SqlSetupOpenerStandIn opener;
        const std::shared_ptr<RemindSub_Cls> query = reportQuery();
        query->RSQlWhere = "USE3.[CKMC] = 'a'";
        // An item naming a field the sort lists do not offer is left out.
        query->RSQlSort = "USE1.[MC] DESC,USE9.[XX] ASC,USE3.[CKMC]";
        Frm_SqlSetup *w = openEditor(query, &opener);
        EXPECT_EQ(w->Condition(), "USE3.[CKMC] = 'a'");
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "仓库.[仓库名称] = 'a'");
        EXPECT_EQ(w->GetSortStr(), "USE1.[MC] DESC,USE3.[CKMC] ASC");
        switch (c.change) {
        case Nothing:
            break;
        case Condition:
            buildCondition(w, "SL", conditiontext::kOpLess, "9");
            EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "物品.[数量] < 9");
            break;
        case Sort:
            chooseSort(w, 0, "SL", "ASC");
            break;
        case SortCleared:
            // Back a step and on again: the sort rows start empty.
            backAndForth(w);
            break;
        }
        ASSERT_TRUE(clickWidget(w->QvBut_Find));
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(query->RSQlWhere, c.where);
        EXPECT_EQ(query->RSQlSort, c.sort);
        EXPECT_EQ(opener.calls, 1);
    }
}

TEST_P(SqlSetupTest, TwoOpeningsOfOneWindowShareNoCondition)
{
    // The form designer keeps one editor for all its data sets.
    SqlSetupOpenerStandIn opener;
    auto first = std::make_shared<RemindSub_Cls>();
    Frm_SqlSetup *w = openEditor(first, &opener);
    chooseLedger(w, "USE1");
    showFields(w, {"MC", "CKMC"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    buildCondition(w, "SL", conditiontext::kOpGreater, "5");
    chooseSort(w, 0, "MC", "ASC");
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(first->RSQlWhere, "USE1.[SL] > 5");
    EXPECT_EQ(first->RSQlSort, "USE1.[MC] ASC");

    auto second = std::make_shared<RemindSub_Cls>();
    opener.query = second;
    w->InitPara(second, &opener);
    w->show();
    EXPECT_EQ(w->Step(), 1);
    EXPECT_EQ(w->windowTitle(), "资源查询        [1/2]");
    EXPECT_EQ(w->Condition(), "");
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "");
    EXPECT_EQ(w->Rales(), "");
    EXPECT_EQ(w->WhereBuilder(), nullptr) << "the builder is made anew in each opening";
    EXPECT_EQ(w->TrView->topLevelItemCount(), 0);
    EXPECT_EQ(w->ImgComb_Tables->currentIndex(), -1);
    chooseLedger(w, "USE1");
    showFields(w, {"SL"});
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    EXPECT_EQ(w->GetSortStr(), "");
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(second->RSQlWhere, "");
    EXPECT_EQ(second->RSQlSort, "");
    EXPECT_EQ(second->RSQLTxt, "USE1.[SL]");
    EXPECT_EQ(first->RSQlWhere, "USE1.[SL] > 5") << "the first data set keeps its own";
    EXPECT_EQ(opener.calls, 2);
}

TEST_P(SqlSetupTest, TheBuilderTakesTheFirstOtherLedgerOfTheShownFieldsAsItsSecondTable)
{
    const struct
    {
        QStringList shown;
        QString rales;
        QString secondTable;
    } cases[] = {
        {{"MC", "SL"}, "", ""},
        {{"MC", "CKMC"}, "USE3", "USE3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.join(',').toStdString());
        SqlSetupOpenerStandIn opener;
        auto query = std::make_shared<RemindSub_Cls>();
        Frm_SqlSetup *w = openEditor(query, &opener);
        chooseLedger(w, "USE1");
        showFields(w, c.shown);
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        EXPECT_EQ(w->Rales(), c.rales);
        QString second = "not asked";
        QTimer::singleShot(0, [&] {
            Frm_SelWhere *builder = w->WhereBuilder();
            ASSERT_NE(builder, nullptr);
            EXPECT_EQ(builder->FarthForm(), w);
            EXPECT_EQ(builder->Input().builderMode, 3);
            second = builder->Input().secondTable;
            fillRow(builder, 0, "SL", conditiontext::kOpGreater, "2");
            clickWidget(builder->QvButFind);
        });
        ASSERT_TRUE(clickWidget(w->QvBut_Where));
        EXPECT_EQ(second, c.secondTable);
        EXPECT_EQ(w->Condition(), "USE1.[SL] > 2");
        ASSERT_TRUE(clickWidget(w->QvBut_Find));
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(query->RSQLRela, c.rales);
        EXPECT_EQ(query->RSQlWhere, "USE1.[SL] > 2");
    }
}

TEST_P(SqlSetupTest, AQueryWhoseCountFailsLeavesTheWindowOnItsLastStepFilledAndTheOpenerUncalled)
{
    insertRows(2);
    SqlSetupOpenerStandIn opener;
    const std::shared_ptr<RemindSub_Cls> query = reportQuery();
    Frm_SqlSetup *w = openEditor(query, &opener);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // The builder offers only the ledger's fields: a condition naming a column the table has not
    // (one dropped since, say) comes as its answer.
    w->BackWhereValue("USE1.[NOSUCH] = 1");
    messages->tips.clear();
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(w->result(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Step(), 2);
    EXPECT_EQ(opener.calls, 0);
    EXPECT_EQ(balloons(), QStringList()) << "the editor adds no notice of its own";
    EXPECT_EQ(query->RemindName, "临时获得语句");
    EXPECT_EQ(query->RSQlWhere, "USE1.[NOSUCH] = 1");
    // A condition that runs lets the same window finish.
    buildCondition(w, "SL", conditiontext::kOpEqual, "1");
    ASSERT_TRUE(clickWidget(w->QvBut_Find));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(query->RSQlWhere, "USE1.[SL] = 1");
    EXPECT_EQ(opener.calls, 1);
}

TEST_P(SqlSetupTest, CancellingLeavesTheQueryAsItWas)
{
    const struct
    {
        bool closeBox;
    } cases[] = {{false}, {true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.closeBox);
        SqlSetupOpenerStandIn opener;
        const std::shared_ptr<RemindSub_Cls> query = reportQuery();
        query->RSQlWhere = "USE1.[SL] > 0";
        const QVariantMap before = members(*query);
        Frm_SqlSetup *w = openEditor(query, &opener);
        showFields(w, {"GYSMC"});
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        buildCondition(w, "SL", conditiontext::kOpGreater, "3");
        chooseSort(w, 1, "MC", "DESC");
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        if (c.closeBox)
            w->close();
        else
            ASSERT_TRUE(clickWidget(w->QvBut_cancel));
        EXPECT_EQ(MessageBoxService::requests().size(), 1) << "the changes were dropped without a question";
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(members(*query), before);
        EXPECT_EQ(opener.calls, 0);
    }
}

TEST_P(SqlSetupTest, ARelatedLedgerMissingFromTheCatalogueIsReportedAndTheWindowStillOpens)
{
    const struct
    {
        bool parent;    // the missing ledger is USE1's parent, else its child
        QString offered;
    } cases[] = {
        // A missing parent ends the filling at its relation, after the relations before it; the
        // select list is not shown.
        {true, "USE1(ID_XH MC SL RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC) USE6(MX_XH MXSL)"},
        // A child is offered only when the catalogue has it.
        {false, "USE1(ID_XH RQ TP) USE3(CK_XH CKMC) USE4(GYS_XH GYSMC) USE6(MX_XH MXSL)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent);
        exec("DELETE FROM TSysErrlog");
        exec("DELETE FROM TSysTableRelation WHERE MainTable = 'USE9' OR SubTable = 'USE9'");
        if (c.parent)
            relate("USE9", "X9", "USE1", "MC");
        else
            relate("USE1", "ID_XH", "USE9", "X9");
        reloadCatalogues();
        messages->tips.clear();
        SqlSetupOpenerStandIn opener;
        auto query = std::make_shared<RemindSub_Cls>();
        query->rMainTable = "USE1";
        query->RSQLTxt = "USE1.[MC],USE1.[SL]";
        Frm_SqlSetup *w = openEditor(query, &opener);
        EXPECT_EQ(shape(w->TrResource), c.offered);
        EXPECT_EQ(errorPlaces(),
                  c.parent ? QStringList{"In [SetViewFieldByRimend:SetViewField] pFunForm.MainTable=[USE1] "
                                         "pFunForm.sSQL[USE1.[MC],USE1.[SL]]"}
                           : QStringList());
        EXPECT_EQ(w->Step(), 1);
        EXPECT_TRUE(w->isVisible());
        // The ledger chosen in the list: reported in both query windows, nothing followed.
        chooseLedger(w, "USE1");
        ASSERT_TRUE(cancelDesigner(w));
        Frm_SelectSetup *designer = newDesigner();
        nameAndNext(designer, "查询");
        chooseLedger(designer, "USE1");
        EXPECT_EQ(balloons(), c.parent ? QStringList({"0||不能显示栏目，系统错误", "0||不能显示栏目，系统错误"}) : QStringList());
        EXPECT_TRUE(designer->ResourceNodes().Exists("USE1"));
        ASSERT_TRUE(cancelDesigner(designer));
    }
}

TEST_P(SqlSetupTest, Screenshot)
{
    SqlSetupOpenerStandIn opener;
    const std::shared_ptr<RemindSub_Cls> query = reportQuery();
    query->RSQlWhere = "USE3.[CKMC] = '一号库' AND USE1.[SL] > 10";
    query->RSQlSort = "USE1.[MC] DESC";
    Frm_SqlSetup *w = openEditor(query, &opener);
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Step(), 2);
    screenshot(w, "Frm_SqlSetup");
    EXPECT_EQ(w->Txt_oldSQL->toPlainText(), "仓库.[仓库名称] = '一号库' AND 物品.[数量] > 10");
    EXPECT_EQ(w->ImgComSort[0]->currentText(), "名称");
}

KORVANE_INSTANTIATE_ON_ENGINES(SqlSetupTest);

#include "SqlSetupTest.moc"
