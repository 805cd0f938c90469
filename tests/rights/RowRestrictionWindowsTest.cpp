// A restricted user's rows, set up with the windows alone, on both engines: in the rights setting
// window the administrator builds the condition 部门 = 销售部 in the condition builder (the value
// chosen from its list or typed) and saves it; that user's record window of the ledger and the
// general page of its properties then show only his rows. Beside it: a saved query's condition built
// from its data items page, a data right's condition built from the organisation window's rights
// panel, and the organisation window's size and place when its opener gives none.

#include "organisation/windows/OrganiseWindowFixture.h"
#include "query/QueryTablesTest.h"
#include "rights/RestrictedStaffTest.h"
#include "records/grid/RecordWindowClicks.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "organisation/windows/Frm_Organise.h"
#include "platform/ado/Connection.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/QueryWindows.h"
#include "records/RecordsWindows.h"
#include "records/grid/Frm_Grid.h"
#include "rights/windows/Frm_ADataItem.h"
#include "rights/windows/Frm_AGeneral.h"
#include "rights/windows/Frm_AttributeC.h"
#include "rights/windows/Frm_OSetRight.h"
#include "rights/windows/RightsWindows.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// The ledger 员工 (USE7: 姓名 XM, 部门 BM, 工资 GZ) with rows of two departments, an account "li" and
// the administrator signed in.
class RowRestrictionWindowsTest : public QueryTablesTest
{
protected:
    struct Staff
    {
        const char *name;
        const char *department;
        double pay;
    };
    static constexpr Staff kStaff[] = {{"张三", "销售部", 5000},
                                       {"李四", "财务部", 6000},
                                       {"王五", "销售部", 5500.5},
                                       {"赵六", "财务部", 7000},
                                       {"钱七", "销售部", 4000}};

    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(saveStaffLedger({{"XM", "姓名", -2}, {"BM", "部门", -2}, {"GZ", "工资", -1}}));
        reloadCatalogues();
        for (const Staff &s : kStaff)
            conn->ExecuteBound("INSERT INTO USE7 (XM, BM, GZ) VALUES (?1, ?2, ?3)",
                               {QString::fromUtf8(s.name), QString::fromUtf8(s.department), s.pay});
        exec("INSERT INTO TSysUser (UserName) VALUES ('li')");
        user.uName = "admin";
        MessageBoxService::clear();
        rightswindows::RegisterWindows();
        querywindows::RegisterWindows();
        records::RegisterWindows();
        WindowRegistry::SetGate({});
    }

    void TearDown() override
    {
        m_windows.clear();
        MessageBoxService::clear();
        user.uName = "tester";
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
        QueryTablesTest::TearDown();
    }

    template <typename W>
    W *keep(W *window)
    {
        m_windows.emplace_back(window);
        return window;
    }

    static void choose(QTreeWidget *tree, QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(clickItem(tree, tree->indexFromItem(node)));
    }

    // The rights setting window on li's own data right of the ledger.
    Frm_OSetRight *openOnLisLedger()
    {
        auto *w = keep(qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight")));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->show();
        choose(w->TVRoleSR, w->UserNode("li"));
        choose(w->TVDataControlSR, w->TVDataControlSR->topLevelItem(1)); // 数据权限
        choose(w->TVRightsListSR, w->RightsEntry("FirstTable"));
        choose(w->TVRightsListSR, w->RightsEntry("USE7"));
        return w;
    }

    // The condition builder that 条件设置 opens, row 1 filled as a person fills it: the field and
    // the operator chosen, the value chosen from the dropped list or typed.
    static void buildDepartmentCondition(Frm_OSetRight *w, const QString &value, bool fromList, QStringList &offered)
    {
        answerModalWhenShown<Frm_SelWhere>([&](Frm_SelWhere *builder) {
            EXPECT_EQ(builder->windowTitle(), "查询条件设置");
            ASSERT_TRUE(chooseComboText(builder->cbo_Field[0], "部门"));
            ASSERT_TRUE(chooseComboText(builder->cbo_Con[0], conditiontext::kOpEqual));
            QComboBox *box = builder->cbo_SearchValue[0];
            ASSERT_TRUE(dropDownList(box));
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            if (fromList) {
                ASSERT_TRUE(chooseComboText(box, value));
            } else {
                ASSERT_TRUE(typeInto(box, value));
            }
            ASSERT_TRUE(clickWidget(builder->QvButFind));
        });
        ASSERT_TRUE(clickWidget(w->QvButSetConditionSR));
    }

    // li signed in, his rights read afresh.
    void signInAsLi()
    {
        user.uName = "li";
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    // li's record window of the ledger, read and counted.
    Frm_Grid *openLedgerWindow()
    {
        auto *window = keep(new Frm_Grid);
        RecordWindowClicks::openLedger(window, "USE7", true);
        return window;
    }

    // The 部门 of the grid's rows, sorted.
    static QStringList shownDepartments(Frm_Grid *window)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        int col = -1;
        for (int c = 1; c <= sheet->maxCols(); ++c) {
            if (sheet->colDataField(c).compare("BM", Qt::CaseInsensitive) == 0)
                col = c;
        }
        QStringList departments;
        if (col < 0) {
            ADD_FAILURE() << "no column of 部门";
            return departments;
        }
        for (int row = 1; row <= sheet->maxRows(); ++row)
            departments << sheet->text(col, row);
        departments.sort();
        return departments;
    }

    static QStringList departmentsOf(const char *only)
    {
        QStringList rows;
        for (const Staff &s : kStaff) {
            if (!only || QString::fromUtf8(s.department) == QString::fromUtf8(only))
                rows << QString::fromUtf8(s.department);
        }
        rows.sort();
        return rows;
    }

    // The first column of the statement's rows.
    QStringList rows(const QString &statement)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(statement, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    std::vector<std::unique_ptr<QWidget>> m_windows;
};

TEST_P(RowRestrictionWindowsTest, TheConditionBuiltInTheWindowsLimitsTheUsersRows)
{
    TestMessageHandler messages;
    const QStringList sales = departmentsOf("销售部");
    ASSERT_EQ(sales.size(), 3);
    const struct
    {
        const char *name;
        bool fromList;
    } cases[] = {{"chosen from the value list", true}, {"typed", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        user.uName = "admin";
        Frm_OSetRight *w = openOnLisLedger();
        ASSERT_NE(w, nullptr);
        QStringList offered;
        buildDepartmentCondition(w, "销售部", c.fromList, offered);
        // The value list offers the department names found in the ledger.
        offered.sort();
        EXPECT_EQ(offered, QStringList({"财务部", "销售部"}));
        // The window shows the condition built, in the ledger's captions, before it is saved.
        EXPECT_EQ(w->TxtConditionSR->toPlainText(), "员工.[部门] = '销售部'");
        ASSERT_TRUE(clickWidget(w->QvButSaveSR));
        m_windows.clear();

        // Stored as li's own data right of the ledger; the condition picks the department's rows.
        const QStringList stored = rows("SELECT URs_RightsSQLWhere FROM TSysUserRights WHERE URs_UserName = "
                                        "'Userli' AND URs_RightsKey = 'USE7' AND URs_RightsTypeData = 2");
        ASSERT_EQ(stored.size(), 1) << rows("SELECT URs_UserName, URs_RightsKey FROM TSysUserRights").join(",").toStdString();
        EXPECT_TRUE(stored.at(0).contains("销售部")) << stored.at(0).toStdString();
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE7 WHERE " + QString(stored.at(0)).replace("[", "").replace("]", ""))
                      .toInt(),
                  sales.size());

        // li's record window shows his rows only, and its heading counts them.
        signInAsLi();
        Frm_Grid *grid = openLedgerWindow();
        EXPECT_EQ(shownDepartments(grid), sales);
        EXPECT_EQ(grid->QvCopt->text(), "员工[3]");

        // So does the general page of the ledger's properties.
        auto *properties = keep(new Frm_AttributeC);
        properties->setProperty("RightKeyAT", "台帐,USE7");
        properties->setProperty("ItemIndexAC", 0);
        properties->show();
        EXPECT_EQ(properties->GeneralPage()->LabDataCount->text(), "共有数据:【3】条");
        m_windows.clear();
    }
    // The administrator still sees every row.
    user.uName = "admin";
    user.CU_UserRights.reset();
    EXPECT_EQ(shownDepartments(openLedgerWindow()), departmentsOf(nullptr));
}

// The fixed condition of a saved query over the ledger, built from its properties' data items page:
// the value list offers the field's values, and the condition applied is stored in the query.
TEST_P(RowRestrictionWindowsTest, ASavedQuerysConditionIsBuiltFromItsDataItemsPage)
{
    TestMessageHandler messages;
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "员工查询";
    query->RSQLTxt = "USE7.[XM],USE7.[BM]";
    query->rMainTable = "USE7";
    ASSERT_TRUE(query->SavetoDB());
    gReminds->AddItem(query);
    auto *properties = keep(new Frm_AttributeC);
    properties->setProperty("RightKeyAT", "查询,Sel" + query->RemindID);
    properties->setProperty("ItemIndexAC", 1);
    properties->show();
    Frm_ADataItem *page = properties->DataItemPage();
    ASSERT_NE(page, nullptr);
    QStringList offered;
    answerModalWhenShown<Frm_SelWhere>([&](Frm_SelWhere *builder) {
        ASSERT_TRUE(chooseComboText(builder->cbo_Field[0], "部门"));
        ASSERT_TRUE(chooseComboText(builder->cbo_Con[0], conditiontext::kOpEqual));
        QComboBox *box = builder->cbo_SearchValue[0];
        ASSERT_TRUE(dropDownList(box));
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        if (box->findText("销售部") >= 0) {
            ASSERT_TRUE(chooseComboText(box, "销售部"));
        } else {
            ASSERT_TRUE(typeInto(box, "销售部"));
        }
        ASSERT_TRUE(clickWidget(builder->QvButFind));
    });
    ASSERT_TRUE(clickWidget(page->QvButton1));
    offered.sort();
    EXPECT_EQ(offered, QStringList({"财务部", "销售部"}));
    const QString stored = rows("SELECT SSQLWhere FROM TSysDBSelect WHERE SEL_XH = " + query->RemindID).value(0);
    EXPECT_TRUE(stored.contains("销售部")) << stored.toStdString();
    EXPECT_TRUE(page->TxtSetCondisition->toPlainText().contains("销售部"));
}

// The sort button of the data items page is open to every user: its field lists offer him only the
// fields his rights let him see.
TEST_P(RowRestrictionWindowsTest, TheSortDialogOfTheDataItemsPageLeavesOutTheHiddenField)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "员工查询";
    query->RSQLTxt = "USE7.[XM],USE7.[BM],USE7.[GZ]";
    query->rMainTable = "USE7";
    ASSERT_TRUE(query->SavetoDB());
    gReminds->AddItem(query);
    exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
         "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Userli', 'USE7', 2, 3, 'GZ', '')");
    for (const char *who : {"li", "admin"}) {
        SCOPED_TRACE(who);
        user.uName = who;
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
        auto *properties = keep(new Frm_AttributeC);
        properties->setProperty("RightKeyAT", "查询,Sel" + query->RemindID);
        properties->setProperty("ItemIndexAC", 1);
        properties->show();
        QStringList offered;
        answerModalWhenShown<QDialog>([&](QDialog *sort) {
            for (QComboBox *list : sort->findChildren<QComboBox *>()) {
                for (int i = 0; i < list->count(); ++i)
                    offered << list->itemText(i);
            }
            pressKey(sort, Qt::Key_Escape);
        });
        ASSERT_TRUE(clickWidget(properties->DataItemPage()->QvButSetPos));
        EXPECT_TRUE(offered.contains("姓名")) << offered.join(",").toStdString();
        EXPECT_EQ(offered.contains("工资"), user.uName == "admin") << offered.join(",").toStdString();
        m_windows.clear();
    }
}

