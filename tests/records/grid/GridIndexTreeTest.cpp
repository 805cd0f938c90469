// The index tree by field values and dates: the picker's items and stored column, the value query,
// the conditions of value nodes, the counts appended to nodes and the ancestors' cached conditions,
// on both engines.

#include "GridTreeFixture.h"

#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"

namespace {

// Flattens each picker entry to its two user-role values joined by a bar, in combo order. A field
// gives column and table, as in MC|USE1, and an index item gives its key and 1, as in K1|1.
// Keeping the order lets a test check which entry comes last.
QStringList pickerKeys(Frm_Grid *window)
{
    QStringList keys;
    for (int i = 0; i < window->ImgCob->count(); ++i)
        keys << window->ImgCob->itemData(i, Qt::UserRole).toString() + "|"
                    + window->ImgCob->itemData(i, Qt::UserRole + 1).toString();
    return keys;
}

} // namespace

using GridIndexTreeTest = GridTreeTest;

TEST_P(GridIndexTreeTest, PickerOffersShownFieldsWithTablesThenTopItems)
{
    addItem("K1", "类别", "select MC from USE1");
    addItem("K2", "子类", "select MC from USE1", "K1"); // not a top item
    Frm_Grid *window = openTree();
    const QStringList keys = pickerKeys(window);
    // The picture column (binary) is never offered; the top item comes last with tag 1.
    EXPECT_FALSE(keys.contains("TP|USE1"));
    EXPECT_TRUE(keys.contains("MC|USE1"));
    EXPECT_TRUE(keys.contains("RQ|USE1"));
    EXPECT_EQ(keys.last(), "K1|1");
    // Searches the joined text instead of looking for one entry, so K2 would be found whatever
    // value followed its bar.
    EXPECT_FALSE(keys.join(",").contains("K2"));
    // Filling the picker must neither select an entry nor build a tree; both wait until a column
    // is chosen.
    EXPECT_EQ(window->ImgCob->currentIndex(), -1);
    EXPECT_EQ(window->TreeV->topLevelItemCount(), 0);
}

TEST_P(GridIndexTreeTest, StoredColumnBuildsItsTreeOnceAndKeepsItWhileSelected)
{
    addRow("甲", 1);
    addRow("乙", 2);
    Frm_Grid *window = openLedger();
    // Emptying the combo drops its entries and its selection, so the column found selected below
    // can only come from SelSortIndex.
    window->ImgCob->clear();
    window->FormConfig()->SelSortIndex = "MC";
    FrmGridTestAccess::initIndexCombo(window);
    EXPECT_EQ(window->ImgCob->currentData(Qt::UserRole).toString(), "MC");
    QTreeWidgetItem *root = node(window, "AllData");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "物品[All]");
    EXPECT_TRUE(root->isExpanded());
    QStringList texts = childTexts(root);
    texts.sort();
    // The values are sorted by code point before comparing, since the order in which they are
    // listed may differ between engines. The keys checked next need no sorting: they number the
    // nodes by position, not by value.
    EXPECT_EQ(texts, QStringList({"乙", "甲"}));
    EXPECT_EQ(childKeys(root), QStringList({"Row_1", "Row_2"}));
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole + 1).toInt(), 10);

    // Called again while that column is selected: the tree is left as it is.
    root->setText(0, "marker");
    // A rebuild would create a new root reading 物品[All], so the marker surviving this call shows
    // that the old nodes were kept.
    FrmGridTestAccess::initIndexCombo(window);
    EXPECT_EQ(node(window, "AllData")->text(0), "marker");

    // Without a stored column the remembered selection comes back, the tree untouched.
    window->FormConfig()->SelSortIndex.clear();
    FrmGridTestAccess::initIndexCombo(window);
    EXPECT_EQ(window->ImgCob->currentData(Qt::UserRole).toString(), "MC");
    EXPECT_EQ(node(window, "AllData")->text(0), "marker");
}

