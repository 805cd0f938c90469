// The form entry window's cell work on both engines: edits recorded for the main record and for an
// area's blocks (new-record marks, defaults), read-only and unknown cells, button commands, the
// drop-down button, the area bar, notices while the window writes, and the cell value helpers.

#include "forms/entry/FormEntryTest.h"

#include "core/VbColor.h"
#include "desktop/DrawGragh.h"
#include "query/DBRESets_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>

namespace {

// Types, clicks and calls handlers on a form entry window, then compares the sheet, the recorded
// work units and the messages with what is expected. The fixture adds nothing of its own:
// FormEntryTest brings the stored form, the records, the window and the typing helpers. The form
// is stored first, records follow where a test needs them, and the window is opened last, because
// its cells and marks come from what is there at that moment. Recorded work reads as
// mark:number(field=value ...), so one string shows which record an edit went to and in what order
// the values came.
class GridDataEditCellsTest : public FormEntryTest
{
};

} // namespace

TEST_P(GridDataEditCellsTest, MainRecordEditsAreRecordedUnderTheirMarks)
{
    storeForm();
    // cellPro takes the row first, while markOf, edit and the sheet's own calls take the column
    // first: this is the cell read below as column 1, row 4. The default has to stand there before
    // the first edit, which writes it.
    cellPro(4, 1)->DefValue = QStringLiteral("7");
    GridDataEditStandIn *w = openFilled(); // no main record: the cells carry empty marks
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    ASSERT_EQ(markOf(w, 1, 1), QString());

    edit(w, 1, 1, QStringLiteral("新品"));
    // The first edit swaps the empty mark for that of a new record. The numbers count down from
    // 9999, so the next new record further below gets New9998.
    EXPECT_EQ(markOf(w, 1, 1), "New9999");
    EXPECT_EQ(markOf(w, 1, 4), "New9999");   // every cell of the data set
    EXPECT_EQ(markOf(w, 1, 2), QString());   // another data set's cell keeps its mark
    EXPECT_EQ(sheet.text(1, 4), "7");        // the default written
    EXPECT_TRUE(sheet.settings().autoCalc);  // switched on again by the recorded edit
    // The colour of a recorded edit; a change made while the window itself writes gets 0x80C0FF
    // instead.
    EXPECT_EQ(vb::vbFromColor(sheet.backColor(1, 1)), 0xD0FFFF);
    EXPECT_FALSE(w->WritingCells());
    const QString mc = keys[0] + ".MC";
    // One typed value gives two entries under the new mark: the typed one under its full field
    // name and the default under its bare name.
    EXPECT_EQ(workText(w->FormWork()), QStringList({"New9999:5(" + mc + "=新品 JE=7)"}));

    edit(w, 1, 4, QStringLiteral("9"));
    // The typed 9 is added behind the default's entry, which stays where it was, so the order of
    // the entries tells the later value from the earlier one.
    EXPECT_EQ(workText(w->FormWork()), QStringList({"New9999:5(" + mc + "=新品 JE=7 " + keys[0] + ".JE=9)"}));
    EXPECT_EQ(w->OldCellValue(), "7");

    // The next new main record of the window.
    sheet.setTag(1, 1, cellPro(1, 1)->BuildRowMarkKey(QString()));
    // With the mark emptied by the retagging above, the same cell counts again as part of a record
    // not yet begun, so this edit opens a second one.
    edit(w, 1, 1, QStringLiteral("又一个"));
    EXPECT_EQ(markOf(w, 1, 1), "New9998");
    EXPECT_EQ(w->NewMainRecordCount(), 2);
}

TEST_P(GridDataEditCellsTest, AStoredRecordsEditIsAChange)
{
    storeForm();
    mainRecords(1);
    GridDataEditStandIn *w = openFilled();
    const QString mark = markOf(w, 1, 1);
    // An empty or New mark here would mean that no stored record was filled in, and the
    // comparisons below would prove nothing about a change.
    ASSERT_FALSE(mark.isEmpty());
    ASSERT_FALSE(mark.contains("New"));
    edit(w, 1, 1, QStringLiteral("改"));
    // The number is 6 under a stored record's mark, where edits under a New mark carry 5.
    EXPECT_EQ(workText(w->FormWork()), QStringList({mark + ":6(" + keys[0] + ".MC=改)"}));
    EXPECT_EQ(markOf(w, 1, 1), mark);
    EXPECT_EQ(w->NewMainRecordCount(), 0);
}

