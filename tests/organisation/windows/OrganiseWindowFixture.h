#pragma once

// The organisation window on a database of the test's engine: the organisation tables, the roles
// and the user-right tables the apply writes. The signed-in user is the super user unless a test
// signs in otherwise; the window works on a state of the test's own.

#include "organisation/OrganisationTables.h"
#include "support/globals/AccountTables.h"

#include "organisation/windows/Frm_Organise.h"
#include "organisation/windows/OrganiseState.h"

#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "widgets/KeyedTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

class OrganiseWindowTest : public OrganisationTest
{
protected:
    void SetUp() override
    {
        OrganisationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        exec(kUserAccountTable);
        exec(QStringLiteral("CREATE TABLE TSysUserRights (URs_XH INTEGER PRIMARY KEY AUTOINCREMENT, URs_UserName%1, "
                            "URs_RightsKey%1, URs_RightsName%1, URs_RightsLevel Double, URs_RightsSQLTxt%1, "
                            "URs_RightsSQLWhere%1, URs_RightsTypeData Integer, URs_RightsTypeSelf Integer, "
                            "URs_RightsSQLUser%1, URs_RightsSQLSort%1, URs_RightsSQLRela%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserRoles (UR_XH INTEGER PRIMARY KEY AUTOINCREMENT, UR_UserName%1, "
                            "UR_RoleKey%1)")
                 .arg(text));
        user.uName = QStringLiteral("admin");
        MessageBoxService::clear();
        addRole(QStringLiteral("Role出纳"), QStringLiteral("出纳"));
        addRole(QStringLiteral("Role会计"), QStringLiteral("会计"));
    }

    void TearDown() override
    {
        delete window.data();
        MessageBoxService::clear();
        OrganisationTest::TearDown();
    }

    // The company 华东 (stored at column 5), departments 研发部 and 销售部, the post 经理 under
    // 研发部 with the staff alice, the post linked to the role 出纳.
    void storeChart()
    {
        root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
        root->bVarObject->OrRow = 2;
        root->bVarObject->OrCol = 5;
        research = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, root, 1);
        makeNode(QStringLiteral("销售部"), OrPartVare_Cls::Department, root, 2);
        post = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, research);
        makeNode(QStringLiteral("alice"), OrPartVare_Cls::Staff, post);
        ASSERT_TRUE(root->OrSaveToDBAll());
        linkRole(keyOf(post), QStringLiteral("Role出纳"));
    }

    Frm_Organise &open()
    {
        window = new Frm_Organise(st, nullptr);
        window->resize(1000, 700);
        window->show();
        return *window;
    }

    // The tree's entries as "key" with children indented by ">", depth first.
    QStringList treeEntries() const
    {
        QStringList lines;
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &in) {
            lines << in + KeyedTree::Key(item);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), in + ">");
        };
        for (int i = 0; i < window->TVRightType->topLevelItemCount(); ++i)
            walk(window->TVRightType->topLevelItem(i), QString());
        return lines;
    }

    QStringList boxPrompts() const
    {
        QStringList prompts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            prompts << request.prompt;
        return prompts;
    }

    QStringList noticeTexts() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->notices)
            lines << tip.title + "|" + tip.text;
        return lines;
    }

    // --- a person's mouse on the chart, its menu and the tree ---

    // The middle of the chart's cell on the grid's viewport, the cell scrolled into view first.
    QPoint chartPoint(int col, int row) const
    {
        spread::SheetView *grid = window->fpSpread1;
        grid->scrollTo(grid->model()->index(row - 1, col - 1));
        return QPoint(grid->columnViewportPosition(col - 1) + grid->columnWidth(col - 1) / 2,
                      grid->rowViewportPosition(row - 1) + grid->rowHeight(row - 1) / 2);
    }
    void chartClick(int col, int row) const { clickAt(window->fpSpread1->viewport(), chartPoint(col, row)); }
    void chartDoubleClick(int col, int row) const { doubleClickAt(window->fpSpread1->viewport(), chartPoint(col, row)); }
    // The pointer moved over the cell, no button held.
    void chartMove(int col, int row) const
    {
        sendMouse(window->fpSpread1->viewport(), QEvent::MouseMove, chartPoint(col, row), Qt::NoButton, Qt::NoButton);
    }

    // The popup menu that is open; the test fails when none is.
    static QMenu *openMenu()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            ADD_FAILURE() << "no menu came up";
        return menu;
    }
    static void closeMenu()
    {
        if (QMenu *menu = openMenu())
            pressKey(menu, Qt::Key_Escape);
    }
    // The right button on the chart's first cell, where no box stands: the chart's menu opens.
    QMenu *chartMenu() const
    {
        clickAt(window->fpSpread1->viewport(), chartPoint(1, 1), Qt::RightButton);
        return openMenu();
    }
    // Chooses the item of the chart's menu.
    void chooseOnChart(const QString &item) const
    {
        if (QMenu *menu = chartMenu())
            chooseMenuItem(menu, item);
    }

    QTreeWidgetItem *entry(const QString &key) const
    {
        QTreeWidgetItem *found = window->tree().Find(key);
        if (!found)
            ADD_FAILURE() << "no tree entry " << key.toStdString();
        return found;
    }
    // A click on the arrow before the entry: its branch opens or closes, the selection stays.
    void clickArrow(const QString &key) const
    {
        QTreeWidget *tree = window->TVRightType;
        if (QTreeWidgetItem *item = entry(key)) {
            const QModelIndex index = tree->indexFromItem(item);
            tree->scrollTo(index);
            const QRect rect = tree->visualRect(index);
            clickAt(tree->viewport(), QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
        }
    }
    void clickEntry(const QString &key) const
    {
        if (QTreeWidgetItem *item = entry(key))
            clickItem(window->TVRightType, window->TVRightType->indexFromItem(item));
    }
    // The right button over the entry, which asks the tree for its context menu.
    void rightClickEntry(const QString &key) const
    {
        QTreeWidget *tree = window->TVRightType;
        QTreeWidgetItem *item = entry(key);
        if (!item)
            return;
        const QModelIndex index = tree->indexFromItem(item);
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        clickAt(tree->viewport(), at, Qt::RightButton);
    }

    OrganiseState st;
    QPointer<Frm_Organise> window;
    SysButtons::Ptr root, research, post;
};
