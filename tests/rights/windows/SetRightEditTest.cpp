// Editing and saving in the rights setting window: level and field boxes by holder and kind, the
// roles of a post, the list ticks of a save, the row condition shown, built and cleared, adding and
// deleting roles, the unsaved-changes question, failing writes, and the refusals of self-granting.

#include "SetRightFixture.h"

#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/Role_Cls.h"
#include "widgets/Frm_INputC.h"
#include "widgets/KeyedTree.h"

#include "controls/QvButton.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Answers the next input boxes in turn: types each text and presses OK.
void answerSetRightInputs(QStringList texts)
{
    // Ends the chain: once each text has been typed, no further timer is queued.
    if (texts.isEmpty())
        return;
    // The input box is modal and holds its caller until it closes, so the answer must be queued
    // before the box opens and runs from the box's own event loop. The lambda is mutable because
    // it takes texts off its own copy of the list.
    QTimer::singleShot(0, [texts]() mutable {
        auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is up and when a different one is. The
        // test then fails here and the remaining texts are dropped.
        if (!box) {
            ADD_FAILURE() << "the input box did not come up";
            return;
        }
        EXPECT_EQ(box->Lab_Exp->text(), "请输入角色名称:");
        EXPECT_EQ(box->windowTitle(), "增加角色");
        typeInto(box->Txt_Input, texts.takeFirst());
        clickWidget(box->OKButton);
        // The text just typed has already been taken off, so this queues only the rest, for the
        // box that follows.
        answerSetRightInputs(texts);
    });
}

using SetRightEditTest = SetRightTest;