TEST_P(GridDataEditCellsTest, AnAreaBlocksFirstEditMarksTheWholeBlock)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = *w->Form()->FindAreaBySelKEy(keys[1]);
    // Row 13 lies in the second two-row block, which starts at row 12.
    area.SetCellTagToGrid(*w->Form(), *w->fpSpdGrid, 12, QString());
    // Row 13 is the second row of the block at rows 12 and 13, so the mark has to be made for a
    // block whose first row was not the one typed into.
    edit(w, 2, 13, QStringLiteral("客一"));
    const QString mark = markOf(w, 2, 13);
    EXPECT_TRUE(mark.startsWith("New")) << mark.toStdString();
    EXPECT_EQ(workText(area.WorkZor().get()), QStringList({mark + ":5(" + keys[1] + ".MC=客一)"}));
    // An area keeps its own work unit; its edits must not turn up in the form's.
    EXPECT_EQ(workText(w->FormWork()), QStringList());
    edit(w, 2, 13, QStringLiteral("客二"));
    EXPECT_EQ(markOf(w, 2, 13), mark);
    // Still one unit: the second value went under the mark the first edit had given the block, not
    // under a new one.
    EXPECT_EQ(workText(area.WorkZor().get()).size(), 1);
}

// A section whose data set the form's rules do not know (as a design saved before its data set
// had a stored key left it): the typed value cannot be recorded, which the person is told; the
// window goes on.
TEST_P(GridDataEditCellsTest, AChangeInASectionOfAnUnknownDataSetIsRefusedWithAWord)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = *w->Form()->FindAreaBySelKEy(keys[1]);
    // Changed only after the window is filled, so the cells and their tags are in place and it is
    // the recording of the value that fails.
    area.BoundSelKey = QStringLiteral("RN7");
    MessageBoxService::clear();
    // The answer must be queued before the typing, because the message box comes up during the
    // edit.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // typeIntoCell counts from zero and takes the row first, so this is row 11, column 2.
    ASSERT_TRUE(typeIntoCell(w->fpSpdGrid, 11 - 1, 2 - 1, QStringLiteral("客一")));
    QCoreApplication::processEvents();
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("数据无法定位，修改不成功！"));
    EXPECT_EQ(workText(area.WorkZor().get()), QStringList());
    // The writing flag has to drop on the refused path too; left on, later typing would be taken
    // for the window's own writing and only coloured.
    EXPECT_FALSE(w->WritingCells());
    EXPECT_TRUE(w->isVisible());
    closeWindow(w);
}

TEST_P(GridDataEditCellsTest, CellNoticesFollowTheCellAndTheWindowsState)
{
    storeForm();
    mainRecords(1);
    // For each case act prepares the open window, the same edit follows, and check looks at the
    // outcome and undoes what would reach the next case.
    const struct
    {
        const char *name;
        int col;
        int row;
        std::function<void(GridDataEditStandIn *)> act;
        std::function<void(GridDataEditStandIn *)> check;
    } cases[] = {
        {"read-only cell restored", 1, 1,
         [&](GridDataEditStandIn *) { cellPro(1, 1)->ISRead_ = true; },
         [&](GridDataEditStandIn *w) {
             EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "p1");
             EXPECT_EQ(w->fpSpdGrid->sheet()->note(1, 1), "不允许更该内容,该属性设置为只读。");
             ASSERT_EQ(messages->notices.size(), 1);
             EXPECT_EQ(messages->notices.at(0).text, "不允许更该内容,该操作被限制。");
             EXPECT_EQ(messages->notices.at(0).kind, 1);
             EXPECT_EQ(workText(w->FormWork()), QStringList());
             // cellPro is asked without a window, so the flag does not end with this one and is
             // put back before the next case opens the same form.
             cellPro(1, 1)->ISRead_ = false;
         }},
        {"unknown property", 1, 1,
         [&](GridDataEditStandIn *w) {
             // A well-formed tag with an empty mark, a field name and a property key that no cell
             // property has, so the lookup fails rather than the reading of the tag.
             w->fpSpdGrid->sheet()->setTag(1, 1, "#ResetBookMark_:#FieldFullName_:X.Y#CellPro_:nope");
         },
         [&](GridDataEditStandIn *w) {
             ASSERT_EQ(MessageBoxService::requests().size(), 1);
             EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "没有找到被改变栏目的位置，修改没有被记住。");
             EXPECT_EQ(workText(w->FormWork()), QStringList());
         }},
        {"cell without tag", 3, 1, [](GridDataEditStandIn *) {},
         [&](GridDataEditStandIn *w) {
             EXPECT_TRUE(MessageBoxService::requests().isEmpty());
             EXPECT_EQ(workText(w->FormWork()), QStringList());
             // A cell that binds nothing is no error: the sheet counts as changed, but no work is
             // recorded and no one is asked.
             EXPECT_TRUE(w->fpSpdGrid->sheet()->isChanged());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->questions.clear();
        messages->notices.clear();
        GridDataEditStandIn *w = openFilled();
        // Cleared a second time, since notices given while the window opened would spoil the count
        // in check.
        messages->notices.clear();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        c.act(w);
        edit(w, c.col, c.row, QStringLiteral("x"));
        c.check(w);
        closeWindow(w);
    }
}

