// Renaming, copying and refreshing the functions of the classic start page on both engines: the
// definitions they save, the names and logs, the selected menu's function list, the balloon for a
// ledger, and errors that are reported instead of escaping.

#include "MainWindowDouble.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "platform/report/Report.h"
#include "records/grid/InputBoxAnswer.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "shell/ContextBars.h"
#include "shell/Frm_Star.h"
#include "shell/Frm_StartTwo.h"
#include "shell/StartPageTables.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "query/QueryTablesTest.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// Drives the rename, copy and refresh commands of the start pages and compares the buttons, the
// global catalogues, the stored rows and the log afterwards. A helper saves a definition and
// enters it in its catalogue, a menu row then lists the numbers, the page is activated, and the
// chosen button's index goes on the shared popup bar, since the command's own argument does not
// name a button. Definitions must therefore exist before the page is shown, and the button must be
// marked before the command runs. User, menus, popup bar and log writer are program-wide, so SetUp
// puts them in place.
class StartPageUpkeepTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base's SetUp returns from that function alone, so it is
        // asked for here, before any statement needs the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The menu tables as the flow desktop's upgrade leaves them.
        createStartPageTables([this](const QString &sql) {
            // The statement for TSysDBSelect is dropped because the base's set-up already supplies
            // that table; a second CREATE TABLE of the same name would fail.
            if (!sql.contains(QStringLiteral("TSysDBSelect")))
                exec(sql);
        });
        upkeepUser.uName = QStringLiteral("admin");
        // With this flag the user answers level 9 for any key and holds any control right, so a
        // button that is missing or a command that is refused cannot be blamed on rights.
        upkeepUser.superUser = true;
        gCurrUser = &upkeepUser;
        // Menus and system buttons kept from an earlier test would describe that test's database,
        // so both are dropped before a page can use them.
        gMenus.reset();
        gSysButtons.reset();
        messages.emplace();
        // The former writer is kept for TearDown. An entry is recorded as its text, a bar and its
        // type, so a rename of 甲 to 乙 reads "修改【甲】为【乙】|1".
        m_log = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << text + "|" + QString::number(type); });
        bars = std::make_unique<xtp::CommandBars>(&barHost);
        gFunctionPopupBar = bars->AddPopupBar(QStringLiteral("操作菜单"));
        main = installer.show();
    }

    // The page goes first, while the bar and the menus it works with still exist. The global bar
    // pointer is cleared before the bars that made the popup are destroyed, and the base comes
    // last.
    void TearDown() override
    {
        page.reset();
        gFunctionPopupBar.clear();
        bars.reset();
        SetCurrLogWriter(m_log);
        messages.reset();
        gMenus.reset();
        gSysButtons.reset();
        QueryTablesTest::TearDown();
    }

    // A saved ledger USE1 "物品" with its default view row; its view number.
    QString ledger()
    {
        const std::shared_ptr<TTable_Cls> table = newKeyAndNameLedger(QStringLiteral("USE1"), QStringLiteral("物品"));
        EXPECT_TRUE(table->SaveFieldsToDB());
        reloadCatalogues();
        // The view row is inserted by hand with type 9, and it must be there before ReadSelKey
        // below, because the number that call returns is this row's Sel_XH.
        conn->ExecuteBound("INSERT INTO TSysDBSelect (SName, SMainTable, SType) VALUES (?1, ?2, '9')",
                           {QStringLiteral("物品"), QStringLiteral("USE1")});
        // Whatever saving the ledger has logged is dropped, so that a test can compare the whole
        // log with what its own command wrote.
        logs.clear();
        return gDBBase->UserTable->Item(QStringLiteral("USE1"))->ReadSelKey();
    }

    std::shared_ptr<RemindSub_Cls> query(const QString &name)
    {
        auto made = std::make_shared<RemindSub_Cls>();
        made->RemindName = name;
        made->RSQLTxt = QStringLiteral("USE1.[MC]");
        made->rMainTable = QStringLiteral("USE1");
        EXPECT_TRUE(made->SavetoDB());
        // Entered after saving, because the row's number is known by then and the catalogue's key
        // is "R" followed by that number: query 7 is found as "R7".
        gReminds->AddItem(made);
        return made;
    }

    std::shared_ptr<AnalyzeData_Cls> statistic(const QString &name)
    {
        auto made = std::make_shared<AnalyzeData_Cls>();
        made->Name = name;
        made->MainTable = QStringLiteral("USE1");
        made->GroupColNames = QStringLiteral("USE1.[MC]");
        made->SumCol = QStringLiteral("USE1.[ID_XH]");
        made->State = 5;
        EXPECT_TRUE(made->WriteSeting());
        // A statistic is found by "Sum" and its name, not by its number, so a rename changes its
        // key. Name and saved settings must be complete before it is entered.
        gAnlySumData->AddItem(made);
        return made;
    }

    // A stored report over USE1 whose template carries the title "明细".
    std::shared_ptr<Report_Cls> report(const QString &name)
    {
        auto made = std::make_shared<Report_Cls>();
        made->rName = name;
        made->rSql()->rMainTable = QStringLiteral("USE1");
        made->rSql()->RSQLTxt = QStringLiteral("MC");
        made->setReport(std::make_shared<report::Report>());
        // The title serves as a marker: a copy's stored template is searched for this word to show
        // that the content was copied along with the row.
        made->Report()->setTitle(QStringLiteral("明细"));
        made->Report()->insertStandardParts();
        EXPECT_TRUE(made->SavetoDB());
        gReports->AddReportItem(made);
        return made;
    }

    // The template stored for a report number: the file of the file database, the row on the server.
    QString storedTemplate(const QString &number)
    {
        if (GetParam() == Engine::PostgreSQL)
            return scalar("SELECT Sextend3 FROM TSysDBSelect WHERE Sel_XH = " + number).toString();
        QFile file(PublicFunction_Bas::NativePath(PublicFunction_Bas::GetReportFilePath(number)));
        // A file that cannot be opened yields an empty text, so a missing template shows up as a
        // failed search for the title.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Writes the row alone and leaves gMenus untouched, so it has to run before the menus are
    // loaded. The position orders the tabs: 1 becomes the first tab, 2 the second.
    static void storeMenu(const QString &name, qint16 position, const QString &functions)
    {
        MenuSub_Cls menu;
        menu.Name_Str = menu.ViewName_str = name;
        menu.Pos = position;
        menu.Tag = functions;
        menu.State = MenuSub_Cls::New;
        EXPECT_TRUE(menu.SavetoDB());
    }

    // The page showing the menu "常用" listing the functions, selected.
    Frm_Star *showPage(const QString &functions)
    {
        storeMenu(QStringLiteral("常用"), 1, functions);
        // The fixture keeps ownership, and callers get a bare pointer that is good until TearDown
        // or the next call replaces the page.
        page = std::make_unique<Frm_Star>();
        page->show();
        page->Form_Activate();
        return page.get();
    }

    // The visible button showing the caption; its index goes on the function bar as the page puts it.
    int mark(const QString &caption)
    {
        for (int i = 1; i < page->buttonCount(); ++i) {
            // Buttons left over from another menu may be hidden and still carry a caption, so
            // visibility counts too. isVisibleTo asks whether the button would show with the page,
            // which does not depend on the page being on screen.
            if (page->button(i).Lab_Exp->text() == caption && page->button(i).Pic_Sub->isVisibleTo(page.get())) {
                // The index is stored as a qint16 inside the variant. Without this step the
                // command would act on the button marked before.
                gFunctionPopupBar->setProperty("Index", QVariant::fromValue(qint16(i)));
                return i;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return -1;
    }

    // Captions come in slot order, which follows the order of the numbers in the menu's list, so
    // the last caption belongs to the number added last.
    QStringList captions() const
    {
        QStringList shown;
        for (int i = 1; i < page->buttonCount(); ++i) {
            if (page->button(i).Pic_Sub->isVisibleTo(page.get()))
                shown << page->button(i).Lab_Exp->text();
        }
        return shown;
    }

    // Asks the database instead of the catalogue object, so a name changed in memory but never
    // saved does not pass.
    QString storedName(const QString &number)
    {
        return scalar("SELECT SName FROM TSysDBSelect WHERE Sel_XH = " + number).toString();
    }

    // The menu name is the one showPage stores. Mextend holds the function numbers joined by
    // commas, for example "1,2,3".
    QString storedList() { return scalar("SELECT Mextend FROM TSysViewMenu WHERE MName = '常用'").toString(); }

    // Flattens the recorded tips to text, bar and kind, the same form as the log entries, so a
    // list comparison checks number, order, wording and kind together.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << tip.text + "|" + QString::number(tip.kind);
        return texts;
    }

    StartPageUser upkeepUser;
    std::optional<TestMessageHandler> messages;
    QStringList logs;
    // Declared before the bars, which hold its address: members are destroyed in reverse order, so
    // the host widget outlives them.
    QWidget barHost;
    std::unique_ptr<xtp::CommandBars> bars;
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = nullptr;
    std::unique_ptr<Frm_Star> page;

private:
    // The writer that was in place before SetUp, handed back in TearDown because the lambda set
    // there captures the fixture.
    CurrLogWriter m_log;
};

} // namespace

