// The index tree's item commands through the window's dispatcher: adding under a node (the filter
// designer opened for the right item, and the tree rebuilt only after a save) and deleting a
// node's item with everything under it, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"

#include "base/Globals.h"
#include "rights/CUser_cls.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"

#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Expected as a notice of kind 2, which noticeLines() gives as "2|" followed by this text.
const QString MissingSet = QStringLiteral("无法找到虚拟字段列表！");

// The multi-level filter designer: records what it is set up with, answers whether it saved.
class DesignerStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Invokable by name, because this class is local to the test and the window cannot know its
    // type. A changed name or parameter list would break such a call when it is made, not when it
    // is compiled.
    Q_INVOKABLE void SetStatic(const QVariant &key, const QVariant &name, const QVariant &type,
                               const QVariant &topKey, const QVariant &topType, const QVariant &add)
    {
        // One entry per call, in the order of the arguments: key, name, type, top key, top type,
        // and "add" or "-". The cases compare the whole list, so a second opening would show as
        // well.
        opened << QStringList{key.toString(), name.toString(), type.toString(), topKey.toString(), topType.toString(),
                              add.toBool() ? "add" : "-"};
    }
    // Static, because the registry's factory creates the dialog and the test holds no pointer to
    // it. Entries pile up over windows, so a case clears them before it acts.
    static inline QList<QStringList> opened;
    static inline bool saves = true;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The dialog is rejected whether it saved or not, so the property set here is what tells
        // the window of a save. The zero timer delays the close: exec() shows a dialog before it
        // starts its event loop, and a reject at this point would come too early to end that loop.
        QDialog::showEvent(event);
        setProperty("HasAddVMFieldSG", saves);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// A window that counts the rebuilds of its index tree.
class IndexWindow : public Frm_Grid
{
public:
    int rebuilds = 0;

protected:
    // Leaves out the base class's work, so the tree built by selectNode stays as the command left
    // it and its nodes can still be counted afterwards.
    void ImgCob_Click() override { ++rebuilds; }
};

class GridIndexItemsTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sets of virtual fields sit in globals that outlive a test; items left from an
        // earlier one would not match this test's table.
        resetVirtualFields();
        DesignerStandIn::opened.clear();
        DesignerStandIn::saves = true;
        WindowRegistry::Register("Frm_SetSortGroup", [](QWidget *parent) { return new DesignerStandIn(parent); });
        // The index designer is the super user's tool.
        m_userName = std::exchange(gCurrUser->uName, QStringLiteral("admin"));
    }
    void TearDown() override
    {
        // m_userName stays null when SetUp returned early, and then there is no name to put back.
        if (gCurrUser && !m_userName.isNull())
            gCurrUser->uName = m_userName;
        resetVirtualFields();
        RecordWindowMessagesTest::TearDown();
    }

    static void resetVirtualFields()
    {
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
    }

    // Levels of the ledger USE1: 级别 (VM1) > 小类 (VM2) > 细类 (VM3), and 产地 (VM9) beside them.
    void storeItems()
    {
        // fKey names the parent. fType is 2 where the parent is the ledger itself and 1 where it
        // is another item, so VM1, VM2 and VM3 form a chain while VM9 stands alone under USE1.
        const struct
        {
            const char *name, *key, *fKey;
            int fType;
        } rows[] = {{"级别", "VM1", "USE1", 2}, {"小类", "VM2", "VM1", 1}, {"细类", "VM3", "VM2", 1},
                    {"产地", "VM9", "USE1", 2}};
        for (const auto &r : rows)
            exec(QString("INSERT INTO TSysVMField (VMF_Name, VMF_type, VMF_Key, VMF_fKey, VMF_fType, VMF_TopKey, "
                         "VMF_TopType) VALUES ('%1', 1, '%2', '%3', %4, 'USE1', 2)")
                     .arg(r.name, r.key, r.fKey)
                     .arg(r.fType));
    }

    QStringList storedKeys()
    {
        // Sorted because the query gives no order, so an expected list has to be written in
        // ascending order.
        QStringList keys;
        for (ado::RecordsetPtr rs = open("SELECT VMF_Key FROM TSysVMField", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            keys << rs->Field(0).Value().toString();
        keys.sort();
        return keys;
    }

    // The key decides whether the window counts as a ledger's or a saved query's; the table it is
    // set up on is USE1 in both cases. The fixture owns the window, which therefore lives until
    // after TearDown.
    IndexWindow *openIndexWindow(const QString &key = QStringLiteral("台帐,USE1"))
    {
        auto *window = new IndexWindow;
        m_owned.emplace_back(window);
        window->LetsfKey(key);
        window->IniConfigByTable("USE1", false);
        activate(window);
        window->waitForCount();
        return window;
    }

    // The chooser holding one entry, chosen.
    static void choose(Frm_Grid *window, const QString &key, const QString &text, bool virtualField)
    {
        window->ImgCob->clear();
        window->ImgCob->addItem(text);
        window->ImgCob->setItemData(0, key, Qt::UserRole);
        // The second role is the mark of a virtual field; a plain field leaves it empty rather
        // than 0.
        window->ImgCob->setItemData(0, virtualField ? QVariant(1) : QVariant(), Qt::UserRole + 1);
        window->ImgCob->setCurrentIndex(0);
    }

    // The tree: the root "AllData" and, under it, a node of the key (a virtual item's when tagged),
    // which is made the selected node; none selected for an empty key.
    static QTreeWidgetItem *selectNode(Frm_Grid *window, const QString &key, bool virtualItem)
    {
        QTreeWidget *tree = window->TreeV;
        tree->clear();
        auto *root = new QTreeWidgetItem(tree, QStringList{"物品"});
        root->setData(0, Qt::UserRole, "AllData");
        // The root alone is built and selected here, without a child node.
        if (key == "AllData") {
            tree->setCurrentItem(root);
            return root;
        }
        auto *node = new QTreeWidgetItem(root, QStringList{"节点"});
        node->setData(0, Qt::UserRole, key);
        if (virtualItem)
            node->setData(0, Qt::UserRole + 1, 1);
        // With an empty key the node is still added and returned, but it is not made current,
        // which gives the commands a tree with nothing selected.
        if (!key.isEmpty())
            tree->setCurrentItem(node);
        return node;
    }

    // The user's name before SetUp replaced it; null as long as that has not happened.
    QString m_userName;

private:
    std::vector<std::unique_ptr<Frm_Grid>> m_owned;
};

TEST(FunKeyDataType, LedgersAndSavedQueriesAreToldFromTheKey)
{
    // 2 stands for a ledger, 3 for a saved query and 0 for neither. Case does not matter, and a
    // key holding both words, "UseSel", counts as a ledger.
    const struct
    {
        const char *key;
        qint16 type;
    } cases[] = {{"台帐,USE1", 2}, {"台帐,uSe7", 2}, {"查询,Sel12", 3}, {"SEL", 3}, {"UseSel", 2}, {"台帐,销售", 0}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(FrmGridTestAccess::funKeyDataType(QString::fromUtf8(c.key)), c.type) << c.key;
}

TEST_P(GridIndexItemsTest, AddingOpensTheDesignerForTheNodesItemAndRebuildsAfterASave)
{
    storeItems();
    insertRows(1);
    const QStringList none;
    // A node key starting with Row_ belongs to a value, and the designer opens for the chooser's
    // entry, even for "Row_3,VM2". Under AllData the last part names the item, cut at the
    // underscore: "AllData,VM1,VM2_5" gives VM2. The top key and type come from the window's key,
    // so "查询,Sel7" gives Sel7 and 3. An item that is not stored opens nothing, and no notice is
    // given.
    const struct
    {
        const char *name;
        const char *windowKey;
        bool virtualIndex; // the chooser's entry: VM1 级别 when virtual, else the field MC 名称
        const char *node;
        bool virtualNode;
        QStringList designer; // empty: not opened
    } cases[] = {
        {"no node", "台帐,USE1", false, "", false, none},
        {"the root", "台帐,USE1", false, "AllData", false, none},
        {"a value of a ledger's field", "台帐,USE1", false, "Row_3", false, {"MC", "名称", "6", "USE1", "2", "add"}},
        {"a value of a saved query's field", "查询,Sel7", false, "Row_3", false, {"MC", "名称", "6", "Sel7", "3", "add"}},
        {"an item under a value", "台帐,USE1", false, "Row_3,VM2", true, {"MC", "名称", "6", "USE1", "2", "add"}},
        {"an item node", "台帐,USE1", false, "AllData,VM2", true, {"VM2", "小类", "1", "USE1", "2", "add"}},
        {"an item key holding _", "台帐,USE1", false, "AllData,VM1,VM2_5", true, {"VM2", "小类", "1", "USE1", "2", "add"}},
        {"an item that is not stored", "台帐,USE1", false, "AllData,VMX", true, none},
        {"a value of a virtual field", "台帐,USE1", true, "Row_1", false, {"VM1", "级别", "1", "USE1", "2", "add"}},
        {"an item node under a virtual field", "台帐,USE1", true, "AllData,VM3", true, {"VM3", "细类", "1", "USE1", "2", "add"}},
        {"an item not stored under a virtual field", "台帐,USE1", true, "AllData,VMX", true, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DesignerStandIn::opened.clear();
        IndexWindow *window = openIndexWindow(QString::fromUtf8(c.windowKey));
        if (c.virtualIndex)
            choose(window, "VM1", "级别", true);
        else
            choose(window, "MC", "名称", false);
        selectNode(window, QString::fromUtf8(c.node), c.virtualNode);

        RecordWindowClicks::runCommand(window, 400);

        EXPECT_EQ(DesignerStandIn::opened, c.designer.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.designer});
        EXPECT_EQ(window->rebuilds, c.designer.isEmpty() ? 0 : 1);
        EXPECT_EQ(messages->noticeLines(), QStringList());
    }
}

// The designer lists every field of the ledger, those hidden from the user too, and stores virtual
// fields for everyone: another user's right click on the tree offers no menu, and opens no designer.
TEST_P(GridIndexItemsTest, OnlyTheSuperUserIsOfferedTheIndexDesigner)
{
    storeItems();
    insertRows(1);
    for (const QString &user : {QStringLiteral("admin"), QStringLiteral("li")}) {
        SCOPED_TRACE(user.toStdString());
        // Set before the window is opened, so the whole run of window, click and menu belongs to
        // this user. TearDown puts the real name back.
        gCurrUser->uName = user;
        DesignerStandIn::opened.clear();
        IndexWindow *window = openIndexWindow();
        choose(window, "MC", "名称", false);
        QTreeWidgetItem *node = selectNode(window, "Row_3", false);
        RecordWindowClicks::showWithBars(window);
        ASSERT_TRUE(clickTreeItem(window->TreeV, node, Qt::RightButton));
        // Null when the click brought up no menu, which is what the user "li" has to get.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(menu != nullptr, user == QStringLiteral("admin"));
        if (menu)
            chooseMenuItem(menu, QStringLiteral("添加索引"));
        EXPECT_EQ(DesignerStandIn::opened.size(), user == QStringLiteral("admin") ? 1 : 0);
        EXPECT_EQ(messages->noticeLines(), QStringList());
    }
}

TEST_P(GridIndexItemsTest, ADesignerClosedWithoutSavingLeavesTheTree)
{
    storeItems();
    IndexWindow *window = openIndexWindow();
    choose(window, "MC", "名称", false);
    selectNode(window, "AllData,VM2", true);
    DesignerStandIn::saves = false;

    RecordWindowClicks::runCommand(window, 400);

    // Proves that the designer did open, so the missing rebuild below is owed to the unsaved
    // answer and not to a command that did nothing.
    ASSERT_EQ(DesignerStandIn::opened.size(), 1);
    EXPECT_EQ(window->rebuilds, 0);
}

TEST_P(GridIndexItemsTest, WithoutAVirtualFieldSetTheCommandsSaySo)
{
    // No item stored at all: the window finds no set for its ledger.
    IndexWindow *window = openIndexWindow();
    const struct
    {
        const char *name;
        int id;
        bool virtualIndex;
        const char *node;
        bool virtualNode;
    } cases[] = {
        {"add under an item", 400, false, "AllData,VM2", true},
        {"add under a value of a virtual field", 400, true, "Row_1", false},
        {"delete an item", 402, false, "AllData,VM2", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->notices.clear();
        // Takes away the set the window itself may hold, so each command has to look for one again
        // and finds none stored.
        FrmGridTestAccess::vmFieldDrive(window).reset();
        // Deleting asks first; without a Yes the command would end before it needs the set.
        if (c.id == 402)
            MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        if (c.virtualIndex)
            choose(window, "VM1", "级别", true);
        else
            choose(window, "MC", "名称", false);
        QTreeWidgetItem *node = selectNode(window, QString::fromUtf8(c.node), c.virtualNode);

        if (c.id == 402) // offered by the menu after a click on an item's node; the tree here is built for the case
            window->ActionaFunbyID(402, true);
        else
            RecordWindowClicks::runCommand(window, c.id);

        EXPECT_EQ(messages->noticeLines(), QStringList{"2|" + MissingSet});
        EXPECT_TRUE(DesignerStandIn::opened.isEmpty());
        EXPECT_EQ(window->TreeV->currentItem(), node);
        EXPECT_EQ(window->rebuilds, 0);
    }
}

TEST_P(GridIndexItemsTest, DeletingRemovesTheItemWithEverythingUnderItAfterAYes)
{
    const QStringList all{"VM1", "VM2", "VM3", "VM9"};
    // VM1 takes its chain VM2 and VM3 along and leaves VM9. An item under a value, "Row_2,VM9",
    // can be deleted too. A value node and an unknown item delete nothing, although the question
    // was answered with Yes.
    const struct
    {
        const char *name;
        int reply;
        const char *node;
        bool virtualNode;
        QStringList stored; // afterwards
    } cases[] = {
        {"answered no", MessageBoxService::IdNo, "AllData,VM1", true, all},
        {"a value node", MessageBoxService::IdYes, "Row_1", false, all},
        {"an item not stored", MessageBoxService::IdYes, "AllData,VMX", true, all},
        {"an item with descendants", MessageBoxService::IdYes, "AllData,VM1", true, {"VM9"}},
        {"an item without any", MessageBoxService::IdYes, "Row_2,VM9", true, {"VM1", "VM2", "VM3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A case may have deleted items, so the table is filled anew and the cached sets are
        // dropped after that; otherwise the next window could work with the items of the case
        // before.
        exec("DELETE FROM TSysVMField");
        storeItems();
        resetVirtualFields();
        MessageBoxService::clear();
        IndexWindow *window = openIndexWindow();
        choose(window, "MC", "名称", false);
        QTreeWidgetItem *node = selectNode(window, QString::fromUtf8(c.node), c.virtualNode);
        const int nodes = window->TreeV->topLevelItem(0)->childCount();
        MessageBoxService::queueAnswer(c.reply);

        // The menu offers 删除索引 after a click on an item's node; the tree here is built for the case.
        window->ActionaFunbyID(402, true);

        // The question comes up in every case, also where there turns out to be nothing to delete.
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, "是否确定删除该索引？");
        EXPECT_EQ(MessageBoxService::requests().first().title, "删除索引提示！");
        EXPECT_EQ(MessageBoxService::requests().first().buttons(), 4);
        EXPECT_EQ(storedKeys(), c.stored);
        const bool deleted = c.stored != all;
        EXPECT_EQ(window->TreeV->topLevelItem(0)->childCount(), deleted ? nodes - 1 : nodes);
        // After a deletion the node is gone from the tree and the pointer may no longer be valid,
        // so it is compared only when the node had to stay.
        if (!deleted) {
            EXPECT_EQ(window->TreeV->currentItem(), node);
        }
        EXPECT_EQ(window->rebuilds, deleted ? 1 : 0);
        // The window's set in memory has to agree with the table: an item left there after its row
        // was deleted would still be found by the next command.
        const std::shared_ptr<VMFieldDrive_cls> set = FrmGridTestAccess::vmFieldDrive(window);
        ASSERT_TRUE(set);
        for (const QString &key : all)
            EXPECT_EQ(set->HasFieldItem(key), c.stored.contains(key)) << key.toStdString();
        EXPECT_EQ(messages->noticeLines(), QStringList());
    }
}

TEST_P(GridIndexItemsTest, AFailedDeleteKeepsTheNode)
{
    storeItems();
    IndexWindow *window = openIndexWindow();
    choose(window, "MC", "名称", false);
    QTreeWidgetItem *node = selectNode(window, "AllData,VM1", true);
    // The set has to be loaded before the table goes, so that the command gets as far as the
    // delete itself and fails there.
    ASSERT_TRUE(FrmGridTestAccess::vmFieldDrive(window));
    exec("DROP TABLE TSysVMField");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);

    // The menu offers 删除索引 after a click on an item's node; the tree here is built for the case.
    window->ActionaFunbyID(402, true);

    EXPECT_EQ(window->TreeV->currentItem(), node);
    // The item stays in memory and the node in the tree, so what the user sees changes only once
    // the database has carried out the delete.
    EXPECT_TRUE(FrmGridTestAccess::vmFieldDrive(window)->HasFieldItem("VM1"));
    EXPECT_EQ(window->rebuilds, 0);
}

} // namespace

// Supplies the engines for the TEST_P cases of this fixture; the plain test of the key's type
// needs no database and runs once without it.
KORVANE_INSTANTIATE_ON_ENGINES(GridIndexItemsTest);

#include "GridIndexItemsTest.moc"
