#pragma once

// The start pages' context bars. The main window builds each once (InitUiMenu, InitUiMenuR,
// InitUiMenuMain) and a start page shows it again from here; a start page builds a bar only while
// its reference is empty. The bars belong to the main window's command bars, so a bar goes with
// that window and its reference then reads empty.

#include <QPointer>

namespace xtp {
class CommandBar;
}

extern QPointer<xtp::CommandBar> gFunctionPopupBar; // "操作菜单": a function button's bar
extern QPointer<xtp::CommandBar> gColumnPopupBar;   // "栏目菜单": the flow desktop's layout picture
extern QPointer<xtp::CommandBar> gDesignPopupBar;   // "主操作菜单": the flow desktop's background
