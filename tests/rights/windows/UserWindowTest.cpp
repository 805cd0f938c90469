// The account window: adding, changing and looking at an account, its balloons, the log entry, and
// the function-permission window whose packed result the account window stores unpacked.

#include "AccountWindowFixture.h"
#include "TreeInput.h"

#include "common/PasswordHash.h"
#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "rights/windows/AccountWindows_p.h"
#include "rights/windows/Frm_User.h"
#include "rights/windows/Frm_UserPow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using UserWindowTest = AccountWindowTest;

// Runs each case in a fresh window against a table that already holds li, which is why LI is
// turned away. A refused name leaves the window open and writes no log row; an accepted one closes
// it, and the stored row is read back. Names are trimmed before the checks: " ADMIN " is refused
// as ADMIN, while " admin1 " is stored as admin1.
TEST_P(UserWindowTest, AddingAnAccount)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    const struct
    {
        const char *name;
        const char *typed;    // typed into the name box
        const char *password; // typed into the password box; null: the proposed one kept
        QStringList tips;     // "title|text"
        bool saved;
    } cases[] = {
        {"blank name", "   ", nullptr, {"|请输入用户名称,"}, false},
        {"admin", "admin", nullptr, {"系统用户提示|用户admin是系统用户,请修改用户名"}, false},
        {"ADMIN", " ADMIN ", nullptr, {"系统用户提示|用户ADMIN是系统用户,请修改用户名"}, false},
        {"Admin", "Admin", nullptr, {"系统用户提示|用户Admin是系统用户,请修改用户名"}, false},
        {"taken in another case", "LI", nullptr, {"|保存失败."}, false},
        {"admin1 kept", " admin1 ", nullptr, {}, true},
        {"quote kept as typed", "O'Neil", "", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // Each round compares the whole log and the whole list of balloons, so both start empty; a
        // row left by a saved case would fail the next one.
        exec("DELETE FROM TSysUserLog");
        Frm_User w;
        EXPECT_EQ(w.ShowUserByMode(1, "ignored"), 0);
        w.show();
        EXPECT_EQ(w.windowTitle(), "增加用户");
        EXPECT_TRUE(w.FieldText(0).startsWith("用户"));
        EXPECT_EQ(w.FieldText(2), "415263") << "the initial password, shown masked";
        EXPECT_EQ(w.TetPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(w.QvBut_POW->isVisible());
        typeText(w.TetName, c.typed);
        typeText(w.TetExp, " 会计 ");
        // Null and empty differ here: null leaves the proposed 415263 in the box, while the empty
        // text of the O'Neil case is typed over it and must be the password that checks out
        // afterwards.
        if (c.password)
            typeText(w.TetPassword, c.password);
        w.FunPowString = QString(255, 'F'); // whatever is carried, a new account gets the engine's text
        clickWidget(w.QvBut_Appl);
        EXPECT_EQ(tips(), c.tips);
        EXPECT_EQ(w.isVisible(), !c.saved);
        const QString name = QString(c.typed).trimmed();
        if (!c.saved) {
            EXPECT_EQ(w.FieldText(0), c.typed) << "the typed values stay";
            EXPECT_TRUE(logRows().isEmpty());
            continue;
        }
        EXPECT_EQ(column(name, "UserExp").toString(), "会计");
        // A hundred flags, not the 1020 that the 255 carried digits would unpack to, so the
        // carried text was left aside.
        EXPECT_EQ(column(name, "UserFucPow").toString(), QString(100, '1'));
        CUser_cls stored;
        ASSERT_TRUE(stored.ReadByName(name));
        EXPECT_TRUE(PasswordHash::isHash(stored.uPDW));
        EXPECT_TRUE(stored.checkUp_PDW(c.password ? c.password : "415263"));
        EXPECT_EQ(logRows(), QStringList({"admin|修改用户【" + name + "】|修改数据"}));
    }
}

// Calls ShowUserByMode twice on one window: mode 1 proposes a name afresh at each call, so the
// second must differ from the first.
TEST_P(UserWindowTest, ProposedNamesFollowTheRunsGenerator)
{
    Frm_User w;
    w.ShowUserByMode(1, QString());
    const QString first = w.FieldText(0);
    w.ShowUserByMode(1, QString());
    const QString second = w.FieldText(0);
    for (const QString &name : {first, second}) {
        bool numeric = false;
        // mid(2) drops the two characters 用户. toInt clears the flag when the rest is not a whole
        // number, so 用户12 passes with 12 and 用户12a would fail.
        const int number = name.mid(2).toInt(&numeric);
        EXPECT_TRUE(name.startsWith("用户") && numeric && number >= 1 && number <= 1001) << name.toStdString();
    }
    EXPECT_NE(first, second);
}

// Opens li in mode 2 and checks what a save takes over and what it must leave alone: the telephone
// follows the typing, trimmed from " 010-2 " to 010-2, while the short permission text 1011 and
// the password stay as stored.
TEST_P(UserWindowTest, ChangingAnAccount)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li", "old"));
    // No WHERE clause is needed, since li is the one account in the table.
    exec("UPDATE TSysUser SET UserExp = '出纳', UserTel = '1', UserFucPow = '1011'");
    Frm_User w;
    w.ShowUserByMode(2, "li");
    w.show();
    EXPECT_EQ(w.windowTitle(), "修改用户(li)");
    EXPECT_EQ(w.FieldText(1), "出纳");
    EXPECT_EQ(w.FieldText(2), "") << "a stored password never reaches the window";
    EXPECT_TRUE(w.TetPassword->isReadOnly());
    EXPECT_TRUE(w.TetName->isReadOnly());
    EXPECT_EQ(w.FunPowString, "1011");
    // The box is read-only in this mode, so these keys change nothing: the stored password must
    // still answer to old and not to new.
    typeText(w.TetPassword, "new");
    typeText(w.TetTel, " 010-2 ");
    clickWidget(w.QvBut_Appl);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(column("li", "UserTel").toString(), "010-2");
    EXPECT_EQ(column("li", "UserFucPow").toString(), "1011");
    CUser_cls stored;
    ASSERT_TRUE(stored.ReadByName("li"));
    EXPECT_TRUE(stored.checkUp_PDW("old"));
    EXPECT_FALSE(stored.checkUp_PDW("new"));
    EXPECT_EQ(logRows(), QStringList({"admin|修改用户【li】|修改数据"}));
}