// Each case clicks boxes, saves, and checks three things in turn: the change flag, the stored row,
// and the boxes filled again from the right held.
TEST_P(SetRightEditTest, LevelBoxesOfAUsersFunctionRight)
{
    addUser("li");
    // The level is a sum: 查看 is 1, 修改 2, 删除 4 and 添加 8. Ticking 修改 brings 查看 with it, so 1 + 2
    // stores 3, and a refused 删除 stores 1 + 4 = 5. A refused 添加 stays alone at 8, and box 0 gives
    // 1 + 2 + 4 + 8 = 15. Clicking box 0 twice still writes a row, with level 0.
    const struct
    {
        const char *name;
        bool refuse;
        QList<int> clicks;
        QString level; // stored
        QStringList shown; // the boxes shown again
    } cases[] = {
        {"修改 brings 查看", false, {2}, "3", {"选择权限级别=0", "查看=1", "修改=1", "删除=0", "添加=0"}},
        {"删除 refused", true, {3}, "5", {"选择权限级别=0", "查看=1", "修改=0", "删除=1", "添加=0"}},
        {"添加 refused alone", true, {4}, "8", {"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=1"}},
        {"all", false, {0}, "15", {"选择权限级别=0", "查看=1", "修改=1", "删除=1", "添加=1"}},
        {"all and none", false, {0, 0}, "0", {"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows and notices are compared as whole lists below, so anything left by the case before
        // would fail this one.
        exec("DELETE FROM TSysUserRights");
        messages->notices.clear();
        Frm_OSetRight *w = openWindow();
        chooseUser(w, "li");
        // The switch is set before any box is clicked, so that the level is stored with source 4,
        // refused, rather than 3, own.
        if (c.refuse)
            clickWidget(w->CheRefuseSelfSR);
        chooseFunction(w, QString(), "CTRMailSer");
        for (int box : c.clicks)
            clickBox(w, box);
        EXPECT_TRUE(w->UserChangedSR);
        save(w);
        EXPECT_FALSE(w->UserChangedSR);
        EXPECT_EQ(noticeLines(), QStringList({"2|保存提示：|保存用户功能权限成功！"}));
        EXPECT_EQ(userRightRows(),
                  QStringList({"Userli|CTRMailSer|" + c.level + "|1|" + (c.refuse ? "4" : "3") + "|"}));
        // Leaving the entry and coming back fills the boxes anew. Without this the check would see
        // the boxes as the clicks left them, for example without the 查看 that 修改 brings.
        chooseEntry(w, "FirstTable");
        chooseEntry(w, "CTRMailSer");
        EXPECT_EQ(shownBoxes(w), c.shown);
        windows.clear();
    }
}

// The stored text lists the hidden or refused fields, while the meaning of a tick turns with the
// kind of right. An own right shows its ticked fields and a refused right refuses them.
TEST_P(SetRightEditTest, FieldBoxesByRuleAndHolder)
{
    addUser("li");
    addRole("RoleA", "甲");
    // Boxes 1, 2 and 3 stand for MC, SL and RQ. One click on box 2 stores SL for both kinds, for
    // opposite reasons: it clears a ticked box of an own right and ticks a clear box of a refused
    // one. Box 0 ticked on an own right hides nothing and is stored as TxtNone, and clicked again
    // it hides MC,SL,RQ.
    const struct
    {
        const char *name;
        bool role;
        bool refuse;
        QList<int> clicks;
        QString row;
        const char *notice;
    } cases[] = {
        {"own: a cleared box hides its field", false, false, {2}, "Userli|USE1||2|3|SL", "保存用户数据权限成功！"},
        {"refused: a ticked box refuses its field", false, true, {2}, "Userli|USE1||2|4|SL", "保存用户数据权限成功！"},
        {"own: box 0 ticked shows every field", false, false, {0}, "Userli|USE1||2|3|TxtNone", "保存用户数据权限成功！"},
        {"own: box 0 cleared hides every field", false, false, {0, 0}, "Userli|USE1||2|3|MC,SL,RQ",
         "保存用户数据权限成功！"},
        {"refused: box 0 ticked refuses every field", false, true, {0}, "Userli|USE1||2|4|MC,SL,RQ",
         "保存用户数据权限成功！"},
        {"role: a cleared box hides its field", true, false, {1}, "RoleA|USE1||2|MC|", "保存角色数据权限成功！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied because a case writes to one or the other, depending on its
        // holder.
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        messages->notices.clear();
        Frm_OSetRight *w = openWindow();
        chooseUser(w, "li");
        if (c.refuse)
            clickWidget(w->CheRefuseSelfSR);
        // The role takes over from li as the holder, so the same clicks and save end in the role's
        // table with the role's notice.
        if (c.role)
            chooseRole(w, "RoleA");
        chooseLedger(w);
        for (int box : c.clicks)
            clickBox(w, box);
        save(w);
        EXPECT_EQ(noticeLines(), QStringList({QString("2|保存提示：|") + c.notice}));
        // A role has no own or refused kind, so its row carries no source: MC follows the 2
        // directly, where a user's row has 3 or 4 in between.
        EXPECT_EQ(c.role ? roleRightRows() : userRightRows(), QStringList({c.row}));
        windows.clear();
    }
}

TEST_P(SetRightEditTest, ThreeTickedEntriesAreSavedWithTheCurrentLevel)
{
    addRole("RoleA", "甲");
    Frm_OSetRight *w = openWindow();
    chooseRole(w, "RoleA");
    // The class is chosen before the ticks, because the entries to tick belong to the list it
    // shows.
    chooseFunction(w, "FirstTable", "FirstSelect");
    for (const char *entry : {"CTRMailSer", "R5", "USE1"})
        tickEntry(w, entry);
    // Only this entry is current when box 1 is clicked. The save then gives its level 1 to the
    // three ticked entries, the other two included.
    chooseEntry(w, "R5");
    clickBox(w, 1);
    save(w);
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示：|保存角色功能权限成功！"}));
    // The rows are sorted so that the comparison does not rest on the order in which the save
    // wrote them. The entry R5 of the list is stored under the key Sel5.
    QStringList stored = roleRightRows();
    stored.sort();
    EXPECT_EQ(stored, QStringList({"RoleA|CTRMailSer|1|1||", "RoleA|Sel5|1|1||", "RoleA|USE1|1|1||"}));
    // Nothing changed since: the next save tells so.
    messages->notices.clear();
    save(w);
    EXPECT_EQ(noticeLines(), QStringList({"2||没有设置变动！"}));
}

TEST_P(SetRightEditTest, ConditionThroughTheBuilder)
{
    addUser("li");
    // The empty answer stands for a cancelled builder: the builder is opened, but no change is
    // marked. When no data right is chosen the builder must not be opened at all, so its list of
    // calls stays empty.
    const struct
    {
        const char *name;
        bool data;
        const char *answer;
        QStringList builder;
        bool changed;
    } cases[] = {
        {"no data right chosen", false, "", {}, false},
        {"cancelled", true, "", {"SetMode2|USE1|", "exec with opener"}, false},
        {"confirmed", true, "USE1.SL>3", {"SetMode2|USE1|", "exec with opener"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        SelWhereStandIn::calls.clear();
        SelWhereStandIn::answer = c.answer;
        Frm_OSetRight *w = openWindow();
        chooseUser(w, "li");
        // The entry chosen is the query R5, yet the builder is expected to open on USE1. The last
        // part of the recorded call is empty because li holds no condition on it so far.
        if (c.data) {
            chooseClass(w, 2);
            chooseEntry(w, "FirstSelect");
            chooseEntry(w, "R5");
        } else {
            // This answers the message that the button raises when there is no data right to set a
            // condition on.
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        }
        clickWidget(w->QvButSetConditionSR);
        EXPECT_EQ(SelWhereStandIn::calls, c.builder);
        EXPECT_EQ(w->UserChangedSR, c.changed);
        if (!c.data) {
            EXPECT_EQ(boxPrompts(), QStringList({"请确定你当前的选择是数据权限，并且你已经选择需要设置条件的数据文件！！"}));
        }
        if (c.changed) {
            save(w);
            // The condition is stored under the query's own key Sel5, although its text names the
            // columns of USE1.
            EXPECT_EQ(rows("SELECT URs_RightsKey, URs_RightsSQLWhere FROM TSysUserRights"), QStringList({"Sel5|USE1.SL>3"}));
        }
        windows.clear();
    }
}

// A stored data right with a row condition: the user's (source 3 own, 4 refused) or the role's.
class SetRightConditionTest : public SetRightTest
{
protected:
    void storeUserCondition(const QString &name, const QString &key, int source, const QString &condition)
    {
        // Type 2 marks a data right, and SL is stored as its hidden field so that a test can tell
        // whether a change of the condition leaves the fields alone. The source keeps an own and a
        // refused right on the same ledger as two separate rows.
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
             "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ("
             + literal(UserKey(name)) + ", " + literal(key) + ", 2, " + QString::number(source) + ", 'SL', "
             + literal(condition) + ")");
    }
    void storeRoleCondition(const QString &role, const QString &key, const QString &condition)
    {
        // No source is written here, since a role holds only one data right of this kind for a key
        // in these tests.
        exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsSQLTxt, "
             "RR_RightsSQLWhere) VALUES ("
             + literal(role) + ", " + literal(key) + ", 2, 'SL', " + literal(condition) + ")");
    }
    // Every stored data right as "owner|key|source|hidden|condition" (the role's source empty).
    QStringList storedConditions()
    {
        // COALESCE makes a condition stored as NULL and one stored as an empty text read the same,
        // so a cleared condition compares as empty in either form.
        QStringList all = rows("SELECT URs_UserName, URs_RightsKey, URs_RightsTypeSelf, URs_RightsSQLTxt, "
                               "COALESCE(URs_RightsSQLWhere, '') FROM TSysUserRights WHERE URs_RightsTypeData = 2");
        all += rows("SELECT RR_RoleKey, RR_RightsKey, '', RR_RightsSQLTxt, COALESCE(RR_RightsSQLWhere, '') "
                    "FROM TSysRoleRights WHERE RR_RightsTypeData = 2");
        // Sorting the joined list puts RoleA before Userli, and source 3 before source 4 for the
        // same user and ledger. The expected lists are written in that order.
        all.sort();
        return all;
    }
    static QString shownCondition(const Frm_OSetRight *w) { return w->TxtConditionSR->toPlainText(); }
};

TEST_P(SetRightConditionTest, TheHeldConditionFollowsHolderKindAndEntry)
{
    addUser("li");
    addUser("wang");
    addRole("RoleA", "甲");
    // The three conditions differ in text, so the one shown tells which holder, kind and entry the
    // window has read.
    storeUserCondition("li", "USE1", 3, "USE1.[SL] > 3");
    storeUserCondition("li", "USE1", 4, "USE1.[MC] = 'abc'");
    storeRoleCondition("RoleA", "Sel5", "USE1.[RQ] Is Null And USE1.[SL] < 2");
    Frm_OSetRight *w = openWindow();
    // The window tells two states apart. This text means that a data right is chosen and the
    // holder has no condition on it, while an empty text means that there is no such right to
    // speak of, as on the list root or among the function rights.
    const QString none = "（无条件）";
    // The steps run in one window and each builds on the one before, so their order matters. The
    // step "wang", for example, changes only the holder: the ledger and the own kind are left from
    // earlier steps, and wang has no condition there.
    const struct
    {
        const char *name;
        std::function<void()> step;
        QString shown;
        bool clearable;
        // SL is the hidden field in both rows, so the boxes are mirrored: the own right shows 数量
        // clear and the other two ticked, and the refused right shows 数量 ticked and the others
        // clear.
        QStringList boxes = {}; // the field boxes, when checked: they follow the kind too (SL hidden in both)
    } steps[] = {
        {"opened", [] {}, "", false},
        {"li's ledger", [&] { chooseUser(w, "li"); chooseLedger(w); }, "物品.[数量] > 3", true},
        {"refused", [&] { clickWidget(w->CheRefuseSelfSR); }, "物品.[名称] = 'abc'", true,
         {"选择所有字段=0", "名称=0", "数量=1", "日期=0"}},
        {"own again", [&] { clickWidget(w->CheRefuseSelfSR); }, "物品.[数量] > 3", true,
         {"选择所有字段=0", "名称=1", "数量=0", "日期=1"}},
        {"wang", [&] { chooseUser(w, "wang"); }, none, false},
        {"the list root", [&] { chooseEntry(w, "FirstSelect"); }, "", false},
        {"wang's query", [&] { chooseEntry(w, "R5"); }, none, false},
        {"the role", [&] { chooseRole(w, "RoleA"); }, "物品.[日期] Is Null And 物品.[数量] < 2", true},
        {"function rights", [&] { chooseClass(w, 1); }, "", false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        EXPECT_EQ(shownCondition(w), s.shown);
        EXPECT_EQ(w->QvButClearConditionSR->isEnabled(), s.clearable);
        // An empty list means that the step does not check the boxes, not that none are expected.
        if (!s.boxes.isEmpty()) {
            EXPECT_EQ(shownBoxes(w), s.boxes);
        }
    }
    // The condition stands whole under the rights list, its caption and button beside it.
    w->resize(900, 640);
    // The last step left the window on the function rights, where no condition is shown, so a data
    // right is chosen again before the layout is measured.
    chooseClass(w, 2);
    chooseEntry(w, "FirstSelect");
    chooseEntry(w, "R5");
    // A pane's rect() and the geometry() of its children use the same coordinates, so the
    // rectangles can be compared without mapping.
    const QRect pane = w->PicChooseSR->rect();
    const QRect list = w->TVRightsListSR->geometry();
    const QRect text = w->TxtConditionSR->geometry();
    const QRect button = w->QvButClearConditionSR->geometry();
    const QRect caption = w->LabConditionSR->geometry();
    EXPECT_TRUE(w->TxtConditionSR->isVisible());
    EXPECT_TRUE(w->TxtConditionSR->isReadOnly());
    for (const QRect &r : {text, button, caption})
        EXPECT_TRUE(pane.contains(r));
    EXPECT_LE(list.bottom(), caption.top());
    EXPECT_LE(caption.bottom(), text.top());
    EXPECT_LE(caption.right(), button.left());
    // A caption narrower than its size hint would be cut off, and the text below must have room
    // for at least three lines.
    EXPECT_GE(caption.width(), w->LabConditionSR->sizeHint().width());
    EXPECT_GE(text.height(), 3 * w->TxtConditionSR->fontMetrics().height());
    screenshot(w, "Frm_OSetRight_condition");
}

TEST_P(SetRightConditionTest, ClearingAsksAndSaveStoresTheConditionEmpty)
{
    addUser("li");
    addRole("RoleA", "甲");
    // Three conditions are stored on the same ledger: li's own, li's refused and the role's. A
    // case clears one at most, and the whole list after the save shows that the other two, and SL
    // as the hidden field, were left alone.
    const struct
    {
        const char *name;
        bool role;
        bool refuse;
        int answer;
        QString prompt;
        QStringList stored; // after the answer and 保存
    } cases[] = {
        {"own, 是", false, false, MessageBoxService::IdYes, "是否清除用户【li】在【物品】上的行条件？（按“保存”后生效）",
         {"RoleA|USE1||SL|USE1.[SL] < 2", "Userli|USE1|3|SL|", "Userli|USE1|4|SL|USE1.[MC] = '甲'"}},
        {"refused, 是", false, true, MessageBoxService::IdYes,
         "是否清除用户【li】在【物品】上的禁止权限行条件？（按“保存”后生效）",
         {"RoleA|USE1||SL|USE1.[SL] < 2", "Userli|USE1|3|SL|USE1.[SL] > 3", "Userli|USE1|4|SL|"}},
        {"role, 是", true, false, MessageBoxService::IdYes, "是否清除角色【甲】在【物品】上的行条件？（按“保存”后生效）",
         {"RoleA|USE1||SL|", "Userli|USE1|3|SL|USE1.[SL] > 3", "Userli|USE1|4|SL|USE1.[MC] = '甲'"}},
        {"own, 否", false, false, MessageBoxService::IdNo, "是否清除用户【li】在【物品】上的行条件？（按“保存”后生效）",
         {"RoleA|USE1||SL|USE1.[SL] < 2", "Userli|USE1|3|SL|USE1.[SL] > 3", "Userli|USE1|4|SL|USE1.[MC] = '甲'"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        // The rows are written before the window opens and the holder is chosen, so that the
        // window reads them as stored rights.
        storeUserCondition("li", "USE1", 3, "USE1.[SL] > 3");
        storeUserCondition("li", "USE1", 4, "USE1.[MC] = '甲'");
        storeRoleCondition("RoleA", "USE1", "USE1.[SL] < 2");
        const QStringList before = storedConditions();
        Frm_OSetRight *w = openWindow();
        c.role ? chooseRole(w, "RoleA") : chooseUser(w, "li");
        // The kind is switched before the ledger is chosen, so that the condition held, and the
        // one the button clears, is the refused one.
        if (c.refuse)
            clickWidget(w->CheRefuseSelfSR);
        chooseLedger(w);
        // Kept to check that the answer 否 leaves the text as it was.
        const QString held = shownCondition(w);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        clickWidget(w->QvButClearConditionSR);
        // This check is fatal because the next line takes the first recorded request, which must
        // exist.
        ASSERT_EQ(boxPrompts(), QStringList({c.prompt}));
        // This question is answered with 是 or 否 and has button value 4, unlike the unsaved-changes
        // question, which has 1 and is answered with OK or Cancel.
        EXPECT_EQ(MessageBoxService::requests().first().buttons(), 4);
        const bool cleared = c.answer == MessageBoxService::IdYes;
        EXPECT_EQ(shownCondition(w), cleared ? "（无条件）" : held);
        EXPECT_EQ(w->QvButClearConditionSR->isEnabled(), !cleared);
        // Either flag may be the one set, the user's or the role's according to the holder. After
        // 否 both must stay off.
        EXPECT_EQ(w->UserChangedSR || w->RoleChangedSR, cleared);
        // Nothing is stored before 保存.
        EXPECT_EQ(storedConditions(), before);
        messages->notices.clear();
        save(w);
        EXPECT_EQ(storedConditions(), c.stored);
        // After 否 there is nothing to save, so the save reports no change whoever the holder is.
        // Otherwise the notice names the holder's kind.
        const QString notice = !cleared ? "2||没有设置变动！"
                               : c.role ? "2|保存提示：|保存角色数据权限成功！"
                                        : "2|保存提示：|保存用户数据权限成功！";
        EXPECT_EQ(noticeLines(), QStringList({notice}));
        windows.clear();
    }
}

// A pending condition goes three ways here: built and dropped, kept through the save of a field
// box, and cleared and then saved on leaving.
TEST_P(SetRightConditionTest, ABuiltConditionShowsAtOnceAndGoesWhenNotSaved)
{
    addUser("li");
    storeUserCondition("li", "USE1", 3, "USE1.[SL] > 3");
    Frm_OSetRight *w = openWindow();
    chooseUser(w, "li");
    chooseLedger(w);
    // The builder is given the condition held, and its new one shows before 保存.
    SelWhereStandIn::answer = "USE1.[MC] = '乙'";
    clickWidget(w->QvButSetConditionSR);
    EXPECT_EQ(SelWhereStandIn::calls, QStringList({"SetMode2|USE1|USE1.[SL] > 3", "exec with opener"}));
    EXPECT_EQ(shownCondition(w), "物品.[名称] = '乙'");
    EXPECT_TRUE(w->UserChangedSR);
    // Not saved when leaving: the stored condition shows again, and a later save of the right
    // (a field box) stores it as it was.
    MessageBoxService::clear();
    // Cancel drops the pending condition. Moving the mouse over the holder tree is what raises the
    // question, as no save was pressed.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    moveOver(w->TVRoleSR->viewport());
    EXPECT_EQ(boxPrompts(), QStringList({"刚才的设置还没有保存,是否保存?"}));
    EXPECT_EQ(shownCondition(w), "物品.[数量] > 3");
    // Clicking box 3 clears 日期, so RQ joins the hidden SL and the row holds SL,RQ. The dropped
    // condition on MC must not come along with this save.
    clickBox(w, 3);
    save(w);
    EXPECT_EQ(storedConditions(), QStringList({"Userli|USE1|3|SL,RQ|USE1.[SL] > 3"}));
    // A clearing saved when leaving.
    MessageBoxService::clear();
    // Two boxes come up this time, the question and then one more that is answered with OK, so
    // both answers are queued in that order.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(w->QvButClearConditionSR);
    moveOver(w->TVRoleSR->viewport());
    EXPECT_EQ(boxPrompts().size(), 2);
    EXPECT_FALSE(w->UserChangedSR);
    // Only the condition is emptied, and the hidden fields SL,RQ from the save before stay.
    EXPECT_EQ(storedConditions(), QStringList({"Userli|USE1|3|SL,RQ|"}));
    EXPECT_EQ(shownCondition(w), "（无条件）");
}

TEST_P(SetRightEditTest, AddRoleAndDeleteRole)
{
    addUser("li");
    addRole("RoleOld", "旧");
    Frm_OSetRight *w = openWindow();
    // The cases share one window and one database, so each starts from what the last one left:
    // "again" expects RoleN only because the case before it added that role. In "empty twice" the
    // question comes once, and the second empty name ends the command without asking again. The
    // holder kind is 5 once the role entered has become the holder.
    const struct
    {
        const char *name;
        QStringList inputs;
        QList<int> answers; // of the question about an empty name
        QStringList roles;  // stored keys afterwards
        int holder;
    } cases[] = {
        {"empty, Cancel", {""}, {MessageBoxService::IdCancel}, {"RoleOld"}, 4},
        {"empty twice", {"", ""}, {MessageBoxService::IdOk}, {"RoleOld"}, 4},
        {"empty then N", {"", "N"}, {MessageBoxService::IdOk}, {"RoleN", "RoleOld"}, 5},
        // A name in use adds no second entry; its role is chosen.
        {"again", {"Old"}, {}, {"RoleN", "RoleOld"}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        for (int answer : c.answers)
            MessageBoxService::queueAnswer(answer);
        // The answers must be queued before the menu command, because the command does not return
        // until its input boxes are closed.
        answerSetRightInputs(c.inputs);
        rightClickHolders(w);
        chooseInPopup("添加角色");
        EXPECT_EQ(rows("SELECT RB_RoleKey FROM TSysRolesBasic ORDER BY RB_RoleKey"), c.roles);
        EXPECT_EQ(w->HolderKindSR, c.holder);
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(boxPrompts(), QStringList({"系统提示:没有角色名!是否重新输入角色名?"}));
        }
    }
    // The last case typed Old, whose key RoleOld exists already, so that role is now the one being
    // edited. It keeps its caption 旧, while the new role is shown by the typed name N.
    EXPECT_EQ(w->EditRoleSR->crKey, "RoleOld");
    EXPECT_EQ(childTexts(w->RoleNode("RoleN")->parent()), QStringList({"旧", "N"}));
    // No right has been chosen in this window yet, so a holder alone brings up no boxes.
    chooseRole(w, "RoleN");
    EXPECT_EQ(shownBoxes(w), QStringList());

    // With a user as holder there is nothing to delete: the menu does not offer it, and the
    // command refuses all the same.
    chooseUser(w, "li");
    rightClickHolders(w, w->UserNode("li"));
    EXPECT_FALSE(w->RolePopupSR->FindControl(Frm_OSetRight::CommandDeleteRole)->isEnabled());
    closePopup();
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Called directly, past the disabled menu entry, to reach the command's own check of the
    // holder.
    w->DeleteRole();
    EXPECT_EQ(boxPrompts(), QStringList({"请选择需要删除的角色！"}));

    // A deleted role is no holder any more: its boxes go, and nothing of it is saved.
    exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('P', 'RoleN')");
    // An edit is left unsaved on RoleN on purpose, so that the deletion has something pending to
    // discard. The flag is asserted because the checks further down would prove nothing without
    // it.
    chooseRole(w, "RoleN");
    chooseFunction(w, QString(), "CTRMailSer");
    clickBox(w, 1);
    ASSERT_TRUE(w->RoleChangedSR);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    rightClickHolders(w, w->RoleNode("RoleN"));
    chooseInPopup("删除角色");
    // The message of success is the only box: the unsaved edit raises no question on the way to
    // the deletion.
    EXPECT_EQ(boxPrompts(), QStringList({"删除角色成功"}));
    EXPECT_EQ(w->RoleNode("RoleN"), nullptr);
    EXPECT_EQ(rows("SELECT RB_RoleKey FROM TSysRolesBasic"), QStringList({"RoleOld"}));
    EXPECT_EQ(w->HolderKindSR, 0);
    EXPECT_TRUE(shownBoxes(w).isEmpty());
    messages->notices.clear();
    // The flag was set before the deletion, yet this save finds no change and writes no right for
    // the role that is gone.
    save(w);
    EXPECT_EQ(noticeLines(), QStringList({"2||没有设置变动！"}));
    EXPECT_TRUE(roleRightRows().isEmpty());
}

TEST_P(SetRightEditTest, PopupOffersDeleteOnlyOnARole)
{
    addUser("li");
    addRole("RoleA", "甲");
    Frm_OSetRight *w = openWindow();
    xtp::CommandControl *add = w->RolePopupSR->FindControl(Frm_OSetRight::CommandAddRole);
    xtp::CommandControl *deleting = w->RolePopupSR->FindControl(Frm_OSetRight::CommandDeleteRole);
    // Both pointers are used below, so a missing control must stop the test here.
    ASSERT_NE(add, nullptr);
    ASSERT_NE(deleting, nullptr);
    EXPECT_EQ(w->RolePopupSR->Title(), "Popu");
    EXPECT_EQ(add->Caption(), "添加角色");
    EXPECT_EQ(deleting->Caption(), "删除角色");
    EXPECT_EQ(add->IconId(), 1);
    EXPECT_EQ(deleting->IconId(), 2);
    // The menu is one object used for both nodes, so the state of its delete entry must be set
    // again at each right click. The role comes first, which shows that the user's node turns the
    // entry off again.
    for (const auto &[node, enabled] : {std::pair{w->RoleNode("RoleA"), true}, std::pair{w->UserNode("li"), false}}) {
        rightClickHolders(w, node);
        // The right click also makes its node the current one, so the command acts on the node
        // under the mouse.
        EXPECT_EQ(w->TVRoleSR->currentItem(), node);
        EXPECT_EQ(QApplication::activePopupWidget(), w->RolePopupSR->widget());
        EXPECT_EQ(deleting->isEnabled(), enabled);
        // An open popup would stand in the way of the next right click.
        closePopup();
    }
}

TEST_P(SetRightEditTest, UnsavedQuestionOnMouseMoveAndBeforeASwitch)
{
    addUser("li");
    // The question comes up in two ways: when the mouse leaves the boxes for another part of the
    // window, and before a switch made from the keyboard, where no mouse move precedes it. OK
    // stores the edit and Cancel drops it.
    const struct
    {
        const char *name;
        int answer;
        std::function<void(Frm_OSetRight *)> step;
        QString stored; // the source of the saved row; empty: nothing stored
    } cases[] = {
        {"mouse over the holder tree, Cancel", MessageBoxService::IdCancel,
         [](Frm_OSetRight *w) { moveOver(w->TVRoleSR->viewport()); }, ""},
        {"mouse over the left pane, OK", MessageBoxService::IdOk, [](Frm_OSetRight *w) { moveOver(w->PicChooseSR); },
         "3"},
        // The refuse switch from the keyboard: the edits are saved as the own rights they were.
        {"refuse switch, OK", MessageBoxService::IdOk, [](Frm_OSetRight *w) { pressKey(w->CheRefuseSelfSR, Qt::Key_Space); }, "3"},
        {"class from the keyboard, OK", MessageBoxService::IdOk,
         [](Frm_OSetRight *w) { pressKey(w->TVDataControlSR, Qt::Key_Down); }, "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        Frm_OSetRight *w = openWindow();
        chooseUser(w, "li");
        chooseFunction(w, QString(), "CTRMailSer");
        clickBox(w, 2);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        c.step(w);
        EXPECT_EQ(boxPrompts(), QStringList({"刚才的设置还没有保存,是否保存?"}));
        EXPECT_EQ(MessageBoxService::requests().first().buttons(), 1);
        // The flag goes off for either answer: OK has saved the edit and Cancel has given it up.
        EXPECT_FALSE(w->UserChangedSR);
        EXPECT_EQ(rows("SELECT URs_RightsTypeSelf FROM TSysUserRights"),
                  c.stored.isEmpty() ? QStringList() : QStringList({c.stored}));
        // Not asked again until something changes.
        moveOver(w->TVRightsListSR->viewport());
        // The count still includes the first question, so 1 means that the second mouse move asked
        // nothing.
        EXPECT_EQ(MessageBoxService::requests().size(), 1);
        windows.clear();
    }
}

TEST_P(SetRightEditTest, KeysActAsClicksAndOtherButtonsChangeNothing)
{
    addUser("li");
    Frm_OSetRight *w = openWindow();
    chooseUser(w, "li");
    chooseFunction(w, QString(), "CTRMailSer");
    QCheckBox *modify = w->CheRightSR->box(2);
    // A right or middle click must neither change the value nor mark the user as changed.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        clickWidget(modify, button);
    EXPECT_EQ(w->CheRightSR->Value(2), 0);
    EXPECT_FALSE(w->UserChangedSR);
    pressKey(modify, Qt::Key_Space);
    // Only the box pressed changes at once: 查看 is still clear although the level held is already
    // 3, that is 查看 1 plus 修改 2. In the test of the level boxes 查看 shows ticked once the entry has
    // been chosen again.
    EXPECT_EQ(shownBoxes(w), QStringList({"选择权限级别=0", "查看=0", "修改=1", "删除=0", "添加=0"}));
    EXPECT_TRUE(w->UserChangedSR);
    EXPECT_EQ(w->EditUserSR->GetUserControlLevel("CTRMailSer", 3), 3);
}

TEST_P(SetRightEditTest, AFailingWriteIsLoggedAndKeepsItsFlag)
{
    addUser("li");
    Frm_OSetRight *w = openWindow();
    chooseUser(w, "li");
    chooseFunction(w, QString(), "CTRMailSer");
    clickBox(w, 1);
    // From here on statements that touch this table fail, until the observer is replaced by an
    // empty one after the save.
    failStatementsWith("TSysUserRights");
    save(w);
    ado::SetStatementObserver({});
    EXPECT_TRUE(messages->notices.isEmpty());
    // The flag must outlast the failure, because a save with no flag set reports no change and the
    // edit would be lost.
    EXPECT_TRUE(w->UserChangedSR);
    EXPECT_TRUE(errorLogRows().join("\n").contains("Err on Save Data!"));
    EXPECT_TRUE(userRightRows().isEmpty());
    // Nothing is clicked between the two saves, so the kept flag and the level still held are
    // enough to write the row.
    save(w);
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示：|保存用户功能权限成功！"}));
}

// The chart of SetRightChartTest's kind, small: a post 会计 under 财务部 with the staff 李四.
class SetRightPostTest : public SetRightTest
{
protected:
    void SetUp() override
    {
        SetRightTest::SetUp();
        // A skip or a fatal failure in the base set-up does not end this method by itself, and the
        // lines below need what the base prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The nodes are made from the top down, because each one is given its parent.
        department = makeNode("财务部", OrPartVare_Cls::Department);
        post = makeNode("会计", OrPartVare_Cls::Post, department);
        makeNode("李四", OrPartVare_Cls::Staff, post);
        for (const char *role : {"RoleA", "RoleB", "RoleC"})
            addRole(QLatin1String(role), QStringLiteral("名") + QLatin1String(role));
    }

    QStringList storedLinks() { return rows("SELECT SR_RoleKey FROM TSysOrStaRoles ORDER BY SR_RoleKey"); }

    SysButtons::Ptr department, post;
};

TEST_P(SetRightPostTest, RoleBoxesOfAPost)
{
    // Box 0 stands for all roles, and boxes 1 to 3 for RoleA, RoleB and RoleC. With A and B
    // linked, a click on box 1 clears A and leaves B. Box 0 starts clear even when all three are
    // linked, so one click ticks it and the links stay the same, while a second click removes them
    // all.
    const struct
    {
        const char *name;
        QStringList linked;
        QList<int> clicks;
        QStringList stored;
    } cases[] = {
        {"one role ticked", {}, {2}, {"RoleB"}},
        {"one role cleared", {"RoleA", "RoleB"}, {1}, {"RoleB"}},
        {"all roles", {"RoleB"}, {0}, {"RoleA", "RoleB", "RoleC"}},
        {"all roles already held", {"RoleA", "RoleB", "RoleC"}, {0}, {"RoleA", "RoleB", "RoleC"}},
        {"all and none", {"RoleB"}, {0, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysOrStaRoles");
        // The links are stored before the window opens, so that the post's boxes start from them.
        for (const QString &role : c.linked)
            linkRole(keyOf(post), role);
        messages->notices.clear();
        Frm_OSetRight *w = openOnNode(department.get());
        choose(w->TVRoleSR, w->OrgNode(keyOf(post)));
        for (int box : c.clicks)
            clickBox(w, box);
        // The click alone marks the post as changed, even in the case where the links end up as
        // they were.
        EXPECT_TRUE(w->PostChangedSR);
        save(w);
        EXPECT_FALSE(w->PostChangedSR);
        EXPECT_EQ(noticeLines(), QStringList({"2|保存提示：|保存岗位角色成功！"}));
        EXPECT_EQ(storedLinks(), c.stored);
        windows.clear();
    }
}

TEST_P(SetRightPostTest, AFailedPostStepStopsTheUserStep)
{
    Frm_OSetRight *w = openOnNode(department.get());
    // The child of the post is the staff member 李四, whose edit counts as a user's. Together with
    // the post's own box, two separate changes then wait for one save.
    choose(w->TVRoleSR, w->OrgNode(keyOf(post))->child(0));
    chooseFunction(w, QString(), "CTRMailSer");
    clickBox(w, 1);
    choose(w->TVRoleSR, w->OrgNode(keyOf(post)));
    clickBox(w, 1);
    ASSERT_TRUE(w->UserChangedSR && w->PostChangedSR);
    // Only the table of the post's links fails. The user's rights could still be written, so an
    // empty result there shows that the save stopped after the post.
    failStatementsWith("TSysOrStaRoles");
    save(w);
    ado::SetStatementObserver({});
    EXPECT_TRUE(messages->notices.isEmpty());
    EXPECT_TRUE(w->PostChangedSR);
    // Both flags stay on, so neither change is lost and a later save can try both.
    EXPECT_TRUE(w->UserChangedSR);
    EXPECT_TRUE(userRightRows().isEmpty());
    EXPECT_TRUE(storedLinks().isEmpty());
}

// The signed-in li holds "CTRUserTool", the role RoleD directly and RoleB through his post 会计.
TEST_P(SetRightPostTest, NoOneGrantsHimself)
{
    addUser("li");
    addUser("wang");
    addRole("RoleD", "丁");
    linkRole(keyOf(post), "RoleB");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('li', 'RoleD')");
    // Placing li on the post makes RoleB his as well, although no row links him to that role
    // directly.
    exec("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrName) VALUES (" + literal(keyOf(post)) + ", 'li')");
    // The two refusals are taken from the guard itself, so the checks follow its wording.
    const QString self = RightsGuard::SelfChangeRefusal();
    const QString super = RightsGuard::SuperUserRefusal();
    // Names are matched without regard to case: ADMIN is the super user, Li is li, and roled is
    // RoleD. The super user passes even for himself and for a role somebody holds, while anyone
    // else is refused on himself, on his roles and post, and on the super user.
    const struct
    {
        const char *name;
        const char *actor;
        std::function<bool()> ask;
        QString refusal; // empty: allowed
    } cases[] = {
        {"super user on himself", "admin", [] { return RightsGuard::MayChangeUser("ADMIN"); }, ""},
        {"super user on a held role", "admin", [] { return RightsGuard::MayChangeRole("RoleD"); }, ""},
        {"himself", "li", [] { return RightsGuard::MayChangeUser("Li"); }, self},
        {"placing himself", "li", [] { return RightsGuard::MayStaff("li"); }, self},
        {"a role held directly", "li", [] { return RightsGuard::MayChangeRole("roled"); }, self},
        {"a role held through his post", "li", [] { return RightsGuard::MayChangeRole("RoleB"); }, self},
        {"his post", "li", [this] { return RightsGuard::MayChangePostRoles(keyOf(post)); }, self},
        {"the super user", "li", [] { return RightsGuard::MayChangeUser("admin"); }, super},
        {"another user", "li", [] { return RightsGuard::MayChangeUser("wang"); }, ""},
        {"another role", "li", [] { return RightsGuard::MayChangeRole("RoleA"); }, ""},
        {"another post", "li", [] { return RightsGuard::MayChangePostRoles("出纳,岗位,财务部,部门"); }, ""},
        {"company information without its right", "li", [] { return RightsGuard::MayOpenCompanyInfo(); },
         "您没有公司信息管理的权限。"},
        {"company information for the super user", "admin", [] { return RightsGuard::MayOpenCompanyInfo(); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.actor);
        MessageBoxService::clear();
        // Only a refusal raises a box, so an answer is queued just for those cases. An allowed
        // request must come through without any box.
        if (!c.refusal.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_EQ(c.ask(), c.refusal.isEmpty());
        EXPECT_EQ(boxPrompts(), c.refusal.isEmpty() ? QStringList() : QStringList({c.refusal}));
    }

    // In the window: the box goes back, and nothing is marked or held.
    signInAs("li", "CTRUserTool");
    Frm_OSetRight *w = openOnNode(department.get());
    choose(w->TVRoleSR, w->OrgNode(keyOf(post))->child(0));
    EXPECT_EQ(w->EditUserSR->uName, "李四");
    // RoleB reaches li only through his post, so the window must apply the same rule as the direct
    // calls above.
    chooseRole(w, "RoleB");
    chooseFunction(w, QString(), "CTRMailSer");
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickBox(w, 1);
    EXPECT_EQ(boxPrompts(), QStringList({self}));
    // The guard refuses after the click has reached the box, so the tick must be taken back, and
    // the rights held in memory must not have gained the entry either.
    EXPECT_EQ(w->CheRightSR->Value(1), 0);
    EXPECT_FALSE(w->RoleChangedSR);
    EXPECT_FALSE(w->EditRoleSR->CRRights->HasControlRight("CTRMailSer"));
    // A role he does not hold is his to edit.
    chooseRole(w, "RoleA");
    // The entry CTRMailSer is still chosen from before, so the click applies to it for the new
    // role, and no answer is queued because no refusal is expected.
    clickBox(w, 1);
    EXPECT_TRUE(w->RoleChangedSR);
}

// Each suite needs a line of its own, since an instantiation does not carry over to other suites
// built on the same fixture.
KORVANE_INSTANTIATE_ON_ENGINES(SetRightEditTest);
KORVANE_INSTANTIATE_ON_ENGINES(SetRightPostTest);
KORVANE_INSTANTIATE_ON_ENGINES(SetRightConditionTest);

} // namespace
