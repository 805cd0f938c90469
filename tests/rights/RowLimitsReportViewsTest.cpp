// The views that read the ledger 员工 on a restricted person's behalf, on both engines, with his
// rights held as his own or through a role: the statistic window (its counts, its refused sum, the
// records behind a cell and its structure diagram), the report window (its data and its filter
// lists), the form entry window (with and without its own condition, and opened from another form)
// and the value colours dialog of the record window show zhangsan the six rows of 销售部 alone and
// never the hidden field 工资; the administrator still sees all ten rows.

#include "rights/RestrictedStaffTest.h"

#include "records/grid/RecordWindowButtons.h"
#include "records/grid/RecordWindowClicks.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"
#include "support/globals/TestMessageHandler.h"

#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "forms/entry/FormEntryWindows.h"
#include "forms/entry/Frm_GridDataEdit.h"
#include "ledger/TFieldUIProS.h"
#include "query/DBRaleNodes.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "script/Commands_cls.h"
#include "core/Twips.h"
#include "platform/ado/Field.h"
#include "platform/ado/ReadScope.h"
#include "platform/ado/Recordset.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/report/Report.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "records/RecordsWindows.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_SelValueColor.h"
#include "records/grid/Frm_Grid.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "reports/windows/ReportWindows.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "records/dialogs/Frm_GridView.h"
#include "support/ModalAnswer.h"
#include "stats/windows/Frm_SumFrame.h"
#include "stats/windows/Frm_SumView.h"
#include "stats/windows/StatWindows.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// The records behind a statistic's cell: keeps the data set it is given and closes when shown.
class DetailRowsStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    Q_INVOKABLE void SetConfig(std::shared_ptr<DB_TableData> data) { given = std::move(data); }
    static inline std::shared_ptr<DB_TableData> given;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class RowLimitsReportViewsTest : public RestrictedStaffTest
{
protected:
    void SetUp() override
    {
        RestrictedStaffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MessageBoxService::clear();
        records::RegisterWindows();
        statwindows::RegisterWindows();
        reportwindows::RegisterWindows();
        WindowRegistry::Register("Frm_GridView", [](QWidget *parent) { return new DetailRowsStandIn(parent); });
        WindowRegistry::SetGate({});
        DetailRowsStandIn::given.reset();
    }

    void TearDown() override
    {
        m_windows.clear();
        DetailRowsStandIn::given.reset();
        MessageBoxService::clear();
        RestrictedStaffTest::TearDown();
    }

    // The rounds of a test: zhangsan with his rights held each way, then the administrator.
    struct Round
    {
        const char *name;
        bool restricted;
        Holder holder;
    };
    static inline const Round kRounds[] = {
        {"zhangsan, own right", true, Holder::Own},
        {"zhangsan, role right", true, Holder::Role},
        {"admin", false, Holder::Own},
    };

    // Stores the round's rights (and the other keys' 查看 for the holder) and signs its person in.
    void begin(const Round &round, const QStringList &viewKeys = {})
    {
        m_windows.clear();
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        restrictZhangsan(round.holder);
        for (const QString &key : viewKeys)
            storeViewRight(round.holder, key);
        if (round.restricted)
            signInAsZhangsan();
        else
            signInAsAdmin();
    }

    // The names he may see, or every name, sorted.
    static QStringList expectedNames(const Round &round) { return round.restricted ? salesNames() : namesOf(nullptr); }
    static QStringList expectedDepartments(const Round &round)
    {
        return round.restricted ? QStringList{"销售部"} : QStringList{"财务部", "销售部"};
    }

    // The salaries of the rows of the names, as the database holds them, as texts.
    QStringList storedPays()
    {
        ado::WholeTableReads whole;
        QStringList pays;
        for (ado::RecordsetPtr rs = open("SELECT GZ FROM USE7", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            pays << QString::number(rs->Field(0).Value().toDouble());
        return pays;
    }

    template <typename W>
    W *keep(W *window)
    {
        m_windows.emplace_back(window);
        return window;
    }

    static QStringList itemTexts(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // Every text of the sheet, headers included.
    static QStringList sheetTexts(const spread::SheetModel &sheet)
    {
        QStringList texts;
        for (int row = 0; row <= sheet.maxRows(); ++row) {
            for (int col = 0; col <= sheet.maxCols(); ++col)
                texts << sheet.text(col, row);
        }
        return texts;
    }

    // The ledger's record window, opened as the menu opens it, read and counted.
    Frm_Grid *openLedgerWindow()
    {
        auto *window = keep(new Frm_Grid);
        RecordWindowClicks::openLedger(window, "USE7", true);
        return window;
    }

    // 显示明细 chosen from the menu of the cell right-clicked: the 姓名 of the rows its detail view
    // shows, read off its grid.
    static QStringList detailNames(Frm_SumView *view, int row, int col)
    {
        QStringList names;
        if (!clickItem(view->fpSpd_grid, view->fpSpd_grid->model()->index(row - 1, col - 1), Qt::RightButton)) {
            ADD_FAILURE() << "no cell " << row << "," << col;
            return names;
        }
        auto *menu = view->popupBar() ? qobject_cast<QMenu *>(view->popupBar()->widget()) : nullptr;
        if (!menu || !menu->isVisible()) {
            ADD_FAILURE() << "no menu";
            return names;
        }
        answerModalWhenShown<Frm_GridView>([&](Frm_GridView *detail) {
            const spread::SheetModel &rows = *detail->fpSpd_Grid->sheet();
            for (int c = 1; c <= rows.maxCols(); ++c) {
                if (rows.colDataField(c).compare("XM", Qt::CaseInsensitive) != 0)
                    continue;
                for (int r = 1; r <= rows.maxRows(); ++r)
                    names << rows.text(c, r);
            }
            detail->close();
        });
        chooseMenuItem(menu, "显示明细");
        return names;
    }

    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// ---- the statistic window

// A statistic the administrator made on 员工: rows and columns of 部门 and 入职, the measure 工资.
std::shared_ptr<AnalyzeData_Cls> staffStatistic(const QString &group, const QString &toCol)
{
    auto statistic = std::make_shared<AnalyzeData_Cls>();
    statistic->Name = QStringLiteral("员工统计");
    statistic->MainTable = QStringLiteral("USE7");
    statistic->GroupColNames = group;
    statistic->setToColName(toCol);
    statistic->SumCol = QStringLiteral("USE7.GZ");
    statistic->ElseTable = QStringLiteral("USE7");
    return statistic;
}

TEST_P(RowLimitsReportViewsTest, TheStatisticCountsHisRowsAndRefusesTheSumOfTheHiddenField)
{
    TestMessageHandler messages;
    const struct
    {
        const char *group, *toCol;
    } layouts[] = {{"USE7.BM", "USE7.RZ"}, {"USE7.RZ", "USE7.BM"}};
    for (const Round &round : kRounds) {
        for (const auto &layout : layouts) {
            SCOPED_TRACE(std::string(round.name) + " " + layout.group);
            begin(round, {"Sum员工统计"});
            auto *view = keep(new Frm_SumView);
            ASSERT_TRUE(view->SetConfig(staffStatistic(layout.group, layout.toCol)));
            view->resize(900, 600);
            view->show();

            // 统计数量: his rows alone, counted; no department but his.
            messages.tips.clear();
            ASSERT_TRUE(clickWidget(view->QvBut_Option[0]));
            EXPECT_TRUE(messages.tips.isEmpty());
            const spread::SheetModel &sheet = *view->fpSpd_grid->sheet();
            ASSERT_GT(sheet.maxRows(), 0);
            EXPECT_EQ(sheet.text(sheet.maxCols(), 0), "总计");
            EXPECT_EQ(sheet.text(sheet.maxCols(), sheet.maxRows()), QString::number(expectedNames(round).size()));
            const QStringList texts = sheetTexts(sheet);
            EXPECT_EQ(texts.contains("财务部"), !round.restricted) << texts.join(",").toStdString();
            EXPECT_TRUE(texts.contains("销售部"));

            // 统计总和 over 工资 is not his: the button is off, and a sum asked all the same is
            // refused with a word naming the field.
            EXPECT_EQ(view->QvBut_Option[1]->isEnabled(), !round.restricted);
            if (round.restricted) {
                messages.tips.clear();
                view->RefreshCrossTable(true);
                ASSERT_EQ(messages.tips.size(), 1);
                EXPECT_EQ(messages.tips.at(0).text, "字段“工资”无权查看，不能统计总和。");
                EXPECT_EQ(view->fpSpd_grid->dataSource(), nullptr);
                ASSERT_TRUE(clickWidget(view->QvBut_Option[0]));
            }

            // The records behind the first cell of 销售部: his rows, without 工资.
            int salesRow = 0;
            const bool byDepartment = QString(layout.group) == "USE7.BM";
            for (int row = 1; row <= sheet.maxRows() && byDepartment; ++row) {
                if (sheet.text(1, row) == "销售部")
                    salesRow = row;
            }
            if (byDepartment) {
                ASSERT_GT(salesRow, 0);
                ASSERT_TRUE(clickItem(view->fpSpd_grid, view->fpSpd_grid->model()->index(salesRow - 1, 0),
                                      Qt::RightButton));
                auto *menu = view->popupBar() ? qobject_cast<QMenu *>(view->popupBar()->widget()) : nullptr;
                ASSERT_TRUE(menu && menu->isVisible());
                chooseMenuItem(menu, "显示明细");
                ASSERT_NE(DetailRowsStandIn::given, nullptr);
                const std::shared_ptr<DB_TableData> data = DetailRowsStandIn::given;
                EXPECT_EQ(data->SqlSel.contains("GZ", Qt::CaseInsensitive), false) << data->SqlSel.toStdString();
                const ado::RecordsetPtr rows = data->GetData(QString(), false, false, QString());
                ASSERT_NE(rows, nullptr);
                QStringList names;
                bool payShown = false;
                for (; !rows->Eof(); rows->MoveNext()) {
                    names << rows->Field("XM").Value().toString();
                    for (int i = 0; i < rows->Fields().Count(); ++i) {
                        if (rows->Fields().Item(i).Name().compare("GZ", Qt::CaseInsensitive) == 0
                            && !rows->Fields().Item(i).Value().isNull())
                            payShown = true;
                    }
                }
                names.sort();
                EXPECT_EQ(names, salesNames());
                EXPECT_EQ(payShown, !round.restricted);
                DetailRowsStandIn::given.reset();
            }

            // 统计示图: the diagram of the statistic he sees, its ledger and no condition of his; the
            // measure he may not see is not named.
            QStringList ledgers;
            QString measure;
            answerModalWhenShown<Frm_SumFrame>([&](Frm_SumFrame *frame) {
                for (int i = 0; i < frame->TrTables->topLevelItemCount(); ++i)
                    ledgers << frame->TrTables->topLevelItem(i)->text(0);
                measure = frame->Lab_in->text();
                clickWidget(frame->QvBut_cancel);
            });
            ASSERT_TRUE(clickWidget(view->QvBut_Option[6]));
            EXPECT_EQ(ledgers, QStringList{"员工"});
            EXPECT_EQ(measure, round.restricted ? "统计:（无权查看）" : "统计:工资");
            view->close();
        }
    }
}

// 显示明细 on a cell under a month of the date column across lists the records the cell counts, his
// alone: 部门 down, 入职 across.
TEST_P(RowLimitsReportViewsTest, TheDetailOfACellUnderAMonthListsTheRecordsItCounts)
{
    const struct
    {
        const char *department;
        const char *month;
        QStringList names;
    } cells[] = {{"销售部", "5月", {"王三"}}, {"销售部", "1月", {"张一"}}, {"财务部", "3月", {"李二"}}};
    // The statistic as the designer stores it and the program reads it back.
    const std::shared_ptr<AnalyzeData_Cls> made = staffStatistic("USE7.BM", "USE7.RZ");
    made->State = 5;
    ASSERT_TRUE(made->WriteSeting());
    AnlySumData list;
    list.ReadList();
    const std::shared_ptr<AnalyzeData_Cls> statistic = list.Item(QStringLiteral("员工统计"));
    ASSERT_NE(statistic, nullptr);
    WindowRegistry::Register("Frm_GridView", [](QWidget *parent) { return new Frm_GridView(parent); });
    for (const Round &round : kRounds) {
        SCOPED_TRACE(round.name);
        begin(round, {"Sum员工统计"});
        auto *view = keep(new Frm_SumView);
        ASSERT_TRUE(view->SetConfig(statistic));
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(clickWidget(view->QvBut_Option[0])); // 统计数量
        const spread::SheetModel &sheet = *view->fpSpd_grid->sheet();
        for (const auto &cell : cells) {
            SCOPED_TRACE(std::string(cell.department) + cell.month);
            int row = 0;
            int col = 0;
            for (int r = 1; r <= sheet.maxRows(); ++r) {
                if (sheet.text(1, r) == cell.department)
                    row = r;
            }
            for (int c = 2; c <= sheet.maxCols(); ++c) {
                if (sheet.text(c, 0) == cell.month)
                    col = c;
            }
            if (round.restricted && QString(cell.department) == "财务部") {
                EXPECT_EQ(row, 0);
                continue;
            }
            ASSERT_GT(row, 0);
            ASSERT_GT(col, 0) << sheetTexts(sheet).join(",").toStdString();
            EXPECT_EQ(sheet.text(col, row), QString::number(cell.names.size()));
            EXPECT_EQ(detailNames(view, row, col), cell.names);
        }
        view->close();
    }
}

// 显示明细 on a cell of a date row (the designer's 统计行 入职, 部门 across) lists the records the cell
// counts, his alone, whether the date holds a time of day or not.
TEST_P(RowLimitsReportViewsTest, TheDetailOfACellOnADateRowListsTheRecordsItCounts)
{
    {
        ado::WholeTableReads whole;
        conn->ExecuteBound("UPDATE USE7 SET RZ = ?1 WHERE XM = ?2",
                           {QDateTime(QDate(2021, 5, 10), QTime(8, 30, 15)), QStringLiteral("王三")});
    }
    const struct
    {
        QDateTime joined; // the row, by the date it shows
        const char *department;
        QStringList names;
    } cells[] = {{QDateTime(QDate(2020, 1, 6), QTime(0, 0)), "销售部", {"张一"}},
                 {QDateTime(QDate(2021, 5, 10), QTime(8, 30, 15)), "销售部", {"王三"}},
                 {QDateTime(QDate(2019, 3, 1), QTime(0, 0)), "财务部", {"李二"}}};
    WindowRegistry::Register("Frm_GridView", [](QWidget *parent) { return new Frm_GridView(parent); });
    for (const Round &round : kRounds) {
        SCOPED_TRACE(round.name);
        begin(round, {"Sum员工统计"});
        auto *view = keep(new Frm_SumView);
        ASSERT_TRUE(view->SetConfig(staffStatistic("USE7.RZ", "USE7.BM")));
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(clickWidget(view->QvBut_Option[0])); // 统计数量
        const spread::SheetModel &sheet = *view->fpSpd_grid->sheet();
        for (const auto &cell : cells) {
            SCOPED_TRACE(cell.joined.toString(Qt::ISODate).toStdString());
            // The row showing the date (and its time of day, when it has one).
            const QString date = cell.joined.toString("yyyy-MM-dd");
            const QString time = cell.joined.time() == QTime(0, 0) ? QString() : cell.joined.toString("HH:mm:ss");
            int row = 0;
            int col = 0;
            for (int r = 1; r <= sheet.maxRows(); ++r) {
                const QString text = sheet.text(1, r);
                if (text.startsWith(date) && (time.isEmpty() || text.contains(time)))
                    row = r;
            }
            for (int c = 2; c <= sheet.maxCols(); ++c) {
                if (sheet.text(c, 0) == cell.department)
                    col = c;
            }
            if (round.restricted && QString(cell.department) == "财务部") {
                EXPECT_EQ(row, 0);
                continue;
            }
            ASSERT_GT(row, 0) << sheetTexts(sheet).join(",").toStdString();
            ASSERT_GT(col, 0) << sheetTexts(sheet).join(",").toStdString();
            EXPECT_EQ(sheet.text(col, row), QString::number(cell.names.size()));
            EXPECT_EQ(detailNames(view, row, col), cell.names);
        }
        view->close();
    }
}

// ---- the report window

// A report on 员工: its statement reads 姓名, 部门 and 工资; its filter lists are 部门 and 工资.
std::shared_ptr<Report_Cls> staffReport(const QString &tag)
{
    auto report = std::make_shared<Report_Cls>();
    report->rID = 7;
    report->rName = QStringLiteral("员工报表");
    report->Tag = tag;
    report->rSql()->rMainTable = QStringLiteral("USE7");
    report->rSql()->RSQLTxt = tag == QLatin1String("ELSE") ? QStringLiteral("SELECT XM, BM, GZ FROM USE7")
                                                           : QStringLiteral("USE7.[XM],USE7.[BM],USE7.[GZ]");
    report->rSql()->InputField = QStringLiteral("USE7.BM,USE7.GZ");
    auto layout = std::make_shared<report::Report>();
    layout->setTitle(report->rName);
    layout->insertStandardParts();
    for (const char *name : {"XM", "BM", "GZ"}) {
        layout->detail().AddField(QString::fromLatin1(name), report::rftString);
        layout->addFieldBox(QString::fromLatin1(name), QString(), 0, 0, false);
    }
    report->setReport(layout);
    return report;
}

// The values of every field of the report's records.
QList<QStringList> reportColumns(report::Report &layout)
{
    QList<QStringList> columns;
    report::ReportRecordset &detail = layout.detail();
    for (int f = 1; f <= detail.FieldCount(); ++f) {
        QStringList values;
        for (int r = 1; r <= detail.RecordCount(); ++r) {
            const QVariant v = detail.Value(r, f);
            values << (v.isNull() ? QString() : v.toString());
        }
        values.sort();
        columns << values;
    }
    return columns;
}

TEST_P(RowLimitsReportViewsTest, TheReportShowsHisRowsAndOffersHisValues)
{
    TestMessageHandler messages;
    const QStringList pays = storedPays();
    for (const Round &round : kRounds) {
        for (const char *tag : {"ELSE", ""}) {
            SCOPED_TRACE(std::string(round.name) + " tag " + tag);
            begin(round, {"Rep7"});
            const std::shared_ptr<Report_Cls> def = staffReport(QString::fromLatin1(tag));
            // Opened as the menu and the desktop open it.
            auto *window = keep(new Frm_ReportAView);
            window->LetsfKey("员工报表,Rep7");
            def->ChangeFieldInReport();
            window->SetReport(def);
            window->resize(tw(11000), tw(8000));
            window->InitView(def->Report().get(), nullptr,
                             def->Tag == "ELSE" ? def->rSql()->RSQLTxt
                                                : def->rSql()->GetSQLPic(QString(), QString(), QString()),
                             QString());
            window->show();
            window->Timer1_Timer();

            const QList<QStringList> columns = reportColumns(*def->Report());
            ASSERT_EQ(columns.size(), 3);
            EXPECT_EQ(columns.at(0), expectedNames(round));
            for (const QString &pay : columns.at(2))
                EXPECT_EQ(pays.contains(pay), !round.restricted) << pay.toStdString();

            // The filter lists: 部门 offers his department alone; 工资 is no list of his.
            QStringList captions;
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (label->objectName().startsWith("Lab_Caption") && label->isVisible())
                    captions << label->text();
            }
            EXPECT_EQ(captions.contains("工资"), !round.restricted) << captions.join(",").toStdString();
            auto *departments = window->findChild<QComboBox *>("CMBList_0");
            ASSERT_NE(departments, nullptr);
            ASSERT_TRUE(dropDownList(departments));
            QStringList offered = itemTexts(departments);
            offered.removeAll("[无]");
            offered.sort();
            EXPECT_EQ(offered, expectedDepartments(round));
            window->close();
        }
    }
}

// ---- the form entry window

class RowLimitsFormsTest : public RowLimitsReportViewsTest
{
protected:
    void SetUp() override
    {
        RowLimitsReportViewsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList()})
            ASSERT_TRUE(built);
        formentry::RegisterWindows();
        m_previousGrids = gUIGrids;
    }

    void TearDown() override
    {
        m_windows.clear();
        gCommandPositions.reset();
        gUIGrids = m_previousGrids;
        RowLimitsReportViewsTest::TearDown();
    }

    // A form on 员工 whose one data set reads 姓名, 部门 and 工资 at its opening, under the data set's
    // own condition; its cells R1C1 姓名, R2C1 部门 and R3C1 工资. Its key.
    QString storeStaffForm(const QString &name, const QString &tag, const QString &ownWhere)
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setName_(name);
        form->FatherKey_ = tag;
        form->Type_ = 1;
        form->State_ = UIGrid_Cls::StateNew;
        form->CreatDate_ = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
        form->User_ = QStringLiteral("admin");
        auto sel = RemindSub_Cls::make(0, name + QStringLiteral("数据"), QString(), "USE7.XM, USE7.BM, USE7.GZ", "admin",
                                       QDateTime(QDate(2024, 1, 2), QTime(0, 0)), ownWhere, "USE7.XM", QString(), 1,
                                       "USE7", QString(), false, QString());
        sel->RemindID.clear();
        EXPECT_TRUE(sel->SavetoDBVSel(tag, false, true));
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(sel->RemindKey());
        rule->ReadDBINStar = true;
        form->DbRale().AddItem(rule);
        spread::SheetView sheet;
        sheet.sheet()->setMaxRows(10);
        sheet.sheet()->setMaxCols(4);
        int row = 0;
        for (const char *column : {".XM", ".BM", ".GZ"})
            form->CellDBPros()->GetSetFieldProByPosName(++row, 1, true, sel->RemindKey() + column);
        form->setGridObje(&sheet);
        EXPECT_TRUE(form->SaveDBModeConfig());
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
        return form->ID_str();
    }

    // The record window's bar button that shows the form (显示表单), as the command editor writes it.
    void storeFormButton(Frm_Grid *window, const QString &formKey)
    {
        const QString line = "0#KAct_\\view:执行#KAID_DBGridsheet_\\view:显示表单#KShowGridSheet_" + formKey
                             + "\\view:员工表单#KR_选择内容";
        conn->ExecuteBound("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, OrdEvel, CmdType) "
                           "VALUES (?1, ?1, '员工表单', ?2, '0', 0, 14)",
                           {window->FormConfig()->KeyStr + "G", line});
        RecordWindowClicks::showWithStoredButtons(window);
    }

    // What the form entry window read: the names of its records and whether any 工资 came with them.
    struct FormRows
    {
        QStringList names;
        bool payRead = false;
    };

    static FormRows rowsOf(Frm_GridDataEdit *form)
    {
        FormRows seen;
        const std::shared_ptr<DB_TableData> data = form->Form() ? form->Form()->GetMainDBTable() : nullptr;
        const ado::RecordsetPtr rows = data ? data->DataSource : nullptr;
        if (!rows) {
            ADD_FAILURE() << "the form read no records";
            return seen;
        }
        if (!(rows->Bof() && rows->Eof()))
            rows->MoveFirst();
        for (; !rows->Eof(); rows->MoveNext()) {
            seen.names << rows->Field("XM").Value().toString();
            for (int i = 0; i < rows->Fields().Count(); ++i) {
                if (rows->Fields().Item(i).Name().compare("GZ", Qt::CaseInsensitive) == 0
                    && !rows->Fields().Item(i).Value().isNull())
                    seen.payRead = true;
            }
        }
        seen.names.sort();
        return seen;
    }

    // Waits for the form entry window the next step opens, its records read, and hands it on.
    static void whenFormRead(std::function<void(Frm_GridDataEdit *)> answer)
    {
        answerModalWhenShown<Frm_GridDataEdit>([answer](Frm_GridDataEdit *form) {
            auto *poll = new QTimer;
            poll->setInterval(10);
            auto turns = std::make_shared<int>(0);
            QObject::connect(poll, &QTimer::timeout, poll, [poll, form, answer, turns] {
                const std::shared_ptr<DB_TableData> data = form->Form() ? form->Form()->GetMainDBTable() : nullptr;
                if ((!data || !data->DataSource) && ++*turns < 500)
                    return;
                poll->stop();
                poll->deleteLater();
                answer(form);
            });
            poll->start();
        });
    }

    // The names of the staff whose rows the condition picks, among the names given.
    static QStringList picked(const QStringList &names, const std::function<bool(const Staff &)> &condition)
    {
        QStringList kept;
        for (const Staff &s : kStaff) {
            if (names.contains(QString::fromUtf8(s.name)) && condition(s))
                kept << QString::fromUtf8(s.name);
        }
        kept.sort();
        return kept;
    }

    std::shared_ptr<UIGrids_Cls> m_previousGrids;
};

