#pragma once

#include <QString>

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

} // namespace UnsavedChanges
