#pragma once

// The organisation window on a database of the test's engine: the organisation tables, the roles
// and the user-right tables the apply writes. The signed-in user is the super user unless a test
// signs in otherwise; the window works on a state of the test's own.

#include "organisation/OrganisationTables.h"
#include "support/globals/AccountTables.h"

#include "organisation/windows/Frm_Organise.h"
#include "organisation/windows/OrganiseState.h"

#include "platform/msgbox/MessageBoxService.h"
#include "widgets/KeyedTree.h"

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

    OrganiseState st;
    QPointer<Frm_Organise> window;
    SysButtons::Ptr root, research, post;
};
