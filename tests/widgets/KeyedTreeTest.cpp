/*
 * Checks a tree whose nodes are found by unique string keys: adding, placing, removing, re-keying
 * and styling. The tests wrap a new QTreeWidget in a KeyedTree, edit it through the wrapper, and
 * compare the wrapper's lookups with the widget's own items, since the two must stay in step.
 * keyedTreeShape flattens the widget into one line, so order and nesting can be compared as text.
 */
#include "widgets/KeyedTree.h"

#include <QPixmap>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree as "key(child key ...)" from its top level down.
QString keyedTreeShape(const QTreeWidgetItem *item)
{
    // A leaf is just its key, as in "B". A node with children adds them in brackets in display
    // order, as in "A(A1 A2 A3)".
    QString text = KeyedTree::Key(item);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << keyedTreeShape(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Joins the top-level nodes with blanks; an empty tree gives an empty string.
QString keyedTreeShape(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << keyedTreeShape(tree.topLevelItem(i));
    return top.join(QLatin1Char(' '));
}

TEST(KeyedTree, KeysAreUniqueInTheWholeTreeByTheTreesCaseRule)
{
    struct Case
    {
        Qt::CaseSensitivity rule;
        QString second;  // the key of the child added under "A"
        bool added;
    };
    const Case cases[] = {
        {Qt::CaseSensitive, "a", true},    // another key when case counts
        {Qt::CaseInsensitive, "a", false}, // the same key when it does not
        {Qt::CaseSensitive, "A", false},   // a child may not repeat a top-level key
        {Qt::CaseInsensitive, "B", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second.toStdString() + (c.rule == Qt::CaseSensitive ? " exact" : " case-free"));
        QTreeWidget widget;
        KeyedTree tree(&widget, c.rule);
        QTreeWidgetItem *top = tree.AddTop("A", "甲", "tag");
        ASSERT_NE(top, nullptr);
        QTreeWidgetItem *child = tree.Add(top, KeyedTree::Place::LastChild, c.second, "乙");
        // A refused key returns null and leaves no trace: the child count and the total stay as
        // they were before the call.
        EXPECT_EQ(child != nullptr, c.added);
        EXPECT_EQ(top->childCount(), c.added ? 1 : 0);
        EXPECT_EQ(tree.Count(), c.added ? 2 : 1);
        EXPECT_EQ(tree.Find("A"), top);
        // Ignoring case, "a" finds the top node "A". With exact case it exists only in the first
        // row, where the child "a" was added.
        EXPECT_EQ(tree.Exists("a"), c.rule == Qt::CaseInsensitive || c.second == "a");
        // Column 0 carries the key under UserRole and the tag under the role after it.
        EXPECT_EQ(top->data(0, Qt::UserRole).toString(), "A");
        EXPECT_EQ(top->data(0, Qt::UserRole + 1).toString(), "tag");
    }
}

TEST(KeyedTree, NodesGoBeforeAndAfterTheirSiblingsAtEveryLevel)
{
    QTreeWidget widget;
    KeyedTree tree(&widget);
    QTreeWidgetItem *a = tree.AddTop("A", "a");
    QTreeWidgetItem *c = tree.AddTop("C", "c");
    // Previous and Next place a node directly beside the relative, not at the ends. The top level
    // grows from "A C" to "A B C", "A B C D" and then "0 A B C D".
    tree.Add(c, KeyedTree::Place::Previous, "B", "b");
    tree.Add(c, KeyedTree::Place::Next, "D", "d");
    tree.Add(a, KeyedTree::Place::Previous, "0", "0");
    QTreeWidgetItem *a2 = tree.Add(a, KeyedTree::Place::LastChild, "A2", "a2");
    // The relative is itself a child, so its new siblings go under the same parent A and not to
    // the top level.
    tree.Add(a2, KeyedTree::Place::Previous, "A1", "a1");
    tree.Add(a2, KeyedTree::Place::Next, "A3", "a3");
    EXPECT_EQ(keyedTreeShape(widget), "0 A(A1 A2 A3) B C D");
    // A relative is needed everywhere but at the top level.
    EXPECT_EQ(tree.Add(nullptr, KeyedTree::Place::Next, "E", "e"), nullptr);
    // The refused node must not leave its key reserved.
    EXPECT_FALSE(tree.Exists("E"));
}

TEST(KeyedTree, RemovingANodeForgetsItsChildren)
{
    QTreeWidget widget;
    KeyedTree tree(&widget, Qt::CaseInsensitive);
    QTreeWidgetItem *a = tree.AddTop("A", "a");
    QTreeWidgetItem *a1 = tree.Add(a, KeyedTree::Place::LastChild, "A1", "a1");
    tree.Add(a1, KeyedTree::Place::LastChild, "A11", "a11");
    tree.AddTop("B", "b");
    // "a" finds the node filed as "A" because this tree ignores case. The second call returns
    // false, as the key went with the node.
    EXPECT_TRUE(tree.Remove("a"));
    EXPECT_FALSE(tree.Remove("A"));
    EXPECT_EQ(keyedTreeShape(widget), "B");
    EXPECT_EQ(tree.Count(), 1);
    // A11 is a grandchild, so forgetting only the direct children of A would leave its key behind.
    for (const char *gone : {"A", "A1", "A11"}) {
        EXPECT_FALSE(tree.Exists(gone)) << gone;
    }
    // The keys of the removed nodes are free again.
    EXPECT_NE(tree.AddTop("a11", "again"), nullptr);
    // Clear has to empty the key lookup as well as the widget, which the check for "B" covers.
    tree.Clear();
    EXPECT_EQ(widget.topLevelItemCount(), 0);
    EXPECT_FALSE(tree.Exists("B"));
}

TEST(KeyedTree, ReKeyingMovesTheNodeToItsNewKey)
{
    QTreeWidget widget;
    KeyedTree tree(&widget, Qt::CaseInsensitive);
    QTreeWidgetItem *a = tree.AddTop("A", "a");
    QTreeWidgetItem *b = tree.AddTop("B", "b");
    // "b" clashes with the other node's "B" when case is ignored, so the call is refused and the
    // node keeps its key.
    EXPECT_FALSE(tree.ReKey(a, "b"));
    EXPECT_EQ(KeyedTree::Key(a), "A");
    // The clash check must not count the node against itself. The stored key still takes the new
    // spelling.
    EXPECT_TRUE(tree.ReKey(a, "a")); // its own key in another case
    EXPECT_EQ(KeyedTree::Key(a), "a");
    // Two nodes exchange keys through an empty one.
    EXPECT_TRUE(tree.ReKey(a, QString()));
    EXPECT_FALSE(tree.Exists("A"));
    // The order matters: b can take "A" only after a has given it up, and a can take "B" only
    // after b has left it.
    EXPECT_TRUE(tree.ReKey(b, "A"));
    EXPECT_TRUE(tree.ReKey(a, "B"));
    EXPECT_EQ(tree.Find("A"), b);
    EXPECT_EQ(tree.Find("b"), a);
    EXPECT_EQ(tree.Count(), 2);
}

TEST(KeyedTree, LooksAndExpansion)
{
    QTreeWidget widget;
    KeyedTree tree(&widget);
    QPixmap normal(16, 16);
    normal.fill(Qt::red);
    QPixmap selected(16, 16);
    selected.fill(Qt::blue);
    QTreeWidgetItem *a = tree.AddTop("A", "a", QString(), QIcon(normal), QIcon(selected));
    tree.Add(a, KeyedTree::Place::LastChild, "A1", "a1");
    // Both pictures are one solid colour, so a single pixel from the middle tells which one the
    // icon chose for the mode.
    EXPECT_EQ(a->icon(0).pixmap(16, QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(a->icon(0).pixmap(16, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::red));
    KeyedTree::SetBold(a, true);
    EXPECT_TRUE(a->font(0).bold());
    tree.SetBackColor(a, QPalette::Highlight);
    // The background is the widget palette's own colour for that role, so the expected value is
    // read from the palette, not fixed.
    EXPECT_EQ(a->background(0).color(), widget.palette().color(QPalette::Highlight));
    int expanded = 0;
    // Connected before the expansion, so the count shows that expanding the node raised the signal
    // exactly once.
    QObject::connect(&widget, &QTreeWidget::itemExpanded, &widget, [&](QTreeWidgetItem *item) {
        EXPECT_EQ(item, a);
        ++expanded;
    });
    KeyedTree::SetExpanded(a, true);
    EXPECT_EQ(expanded, 1);
    EXPECT_TRUE(a->isExpanded());
}

} // namespace
