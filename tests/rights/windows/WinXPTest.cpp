// The item rights page: the holders of a function and their levels, Apply, Add through the
// chooser, Delete, the question on a move with a change pending, and the super user's sole say.

#include "ItemRightsFixture.h"

#include "controls/QvButton.h"
#include "controls/QvToolTip.h"
#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/Frm_AShowUsrAndRole.h"
#include "rights/windows/Frm_User.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Sets up the function USE1 with every kind of holder: li by his own right, two roles by theirs,
// zhao through a post linked to Role2, and wang, whose refusal outweighs his right. The tests open
// pages on it and compare the list, the level boxes and the stored rows.
class WinXPTest : public ItemRightsTest
{
protected:
    void SetUp() override
    {
        ItemRightsTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp, so it has to be
        // asked for here before rows are written.
        if (IsSkipped() || HasFatalFailure())
            return;
        addUser("li");
        addUser("wang");
        addUser("zhao");
        addRole("Role1", "会计");
        addRole("Role2", "出纳");
        // The numbers are the level, the data type and the self type. Self type 3 is a right of
        // one's own, 4 a refusal.
        addUserRight("li", "USE1", 3, 1, 3);
        addUserRight("wang", "USE1", 15, 1, 3);
        addUserRight("wang", "USE1", 15, 1, 4); // refused: not a holder
        addRoleRight("Role1", "USE1", 5);
        addRoleRight("Role2", "USE1", 1);
        // zhao holds it only through his post's role 出纳.
        exec("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrName) VALUES ('Sta1', 'zhao')");
        linkRole("Sta1", "Role2");
    }
    void TearDown() override
    {
        // The pages are destroyed while the base fixture is still up.
        pages.clear();
        ItemRightsTest::TearDown();
    }

    void addRoleRight(const QString &roleKey, const QString &key, int level)
    {
        // The two texts go in with one call, so a percent mark inside the first is not taken for
        // the place of the second.
        exec(QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel) "
                            "VALUES (%1, %2, 1, %3)")
                 .arg(literal(roleKey), literal(key))
                 .arg(level));
    }

    // The function key is the part after the comma, here USE1. The fixture keeps ownership of the
    // page, so the pointer is good until TearDown and a test may hold several pages at once.
    Frm_ARightWinXP *openPage(const QString &keyText = QStringLiteral("FirstTable,USE1"))
    {
        auto *page = new Frm_ARightWinXP;
        pages.emplace_back(page);
        page->RightKeyAW(keyText);
        page->show();
        return page;
    }
    static QStringList levelBoxes(const Frm_ARightWinXP *page)
    {
        // Reads boxes 1 to 4 as one text, so level 3 gives 1100. Box 0 is left out because the
        // page hides it.
        QStringList boxes;
        for (int i = 1; i <= 4; ++i)
            boxes << QString::number(page->Check1->Value(i));
        return {boxes.join(QString())};
    }
    static void clickLevel(Frm_ARightWinXP *page, int box) { clickWidget(page->Check1->box(box)); }
    // Answers the chooser when it comes up: the list, the holder, then Add.
    static void answerChooser(bool roles, const QString &key)
    {
        // The timer fires inside the event loop of the modal chooser, so this helper must be
        // called before the click that opens it. The lambda takes its values by copy, as the
        // helper has returned by then.
        QTimer::singleShot(0, [roles, key] {
            auto *chooser = qobject_cast<Frm_AShowUsrAndRole *>(QApplication::activeModalWidget());
            if (!chooser) {
                ADD_FAILURE() << "the chooser did not come up";
                return;
            }
            // The wanted list has to be switched on before its node can be chosen.
            if (roles) {
                clickWidget(chooser->QvButCheckRoles);
                choose(chooser->TVUsrRole, chooser->RoleNode(key));
            } else {
                clickWidget(chooser->QvButCheckUsr);
                choose(chooser->TVUsrRole, chooser->UserNode(key));
            }
            clickWidget(chooser->QvButAdd);
        });
    }

    std::vector<std::unique_ptr<Frm_ARightWinXP>> pages;
};

