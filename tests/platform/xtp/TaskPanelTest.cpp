// The task panel: groups open side by side, clicks on enabled items only, right clicks that tell a
// group from an item, and pictures taken from the panel's store by number.

#include "platform/xtp/TaskPanel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include "support/WidgetEvents.h"

#include <gtest/gtest.h>

using namespace xtp;

namespace {

// Builds groups and items in a shown TaskPanel and works them with simulated clicks, checking both
// the state of the widgets and the elements handed over by the panel's signals. The panel is shown
// in the constructor because visibility, mouse clicks and grabbed pictures all depend on it. Two
// helpers serve the picture test: one makes an icon of a single colour, the other reads a colour
// back from the drawn item. The destructor delivers pending deferred deletions while the panel
// still exists, as its body runs before the members are destroyed.
class TaskPanelTest : public ::testing::Test
{
protected:
    TaskPanelTest()
    {
        panel.resize(240, 480);
        panel.show();
    }

    static QIcon plain(const QColor &colour)
    {
        QPixmap square(16, 16);
        square.fill(colour);
        return QIcon(square);
    }

    // The colour at the middle of the item's picture, as drawn.
    static QColor pictureColour(TaskPanelItem *item)
    {
        const QImage drawn = item->grab().toImage();
        // Eight is half of the 16-pixel square made by plain(), so the sample is taken at x = 20,
        // halfway down the item.
        return drawn.pixelColor(12 + 8, drawn.height() / 2);
    }

    ~TaskPanelTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TaskPanel panel;
};

// Ids and positions are chosen to clash, so a lookup that mixed them up would find the wrong
// group.
TEST_F(TaskPanelTest, GroupsAreFoundByPositionAndIdAndSeveralStayOpen)
{
    TaskPanelGroup *first = panel.AddGroup(7, QStringLiteral("台帐信息"));
    TaskPanelGroup *second = panel.AddGroup(3, QStringLiteral("查询信息"));
    first->AddItem(87, QStringLiteral("物品"), TaskItemKind::Link, 1);
    second->AddItem(82, QStringLiteral("库存"), TaskItemKind::Link, 2);
    EXPECT_EQ(panel.GroupCount(), 2);
    // Positions count from 1. Group(2) is the second group although its id is 3, and Group(3) is
    // null although a group with id 3 exists.
    EXPECT_EQ(panel.Group(2), second);
    EXPECT_EQ(panel.FindGroup(7), first);
    EXPECT_EQ(panel.FindGroup(8), nullptr);
    EXPECT_EQ(panel.Group(3), nullptr);

    EXPECT_TRUE(first->Expanded());
    EXPECT_TRUE(second->Expanded());
    EXPECT_TRUE(first->Item(1)->isVisible());
    EXPECT_TRUE(second->Item(1)->isVisible()) << "opening one group closes no other";

    // A click on the caption closes the group and another opens it again.
    clickWidget(first->header());
    EXPECT_FALSE(first->Expanded());
    EXPECT_FALSE(first->Item(1)->isVisible());
    EXPECT_TRUE(second->Item(1)->isVisible());
    first->SetExpanded(true);
    EXPECT_TRUE(first->Item(1)->isVisible());

    first->RemoveAllItems();
    EXPECT_EQ(first->ItemCount(), 0);
    EXPECT_EQ(first->Item(1), nullptr);
    // The second group still has its item here, so groups must go whether or not they are empty.
    panel.RemoveAllGroups();
    EXPECT_EQ(panel.GroupCount(), 0);
}

// Left and right clicks are recorded in separate lists, so a click that raised the wrong signal
// would show up in the other one.
TEST_F(TaskPanelTest, OnlyEnabledItemsRaiseTheClickAndRightClicksNameTheElement)
{
    TaskPanelGroup *group = panel.AddGroup(1, QStringLiteral("常用"));
    group->SetIconIndex(100);
    TaskPanelItem *open = group->AddItem(82, QStringLiteral("库存"), TaskItemKind::Link, 2);
    TaskPanelItem *closed = group->AddItem(87, QString(), TaskItemKind::Link, 1);
    open->SetTag(QStringLiteral("Sel5"));
    // Disabling uses the plain widget property, and the test then expects the mouse not to reach
    // the item at all.
    closed->setEnabled(false);
    EXPECT_EQ(open->Group(), group);
    EXPECT_EQ(open->Tag(), "Sel5");
    EXPECT_EQ(open->Id(), 82);

    QList<TaskPanelItem *> clicks;
    QList<TaskPanelElement *> rights;
    QObject::connect(&panel, &TaskPanel::ItemClick, &panel, [&clicks](TaskPanelItem *item) { clicks << item; });
    QObject::connect(&panel, &TaskPanel::RClick, &panel, [&rights](TaskPanelElement *element) { rights << element; });
    EXPECT_FALSE(whyUnreachable(closed, closed->rect().center()).isEmpty()); // greyed: no click reaches it
    EXPECT_EQ(clicks.count(), 0);
    clickWidget(open);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0), open);

    // Each row names the widget to click, the element expected from the signal, and that element's
    // kind and icon number. A right click on the header must answer the group, not the header
    // widget.
    const struct
    {
        QWidget *where;
        TaskPanelElement *element;
        bool group;
        int icon;
    } cases[] = {
        {open, open, false, 2},
        {group->header(), group, true, 100},
    };
    for (const auto &c : cases) {
        // Emptied for each case so that the count of one applies to this click alone.
        rights.clear();
        clickWidget(c.where, Qt::RightButton);
        ASSERT_EQ(rights.count(), 1);
        TaskPanelElement *element = rights.at(0);
        EXPECT_EQ(element, c.element);
        EXPECT_EQ(element->IsGroup(), c.group);
        EXPECT_EQ(element->IconIndex(), c.icon);
    }
    EXPECT_EQ(clicks.count(), 1) << "a right click is no item click";
}

TEST_F(TaskPanelTest, AReplacedPictureIsShownByItsItems)
{
    // The item gets picture number 3 before the panel holds any picture under it. Both SetImage
    // calls must therefore reach an item that already exists.
    TaskPanelItem *item = panel.AddGroup(1, QStringLiteral("常用"))->AddItem(100, QStringLiteral("月合计"),
                                                                             TaskItemKind::Link, 3);
    panel.SetImage(3, plain(Qt::red));
    EXPECT_EQ(pictureColour(item), QColor(Qt::red));
    panel.SetImage(3, plain(Qt::green));
    EXPECT_EQ(pictureColour(item), QColor(Qt::green));
}

} // namespace
