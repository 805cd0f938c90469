// The help tree model on both engines: base nodes from the command tree, nodes made from key paths
// and catalogue batches, help texts read, saved and cleared one node at a time, and the whole-table
// load and save.

#include "services/HelpTablesTest.h"

#include "organisation/TreeView_Cls.h"
#include "services/Tree_Cls.h"

#include <vector>

namespace {

// Nodes are turned into strings, so one comparison covers several fields and a mismatch prints the
// whole node.
class HelpTreeTest : public HelpTablesTest
{
protected:
    // A node as "caption|parent|left brother|type", or "-" when there is none.
    static QString describeNode(const Tree_Cls &tree, const QString &key)
    {
        const Tree_Cls::Ptr node = tree.Item(key);
        if (!node)
            return QStringLiteral("-");
        return QStringList{node->TNode()->TVCaption, node->TNParent(), node->TNLBrother(),
                           QString::number(node->TNode()->TVType)}
            .join('|');
    }

    // The keys come in the order the model iterates, which lets a test check the sequence as well
    // as the content.
    static QStringList keysOf(const Tree_Cls &tree)
    {
        QStringList keys;
        for (const Tree_Cls::Ptr &node : tree)
            keys << node->TNode()->TVKey;
        return keys;
    }

    // A node of its own, not in any model.
    static Tree_Cls::Ptr looseNode(const QString &key, const QString &caption, const QString &parent = QString())
    {
        // Type 8 is what the model gives to saved queries, and HWRep is the last base node, so the
        // result looks like a node the model made for Sel12.
        auto node = std::make_shared<TNodes_Cls>();
        node->TNode()->TVKey = key;
        node->TNode()->TVCaption = caption;
        node->TNode()->TVType = 8;
        node->setTNParent(parent);
        node->setTNLBrother(QStringLiteral("HWRep"));
        return node;
    }
};

TEST_P(HelpTreeTest, BaseNodesFollowTheMainMenusAndChainByLeftBrother)
{
    Tree_Cls tree;
    EXPECT_TRUE(tree.Init_BaseNodes());
    // Line0 and the functions below MEN1 give no node here; only the two main menus and the four
    // fixed nodes do.
    EXPECT_EQ(keysOf(tree), QStringList({"MEN1", "MEN2", "HWTab", "HWSel", "HWSum", "HWRep"}));
    // Each node names the one before it: MEN1 has no left brother, HWTab follows MEN2, HWSel
    // follows HWTab. The key "hwrep" is in lower case on purpose, since a lookup ignores case.
    for (const auto &[key, described] : std::vector<std::pair<QString, QString>>{{"MEN1", "日常|||2"},
                                                                                  {"HWTab", "台帐||MEN2|6"},
                                                                                  {"HWSel", "查询||HWTab|3"},
                                                                                  {"HWSum", "统计||HWSel|5"},
                                                                                  {"hwrep", "报表||HWSum|4"}})
        EXPECT_EQ(describeNode(tree, key), described) << key.toStdString();

    // A command tree of flow lines alone gives the four base nodes, the first without a brother.
    gSysButtons = std::make_shared<SysButtons>();
    gSysButtons->Add("Line0", "", SysButton::FlowLine, "", 0, 0);
    Tree_Cls lines;
    lines.Init_BaseNodes();
    EXPECT_EQ(keysOf(lines), QStringList({"HWTab", "HWSel", "HWSum", "HWRep"}));
    EXPECT_EQ(describeNode(lines, "HWTab"), "台帐|||6");
}

TEST_P(HelpTreeTest, KeyPathsMakeNodesOnDemand)
{
    struct PathCase
    {
        const char *name;
        std::vector<const char *> paths;
        // Only the answer to the last path is kept; earlier paths just prepare the tree.
        bool lastResult;
        std::vector<std::pair<const char *, const char *>> nodes; // key, describeNode ("-" none)
        int added;                                                // nodes beyond the six base nodes
    };
    // A path whose last key has a catalogue prefix loads that whole catalogue under the parent.
    // With "MEN1,Sel12" both Sel12 and Sel13 appear, each with HWRep as left brother, because that
    // was the last node before the batch; the count is 6 + 2 = 8. In the last case "A,B" adds two
    // nodes and "MEN2,Rep7" adds both reports, so four are added and B is the left brother.
    const PathCase cases[] = {
        {"a single unknown key", {"Sel12"}, false, {{"Sel12", "-"}}, 0},
        {"a query under a menu loads every query there",
         {"MEN1,Sel12"},
         true,
         {{"Sel12", "库存查询|MEN1|HWRep|8"}, {"Sel13", "销售查询|MEN1|HWRep|8"}},
         2},
        {"the same query by the base node finds it and changes nothing",
         {"MEN1,Sel12", "HWSel,Sel12"},
         true,
         {{"Sel12", "库存查询|MEN1|HWRep|8"}},
         2},
        {"a missing report still loads the reports",
         {"MEN1,Rep99"},
         true,
         {{"Rep99", "-"}, {"Rep12", "月报表|MEN1|HWRep|9"}, {"Rep7", "年报表|MEN1|HWRep|9"}},
         2},
        {"ledgers by their prefix in any case",
         {"HWTab,use1"},
         true,
         {{"USE1", "物品|HWTab|HWRep|11"}, {"KH", "客户|HWTab|HWRep|11"}},
         2},
        {"a table not named USE is a plain node", {"MEN1,KH"}, true, {{"KH", "KH|MEN1||0"}}, 1},
        {"statistics", {"HWSum,Sum月统计"}, true, {{"Sum月统计", "月统计|HWSum|HWRep|10"}}, 1},
        {"plain paths chain their parents",
         {"A,B,C"},
         true,
         {{"A", "A|||0"}, {"B", "B|A||0"}, {"C", "C|B||0"}},
         3},
        {"a later batch takes the last node as left brother",
         {"A,B", "MEN2,Rep7"},
         true,
         {{"Rep7", "年报表|MEN2|B|9"}},
         4},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own tree, because nodes made by one path would change the brothers
        // and counts of the next.
        Tree_Cls tree;
        tree.Init_BaseNodes();
        bool result = false;
        for (const char *path : c.paths)
            result = tree.CheckPathNodesAndAdd(QString::fromUtf8(path), ",");
        EXPECT_EQ(result, c.lastResult);
        for (const auto &[key, described] : c.nodes)
            EXPECT_EQ(describeNode(tree, QString::fromUtf8(key)), QString::fromUtf8(described)) << key;
        // The count catches nodes that the case did not list, such as a second copy of a query
        // reached by another parent.
        EXPECT_EQ(tree.Count(), 6 + c.added);
    }
    // This tree has no nodes at all, so index 3 is out of range. An empty path raises an error,
    // while lookups that find nothing answer false or null.
    Tree_Cls tree;
    EXPECT_THROW(tree.CheckPathNodesAndAdd(QString(), ","), TrappedError);
    EXPECT_FALSE(tree.HasKeyINmCol(QString()));
    EXPECT_EQ(tree.Item(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(tree.Item(3), nullptr);
}

TEST_P(HelpTreeTest, HelpTextsAreReadOnceSavedAndCleared)
{
    Tree_Cls tree;
    tree.Init_BaseNodes();
    // This one path loads Sel13 too, which serves below as the node without a row.
    ASSERT_TRUE(tree.CheckPathNodesAndAdd("MEN1,Sel12", ","));
    const Tree_Cls::Ptr query = tree.Item("Sel12");

    // No row: the default is the text, kept in memory, and stored when saved unchanged.
    EXPECT_EQ(query->GetHelpInKey("<p>默认</p>"), "<p>默认</p>");
    EXPECT_EQ(query->TNode()->TVStr, "<p>默认</p>");
    // An empty argument saves the text the node already holds, here the default taken over by the
    // read above.
    EXPECT_TRUE(query->SaveHelpToDBInKey(QString()));
    EXPECT_EQ(helpRow("Sel12"), "库存查询|Sel12|MEN1|HWRep|8|<p>默认</p>");

    // A saved text is held: later reads do not ask the table.
    EXPECT_TRUE(query->SaveHelpToDBInKey("<p>说明</p>"));
    EXPECT_EQ(helpRow("Sel12"), "库存查询|Sel12|MEN1|HWRep|8|<p>说明</p>");
    // The table is changed behind the model's back. GetHelpInKey still answers from memory, and
    // only GetStr_TV fetches the text again.
    exec("UPDATE TSysHelpWord SET HW_NodeHtmlStr = 'changed'");
    EXPECT_EQ(query->GetHelpInKey("x"), "<p>说明</p>");
    query->GetStr_TV();
    EXPECT_EQ(query->TNode()->TVStr, "changed");
    EXPECT_EQ(helpRowCount(), 1);

    // Clearing keeps the row; a node without a row writes nothing.
    query->DelFromDB();
    EXPECT_EQ(helpRow("Sel12"), "库存查询|Sel12|MEN1|HWRep|8|");
    EXPECT_EQ(query->TNode()->TVStr, "");
    const Tree_Cls::Ptr other = tree.Item("Sel13");
    // The held text is set by hand to show that DelFromDB empties the memory even when there is no
    // row to clear.
    other->TNode()->TVStr = "held";
    other->DelFromDB();
    EXPECT_EQ(other->TNode()->TVStr, "");
    other->GetStr_TV();
    EXPECT_EQ(other->TNode()->TVStr, "");
    EXPECT_EQ(helpRowCount(), 1);
    // With neither a row nor a held text, the caller's default comes back.
    EXPECT_EQ(other->ReadHelpInKey("d"), "d");
}

TEST_P(HelpTreeTest, AKeyWithAQuoteReadsAndSaves)
{
    Tree_Cls tree;
    // No base nodes are needed: both parts of the path have no known prefix and become plain nodes
    // of type 0, with the key as caption.
    ASSERT_TRUE(tree.CheckPathNodesAndAdd("A,it's", ","));
    const Tree_Cls::Ptr node = tree.Item("it's");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->SaveHelpToDBInKey("<p>q</p>"));
    EXPECT_EQ(helpRow("it's"), "it's|it's|A||0|<p>q</p>");
    // An empty held text makes the next read go to the table, so the quoted key is used in a
    // SELECT as well as in the writes.
    node->TNode()->TVStr.clear();
    EXPECT_EQ(node->GetHelpInKey("d"), "<p>q</p>");
    node->DelFromDB();
    EXPECT_EQ(helpRow("it's"), "it's|it's|A||0|");
    // A statement broken by the quote could fail quietly in a return value, so the error reports
    // are checked too.
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(HelpTreeTest, WholeTableLoadAndSaveRoundTrip)
{
    // The three rows cover NULL links, a parent that no node has, and type 1, which the load
    // leaves out.
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_NodeHtmlStr, HW_LBrother, HW_RBrother, HW_Child, "
         "HW_Parent, HW_Type) VALUES ('甲', 'A', '<p>a</p>', NULL, 'R', 'C', NULL, 2)");
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_NodeHtmlStr, HW_LBrother, HW_RBrother, HW_Child, "
         "HW_Parent, HW_Type) VALUES ('乙', 'B', '<p>b</p>', 'A', NULL, NULL, 'NoSuch', 0)");
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_Type) VALUES ('丙', 'X', 1)");

