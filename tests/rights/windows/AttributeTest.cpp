// The item properties dialog and its general and data items pages, on a database as start-up leaves
// it: a ledger 销售台帐 (USE20090101120000: 日期 RQ, 编号 BH) with three rows, a saved query on it
// sorted by RQ descending then BH, a statistic and a report; the super user unless a test signs in
// as the ordinary user "tester".

#include "query/QueryTablesTest.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/windows/Frm_ADataItem.h"
#include "rights/windows/Frm_AGeneral.h"
#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/Frm_AttributeC.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"

#include "core/CallByName.h"
#include "query/FunForm_cls.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <optional>

// The sort dialog, the filter-input chooser and the condition builder as the data items page sees
// them: each records its calls and, when given an answer, confirms it. The chooser keeps its last
// list as the program's one chooser does.
class DataItemSortStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool IsSaveSt MEMBER isSave)
    Q_PROPERTY(QString ReturnStr MEMBER returnStr)

public:
    using QDialog::QDialog;
    // The key arrives without its "Sel" prefix; SortThroughTheSortDialog compares the recorded
    // line with the bare row number.
    Q_INVOKABLE void GetRemindByKEy(const QString &key) { calls << "GetRemindByKEy|" + key; }
    // Runs no event loop, so the click that opens the dialog returns at once. A cancelled dialog
    // also returns Accepted here and differs just in IsSaveSt staying false, so the page has to go
    // by that flag and not by the return code.
    int exec() override
    {
        if (!answer.isEmpty()) {
            isSave = true;
            returnStr = answer;
        }
        return Accepted;
    }
    bool isSave = false;
    QString returnStr;
    // Static because the page creates its own instance through the WindowRegistry and a test has
    // no pointer to it. The values outlive a test, so SetUp clears them.
    static inline QStringList calls;
    static inline QString answer;
};

// Stands for the filter-input chooser. It has no saved flag: after a cancel the caller sees
// Accepted and whatever list was confirmed last, perhaps for another function.
// FilterAndConditionStoredByKind uses this to check that an old list is not stored for the report.
class DataItemChooserStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReturnWhere MEMBER returnWhere)

public:
    // ReturnWhere starts out as the list of the last confirmed opening and is empty when there was
    // none since SetUp.
    explicit DataItemChooserStandIn(QWidget *parent = nullptr) : QDialog(parent), returnWhere(last) {}
    Q_INVOKABLE bool GetRemindByKEy(const QString &id)
    {
        calls << "GetRemindByKEy|" + id;
        return true;
    }
    // Receives the main table and the present field list, comma separated. The statistic is opened
    // this way, while a saved query comes through GetRemindByKEy.
    Q_INVOKABLE void SetInputFieldByKey(const QString &table, const QString &fields)
    {
        calls << "SetInputFieldByKey|" + table + "|" + fields;
    }
    int exec() override
    {
        // Sets both the property the page reads and the static the next instance starts from. With
        // an empty answer both keep their earlier value.
        if (!answer.isEmpty())
            returnWhere = last = answer;
        return Accepted;
    }
    QString returnWhere;
    static inline QString last;
    static inline QStringList calls;
    static inline QString answer;
};

// Stands for the condition builder, which is opened in two ways. After SetMode it works on a
// shared FunForm_cls and hands the condition back by calling BackWhereValue on FarthForm; after
// SetMode2 it has just a table and a condition, and the caller reads ReturnSqlStr.
class DataItemBuilderStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm MEMBER farthForm)
    Q_PROPERTY(QString ReturnSqlStr MEMBER returnSql)
    Q_PROPERTY(bool IsSaveSW MEMBER isSave)

public:
    using QDialog::QDialog;
    // Keeps a share of the caller's object, not a copy, so what exec writes into it is seen by the
    // caller too. The record holds the bare method name, without anything from the config.
    Q_INVOKABLE void SetMode(std::shared_ptr<FunForm_cls> config)
    {
        calls << QStringLiteral("SetMode");
        form = std::move(config);
    }
    Q_INVOKABLE void SetMode2(const QString &table, const QString &condition)
    {
        calls << "SetMode2|" + table + "|" + condition;
    }
    int exec() override
    {
        if (answer.isEmpty())
            return Rejected;
        isSave = true;
        returnSql = answer;
        // Needs both the config from SetMode and the FarthForm property; after SetMode2 alone form
        // is null and no call is made. The config gets the condition first, so it is already up to
        // date while BackWhereValue runs.
        if (form && farthForm) {
            form->SQLHasWhere = answer;
            CallByName(farthForm, "BackWhereValue", {answer});
        }
        return Accepted;
    }
    // Not owned: the opener sets it through the FarthForm property and has to outlive exec.
    QObject *farthForm = nullptr;
    QString returnSql;
    bool isSave = false;
    std::shared_ptr<FunForm_cls> form;
    static inline QStringList calls;
    static inline QString answer;
};

