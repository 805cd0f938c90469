// Chart boxes on the sheet: cells, spans, widths, tags and the tag reader.

#include "organisation/windows/FpSpreadMets_Cls.h"
#include "organisation/windows/OrgChartImages.h"
#include "organisation/windows/OrgChartTag.h"

#include "platform/spread/SheetModel.h"

#include <gtest/gtest.h>

namespace {

using spread::SheetRange;

// Draws organisation boxes on an in-memory sheet and reads back the cells, covering drawing,
// finding, renaming and erasing a box as well as the tags, node keys and pictures behind it. A box
// takes five columns and two rows, with an optional two-cell marker in the row below. Its top-left
// cell is tagged with the bare node key and its other cells with the key plus their place in the
// box. That lets a box be found by key, and lets the tag reader work back from a cell to the box
// it belongs to.
const QString kBoxKey = QStringLiteral("市场部,部门,华东,公司");
const QColor kBoxBack(Qt::white);

// The sheet as the organisation window sets it: 19 rows, 10 columns of width 2.
struct OrgBoxSheet
{
    spread::SheetModel sheet;
    // Works on the sheet above through a pointer, so the sheet is declared first and is destroyed
    // last.
    FpSpreadMets_Cls mets;
    OrgBoxSheet()
    {
        sheet.setMaxRows(19);
        sheet.setMaxCols(10);
        // Column -1 stands for all columns.
        sheet.setColWidth(-1, 2);
        mets.setOrSpread(&sheet);
    }
    void add(int col, int row, const QString &mark, const QPixmap &marker = OrgChartImage(2))
    {
        mets.AddPane(col, row, QStringLiteral("市场部"), kBoxKey, OrgChartImage(5), marker, kBoxBack, mark);
    }
    // Both ends are included, so 2 to 6 gives five tags.
    QStringList rowTags(int row, int from, int to) const
    {
        QStringList tags;
        for (int c = from; c <= to; ++c)
            tags << sheet.tag(c, row);
        return tags;
    }
};

// Expected tags of one box row, where i is the row offset and j the column offset. Row 0 starts
// with the bare key and goes on with "key,0,1"; row 1 runs from "key,1,0" to "key,1,4".
QStringList orgBoxTagsOfRow(int i)
{
    QStringList tags;
    for (int j = 0; j <= 4; ++j)
        tags << ((i == 0 && j == 0) ? kBoxKey : kBoxKey + QStringLiteral(",%1,%2").arg(i).arg(j));
    return tags;
}

TEST(OrgChartBox, BoxCellsWidthsSpansAndMarker)
{
    struct Case
    {
        const char *name;
        QString mark;
        // A marker is drawn only when there is both a mark and a picture; either one missing
        // leaves the row below the box empty.
        bool markerPicture;
        bool markerDrawn;
    };
    const Case cases[] = {
        {"open mark", QStringLiteral("-"), true, true},
        {"closed mark", QStringLiteral("+"), true, true},
        {"no mark", QString(), true, false},
        {"mark without picture", QStringLiteral("-"), false, false},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        OrgBoxSheet s;
        s.add(2, 2, tc.mark, tc.markerPicture ? OrgChartImage(2) : QPixmap());
        EXPECT_EQ(s.rowTags(2, 2, 6), orgBoxTagsOfRow(0));
        EXPECT_EQ(s.rowTags(3, 2, 6), orgBoxTagsOfRow(1));
        EXPECT_EQ(s.sheet.tag(1, 2), QString());
        EXPECT_EQ(s.sheet.tag(7, 2), QString());
        // Widths of columns 1 to 7. The box at column 2 widens its first column to 5 and its last,
        // column 6, to 7; the neighbours on both sides keep 2.
        const double widths[] = {2, 5, 2, 2, 2, 7, 2};
        for (int c = 1; c <= 7; ++c) {
            EXPECT_EQ(s.sheet.colWidth(c), widths[c - 1]) << c;
        }
        // Ranges read as first column, first row, last column, last row. The caption covers
        // columns 3 to 6 over both rows, and the picture covers column 2 over both.
        EXPECT_EQ(s.sheet.spanAt(3, 2), SheetRange(3, 2, 6, 3));
        EXPECT_EQ(s.sheet.spanAt(2, 3), SheetRange(2, 2, 2, 3));
        EXPECT_EQ(s.sheet.text(3, 2), QStringLiteral("市场部"));
        EXPECT_EQ(s.sheet.hAlign(3, 2), spread::HAlign::Center);
        EXPECT_EQ(s.sheet.vAlign(3, 2), spread::VAlign::Center);
        EXPECT_TRUE(s.sheet.isEditMultiLine(3, 2));
        EXPECT_EQ(s.sheet.backColor(3, 2), kBoxBack);
        EXPECT_EQ(s.sheet.cellType(2, 2), spread::CellType::Picture);
        // Equal cache keys mean the cell holds the very pixmap of the image list, not one that was
        // loaded again.
        EXPECT_EQ(s.sheet.picture(2, 2).cacheKey(), OrgChartImage(5).cacheKey());
        for (int c = 2; c <= 6; ++c) {
            EXPECT_EQ(s.sheet.border(c, 2, spread::BorderTop).style, spread::BorderStyle::Solid);
            EXPECT_EQ(s.sheet.border(c, 3, spread::BorderBottom).color, QColor(Qt::black));
        }
        EXPECT_EQ(s.sheet.border(2, 3, spread::BorderLeft).style, spread::BorderStyle::Solid);
        EXPECT_EQ(s.sheet.border(6, 2, spread::BorderRight).style, spread::BorderStyle::Solid);
        // Lines run around the box only, not between its inner columns.
        EXPECT_EQ(s.sheet.border(4, 2, spread::BorderRight).style, spread::BorderStyle::None);
        if (tc.markerDrawn) {
            // The marker sits two rows below and two columns right of the top-left cell. Its left
            // half is tagged "key,-" and its right half "key,1,-", and the two are joined in one
            // span.
            EXPECT_EQ(s.rowTags(4, 4, 5), QStringList({kBoxKey + "," + tc.mark, kBoxKey + ",1," + tc.mark}));
            EXPECT_EQ(s.sheet.picture(4, 4).cacheKey(), OrgChartImage(2).cacheKey());
            EXPECT_EQ(s.sheet.spanAt(5, 4), SheetRange(4, 4, 5, 4));
        } else {
            EXPECT_EQ(s.rowTags(4, 1, 10), QStringList(10, QString()));
            EXPECT_TRUE(s.sheet.picture(4, 4).isNull());
        }
    }
}

TEST(OrgChartBox, FindColByKeyFindsOnlyTheTopLeftCell)
{
    OrgBoxSheet s;
    s.add(2, 2, QStringLiteral("-"));
    EXPECT_EQ(s.mets.FindColByKey(2, kBoxKey), 2);
    EXPECT_EQ(s.mets.CurCol, 2);
    EXPECT_EQ(s.mets.FindColByKey(3, kBoxKey), 0); // only offsets there
    EXPECT_EQ(s.mets.FindColByKey(2, QStringLiteral("别处,部门,华东,公司")), 0);
    // A search without a hit leaves CurCol at the last of the ten columns, so callers must go by
    // the returned 0. CurRow is the row that was searched.
    EXPECT_EQ(s.mets.CurCol, 10);
    EXPECT_EQ(s.mets.CurRow, 2);
}

TEST(OrgChartBox, DelPaneErasesAndAddPaneDrawsAgain)
{
    OrgBoxSheet s;
    s.add(2, 2, QStringLiteral("-"));
    // Zero asks DelPane to look the column up by key and to write the result, here 2, back into
    // this variable.
    int col = 0; // found by key
    s.mets.DelPane(col, 2, kBoxBack, kBoxKey);
    EXPECT_EQ(col, 2);
    // Row 4 is included because the marker must go together with the box.
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(s.rowTags(r, 1, 10), QStringList(10, QString())) << r;
    }
    EXPECT_EQ(s.sheet.text(3, 2), QString());
    EXPECT_EQ(s.sheet.backColor(3, 2), kBoxBack);
    EXPECT_TRUE(s.sheet.picture(2, 2).isNull());
    EXPECT_TRUE(s.sheet.picture(4, 4).isNull());
    // The caption, picture and marker spans must all be dissolved, or the cells would stay merged
    // after erasing.
    EXPECT_FALSE(s.sheet.isInSpan(3, 2));
    EXPECT_FALSE(s.sheet.isInSpan(2, 3));
    EXPECT_FALSE(s.sheet.isInSpan(5, 4));
    // Erasing paints the border in the background colour, so the check is on its colour.
    EXPECT_EQ(s.sheet.border(2, 2, spread::BorderTop).color, kBoxBack);
    EXPECT_EQ(s.sheet.colWidth(6), 7);                               // widths stay
    EXPECT_EQ(s.sheet.cellType(2, 2), spread::CellType::Picture);   // so do cell types

