// The computed-column SQL viewer through its named controls: the listing of one source, which
// columns can be edited, the save question, saving one row (numbers past 32,767 too) and its errors.

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "reports/windows/Frm_MSqlLook.h"
#include "reports/windows/ReportWindows.h"
#include "widgets/WindowRegistry.h"

#include <QPlainTextEdit>

#include <memory>

namespace {

// Both prompts are compared whole with what the message box service recorded, so a change of
// wording in the window has to be made here too.
const QString kSaveQuestion =
    QStringLiteral("是否保存修改？保存修改请点击【是】，不保存修改请点击【否】，放弃请点击【取消】");
const QString kSaveError = QStringLiteral("保存错误！");

// Drives the viewer over four stored columns: two belong to the source 12, one to a source with an
// apostrophe in its key, and one to a source that no test opens, whose SQL must stay as it was.
class MSqlLookTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table has to exist before addColumn inserts into it, and the windows have to be
        // registered before open() can create one by name.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VFields());
        reportwindows::RegisterWindows();
        addColumn(12, "12", "Total", "Select Sum(SL) from KC", "p=q");
        // 40000 does not fit in a signed 16-bit integer, so this row shows that row numbers are
        // handled at full width when listing and saving.
        addColumn(40000, "12", "Count", "Select Count(*) from KC", "");
        addColumn(13, "1'2", "Quoted", "Select 1", "");
        addColumn(14, "other", "Other", "Select 2", "");
    }

    void addColumn(int number, const char *key, const char *name, const char *sql, const char *para)
    {
        // The third value is used twice, for the field name and the view name, which is why grid
        // columns 3 and 4 both show Total for row 12. Binding the values lets the key 1'2 go in
        // without any quoting.
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysVFields (VFC_XH, VFC_Tablename, VFC_FiledName, VFC_ViewName, "
                                          "VFC_ACtSQL, VFC_ACtPara, VFC_ACTWhere, VFC_ColsType) VALUES (?1, ?2, ?3, ?3, ?4, ?5, '', 0)"),
                           {number, QLatin1String(key), QLatin1String(name), QLatin1String(sql), QLatin1String(para)});
    }
    QString stored(int number, const char *column)
    {
        // A column name cannot be a bound value, so it is put into the statement text; the callers
        // pass fixed names only.
        return scalar(QStringLiteral("SELECT %1 FROM TSysVFields WHERE VFC_XH = %2").arg(QLatin1String(column)).arg(number))
            .toString();
    }

    std::unique_ptr<Frm_MSqlLook> open(const QString &key)
    {
        std::unique_ptr<QWidget> made(WindowRegistry::Create(QStringLiteral("Frm_MSqlLook")));
        auto *look = qobject_cast<Frm_MSqlLook *>(made.get());
        EXPECT_NE(look, nullptr);
        if (!look)
            return nullptr;
        // Until the cast has succeeded, made owns the widget and deletes it on the early return.
        // It has to let go before the second pointer takes over, or the window would be deleted
        // twice.
        made.release();
        std::unique_ptr<Frm_MSqlLook> window(look);
        window->SetTable(key);
        window->show();
        return window;
    }
    // The grid row of a row number.
    static int rowOf(Frm_MSqlLook &look, int number)
    {
        // Cells are addressed as column, then row. Row 0 holds the headings and data starts at row
        // 1, so a result of 0 can stand for a number that is not listed. Column 1 holds VFC_XH.
        for (int r = 1; r <= look.fpSpread1->sheet()->maxRows(); ++r) {
            if (look.fpSpread1->sheet()->text(1, r) == QString::number(number))
                return r;
        }
        return 0;
    }
    static void clickCell(Frm_MSqlLook &look, int col, int row)
    {
        // The cell's rectangle is in the grid's coordinates, but the click goes to its viewport,
        // so the centre is mapped across first. A failed assertion leaves only this helper, and
        // the calling test runs on.
        const QRect cell = look.fpSpread1->cellRect(col, row);
        ASSERT_FALSE(cell.isEmpty());
        QWidget *surface = look.fpSpread1->viewport();
        clickAt(surface, surface->mapFrom(look.fpSpread1, cell.center()));
    }
    // A click on the cell, "修改" and a typed text.
    static void edit(Frm_MSqlLook &look, int col, int row, const QString &text)
    {
        // The order matters: the click on the cell enables the edit button for an editable column,
        // and only that button opens the text box for typing.
        clickCell(look, col, row);
        clickWidget(look.ButEdit);
        typeInto(look.TxtText, text);
    }
    static QStringList boxes()
    {
        QStringList prompts;
        for (const auto &request : MessageBoxService::requests())
            prompts << request.prompt;
        return prompts;
    }
};

