#include "support/WindowChecks.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

const ::testing::TestInfo &thisTest()
{
    return *::testing::UnitTest::GetInstance()->current_test_info();
}

void showModal(QDialog &dialog)
{
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
}

} // namespace

TEST(OpenWindowCheck, FailsTheTestThatLeavesAWindowShownAndClosesIt)
{
    OpenWindowCheck check;
    QWidget hidden;
    QDialog shown;
    shown.setWindowTitle(QStringLiteral("Left behind"));
    shown.show();
    EXPECT_NONFATAL_FAILURE(check.OnTestEnd(thisTest()), "a window was left open: QDialog \"Left behind\"");
    EXPECT_FALSE(shown.isVisible());

    // Nothing shown: no failure.
    check.OnTestEnd(thisTest());
}

TEST(UnansweredModalCheck, FailsAModalWindowStillOpenAfterItsChecks)
{
    UnansweredModalCheck check;
    QDialog dialog;
    showModal(dialog);
    // Work shown by a modal window may take a while: the checks before the last let it be.
    for (int i = 0; i < UnansweredModalCheck::kTicksBeforeFailure; ++i)
        check.check();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NONFATAL_FAILURE(check.check(), "a modal window was left unanswered");
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UnansweredModalCheck, AWindowShownAgainStartsOver)
{
    // A shared window (the error window is one) answered and later shown again is a new opening.
    UnansweredModalCheck check;
    QDialog dialog;
    showModal(dialog);
    check.check();
    dialog.hide();
    showModal(dialog);
    check.check();
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}
