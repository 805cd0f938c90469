#pragma once

// The main window's system menu: a command-node tree of only what the signed-in user may use (control
// rights, the super user, the database type), then the menu bar built from it. The context bars copy
// the item 103 of "系统" and the tool sub-menus of "系统设计工具" by these captions and that id.

class CUser_cls;
class SysButton;

namespace xtp {
class CommandBars;
}

namespace SystemMenu {

// Rebuilds the tree under `mainMenu` for the user on a database of type `dbType` (1 the file
// database); the help links come from TSysViewElseMenu rows of position 7.
void BuildTree(SysButton &mainMenu, CUser_cls &user, int dbType);
// Adds one popup per top-level node to the menu bar, with their items, then the button 开始页 (124).
void FillMenuBar(SysButton &mainMenu, xtp::CommandBars &bars);

} // namespace SystemMenu
