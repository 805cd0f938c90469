// The login window: the user list and the last user, the password check with its one message, the
// forced change of the initial password, closing without a login, and the one update check.

#include "shell/frmLogin.h"

#include "LoginTestSupport.h"

#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "common/Gbk.h"
#include "common/PasswordHash.h"
#include "controls/QvButton.h"
#include "services/ServiceWindows.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/frmAbout.h"
#include "services/Frm_ConnectionSetting.h"
#include "widgets/Frm_INputC.h"
#include "shell/Main_bas.h"
#include "widgets/WindowRegistry.h"

#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"
#include "support/globals/ModalWatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Shared by the wrong-password and the removed-account checks, so both must yield this exact text,
// punctuation included; a hint added to either of them fails the comparison.
const QString kWrongPassword = QStringLiteral("请检测您的密码,您输入的密码不正确.");

// Each test drives a real frmLogin through its widgets, then reads the outcome from gLoginPassed,
// the TSysUser row, the log and UserConfig.txt. Answers for message boxes are queued, and handlers
// for modal windows armed, before the click that raises them, because the click returns only when
// they have been dealt with.
class FrmLoginTest : public LoginTest
{
protected:
    // Puts back state that outlives a single window: the static update callback, the shared update
    // settings and the current user. It runs before the base class clears up its own part.
    void TearDown() override
    {
        // The tests install lambdas that capture locals by reference; one left here would write
        // into a finished test's stack frame if a later window called it.
        frmLogin::CheckForUpdate = {};
        Main_bas::GetUpData().AutoUpdate = false;
        // Frees a user object that INitForm made, since closing the window does not; a gCurrUser
        // set by the test itself is left as it is.
        frmLogin::ReleaseCurrUser();
        LoginTest::TearDown();
    }

    // Keeps the order of the combo box, so value(0) of the result is the first item shown and is
    // an empty string when the list is empty.
    static QStringList listed(const frmLogin &login)
    {
        QStringList items;
        for (int i = 0; i < login.Imgcom_Users->count(); ++i)
            items << login.Imgcom_Users->itemText(i);
        return items;
    }

    // Needs the full caption as listed, such as admin[管理员], not the bare account name. The ASSERT
    // leaves only this helper: after a failure the calling test goes on with the selection it had.
    static void select(frmLogin &login, const QString &text)
    {
        ASSERT_GE(login.Imgcom_Users->findText(text), 0) << text.toStdString();
        chooseComboText(login.Imgcom_Users, text);
    }

