// The analyst's road with the record window's tools, in the running program on the sales ledger
// made by the wizard and filled with computable rows: the double click opens the record editor on
// its row; 查找/过滤 filters by its button and by Enter and closes with 关闭; 查找/替换 finds and selects
// a cell and replaces it in the ledger; a right click on a header sorts; 选择栏目 hides a column and
// shows it again, each kept after a restart; 颜色显示 colours the rows of a value; the print preview
// pages through the grid; the export writes an Excel file of every row. Then the grouping a saved
// query offers: its cards, a card's records and back. Every step is a person's input on the visible
// control; what the grid shows is checked against the database and the values the test computes.

#include "RecordToolsRoadSteps.h"

namespace {

constexpr int kRows = 300;

TEST_P(RecordToolsRoadTest, TheRecordWindowsToolsWorkOnTheSalesLedger)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(QStringLiteral("销售"), kRows, &table);
    ASSERT_TRUE(main);
    Frm_Grid *window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    const QStringList allColumns = {QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("数量"),
                                    QStringLiteral("金额"), QStringLiteral("日期")};
    EXPECT_EQ(headers(window), allColumns);
    EXPECT_EQ(window->TotalCount(), kRows);
    EXPECT_EQ(shownRows(window), expectedRows(kRows, {}));
    const QMap<QString, QString> field = fieldNames(table);

    // The double click on a row: the record editor on that row's record.
    expectEditorOnDoubleClick(window, 7, field);
    EXPECT_TRUE(expectedRows(kRows, {}).contains(normalised(rowValues(window, 7)).join(QLatin1Char('|'))));

