// The analyst's road with the Excel import, in the running program: 系统 ▸ Excel数据导入, the sales
// ledger chosen in the window's list, a workbook of 10,000 rows chosen in the program's file chooser
// by typing its name there, 检查错误 and 开始导入; every row lands exactly. A second workbook with a
// word in 数量 is refused with its row named and leaves the ledger as it was; 格式示例 shows the
// sample sheet. Every step is a person's input on the visible control; the ledger is read on a
// connection of the test's own and compared with what the test wrote into the workbooks.

#include "ExcelImportRoadSteps.h"

namespace {

TEST_P(ExcelImportRoadTest, TenThousandRowsLandExactlyAndABadWorkbookLeavesNothing)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    const QString table = makeLedger(main, QStringLiteral("销售"), sales::kColumns);
    ASSERT_FALSE(table.isEmpty());
    const QString good = homeFile(QStringLiteral("销售台帐.xlsx"));
    const QString bad = homeFile(QStringLiteral("销售台帐-错误.xlsx"));
    ASSERT_TRUE(writeSalesWorkbook(good, kRows, -1));
    ASSERT_TRUE(writeSalesWorkbook(bad, kRows, kBadRow));
    // The sheet row of the bad data row: row 1 holds the captions.
    const int badSheetRow = kBadRow + 1;

