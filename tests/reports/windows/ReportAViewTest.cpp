// The report window through its named controls: how the data reaches the viewer, the bar's buttons,
// the filter bar's panels and layout, and the user's memory of dates and formats.

#include "support/OpenedFiles.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "common/PublicFunction_Bas.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/Report.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "rights/UserUIConfigs_Cls.h"
#include "widgets/WindowRegistry.h"

#include <QAction>
#include <QDir>
#include <QScopeGuard>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <functional>
#include <memory>

namespace {

// Stand-ins for the help and SQL windows, recording how they are called.
class ReportAViewHelpDouble : public QWidget
{
    Q_OBJECT
public:
    // The windows under test make these doubles through the registry, so a test never holds the
    // object itself. A static list lets it read the calls anyway; the list outlives a test and is
    // emptied in SetUp.
    static inline QStringList calls;
    Q_INVOKABLE void Let_StrKey(const QString &key) { calls << QStringLiteral("help:") + key; }
};

// Records the table it is given and its being shown in one list, so a test can check the order as
// well: the table has to be set before the window appears.
class ReportAViewSqlDouble : public QWidget
{
    Q_OBJECT
public:
    static inline QStringList calls;
    Q_INVOKABLE void SetTable(const QString &table) { calls << QStringLiteral("sql:") + table; }
    void showEvent(QShowEvent *) override
    {
        calls << QStringLiteral("shown");
        // The close is queued, so it runs from the event loop after the show event has ended and
        // not in the middle of it. Shown with a blocking loop, the window thus goes away without
        // anyone closing it.
        QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    }
};

// Each test starts from a ledger KC of four rows and opens report 7 over it. The usual path is
// definition, openReport, then Timer1_Timer called by hand, which builds the filter panels of the
// query inputs, and closeWindow when the test needs to see what closing stores.
class ReportAViewTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // A fatal failure or a skip in the base's SetUp returns from that function alone, so it is
        // checked again here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = newKeyAndNameLedger(QStringLiteral("KC"), QStringLiteral("库存"));
        // RQ and JD serve as two date inputs, so a test can tell one panel's state from the
        // other's. The rows inserted below give RQ a value and leave JD out.
        ledger->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "KC");
        ledger->Fields_().Add("JD", "结单", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "KC");
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        createRightsTables(); // the filter bar asks which fields the user may see
        // New catalogues are read after the ledger's fields were saved; read earlier, they could
        // not hold RQ and JD.
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
        // The names go in as B, A, Null, C, in neither rising nor falling order. A sorted value
        // list can therefore not be mistaken for row order, and an export in row order begins with
        // B and ends with C.
        exec(QStringLiteral("INSERT INTO KC (MC, RQ) VALUES ('B', '2024-05-01 00:00:00')"));
        exec(QStringLiteral("INSERT INTO KC (MC, RQ) VALUES ('A', '2024-05-02 00:00:00')"));
        exec(QStringLiteral("INSERT INTO KC (MC, RQ) VALUES (NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO KC (MC, RQ) VALUES ('C', '2024-05-03 00:00:00')"));
        // The writer captures this fixture, so the former one is kept and put back in TearDown;
        // otherwise later log calls would reach a destroyed object. An entry is the text, a bar
        // and the type, as in "打开表报 【库存】  |4".
        m_logBefore = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << QStringLiteral("%1|%2").arg(text).arg(type); });
        WindowRegistry::Register(QStringLiteral("Frm_HelpWord"), [](QWidget *) { return new ReportAViewHelpDouble; });
        WindowRegistry::Register(QStringLiteral("Frm_MSqlLook"), [](QWidget *) { return new ReportAViewSqlDouble; });
        ReportAViewHelpDouble::calls.clear();
        ReportAViewSqlDouble::calls.clear();
    }
    void TearDown() override
    {
        // The windows go first, while the recording log writer and the base's database are still
        // in place. Left to the vector's own destructor, they would go after TearDown had
        // finished.
        windows.clear();
        // The help double is made without a parent and nothing closes it, so it would stay for the
        // next test. topLevelWidgets returns a copy of the list, which allows deleting during the
        // loop.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportAViewHelpDouble *>(top))
                delete top;
        }
        SetCurrLogWriter(m_logBefore);
        CatalogueTablesTest::TearDown();
    }

    // Report 7 over KC: "ELSE" reads its statement, with the filter inputs given.
    std::shared_ptr<Report_Cls> definition(const QString &inputs, const QStringList &parameters = {})
    {
        auto def = std::make_shared<Report_Cls>();
        def->rID = 7;
        def->rName = QStringLiteral("库存报表");
        def->Tag = QStringLiteral("ELSE");
        def->rSql()->RSQLTxt = QStringLiteral("SELECT * FROM KC ORDER BY ID_XH");
        def->rSql()->InputField = inputs;
        auto layout = std::make_shared<report::Report>();
        // The title differs from rName on purpose of the checks: the window's caption and the
        // opening log show 库存, not 库存报表.
        layout->setTitle(QStringLiteral("库存"));
        layout->insertStandardParts();
        layout->detail().AddField(QStringLiteral("MC"), report::rftString);
        layout->addFieldBox(QStringLiteral("MC"), QString(), 0, 0, false);
        // The label drops the first six characters, the length of "Input_": Input_D2S becomes
        // 参D2S. A name of six characters or fewer, such as Other or Input_, leaves just 参.
        for (const QString &name : parameters)
            layout->addParameter(name, QStringLiteral("参") + name.mid(6), report::rftString);
        def->setReport(layout);
        return def;
    }

    // Opens as the main window does for the mode "ELSE" (the statement and the condition).
    Frm_ReportAView *openReport(const std::shared_ptr<Report_Cls> &def, const QString &where = QString(),
                          const ado::RecordsetPtr &rows = nullptr)
    {
        // The caller gets a plain pointer while the fixture's list owns the window. It is valid
        // until closeWindow or TearDown, so it must not be deleted by hand.
        auto *window = new Frm_ReportAView;
        windows.emplace_back(window);
        window->LetsfKey(QStringLiteral("库存,Rep7"));
        window->SetReport(def);
        window->resize(tw(11000), tw(8000));
        // With a record set, the third argument is the condition and the fourth is empty; without
        // one, they are the statement and the condition. Some tests pass a temporary definition,
        // so after this call the template lives on just through what the window kept from
        // SetReport.
        window->InitView(def->Report().get(), rows, rows ? where : def->rSql()->RSQLTxt, rows ? QString() : where);
        window->show();
        return window;
    }
    // Closes and lets the window go, as the workspace does.
    void closeWindow(Frm_ReportAView *window)
    {
        // Closing comes before the erase because a test looks at what closing itself does, such as
        // storing dates. The erase then destroys the window, so the caller's pointer is dead
        // afterwards; the loop stops there because the iterator is no longer valid.
        window->close();
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (it->get() == window) {
                windows.erase(it);
                break;
            }
        }
    }

    template <typename W>
    static W *named(QWidget *window, const QString &name)
    {
        // findChild searches all levels below the window and gives null when no child has both the
        // name and the type W. The match is case-sensitive.
        return window->findChild<W *>(name);
    }
    static bool shown(QWidget *window, const QString &name)
    {
        // A panel that was never built counts as not shown, so tests can ask for Pic_Date1_2
        // without a null check. isHidden looks at the widget's own state, so a panel inside the
        // hidden frame Fr1 still counts as shown; isVisible would say no there.
        QWidget *widget = named<QWidget>(window, name);
        return widget && !widget->isHidden();
    }
    // A right click on a panel part, then "转换格式" from the popup.
    static void convert(Frm_ReportAView *window, const QString &part)
    {
        // A failed ASSERT leaves this function and not the calling test, which goes on; that is
        // why callers check afterwards which panel is on show.
        QWidget *target = named<QWidget>(window, part);
        ASSERT_NE(target, nullptr) << part.toStdString();
        ASSERT_TRUE(rightClickWidget(target));
        auto *menu = named<QMenu>(window, QStringLiteral("PopuRala"));
        ASSERT_NE(menu, nullptr);
        // Finding the menu proves little, since it may exist as a child of the window without
        // being open. That it is visible shows that this part reacted to the right click.
        ASSERT_TRUE(menu->isVisible()) << "no menu on " << part.toStdString();
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("转换格式"));
        chooseMenuItem(menu, QStringLiteral("转换格式"));
    }
    // The store is asked by report number plus field, without the ledger's name, and then by tag:
    // for InputDateS and RQ it reads "7RQ" and "InputDateS". The 7 has to match rID in definition.
    QString stored(const QString &tag, const QString &field) { return user.GetPameStr(QStringLiteral("7") + field, tag); }

    // Owns each window made by openReport. A window leaves the list in closeWindow, and those
    // still open at the end go in TearDown.
    std::vector<std::unique_ptr<Frm_ReportAView>> windows;
    QStringList logs;

