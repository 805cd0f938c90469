// Opening and closing branches of the chart: slots, the parent over its children, the lists of
// branches that reopen, the rights-tree mirror and the error paths.

#include "OrgChartFixture.h"

#include "organisation/windows/ChartTreeMirror.h"
#include "organisation/windows/OrgChartImages.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "support/globals/TestMessageHandler.h"

#include <QHash>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The window's tree as a recording fake. Like a tree view it calls back at once when an entry is
// expanded or collapsed; with TreeLinked the window's handler then acts on the chart only when
// the node's flag differs.
struct OrgExpandFakeTree : ChartTreeMirror
{
    // Keys the tree answers for. setExpanded throws for a key outside this set, so a test that
    // leaves it empty makes the mirrored close fail.
    QSet<QString> entries;
    QStringList calls;
    int handlerActed = 0;
    // While this is unset, or st is null, a call is recorded but no handler runs.
    std::function<SysButton *(const QString &)> nodeByKey;
    OrganiseState *st = nullptr;

    bool hasEntry(const QString &key) const override { return entries.contains(key); }
    void setExpanded(const QString &key, bool expanded) override
    {
        // The throw comes before the recording below, so calls holds just the calls that found
        // their entry.
        if (!entries.contains(key))
            throw TrappedError::invalidCall();
        // A key starts with the node's own name, so "甲,部门,华东,公司" being expanded is recorded as
        // "甲+".
        calls << key.section(QLatin1Char(','), 0, 0) + (expanded ? "+" : "-");
        SysButton *node = nodeByKey ? nodeByKey(key) : nullptr;
        // SetExpand toggles, so a handler that ran although the node already had the wanted state
        // would turn the branch back. handlerActed counts how often the flags differed.
        if (st && st->TreeLinked && node && node->bVarObject->OrExpand != expanded) {
            ++handlerActed;
            st->SetExpand(*node);
        }
    }
};

// The log writer is a lambda without captures, so the list it fills sits in a function static that
// both the writer and the tests can reach.
QStringList *orgExpandLogged()
{
    static QStringList logged;
    return &logged;
}

class OrgChartExpand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static list outlives each test, so entries of the test before would otherwise count
        // here.
        orgExpandLogged()->clear();
        PublicFunction_Bas::SetErrLogWriter(
            [](const QString &, const QString &position, int errType) {
                *orgExpandLogged() << position + QStringLiteral("/") + QString::number(errType);
            });
    }
    // Takes the writer out again, so that errors logged after this test no longer land in the
    // list.
    void TearDown() override { PublicFunction_Bas::SetErrLogWriter(nullptr); }

    TestMessageHandler messages;
};

// Company 华东 with departments 甲 (posts 会计 and 出纳; 会计 with three staff), 乙 and 丙.
struct OrgExpandChart : OrgChartFixture
{
    std::shared_ptr<SysButton> a, b, c, post1, post2;
    OrgExpandChart()
    {
        // The order of these calls fixes the layout: child() numbers a node by its parent's count
        // so far, and slots run left to right in that order.
        a = child(*st.OrRootBut, "甲");
        b = child(*st.OrRootBut, "乙");
        c = child(*st.OrRootBut, "丙");
        post1 = child(*a, "会计");
        post2 = child(*a, "出纳");
        for (const char *name : {"张", "王", "李"})
            child(*post1, name);
    }
    // The four chart levels, row by row. Each level stands 5 rows under the one above, and a box
    // reads as "column:name", so one comparison covers every position.
    QStringList picture() const
    {
        return {boxesInRow(2).join(" "), boxesInRow(7).join(" "), boxesInRow(12).join(" "), boxesInRow(17).join(" ")};
    }
    // Names in the node's list of branches to reopen, in list order. A node without a list gives
    // an empty result, the same as an empty list.
    QStringList listOf(SysButton &node)
    {
        QStringList entries;
        if (rec(node).OrSubExpand)
            for (const auto &e : *rec(node).OrSubExpand)
                entries << e->section(QLatin1Char(','), 0, 0);
        return entries;
    }
};