namespace {

// Serves both as the ledger's key and as the name of its data table. Its case matters: the same
// key in lower case is taken for a key of no kind in NameLineSizeAndMissingFacts.
const QString kSales = QStringLiteral("USE20090101120000");

class AttributeTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves just that function, so it has to be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto sales = newKeyAndNameLedger(kSales, "销售台帐");
        // Adds 日期 and 编号 to the ledger that newKeyAndNameLedger made; the name column MC (名称) used
        // below is not added here.
        for (const auto &[name, caption] : {std::pair{"RQ", "日期"}, std::pair{"BH", "编号"}})
            sales->Fields_().Add(name, caption, -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                 QString(), kSales);
        // The fields have to be stored before the catalogues are read again, or the reload would
        // not find them.
        ASSERT_TRUE(sales->SaveFieldsToDB());
        reloadCatalogues();
        // The ledger's stored view row, as its first window leaves it.
        exec(QStringLiteral("INSERT INTO TSysDBSelect (SName, SMainTable, SSQL, SUser, SCreatTime, SType) VALUES "
                            "('销售台帐', '%1', ' * ', 'admin', '2009-01-01 12:00:00', '9')")
                 .arg(kSales));
        // Gives the rows n1/1, n2/2 and n3/3; both %2 marks take the same number. The counts on
        // the general page rest on them: 3 for the ledger, 2 with BH <> '3', 1 with BH = '1'.
        for (const char *number : {"1", "2", "3"})
            exec(QStringLiteral("INSERT INTO %1 (MC, BH) VALUES ('n%2', '%2')").arg(kSales, number));

        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = "销售查询";
        query->RSQLTxt = kSales + ".MC," + kSales + ".RQ," + kSales + ".BH";
        query->rMainTable = kSales;
        // Two sort items of different direction, so that the tests see both the order of the items
        // and the words 降序 and 升序.
        query->RSQlSort = kSales + ".[RQ] DESC," + kSales + ".[BH] ASC";
        query->RSQlWhere = kSales + ".BH <> '3'";
        query->InputField = kSales + ".RQ," + kSales + ".BH";
        query->RSQlUser = "admin";
        query->RCreatTime = QDateTime(QDate(2009, 1, 2), QTime(8, 30));
        query->CanWrite = true;
        // Saved before the key is built, as RemindID is the number of the stored row: the tests
        // look the row up with Sel_XH = queryKey.mid(3), which cuts off "Sel".
        ASSERT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        queryKey = "Sel" + query->RemindID;

        // A statistic is addressed by its name, "Sum" + 销售统计, and not by a number like the query
        // and the report, so no key is kept for it.
        auto statistic = std::make_shared<AnalyzeData_Cls>();
        statistic->Name = "销售统计";
        statistic->MainTable = kSales;
        statistic->GroupColNames = kSales + ".MC";
        statistic->SqlWhere = kSales + ".BH = '1'";
        statistic->InputWhere = kSales + ".BH";
        statistic->State = 5;
        ASSERT_TRUE(statistic->WriteSeting());
        gAnlySumData->AddItem(statistic);

        // A report keeps its table, columns and condition in a data query of its own. None of the
        // inserted rows has RQ = 'x', so this condition matches nothing.
        auto data = std::make_shared<RemindSub_Cls>();
        data->rMainTable = kSales;
        data->RSQLTxt = kSales + ".MC";
        data->RSQlWhere = kSales + ".RQ = 'x'";
        auto report = std::make_shared<Report_Cls>();
        report->rName = "销售报表";
        // The data query is attached before the report is saved. A changed filter or condition is
        // later looked for in the row of SType '12', not in the report itself.
        report->setRSql(data);
        ASSERT_TRUE(report->SavetoDB());
        gReports->AddReportItem(report);
        reportKey = "Rep" + QString::number(report->rID);

