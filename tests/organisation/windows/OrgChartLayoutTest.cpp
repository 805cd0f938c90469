// Chart layout and drawing: lookups, connector lines, moved boxes with their ancestors, markers.

#include "OrgChartFixture.h"

#include "organisation/windows/OrgChartImages.h"

#include <gtest/gtest.h>

namespace {

using Edge = std::tuple<int, int, int>;
using EdgeSet = std::set<Edge>;

// Draws the node's box at a column, as the add and expand routines do.
void orgLayoutPlace(OrgChartFixture &f, SysButton &node, int col)
{
    // The stored column and the tags are written together, so a lookup by tags and OrCol agree
    // once the box is placed.
    OrPartVare_Cls &r = OrgChartFixture::rec(node);
    r.OrCol = col;
    int c = col;
    f.st.OrSpreadMets.AddPane(c, r.OrRow, r.OrName, r.OrKey, OrganiseState::TypePicture(r.OrType), QPixmap(),
                              f.st.SpreadBackColor, QString());
}

// Appends a department the way adding a node lays it out: the first under the company, each
// further one in a new slot right of the last; the company moves over the middle child.
void orgLayoutAppendDepartment(OrgChartFixture &f, const QString &name)
{
    SysButton &root = *f.st.OrRootBut;
    // Taken before the new node joins, so Item(before) below is still the last existing child.
    const int before = root.SysButtons_().Count();
    int col = f.colOf(root);
    if (before > 0) {
        col = f.colOf(*root.SysButtons_().Item(before)) + 6;
        // Inserting columns shifts the cells but does not widen the sheet, so the width has to
        // grow by the same 6 columns first.
        f.sheet.setMaxCols(f.sheet.maxCols() + 6);
        f.sheet.insertColsAt(col, 6);
    }
    auto dep = f.child(root, name);
    orgLayoutPlace(f, *dep, col);
    // The middle child, floor(m / 2) + 1, changes just when the new count m is even, that is when
    // the count before was odd. Going from 3 to 4 children moves the company from child 2 to child
    // (3 + 1) / 2 + 1 = 3.
    if (before % 2 == 1) {
        // The old column is read from the tags before OrCol changes. RedrawCompanyPane needs it to
        // remove the box there and draws the new one at OrCol.
        const int old = f.colOf(root);
        f.company().OrCol = before == 1 ? col : f.colOf(*root.SysButtons_().Item((before + 1) / 2 + 1));
        f.st.RedrawCompanyPane(old);
    }
}

TEST(OrgChartLayout, LookupsAndTheCurrentCell)
{
    OrgChartFixture f;
    // The current cell is set to a known place, since FindColInLevel must put it back and falls
    // back on its row for a type outside the levels.
    f.st.OrSpreadMets.CurCol = 4;
    f.st.OrSpreadMets.CurRow = 2;
    struct Case
    {
        const char *name;
        QString key;
        int type;
        int expected;
    };
    const Case cases[] = {
        {"company row", "华东,公司", 1, 2},
        {"key not in the row", "华西,公司", 1, 0},
        {"other level's row", "华东,公司", 2, 0},
        {"type outside 1 to 4 searches the current row", "华东,公司", 9, 2},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(f.st.FindColInLevel(tc.key, tc.type), tc.expected);
        EXPECT_EQ(f.st.OrSpreadMets.CurCol, 4);
        EXPECT_EQ(f.st.OrSpreadMets.CurRow, 2);
    }
    // The row search that takes a row number moves the current row itself, so a caller that needs
    // the old row has to save it.
    EXPECT_EQ(f.st.FindColInRow(7, "华东,公司"), 0);
    EXPECT_EQ(f.st.OrSpreadMets.CurRow, 7); // not restored
}

TEST(OrgChartLayout, AppendedChildrenPutTheParentOverTheMiddleChild)
{
    OrgChartFixture f;
    // floor(m / 2) + 1 for m = 1 to 6: the parent moves on at every even count and stays at the
    // odd ones.
    const int expectedOver[] = {1, 2, 2, 3, 3, 4};
    for (int m = 1; m <= 6; ++m) {
        SCOPED_TRACE(m);
        orgLayoutAppendDepartment(f, QStringLiteral("部%1").arg(m));
        SysButton &over = *f.st.OrRootBut->SysButtons_().Item(expectedOver[m - 1]);
        EXPECT_EQ(f.colOf(*f.st.OrRootBut), f.colOf(over));
        EXPECT_EQ(f.colOf(over), 2 + 6 * (expectedOver[m - 1] - 1));
        // Exactly one anchor in the row shows that the company's old box was removed with each
        // move.
        EXPECT_EQ(f.boxesInRow(2).size(), 1);
        EXPECT_EQ(f.sheet.maxCols(), 10 + 6 * (m - 1));
    }
}

TEST(OrgChartLayout, ChildLinesRunFromCentreToCentre)
{
    struct Case
    {
        const char *name;
        int children;
        bool onSheet;
        EdgeSet expected; // company box at 2 + 6 * (middle child - 1), row 2: r+3 = 5, r+4 = 6
    };
    const int L = spread::BorderLeft;
    const int T = spread::BorderTop;
    // A box's centre is the left edge of its column + 3. Three children at 2, 8 and 14 have
    // centres 5, 11 and 17, so the bar covers the top edges of columns 5 to 16 and ends at the
    // left edge of 17.
    const Case cases[] = {
        {"no children", 0, true, {}},
        {"one child: stem and drop in one line", 1, true, {{5, 5, L}, {5, 6, L}}},
        {"three children", 3, true,
         {{11, 5, L}, {5, 6, L}, {11, 6, L}, {17, 6, L},
          {5, 6, T}, {6, 6, T}, {7, 6, T}, {8, 6, T}, {9, 6, T}, {10, 6, T}, {11, 6, T}, {12, 6, T}, {13, 6, T},
          {14, 6, T}, {15, 6, T}, {16, 6, T}}},
        {"children not on the sheet", 2, false,
         {{5, 5, L}, {5, 6, L}, {2, 6, T}, {3, 6, T}, {4, 6, T}, {5, 6, T}, {6, 6, T}, {7, 6, T}, {8, 6, T}}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        OrgChartFixture f;
        for (int i = 1; i <= tc.children; ++i) {
            if (tc.onSheet)
                orgLayoutAppendDepartment(f, QStringLiteral("部%1").arg(i));
            else
                f.child(*f.st.OrRootBut, QStringLiteral("部%1").arg(i));
        }
        f.st.DrawChildLines(*f.st.OrRootBut, true);
        EXPECT_EQ(f.lineEdges(Qt::black), tc.expected);
        // What is black outside the line rows belongs to the boxes. It is kept apart here to be
        // compared once the lines are wiped.
        EdgeSet boxEdges = f.edges(Qt::black);
        for (const Edge &e : f.lineEdges(Qt::black))
            boxEdges.erase(e);
        // With false the same edges are painted in the sheet's back colour instead of being
        // removed, so they can still be found under that colour.
        f.st.DrawChildLines(*f.st.OrRootBut, false);
        EXPECT_TRUE(f.lineEdges(Qt::black).empty());
        EXPECT_EQ(f.lineEdges(f.st.SpreadBackColor), tc.expected);
        EXPECT_EQ(f.edges(Qt::black), boxEdges); // the boxes keep their outlines
    }
}

TEST(OrgChartLayout, InsertedColumnsMoveABoxAndTheNextDrawingStoresIt)
{
    OrgChartFixture f;
    auto dep = f.child(*f.st.OrRootBut, "财务");
    orgLayoutPlace(f, *dep, 2);
    f.sheet.setMaxCols(16);
    f.sheet.insertColsAt(1, 6);
    // The tags move with the inserted columns, from 2 to 8, but the stored OrCol does not. Code
    // that relies on OrCol after an insertion needs the column looked up again, which drawing the
    // lines does for parent and child.
    EXPECT_EQ(f.colOf(*dep), 8);
    EXPECT_EQ(OrgChartFixture::rec(*dep).OrCol, 2);
    f.st.DrawChildLines(*f.st.OrRootBut, true);
    EXPECT_EQ(OrgChartFixture::rec(*dep).OrCol, 8);
    EXPECT_EQ(f.company().OrCol, 8);
}

TEST(OrgChartLayout, DrawParentLinesDropsOnlyWhenTheParentIsOpen)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        OrgChartFixture f;
        orgLayoutAppendDepartment(f, "甲");
        orgLayoutAppendDepartment(f, "乙");
        // The flag is set directly, without SetExpand, so that nothing but the drawing under test
        // depends on it.
        f.company().OrExpand = open;
        // The call names one child, yet an open parent gets the drops to both departments, at 2 +
        // 3 = 5 and 8 + 3 = 11.
        f.st.DrawParentLines(*f.st.OrRootBut->SysButtons_().Item(1), true);
        const EdgeSet lines = f.lineEdges(Qt::black);
        EXPECT_TRUE(lines.count(Edge{11, 5, spread::BorderLeft}) == 1); // stem
        EXPECT_EQ(lines.count(Edge{5, 6, spread::BorderLeft}) == 1, open);
        EXPECT_EQ(lines.count(Edge{11, 6, spread::BorderLeft}) == 1, open);
    }
}

