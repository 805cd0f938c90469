#include "platform/runtime/ProcessSetup.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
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
    ::testing::InitGoogleTest(&argc, argv);

    // A modal window that nobody answers would hang the whole run. Tests answer or close the ones
    // they expect at once; one that is still the same open window at two checks in a row (so open
    // for at least a second) fails its test and is closed.
    QTimer unansweredWindows;
    unansweredWindows.setInterval(1000);
    QPointer<QWidget> seenBefore;
    QObject::connect(&unansweredWindows, &QTimer::timeout, [&seenBefore] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window != seenBefore) {
            seenBefore = window;
            return;
        }
        seenBefore = nullptr;
        ADD_FAILURE() << "a modal window was left unanswered: " << window->windowTitle().toStdString();
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    });
    unansweredWindows.start();
    return RUN_ALL_TESTS();
}
