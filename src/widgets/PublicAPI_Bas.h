#pragma once

#include <QString>

#include <functional>

// Small services over the platform: fresh GUIDs, and the mouse watch that closes the pop-up input
// lists of the record editors when the user clicks elsewhere.
namespace PublicAPI_Bas {

// A new GUID as 36 upper-case characters: 8-4-4-4-12 hexadecimal digits, no braces.
QString NewGuidText();

// The mouse messages the watch reacts to: button released on a window's frame or caption (left or
// right), and right button pressed inside a window.
constexpr qint32 WM_NCLBUTTONUP = 0x00A2;
constexpr qint32 WM_NCRBUTTONUP = 0x00A5;
constexpr qint32 WM_RBUTTONDOWN = 0x0204;

// The pop-up list's own check: it hides itself and answers true when the pointer is no longer over it.
using MouseCheck = std::function<bool()>;

// The installed watch, 0 when none. An input list installs the watch when it shows and stores the
// handle here; RemoveMouseHook takes it away.
extern qintptr gMouseHook;

// Installs an application-wide watch of mouse actions that asks `check` on the messages above, and
// answers its handle (also stored in gMouseHook by the caller's convention).
qintptr SetMouseHook(MouseCheck check);
// What the watch does with one mouse message: on the three messages, ask the list; when it answers
// true, remove the watch. The answer is 0 (the message goes on to its window).
qint32 MouseHookProc(qint32 nCode, qint32 message);
// Removes the watch named by gMouseHook (a stale handle is ignored) and sets gMouseHook to 0.
void RemoveMouseHook();

} // namespace PublicAPI_Bas