        // Tests change the global user to "tester", so the super user is set again for each test.
        user.uName = "admin";
        MessageBoxService::clear();
        // Put in place after the data is built, so the notices a test reads start from its own
        // actions.
        messages.emplace();
        WindowRegistry::SetGate({});
        WindowRegistry::Register("Frm_Sort", [](QWidget *parent) { return new DataItemSortStandIn(parent); });
        WindowRegistry::Register("Frm_InputWhere", [](QWidget *parent) { return new DataItemChooserStandIn(parent); });
        WindowRegistry::Register("Frm_SelWhere", [](QWidget *parent) { return new DataItemBuilderStandIn(parent); });
        DataItemSortStandIn::calls.clear();
        DataItemSortStandIn::answer.clear();
        DataItemChooserStandIn::calls.clear();
        DataItemChooserStandIn::answer.clear();
        DataItemChooserStandIn::last.clear();
        DataItemBuilderStandIn::calls.clear();
        DataItemBuilderStandIn::answer.clear();
    }
    void TearDown() override
    {
        // The windows go first, while the message handler, the lists and the database they may
        // still use are there; the base class is torn down last.
        dialogs.clear();
        pages.clear();
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // Opens the dialog as a command does: key and index are set before show, because showing is
    // what loads the pages. The fixture owns the dialog, so the returned pointer holds until
    // TearDown, and dialogs keeps the order of opening.
    Frm_AttributeC *openDialog(const QString &key, qint32 index)
    {
        auto *dialog = new Frm_AttributeC;
        dialogs.emplace_back(dialog);
        dialog->setProperty("RightKeyAT", key);
        dialog->setProperty("ItemIndexAC", index);
        dialog->show();
        return dialog;
    }
    static QStringList tabTexts(const Frm_AttributeC *dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog->TControls->count(); ++i)
            texts << dialog->TControls->tabText(i);
        return texts;
    }
    // Opens the data items page as a window of its own, without the dialog around it. The key has
    // to be given before LoadPage. The page reads the signed-in user while loading, so a test sets
    // user.uName first.
    Frm_ADataItem *openDataPage(const QString &key)
    {
        auto *page = new Frm_ADataItem;
        pages.emplace_back(page);
        page->DataKeyAD(key);
        page->LoadPage();
        page->show();
        // The count is taken when the focus leaves its box, which happens only in the active window.
        QApplication::setActiveWindow(page);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. If the window does not become active the test goes on, but the count checks may
        // then fail as a result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page));
        return page;
    }
    // Pastes the text over what the count box holds, as one change: the clipboard set, then a
    // click into the box, Ctrl+A and Ctrl+V.
    static void pasteCount(Frm_ADataItem *page, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        clickWidget(page->TxtDataCount);
        pressKey(page->TxtDataCount, Qt::Key_A, Qt::ControlModifier);
        pressKey(page->TxtDataCount, Qt::Key_V, Qt::ControlModifier);
    }
    // The stored reading settings as "user|key|count|begin", oldest first, for example
    // "admin|USE20090101120000|4|1".
    QStringList settingRows()
    {
        return rows("SELECT USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin FROM TSysUserSetting "
                    "ORDER BY USet_XH");
    }
    // Returns one string per record with the cells joined by '|'. A Null cell reads as empty text,
    // so it cannot be told from an empty string, and a query without records gives an empty list.
    QStringList rows(const QString &sql)
    {
        QStringList found;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                cells << rs->Field(i).Value().toString();
            found << cells.join('|');
        }
        return found;
    }

    // "Sel" followed by the number of the query's row; mid(3) gives the number back.
    QString queryKey;
    QString reportKey;
    // Optional so that its life can be set by hand: made near the end of SetUp and dropped in
    // TearDown before the base class cleans up.
    std::optional<TestMessageHandler> messages;
    std::vector<std::unique_ptr<Frm_AttributeC>> dialogs;
    std::vector<std::unique_ptr<Frm_ADataItem>> pages;
};