// The account edited here is also the signed-in one, so the save has to refresh the user held in
// memory as well. LogRale is filled from that user, which makes the order visible: save, reload,
// then log.
TEST_P(UserWindowTest, SavingTheSignedInUsersOwnAccountReloadsItBeforeTheLog)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    signInAs("li", "CTRUserTool");
    // Set in memory only. Were the log written before the reload, its LogRale would read 旧 instead
    // of 新.
    user.uExp = "旧";
    Frm_User w;
    w.ShowUserByMode(2, "li");
    w.show();
    typeText(w.TetExp, "新");
    clickWidget(w.QvBut_Appl);
    EXPECT_EQ(user.uExp, "新");
    EXPECT_EQ(rows("SELECT LogRale, LogExpLain FROM TSysUserLog"), QStringList({"新|修改用户【li】"}));
}

TEST_P(UserWindowTest, ViewModeAndReadFailure)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    {
        Frm_User w;
        w.ShowUserByMode(3, "li");
        w.show();
        EXPECT_EQ(w.windowTitle(), "查看用户信息(li)");
        EXPECT_EQ(w.FieldText(0), "li");
        EXPECT_FALSE(w.QvBut_Appl->isEnabled());
        w.Apply(); // no one can press it: the window refuses all the same
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(logRows().isEmpty());
        clickWidget(w.QvBut_Close);
        EXPECT_FALSE(w.isVisible());
    }
    // A name that cannot be read gives the same balloon and empty fields in both modes. They
    // differ in the Apply button: mode 2 leaves it enabled, so there the empty name has to stop
    // the save.
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        messages->tips.clear();
        Frm_User w;
        w.ShowUserByMode(mode, "nobody");
        w.show();
        EXPECT_EQ(tips(), QStringList({"|读取用户资料错误."}));
        EXPECT_EQ(w.FieldText(0), "");
        EXPECT_EQ(w.QvBut_Appl->isEnabled(), mode == 2);
        if (mode == 2) {
            // The name box takes no typing in this mode: nothing was read, so nothing is saved.
            EXPECT_TRUE(w.TetName->isReadOnly());
            typeText(w.TetName, "nobody");
            EXPECT_EQ(w.FieldText(0), "");
            clickWidget(w.QvBut_Appl);
            // Taken with last(), because the balloon about the failed read still stands first in
            // the list.
            EXPECT_EQ(tips().last(), "|请输入用户名称,");
        }
    }
    EXPECT_EQ(userNames(), QStringList({"li"}));
}

// --- function permissions ------------------------------------------------------------------------

