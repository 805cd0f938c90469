// The areas of a designed form: their keys, names and geometry, their element in the setting text
// written and read, their defaults' key and change collector, and the keyed list.

#include "forms/UIGridArea.h"

#include "script/WorkUnit_Cls.h"
#include "support/db/EngineTest.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Checks a rectangle of form rows and columns that can be shown several times downwards as blocks.
// One helper builds an area from its four corner numbers, and the other parses setting text into
// the element an area reads. The corners drive the key, the view names, the sizes and the cell
// test, while a largest row set afterwards decides how many blocks count as shown. The keyed list
// may still add a suffix to a key, and a change collector asked for after that carries the
// suffixed key.
std::shared_ptr<UIGridArea> areaOf(qint32 starRow, qint32 starCol, qint32 endRow, qint32 endCol)
{
    auto area = std::make_shared<UIGridArea>();
    area->StarRow_ = starRow;
    area->StarCol_ = starCol;
    area->EndRow_ = endRow;
    area->EndCol_ = endCol;
    return area;
}

QDomElement areaElementOf(QDomDocument &document, const QString &text)
{
    // EXPECT lets the run go on after a parse failure, so the caller then works with whatever root
    // element the document has.
    EXPECT_TRUE(bool(document.setContent(text))) << text.toStdString();
    return document.documentElement();
}

TEST(UIGridArea, NamesAndGeometry)
{
    const auto area = areaOf(3, 2, 5, 4);
    // The key is K followed by start row, start column, end row and end column with no separators,
    // here 3, 2, 5 and 4.
    EXPECT_EQ(area->GetKey(), "K3254");
    EXPECT_EQ(area->GetViewName1(), "R3C2-R5C4");
    EXPECT_EQ(area->GetViewName(), "位置R3C2-R5C4");
    EXPECT_EQ(area->GetStrPOs(), "[R3C2:R5C4]");
    EXPECT_EQ(area->GetModeRows(), 3);
    EXPECT_EQ(area->GetModeCols(), 3);
    const struct
    {
        qint32 maxRow; // 0: unset
        qint32 answeredMaxRow;
        qint16 rows;
        // With a largest row of 11, rows 3 to 11 are 9 rows, or 3 blocks of 3. With 12 there are
        // 10 rows but still 3 blocks, because the odd row makes no block of its own.
        qint16 times;
    } cases[] = {{0, 5, 3, 1}, {11, 11, 9, 3}, {12, 12, 10, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maxRow);
        // Puts the largest row back to unset, and an unset one is answered with the end row, 5.
        area->BackIniValue();
        if (c.maxRow != 0)
            area->setMaxRow(c.maxRow);
        EXPECT_EQ(area->GetRows(), c.rows);
        EXPECT_EQ(area->GetRowTimes(), c.times);
        EXPECT_EQ(area->MaxRow(), c.answeredMaxRow);
        // The second block starts at 3 + 3 = 6 whatever the largest row is, since only the start
        // row and the block height count.
        EXPECT_EQ(area->GetRowByTime(2), 6);
    }
    EXPECT_EQ(area->GetCols(), 3);
    area->BackIniValue();
    EXPECT_EQ(area->MaxRow(), 5);
    EXPECT_EQ(area->MaxCol(), 4);

    // A reversed rectangle still has its size; one past 32767 rows or columns overflows.
    EXPECT_EQ(areaOf(5, 4, 3, 2)->GetModeRows(), 3);
    const auto tall = areaOf(1, 1, 40000, 2);
    EXPECT_EQ(trappedErrorOf([&] { tall->GetModeRows(); }).Number, 6);
    EXPECT_EQ(trappedErrorOf([&] { tall->GetRows(); }).Number, 6);
    // The counts are 16-bit: columns 1 to 32768 are one too many, while 1 to 32767 just fit.
    EXPECT_EQ(trappedErrorOf([&] { areaOf(1, 1, 2, 32768)->GetModeCols(); }).Number, 6);
    EXPECT_EQ(areaOf(1, 1, 2, 32767)->GetModeCols(), 32767);
}