    bool walked = false;
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // no help page
    answerModalWhenShown<Frm_DataInput>([&](Frm_DataInput *window) {
        const auto close = qScopeGuard([window] { pressKey(window, Qt::Key_Escape); });
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否需要查看Excel数据导入说明？")});
        MessageBoxService::clear();

        // The ledger list opens under its box; a click elsewhere closes it and chooses nothing,
        // and the box shows nothing.
        QComboBox *ledgers = window->ImgCom_Table;
        EXPECT_EQ(ledgers->currentIndex(), -1);
        ASSERT_TRUE(openComboList(ledgers));
        QWidget *list = ledgers->view()->window();
        const QRect box(ledgers->mapToGlobal(QPoint(0, 0)), ledgers->size());
        const QRect dropped(list->mapToGlobal(QPoint(0, 0)), list->size());
        // (the list's frame may share the box's bottom line)
        EXPECT_GE(dropped.top(), box.bottom()) << "the open list lies over the closed box";
        clickOutsidePopup(window->Label2);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ledgers->currentIndex(), -1);
        EXPECT_EQ(ledgers->currentText(), QString());

        ASSERT_TRUE(chooseComboText(ledgers, QStringLiteral("销售")));
        EXPECT_EQ(ledgers->currentText(), QStringLiteral("销售"));

        // 格式示例: the ledger's captions over a hundred sample rows.
        clickWidget(window->QvBut_Exmple);
        EXPECT_TRUE(window->fpSp_exmple->isVisible());
        EXPECT_FALSE(window->fpSp_Excel->isVisible());
        const spread::SheetModel &sample = *window->fpSp_exmple->sheet();
        QStringList captions;
        QStringList firstSample;
        for (int col = 1; col <= sample.maxCols(); ++col) {
            captions << sample.text(col, 1);
            firstSample << sample.text(col, 2);
        }
        EXPECT_EQ(captions, (QStringList{"地区", "产品", "数量", "金额", "日期"}));
        EXPECT_EQ(firstSample, (QStringList{"地区1", "产品1", "99", "99.00",
                                            QDate::currentDate().addDays(-1).toString(Qt::ISODate)}));
        EXPECT_EQ(sample.maxRows(), 101);
        shot(window, QStringLiteral("ExcelImportRoad-sample"));

        // The file chooser left with Escape opens nothing.
        answerModalWhenShown<QFileDialog>([](QFileDialog *chooser) { pressKey(chooser, Qt::Key_Escape); });
        clickWidget(window->QvBut_openExcel);
        EXPECT_EQ(window->fpSp_Excel->sheet()->lastDataRow(), 0);
        EXPECT_TRUE(prompts().isEmpty());

        // The good workbook: opened, checked, imported; only its caption row is left in the sheet.
        openWorkbook(window, good);
        EXPECT_TRUE(window->fpSp_Excel->isVisible());
        EXPECT_FALSE(window->fpSp_exmple->isVisible());
        ASSERT_EQ(window->fpSp_Excel->sheet()->lastDataRow(), kRows + 1);
        clickWidget(window->But_check);
        EXPECT_EQ(newestMessage(window), QStringLiteral("检测成功，未发现错误。"));
        clickWidget(window->But_input);
        EXPECT_EQ(newestMessage(window), QStringLiteral("导入数据[10000]条，出错数据[0]条。"));
        EXPECT_TRUE(prompts().isEmpty()) << prompts().join(" / ").toStdString();
        EXPECT_EQ(window->fpSp_Excel->sheet()->maxRows(), 1);
        shot(window, QStringLiteral("ExcelImportRoad-imported"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), kRows);

        // The bad workbook: the check marks the cell and names its row, the import refuses it
        // naming the row and why, and asks whether to see the log (否).
        openWorkbook(window, bad);
        ASSERT_EQ(window->fpSp_Excel->sheet()->lastDataRow(), kRows + 1);
        EXPECT_EQ(window->fpSp_Excel->sheet()->text(3, badSheetRow), kWord);
        clickWidget(window->But_check);
        const QString named = QStringLiteral("行号 [%1] 列 [C] 栏目 [数量]").arg(badSheetRow);
        EXPECT_EQ(newestMessage(window), QStringLiteral("数据类型存在错误，请检查红色标记记录 \n") + named);
        EXPECT_EQ(QvBalloon::current() ? QvBalloon::current()->state().tipText : QString(),
                  QStringLiteral(" 数据类型存在错误，请检查红色标记记录 "));
        EXPECT_EQ(backColor(window, 3, badSheetRow), Frm_DataInput::BadCellColor);
        EXPECT_EQ(backColor(window, 3, badSheetRow - 1), Frm_DataInput::GoodCellColor);
        MessageBoxService::queueAnswer(MessageBoxService::IdNo); // no log
        clickWidget(window->But_input);
        EXPECT_EQ(newestMessage(window), QStringLiteral("导入数据[0]条，出错数据[1]条。\n") + named +
                                             QStringLiteral(" [五十]不是数字"));
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("导入数据时有1条记录产生错误。\r\r\n是否查看日志？")});
        EXPECT_EQ(window->fpSp_Excel->sheet()->maxRows(), kRows + 1);
        EXPECT_EQ(backColor(window, 1, badSheetRow), Frm_DataInput::FailedRowColor);
        shot(window, QStringLiteral("ExcelImportRoad-refused"));
        walked = true;
    });
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("Excel数据导入")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(walked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Every row of the good workbook and nothing of the bad one: the count, the sums and each row
    // with its two-decimal amount and its day.
    EXPECT_EQ(storedSales(table), expectedSales(kRows));
    qint64 quantities = 0;
    for (int i = 0; i < kRows; ++i)
        quantities += sales::row(i).quantity;
    const QStringList totals = salesTotals(table);
    EXPECT_EQ(totals, (QStringList{QString::number(kRows), QString::number(quantities),
                                   QString::number(sales::centsOf(kRows, QString(), QString())),
                                   QString::number(sales::centsOf(kRows, QStringLiteral("华南"), QStringLiteral("螺母")))}));
    EXPECT_TRUE(logRows().contains(QStringLiteral("增加数据|从Excel导入数据【10000】行，到【销售】台帐")))
        << logRows().join(" / ").toStdString();
    EXPECT_TRUE(logRows().contains(QStringLiteral("增加数据|从Excel导入数据【0】行，到【销售】台帐")));
}

KORVANE_INSTANTIATE_ON_ENGINES(ExcelImportRoadTest);

} // namespace
