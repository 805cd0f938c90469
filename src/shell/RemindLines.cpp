// The reminder lines the reminder pane collects while the program runs, and their list as a notice.

#include "shell/Main_bas.h"

#include "base/Globals.h"
#include "shell/MainWindowPort.h"

#include <QWidget>

namespace Main_bas {

namespace {
constexpr qint32 kFlowDesktopMode = 2; // the first interface mode with a reminder button of its own
}

void AddRemindLine(qint32 remindId, qint32 count, const QString &line)
{
    Q_UNUSED(remindId);
    MainWindowPort *main = MainWindow();
    // Lines of a pass made before the main window shows are not kept.
    if (!main || !main->window() || !main->window()->isVisible())
        return;
    gRemindText += line + QStringLiteral("\r\n");
    if (main->uiMode() >= kFlowDesktopMode)
        main->setDeskRemind(line, count);
}

void ShowRemindList()
{
    if (!gRemindText.isEmpty())
        ShowPopupNotice(gRemindText, 2, QStringLiteral("提醒列表"), false, QString());
}

} // namespace Main_bas
