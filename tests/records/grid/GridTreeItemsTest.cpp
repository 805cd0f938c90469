// Virtual classification items in the index tree: the top item's values, sub-items unfolded as
// values or as item nodes, the value query's conditions and placeholders, the conditions of item
// values and every message, on both engines.

#include "GridTreeFixture.h"

#include "query/FunForm_cls.h"

#include <QRegularExpression>

namespace {

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

QStringList promptsOf(const QList<MessageBoxService::Request> &requests)
{
    QStringList prompts;
    for (const MessageBoxService::Request &request : requests)
        prompts << request.prompt;
    return prompts;
}

} // namespace

class GridTreeItemsTest : public GridTreeTest
{
protected:
    // 甲 (numbers 1 and 2), 乙 (3), a'b (4) and a Null name (5).
    void addRows()
    {
        addRow("甲", 1);
        addRow("甲", 2);
        addRow("乙", 3);
        addRow("a'b", 4);
        addRow(QVariant(), 5);
    }

    // The key of the picker item's value node with that text.
    QString valueKey(Frm_Grid *window, const QString &text, const QString &parent = "AllData")
    {
        QTreeWidgetItem *under = node(window, parent);
        for (int i = 0; under && i < under->childCount(); ++i)
            if (under->child(i)->text(0) == text)
                return under->child(i)->data(0, Qt::UserRole).toString();
        ADD_FAILURE() << "no node " << text.toStdString();
        return QString();
    }

    // An opened window on the top item K1 after a left click on its value 甲; answers that node's key.
    QString clickJia(Frm_Grid *&window)
    {
        window = openTree();
        choose(window, "K1");
        const QString jia = valueKey(window, "甲");
        click(window, jia);
        return jia;
    }
};

TEST_P(GridTreeItemsTest, TopItemListsItsValuesAndEachValueSelectsItsRecords)
{
    addRows();
    std::shared_ptr<VMFieldItem_Cls> top = addItem("K1", "名称分类", "select MC from USE1");
    Frm_Grid *window = openTree();
    choose(window, "K1");
    QTreeWidgetItem *root = node(window, "AllData");
    EXPECT_EQ(sorted(childTexts(root)), sorted({"甲", "乙", "a'b", "[无]"}));
    EXPECT_EQ(childKeys(root), QStringList({"Row_1", "Row_2", "Row_3", "Row_4"}));
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_EQ(root->child(i)->data(0, Qt::UserRole + 1).toInt(), 9);
        EXPECT_EQ(*top->VMFieldValueCol()->Item(root->child(i)->data(0, Qt::UserRole).toString()), root->child(i)->text(0));
    }

    struct Case
    {
        QString text;
        int records;
    };
    for (const Case &c : {Case{"甲", 2}, Case{"a'b", 1}, Case{"[无]", 1}}) {
        SCOPED_TRACE(c.text.toStdString());
        click(window, valueKey(window, c.text));
        window->waitForCount();
        EXPECT_EQ(window->TotalCount(), c.records);
        if (c.text == "[无]") {
            EXPECT_TRUE(window->FormConfig()->IndexWhere.contains(" is null ")) << window->FormConfig()->IndexWhere.toStdString();
        }
    }
}

TEST_P(GridTreeItemsTest, SubSelectConditionAfterItsLowerCaseWhere)
{
    addRows();
    addItem("K1", "少数", "select MC from USE1 where SL>3");
    addItem("K2", "全部", "select MC from USE1 where(SL>3)"); // no " where ": no extra condition
    Frm_Grid *window = openTree();
    choose(window, "K1");
    EXPECT_EQ(sorted(childTexts(node(window, "AllData"))), sorted({"a'b", "[无]"}));
    choose(window, "K2");
    EXPECT_EQ(childTexts(node(window, "AllData")).size(), 4);
}

TEST_P(GridTreeItemsTest, OneSubItemHangsItsValuesUnderTheClickedValueWithinItsCondition)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    std::shared_ptr<VMFieldItem_Cls> sub = addItem("K2", "数量", "select SL from USE1", "K1", "SL");
    Frm_Grid *window = nullptr;
    const QString jia = clickJia(window);
    QTreeWidgetItem *clicked = node(window, jia);
    EXPECT_EQ(childKeys(clicked), QStringList({jia + ",K2_1", jia + ",K2_2"}));
    EXPECT_EQ(sorted(childTexts(clicked)), QStringList({"1", "2"}));
    EXPECT_TRUE(clicked->isExpanded());
    EXPECT_EQ(clicked->child(0)->data(0, Qt::UserRole + 1).toInt(), 9);

    // A value of the sub-item reloads under its ancestors' condition.
    const QString one = clicked->child(0)->text(0) == "1" ? jia + ",K2_1" : jia + ",K2_2";
    click(window, one);
    window->waitForCount();
    EXPECT_EQ(window->TotalCount(), 1);
    EXPECT_TRUE(window->FormConfig()->IndexWhere.startsWith("(USE1.[MC] = '甲') and ("))
        << window->FormConfig()->IndexWhere.toStdString();

    // Clicking the value again (after another node) adds no children twice.
    click(window, "AllData");
    click(window, jia);
    EXPECT_EQ(node(window, jia)->childCount(), 2);
    EXPECT_EQ(node(window, jia)->text(0), "甲[2]");
}

