// The advanced right settings dialog: the data right it shows and adds by holder and kind, field
// boxes by mouse and keyboard, conditions, the kind switch with its question, and what "应用" writes.

#include "ItemRightsFixture.h"

#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "rights/RightVar_Cls.h"
#include "rights/Rights_Cls.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Opens the dialog on a holder, changes a right through its field boxes, kind combo and condition
// button, and checks three places: the dialog's working values, the holder's rights in memory and
// the stored rows. An own right (特殊权限) is stored with source 3 and its list names the unticked,
// hidden fields; a refused one (拒绝权限) has source 4 and lists the ticked fields. Box 0 is the
// select-all box, so the ledger's fields start at box 1. Changes reach the database only when
// QvButSave applies them or the question at a kind switch is answered with OK.
class HeightSetTest : public ItemRightsTest
{
protected:
    // The data right of the user's set (own or refused) held in memory.
    static std::shared_ptr<RightVar_Cls> heldRight(const std::shared_ptr<Rights_Cls> &set, const QString &key = "USE1")
    {
        // A null set gives null, so a test's ASSERT_NE reports it instead of crashing.
        return set ? Rights_Cls::FindRight(set->RDataRight.get(), key) : nullptr;
    }
    static void chooseKind(Frm_ARightHeightSet *w, const QString &text) { chooseComboText(w->ComboRefuseSelf, text); }
    static void clickField(Frm_ARightHeightSet *w, int index) { clickWidget(w->CheRight->box(index)); }
};

TEST_P(HeightSetTest, OpeningWithoutARightAddsAnEmptyOneAndApplyWritesIt)
{
    addUser("li");
    addRole("Role1", "会计");
    const auto li = holderUser("li");
    Frm_ARightHeightSet *w = openHeightSet(li, nullptr);
    EXPECT_EQ(w->windowTitle(), "权限高级设置");
    EXPECT_EQ(w->LabURName->text(), "用户名: li");
    EXPECT_EQ(w->LabTableName->text(), "数据名称: 物品");
    EXPECT_FALSE(w->ComboRefuseSelf->isHidden());
    EXPECT_EQ(w->ComboRefuseSelf->currentText(), "特殊权限");
    EXPECT_FALSE(w->ComboRefuseSelf->isEditable());
    EXPECT_EQ(fieldBoxes(w->CheRight), QStringList({"选择所有字段=0", "名称=1", "数量=1", "日期=1"}));
    // Opening has already put an empty right into the holder's own set, while the table still has
    // no row.
    ASSERT_NE(heldRight(li->CU_UserRights), nullptr);
    EXPECT_TRUE(userDataRows().isEmpty());

    // Nothing has changed yet, so this switch asks no question. The refused right starts with its
    // boxes unticked, since it refuses no field.
    chooseKind(w, "拒绝权限");
    EXPECT_EQ(fieldBoxes(w->CheRight), QStringList({"选择所有字段=0", "名称=0", "数量=0", "日期=0"}));
    ASSERT_NE(heldRight(li->CU_UserRefuseRights), nullptr);
    clickField(w, 2);
    EXPECT_EQ(w->WorkFieldList, "SL");
    clickWidget(w->QvButSave);
    EXPECT_FALSE(w->isVisible());
    // Only the refused right is written; the empty own right added at opening leaves no row.
    EXPECT_EQ(userDataRows(), QStringList({"Userli|USE1|4|SL|"}));
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示|保存成功"}));

    // A role: no kind to choose; the notice as for a user.
    messages->notices.clear();
    const auto role = holderRole("Role1", "会计");
    Frm_ARightHeightSet *r = openHeightSet(nullptr, role);
    EXPECT_EQ(r->LabURName->text(), "角色名: 会计");
    EXPECT_TRUE(r->ComboRefuseSelf->isHidden());
    EXPECT_EQ(fieldBoxes(r->CheRight), QStringList({"选择所有字段=0", "名称=1", "数量=1", "日期=1"}));
    // Unticking 名称 hides it, so MC goes into the list, as in a user's own right.
    clickField(r, 1);
    clickWidget(r->QvButSave);
    EXPECT_EQ(roleDataRows(), QStringList({"Role1|USE1|MC|"}));
    EXPECT_EQ(noticeLines(), QStringList({"2|保存提示|保存成功"}));
}

TEST_P(HeightSetTest, ApplyWithoutAChangeWritesNothing)
{
    addUser("li");
    addDataRight("li", "USE1", 3, "SL", "USE1.MC='x'");
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr);
    EXPECT_EQ(fieldBoxes(w->CheRight), QStringList({"选择所有字段=0", "名称=1", "数量=0", "日期=1"}));
    // Set only after the dialog has opened, because loading the holder's rights reads this table
    // too.
    failStatementsWith("TSysUserRights"); // any write would fail the test
    clickWidget(w->QvButSave);
    // Lifted before userDataRows, whose query names the same table.
    ado::SetStatementObserver({});
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(messages->notices.isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_EQ(userDataRows(), QStringList({"Userli|USE1|3|SL|USE1.MC='x'"}));
}

