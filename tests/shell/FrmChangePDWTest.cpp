// The change-password dialog: the current password in its exact letter case, the new one twice,
// what is stored, the log entry, and a failed write.

#include "shell/Frm_ChangePDW.h"

#include "LoginTestSupport.h"

#include "base/SysInfo_cls.h"
#include "common/PasswordHash.h"
#include "controls/QvButton.h"
#include "support/WidgetEvents.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Drives the password dialog as a user would and checks each outcome in four places: the stored
// row, the user object in memory, the log rows and the message shown. A test first puts an account
// in TSysUser, then calls signIn to load it into the fixture's user, and only then opens the
// dialog. Refused entries are expected through MessageBoxService, while a failed write is expected
// through the tips that messages collects. The last test needs no account, as it looks only at
// captions, size and echo mode.
class FrmChangePDWTest : public LoginTest
{
protected:
    // The fixture's user, read as the login reads it.
    void signIn(const QString &name)
    {
        ASSERT_TRUE(user.ReadByName(name));
    }
};

TEST_P(FrmChangePDWTest, ChangingThePassword)
{
    const QString wrongOld = QStringLiteral(" 输入原来的密码错误! ");
    const QString different = QStringLiteral(" 两次输入的密码不一致! ");
    const struct
    {
        const char *label;
        const char *stored; // a hash of it, or, after "plain:", the text an older version kept
        QString old, new1, new2;
        QString message;    // empty: stored
        QString newPassword;
    } cases[] = {
        {"another letter case of a hash", "Secret", "secret", "n", "n", wrongOld, {}},
        {"another letter case of a plain password", "plain:Secret", "SECRET", "n", "n", wrongOld, {}},
        {"entries differing by a blank", "Secret", "Secret", " new", "new", different, {}},
        {"blanks around both entries", "Secret", "Secret", " new ", " new ", {}, "new"},
        {"an older plain password", "plain:Secret", "Secret", "Next1", "Next1", {}, "Next1"},
        {"two empty entries", "Secret", "Secret", "", "", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // All cases run inside one test body, so rows left by the previous pass would give a
        // second Bob or an extra log line and break the exact comparisons below.
        exec("DELETE FROM TSysUser");
        exec("DELETE FROM TSysUserLog");
        MessageBoxService::clear();
        const QString stored = QString::fromUtf8(c.stored);
        // The prefix is six characters long, so mid(6) turns "plain:Secret" into "Secret", which
        // goes into the column directly instead of through addAccount.
        if (stored.startsWith("plain:"))
            exec(QStringLiteral("INSERT INTO TSysUser (UserName, UserPwd) VALUES ('Bob', '%1')").arg(stored.mid(6)));
        else
            ASSERT_NO_FATAL_FAILURE(addAccount("Bob", stored));
        // A fatal assertion inside a helper only leaves that helper; the macro makes it end the
        // test too.
        ASSERT_NO_FATAL_FAILURE(signIn("Bob"));
        const QString before = column("Bob", "UserPwd").toString();

        Frm_ChangePDW dialog;
        dialog.show();
        typeInto(dialog.Txt_Old, c.old);
        typeInto(dialog.TxtNew1, c.new1);
        typeInto(dialog.TxtNew2, c.new2);
        // The answer has to be queued before the click, because the message is requested while the
        // click is being handled.
        if (!c.message.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(dialog.QvBut_Ok);

        if (!c.message.isEmpty()) {
            // Fatal, because the at(0) calls below need an entry to read.
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            EXPECT_EQ(MessageBoxService::requests().at(0).prompt, c.message);
            EXPECT_EQ(MessageBoxService::requests().at(0).title, SysInfo->sSysName);
            EXPECT_EQ(MessageBoxService::requests().at(0).style, 64);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.TxtNew1->text(), c.new1) << "the texts stay as typed";
            EXPECT_EQ(column("Bob", "UserPwd").toString(), before);
            EXPECT_TRUE(logRows().isEmpty());
        } else {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            const QString now = column("Bob", "UserPwd").toString();
            // " new " typed twice must match "new", yet " new" against "new" is refused, so the
            // entries are compared with their blanks still on.
            EXPECT_TRUE(PasswordHash::matches(c.newPassword, now));
            EXPECT_EQ(user.uPDW, now);
            EXPECT_EQ(logRows(), QStringList{QStringLiteral("Bob|修改数据|修改用户密码")});
        }
    }
}

TEST_P(FrmChangePDWTest, AFailedWriteKeepsThePasswordAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "Secret"));
    ASSERT_NO_FATAL_FAILURE(signIn("Bob"));
    // signIn has already loaded the user, so the old password is still accepted after the row is
    // deleted and the attempt gets as far as the write.
    const QString before = user.uPDW;
    exec("DELETE FROM TSysUser"); // the row is gone: nothing can be written

    Frm_ChangePDW dialog;
    dialog.show();
    typeInto(dialog.Txt_Old, "Secret");
    typeInto(dialog.TxtNew1, "Next");
    typeInto(dialog.TxtNew2, "Next");
    clickWidget(dialog.QvBut_Ok);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, QStringLiteral("密码修改错误。"));
    EXPECT_EQ(messages->tips.at(0).kind, 2);
    EXPECT_EQ(messages->tips.at(0).title, QString());
    EXPECT_EQ(user.uPDW, before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(logRows().isEmpty());

    // The dialog is still open after the failure, so it can be cancelled normally.
    clickWidget(dialog.QvBut_Colse);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(FrmChangePDWTest, ControlsAndScreenshot)
{
    Frm_ChangePDW dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改密码"));
    EXPECT_EQ(dialog.size(), QSize(350, 143));
    const struct
    {
        QLabel *label;
        QLineEdit *box;
        const char *caption;
    } rows[] = {{dialog.Label1, dialog.Txt_Old, "原来的密码:"},
                {dialog.Label2, dialog.TxtNew1, "新的密码:"},
                {dialog.Label3, dialog.TxtNew2, "再次输入新密码:"}};
    for (const auto &row : rows) {
        EXPECT_EQ(row.label->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.box->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(row.box->hasFrame());
    }
    EXPECT_EQ(dialog.QvBut_Ok->Caption(), QStringLiteral("确 定"));
    EXPECT_EQ(dialog.QvBut_Colse->Caption(), QStringLiteral("取 消"));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QPixmap::save does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/Frm_ChangePDW.png")));
}

// A TEST_P body runs only once its suite is instantiated with parameters.
KORVANE_INSTANTIATE_ON_ENGINES(FrmChangePDWTest);

} // namespace
