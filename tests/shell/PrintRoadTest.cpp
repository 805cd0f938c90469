// A person's road to paper through the whole program on a machine with no printer, on both engines:
// the sales ledger's record window printed from its 打印 (the preview's 打印 asks for the PDF file) and
// with the PDF file chosen in the preview's 设置 ▸ 打印机 (打印 then asks nothing); a cross table of the
// ledger made in the statistic wizard printed both ways from its window, and the rows behind one of
// its cells printed from the detail view. Each PDF file is read back:
// it has pages and holds the values the test computes from the ledger's rows, and nothing says the
// print failed.

#include "PrintRoadSteps.h"

#include <QPrinterInfo>
#include <QTemporaryDir>

namespace printroad {

using statroad::money;

constexpr int kRows = 90; // the record window prints on more than one page
const QString kLedger = QStringLiteral("销售");
const QString kStatistic = QStringLiteral("地区销售额");

class PrintRoadTest : public PrintRoadSteps
{
protected:
    // An amount as the record window's grid shows it: a double column with its two decimal places,
    // as the statistics show it.
    static QString shownAmount(qint64 cents) { return money(cents); }

    // The words a print of the ledger's rows must hold: every row's product and amount.
    static QStringList ledgerWords()
    {
        QStringList wanted;
        for (int i = 0; i < kRows; ++i)
            wanted << sales::row(i).product << shownAmount(sales::row(i).cents);
        return wanted;
    }

    // The words a print of the cross table must hold: the regions and products, every sum of a
    // region and a product, their totals and the grand total.
    static QStringList statisticWords()
    {
        // "" for either: all of them.
        const QStringList regions = QStringList(sales::kRegions) << QString();
        const QStringList products = QStringList(sales::kProducts) << QString();
        QStringList wanted = QStringList(sales::kRegions) << sales::kProducts;
        for (const QString &region : regions) {
            for (const QString &product : products)
                wanted << money(sales::centsOf(kRows, region, product));
        }
        return wanted;
    }

    static QStringList missing(const QString &text, const QStringList &wanted)
    {
        const QStringList printed = words(text);
        QStringList absent;
        for (const QString &word : wanted) {
            if (!printed.contains(word))
                absent << word;
        }
        return absent;
    }
};

TEST_P(PrintRoadTest, WithNoPrinterTheRecordWindowAndAStatisticPrintToThePdfFilesChosen)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed on this machine";
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MDIMain *main = startWithSales(kLedger, kRows);
    ASSERT_TRUE(main);
    MessageBoxService::clear();

    // The record window's 打印: the preview's 打印 asks for the file, which then holds every row.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    const QString asked = folder.filePath(QStringLiteral("销售"));
    Seen seen = printFromPreview([window] { RecordWindowClicks::runCommand(window, 59); }, asked);
    ASSERT_GT(seen.pages, 1);
    EXPECT_EQ(seen.fileDialogs, 1);
    EXPECT_TRUE(seen.closed);
    int pages = 0;
    EXPECT_EQ(missing(pdfText(asked + QStringLiteral(".pdf"), &pages), ledgerWords()), QStringList());
    EXPECT_EQ(pages, seen.pages);
    EXPECT_EQ(prompts(), QStringList());

    // 打印 again, 设置 ▸ 打印机 with the file typed in: the preview's 打印 asks nothing.
    const QString chosen = folder.filePath(QStringLiteral("销售-打印机.pdf"));
    seen = printFromPreview([window] { RecordWindowClicks::runCommand(window, 59); },
                            folder.filePath(QStringLiteral("not-asked.pdf")), chosen);
    EXPECT_EQ(seen.fileDialogs, 0);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(missing(pdfText(chosen, &pages), ledgerWords()), QStringList());
    EXPECT_EQ(pages, seen.pages);

    // Only the last page (设置 ▸ 从 .. 到): the file holds one page, with the last row and without the first.
    const QString lastPage = folder.filePath(QStringLiteral("销售-末页.pdf"));
    const int last = seen.pages;
    seen = printFromPreview([window] { RecordWindowClicks::runCommand(window, 59); },
                            folder.filePath(QStringLiteral("not-asked.pdf")), lastPage, last);
    EXPECT_EQ(seen.fileDialogs, 0);
    const QStringList onLastPage = words(pdfText(lastPage, &pages));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(onLastPage.contains(shownAmount(sales::row(kRows - 1).cents))) << onLastPage.join(' ').toStdString();
    EXPECT_FALSE(onLastPage.contains(shownAmount(sales::row(0).cents))) << onLastPage.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("not-asked.pdf"))));
    EXPECT_EQ(prompts(), QStringList());
    closeTab(main, window);

    // The statistic's 打印: its cross table goes to the file asked for, then to the one chosen.
    makeStatistic(main, {kStatistic, kLedger, QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("金额"), {}});
    Frm_SumView *view = openStatistic(main, kStatistic);
    ASSERT_TRUE(view);
    clickStrip(view, QStringLiteral("统计总和"));
    const QString statAsked = folder.filePath(QStringLiteral("地区销售额.pdf"));
    seen = printFromPreview([view] { clickStrip(view, QStringLiteral("打印")); }, statAsked);
    EXPECT_GT(seen.pages, 0);
    EXPECT_EQ(seen.fileDialogs, 1);
    EXPECT_EQ(missing(pdfText(statAsked, &pages), statisticWords()), QStringList());
    EXPECT_EQ(pages, seen.pages);
    const QString statChosen = folder.filePath(QStringLiteral("地区销售额-打印机.pdf"));
    seen = printFromPreview([view] { clickStrip(view, QStringLiteral("打印")); },
                            folder.filePath(QStringLiteral("not-asked.pdf")), statChosen);
    EXPECT_EQ(seen.fileDialogs, 0);
    EXPECT_EQ(missing(pdfText(statChosen, &pages), statisticWords()), QStringList());
    EXPECT_EQ(pages, seen.pages);
    EXPECT_EQ(prompts(), QStringList());

    // 显示明细 on 华东 x 螺丝, and its 打印: the rows behind the cell go to the file asked for.
    const QString detailFile = folder.filePath(QStringLiteral("华东螺丝.pdf"));
    onDetailOf(view, QStringLiteral("华东"), QStringLiteral("螺丝"), [&](QvButton *print) {
        seen = printFromPreview([print] { clickWidget(print); }, detailFile);
    });
    EXPECT_EQ(seen.fileDialogs, 1);
    const QStringList detail = words(pdfText(detailFile, &pages));
    EXPECT_EQ(pages, seen.pages);
    int behind = 0;
    for (int i = 0; i < kRows; ++i) {
        const sales::Row r = sales::row(i);
        const bool inCell = r.region == QStringLiteral("华东") && r.product == QStringLiteral("螺丝");
        behind += inCell ? 1 : 0;
        if (r.cents % 100 == 0)
            continue; // a whole amount may read as a row number
        const bool printed = detail.contains(money(r.cents)) || detail.contains(shownAmount(r.cents));
        EXPECT_EQ(printed, inCell) << "row " << i << ": " << money(r.cents).toStdString();
    }
    EXPECT_GT(behind, 0);
    EXPECT_EQ(prompts(), QStringList());
    closeTab(main, view);
}

KORVANE_INSTANTIATE_ON_ENGINES(PrintRoadTest);

} // namespace printroad