std::unique_ptr<Frm_UserPow> openPow(const QString &text, QObject *opener)
{
    auto pow = std::make_unique<Frm_UserPow>();
    // The text and the opener are set before the window shows. The opener gets the result on Apply
    // and may be null; the caller owns the returned window and must keep the opener alive while it
    // can still be applied.
    pow->SetInitValue(text, opener);
    pow->show();
    return pow;
}

// The tab "系统权限" clicked, where the tree of functions stands.
void showSystemTab(Frm_UserPow &pow)
{
    // The window opens on tab 1, and boxes on a hidden tab cannot be clicked, so the helpers bring
    // tab 0 forward first. When it is already current no click is sent.
    QTabBar *tabs = pow.SSTabPow->tabBar();
    if (pow.SSTabPow->currentIndex() != 0)
        clickAt(tabs, tabs->tabRect(0).center());
    EXPECT_EQ(pow.SSTabPow->currentIndex(), 0);
}

// Clicks the check box of every node that does not show the state.
void tickAll(Frm_UserPow &pow, Qt::CheckState state)
{
    showSystemTab(pow);
    // Goes node by node, since ticking the root does not tick its children: T1 alone packs as 800,
    // which is position 1 and nothing else.
    for (QTreeWidgetItemIterator it(pow.TrVPowBase); *it; ++it)
        tickEntryTo(pow.TrVPowBase, *it, state);
}

// Checks the packed form: each hexadecimal digit holds four positions, the first in the highest
// bit. Positions 2 and 12 give 0100 0000 0001, so 401. The tree's 12 nodes fill the first three
// digits; the other 252 are F, as positions without a box stay granted.
TEST_P(UserWindowTest, FunctionPermissionsPackedVectors)
{
    Frm_User opener;
    opener.ShowUserByMode(1, QString());
    auto pow = openPow(QString(100, '0'), &opener);
    EXPECT_EQ(pow->windowTitle(), "用户权限设置");
    EXPECT_EQ(pow->SSTabPow->currentIndex(), 1);
    EXPECT_EQ(pow->SSTabPow->tabText(0), "系统权限");
    QTreeWidgetItem *root = pow->Node("T1");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "系统基本权限");
    // The root is position 1 and its children are positions 2 to 12.
    EXPECT_EQ(root->childCount(), 11);
    EXPECT_EQ(pow->Node("P12")->text(0), "提醒设置");
    EXPECT_EQ(pow->fpSprd->sheet()->maxRows(), 0) << "the start-up list holds no application section";

    const struct
    {
        const char *name;
        QStringList ticked; // node keys; "*" every node
        QString packed;
    } cases[] = {
        {"all", {"*"}, QString(255, 'F')},
        {"none", {}, "000" + QString(252, 'F')},
        {"root only", {"T1"}, "800" + QString(252, 'F')},
        {"positions 2 and 12", {"P2", "P12"}, "401" + QString(252, 'F')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so every box is first brought to a known state;
        // otherwise the ticks of the case before would leak into the packed text.
        tickAll(*pow, c.ticked.contains("*") ? Qt::Checked : Qt::Unchecked);
        for (const QString &key : c.ticked) {
            if (key != "*")
                tickEntryTo(pow->TrVPowBase, pow->Node(key), Qt::Checked);
        }
        clickWidget(pow->QvBut_Apply);
        EXPECT_EQ(pow->PowText, c.packed);
        EXPECT_TRUE(pow->isVisible()) << "the window stays open";
        // The account window keeps the engine's coding: one flag per position.
        EXPECT_EQ(opener.FunPowString, accountwindows::unpackPowText(c.packed));
        // 255 digits of four flags each make 1020.
        EXPECT_EQ(opener.FunPowString.size(), 1020);
    }
    // Pressed twice, handed back twice: the opener keeps the last text.
    opener.FunPowString.clear();
    // The boxes still stand as the last case left them, positions 2 and 12, so a second press must
    // fill the emptied text with the same flags.
    clickWidget(pow->QvBut_Apply);
    EXPECT_EQ(opener.FunPowString.left(12), "010000000001");
}