TEST_P(GridIndexTreeTest, ValueQueryHonoursTheStoredConditionOnlyOnTheMainTable)
{
    addRow("甲", 1);
    addRow("乙", 2);
    addRow(QVariant(), 3);
    auto other = newKeyAndNameLedger("USE2", "类别");
    ASSERT_TRUE(other->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE2 (MC) VALUES ('丙')");
    exec("INSERT INTO USE2 (MC) VALUES ('丁')");

    Frm_Grid *window = openTree();
    // SL>1 drops 甲, whose SL is 1, and keeps 乙 and the row without a name. That leaves two nodes,
    // the Null one shown as [无].
    window->FormConfig()->SQLHasWhere = "SL>1";
    choose(window, "MC");
    EXPECT_EQ(childTexts(node(window, "AllData")).size(), 2);
    EXPECT_TRUE(childTexts(node(window, "AllData")).contains("[无]"));
    EXPECT_TRUE(childTexts(node(window, "AllData")).contains("乙"));

    // A field of a related table lists all of that table's values.
    window->ImgCob->setItemData(window->ImgCob->currentIndex(), "USE2", Qt::UserRole + 1);
    showWindow(window);
    chooseComboIndex(window->ImgCob, window->ImgCob->currentIndex()); // the same item chosen again
    QStringList related = childTexts(node(window, "AllData"));
    related.sort();
    EXPECT_EQ(related, QStringList({"丁", "丙"}));
}

TEST_P(GridIndexTreeTest, ValuesAreThoseOfTheRowsTheUserMaySee)
{
    addRow("甲", 1);
    addRow("乙", 2);
    addRow("丙", 3);
    addRow("丁", 4);
    // Two restrictions apply at once: the role allows SL up to 3, which removes 丁, and the row
    // filter excludes SL 2, which removes 乙. Rows 1 and 3 remain, so the value list must respect
    // both.
    grantThroughPost("RQ", "SL <= 3");
    exec("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES ('USE1', 'SL <> 2', 'tester')");

    Frm_Grid *window = openTree();
    EXPECT_FALSE(pickerKeys(window).contains("RQ|USE1")) << "the hidden field is not offered";
    choose(window, "MC");
    QStringList values = childTexts(node(window, "AllData"));
    values.sort();
    QStringList expected{"甲", "丙"}; // the role's rows less the row filter's
    // Sorted the same way as the values, because code point order puts 丙 before 甲.
    expected.sort();
    EXPECT_EQ(values, expected);
}

TEST_P(GridIndexTreeTest, ValueNodeConditionsSelectTheirRecords)
{
    // The rows sit on the edges of the conditions. Null and empty names must stay apart, one
    // record each. May 2008 must take in its first midnight and the evening of its 31st, giving 2
    // records, but not midnight of 1 June. The third row does the same for a leap day.
    addRow(QVariant(), 1, "2008-05-01 00:00:00");
    addRow("", 2, "2008-05-31 18:30:00");
    addRow("a'b", 3, "2024-02-29 18:30:00");
    addRow("c", 4, "2008-06-01 00:00:00");
    Frm_Grid *window = openTree();

    struct Case
    {
        const char *field;
        const char *value;
        QString where;
        int records;
    };
    const Case cases[] = {
        {"MC", "[无]", "USE1.MC is null ", 1},
        {"MC", "", "USE1.MC=''", 1},
        {"MC", "a'b", "USE1.MC='a''b'", 1},
        {"RQ", "2008年5月", monthRange("USE1.RQ", "2008-05-01", "2008-05-31"), 2},
        {"RQ", "2024年2月", monthRange("USE1.RQ", "2024-02-01", "2024-02-29"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // The column has to be selected first, because showDataByFieldValue refuses to work while
        // the picker has no selection.
        choose(window, c.field);
        // Primed with a harmless condition, so that finding it empty afterwards proves the call
        // cleared it.
        window->FormConfig()->InputWhere = "1=1";
        FrmGridTestAccess::showDataByFieldValue(window, c.field, QString::fromUtf8(c.value));
        // TotalCount is compared only after the count has finished.
        window->waitForCount();
        EXPECT_EQ(window->FormConfig()->IndexWhere, c.where);
        EXPECT_TRUE(window->FormConfig()->InputWhere.isEmpty());
        EXPECT_EQ(window->TotalCount(), c.records);
    }
}

TEST_P(GridIndexTreeTest, DateColumnListsYearAndMonthTextsNewestTextFirst)
{
    // The two May rows share one node. The texts differ first after 年, where 9 sorts above 5 and 5
    // above the 1 of 12月, which gives the descending order expected below.
    addRow("a", 1, "2008-05-31 18:30:00");
    addRow("b", 2, "2008-05-02 00:00:00");
    addRow("c", 3, "2008-12-01 00:00:00");
    addRow("d", 4, "2008-09-01 00:00:00");
    addRow("e", 5);
    Frm_Grid *window = openTree();
    choose(window, "RQ");
    const QStringList texts = childTexts(node(window, "AllData"));
    // Text order: 9月 before 12月; the Null date sorts last on both engines.
    EXPECT_EQ(texts, QStringList({"2008年9月", "2008年5月", "2008年12月", "[无]"}));
}

TEST_P(GridIndexTreeTest, RefusalsWithoutPickerOrField)
{
    addRow("甲", 1);
    Frm_Grid *window = openTree();
    window->FormConfig()->IndexWhere = "keep";
    // Nothing is selected in the picker yet, so this call ends in the tip. The one after choosing
    // MC gets past that check and ends in the notice about the unknown field. IndexWhere must come
    // through both unchanged.
    FrmGridTestAccess::showDataByFieldValue(window, "MC", "甲");
    choose(window, "MC");
    FrmGridTestAccess::showDataByFieldValue(window, "NoSuch", "甲");
    EXPECT_EQ(window->FormConfig()->IndexWhere, "keep");
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.first().text, "请选择分类依据栏目");
    EXPECT_EQ(messages->tips.first().kind, 2);
    ASSERT_EQ(messages->notices.size(), 1);
    EXPECT_EQ(messages->notices.first().text, "找不到相应的字段！");
}

TEST_P(GridIndexTreeTest, CountIsAppendedOncePerNodeAndAnewAfterARebuild)
{
    addRow("甲", 1);
    addRow("甲", 2);
    addRow("乙", 3);
    Frm_Grid *window = openTree();
    choose(window, "MC");
    // Which name comes first depends on the engine's ordering, so the expected count follows the
    // node: 2 for 甲, 1 for 乙.
    const QString first = node(window, "Row_1")->text(0);
    const int records = first == "甲" ? 2 : 1;
    click(window, "Row_1");
    EXPECT_EQ(node(window, "Row_1")->text(0), first + "[" + QString::number(records) + "]");
    click(window, "AllData");
    EXPECT_EQ(node(window, "AllData")->text(0), "物品[All][3]");
    // Coming back to a node that already carries its count must not append a second one, such as
    // 甲[2][2].
    click(window, "Row_1");
    EXPECT_EQ(node(window, "Row_1")->text(0), first + "[" + QString::number(records) + "]");

    // A rebuild makes new nodes that get their counts again; the grid keeps its records until then.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('" + first + "', 9)");
    showWindow(window);
    chooseComboIndex(window->ImgCob, window->ImgCob->currentIndex()); // the same item chosen again
    EXPECT_EQ(node(window, "Row_1")->text(0), first);
    EXPECT_EQ(node(window, "AllData")->text(0), "物品[All]");
    click(window, "Row_1");
    EXPECT_EQ(node(window, "Row_1")->text(0), first + "[" + QString::number(records + 1) + "]");
}

TEST_P(GridIndexTreeTest, ParentWhereJoinsTheCachedConditionsNearestFirst)
{
    Frm_Grid *window = openTree();
    // The chain is built by hand as root, a, b, c, with only the keys set, since the cached
    // conditions are looked up by node key.
    auto *root = new QTreeWidgetItem(window->TreeV);
    root->setData(0, Qt::UserRole, "AllData");
    auto *a = new QTreeWidgetItem(root);
    a->setData(0, Qt::UserRole, "Row_1");
    auto *b = new QTreeWidgetItem(a);
    b->setData(0, Qt::UserRole, "Row_1,K2");
    auto *c = new QTreeWidgetItem(b);
    c->setData(0, Qt::UserRole, "Row_1,K2_1");
    // Bound by reference, so the cache created and refilled below is the window's own.
    auto &cache = FrmGridTestAccess::paging(window).NodeWheres;

    EXPECT_EQ(FrmGridTestAccess::parentWhere(window, c), ""); // no cache at all
    cache = std::make_unique<QHash<QString, QString>>();
    struct Case
    {
        QHash<QString, QString> wheres;
        QTreeWidgetItem *node;
        QString expected;
    };
    // Conditions are bracketed and joined only when at least two ancestors have one; a single one
    // is returned bare. An ancestor with an empty or missing entry is skipped without ending the
    // walk, so c still gets x=1 past an empty Row_1,K2. The root has no ancestors and gets
    // nothing.
    const Case cases[] = {
        {{{"Row_1", "x=1"}}, c, "x=1"},
        {{{"Row_1", "x=1"}, {"Row_1,K2", "y=2"}}, c, "(y=2) and (x=1)"},
        {{{"Row_1", "x=1"}, {"Row_1,K2", ""}}, c, "x=1"},
        {{{"Row_1,K2", "y=2"}}, c, "y=2"},
        {{{"Row_1", "x=1"}}, root, ""},
        {{{"Row_1,K2_1", "z=3"}}, c, ""}, // its own condition is not an ancestor's
    };
    for (const Case &k : cases) {
        *cache = k.wheres;
        EXPECT_EQ(FrmGridTestAccess::parentWhere(window, k.node), k.expected) << k.expected.toStdString();
    }
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
KORVANE_INSTANTIATE_ON_ENGINES(GridIndexTreeTest);
