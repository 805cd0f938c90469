#pragma once

#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QObject;
class QWidget;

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

struct Question {
    QString text;       // empty: the common 是/否/取消 question
    qint32 buttons = 1; // a window's own question: OK (save) and Cancel (drop), with this box code
};

} // namespace UnsavedChanges

// A window that can hold work a person has not saved yet. It settles that work through
// UnsavedChanges::settle before it closes, before it shows another subject, and when the program
// ends (which asks every open window before it closes any).
class UnsavedWork
{
public:
    virtual bool hasUnsavedWork() = 0;
    // True when everything was kept; a refused value or a failed save keeps the window open.
    virtual bool saveUnsavedWork() = 0;
    // The window goes on without the work: it shows and keeps what is stored again.
    virtual void dropUnsavedWork() = 0;
    // A window with a question of its own (OK saves, Cancel drops and goes on).
    virtual UnsavedChanges::Question unsavedWorkQuestion() const { return {}; }

protected:
    ~UnsavedWork() = default;
};

namespace UnsavedChanges {

// The window's question, when it holds unsaved work, and its answer carried out: false when the
// person stays with the work or its save was refused.
bool settle(UnsavedWork &window);

// A dialog's done(result): whether QDialog::done is to run. Its rejection (Escape, 取消, the title
// bar's close) settles the work first; a save that closed the dialog through its own finish has
// already ended it.
bool mayEndDialog(QDialog &dialog, UnsavedWork &work, int result);

// Ending the program: every window given (and the windows inside it) that holds unsaved work is
// brought forward and asked in turn before any closes. Work answered 否 (or Cancel of a window's
// own question) is dropped only once every window has been answered: 取消 or a refused save leaves
// every window as it was, and false is returned.
bool settleAll(const QList<QWidget *> &windows);

// A wizard's 是: it goes through the checks of the steps left, one 下一步 (`next`) at a time while
// the step shown (`step`) moves on, then 完成 (`finish`). The first step refused stays shown and
// false is returned; true once 完成 closed the wizard.
bool finishWizard(QWidget &wizard, const std::function<int()> &step, int stepCount, const std::function<void()> &next,
                  const std::function<void()> &finish);

// Before a dialog makes a window read its rows again: the window settles what it holds unsaved
// as above (or through its member SettleUnsavedChanges). False when the user stays with the
// changes, or a save was refused; true when the window holds no such work or may go on.
bool settleWindow(QObject *window);

} // namespace UnsavedChanges
