// The user rights window: subjects and their rights trees, the boxes of a right, editing in memory,
// saving under the keys the rights checks read, discarding, adding roles and who may change what.

#include "SetRightFixture.h"
#include "controls/QvButton.h"
#include "core/Twips.h"

#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/Role_Cls.h"
#include "rights/windows/Frm_UserMagNew.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/Frm_INputC.h"
#include "widgets/KeyedTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

// Drives the user rights window by clicks and compares its memory state with what lands in the
// rights tables. SetUp adds a wide ledger, a report, a statistic, three users and two roles;
// open() creates a window that mags owns. A test picks a subject in the left tree, walks down the
// rights tree, whose nodes are filled as they are clicked, and then clicks boxes. Edits stay in
// the window until the save button or an OK to the question writes them, so many tests check both
// sides. Message box answers have to be queued before the click that raises the question.
class UserMagNewTest : public SetRightTest
{
protected:
    void SetUp() override
    {
        SetRightTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A ledger of 25 fields, among them N and a name inside another name.
        QList<std::pair<QString, QString>> columns = {{"N", "编号"}, {"Name", "名字"}, {"UserName", "用户名"}};
        // Three named fields plus F4 to F25 make 25, so a field's number is also its box index:
        // F25 is box 25, with box 0 left for the all box.
        for (int i = 4; i <= 25; ++i)
            columns.append({QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i)});
        addLedger("USE2", "人员", columns);
        // A report of the query's number, and a statistic.
        auto data = std::make_shared<RemindSub_Cls>();
        data->rMainTable = "USE2";
        auto report = std::make_shared<Report_Cls>();
        // The number 5 is also the query's, so the two rights differ by prefix alone: Sel5 for the
        // query, Rep5 for the report.
        report->rID = 5;
        report->rName = "人员报表";
        report->setRSql(data);
        gReports->AddReportItem(report);
        auto statistic = std::make_shared<AnalyzeData_Cls>();
        statistic->Name = "物品统计";
        statistic->MainTable = "USE1";
        gAnlySumData->AddItem(statistic);
        addUser("admin");
        addUser("li");
        addUser("wang");
        addRole("RoleA", "采购");
        addRole("RoleB", "销售");
    }

    void TearDown() override
    {
        // The windows go first, while the fixture they were opened on is still in place.
        mags.clear();
        SetRightTest::TearDown();
    }

    Frm_UserMagNew *open()
    {
        auto *w = qobject_cast<Frm_UserMagNew *>(WindowRegistry::Create("Frm_UserMagNew"));
        EXPECT_NE(w, nullptr);
        // mags takes ownership of the window, so the returned pointer is good until mags.clear();
        // the looping tests call that at the end of a case and open a new window for the next.
        mags.emplace_back(w);
        w->show();
        return w;
    }
    static void clickUser(Frm_UserMagNew *w, const QString &key)
    {
        QTreeWidgetItem *node = w->UserNode(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        clickItem(w->TV_User, w->TV_User->indexFromItem(node));
    }
    // Clicks the rights-tree nodes of the keys in turn.
    static void clickRights(Frm_UserMagNew *w, const QStringList &keys)
    {
        for (const QString &key : keys) {
            // Looked up right before its click, not in advance, because the click on a parent is
            // what creates the children that the next key names.
            QTreeWidgetItem *node = w->RightsNode(key);
            ASSERT_NE(node, nullptr) << key.toStdString();
            clickItem(w->TV_Rights, w->TV_Rights->indexFromItem(node));
        }
    }
    // The user's own right of the item under the list of the class: source root, class, list, item.
    static QStringList path(const QString &source, const QString &cls, const QString &list, const QString &item)
    {
        // Keys are the comma-joined way down the tree. "UserSelfRightKey", "ControlRightTVR",
        // "FirstSelect", "Sel5" gives four keys, the last being
        // "UserSelfRightKey,ControlRightTVR,FirstSelect,Sel5". Roles have no source root and pass
        // an empty source; an empty list stands for an item directly under its class, as with
        // "ControlRightTVR,CTRUserTool".
        const QString prefix = source.isEmpty() ? QString() : source + ",";
        QStringList keys;
        if (!source.isEmpty())
            keys << source;
        keys << prefix + cls;
        if (!list.isEmpty())
            keys << prefix + cls + "," + list;
        keys << prefix + cls + (list.isEmpty() ? "" : "," + list) + "," + item;
        return keys;
    }
    // For control rights the indexes are 0 all, 1 view, 2 change, 3 delete, 4 add and 5 operate.
    // For data rights box i is the i-th field, and for role assignment the i-th role, again with 0
    // for all.
    static void click(Frm_UserMagNew *w, int index) { clickWidget(w->CheRight->box(index)); }
    static void rightClick(Frm_UserMagNew *w, int index) { clickWidget(w->CheRight->box(index), Qt::RightButton); }
    static QStringList shown(const Frm_UserMagNew *w)
    {
        QStringList boxes;
        for (int i = 0; i < w->CheRight->Count(); ++i) {
            // Hidden boxes are left out, so an empty result means that no box shows, not that no
            // box exists.
            if (w->CheRight->Visible(i))
                boxes << w->CheRight->Caption(i) + "=" + QString::number(w->CheRight->Value(i));
        }
        return boxes;
    }
    // Answers the input boxes in turn as they come up (an empty text: Cancel).
    static void answerInputs(const QStringList &texts, QWidget *last = nullptr)
    {
        if (texts.isEmpty())
            return;
        // An input box is modal and blocks the click that opened it, so the answer has to come
        // from a timer that fires inside the box's own event loop. Call this before that click.
        QTimer::singleShot(0, [texts, last] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            if (!box || box == last) {
                answerInputs(texts, last); // the next box is not up yet
                return;
            }
            typeInto(box->Txt_Input, texts.first());
            // The next answer is scheduled before this box closes; passing the box along as last
            // keeps the following round from typing into it again while it is still the active
            // one.
            answerInputs(texts.mid(1), box);
            if (texts.first().isEmpty())
                clickWidget(box->CancelButton);
            else
                clickWidget(box->OKButton);
        });
    }
    QStringList userRoleRows() { return rows("SELECT UR_UserName, UR_RoleKey FROM TSysUserRoles ORDER BY UR_XH"); }

    std::vector<std::unique_ptr<Frm_UserMagNew>> mags;
};