TEST_P(MSqlLookTest, ListsTheColumnsOfOneSourceUnderTheirNames)
{
    // The source 12 has to list its rows 12 and 40000 and leave out the other two sources, the
    // apostrophe has to be matched as plain text, and an unknown key has to give an empty grid and
    // no error.
    const struct
    {
        const char *key;
        QStringList names;
    } cases[] = {{"12", {"Total", "Count"}}, {"1'2", {"Quoted"}}, {"none", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        auto look = open(QLatin1String(c.key));
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->windowTitle(), QStringLiteral("查看Sql代码"));
        spread::SheetModel *sheet = look->fpSpread1->sheet();
        QStringList headings;
        for (int col = 1; col <= sheet->maxCols(); ++col)
            headings << sheet->text(col, 0);
        EXPECT_EQ(headings, QStringList({"VFC_XH", "VFC_Actpara", "VFC_FiledName", "VFC_ViewName", "VFC_ACtSQL",
                                         "VFC_ACTWhere", "VFC_ColsType"}));
        QStringList names;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            names << sheet->text(3, row);
        // The grid may have more rows than the listing fills, so blank names are dropped before
        // the comparison; for the key none nothing is left.
        names.removeAll(QString());
        EXPECT_EQ(names, c.names);
        EXPECT_FALSE(look->ButEdit->isEnabled());
        EXPECT_FALSE(look->TxtText->isEnabled());
    }

    // The strip's buttons keep to the right edge; the grid fills the width left of them.
    auto look = open(QStringLiteral("12"));
    look->resize(tw(9000), tw(6000));
    EXPECT_EQ(look->PicText->height(), tw(975));
    EXPECT_EQ(look->ButEdit->x(), tw(9000) - look->ButEdit->width() - tw(200));
    EXPECT_EQ(look->ButSave->x(), look->ButEdit->x());
    EXPECT_LT(look->ButEdit->y(), look->ButSave->y());
    EXPECT_EQ(look->TxtText->width(), look->ButEdit->x() - tw(40));
    EXPECT_EQ(look->fpSpread1->width(), look->ButEdit->x() + look->ButEdit->width());
    // At a height of 6000 twips the strip takes 975 and a fixed 650 stays free, which leaves 4375
    // twips for the grid.
    EXPECT_EQ(look->fpSpread1->height(), tw(6000) - look->PicText->height() - tw(650));
}

// Only the parameters and the SQL are taken into the box for editing; a click elsewhere shows the
// cell, disables editing and forgets an unsaved change.
TEST_P(MSqlLookTest, OnlyTheParametersAndTheSqlCanBeEdited)
{
    auto look = open(QStringLiteral("12"));
    const int row = rowOf(*look, 12);
    ASSERT_GT(row, 0);
    // All seven cells are clicked in one window, so the state has to switch both ways: column 2
    // turns the edit button on, column 3 turns it off again, and column 5 turns it on once more.
    const struct
    {
        int col;
        bool editable;
        const char *shown;
    } cells[] = {{1, false, "12"}, {2, true, "p=q"}, {3, false, "Total"}, {4, false, "Total"},
                 {5, true, "Select Sum(SL) from KC"}, {6, false, ""}, {7, false, "0"}};
    for (const auto &c : cells) {
        SCOPED_TRACE(c.col);
        clickCell(*look, c.col, row);
        EXPECT_EQ(look->ButEdit->isEnabled(), c.editable);
        EXPECT_EQ(look->fpSpread1->sheet()->isUserEditable(c.col, row), c.editable);
        EXPECT_EQ(look->TxtText->toPlainText(), QLatin1String(c.shown));
        EXPECT_FALSE(look->textChanged());
    }
    // The box opens for typing by "修改" only.
    clickCell(*look, 2, row);
    // The loop ended on column 7, where editing is off. Clicking column 2 enables the button, yet
    // the box stays closed until the button is pressed.
    EXPECT_FALSE(look->TxtText->isEnabled());
    clickWidget(look->ButEdit);
    EXPECT_TRUE(look->TxtText->isEnabled());
}

