#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QModelIndex>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QDate;
class QDateEdit;
class QMenu;

// A person's mouse and keyboard, for the tests of windows.
//
// Every helper acts as a person does and refuses what a person could not do: it fails the running
// test (and sends nothing) when the control is hidden, disabled, outside its window, covered by
// another widget at the point clicked, or behind a modal window or an open popup. A click goes to
// the widget under the pointer (the control or one of its children), as the window system delivers
// it, through QTest's spontaneous mouse events; keys go to the control or, while a cell is edited, to
// the editor that has the focus. Each returns whether the input was sent.

// Why a person could not click `widget` at `at` (its own coordinates); empty when they could.
QString whyUnreachable(const QWidget *widget, QPoint at);

// A click at the control's centre (check boxes and option buttons: their box), or at `at`. A right
// click is followed by the context-menu request the window system sends.
bool clickWidget(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool clickAt(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
inline bool rightClickWidget(QWidget *widget) { return clickWidget(widget, Qt::RightButton); }
// Press, release, the second press (a double click) and its release.
bool doubleClickWidget(QWidget *widget);
bool doubleClickAt(QWidget *widget, QPoint at);

// A row, cell or tree item of a list, table or tree, scrolled into view first as a person would.
bool clickItem(QAbstractItemView *view, const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool doubleClickItem(QAbstractItemView *view, const QModelIndex &index);
// A click on the check box drawn in the item (which, as any click on it, makes it the current item).
bool clickItemCheck(QAbstractItemView *view, const QModelIndex &index);

// Key down and key up on the control (which must be visible and enabled); what the key posted for
// later (a cell taking its value on Enter) is done before it returns.
bool pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The characters of `text` typed on the keyboard into the control as it stands.
bool typeKeys(QWidget *widget, const QString &text);
// Clicks into a line edit, text box, spin box or editable combo, selects what it holds (Ctrl+A) and
// types `text` over it; an empty text deletes it.
bool typeInto(QWidget *edit, const QString &text);
// Clicks the cell, types `text` into it and, with `commit`, presses Enter.
bool typeIntoCell(QAbstractItemView *view, int row, int column, const QString &text, bool commit = true);

// The close box of the window's title bar: the close request the window system sends the window
// (a spontaneous QCloseEvent). Returns whether the window let itself be closed.
bool closeFromTitleBar(QWidget *window);

// Opens the combo's list with the mouse and walks to the item with the arrow keys, then Enter.
// Fails the test when no item shows exactly that text.
bool chooseComboText(QComboBox *combo, const QString &text);
// The same for the item at `index` (lists whose texts repeat).
bool chooseComboIndex(QComboBox *combo, int index);

// Opens the combo's list with a click, moves the pointer onto the item at `index` and clicks it, as a
// person picks an item with the mouse. Fails the test when the list does not take the item.
bool clickComboItem(QComboBox *combo, int index);

// Opens the combo's list with a click (on its arrow when it is editable), choosing nothing; fails
// the test when no list opens. closeComboList shuts an open list with Escape.
bool openComboList(QComboBox *combo);
bool closeComboList(QComboBox *combo);
// Both: the list dropped down and shut again (a list that fills itself as it opens).
bool dropDownList(QComboBox *combo);

// Types the date into a picker shown as yyyy-MM-dd: a double click on the year selects it, and the
// digits of year, month and day follow, each part moving on to the next when full.
bool typeDate(QDateEdit *picker, const QDate &date);

// Clicks a check box (or option button) until it shows `checked`.
bool tickCheckBox(QAbstractButton *box, bool checked = true);

// Clicks the item of an open menu whose text is `text` (an "&" in the item's text is ignored).
bool chooseMenuItem(QMenu *menu, const QString &text);
// For a menu that a click is about to open with exec(): chooses its item `text` once it is up.
void chooseInNextMenu(const QString &text);

// Mouse input straight to the widget, without the checks above: for moves, drags and presses
// that are no click (hovering, a press released outside), which the helpers above do not cover.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