private:
    CurrLogWriter m_logBefore;
};

TEST_P(ReportAViewTest, OpeningByConditionAndFeed)
{
    const struct
    {
        const char *name;
        // The condition 1=2 holds for no row. Added to the statement it turns four records into
        // none, while the fed case passes the same text and must still show four.
        QString where;
        bool feed;
        int rows;
    } cases[] = {
        {"the statement", QString(), false, 4},
        {"opened without reading", QStringLiteral(" 1=2"), false, 0},
        {"a fed record set ignores the condition", QStringLiteral(" 1=2"), true, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        auto def = definition(QString());
        Frm_ReportAView *window = openReport(def, c.where, c.feed ? open(QStringLiteral("SELECT * FROM KC"), ado::adLockReadOnly) : nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("库存---报表"));
        EXPECT_EQ(def->Report()->detail().RecordCount(), c.rows);
        EXPECT_EQ(window->GRDVdr->report(), def->Report().get());
        // The whole list is compared, so a second entry written during opening would fail here
        // too.
        EXPECT_EQ(logs, QStringList{QStringLiteral("打开表报 【库存】  |4")});
        // No inputs: no frame, the viewer right under the button bar.
        window->Timer1_Timer();
        EXPECT_FALSE(shown(window, QStringLiteral("Fr1")));
        EXPECT_EQ(window->GRDVdr->y(), window->Pic1->height() + tw(40));
        // Emptied after the opening entry was checked, so that anything found below can come from
        // closing alone.
        logs.clear();
        closeWindow(window);
        EXPECT_TRUE(logs.isEmpty()) << logs.join(";").toStdString(); // closing writes no log
    }

    // Without a template the caption stays and the error is logged.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // This window stands on the stack, outside the fixture's list, and gets no definition. With a
    // null template the default caption 报表 must remain, without the title that opening would put
    // before it.
    Frm_ReportAView bare;
    bare.InitView(nullptr, nullptr, QStringLiteral("SELECT 1"), QString());
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("报表"));
    ASSERT_FALSE(errorLogRows().isEmpty());
    EXPECT_TRUE(errorLogRows().last().contains(QStringLiteral("[IntView AView ]")));
}

