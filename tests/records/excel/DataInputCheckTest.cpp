// The import check of the Excel import window: header matching, required and unknown columns,
// and the rule and colour of every value cell, on sheets written by the test.

#include "DataInputFixture.h"

#include "core/Twips.h"
#include "support/globals/TestMessageHandler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>

namespace {

using DataInputCheckTest = DataInputTest;

// These names are qint64 because backColor() returns a cell's colour as a VB colour number, so the
// two compare directly.
constexpr qint64 Grey = Frm_DataInput::HeaderColor;
constexpr qint64 White = Frm_DataInput::GoodCellColor;
constexpr qint64 Red = Frm_DataInput::BadCellColor;
// backColor() gives -1 for a cell without a valid colour, which tells a cell the check left alone
// from one it painted white.
constexpr qint64 Untouched = -1;

TEST_P(DataInputCheckTest, HeadersMatchByCaptionWithoutCase)
{
    // Column 3 repeats column 2 exactly, column 4 differs from it only in case, column 5 has
    // blanks around the caption, column 6 a line break inside it, and column 7 is empty.
    loadRows({{"名称", "Abc", "Abc", "abc", "  数量 ", "单\r\n价", "", "X", "Y"}, {"a"}});
    gDBBase->UserTable->Item(QStringLiteral("TGoods"))->Fields_().Item(QStringLiteral("BZ"))->setcViewName_str("ABC");
    clickCheck();
    QStringList matched;
    for (const Frm_DataInput::MatchedColumn &m : window->matchedColumns())
        matched << QStringLiteral("%1:%2:%3").arg(m.header).arg(m.column).arg(m.fieldPosition);
    // Each entry is header:column:position, the position counting the ledger's fields from 1 in
    // the order SetUp() adds them, so BZ is 6. The exact repeat in column 3 is dropped without
    // being reported as unknown, while "abc" in column 4 still matches the same field as "Abc".
    EXPECT_EQ(matched, (QStringList{"名称:1:2", "Abc:2:6", "abc:4:6", "数量:5:3", "单价:6:4"}));
    EXPECT_EQ(window->unmatchedHeaders(), (QStringList{"X", "Y"}));
    EXPECT_TRUE(window->importAllowed());
    // Every header cell turns grey, the empty, repeated and unknown ones included.
    for (int col = 1; col <= 9; ++col)
        EXPECT_EQ(backColor(col, 1), Grey) << col;
    EXPECT_EQ(excelSheet().cellType(1, 1), spread::CellType::ComboBox);
    // The list opens with an empty item and holds all eight captions, even those of the autonumber
    // and the picture.
    EXPECT_EQ(excelSheet().comboList(7, 1),
              (QStringList{"", "序号", "名称", "数量", "单价", "日期", "ABC", "照片", "已付"}));
    // the unknown columns, then the result, newest first
    const QString text = window->messageText();
    EXPECT_TRUE(text.contains("存在数据库中不存在的信息栏目，建议先在[货物]建立该信息栏目再导入 [X][Y]\r\n"));
    EXPECT_EQ(newestMessage(), " 检测成功，未发现错误。");
    EXPECT_TRUE(window->PgBar->isHidden());
    EXPECT_EQ(window->PgBar->Value(), 100);

    // the header drop-downs keep their texts: a second check matches the same columns
    clickCheck();
    QStringList again;
    for (const Frm_DataInput::MatchedColumn &m : window->matchedColumns())
        again << QStringLiteral("%1:%2:%3").arg(m.header).arg(m.column).arg(m.fieldPosition);
    EXPECT_EQ(again, matched);
}

TEST_P(DataInputCheckTest, AMissingRequiredColumnStopsTheCheck)
{
    auto ledger = gDBBase->UserTable->Item(QStringLiteral("TGoods"));
    ledger->Fields_().Item(QStringLiteral("SL"))->setcMustInput_bol(true);
    loadRows({{"名称", "单价"}, {"a", "x"}});
    clickCheck();
    // Both required captions are listed first, then only the one to add. The autonumber 序号 is also
    // marked required in SetUp(), yet it is not asked for.
    EXPECT_EQ(newestMessage(), " Excel中缺少必要的栏目，您必须添加该栏目才能通过检查。您可以在表格中第一行中添加必要的栏目。\r\n"
                               "必要的栏目: [名称][数量] 需要添加的栏目:  数量");
    EXPECT_FALSE(window->importAllowed());
    // The "x" under 单价 is no number, so a missing colour here shows that the check ended before it
    // reached the values.
    EXPECT_EQ(backColor(2, 2), Untouched);
}

TEST_P(DataInputCheckTest, ASheetWithoutMatchingColumnsIsNotImported)
{
    loadRows({{"名称"}, {"a"}});
    clickCheck();
    // The allowance must be true here, or the false at the end would not prove that the second
    // check withdraws it.
    ASSERT_TRUE(window->importAllowed());
    // the required 名称 column is there, no other known column: the earlier allowance goes
    gDBBase->UserTable->Item(QStringLiteral("TGoods"))->Fields_().Item(QStringLiteral("MC"))->setcMustInput_bol(false);
    // The header cell is now a list of the captions: its empty item clears it.
    spread::SheetView *sheet = window->fpSp_Excel;
    ASSERT_TRUE(doubleClickItem(sheet, cell(sheet, 1, 1)));
    // The drop-down is looked up among the viewport's children, so the cell must be in editing
    // first.
    auto *list = sheet->viewport()->findChild<QComboBox *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemText(0), "");
    chooseComboIndex(list, 0);
    pressKey(list, Qt::Key_Return);
    ASSERT_EQ(excelSheet().text(1, 1), "");
    clickCheck();
    EXPECT_EQ(newestMessage(), "表格中不存在匹配台帐的栏目，请从示例中第一行获得栏目名称,修正数据表格的栏目. ");
    EXPECT_FALSE(window->importAllowed());
}

