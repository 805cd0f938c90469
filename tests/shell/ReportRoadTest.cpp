// A designer's road with a report, through the whole program on both engines: the sales ledger made
// and filled; a report of it made in the report wizard (its data from the query editor, its template
// drawn in the report designer: the rows grouped by 地区 with each region's totals of 金额 and 数量),
// opened from its icon on the flow desktop, previewed and printed to a PDF file that is read back row
// by row and total by total against the ledger's rows as the test computes them; the layout editor
// giving it to the ledger's record window, which previews it and prints one record at once; the
// report changed in the wizard and deleted. Every step is a person's input on the visible control;
// the rows the report tools write are read back from the database.

#include "ReportRoadSteps.h"

#include "records/entry/Frm_EditRecord.h"

#include <QTemporaryDir>

namespace reportroadtest {

constexpr int kRows = 60;
const QString kLedger = QStringLiteral("销售");
const QString kReport = QStringLiteral("地区销售报表");

class ReportRoadTest : public ReportRoadSteps
{
protected:
    static QList<int> allRows()
    {
        QList<int> rows;
        for (int i = 0; i < kRows; ++i)
            rows << i;
        return rows;
    }

    // The sales report: every field in the detail band, the rows grouped by 地区 with the region
    // at the group's head and its totals of 金额 and 数量 at its foot.
    static void drawSalesReport(Frm_ReportDseG *window)
    {
        report::Designer *designer = window->GRDesigner1;
        tickFields(window, {QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("数量"), QStringLiteral("金额"),
                            QStringLiteral("日期")});
        addGroup(designer, QStringLiteral("地区"));
        addBoxes(designer, report::BandKind::Detail,
                 {{report::bkField, QStringLiteral("地区"), "0", "3"},
                  {report::bkField, QStringLiteral("产品"), "3", "3"},
                  {report::bkField, QStringLiteral("数量"), "6", "2"},
                  {report::bkField, QStringLiteral("金额"), "8", "3", QStringLiteral("0.00")},
                  {report::bkField, QStringLiteral("日期"), "11", "3", QStringLiteral("yyyy-MM-dd")}});
        addBoxes(designer, report::BandKind::GroupHeader, {{report::bkField, QStringLiteral("地区"), "0", "4"}});
        addBoxes(designer, report::BandKind::GroupFooter,
                 {{report::bkText, QStringLiteral("合计"), "0", "2"},
                  {report::bkSummary, QStringLiteral("数量"), "6", "2", QString(), QStringLiteral("Sum")},
                  {report::bkSummary, QStringLiteral("金额"), "8", "3", QStringLiteral("0.00"), QStringLiteral("Sum")}});
    }
};

TEST_P(ReportRoadTest, AGroupedSalesReportIsMadePreviewedAndPrintedToPdf)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, kRows, &table);
    ASSERT_TRUE(main);

    // The wizard stores the report: its row, and its icon on the flow desktop.
    makeReport(main, kReport, kLedger, drawSalesReport);
    EXPECT_EQ(storedReports(), QStringList{kReport + "|" + table + "|"});
    EXPECT_TRUE(icons(main).contains(kReport)) << icons(main).join(",").toStdString();
    // Its row holds the query editor's select list, every field of the ledger, and no filter input;
    // its template the group by 地区 and the totals.
    const int id =
        value(QStringLiteral("SELECT Sel_XH FROM TSysDBSelect WHERE SType = '12' AND SName = '%1'").arg(kReport)).toInt();
    QStringList selectList;
    for (const QString &caption : {QStringLiteral("序号"), QStringLiteral("地区"), QStringLiteral("产品"),
                                   QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("日期")})
        selectList << table + QStringLiteral(".[") + fieldNamesOf(table).value(caption) + QLatin1Char(']');
    EXPECT_EQ(value(QStringLiteral("SELECT SSQL FROM TSysDBSelect WHERE Sel_XH = %1").arg(id)).toString(),
              selectList.join(QLatin1Char(',')));
    EXPECT_EQ(value(QStringLiteral("SELECT SSelInput FROM TSysDBSelect WHERE Sel_XH = %1").arg(id)).toString(), QString());
    const QString stored = storedTemplate(id);
    for (const QString &part : {QStringLiteral("title=\"%1\"").arg(kReport),
                                QStringLiteral("<Band kind=\"GroupHeader\" height=\"1\" by=\"地区\">"),
                                QStringLiteral("field=\"金额\" summary=\"Sum\" format=\"0.00\""),
                                QStringLiteral("field=\"数量\" summary=\"Sum\"")})
        EXPECT_TRUE(stored.contains(part)) << part.toStdString() << " not in " << stored.toStdString();

    // Its window shows every row in its three groups.
    Frm_ReportAView *view = openReport(main, kReport);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), kReport + QStringLiteral("---报表"));
    ASSERT_TRUE(view->GRDVdr->report());
    EXPECT_EQ(view->GRDVdr->report()->detail().RecordCount(), kRows);
    EXPECT_EQ(view->GRDVdr->report()->groups().size(), size_t(sales::kRegions.size()));
    EXPECT_TRUE(logRows().last().endsWith(QStringLiteral("|打开表报 【") + kReport + QStringLiteral("】  ")))
        << logRows().last().toStdString();
    shot(main, QStringLiteral("ReportRoad-window"));

    // 打印预览, and its 打印 to a PDF file: every row and each region's totals.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("地区销售报表.pdf"));
    int pages = 0;
    answerPreview(pdf, &pages);
    clickWidget(view->QvBut_Prw);
    EXPECT_GE(pages, 2);
    const auto back = readPdf(pdf);
    ASSERT_TRUE(back) << "no PDF tools";
    EXPECT_EQ(back->pages, pages);
    EXPECT_EQ(printedLines(pdf).value(0), kReport); // the title heads the page
    expectPrintedSales(pdf, allRows());
    closeTab(main, view);
}