TEST_P(ReportAViewTest, ButtonsOfTheBar)
{
    QList<bool> previews;
    // kitPreview gives a reference to a function shared by the windows, so assigning to it
    // replaces the preview until the old one is assigned back. The replacement writes to a local
    // list and must not outlive it.
    auto previewBefore = Frm_ReportAView::kitPreview();
    Frm_ReportAView::kitPreview() = [&previews](report::Report &, bool modal) { previews << modal; };
    auto def = definition(QString());
    // A numeric relation is what lets the SQL view open, as the super user's test shows. With 12
    // set here, the button's absence can be put down to the user and not to the relation.
    def->rSql()->RSQLRela = QStringLiteral("12");
    Frm_ReportAView *window = openReport(def);
    EXPECT_TRUE(window->QvButton2->isHidden()); // an ordinary user
    // Out of a person's reach: nothing opens.
    EXPECT_FALSE(whyUnreachable(window->QvButton2, window->QvButton2->rect().center()).isEmpty());
    EXPECT_TRUE(ReportAViewSqlDouble::calls.isEmpty());
    EXPECT_TRUE(window->QvButton3->isHidden());
    const struct
    {
        const char *name;
        const char *caption;
    } buttons[] = {{"QvBut_Prw", "打印预览"}, {"QvBut_ExpExcel", "导出Excel"}, {"QvButSel", "查找"}, {"QvButton1", "帮助"}};
    for (const auto &b : buttons) {
        auto *button = named<QvButton>(window, QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->Caption(), QString::fromUtf8(b.caption));
    }

    clickWidget(window->QvBut_Prw);
    // One entry stands for one preview, and its value true says that it was asked for as modal.
    EXPECT_EQ(previews, QList<bool>{true});
    Frm_ReportAView::kitPreview() = previewBefore;

    clickWidget(window->QvButSel);
    EXPECT_FALSE(window->GRDVdr->findBar()->isHidden());

    clickWidget(window->QvButton1);
    EXPECT_EQ(ReportAViewHelpDouble::calls, QStringList{QStringLiteral("help:库存,Rep7")});

    // The check box's click comes while it still holds the old value.
    clickWidget(window->QvChK);
    EXPECT_TRUE(window->GRDVdr->pageBreakLines());
    clickWidget(window->QvChK);
    EXPECT_FALSE(window->GRDVdr->pageBreakLines());

    // Made before the click, so that it is in place when the export opens its workbook.
    OpenedFiles opened;
    clickWidget(window->QvBut_ExpExcel);
    ASSERT_EQ(opened.files.size(), 1);
    EXPECT_EQ(QFileInfo(opened.files.first()).suffix(), QStringLiteral("xlsx"));
    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(opened.files.first())) << reader.errorString().toStdString();
    excel::SheetData sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    // Four rows for four records: no title row stands above them, so row 0 is the first record, B,
    // and row 3 the last, C. The record without a name still takes row 2.
    ASSERT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.value(0, 0), QVariant(QStringLiteral("B")));
    EXPECT_EQ(sheet.value(3, 0), QVariant(QStringLiteral("C")));
}

