#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramStyle.h"
#include "support/WindowChecks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so widget tests need no
// display and non-widget tests see the same environment as the program.
int main(int argc, char **argv)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Per-user settings (QSettings) go to a folder of this run, never to the real user's.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    platform::installProgramStyle();
    ::testing::InitGoogleTest(&argc, argv);

    ::testing::UnitTest::GetInstance()->listeners().Append(new OpenWindowCheck);
    UnansweredModalCheck unansweredWindows;
    return RUN_ALL_TESTS();
}