TEST_P(HeightSetTest, ConditionsGoIntoTheRightShown)
{
    const struct
    {
        const char *name;
        QString kind;
        QString answer;
        QStringList rows;
    } cases[] = {
        {"own, condition only", "特殊权限", "USE1.SL>1", {"Userli|USE1|3|SL|USE1.SL>1", "Userli|USE1|4|RQ|"}},
        {"refused", "拒绝权限", "USE1.SL>1", {"Userli|USE1|3|SL|USE1.MC='x'", "Userli|USE1|4|RQ|USE1.SL>1"}},
        {"builder closed without one", "特殊权限", "", {"Userli|USE1|3|SL|USE1.MC='x'", "Userli|USE1|4|RQ|"}},
    };
    addUser("li");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        addDataRight("li", "USE1", 3, "SL", "USE1.MC='x'");
        addDataRight("li", "USE1", 4, "RQ");
        messages->notices.clear();
        SelWhereStandIn::calls.clear();
        SelWhereStandIn::answer = c.answer;
        Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr);
        // The kind comes first: a switch after the condition was set would find an unapplied
        // change and ask about it.
        chooseKind(w, c.kind);
        clickWidget(w->QvButCondisitonSet);
        EXPECT_EQ(SelWhereStandIn::calls, QStringList({"SetMode2|USE1|", "exec with opener"}));
        EXPECT_EQ(w->WorkCondition, c.answer);
        // Even a builder closed without a condition counts as a change. Apply then writes and
        // gives its notice, but the stored USE1.MC='x' stays.
        EXPECT_TRUE(w->RightChanged);
        clickWidget(w->QvButSave);
        EXPECT_EQ(userDataRows(), c.rows);
        EXPECT_EQ(noticeLines(), QStringList({"2|保存提示|保存成功"}));
    }
}

TEST_P(HeightSetTest, KindSwitchAsksAboutAnUnappliedChange)
{
    addUser("li");
    for (const int answer : {MessageBoxService::IdCancel, MessageBoxService::IdOk}) {
        SCOPED_TRACE(answer);
        exec("DELETE FROM TSysUserRights");
        MessageBoxService::clear();
        // Each round needs a fresh holder, because Cancel leaves the changed list in the old one's
        // memory.
        const auto li = holderUser("li");
        Frm_ARightHeightSet *w = openHeightSet(li, nullptr);
        clickField(w, 2);
        // Queued before the switch, since the question comes up while the combo changes.
        MessageBoxService::queueAnswer(answer);
        chooseKind(w, "拒绝权限");
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().constFirst().prompt,
                  "刚才的设置尚未保存,是否需要保存?保存请单击确定,否则单击取消.");
        EXPECT_EQ(MessageBoxService::requests().constFirst().title, "保存提示");
        if (answer == MessageBoxService::IdOk) {
            // The own right shown before the switch is applied and the window closes.
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(userDataRows(), QStringList({"Userli|USE1|3|SL|"}));
            continue;
        }
        // Cancel goes on with the switch and clears the change mark, so the Apply below has
        // nothing to write.
        EXPECT_FALSE(w->RightChanged);
        EXPECT_EQ(fieldBoxes(w->CheRight), QStringList({"选择所有字段=0", "名称=0", "数量=0", "日期=0"}));
        clickWidget(w->QvButSave);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(userDataRows().isEmpty());
        EXPECT_EQ(heldRight(li->CU_UserRights)->RRightSQLTxt, "SL"); // kept in memory only
    }
}

