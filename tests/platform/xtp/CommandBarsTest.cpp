// The command bars: what a control keeps, finding and copying controls, the one Execute event,
// popup bars at a point, the image list and the status-bar panes.

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/StatusBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace xtp;

namespace {

// Runs the command bars against a real QMainWindow and checks both sides of each result: what the
// xtp getters report and what the Qt actions, menus and tool bars beneath them show. Tests build a
// small tree, with bars made by CommandBars, controls added to a bar, and a popup control leading
// to a further bar through SubBar. The shared fixture loads the pictures first and appends every
// Execute signal to one list, so a test triggers controls and then compares that list in order.
struct Executed
{
    int id;
    QString parameter;
    QString caption;
    // Lets a whole vector of records be compared in one EXPECT_EQ, so a missing, extra or
    // reordered event fails as well as a wrong field.
    bool operator==(const Executed &) const = default;
};

class CommandBarsTest : public ::testing::Test
{
protected:
    CommandBarsTest()
        : bars(new CommandBars(&window))
    {
        // Set before any test adds a control, because the icon checks need numbers such as 8 or 25
        // to resolve to pictures.
        bars->SetImageList(ImageList::menuImages());
        QObject::connect(bars, &CommandBars::Execute, bars,
                         [this](int id, const QString &parameter, const QString &caption) {
                             executed.push_back({id, parameter, caption});
                         });
    }