TEST_P(ReportRoadTest, TheLayoutEditorGivesTheReportToTheLedgersRecordWindow)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, kRows, &table);
    ASSERT_TRUE(main);
    makeReport(main, kReport, kLedger, drawSalesReport);
    const QString id = QString::number(
        value(QStringLiteral("SELECT Sel_XH FROM TSysDBSelect WHERE SType = '12' AND SName = '%1'").arg(kReport)).toInt());

    // 报表布局: the report for the ledger's list and, printed at once, for one record; written into
    // the row of the ledger's view.
    attachReport(main, kLedger, kReport, QStringLiteral("地区报表"), QStringLiteral("打印记录"));
    EXPECT_EQ(value(QStringLiteral("SELECT Sextend2 FROM TSysDBSelect WHERE SType = '9' AND SMainTable = '%1'").arg(table))
                  .toString(),
              QStringLiteral("LReport=%1;RReport=%1;MReport=0;LReportTxt=地区报表;RReportTxt=打印记录;MReportTxt=;"
                             "RReportImdy=1;RReportWhere=;RReportChangeField=")
                  .arg(id));

    // The record window offers the report beside its grid; it opens in the print preview with
    // the window's rows, and prints them to a PDF file.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    RecordWindowClicks::showWithBars(window);
    QvButton *offered = iconButton(window, kReport);
    ASSERT_TRUE(offered) << "the record window offers no report";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString listPdf = folder.filePath(QStringLiteral("列表.pdf"));
    int pages = 0;
    QString title;
    answerPreview(listPdf, &pages, &title);
    clickWidget(offered);
    EXPECT_EQ(title, kReport);
    EXPECT_GE(pages, 2);
    auto back = readPdf(listPdf);
    ASSERT_TRUE(back) << "no PDF tools";
    EXPECT_EQ(back->pages, pages);
    expectPrintedSales(listPdf, allRows());

    // The entry window of the first row prints that record at once, to the PDF file asked for.
    makeButtons(window, {});
    const QString amount = cellText(window, 1, QStringLiteral("金额"));
    int record = -1;
    for (int i = 0; i < kRows; ++i) {
        if (qRound64(amount.toDouble() * 100) == sales::row(i).cents)
            record = i;
    }
    ASSERT_GE(record, 0) << amount.toStdString();
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("金额")), 1);
    const QString recordPdf = folder.filePath(QStringLiteral("记录"));
    QString caption;
    answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *form) {
        caption = form->QvBut_Report->Caption();
        answerPdfFile(recordPdf);
        clickWidget(form->QvBut_Report);
        clickWidget(form->QvBut_close);
    });
    RecordWindowClicks::clickBarButton(window, QStringLiteral("修改(&S)"));
    QCoreApplication::processEvents();
    EXPECT_EQ(caption, QStringLiteral("打印记录(&P)"));
    back = readPdf(recordPdf + QStringLiteral(".pdf"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pages, 1);
    expectPrintedSales(recordPdf + QStringLiteral(".pdf"), {record});
    closeTab(main, window);
}

