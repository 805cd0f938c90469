// The windows that change rights or a start page's functions, for the users who may and may not use
// them, however they are opened: made by name through the window registry with the program's gate,
// made and shown by a caller, or shown modally.

#include "AccountWindowFixture.h"

#include "desktop/DesktopWindows.h"
#include "desktop/Frm_MenuFunSetting.h"
#include "rights/windows/Frm_ARightHeightSet.h"
#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/Frm_AShowUsrAndRole.h"
#include "rights/windows/Frm_UserPow.h"
#include "shell/MDIMain.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class GuardedWindowsTest : public AccountWindowTest
{
protected:
    void SetUp() override
    {
        AccountWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        desktop::RegisterWindows();
    }
    void TearDown() override
    {
        WindowRegistry::SetGate({});
        AccountWindowTest::TearDown();
    }
};

struct GuardedWindow
{
    const char *name;
    std::function<QWidget *()> make;
    const char *refusal;
    // Who may use it, as in kUsers: plain, user administrator, start-page designer, super user.
    bool permitted[4];
};

const struct
{
    const char *name;
    const char *right;
} kUsers[] = {{"li", nullptr}, {"tool", "CTRUserTool"}, {"layout", "CTRSubConEdit"}, {"admin", nullptr}};

const GuardedWindow kWindows[] = {
    {"Frm_MenuFunSetting", [] { return new Frm_MenuFunSetting; }, "您没有子功能功能布局(右击布局)的权限。",
     {false, false, true, true}},
    {"Frm_UserPow", [] { return new Frm_UserPow; }, "您没有用户管理的权限。", {false, true, false, true}},
    {"Frm_ARightWinXP", [] { return new Frm_ARightWinXP; }, "您没有权限设置的权限。", {false, false, false, true}},
    {"Frm_ARightHeightSet", [] { return new Frm_ARightHeightSet; }, "您没有权限设置的权限。", {false, false, false, true}},
    {"Frm_AShowUsrAndRole", [] { return new Frm_AShowUsrAndRole; }, "您没有权限设置的权限。", {false, false, false, true}},
};

TEST_P(GuardedWindowsTest, OnlyThoseWhoMayUseTheWindowSeeIt)
{
    for (int u = 0; u < 4; ++u) {
        SCOPED_TRACE(kUsers[u].name);
        signInAs(QString::fromLatin1(kUsers[u].name),
                 kUsers[u].right ? QString::fromLatin1(kUsers[u].right) : QString());
        for (const GuardedWindow &w : kWindows) {
            SCOPED_TRACE(w.name);
            const bool permitted = w.permitted[u];
            const QStringList refused = permitted ? QStringList() : QStringList{QString::fromUtf8(w.refusal)};

            // Made by name, as a script or a command does, through the program's gate.
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            WindowRegistry::SetGate(&MDIMain::MayMakeWindow);
            {
                const std::unique_ptr<QWidget> byName(WindowRegistry::Create(QString::fromLatin1(w.name)));
                EXPECT_EQ(byName != nullptr, permitted);
                EXPECT_EQ(boxPrompts(), refused);
            }
            WindowRegistry::SetGate({});

            // Made by name where no gate stands, or by a caller, and shown: the window asks itself.
            MessageBoxService::clear();
            for (int i = 0; i < 2; ++i)
                MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            for (const bool byName : {true, false}) {
                const std::unique_ptr<QWidget> made(byName ? WindowRegistry::Create(QString::fromLatin1(w.name)) : w.make());
                ASSERT_NE(made, nullptr);
                made->show();
                EXPECT_EQ(made->isVisible(), permitted) << byName;
                made->close();
            }
            EXPECT_EQ(boxPrompts(), refused + refused);

            // Shown modally, as its openers show it: a refused user's call returns at once.
            const std::unique_ptr<QWidget> made(w.make());
            auto *dialog = qobject_cast<QDialog *>(made.get());
            if (dialog && !permitted) {
                MessageBoxService::clear();
                MessageBoxService::queueAnswer(MessageBoxService::IdOk);
                QTimer::singleShot(0, dialog, [dialog] {
                    ADD_FAILURE() << "the window came up";
                    dialog->reject();
                });
                EXPECT_EQ(dialog->exec(), int(QDialog::Rejected));
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_EQ(boxPrompts(), refused);
            }
        }
    }
    MessageBoxService::clear();
}

KORVANE_INSTANTIATE_ON_ENGINES(GuardedWindowsTest);

} // namespace