// The same two boxes must come out ticked whether the text is packed in 255 digits or has one
// character per position. In the plain form position 12 holds a 9, so a digit other than 1 grants
// as well.
TEST_P(UserWindowTest, FunctionPermissionsMarkedOnceFromPackedOrPlainText)
{
    const struct
    {
        const char *name;
        QString text;
        QStringList checked; // keys of the ticked child nodes
    } cases[] = {
        {"packed", "401" + QString(252, 'F'), {"P2", "P12"}},
        {"one digit per position", "0100000000090", {"P2", "P12"}},
        {"empty", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto pow = openPow(c.text, nullptr);
        QStringList checked;
        for (QTreeWidgetItemIterator it(pow->TrVPowBase); *it; ++it) {
            // The role after UserRole holds the node key, such as P2.
            if ((*it)->checkState(0) == Qt::Checked)
                checked << (*it)->data(0, Qt::UserRole + 1).toString();
        }
        EXPECT_EQ(checked, c.checked) << "the root is never marked";
        // Another activation marks nothing again: another window comes to the front, then this one.
        tickAll(*pow, Qt::Unchecked);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(pow.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(pow.get()));
        other.close();
        EXPECT_EQ(pow->Node("P2")->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(pow->BackValue()) << "without an opener nothing is handed";
    }
}

// Follows the permission text the whole way round: the account window hands it to the permission
// window, Apply there brings it back, Apply here stores it, and HasPow reads it from the table.
TEST_P(UserWindowTest, StoredPermissionTextGrantsExactlyTheTickedFunctions)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    Frm_User w;
    w.ShowUserByMode(2, "li");
    w.show();
    auto pow = openPow(w.FunPowString, &w);
    tickAll(*pow, Qt::Unchecked);
    tickEntryTo(pow->TrVPowBase, pow->Node("P3"), Qt::Checked);
    tickEntryTo(pow->TrVPowBase, pow->Node("P9"), Qt::Checked);
    clickWidget(pow->QvBut_Apply);
    pow.reset();
    clickWidget(w.QvBut_Appl);
    CUser_cls stored;
    ASSERT_TRUE(stored.ReadByName("li"));
    QList<int> granted;
    // HasPow is asked about all 1020 positions, but answers from 1000 on are not compared; the
    // expected list stops at 999 to match.
    for (qint16 index = 1; index <= 1020; ++index) {
        if (stored.HasPow(index) && index < 1000)
            granted << index;
    }
    QList<int> expected{3, 9};
    for (int index = 13; index < 1000; ++index)
        expected << index; // positions no box stands for stay granted
    EXPECT_EQ(granted, expected);
}

// Signed in as tool, a save with all permissions is tried first on tool itself and then on li. The
// first is refused with one message and leaves 0000; the second goes through and stores 1020
// flags.
TEST_P(UserWindowTest, NobodyButTheSuperUserGrantsHimselfFunctions)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("tool"));
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    signInAs("tool", "CTRUserTool");
    exec("UPDATE TSysUser SET UserFucPow = '0000'");
    MessageBoxService::queueAnswer(1);
    for (const char *name : {"tool", "li"}) {
        SCOPED_TRACE(name);
        Frm_User w;
        w.ShowUserByMode(2, name);
        w.show();
        // Calls directly what the permission window calls on Apply, so that window need not be
        // opened.
        w.BackValue(QString(255, 'F'));
        clickWidget(w.QvBut_Appl);
    }
    EXPECT_EQ(boxPrompts(), QStringList({"不允许修改自己的权限。"}));
    EXPECT_EQ(column("tool", "UserFucPow").toString(), "0000");
    EXPECT_EQ(column("li", "UserFucPow").toString(), QString(1020, '1'));
}

TEST_P(UserWindowTest, PermissionWindowRefusesTheSuperUser)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("admin"));
    // Its button is never shown: the command is the opener's to call.
    Frm_User w;
    w.ShowUserByMode(2, "admin");
    // isVisibleTo tells whether the button would show together with its window. The window is not
    // shown here, so isVisible would be false for any button and prove nothing.
    EXPECT_FALSE(w.QvBut_POW->isVisibleTo(&w));
    w.SetPower();
    EXPECT_EQ(tips(), QStringList({"|不允许修改超级用户."}));
    // Any other account gets the permission window on its carried text.
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    w.ShowUserByMode(2, "li");
    // Has to be arranged before SetPower, which does not return until the modal window is closed.
    closeNextModal([](QWidget *modal) { EXPECT_EQ(modal->objectName(), "Frm_UserPow"); });
    w.SetPower();
}

TEST_P(UserWindowTest, Screenshot)
{
    Frm_User w;
    w.ShowUserByMode(1, QString());
    w.show();
    screenshot(&w, "Frm_User");
    auto pow = openPow(QString(), nullptr);
    showSystemTab(*pow);
    screenshot(pow.get(), "Frm_UserPow");
}

// A TEST_P suite runs only once it is instantiated with parameters.
KORVANE_INSTANTIATE_ON_ENGINES(UserWindowTest);

} // namespace
