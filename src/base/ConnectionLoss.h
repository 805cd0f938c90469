#pragma once

#include "core/TrappedError.h"

#include <QString>

// The database gone while the program runs: the server stopped or out of reach, or the database
// file moved away. The person is told once for what he did, in his words (which server or file,
// what was not done, that what the windows show is kept); every further failure of the same action
// is only logged. The next action connects again.
namespace ConnectionLoss {

// What the program is doing, for the message of a loss meanwhile. Work aside the action (a log
// row, the connection made ready before a command) only notes the loss: the action's own work tells it.
enum class Work { Other, Reading, Saving, Aside };

// Marks the work of an action while it lives; marks nest, the innermost counts.
class Doing
{
public:
    explicit Doing(Work work);
    ~Doing();
    Doing(const Doing &) = delete;
    Doing &operator=(const Doing &) = delete;

private:
    Work m_before;
};

// True for an error that says the database server cannot be reached (dropped or refused).
bool isServerLoss(const TrappedError &error);
// True once the loss was told during the current action: what fails after it is part of it.
bool toldThisAction();
// True for an error of a connection left closed (it cannot be used) after a loss was met during the
// current action, told or not: it is the same loss.
bool followsLoss(const TrappedError &error);
// Tells the loss that `error` reports (a server's, or a database file's that cannot be opened)
// through the message handler, unless it was told during this action already. Work aside only
// notes it.
void tell(const TrappedError &error);
// What the current work leaves undone when it fails ("您的修改没有保存", ...).
QString notDone();
// The message of the loss, as tell() shows it.
QString explanation(const TrappedError &error);

} // namespace ConnectionLoss