// A report finished in the wizard without 设计 holds no box; one designed without any column has
// nothing to export. Neither shows an empty result as if it were one, nor writes or opens a file.
TEST_P(ReportAViewTest, AReportWithoutDesignOrColumnsSaysSoAndExportsNothing)
{
    QList<bool> previews;
    auto previewBefore = Frm_ReportAView::kitPreview();
    Frm_ReportAView::kitPreview() = [&previews](report::Report &, bool modal) { previews << modal; };
    // Put back by a guard, since an ASSERT may leave the test early. The guard is declared after
    // previews and previewBefore and so runs before either of them is destroyed.
    const auto previewBack = qScopeGuard([&previewBefore] { Frm_ReportAView::kitPreview() = previewBefore; });
    const QString noDesign = QStringLiteral("报表【库存报表】还没有设计，没有可显示的内容。\n请用【报表工具 - 修改报表】打开它，"
                                            "在“模板样式设计”一步点【设计】排好栏目并保存，再打开报表。");
    const QString noColumns = QStringLiteral("报表中没有可导出的栏目（没有列标题，也没有明细栏目），没有导出文件。");
    const struct
    {
        const char *name;
        // Applied to an empty template. The first case leaves it without any part; the second adds
        // the standard parts but no column, which is enough for a preview and not for an export.
        std::function<void(report::Report &)> layout;
        QString notice;  // what the viewer shows in place of the page
        // The underscore is needed because export is a keyword of C++.
        QString export_; // what 导出Excel says
        bool previewed;
    } cases[] = {
        {"finished in the wizard", [](report::Report &) {}, noDesign, noDesign, false},
        {"the standard parts only", [](report::Report &r) { r.insertStandardParts(); }, QString(), noColumns, true},
    };
    const QDir temporary(PublicFunction_Bas::PrivateTempFolder());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The requests are kept outside the window and would add up over the cases; they are
        // cleared so that each count below starts from zero.
        MessageBoxService::clear();
        previews.clear();
        auto def = definition(QString());
        auto layout = std::make_shared<report::Report>();
        layout->setTitle(QStringLiteral("库存报表"));
        c.layout(*layout);
        def->setReport(layout);
        Frm_ReportAView *window = openReport(def);
        EXPECT_EQ(window->GRDVdr->notice(), c.notice);
        EXPECT_TRUE(MessageBoxService::requests().isEmpty()) << "opening asks nothing";

        // Listed after opening and just before the click, so that a file appearing between the two
        // listings can be laid to the export.
        const QStringList before = temporary.entryList(QDir::Files);
        OpenedFiles opened;
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(window->QvBut_ExpExcel);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, c.export_);
        EXPECT_TRUE(opened.files.isEmpty());
        EXPECT_EQ(temporary.entryList(QDir::Files), before) << "no file is left behind";

        MessageBoxService::clear();
        // An answer is queued just where a box is expected. In the previewed case none is queued,
        // and the count of requests below must stay at zero.
        if (!c.previewed)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(window->QvBut_Prw);
        EXPECT_EQ(previews.size(), c.previewed ? 1 : 0);
        EXPECT_EQ(MessageBoxService::requests().size(), c.previewed ? 0 : 1);
        closeWindow(window);
    }
}

