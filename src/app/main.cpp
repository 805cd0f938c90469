// The program: prepares the process, registers the windows, runs the start-up sequence and, when
// it ends in the main window, the event loop until that window closes.

#include "shell/Main_bas.h"
#include "shell/MDIMain.h"
#include "shell/MainWindowPort.h"
#include "shell/WindowRegistration.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramStyle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::installProgramStyle();
    platform::installChineseQtTexts();
    QApplication::setOrganizationName(QStringLiteral("TOLVA"));
    QApplication::setApplicationName(QStringLiteral("ZODEZAR"));
    // Windows are closed one by one at the end of the program; the loop ends with the main window.
    QApplication::setQuitOnLastWindowClosed(true);

    Main_bas::RegisterAllWindows();
    Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    if (!Main_bas::Main())
        return 0;
    const int code = QApplication::exec();
    Main_bas::ReleaseGlobals();
    return code;
}