    // Takes raw bytes so that the test decides the encoding and the line end. WriteOnly drops the
    // old content, and the QFile closes on return, so the name is on disk before a login window is
    // built.
    void writeLastUser(const QByteArray &bytes)
    {
        QFile file(homeFile("UserConfig.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array; tests for which the difference
    // matters ask QFile::exists instead.
    QByteArray lastUserBytes()
    {
        QFile file(homeFile("UserConfig.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The texts asked since the last clear(), in order, so comparing the list checks the number
    // and the sequence of boxes as well as their wording.
    static QStringList prompts()
    {
        QStringList texts;
        for (const auto &request : MessageBoxService::requests())
            texts << request.prompt;
        return texts;
    }

    // Answers the forced change: the texts typed, then OK (or cancel when `ok` is false).
    static void answerChange(const QString &old, const QString &new1, const QString &new2, bool ok)
    {
        // Captured by value because the handler runs later, inside the login click, when this
        // function has returned and its reference parameters may be gone.
        whenModal<Frm_ChangePDW>([=](Frm_ChangePDW *dialog) {
            typeInto(dialog->Txt_Old, old);
            typeInto(dialog->TxtNew1, new1);
            typeInto(dialog->TxtNew2, new2);
            clickWidget(ok ? dialog->QvBut_Ok : dialog->QvBut_Colse);
            if (dialog->isVisible()) // refused: the login goes back to its own window
                clickWidget(dialog->QvBut_Colse);
        });
    }
};

TEST_P(FrmLoginTest, UserListAndTheLastUserOfTheWorkstation)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("admin", "pw", QStringLiteral("管理员")));
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "pw"));
    ASSERT_NO_FATAL_FAILURE(addAccount(QStringLiteral("张三"), "pw", QStringLiteral("会计")));
    // Written by SQL instead of addAccount to get a real NULL into UserExp.
    exec("INSERT INTO TSysUser (UserName, UserExp) VALUES ('carol', NULL)");

    const struct
    {
        const char *label;
        std::optional<QByteArray> file; // none: no file
        QString selected;               // null: the first item; empty: nothing selected
    } cases[] = {
        {"no file takes the first user", std::nullopt, QString()},
        {"an empty file takes the first user", QByteArray("\r\n"), QString()},
        {"the stored name", QByteArray("Bob\r\n"), QStringLiteral("Bob")},
        {"a name in another letter case", QByteArray("BOB\r\n"), QStringLiteral("Bob")},
        {"a GBK name", unicodeToGbk(QStringLiteral("张三\r\n")), QStringLiteral("张三[会计]")},
        {"an unknown name selects nobody", QByteArray("ghost\r\n"), QStringLiteral("")},
    };
    // The file is put in place before each window is built, so every case shows what a fresh start
    // makes of it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Clears away the file of the case before, so that a case without a file really has none.
        QFile::remove(homeFile("UserConfig.txt"));
        if (c.file)
            writeLastUser(*c.file);
        frmLogin login;
        EXPECT_FALSE(login.INitForm());
        // A Null description lists the bare name.
        QStringList items = listed(login);
        // Sorted because the order of the list is not what is tested here. The sort goes by
        // character code: the capital B comes before the small letters, and the Chinese name is
        // last.
        items.sort();
        EXPECT_EQ(items, (QStringList{"Bob", "admin[管理员]", "carol", QStringLiteral("张三[会计]")}));
        // isNull tells the two special cases apart: QString() is null and stands for the first
        // item, while QStringLiteral("") is empty but not null and means that nothing is selected.
        // The == operator alone would treat them as equal.
        EXPECT_EQ(login.Imgcom_Users->currentText(), c.selected.isNull() ? listed(login).value(0) : c.selected);
        EXPECT_EQ(login.LabConn->text(), QStringLiteral("连接") + gDBBase->DB_Server_str());
    }
}

TEST_P(FrmLoginTest, AWrongPasswordAlwaysGetsTheSameMessage)
{
    // The account still on the initial password is the one where a helpful hint would be tempting;
    // Bob, with a password of his own, must get the same answer.
    ASSERT_NO_FATAL_FAILURE(addAccount("admin", CUser_cls::InitialPassword(), QStringLiteral("管理员")));
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "Secret"));
    ASSERT_NO_FATAL_FAILURE(addAccount("Ann", "AnnPw"));
    frmLogin login;
    login.INitForm();
    login.show();

    // The initial password is not given away to someone who types a wrong one; a password typed in
    // another letter case than the stored hash is wrong.
    for (const char *name : {"admin[管理员]", "Bob"}) {
        SCOPED_TRACE(name);
        MessageBoxService::clear();
        select(login, QString::fromUtf8(name));
        // For Bob this differs from the stored Secret only in its first letter, so a comparison
        // that ignored case would let it through.
        typeInto(login.Txt_Paw, "secret");
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(login.QvButLogin);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, kWrongPassword);
        EXPECT_EQ(MessageBoxService::requests().at(0).title, "Password Err");
        EXPECT_EQ(MessageBoxService::requests().at(0).style, 64);
        EXPECT_FALSE(gLoginPassed);
        EXPECT_TRUE(login.isVisible());
        // The password stays, selected: what is typed next replaces it.
        EXPECT_EQ(login.Txt_Paw->text(), "secret");
        EXPECT_EQ(login.Txt_Paw->selectedText(), "secret");
        // Types keys over the current selection. Had the selection been lost, the box would hold
        // secretSecret2 instead of Secret2.
        typeKeys(login.Txt_Paw, "Secret2");
        EXPECT_EQ(login.Txt_Paw->text(), "Secret2");
    }

    // An account removed after the list was read is refused, even with the password of the account
    // read before it.
    MessageBoxService::clear();
    select(login, "Ann");
    // Deleted only after it was selected: the list still offers the name, but the read at login
    // finds no row.
    exec("DELETE FROM TSysUser WHERE UserName = 'Ann'");
    // This is Bob's password, and Bob was the last account tried in the loop. If the failed read
    // of Ann left Bob's data in the user object, the password would match and the login would
    // pass.
    typeInto(login.Txt_Paw, "Secret");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(login.QvButLogin);
    EXPECT_EQ(prompts(), QStringList{kWrongPassword});
    EXPECT_FALSE(gLoginPassed);
    EXPECT_FALSE(QFile::exists(homeFile("UserConfig.txt")));
    // Had Bob's leftover data been accepted, his login count would have risen to 1.
    EXPECT_EQ(column("Bob", "LongTime").toInt(), 0);
}

