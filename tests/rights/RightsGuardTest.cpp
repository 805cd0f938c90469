// Which commands a user may run, whatever raised them, and what a refused user is told: restricted
// users whose rights come through a post's role, a role linked directly, or no role, read from the
// rights tables on both engines; the super user; no user.

#include "rights/RightsGuard.h"

#include "base/Globals.h"
#include "platform/msgbox/MessageBoxService.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"

#include "RightsTablesTest.h"

#include <QSet>

namespace {

// Each test starts from freshly stored rights rows, and the tests differ in how the user reaches
// the guard: Permits is handed an account directly, while MayRun takes whoever gCurrUser points
// to.
class RightsGuardTest : public RightsTablesTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked here before any rows are written.
        RightsTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The role manages users and designs reports; nobody holds the backup right.
        rows.threeRestrictedUsers(QStringLiteral("RoleClerk"),
                                  {{"RoleClerk", "CTRUserTool", 1}, {"RoleClerk", "CTRRepTool", 15}});
    }

    void TearDown() override
    {
        // gCurrUser doesn't own its account. A failed ASSERT leaves the test early, with the
        // pointer still aimed at an account already destroyed, so it is cleared before the base
        // tears down.
        gCurrUser = nullptr;
        RightsTablesTest::TearDown();
    }

    // Only the name is set, so whatever the guard knows of the account's rights has to be found
    // through that name.
    static std::unique_ptr<CUser_cls> account(const QString &name)
    {
        auto made = std::make_unique<CUser_cls>();
        made->uName = name;
        return made;
    }

    TestMessageHandler messages;
};

TEST_P(RightsGuardTest, WhoMayRunWhichCommand)
{
    // The last five columns are the expected answers per account. Deleting users (91) is expected
    // to pass although the role holds CTRUserTool at level 1 only; the last three rows are open
    // even with no user.
    const struct
    {
        qint32 id;
        const char *what;
        bool postman, linked, plain, admin, nobody;
    } cases[] = {
        {6, "user management", true, true, false, true, false},
        {121, "the rights window", true, true, false, true, false},
        {91, "deleting users", true, true, false, true, false},
        {106, "deleting reports", true, true, false, true, false},
        {1, "backup and restore", false, false, false, true, false},
        {38, "deleting ledgers", false, false, false, true, false},
        {115, "the form designer", false, false, false, true, false},
        {103, "the menu layout", false, false, false, true, false},
        {324, "the function's rights", false, false, false, true, false},
        {7, "changing one's password", true, true, true, true, true},
        {87, "opening a ledger", true, true, true, true, true},
        {0, "no command", true, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary account lives until the end of the full expression, so the raw pointer
        // stays valid throughout the call.
        EXPECT_EQ(RightsGuard::Permits(account("postman").get(), c.id), c.postman);
        EXPECT_EQ(RightsGuard::Permits(account("linked").get(), c.id), c.linked);
        EXPECT_EQ(RightsGuard::Permits(account("plain").get(), c.id), c.plain);
        EXPECT_EQ(RightsGuard::Permits(account("Admin").get(), c.id), c.admin);
        EXPECT_EQ(RightsGuard::Permits(nullptr, c.id), c.nobody);
    }
    // Refusals, the null user and command 0 are ordinary answers and must leave no error row
    // behind.
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

TEST_P(RightsGuardTest, ARefusalNamesTheMissingRightAndIsToldOnce)
{
    const struct
    {
        qint32 id;
        const char *said; // empty: runs without a word
    } cases[] = {
        {1, "您没有数据备份与恢复的权限。"},
        {3, "您没有Excel数据倒入的权限。"},
        {38, "您没有台帐工具(添 修 删 台帐关系)的权限。"},
        {39, "您没有查询工具(添 修 删)的权限。"},
        {101, "您没有统计工具(添 修 删)的权限。"},
        {118, "您没有子功能功能布局(右击布局)的权限。"},
        {4, "您没有公司信息管理的权限。"},
        {99, "您没有邮件服务器的权限。"},
        {103, "您没有功能布局的权限。"},
        {400, "您没有多级筛选设置的权限。"},
        {113, "您没有修改名称的权限。"},
        {6, ""},
        {107, ""},
        {35, ""},
    };
    // Held in a local for the whole loop because gCurrUser only borrows it.
    const auto user = account("linked");
    gCurrUser = user.get();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied for each case, so the count below covers this command's boxes alone.
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        const QString said = QString::fromUtf8(c.said);
        EXPECT_EQ(RightsGuard::MayRun(c.id), said.isEmpty());
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        if (said.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            continue;
        }
        EXPECT_EQ(RightsGuard::RefusalText(c.id), said);
        // Fatal on purpose: first() on an empty list is invalid.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().prompt, said);
        EXPECT_EQ(boxes.first().icon(), 64);
    }
    // Nobody signed in: every guarded command is refused.
    gCurrUser = nullptr;
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Command 6 ran for the linked account above, so this refusal comes from the missing user
    // alone.
    EXPECT_FALSE(RightsGuard::MayRun(6));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "您没有用户管理(添 修 删)的权限。");
    MessageBoxService::clear();
}

TEST(RightsGuardTable, EachCommandOnceAndEachRightFromTheCatalogue)
{
    QSet<QString> catalogue;
    for (const RControlRight &right : ControlRightCatalogue())
        catalogue << right.RConRKey;
    QSet<qint32> ids;
    for (const RightsGuard::Command &command : RightsGuard::Commands()) {
        SCOPED_TRACE(command.id);
        // Tested before the insert, since a set silently absorbs a duplicate.
        EXPECT_FALSE(ids.contains(command.id));
        ids << command.id;
        // A command without a right key has no catalogue entry to match, so it must carry its own
        // caption.
        if (command.right.isEmpty())
            EXPECT_FALSE(command.caption.isEmpty());
        else
            EXPECT_TRUE(catalogue.contains(command.right)) << command.right.toStdString();
    }
}

// Covers the TEST_P cases only; the table test above is a plain TEST and runs once, without an
// engine.
KORVANE_INSTANTIATE_ON_ENGINES(RightsGuardTest);

} // namespace
