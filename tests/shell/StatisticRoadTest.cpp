// An analyst's road with a statistic, through the whole program on both engines: the sales ledger
// made with the wizard and filled with a few hundred rows, a cross table of it made in the statistic
// wizard (地区 down, 产品 across, 金额 summed), opened from its icon on the flow desktop, every
// number it shows compared with the ledger's sums to the cent, narrowed with its filter bar, exported
// to a workbook that is read back, shown in the print preview and the structure diagram; its counts
// and the records behind a cell; changed to another measure under a fixed condition and deleted; and
// two statistics, the flow desktop's rename that must not take a name another statistic has. Every
// step is a person's input on the visible control.

#include "StatisticRoadSteps.h"
#include "support/FileDialogAnswers.h"

#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetPageView.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"
#include "stats/windows/Frm_SumFrame.h"
#include "widgets/Frm_GridPrint.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace {

using statroad::money;
using statroad::Shown;

constexpr int kRows = 300;
const QString kLedger = QStringLiteral("销售");
const QString kStatistic = QStringLiteral("地区销售额");
const QString kOther = QStringLiteral("产品销售额");
const QString kTotalHeader = QStringLiteral("总计");
const QString kTotalLabel = QStringLiteral("合计 :");

class StatisticRoadTest : public StatisticRoadSteps
{
protected:
    // The cross table the ledger's rows 0..kRows-1 that pass `take` give, computed in the test: a
    // row per region, a column per product, the totals of each and the grand total, each the sum
    // of the rows' `measure` written as the grid shows it (`shown`); by default the amounts.
    static Shown expectedTable(const std::function<bool(const sales::Row &)> &take,
                               const std::function<qint64(const sales::Row &)> &measure =
                                   [](const sales::Row &r) { return r.cents; },
                               const std::function<QString(qint64)> &shown = money)
    {
        QMap<QString, QMap<QString, qint64>> sums;
        for (int i = 0; i < kRows; ++i) {
            const sales::Row r = sales::row(i);
            if (!take(r))
                continue;
            for (const QString &row : {r.region, kTotalLabel}) {
                sums[row][r.product] += measure(r);
                sums[row][kTotalHeader] += measure(r);
            }
        }
        Shown table;
        for (auto row = sums.cbegin(); row != sums.cend(); ++row) {
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
                table[row.key()][cell.key()] = shown(cell.value());
        }
        return table;
    }

    // The same sums as the database gives them (on the test's own connection), in cents.
    QMap<QString, qint64> storedSums(const QString &table, const QString &where)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        QMap<QString, qint64> sums;
        const QString condition =
            where.isEmpty() ? QString() : where.arg(f.value(QStringLiteral("日期")), f.value(QStringLiteral("地区")));
        const QString sql = QStringLiteral("SELECT %1, %2, SUM(%3) FROM %4 %5 GROUP BY %1, %2")
                                .arg(f.value(QStringLiteral("地区")), f.value(QStringLiteral("产品")),
                                     f.value(QStringLiteral("金额")), table, condition);
        for (ado::RecordsetPtr rs = reader->Execute(sql); !rs->Eof(); rs->MoveNext())
            sums.insert(rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString(),
                        qRound64(rs->Field(2).Value().toDouble() * 100));
        reader->Close();
        return sums;
    }

    // The cells of the shown table that are no totals, as "region|product" -> cents.
    static QMap<QString, qint64> shownCells(const Shown &shown)
    {
        QMap<QString, qint64> cells;
        for (auto row = shown.cbegin(); row != shown.cend(); ++row) {
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
                if (row.key() != kTotalLabel && cell.key() != kTotalHeader && !cell.value().isEmpty())
                    cells.insert(row.key() + "|" + cell.key(), qRound64(cell.value().toDouble() * 100));
            }
        }
        return cells;
    }

    QStringList storedStatistics()
    {
        QStringList names;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT SName FROM TSysDBSelect WHERE SType = '8' ORDER BY Sel_XH");
             !rs->Eof(); rs->MoveNext())
            names << rs->Field(0).Value().toString();
        reader->Close();
        return names;
    }
};

