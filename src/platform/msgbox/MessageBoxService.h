#pragma once

#include <QList>
#include <QString>

class QWidget;

// The one message box of the program. It takes the classic style codes and answers the classic
// button codes, so callers keep the numbers they always used:
//   buttons  0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel
//   icon     +16 stop, +32 question, +48 exclamation, +64 information
//   default  +0 first button, +256 second, +512 third
//   answers  1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No
//
// Tests answer boxes in advance instead of clicking: a queued answer is taken by the next box,
// which is then not shown. Every box asked for, shown or answered from the queue, is recorded.
class MessageBoxService
{
public:
    enum Answer { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

    struct Request
    {
        QString prompt;
        QString title;
        qint32 style = 0;

        qint32 buttons() const { return style & 0x0F; }
        qint32 icon() const { return style & 0xF0; }
        qint32 defaultButton() const { return style & 0xF00; }
    };

    // Shows the box modally over the window that asks, `owner`, or over the active window without
    // one (or answers it from the queue), and returns the code of the button pressed. A box over a
    // window that stays on top stays on top too: it would open behind its owner otherwise.
    static int show(const QString &prompt, qint32 style, const QString &title, QWidget *owner = nullptr);

    static void queueAnswer(int answer);
    // Every box asked for since the last clear, oldest first.
    static QList<Request> requests();
    // Forgets the recorded boxes and any answers still queued.
    static void clear();
};
