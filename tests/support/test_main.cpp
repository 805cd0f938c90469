#include "platform/runtime/ProcessSetup.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so widget tests need no
// display and non-widget tests see the same environment as the program.
int main(int argc, char **argv)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A modal window that nobody answers would hang the whole run. Tests answer or close the ones
    // they expect at once; any still open after a while fails its test and is closed.
    QTimer unansweredWindows;
    unansweredWindows.setInterval(2000);
    QObject::connect(&unansweredWindows, &QTimer::timeout, [] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        ADD_FAILURE() << "a modal window was left unanswered: " << window->windowTitle().toStdString();
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    });
    unansweredWindows.start();
    return RUN_ALL_TESTS();
}