TEST_P(StatisticRoadTest, ASalesCrossTableIsMadeOpenedNarrowedExportedAndPrinted)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, kRows, &table);
    ASSERT_TRUE(main);

    // The wizard, from the menu: its first page is headed 查询名称.
    QStringList seen;
    makeStatistic(main,
                  {kStatistic, kLedger, QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("金额"),
                   {QStringLiteral("日期"), QStringLiteral("地区")}},
                  &seen);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0), QStringLiteral("查询名称"));
    EXPECT_EQ(seen.at(1), QStringLiteral("[增加统计]    ") + kStatistic + QStringLiteral("        [4/4]"));
    EXPECT_EQ(storedStatistics(), QStringList{kStatistic});
    EXPECT_TRUE(icons(main).contains(kStatistic)) << icons(main).join(",").toStdString();

    // Opened from its icon: the filter bar offers 日期 and 地区; 统计总和 fills the cross table.
    Frm_SumView *view = openStatistic(main, kStatistic);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("[统计]") + kStatistic);
    ASSERT_EQ(view->dateCount(), 1);
    ASSERT_EQ(view->valueCount(), 1);
    EXPECT_EQ(view->datePanels().front().Lab_Date->text(), QStringLiteral("日期"));
    EXPECT_EQ(view->valuePanels().front().Lab_Caption->text(), QStringLiteral("地区"));
    clickStrip(view, QStringLiteral("统计总和"));
    EXPECT_EQ(balloonText(main), QString());
    const QStringList headers = columnHeaders(view);
    EXPECT_EQ(headers.first(), QStringLiteral("地区"));
    EXPECT_EQ(headers.last(), kTotalHeader);
    const Shown all = shownTable(view);
    // Every region and product, and "" for all of them: the totals.
    const QStringList regions = QStringList(sales::kRegions) << QString();
    const QStringList products = QStringList(sales::kProducts) << QString();
    Shown whole;
    for (const QString &region : regions) {
        for (const QString &product : products)
            whole[region.isEmpty() ? kTotalLabel : region][product.isEmpty() ? kTotalHeader : product] =
                money(sales::centsOf(kRows, region, product));
    }
    EXPECT_EQ(all, whole);
    EXPECT_EQ(shownCells(all), storedSums(table, QString()));
    shot(main, QStringLiteral("StatisticRoad-all"));

    // Narrowed to March 2026 in 华东: only those rows count.
    // Each list is filled as it first drops down.
    const Frm_SumView::DatePanel &dates = view->datePanels().front();
    for (QComboBox *list : {static_cast<QComboBox *>(dates.Cmb_Year), static_cast<QComboBox *>(dates.Cmb_Match),
                            static_cast<QComboBox *>(view->valuePanels().front().CMBList)})
        dropDownList(list);
    chooseComboText(dates.Cmb_Year, QStringLiteral("2026"));
    chooseComboText(dates.Cmb_Match, QStringLiteral("3"));
    chooseComboText(view->valuePanels().front().CMBList, QStringLiteral("华东"));
    clickStrip(view, QStringLiteral("统计总和"));
    EXPECT_EQ(balloonText(main), QString());
    const Shown narrowed = shownTable(view);
    const auto inMarchEast = [](const sales::Row &r) {
        return r.day.year() == 2026 && r.day.month() == 3 && r.region == QStringLiteral("华东");
    };
    EXPECT_EQ(narrowed, expectedTable(inMarchEast));
    EXPECT_EQ(shownCells(narrowed),
              storedSums(table, QStringLiteral("WHERE %1 >= '2026-03-01' AND %1 < '2026-04-01' AND %2 = '华东'")));
    shot(main, QStringLiteral("StatisticRoad-narrowed"));

    // 统计示图: the fields of the table, its ledger and the filter of the refresh.
    answerModalWhenShown<Frm_SumFrame>([this](Frm_SumFrame *diagram) {
        EXPECT_EQ(diagram->Lab_Col->text(), QStringLiteral("栏目:产品"));
        EXPECT_EQ(diagram->Lab_Row->text().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')),
                  QStringLiteral("分类..地区"));
        EXPECT_EQ(diagram->Lab_in->text(), QStringLiteral("统计:金额"));
        QStringList ledgers, conditions;
        for (int i = 0; i < diagram->TrTables->topLevelItemCount(); ++i)
            ledgers << diagram->TrTables->topLevelItem(i)->text(0);
        for (int i = 0; i < diagram->TrWheres->topLevelItemCount(); ++i)
            conditions << diagram->TrWheres->topLevelItem(i)->text(0);
        EXPECT_EQ(ledgers, QStringList{kLedger});
        EXPECT_EQ(conditions.size(), 1);
        EXPECT_TRUE(conditions.value(0).contains(QStringLiteral("华东"))) << conditions.join("|").toStdString();
        shot(diagram, QStringLiteral("StatisticRoad-diagram"));
        clickWidget(diagram->QvBut_cancel);
        if (diagram->isVisible()) {
            ADD_FAILURE() << "the diagram stayed open";
            diagram->reject();
        }
    });
    clickStrip(view, QStringLiteral("统计示图"));

    // The filter back to every region and month: the whole table again.
    chooseComboText(dates.Cmb_Match, QStringLiteral("[无]"));
    chooseComboText(view->valuePanels().front().CMBList, QStringLiteral("[无]"));
    clickStrip(view, QStringLiteral("统计总和"));
    EXPECT_EQ(shownTable(view), all);

    // 导出到文件: the workbook is headed 地区, the products and 总计 as the grid is, and holds every sum
    // of the ledger's rows as a number, row by row.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("地区销售额.xlsx"));
    filedialogs::answerFileDialog(file);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickStrip(view, QStringLiteral("导出到文件"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("文件已经导出到[") + file + QStringLiteral("].\r\n是否查看？")});
    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    excel::SheetData sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    QStringList headings;
    for (int col = 0; col < sheet.columnCount(); ++col)
        headings << sheet.value(0, col).toString();
    EXPECT_EQ(headings, headers);
    ASSERT_EQ(headings.size(), sales::kProducts.size() + 2);
    EXPECT_EQ(headings.first(), QStringLiteral("地区"));
    EXPECT_EQ(headings.last(), kTotalHeader);
    for (const QString &product : sales::kProducts)
        EXPECT_TRUE(headings.contains(product)) << product.toStdString();
    ASSERT_EQ(sheet.rowCount(), regions.size() + 1);
    QStringList exportedRegions;
    for (int row = 1; row < sheet.rowCount(); ++row) {
        const QString region = sheet.value(row, 0).toString().trimmed();
        exportedRegions << region;
        const QString key = region == kTotalLabel ? kTotalLabel : region;
        for (int col = 1; col < sheet.columnCount(); ++col) {
            const QVariant exported = sheet.value(row, col);
            EXPECT_EQ(exported.typeId(), QMetaType::Double) << "row " << row << " column " << col;
            const QString product = headings.at(col) == kTotalHeader ? QString() : headings.at(col);
            EXPECT_EQ(qRound64(exported.toDouble() * 100),
                      sales::centsOf(kRows, key == kTotalLabel ? QString() : region, product))
                << "row " << row << " column " << col << ": " << exported.toString().toStdString();
        }
    }
    EXPECT_EQ(QSet<QString>(exportedRegions.cbegin(), exportedRegions.cend()),
              (QSet<QString>{sales::kRegions.at(0), sales::kRegions.at(1), sales::kRegions.at(2), kTotalLabel}));

    // 打印: the preview shows the table's pages; 关闭 ends it.
    int pages = 0;
    bool shown = false;
    const spread::SheetView *previewed = nullptr;
    answerModalWhenShown<Frm_GridPrint>([&](Frm_GridPrint *preview) {
        shown = preview->isVisible() && preview->fpSpPreview->isVisible();
        previewed = preview->grid();
        pages = preview->fpSpPreview->pageCount();
        shot(preview, QStringLiteral("StatisticRoad-preview"));
        for (QvButton *button : std::as_const(preview->QvBut_Option)) {
            if (button->isVisible() && button->property("Tag").toString() == QStringLiteral("107"))
                clickWidget(button);
        }
        if (preview->isVisible()) {
            ADD_FAILURE() << "the preview stayed open";
            preview->reject();
        }
    });
    clickStrip(view, QStringLiteral("打印"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(previewed, view->fpSpd_grid);
    EXPECT_GE(pages, 1);
    closeTab(main, view);
}

TEST_P(StatisticRoadTest, ARenameOntoAnotherStatisticsNameIsRefusedAndBothStay)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, 30, &table);
    ASSERT_TRUE(main);
    makeStatistic(main, {kStatistic, kLedger, QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("金额"), {}});
    makeStatistic(main, {kOther, kLedger, QStringLiteral("产品"), QStringLiteral("地区"), QStringLiteral("金额"), {}});
    ASSERT_EQ(storedStatistics(), QStringList({kStatistic, kOther}));

    // The first renamed onto the second's name: refused with a word, nothing changes.
    closeBalloon();
    renameOnDesk(main, kStatistic, kOther);
    EXPECT_EQ(balloonText(main), QStringLiteral("名称重复，请修改名称!"));
    closeBalloon();
    EXPECT_EQ(storedStatistics(), QStringList({kStatistic, kOther}));
    QStringList shown = icons(main);
    EXPECT_TRUE(shown.contains(kStatistic) && shown.contains(kOther)) << shown.join(",").toStdString();

    // Each icon opens its own statistic: 地区 down in the first, 产品 down in the second.
    for (const auto &[name, down] : {std::pair{kStatistic, QStringLiteral("地区")}, std::pair{kOther, QStringLiteral("产品")}}) {
        Frm_SumView *view = openStatistic(main, name);
        ASSERT_TRUE(view) << name.toStdString();
        EXPECT_EQ(view->windowTitle(), QStringLiteral("[统计]") + name);
        clickStrip(view, QStringLiteral("统计总和"));
        EXPECT_EQ(columnHeaders(view).value(0), down) << name.toStdString();
        closeTab(main, view);
    }

    // A free name is taken, and the icon opens the statistic under it.
    const QString renamed = QStringLiteral("区域销售额");
    renameOnDesk(main, kStatistic, renamed);
    EXPECT_EQ(balloonText(main), QString());
    EXPECT_EQ(storedStatistics(), QStringList({renamed, kOther}));
    Frm_SumView *view = openStatistic(main, renamed);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("[统计]") + renamed);
    closeTab(main, view);

    // After a restart both are there and open.
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    EXPECT_EQ(storedStatistics(), QStringList({renamed, kOther}));
    for (const QString &name : {renamed, kOther}) {
        view = openStatistic(main, name);
        ASSERT_TRUE(view) << name.toStdString();
        EXPECT_EQ(view->windowTitle(), QStringLiteral("[统计]") + name);
        closeTab(main, view);
    }
}