TEST_P(HeightSetTest, FieldBoxesByReading)
{
    addUser("li");
    addLedger("USE2", "表二", {{"A", "甲"}, {"AB", "甲乙"}});
    const struct
    {
        const char *name;
        QString key;
        QString kind;
        QString stored;
        QList<int> clicks;
        QStringList lists; // after each click
        // For an own right, the first click on box 0 ticks every field and hides none, giving
        // "TxtNone"; the second unticks them and gives "MC,SL,RQ". A refused right gives the same
        // two lists in reverse order.
        QStringList boxes; // at the end
    } cases[] = {
        {"own, all", "USE1", "特殊权限", "", {0, 0}, {"TxtNone", "MC,SL,RQ"},
         {"选择所有字段=0", "名称=0", "数量=0", "日期=0"}},
        {"refused, all", "USE1", "拒绝权限", "", {0, 0}, {"MC,SL,RQ", "TxtNone"},
         {"选择所有字段=0", "名称=0", "数量=0", "日期=0"}},
        {"own, all ticked", "USE1", "特殊权限", "SL", {0}, {"TxtNone"}, {"选择所有字段=1", "名称=1", "数量=1", "日期=1"}},
        {"a name within a longer one", "USE2", "特殊权限", "AB", {1, 1}, {"AB,A", "AB"}, {"选择所有字段=0", "甲=1", "甲乙=0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        // Without a stored row the dialog starts from the empty right it adds itself.
        if (!c.stored.isEmpty())
            addDataRight("li", c.key, 3, c.stored);
        Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr, c.key);
        chooseKind(w, c.kind);
        QStringList lists;
        for (int box : c.clicks) {
            clickField(w, box);
            lists << w->WorkFieldList;
        }
        EXPECT_EQ(lists, c.lists);
        EXPECT_EQ(fieldBoxes(w->CheRight), c.boxes);
    }
}

TEST_P(HeightSetTest, RightButtonChangesNothingAndTheKeyboardCounts)
{
    addUser("li");
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr);
    QCheckBox *box = w->CheRight->box(1);
    clickWidget(box, Qt::RightButton);
    EXPECT_EQ(w->CheRight->Value(1), 1);
    EXPECT_FALSE(w->RightChanged);
    EXPECT_TRUE(w->WorkFieldList.isEmpty());

    // The space key must take the same path as a left click: the box value, the change mark and
    // the field list all follow.
    pressKey(box, Qt::Key_Space);
    EXPECT_EQ(w->CheRight->Value(1), 0);
    EXPECT_TRUE(w->RightChanged);
    EXPECT_EQ(w->WorkFieldList, "MC");
}

TEST_P(HeightSetTest, ASecondOpeningStartsFromItsHolder)
{
    addUser("li");
    addUser("wang");
    addDataRight("li", "USE1", 3, "SL");
    addDataRight("wang", "USE1", 3, "RQ");
    SelWhereStandIn::answer = "USE1.MC='x'";
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr);
    clickWidget(w->QvButCondisitonSet);
    EXPECT_EQ(w->WorkCondition, "USE1.MC='x'");
    w->close();
    // The same window is reused with only its holder swapped, so show() must reload the right and
    // drop the condition left unapplied for li.
    w->UserRHS = holderUser("wang");
    w->show();
    EXPECT_FALSE(w->RightChanged);
    EXPECT_TRUE(w->WorkCondition.isEmpty());
    EXPECT_EQ(w->WorkFieldList, "RQ");
    EXPECT_EQ(w->LabURName->text(), "用户名: wang");
    EXPECT_EQ(fieldBoxes(w->CheRight), QStringList({"选择所有字段=0", "名称=1", "数量=1", "日期=0"}));
}

TEST_P(HeightSetTest, AFunctionWithoutATableHasNoFieldsAndNoCondition)
{
    addUser("li");
    // This key names a function, not a ledger, so even the select-all box is missing.
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr, "CTRMailSer");
    EXPECT_TRUE(fieldBoxes(w->CheRight).isEmpty());
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(w->QvButCondisitonSet);
    EXPECT_EQ(boxPrompts(), QStringList({"请选择需要设置条件的台帐!!!"}));
    EXPECT_TRUE(SelWhereStandIn::calls.isEmpty());
}

TEST_P(HeightSetTest, AFailedWriteIsLoggedAndKeepsTheWindowOpen)
{
    addUser("li");
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr);
    clickField(w, 3);
    failStatementsWith("TSysUserRights");
    clickWidget(w->QvButSave);
    ado::SetStatementObserver({});
    EXPECT_TRUE(w->isVisible());
    // The change mark has to survive the failure, or the second Apply would take the right as
    // unchanged and write nothing.
    EXPECT_TRUE(w->RightChanged);
    EXPECT_TRUE(messages->notices.isEmpty());
    EXPECT_TRUE(userDataRows().isEmpty());
    clickWidget(w->QvButSave);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(userDataRows(), QStringList({"Userli|USE1|3|RQ|"}));
}

TEST_P(HeightSetTest, ScreenshotOfAUsersOwnRightOfATwelveFieldLedger)
{
    QList<std::pair<QString, QString>> columns;
    for (int i = 1; i <= 12; ++i)
        columns.append({QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i)});
    addLedger("USE3", "客户", columns);
    addUser("li");
    addDataRight("li", "USE3", 3, "F2,F11");
    Frm_ARightHeightSet *w = openHeightSet(holderUser("li"), nullptr, "USE3");
    // Twelve fields and the select-all box make 13. Box numbers match the field numbers, so the
    // hidden F2 and F11 are boxes 2 and 11.
    EXPECT_EQ(fieldBoxes(w->CheRight).size(), 13);
    EXPECT_EQ(w->CheRight->Value(2), 0);
    EXPECT_EQ(w->CheRight->Value(11), 0);
    screenshot(w, "Frm_ARightHeightSet");
}

KORVANE_INSTANTIATE_ON_ENGINES(HeightSetTest);

} // namespace
