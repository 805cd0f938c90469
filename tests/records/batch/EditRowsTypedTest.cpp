// The batch change window as a person uses it: values typed straight into the value cells, then
// "修改" and "保存修改", and what the record window's grid shows after each; on both engines.

#include "EditRowsTest.h"

#include "core/VbColor.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

#include <QLineEdit>

namespace {

const QString kTypedPrompt = QStringLiteral("请输入更改内容-->");

class EditRowsTypedTest : public EditRowsTest
{
protected:
    void SetUp() override
    {
        EditRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insertRows(3);
    }

    void TearDown() override
    {
        if (m_main)
            m_main->close();
        EditRowsTest::TearDown();
    }

    // Clicks the value cell of the block and types the text, ended by Enter.
    static void typeValue(Frm_EditRows *edit, int blockCol, const QString &text)
    {
        ASSERT_TRUE(typeIntoCell(edit->fpSpdView, 1, blockCol, text)) << blockCol; // row 2, value column
    }

    // "text|tag" of the value cell of the block, and whether it reads in the entry colour.
    static QString cell(Frm_EditRows *edit, int blockCol)
    {
        const spread::SheetModel &sheet = *edit->fpSpdView->sheet();
        const QColor colour = sheet.foreColor(blockCol + 1, 2);
        const QString state = colour == vb::colorFromVb(0x000000)       ? "black"
                              : colour == vb::colorFromVb(0x8000000A) ? "prompt"
                                                                        : "other";
        return sheet.text(blockCol + 1, 2) + "|" + sheet.tag(blockCol + 1, 2) + "|" + state;
    }

    // The grid's texts of a column, row by row.
    static QStringList gridColumn(Frm_Grid *grid, const QString &field)
    {
        QStringList texts;
        const spread::SheetModel &rows = *grid->fpSpd_Grid->sheet();
        const int col = colOf(grid, field);
        for (int row = 1; row <= rows.maxRows(); ++row)
            texts << rows.text(col, row);
        return texts;
    }

    QStringList storedColumn(const QString &column)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open("SELECT " + column + " FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }
};

TEST_P(EditRowsTypedTest, AValueIsTypedIntoItsCellInPlace)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    spread::SheetView *sheet = edit->fpSpdView;

    // The prompt gives way to what is typed; a Chinese value, a number, a date.
    typeValue(edit, NameCol, "螺丝 M4");
    typeValue(edit, CountCol, "12");
    typeValue(edit, DateCol, "2024-05-06");
    EXPECT_EQ(cell(edit, NameCol), "螺丝 M4|MC=VInput_螺丝 M4|black");
    EXPECT_EQ(cell(edit, CountCol), "12|SL=VInput_12|black");
    EXPECT_EQ(cell(edit, DateCol), "2024-05-06|RQ=VInput_2024-05-06|black");
    EXPECT_TRUE(edit->PicInput_->isHidden());
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join("\n").toStdString();

    // Typing over an entry replaces it; a formula typed over becomes a value.
    typeValue(edit, NameCol, "垫片");
    EXPECT_EQ(cell(edit, NameCol), "垫片|MC=VInput_垫片|black");
    enterFormula(edit, CountCol, 2, {"[数量]", "+", "1"});
    ASSERT_EQ(cell(edit, CountCol), "[数量] + 1|SL=VAut_Field_USE1.SL + 1|other");
    typeValue(edit, CountCol, "7");
    EXPECT_EQ(cell(edit, CountCol), "7|SL=VInput_7|black");

    // Emptied by the person: an empty value, which empties the field.
    ASSERT_TRUE(doubleClickItem(sheet, sheet->model()->index(1, NameCol)));
    pressKey(sheet, Qt::Key_A, Qt::ControlModifier);
    pressKey(sheet, Qt::Key_Backspace);
    pressKey(sheet, Qt::Key_Return);
    EXPECT_EQ(cell(edit, NameCol), "|MC=VInput_|black");

    // A cell opened on its prompt and left without typing asks again; the editor started empty.
    release(edit, DateCol + 1, 2, Qt::RightButton);
    ASSERT_EQ(cell(edit, DateCol), kTypedPrompt + "|RQ|prompt");
    ASSERT_TRUE(doubleClickItem(sheet, sheet->model()->index(1, DateCol)));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "");
    pressKey(sheet, Qt::Key_Escape);
    EXPECT_EQ(cell(edit, DateCol), kTypedPrompt + "|RQ|prompt");
}

TEST_P(EditRowsTypedTest, ATypedValueThatDoesNotSuitIsRefusedAndKeptInTheEditor)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    const struct {
        const char *name;
        int block;
        const char *text;
        const char *tip; // a piece of the balloon's text
    } cases[] = {
        {"not a number", CountCol, "十二", "数量"},
        {"not a date", DateCol, "明天", "日期"},
        {"a script mark", NameCol, "甲-R-乙", "-R-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        const QString before = cell(edit, c.block);
        typeValue(edit, c.block, QString::fromUtf8(c.text));
        QApplication::processEvents(); // the editor opens again once the refused one has gone
        ASSERT_EQ(tipTexts().size(), 1);
        EXPECT_TRUE(tipTexts()[0].contains(QString::fromUtf8(c.tip))) << tipTexts()[0].toStdString();
        // Nothing typed is lost: the editor holds it; the entry is not made.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
        pressKey(edit->fpSpdView, Qt::Key_Escape);
        EXPECT_EQ(cell(edit, c.block), before);
    }
}