TEST_P(StatisticRoadTest, CountsDetailRowsAChangeAndADeletion)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, kRows, &table);
    ASSERT_TRUE(main);
    makeStatistic(main, {kStatistic, kLedger, QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("金额"),
                         {QStringLiteral("地区")}});

    // 统计数量: the rows of each region and product.
    Frm_SumView *view = openStatistic(main, kStatistic);
    ASSERT_TRUE(view);
    clickStrip(view, QStringLiteral("统计数量"));
    const Shown counts = expectedTable([](const sales::Row &) { return true; }, [](const sales::Row &) { return 1; },
                                       [](qint64 n) { return QString::number(n); });
    EXPECT_EQ(shownTable(view), counts);

    // 显示明细 on 华东 x 螺丝: the rows behind it.
    const spread::SheetModel *grid = view->fpSpd_grid->sheet();
    int eastRow = 0, boltCol = 0;
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(1, row) == QStringLiteral("华东"))
            eastRow = row;
    for (int col = 1; col <= grid->maxCols(); ++col)
        if (grid->text(col, 0) == QStringLiteral("螺丝"))
            boltCol = col;
    ASSERT_GT(eastRow, 0);
    ASSERT_GT(boltCol, 0);
    int detailRows = -1;
    QString detailTitle;
    answerModalWhenShown<QDialog>([&](QDialog *detail) {
        detailTitle = detail->windowTitle();
        if (auto *rows = detail->findChild<spread::SheetView *>())
            detailRows = rows->sheet()->lastDataRow();
        shot(detail, QStringLiteral("StatisticRoad-detail"));
        pressKey(detail, Qt::Key_Escape);
    });
    const QModelIndex cell = view->fpSpd_grid->model()->index(eastRow - 1, boltCol - 1);
    ASSERT_TRUE(clickItem(view->fpSpd_grid, cell, Qt::RightButton));
    chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("显示明细"));
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::number(detailRows), counts[QStringLiteral("华东")][QStringLiteral("螺丝")]) << detailTitle.toStdString();
    closeTab(main, view);

    // 修改统计: the sum of 数量 instead of 金额, over the rows of more than 25 pieces.
    answerModalWhenShown<Frm_SumSetup>([](Frm_SumSetup *wizard) {
        chooseComboText(wizard->Txt_SelName, kStatistic);
        clickWidget(wizard->QvBut_next);
        EXPECT_EQ(wizard->ImgCom_In->currentText(), QStringLiteral("金额"));
        EXPECT_EQ(wizard->ImgCom_Row->currentText(), QStringLiteral("地区"));
        chooseComboText(wizard->ImgCom_In, QStringLiteral("数量"));
        clickWidget(wizard->QvBut_next);
        // 条件设置: only the rows of more than 25 pieces.
        answerModalWhenShown<Frm_SelWhere>([](Frm_SelWhere *builder) {
            QComboBox *fields = builder->cbo_Field[0];
            int quantity = -1;
            for (int i = 0; i < fields->count(); ++i)
                if (fields->itemText(i).endsWith(QStringLiteral("数量")))
                    quantity = i;
            ASSERT_GE(quantity, 0);
            chooseComboIndex(fields, quantity);
            chooseComboText(builder->cbo_Con[0], conditiontext::kOpGreater);
            typeInto(builder->cbo_SearchValue[0], QStringLiteral("25"));
            clickWidget(builder->QvButFind);
            if (builder->isVisible()) {
                ADD_FAILURE() << "the condition builder stayed open";
                builder->reject();
            }
        });
        clickWidget(wizard->QvBut_Where);
        EXPECT_TRUE(wizard->Txt_oldSQL->toPlainText().contains(QStringLiteral("数量"))) << wizard->Txt_oldSQL->toPlainText().toStdString();
        clickWidget(wizard->QvBut_next);
        EXPECT_EQ(wizard->ImgCom_Input[0]->currentText(), QStringLiteral("地区"));
        clickWidget(wizard->QvBut_Find);
        if (wizard->isVisible()) {
            ADD_FAILURE() << "the wizard stayed open";
            clickWidget(wizard->QvBut_cancel);
        }
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("统计工具"), QStringLiteral("修改统计")});
    QCoreApplication::processEvents();
    view = openStatistic(main, kStatistic);
    ASSERT_TRUE(view);
    clickStrip(view, QStringLiteral("统计总和"));
    EXPECT_EQ(shownTable(view), expectedTable([](const sales::Row &r) { return r.quantity > 25; },
                                              [](const sales::Row &r) { return qint64(r.quantity) * 100; }));
    closeTab(main, view);

    // 删除统计: gone from the database, the list and the desktop.
    answerModalWhenShown<QDialog>([](QDialog *dialog) {
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("Cob_SumLists"));
        ASSERT_TRUE(list);
        chooseComboText(list, kStatistic);
        for (QvButton *button : dialog->findChildren<QvButton *>())
            if (button->Caption() == QStringLiteral("确 定"))
                clickWidget(button);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("统计工具"), QStringLiteral("删除统计")});
    QCoreApplication::processEvents();
    EXPECT_EQ(storedStatistics(), QStringList());
    showDesk(main);
    EXPECT_FALSE(icons(main).contains(kStatistic)) << icons(main).join(",").toStdString();
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    EXPECT_FALSE(icons(main).contains(kStatistic)) << icons(main).join(",").toStdString();
}

KORVANE_INSTANTIATE_ON_ENGINES(StatisticRoadTest);

} // namespace
