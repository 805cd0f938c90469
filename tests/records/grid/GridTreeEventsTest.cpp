// The index tree's mouse events: the press's button, repeated and alternating clicks, the root, the
// dispatch by node kind, the index popup with its delete item, and the index commands that rebuild
// the tree, on both engines.

#include "GridTreeFixture.h"
#include "RecordWindowClicks.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "query/FunForm_cls.h"
#include "rights/CUser_cls.h"

#include <QMenu>

namespace {

// A window whose index-item editor answers from the test.
class IndexItemsWindow : public Frm_Grid
{
public:
    bool editAnswer = false;

protected:
    bool EditIndexItem() override { return editAnswer; }
};

} // namespace

class GridTreeEventsTest : public GridTreeTest
{
protected:
    void SetUp() override
    {
        GridTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addRow("甲", 1);
        addRow("乙", 2);
        addItem("K1", "名称分类", "select MC from USE1");
        addItem("K2", "数量", "select SL from USE1", "K1", "SL");
        addItem("K3", "名称", "select MC from USE1", "K1");
        // The index popup's designer commands are the super user's.
        m_userName = std::exchange(gCurrUser->uName, QStringLiteral("admin"));
    }
    void TearDown() override
    {
        if (gCurrUser && !m_userName.isNull())
            gCurrUser->uName = m_userName;
        GridTreeTest::TearDown();
    }
    QString m_userName;

    static void release(Frm_Grid *window, Qt::MouseButton button)
    {
        QWidget *viewport = window->TreeV->viewport();
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(-5, -5), viewport->mapToGlobal(QPointF(-5, -5)), button,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &up);
    }
};

TEST_P(GridTreeEventsTest, OnlyANewNodeUnderTheLeftButtonActs)
{
    Frm_Grid *window = openTree();
    choose(window, "MC");
    std::shared_ptr<FunForm_cls> config = window->FormConfig();

    click(window, "Row_1");
    const QString a = config->IndexWhere;
    const QString aText = node(window, "Row_1")->text(0);
    EXPECT_TRUE(aText.endsWith("[1]"));
    config->IndexWhere = "marker";
    click(window, "Row_1"); // the same node again
    EXPECT_EQ(config->IndexWhere, "marker");

    click(window, "Row_2");
    EXPECT_NE(config->IndexWhere, "marker");
    click(window, "Row_1"); // A after B acts again, its count unchanged
    EXPECT_EQ(config->IndexWhere, a);
    EXPECT_EQ(node(window, "Row_1")->text(0), aText);

    // A middle (or right) press makes the click a non-acting one, remembered all the same.
    config->IndexWhere = "marker";
    click(window, "Row_2", Qt::MiddleButton);
    EXPECT_EQ(config->IndexWhere, "marker");
    EXPECT_EQ(FrmGridTestAccess::lastNodeKey(window), "Row_2");
    click(window, "Row_2");
    EXPECT_EQ(config->IndexWhere, "marker");
}

TEST_P(GridTreeEventsTest, RootReloadsAllDataOnceKeepingColumnWidths)
{
    Frm_Grid *window = openTree();
    choose(window, "MC");
    std::shared_ptr<FunForm_cls> config = window->FormConfig();
    config->IndexWhere = "MC='甲'";
    config->InputWhere = "SL>0";
    FrmGridTestAccess::sortChanged(window) = false;
    click(window, "AllData");
    EXPECT_TRUE(config->IndexWhere.isEmpty());
    EXPECT_TRUE(config->InputWhere.isEmpty());
    EXPECT_TRUE(node(window, "AllData")->isExpanded());
    EXPECT_EQ(node(window, "AllData")->text(0), "物品[All][2]");
    config->IndexWhere = "marker";
    click(window, "AllData");
    EXPECT_EQ(config->IndexWhere, "marker");
}

