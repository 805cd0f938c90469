#pragma once

#include <QString>

#include <functional>

class QObject;

// The one question every window asks before changes a person made but did not save would be
// dropped (closing the window, reading its records again, ending the program).
namespace UnsavedChanges {

enum class Answer {
    Save, // 是: save them, then go on
    Drop, // 否: drop them and go on
    Stay, // 取消: go back to them; nothing is done
};

// The question, with 是, 否 and 取消 and the question mark. A window with a question of its own
// gives its text and icon (the message box's icon code: 32 question, 64 information); closing the
// box answers 取消.
Answer ask(const QString &question = QString(), qint32 icon = 32);

// Whether the window may go on and drop what it holds: without changes at once; otherwise as the
// question is answered. 是 runs `save`, which answers whether everything was kept (a refused value
// or a failed save keeps the window with what was typed); 否 runs `drop`, when given; 取消 stays.
bool settle(bool changed, const std::function<bool()> &save, const std::function<void()> &drop = {},
            const QString &question = QString(), qint32 icon = 32);

// Before a dialog makes a window read its rows again: the window settles what it holds unsaved
// through its member SettleUnsavedChanges (asking, saving or dropping). False when the user stays
// with the changes, or a save was refused; true when the window has no such member or may go on.
bool settleWindow(QObject *window);

} // namespace UnsavedChanges
