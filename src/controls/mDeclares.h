#pragma once

#include "controls/QvForm_global.h"

class QEvent;
class QKeyEvent;
class QObject;
class cNCCalcSize;
class cToolbarMenu;

// The two hooks of skinned windows, kept once for the GUI thread.
//
// The keyboard hook is an application event filter that exists while at least one frame layer is
// registered: Alt+key (not Alt itself, no Ctrl, not F1 to F12, Escape or Delete) goes to the first
// registered layer whose window is active, and is swallowed when its painter opened a menu for it.
// The menu filter is an application event filter that exists while a popup of a skinned menu bar
// is open: it shows the popup menus' key presses and mouse input to the menu loop first. Both keep
// guarded references, so a layer or menu loop that ended is never called.
namespace mDeclares {

QVFORM_EXPORT void RegisterNCHandler(cNCCalcSize *subclasser);
QVFORM_EXPORT void UnregisterNCHandler(cNCCalcSize *subclasser);
QVFORM_EXPORT void InstallMenuFilter(cToolbarMenu *toolbarMenu);
QVFORM_EXPORT void RemoveMenuFilter();

// The hooks' decisions: true swallows the event.
QVFORM_EXPORT bool KeyboardHookProc(QObject *receiver, QKeyEvent *key);
QVFORM_EXPORT bool MenuFilterHookProc(QObject *receiver, QEvent *event);

// For tests and diagnostics: whether the hooks are in place, and the registered layers.
QVFORM_EXPORT bool keyboardHookInstalled();
QVFORM_EXPORT bool menuFilterInstalled();
QVFORM_EXPORT int registeredCount();

} // namespace mDeclares