// The list shows users before roles, with zhao carrying his role in brackets and the refused wang
// left out. The first holder is selected on opening, so the boxes show li's level 3 as 1100.
TEST_P(WinXPTest, LoadsTheHoldersAndShowsTheFirst)
{
    Frm_ARightWinXP *w = openPage();
    EXPECT_EQ(w->FunctionKey(), "USE1");
    EXPECT_EQ(w->LabTableName->text(), "(物品)");
    EXPECT_EQ(topTexts(w->TVURList), QStringList({"li", "zhao(出纳)", "会计", "出纳"}));
    EXPECT_EQ(w->Label2->text(), " 用户:li的权限");
    EXPECT_EQ(levelBoxes(w), QStringList({"1100"}));
    EXPECT_FALSE(w->Check1->Visible(0));
    EXPECT_TRUE(w->Check2->isHidden());
    EXPECT_TRUE(w->Label9->isHidden());

    choose(w->TVURList, w->RoleNode("Role1"));
    EXPECT_EQ(w->Label2->text(), "角色:会计的权限");
    EXPECT_EQ(levelBoxes(w), QStringList({"1010"}));
    choose(w->TVURList, w->UserNode("zhao")); // his own level is 0
    EXPECT_EQ(levelBoxes(w), QStringList({"0000"}));

    // Nobody holds it; no key at all.
    Frm_ARightWinXP *none = openPage("Sel5");
    EXPECT_EQ(none->TVURList->topLevelItemCount(), 0);
    EXPECT_EQ(none->Label2->text(), "权限级别");
    EXPECT_EQ(levelBoxes(none), QStringList({"0000"}));
    // An empty key still opens a page, with nothing between the brackets and nobody listed.
    Frm_ARightWinXP *empty = openPage("");
    EXPECT_EQ(empty->LabTableName->text(), "()");
    EXPECT_EQ(empty->TVURList->topLevelItemCount(), 0);
}

// The boxes stand for 1, 2, 4 and 8. From level 0, box 2 stores 3 and box 3 stores 5, as both
// bring the 1 along, while box 4 stores a plain 8. Taking box 1 off level 3 leaves 2. Level 6
// shows as 1110, with box 1 ticked too.
TEST_P(WinXPTest, LevelsShownAndStored)
{
    const struct
    {
        int level;
        QList<int> clicks;
        QString shown;
        QString stored;
    } cases[] = {
        {0, {2}, "0000", "3"}, {0, {3}, "0000", "5"}, {0, {4}, "0000", "8"},
        {3, {3}, "1100", "7"}, {3, {1}, "1100", "2"}, {6, {}, "1110", ""}, {8, {}, "0001", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // Level 0: zhao, who holds it through his post.
        const QString name = c.level == 0 ? "zhao" : "li";
        // The rows of both users go, because saving zhao in an earlier case gave him a row of his
        // own, and he must hold the function through his post alone again.
        exec("DELETE FROM TSysUserRights WHERE URs_UserName IN ('Userli', 'Userzhao')");
        addUserRight("li", "USE1", c.level == 0 ? 3 : c.level, 1, 3);
        messages->notices.clear();
        Frm_ARightWinXP *w = openPage();
        // The page opens with li shown, and choosing the holder already shown is no move. The
        // detour over Role1 makes the next choice load the level anew.
        choose(w->TVURList, w->RoleNode("Role1"));
        choose(w->TVURList, w->UserNode(name));
        EXPECT_EQ(levelBoxes(w), QStringList({c.shown}));
        // Cases without clicks check the display only.
        if (c.clicks.isEmpty())
            continue;
        for (int box : c.clicks)
            clickLevel(w, box);
        EXPECT_TRUE(w->Pending());
        clickWidget(w->QvButSave);
        EXPECT_FALSE(w->Pending());
        EXPECT_EQ(noticeLines(), QStringList({"2|保存提示:|保存成功!"}));
        // One row is expected: for li the save changes his existing row, for zhao it adds his
        // first.
        EXPECT_EQ(rows("SELECT URs_RightsLevel FROM TSysUserRights WHERE URs_UserName = " + literal(UserKey(name))
                       + " AND URs_RightsTypeData = 1 AND URs_RightsTypeSelf = 3"),
                  QStringList({c.stored}));
    }
}

TEST_P(WinXPTest, ApplyWithoutAClickAndAPostRoleHolder)
{
    Frm_ARightWinXP *w = openPage();
    clickWidget(w->QvButSave);
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示:|设置没有被改动!"}));
    // Taken after the empty Apply, so the later comparison shows just what zhao's save added.
    const QStringList before = userRightRows();

    // zhao, holding through his post only: a box and back writes his own level 0 and drops him.
    choose(w->TVURList, w->UserNode("zhao"));
    // Two clicks bring the box back to where it was, yet the page still counts it as a change and
    // saves it.
    clickLevel(w, 1);
    clickLevel(w, 1);
    clickWidget(w->QvButSave);
    EXPECT_EQ(w->UserNode("zhao"), nullptr);
    EXPECT_EQ(w->Label2->text(), "权限级别");
    EXPECT_EQ(userRightRows(), before + QStringList({"Userzhao|USE1|0|1|3|"}));
}

// A move with a change pending asks first, so the answer has to be queued before the node is
// chosen. Cancel writes nothing and leaves the change pending, and therefore the next move asks
// again; OK ends it.
TEST_P(WinXPTest, AMoveWithAChangePendingAsks)
{
    Frm_ARightWinXP *w = openPage();
    clickLevel(w, 4); // li: 3 -> 11
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    choose(w->TVURList, w->RoleNode("Role1"));
    EXPECT_EQ(boxPrompts(), QStringList({"刚才的设置还煤有保存,是否保存?保存单击确定,否则单击取消!"}));
    EXPECT_TRUE(w->Pending());
    EXPECT_TRUE(roleRightRows().join("\n").contains("Role1|USE1|5|1"));
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    choose(w->TVURList, w->UserNode("li")); // the pending role change of nothing is saved
    EXPECT_FALSE(w->Pending());
    EXPECT_EQ(MessageBoxService::requests().size(), 2);

    // A second click of the holder shown only shows the balloon again.
    w->UserShown()->AddSelfRightByDataKey("USE1", QString(), "USE1.MC='x'", QString(), QString());
    choose(w->TVURList, w->UserNode("li"));
    EXPECT_EQ(w->TipSql->TipText(), "物品.[名称]='x'");
    EXPECT_EQ(MessageBoxService::requests().size(), 2);
}

// Deleting works differently for the two kinds of holder: a user gets an extra refusal row and
// keeps his own, a role loses its row. Either way the holder leaves the list and the page shows
// nobody.
TEST_P(WinXPTest, DeleteRefusesAUserAndRemovesARole)
{
    Frm_ARightWinXP *w = openPage();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickLevel(w, 4); // pending on li, who is then deleted
    clickWidget(w->QvButDel);
    // One request in all: the delete asks for its own confirmation, not about the pending change.
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().constFirst().title, "删除操作确认");
    EXPECT_EQ(w->UserNode("li"), nullptr);
    EXPECT_EQ(w->UserShown(), nullptr);
    EXPECT_FALSE(w->Pending());
    EXPECT_EQ(levelBoxes(w), QStringList({"0000"}));
    const QStringList liRows =
        rows("SELECT URs_RightsLevel, URs_RightsTypeSelf FROM TSysUserRights WHERE URs_UserName = 'Userli' "
             "ORDER BY URs_XH");
    // The 3 shows that the pending 11 was dropped, not saved; the second row is the refusal, level
    // 0 with self type 4.
    EXPECT_EQ(liRows, QStringList({"3|3", "0|4"}));
    clickWidget(w->QvButSave); // nothing left to save
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示:|设置没有被改动!"}));
    clickWidget(w->QvButDel); // no node chosen
    EXPECT_EQ(noticeLines().last(), "2|删除提示:|请选择需要删除的用户\\角色!");

    choose(w->TVURList, w->RoleNode("Role1"));
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(w->QvButDel);
    EXPECT_EQ(w->RoleNode("Role1"), nullptr);
    EXPECT_FALSE(roleRightRows().join("\n").contains("Role1|"));
}