TEST_P(AttributeTest, TabsByUserAndIndex)
{
    // The index is not the tab position: 1 means the data items tab, 3 the rights tab, and 0 and 2
    // both bring the general tab to the front. For "tester" there is no rights tab, so index 3
    // falls back to position 0.
    const struct
    {
        const char *user;
        qint32 index;
        QStringList tabs;
        int current;
    } cases[] = {
        {"admin", 2, {"常规", "数据项", "权限设置"}, 0}, {"admin", 0, {"常规", "数据项", "权限设置"}, 0},
        {"admin", 1, {"常规", "数据项", "权限设置"}, 1}, {"admin", 3, {"常规", "数据项", "权限设置"}, 2},
        {"tester", 2, {"常规", "数据项"}, 0},          {"tester", 1, {"常规", "数据项"}, 1},
        {"tester", 3, {"常规", "数据项"}, 0}, // none chosen: the first stays in front
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.index));
        // Set before the dialog opens, as the tabs are chosen for the user signed in at that
        // moment.
        user.uName = c.user;
        Frm_AttributeC *dialog = openDialog("台帐," + kSales, c.index);
        EXPECT_EQ(tabTexts(dialog), c.tabs);
        EXPECT_EQ(dialog->TControls->currentIndex(), c.current);
        EXPECT_EQ(dialog->windowTitle(), "销售台帐");
        EXPECT_FALSE(dialog->TControls->tabIcon(0).isNull());
        // Every page has the whole key and works on its last item, the rights page also when hidden.
        EXPECT_EQ(dialog->GeneralPage()->DataKey(), kSales);
        EXPECT_EQ(dialog->DataItemPage()->PageKey(), kSales);
        // Checked for null before the next line uses it; the page is there for "tester" as well,
        // although he has no tab for it.
        ASSERT_NE(dialog->RightsPage(), nullptr);
        EXPECT_EQ(dialog->RightsPage()->FunctionKey(), kSales);
    }
    // No page reported an error while loading; a page that fails shows a box and loses its tab.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(AttributeTest, GeneralPageByKind)
{
    // The kind follows from the key's form: the ledger's own key, or the prefix Sel, Sum or Rep.
    // The first key also carries leading items, of which the last one counts. 【2】 for the query is
    // three rows less the one with BH '3'.
    const struct
    {
        QString key;
        const char *kind;
        const char *count;
        QString name;
    } cases[] = {
        {"A,B," + kSales, "基本台帐", "共有数据:【3】条", "台帐名称: 销售台帐"},
        {queryKey, "数据查询", "共有数据:【2】条", "查询名称: 销售查询"},
        {"Sum销售统计", "数据统计", "共有数据:【0】条", "统计名称: 销售统计"},
        {reportKey, "数据报表", "共有数据:【0】条", "报表名称: 销售报表"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        Frm_AttributeC *dialog = openDialog(c.key, 2);
        // Fatal, because a general page that failed to load loses its tab and the checks below
        // would then say nothing useful.
        ASSERT_EQ(tabTexts(dialog).value(0), "常规");
        Frm_AGeneral *page = dialog->GeneralPage();
        EXPECT_EQ(page->LabType->text(), c.kind);
        EXPECT_EQ(page->LabDataCount->text(), c.count);
        EXPECT_EQ(page->LabDataName->text(), c.name);
        EXPECT_FALSE(page->PicType->pixmap().isNull());
        // Equal cache keys mean that both labels share one picture, not two that look alike.
        EXPECT_EQ(page->PicDataName->pixmap().cacheKey(), page->PicType->pixmap().cacheKey());
        EXPECT_EQ(page->LabDataName->font().pointSizeF(), 10.5);
    }
    // Index 1 is the query and 0 the ledger, in the order of the cases above. The query's user and
    // time come from its definition, the ledger's from the view row of SType '9' inserted in
    // SetUp.
    Frm_AGeneral *query = dialogs.at(1)->GeneralPage();
    EXPECT_EQ(query->LabCreatMan->text(), "创建用户:admin");
    EXPECT_TRUE(query->LabTime->text().startsWith("创建时间:2009")) << query->LabTime->text().toStdString();
    EXPECT_EQ(dialogs.at(0)->GeneralPage()->LabCreatMan->text(), "创建用户:admin");
    EXPECT_EQ(dialogs.at(0)->GeneralPage()->LabTime->text(), "创建时间:2009-01-01 12:00:00");

    // An ordinary user counts the rows his row filter lets through.
    conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
                       "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Usertester', ?1, 2, 3, '', ?2)",
                       {kSales, kSales + ".BH = '1'"});
    user.uName = "tester";
    // Drops the rights held in memory, so that the row just inserted is read. Its filter BH = '1'
    // leaves one of the three rows.
    user.CU_UserRights.reset();
    EXPECT_EQ(openDialog(kSales, 2)->GeneralPage()->LabDataCount->text(), "共有数据:【1】条");
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(AttributeTest, NameLineSizeAndMissingFacts)
{
    // 13 and 14 characters: a name line of 19 and 20.
    gReminds->Item(queryKey.mid(3))->RemindName = "一二三四五六七八九十一二三";
    // The prefix "查询名称: " takes 6 characters, so 13 more make 19 and keep 10.5 points, while 14
    // make 20 and give 11. The name is changed in memory alone and a new dialog is opened each
    // time, as the text is set on loading.
    EXPECT_EQ(openDialog(queryKey, 2)->GeneralPage()->LabDataName->font().pointSizeF(), 10.5);
    gReminds->Item(queryKey.mid(3))->RemindName = "一二三四五六七八九十一二三四";
    Frm_AGeneral *page = openDialog(queryKey, 2)->GeneralPage();
    EXPECT_EQ(page->LabDataName->text().size(), 20);
    EXPECT_EQ(page->LabDataName->font().pointSizeF(), 11);

    // A Null creation time reads as the definition's default; a ledger without a view row has none.
    exec("UPDATE TSysDBSelect SET SCreatTime = NULL WHERE SType = '9'");
    EXPECT_EQ(openDialog(kSales, 2)->GeneralPage()->LabTime->text(), "创建时间:1900-01-01");
    exec("DELETE FROM TSysDBSelect WHERE SType = '9'");
    page = openDialog(kSales, 2)->GeneralPage();
    EXPECT_EQ(page->LabCreatMan->text(), "创建用户:");
    // Without a row the date stays at zero, which in OLE dates is 30 December 1899; it differs
    // from the 1900-01-01 shown for a row whose time is Null.
    EXPECT_EQ(page->LabTime->text(), "创建时间:1899-12-30");

    // A key of no kind: the general page fails and its tab is left out; the dialog opens untitled.
    MessageBoxService::clear();
    // The error box comes up while the dialog is opening, so its answer has to be waiting
    // beforehand.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // This is the ledger's key in lower case; keys are matched by exact case, so it belongs to no
    // kind.
    Frm_AttributeC *none = openDialog("use20090101120000", 2);
    EXPECT_EQ(tabTexts(none), QStringList({"数据项", "权限设置"}));
    EXPECT_EQ(none->windowTitle(), "");
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "Err on InitControlItems");
}

