#pragma once

// The upkeep of the functions shown on a start page, shared by the classic start page and the flow
// desktop: reloading a main menu's functions, the refresh after a designer changed a definition,
// renaming and copying the function whose context bar was opened, and putting a copy on the
// selected menu. Each page hands in its own buttons and its way of selecting the current menu.

#include <QString>

#include <functional>

class QWidget;

struct StartPagePanel
{
    QWidget *window = nullptr;                          // takes the wait pointer
    std::function<qint16()> currentMenu;                // the 1-based position of the selected menu, 0 for none
    qint16 fixedNodes = 0;                              // main nodes after the menus of the menu table
    std::function<void()> selectCurrentMenu;            // selects the current menu again
    std::function<int()> buttonCount;                   // function buttons, template included
    std::function<QString(int)> caption;                // Lab_Exp(i)
    std::function<void(int, const QString &)> setCaption;
    std::function<QString(int)> command;                // Pic_Sub(i).Tag, the command id as text
    std::function<QString(int)> key;                    // Img_Pic(i).Tag, the function key
};

namespace StartPageUpkeep {

// Whether position p is a main menu of the menu table.
bool IsTableMenu(qint16 p, qint16 fixedNodes);
// Reads the functions of main menu p again (only a menu of the menu table); the buttons change at
// the next selection.
void ReFalshMenu(qint16 p, qint16 fixedNodes);
// After a definition was saved or deleted: reloads the selected menu and selects it again. The kind
// of change does not matter; every failure is ignored.
void ChangeMenu(const StartPagePanel &page);
// Renames the function whose context bar was opened, asking for the new name.
void ChangeName(const StartPagePanel &page);
// Copies the query, statistic or report whose context bar was opened and puts the copy on the selected menu.
void CoypFun(const StartPagePanel &page);
// Appends the function number to the selected menu's list, saves the menu and shows it again.
void AddToCurrMenu(const StartPagePanel &page, qint32 number);
// The button index the function bar keeps for the rename and copy commands; -1 without one.
int FunctionBarIndex();

} // namespace StartPageUpkeep