// A save that fails must keep the change and claim no success. Once the statements work again, a
// second press stores level 11, which is 3 plus 8, without another click on the box.
TEST_P(WinXPTest, AFailedWriteStaysPending)
{
    Frm_ARightWinXP *w = openPage();
    clickLevel(w, 4);
    failStatementsWith("TSysUserRights");
    clickWidget(w->QvButSave);
    // Removes the failure before the second save.
    ado::SetStatementObserver({});
    EXPECT_TRUE(w->Pending());
    EXPECT_TRUE(messages->notices.isEmpty());
    clickWidget(w->QvButSave);
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示:|保存成功!"}));
    EXPECT_TRUE(userRightRows().contains("Userli|USE1|11|1|3|"));
}

TEST_P(WinXPTest, AddThroughTheChooser)
{
    Frm_ARightWinXP *w = openPage();
    // Removes both of wang's rows, the right and the refusal, so that the chooser starts with him
    // as a plain stranger to the function.
    exec("DELETE FROM TSysUserRights WHERE URs_UserName = 'Userwang'");
    answerChooser(false, "wang");
    clickWidget(w->QvButAdd);
    // The new holder goes to the end of the list, even behind the roles, until the page is loaded
    // again.
    EXPECT_EQ(topTexts(w->TVURList), QStringList({"li", "zhao(出纳)", "会计", "出纳", "wang"}));
    EXPECT_EQ(w->UserShown()->uName, "li"); // the new node is not chosen
    // A holder added through the chooser starts with level 1.
    EXPECT_TRUE(userRightRows().contains("Userwang|USE1|1|1|3|"));

    const QStringList before = userRightRows();
    // Two answers are needed here: one for the message about the repeated holder, one for the
    // chooser that comes up first.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    answerChooser(false, "li");
    clickWidget(w->QvButAdd);
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "该用户已经存在这项权限");
    EXPECT_EQ(MessageBoxService::requests().last().title, "重复设置");
    EXPECT_EQ(userRightRows(), before); // li keeps his level 3
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    answerChooser(true, "Role1");
    clickWidget(w->QvButAdd);
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "该角色已经存在这项权限");
}