    // 查找/过滤: the word by the dialog's button, another by Enter, then 关闭.
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 55));
    QPointer<Frm_FindRecord> finder = openDialog<Frm_FindRecord>(main);
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->windowTitle(), QStringLiteral("查找/过滤"));
    typeInto(finder->CombSelTxt, QStringLiteral("华东"));
    clickWidget(finder->QvButFind);
    const auto east = [](const sales::Row &r) { return r.region == QStringLiteral("华东"); };
    EXPECT_EQ(window->TotalCount(), expectedRows(kRows, east).size());
    EXPECT_EQ(shownRows(window), expectedRows(kRows, east));
    typeInto(finder->CombSelTxt, QStringLiteral("螺丝"));
    pressKey(finder->CombSelTxt, Qt::Key_Return);
    const auto screws = [](const sales::Row &r) { return r.product == QStringLiteral("螺丝"); };
    EXPECT_EQ(window->TotalCount(), expectedRows(kRows, screws).size());
    EXPECT_EQ(shownRows(window), expectedRows(kRows, screws));
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("销售[%1]").arg(expectedRows(kRows, screws).size()));
    shot(main, QStringLiteral("RecordToolsRoad-filtered"));
    clickWidget(finder->QvButClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finder.isNull() || !finder->isVisible());
    RecordWindowClicks::clickBarButton(window, QStringLiteral("刷新(&R)"));
    EXPECT_EQ(window->TotalCount(), kRows);

    // 查找/替换: 查找 selects the first 螺母 of the product column; 替换 writes 六角螺母 into the ledger.
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 56));
    QPointer<Frm_ReplaceWord> replacer = openDialog<Frm_ReplaceWord>(main);
    ASSERT_TRUE(replacer);
    const int nutsBefore = storedCount(table, field.value(QStringLiteral("产品")), QStringLiteral("螺母"));
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("地区")), 1);
    typeInto(replacer->CombText, QStringLiteral("螺母"));
    clickWidget(replacer->QvButFind);
    const int productColumn = columnOf(window, QStringLiteral("产品"));
    EXPECT_EQ(window->fpSpd_Grid->activeCol(), productColumn);
    const int found = window->fpSpd_Grid->activeRow();
    EXPECT_EQ(cellText(window, found, QStringLiteral("产品")), QStringLiteral("螺母"));
    EXPECT_TRUE(window->fpSpd_Grid->selectionModel()->isSelected(
        window->fpSpd_Grid->model()->index(found - 1, productColumn - 1)));
    const QStringList foundRow = rowValues(window, found);
    tickCheckBox(replacer->QvChkReplace);
    typeInto(replacer->CombValue, QStringLiteral("六角螺母"));
    tickCheckBox(replacer->QvChk_COL);
    chooseComboText(replacer->CombColS, QStringLiteral("产品"));
    MessageBoxService::clear();
    clickWidget(replacer->QvButReplace);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(cellText(window, found, QStringLiteral("产品")), QStringLiteral("六角螺母"));
    EXPECT_EQ(storedCount(table, field.value(QStringLiteral("产品")), QStringLiteral("螺母")), nutsBefore - 1);
    QStringList replacedRow = foundRow;
    replacedRow[1] = QStringLiteral("六角螺母");
    EXPECT_EQ(storedRows(table, field, QStringLiteral("%1 = '六角螺母'").arg(field.value(QStringLiteral("产品")))),
              QStringList{normalised(replacedRow).join(QLatin1Char('|'))});
    shot(main, QStringLiteral("RecordToolsRoad-replaced"));
    clickWidget(replacer->QvButClose);
    EXPECT_FALSE(replacer && replacer->isVisible());

    // A right click on the header of 金额 sorts up, a second one down.
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("金额")), 0, Qt::RightButton);
    QList<qint64> amounts = allCents(kRows);
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(shownCents(window), amounts);
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("金额")), 0, Qt::RightButton);
    std::reverse(amounts.begin(), amounts.end());
    EXPECT_EQ(shownCents(window), amounts);

    // 选择栏目: 产品 taken out and applied; kept after a restart.
    chooseColumns(window, QStringLiteral("产品"), false);
    const QStringList withoutProduct = {QStringLiteral("地区"), QStringLiteral("数量"), QStringLiteral("金额"),
                                        QStringLiteral("日期")};
    EXPECT_EQ(headers(window), withoutProduct);
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    EXPECT_EQ(headers(window), withoutProduct);
    EXPECT_EQ(window->TotalCount(), kRows);

    // ...and shown again, at the end; kept after the next restart too.
    chooseColumns(window, QStringLiteral("产品"), true);
    const QStringList productLast = withoutProduct + QStringList{QStringLiteral("产品")};
    EXPECT_EQ(headers(window), productLast);
    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    EXPECT_EQ(headers(window), productLast);
    QStringList expectedNow = expectedRows(kRows, {});
    const qsizetype replaced = expectedNow.indexOf(normalised(foundRow).join(QLatin1Char('|')));
    ASSERT_GE(replaced, 0);
    expectedNow.replace(replaced, normalised(replacedRow).join(QLatin1Char('|')));
    expectedNow.sort();
    EXPECT_EQ(shownRows(window), expectedNow);
    // The record editor opens on its row with the columns chosen anew too.
    expectEditorOnDoubleClick(window, 5, field);

    // 颜色显示: 地区 chosen, 华东 red, switched on; the window opened next draws the 华东 rows red.
    chooseColour(window, QStringLiteral("地区"), QStringLiteral("华东"), QColor(255, 0, 0));
    closeTab(main, window);
    window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    int red = 0;
    for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row) {
        const bool isRed = window->fpSpd_Grid->sheet()->foreColor(columnOf(window, QStringLiteral("金额")), row)
                           == QColor(255, 0, 0);
        EXPECT_EQ(isRed, cellText(window, row, QStringLiteral("地区")) == QStringLiteral("华东")) << row;
        red += isRed ? 1 : 0;
    }
    EXPECT_EQ(red, expectedRows(kRows, east).size());
    shot(main, QStringLiteral("RecordToolsRoad-coloured"));

    // 打印: the preview shows the grid's pages; 下一页 turns to the second; 关闭.
    QString firstPage;
    QString secondPage;
    int pages = 0;
    answerModalWhenShown<Frm_GridPrint>([&](Frm_GridPrint *preview) {
        pages = preview->fpSpPreview->pageCount();
        firstPage = preview->Lab_Info->text();
        shot(preview, QStringLiteral("RecordToolsRoad-preview"));
        clickWidget(printButton(preview, QStringLiteral("下一页")));
        secondPage = preview->Lab_Info->text();
        clickWidget(printButton(preview, QStringLiteral("关闭")));
    });
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 59));
    QCoreApplication::processEvents();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(firstPage, QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_EQ(secondPage, QStringLiteral("Page 2 of %1").arg(pages));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // 导出到文件: the file named in the save dialog holds the header and every row.
    const QString file = homeFile(QStringLiteral("销售.xlsx"));
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    answerModalWhenShown<QFileDialog>([&](QFileDialog *dialog) { saveAs(dialog, file); });
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 58));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("文件已经导出到[") + file + QStringLiteral("].\r\n是否查看？")});
    // The workbook holds the records as the window read them: the key 序号 with the shown columns.
    QStringList written;
    EXPECT_EQ(workbookRows(file, &written), expectedNow);
    EXPECT_EQ(written, QStringList{QStringLiteral("序号")} + productLast);
}