    s.add(2, 2, QStringLiteral("-"));
    EXPECT_EQ(s.rowTags(2, 2, 6), orgBoxTagsOfRow(0));
    EXPECT_EQ(s.sheet.text(3, 2), QStringLiteral("市场部"));
    EXPECT_EQ(s.sheet.border(2, 2, spread::BorderTop).color, QColor(Qt::black));
}

TEST(OrgChartBox, KeyNotOnTheRowDrawsAndErasesNothing)
{
    OrgBoxSheet s;
    int col = 0;
    // With column 0 the box is looked up by key, and on a fresh sheet no cell carries it. Nothing
    // may be drawn, and col stays 0.
    s.mets.AddPane(col, 2, QStringLiteral("x"), kBoxKey, OrgChartImage(5), OrgChartImage(2), kBoxBack,
                   QStringLiteral("-"));
    EXPECT_EQ(col, 0);
    s.mets.DelPane(col, 2, kBoxBack, kBoxKey);
    for (int c = 0; c <= 6; ++c) {
        EXPECT_EQ(s.sheet.tag(c, 2), QString());
        EXPECT_EQ(s.sheet.colWidth(c), c == 0 ? s.sheet.colWidth(0) : 2.0);
    }
    EXPECT_TRUE(s.sheet.spans().isEmpty());

    // An empty key matches no box, not the first empty tag of the row.
    s.add(2, 2, QStringLiteral("-"));
    // The column is still 0, so this call searches too. Column 1 of the row has an empty tag and
    // would be the first hit if an empty key were compared like any other.
    s.mets.DelPane(col, 2, kBoxBack, QString());
    EXPECT_EQ(col, 0);
    EXPECT_EQ(s.rowTags(2, 2, 6), orgBoxTagsOfRow(0));
    EXPECT_EQ(s.sheet.border(2, 2, spread::BorderLeft).color, QColor(Qt::black));
}

