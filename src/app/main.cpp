// The program: prepares the process, registers the windows, runs the start-up sequence and, when
// it ends in the main window, the event loop until that window closes.

#include "base/Globals.h"
#include "db/DBConfig.h"
#include "db/DB_Base_cls.h"
#include "shell/Main_bas.h"
#include "shell/MDIMain.h"
#include "shell/MainWindowPort.h"
#include "shell/WindowRegistration.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramStyle.h"

#include <QApplication>

#include <cstdio>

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
    // Which database this workstation works in, on the program's log (its standard error).
    if (gDBBase) {
        const QString database = DBConfig::DescribeConnection(gDBBase->DB_ISType_, gDBBase->DB_Server_str(),
                                                              gDBBase->DB_Name_str(), gDBBase->ConnectionText());
        std::fprintf(stderr, "Korvane: 数据库 %s\n", database.toUtf8().constData());
        std::fflush(stderr);
    }
    const int code = QApplication::exec();
    Main_bas::ReleaseGlobals();
    return code;
}
