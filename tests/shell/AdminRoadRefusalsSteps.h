#pragma once

// The steps of the restricted user's tries at what is not his: a road taken (a menu, a right click, a
// command run by its number as a stored button runs it, a window made and shown by name as a script
// makes it) with whatever comes up watched; the tables that hold designs, accounts and rights read
// back whole, to show that nothing was stored.

#include "AdminRoadSteps.h"

#include "widgets/WindowRegistry.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <memory>

namespace adminroadrefusals {

// What one road brought up: the message boxes asked for, and the windows and menus that came up
// (modal ones as they came, the others still open at the end).
struct Outcome
{
    QStringList prompts;
    QStringList windows;
};

// The tables a design, an account or a right is stored in.
inline const QStringList kStoredTables = {
    QStringLiteral("TSysUser"),        QStringLiteral("TSysUserRights"),  QStringLiteral("TSysUserRoles"),
    QStringLiteral("TSysRoleRights"),  QStringLiteral("TSysRolesBasic"),  QStringLiteral("TSysOrStaUsrs"),
    QStringLiteral("TSysOrStaRoles"),  QStringLiteral("TSysTables"),      QStringLiteral("TSysFields"),
    QStringLiteral("TSysTableRelation"), QStringLiteral("TSysDBSelect"),  QStringLiteral("TSysVDBSelect"),
    QStringLiteral("TSysViewMenu"),    QStringLiteral("TSysViewElseMenu"), QStringLiteral("TSysOrder"),
    QStringLiteral("TSysFieldProList"), QStringLiteral("TSysVMField"),    QStringLiteral("TSysVFields"),
    QStringLiteral("TSysDBConfig"),    QStringLiteral("TSysUIMode"),
};

} // namespace adminroadrefusals

class AdminRoadRefusalsSteps : public AdminRoadSteps
{
protected:
    using Outcome = adminroadrefusals::Outcome;

    // Every row of the tables that hold designs, accounts and rights, each led by its table's name.
    QStringList storedDesigns()
    {
        QStringList rows;
        for (const QString &table : adminroadrefusals::kStoredTables) {
            for (const QString &row : sortedRows(QStringLiteral("SELECT * FROM ") + table))
                rows << table + QLatin1Char(':') + row;
        }
        return rows;
    }

    // Takes the road with the boxes it asks answered OK; a window or menu that comes up is noted and
    // closed again, so that the road returns.
    static Outcome take(const std::function<void()> &road)
    {
        Outcome seen;
        QList<QPointer<QWidget>> before;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                before << top;
        }
        MessageBoxService::clear();
        for (int i = 0; i < 4; ++i)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&seen] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                seen.windows << QStringLiteral("popup ") + popup->metaObject()->className();
                popup->close();
            } else if (QWidget *modal = QApplication::activeModalWidget()) {
                seen.windows << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        watch.start();
        road();
        QCoreApplication::processEvents();
        watch.stop();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || before.contains(top))
                continue;
            seen.windows << QString::fromLatin1(top->metaObject()->className());
            top->close();
        }
        for (const auto &request : MessageBoxService::requests())
            seen.prompts << request.prompt;
        MessageBoxService::clear();
        return seen;
    }

    // A window made by name, as a script makes it, and shown; null when it was refused.
    static std::unique_ptr<QWidget> makeAndShow(MDIMain *main, const QString &name)
    {
        std::unique_ptr<QWidget> window(WindowRegistry::Create(name, main));
        if (window) {
            window->setWindowFlag(Qt::Window);
            window->show();
        }
        return window;
    }

    // A point of the control that a person can click (none covers it there); null when there is none.
    static QPoint reachablePoint(QWidget *control)
    {
        for (int y = 2; y < control->height(); y += 8) {
            for (int x = 2; x < control->width(); x += 8) {
                if (whyUnreachable(control, QPoint(x, y)).isEmpty())
                    return QPoint(x, y);
            }
        }
        return QPoint();
    }

    // Every item of the menu bar, its menus and their submenus, as "menu/item".
    static QStringList menuItems(QMenuBar *bar)
    {
        QStringList items;
        const std::function<void(const QList<QAction *> &, const QString &)> walk =
            [&](const QList<QAction *> &actions, const QString &path) {
                for (QAction *action : actions) {
                    if (action->isSeparator())
                        continue;
                    const QString text = path + action->text().remove(QLatin1Char('&'));
                    items << text;
                    if (action->menu())
                        walk(action->menu()->actions(), text + QLatin1Char('/'));
                }
            };
        walk(bar->actions(), QString());
        return items;
    }

    // A right click on the point of the control, and the texts of the menu it brings up (closed
    // again); "no menu" when none comes up.
    static QStringList rightClickMenu(QWidget *control, QPoint at)
    {
        return menuAfter([&] { return clickAt(control, at, Qt::RightButton); });
    }

    // The texts of the menu that the click brings up (closed again); "no menu" when none comes up,
    // "not reachable" when the click could not be given.
    static QStringList menuAfter(const std::function<bool()> &rightClick)
    {
        if (!rightClick())
            return {QStringLiteral("not reachable")};
        QCoreApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return {QStringLiteral("no menu")};
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().remove(QLatin1Char('&'));
        }
        pressKey(menu, Qt::Key_Escape);
        return texts;
    }
};