TEST_P(UserMagNewTest, LoadsUsersAndRolesOnceEach)
{
    // A second row with a key that is already there: the list below keeps the first name and
    // counts two roles, not three.
    addRole("RoleA", "重复");
    Frm_UserMagNew *w = open();
    EXPECT_EQ(w->windowTitle(), "用户权限管理");
    EXPECT_EQ(topTexts(w->TV_User), QStringList({"用户列表", "角色列表"}));
    EXPECT_EQ(childTexts(w->UserNode("TUsers")), QStringList({"admin", "li", "wang"}));
    EXPECT_EQ(childTexts(w->UserNode("TRoleListKey")), QStringList({"采购", "销售"}));
    EXPECT_EQ(w->AllRoles->Count(), 2);
    EXPECT_TRUE(w->UserNode("TUsers")->isExpanded());
    EXPECT_EQ(w->SubjectBranchKey, "TUsers");
    EXPECT_TRUE(shown(w).isEmpty());
    // Six boxes exist from the start although none is visible: the all box and the five kinds of
    // control right.
    EXPECT_EQ(w->CheRight->Count(), 6);
    EXPECT_EQ(w->QvButton3->Caption(), "权限条件 ");
}

TEST_P(UserMagNewTest, SubjectClicks)
{
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    EXPECT_EQ(w->SubjectUser->uName, "li");
    EXPECT_EQ(topTexts(w->TV_Rights), QStringList({"用户特殊权限", "用户拒绝权限", "角色权限"}));
    // Kept to compare identity: the same address after the second click means that the user object
    // was not replaced, and the child node checked below shows that the tree was not emptied
    // either.
    const CUser_cls *first = w->SubjectUser.get();
    clickRights(w, {"UserSelfRightKey"});
    clickUser(w, "Userli"); // the same user: nothing reloads
    EXPECT_EQ(w->SubjectUser.get(), first);
    EXPECT_EQ(w->TV_Rights->topLevelItemCount(), 3);
    EXPECT_NE(w->RightsNode("UserSelfRightKey,DataRightTVR"), nullptr);

    // A role node clicked after the users root is a role.
    clickUser(w, "TUsers");
    EXPECT_EQ(w->TV_Rights->topLevelItemCount(), 0);
    clickUser(w, "RoleA");
    // The branch key follows the clicked node's own branch, not the root clicked before it;
    // otherwise the role would be handled as a user.
    EXPECT_EQ(w->SubjectBranchKey, "TRoleListKey");
    EXPECT_EQ(w->SubjectRole->crKey, "RoleA");
    EXPECT_EQ(topTexts(w->TV_Rights), QStringList({"数据权限设置", "功能权限设置"}));
    EXPECT_EQ(childTexts(w->RightsNode("DataRightTVR")), QStringList({"台帐", "查询", "统计", "报表"}));
    EXPECT_EQ(w->RightsNode("ControlRightTVR")->childCount(), 15);

    // A root click empties the rights tree and hides every box.
    clickRights(w, path("", "ControlRightTVR", "", "CTRUserTool"));
    // Boxes must be on show first, or the check that the root click hides them would prove
    // nothing.
    EXPECT_FALSE(shown(w).isEmpty());
    clickUser(w, "TRoleListKey");
    EXPECT_EQ(w->TV_Rights->topLevelItemCount(), 0);
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_TRUE(w->CurrentRightKey.isEmpty());
}

