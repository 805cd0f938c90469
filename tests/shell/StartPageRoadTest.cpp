// The start pages as a person switches between them with 系统 ▸ 开始页: 经典界面 and 专业界面 each
// leave exactly one 开始页 tab, 树型界面 none (its function tree pane stands beside the workspace), and
// the page shown after a switch shows the stored menus and functions at once.

#include "SalesLedger.h"

#include "platform/xtp/DockingPaneManager.h"
#include "shell/Frm_Star.h"
#include "shell/Frm_StartTwo.h"
#include "desktop/DrawGragh.h"
#include "desktop/Frm_Menu.h"
#include "controls/QvButton.h"
#include "records/entry/Frm_EditRecord.h"

#include <QCursor>
#include <QMdiSubWindow>
#include <QScreen>
#include <QThread>

namespace {

const QString kLedger = QStringLiteral("销售");
const QString kStartTab = QStringLiteral("开始页");

class StartPageRoadTest : public SalesRoadTest
{
protected:
    static int startTabs(MDIMain *main)
    {
        int count = 0;
        if (QTabBar *tabs = main->Workspace->findChild<QTabBar *>()) {
            for (int i = 0; i < tabs->count(); ++i)
                count += tabs->tabText(i) == kStartTab ? 1 : 0;
        }
        return count;
    }

    // A double-click as the window system delivers it when the first click opens a window: the
    // second half (the press that is a double click, and its release), 150 ms after the first,
    // goes to what is under the pointer by then.
    static void doubleClickOpening(QWidget *control)
    {
        QWidget *top = control->window();
        const QPoint inTop = control->mapTo(top, control->rect().center());
        const quint64 start = 1000000;
        const auto send = [](QWidget *to, QEvent::Type type, QPoint local, Qt::MouseButtons held, quint64 time) {
            QMouseEvent event(type, QPointF(local), QPointF(to->mapToGlobal(local)), Qt::LeftButton, held,
                              Qt::NoModifier);
            event.setTimestamp(time);
            QApplication::sendEvent(to, &event);
        };
        ASSERT_TRUE(whyUnreachable(control, control->rect().center()).isEmpty());
        send(control, QEvent::MouseButtonPress, control->rect().center(), Qt::LeftButton, start);
        send(control, QEvent::MouseButtonRelease, control->rect().center(), Qt::NoButton, start + 60);
        QCoreApplication::processEvents();
        QWidget *under = top->childAt(inTop);
        ASSERT_TRUE(under);
        auto *sheet = qobject_cast<spread::SheetView *>(under->parentWidget());
        ASSERT_TRUE(sheet) << "the second click lands on " << under->metaObject()->className();
        EXPECT_GT(sheet->cellAt(sheet->mapFrom(top, inTop)).row, 0) << "the second click lands on a row";
        const QPoint local = under->mapFrom(top, inTop);
        QPointer<QWidget> alive(under);
        send(under, QEvent::MouseButtonPress, local, Qt::LeftButton, start + 150);
        if (alive)
            send(under, QEvent::MouseButtonDblClick, local, Qt::LeftButton, start + 150);
        if (alive)
            send(under, QEvent::MouseButtonRelease, local, Qt::NoButton, start + 210);
        QCoreApplication::processEvents();
    }

    // 流程设计, the icon dragged with the mouse button held until its centre is at the canvas pixel,
    // 保存设计.
    static void moveIcon(Frm_StartTwo *desk, QLabel *icon, QPoint canvasPixel)
    {
        clickWidget(desk->QvBon_ViewChange[1]);
        const QPoint grab = icon->rect().center();
        QCursor::setPos(icon->mapToGlobal(grab));
        sendMouse(icon, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        const QPoint target = desk->Pic_Main->mapToGlobal(canvasPixel);
        QCursor::setPos(target);
        sendMouse(icon, QEvent::MouseMove, icon->mapFromGlobal(target), Qt::NoButton, Qt::LeftButton);
        sendMouse(icon, QEvent::MouseButtonRelease, icon->mapFromGlobal(target), Qt::LeftButton, Qt::NoButton);
        clickWidget(desk->QvBon_ViewChange[0]);
    }

    // The flow desk's slot of the ledger's button; 0 when it shows none.
    static int ledgerSlot(Frm_StartTwo *desk)
    {
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == kLedger)
                return n;
        }
        return 0;
    }