TEST_P(AttributeTest, ASecondCommandLoadsTheOpenDialogAgain)
{
    Frm_AttributeC *dialog = openDialog(kSales, 2);
    // Changing the properties on an open dialog and calling show once more is how a second command
    // reaches it.
    dialog->setProperty("RightKeyAT", queryKey);
    dialog->setProperty("ItemIndexAC", 1);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "销售查询");
    EXPECT_EQ(dialog->GeneralPage()->LabType->text(), "数据查询");
    // Still three tabs: loading again replaces the pages and does not add to them.
    EXPECT_EQ(dialog->TControls->count(), 3);
    EXPECT_EQ(dialog->TControls->currentIndex(), 1);
    // Closing releases the pages but not the dialog, which the fixture still owns. A page pointer
    // taken earlier must not be used after this.
    clickWidget(dialog->QvButton1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GeneralPage(), nullptr); // released with the dialog
}

TEST_P(AttributeTest, DataItemsPageByKindAndUser)
{
    Frm_ADataItem *ledger = openDataPage("台帐," + kSales);
    // A ledger has no input filter and no condition, shown as 【无】, while its sort box stays blank.
    EXPECT_EQ(ledger->TxtSortWhere->toPlainText(), "【无】");
    EXPECT_EQ(ledger->TxtSetCondisition->toPlainText(), "【无】");
    EXPECT_EQ(ledger->TxtSetPos->toPlainText(), "");
    EXPECT_TRUE(ledger->ImgCob->isEnabled());
    EXPECT_EQ(ledger->ImgCob->count(), 3); // 名称, 日期, 编号: the key column is not listed
    EXPECT_TRUE(ledger->TxtDataCount->isEnabled());

    Frm_ADataItem *query = openDataPage("A,B," + queryKey);
    EXPECT_EQ(query->PageKey(), queryKey);
    // The stored text is turned into captions: "USE20090101120000.[RQ] DESC" becomes "销售台帐.[日期]
    // 降序", and each comma starts a new line. The order of the items is kept, since it decides the
    // sorting.
    EXPECT_EQ(query->TxtSetPos->toPlainText(), "销售台帐.[日期] 降序\n销售台帐.[编号] 升序");
    EXPECT_EQ(query->TxtSortWhere->toPlainText(), "销售台帐.[日期]\n销售台帐.[编号]");
    EXPECT_EQ(query->TxtSetCondisition->toPlainText(), "销售台帐.[编号] <> '3'");

    Frm_ADataItem *statistic = openDataPage("Sum销售统计");
    // What can be set depends on the kind: a statistic takes neither the read option nor a count,
    // and the report below takes the read option but no count and lists no index fields.
    EXPECT_FALSE(statistic->CheReadOrNot->isEnabled());
    EXPECT_FALSE(statistic->TxtDataCount->isEnabled());
    EXPECT_EQ(statistic->TxtSetCondisition->toPlainText(), "销售台帐.[编号] = '1'");
    EXPECT_EQ(statistic->TxtSortWhere->toPlainText(), "销售台帐.[编号]");

    Frm_ADataItem *report = openDataPage(reportKey);
    EXPECT_TRUE(report->CheReadOrNot->isEnabled());
    EXPECT_FALSE(report->TxtDataCount->isEnabled());
    EXPECT_EQ(report->ImgCob->count(), 0);
    EXPECT_EQ(report->TxtSetCondisition->toPlainText(), "销售台帐.[日期] = 'x'");

    // An ordinary user: his own settings, nothing of the definition.
    exec(QStringLiteral("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin) "
                        "VALUES ('tester', '%1', 500, 1)")
             .arg(queryKey));
    user.uName = "tester";
    Frm_ADataItem *own = openDataPage(queryKey);
    EXPECT_EQ(own->TxtDataCount->text(), "500");
    EXPECT_TRUE(own->CheReadOrNot->isChecked());
    EXPECT_FALSE(own->ImgCob->isEnabled());
    EXPECT_FALSE(own->QvButSortWhere->isEnabled());
    EXPECT_FALSE(own->QvButton1->isEnabled());
    // Sorting is the one part of the definition still open to an ordinary user; the index field,
    // filter and condition are locked.
    EXPECT_TRUE(own->QvButSetPos->isEnabled());
    EXPECT_EQ(own->TxtSetPos->toPlainText(), "");
    EXPECT_EQ(own->TxtSortWhere->toPlainText(), "");
    // No definition is loaded for him, so code using DataForm() has to expect null.
    EXPECT_EQ(own->DataForm(), nullptr);
}