TEST_P(RowLimitsFormsTest, AFormShowsHisRowsWhateverItsOwnConditionAndItsOpener)
{
    TestMessageHandler messages;
    // A condition of the form's own that names the department he may not see.
    const QString ownWhere = "USE7.BM = '财务部' OR USE7.XM = '张一'";
    const auto ownPicks = [](const Staff &s) {
        return qstrcmp(s.department, "财务部") == 0 || qstrcmp(s.name, "张一") == 0;
    };
    const struct
    {
        const char *name;
        QString where;
        std::function<bool(const Staff &)> picks;
    } forms[] = {{"without a condition of its own", QString(), [](const Staff &) { return true; }},
                 {"with a condition of its own", ownWhere, ownPicks}};
    for (const auto &f : forms) {
        exec("DELETE FROM TSysUIMode");
        exec("DELETE FROM TSysVDBSelect");
        exec("DELETE FROM TSysOrder");
        const QString formKey = storeStaffForm("员工表单", "GE7", f.where);
        const QString otherKey = storeStaffForm("员工明细", "GE8", f.where);
        for (const Round &round : kRounds) {
            SCOPED_TRACE(std::string(round.name) + ", " + f.name);
            begin(round);
            const QStringList expected = picked(expectedNames(round), f.picks);
            Frm_Grid *grid = openLedgerWindow();
            storeFormButton(grid, formKey);
            FormRows first, second;
            whenFormRead([&](Frm_GridDataEdit *form) {
                first = rowsOf(form);
                // The form opens another form (its 显示表单 action).
                whenFormRead([&](Frm_GridDataEdit *other) {
                    second = rowsOf(other);
                    RecordWindowButtons::closeFromTitleBar(other);
                });
                form->ActionOrder("DBGridsheet", otherKey, QString(), QVariant());
                RecordWindowButtons::closeFromTitleBar(form);
            });
            ASSERT_TRUE(RecordWindowClicks::clickBarButton(grid, "员工表单"));
            QCoreApplication::processEvents();
            EXPECT_EQ(first.names, expected);
            EXPECT_EQ(first.payRead, !round.restricted && !expected.isEmpty());
            EXPECT_EQ(second.names, expected);
            EXPECT_EQ(second.payRead, !round.restricted && !expected.isEmpty());
        }
    }
}

