#pragma once

#include <QString>

// How the code below the windows (the central error path, the data layer) asks the user and
// reports to them without opening a window itself. The program installs a handler that shows its
// message boxes; tests install one that answers from a
// script and records what was asked. With none installed, nothing is shown and every question
// takes its default button.
class MessageHandler
{
public:
    // The classic answer codes; the style codes of `ask` are the classic ones too (buttons + icon
    // + default button), as the program's message box takes them.
    enum Answer { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

    virtual ~MessageHandler() = default;

    // Asks a question (or gives a notice, with the OK button alone) and returns the answer code.
    virtual int ask(const QString &prompt, qint32 style, const QString &title) = 0;
    // Explains an error: what happened, its details, and the heading.
    virtual void reportError(const QString &explanation, const QString &detail, const QString &title) = 0;
    // The connection could not be opened and the user chose to leave: the handler decides what
    // leaving means (the program closes its windows).
    virtual void connectionFailedQuit() = 0;
    // A short notice in a balloon; kind is its icon (0 exclamation, 1 question, 2 information,
    // 3 critical), an empty title the system name.
    virtual void showTip(const QString &text, qint32 kind, const QString &title) = 0;
    // A notice in the corner of the screen; kind chooses its marker colour (0 to 3), an empty title
    // is "提示说明", `separator` the line break its size counts (CRLF when empty), `immediate`
    // shows it without fading in.
    virtual void showNotice(const QString &text, qint32 kind, const QString &title, bool immediate,
                            const QString &separator) = 0;

    // The installed handler, or the silent default. Never null.
    static MessageHandler &current();
    // Installs a handler the caller keeps alive while it is installed; null restores the default.
    // Returns the handler installed before, null when it was the default.
    static MessageHandler *install(MessageHandler *handler);

    // The answer of the default button of a style: the first, second or third button of its set.
    static int defaultAnswer(qint32 style);
};

// Shows nothing, answers each question with its default button and lets quitting pass.
class SilentMessageHandler : public MessageHandler
{
public:
    int ask(const QString &prompt, qint32 style, const QString &title) override;
    void reportError(const QString &explanation, const QString &detail, const QString &title) override;
    void connectionFailedQuit() override;
    void showTip(const QString &text, qint32 kind, const QString &title) override;
    void showNotice(const QString &text, qint32 kind, const QString &title, bool immediate,
                    const QString &separator) override;
};