// The organisation window (公司机构权限管理) opened as the main window's dispatcher opens it: owned by
// the main window, a window of its own, shown without a size.
class OrganiseOpeningTest : public OrganiseWindowTest
{
};

TEST_P(OrganiseOpeningTest, TheWindowOpensOverItsOwnerAtAUsableSize)
{
    storeChart();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(600, 400);
    owner.move(screen.center() - QPoint(300, 200));
    owner.show();
    window = new Frm_Organise(st, &owner);
    window->setWindowFlag(Qt::Window);
    window->show();
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    // As large as its owner at least, on the screen, and centred over the owner.
    EXPECT_GE(window->width(), owner.width());
    EXPECT_GE(window->height(), owner.height());
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_LE((frame.center() - owner.frameGeometry().center()).manhattanLength(), 2);
    // The chart shows above the rights panel, which stands whole inside the window.
    EXPECT_GT(window->fpSpread1->height(), 0);
    const QRect panel(window->PicRightSet->mapTo(window.data(), QPoint(0, 0)), window->PicRightSet->size());
    EXPECT_TRUE(window->rect().contains(panel));
    EXPECT_EQ(panel.height(), tw(4500));
    delete window.data();
}

// The rights panel of the organisation window with the condition builder itself: the condition of
// bob's own data right on the ledger 物品 (USE1, its rows in the database) built with the builder's
// lists, stored by the panel's 应用.
class OrganiseConditionTest : public OrganiseWindowTest
{
protected:
    void SetUp() override
    {
        OrganiseWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = "USE1";
        table->setTableCaption("物品");
        for (const char *column : {"MC", "SL"})
            table->Fields_().Add(column, QString::fromLatin1(column) + "名", -2, 0, false, QString(), false, true, false,
                                 false, QString(), 1, QString(), "USE1");
        gDBBase->UserTable->AddItem(table);
        exec("CREATE TABLE USE1 (MC VarWChar(50), SL VarWChar(50))");
        for (const char *name : {"甲", "乙", "甲"})
            exec(QStringLiteral("INSERT INTO USE1 (MC) VALUES ('%1')").arg(QString::fromUtf8(name)));
        auto company = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
        company->bVarObject->OrRow = 2;
        auto department = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, company, 1);
        auto manager = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, department);
        bob = makeNode(QStringLiteral("bob"), OrPartVare_Cls::Staff, manager, 1);
        ASSERT_TRUE(company->OrSaveToDBAll());
        exec("INSERT INTO TSysUser (UserName) VALUES ('bob')");
        rightswindows::RegisterWindows();
        querywindows::RegisterWindows();
        WindowRegistry::SetGate({});
    }

    SysButtons::Ptr bob;
};