// SetExpand is a toggle: the first call on the department opens it, the second closes it, and the
// sheet must then be as wide as before.
TEST_F(OrgChartExpand, ParentStandsOverItsChildrenAndClosingRestoresTheSheet)
{
    struct Case
    {
        int children;
        int depCol;
        int addedCols;
    };
    // A slot is 6 columns. With m children the parent stands over child floor(m / 2) + 1 and the
    // sheet grows by m - 1 slots. For m = 4 that is child 3 at 2 + 2 * 6 = 14, with 3 * 6 = 18
    // columns added.
    const Case cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 8, 6}, {3, 8, 12}, {4, 14, 18}};
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.children);
        OrgChartFixture f;
        auto dep = f.child(*f.st.OrRootBut, "甲");
        for (int i = 1; i <= tc.children; ++i)
            f.child(*dep, QStringLiteral("岗%1").arg(i));
        f.st.SetExpand(*f.st.OrRootBut);
        ASSERT_EQ(f.colOf(*dep), 2);
        // colOf reads the tags on the sheet while OrCol is the stored column. Setting it here
        // makes both agree before the opening.
        OrgChartFixture::rec(*dep).OrCol = 2;

        f.st.SetExpand(*dep);
        EXPECT_TRUE(OrgChartFixture::rec(*dep).OrExpand);
        EXPECT_EQ(f.colOf(*dep), tc.depCol);
        EXPECT_EQ(f.colOf(*f.st.OrRootBut), tc.depCol); // the company stood above it
        EXPECT_EQ(f.sheet.maxCols(), 10 + tc.addedCols);
        EXPECT_EQ(f.boxesInRow(12).size(), tc.children);
        // The marker sits two columns right of and two rows below the box's first cell, here row 7
        // + 2 = 9. Image 2 goes with an open branch, image 1 with a closed one, and the picture
        // changes even for a department without children.
        EXPECT_EQ(f.sheet.picture(tc.depCol + 2, 9).cacheKey(), OrgChartImage(2).cacheKey());

        f.st.SetExpand(*dep);
        EXPECT_FALSE(OrgChartFixture::rec(*dep).OrExpand);
        EXPECT_EQ(f.colOf(*dep), 2);
        EXPECT_EQ(f.colOf(*f.st.OrRootBut), 2);
        EXPECT_EQ(f.sheet.maxCols(), 10);
        EXPECT_TRUE(f.boxesInRow(12).isEmpty());
        EXPECT_EQ(f.sheet.picture(4, 9).cacheKey(), OrgChartImage(1).cacheKey());
        if (tc.children > 0) {
            // The marker shows "+" while its tags keep the "-" the opening wrote.
            EXPECT_EQ(f.sheet.tag(4, 9), OrgChartFixture::rec(*dep).OrKey + ",-");
            EXPECT_EQ(f.sheet.tag(5, 9), OrgChartFixture::rec(*dep).OrKey + ",1,-");
        }
        EXPECT_TRUE(f.lineEdges(Qt::black).size() <= 2); // only the company's stem and drop
    }
    EXPECT_TRUE(orgExpandLogged()->isEmpty());
}

TEST_F(OrgChartExpand, ClosingTheCompanyKeepsTheBranchesThatReopenWithIt)
{
    OrgExpandChart f;
    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(f.picture(), QStringList({"8:华东", "2:甲 8:乙 14:丙", "", ""}));
    // Posts take columns 2 and 8, which pushes 乙 to 14 and 丙 to 20. The three staff then need two
    // more slots, so 出纳 moves to 20, and 甲, standing over its second post, follows it there.
    f.st.SetExpand(*f.a);
    f.st.SetExpand(*f.post1);
    const QStringList open = f.picture();
    // Each parent over child floor(m / 2) + 1 of its m children; boxes further right moved along.
    EXPECT_EQ(open, QStringList({"26:华东", "20:甲 26:乙 32:丙", "8:会计 20:出纳", "2:张 8:王 14:李"}));
    // The start width, then two slots for three departments, one for two posts and two for three
    // staff: 40 columns.
    EXPECT_EQ(f.sheet.maxCols(), 10 + 12 + 6 + 12);
    EXPECT_TRUE(f.sheet.tag(22, 14).isEmpty()); // a post without staff has no marker
    const int colsOpen = f.sheet.maxCols();

    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(f.picture(), QStringList({"2:华东", "", "", ""}));
    EXPECT_EQ(f.sheet.maxCols(), 10);
    // Closing an ancestor clears the flags of the branches below it. What was open survives in the
    // lists alone, one level per list: the company names 甲, and 甲 names 会计.
    EXPECT_FALSE(OrgChartFixture::rec(*f.a).OrExpand);
    EXPECT_FALSE(OrgChartFixture::rec(*f.post1).OrExpand);
    EXPECT_EQ(f.listOf(*f.st.OrRootBut), QStringList({"甲"}));
    EXPECT_EQ(f.listOf(*f.a), QStringList({"会计"}));

    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(f.picture(), open);
    EXPECT_EQ(f.sheet.maxCols(), colsOpen);
    EXPECT_TRUE(OrgChartFixture::rec(*f.post1).OrExpand);
    EXPECT_TRUE(orgExpandLogged()->isEmpty());
}