TEST_P(ReportAViewTest, TheSqlViewIsTheSuperUsersForANumericRelation)
{
    // Set before the window opens, so that the button is already on show when the first check
    // looks at it.
    user.uName = QStringLiteral("admin");
    const struct
    {
        const char *relation;
        // For 12 the table must be set before the window is shown. With 总表 or an empty relation
        // the button can be seen and clicked, yet nothing opens.
        QStringList calls;
    } cases[] = {{"12", {QStringLiteral("sql:12"), QStringLiteral("shown")}}, {"总表", {}}, {"", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relation);
        ReportAViewSqlDouble::calls.clear();
        auto def = definition(QString());
        def->rSql()->RSQLRela = QString::fromUtf8(c.relation);
        Frm_ReportAView *window = openReport(def);
        EXPECT_FALSE(window->QvButton2->isHidden());
        EXPECT_EQ(window->QvButton2->Caption(), QStringLiteral("查看SQL代码"));
        clickWidget(window->QvButton2);
        EXPECT_EQ(ReportAViewSqlDouble::calls, c.calls);
    }
}

TEST_P(ReportAViewTest, TemplateParametersGivePanelsUnderTheHiddenFrame)
{
    // Eight parameters make four panels: the pairs D1S with D1E and D2S with D2E give two date
    // ranges, Input_Fx and the bare Input_ two lists. Other lacks the prefix, and input_Ax has it
    // in lower case, which does not count.
    auto def = definition(QString(), {QStringLiteral("Input_D1S"), QStringLiteral("Input_D1E"), QStringLiteral("Other"),
                                      QStringLiteral("Input_D2S"), QStringLiteral("Input_D2E"), QStringLiteral("Input_Fx"),
                                      QStringLiteral("input_Ax"), QStringLiteral("Input_")});
    Frm_ReportAView *window = openReport(def);
    const struct
    {
        const char *name;
        bool visible;
        // A template's panel has a dot with nothing before it, where a query input's panel has the
        // ledger's name, as in KC.RQ. Null means that the tag is not checked.
        const char *tag;
    } panels[] = {
        {"Pic_Date1_0", true, ".Input_D1S"}, {"Pic_Date1_1", true, ".Input_D2S"}, {"Pic_Date1_2", false, nullptr},
        {"Pic_Date_0", false, nullptr},      {"Pic_Field_0", true, nullptr},     {"Pic_Field_1", true, nullptr},
        {"Pic_Field_2", false, nullptr},
    };
    for (const auto &p : panels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(shown(window, QLatin1String(p.name)), p.visible);
        if (p.tag) {
            EXPECT_EQ(named<QWidget>(window, QLatin1String(p.name))->property("tag").toString(), QLatin1String(p.tag));
        }
    }
    EXPECT_EQ(named<QComboBox>(window, QStringLiteral("CMBList_0"))->property("tag").toString(), QStringLiteral("Input_Fx"));
    EXPECT_EQ(named<QComboBox>(window, QStringLiteral("CMBList_1"))->property("tag").toString(), QStringLiteral("Input_"));
    // A template's list starts with the entry [无] chosen, while a query input's value list holds
    // nothing until it is first dropped down.
    EXPECT_EQ(named<QComboBox>(window, QStringLiteral("CMBList_0"))->currentText(), QStringLiteral("[无]"));
    // A range takes its label from the parameter of its start: Input_D2S was given the text 参D2S.
    EXPECT_EQ(named<QLabel>(window, QStringLiteral("Lab_Date1_1"))->text(), QStringLiteral("参D2S"));
    EXPECT_FALSE(shown(window, QStringLiteral("Fr1")));
    // Building the panels has not yet written any date to the parameter.
    EXPECT_EQ(def->Report()->parameter(QStringLiteral("Input_D1S"))->value, QVariant());

    // The query has no inputs, so the timer leaves the frame hidden.
    window->Timer1_Timer();
    EXPECT_FALSE(shown(window, QStringLiteral("Fr1")));

    // A template list has no field of the input table: the error, and only "[无]". The list lies in
    // the hidden frame, out of a person's reach, so it is opened from code.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    named<QComboBox>(window, QStringLiteral("CMBList_0"))->showPopup();
    named<QComboBox>(window, QStringLiteral("CMBList_0"))->hidePopup();
    EXPECT_EQ(named<QComboBox>(window, QStringLiteral("CMBList_0"))->count(), 1);
    ASSERT_FALSE(errorLogRows().isEmpty());
    EXPECT_TRUE(errorLogRows().last().contains(QStringLiteral("[in GetField ListValue With SumView]")));
}