TEST(UIGridArea, IncludedCells)
{
    const auto growing = areaOf(3, 2, 4, 5);
    // The extent alone decides here: rows 3 to 9 are seven rows, not a whole number of two-row
    // blocks, and row 9 still belongs to the area.
    growing->setMaxRow(9);
    const auto fixed = areaOf(3, 2, 4, 5);
    fixed->StaticModeRow = 2; // two blocks of two rows: rows 3 to 6
    const struct
    {
        qint32 row;
        qint32 col;
        bool inGrowing;
        // The cases sit on the edges: row 6 is the last of the fixed blocks and 7 the first past
        // them, 9 and 10 do the same for the growing area, and columns 1 and 6 lie just outside 2
        // to 5.
        bool inFixed;
    } cases[] = {{3, 2, true, true}, {6, 5, true, true}, {7, 3, true, false}, {9, 3, true, false},
                 {10, 3, false, false}, {2, 3, false, false}, {4, 6, false, false}, {4, 1, false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(growing->IncludeCell(c.row, c.col), c.inGrowing) << c.row << "," << c.col;
        EXPECT_EQ(fixed->IncludeCell(c.row, c.col), c.inFixed) << c.row << "," << c.col;
    }
}

TEST(UIGridArea, TheElementIsWrittenByteForByte)
{
    const auto area = areaOf(3, 2, 5, 4);
    area->ReWay_ = 1;
    // A negative count is written and read back with its sign.
    area->StaticModeRow = -2;
    area->AddNewAction_ = "BoundNumb:R1.BH";
    area->AfterSaveAction = "刷新";
    area->EditUpdateAction_ = "R3C2";
    area->SaveAction_ = "R2.ZT=已选";
    area->BoundSelKey = "R2";
    // Line ends are CR LF, a blank line follows the opening tag, and nothing stands between the
    // last value and the closing tag.
    const QString golden = "<GridArear Key='K3254'>\r\n"
                           "\r\n<StarRow>3</StarRow>\r\n<StarCol>2</StarCol>\r\n<EndRow>5</EndRow>\r\n<EndCol>4</EndCol>"
                           "\r\n<ReWay>1</ReWay>\r\n<StaticModeRow>-2</StaticModeRow>"
                           "\r\n<AddNewAction>BoundNumb:R1.BH</AddNewAction>\r\n<AfterSaveAction>刷新</AfterSaveAction>"
                           "\r\n<EditUpdateAction>R3C2</EditUpdateAction>\r\n<SaveAction>R2.ZT=已选</SaveAction>"
                           "\r\n<BoundSelKey>R2</BoundSelKey></GridArear>";
    EXPECT_EQ(area->GetSettingStr(), golden);

    // Read back: all eleven values.
    QDomDocument document;
    UIGridArea read;
    read.GetInitByXMLNode(areaElementOf(document, golden));
    // Writing the area again compares all the values at once, so one that was lost or misread
    // shows up as a difference in the text.
    EXPECT_EQ(read.GetSettingStr(), golden);

    // Markup characters in a value are escaped and come back as they were.
    area->AddNewAction_ = "If R1.A<3 & R1.B>2";
    area->BoundSelKey = "R<&>";
    const QString escaped = area->GetSettingStr();
    EXPECT_TRUE(escaped.contains("<AddNewAction>If R1.A&lt;3 &amp; R1.B&gt;2</AddNewAction>"));
    QDomDocument again;
    UIGridArea reread;
    reread.GetInitByXMLNode(areaElementOf(again, escaped));
    EXPECT_EQ(reread.AddNewAction_, "If R1.A<3 & R1.B>2");
    EXPECT_EQ(reread.BoundSelKey, "R<&>");
}

TEST(UIGridArea, EachFieldIsReadUnderItsOwnGuard)
{
    const struct
    {
        const char *what;
        const char *element;
        qint32 starRow;
        qint32 endCol;
        qint16 staticRows;
        const char *saveAction;
        // A value that can't be converted leaves its field at 0 and the later ones are still read:
        // "x" gives start row 0, yet end column 7 arrives. 40000 doesn't fit the 16-bit count and
        // gives 0, while 1.5 is rounded to 2. A SaveAction nested inside AddNewAction isn't taken
        // for the area's own.
        const char *boundKey;
    } cases[] = {
        {"a start row that is no number", "<GridArear><StarRow>x</StarRow><EndCol>7</EndCol>"
                                          "<BoundSelKey>R1</BoundSelKey></GridArear>",
         0, 7, 0, "", "R1"},
        {"no SaveAction of its own", "<GridArear Key='K1'><StarRow>2</StarRow><EndCol>3</EndCol>"
                                     "<AddNewAction><SaveAction>inner</SaveAction></AddNewAction></GridArear>",
         2, 3, 0, "", ""},
        {"a fixed count out of 16 bits", "<GridArear><StaticModeRow>40000</StaticModeRow><StarRow>1.5</StarRow>"
                                         "<SaveAction>R1.A=1</SaveAction></GridArear>",
         2, 0, 0, "R1.A=1", ""},
        {"a key that is not its numbers", "<GridArear Key='K99'><StarRow>4</StarRow><EndCol>1</EndCol>"
                                          "<StaticModeRow>3</StaticModeRow></GridArear>",
         4, 1, 3, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDomDocument document;
        UIGridArea area;
        area.GetInitByXMLNode(areaElementOf(document, c.element));
        EXPECT_EQ(area.StarRow_, c.starRow);
        EXPECT_EQ(area.EndCol_, c.endCol);
        EXPECT_EQ(area.StaticModeRow, c.staticRows);
        EXPECT_EQ(area.SaveAction_, c.saveAction);
        EXPECT_EQ(area.BoundSelKey, c.boundKey);
        // The key is rebuilt from the numbers that were read, not taken from the attribute: the
        // element marked K99 answers K4001.
        EXPECT_EQ(area.GetKey(), QStringLiteral("K%1%2%3%4").arg(c.starRow).arg(0).arg(0).arg(c.endCol));
    }
}

TEST(UIGridArea, ChangeCollectorAndDefaultsKey)
{
    const auto area = areaOf(1, 2, 3, 4);
    area->GridKEy = "G1";
    area->BoundSelKey = "R7";
    EXPECT_EQ(area->DefuleValueKey(), "G1-R7");
    const auto work = area->WorkZor();
    EXPECT_EQ(work->FatherKey, "K1234");
    EXPECT_EQ(work->NodeKey, "ChangeRow");
    EXPECT_EQ(work->WorkType, 15);
    EXPECT_EQ(work->WorkState, 0);
    EXPECT_EQ(work->EXPStr, "记录表格区域的改变。");
    // The collector is made on first request and then kept, so a second call returns the same
    // object.
    EXPECT_EQ(area->WorkZor(), work);
    area->setWorkZor(nullptr);
    // The test still holds the old collector, so the new one can't happen to get the same address.
    EXPECT_NE(area->WorkZor(), work);
}

TEST(UIGridAreas, AKeySharedByTwoRectanglesKeepsBoth)
{
    UIGridAreas list;
    const auto wide = areaOf(1, 2, 3, 45);
    // Without separators, 1, 2, 3, 45 and 1, 2, 34, 5 both run together as K12345.
    const auto tall = areaOf(1, 2, 34, 5);
    list.Add(wide, wide->GetKey());
    list.Add(tall, tall->GetKey());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(wide->GetKey(), "K12345");
    // Adding the second area changes the key in the area itself, not just in the list, so its
    // setting text and collector below show the suffix too.
    EXPECT_EQ(tall->GetKey(), "K12345#2");
    EXPECT_EQ(list.Item("K12345#2"), tall);
    // Lookup ignores case, and an unknown key raises error 5 instead of returning null.
    EXPECT_EQ(list.Item("k12345"), wide);
    EXPECT_TRUE(tall->GetSettingStr().startsWith("<GridArear Key='K12345#2'>"));
    EXPECT_EQ(tall->WorkZor()->FatherKey, "K12345#2");
    EXPECT_EQ(trappedErrorOf([&] { list.Item("K1"); }).Number, 5);
    list.Remove("K12345");
    // Positions count from 1 and close up after a removal, so the second area is now the first.
    EXPECT_EQ(list.Item(1), tall);
}

} // namespace
