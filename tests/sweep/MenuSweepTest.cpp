// Every item of the main window's menus chosen with the mouse, one after the other, as the super user
// sees them on a new database: each runs its command, whatever comes up is answered or closed, and no
// item shows the database engine's own message. "退出" comes last and ends the main window.

#include "sweep/SweepFixture.h"

#include "support/WidgetEvents.h"

#include "shell/MDIMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class MainMenuSweepTest : public SweepTest
{
protected:
    // The visible, enabled action of the bar or menu whose text (without "&") is `text`.
    static QAction *actionOf(const QWidget *owner, const QString &text)
    {
        for (QAction *action : owner->actions()) {
            if (action->isVisible() && action->isEnabled() && QString(action->text()).remove(QLatin1Char('&')) == text)
                return action;
        }
        return nullptr;
    }

    static QString textOf(const QAction *action) { return QString(action->text()).remove(QLatin1Char('&')); }

    // Every item a person can choose: its texts from the bar down.
    QList<QStringList> items() const
    {
        QList<QStringList> paths;
        for (const QAction *top : main->menuBar()->actions()) {
            if (!top->isVisible() || !top->isEnabled() || top->isSeparator())
                continue;
            if (!top->menu()) {
                paths << QStringList{textOf(top)};
                continue;
            }
            for (const QAction *item : top->menu()->actions()) {
                if (!item->isVisible() || !item->isEnabled() || item->isSeparator())
                    continue;
                if (!item->menu()) {
                    paths << QStringList{textOf(top), textOf(item)};
                    continue;
                }
                for (const QAction *sub : item->menu()->actions()) {
                    if (sub->isVisible() && sub->isEnabled() && !sub->isSeparator())
                        paths << QStringList{textOf(top), textOf(item), textOf(sub)};
                }
            }
        }
        return paths;
    }

    // Chooses the item with the mouse: its menu opened on the bar, a sub-menu opened from its item
    // with the right arrow key, the item clicked.
    void choose(const QStringList &path)
    {
        QMenuBar *bar = main->menuBar();
        QAction *top = actionOf(bar, path.first());
        ASSERT_TRUE(top) << path.first().toStdString();
        ASSERT_TRUE(clickAt(bar, bar->actionGeometry(top).center()));
        if (path.size() == 1)
            return;
        QMenu *menu = top->menu();
        ASSERT_TRUE(menu && menu->isVisible()) << path.join(" > ").toStdString() << ": its menu did not open";
        if (path.size() == 2) {
            chooseMenuItem(menu, path.at(1));
            return;
        }
        QAction *item = actionOf(menu, path.at(1));
        ASSERT_TRUE(item && item->menu());
        ASSERT_TRUE(clickAt(menu, menu->actionGeometry(item).center()));
        if (!item->menu()->isVisible())
            pressKey(menu, Qt::Key_Right);
        ASSERT_TRUE(item->menu()->isVisible()) << path.join(" > ").toStdString() << ": its sub-menu did not open";
        chooseMenuItem(item->menu(), path.at(2));
    }
};

TEST_P(MainMenuSweepTest, EveryItemRunsItsCommand)
{
    QList<QStringList> paths = items();
    ASSERT_GE(paths.size(), 30);
    // Leaving the program comes last.
    const QStringList exit = {QStringLiteral("系统"), QStringLiteral("退出")};
    ASSERT_TRUE(paths.removeOne(exit));
    paths << exit;

    QList<sweep::ClickOutcome> outcomes;
    for (const QStringList &path : paths) {
        SCOPED_TRACE(path.join(" > ").toStdString());
        ASSERT_TRUE(main && main->isVisible());
        outcomes << sweep::act(*closer, QStringLiteral("MDIMain"), QStringLiteral("choosing ") + path.join(" > "),
                               [&] { choose(path); }, main, [this] { return newErrorLogRows(); });
        EXPECT_TRUE(outcomes.last().engineMessage.isEmpty())
            << "a raw engine message: " << outcomes.last().engineMessage.toStdString();
    }
    print(QStringLiteral("MDIMain"), outcomes, {});
    // The last item closed the main window, and with it the program's windows.
    EXPECT_TRUE(!main || !main->isVisible());
}

KORVANE_INSTANTIATE_ON_SQLITE(MainMenuSweepTest);

} // namespace