    // The flow desk, laid out as shown.
    static Frm_StartTwo *shownDesk(MDIMain *main)
    {
        Frm_StartTwo *desk = flowDesk(main);
        QCoreApplication::processEvents();
        return desk;
    }

    // The ledger's button on the flow desk; none when it shows none.
    static QLabel *ledgerIcon(Frm_StartTwo *desk)
    {
        const int slot = ledgerSlot(desk);
        return slot > 0 ? desk->Pic_Sub[slot] : nullptr;
    }

    // The program started with the sales ledger's rows and its flow desk shown: the ledger's button,
    // with the main window and the desk; null (a failure recorded) when any of them is missing.
    QLabel *startAtLedgerIcon(int rows, MDIMain **main, Frm_StartTwo **desk)
    {
        *main = startWithSales(kLedger, rows);
        *desk = *main ? shownDesk(*main) : nullptr;
        QLabel *icon = *desk ? ledgerIcon(*desk) : nullptr;
        if (!icon)
            ADD_FAILURE() << "the flow desk shows no button of the ledger";
        return icon;
    }
};

TEST_P(StartPageRoadTest, EachSwitchLeavesOneStartPageThatShowsTheStoredFunctions)
{
    MDIMain *main = startWithSales(kLedger, 3);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    struct Case
    {
        const char *item;
        int mode;
        int startTabs;
    };
    // Each mode after each other mode, and each mode again after itself.
    const Case cases[] = {
        {"经典界面", 0, 1}, {"经典界面", 0, 1}, {"专业界面", 2, 1}, {"专业界面", 2, 1}, {"树型界面", 1, 0},
        {"树型界面", 1, 0}, {"经典界面", 0, 1}, {"树型界面", 1, 0}, {"专业界面", 2, 1}, {"经典界面", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), kStartTab, QString::fromUtf8(c.item)}));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(startTabs(main), c.startTabs);
        EXPECT_EQ(main->Workspace->Count(), c.startTabs);
        xtp::DockingPane *tree = main->DocPaneMG()->FindPane(MDIMain::FunctionTreePane);
        switch (c.mode) {
        case 0:
            EXPECT_TRUE(classicCaptions(main).contains(kLedger)) << classicCaptions(main).join('|').toStdString();
            EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_StartTwo")));
            break;
        case 1:
            ASSERT_TRUE(tree);
            EXPECT_TRUE(tree->isVisible());
            EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_Star")));
            EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_StartTwo")));
            break;
        default:
            EXPECT_TRUE(icons(main).contains(kLedger)) << icons(main).join('|').toStdString();
            EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_Star")));
            break;
        }
        if (c.mode != 1 && tree)
            EXPECT_FALSE(tree->isVisible());
    }
}

// An open record window keeps its tab and fills the workspace below the tabs through every change
// of the start page (the start page's own tab going with 树型界面 left the other windows stamp-sized,
// with a caption bar of their own over an empty grey area, until one of their tabs was clicked). The
// start page is the tab in front at each switch, as it is when the person has just chosen a mode.
TEST_P(StartPageRoadTest, AnOpenWindowKeepsItsTabAndSizeThroughEachModeSwitch)
{
    MDIMain *main = startWithSales(kLedger, 3);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    Frm_Grid *grid = openFromStartPage(main, kLedger);
    ASSERT_TRUE(grid);
    const QString caption = grid->windowTitle();
    const auto tabTexts = [main] {
        QStringList tabs;
        if (QTabBar *bar = main->Workspace->findChild<QTabBar *>())
            for (int i = 0; i < bar->count(); ++i)
                tabs << bar->tabText(i);
        return tabs;
    };
    for (const char *item : {"经典界面", "树型界面", "经典界面", "树型界面", "专业界面", "树型界面", "经典界面"}) {
        SCOPED_TRACE(item);
        QTabBar *bar = main->Workspace->findChild<QTabBar *>();
        ASSERT_TRUE(bar);
        if (const qsizetype start = tabTexts().indexOf(kStartTab); start >= 0)
            clickAt(bar, bar->tabRect(int(start)).center());
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), kStartTab, QString::fromUtf8(item)}));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A window is in front and fills the workspace as it is, before any tab is clicked: no
        // caption bar of its own shows over an empty area.
        QMdiSubWindow *front = main->Workspace->activeSubWindow();
        ASSERT_TRUE(front);
        EXPECT_TRUE(front->isMaximized());
        EXPECT_EQ(front->geometry(), main->Workspace->viewport()->rect());
        EXPECT_EQ(main->Workspace->subWindowList().indexOf(front), bar->currentIndex());
        // Its tab, clicked.
        const QStringList tabs = tabTexts();
        ASSERT_TRUE(tabs.contains(caption)) << tabs.join('|').toStdString();
        clickAt(bar, bar->tabRect(int(tabs.indexOf(caption))).center());
        EXPECT_EQ(main->Workspace->ActiveChild(), grid);
        auto *window = qobject_cast<QMdiSubWindow *>(grid->parentWidget());
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->geometry(), main->Workspace->viewport()->rect());
        EXPECT_EQ(grid->size(), window->contentsRect().size());
    }
}