TEST_P(UserMagNewTest, SecondClicksAddNothing)
{
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    // Each root is clicked twice in a row. A second fill would leave four children instead of two.
    clickRights(w, {"UserSelfRightKey", "UserSelfRightKey", "UserRefuseRightKey", "UserRefuseRightKey"});
    EXPECT_EQ(w->RightsNode("UserSelfRightKey")->childCount(), 2);
    EXPECT_EQ(w->RightsNode("UserRefuseRightKey")->childCount(), 2);
    const QString list = "UserSelfRightKey,DataRightTVR,FirstSelect";
    clickRights(w, {"UserSelfRightKey,DataRightTVR", list, list});
    EXPECT_EQ(childTexts(w->RightsNode(list)), QStringList({"物品查询"}));
    // Items carry the keys the rights checks read; a query and a report of one number differ.
    EXPECT_NE(w->RightsNode(list + ",Sel5"), nullptr);
    clickRights(w, {"UserSelfRightKey,DataRightTVR,FirstReport", "UserSelfRightKey,DataRightTVR,FirstSum"});
    EXPECT_NE(w->RightsNode("UserSelfRightKey,DataRightTVR,FirstReport,Rep5"), nullptr);
    EXPECT_NE(w->RightsNode("UserSelfRightKey,DataRightTVR,FirstSum,Sum物品统计"), nullptr);

    // The item on show clicked again reads nothing again and asks nothing.
    clickRights(w, path("UserSelfRightKey", "ControlRightTVR", "FirstSelect", "Sel5"));
    // Sets the add bit and leaves it unsaved. Clicking the same item again must keep the 8 and
    // raise no question, because the item is not being left.
    click(w, 4);
    clickRights(w, {"UserSelfRightKey,ControlRightTVR,FirstSelect,Sel5"});
    EXPECT_EQ(w->CurrentLevel, 8);
    EXPECT_TRUE(boxPrompts().isEmpty());
    // Queued for the next click, which does leave the edited item and therefore asks.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    // "角色权限" builds its boxes at every click.
    clickRights(w, {"RoleRightKey"});
    const auto saved = w->SavedRoles;
    clickRights(w, {"RoleRightKey"});
    EXPECT_NE(w->SavedRoles, saved);
    // One question in all: the first click on the role node asked about the edit, and Cancel
    // settled it, so the second click had nothing to ask.
    EXPECT_EQ(boxPrompts(), QStringList({"系统提示:是否保存当前状态?"}));
}