    // The actions of a bar's widget as "-" for a separator and the caption otherwise.
    static QStringList shown(const CommandBar *bar)
    {
        QStringList list;
        // actions() also lists hidden actions, so a hidden control and its separator still appear
        // in the result.
        for (const QAction *action : bar->widget()->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }

    // Must stay declared above bars: members are initialised in declaration order and the
    // constructor passes &window to CommandBars.
    QMainWindow window;
    CommandBars *bars;
    std::vector<Executed> executed;
};

TEST_F(CommandBarsTest, ControlsKeepTheirDataOnTheAction)
{
    CommandBar *menu = bars->ActiveMenuBar()->Add(ControlPopup, 8000, "系统")->SubBar();
    // Each row varies several settings at once. Icon 0 and icon 26 both give no picture, while the
    // number itself must still read back unchanged.
    const struct
    {
        int type, id;
        QString caption, parameter;
        int icon, style;
        bool beginGroup, enabled, visible, hasIcon;
    } cases[] = {
        {ControlButton, 4, "公司信息", "", 8, StyleIconAndCaption, true, true, true, true},
        {ControlButton, 27, "链接", "http://x/y", 25, StyleCaption, false, true, true, true},
        {ControlButton, 321, "属性", "", 0, StyleAutomatic, false, false, true, false},
        {ControlButton, 9, "隐藏", "", 26, StyleIcon, true, true, false, false}, // 26 has no picture
        {ControlPopup, 97, "开始页", "", 7, StyleIconAndCaption, false, true, true, true},
    };
    for (const auto &c : cases) {
        CommandControl *control = menu->Add(c.type, c.id, c.caption);
        control->SetParameter(c.parameter);
        control->SetIconId(c.icon);
        control->SetStyle(c.style);
        control->SetBeginGroup(c.beginGroup);
        control->setEnabled(c.enabled);
        control->setVisible(c.visible);
    }
    // Stops the test here on a wrong count, since the loop below indexes Controls() by row.
    ASSERT_EQ(menu->Controls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const CommandControl *control = menu->Controls().at(int(i));
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(control->Type(), c.type);
        EXPECT_EQ(control->Id(), c.id);
        EXPECT_EQ(control->Caption(), c.caption);
        EXPECT_EQ(control->Parameter(), c.parameter);
        EXPECT_EQ(control->IconId(), c.icon);
        EXPECT_EQ(control->Style(), c.style);
        EXPECT_EQ(control->BeginGroup(), c.beginGroup);
        EXPECT_EQ(control->isEnabled(), c.enabled && c.visible); // a hidden action cannot run
        EXPECT_EQ(control->isVisible(), c.visible);
        EXPECT_EQ(!control->icon().isNull(), c.hasIcon);
        // Separate from having an icon: control 27 holds picture 25, yet its caption-only style
        // keeps the picture out of the menu.
        EXPECT_EQ(control->isIconVisibleInMenu(), c.style != StyleCaption);
        EXPECT_EQ(control->SubBar() != nullptr, c.type == ControlPopup);
        EXPECT_EQ(control->ParentBar(), menu);
    }
    // Five controls give seven actions, because rows one and four begin a group and each puts a
    // separator in front of itself.
    EXPECT_EQ(shown(menu), QStringList({"-", "公司信息", "链接", "属性", "-", "隐藏", "开始页"}));

    // The group line of a hidden control is hidden with it; clearing the group removes it.
    const QList<QAction *> actions = menu->widget()->actions();
    // Index 4 is the separator before the hidden control: 0 is the first separator, 1 to 3 are
    // controls, 5 is the hidden control itself.
    EXPECT_FALSE(actions.at(4)->isVisible());
    EXPECT_TRUE(actions.at(0)->isVisible());
    // Removing the group takes the separator out of the widget, so the positions in the list
    // fetched above no longer match; the next check reads the bar afresh.
    menu->Controls().at(0)->SetBeginGroup(false);
    EXPECT_EQ(shown(menu), QStringList({"公司信息", "链接", "属性", "-", "隐藏", "开始页"}));
}

TEST_F(CommandBarsTest, FindControlSearchesEveryBarAndLevel)
{
    CommandControl *system = bars->ActiveMenuBar()->Add(ControlPopup, 8000, "系统");
    CommandControl *start = system->SubBar()->Add(ControlPopup, 97, "开始页");
    CommandControl *classic = start->SubBar()->Add(ControlButton, 5111, "经典界面");
    CommandControl *layout = system->SubBar()->Add(ControlButton, 103, "功能布局");
    CommandControl *tool = bars->AddToolBar("Tools")->Add(ControlButton, 131, "按钮");
    CommandControl *popupItem = bars->AddPopupBar("操作菜单")->Add(ControlButton, 323, "数据项");
    // The menu bar comes first when two bars hold the same id.
    bars->AddPopupBar("栏目菜单")->Add(ControlButton, 103, "功能布局");

    // Covers the menu bar itself (8000), one level down (97, 103), two levels down (5111), a tool
    // bar, a popup bar and an id nobody holds. Pointers are compared, so for the duplicated 103
    // only the menu's control passes.
    const struct
    {
        int id;
        CommandControl *expected;
    } cases[] = {{8000, system}, {97, start}, {5111, classic}, {103, layout},
                 {131, tool},    {323, popupItem}, {4242, nullptr}};
    for (const auto &c : cases)
        EXPECT_EQ(bars->FindControl(c.id), c.expected) << c.id;

    // The flag decides whether sub bars are searched. This bar directly holds 97 and 103, and 5111
    // sits one level lower under 97, so only the recursive search finds it.
    EXPECT_EQ(system->SubBar()->FindControl(5111, false), nullptr);
    EXPECT_EQ(system->SubBar()->FindControl(5111, true), classic);
}

TEST_F(CommandBarsTest, ACopiedPopupTakesItsDirectItemsOnly)
{
    CommandControl *tools = bars->ActiveMenuBar()->Add(ControlPopup, 8003, "台帐工具");
    tools->SetIconId(3);
    CommandBar *items = tools->SubBar();
    items->Add(ControlButton, 36, "增加台帐")->SetIconId(3);
    CommandControl *edit = items->Add(ControlButton, 37, "修改台帐");
    edit->SetIconId(4);
    edit->SetBeginGroup(true);
    edit->SetParameter("T1");
    // The third item is itself a popup with a child, which gives the copy a deeper level to leave
    // out.
    items->Add(ControlPopup, 8004, "更多")->SubBar()->Add(ControlButton, 81, "台帐关系");

    CommandBar *popup = bars->AddPopupBar("主操作菜单");
    CommandControl *copy = popup->AddCopy(tools);

    EXPECT_NE(copy, tools);
    EXPECT_EQ(copy->Type(), ControlPopup);
    EXPECT_EQ(copy->Id(), 8003);
    EXPECT_EQ(copy->Caption(), "台帐工具");
    EXPECT_EQ(copy->IconId(), 3);
    ASSERT_NE(copy->SubBar(), nullptr);
    const QList<CommandControl *> copied = copy->SubBar()->Controls();
    // The loop below reads expected[i] for each copied control, so any count but three must end
    // the test first.
    ASSERT_EQ(copied.size(), 3);
    const struct
    {
        int type, id;
        QString caption;
        int icon;
    } expected[] = {{ControlButton, 36, "增加台帐", 3}, {ControlButton, 37, "修改台帐", 4}, {ControlPopup, 8004, "更多", 0}};
    for (int i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i]->Type(), expected[i].type);
        EXPECT_EQ(copied[i]->Id(), expected[i].id);
        EXPECT_EQ(copied[i]->Caption(), expected[i].caption);
        EXPECT_EQ(copied[i]->IconId(), expected[i].icon);
        // Equal data but a different object: the copy makes new controls instead of sharing the
        // source's.
        EXPECT_NE(copied[i], items->Controls()[i]);
    }
    // The separator before the second item shows that the group flag was copied too.
    EXPECT_EQ(shown(copy->SubBar()), QStringList({"增加台帐", "-", "修改台帐", "更多"}));
    EXPECT_TRUE(copied[2]->SubBar()->Controls().isEmpty()); // deeper levels stay behind
    EXPECT_EQ(items->Controls().size(), 3);                   // the source keeps its items