    Tree_Cls tree;
    tree.Init_BaseNodes();
    tree.ReadDBByAll_TV();
    EXPECT_EQ(keysOf(tree), QStringList({"A", "B"})); // replaced; type-1 rows dropped
    // The NULL parent is read as an empty string, while R and C arrive unchanged. B below keeps
    // its parent NoSuch although nothing in the tree has that key.
    const Tree_Cls::Ptr a = tree.Item("A");
    EXPECT_EQ(QStringList({a->TNRBrother(), a->TNChild(), a->TNParent(), a->TNode()->TVStr}),
              QStringList({"R", "C", "", ""}));
    EXPECT_EQ(describeNode(tree, "B"), "乙|NoSuch|A|0");

    // Empty links never overwrite, the text only for the given key, a new node gets a row.
    a->setTNRBrother(QString());
    a->TNode()->TVStr = "<p>new a</p>";
    tree.Item("B")->TNode()->TVStr = "<p>new b</p>";
    tree.Add(looseNode("Sel12", "库存查询", "MEN1"));
    // Only B's text is written. A keeps "<p>a</p>" in the table although memory holds "<p>new
    // a</p>", and its right brother stays R although memory holds an empty one. Sel12 is new and
    // gets a row with an empty text.
    tree.SaveToDB_TV("B");
    EXPECT_EQ(helpRow("A"), "甲|A|||2|<p>a</p>");
    EXPECT_EQ(scalar("SELECT HW_RBrother FROM TSysHelpWord WHERE HW_NodeKey = 'A'").toString(), "R");
    EXPECT_EQ(helpRow("B"), "乙|B|NoSuch|A|0|<p>new b</p>");
    EXPECT_EQ(helpRow("Sel12"), "库存查询|Sel12|MEN1|HWRep|8|");
    // The rows are A, B, X and Sel12. X was left out of the model, yet saving does not remove its
    // row.
    EXPECT_EQ(helpRowCount(), 4);