// The rows the window shows, by their numbers.
static QStringList shownIds(Frm_Grid *window)
{
    QStringList ids;
    const ado::RecordsetPtr rows = window->FormConfig()->DataSet;
    if (!rows)
        return ids;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        ids << rows->Field("ID_XH").Value().toString();
    ids.sort();
    return ids;
}

// A value of a second level shows the rows of its whole path: its parent's condition and its own,
// whether its relation is stored, follows from its values being a column of the data, or comes
// from conditions of its own in which the node's text stands for "[CurrText]". A level that gives
// its values no condition at all says so and leaves the window as it was.
TEST_P(GridTreeItemsTest, ASecondLevelValueShowsTheRowsOfItsWholePath)
{
    addRows();
    addRow("甲", 1);
    struct Case
    {
        const char *name;
        QString subSql;
        QString relation;   // stored relation
        QString mainTable;  // the table the item classifies
        QString dataCondition;
        QString additional;
        QString clicked;    // the text of the second-level value
        QString own;        // its own condition in the test's SQL; empty: refused
    };
    const QString slRelation = "USE1.[SL][ = (等于)]USE1.[SL]";
    const Case cases[] = {
        {"stored relation", "select SL from USE1", slRelation, "USE1", "", "", "1", "SL = 1"},
        {"the data's own column", "select SL from USE1", "", "USE1", "", "", "1", "SL = 1"},
        {"additional condition", "select SL from USE1", "", "USE2", "", "USE1.SL = [CurrText]", "1", "SL = 1"},
        {"data condition", "select MC from USE1", "", "USE2", "USE1.[MC] = '[CurrText]'", "", "甲", "MC = '甲'"},
        {"no condition", "select SL from USE1", "", "USE2", "", "", "1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        addItem("K1", "名称分类", "select MC from USE1");
        std::shared_ptr<VMFieldItem_Cls> sub = addItem("K2", "下级", c.subSql, "K1");
        sub->setVMFieldRelSql(c.relation);
        sub->setVMFieldMTableKey(c.mainTable);
        sub->setVMFieldSQL(c.dataCondition);
        sub->setVMFieldSupperSql(c.additional);
        messages->notices.clear();

        Frm_Grid *window = nullptr;
        const QString jia = clickJia(window);
        const QString parentWhere = window->FormConfig()->IndexWhere;
        QTreeWidgetItem *parent = node(window, jia);
        ASSERT_TRUE(parent);
        QString key;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == c.clicked)
                key = parent->child(i)->data(0, Qt::UserRole).toString();
        ASSERT_FALSE(key.isEmpty()) << childTexts(parent).join('|').toStdString();
        click(window, key);
        window->waitForCount();
        if (c.own.isEmpty()) {
            ASSERT_FALSE(messages->notices.isEmpty());
            EXPECT_EQ(messages->notices.last().text, "没有设置虚拟字段关联字段条件！");
            EXPECT_EQ(node(window, key)->text(0), c.clicked); // no count of rows it does not show
            EXPECT_EQ(window->FormConfig()->IndexWhere, parentWhere);
            continue;
        }
        const QString where = "MC = '甲' AND " + c.own;
        const int expected = scalar("SELECT COUNT(*) FROM USE1 WHERE " + where).toInt();
        QStringList ids;
        for (const ado::RecordsetPtr rs = open("SELECT ID_XH FROM USE1 WHERE " + where); !rs->Eof(); rs->MoveNext())
            ids << rs->Field(0).Value().toString();
        ids.sort();
        EXPECT_GT(expected, 0);
        EXPECT_EQ(window->TotalCount(), expected);
        EXPECT_EQ(shownIds(window), ids);
        EXPECT_EQ(node(window, key)->text(0), c.clicked + QStringLiteral("[%1]").arg(expected));
    }
}