// A whole number beyond an integer column's range is refused where it is typed, naming the column
// and the value, before any row is changed.
TEST_P(EditRowsTypedTest, AWholeNumberBeyondTheIntegerColumnIsRefusedWithTheColumnNamed)
{
    auto items = gDBBase->UserTable->Item("USE1");
    items->Fields_().Add("JS", "件数", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    ASSERT_TRUE(items->SaveFieldsToDB());
    reloadCatalogues();
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    // The value cell of 件数's block: the edit cell tagged with its column.
    const spread::SheetModel &sheet = *edit->fpSpdView->sheet();
    int col = 0;
    int row = 0;
    for (int r = 1; r <= sheet.maxRows() && col == 0; ++r)
        for (int c = 1; c <= sheet.maxCols() && col == 0; ++c)
            if (sheet.tag(c, r) == QStringLiteral("JS") && sheet.cellType(c, r) == spread::CellType::Edit)
                col = c, row = r;
    ASSERT_GT(col, 0);
    const struct
    {
        const char *typed;
        const char *tip; // empty: taken
    } cases[] = {
        {"9999999999", "栏目[件数]的值[9999999999]超出整数范围"},
        {"-2147483649", "栏目[件数]的值[-2147483649]超出整数范围"},
        {"2147483647", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages->tips.clear();
        ASSERT_TRUE(typeIntoCell(edit->fpSpdView, row - 1, col - 1, QString::fromUtf8(c.typed)));
        QApplication::processEvents(); // the editor opens again once the refused one has gone
        if (*c.tip) {
            EXPECT_EQ(tipTexts(), QStringList{QString::fromUtf8(c.tip)});
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
            pressKey(edit->fpSpdView, Qt::Key_Escape);
        } else {
            EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join(' ').toStdString();
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE1 WHERE JS IS NOT NULL").toInt(), 0);
}

TEST_P(EditRowsTypedTest, AfterChangingAndSavingTheGridShowsWhatWasWritten)
{
    exec("UPDATE USE1 SET RQ = '2024-03-01 00:00:00'");
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    ASSERT_EQ(gridColumn(grid, "MC"), QStringList({"名称1", "名称2", "名称3"}));

    // The value box works as before; the grid is what this journey watches.
    enterValue(edit, NameCol, 2, "螺丝");
    enterFormula(edit, CountCol, 2, {"[数量]", "ⅹ", "10"});
    clickWidget(edit->QvBut_OK);
    // The grid shows the changed records at once; nothing is stored yet.
    EXPECT_EQ(gridColumn(grid, "MC"), QStringList({"螺丝", "螺丝", "螺丝"}));
    EXPECT_EQ(gridColumn(grid, "SL"), QStringList({"10.00", "20.00", "30.00"}));
    EXPECT_EQ(storedColumn("MC"), QStringList({"名称1", "名称2", "名称3"}));
    EXPECT_TRUE(messages->notices.isEmpty());

    // Meanwhile another workstation changed a date: after the save the grid shows the page as stored.
    exec("UPDATE USE1 SET RQ = '2025-01-02 00:00:00' WHERE ID_XH = 2");
    clickWidget(edit->QvBut_DBSave);
    EXPECT_EQ(storedColumn("MC"), QStringList({"螺丝", "螺丝", "螺丝"}));
    EXPECT_EQ(storedColumn("SL"), QStringList({"10", "20", "30"}));
    EXPECT_EQ(gridColumn(grid, "MC"), QStringList({"螺丝", "螺丝", "螺丝"}));
    EXPECT_EQ(gridColumn(grid, "SL"), QStringList({"10.00", "20.00", "30.00"}));
    EXPECT_EQ(gridColumn(grid, "RQ"), QStringList({"2024-03-01", "2025-01-02", "2024-03-01"}));
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|保存成功！"}));
    EXPECT_FALSE(edit->QvBut_DBSave->isEnabled());
}

TEST_P(EditRowsTypedTest, InSelectModeTheTickedRowsChangeAndStayTicked)
{
    Frm_Grid *grid = openGrid();
    ASSERT_TRUE(grid);
    Frm_EditRows *edit = openBatch(grid);
    ASSERT_TRUE(edit);
    clickWidget(edit->QvBut_SElCheck);
    ASSERT_EQ(grid->FormConfig()->ViewMode, FunForm_cls::ViewModeSelect);
    const spread::SheetModel &rows = *grid->fpSpd_Grid->sheet();
    const auto ticks = [&rows] {
        QList<int> ticked;
        for (int row = 1; row <= rows.maxRows(); ++row)
            if (rows.value(1, row).toInt() != 0)
                ticked << row;
        return ticked;
    };
    ASSERT_TRUE(clickCell(grid->fpSpd_Grid, 1, 1));
    ASSERT_TRUE(clickCell(grid->fpSpd_Grid, 1, 3));
    ASSERT_EQ(ticks(), QList<int>({1, 3}));

    typeValue(edit, CountCol, "55");
    clickWidget(edit->QvBut_OK);
    EXPECT_EQ(gridColumn(grid, "SL"), QStringList({"55.00", "2.00", "55.00"}));
    EXPECT_EQ(ticks(), QList<int>({1, 3}));
    EXPECT_EQ(storedColumn("SL"), QStringList({"1", "2", "3"}));

    clickWidget(edit->QvBut_DBSave);
    EXPECT_EQ(storedColumn("SL"), QStringList({"55", "2", "55"}));
    EXPECT_EQ(gridColumn(grid, "SL"), QStringList({"55.00", "2.00", "55.00"}));
    EXPECT_EQ(ticks(), QList<int>({1, 3}));
    EXPECT_EQ(rows.cellType(1, 2), spread::CellType::CheckBox);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|保存成功！"}));
}

KORVANE_INSTANTIATE_ON_ENGINES(EditRowsTypedTest);

} // namespace