TEST(OrgChartLayout, AMovedPostTakesOnlyAncestorsThatStoodAboveIt)
{
    struct Case
    {
        const char *name;
        int depCol;     // where the department stands over the post at 2
        int companyCol; // where the company stands
        int depAfter;
        int companyAfter;
    };
    // The move climbs level by level as long as the parent stood at the column being left. In the
    // second case the department goes along from 2 to 8 and the company at 14 stays.
    const Case cases[] = {
        {"department and company above", 2, 2, 8, 8},
        {"department above, company elsewhere", 2, 14, 8, 14},
        {"department elsewhere", 14, 14, 14, 14},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        // The company is left undrawn at first, because its column must be set before its box is
        // placed.
        OrgChartFixture f(false);
        f.sheet.setMaxCols(22);
        f.company().OrCol = tc.companyCol;
        f.st.RedrawCompanyPane(0);
        auto dep = f.child(*f.st.OrRootBut, "财务");
        orgLayoutPlace(f, *dep, tc.depCol);
        auto post = f.child(*dep, "会计");
        orgLayoutPlace(f, *post, 2);
        // RedrawMovedPane takes the new column from OrCol and the old one as its argument, so
        // OrCol has to be set before the call.
        OrgChartFixture::rec(*post).OrCol = 8;
        EXPECT_TRUE(f.st.RedrawMovedPane(*post, 2));
        EXPECT_EQ(f.boxesInRow(12), QStringList({"8:会计"}));
        EXPECT_EQ(f.boxesInRow(7), QStringList({QStringLiteral("%1:财务").arg(tc.depAfter)}));
        EXPECT_EQ(f.boxesInRow(2), QStringList({QStringLiteral("%1:华东").arg(tc.companyAfter)}));
        // A box's name is written one column right of its first cell, so 3 is where the post's old
        // name stood.
        EXPECT_EQ(f.sheet.text(3, 12), QString());
    }
}

