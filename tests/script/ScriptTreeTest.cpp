// Parsing a command script into its tree of statement nodes, the faults that stop the parser
// (each naming its line), and the node list.

#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// The tree below a node, one entry per node in document order: "type@line" with the children in
// brackets, for example "2@1[13@1[31@3]]".
QString shape(Order_cls &node)
{
    // A node without children returns just "type@line", so brackets in an expected tree always
    // mean at least one child; each child's text comes from the same call one level down.
    QString text = QString::number(node.OType) + QLatin1Char('@') + QString::number(node.LineNo);
    const auto children = node.Orders();
    if (children->Count() == 0)
        return text;
    QStringList inner;
    for (const auto &child : *children)
        inner << shape(*child);
    return text + QLatin1Char('[') + inner.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Every part gets a closing "-R-", the last one too, so splitting n parts gives n + 1 pieces with
// an empty one at the end.
QString lines(std::initializer_list<const char *> parts)
{
    QString script;
    for (const char *part : parts)
        script += QString::fromUtf8(part) + QStringLiteral("-R-");
    return script;
}

// Each script is parsed into a fresh root, and the top-level nodes are compared as one line of
// text. Types and line numbers are both pinned, so a parser change that only shifts the line count
// fails here too.
TEST(ScriptTree, StatementsBlocksAndConditionsByLevel)
{
    // Line numbers start at 1 and count every piece between "-R-" marks, even those that make no
    // node: five such pieces come before "0#KAct_a" in the skipping case, hence "31@6". In a
    // condition the then branch (13) carries the line of the condition itself, while the else
    // branch (12) carries its own line, as in "2@4[13@4[3@5] 12@6[31@7]]".
    const struct
    {
        const char *name;
        QString script;
        const char *tree; // the root's children
    } cases[] = {
        {"one action", "0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加-R-", "31@1"},
        {"the default delete button: a condition with only a then branch; placeholder and end make no node",
         lines({"0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = "
                "(等于)#KV_Yes\\view:是#KO_\\view: 就",
                "1#KVir_\\view:.编辑.", "1#KAct_\\view:执行#KAID_DBDel_\\view:删除", "0#KIEnd_\\view:假如结束"}),
         "2@1[13@1[31@3]]"},
        {"a loop holds its body; its end line makes no node",
         lines({"0#KCStart_x", "1#KUp_a", "1#KADD_b", "0#KCEnd_"}), "1@1[3@2 4@3]"},
        {"save-to-file and add-row-and-copy ends are siblings of their blocks",
         lines({"0#KVyrSaveToFileS_f", "1#KDel_", "0#KVyrSaveToFileE_f", "0#KKeyVyrAddRowAndCopyS_r",
                "1#KKeyVyrAddRowItem_i", "0#KKeyVyrAddRowAndCopyE_r"}),
         "17@1[5@2] 18@3 20@4[19@5] 21@6"},
        {"levels of two digits are read whole",
         lines({"12#KUp_a", "12#KSel_b"}), "3@1 6@2"},
        {"two conditions, the first without and the second with an else line",
         lines({"0#KIStart_a", "1#KUp_x", "0#KIEnd_", "0#KIStart_b", "1#KUp_y", "1#knotif_", "1#KAct_z", "0#KIEnd_"}),
         "2@1[13@1[3@2]] 2@4[13@4[3@5] 12@6[31@7]]"},
        {"an else token two levels deeper does not start the else branch",
         lines({"0#KIStart_a", "1#KCStart_c", "2#KNotIF_", "1#KCEnd_", "0#KIEnd_"}), "2@1[13@1[1@2]]"},
        {"nested blocks count their lines in the whole script",
         lines({"0#KAct_a", "0#KCStart_c", "1#KIStart_i", "2#KUp_u", "1#KIEnd_", "0#KCEnd_", "0#KSel_s"}),
         "31@1 1@2[2@3[13@3[3@4]]] 6@7"},
        {"lines \"0\", empty lines, placeholders and unknown tokens make no node",
         "0-R--R-0#KVir_-R-0#KVirADD_-R-0#KWhere_x-R-" + lines({"0#KAct_a"}), "31@6"},
        {"an empty script", QString(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Order_cls root;
        root.LoadOrder(c.script);
        // The root is not part of the expected text, so its own type is checked here.
        EXPECT_EQ(root.OType, 7);
        EXPECT_EQ(root.OrderStr, c.script);
        QStringList children;
        for (const auto &child : *root.Orders())
            children << shape(*child);
        // With no children the join gives an empty string, which is what the empty script expects.
        EXPECT_EQ(children.join(QLatin1Char(' ')), QString::fromUtf8(c.tree));
    }
}

TEST(ScriptTree, NodesKeepTheirLinesFathersAndBodies)
{
    Order_cls root;
    root.LoadOrder(lines({"0#KIStart_a", "1#KUp_x", "1#KNotIF_", "1#KAct_z", "0#KIEnd_", "0#KCStart_c", "1#KUp_y",
                          "0#KCEnd_"}));
    const auto condition = root.Orders()->Item(1);
    EXPECT_EQ(condition->OrderStr, "0#KIStart_a");
    // The father is a plain pointer, here to a local object: it keeps nothing alive, so a father
    // must outlive any use of this link.
    EXPECT_EQ(condition->FatherOrder, &root);
    const auto thenBranch = condition->Orders()->Item(1);
    const auto elseBranch = condition->Orders()->Item(2);
    // The then branch has no line in the script, so its text is a fixed token. The else branch
    // likewise holds the bare token, without the level "1" its line had.
    EXPECT_EQ(thenBranch->OrderStr, "#KYesIF_");
    EXPECT_EQ(elseBranch->OrderStr, "#KNotIF_");
    EXPECT_EQ(thenBranch->FatherOrder, nullptr); // branches have no father
    // A branch body holds the raw lines with their levels, but not the start, else and end lines
    // around them.
    EXPECT_EQ(thenBranch->Strlist(), QStringList({"1#KUp_x"}));
    EXPECT_EQ(elseBranch->Strlist(), QStringList({"1#KAct_z"}));
    EXPECT_EQ(thenBranch->Orders()->Item(1)->FatherOrder, thenBranch.get());
    const auto loop = root.Orders()->Item(2);
    EXPECT_EQ(loop->Strlist(), QStringList({"1#KUp_y"}));
    EXPECT_EQ(loop->Orders()->Item(1)->OrderStr, "1#KUp_y");
    EXPECT_EQ(loop->Orders()->Item(1)->FatherOrder, loop.get());

    // Strlist is a copy both ways.
    QStringList body = loop->Strlist();
    body << "changed";
    EXPECT_EQ(loop->Strlist().size(), 1);
    loop->setStrlist(body);
    body.clear();
    EXPECT_EQ(loop->Strlist().size(), 2);

    // Parsing into the same node again appends the statements a second time.
    const QString script = root.OrderStr;
    // The two statements parsed before stay and two more are added, giving 4; a caller that wants
    // a fresh tree needs a new node.
    root.LoadOrder(script);
    EXPECT_EQ(root.Orders()->Count(), 4);
}

TEST(ScriptTree, EveryLineThatStopsTheParserIsNamed)
{
    const struct
    {
        const char *name;
        QString script;
        qint32 line;
    } cases[] = {
        {"no \"#\"", lines({"0#KAct_a", "1 KUp_a"}), 2},
        {"no \"_\" after the \"#\"", lines({"0#KAct"}), 1},
        {"a level that is not a number", lines({"0#KAct_a", "x#KUp_a"}), 2},
        {"no level at all", lines({"#KUp_a"}), 1},
        {"a block without its end line", lines({"0#KAct_a", "0#KCStart_c", "1#KUp_a"}), 4},
        {"a condition without its end line", lines({"0#KIStart_c", "1#KUp_a"}), 3},
        {"a block whose end follows at once", lines({"0#KCStart_c", "0#KCEnd_"}), 1},
        {"a then part without a line", lines({"0#KIStart_c", "1#KNotIF_", "1#KUp_a", "0#KIEnd_"}), 1},
        {"an else part without a line", lines({"0#KIStart_c", "1#KUp_a", "1#KNotIF_", "0#KIEnd_"}), 3},
        {"a passed line without a level", lines({"0#KCStart_c", "1#KUp_a", "KUp_b", "0#KCEnd_"}), 3},
        {"a fault inside a nested body", lines({"0#KCStart_c", "1#KUp_a", "1#KUpa", "0#KCEnd_"}), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Order_cls root;
        const TrappedError e = trappedErrorOf([&] { root.LoadOrder(c.script); });
        EXPECT_NE(e.Number, 0);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("line %1 ").arg(c.line))) << e.Description.toStdString();
    }

    // The nodes built before the fault stay in the tree.
    Order_cls root;
    // The second line lacks the "_" and throws after the first has already become a node.
    EXPECT_THROW(root.LoadOrder(lines({"0#KAct_a", "0#KUp"})), TrappedError);
    EXPECT_EQ(root.Orders()->Count(), 1);
}

TEST(ScriptTree, NodeListAndRunVariables)
{
    Orders_Cls list;
    auto first = std::make_shared<Order_cls>();
    list.AddItem(first, QStringLiteral("O1"));
    // Keys are compared without regard to case, so "o1" collides with "O1".
    EXPECT_EQ(trappedErrorOf([&] { list.AddItem(std::make_shared<Order_cls>(), QStringLiteral("o1")); }).Number, 457);
    // Nodes added without a key never clash with each other; they are reached by position or by
    // iterating.
    list.AddItem(std::make_shared<Order_cls>());
    list.AddItem(std::make_shared<Order_cls>());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(QStringLiteral("o1")), first);
    EXPECT_EQ(list.Item(1), first);
    // Positions run from 1 to Count(), so 4 is out of range in a list of three. A bad position and
    // an unknown key raise different numbers, 9 and 5.
    EXPECT_EQ(trappedErrorOf([&] { list.Item(4); }).Number, 9);
    EXPECT_EQ(trappedErrorOf([&] { list.Item(QStringLiteral("O2")); }).Number, 5);
    first->OName = "shared";
    qint32 seen = 0;
    for (const auto &node : list)
        seen += node->OName == "shared";
    // The list holds the node itself, not a copy: the name set through first shows up in exactly
    // one entry.
    EXPECT_EQ(seen, 1);

    Order_cls node;
    // There is no variable list until AddVars or SetVars supplies one, so callers must expect
    // null.
    EXPECT_EQ(node.RunVars(), nullptr);
    auto father = std::make_shared<RunVar_cls>();
    auto var = std::make_shared<RunVar_cls>();
    var->Vkey = "Field_A";
    // The empty key falls back to the variable's Vkey, which is why the lookup by "field_a" finds
    // it and adding it again fails with 457.
    node.AddVars(var, QString(), father);
    EXPECT_EQ(var->FatherVar.lock(), father);
    EXPECT_EQ(node.RunVars()->Item(QStringLiteral("field_a")), var);
    EXPECT_EQ(trappedErrorOf([&] { node.AddVars(var, QString(), father); }).Number, 457);
    auto vars = std::make_shared<RunVars_Cls>();
    // The list handed in takes the place of the one AddVars had made, and the node shares it with
    // the caller.
    node.SetVars(vars);
    EXPECT_EQ(node.RunVars(), vars);
}

} // namespace