TEST_F(OrgChartExpand, ABranchClosedOnItsOwnStaysClosed)
{
    OrgExpandChart f;
    f.st.SetExpand(*f.st.OrRootBut);
    f.st.SetExpand(*f.a);
    f.st.SetExpand(*f.a);
    // Closing 甲 itself takes it off the company's list, unlike closing the company over it, which
    // leaves the entry in place.
    EXPECT_TRUE(f.listOf(*f.st.OrRootBut).isEmpty());
    f.st.SetExpand(*f.st.OrRootBut);
    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(f.boxesInRow(7).size(), 3);
    EXPECT_TRUE(f.boxesInRow(12).isEmpty());
    EXPECT_FALSE(OrgChartFixture::rec(*f.a).OrExpand);
    // A closed child with children shows the "+" marker with its tags.
    const int aCol = f.colOf(*f.a);
    // The reopened company draws this marker anew, so its tag says "+". A branch closed in place
    // keeps the "-" tag from its opening.
    EXPECT_EQ(f.sheet.tag(aCol + 2, 9), OrgChartFixture::rec(*f.a).OrKey + ",+");
    EXPECT_EQ(f.sheet.picture(aCol + 2, 9).cacheKey(), OrgChartImage(1).cacheKey());
    // The company is in no list, whatever was opened.
    for (SysButton *node : {f.st.OrRootBut.get(), f.a.get(), f.b.get(), f.post1.get()})
        EXPECT_FALSE(f.listOf(*node).contains("华东"));
}

TEST_F(OrgChartExpand, TheTreeMirrorsEachOpenOnce)
{
    OrgExpandChart f;
    OrgExpandFakeTree tree;
    tree.st = &f.st;
    QHash<QString, SysButton *> nodes;
    // Staff get no entry here. The posts have one but stay closed, so they must not turn up in
    // calls.
    for (SysButton *n : {f.st.OrRootBut.get(), f.a.get(), f.b.get(), f.c.get(), f.post1.get(), f.post2.get()}) {
        nodes.insert(n->bVarObject->OrKey, n);
        tree.entries << n->bVarObject->OrKey;
    }
    tree.nodeByKey = [&nodes](const QString &key) { return nodes.value(key); };
    f.st.TreeMirror = &tree;

    f.st.SetExpand(*f.st.OrRootBut);
    f.st.SetExpand(*f.a);
    EXPECT_EQ(tree.calls, QStringList({"华东+", "甲+"}));
    EXPECT_TRUE(f.st.TreeLinked);
    tree.calls.clear();
    f.st.SetExpand(*f.st.OrRootBut);
    // 甲 closes along with the company, yet the tree is told about the company alone.
    EXPECT_EQ(tree.calls, QStringList({"华东-"}));
    tree.calls.clear();
    f.st.SetExpand(*f.st.OrRootBut); // reopens 甲 with it
    EXPECT_EQ(tree.calls, QStringList({"华东+", "甲+"}));
    // Zero means that no callback found a node whose flag differed from the tree's new state, so
    // SetExpand was not entered a second time from within itself.
    EXPECT_EQ(tree.handlerActed, 0);
    EXPECT_TRUE(orgExpandLogged()->isEmpty());
}

