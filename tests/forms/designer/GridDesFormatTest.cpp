// The designer's cell formats, merges, colour palette and formula box, on a sheet of its own (no
// form is opened: none of this reads the database).

#include "forms/designer/Frm_GridDes.h"
#include "forms/designer/GridDesPalette.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using spread::SheetRange;

// Drives the designer's formatting commands on a bare sheet, partly by direct calls and partly
// through simulated mouse and keyboard events, and reads the results back from the sheet model.
// The window subclass makes the tested members callable and swaps the command runner for a
// recorder, so a palette pick shows up as an "id:colour" string and changes no cell. The fixture
// resets the sheet before a test; the test then sets the active cell and selection, because the
// commands take their target from them. Cell calls such as isBold take column before row, counted
// from 1, while Qt model indexes take row before column, counted from 0.
class GridDesFormatWindow : public Frm_GridDes
{
public:
    using Frm_GridDes::CmdFormula_Click;
    using Frm_GridDes::GetCellRect;
    using Frm_GridDes::InitFunctionList;
    using Frm_GridDes::SetCellStyle;
    using Frm_GridDes::ShowFormulaBox;

    // Stands in for the real command runner and notes what it was asked to do. With the palette's
    // Tag at 7132, a pick of white arrives as id 7132 and value 16777215 and is kept as
    // "7132:16777215".
    bool ActionFunRun(qint32 id, const QString &value) override
    {
        runs << QStringLiteral("%1:%2").arg(id).arg(value);
        return false;
    }
    // Grows with each recorded command, so a test must clear it before the step whose commands it
    // compares.
    QStringList runs;
};

class GridDesFormatTest : public ::testing::Test
{
protected:
    GridDesFormatTest()
    {
        d.resize(900, 600);
        d.InitCommandBars();
        sheet()->reset(8, 20);
        // The view stands away from the window's origin, so the position check in the formula box
        // test would fail if the view's own offset were left out.
        d.fpSprCell->setGeometry(10, 60, 600, 400);
    }
    spread::SheetModel *sheet() { return d.fpSprCell->sheet(); }
    // Sets the active cell and the selected block separately, so a test can place the active cell
    // in a merged block that the selection covers only in part. SheetRange takes its first and
    // last corner, whereas addSpan takes a corner and a size.
    void selectFrom(int activeCol, int activeRow, const SheetRange &block)
    {
        d.fpSprCell->setActiveCell(activeCol, activeRow);
        d.fpSprCell->selectBlock(block);
    }
    // Looks a child up by object name and type; findChild gives null when either does not match,
    // so tests assert the pointer before using it.
    template <typename T> T *control(const char *name) { return d.findChild<T *>(QString::fromLatin1(name)); }

    GridDesFormatWindow d;
};

TEST_F(GridDesFormatTest, StylesReachTheBlockFromAMergedAnchor)
{
    sheet()->addSpan(2, 2, 2, 2); // B2:C3
    selectFrom(3, 3, SheetRange(3, 3, 4, 4));
    // The active cell C3 belongs to the merged block B2:C3, so the styled block starts at the
    // anchor B2 and runs to the selection's end D4. B4 and D2 therefore turn bold although they
    // were neither merged nor selected, while the ring of cells around B2:D4 must stay plain.
    d.SetCellStyle(3, 1);
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col) {
            const bool inside = col >= 2 && col <= 4 && row >= 2 && row <= 4;
            EXPECT_EQ(sheet()->isBold(col, row), inside) << col << "," << row;
        }
}