TEST_P(ReportRoadTest, AReportIsChangedInTheWizardAndDeleted)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, 12, &table);
    ASSERT_TRUE(main);
    makeReport(main, kReport, kLedger, drawSalesReport);
    const int id =
        value(QStringLiteral("SELECT Sel_XH FROM TSysDBSelect WHERE SType = '12' AND SName = '%1'").arg(kReport)).toInt();
    ASSERT_GT(id, 0);

    // 修改报表: the report picked by its name, the footer's 合计 turned into 小计 in the designer.
    answerModalWhenShown<Frm_Report_Setup>([&](Frm_Report_Setup *wizard) {
        // The names are listed once the window has come up as the active window.
        EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->isActiveWindow(); }, 5000));
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("修改报表"));
        chooseComboText(wizard->Txt_SelName, kReport);
        clickWidget(wizard->QvBut_next);
        EXPECT_EQ(wizard->Page(), 2);
        clickWidget(wizard->QvBut_next);
        answerModalWhenShown<Frm_ReportDseG>([](Frm_ReportDseG *designer) {
            relabel(designer->GRDesigner1, report::BandKind::GroupFooter, QStringLiteral("合计"), QStringLiteral("小计"));
            clickTool(designer, QStringLiteral("SAVE"));
            pressKey(designer, Qt::Key_Escape);
        });
        clickWidget(wizard->QvBut_Dsg);
        clickWidget(wizard->QvBut_next);
        clickWidget(wizard->QvBut_Find);
        if (wizard->isVisible()) {
            ADD_FAILURE() << "the wizard stayed open";
            clickWidget(wizard->QvBut_cancel);
        }
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("修改报表")});
    QCoreApplication::processEvents();
    EXPECT_EQ(storedReports(), QStringList{kReport + "|" + table + "|"});
    EXPECT_TRUE(storedTemplate(id).contains(QStringLiteral("小计")));
    EXPECT_FALSE(storedTemplate(id).contains(QStringLiteral("合计")));

    // The report opened again shows the change, in this run and after a restart.
    for (const bool restart : {false, true}) {
        if (restart) {
            stopProgram();
            main = startProgram(false);
            ASSERT_TRUE(main);
        }
        Frm_ReportAView *view = openReport(main, kReport);
        ASSERT_TRUE(view);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("改.pdf"));
        int pages = 0;
        answerPreview(pdf, &pages);
        clickWidget(view->QvBut_Prw);
        const auto back = readPdf(pdf);
        ASSERT_TRUE(back);
        const QString words = back->pageTexts.join(QLatin1Char(' '));
        EXPECT_EQ(words.count(QStringLiteral("小计")), sales::kRegions.size()) << restart;
        EXPECT_FALSE(words.contains(QStringLiteral("合计"))) << restart;
        closeTab(main, view);
    }

    // 删除报表: gone from the database and the flow desktop, the deletion written in the user log.
    answerModalWhenShown<Frm_DelReport>([](Frm_DelReport *dialog) {
        chooseComboText(dialog->Cob_Reports, kReport);
        clickWidget(dialog->QvBut_Ok);
        EXPECT_EQ(dialog->Cob_Reports->findText(kReport), -1);
        clickWidget(dialog->QvBut_Colse);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("删除报表")});
    QCoreApplication::processEvents();
    EXPECT_EQ(storedReports(), QStringList());
    const QStringList log = logRows();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &row) {
        return row.endsWith(QStringLiteral("|删除报表【") + kReport + QStringLiteral("】"));
    })) << log.join(" / ").toStdString();
    EXPECT_FALSE(icons(main).contains(kReport)) << icons(main).join(",").toStdString();
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    EXPECT_FALSE(icons(main).contains(kReport)) << icons(main).join(",").toStdString();
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportRoadTest);

} // namespace reportroadtest
