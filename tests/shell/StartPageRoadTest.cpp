// The start pages as a person switches between them with 系统 ▸ 开始页: 经典界面 and 专业界面 each
// leave exactly one 开始页 tab, 树型界面 none (its function tree pane stands beside the workspace), and
// the page shown after a switch shows the stored menus and functions at once.

#include "SalesLedger.h"

#include "platform/xtp/DockingPaneManager.h"
#include "shell/Frm_Star.h"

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

    // The captions the classic start page shows.
    static QStringList classicCaptions(MDIMain *main)
    {
        QStringList shown;
        if (QWidget *page = main->StartWindow(QStringLiteral("Frm_Star"))) {
            for (QLabel *label : page->findChildren<QLabel *>()) {
                if (label->isVisibleTo(page) && !label->text().isEmpty())
                    shown << label->text();
            }
        }
        return shown;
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

KORVANE_INSTANTIATE_ON_ENGINES(StartPageRoadTest);

} // namespace