TEST_P(GridDataEditCellsTest, AChangeWhileTheWindowWritesIsOnlyColoured)
{
    storeForm();
    mainRecords(2);
    GridDataEditStandIn *w = openForm();
    // Must be set between opening and activating: the change is to happen while Form_Activate
    // fills the cells, which is why openForm is used here and not openFilled.
    w->changeWhileWriting = spread::SheetPos{1, 1};
    w->Form_Activate();
    EXPECT_EQ(vb::vbFromColor(w->fpSpdGrid->sheet()->backColor(1, 1)), 0x80C0FF);
    EXPECT_EQ(workText(w->FormWork()), QStringList());
    EXPECT_FALSE(w->fpSpdGrid->sheet()->settings().autoCalc);
}

TEST_P(GridDataEditCellsTest, AButtonCellRunsTheCommandOfItsAreasFirstRow)
{
    storeForm();
    for (const char *name : {"c1", "c2", "c3"})
        exec(QStringLiteral("INSERT INTO USE2 (MC) VALUES ('%1')").arg(name));
    GridDataEditStandIn *w = openFilled();
    ASSERT_EQ(w->fpSpdGrid->sheet()->cellType(4, 15), spread::CellType::Button);
    w->calls.clear();
    clickCell(w, 4, 15); // the third block's button
    // The click falls in row 15, yet the command's key holds row 10, the first row of the area,
    // and column 4. The three blocks so share one stored command.
    EXPECT_EQ(w->calls, QStringList({"RunCellButtonCommand:GE1#ButEventVyr#10#4"}));
    EXPECT_TRUE(w->PicButSet->isVisibleTo(w));
    // The panel's tag, unlike the command key, names the clicked cell itself, row before column.
    EXPECT_EQ(w->PicButSet->property("Tag").toString(), "R15C4");
    clickCell(w, 3, 1);
    EXPECT_FALSE(w->PicButSet->isVisibleTo(w));
}

TEST_P(GridDataEditCellsTest, TheDropDownButtonNeedsANarrowBoundCell)
{
    storeForm();
    mainRecords(1);
    const struct
    {
        double colWidth;
        bool shown;
    } cases[] = {{10, true}, {200, false}};
    for (const auto &c : cases) {
        GridDataEditStandIn *w = openFilled();
        w->fpSpdGrid->sheet()->setColWidth(1, c.colWidth);
        bool cancel = false;
        w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
        // Checks that the two column widths really fall on either side of the limit: a cell 10000
        // twips wide or more gets no button.
        EXPECT_EQ(w->CellRectTwips().width() >= 10000, !c.shown) << c.colWidth;
        EXPECT_EQ(w->ImgInfo->isVisibleTo(w), c.shown) << c.colWidth;
        if (c.shown) {
            EXPECT_EQ(w->ImgInfo->property("Tag").toString(), "-2");
        }
        // The old value is taken on entering the cell, whether or not the button is shown.
        EXPECT_EQ(w->OldCellValue(), "p1");
        closeWindow(w);
    }
    // Set by the drop-down list's button: the next edit is refused once.
    GridDataEditStandIn *w = openFilled();
    // The flag works once: the first call cancels and uses it up, the second lets the edit
    // through.
    w->setSkipNextEdit(true);
    bool cancel = false;
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    EXPECT_FALSE(cancel);
}