TEST_P(DataInputCheckTest, NoLedgerChosenGivesABalloon)
{
    TestMessageHandler handler;
    ASSERT_TRUE(writeWorkbook(at(QStringLiteral("book.xlsx")), {{"S", {{"名称"}, {"a"}}}}));
    // openWindow() is used instead of loadRows(), because loadRows() would also choose a ledger.
    openWindow();
    clickCheck();
    EXPECT_TRUE(window->messageText().isEmpty());
    EXPECT_EQ(handler.tips.size(), 1);
    // value(0) gives a default entry for an empty list, so a missing balloon fails the test
    // without an out-of-range access.
    EXPECT_EQ(handler.tips.value(0).text, "请选择台帐,");
    EXPECT_EQ(handler.tips.value(0).kind, 2);
}

TEST_P(DataInputCheckTest, EveryValueCellIsColouredByItsFieldsRule)
{
    // The limit counts characters, not bytes: 254 of these take 762 bytes in UTF-8 and still pass.
    const QString long254(254, QChar(u'字'));
    struct Case
    {
        const char *what;
        QString header;
        QVariant value;
        qint64 colour;
    };
    const Case cases[] = {
        {"text of 254", "名称", long254, White},
        {"text of 255", "名称", long254 + "x", Red},
        {"empty required", "名称", QVariant(), Red},
        {"number", "数量", "12", White},
        {"a fraction under a whole-number column", "数量", "12.5", Red},
        {"a fraction held under a whole-number column", "数量", 12.5, Red},
        {"not a number", "数量", "12a", Red},
        {"empty, not required", "数量", QVariant(), Untouched},
        {"double", "单价", "-0.25", White},
        // shown rounded to 15 digits, which lies above the largest double
        {"the largest double", "单价", 1.7976931348623157e308, White},
        {"date", "日期", "2024-05-01", White},
        {"memo", "备注", QString(300, QChar(u'x')), White},
        {"flag", "已付", "maybe", White},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        // 名称 is required, so each sheet must carry it. When it is the column under test it stands
        // in A, with a filled 备注 beside it so that an empty name does not leave the row blank;
        // otherwise the tested column is B.
        const bool first = c.header == "名称";
        if (first)
            loadRows({{"名称", "备注"}, {c.value, "z"}});
        else
            loadRows({{"名称", c.header}, {"a", c.value}});
        TestMessageHandler handler;
        clickCheck();
        const int col = first ? 1 : 2;
        EXPECT_EQ(backColor(col, 2), c.colour);
        // a bad cell is named by its row, column and caption
        const QString place = QStringLiteral("\r\n行号 [2] 列 [%1] 栏目 [%2]").arg(first ? "A" : "B", c.header);
        EXPECT_EQ(newestMessage(),
                  c.colour == Red ? " 数据类型存在错误，请检查红色标记记录 " + place : " 检测成功，未发现错误。");
        // One tip appears for a sheet with a bad cell, none for a good one.
        EXPECT_EQ(handler.tips.size(), c.colour == Red ? 1 : 0);
    }
}