    // Triggering the copy proves two things the getters above did not: its parameter T1 came
    // along, and it reports through the same Execute signal, exactly once.
    copied[1]->trigger();
    EXPECT_EQ(executed, std::vector<Executed>({{37, "T1", "修改台帐"}}));
}

TEST_F(CommandBarsTest, ExecuteCarriesTheChosenButtonOfAnyBar)
{
    CommandControl *menuItem = bars->ActiveMenuBar()->Add(ControlPopup, 8000, "帮助")->SubBar()->Add(
        ControlButton, 27, "论坛");
    menuItem->SetParameter("http://forum");
    CommandControl *topButton = bars->ActiveMenuBar()->Add(ControlButton, 124, "开始页");
    topButton->SetParameter("显示开始页面");
    CommandControl *toolButton = bars->AddToolBar("Tools")->Add(ControlButton, 131, "打印");
    CommandControl *popupButton = bars->AddPopupBar("Popup")->Add(ControlButton, 6102, "Close");
    // Shares its caption with button 124, so only the id could tell the two apart in the event
    // list.
    CommandControl *popup = bars->ActiveMenuBar()->Add(ControlPopup, 97, "开始页");
    CommandControl *disabled = bars->ActiveMenuBar()->Add(ControlButton, 321, "属性");
    disabled->setEnabled(false);

    for (CommandControl *control : {menuItem, topButton, toolButton, popupButton, popup, disabled})
        control->trigger();

    // Six controls are triggered but four events are expected, in trigger order: the popup control
    // only leads to its sub bar, and the disabled button does not fire. Controls given no
    // parameter report an empty one.
    EXPECT_EQ(executed, std::vector<Executed>({{27, "http://forum", "论坛"},
                                               {124, "显示开始页面", "开始页"},
                                               {131, "", "打印"},
                                               {6102, "", "Close"}}));
}

TEST_F(CommandBarsTest, APopupBarOpensAtThePointAndCloses)
{
    window.show();
    CommandBar *popup = bars->AddPopupBar("Popup");
    popup->Add(ControlButton, 6102, "Close");
    auto *menu = qobject_cast<QMenu *>(popup->widget());
    ASSERT_NE(menu, nullptr);

    // The call returns while the menu is still open; a blocking call would never reach the checks
    // below.
    popup->ShowPopup(QPoint(120, 90));
    EXPECT_TRUE(menu->isVisible());
    // A menu is a top-level window, so its position is in screen coordinates, the same ones
    // ShowPopup takes.
    EXPECT_EQ(menu->pos(), QPoint(120, 90));
    menu->close();
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(CommandBarsTest, TheBarsSitOnTheirWindow)
{
    bars->ActiveMenuBar()->Add(ControlPopup, 8000, "系统");
    CommandBar *tools = bars->AddToolBar("Standard");
    tools->Add(ControlButton, 1, "备份")->SetStyle(StyleIconAndCaption);

    // The same object, not a look-alike: the controls land in the window's own menu bar.
    EXPECT_EQ(bars->ActiveMenuBar()->widget(), window.menuBar());
    EXPECT_EQ(window.menuBar()->actions().size(), 1);
    auto *toolBar = qobject_cast<QToolBar *>(tools->widget());
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->parentWidget(), &window);
}

