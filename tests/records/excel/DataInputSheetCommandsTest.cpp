// The popup of the Excel import window's sheets and the tidy-up of a loaded sheet: empty decimal
// places cut from number texts, dates rewritten as "YYYY-MM-DD" with the old text as the note, the
// clipboard and row commands on the sheet shown. Cells are clicked and commands chosen from the
// popup a right click opens, as the user does.

#include "DataInputFixture.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>

namespace {

class DataInputSheetCommandsTest : public DataInputTest
{
protected:
    xtp::CommandBars *bars() const { return window->findChild<xtp::CommandBars *>(QStringLiteral("CommandBars")); }

    QMenu *popup() const
    {
        xtp::CommandControl *first = bars() ? bars()->FindControl(76) : nullptr;
        return first ? qobject_cast<QMenu *>(first->ParentBar()->widget()) : nullptr;
    }

    // The sheet shown: the workbook's or the example.
    spread::SheetView *shownSheet() const
    {
        return window->fpSp_Excel->isVisible() ? window->fpSp_Excel : window->fpSp_exmple;
    }

    // Clicks the cell of the sheet, which makes it the sheet's active cell.
    static void clickCell(spread::SheetView *sheet, int col, int row) { clickItem(sheet, cell(sheet, col, row)); }

    // Right-clicks the sheet shown and chooses the command of that id from the popup that opens.
    void choose(int id) const
    {
        ASSERT_NE(bars(), nullptr);
        xtp::CommandControl *control = bars()->FindControl(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(rightClickWidget(shownSheet()->viewport()));
        ASSERT_TRUE(popup()->isVisible());
        chooseMenuItem(popup(), control->Caption());
        EXPECT_FALSE(popup()->isVisible());
    }

    // An opened window whose workbook sheet holds one column of these texts, from row 1.
    void fillColumn(const QStringList &texts)
    {
        openWindow();
        excelSheet().reset(2, int(texts.size()));
        for (int row = 1; row <= texts.size(); ++row) {
            excelSheet().setText(1, row, texts.at(row - 1));
            excelSheet().setText(2, row, texts.at(row - 1));
        }
        window->fpSp_Excel->setActiveCell(1, 1);
    }
};

TEST_P(DataInputSheetCommandsTest, ThePopupHoldsTheSevenCommandsAndOpensOnARightClick)
{
    openWindow();
    const auto popupItems = [this] {
        QStringList items;
        xtp::CommandControl *first = bars()->FindControl(76);
        for (const xtp::CommandControl *control : first->ParentBar()->Controls())
            items << QStringLiteral("%1:%2:%3:%4")
                         .arg(control->Caption())
                         .arg(control->Id())
                         .arg(control->IconId())
                         .arg(control->icon().isNull() ? "-" : "icon");
        return items;
    };
    const QStringList expected{"复制:76:307:icon",    "剪切:78:308:icon",       "粘贴:77:309:icon",   "增加行:80:310:icon",
                               "删除行:79:311:icon", "清除多余的零:87:312:icon", "日期修正:88:313:icon"};
    ASSERT_NE(bars(), nullptr);
    EXPECT_EQ(popupItems(), expected);
    EXPECT_EQ(bars()->FindControl(76)->ParentBar()->Title(), "Popu");

    // every opening builds it anew, once
    closeWindow();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    window->show();
    EXPECT_EQ(popupItems(), expected);
    EXPECT_EQ(bars()->Count(), 1);

    // A left click opens nothing; a right click on either sheet opens the popup, Escape closes it.
    QMenu *menu = popup();
    ASSERT_NE(menu, nullptr);
    clickWidget(window->fpSp_Excel->viewport());
    EXPECT_FALSE(menu->isVisible());
    rightClickWidget(window->fpSp_Excel->viewport());
    EXPECT_TRUE(menu->isVisible());
    pressKey(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    clickWidget(window->QvBut_Exmple);
    rightClickWidget(window->fpSp_exmple->viewport());
    EXPECT_TRUE(menu->isVisible());
    pressKey(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
}

TEST_P(DataInputSheetCommandsTest, ClearingZerosCutsEmptyDecimalsAndRewritesDates)
{
    enum Kind { Text, DateCell, NumberCell };
    struct Case
    {
        Kind kind;
        QVariant value;
        QString text;
        spread::CellType type;
        QString note;
    };
    const QString was = QStringLiteral("原来的值: ");
    const Case cases[] = {
        {Text, "12.00000", "12", spread::CellType::Edit, {}},
        {Text, "12.00", "12", spread::CellType::Edit, {}},
        {Text, "12.", "12", spread::CellType::Edit, {}},
        {Text, "-3.00", "-3", spread::CellType::Edit, {}},
        {Text, "12.50", "12.50", spread::CellType::Edit, {}},
        {Text, "12.000", "12.000", spread::CellType::Edit, {}},
        {Text, "ab.00", "ab.00", spread::CellType::Edit, {}},
        // a cut that leaves no number would lose the value 0
        {Text, ".00", ".00", spread::CellType::Edit, {}},
        {Text, "2008-1-5", "2008-1-5", spread::CellType::Edit, {}},
        {DateCell, "2008-1-5", "2008-01-05", spread::CellType::Edit, was + "2008-1-5"},
        {DateCell, QDate(2008, 1, 5), "2008-01-05", spread::CellType::Edit, {}},
        // the time a date cell held is kept in the note
        {DateCell, QDateTime(QDate(2008, 1, 5), QTime(14, 30)), "2008-01-05", spread::CellType::Edit,
         was + "2008-01-05 14:30:00"},
        {DateCell, "no date", "no date", spread::CellType::Date, {}},
        {NumberCell, 12.0, "12", spread::CellType::Edit, {}},
    };
    openWindow();
    spread::SheetModel &sheet = excelSheet();
    sheet.reset(2, int(std::size(cases)));
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        const Case &c = cases[row - 1];
        // A date cell holding a text: the text is written while the cell is still an edit cell.
        sheet.setValue(1, row, c.value);
        if (c.kind == DateCell)
            sheet.setCellType(1, row, spread::CellType::Date);
        if (c.kind == NumberCell) {
            sheet.setCellType(1, row, spread::CellType::Number);
            sheet.setValue(1, row, c.value);
        }
    }
    ASSERT_EQ(sheet.text(1, 14), "12.00");
    // The command works on the workbook sheet whichever sheet the popup comes from.
    clickCell(window->fpSp_Excel, 2, 1);
    clickWidget(window->QvBut_Exmple);
    choose(87);
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        const Case &c = cases[row - 1];
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(sheet.text(1, row), c.text);
        EXPECT_EQ(sheet.cellType(1, row), c.type);
        EXPECT_EQ(sheet.note(1, row), c.note);
    }
    EXPECT_TRUE(window->PgBar->isHidden());
    EXPECT_EQ(window->PgBar->Value(), 100);

    // without an active cell on the workbook sheet (as before any click on it) the command does nothing
    sheet.setText(1, 1, QStringLiteral("7.00"));
    window->fpSp_Excel->setCurrentIndex(QModelIndex());
    choose(87);
    EXPECT_EQ(sheet.text(1, 1), "7.00");
}

TEST_P(DataInputSheetCommandsTest, OpeningAWorkbookTidiesItAndATidyUpUndoesTheHeaderLists)
{
    loadRows({{"名称", "数量", "日期"}, {"苹果", "12.00", QDate(2008, 1, 5)}, {"梨", 3.0, "2008-1-5"}});
    EXPECT_EQ(excelSheet().text(2, 2), "12");
    EXPECT_EQ(excelSheet().text(2, 3), "3");
    EXPECT_EQ(excelSheet().cellType(3, 2), spread::CellType::Edit);
    EXPECT_EQ(excelSheet().text(3, 2), "2008-01-05");
    EXPECT_EQ(excelSheet().note(3, 2), "");
    // a text cell is no date cell: its date text is the check's to correct
    EXPECT_EQ(excelSheet().text(3, 3), "2008-1-5");

    clickCheck();
    ASSERT_EQ(excelSheet().cellType(1, 1), spread::CellType::ComboBox);
    clickCell(window->fpSp_Excel, 1, 1);
    choose(87);
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(excelSheet().cellType(col, 1), spread::CellType::Edit) << col;
    EXPECT_EQ(excelSheet().text(2, 1), "数量");
}

TEST_P(DataInputSheetCommandsTest, FittingDatesRewritesTheActiveColumnOnly)
{
    struct Case
    {
        QString text;
        QString fitted;
        QString note;
    };
    const QString was = QStringLiteral("原来的值: ");
    const Case cases[] = {
        {"2008-1-5", "2008-01-05", was + "2008-1-5"}, // row 1, the header row, too
        {"2008/1/5", "2008-01-05", was + "2008/1/5"},
        {"2008-01-05", "2008-01-05", was + "2008-01-05"},
        {"2008年1月5日", "2008-01-05", was + "2008年1月5日"},
        {"12.5", "12.5", ""},
        {"2008-13-01", "2008-13-01", ""},
        {"2008-02-30", "2008-02-30", ""},
        {"2008-02-29", "2008-02-29", was + "2008-02-29"},
        {"0099-01-05", "0099-01-05", ""}, // years below 100 are no dates
        {"0999-01-05", "0999-01-05", was + "0999-01-05"},
        {" 2008-01-05", "2008-01-05", was + " 2008-01-05"},
        {"2008-01-05 10:00", "2008-01-05", was + "2008-01-05 10:00"},
        {"", "", ""},
    };
    QStringList texts;
    for (const Case &c : cases)
        texts << c.text;
    fillColumn(texts);
    // a date cell stays one
    excelSheet().setCellType(1, 3, spread::CellType::Date);
    excelSheet().setValue(1, 3, QDate(2008, 1, 5));

    clickCell(window->fpSp_Excel, 1, 2);
    clickWidget(window->QvBut_Exmple);
    choose(88);
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        const Case &c = cases[row - 1];
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(excelSheet().text(1, row), c.fitted);
        EXPECT_EQ(excelSheet().note(1, row), c.note);
        EXPECT_EQ(excelSheet().text(2, row), c.text);
        EXPECT_EQ(excelSheet().note(2, row), "");
    }
    EXPECT_EQ(excelSheet().cellType(1, 3), spread::CellType::Date);
    EXPECT_EQ(excelSheet().cellType(1, 2), spread::CellType::Edit);
    EXPECT_TRUE(window->PgBar->isHidden());