// The flow desktop is laid out before the main window has its size: its buttons stand in the frame
// as it is shown. A button without a place stands in the frame's bottom right corner; one the
// designer dragged and saved stands at its saved place after a restart.
TEST_P(StartPageRoadTest, FlowDeskButtonsStandInTheFrameAsItIsShown)
{
    MDIMain *main = startWithSales(kLedger, 3);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    Frm_StartTwo *desk = shownDesk(main);
    ASSERT_TRUE(desk);
    int n = ledgerSlot(desk);
    ASSERT_GT(n, 0);
    const QRectF frame = Frm_StartTwo::TwipsRect(desk->Shape_Main);
    QRectF button = Frm_StartTwo::TwipsRect(desk->Pic_Sub[n]);
    EXPECT_NEAR(button.right(), frame.right() - 200, 15);
    EXPECT_NEAR(button.bottom(), frame.bottom() - 200, 15);

    // 流程设计: the button dragged to the middle of the canvas with the mouse button held; 保存设计.
    moveIcon(desk, desk->Pic_Sub[n], QPoint(300, 200));
    EXPECT_EQ(value(QStringLiteral("SELECT Count(*) FROM TSysViewElseMenu")).toInt(), 1);
    const QVariantList stored{value(QStringLiteral("SELECT EMLeft FROM TSysViewElseMenu")),
                              value(QStringLiteral("SELECT EMTop FROM TSysViewElseMenu"))};
    EXPECT_NEAR(stored.at(0).toDouble(), 300 * 15 - button.width() / 2, 30);
    EXPECT_NEAR(stored.at(1).toDouble(), 200 * 15 - button.height() / 2, 30);

    stopProgram();
    main = startProgram(false);
    ASSERT_TRUE(main);
    desk = shownDesk(main);
    ASSERT_TRUE(desk);
    n = ledgerSlot(desk);
    ASSERT_GT(n, 0);
    button = Frm_StartTwo::TwipsRect(desk->Pic_Sub[n]);
    EXPECT_NEAR(button.left(), stored.at(0).toDouble(), 1);
    EXPECT_NEAR(button.top(), stored.at(1).toDouble(), 1);
}