TEST_P(ReportAViewTest, QueryInputsAreBuiltByTheTimerWithStoredOrDefaultDates)
{
    // The defaults run from five years back to today: opened on 2024-06-10, the range is
    // 2019-06-10 to 2024-06-10. A stored text that cannot be read as a date gives the same
    // defaults.
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *name;
        QString start;
        QString end;
        QDate shownStart;
        QDate shownEnd;
    } cases[] = {
        {"nothing stored", QString(), QString(), today.addYears(-5), today},
        {"stored", QStringLiteral("2023-02-03"), QStringLiteral("2023-04-05"), QDate(2023, 2, 3), QDate(2023, 4, 5)},
        {"an older short form", QStringLiteral("2023/2/3"), QStringLiteral("2023/4/5"), QDate(2023, 2, 3), QDate(2023, 4, 5)},
        {"not a date", QStringLiteral("前天"), QStringLiteral("x"), today.addYears(-5), today},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are written in each case, also when empty, because closing the window of the
        // case before left its own dates under the same keys.
        user.SetPameStr(QStringLiteral("7RQ"), QStringLiteral("InputDateS"), c.start);
        user.SetPameStr(QStringLiteral("7RQ"), QStringLiteral("InputDateE"), c.end);
        Frm_ReportAView *window = openReport(definition(QStringLiteral("KC.RQ,MC")));
        EXPECT_FALSE(shown(window, QStringLiteral("Pic_Date1_0")));
        window->Timer1_Timer();
        EXPECT_TRUE(shown(window, QStringLiteral("Fr1")));
        EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date1_0")));
        EXPECT_TRUE(shown(window, QStringLiteral("Pic_Field_0")));
        EXPECT_EQ(named<QWidget>(window, QStringLiteral("Pic_Date1_0"))->property("tag").toString(), QStringLiteral("KC.RQ"));
        // The two names differ in case, DTPK_Star_ and DTPk_End_, and the search is
        // case-sensitive, so they must be written just so.
        EXPECT_EQ(named<QDateEdit>(window, QStringLiteral("DTPK_Star_0"))->date(), c.shownStart);
        EXPECT_EQ(named<QDateEdit>(window, QStringLiteral("DTPk_End_0"))->date(), c.shownEnd);
        // The viewer lies under the shown frame.
        EXPECT_EQ(window->GRDVdr->y(), window->Fr1->y() + window->Fr1->height() + tw(40));
        typeDate(named<QDateEdit>(window, QStringLiteral("DTPK_Star_0")), QDate(2022, 1, 9));
        closeWindow(window);
        EXPECT_EQ(stored(QStringLiteral("InputDateS"), QStringLiteral("RQ")), QStringLiteral("2022-01-09"));
        // The end was not touched, yet closing stores it as well, and in the one form yyyy-MM-dd:
        // read as 2023/4/5, it is written back as 2023-04-05.
        EXPECT_EQ(stored(QStringLiteral("InputDateE"), QStringLiteral("RQ")), c.shownEnd.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Closed before the timer: the inputs were never built and nothing of them is stored.
    user.SetPameStr(QStringLiteral("7RQ"), QStringLiteral("InputDateS"), QString());
    closeWindow(openReport(definition(QStringLiteral("KC.RQ"))));
    EXPECT_EQ(stored(QStringLiteral("InputDateS"), QStringLiteral("RQ")), QString());
}

TEST_P(ReportAViewTest, YearAndMonthLists)
{
    const int year = QDate::currentDate().year();
    QStringList years;
    // Eleven years, five on each side of the current one: for 2024 they are 2019 to 2029.
    for (int y = year - 5; y <= year + 5; ++y)
        years << QString::number(y);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);

    // An entry under Rep, the report's number and the field makes this date input open as year and
    // month lists, with no need to convert it through the popup first.
    user.UIConfigs().Add(1, QVariant(), QStringLiteral("Rep7RQ"), QStringLiteral("Rep7RQ"), false);
    Frm_ReportAView *window = openReport(definition(QStringLiteral("KC.RQ")));
    window->Timer1_Timer();
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date_0")));
    EXPECT_FALSE(shown(window, QStringLiteral("Pic_Date1_0")));
    const struct
    {
        const char *list;
        QStringList items;
    } lists[] = {{"Cmb_Year_0", years + QStringList{QStringLiteral("[无]")}},
                 {"Cmb_Match_0", months + QStringList{QStringLiteral("[无]")}}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.list);
        auto *combo = named<QComboBox>(window, QLatin1String(l.list));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, l.items);
        EXPECT_EQ(combo->currentText(), QStringLiteral("[无]"));
        // A list that holds items is left alone by a click.
        dropDownList(combo);
        EXPECT_EQ(combo->count(), l.items.size());
    }

    // An empty list clicked: the years or months alone, showing the current one.
    auto *yearList = named<QComboBox>(window, QStringLiteral("Cmb_Year_0"));
    // Cmb_Match_0 is the list of months.
    auto *monthList = named<QComboBox>(window, QStringLiteral("Cmb_Match_0"));
    yearList->clear();
    monthList->clear();
    dropDownList(yearList);
    dropDownList(monthList);
    // Refilled by a click, a list lacks the entry [无] it had when built: 11 years and not 12, 12
    // months and not 13.
    EXPECT_EQ(yearList->count(), 11);
    EXPECT_EQ(yearList->currentText(), QString::number(year));
    EXPECT_EQ(monthList->count(), 12);
    EXPECT_EQ(monthList->currentText(), QString::number(QDate::currentDate().month()));
}