TEST_P(OrganiseConditionTest, TheBuiltConditionIsStoredInTheDataRight)
{
    Frm_Organise &w = open();
    clickEntry(keyOf(bob));
    ASSERT_TRUE(chooseComboText(w.ComRefuse, "特殊权限"));
    ASSERT_TRUE(chooseComboText(w.ComDataCon, "数据权限"));
    ASSERT_TRUE(chooseComboText(w.ComSort, "台帐列表"));
    ASSERT_TRUE(chooseComboText(w.ComTable, "物品"));
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        const QString value = opening == 0 ? "甲" : "乙";
        QStringList offered;
        answerModalWhenShown<Frm_SelWhere>([&](Frm_SelWhere *builder) {
            ASSERT_TRUE(chooseComboText(builder->cbo_Field[0], "MC名"));
            ASSERT_TRUE(chooseComboText(builder->cbo_Con[0], conditiontext::kOpEqual));
            QComboBox *box = builder->cbo_SearchValue[0];
            ASSERT_TRUE(dropDownList(box));
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            ASSERT_TRUE(chooseComboText(box, value));
            ASSERT_TRUE(clickWidget(builder->QvButFind));
        });
        ASSERT_TRUE(clickWidget(w.QvButWhere));
        offered.sort();
        EXPECT_EQ(offered, QStringList({"乙", "甲"}));
        ASSERT_TRUE(clickWidget(w.QvButSave));
        const QStringList stored =
            rows("SELECT URs_RightsSQLWhere FROM TSysUserRights WHERE URs_UserName = 'Userbob' AND URs_RightsKey = "
                 "'USE1' AND URs_RightsTypeData = 2");
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE1 WHERE " + QString(stored.at(0)).replace("[", "").replace("]", ""))
                      .toInt(),
                  opening == 0 ? 2 : 1)
            << stored.at(0).toStdString();
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowRestrictionWindowsTest);
KORVANE_INSTANTIATE_ON_ENGINES(OrganiseOpeningTest);
KORVANE_INSTANTIATE_ON_ENGINES(OrganiseConditionTest);
