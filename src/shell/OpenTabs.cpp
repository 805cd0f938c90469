// Finding an open function again: every function window's workspace tab carries its function key.

#include "shell/Main_bas.h"

#include "shell/MainWindowPort.h"

#include <exception>

namespace Main_bas {

bool ActivateOpenTab(const QString &funKey)
{
    if (funKey.isEmpty())
        return false;
    MainWindowPort *main = MainWindow();
    if (!main)
        return false;
    // A failing tab lookup only means the function opens anew.
    try {
        const int count = main->workspaceTabCount();
        for (int index = 0; index < count; ++index) {
            if (main->workspaceTabTag(index) == funKey) {
                main->selectWorkspaceTab(index);
                return true;
            }
        }
    } catch (...) {
    }
    return false;
}

} // namespace Main_bas