TEST_F(OrgChartExpand, ATreeWithoutTheEntryStopsTheCloseBeforeAnyBoxGoes)
{
    OrgExpandChart f;
    OrgExpandFakeTree tree; // no entries: opening mirrors nothing, closing fails
    f.st.TreeMirror = &tree;
    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_TRUE(orgExpandLogged()->isEmpty());
    EXPECT_TRUE(tree.calls.isEmpty());

    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(*orgExpandLogged(), QStringList({"SetExpand/1"}));
    EXPECT_EQ(messages.questions.size(), 1); // shown to the user
    // These checks fix the order of a close: the flag and the "+" picture change before the tree
    // is called, and the boxes go after it. The throw therefore leaves a chart marked closed with
    // its three departments still drawn.
    EXPECT_FALSE(f.company().OrExpand);
    const int comCol = f.colOf(*f.st.OrRootBut);
    EXPECT_EQ(f.sheet.picture(comCol + 2, 4).cacheKey(), OrgChartImage(1).cacheKey());
    EXPECT_EQ(f.boxesInRow(7).size(), 3);
}

TEST_F(OrgChartExpand, ClosingSkipsAChildWhoseBoxIsNotOnTheSheet)
{
    OrgChartFixture f;
    f.child(*f.st.OrRootBut, "甲");
    f.child(*f.st.OrRootBut, "乙");
    f.st.SetExpand(*f.st.OrRootBut);
    f.child(*f.st.OrRootBut, "丙"); // in the tree, never drawn
    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(f.boxesInRow(2), QStringList({"2:华东"}));
    EXPECT_TRUE(f.boxesInRow(7).isEmpty());
    // Two drawn departments made the sheet 16 columns wide. Closing must give back the one slot
    // they added, not the two that three children would suggest.
    EXPECT_EQ(f.sheet.maxCols(), 10);
    EXPECT_TRUE(orgExpandLogged()->isEmpty());
}

TEST_F(OrgChartExpand, AListEntryNamingNoChildIsDroppedAndTheRestGoesOn)
{
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst);
        OrgExpandChart f;
        f.st.SetExpand(*f.st.OrRootBut);
        f.st.SetExpand(*f.a);
        auto &list = *OrgChartFixture::rec(*f.st.OrRootBut).OrSubExpand;
        // List entries are keyed by the child's OrId. The departments have 1 to 3, so "9" collides
        // with none, and the name belongs to no child.
        list.Insert(1, std::make_shared<QString>("幽灵,部门,华东,公司"), "9");
        if (closeFirst) {
            f.st.SetExpand(*f.st.OrRootBut);
            EXPECT_EQ(f.picture(), QStringList({"2:华东", "", "", ""}));
            EXPECT_EQ(f.sheet.maxCols(), 10);
            EXPECT_EQ(f.listOf(*f.st.OrRootBut), QStringList({"甲"}));
            f.st.SetExpand(*f.st.OrRootBut);
        } else {
            f.st.SetExpand(*f.st.OrRootBut);
            EXPECT_TRUE(f.boxesInRow(12).isEmpty());
            f.st.SetExpand(*f.st.OrRootBut); // opens with the stale entry still listed
            EXPECT_EQ(f.listOf(*f.st.OrRootBut), QStringList({"甲"}));
        }
        EXPECT_EQ(f.boxesInRow(12).size(), 2);
        EXPECT_TRUE(OrgChartFixture::rec(*f.a).OrExpand);
        EXPECT_TRUE(orgExpandLogged()->isEmpty());
    }
}

TEST_F(OrgChartExpand, ASheetThatCannotGrowReportsInsteadOfDroppingBoxes)
{
    OrgChartFixture f;
    f.sheet.setColLimit(40);
    // The sheet starts at 38 of at most 40 columns, so the 6 columns for a second department would
    // need 44.
    const int full = f.sheet.colLimit() - 2;
    f.sheet.setMaxCols(full);
    f.child(*f.st.OrRootBut, "甲");
    f.child(*f.st.OrRootBut, "乙");
    f.st.SetExpand(*f.st.OrRootBut);
    EXPECT_EQ(*orgExpandLogged(), QStringList({"ExpandOpen/1"}));
    EXPECT_EQ(f.sheet.maxCols(), full);
    // The first department needs no new slot and is drawn before the growth fails. The company has
    // not been moved over a second child and stays at 2.
    EXPECT_EQ(f.boxesInRow(7), QStringList({"2:甲"}));
    EXPECT_EQ(f.boxesInRow(2), QStringList({"2:华东"}));
}

} // namespace