TEST_P(UserMagNewTest, LevelsShownAsBoxes)
{
    const struct
    {
        qint64 level;
        QStringList boxes;
    } cases[] = {
        {2, {"全选=0", "查看=1", "修改=1", "删除=0", "添加=0"}},
        {8, {"全选=0", "查看=0", "修改=0", "删除=0", "添加=1"}},
        {2147483647, {"全选=0", "查看=1", "修改=1", "删除=1", "添加=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // Rights are wiped and the window is reopened for each level, so that one case's row or
        // cached user can't colour the next.
        exec("DELETE FROM TSysUserRights");
        addUserRight("li", "Sel5", c.level, 1, 3);
        Frm_UserMagNew *w = open();
        clickUser(w, "Userli");
        clickRights(w, path("UserSelfRightKey", "ControlRightTVR", "FirstSelect", "Sel5"));
        EXPECT_EQ(w->CurrentRightKey, "Sel5");
        EXPECT_EQ(shown(w), c.boxes);
        mags.clear();
    }
    // Boxes by catalogue kind: 1 four, 2 view only, 3 view and operate, 4 none.
    const struct
    {
        const char *entry;
        QStringList boxes;
    } kinds[] = {
        {"CTRUserTool", {"全选=0", "查看=0", "修改=0", "删除=0", "添加=0"}},
        {"CTRExcelDataIn", {"全选=0", "查看=0"}},
        {"CTRMailSer", {"全选=0", "查看=0", "操作=0"}},
    };
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    clickRights(w, {"UserSelfRightKey", "UserSelfRightKey,ControlRightTVR"});
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.entry);
        // No right is stored for these entries, so the boxes start at 0 and the cases differ
        // purely in which ones are visible. The operate box takes the place of change, delete and
        // add for the mail entry.
        clickRights(w, {QStringLiteral("UserSelfRightKey,ControlRightTVR,") + k.entry});
        EXPECT_EQ(shown(w), k.boxes);
    }
}