// The dialog must be told which kind of holder it works on: URType is 4 for a user and 5 for a
// role, and the label names the holder accordingly.
TEST_P(WinXPTest, AdvancedOpensTheSettingsOnTheHolderShown)
{
    Frm_ARightWinXP *w = openPage();
    QStringList seen;
    for (const char *node : {"li", "Role1"}) {
        SCOPED_TRACE(node);
        choose(w->TVURList, QString(node) == "li" ? w->UserNode("li") : w->RoleNode("Role1"));
        // Queued before the click, because the dialog is modal: the lambda reads its fields and
        // closes it, and only then does the click return.
        QTimer::singleShot(0, [&seen] {
            auto *dialog = qobject_cast<Frm_ARightHeightSet *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the advanced settings did not come up";
                return;
            }
            seen << QString::number(dialog->URType) + "|" + dialog->tTableKey + "|" + dialog->LabURName->text();
            dialog->close();
        });
        clickWidget(w->QvButton6);
    }
    EXPECT_EQ(seen, QStringList({"4|USE1|用户名: li", "5|USE1|角色名: 会计"}));
    // The dialog worked on the page's own holder: its empty own data right is there.
    ASSERT_NE(w->RoleShown(), nullptr);
    EXPECT_TRUE(w->RoleShown()->HasRoleDARight("USE1"));

    // Nobody chosen: on a page of a function nobody holds.
    Frm_ARightWinXP *none = openPage("Sel5");
    clickWidget(none->QvButton6);
    EXPECT_EQ(noticeLines(), QStringList({"2|高级提示|请选择需要高级设置的用户\\角色"}));
}

TEST_P(WinXPTest, DoubleClickOpensTheUserAccountToModify)
{
    Frm_ARightWinXP *w = openPage();
    QStringList seen;
    // The answer is made anew for each expected window, since a single-shot timer fires once.
    const auto answer = [&seen] {
        QTimer::singleShot(0, [&seen] {
            auto *account = qobject_cast<Frm_User *>(QApplication::activeModalWidget());
            if (!account) {
                ADD_FAILURE() << "the account window did not come up";
                return;
            }
            seen << QString::number(account->UserFormMode) + "|" + account->TetName->text() + "|"
                        + account->windowTitle();
            account->close();
        });
    };
    answer();
    doubleClickItem(w->TVURList, w->TVURList->indexFromItem(w->UserNode("zhao")));
    EXPECT_EQ(seen, QStringList({"2|zhao|修改用户(zhao)"}));
    // A role has no account.
    doubleClickItem(w->TVURList, w->TVURList->indexFromItem(w->RoleNode("Role1")));
    // No answer was queued for the role, so nothing may have opened, and the list keeps its one
    // entry.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(seen.size(), 1);
}

TEST_P(WinXPTest, OnlyTheSuperUserSeesThePage)
{
    // A user administrator is no super user: told, and the page does not show, so nothing on it
    // can be clicked.
    signInAs("zhang", "CTRUserTool");
    // Both tables are compared before and after, to show that the refused opening wrote nothing.
    const QStringList users = userRightRows();
    const QStringList roles = roleRightRows();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    Frm_ARightWinXP *w = openPage();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxPrompts(), QStringList({"您没有权限设置的权限。"}));
    EXPECT_TRUE(messages->notices.isEmpty());
    EXPECT_EQ(userRightRows(), users);
    EXPECT_EQ(roleRightRows(), roles);
}

TEST_P(WinXPTest, Screenshot)
{
    // Without the post link zhao is no holder, which leaves li and the two roles.
    exec("DELETE FROM TSysOrStaUsrs");
    Frm_ARightWinXP *w = openPage();
    EXPECT_EQ(w->TVURList->topLevelItemCount(), 3);
    screenshot(w, "Frm_ARightWinXP");
}

KORVANE_INSTANTIATE_ON_ENGINES(WinXPTest);

} // namespace
