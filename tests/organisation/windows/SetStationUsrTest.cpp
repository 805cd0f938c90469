// The staff picker of a post on both engines: who is listed and where, ticks and unticks acting on
// the post and the rights tree at once, "退出" undoing them, the user window opened to add an
// account, the actor kept off a post, and an untick reaching the database and the rights engine.

#include "OrganiseEditFixture.h"

#include "organisation/windows/Frm_SetStationUsr.h"

#include "rights/CUser_cls.h"
#include "controls/QvButton.h"
#include "rights/CheckBoxArray.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

// Stands in for the user window: records how it was prepared, adds an account and closes.
class UserWindowStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Logs the mode and the name as "mode|name", so a call with mode 1 and an empty name reads
    // "1|". The hook runs inside the call, which puts its changes in place before the caller goes
    // on.
    Q_INVOKABLE int ShowUserByMode(int mode, const QString &name)
    {
        calls << QStringLiteral("%1|%2").arg(mode).arg(name);
        // Calling an empty std::function throws, and a test may leave the hook unset.
        if (onShow)
            onShow();
        return 0;
    }
    // Static, because the picker creates the window itself and a test has no instance to reach
    // before or after the click.
    static inline QStringList calls;
    static inline std::function<void()> onShow;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // The close is queued and not done here, so it comes when the event loop runs after
        // showing. A modal wait then ends by itself, with the result of a cancelled dialog.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class SetStationUsrTest : public OrganiseEditTest
{
protected:
    void SetUp() override
    {
        OrganiseEditTest::SetUp();
        // A fatal failure or a skip in the base SetUp leaves that function but not this one, so it
        // has to be asked for before building on what the base prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
        research = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, root, 1);
        post = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, research, 1);
        // Staff added to the post take their row from this one: 12 here becomes 17 for them.
        post->bVarObject->OrRow = 12;
        tree = std::make_unique<KeyedTree>(&treeWidget);
        // The entry has the same key as the post, which is how the picker finds one from the
        // other. The tag is the type number: 3 for a post, 4 for staff.
        tree->AddTop(keyOf(post), QStringLiteral("经理"), QStringLiteral("3"));
    }

    void TearDown() override
    {
        // The picker was handed plain pointers to the tree and the post, so it goes first, then
        // the tree, then what the base holds.
        picker.reset();
        tree.reset();
        OrganiseEditTest::TearDown();
    }

    void addUsers(const QStringList &names)
    {
        for (const QString &name : names)
            exec("INSERT INTO TSysUser (UserName) VALUES (" + literal(name) + ")");
    }
    // Staff are entered in both places, the post and the tree, because the picker changes the two
    // together and the tests compare both. The key is the name, "职员" and the post's key joined by
    // commas; the position is the next free one, counted from 1.
    void addStaff(const QString &name)
    {
        makeNode(name, OrPartVare_Cls::Staff, post, post->SysButtons_().Count() + 1);
        tree->Add(tree->Find(keyOf(post)), KeyedTree::Place::LastChild, name + ",职员," + keyOf(post), name, "4");
    }

    Frm_SetStationUsr &openPicker()
    {
        picker = std::make_unique<Frm_SetStationUsr>();
        // The post and the tree are set before showing. The window is shown without a modal wait,
        // so the test can go on clicking in it.
        picker->SetStaButton(post.get());
        picker->SetTVChild(tree.get());
        picker->show();
        return *picker;
    }

    // Ticked boxes get a "+", as in "bob+". Boxes that exist but are not visible are left out, so
    // the result is what the user sees.
    QStringList shownBoxes()
    {
        QStringList shown;
        for (int i = 0; i < picker->CheRight->Count(); ++i)
            if (picker->CheRight->Visible(i))
                shown << picker->CheRight->Caption(i) + (picker->CheRight->Value(i) ? "+" : "");
        return shown;
    }
    void click(int index) { clickWidget(picker->CheRight->box(index)); }

    // The post's staff as "name@position" and the tree's entries under the post, in their order.
    QStringList staff()
    {
        QStringList list;
        for (const auto &s : post->SysButtons_())
            list << s->bVarObject->OrName + "@" + QString::number(s->bVarObject->OrComPos);
        return list;
    }
    QStringList staffEntries()
    {
        QStringList list;
        QTreeWidgetItem *entry = tree->Find(keyOf(post));
        // With no entry for the post the loop does not start and the list is empty, so a post
        // missing from the tree needs no special care in the tests.
        for (int i = 0; entry && i < entry->childCount(); ++i)
            list << KeyedTree::Key(entry->child(i)).section(',', 0, 0) + ":" + KeyedTree::Tag(entry->child(i));
        return list;
    }

    // Members are destroyed in reverse order, so the widget has to stand before the tree that
    // works on it, and both before the picker.
    QTreeWidget treeWidget;
    std::unique_ptr<KeyedTree> tree;
    std::unique_ptr<Frm_SetStationUsr> picker;
};