TEST_P(GridTreeItemsTest, SeveralSubItemsBecomeItemNodesWhoseClickListsWithoutReload)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    addItem("K2", "数量", "select SL from USE1", "K1", "SL");
    addItem("K3", "名称", "select MC from USE1", "K1");
    Frm_Grid *window = nullptr;
    const QString jia = clickJia(window);
    QTreeWidgetItem *clicked = node(window, jia);
    EXPECT_EQ(childKeys(clicked), QStringList({jia + ",K2", jia + ",K3"}));
    EXPECT_EQ(childTexts(clicked), QStringList({"数量", "名称"}));
    EXPECT_EQ(clicked->child(0)->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(clicked->child(0)->data(0, Qt::UserRole + 1).toInt(), 1);

    const QString where = window->FormConfig()->IndexWhere;
    click(window, jia + ",K2");
    EXPECT_EQ(window->FormConfig()->IndexWhere, where);
    EXPECT_TRUE(FrmGridTestAccess::vmFieldNodeSelected(window));
    // The item's values within the clicked value's condition, keyed under the item node.
    EXPECT_EQ(childKeys(node(window, jia + ",K2")), QStringList({jia + ",K2_1", jia + ",K2_2"}));

    click(window, jia);
    click(window, jia + ",K2");
    EXPECT_EQ(node(window, jia + ",K2")->childCount(), 2);
}

TEST_P(GridTreeItemsTest, AncestorsConditionsOnlyWhenTheItemClassifiesItsLastTable)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    std::shared_ptr<VMFieldItem_Cls> sub = addItem("K2", "数量", "select SL from USE1", "K1", "SL");
    sub->setVMFieldMTableKey("USE2");
    Frm_Grid *window = nullptr;
    const QString jia = clickJia(window);
    EXPECT_EQ(node(window, jia)->childCount(), 5); // every number, not only 甲's
}

TEST_P(GridTreeItemsTest, UpPlaceholderTakesTheParentsCachedCondition)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    std::shared_ptr<VMFieldItem_Cls> sub =
        addItem("K2", "数量", "select SL from USE1 where SL IN (select SL from USE1 where 'Up_1')", "K1", "SL");
    sub->setVMFieldMTableKey("USE2"); // only the sub-select narrows the values
    addItem("K3", "名称", "select MC from USE1", "K1");
    Frm_Grid *window = nullptr;
    const QString jia = clickJia(window);
    click(window, jia + ",K2");
    EXPECT_EQ(sorted(childTexts(node(window, jia + ",K2"))), QStringList({"1", "2"}));
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(GridTreeItemsTest, DataValuesInPlaceholdersKeepTheirQuotesInside)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    std::shared_ptr<VMFieldItem_Cls> sub = addItem("K2", "数量", "select SL from USE1", "K1", "SL");
    for (const char *templ : {"USE1.MC='[CurrText]'", "USE1.MC='[FormatFieldStr]'", "USE1.MC='[Top].1' or 1=2"}) {
        SCOPED_TRACE(templ);
        sub->setVMFieldSubSupSql(QString::fromUtf8(templ));
        sub->setVMFieldMTableKey("USE2"); // only the template narrows the values
        Frm_Grid *window = openTree();
        choose(window, "K1");
        if (QString(templ).contains("[Top]"))
            FrmGridTestAccess::nodeTexts(window).insert("AllData", "a'b[All]");
        const QString key = valueKey(window, "a'b");
        if (QString(templ).contains("[FormatFieldStr]"))
            sub->AddFieldValue("a'b", key);
        click(window, key);
        EXPECT_EQ(childTexts(node(window, key)), QStringList({"4"}));
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        EXPECT_TRUE(messages->questions.isEmpty());
        MessageBoxService::clear();
    }
}

TEST_P(GridTreeItemsTest, TopTextsWalkUpFromTheNode)
{
    Frm_Grid *window = openTree();
    auto *root = new QTreeWidgetItem(window->TreeV, {"物品[All]"});
    root->setData(0, Qt::UserRole, "AllData");
    auto *value = new QTreeWidgetItem(root, {"a'b[2]"});
    value->setData(0, Qt::UserRole, "Row_1");
    auto *item = new QTreeWidgetItem(value, {"数量"});
    item->setData(0, Qt::UserRole, "Row_1,K2");
    auto *leaf = new QTreeWidgetItem(item, {"1"});
    leaf->setData(0, Qt::UserRole, "Row_1,K2_1");
    FrmGridTestAccess::nodeTexts(window).insert("Row_1", "a'b");

    struct Case
    {
        QTreeWidgetItem *node;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {leaf, "x=[Top].0", "x="},
        {leaf, "x='[Top].1'", "x='Row_1,K2'"},         // never clicked: its key
        {leaf, "x='[Top].2'", "x='a''b'"},             // its remembered text, quotes doubled
        {leaf, "x='[Top].3'", "x='物品'"},               // the root, never clicked: its caption
        {leaf, "x='[Top].4'", "x=''"},                 // past the root
        {leaf, "[Top].2|[Top].1|[Top].2", "a''b|Row_1,K2|a''b"},
        {root, "x='[Top].1'", "x=''"},                 // the root has no parent
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrmGridTestAccess::replaceTopText(window, c.node, c.text), c.expected) << c.text.toStdString();

    // Once the root was clicked, its remembered text gives the caption, without the count.
    root->setText(0, "物品[All][3]");
    FrmGridTestAccess::nodeTexts(window).insert("AllData", "物品[All]");
    EXPECT_EQ(FrmGridTestAccess::replaceTopText(window, leaf, "[Top].3"), "物品");
}

