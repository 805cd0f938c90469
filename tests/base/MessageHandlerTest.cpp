/*
 * Checks how questions and errors reach the user through whichever message handler is current. The
 * first tests cover the answer given when nobody is there to choose, and the nesting of handlers.
 * The fixture tests then send trapped errors through PublicFunction_Bas and compare what the
 * recording handler kept. A TestMessageHandler becomes current when it is constructed and gives
 * way to the previous one when it is destroyed, so its scope decides who receives a message.
 * MessageBoxService keeps a separate list of requests, which has to stay empty in the error tests.
 */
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
    // A style is a sum: the low values pick the button set, 16 to 48 an icon, and each 256 moves
    // the default one button on. So 3 + 256 is Yes, No, Cancel with the second button, No, and 3 +
    // 512 + 32 gives the third, Cancel, whatever the icon. 52 is 4 + 48, Yes and No with an icon,
    // hence Yes.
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
    // Kept by reference so that the end of the test can compare addresses and prove that the same
    // object is current again, not just one of the same type.
    MessageHandler &silent = MessageHandler::current();
    ASSERT_TRUE(dynamic_cast<SilentMessageHandler *>(&silent));
    {
        TestMessageHandler outer;
        EXPECT_EQ(&MessageHandler::current(), &outer);
        {
            TestMessageHandler inner;
            // A queued answer serves one question. The first ask takes No; the second finds the
            // queue empty and gets the default button of style 4, which is Yes.
            inner.queueAnswer(MessageHandler::IdNo);
            EXPECT_EQ(MessageHandler::current().ask("q", 4, QString()), MessageHandler::IdNo);
            EXPECT_EQ(MessageHandler::current().ask("q", 4, QString()), MessageHandler::IdYes); // queue empty
            EXPECT_EQ(inner.questions.size(), 2);
        }
        EXPECT_EQ(&MessageHandler::current(), &outer);
        // A question goes to the innermost handler alone and is not passed on to the ones around
        // it.
        EXPECT_TRUE(outer.questions.isEmpty());
    }
    EXPECT_EQ(&MessageHandler::current(), &silent);
}

// The error path tells the user through the installed handler and opens no window of its own.
class ErrorReportingTest : public ::testing::Test
{
protected:
    // The requests are static state that outlives a test, so they are cleared on both sides:
    // leftovers from elsewhere cannot fail these tests, nor can these disturb later ones.
    void SetUp() override { MessageBoxService::clear(); }
    void TearDown() override { MessageBoxService::clear(); }

    ModalWatcher watcher; // any window or box that shows fails the test
};

// Every error shown leads with a Chinese sentence of what failed and what to do; under 详细信息 a
// Chinese line saying what the error's own text says, its number, where it happened and the text.
TEST_F(ErrorReportingTest, EveryErrorLeadsInChineseWithNumberPlaceAndOwnTextUnderTheDetails)
{
    // Local to this test and not a member of the fixture, because the next test needs the same
    // fixture with no handler installed.
    TestMessageHandler handler;
    struct Case
    {
        TrappedError error;
        // An empty title marks an error without an explanation of its own, and the loop below
        // chooses its branch by it.
        QString title;
        QString lead;
        QString detailLine;
    };
    const QString otherLead = QStringLiteral("这次操作没有完成：系统遇到了意外的错误。\r\n请您检查");
    const Case cases[] = {
        {TrappedError(qint32(0x80004005u), QStringLiteral("Microsoft JET Database Engine"),
                      QStringLiteral("The changes you requested to the table were not successful because they would "
                                     "create duplicate values"),
                      5003022),
         QStringLiteral("台帐存取失败 "), QStringLiteral(" 台帐中存在重复的记录！"),
         QStringLiteral("保存的值与已有记录重复，而该栏目的值必须唯一。")},
        {TrappedError(qint32(0x80040E21u), QStringLiteral("Microsoft Cursor Engine"),
                      QStringLiteral("Multiple-step operation generated errors. Check each status value."), 1000440),
         QStringLiteral("数据识别错误 "), QStringLiteral("栏目数据录入格式不规范,不能存储 "),
         QStringLiteral("有栏目的值不能存入数据库：值的类型或长度与栏目不符。")},
        {TrappedError(5, QStringLiteral("Elsewhere"), QStringLiteral("odd"), 0), QString(), otherLead,
         QStringLiteral("系统给出的原始错误信息如下。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.Description.toStdString());
        // One handler serves all the cases, so its records are emptied first and the size checks
        // count the current error alone.
        handler.errors.clear();
        handler.questions.clear();
        PublicFunction_Bas::LogError(c.error, QStringLiteral("[pos]"), 1);
        // The number is printed as a signed decimal: 0x80004005 appears as -2147467259. Passing
        // the three texts in one arg() call fills them in a single pass, so a percent sign inside
        // a description is not taken for a placeholder.
        const QString detail = QStringLiteral("  %1\r\n  错误码：%2\r\n  位置：[pos]\r\n  错误说明:%3")
                                   .arg(c.detailLine, QString::number(c.error.Number), c.error.Description);
        if (c.title.isEmpty()) { // no explanation of its own: a box that leads with what was not done
            // An assertion that stops the test, since first() on an empty list is undefined.
            ASSERT_EQ(handler.questions.size(), 1);
            EXPECT_TRUE(handler.errors.isEmpty());
            EXPECT_TRUE(handler.questions.first().prompt.startsWith(c.lead)) << handler.questions.first().prompt.toStdString();
            EXPECT_TRUE(handler.questions.first().prompt.endsWith(QStringLiteral("\r\n\r\n详细信息：\r\n") + detail));
            EXPECT_EQ(handler.questions.first().style, 48);
            continue;
        }
        ASSERT_EQ(handler.errors.size(), 1);
        EXPECT_TRUE(handler.questions.isEmpty());
        EXPECT_EQ(handler.errors.first().title, c.title);
        EXPECT_TRUE(handler.errors.first().explanation.startsWith(c.lead)) << handler.errors.first().explanation.toStdString();
        EXPECT_EQ(handler.errors.first().detail, detail);
    }

    handler.questions.clear();
    // The caller's text takes the place of the position in the details, and its style, 17, reaches
    // the handler in place of the 48 seen with LogError.
    PublicFunction_Bas::ShowErrorWithText(cases[2].error, QStringLiteral("Saving failed"), 17);
    ASSERT_EQ(handler.questions.size(), 1);
    EXPECT_TRUE(handler.questions.first().prompt.startsWith(otherLead));
    EXPECT_TRUE(handler.questions.first().prompt.contains(QStringLiteral("位置：Saving failed")));
    EXPECT_EQ(handler.questions.first().style, 17);
    EXPECT_EQ(handler.quitRequests, 0);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_F(ErrorReportingTest, WithoutAProgramHandlerNothingIsShown)
{
    // Precondition of the test: no database object exists, so reporting has to manage without one
    // as well as without a TestMessageHandler.
    ASSERT_FALSE(gDBBase);
    PublicFunction_Bas::LogError(TrappedError(5, QStringLiteral("Elsewhere"), QStringLiteral("odd"), 0),
                                 QStringLiteral("[pos]"), 1);
    PublicFunction_Bas::ShowFriendlyDbError(TrappedError(qint32(0x80004005u),
                                                         QStringLiteral("Microsoft JET Database Engine"),
                                                         QStringLiteral("duplicate"), 5003022));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

} // namespace
