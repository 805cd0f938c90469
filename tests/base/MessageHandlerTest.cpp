#include "support/globals/ModalWatcher.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "platform/msgbox/MessageBoxService.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageHandlerTest, TheDefaultAnswerIsTheDefaultButtonOfTheStyle)
{
    const struct
    {
        qint32 style;
        int answer;
    } cases[] = {
        {0, MessageHandler::IdOk},
        {48, MessageHandler::IdOk},
        {1 + 256, MessageHandler::IdCancel},
        {2 + 512, MessageHandler::IdIgnore},
        {3 + 256, MessageHandler::IdNo},
        {3 + 512 + 32, MessageHandler::IdCancel},
        {52, MessageHandler::IdYes},
        {4 + 256, MessageHandler::IdNo},
        {5, MessageHandler::IdRetry},
        // A default beyond the buttons of the set falls back to the first button.
        {0 + 256, MessageHandler::IdOk},
        {4 + 512, MessageHandler::IdYes},
        {6, MessageHandler::IdOk},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageHandler::defaultAnswer(c.style), c.answer) << "style " << c.style;
}

TEST(MessageHandlerTest, HandlersNestAndTheSilentDefaultComesBack)
{
    MessageHandler &silent = MessageHandler::current();
    ASSERT_TRUE(dynamic_cast<SilentMessageHandler *>(&silent));
    {
        TestMessageHandler outer;
        EXPECT_EQ(&MessageHandler::current(), &outer);
        {
            TestMessageHandler inner;
            inner.queueAnswer(MessageHandler::IdNo);
            EXPECT_EQ(MessageHandler::current().ask("q", 4, QString()), MessageHandler::IdNo);
            EXPECT_EQ(MessageHandler::current().ask("q", 4, QString()), MessageHandler::IdYes); // queue empty
            EXPECT_EQ(inner.questions.size(), 2);
        }
        EXPECT_EQ(&MessageHandler::current(), &outer);
        EXPECT_TRUE(outer.questions.isEmpty());
    }
    EXPECT_EQ(&MessageHandler::current(), &silent);
}

// The error path tells the user through the installed handler and opens no window of its own.
class ErrorReportingTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxService::clear(); }
    void TearDown() override { MessageBoxService::clear(); }

    ModalWatcher watcher; // any window or box that shows fails the test
};

TEST_F(ErrorReportingTest, KnownDatabaseErrorsAreReportedAndOthersAsked)
{
    TestMessageHandler handler;
    const TrappedError duplicate(qint32(0x80004005u), QStringLiteral("Microsoft JET Database Engine"),
                                 QStringLiteral("duplicate"), 5003022);
    PublicFunction_Bas::LogError(duplicate, QStringLiteral("[pos]"), 1);
    ASSERT_EQ(handler.errors.size(), 1);
    EXPECT_EQ(handler.errors.first().title, QStringLiteral("台帐存取失败 "));
    EXPECT_TRUE(handler.errors.first().explanation.startsWith(QStringLiteral(" 台帐中存在重复的记录！")));
    EXPECT_TRUE(handler.errors.first().detail.endsWith(QStringLiteral("  错误说明:duplicate")));

    const TrappedError other(5, QStringLiteral("Elsewhere"), QStringLiteral("odd"), 0);
    PublicFunction_Bas::LogError(other, QStringLiteral("[pos]"), 1);
    PublicFunction_Bas::ShowErrorWithText(other, QStringLiteral("Saving failed"), 17);
    ASSERT_EQ(handler.questions.size(), 2);
    EXPECT_EQ(handler.questions[0].prompt, QStringLiteral("Err Number[5]\r\n DescripTion: \r\n   odd"));
    EXPECT_EQ(handler.questions[0].style, 48);
    EXPECT_EQ(handler.questions[1].prompt, QStringLiteral("Saving failed\r\nErrNumber：5\r\ndescription：odd"));
    EXPECT_EQ(handler.questions[1].style, 17);
    EXPECT_EQ(handler.errors.size(), 1);
    EXPECT_EQ(handler.quitRequests, 0);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_F(ErrorReportingTest, WithoutAProgramHandlerNothingIsShown)
{
    ASSERT_FALSE(gDBBase);
    PublicFunction_Bas::LogError(TrappedError(5, QStringLiteral("Elsewhere"), QStringLiteral("odd"), 0),
                                 QStringLiteral("[pos]"), 1);
    PublicFunction_Bas::ShowFriendlyDbError(TrappedError(qint32(0x80004005u),
                                                         QStringLiteral("Microsoft JET Database Engine"),
                                                         QStringLiteral("duplicate"), 5003022));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

} // namespace