TEST_P(FrmLoginTest, EnterReleasedAfterAFailureStartsNoSecondAttempt)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "Secret"));
    frmLogin login;
    login.INitForm();
    login.show();
    typeInto(login.Txt_Paw, "wrong");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Two answers for the two attempts expected in this test; the bare key release between them
    // must use up neither.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);

    pressKey(login.Txt_Paw, Qt::Key_Return);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    // The Enter that closed the message comes back as a release alone.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // Sent by hand because pressKey would bring a key press along, and a press is a legitimate new
    // attempt. The count has to stay at 1 after it.
    QApplication::sendEvent(login.Txt_Paw, &release);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    pressKey(login.Txt_Paw, Qt::Key_Enter);
    EXPECT_EQ(MessageBoxService::requests().size(), 2);

    // Other keys only clear the flag; Enter in the user list goes to the password box.
    pressKey(login.Txt_Paw, Qt::Key_A);
    typeInto(login.Txt_Paw, "Secret");
    // The right password is already typed, so the flag staying false shows that Enter in the list
    // only moves on and does not log in.
    pressKey(login.Imgcom_Users, Qt::Key_Return);
    EXPECT_FALSE(gLoginPassed);
    pressKey(login.Txt_Paw, Qt::Key_Return);
    EXPECT_TRUE(gLoginPassed);
    // Still the two failures: a successful login asks nothing.
    EXPECT_EQ(MessageBoxService::requests().size(), 2);
}