TEST_P(GridDataEditCellsTest, EnteringAnAreaCellShowsTheAreaBarUnlessTheFormSaysNot)
{
    storeForm();
    // The option word is found without regard to case and also between other text, as in the
    // second row.
    const struct
    {
        const char *options;
        bool bar;
    } cases[] = {{"", true}, {"abc,notviewsubopt;", false}, {"NotViewSubOpt", false}};
    for (const auto &c : cases) {
        GridDataEditStandIn *w = openFilled();
        w->Form()->ElseExp = QString::fromUtf8(c.options);
        w->fpSpdGrid_EditMode(2, 11);
        EXPECT_EQ(w->Pic_SubBut->isVisibleTo(w), c.bar) << c.options;
        EXPECT_EQ(w->DrawG_Exp->isVisibleTo(w), c.bar) << c.options;
        if (c.bar) {
            EXPECT_EQ(w->Pic_SubBut->property("Tag").toString(), keys[1]);
        }
        // A main cell gets the cell frame and hides the bar.
        w->fpSpdGrid_EditMode(1, 1);
        EXPECT_FALSE(w->Pic_SubBut->isVisibleTo(w));
        EXPECT_TRUE(w->DrawG_Exp->isVisibleTo(w));
        closeWindow(w);
    }
}

TEST_P(GridDataEditCellsTest, CellValuesAreWrittenAndReadByTheCellsType)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    TFieldUIProper dateCell;
    dateCell.Row_ = 3;
    dateCell.Col_ = 5;
    dateCell.Type_ = -5;
    TFieldUIProper textCell;
    textCell.Row_ = 3;
    textCell.Col_ = 6;
    textCell.Type_ = -2;
    sheet.setCellType(5, 3, spread::CellType::Date);
    // The rows build on one another: text that is no date leaves the 2024-03-06 of the row before
    // it, while an empty value clears the cell. The write answers true in both cases.
    const struct
    {
        TFieldUIProper *cell;
        QVariant value;
        const char *shown;
    } cases[] = {
        {&dateCell, QDate(2024, 3, 5), "2024-03-05"}, {&dateCell, "2024/3/6", "2024-03-06"},
        {&dateCell, "not a date", "2024-03-06"},      {&dateCell, "", ""},
        {&textCell, "  abc ", "  abc "},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(w->WriteCellValue(*c.cell, c.value));
        EXPECT_EQ(sheet.text(c.cell->Col_, c.cell->Row_), c.shown) << c.value.toString().toStdString();
    }
    // Writing keeps the blanks round the text, as the last row above shows; reading trims them.
    EXPECT_EQ(w->ReadCellValue(textCell), "abc");
    sheet.setText(5, 3, "2024-3-7");
    // A date is brought to the yyyy-MM-dd form on reading as well, so 2024-3-7 typed straight into
    // the sheet comes back padded.
    EXPECT_EQ(w->ReadCellValue(dateCell), "2024-03-07");
}

TEST_P(GridDataEditCellsTest, Screenshot)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    storeForm();
    mainRecords(1);
    for (const char *name : {"客户甲", "客户乙", "客户丙", "客户丁", "客户戊"})
        exec(QStringLiteral("INSERT INTO USE2 (MC) VALUES ('%1')").arg(QString::fromUtf8(name)));
    // Set on the catalogue's form before the window opens, since the blocks are laid out when the
    // records are filled in.
    gUIGrids->Item(formKey)->FindAreaBySelKEy(keys[1])->StaticModeRow = 0; // one block per record
    GridDataEditStandIn *w = openForm();
    w->resize(900, 640);
    w->show();
    w->Form_Activate();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    sheet.setText(2, 1, QStringLiteral("物品名称"));
    sheet.setText(2, 2, QStringLiteral("客户名称"));
    sheet.setText(1, 10, QStringLiteral("客户明细"));
    // Blocks are two rows high from row 10 on, so the fifth takes rows 18 and 19.
    ASSERT_FALSE(sheet.text(2, 19).isEmpty()); // the fifth block
    w->fpSpdGrid_EditMode(1, 1);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/Frm_GridDataEdit.png")));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditCellsTest);
