#pragma once

#include <QString>

class QObject;

// The one question every window asks before changes a person made but did not save would be
// dropped (closing the window, reading its records again, ending the program).
namespace UnsavedChanges {

enum class Answer {
    Save, // 是: save them, then go on
    Drop, // 否: drop them and go on
    Stay, // 取消: go back to them; nothing is done
};

// The question, with 是, 否 and 取消 and the question mark.
Answer ask();

// Before a dialog makes a window read its rows again: the window settles what it holds unsaved
// through its member SettleUnsavedChanges (asking, saving or dropping). False when the user stays
// with the changes, or a save was refused; true when the window has no such member or may go on.
bool settleWindow(QObject *window);

} // namespace UnsavedChanges