TEST_P(DataInputCheckTest, BadDatesAreCorrectedOnceAskedPerCheck)
{
    struct Case
    {
        int answer;
        QStringList texts;
        QStringList notes;
        QList<qint64> colours;
    };
    const QList<QVariantList> rows = {{"名称", "日期"}, {"a", "2008.1.5"}, {"b", "2008\\1\\6"}, {"c", "not"},
                                      {"d", "2008-1-7"}};
    const Case cases[] = {
        {MessageBoxService::IdOk,
         {"2008-1-5", "2008-1-6", "not", "2008-1-7"},
         {"原来的值: 2008.1.5", "原来的值: 2008\\1\\6", "", ""},
         {White, White, Red, White}},
        {MessageBoxService::IdCancel, {"2008.1.5", "2008\\1\\6", "not", "2008-1-7"}, {"", "", "", ""},
         {Red, Red, Red, White}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        window.reset();
        loadRows(rows);
        // Opening the window has already recorded the help question; clearing it lets the count
        // below cover the check's own questions only.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        TestMessageHandler handler;
        clickCheck();
        // The tip comes after either answer, since "not" cannot be corrected and stays red.
        EXPECT_EQ(handler.tips.size(), 1);
        // Several cells hold badly written dates, but the question comes once per check, and its
        // answer holds for all of them.
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, "发现日期格式不正确,是否系统修正?");
        EXPECT_EQ(MessageBoxService::requests().first().buttons(), 1);
        // Sheet rows 2 to 5 map to list entries 0 to 3, so row 4, "not", is read with at(2).
        for (int row = 2; row <= 5; ++row) {
            EXPECT_EQ(excelSheet().text(2, row), c.texts.at(row - 2)) << row;
            // A corrected cell keeps its earlier text in its note; a cell left as it was gets
            // none.
            EXPECT_EQ(excelSheet().note(2, row), c.notes.at(row - 2)) << row;
            EXPECT_EQ(backColor(2, row), c.colours.at(row - 2)) << row;
        }
    }
}

TEST_P(DataInputCheckTest, ASheetWithoutDataRowsChecksNothing)
{
    loadRows({{"名称", "数量"}});
    clickCheck();
    EXPECT_EQ(newestMessage(), " 检测成功，未发现错误。");
    // A header that matches is enough for the allowance, even with no rows to import.
    EXPECT_TRUE(window->importAllowed());
}

TEST_P(DataInputCheckTest, ScreenshotOfACheckedSheet)
{
    loadRows({{"名称", "数量", "日期", "颜色"}, {"苹果", 12, "2024-05-01", "红"}, {"梨", "十二", "2024-13-01", "黄"},
              {QVariant(), 3, "2024-05-03", "绿"}});
    // Queued after loadRows(), whose window takes its own queued answer for the help question.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    TestMessageHandler handler;
    window->resize(tw(9450), tw(7860));
    clickCheck();
    // Only the saving is tested; the picture is not compared with another.
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_DataInput.png")));
}

// TEST_P cases run only once instantiated; the check tests run on SQLite alone, unlike the import
// tests.
KORVANE_INSTANTIATE_ON_SQLITE(DataInputCheckTest);

} // namespace