TEST_P(AttributeTest, CountBoxAndApply)
{
    Frm_ADataItem *page = openDataPage(kSales);
    // Apply untouched, then after only leaving the count box (the click on Apply takes the focus).
    clickWidget(page->QvButSave);
    // Entering and leaving the box counts as a change even with the text untouched, which is why
    // the second Apply saves where the first reports no change.
    clickWidget(page->TxtDataCount);
    clickWidget(page->QvButSave);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|设置没有被改动!", "2|保存成功!"}));
    EXPECT_EQ(settingRows(), QStringList({"admin|" + kSales + "|0|0"}));

    // A rejected text loses its last character and is checked again, with one box for each check
    // that fails. "abc" fails as abc, ab, a and empty, 4 boxes; "12a" fails once and leaves "12".
    // Blanks around a number and an exponent are accepted as they stand.
    const struct
    {
        const char *typed;
        int messages;
        const char *left;
    } cases[] = {{"abc", 4, ""}, {"12a", 1, "12"}, {" 7 ", 0, " 7 "}, {"1e2", 0, "1e2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        MessageBoxService::clear();
        // One answer more than the largest number of boxes expected, so a surplus box shows up in
        // the size check below. Answers left over are dropped by the clear of the next round.
        for (int i = 0; i < 5; ++i)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        pasteCount(page, QString::fromUtf8(c.typed));
        EXPECT_EQ(page->TxtDataCount->text(), c.left);
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        ASSERT_EQ(boxes.size(), c.messages);
        for (const auto &box : boxes) {
            EXPECT_EQ(box.prompt, "请输入数字");
            EXPECT_EQ(box.title, "数字类型");
        }
    }
    // Typed key by key, each key is checked as it comes: a letter after digits is taken back alone.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    typeInto(page->TxtDataCount, "12a");
    EXPECT_EQ(page->TxtDataCount->text(), "12");
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "请输入数字");
    MessageBoxService::clear();

    // Records per page are a 32-bit number; halves round to even; out of range keeps the count.
    const struct
    {
        const char *typed;
        const char *stored;
    } counts[] = {{"70000", "70000"}, {"2.5", "2"}, {"3.5", "4"}, {"9999999999", "4"}};
    // The order of the cases matters: 9999999999 is above 2147483647 and is not taken over, so the
    // 4 stored for "3.5" stays. Apply still reports success then.
    for (const auto &c : counts) {
        SCOPED_TRACE(c.typed);
        // The notice list grows with each Apply, and the check below compares all of it.
        messages->notices.clear();
        typeInto(page->TxtDataCount, QString::fromUtf8(c.typed));
        clickWidget(page->QvButSave); // the focus leaves the box first
        EXPECT_EQ(messages->noticeLines(), QStringList({"2|保存成功!"}));
        EXPECT_EQ(settingRows(), QStringList({"admin|" + kSales + "|" + c.stored + "|0"}));
    }
    clickWidget(page->CheReadOrNot);
    clickWidget(page->QvButSave);
    // The count is still 4 and just the last column changes, so saving updates the user's row and
    // does not add another.
    EXPECT_EQ(settingRows(), QStringList({"admin|" + kSales + "|4|1"}));
}