TEST_P(SetStationUsrTest, TheWindowAndWhoIsListed)
{
    const struct
    {
        const char *name;
        QStringList users;
        QStringList shown;
    } cases[] = {
        {"the super user in any case is left out", {"Admin", "bob", "aDmIn", "carol"}, {"bob", "carol"}},
        {"no other user", {"ADMIN"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Users from the case before, and any the base entered, would otherwise be listed as well.
        exec("DELETE FROM TSysUser");
        addUsers(c.users);
        Frm_SetStationUsr &p = openPicker();
        EXPECT_EQ(shownBoxes(), c.shown);
        EXPECT_FALSE(p.SetSave);
    }
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(picker->size(), QSize(615, 352));
    EXPECT_FALSE(picker->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(picker->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(picker->QvButton1->Caption(), QStringLiteral("确定"));
    EXPECT_EQ(picker->QvButton2->Caption(), QStringLiteral("增加用户"));
    EXPECT_EQ(picker->QvButton3->Caption(), QStringLiteral("退出"));
    EXPECT_EQ(picker->Picbox->geometry(), QRect(0, 0, 615, 307));
}

TEST_P(SetStationUsrTest, BoxesStandInColumnsOfTwelveAndTheAreaScrolls)
{
    // Numbers are padded to two digits, so u01 to u70 come in the same order whether sorted by
    // name or taken as entered.
    QStringList users;
    for (int i = 1; i <= 70; ++i)
        users << QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
    addUsers(users);
    openPicker();
    CheckBoxArray &boxes = *picker->CheRight;
    ASSERT_EQ(shownBoxes().size(), 70);
    // Box i stands at left 100 + (i / 12) * 1620 and top 100 + (i % 12) * 335. Box 13 is the
    // second in the second column: 1720 and 435. With a width of 1600, a gap of 20 is left between
    // columns.
    const struct
    {
        int box;
        int left;
        int top;
    } places[] = {{0, 100, 100}, {1, 100, 435}, {11, 100, 100 + 11 * 335}, {12, 1720, 100}, {13, 1720, 435},
                  {60, 100 + 5 * 1620, 100}};
    for (const auto &place : places) {
        EXPECT_EQ(boxes.Left(place.box), place.left) << place.box;
        EXPECT_EQ(boxes.Top(place.box), place.top) << place.box;
        EXPECT_EQ(boxes.Width(place.box), 1600) << place.box;
    }
    EXPECT_EQ(boxes.Caption(12), QStringLiteral("u13"));
    // The sixth column lies beyond the window's width: the box area scrolls to it.
    EXPECT_GT(boxes.width(), picker->Picbox->viewport()->width());
}

TEST_P(SetStationUsrTest, TicksAndUnticksActAtOnceAndPositionsCloseUp)
{
    addUsers({"alice", "bob", "carol", "dave", "erin"});
    addStaff("bob");
    Frm_SetStationUsr &p = openPicker();
    EXPECT_EQ(shownBoxes(), (QStringList{"alice", "bob+", "carol", "dave", "erin"}));
    // Ticking bob while the list is filled must not count as a change by the user.
    EXPECT_FALSE(p.SetSave);
    // New staff go to the end in the order of the clicks, not of the boxes, so bob, who was there
    // already, keeps position 1.
    click(0);
    click(2);
    click(3);
    EXPECT_TRUE(p.SetSave);
    EXPECT_EQ(staff(), (QStringList{"bob@1", "alice@2", "carol@3", "dave@4"}));
    EXPECT_EQ(staffEntries(), (QStringList{"bob:4", "alice:4", "carol:4", "dave:4"}));
    const SysButtons::Ptr alice = post->SysButtons_().Item(QStringLiteral("alice,职员,") + keyOf(post));
    EXPECT_EQ(alice->bVarObject->OrType, 4);
    EXPECT_EQ(alice->bVarObject->OrRow, 17);
    EXPECT_EQ(alice->bVarObject->OrFatherCol, keyOf(post));
    // The 2nd of 4 goes: the others stand at 1 to 3.
    click(0);
    EXPECT_EQ(staff(), (QStringList{"bob@1", "carol@2", "dave@3"}));
    EXPECT_EQ(staffEntries(), (QStringList{"bob:4", "carol:4", "dave:4"}));
    // "确定" keeps every change.
    clickWidget(p.QvButton1);
    EXPECT_TRUE(p.SetSave);
    EXPECT_EQ(staff(), (QStringList{"bob@1", "carol@2", "dave@3"}));
}

TEST_P(SetStationUsrTest, ADuplicateNameAddsNothingAndAPostMissingFromTheTreeTakesNoStaff)
{
    addUsers({"bob", "bob"});
    openPicker();
    click(0);
    // The second bob would get the same key as the first, so neither the post nor the tree takes
    // another entry.
    click(1);
    EXPECT_EQ(staff(), QStringList{"bob@1"});
    EXPECT_EQ(staffEntries(), QStringList{"bob:4"});

    tree->Remove(keyOf(post));
    // The picker is closed before the post's staff is cleared, so it does not hold on to a list
    // changed behind its back.
    picker.reset();
    post->SysButtons_().Clear();
    Frm_SetStationUsr &p = openPicker();
    click(0);
    // The tick is taken back when the person cannot be placed, and the picker does not report a
    // change.
    EXPECT_EQ(picker->CheRight->Value(0), 0);
    EXPECT_TRUE(staff().isEmpty());
    EXPECT_FALSE(p.SetSave);
}

TEST_P(SetStationUsrTest, ExitPutsBackTheStaffOfThisOpening)
{
    addUsers({"alice", "bob", "carol"});
    addStaff("alice");
    addStaff("bob");
    // Kept to show below that leaving brings back the same object and not a new one with equal
    // contents.
    const SysButtons::Ptr bob = post->SysButtons_().Item(2);
    Frm_SetStationUsr &p = openPicker();
    click(0); // alice off
    click(2); // carol on
    click(0); // alice on again, now last
    ASSERT_EQ(staff(), (QStringList{"bob@1", "carol@2", "alice@3"}));
    clickWidget(p.QvButton3);
    EXPECT_FALSE(p.SetSave);
    // Order and positions come back as well as the names: alice had moved from 1 to 3 and is first
    // again.
    EXPECT_EQ(staff(), (QStringList{"alice@1", "bob@2"}));
    EXPECT_EQ(post->SysButtons_().Item(2), bob);
    EXPECT_EQ(staffEntries(), (QStringList{"alice:4", "bob:4"}));
}

TEST_P(SetStationUsrTest, AddingAUserOpensTheUserWindowAndListsAgain)
{
    WindowRegistry::Register(QStringLiteral("Frm_User"), [](QWidget *parent) { return new UserWindowStandIn(parent); });
    UserWindowStandIn::calls.clear();
    addUsers({"bob"});
    Frm_SetStationUsr &p = openPicker();
    // The hook adds a user while the user window is open, as someone working in it would. It
    // refers to this test object, so it must be unset before the test ends.
    UserWindowStandIn::onShow = [this] { addUsers({"aaron"}); };
    clickWidget(p.QvButton2);
    EXPECT_EQ(UserWindowStandIn::calls, QStringList{"1|"});
    EXPECT_EQ(shownBoxes(), (QStringList{"bob", "aaron"}));
    // Leaving the user window without adding lists again all the same.
    UserWindowStandIn::onShow = nullptr;
    clickWidget(p.QvButton2);
    EXPECT_EQ(UserWindowStandIn::calls.size(), 2);
    EXPECT_EQ(shownBoxes(), (QStringList{"bob", "aaron"}));
    EXPECT_FALSE(p.SetSave);
    WindowRegistry::Clear();
}

TEST_P(SetStationUsrTest, NoOneButTheSuperUserPlacesHimselfOnAPost)
{
    addUsers({"bob", "carol"});
    user.uName = QStringLiteral("bob");
    Frm_SetStationUsr &p = openPicker();
    // The answer is queued before the click, because the message box comes up while the click is
    // being handled.
    answerOk();
    click(0);
    EXPECT_EQ(boxPrompts(), QStringList{"不允许修改自己的权限。"});
    EXPECT_EQ(picker->CheRight->Value(0), 0);
    EXPECT_TRUE(staff().isEmpty());
    EXPECT_FALSE(p.SetSave);
    // The refusal concerns the person's own name alone: bob can still place carol.
    click(1);
    EXPECT_EQ(staff(), QStringList{"carol@1"});
    user.uName = QStringLiteral("admin");
}

TEST_P(SetStationUsrTest, AnUntickReachesTheDatabaseAndTheUserLosesThePostsRole)
{
    storeChart(); // alice is staff of 经理, which holds the role 出纳
    addUsers({"alice", "bob"});
    // A new user object is filled on each call, so the answer comes from the roles as they stand
    // now and not from an earlier reading.
    const auto holdsRole = [](const QString &name) {
        CUser_cls who;
        who.uName = name;
        who.GetAllUserRoles();
        return who.HasUserRole(QStringLiteral("Role出纳"));
    };
    // Without this starting point, the loss of the role at the end would prove nothing.
    ASSERT_TRUE(holdsRole("alice"));
    Frm_Organise &w = open();
    const SysButtons::Ptr dep = child(company(), 1);
    chartClick(colOf(dep) + 2, 9);
    // The post's column is asked for after the click on the department, as that click changes what
    // is drawn. The check that follows makes sure a post is selected before the menu is used.
    chartClick(colOf(keyOf(post), 3) + 1, 12);
    ASSERT_EQ(st.SelType, 3);
    // Queued before the menu command, because that command does not return until the modal picker
    // closes. The lambda runs inside the picker's own event loop and closes it with "确定".
    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<Frm_SetStationUsr *>(QApplication::activeModalWidget());
        // If another window or none is in front, the cast gives null, and the failure is reported
        // instead of clicking through a null pointer.
        if (!p) {
            ADD_FAILURE() << "the picker did not come up";
            return;
        }
        clickWidget(p->CheRight->box(0)); // alice off
        clickWidget(p->CheRight->box(1)); // bob on
        clickWidget(p->QvButton1);
    });
    chooseOnChart(QStringLiteral("添加职员"));
    EXPECT_TRUE(st.OrChanged);
    // The post is drawn open again with its staff as they are now.
    const QString bobKey = QStringLiteral("bob,职员,") + keyOf(post);
    EXPECT_GT(colOf(bobKey, 4), 0);
    // colOf gives 0 for something that is not drawn, so alice is gone from the chart and bob,
    // above 0, is on it.
    EXPECT_EQ(colOf(QStringLiteral("alice,职员,") + keyOf(post), 4), 0);
    EXPECT_NE(w.tree().Find(bobKey), nullptr);
    clickWidget(w.QvButSave);
    EXPECT_FALSE(st.OrChanged);
    // Bob has position 1 because alice left before he was added. The roles checked next follow
    // from this stored row.
    EXPECT_EQ(rows("SELECT SU_OrUsrName, SU_OrStaPos FROM TSysOrStaUsrs"), QStringList{"bob|1"});
    EXPECT_FALSE(holdsRole("alice"));
    EXPECT_TRUE(holdsRole("bob"));
}

TEST_P(SetStationUsrTest, Screenshot)
{
    QStringList users;
    // Fifteen boxes fill one column of twelve and start a second, so the picture shows both, with
    // ticks among them.
    for (int i = 1; i <= 15; ++i)
        users << QStringLiteral("职员%1").arg(i);
    addUsers(users);
    addStaff(QStringLiteral("职员2"));
    addStaff(QStringLiteral("职员7"));
    addStaff(QStringLiteral("职员14"));
    Frm_SetStationUsr &p = openPicker();
    ASSERT_EQ(shownBoxes().size(), 15);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving does not create a missing folder, so it is made first.
    QDir().mkpath(folder);
    ASSERT_TRUE(p.grab().save(folder + QStringLiteral("/Frm_SetStationUsr.png")));
}

KORVANE_INSTANTIATE_ON_ENGINES(SetStationUsrTest);

} // namespace

#include "SetStationUsrTest.moc"
