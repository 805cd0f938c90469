// The personnel list, the password reset and deletion dialog, the deletion of an account with the
// rows kept under its name, the company information form, and who may open these windows.

#include "AccountWindowFixture.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/windows/Frm_EditOneTable.h"
#include "rights/windows/Frm_User.h"
#include "rights/windows/Frm_UserManage.h"
#include "rights/windows/Frm_UserPaw.h"

#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageAuthenticationCode>
#include <QPlainTextEdit>

namespace {

class UserListsTest : public AccountWindowTest
{
protected:
    // Rows kept under the name in every table an account's deletion empties, and a log row.
    void addOwnedRows(const QString &name)
    {
        addRightRow(name, "CTRMailSer", 3);
        addRightRow(name, "CTRSelTool", 4);
        exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES (" + literal(name) + ", 'RoleA')");
        exec("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES ('USE1', 'SL>1', " + literal(name) + ")");
        exec("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount) VALUES (" + literal(name) + ", 'k', 1)");
        exec("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrName) VALUES ('岗位1', " + literal(name) + ")");
        exec("INSERT INTO TSysUserLog (LogUser, LogExpLain) VALUES (" + literal(name) + ", 'x')");
    }
    // The owners of the kept rows, table by table.
    QStringList ownedRows()
    {
        QStringList all;
        const char *const queries[] = {
            "SELECT URs_UserName FROM TSysUserRights ORDER BY URs_XH", "SELECT UR_UserName FROM TSysUserRoles ORDER BY UR_XH",
            "SELECT DBC_User FROM TSysDBConfig ORDER BY DBC_XH",       "SELECT USet_User FROM TSysUserSetting ORDER BY USet_XH",
            "SELECT SU_OrUsrName FROM TSysOrStaUsrs ORDER BY SU_XH",    "SELECT LogUser FROM TSysUserLog ORDER BY Log_XH",
        };
        for (const char *sql : queries)
            all << rows(QLatin1String(sql)).join(',');
        return all;
    }