TEST_P(FrmLoginTest, ALoginCountsOnceAndRemembersTheExactName)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "Secret"));
    // The comma in the name shows that the name is stored and read back whole, not cut at a
    // separator.
    ASSERT_NO_FATAL_FAILURE(addAccount(QStringLiteral("张三,李"), "Pw"));
    // An older version's password kept as typed is compared without regard to case and replaced by
    // its hash at once.
    exec("INSERT INTO TSysUser (UserName, UserPwd, LongTime) VALUES ('Legacy', 'OldPw', 3)");

    const struct
    {
        QString item, password, name;
    } cases[] = {
        {"Bob", "Secret", "Bob"},
        {QStringLiteral("张三,李"), "Pw", QStringLiteral("张三,李")},
        {"Legacy", "OLDPW", "Legacy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The flag is global and stays true after a login, so it is reset to make each pass prove
        // its own.
        gLoginPassed = false;
        // A NULL count reads as 0. Legacy starts at 3, so its login must leave 4 both in the row
        // and in user.LogTime.
        const int before = column(c.name, "LongTime").toInt();
        frmLogin login;
        login.INitForm();
        login.show();
        select(login, c.item);
        typeInto(login.Txt_Paw, c.password);
        clickWidget(login.QvButLogin);
        EXPECT_TRUE(gLoginPassed);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.result(), QDialog::Accepted);
        // The login fills the user object that was already set rather than putting one of its own
        // in its place.
        EXPECT_EQ(gCurrUser, &user);
        EXPECT_EQ(user.uName, c.name);
        EXPECT_EQ(column(c.name, "LongTime").toInt(), before + 1);
        EXPECT_EQ(user.LogTime, before + 1);
        // The file holds the bare account name in GBK with a CRLF, not the caption with the
        // description in brackets.
        EXPECT_EQ(lastUserBytes(), unicodeToGbk(c.name + "\r\n"));
        EXPECT_EQ(frmLogin::LastUserName(), c.name);
    }
    // The hash is made from the password as typed, OLDPW, not from the old stored OldPw. From then
    // on letter case counts for this account too.
    EXPECT_TRUE(PasswordHash::matches("OLDPW", column("Legacy", "UserPwd").toString()));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_P(FrmLoginTest, TheInitialPasswordMustBeChangedBeforeTheLoginPasses)
{
    ModalWatcher watcher;
    ASSERT_NO_FATAL_FAILURE(addAccount("admin", CUser_cls::InitialPassword(), QStringLiteral("管理员")));
    // Kept to show that a refused or cancelled change leaves the stored password untouched.
    const QString initialHash = column("admin", "UserPwd").toString();
    frmLogin login;
    login.INitForm();
    login.show();
    // Typed once for all the attempts below, so the login window must keep it through every
    // refusal; an emptied box would bring the wrong-password message instead.
    typeInto(login.Txt_Paw, CUser_cls::InitialPassword());

    // Refused: an empty new password, the initial one again; then cancel. Each returns to the login.
    const QString refusal = QStringLiteral(" 请设置新的密码,不能为空,也不能是初始密码! ");
    const struct
    {
        const char *label;
        QString new1, new2;
        bool ok;
        // The boxes expected, in order. An empty list means that none may appear, and then no
        // answer is queued either.
        QStringList messages;
    } refused[] = {
        {"empty", "", "", true, {refusal}},
        {"blanks only", "  ", "  ", true, {refusal}},
        {"the initial password", CUser_cls::InitialPassword(), CUser_cls::InitialPassword(), true, {refusal}},
        {"cancelled", "NewPw1", "NewPw1", false, {}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.label);
        MessageBoxService::clear();
        if (!c.messages.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        // Armed before the click, which stays inside the dialog's modal loop until the handler has
        // closed it.
        answerChange(CUser_cls::InitialPassword(), c.new1, c.new2, c.ok);
        clickWidget(login.QvButLogin);
        EXPECT_EQ(prompts(), c.messages);
        EXPECT_FALSE(gLoginPassed);
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(column("admin", "UserPwd").toString(), initialHash);
        // Knowing the initial password is not yet a login: neither the count nor the remembered
        // name may change until the new password is stored.
        EXPECT_EQ(column("admin", "LongTime").toInt(), 0);
        EXPECT_FALSE(QFile::exists(homeFile("UserConfig.txt")));
    }
    EXPECT_TRUE(logRows().isEmpty());

    // Enter in the last box presses 确 定.
    MessageBoxService::clear();
    // Written out instead of using answerChange, because here the change is confirmed by the Enter
    // key and not by a click on the button.
    whenModal<Frm_ChangePDW>([](Frm_ChangePDW *dialog) {
        typeInto(dialog->Txt_Old, CUser_cls::InitialPassword());
        typeInto(dialog->TxtNew1, "NewPw1");
        typeInto(dialog->TxtNew2, "NewPw1");
        pressKey(dialog->TxtNew2, Qt::Key_Return);
        if (dialog->isVisible()) // not taken: the login goes back to its own window
            clickWidget(dialog->QvBut_Colse);
    });
    clickWidget(login.QvButLogin);
    EXPECT_TRUE(gLoginPassed);
    EXPECT_FALSE(login.isVisible());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    const QString stored = column("admin", "UserPwd").toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::matches("NewPw1", stored));
    EXPECT_EQ(column("admin", "LongTime").toInt(), 1);
    EXPECT_EQ(lastUserBytes(), QByteArray("admin\r\n"));
    // The only row in the whole test: refused changes and the login itself write nothing to the
    // log, the stored change writes one.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("admin|修改数据|修改用户密码")});
}