TEST_P(StartPageUpkeepTest, ARenameSavesTheDefinitionOfEachKindAndKeepsItsKey)
{
    const QString view = ledger();
    const std::shared_ptr<RemindSub_Cls> q = query(QStringLiteral("库存查询"));
    // The name itself begins with "Sum", the prefix of the catalogue's keys. Its key is therefore
    // "SumSum月合计", and code that strips or skips a doubled prefix would lose the statistic.
    const std::shared_ptr<AnalyzeData_Cls> s = statistic(QStringLiteral("Sum月合计"));
    showPage(view + "," + q->RemindID + "," + s->id);
    ASSERT_EQ(captions(), QStringList({"物品", "库存查询", "Sum月合计"}));

    const struct
    {
        QString old;
        QString answer;
        QString stored;
        QString number;
    } cases[] = {
        {"物品", "  货物  ", "货物", view},
        {"库存查询", "存货查询", "存货查询", q->RemindID},
        {"Sum月合计", "Sum年合计", "Sum年合计", s->id},
    };
    // The first case also covers trimming: "  货物  " is stored, shown and logged as "货物".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.old.toStdString());
        logs.clear();
        const int i = mark(c.old);
        InputBoxShown shown;
        // The input box is modal and blocks inside ChangeName, so its answer has to be arranged
        // beforehand. The prompt, title and preset it displayed are left in shown.
        answerInputBox(c.answer, &shown);
        page->ChangeName(113);
        EXPECT_EQ(shown.prompt, "请输入新的名称");
        EXPECT_EQ(shown.title, "修改名称");
        EXPECT_EQ(shown.preset, c.old);
        EXPECT_EQ(page->button(i).Lab_Exp->text(), c.stored);
        EXPECT_EQ(storedName(c.number), c.stored);
        EXPECT_EQ(logs, QStringList{"修改【" + c.old + "】为【" + c.stored + "】|1"});
    }
    // Renaming a ledger reaches further than its view row: the caption in the loaded table and
    // TableViewname in TSysTables change as well, while the internal name USE1 stays and still
    // finds it.
    EXPECT_EQ(gDBBase->UserTable->Item(QStringLiteral("USE1"))->TableCaption(), "货物");
    EXPECT_EQ(scalar("SELECT TableViewname FROM TSysTables WHERE Tablename = 'USE1'").toString(), "货物");
    EXPECT_EQ(q->RemindName, "存货查询");

    // After the menu is shown again the renamed statistic still opens: its key finds it.
    clickWidget(page->tab(1).Pic_Main);
    EXPECT_EQ(captions(), QStringList({"货物", "存货查询", "Sum年合计"}));
    const int i = mark(QStringLiteral("Sum年合计"));
    EXPECT_EQ(page->button(i).Img_PicTag, "SumSum年合计");
    // Looks the object up by the very tag the button carries, so the button and the re-keyed
    // catalogue entry must agree, and it must be the same object as before.
    EXPECT_EQ(gAnlySumData->Item(page->button(i).Img_PicTag), s);
    EXPECT_EQ(tipTexts(), QStringList());
}

