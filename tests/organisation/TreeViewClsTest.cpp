// The tree-node record: its fields and the collection GetAvar gives.

#include "organisation/TreeView_Cls.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Fills a tree node's fields and checks that GetAvar returns them by position, counted from 1, in
// the order key, caption, text.
TEST(TreeViewCls, GetAvarGivesKeyCaptionAndTextWithoutKeys)
{
    TreeView_Cls fresh;
    EXPECT_EQ(fresh.TVType, 0);
    const KeyedCollection<QString> empty = fresh.GetAvar();
    ASSERT_EQ(empty.Count(), 3);
    // A fresh node still yields three entries, each an empty string.
    for (qint32 i = 1; i <= 3; ++i)
        EXPECT_EQ(*empty.Item(i), QString());

    TreeView_Cls node;
    node.TVKey = QStringLiteral("k");
    node.TVCaption = QStringLiteral("标题");
    node.TVStr = QStringLiteral("<p>");
    const KeyedCollection<QString> values = node.GetAvar();
    EXPECT_EQ(QStringList({*values.Item(1), *values.Item(2), *values.Item(3)}), QStringList({"k", "标题", "<p>"}));
    // The node's key is a value here, not a lookup key.
    EXPECT_FALSE(values.Exists(QStringLiteral("k")));
}

} // namespace