// A flow line the designer drew and saved is still drawn when the person comes back to the start
// page from the ledger its icon opened (the page laid out again had painted its background over it).
TEST_P(StartPageRoadTest, ASavedFlowLineIsDrawnOnComingBackToTheStartPage)
{
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    Frm_StartTwo *desk = nullptr;
    QLabel *icon = startAtLedgerIcon(3, &main, &desk);
    ASSERT_TRUE(icon);
    // 流程设计, a line dragged across the canvas, 保存设计.
    clickWidget(desk->QvBon_ViewChange[1]);
    const QPoint from(200, 250), to(420, 250);
    sendMouse(desk->Pic_Main, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(desk->Pic_Main, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(desk->Pic_Main, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(desk->Pic_Main, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    clickWidget(desk->QvBon_ViewChange[0]);
    const auto lineDrawn = [desk, from, to] {
        const QImage &surface = desk->DrawGragh1[0]->surface();
        const QPoint middle = desk->DrawGragh1[0]->mapFrom(desk->Pic_Main, (from + to) / 2);
        return surface.pixelColor(middle) != surface.pixelColor(middle + QPoint(0, 30));
    };
    ASSERT_TRUE(lineDrawn()) << "the saved line is drawn";

    clickWidget(icon);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->Workspace->Count(), 2);
    QTabBar *tabs = main->Workspace->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(clickAt(tabs, tabs->tabRect(0).center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->Workspace->ActiveChild(), desk);
    EXPECT_TRUE(lineDrawn());
}

// A busy machine: the record window takes longer to show than the double-click time, so the rest of
// the double-click waits in the event queue meanwhile.
class SlowRecordWindow : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_slowed && event->type() == QEvent::Show && qobject_cast<Frm_Grid *>(watched)) {
            m_slowed = true;
            QThread::msleep(QApplication::doubleClickInterval() + 200);
        }
        return false;
    }

private:
    bool m_slowed = false;
};

// People double-click icons: the icon opens the ledger on the first click, and the second click,
// which lands on the record window now under the pointer, opens nothing more there (it opened the
// record editor for the row under the pointer), however long the window takes to open. A
// double-click of its own on a row opens it.
TEST_P(StartPageRoadTest, ADoubleClickOnAnIconOpensItsWindowOnly)
{
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    Frm_StartTwo *desk = nullptr;
    QLabel *icon = startAtLedgerIcon(60, &main, &desk);
    ASSERT_TRUE(icon);
    // Near the canvas's top left, where the record window's rows will lie.
    moveIcon(desk, icon, QPoint(150, 120));
    {
        SlowRecordWindow slow;
        qApp->installEventFilter(&slow);
        doubleClickOpening(icon);
    }
    auto *grid = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
    ASSERT_TRUE(grid);
    EXPECT_EQ(main->Workspace->Count(), 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible())
            ADD_FAILURE() << "a window opened beside the record window: " << window->metaObject()->className();
    }

    // A double-click of its own on a row opens the row.
    bool opened = false;
    answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *form) {
        opened = true;
        clickWidget(form->QvBut_close);
    });
    ASSERT_TRUE(doubleClickItem(grid->fpSpd_Grid, grid->fpSpd_Grid->model()->index(2, 1)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
}

// Windows opened from the menus stand over the main window, inside the screen, not at the screen's
// top left over the menu bar: the workspace's windows (人员管理, 公司机构权限管理) as tabs filling it,
// the others centred over it.
TEST_P(StartPageRoadTest, WindowsFromTheMenusOpenOverTheMainWindow)
{
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    const QRect screen = main->screen()->availableGeometry();
    main->setGeometry(screen.adjusted(20, 10, -30, -20));
    const struct
    {
        const char *menu;
        const char *item;
        const char *window;
        bool tab; // a maximised child window of the main window: a tab filling the workspace
    } cases[] = {
        {"用户管理", "用户管理", "Frm_UserManage", true},
        {"用户管理", "公司机构权限管理", "Frm_Organise", true},
        {"帮助", "使用说明", "Frm_HelpWord", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(chooseFromMenuBar(main, {QString::fromUtf8(c.menu), QString::fromUtf8(c.item)}));
        QCoreApplication::processEvents();
        if (c.tab) {
            QWidget *child = main->Workspace->ActiveChild();
            ASSERT_TRUE(child);
            EXPECT_TRUE(child->inherits(c.window)) << child->metaObject()->className();
            EXPECT_TRUE(child->isVisible());
            // It fills the workspace below the tabs.
            const QRect inMain(child->mapTo(main, QPoint(0, 0)), child->size());
            const QRect area(main->Workspace->viewport()->mapTo(main, QPoint(0, 0)), main->Workspace->viewport()->size());
            EXPECT_GE(inMain.width(), area.width() - 12) << inMain.width() << " of " << area.width();
            EXPECT_GE(inMain.height(), area.height() - 40) << inMain.height() << " of " << area.height();
            EXPECT_TRUE(area.adjusted(-2, -2, 2, 2).contains(inMain));
            continue;
        }
        QWidget *opened = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->inherits(c.window))
                opened = window;
        }
        ASSERT_TRUE(opened);
        const QRect place = opened->frameGeometry();
        // Placed before it shows: the frames the window system adds may shift it a little.
        EXPECT_LE((place.center() - main->frameGeometry().center()).manhattanLength(), 40)
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        EXPECT_TRUE(screen.contains(place));
    }
}