TEST_P(StartPageUpkeepTest, BlanksCancelAndAFunctionWithoutDefinitionChangeNothing)
{
    const std::shared_ptr<RemindSub_Cls> q = query(QStringLiteral("库存查询"));
    showPage(q->RemindID);
    const struct
    {
        const char *name;
        // A null string stands for Cancel and an empty one for confirming an empty box; the two
        // are separate cases although both leave the name alone.
        QString answer; // null cancels
        QString shown;
        QStringList logs;
    } cases[] = {
        {"blanks", "   ", "库存查询", {}},
        {"empty", "", "库存查询", {}},
        {"cancel", QString(), "库存查询", {}},
        // Saved again, and logged since it was saved.
        {"unchanged", "库存查询", "库存查询", {"修改【库存查询】为【库存查询】|1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        const int i = mark(QStringLiteral("库存查询"));
        answerInputBox(c.answer);
        page->ChangeName(113);
        EXPECT_EQ(page->button(i).Lab_Exp->text(), c.shown);
        EXPECT_EQ(storedName(q->RemindID), "库存查询");
        EXPECT_EQ(logs, c.logs);
    }

    // The document store's function (file database): asked, nothing saved, nothing logged.
    if (GetParam() == Engine::Sqlite) {
        // The single stored menu takes tab 1, so the document node is the second tab here.
        clickWidget(page->tab(2).Pic_Main);
        const int i = mark(QStringLiteral("文档管理"));
        EXPECT_EQ(page->button(i).Tag, "25");
        logs.clear();
        // The answer repeats the old name, which for the query above still produced a log entry.
        // An empty log here shows that this function has no definition to save.
        answerInputBox(QStringLiteral("文档管理"));
        page->ChangeName(113);
        EXPECT_EQ(logs, QStringList());
    }
}

TEST_P(StartPageUpkeepTest, ARenameOfADeletedDefinitionIsReportedAndTheButtonKeepsItsName)
{
    const std::shared_ptr<RemindSub_Cls> q = query(QStringLiteral("库存查询"));
    showPage(q->RemindID);
    // Removes the query from the catalogue after the page was drawn. Button and stored row remain,
    // so the command starts normally and fails when it looks for the definition.
    gReminds->Remove(q->RemindKey());
    const int i = mark(QStringLiteral("库存查询"));
    answerInputBox(QStringLiteral("新名"));
    page->ChangeName(113);
    EXPECT_EQ(page->button(i).Lab_Exp->text(), "库存查询");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = '[In ChangeName ]'").toInt(), 1);
    EXPECT_EQ(messages->questions.size(), 1) << "the user is told";
    // A failed rename must leave no entry claiming success.
    EXPECT_EQ(logs, QStringList());
}

TEST_P(StartPageUpkeepTest, CopiesAreNamedSavedListedLoggedAndPutOnTheSelectedMenu)
{
    const QString view = ledger();
    const std::shared_ptr<RemindSub_Cls> q = query(QStringLiteral("库存查询"));
    const std::shared_ptr<AnalyzeData_Cls> s = statistic(QStringLiteral("月合计"));
    statistic(QStringLiteral("复件月合计")); // the copy's first name is taken
    showPage(view + "," + q->RemindID + "," + s->id);

    mark(QStringLiteral("物品"));
    page->CoypFun(114);
    // A ledger is refused with a tip of kind 2 before anything is stored or logged.
    EXPECT_EQ(tipTexts(), QStringList{"不允许复制台帐.您可以复制[查询][统计][报表]|2"});
    EXPECT_EQ(logs, QStringList());

    const struct
    {
        QString from;
        QString copy;
        QString log;
    } cases[] = {
        {"库存查询", "(复件)库存查询", "复制查询功能【库存查询】 |3"},
        {"(复件)库存查询", "(复件)(复件)库存查询", "复制查询功能【(复件)库存查询】 |3"},
        {"月合计", "复件复件月合计", "复制统计功能【月合计】 |3"},
    };
    // Each kind has its own prefix: "(复件)" for queries, "复件" for statistics. The second case
    // copies the copy made by the first, so it also needs the new button to work. 月合计 would become
    // 复件月合计, which is taken, so the prefix is put on once more.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        logs.clear();
        const QString before = storedList();
        mark(c.from);
        page->CoypFun(114);
        // Numbers are given in rising order, so the highest is the row just inserted. With a list
        // of "1,2,3" and a new row 5 the list must become "1,2,3,5".
        const QString number = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect").toString();
        EXPECT_EQ(storedName(number), c.copy);
        EXPECT_EQ(storedList(), before + "," + number);
        EXPECT_EQ(logs, QStringList{c.log});
        EXPECT_EQ(captions().last(), c.copy) << "the menu is shown again with the copy";
    }
    EXPECT_TRUE(gReminds->Exists("R" + scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect WHERE SType = '11'").toString()));
    EXPECT_TRUE(gAnlySumData->HasName(QStringLiteral("复件复件月合计")));
    // Qt keeps override cursors on a stack and returns null when it is empty, so each one set
    // while copying must have been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait pointer is gone";
}

TEST_P(StartPageUpkeepTest, ACopyOnAnEmptyMenuStartsItsListAndWithoutAMenuStandsOnNone)
{
    const std::shared_ptr<RemindSub_Cls> q = query(QStringLiteral("库存查询"));
    showPage(q->RemindID);
    // The menu's list emptied behind the page: the copy's number stands alone.
    gMenus->Item(QStringLiteral("常用"))->Tag.clear();
    // The button is still found because the page was drawn before the list was emptied.
    mark(QStringLiteral("库存查询"));
    page->CoypFun(114);
    const QString number = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect").toString();
    // The number must stand without a leading comma, which plain appending to an empty list would
    // leave.
    EXPECT_EQ(storedList(), number);
}

TEST_P(StartPageUpkeepTest, TheRefreshReloadsOnlyMenusOfTheMenuTable)
{
    const std::shared_ptr<RemindSub_Cls> a = query(QStringLiteral("甲"));
    const std::shared_ptr<RemindSub_Cls> b = query(QStringLiteral("乙"));
    storeMenu(QStringLiteral("其他"), 2, a->RemindID);
    showPage(a->RemindID);
    // Another window put a function on both menus.
    exec("UPDATE TSysViewMenu SET Mextend = '" + a->RemindID + "," + b->RemindID + "'");
    for (const char *kind : {"1", "2", "3"}) {
        SCOPED_TRACE(kind);
        // The list goes back to 甲 alone and the page is refreshed, so that the two captions
        // expected below cannot be left over from the previous round.
        exec("UPDATE TSysViewMenu SET Mextend = '" + a->RemindID + "'");
        page->ChangeMenu(QString::fromLatin1(kind));
        exec("UPDATE TSysViewMenu SET Mextend = '" + a->RemindID + "," + b->RemindID + "'");
        // The loaded menus are thrown away and read again, so the page has to follow a new
        // catalogue object as well as a changed list.
        gMenus.reset();
        ProgramMenus();
        page->ChangeMenu(QString::fromLatin1(kind));
        EXPECT_EQ(captions(), QStringList({"甲", "乙"}));
    }
    // The last menu of the menu table is reloaded too.
    clickWidget(page->tab(2).Pic_Main);
    // The UPDATE in the loop has no WHERE clause, so the list of 其他 was changed along with that of
    // 常用.
    page->ChangeMenu(QStringLiteral("2"));
    EXPECT_EQ(captions(), QStringList({"甲", "乙"}));
    if (GetParam() == Engine::Sqlite) {
        // The document node has no row: it keeps its one function.
        clickWidget(page->tab(3).Pic_Main);
        page->ChangeMenu(QStringLiteral("1"));
        EXPECT_EQ(captions(), QStringList{"文档管理"});
    }
}

TEST_P(StartPageUpkeepTest, AReportIsRenamedWithItsKeyAndCopiedWithItsTemplate)
{
    const std::shared_ptr<Report_Cls> r = report(QStringLiteral("月报"));
    const QString number = r->ReportID();
    showPage(number);

    const int i = mark(QStringLiteral("月报"));
    answerInputBox(QStringLiteral(" 销售月报 "));
    page->ChangeName(113);
    EXPECT_EQ(page->button(i).Lab_Exp->text(), "销售月报");
    EXPECT_EQ(storedName(number), "销售月报");
    EXPECT_EQ(r->ReportID(), number);
    // Unlike a statistic, a report is keyed by its number, so the lookup must give the same object
    // after the rename.
    EXPECT_EQ(gReports->Item(number), r);
    EXPECT_EQ(logs, QStringList{"修改【月报】为【销售月报】|1"});

    const struct
    {
        QString from;
        QString copy;
    } cases[] = {
        {"销售月报", "复件销售月报"},
        {"复件销售月报", "复件复件销售月报"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        logs.clear();
        const QString before = storedList();
        mark(c.from);
        page->CoypFun(114);
        const QString copied = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect WHERE SType = '12'").toString();
        EXPECT_EQ(storedName(copied), c.copy);
        EXPECT_TRUE(storedTemplate(copied).contains(QStringLiteral("明细")));
        // Asserted because the next line dereferences the result.
        ASSERT_NE(gReports->Item(copied), nullptr);
        EXPECT_EQ(gReports->Item(copied)->rName, c.copy);
        EXPECT_EQ(storedList(), before + "," + copied);
        EXPECT_EQ(logs, QStringList{"复制报表功能【" + c.from + "】 |3"});
        EXPECT_EQ(captions().last(), c.copy);
    }
}

TEST_P(StartPageUpkeepTest, AReportCopyWhoseTemplateCannotBeStoredLeavesNothingBehind)
{
    const std::shared_ptr<Report_Cls> r = report(QStringLiteral("月报"));
    showPage(r->ReportID());
    const QString list = storedList();
    if (GetParam() == Engine::Sqlite) {
        // A file where the templates' folder belongs.
        const QString folder = QFileInfo(PublicFunction_Bas::NativePath(PublicFunction_Bas::GetReportFilePath("1")))
                                   .absolutePath();
        // With the folder gone and a plain file under its name, no template can be written below
        // that path.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
        // The trigger fires on UPDATE, so inserting the copy's row still succeeds and the refusal
        // comes when its template is stored. The row just inserted then has to be taken back.
        exec("CREATE FUNCTION refuse_template() RETURNS trigger AS $$ BEGIN IF NEW.Sextend3 IS NOT NULL THEN "
             "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse_template BEFORE UPDATE ON TSysDBSelect FOR EACH ROW EXECUTE FUNCTION "
             "refuse_template()");
    }
    mark(QStringLiteral("月报"));
    page->CoypFun(114);
    // The one remaining row is the original; a half-made copy would make it two.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '12'").toInt(), 1);
    EXPECT_EQ(gReports->Count(), 1);
    EXPECT_EQ(storedList(), list);
    EXPECT_EQ(captions(), QStringList{"月报"});
    EXPECT_EQ(logs, QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A report deleted behind the page is reported, and nothing is stored.
    gReports->Remove(r->ReportID());
    // Counted beforehand because the failed copy above may have been reported at the same place.
    // The popup bar still holds the report's index, so the button need not be marked again.
    const int reported = scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = '[In CoypFun ]'").toInt();
    page->CoypFun(114);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = '[In CoypFun ]'").toInt(), reported + 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '12'").toInt(), 1);
}

TEST_P(StartPageUpkeepTest, TheFlowDesktopRenamesAndCopiesAReportTheSameWay)
{
    const std::shared_ptr<Report_Cls> r = report(QStringLiteral("月报"));
    const QString number = r->ReportID();
    storeMenu(QStringLiteral("常用"), 1, number);
    Frm_StartTwo desk;
    desk.resize(1280, 800);
    desk.show();
    desk.Form_Activate();
    // Finds the slot of a visible function by its caption, counting from 1; -1 means it is not on
    // the selected menu.
    const auto slotOf = [&desk](const QString &caption) {
        for (int n = 1; n < desk.Pic_Sub.size(); ++n) {
            if (!desk.Pic_Sub[n]->isHidden() && desk.Lab_Exp[n]->text() == caption)
                return n;
        }
        return -1;
    };
    const int n = slotOf(QStringLiteral("月报"));
    ASSERT_GT(n, 0);
    // The flow desktop takes its button from the same popup bar as the classic page, so the index
    // is put there by hand here too.
    gFunctionPopupBar->setProperty("Index", QVariant::fromValue(qint16(n)));

    answerInputBox(QStringLiteral("季报"));
    desk.ChangeName_StartTwo(113);
    EXPECT_EQ(desk.Lab_Exp[n]->text(), "季报");
    EXPECT_EQ(storedName(number), "季报");
    EXPECT_EQ(logs, QStringList{"修改【月报】为【季报】|1"});

    logs.clear();
    desk.CoypFun_StartTwo(114);
    const QString copied = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect WHERE SType = '12'").toString();
    EXPECT_NE(copied, number);
    EXPECT_EQ(storedName(copied), "复件季报");
    EXPECT_EQ(storedList(), number + "," + copied);
    EXPECT_EQ(logs, QStringList{"复制报表功能【季报】 |3"});
    // Slots are searched afresh because showing the menu again may lay the functions out
    // differently.
    EXPECT_GT(slotOf(QStringLiteral("复件季报")), 0) << "the menu is shown again with the copy";
}

KORVANE_INSTANTIATE_ON_ENGINES(StartPageUpkeepTest);
