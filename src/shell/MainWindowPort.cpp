#include "shell/MainWindowPort.h"

#include <QPointer>
#include <QWidget>

namespace Main_bas {

namespace {

MainWindowFactory &factory()
{
    static MainWindowFactory installed;
    return installed;
}

// The port belongs to its window; the guard tells when the window has gone.
MainWindowPort *g_port = nullptr;
QPointer<QWidget> g_window;

} // namespace

MainWindowFactory SetMainWindowFactory(MainWindowFactory next)
{
    MainWindowFactory before = std::move(factory());
    factory() = std::move(next);
    return before;
}

MainWindowPort *MainWindow()
{
    return g_window ? g_port : nullptr;
}

bool ShowMainWindow()
{
    if (!factory())
        return false;
    MainWindowPort *port = factory()();
    if (!port || !port->window())
        return false;
    g_port = port;
    g_window = port->window();
    g_window->show();
    return true;
}

} // namespace Main_bas