TEST_P(UserMagNewTest, HiddenFieldsShownByWholeName)
{
    const struct
    {
        const char *hidden;
        QStringList unticked; // captions of cleared boxes
    } cases[] = {
        {"", {}},
        {"TxtNone", {}}, // a column N is not inside "TxtNone"
        {"UserName", {"用户名"}},
        {"N,F25", {"编号", "字段25"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hidden);
        exec("DELETE FROM TSysUserRights");
        addUserRight("li", "USE2", 0, 2, 3, c.hidden);
        Frm_UserMagNew *w = open();
        clickUser(w, "Userli");
        clickRights(w, path("UserSelfRightKey", "DataRightTVR", "FirstTable", "USE2"));
        EXPECT_EQ(w->CurrentHiddenText, c.hidden);
        QStringList unticked;
        int visible = 0;
        // Starts at 1 to pass over the all box, which is not a field.
        for (int i = 1; i < w->CheRight->Count(); ++i) {
            if (!w->CheRight->Visible(i))
                continue;
            ++visible;
            if (!w->CheRight->Value(i))
                unticked << w->CheRight->Caption(i);
        }
        // Hidden fields still get a box, merely a cleared one, so the number visible is 25 in
        // every case.
        EXPECT_EQ(visible, 25);
        EXPECT_EQ(unticked, c.unticked);
        mags.clear();
    }
}

TEST_P(UserMagNewTest, ManyBoxesContinueInAnotherColumn)
{
    QList<std::pair<QString, QString>> columns;
    for (int i = 1; i <= 30; ++i)
        columns.append({QStringLiteral("C%1").arg(i), QStringLiteral("列%1").arg(i)});
    addLedger("USE3", "宽表", columns);
    Frm_UserMagNew *w = open();
    w->resize(tw(12000), tw(6000));
    clickUser(w, "Userli");
    clickRights(w, path("UserSelfRightKey", "DataRightTVR", "FirstTable", "USE3"));
    // Thirty fields and the all box.
    ASSERT_EQ(w->CheRight->Count(), 31);
    int secondColumn = 0;
    for (int i = 1; i <= 30; ++i) {
        // The first box further right than box 0 opens the second column. Beyond 1 means that at
        // least one field stayed under the all box; 0 would mean that no wrap happened.
        if (w->CheRight->Left(i) > w->CheRight->Left(0)) {
            secondColumn = i;
            break;
        }
    }
    ASSERT_GT(secondColumn, 1);
    EXPECT_EQ(w->CheRight->Top(secondColumn), w->CheRight->Top(0));
    // The column step is the width of the all box plus a gap of 20.
    EXPECT_EQ(w->CheRight->Left(secondColumn), w->CheRight->Left(0) + w->CheRight->Width(0) + 20);
}

TEST_P(UserMagNewTest, ControlBoxEditsAndSaves)
{
    const struct
    {
        const char *name;
        const char *entry;
        QList<int> clicks;
        qint32 level;      // in memory
        QString stored;    // the stored level
    } cases[] = {
        {"all box on a view-only right", "CTRExcelDataIn", {0}, 2147483647, "15"},
        {"all box cleared", "CTRExcelDataIn", {0, 0}, 0, "0"},
        {"operate alone", "CTRMailSer", {5}, 16, "16"},
        {"view and operate, view cleared", "CTRMailSer", {1, 5, 1}, 16, "16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        Frm_UserMagNew *w = open();
        clickUser(w, "Userli");
        clickRights(w, {"UserSelfRightKey", "UserSelfRightKey,ControlRightTVR",
                        QStringLiteral("UserSelfRightKey,ControlRightTVR,") + c.entry});
        for (int box : c.clicks)
            click(w, box);
        EXPECT_EQ(w->CurrentLevel, c.level);
        EXPECT_FALSE(w->RightsSaved);
        EXPECT_TRUE(userRightRows().isEmpty()); // memory only until saved
        clickWidget(w->QvButEnter);
        EXPECT_TRUE(w->RightsSaved);
        // The columns are subject, right, level, kind (1 control, 2 data), source (3 the user's
        // own, 4 refused) and the hidden fields, empty for a control right.
        EXPECT_EQ(userRightRows(), QStringList({QStringLiteral("Userli|%1|%2|1|3|").arg(c.entry, c.stored)}));
        // A fresh user object goes through the engine's own lookup, so the check does not lean on
        // anything the window keeps in memory.
        CUser_cls reader;
        reader.uName = "li";
        EXPECT_EQ(reader.GetUserControlLevel(c.entry, 3) != 0, c.level != 0);
        mags.clear();
    }
}

TEST_P(UserMagNewTest, SavedQueryRightIsTheOneTheChecksRead)
{
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    clickRights(w, path("UserSelfRightKey", "ControlRightTVR", "FirstSelect", "Sel5"));
    click(w, 1);
    clickWidget(w->QvButEnter);
    CUser_cls reader;
    reader.uName = "li";
    EXPECT_EQ(reader.GetUserLevelByKey("Sel5"), 1);
    // Neither the report with the same number nor a bare "R5" may gain from the query's right.
    EXPECT_EQ(reader.GetUserLevelByKey("Rep5"), 0);
    EXPECT_EQ(reader.GetUserLevelByKey("R5"), 0);
}

TEST_P(UserMagNewTest, DataBoxEdits)
{
    const struct
    {
        const char *name;
        const char *source;
        const char *hidden; // stored before
        QList<int> clicks;  // boxes: 1 N, 2 Name, 3 UserName, 25 F25
        QString text;
    } cases[] = {
        {"ticking every hidden field", "UserSelfRightKey", "Name,F25", {2, 25}, "TxtNone"},
        {"all box ticked", "UserSelfRightKey", "Name,F25", {0}, "TxtNone"},
        {"ticking Name keeps UserName hidden", "UserSelfRightKey", "UserName,Name", {2}, "UserName"},
        {"clearing a name inside a listed one", "UserSelfRightKey", "UserName", {2}, "UserName,Name"},
        {"clearing N with nothing hidden", "UserSelfRightKey", "TxtNone", {1}, "N"},
        {"refused field cleared", "UserRefuseRightKey", "", {3}, "UserName"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUserRights");
        // The source number under which the starting row is stored has to match the tree root that
        // path() walks: 3 for the user's own rights, 4 for the refused ones.
        const int source = QString(c.source) == "UserSelfRightKey" ? 3 : 4;
        addUserRight("li", "USE2", 0, 2, source, c.hidden);
        Frm_UserMagNew *w = open();
        clickUser(w, "Userli");
        clickRights(w, path(c.source, "DataRightTVR", "FirstTable", "USE2"));
        for (int box : c.clicks)
            click(w, box);
        EXPECT_EQ(w->CurrentHiddenText, c.text);
        clickWidget(w->QvButEnter);
        // Exactly one row comes back, so saving changed the stored right instead of adding a
        // second one beside it.
        EXPECT_EQ(rows("SELECT URs_RightsSQLTxt FROM TSysUserRights"), QStringList({c.text}));
        mags.clear();
    }
}

TEST_P(UserMagNewTest, RightClickMarksUnsavedAndDiscardRestores)
{
    addUserRight("li", "CTRUserTool", 3, 1, 3);
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    clickRights(w, path("UserSelfRightKey", "ControlRightTVR", "", "CTRUserTool"));
    const QStringList before = shown(w);
    rightClick(w, 2);
    EXPECT_EQ(shown(w), before);
    // A right click changes no box and no level, but it still marks the state as unsaved.
    EXPECT_FALSE(w->RightsSaved);
    EXPECT_EQ(w->CurrentLevel, 3);

    click(w, 4); // add, then Cancel to the question on the next item
    // The stored 3 is view and change; add brings 8 more, hence 11.
    EXPECT_EQ(w->CurrentLevel, 11);
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    clickRights(w, {"UserSelfRightKey,ControlRightTVR,CTRMailSer"});
    EXPECT_EQ(boxPrompts(), QStringList({"系统提示:是否保存当前状态?"}));
    EXPECT_TRUE(w->RightsSaved);
    // Cancel puts the level back to 3 in the user object and leaves the stored row alone, yet the
    // tree still moves on to the clicked item: the next box click edits CTRMailSer.
    EXPECT_EQ(w->SubjectUser->GetUserControlLevel("CTRUserTool", 3), 3);
    EXPECT_EQ(userRightRows(), QStringList({"Userli|CTRUserTool|3|1|3|"}));

    // OK to the question stores the edit.
    click(w, 5);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickRights(w, {"UserSelfRightKey,ControlRightTVR,CTRUserTool"});
    EXPECT_EQ(rows("SELECT URs_RightsLevel FROM TSysUserRights WHERE URs_RightsKey = 'CTRMailSer'"),
              QStringList({"16"}));
}

TEST_P(UserMagNewTest, RoleAssignment)
{
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('li', 'RoleA')");
    Frm_UserMagNew *w = open();
    clickUser(w, "Userli");
    clickRights(w, {"RoleRightKey"});
    EXPECT_EQ(shown(w), QStringList({"全选=0", "采购=1", "销售=0"}));
    // SavedRoles is the copy taken when the boxes were built; a Cancel goes back to it.
    EXPECT_EQ(w->SavedRoles->Count(), 1);

    // The all box gives every role; Cancel to the question gives back the roles as built.
    click(w, 0);
    EXPECT_EQ(w->SubjectUser->CU_UserRoles->Count(), 2);
    click(w, 0);
    EXPECT_EQ(w->SubjectUser->CU_UserRoles->Count(), 0);
    // Clearing all of the user's roles must not empty the window's list of known roles, which the
    // boxes are built from.
    EXPECT_EQ(w->AllRoles->Count(), 2);
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    clickRights(w, {"UserSelfRightKey"});
    // The user held RoleA when the boxes were built, so that is what returns, neither the full set
    // nor the empty one he had just before the question.
    EXPECT_TRUE(w->SubjectUser->HasUserRole("RoleA"));
    EXPECT_FALSE(w->SubjectUser->HasUserRole("RoleB"));

    // A role ticked and applied is the one the engine reads for the user.
    clickRights(w, {"RoleRightKey"});
    click(w, 2);
    clickWidget(w->QvButEnter);
    EXPECT_EQ(userRoleRows(), QStringList({"li|RoleA", "li|RoleB"}));
    CUser_cls reader;
    reader.uName = "li";
    // HasUserRole looks in the loaded roles, so a fresh object has to call GetRoles first.
    reader.GetRoles();
    ASSERT_TRUE(reader.CU_UserRoles);
    EXPECT_TRUE(reader.HasUserRole("RoleB"));
}

TEST_P(UserMagNewTest, RoleRightsSaved)
{
    Frm_UserMagNew *w = open();
    clickUser(w, "RoleB");
    clickRights(w, path("", "ControlRightTVR", "FirstReport", "Rep5"));
    click(w, 2);
    clickWidget(w->QvButEnter);
    clickRights(w, path("", "DataRightTVR", "FirstSelect", "Sel5"));
    click(w, 1);
    clickWidget(w->QvButEnter);
    // A control right stores its level and no field list; a data right does the reverse, leaving
    // the level empty and naming the cleared field, here MC.
    EXPECT_EQ(roleRightRows(), QStringList({"RoleB|Rep5|2|1||", "RoleB|Sel5||2|MC|"}));
}

TEST_P(UserMagNewTest, AddingRoles)
{
    const struct
    {
        const char *name;
        QStringList answers; // input box answers, empty: Cancel
        QList<int> questionAnswers;
        QString added;       // the new role's name; empty: none
        int roles;           // roles listed afterwards
    } cases[] = {
        {"a name", {"审计"}, {}, "审计", 3},
        {"empty, asked again", {"", "质检"}, {MessageBoxService::IdOk}, "质检", 3},
        {"empty twice", {"", ""}, {MessageBoxService::IdOk}, "", 2},
        {"empty, question cancelled", {""}, {MessageBoxService::IdCancel}, "", 2},
        // The key RoleA is listed: no second entry, the stored row's new name is shown.
        {"a key listed already", {"A"}, {}, "A", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what earlier cases added, so the expected counts start again from two. The last
        // case renames RoleA in its row, which would reach any case placed after it.
        exec("DELETE FROM TSysRolesBasic WHERE RB_RoleKey NOT IN ('RoleA', 'RoleB')");
        Frm_UserMagNew *w = open();
        MessageBoxService::clear();
        for (int answer : c.questionAnswers)
            MessageBoxService::queueAnswer(answer);
        // Both kinds of answer are prepared before the click, because the click does not return
        // until the dialogs are done.
        answerInputs(c.answers);
        clickWidget(w->QvButton1);
        EXPECT_EQ(w->AllRoles->Count(), c.roles);
        EXPECT_EQ(w->UserNode("TRoleListKey")->childCount(), c.roles);
        // Without an added role there is no node or row to look at; the count checks above are the
        // whole test.
        if (c.added.isEmpty()) {
            mags.clear();
            continue;
        }
        const QString key = "Role" + c.added;
        QTreeWidgetItem *node = w->UserNode(key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(0), c.added);
        EXPECT_EQ(node->parent(), w->UserNode("TRoleListKey"));
        // After adding, the role branch is open, the users branch closed and the new node
        // selected.
        EXPECT_TRUE(w->UserNode("TRoleListKey")->isExpanded());
        EXPECT_FALSE(w->UserNode("TUsers")->isExpanded());
        EXPECT_EQ(w->TV_User->currentItem(), node);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM TSysRolesBasic WHERE RB_RoleKey = " + literal(key)), QStringList({"1"}));
        EXPECT_EQ(w->AllRoles->Item(key)->CRName, c.added);
        mags.clear();
    }
}

TEST_P(UserMagNewTest, NoOneGrantsHimself)
{
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('li', 'RoleA')");
    const struct
    {
        const char *name;
        const char *actor;
        const char *subject; // users-tree key
        bool allowed;
    } cases[] = {
        {"super user on himself", "admin", "Useradmin", true},
        {"super user on a holder", "admin", "Userli", true},
        {"holder on himself", "li", "Userli", false},
        {"holder on a role he holds", "li", "RoleA", false},
        {"holder on another role", "li", "RoleB", true},
        {"holder on another user", "li", "Userwang", true},
        {"holder on the super user", "li", "Useradmin", false},
    };
    addUserRight("li", "CTRUserTool", 15, 1, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.actor);
        Frm_UserMagNew *w = open();
        clickUser(w, c.subject);
        // User keys begin with "User" and need the source root in front; role keys don't, since a
        // role's tree starts at the class.
        const QString prefix = QString(c.subject).startsWith("User") ? "UserSelfRightKey," : "";
        if (!prefix.isEmpty())
            clickRights(w, {"UserSelfRightKey"});
        clickRights(w, {prefix + "ControlRightTVR", prefix + "ControlRightTVR,CTRMailSer"});
        // Cleared after the navigation, so that the prompts counted below come from the box click
        // alone.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk); // a refusal's notice
        click(w, 5);
        EXPECT_EQ(w->CheRight->Value(5), c.allowed ? 1 : 0);
        // A refused click must leave no trace: the box falls back to 0, the level stays 0 and
        // nothing is marked as unsaved.
        EXPECT_EQ(w->RightsSaved, !c.allowed);
        EXPECT_EQ(w->CurrentLevel, c.allowed ? 16 : 0);
        EXPECT_EQ(boxPrompts().isEmpty(), c.allowed);
        mags.clear();
    }
    // Without the user-administration right the window does not open.
    signInAs("wang");
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    Frm_UserMagNew *w = open();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxPrompts(), QStringList({"您没有用户管理的权限。"}));
}

TEST_P(UserMagNewTest, Screenshot)
{
    // 17 is view (1) plus operate (16), so two boxes are ticked.
    addUserRight("li", "CTRMailSer", 17, 1, 3);
    Frm_UserMagNew *w = open();
    w->resize(tw(13000), tw(7000));
    clickUser(w, "Userli");
    clickRights(w, path("UserSelfRightKey", "ControlRightTVR", "", "CTRMailSer"));
    EXPECT_EQ(shown(w), QStringList({"全选=0", "查看=1", "操作=1"}));
    // The arrow is drawn in the indentation to the left of the item's rectangle, so the click goes
    // half an indentation left of that edge and halfway down the row.
    if (!w->UserNode("TUsers")->isExpanded()) // its arrow clicked
        clickAt(w->TV_User->viewport(), w->TV_User->visualItemRect(w->UserNode("TUsers")).topLeft()
                                            + QPoint(-w->TV_User->indentation() / 2, w->TV_User->visualItemRect(w->UserNode("TUsers")).height() / 2));
    EXPECT_TRUE(w->UserNode("TUsers")->isExpanded());
    screenshot(w, "Frm_UserMagNew");
}

} // namespace

// TEST_P bodies don't run by themselves; this line supplies the parameters that they run with.
KORVANE_INSTANTIATE_ON_ENGINES(UserMagNewTest);