// 系统 ▸ 功能布局, the first menu chosen in the tree and 保存, the editor closed with Esc: the start
// page shows the first menu's functions at once, and every tab of the classic page looks alike
// (the saved menu picture came back on a black square, and the document group's tab was a dark
// tile: both read as the selected tab).
TEST_P(StartPageRoadTest, SavingTheLayoutKeepsTheStartPagesAsStored)
{
    MDIMain *main = startWithSales(kLedger, 3);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    const QString firstMenu = QStringLiteral("台帐信息");
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), kStartTab, QStringLiteral("经典界面")}));
    QCoreApplication::processEvents();

    bool saved = false;
    answerModalWhenShown<Frm_Menu>([&](Frm_Menu *editor) {
        const QList<QTreeWidgetItem *> found = editor->TrV->findItems(firstMenu, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty() || !clickItem(editor->TrV, editor->TrV->indexFromItem(found.first()))) {
            pressKey(editor, Qt::Key_Escape);
            return;
        }
        for (QvButton *button : editor->QvBut_Option) {
            if (button->isVisible() && button->Caption() == QStringLiteral("保存"))
                saved = clickWidget(button);
        }
        pressKey(editor, Qt::Key_Escape);
    });
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("功能布局")}));
    QCoreApplication::processEvents();
    ASSERT_TRUE(saved);
    EXPECT_EQ(value(QStringLiteral("SELECT Count(*) FROM TSysViewMenu WHERE MPic IS NOT NULL AND MName = '台帐信息'")).toInt(), 1);

    EXPECT_TRUE(classicCaptions(main).contains(kLedger)) << classicCaptions(main).join('|').toStdString();
    auto *page = qobject_cast<Frm_Star *>(main->StartWindow(QStringLiteral("Frm_Star")));
    ASSERT_TRUE(page);
    QStringList tabs;
    for (int k = 1; k < page->tabCount(); ++k) {
        const Frm_Star::MenuTab &tab = page->tab(k);
        if (!tab.Pic_Main->isVisible())
            continue;
        tabs << tab.Lab_Main->text();
        SCOPED_TRACE(tab.Lab_Main->text().toStdString());
        const QImage shown = tab.Img_main->grab().toImage();
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                dark += shown.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
        EXPECT_LT(dark, shown.width() * shown.height() / 4) << "dark pixels of the tab's picture";
    }
    const QStringList expected = GetParam() == Engine::Sqlite
                                     ? QStringList{firstMenu, QStringLiteral("查询信息"), QStringLiteral("统计信息"), QStringLiteral("文档管理")}
                                     : QStringList{firstMenu, QStringLiteral("查询信息"), QStringLiteral("统计信息")};
    EXPECT_EQ(tabs, expected);

    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), kStartTab, QStringLiteral("专业界面")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(icons(main).contains(kLedger)) << icons(main).join('|').toStdString();
}

// The mode chosen with 系统 ▸ 开始页 is the one the next start shows, also after a record window was
// opened in the run (the user's settings store wrote the mode read at the login back at the end).
TEST_P(StartPageRoadTest, TheChosenModeIsTheOneTheNextStartShows)
{
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = nullptr;
    Frm_StartTwo *desk = nullptr;
    QLabel *icon = startAtLedgerIcon(3, &main, &desk);
    ASSERT_TRUE(icon);
    clickWidget(icon);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->Workspace->Count(), 2);
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), kStartTab, QStringLiteral("经典界面")}));
    QCoreApplication::processEvents();

    stopProgram();
    EXPECT_EQ(value(QStringLiteral("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'Davozirizov_win'")).toString(),
              QStringLiteral("Davozirizov_first"));
    main = startProgram(false);
    ASSERT_TRUE(main);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->StartWindow(QStringLiteral("Frm_Star")));
    EXPECT_FALSE(main->StartWindow(QStringLiteral("Frm_StartTwo")));
}

KORVANE_INSTANTIATE_ON_ENGINES(StartPageRoadTest);

} // namespace