TEST_P(GridTreeItemsTest, CurrentTextAndItsSubstring)
{
    Frm_Grid *window = openTree();
    struct Case
    {
        QString text;
        QString value;
        QString expected;
    };
    const Case cases[] = {
        {"y=substring([CurrText],1,4)", "2008年5月", "y=2008"},
        {"y=SUBSTRING([CurrText],6,2) or y=SUBSTRING([CurrText],6,2)", "2008年5月", "y=5月 or y=5月"},
        {"y='[CurrText]' or z='[CurrText]'", "a'b", "y='a''b' or z='a''b'"},
        {"y='substring([CurrText],1,2)'", "a'b", "y='a'''"}, // cut first, then the quote doubled
        {"y=substring([CurrText],1,2) and [CurrText]", "ab", "y=ab and [CurrText]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrmGridTestAccess::replaceCurrText(window, c.text, c.value), c.expected) << c.text.toStdString();
    EXPECT_THROW(FrmGridTestAccess::replaceCurrText(window, "substring([CurrText],x,1)", "ab"), TrappedError);
    EXPECT_THROW(FrmGridTestAccess::replaceCurrText(window, "substring([CurrText],0,1)", "ab"), TrappedError);
}

TEST_P(GridTreeItemsTest, EveryFailureTellsTheUser)
{
    addRows();
    addItem("K1", "名称分类", "select MC from USE1");
    addItem("K0", "空的", "");
    std::shared_ptr<VMFieldItem_Cls> sub = addItem("K2", "数量", "select SL from USE1", "K1", "SL");
    Frm_Grid *window = openTree();

    // A top item without its columns: a message box and the root alone.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    choose(window, "K0");
    EXPECT_EQ(promptsOf(MessageBoxService::requests()), QStringList({"该字段为虚拟字段，且没有设置栏目条件！"}));
    EXPECT_EQ(window->TreeV->topLevelItemCount(), 1);
    EXPECT_EQ(node(window, "AllData")->childCount(), 0);
    MessageBoxService::clear();

    // A sub-item template that cannot be worked out.
    choose(window, "K1");
    const QString jia = valueKey(window, "甲");
    const QString yi = valueKey(window, "乙");
    const QString quoted = valueKey(window, "a'b");
    sub->setVMFieldSubSupSql("SL=substring([CurrText],x,1)");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    click(window, yi);
    EXPECT_EQ(promptsOf(MessageBoxService::requests()), QStringList({"Err on Build VMFieldValue!"}));
    MessageBoxService::clear();

    // A sub-item without its columns.
    sub->setVMFieldSubSupSql(QString());
    sub->setVMFieldSubSQL(QString());
    click(window, jia);
    ASSERT_EQ(messages->notices.size(), 1);
    EXPECT_EQ(messages->notices.last().text, "没有找到台帐或者栏目！");
    EXPECT_EQ(messages->notices.last().kind, 2);

    // A value whose relation value was never recorded reloads with its ancestors' condition alone.
    auto *orphan = new QTreeWidgetItem(node(window, jia), {"x"});
    orphan->setData(0, Qt::UserRole, jia + ",K2_9");
    orphan->setData(0, Qt::UserRole + 1, 9);
    click(window, jia + ",K2_9");
    EXPECT_EQ(messages->notices.last().text, "没有设置虚拟字段关联字段条件！");
    EXPECT_EQ(window->FormConfig()->IndexWhere, "USE1.[MC] = '甲'");

    // An item condition that cannot be worked out goes to the error logger; the condition stays.
    gVMFieldCol->Item("K1")->setVMFieldSupperSql("MC<>substring([CurrText],x,1)");
    click(window, yi);
    EXPECT_EQ(window->FormConfig()->IndexWhere, "USE1.[MC] = '甲'");
    ASSERT_FALSE(messages->questions.isEmpty());
    EXPECT_TRUE(messages->questions.last().prompt.contains("错误码：5\r\n"));

    // No driver for the window's data at all.
    FrmGridTestAccess::vmFieldDrive(window).reset();
    gVMFieldCol.reset();
    gVMFieldDriveCol.reset();
    click(window, quoted);
    EXPECT_EQ(messages->notices.last().text, "找不到当前数据表单任何虚拟字段设置！");
    EXPECT_EQ(messages->notices.last().title, "提示说明");
}

KORVANE_INSTANTIATE_ON_ENGINES(GridTreeItemsTest);