// The grouping the Part offers: a saved query designed with 设置分组 on 地区 opens as cards, one per
// region with its count; a card's mark opens its records; the view button goes back to the cards.
TEST_P(RecordToolsRoadTest, ASavedQueryGroupedByRegionShowsCardsAndTheirRecords)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    const int rows = 40;
    QString table;
    MDIMain *main = startWithSales(QStringLiteral("销售"), rows, &table);
    ASSERT_TRUE(main);
    chooseDeskMenu(main, QStringLiteral("查询信息"));

    QStringList offered;
    answerModalWhenShown<Frm_SelectSetup>([&](Frm_SelectSetup *designer) {
        EXPECT_TRUE(QTest::qWaitFor([designer] { return designer->isActiveWindow(); }, 5000));
        typeInto(designer->Txt_SelName, QStringLiteral("按地区"));
        clickWidget(designer->QvBut_next);
        chooseComboText(designer->ImgComb_Tables, QStringLiteral("销售"));
        for (const road::Column &column : sales::kColumns)
            querydesign::showField(designer, column.caption);
        for (int step = 2; step < 5; ++step)
            clickWidget(designer->QvBut_next);
        answerModalWhenShown<Frm_GroupSetting>([&](Frm_GroupSetting *grouping) {
            EXPECT_EQ(grouping->windowTitle(), QStringLiteral("显示分组"));
            for (int i = 0; i < grouping->ImgCom_Input_0->count(); ++i)
                offered << grouping->ImgCom_Input_0->itemText(i);
            chooseComboText(grouping->ImgCom_Input_0, QStringLiteral("地区"));
            clickWidget(grouping->QvBut_Find);
            if (grouping->isVisible()) {
                ADD_FAILURE() << "the grouping dialog stayed open";
                clickWidget(grouping->QvBut_cancel);
            }
        });
        clickWidget(designer->But_Group);
        querydesign::finish(designer);
    });
    chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
    QCoreApplication::processEvents();
    EXPECT_EQ(offered, QStringList({QStringLiteral("[无]"), QStringLiteral("序号"), QStringLiteral("地区"),
                                    QStringLiteral("产品"), QStringLiteral("数量"), QStringLiteral("金额"),
                                    QStringLiteral("日期")}));
    EXPECT_EQ(value(QStringLiteral("SELECT SGroup FROM TSysDBSelect WHERE SName = '按地区'")).toString(),
              table + QStringLiteral(".") + fieldNames(table).value(QStringLiteral("地区")));

    Frm_Grid *window = openFromStartPage(main, QStringLiteral("按地区"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeGrouped);
    QMap<QString, int> perRegion;
    for (int i = 0; i < rows; ++i)
        ++perRegion[sales::row(i).region];
    const QList<Card> cards = shownCards(window);
    QMap<QString, int> shown;
    for (const Card &card : cards)
        shown[card.value] = card.count;
    EXPECT_EQ(shown, perRegion);
    shot(main, QStringLiteral("RecordToolsRoad-cards"));

    // The card of 华南: its mark opens its records in the grid.
    const auto south = std::find_if(cards.begin(), cards.end(), [](const Card &c) { return c.value == QStringLiteral("华南"); });
    ASSERT_NE(south, cards.end());
    RecordWindowClicks::clickGridCell(window, south->markCol, south->markRow);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    QStringList southRows;
    for (int i = 0; i < rows; ++i) {
        if (sales::row(i).region == QStringLiteral("华南"))
            southRows << rowText(sales::row(i));
    }
    southRows.sort();
    EXPECT_EQ(shownRows(window), southRows);
    // ...on the grid as the window shows records, with its headers, not in the cards' look.
    EXPECT_TRUE(window->fpSpd_Grid->sheet()->settings().colHeadersShown);
    QStringList captions;
    for (const road::Column &column : sales::kColumns)
        captions << column.caption;
    EXPECT_EQ(headers(window), captions);
    shot(main, QStringLiteral("RecordToolsRoad-card-opened"));

    // A double click on one of them: the record editor on its record.
    expectEditorOnDoubleClick(window, 2, fieldNames(table));

    // 分类界面切换 goes back to the cards; the view button, reachable beside the caption, from the
    // cards to the grid of every record.
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 141));
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeGrouped);
    EXPECT_EQ(shownCards(window).size(), perRegion.size());
    ASSERT_TRUE(clickWidget(window->QvBut_View));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
    EXPECT_EQ(shownRows(window), expectedRows(rows, {}));
}





KORVANE_INSTANTIATE_ON_ENGINES(RecordToolsRoadTest);

} // namespace