TEST_P(FrmLoginTest, ClosingWithoutALoginLeavesNoTrace)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "Secret"));
    int checks = 0;
    frmLogin::CheckForUpdate = [&checks](const QString &) { ++checks; };
    // Switched on so that a tick would really call the check; with it off, a count of zero at the
    // end would prove nothing.
    Main_bas::GetUpData().AutoUpdate = true;
    frmLogin login;
    login.INitForm();
    login.show();
    // Activation is what starts the timer. Sending the event directly keeps the test independent
    // of whether the window system gives the window the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&login, &activate);
    EXPECT_TRUE(login.Timer1->isActive());

    clickWidget(login.QvButClose);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(login.Timer1->isActive());
    login.Timer1_Timer(); // a tick already under way when the window closed
    // Both ways to a check are closed: the timer was stopped with the window, and the late tick
    // above did nothing.
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(gLoginPassed);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(QFile::exists(homeFile("UserConfig.txt")));
    EXPECT_EQ(column("Bob", "LongTime").toInt(), 0);
}

TEST_P(FrmLoginTest, TheUpdateCheckRunsOnceOnTheFirstTick)
{
    QStringList asked;
    frmLogin::CheckForUpdate = [&asked](const QString &url) { asked << url; };
    // The settings object is shared by the whole program, so the address is put back after the
    // loop.
    const QString configured = Main_bas::GetUpData().UpdataURL;
    Main_bas::GetUpData().UpdataURL = "http://up.example/korvane/";

    for (const bool autoUpdate : {false, true}) {
        SCOPED_TRACE(autoUpdate);
        asked.clear();
        Main_bas::GetUpData().AutoUpdate = autoUpdate;
        // A new window for each setting, so that the tick under test is again a first one.
        frmLogin login;
        login.INitForm();
        login.show();
        EXPECT_FALSE(login.Timer1->isActive()) << "disabled until the window is activated";
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&login, &activate);
        ASSERT_TRUE(login.Timer1->isActive());
        EXPECT_EQ(login.Timer1->interval(), 200);
        // Called directly instead of waiting out the 200 ms, which keeps the test quick and
        // independent of the machine's load.
        login.Timer1_Timer();
        EXPECT_FALSE(login.Timer1->isActive());
        // Later activations (after each message box) start the timer again; their ticks only count.
        QApplication::sendEvent(&login, &activate);
        login.Timer1_Timer();
        // A second check on the later tick would show up here as the same address listed twice.
        EXPECT_EQ(asked, autoUpdate ? QStringList{"http://up.example/korvane/"} : QStringList{});
    }

    Main_bas::GetUpData().UpdataURL = configured;

    // A failing check is ignored.
    frmLogin::CheckForUpdate = [](const QString &) { throw TrappedError::runtime(5, "no server"); };
    frmLogin login;
    // AutoUpdate is still true from the loop's last pass, so the failing check really is called on
    // this new window's first tick.
    login.Timer1_Timer();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(FrmLoginTest, TitleAndVersionCaptions)
{
    const struct
    {
        QString company, shown;
        // The cases sit on both sides of the limit: a title of 15 characters keeps 21.75 points,
        // one of 16 drops to 18.
        double pointSize;
        QString systemLine; // the system name under the title, unless the title is that name
    } titles[] = {
        {"", SysInfo->sSysName, 21.75, ""},
        {QString(15, QChar(0x4E2D)), QString(15, QChar(0x4E2D)), 21.75, SysInfo->sSysName},
        {QString(16, QChar(0x4E2D)), QString(16, QChar(0x4E2D)), 18, SysInfo->sSysName},
    };
    for (const auto &c : titles) {
        SCOPED_TRACE(c.company.size());
        // Leaves the table empty for the first case, where the system name stands in as the title,
        // and with a single company for the others.
        exec("DELETE FROM TSysUserInfo");
        if (!c.company.isEmpty())
            exec(QStringLiteral("INSERT INTO TSysUserInfo (UComply) VALUES ('%1')").arg(c.company));
        frmLogin login;
        login.INitForm();
        EXPECT_EQ(login.Label2->text(), c.shown);
        EXPECT_EQ(login.Label3->text(), c.shown);
        EXPECT_EQ(login.Label2->font().pointSizeF(), c.pointSize);
        EXPECT_EQ(login.Label3->font().pointSizeF(), c.pointSize);
        // At 15 twips to the pixel, 10 twips are 0.67 and round to 1 pixel, while 5 twips are 0.33
        // and round to 0; hence a shift to the right only.
        EXPECT_EQ(login.Label3->pos(), login.Label2->pos() + QPoint(1, 0)); // 10 and 5 twips
        EXPECT_EQ(login.Label1->text(), c.systemLine);
    }

    const struct
    {
        // Minor and revision follow one dot without a separator or padding: 4, 0, 4 gives 4.04 and
        // 4, 1, 12 gives 4.112.
        int major, minor, revision;
        const char *caption;
    } versions[] = {{4, 0, 4, "版本: v4.04"}, {4, 1, 12, "版本: v4.112"}};
    for (const auto &v : versions)
        EXPECT_EQ(frmLogin::VersionCaption(v.major, v.minor, v.revision), QString::fromUtf8(v.caption));
    frmLogin login;
    // INitForm is not called here, so the constructor alone must set this caption.
    EXPECT_EQ(login.Lab_Ver->text(), QStringLiteral("版本: v") + SysInfo->Appversion);
}