TEST_F(CommandBarsTest, AddPutsTheBarAtItsPosition)
{
    // Floating and the unknown position 42 both end up in the top area. For the popup row the area
    // is not checked, because that bar is a QMenu and has no dock area.
    const struct
    {
        int position;
        bool popup;
        Qt::ToolBarArea area;
    } cases[] = {
        {BarTop, false, Qt::TopToolBarArea},     {BarBottom, false, Qt::BottomToolBarArea},
        {BarLeft, false, Qt::LeftToolBarArea},   {BarRight, false, Qt::RightToolBarArea},
        {BarFloating, false, Qt::TopToolBarArea}, {BarPopup, true, Qt::TopToolBarArea},
        {42, false, Qt::TopToolBarArea},
    };
    for (const auto &c : cases) {
        CommandBar *bar = bars->Add(QStringLiteral("Bar%1").arg(c.position), c.position);
        ASSERT_NE(bar, nullptr) << c.position;
        EXPECT_EQ(bar->Title(), QStringLiteral("Bar%1").arg(c.position));
        if (c.popup) {
            EXPECT_NE(qobject_cast<QMenu *>(bar->widget()), nullptr) << c.position;
        } else {
            auto *toolBar = qobject_cast<QToolBar *>(bar->widget());
            ASSERT_NE(toolBar, nullptr) << c.position;
            EXPECT_EQ(window.toolBarArea(toolBar), c.area) << c.position;
        }
    }
    // One bar per row; the popup bar counts along with the six tool bars.
    EXPECT_EQ(bars->Count(), 7);
}

TEST_F(CommandBarsTest, DeletePopupBarsKeepsTheMenuAndToolBars)
{
    bars->ActiveMenuBar()->Add(ControlButton, 1, "系统");
    bars->AddToolBar("Button")->Add(ControlButton, 2, "刷新");
    // QPointer turns null when its widget is destroyed, so the checks after the call show that the
    // menus are really gone by the time it returns, not merely dropped from the list. The three
    // bars share one title, so a title does not identify a bar.
    QPointer<QWidget> first = bars->AddPopupBar("Popu")->widget();
    QPointer<QWidget> second = bars->AddPopupBar("Popu")->widget();
    bars->AddPopupBar("Popu")->Add(ControlButton, 3, "删除");

    bars->DeletePopupBars();

    // Only the tool bar is counted. The menu bar is outside Count, though FindControl still
    // reaches its control 1.
    EXPECT_EQ(bars->Count(), 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(bars->FindControl(1), nullptr);
    EXPECT_NE(bars->FindControl(2), nullptr);
    EXPECT_EQ(bars->FindControl(3), nullptr);
    bars->DeletePopupBars(); // none left: nothing happens
    EXPECT_EQ(bars->Count(), 1);
}

TEST(ImageListTest, PicturesForTheNumbersInUseOnly)
{
    const ImageList images = ImageList::menuImages();
    for (int number : {1, 7, 9, 15, 19, 25, 29, 32, 36, 37, 39, 40, 41, 43})
        EXPECT_FALSE(images.Icon(number).isNull()) << number;
    // 26 and 42 are gaps between numbers that have pictures; 0, 44 and -1 have none either. Each
    // gives a null icon.
    for (int number : {0, 26, 42, 44, -1})
        EXPECT_TRUE(images.Icon(number).isNull()) << number;
}

TEST_F(CommandBarsTest, StatusPanesByIdWithTextIconColourAndStretch)
{
    StatusBar *status = bars->GetStatusBar();
    const QColor grey(224, 224, 224);
    const struct
    {
        int id;
        QString text;
        int icon;
        bool hasIcon;
    } cases[] = {{2005, "HOST", 15, true}, {2003, "当前用户:管理员", 9, true}, {2002, "用户等级:2", 26, false}};
    for (const auto &c : cases) {
        StatusBarPane *pane = status->AddPane(c.id);
        pane->SetBackgroundColor(grey);
        pane->SetStyle(StatusBarPane::Stretch | StatusBarPane::NoBorders);
        pane->SetIconId(c.icon);
        pane->SetText(c.text);
    }
    // Needed before the visibility checks: a child widget reports isVisible() as false until its
    // window is shown.
    window.show();
    for (const auto &c : cases) {
        const StatusBarPane *pane = status->FindPane(c.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Text(), c.text);
        EXPECT_EQ(pane->BackgroundColor(), grey);
        EXPECT_EQ(pane->palette().color(QPalette::Window), grey);
        EXPECT_EQ(pane->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(pane->isVisible());
        // value(0) yields null on an empty list instead of failing, so the assertion below can
        // report it. The icon label must be the first QLabel in the pane.
        auto *icon = pane->findChildren<QLabel *>().value(0);
        ASSERT_NE(icon, nullptr);
        // The label exists in every pane but is hidden when its number has no picture, as with 26
        // for pane 2002.
        EXPECT_EQ(icon->isVisible(), c.hasIcon) << c.id;
    }
    EXPECT_EQ(status->FindPane(2001), nullptr);
    EXPECT_EQ(status->Panes().size(), 3);
}

} // namespace