TEST_P(AttributeTest, IndexFieldStoredInTheViewRows)
{
    for (const QString &key : {kSales, queryKey}) {
        SCOPED_TRACE(key.toStdString());
        messages->notices.clear();
        Frm_ADataItem *page = openDataPage(key);
        // Looks the entry up by its field name, as the list shows the caption 编号. A missing field
        // gives -1, which the next line stops.
        const int bh = page->ImgCob->findData("BH");
        ASSERT_GE(bh, 0);
        chooseComboIndex(page->ImgCob, bh);
        EXPECT_TRUE(page->IndexChanged());
        clickWidget(page->QvButSave);
        // Saving clears the mark, so a further Apply does not see the index field as changed.
        EXPECT_FALSE(page->IndexChanged());
        EXPECT_EQ(messages->noticeLines(), QStringList({"2|保存成功!"}));
    }
    // SType is text, so '11' (the saved query) sorts before '9' (the ledger's view row).
    EXPECT_EQ(rows("SELECT SType, SIndexField FROM TSysDBSelect WHERE SType IN ('9', '11') ORDER BY SType"),
              QStringList({"11|BH", "9|BH"}));
    // Shown again on the next opening.
    Frm_ADataItem *again = openDataPage(queryKey);
    EXPECT_EQ(again->ImgCob->currentData().toString(), "BH");
}

TEST_P(AttributeTest, NothingStoredForAFunctionGone)
{
    Frm_ADataItem *page = openDataPage(queryKey);
    clickWidget(page->CheReadOrNot);
    // The query disappears while its page is open. Apply then has to look it up again: the ticked
    // box alone would count as a change, yet no settings row may be written for a key that no
    // longer exists.
    gReminds->Remove(queryKey.mid(3));
    clickWidget(page->QvButSave);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|设置没有被改动!"}));
    EXPECT_TRUE(settingRows().isEmpty());
}

TEST_P(AttributeTest, SortThroughTheSortDialog)
{
    // For a ledger the page answers with a notice and does not open the sort dialog, as the empty
    // call list shows.
    clickWidget(openDataPage(kSales)->QvButSetPos);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|只有查询才能设置排序!"}));
    EXPECT_TRUE(DataItemSortStandIn::calls.isEmpty());

    // An ordinary user may set it too; a cancelled dialog leaves the box.
    user.uName = "tester";
    Frm_ADataItem *page = openDataPage(queryKey);
    clickWidget(page->QvButSetPos);
    EXPECT_EQ(page->TxtSetPos->toPlainText(), "");
    // The second item names the table in lower case. It matches no ledger, so its name and field
    // stay as written in the box, while ASC is still turned into 升序.
    DataItemSortStandIn::answer = kSales + ".[BH] DESC," + kSales.toLower() + ".[RQ] ASC";
    clickWidget(page->QvButSetPos);
    EXPECT_EQ(page->TxtSetPos->toPlainText(), "销售台帐.[编号] 降序\n" + kSales.toLower() + ".[RQ] 升序");
    const QString number = queryKey.mid(3);
    // Two records, one for the cancelled opening and one for the confirmed one; both were given
    // the query's number.
    EXPECT_EQ(DataItemSortStandIn::calls, QStringList({"GetRemindByKEy|" + number, "GetRemindByKEy|" + number}));
}