TEST(OrgChartBox, ChangePaneName)
{
    OrgBoxSheet s;
    s.add(2, 2, QStringLiteral("-"));
    EXPECT_TRUE(s.mets.ChangePaneName(2, kBoxKey, QStringLiteral("销售部")));
    EXPECT_EQ(s.sheet.text(3, 2), QStringLiteral("销售部"));
    // Row 7 holds no box, so the call answers false and writes no text.
    EXPECT_FALSE(s.mets.ChangePaneName(7, kBoxKey, QStringLiteral("别")));
    EXPECT_EQ(s.sheet.text(3, 7), QString());
}

TEST(OrgChartBox, TagReader)
{
    // Keys contain commas themselves, and here a quote too, so a tag can't be split at its first
    // comma; offsets and marks are recognised at its end.
    const QString k = QStringLiteral("王'五,职员,会计,岗位,财务,部门,华东,公司");
    struct Case
    {
        QString tag;
        int col, row;
        OrgChartTag::Kind kind;
        QString key;
        int anchorCol, anchorRow;
        QString mark;
    };
    // The anchor is the cell's position less its offsets: "key,1,3" at column 11, row 18 gives 11
    // - 3 = 8 and 18 - 1 = 17. Left and right markers lie 2 and 3 columns in and two rows down, so
    // column 11, row 19 leads to 8 and 17 as well. In "华东,公司2,1,+" the 2 belongs to the key. An
    // empty tag gives kind None and position 0, 0.
    const Case cases[] = {
        {k, 8, 17, OrgChartTag::Anchor, k, 8, 17, QString()},
        {k + ",1,3", 11, 18, OrgChartTag::BoxCell, k, 8, 17, QString()},
        {k + ",0,4", 12, 17, OrgChartTag::BoxCell, k, 8, 17, QString()},
        {k + ",-", 10, 19, OrgChartTag::LeftMarker, k, 8, 17, "-"},
        {k + ",1,+", 11, 19, OrgChartTag::RightMarker, k, 8, 17, "+"},
        {"华东,公司", 2, 2, OrgChartTag::Anchor, "华东,公司", 2, 2, QString()},
        {"华东,公司2,1,+", 5, 4, OrgChartTag::RightMarker, "华东,公司2", 2, 2, "+"},
        {QString(), 3, 3, OrgChartTag::None, QString(), 0, 0, QString()},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.tag.toStdString());
        const OrgChartTag read = ReadOrgChartTag(tc.tag, tc.col, tc.row);
        EXPECT_EQ(read.kind, tc.kind);
        EXPECT_EQ(read.key, tc.key);
        EXPECT_EQ(read.anchorCol, tc.anchorCol);
        EXPECT_EQ(read.anchorRow, tc.anchorRow);
        EXPECT_EQ(read.mark, tc.mark);
    }
}