TEST(OrgChartLayout, ExpandMarkAndBackColour)
{
    OrgChartFixture f;
    // The pixmap passed is null, yet the cell shows image 1: the number picks the picture.
    f.st.SetExpandMark(4, 4, 1, QPixmap(), QString());
    EXPECT_EQ(f.sheet.picture(4, 4).cacheKey(), OrgChartImage(1).cacheKey());
    EXPECT_EQ(f.sheet.tag(4, 4), QStringLiteral("华东,公司,-")); // the box's own tags stay
    f.st.SetExpandMark(4, 4, 1, QPixmap(), f.company().OrKey);
    EXPECT_EQ(f.sheet.tag(4, 4), QStringLiteral("华东,公司,+"));
    EXPECT_EQ(f.sheet.tag(5, 4), QStringLiteral("华东,公司,1,+"));
    // Tagging the marker's second cell leaves the current cell there. Colouring a cell further
    // down moves it as well, so neither call keeps the caller's position.
    EXPECT_EQ(f.st.OrSpreadMets.CurCol, 5);
    f.st.SetExpandMark(4, 4, 2, QPixmap(), f.company().OrKey);
    EXPECT_EQ(f.sheet.picture(4, 4).cacheKey(), OrgChartImage(2).cacheKey());
    EXPECT_EQ(f.sheet.tag(5, 4), QStringLiteral("华东,公司,1,-"));

    f.st.SetCellBackColor(3, 2, f.st.LightColor);
    EXPECT_EQ(f.sheet.backColor(3, 2), QColor(255, 255, 0));
    EXPECT_EQ(f.st.OrSpreadMets.CurCol, 3);
}

} // namespace