TEST_P(AttributeTest, FilterAndConditionStoredByKind)
{
    const QString statisticRow = "SELECT SSelInput, SSQLWhere FROM TSysDBSelect WHERE Sel_XH = "
                                 + gAnlySumData->Item("Sum销售统计")->id;
    const QString reportRow = "SELECT SSelInput, SSQLWhere FROM TSysDBSelect WHERE SType = '12'";
    // Taken before any page is opened, so a cancelled dialog can be shown to leave the stored row
    // exactly as it was.
    const QStringList reportBefore = rows(reportRow);

    Frm_ADataItem *statistic = openDataPage("Sum销售统计");
    DataItemChooserStandIn::answer = kSales + ".MC," + kSales + ".BH";
    clickWidget(statistic->QvButSortWhere);
    DataItemBuilderStandIn::answer = kSales + ".MC = 'n1'";
    clickWidget(statistic->QvButton1);
    EXPECT_EQ(statistic->TxtSortWhere->toPlainText(), "销售台帐.[名称]\n销售台帐.[编号]");
    EXPECT_EQ(statistic->TxtSetCondisition->toPlainText(), "销售台帐.[名称] = 'n1'");
    // Both values are in the database without a click on Apply: confirming the dialog stores them
    // at once.
    EXPECT_EQ(rows(statisticRow), QStringList({kSales + ".MC," + kSales + ".BH|" + kSales + ".MC = 'n1'"}));
    // The dialogs were opened with the old values, BH and BH = '1', not with the answers they
    // returned.
    EXPECT_EQ(DataItemChooserStandIn::calls, QStringList({"SetInputFieldByKey|" + kSales + "|" + kSales + ".BH"}));
    EXPECT_EQ(DataItemBuilderStandIn::calls, QStringList({"SetMode2|" + kSales + "|" + kSales + ".BH = '1'"}));

    // Cancelled for the report after a confirmed opening for the statistic: nothing stored or shown.
    DataItemChooserStandIn::answer.clear();
    DataItemBuilderStandIn::answer.clear();
    Frm_ADataItem *report = openDataPage(reportKey);
    // The chooser still offers the statistic's list MC, BH as ReturnWhere and returns Accepted, so
    // this fails if the page takes that for a choice.
    clickWidget(report->QvButSortWhere);
    clickWidget(report->QvButton1);
    EXPECT_EQ(report->TxtSortWhere->toPlainText(), "");
    EXPECT_EQ(report->TxtSetCondisition->toPlainText(), "销售台帐.[日期] = 'x'");
    EXPECT_EQ(rows(reportRow), reportBefore);
    // Confirmed: stored in the report's data query.
    DataItemChooserStandIn::answer = kSales + ".RQ";
    DataItemBuilderStandIn::answer = kSales + ".RQ = 'y'";
    clickWidget(report->QvButSortWhere);
    clickWidget(report->QvButton1);
    EXPECT_EQ(rows(reportRow), QStringList({kSales + ".RQ|" + kSales + ".RQ = 'y'"}));

    // A saved query: the builder hands the condition back to the page, which stores it.
    Frm_ADataItem *query = openDataPage(queryKey);
    DataItemBuilderStandIn::calls.clear();
    DataItemBuilderStandIn::answer = kSales + ".BH = '2'";
    clickWidget(query->QvButton1);
    // A saved query goes through SetMode and the BackWhereValue call, where the statistic above
    // used SetMode2.
    EXPECT_EQ(DataItemBuilderStandIn::calls, QStringList({"SetMode"}));
    EXPECT_EQ(query->TxtSetCondisition->toPlainText(), "销售台帐.[编号] = '2'");
    EXPECT_EQ(scalar("SELECT SSQLWhere FROM TSysDBSelect WHERE Sel_XH = " + queryKey.mid(3)).toString(),
              kSales + ".BH = '2'");
    DataItemChooserStandIn::calls.clear();
    DataItemChooserStandIn::answer = kSales + ".MC";
    clickWidget(query->QvButSortWhere);
    EXPECT_EQ(DataItemChooserStandIn::calls, QStringList({"GetRemindByKEy|" + query->DataForm()->KeyStr}));
    EXPECT_EQ(query->TxtSortWhere->toPlainText(), "销售台帐.[名称]");

    // A ledger offers neither.
    DataItemChooserStandIn::calls.clear();
    DataItemBuilderStandIn::calls.clear();
    Frm_ADataItem *ledger = openDataPage(kSales);
    // Clicked without an answer set or a notice checked; the empty call lists show that no dialog
    // was opened.
    clickWidget(ledger->QvButSortWhere);
    clickWidget(ledger->QvButton1);
    EXPECT_TRUE(DataItemChooserStandIn::calls.isEmpty());
    EXPECT_TRUE(DataItemBuilderStandIn::calls.isEmpty());
}

TEST_P(AttributeTest, Screenshots)
{
    Frm_AttributeC *dialog = openDialog(kSales, 2);
    EXPECT_TRUE(saveScreenshot(dialog, "Frm_AttributeC"));
    EXPECT_TRUE(saveScreenshot(openDataPage(queryKey), "Frm_ADataItem"));
}

// Runs each test above once per engine; without it the TEST_P cases would be defined but not run.
KORVANE_INSTANTIATE_ON_ENGINES(AttributeTest);

} // namespace

#include "AttributeTest.moc"