    // A key loaded twice raises the collection's error; the nodes before it stay.
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_Type) VALUES ('重', 'a', 0)");
    Tree_Cls twice;
    // The new key "a" differs from "A" only in case, which is enough to collide in the collection.
    EXPECT_THROW(twice.ReadDBByAll_TV(), TrappedError);
    // This is a lower bound, since the number of nodes before the collision depends on the order
    // in which the rows are read.
    EXPECT_GE(twice.Count(), 1);
}

TEST_P(HelpTreeTest, ReadAndSaveFailuresAreReportedAndAnswerTheirFailureValues)
{
    Tree_Cls tree;
    tree.Init_BaseNodes();
    // The table goes only after the base nodes are made, so the read and the save below are the
    // calls that fail.
    exec("DROP TABLE TSysHelpWord");
    const Tree_Cls::Ptr tab = tree.Item("HWTab");
    // A failed read looks to the caller like a missing row: the default comes back. The difference
    // shows only in the error log.
    EXPECT_EQ(tab->GetHelpInKey("d"), "d");
    EXPECT_FALSE(tab->SaveHelpToDBInKey("<p>x</p>"));
    QStringList positions;
    for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
        positions << rs->Field("ErrPos").Value().toString();
    // Each failure is told once, by the record-set helper that met it.
    ASSERT_EQ(positions.size(), 2);
    // The first entry comes from the read and the second from the save, in the order of the calls
    // above.
    EXPECT_TRUE(positions[0].contains("SQLBakValue"));
    EXPECT_TRUE(positions[1].contains("SQLOpenReSet1"));
}

KORVANE_INSTANTIATE_ON_ENGINES(HelpTreeTest);

} // namespace