TEST(OrgChartBox, NodeKeys)
{
    // A key is the node's name and type followed by its parent's whole key. Without a parent no
    // trailing comma is added.
    EXPECT_EQ(OrgChartNodeKey("华东", "公司", QString()), QStringLiteral("华东,公司"));
    EXPECT_EQ(OrgChartNodeKey("财务", "部门", "华东,公司"), QStringLiteral("财务,部门,华东,公司"));
    EXPECT_EQ(OrgChartNodeKey("会计", "岗位", "财务,部门,华东,公司"), QStringLiteral("会计,岗位,财务,部门,华东,公司"));
}

TEST(OrgChartBox, ImageListReadsItsPicturesOnce)
{
    // Indexes 0, 3 and 8 must give a null pixmap.
    const struct
    {
        int index;
        int size; // 0: no picture
    } cases[] = {{0, 0}, {1, 16}, {2, 16}, {3, 0}, {4, 32}, {5, 32}, {6, 32}, {7, 32}, {8, 0}};
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.index);
        const QPixmap picture = OrgChartImage(tc.index);
        EXPECT_EQ(picture.isNull(), tc.size == 0);
        if (tc.size != 0) {
            EXPECT_EQ(picture.size(), QSize(tc.size, tc.size));
            // A second request must return the same pixmap data; a fresh load would have another
            // cache key.
            EXPECT_EQ(OrgChartImage(tc.index).cacheKey(), picture.cacheKey());
        }
    }
    // Compares pixels, since the cache keys of two separately loaded pixmaps differ even when they
    // look the same.
    EXPECT_NE(OrgChartImage(1).toImage(), OrgChartImage(2).toImage()) << "\"+\" and \"-\" differ";
}

} // namespace