// ---- the value colours dialog of the record window

TEST_P(RowLimitsReportViewsTest, TheValueColoursOfferHisValuesAndNoHiddenField)
{
    for (const Round &round : kRounds) {
        SCOPED_TRACE(round.name);
        begin(round);
        Frm_Grid *grid = openLedgerWindow();
        QStringList fields, departments, names;
        answerModalWhenShown<Frm_SelValueColor>([&](Frm_SelValueColor *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "颜色显示");
            fields = itemTexts(dialog->ImgBox_Fields);
            const auto valuesOf = [dialog](const QString &caption, QStringList &values) {
                ASSERT_TRUE(chooseComboText(dialog->ImgBox_Fields, caption));
                const spread::SheetModel *sheet = dialog->fpSpd_D->sheet();
                for (int row = 1; row <= sheet->maxRows(); ++row)
                    values << sheet->text(1, row);
                values.sort();
            };
            valuesOf("部门", departments);
            valuesOf("姓名", names);
            clickWidget(dialog->QvBut_Colse);
        });
        ASSERT_TRUE(RecordWindowClicks::runCommand(grid, 137));
        EXPECT_TRUE(fields.contains("部门")) << fields.join(",").toStdString();
        EXPECT_EQ(fields.contains("工资"), !round.restricted) << fields.join(",").toStdString();
        EXPECT_EQ(departments, expectedDepartments(round));
        EXPECT_EQ(names, expectedNames(round));
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsReportViewsTest);
KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsFormsTest);

#include "RowLimitsReportViewsTest.moc"