    window->fpSp_Excel->setCurrentIndex(QModelIndex());
    excelSheet().setText(1, 2, QStringLiteral("2009/2/3"));
    choose(88);
    EXPECT_EQ(excelSheet().text(1, 2), "2009/2/3");
}

TEST_P(DataInputSheetCommandsTest, RowAndClipboardCommandsActOnTheSheetShown)
{
    fillColumn({"a", "b", "c"});
    spread::SheetModel &example = *window->fpSp_exmple->sheet();
    example.reset(1, 3);
    example.setText(1, 1, QStringLiteral("x"));
    example.setText(1, 2, QStringLiteral("y"));
    example.setText(1, 3, QStringLiteral("z"));
    clickCell(window->fpSp_Excel, 1, 3);

    const auto column = [](const spread::SheetModel &sheet) {
        QStringList texts;
        for (int row = 1; row <= sheet.maxRows(); ++row)
            texts << sheet.text(1, row);
        return texts;
    };

    clickWidget(window->QvBut_Exmple);
    clickCell(window->fpSp_exmple, 1, 2);
    choose(79); // 删除行
    EXPECT_EQ(column(example), (QStringList{"x", "z", ""}));
    EXPECT_EQ(column(excelSheet()), (QStringList{"a", "b", "c"}));

    // an insert keeps the last row of a sheet that is full to its end
    clickWidget(window->QvBut_Excel);
    choose(80); // 增加行
    EXPECT_EQ(column(excelSheet()), (QStringList{"a", "b", "", "c"}));

    clickCell(window->fpSp_Excel, 1, 1);
    choose(76); // 复制
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a");
    clickCell(window->fpSp_Excel, 1, 2);
    choose(78); // 剪切
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "b");
    EXPECT_EQ(excelSheet().text(1, 2), "");
    clickCell(window->fpSp_Excel, 1, 3);
    choose(77); // 粘贴
    EXPECT_EQ(column(excelSheet()), (QStringList{"a", "", "b", "c"}));

    // with neither sheet shown nothing happens (no sheet to right-click: the command comes from code)
    window->fpSp_Excel->hide();
    bars()->FindControl(79)->trigger();
    EXPECT_EQ(column(excelSheet()), (QStringList{"a", "", "b", "c"}));
    // an id of no command does nothing
    window->RunSheetCommand(81, window->fpSp_Excel);
    EXPECT_EQ(column(excelSheet()), (QStringList{"a", "", "b", "c"}));
}

KORVANE_INSTANTIATE_ON_SQLITE(DataInputSheetCommandsTest);

} // namespace