    // Answers the next question box with a click on 是 or 否, keeping it as "title|prompt".
    void answerQuestion(bool yes)
    {
        answerModalWhenShown<QMessageBox>([this, yes](QMessageBox *box) {
            questions << box->windowTitle() + "|" + box->text();
            QAbstractButton *answer = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == (yes ? "是" : "否"))
                    answer = button;
            }
            ASSERT_NE(answer, nullptr);
            clickWidget(answer);
        });
    }
    QStringList questions;

    // Whether the stored text is the hash of the password: "pbkdf2-sha256$<count>$<salt>$<hash>",
    // the hash derived here (PBKDF2 with HMAC-SHA256, one block) from the stored salt and count.
    static bool isHashOf(const QString &stored, const QString &password)
    {
        const QStringList parts = stored.split('$');
        if (parts.size() != 4 || parts.at(0) != "pbkdf2-sha256")
            return false;
        QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
        mac.addData(QByteArray::fromBase64(parts.at(2).toLatin1()) + QByteArray("\0\0\0\1", 4));
        QByteArray link = mac.result();
        QByteArray sum = link;
        for (int i = 1; i < parts.at(1).toInt(); ++i) {
            mac.reset();
            mac.addData(link);
            link = mac.result();
            for (qsizetype b = 0; b < sum.size(); ++b)
                sum[b] = char(sum.at(b) ^ link.at(b));
        }
        return sum.toBase64() == parts.at(3).toLatin1();
    }

    std::unique_ptr<Frm_UserPaw> openPaw()
    {
        auto paw = std::make_unique<Frm_UserPaw>();
        paw->show();
        return paw;
    }
    std::unique_ptr<Frm_UserManage> openManage()
    {
        auto manage = std::make_unique<Frm_UserManage>();
        manage->show();
        return manage;
    }
    static QStringList listed(const QListWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    static QStringList listed(const QComboBox *combo)
    {
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }
    static void choose(Frm_UserManage *w, const QString &name)
    {
        QListWidgetItem *item = w->Item(name);
        ASSERT_NE(item, nullptr);
        clickItem(w->LV, w->LV->indexFromItem(item));
    }
    static QvButton *command(Frm_UserManage *w, const QString &caption)
    {
        for (QvButton *button : std::as_const(w->QvBut_Option)) {
            if (button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no command " << caption.toStdString();
        return w->QvBut_Option.first();
    }
};

TEST_P(UserListsTest, DeletingAnAccountTakesItsRowsAlongInOneTransaction)
{
    for (const char *name : {"li", "LIU", "wang"}) {
        ASSERT_NO_FATAL_FAILURE(addAccount(name));
        addOwnedRows(name);
    }
    const QStringList before = ownedRows();

    // An injected failure on any of the tables deletes nothing.
    for (const char *table : {"TSysUserRights", "TSysOrStaUsrs", "TSysUser "}) {
        SCOPED_TRACE(table);
        failStatementsWith(QStringLiteral("Delete from ") + table);
        CUser_cls account;
        account.uName = "li";
        account.Stor = 7;
        EXPECT_FALSE(account.Save());
        ado::SetStatementObserver({});
        EXPECT_EQ(ownedRows(), before);
        EXPECT_EQ(userNames(), QStringList({"li", "LIU", "wang"}));
    }
    messages->questions.clear();
    messages->errors.clear();

    CUser_cls account;
    account.uName = "li";
    account.Stor = 7;
    EXPECT_TRUE(account.Save());
    EXPECT_EQ(userNames(), QStringList({"LIU", "wang"}));
    EXPECT_EQ(ownedRows(), QStringList({"UserLIU,UserLIU,Userwang,Userwang", "LIU,wang", "LIU,wang", "LIU,wang",
                                        "LIU,wang", "li,LIU,wang"}))
        << "only that name's rows go; the log keeps its rows";

    // An account made again under the name starts without rights, roles or filters.
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    CUser_cls again;
    ASSERT_TRUE(again.ReadByName("li"));
    again.GetSelfRight();
    again.GetRoles();
    EXPECT_FALSE(again.HasKeybyRKey("CTRMailSer"));
    EXPECT_EQ(again.GetSelfRightCU(), 0);
    EXPECT_TRUE(!again.CU_UserRoles || again.CU_UserRoles->Count() == 0);
}

TEST_P(UserListsTest, PersonnelList)
{
    for (const char *name : {"wang", "admin", "li"})
        ASSERT_NO_FATAL_FAILURE(addAccount(name));
    auto w = openManage();
    EXPECT_EQ(w->windowTitle(), "人员管理");
    EXPECT_EQ(w->Fr1->title(), "所有用户");
    EXPECT_EQ(listed(w->LV), QStringList({"admin", "li", "wang"}));
    EXPECT_EQ(w->Item("li")->data(Qt::UserRole).toString(), "Nli");
    QStringList captions;
    for (QvButton *button : std::as_const(w->QvBut_Option))
        captions << button->Caption() + "=" + button->property("Tag").toString();
    EXPECT_EQ(captions, QStringList({"=", "刷新=53", "修改=51", "增加=50", "删除=52"}));
    EXPECT_FALSE(w->QvBut_Option.first()->isVisibleTo(w.get()));
    // The buttons 10 twips apart, the bar 30 twips longer than the last one.
    EXPECT_EQ(w->QvBut_Option.at(1)->x(), tw(10));
    EXPECT_EQ(w->QvBut_Option.at(2)->x(), w->QvBut_Option.at(1)->geometry().right() + 1 + tw(10));
    EXPECT_EQ(w->PicButtom->width(), w->QvBut_Option.last()->geometry().right() + 1 + tw(30));

    // Nothing selected: modify does nothing, delete asks to choose an account first.
    ASSERT_EQ(w->LV->currentItem(), nullptr);
    clickWidget(command(w.get(), "修改"));
    clickWidget(command(w.get(), "删除"));
    EXPECT_EQ(userNames().size(), 3);
    EXPECT_EQ(tips(), QStringList({"|请先选择要删除的用户。"}));

    // The super user in any letter case is protected.
    for (const char *name : {"admin", "ADMIN", "Admin"}) {
        SCOPED_TRACE(name);
        messages->tips.clear();
        exec(QStringLiteral("UPDATE TSysUser SET UserName = '%1' WHERE UPPER(UserName) = 'ADMIN'").arg(QLatin1String(name)));
        clickWidget(command(w.get(), "刷新"));
        choose(w.get(), name);
        clickWidget(command(w.get(), "删除"));
        EXPECT_EQ(tips(), QStringList({"|不允许修改超级用户."}));
        EXPECT_EQ(userNames().size(), 3);
    }

    // Adding shows the account window in add mode, then lists the accounts again in name order.
    closeNextModal([](QWidget *modal) {
        auto *account = qobject_cast<Frm_User *>(modal);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->windowTitle(), "增加用户");
        typeText(account->TetName, "chen");
        clickWidget(account->QvBut_Appl);
    });
    clickWidget(command(w.get(), "增加"));
    EXPECT_EQ(listed(w->LV), QStringList({"Admin", "chen", "li", "wang"}));

    // Modify shows the selected account.
    choose(w.get(), "li");
    closeNextModal([](QWidget *modal) { EXPECT_EQ(modal->windowTitle(), "修改用户(li)"); });
    clickWidget(command(w.get(), "修改"));

    // Deleting asks first, naming the account, and writes the user log.
    choose(w.get(), "wang");
    answerQuestion(false);
    clickWidget(command(w.get(), "删除"));
    EXPECT_EQ(listed(w->LV), QStringList({"Admin", "chen", "li", "wang"}));
    answerQuestion(true);
    clickWidget(command(w.get(), "删除"));
    EXPECT_EQ(listed(w->LV), QStringList({"Admin", "chen", "li"}));
    EXPECT_EQ(userNames(), QStringList({"Admin", "li", "chen"}));
    EXPECT_EQ(questions, QStringList({"删除用户|是否确定删除用户【wang】？", "删除用户|是否确定删除用户【wang】？"}));
    EXPECT_EQ(logRows().filter("删除"), QStringList({"admin|删除用户【wang】|删除数据"}));
    EXPECT_EQ(tips().last(), "|用户【wang】已删除。");

    // A label edit (F2 on the chosen name) adds the "名称" column once.
    choose(w.get(), "li");
    pressKey(w->LV, Qt::Key_F2);
    pressKey(w->LV, Qt::Key_Escape);
    pressKey(w->LV, Qt::Key_F2); // a second edit
    pressKey(w->LV, Qt::Key_Escape);
    EXPECT_EQ(w->ColumnTexts, QStringList({"名称"}));
    EXPECT_EQ(w->ColumnKeys, QStringList({"Tname"}));
    EXPECT_EQ(w->LV->viewMode(), QListView::ListMode);

    // A label edited to another account's name still stands for its own account: 删除 names and
    // deletes that one.
    choose(w.get(), "chen");
    pressKey(w->LV, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    typeInto(editor, "li");
    pressKey(editor, Qt::Key_Return);
    ASSERT_EQ(listed(w->LV), QStringList({"Admin", "li", "li"}));
    questions.clear();
    answerQuestion(true);
    clickWidget(command(w.get(), "删除"));
    EXPECT_EQ(questions, QStringList({"删除用户|是否确定删除用户【chen】？"}));
    EXPECT_EQ(userNames(), QStringList({"Admin", "li"}));
    EXPECT_EQ(listed(w->LV), QStringList({"Admin", "li"}));
    screenshot(w.get(), "Frm_UserManage");
}

TEST_P(UserListsTest, PasswordResetAndDeletion)
{
    for (const char *name : {"wang", "ADMIN", "li"})
        ASSERT_NO_FATAL_FAILURE(addAccount(name, "secret"));
    auto w = openPaw();
    EXPECT_EQ(w->windowTitle(), "用户设置");
    EXPECT_EQ(w->Label1->text(), "用 户:");
    EXPECT_EQ(w->QvBut_Clear->Caption(), "恢复密码(415263)");
    EXPECT_EQ(listed(w->ImgCom_User), QStringList({"ADMIN", "li", "wang"}));
    EXPECT_EQ(w->ImgCom_User->currentIndex(), -1);
    EXPECT_EQ(w->ItemOf("li"), 1);

    // Nothing selected: both ask to choose an account first.
    clickWidget(w->QvBut_Clear);
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(tips(), QStringList({"|请先选择要恢复密码的用户。", "|请先选择要删除的用户。"}));
    EXPECT_TRUE(boxPrompts().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(userNames().size(), 3);
    messages->tips.clear();

    // The super user resets his own password.
    ASSERT_TRUE(clickComboItem(w->ImgCom_User, w->ItemOf("ADMIN")));
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(w->QvBut_Clear);
    CUser_cls admin;
    ASSERT_TRUE(admin.ReadByName("ADMIN"));
    EXPECT_TRUE(admin.checkUp_PDW("415263"));
    EXPECT_EQ(boxPrompts(), QStringList({"是否将用户【ADMIN】的密码恢复为初始密码415263？"}));
    // ... and is protected from deletion.
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(tips().last(), "|不允许修改超级用户.");
    EXPECT_EQ(userNames().size(), 3);

    // A reset or deletion that finds no account fails, and says so.
    exec("DELETE FROM TSysUser WHERE UserName = 'wang'");
    exec("DELETE FROM TSysUserLog");
    ASSERT_TRUE(clickComboItem(w->ImgCom_User, w->ItemOf("wang")));
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(w->QvBut_Clear);
    EXPECT_EQ(tips().last(), "|用户【wang】的密码恢复不成功!");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(tips().last(), "|删除用户【wang】不成功!");
    EXPECT_NE(w->ItemOf("wang"), -1) << "a failed deletion keeps the item";
    EXPECT_EQ(w->ImgCom_User->currentText(), "wang");
    EXPECT_TRUE(logRows().isEmpty()) << "nor is it logged";
    screenshot(w.get(), "Frm_UserPaw");
}

TEST_P(UserListsTest, ResetActsOnTheAccountClickedAfterAskingByName)
{
    for (const char *name : {"admin", "li", "zhangsan"})
        ASSERT_NO_FATAL_FAILURE(addAccount(name, "secret"));
    exec("DELETE FROM TSysUserLog");
    const auto passwords = [this] { return rows("SELECT UserName, UserPwd FROM TSysUser ORDER BY UserName"); };
    const QStringList before = passwords();
    auto w = openPaw();

    // The opened list has no account current before the person points at one: Enter there chooses
    // none, and the reset asks for a choice.
    ASSERT_TRUE(openComboList(w->ImgCom_User));
    EXPECT_FALSE(w->ImgCom_User->view()->currentIndex().isValid());
    ASSERT_TRUE(pressKey(w->ImgCom_User->view(), Qt::Key_Return));
    EXPECT_EQ(w->ImgCom_User->currentIndex(), -1);
    if (w->ImgCom_User->view()->isVisible())
        ASSERT_TRUE(closeComboList(w->ImgCom_User));
    MessageBoxService::queueAnswer(MessageBoxService::IdYes); // a question the old window did not ask
    ASSERT_TRUE(clickWidget(w->QvBut_Clear));
    EXPECT_EQ(tips(), QStringList({"|请先选择要恢复密码的用户。"}));
    EXPECT_EQ(passwords(), before);
    EXPECT_TRUE(logRows().isEmpty());
    MessageBoxService::clear();
    messages->tips.clear();

    // The clicked account is named in the question; 否 changes nothing.
    ASSERT_TRUE(clickComboItem(w->ImgCom_User, w->ItemOf("zhangsan")));
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    ASSERT_TRUE(clickWidget(w->QvBut_Clear));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().title, "恢复密码");
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "是否将用户【zhangsan】的密码恢复为初始密码415263？");
    EXPECT_EQ(passwords(), before);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(tips().isEmpty());

    // 是 gives that account, and no other, the initial password, logs it and says so.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    ASSERT_TRUE(clickWidget(w->QvBut_Clear));
    EXPECT_EQ(boxPrompts().size(), 2);
    const QString reset = column("zhangsan", "UserPwd").toString();
    EXPECT_FALSE(before.contains("zhangsan|" + reset));
    EXPECT_TRUE(isHashOf(reset, "415263"));
    const QRegularExpression others("^(admin|li)\\|");
    EXPECT_EQ(passwords().filter(others), before.filter(others));
    EXPECT_EQ(logRows(), QStringList({"admin|修改用户【zhangsan】密码|修改数据"}));
    EXPECT_EQ(tips(), QStringList({"|用户【zhangsan】的密码已恢复为初始密码。"}));

    // Closed and opened again, the window has no account chosen or marked.
    ASSERT_TRUE(pressKey(w.get(), Qt::Key_Escape));
    ASSERT_FALSE(w->isVisible());
    w->show();
    EXPECT_EQ(w->ImgCom_User->currentIndex(), -1);
    ASSERT_TRUE(openComboList(w->ImgCom_User));
    EXPECT_FALSE(w->ImgCom_User->view()->currentIndex().isValid());
    ASSERT_TRUE(closeComboList(w->ImgCom_User));
    messages->tips.clear();
    ASSERT_TRUE(clickWidget(w->QvBut_Clear));
    EXPECT_EQ(tips(), QStringList({"|请先选择要恢复密码的用户。"}));
    EXPECT_EQ(boxPrompts().size(), 2);
    EXPECT_EQ(logRows().size(), 1);
}

TEST_P(UserListsTest, DeletionAsksFirstLogsAndLeavesNoAccountChosen)
{
    for (const char *name : {"li", "liu", "wang"}) {
        ASSERT_NO_FATAL_FAILURE(addAccount(name));
        addOwnedRows(name);
    }
    exec("DELETE FROM TSysUserLog");
    auto w = openPaw();
    ASSERT_TRUE(clickComboItem(w->ImgCom_User, w->ItemOf("li")));

    // 否 deletes nothing, and the account stays chosen.
    answerQuestion(false);
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(questions, QStringList({"删除用户|是否确定删除用户【li】？"}));
    EXPECT_EQ(userNames(), QStringList({"li", "liu", "wang"}));
    EXPECT_EQ(w->ImgCom_User->currentText(), "li");
    EXPECT_TRUE(logRows().isEmpty());

    // 是 deletes the account with its rows, logs it, and leaves no account chosen.
    answerQuestion(true);
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(userNames(), QStringList({"liu", "wang"}));
    EXPECT_EQ(ownedRows(), QStringList({"Userliu,Userliu,Userwang,Userwang", "liu,wang", "liu,wang", "liu,wang",
                                        "liu,wang", "admin"}));
    EXPECT_EQ(logRows(), QStringList({"admin|删除用户【li】|删除数据"}));
    EXPECT_EQ(listed(w->ImgCom_User), QStringList({"liu", "wang"}));
    EXPECT_EQ(w->ImgCom_User->currentIndex(), -1);

    EXPECT_EQ(tips(), QStringList({"|用户【li】已删除。"}));

    // So a further click deletes nothing and asks for a choice, with no question.
    questions.clear();
    messages->tips.clear();
    clickWidget(w->QvBut_Del);
    EXPECT_EQ(tips(), QStringList({"|请先选择要删除的用户。"}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(userNames(), QStringList({"liu", "wang"}));
    EXPECT_EQ(logRows().size(), 1);
}

TEST_P(UserListsTest, SuperUsersPasswordIsResetOnlyByHimself)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("admin", "secret"));
    ASSERT_NO_FATAL_FAILURE(addAccount("tool"));
    signInAs("tool", "CTRUserTool");
    auto w = openPaw();
    ASSERT_TRUE(w->isVisible());
    chooseComboIndex(w->ImgCom_User, w->ItemOf("admin"));
    clickWidget(w->QvBut_Clear);
    EXPECT_EQ(tips(), QStringList({"|不允许修改超级用户."}));
    CUser_cls admin;
    ASSERT_TRUE(admin.ReadByName("admin"));
    EXPECT_TRUE(admin.checkUp_PDW("secret"));
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_P(UserListsTest, WindowsOpenOnlyForThoseWhoMay)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("li"));
    ASSERT_NO_FATAL_FAILURE(addAccount("tool"));
    ASSERT_NO_FATAL_FAILURE(addAccount("info"));
    const struct
    {
        const char *name;
        const char *signedIn;
        const char *right;
        bool userAdmin, companyInfo;
    } cases[] = {
        {"super user", "admin", nullptr, true, true},
        {"user administrator", "tool", "CTRUserTool", true, false},
        {"company information", "info", "CTRComInfoMa", false, true},
        {"neither", "li", nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.signedIn, c.right ? QString::fromLatin1(c.right) : QString());
        MessageBoxService::clear();
        QStringList expectedBoxes;
        for (int i = 0; i < 6; ++i)
            MessageBoxService::queueAnswer(1); // the refusals are told in information boxes
        {
            auto manage = openManage();
            EXPECT_EQ(manage->isVisible(), c.userAdmin);
            auto paw = openPaw();
            EXPECT_EQ(paw->isVisible(), c.userAdmin);
            for (const int mode : {1, 2, 3}) {
                Frm_User account;
                account.ShowUserByMode(mode, "tool");
                account.show();
                EXPECT_EQ(account.isVisible(), c.userAdmin) << mode;
            }
            // Everyone looks at his own account.
            Frm_User own;
            own.ShowUserByMode(3, c.signedIn);
            own.show();
            EXPECT_TRUE(own.isVisible());
            Frm_EditOneTable info;
            info.show();
            EXPECT_EQ(info.isVisible(), c.companyInfo);
        }
        if (!c.userAdmin) {
            for (int i = 0; i < 5; ++i)
                expectedBoxes << "您没有用户管理的权限。";
        }
        if (!c.companyInfo)
            expectedBoxes << "您没有公司信息管理的权限。";
        EXPECT_EQ(boxPrompts(), expectedBoxes);
    }
}