TEST_P(GridTreeEventsTest, NodeKindAndPickerChooseTheAction)
{
    Frm_Grid *window = openTree();
    choose(window, "MC");
    std::shared_ptr<FunForm_cls> config = window->FormConfig();
    auto *stray = new QTreeWidgetItem(node(window, "AllData"), {"?"});
    stray->setData(0, Qt::UserRole, "Stray");
    stray->setData(0, Qt::UserRole + 1, 5);

    // Picker on a field: a field value filters and reloads; a value of no known kind is refused.
    click(window, "Row_1");
    EXPECT_TRUE(config->IndexWhere.startsWith("USE1.MC="));
    click(window, "Stray");
    ASSERT_EQ(messages->notices.size(), 1);
    EXPECT_EQ(messages->notices.last().text, "未知状态！");
    EXPECT_EQ(messages->notices.last().title, "提示说明");

    // Picker on an item: a field value node does not fit.
    choose(window, "K1");
    auto *fieldValue = new QTreeWidgetItem(node(window, "AllData"), {"甲"});
    fieldValue->setData(0, Qt::UserRole, "Field_1");
    fieldValue->setData(0, Qt::UserRole + 1, 10);
    config->IndexWhere = "marker";
    click(window, "Field_1");
    EXPECT_EQ(messages->notices.size(), 2);
    EXPECT_EQ(messages->notices.last().text, "未知状态！");
    EXPECT_EQ(config->IndexWhere, "marker");

    // No picker item: the balloon, nothing else.
    window->ImgCob->setCurrentIndex(-1);
    click(window, "Row_1");
    click(window, "AllData");
    EXPECT_EQ(config->IndexWhere, "marker");
    ASSERT_EQ(messages->tips.size(), 2);
    EXPECT_EQ(messages->tips.last().text, "请选择分类依据栏目");
}

TEST_P(GridTreeEventsTest, IndexPopupDeletesOnlyAfterAnItemNodeClick)
{
    Frm_Grid *window = openTree();
    choose(window, "K1");
    const auto deleteEnabled = [window] {
        release(window, Qt::RightButton);
        xtp::CommandBar *popup = FrmGridTestAccess::indexPopup(window);
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return false;
        EXPECT_TRUE(popup->widget()->isVisible());
        static_cast<QMenu *>(popup->widget())->close();
        return popup->FindControl(402)->isEnabled();
    };
    release(window, Qt::LeftButton);
    EXPECT_TRUE(!FrmGridTestAccess::indexPopup(window) || !FrmGridTestAccess::indexPopup(window)->widget()->isVisible());
    EXPECT_FALSE(deleteEnabled());

    click(window, "Row_1");
    click(window, "Row_1,K2");
    EXPECT_TRUE(deleteEnabled());
    click(window, "AllData"); // the root leaves it as it was
    EXPECT_TRUE(deleteEnabled());
    click(window, "Row_1,K2_1");
    EXPECT_FALSE(deleteEnabled());
}

TEST_P(GridTreeEventsTest, IndexCommandsRebuildTheTree)
{
    insertRows(0);
    auto *window = new IndexItemsWindow;
    std::unique_ptr<Frm_Grid> owned(window);
    window->LetsfKey("台帐,USE1");
    window->IniConfigByTable("USE1", false);
    activate(window);
    window->waitForCount();
    choose(window, "MC");
    const auto marked = [window] {
        QTreeWidgetItem *root = node(window, "AllData");
        if (!root->data(0, Qt::UserRole + 2).isValid()) {
            root->setData(0, Qt::UserRole + 2, true);
            return false;
        }
        return true;
    };
    struct Case
    {
        qint16 id;
        bool editAnswer;
        bool rebuilt;
    };
    for (const Case &c : {Case{400, false, false}, Case{400, true, true}, Case{404, false, true}}) {
        SCOPED_TRACE(c.id);
        marked();
        window->editAnswer = c.editAnswer;
        if (c.id == 404)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk); // its settings window is not part of this test
        RecordWindowClicks::runCommand(window, c.id);
        EXPECT_EQ(!marked(), c.rebuilt);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridTreeEventsTest);