TEST_P(FrmLoginTest, TheUserObjectIsOwnedByTheLoginWhenItMadeIt)
{
    // With no user set, the login has to make one itself, which is the case where it also has to
    // free it.
    gCurrUser = nullptr;
    {
        frmLogin login;
        login.INitForm();
    }
    ASSERT_NE(gCurrUser, nullptr) << "the user outlives the window, for start-up";
    frmLogin::ReleaseCurrUser();
    EXPECT_EQ(gCurrUser, nullptr);

    // A user the program made itself is left alone.
    gCurrUser = &user;
    frmLogin login;
    login.INitForm();
    // Nothing may be freed this time: the object was not allocated by the login, and the program
    // still uses it.
    frmLogin::ReleaseCurrUser();
    EXPECT_EQ(gCurrUser, &user);
}

TEST_P(FrmLoginTest, ThePictureAsksBeforeOpeningTheUpdateSettings)
{
    // Without the window registered the registry says so; the real one comes back at the end.
    WindowRegistry::Register("Frm_ConnectionSetting", {});
    frmLogin login;
    login.INitForm();
    login.show();

    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(login.Picture1);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(login.Picture1);
    // One box for the first click, answered No, and two for the second: the question again, then
    // the registry's message. That message is therefore at index 2.
    ASSERT_EQ(MessageBoxService::requests().size(), 3);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("是否修改系统更新位置?"));
    EXPECT_EQ(MessageBoxService::requests().at(0).style, 68);
    EXPECT_EQ(MessageBoxService::requests().at(2).prompt, QStringLiteral("此功能尚未提供。"));

    int opened = 0;
    WindowRegistry::Register("Frm_ConnectionSetting", [&opened](QWidget *parent) {
        ++opened;
        auto *dialog = new QDialog(parent);
        // Fires only once the dialog's own event loop runs, and closes it there; without this the
        // click below would never return.
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(login.Picture1);
    services::RegisterWindows();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(login.isVisible());
}

// The login's update settings (behind its picture) and the about box show and set one update address:
// the design information's and the settings file's are written together, and either window shows
// what the other saved.
TEST_P(FrmLoginTest, TheLoginAndTheAboutBoxShowOneUpdateAddress)
{
    // Created without a row, so the first save must also add the one from which storedAddress
    // reads BBSURL.
    exec("CREATE TABLE TSysAdmin (ID INTEGER PRIMARY KEY AUTOINCREMENT, SysAdmin VarWChar(255), DBVersion Double, "
         "BBSURL VarWChar(255), WebURL VarWChar(255), UserDes VarWChar(255))");
    services::RegisterWindows();
    UpData_Cls &settings = Main_bas::GetUpData();
    const QString before = settings.UpdataURL;
    // A guard rather than plain statements at the end, because it also runs when an ASSERT leaves
    // the test early; both objects are shared with the other tests.
    auto restore = qScopeGuard([&settings, before] {
        settings.UpdataURL = before;
        SysInfo->SysDesigninfo->UpdateRUL.clear();
    });
    // Reads the file afresh on each call, so every check sees what the last save left on disk. A
    // missing file gives an empty string, which fails the startsWith checks.
    const auto fileText = [this] {
        QFile file(homeFile(QStringLiteral("UpDataSetting.ini")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    const auto storedAddress = [this] { return scalar(QStringLiteral("SELECT BBSURL FROM TSysAdmin")).toString(); };
    const QString workstation = QStringLiteral("https://ws.example/up");
    const QString fromAbout = QStringLiteral("https://about.example/up");
    const QString fromLogin = QStringLiteral("https://login.example/up");
    settings.UpdataURL = workstation;
    // Emptied while the settings keep an address, so the about box can have that text only from
    // the workstation's side.
    SysInfo->SysDesigninfo->UpdateRUL.clear();
    user.uName = QStringLiteral("admin");
    gCurrUser = &user;

    {
        // Only the workstation's file holds an address: the about box shows it.
        frmAbout about;
        about.show();
        EXPECT_EQ(about.UpdatePAth->text(), workstation);
        // Scheduled before the click, since the click blocks inside the input box. The timer fires
        // in that box's event loop, when it is the active modal window.
        QTimer::singleShot(0, [fromAbout] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            typeInto(box->Txt_Input, fromAbout);
            clickWidget(box->OKButton);
        });
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(about.QvBut_ChangUpdata);
        about.close();
    }
    EXPECT_EQ(storedAddress(), fromAbout);
    // The ^;^ after the address is part of the comparison, so a longer address that merely begins
    // the same way does not pass.
    EXPECT_TRUE(fileText().startsWith(QStringLiteral("UpURL=") + fromAbout + QStringLiteral("^;^"))) << fileText().toStdString();

    frmLogin login;
    login.INitForm();
    login.show();
    QString shown;
    whenModal<Frm_ConnectionSetting>([&shown, fromLogin](Frm_ConnectionSetting *dialog) {
        // Read before the box is overwritten: this is the address that the about box saved.
        shown = dialog->TxtURL->text();
        typeInto(dialog->TxtURL, fromLogin);
        // Queued inside the handler, when the Yes queued for the picture's question has already
        // been used; these two go to the boxes raised by saving.
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(dialog->CmdSave);
        // Ends the modal loop if saving has left the window open; otherwise the picture's click
        // would not return.
        pressKey(dialog, Qt::Key_Escape);
    });
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(login.Picture1);
    EXPECT_EQ(shown, fromAbout);
    EXPECT_EQ(storedAddress(), fromLogin);
    EXPECT_TRUE(fileText().startsWith(QStringLiteral("UpURL=") + fromLogin + QStringLiteral("^;^"))) << fileText().toStdString();

    frmAbout about;
    about.show();
    EXPECT_EQ(about.UpdatePAth->text(), fromLogin);
}

// The update settings window stays on top of the login window; its boxes (是否确认保存？ and the one
// that says the settings were saved) stand over it, as its own and on top like it, not behind it.
TEST_P(FrmLoginTest, TheUpdateSettingsBoxesStandOverTheSettingsWindow)
{
    services::RegisterWindows();
    UpData_Cls &settings = Main_bas::GetUpData();
    const QString before = settings.UpdataURL;
    // The settings file stays where the first test of the program put it: its folder is there to write.
    const QString folder = QFileInfo(settings.settingPath()).absolutePath();
    // True only when this test created the folder, so the guard below never removes one that was
    // there before.
    const bool made = !QDir(folder).exists() && QDir().mkpath(folder);
    auto restore = qScopeGuard([&settings, before, folder, made] {
        settings.UpdataURL = before;
        if (made)
            QDir(folder).removeRecursively();
    });
    frmLogin login;
    login.INitForm();
    login.show();
    QStringList boxes; // "text|owner|on top"
    // Answers a real QMessageBox instead of queuing a reply, because the owner and the window
    // flags can be read only from a box that is actually shown.
    const auto answerBox = [&boxes](QMessageBox::StandardButton button, std::function<void()> next) {
        answerModalWhenShown<QMessageBox>([&boxes, button, next](QMessageBox *box) {
            QWidget *owner = box->parentWidget();
            // The first four characters are enough to tell the two boxes apart. The owner is
            // followed up to its top-level window, and a box without a parent gives an empty name,
            // which fails the comparison.
            boxes << box->text().left(4) + "|" + (owner ? owner->window()->objectName() : QString()) + "|"
                         + (box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "on top" : "");
            // Arms the next handler before this box is closed: the second box follows within the
            // same save, and nothing would be waiting for it if this came after the click.
            if (next)
                next();
            clickWidget(box->button(button));
        });
    };
    whenModal<Frm_ConnectionSetting>([&answerBox](Frm_ConnectionSetting *dialog) {
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        answerBox(QMessageBox::Yes, [&answerBox] { answerBox(QMessageBox::Ok, {}); });
        clickWidget(dialog->CmdSave);
        pressKey(dialog, Qt::Key_Escape);
    });
    // The single queued answer is for the picture's question; the settings window's own boxes are
    // then left to the handlers above.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(login.Picture1);
    EXPECT_EQ(boxes, QStringList({QStringLiteral("是否确认|Frm_ConnectionSetting|on top"),
                                  QStringLiteral("设置成功|Frm_ConnectionSetting|on top")}));
}

TEST_P(FrmLoginTest, APictureInTheProgramFolderReplacesThePaintedBackground)
{
    QImage picture(80, 40, QImage::Format_RGB32);
    // A dark green that the painted background does not have at the top. JPEG does not keep
    // colours exactly, so the checks below use limits instead of equal values.
    picture.fill(QColor(10, 120, 30));
    ASSERT_TRUE(picture.save(homeFile("Logon.jpg"), "JPG"));
    frmLogin login;
    login.INitForm();
    login.show();
    for (QLabel *title : {login.Label1, login.Label2, login.Label3})
        EXPECT_TRUE(title->isVisible()) << title->objectName().toStdString();
    EXPECT_EQ(login.Label2->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Taken at the middle of the top edge, where the painted background is pale, with a blue of at
    // least 238; little red and much green there can only come from the picture.
    const QColor corner = login.grab().toImage().pixelColor(login.width() / 2, 3);
    EXPECT_LT(corner.red(), 60);
    EXPECT_GT(corner.green(), 90);
}

TEST_P(FrmLoginTest, Screenshot)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("admin", "pw", QStringLiteral("管理员")));
    // With a company stored, the title is not the system name, so Label1 has a line of its own to
    // show.
    exec(QStringLiteral("INSERT INTO TSysUserInfo (UComply) VALUES ('科瓦恩示范公司')"));
    frmLogin login;
    login.INitForm();
    login.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&login, &activate);
    EXPECT_TRUE(login.Label1->isVisible());
    EXPECT_TRUE(login.Label2->isVisible());
    EXPECT_FALSE(login.Label3->isVisible()) << "the shadow goes with the picture only";
    const QImage image = login.grab().toImage();
    // The painted bands: pale at the top, sand coloured at the bottom.
    EXPECT_GE(image.pixelColor(image.width() / 2, 3).blue(), 238);
    // Sampled 8 pixels above the lower edge; together with the check at the top it shows that the
    // bands run from pale to sand and not the other way round.
    EXPECT_LT(image.pixelColor(image.width() / 2, image.height() - 8).blue(), 130);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QImage::save does not create folders, so the path must exist first; mkpath also succeeds
    // when it is already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/frmLogin.png")));
}

// TEST_P bodies run only when instantiated; without this line none of the tests above would be
// executed.
KORVANE_INSTANTIATE_ON_ENGINES(FrmLoginTest);

} // namespace