TEST_P(ReportAViewTest, ValueListsFillOnTheirFirstDropDown)
{
    Frm_ReportAView *window = openReport(definition(QStringLiteral("MC")));
    window->Timer1_Timer();
    auto *list = named<QComboBox>(window, QStringLiteral("CMBList_0"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->isEditable());
    // The second round shows that dropping the list down again does not add the values a second
    // time: it stays at five, [无] and the four names of the ledger.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dropDownList(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        ASSERT_EQ(items.size(), 5);
        EXPECT_EQ(items.first(), QStringLiteral("[无]"));
        // Descending, the Null as empty text (where the engine puts it).
        QStringList values = items.mid(1);
        // Engines differ in where they sort Null, so the empty text is taken out, and counted
        // once, before the order of the rest is compared.
        EXPECT_EQ(values.removeAll(QString()), 1);
        EXPECT_EQ(values, QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    }
}

TEST_P(ReportAViewTest, ConversionsAreRememberedPerField)
{
    const QString inputs = QStringLiteral("KC.RQ,KC.JD");
    Frm_ReportAView *window = openReport(definition(inputs));
    window->Timer1_Timer();
    ASSERT_TRUE(shown(window, QStringLiteral("Pic_Date1_0")));
    ASSERT_TRUE(shown(window, QStringLiteral("Pic_Date1_1")));
    // Taken before converting, because the year and month panel must appear exactly where the
    // range stood.
    const QPoint place = named<QWidget>(window, QStringLiteral("Pic_Date1_0"))->pos();
    // The lists of a year/month panel do not react; labels and pickers do.
    convert(window, QStringLiteral("Lab_Date1_0"));
    convert(window, QStringLiteral("DTPk_End_1"));
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date_0")));
    EXPECT_FALSE(shown(window, QStringLiteral("Pic_Date1_0")));
    EXPECT_EQ(named<QWidget>(window, QStringLiteral("Pic_Date_0"))->pos(), place);
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date_1")));
    closeWindow(window);

    // Both choices kept, each under its field, and written to the user's store.
    CUser_cls reader;
    reader.uName = user.uName;
    for (const char *key : {"Rep7RQ", "Rep7JD"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reader.UIConfigs().HasConfig(QLatin1String(key)));
        EXPECT_EQ(reader.UIConfigs().Item(QLatin1String(key))->TypeC(), 1);
    }

    // Reopened: year/month; converted back, the next opening shows a range again.
    window = openReport(definition(inputs));
    window->Timer1_Timer();
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date_0")));
    EXPECT_FALSE(shown(window, QStringLiteral("Pic_Date1_0")));
    // Label6_0 belongs to the year and month panel of the first input, so the same menu turns that
    // one back into a range. The second input is left alone and must still open as year and month
    // below.
    convert(window, QStringLiteral("Label6_0"));
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date1_0")));
    closeWindow(window);
    window = openReport(definition(inputs));
    window->Timer1_Timer();
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date1_0")));
    EXPECT_TRUE(shown(window, QStringLiteral("Pic_Date_1")));
}

// Every range on show keeps its dates, whatever the first date input shows.
TEST_P(ReportAViewTest, ShownRangesStoreTheirDatesWhenTheFirstIsAYearAndMonth)
{
    user.UIConfigs().Add(1, QVariant(), QStringLiteral("Rep7RQ"), QStringLiteral("Rep7RQ"), false);
    // A known date is stored for the field whose range will be hidden; were closing to write that
    // range too, this value would be replaced.
    user.SetPameStr(QStringLiteral("7RQ"), QStringLiteral("InputDateS"), QStringLiteral("2020-01-01"));
    Frm_ReportAView *window = openReport(definition(QStringLiteral("KC.RQ,KC.JD")));
    window->Timer1_Timer();
    ASSERT_TRUE(shown(window, QStringLiteral("Pic_Date_0")));
    // The number counts the date inputs, whichever panel they show. JD is the second one, so its
    // range is number 1 although no range number 0 is on show.
    ASSERT_TRUE(shown(window, QStringLiteral("Pic_Date1_1")));
    typeDate(named<QDateEdit>(window, QStringLiteral("DTPK_Star_1")), QDate(2021, 3, 4));
    closeWindow(window);
    EXPECT_EQ(stored(QStringLiteral("InputDateS"), QStringLiteral("JD")), QStringLiteral("2021-03-04"));
    EXPECT_EQ(stored(QStringLiteral("InputDateS"), QStringLiteral("RQ")), QStringLiteral("2020-01-01")); // hidden: untouched
}

TEST_P(ReportAViewTest, PanelsWrapAndTheFrameGrowsWithItsRows)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "layout only";
    // Lengths are in twips and rows lie 400 apart. At 9000 two panels share a row, 4095 apart; a
    // third would begin at 8240 and goes to the next row. At 5000 there is one to a row, and at
    // 4000 the first row stays free, so the panels begin at 580.
    const struct
    {
        int frameWidth;
        QList<int> lefts;
        QList<int> tops;
    } cases[] = {
        {4000, {50, 50, 50, 50}, {580, 980, 1380, 1780}},
        {5000, {50, 50, 50, 50}, {180, 580, 980, 1380}},
        {9000, {50, 4145, 50, 4145}, {180, 180, 580, 580}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frameWidth);
        // The same field is named with and without its ledger, and each mention gets its own
        // panel, which makes four.
        Frm_ReportAView *window = openReport(definition(QStringLiteral("MC,KC.MC,ID_XH,KC.ID_XH")));
        window->Timer1_Timer();
        // The window is made 200 wider than the frame is meant to be, and relayout is called
        // directly so that the positions do not wait for a resize event.
        window->resize(tw(c.frameWidth + 200), tw(9000));
        window->relayout();
        // Widths are whole pixels, so the way from twips and back may be off by a little; at 96
        // dots per inch a pixel is 15 twips.
        ASSERT_NEAR(twipsOf(window->Fr1->width()), c.frameWidth, 15);
        for (int m = 0; m < 4; ++m) {
            QWidget *panel = named<QWidget>(window, QStringLiteral("Pic_Field_%1").arg(m));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->pos(), QPoint(tw(c.lefts.at(m)), tw(c.tops.at(m)))) << m;
            // Every row lies inside the frame; the viewer lies below it.
            EXPECT_LE(panel->geometry().bottom(), window->Fr1->height());
        }
        EXPECT_EQ(window->GRDVdr->y(), window->Fr1->y() + window->Fr1->height() + tw(40));
        // The button keeps its left edge 1000 twips from the frame's right one: 8000 in a frame of
        // 9000.
        EXPECT_EQ(window->QvBut_AcSel->x(), tw(c.frameWidth - 1000));
        closeWindow(window);
    }
}

TEST_P(ReportAViewTest, ScreenshotOfTheFilterBarOverAReport)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture";
    // With the four rows of SetUp this makes 154 records, enough for the three pages or more
    // expected below.
    for (int i = 0; i < 150; ++i)
        exec(QStringLiteral("INSERT INTO KC (MC, RQ) VALUES ('货品%1', '2024-06-01 00:00:00')").arg(i));
    // RQ then shows year and month lists, JD a range and MC a value list, so one picture holds the
    // three kinds of panel.
    user.UIConfigs().Add(1, QVariant(), QStringLiteral("Rep7RQ"), QStringLiteral("Rep7RQ"), false);
    Frm_ReportAView *window = openReport(definition(QStringLiteral("KC.RQ,KC.JD,MC")));
    window->Timer1_Timer();
    window->resize(tw(13200), tw(8000));
    window->relayout();
    EXPECT_GE(window->Report()->pageCount(), 3);
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("Frm_ReportAView")));
}

} // namespace

// Runs each test above once per engine, which the tests read through GetParam. The moc file has to
// be included after the classes, because the two doubles declare Q_OBJECT in a source file and not
// in a header.
KORVANE_INSTANTIATE_ON_ENGINES(ReportAViewTest);

#include "ReportAViewTest.moc"