// A click elsewhere while the text changed asks first: Cancel keeps everything, No drops the change,
// Yes saves it; both go on to the clicked cell.
TEST_P(MSqlLookTest, TheSaveQuestionOnAnotherClick)
{
    // The edit is made in column 5 and the next click goes to column 2, so the box tells where the
    // window ended up: Select 7 means it stayed on the edited cell, p=q that it moved on.
    const struct
    {
        const char *name;
        int answer;
        bool changed;
        const char *shown;
        const char *stored;
    } cases[] = {
        {"cancel", MessageBoxService::IdCancel, true, "Select 7", "Select Sum(SL) from KC"},
        {"no", MessageBoxService::IdNo, false, "p=q", "Select Sum(SL) from KC"},
        {"yes", MessageBoxService::IdYes, false, "p=q", "Select 7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The yes case overwrites the stored SQL, so each case first puts the old text back and
        // does not depend on the order of the cases.
        exec(QStringLiteral("UPDATE TSysVFields SET VFC_ACtSQL = 'Select Sum(SL) from KC' WHERE VFC_XH = 12"));
        auto look = open(QStringLiteral("12"));
        const int row = rowOf(*look, 12);
        edit(*look, 5, row, QStringLiteral("Select 7"));
        MessageBoxService::clear();
        // The question comes up during the click, so its answer has to be queued beforehand. The
        // clear before it keeps earlier prompts out of the comparison.
        MessageBoxService::queueAnswer(c.answer);
        clickCell(*look, 2, row);
        EXPECT_EQ(boxes(), QStringList{kSaveQuestion});
        EXPECT_EQ(look->textChanged(), c.changed);
        EXPECT_EQ(look->TxtText->toPlainText(), QLatin1String(c.shown));
        EXPECT_EQ(look->TxtText->isEnabled(), c.changed);
        EXPECT_EQ(stored(12, "VFC_ACtSQL"), QLatin1String(c.stored));
        MessageBoxService::clear();
    }
}

// "保存" writes the edited cell's row alone, also a row numbered past 32,767; without a change it
// only ends editing.
TEST_P(MSqlLookTest, SavingWritesTheOneRow)
{
    auto look = open(QStringLiteral("12"));
    // Both texts contain apostrophes, the second an odd number of them (three), so they reach the
    // table unchanged only if the save treats them as values and not as part of its SQL.
    const struct
    {
        int number;
        int col;
        const char *column;
        QString text;
    } cases[] = {{12, 2, "VFC_ACtPara", QStringLiteral("a='b'")}, {40000, 5, "VFC_ACtSQL", QStringLiteral("Select 'x''")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const int row = rowOf(*look, c.number);
        ASSERT_GT(row, 0);
        edit(*look, c.col, row, c.text);
        clickWidget(look->ButSave);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
        EXPECT_EQ(stored(c.number, c.column), c.text);
        EXPECT_EQ(look->fpSpread1->sheet()->text(c.col, row), c.text);
        EXPECT_FALSE(look->textChanged());
        EXPECT_FALSE(look->ButEdit->isEnabled());
        EXPECT_FALSE(look->TxtText->isEnabled());
    }
    // Rows 13 and 14 belong to other sources; their unchanged SQL shows that the save did not
    // reach beyond the edited row.
    EXPECT_EQ(stored(13, "VFC_ACtSQL"), QStringLiteral("Select 1"));
    EXPECT_EQ(stored(14, "VFC_ACtSQL"), QStringLiteral("Select 2"));

    clickCell(*look, 2, rowOf(*look, 12));
    clickWidget(look->ButEdit);
    clickWidget(look->ButSave);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(look->ButEdit->isEnabled());
    EXPECT_FALSE(look->TxtText->isEnabled());
}

// A failed save says so and keeps the change: a row gone from the table, and a window that never
// listed anything.
TEST_P(MSqlLookTest, AFailedSaveKeepsTheChange)
{
    auto look = open(QStringLiteral("12"));
    const int row = rowOf(*look, 40000);
    edit(*look, 5, row, QStringLiteral("Select 9"));
    // The row vanishes after the edit, so the save finds nothing to write to. That has to count as
    // a failure, or the typed text would be lost without a word.
    exec(QStringLiteral("DELETE FROM TSysVFields WHERE VFC_XH = 40000"));
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(look->ButSave);
    EXPECT_EQ(boxes(), QStringList{kSaveError});
    EXPECT_TRUE(look->textChanged());
    EXPECT_TRUE(look->TxtText->isEnabled());
    EXPECT_TRUE(look->ButEdit->isEnabled());
    // The grid goes on showing the typed text although the table has no such row any more.
    EXPECT_EQ(look->fpSpread1->sheet()->text(5, row), QStringLiteral("Select 9"));
    MessageBoxService::clear();

    // No listing: the grid was filled by hand.
    Frm_MSqlLook bare;
    // SetTable is never called on this window, so it has no query to save through. The cells
    // filled below imitate a listing just far enough to click and edit: the number in column 1 and
    // the SQL in column 5.
    bare.show();
    spread::SheetModel *sheet = bare.fpSpread1->sheet();
    sheet->setMaxCols(5);
    sheet->setText(1, 0, QStringLiteral("VFC_XH"));
    sheet->setText(5, 0, QStringLiteral("VFC_ACtSQL"));
    sheet->setText(1, 1, QStringLiteral("12"));
    edit(bare, 5, 1, QStringLiteral("Select 3"));
    // Two answers are needed because this save shows two boxes, first the one about the missing
    // query and then the general save error.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(bare.ButSave);
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("提示：查询的Sql语句不存在，无法进行保存操作！"), kSaveError}));
    EXPECT_TRUE(bare.textChanged());
    // The grid row carries the number 12, which does exist in the table, so the old SQL there
    // proves that nothing was written.
    EXPECT_EQ(stored(12, "VFC_ACtSQL"), QStringLiteral("Select Sum(SL) from KC"));
}

TEST_P(MSqlLookTest, ScreenshotOfOneSourcesColumns)
{
    // Both engines would save the picture under the same name, so only one of them takes it.
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture";
    auto look = open(QStringLiteral("12"));
    look->resize(tw(10500), tw(5000));
    clickCell(*look, 5, rowOf(*look, 12));
    EXPECT_TRUE(saveScreenshot(look.get(), QStringLiteral("Frm_MSqlLook")));
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(MSqlLookTest);