TEST_P(UserListsTest, CompanyInformation)
{
    // An empty table: six empty boxes; the first save inserts the row, trimmed.
    {
        Frm_EditOneTable w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "信息修改");
        EXPECT_EQ(w.Frame1->title(), "公司信息");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.FieldText(i), "") << i;
        const char *const typed[] = {" 星河 公司 ", "张三", "010", "a@b.c", "财务部", "  说明\n第二行  "};
        for (int i = 0; i < 6; ++i)
            typeText(i < 5 ? static_cast<QWidget *>(w.Tet_Field.at(i)) : w.TetNotes, QString::fromUtf8(typed[i]));
        clickWidget(w.QvBut_Appl);
        EXPECT_FALSE(w.isVisible());
        screenshot(&w, "Frm_EditOneTable");
    }
    EXPECT_EQ(rows("SELECT UComply, uName, UTel, UMail, UPet, UExp FROM TSysUserInfo"),
              QStringList({"星河 公司|张三|010|a@b.c|财务部|说明\n第二行"}));
    EXPECT_EQ(logRows(), QStringList({"admin|修改公司信息。|修改数据"}));

    // Several rows, one holding Null: the first is shown and changed; Null shows and saves empty.
    exec("DELETE FROM TSysUserInfo");
    exec("DELETE FROM TSysUserLog");
    exec("INSERT INTO TSysUserInfo (UComply, uName) VALUES ('一', NULL)");
    exec("INSERT INTO TSysUserInfo (UComply, uName) VALUES ('二', '王')");
    {
        Frm_EditOneTable w;
        w.show();
        const QString first = w.FieldText(0);
        EXPECT_EQ(w.FieldText(1), first == "一" ? "" : "王");
        typeText(w.Tet_Field.at(2), " 020 ");
        clickWidget(w.QvBut_Appl);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserInfo").toInt(), 2);
        EXPECT_EQ(rows("SELECT UTel FROM TSysUserInfo WHERE UComply = " + literal(first)), QStringList({"020"}));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserInfo WHERE UTel IS NULL").toInt(), 1);
        if (first == "一") {
            EXPECT_EQ(rows("SELECT uName FROM TSysUserInfo WHERE UComply = '一'"), QStringList({""}));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserInfo WHERE uName IS NULL").toInt(), 0);
        }
    }
    EXPECT_EQ(logRows().size(), 1);

    // "关闭" after typing asks first; 否 stores nothing and logs nothing.
    {
        Frm_EditOneTable w;
        w.show();
        typeText(w.Tet_Field.at(0), "变了");
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(w.QvBut_close);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(MessageBoxService::requests().size(), 1);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserInfo WHERE UComply = '变了'").toInt(), 0);
    EXPECT_EQ(logRows().size(), 1);

    // A save the database refuses keeps the form open with the texts as typed.
    exec("DELETE FROM TSysUserInfo");
    refuseInserts("TSysUserInfo", "UComply", "坏");
    {
        Frm_EditOneTable w;
        w.show();
        typeText(w.Tet_Field.at(0), "坏");
        messages->questions.clear();
        messages->errors.clear();
        MessageBoxService::clear();
        clickWidget(w.QvBut_Appl);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.FieldText(0), "坏");
        EXPECT_EQ(tips().last(), "|存在错误,保存不成功.");
    }
    dropRefusal("TSysUserInfo");
    EXPECT_EQ(logRows().size(), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(UserListsTest);

} // namespace