TEST_F(GridDesFormatTest, EachStyleKindSetsItsSetting)
{
    using Check = std::function<bool(spread::SheetModel *, int, int)>;
    struct Case
    {
        qint16 kind;
        // The style kinds take this as a switch in which any nonzero value, such as 7, means on;
        // the alignment kinds take effect even with 0.
        qint32 on;
        Check check;
    };
    const Case cases[] = {
        {3, 1, [](auto *s, int c, int r) { return s->font(c, r).bold(); }},
        {4, 7, [](auto *s, int c, int r) { return s->font(c, r).italic(); }},
        {5, 1, [](auto *s, int c, int r) { return s->font(c, r).underline(); }},
        {10, 0, [](auto *s, int c, int r) { return s->hAlign(c, r) == spread::HAlign::Left; }},
        {11, 0, [](auto *s, int c, int r) { return s->hAlign(c, r) == spread::HAlign::Center; }},
        {12, 0, [](auto *s, int c, int r) { return s->hAlign(c, r) == spread::HAlign::Right; }},
        {14, 0, [](auto *s, int c, int r) { return s->vAlign(c, r) == spread::VAlign::Top; }},
        {15, 0, [](auto *s, int c, int r) { return s->vAlign(c, r) == spread::VAlign::Center; }},
        {16, 0, [](auto *s, int c, int r) { return s->vAlign(c, r) == spread::VAlign::Bottom; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        sheet()->reset(8, 20);
        sheet()->setVAlign(SheetRange(-1, -1), spread::VAlign::Center); // so that Top is a change
        selectFrom(2, 2, SheetRange(2, 2, 3, 3));
        d.SetCellStyle(c.kind, c.on);
        EXPECT_TRUE(c.check(sheet(), 2, 2));
        EXPECT_TRUE(c.check(sheet(), 3, 3));
        // D4 lies outside the selected B2:C3, so the setting must not be found there. Kind 15 is
        // exempt because the whole sheet was centred vertically beforehand. For kind 10 this also
        // needs an untouched cell to report something other than Left.
        EXPECT_FALSE(c.check(sheet(), 4, 4) && c.kind != 15);
    }
}

TEST_F(GridDesFormatTest, AlignmentDoesNotToggleAndStylesSwitchOff)
{
    selectFrom(1, 1, SheetRange(1, 1, 2, 1));
    d.SetCellStyle(11, 1);
    // Passing 0 after 1 must leave the cell centred: choosing an alignment again is no way to
    // remove it, unlike bold below.
    d.SetCellStyle(11, 0);
    EXPECT_EQ(sheet()->hAlign(2, 1), spread::HAlign::Center);

    sheet()->setFont(2, 1, QFont(QStringLiteral("Serif"), 14));
    d.SetCellStyle(3, 1);
    d.SetCellStyle(3, 0);
    EXPECT_FALSE(sheet()->isBold(2, 1));
    EXPECT_EQ(sheet()->font(2, 1).pointSize(), 14); // the rest of the font stays

    const QFont before = sheet()->font(1, 1);
    d.SetCellStyle(6, 1); // no such kind
    EXPECT_EQ(sheet()->font(1, 1), before);

    d.SetFont(QStringLiteral("Monospace"));
    d.SetFontSize(12);
    EXPECT_EQ(sheet()->font(2, 1).family(), QStringLiteral("Monospace"));
    EXPECT_EQ(sheet()->font(2, 1).pointSize(), 12);
    // C1 lies beyond the selected A1:B1 and keeps the application's default size, which is read
    // from a fresh QFont because it varies by machine.
    EXPECT_EQ(sheet()->font(3, 1).pointSize(), QFont().pointSize());
}

TEST_F(GridDesFormatTest, MergesMakeAndUndoBlocks)
{
    // One cell: a block of itself (the sheet keeps no span for it) whose text wraps; a merged
    // block it stood in is gone.
    sheet()->addSpan(3, 4, 2, 2);
    selectFrom(3, 4, SheetRange(3, 4));
    // The argument chooses the direction: false merges the selection, true takes merged blocks
    // apart.
    d.Merge(false);
    EXPECT_TRUE(sheet()->spans().isEmpty());
    EXPECT_EQ(sheet()->spanAt(3, 4), SheetRange(3, 4));
    EXPECT_TRUE(sheet()->isEditMultiLine(3, 4));
    sheet()->addSpan(3, 4, 2, 1);

    selectFrom(1, 1, SheetRange(1, 1, 2, 3));
    d.Merge(false);
    EXPECT_EQ(sheet()->spanAt(2, 3), SheetRange(1, 1, 2, 3));

    // A selection over part of a merged block undoes the whole block, and only the blocks it touches.
    selectFrom(2, 2, SheetRange(2, 2, 2, 5));
    // The selection B2:B5 touches only A1:B3, which is undone as a whole, including A1 outside the
    // selection. The block C4:D4 shares row 4 with the selection but not its column, so it stays
    // merged.
    d.Merge(true);
    EXPECT_FALSE(sheet()->isInSpan(1, 1));
    EXPECT_TRUE(sheet()->isInSpan(3, 4));
}

TEST_F(GridDesFormatTest, PaletteGivesTheColourUnderThePointer)
{
    auto *palette = control<GridDesPalette>("PicColor");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->size(), QSize(437, 97));
    // The palette reports its pick under the command id held in this property, which is why each
    // expected entry begins with 7132.
    palette->setProperty("Tag", QStringLiteral("7132"));
    palette->show();
    struct Case
    {
        QPoint at;
        // Red sits in the low byte and blue in the high one, so 0x0000FF is pure red. The sample
        // points fit a pitch of 12 pixels: x 77 / 12 gives column 6 and y 65 / 12 gives row 5,
        // while x 12 and y 84 fall on the lines between swatches.
        qint64 colour;
    };
    const Case cases[] = {
        {{5, 5}, 0xFFFFFF},        // row 0: FF FF FF
        {{17, 5}, 0xCCFFFF},       // row 0, column 1: blue part CC
        {{77, 5}, 0xFFCCFF},       // column 6: green part CC
        {{425, 5}, 0x0000FF},      // column 35: red only
        {{5, 65}, 0xFFFF00},       // row 5, column 0: red 00
        {{413, 65}, 0x330000},     // row 5, column 34: blue 33
        {{425, 65}, 0x0000EE},     // the last swatch of row 5: EE0000
        {{5, 77}, 0x0000DD},       // row 6: the reds
        {{113, 77}, 0x00EE00},     // the greens
        {{233, 77}, 0xEE0000},     // the blues
        {{425, 77}, 0x555555},     // the last grey
        {{5, 89}, 0x444444},       // row 7
        {{41, 89}, 0x000000},      // black
        {{200, 89}, 13160660},     // plain grey
        {{12, 5}, 0},              // a line
        {{100, 84}, 0},
        {{0, 40}, 16777215},       // the frame
        {{200, 95}, 16777215},
        {{435, 40}, 16777215},     // the box beyond the picture
    };
    for (const Case &c : cases) {
        d.runs.clear();
        sendMouse(palette, QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(d.runs, QStringList(QStringLiteral("7132:%1").arg(c.colour))) << c.at.x() << "," << c.at.y();
    }
    EXPECT_FALSE(palette->isHidden()); // several cells can be coloured in turn

    // A press on the palette released outside it picks nothing; nor does a release while no colour
    // command opened it.
    d.runs.clear();
    sendMouse(palette, QEvent::MouseButtonRelease, QPoint(500, 40), Qt::LeftButton, Qt::NoButton);
    sendMouse(palette, QEvent::MouseButtonRelease, QPoint(-3, 10), Qt::LeftButton, Qt::NoButton);
    palette->setProperty("Tag", QString());
    sendMouse(palette, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(d.runs.isEmpty());

    QFocusEvent lost(QEvent::FocusOut);
    // The event is sent directly, so the check does not depend on the platform really giving the
    // palette the focus and taking it away.
    QApplication::sendEvent(palette, &lost);
    EXPECT_TRUE(palette->isHidden());
    palette->show();
    EXPECT_TRUE(saveScreenshot(palette, QStringLiteral("PicColor")));
}

TEST_F(GridDesFormatTest, FormulaBoxOpensUnderTheCellAndApplies)
{
    // A child counts as visible only while its window is shown, so the isVisible checks below need
    // this first.
    d.show();
    sheet()->addSpan(2, 2, 2, 3); // B2:C4
    sheet()->setValue(1, 1, 4);
    sheet()->setFormula(2, 2, QStringLiteral("=A1*2"));
    auto *box = control<QWidget>("PicFormula");
    auto *label = control<QLabel>("Lab_Formula");
    auto *text = control<QLineEdit>("Txt_Formula");
    ASSERT_TRUE(box && label && text);

    d.ShowFormulaBox(2, 2);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("[2,2]="));
    EXPECT_EQ(label->property("Tag").toString(), QStringLiteral("2-2"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(text->text(), QStringLiteral("=A1*2"));
    const QRect block = d.fpSprCell->cellRect(2, 2);
    // The cell's rectangle covers the whole merged block. The rows passed here count from 0, so 1,
    // 2 and 3 are the sheet rows 2 to 4.
    EXPECT_EQ(block.height(), d.fpSprCell->rowHeight(1) + d.fpSprCell->rowHeight(2) + d.fpSprCell->rowHeight(3));
    EXPECT_EQ(box->pos(), d.fpSprCell->pos() + QPoint(block.left(), block.top() + block.height()));
    // Cell 3, 3 lies inside the merged block and so yields the rectangle of the whole block, in
    // twips at 15 to the pixel: a height of 60 pixels comes back as 900.
    EXPECT_EQ(d.GetCellRect(3, 3), QRect(block.left() * 15, block.top() * 15, block.width() * 15, block.height() * 15));

    // Applied to the cell it opened for, even after the active cell moved.
    d.fpSprCell->setActiveCell(6, 9);
    typeInto(text, QStringLiteral("=A1+1"));
    clickWidget(control<QPushButton>("CmdFormula"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(sheet()->formula(2, 2), QStringLiteral("=A1+1"));
    EXPECT_EQ(sheet()->text(2, 2), QStringLiteral("5"));
    // Applying the formula also brings the active cell back from column 6 to the cell the box was
    // opened for.
    EXPECT_EQ(d.fpSprCell->activeCol(), 2);

    // Emptied, the cell keeps no formula.
    d.ShowFormulaBox(2, 2);
    typeInto(text, QString());
    clickWidget(control<QPushButton>("CmdFormula"));
    EXPECT_TRUE(sheet()->formula(2, 2).isEmpty());

    d.ShowFormulaBox(0, 3);
    EXPECT_FALSE(box->isVisible());
    d.ShowFormulaBox(5, 5);
    clickItem(d.fpSprCell, d.fpSprCell->model()->index(0, 0));
    EXPECT_FALSE(box->isVisible());
    d.ShowFormulaBox(5, 5);
    // Index row 6, column 3 is the sheet's row 7, column 4. The double click must close the box
    // left open at 5, 5 and move the active cell, without opening the box again.
    doubleClickItem(d.fpSprCell, d.fpSprCell->model()->index(7 - 1, 4 - 1));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(d.fpSprCell->activeCol(), 4);
    EXPECT_EQ(d.fpSprCell->activeRow(), 7);
}

TEST_F(GridDesFormatTest, HelpListShowsEachEntry)
{
    struct Case
    {
        const char *syntax;
        const char *help;
    };
    const Case cases[] = {
        {"ABS(Value)", "传回的绝对值指定的值。 \r\n例子：Abs(B3)"},
        {"And", "返回1 （真） ，如果其所有的论点是正确的;否则，返回0 （假）如果一个或一个以上的论点是假的.\r\n例子：AND(5+3=8, 5+1=6) = 1 (True) "},
        {"Average(Value1,Aalue2....)", "返回平均值。\r\n例子：AVERAGE(A1:A9) ； AVERAGE(98,72,85)=85"},
        {"Clean(Value)", "删除所有非打印字符从文本。\r\n例子：CLEAN(\"\atext\a\") 等于 \"text\""},
        {"CONCATENATE(text1, text2, ...)", "组合多个文本\r\n例子：CONCATENATE(\"Gold \", \"Medal\") 等于 \"Gold Medal\""},
        {"DAY(date)", "返回日期\r\n例子：DAY(2007-05-01) 等于 1"},
        {"DB(Cost, Salvage, Life, Period, Month)", "资产折旧的递减算法\r\n例子：DB(500000,5000,5,1,10)=250833.3333333333 "},
        {"DDB(Cost, Salvage, Life, Period, Factor)",
         "计算折旧的资产在一段指定时间内使用双余额递减法\r\n例子：DDB(500000,5000,5,1,4)=400000 "},
        {"EVEN(value)", "值通过四舍五入后，寻找接近的数字\r\n例子：EVEN(-2.5)=-4"},
        {"EXACT(text1, text2)", "比较两个数子是否一致\r\n例子：EXACT(\"SPREAD\",\"spread\") = 0 (False) "},
        {"FACT(value)", "传回的阶乘指定的号码。\r\n例子：FACT(10)=3628800"},
        {"FIND(Find_text, Within_text, Start_num)",
         "查找匹配的字符所在的位置\r\n例子：FIND(\"n\",\"FarPoint Technologies\",8) = 14"},
        {"FV(Rate, Nper, Pmt, Pv, Type)", "利息回报\r\n例子：FV(0.005,60,-100,100,1)=6877"},
        {"IF(value1, value2, value3)", "条件检测语句\r\n例子：IF(1<2,\"dogs\",\"cats\") = \"dogs\""},
        {"SUM(value1, value2, . . . )", "统计和\r\n例子：SUM(1,60,5,10)=66"},
        {"MAX(value1, value2, . . . )", "获得最大的值\r\n例子：MAX(2,15,12,3,7,19,4)=19"},
        {"MID(Text, Start_num, Num_chars)", "截取部分字符\r\n例子：MID(\"wind surfing\", 6, 20)  = \"surfing\""},
        {"MIN(value1, value2, . . . )", "获得最小的值\r\n例子：MIN(2,15,12,3,7,19,4)=2"},
        {"MOD(Number, Divisor)", "获得余数\r\n例子：MOD(-3,2)=1"},
        {"MODE(value1, value2, . . . )", "返回最常出现的数\r\n例子：MODE(1,2,2,3,4,5,5)=2 "},
        {"MONTH(date)", "返回月份\r\n例子：MONTH(2008-02-09)=2"},
    };
    d.show();
    d.InitFunctionList();
    d.ShowFormulaBox(2, 2); // the list stands in the formula box
    auto *list = control<QComboBox>("ImgCFunList");
    auto *help = control<QPlainTextEdit>("Txt_FunExp");
    ASSERT_TRUE(list && help);
    // The loop uses the list position as an index into the table, so a longer list would read past
    // its end; the assertion stops the test before that.
    ASSERT_EQ(list->count(), int(std::size(cases)));
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_EQ(help->palette().color(QPalette::Text), QColor(0, 0, 192));
    for (int i = 0; i < list->count(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(list->itemText(i), QString::fromUtf8(c.syntax));
        EXPECT_EQ(list->itemData(i).toString(), QString::fromUtf8(c.syntax));
        chooseComboIndex(list, i);
        // The text widget keeps a line break as a paragraph: CR LF reads back as one break.
        EXPECT_EQ(help->toPlainText(),
                  QString::fromUtf8(c.help).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << c.syntax;
    }
    EXPECT_TRUE(control<QLineEdit>("Txt_Formula")->text().isEmpty()); // choosing only shows help
}

TEST_F(GridDesFormatTest, RightButtonOpensTheCellMenu)
{
    d.show();
    // The cell menu is reached through one of its commands: the bar that holds command 146 is the
    // popup itself.
    xtp::CommandControl *item = d.CommandBars->FindControl(146);
    ASSERT_NE(item, nullptr);
    auto *menu = qobject_cast<QMenu *>(item->ParentBar()->widget());
    ASSERT_NE(menu, nullptr);
    const QModelIndex cell = d.fpSprCell->model()->index(2, 2);
    clickItem(d.fpSprCell, cell);
    EXPECT_FALSE(menu->isVisible());
    clickItem(d.fpSprCell, cell, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(GridDesFormatTest, ScreenshotOfTheFormulaBox)
{
    d.show();
    d.InitFunctionList();
    sheet()->setValue(1, 2, 12);
    sheet()->setFormula(2, 3, QStringLiteral("=SUM(A1:A2)"));
    d.ShowFormulaBox(3, 2);
    auto *list = control<QComboBox>("ImgCFunList");
    // Entry 14, counted from 0, is SUM, so the picture shows the help for the same function as the
    // formula in the box.
    chooseComboIndex(list, 14);
    EXPECT_TRUE(saveScreenshot(&d, QStringLiteral("Frm_GridDes_Formula")));
}

} // namespace
