#pragma once

// Clicking every button of a window as a person would, one after the other, and telling what each
// click did: the message boxes and windows that came up (all answered or closed), the errors the
// program logged, and whether anything outside the button listens to its click at all.

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace sweep {

// Closes every modal window and popup that comes up while it lives, except the windows under test:
// a message box with Escape (its escape answer), the error window with its own button, any other
// window as its user would dismiss it. What it closed is kept for the next takeSeen().
class ModalCloser
{
public:
    ModalCloser();

    void protect(QWidget *window);
    void forget(QWidget *window);
    // Leaves a modal window of the class alone until it is protected (empty: none), for the window
    // under test while its opener brings it up.
    void spare(const QString &windowClass);
    bool isProtected(const QWidget *window) const;

    // One line for every box, window and popup closed since the last call: "kind: text".
    QStringList takeSeen();

private:
    void tick();
    void record(QWidget *window);

    QTimer m_timer;
    QList<QPointer<QWidget>> m_protected;
    QByteArray m_spared;
    QStringList m_seen;
    QPointer<QWidget> m_current; // the modal window being closed, and how often it was tried
    int m_tries = 0;
};

// Whether a click on the button reaches anything beyond the button: a receiver of `clicked`
// (QvButton: besides its own), of QvButton's `Click`, of the default action of a tool button, or of
// its button group; a menu it opens. A check box or option button keeps its state for whoever reads
// it, which is its work.
bool clickIsHandled(const QAbstractButton *button);

// The button's place in its window: the object names (an unnamed object: its class and its number
// among its siblings of that class) from the window down to the button.
QString buttonPath(const QWidget *window, const QAbstractButton *button);
// The text a person sees on the button (its caption, else its tool tip).
QString buttonText(const QAbstractButton *button);

// Whether the text is the database engine's or the data layer's own message, shown as it came.
bool looksLikeEngineMessage(const QString &text);

// Written to the error stream should the process crash, naming the click that was running.
void setCurrentAction(const QString &action);
void installCrashNote();

// How to bring up the window of a case, and how to put it away again.
struct Opening
{
    QString label;
    // Opens or shows the window and gives it; null when it did not come up. For a modal window, it
    // returns only once the window has closed again (and its answer is not used).
    std::function<QWidget *()> open;
    // Closes it; the window may be gone already (not for a modal window: the sweep dismisses it).
    std::function<void(QWidget *)> close;
    // The class of the window when `open` shows it modally and waits for it; else empty.
    QString modalClass;
};

// A button that is known to have no action of its own, with the reason.
struct AllowedButton
{
    const char *window;
    const char *button;
    const char *reason;
};

// A button whose click is known to show a raw engine message, with the fault behind it: the sweep
// tells it and goes on, and fails once the message is gone (so that the entry goes too).
struct KnownFault
{
    const char *window;
    const char *button; // its path in the window
    const char *fault;
};

struct ClickOutcome
{
    QString what;             // the input: the button clicked or the menu item chosen
    QStringList cameUp;       // message boxes and windows, closed again
    QStringList errorsLogged; // rows the program wrote to its error log
    QString engineMessage;    // the first text that came up which is a raw engine message
};

// Gives the input (a click, a menu choice) and settles what it did: the windows it opened without
// making them modal are closed, and with what the closer closed, the errors logged and a raw engine
// message that showed, it is told in the outcome.
ClickOutcome act(ModalCloser &closer, const QString &label, const QString &what, const std::function<void()> &input,
                 const QWidget *underTest, const std::function<QStringList()> &newErrorLogRows);

// Sweeps one case: every visible, enabled button of the window is clicked once (buttons that a click
// reveals too); before each click a window that has gone or changed so that the button is no longer
// there is closed and opened again. Fails the test for a button nothing listens to, unless allowed,
// and for a raw engine message, unless it is a known fault.
class Sweeper
{
public:
    Sweeper(ModalCloser &closer, const QList<AllowedButton> &allowed, const QList<KnownFault> &known,
            std::function<QStringList()> newErrorLogRows);

    void run(const Opening &opening);

    int shownAtOpening = 0; // the buttons shown when the window first came up
    QList<ClickOutcome> outcomes;
    QStringList unreachable; // buttons a person could not click, with the reason

private:
    QWidget *openWindow(const Opening &opening);
    void closeWindow(const Opening &opening, QWidget *window);
    void runModal(const Opening &opening);
    // Adds the buttons the window shows now that are not queued yet.
    void collect(QWidget *window);
    // Clicks the queued buttons from the next one on, in the window as it stands: true when all are
    // done, false when the window has to be opened again for the next (a click closed or changed it).
    bool clickThrough(const Opening &opening, QPointer<QWidget> &window);
    void click(const Opening &opening, QWidget *window, QAbstractButton *button, const QString &path,
               const QString &shown);
    bool isAllowed(const QString &window, const QAbstractButton *button) const;

    ModalCloser &m_closer;
    QList<AllowedButton> m_allowed;
    QList<KnownFault> m_known;
    std::function<QStringList()> m_newErrorLogRows;
    QStringList m_queue; // the buttons by path, in the order they are clicked
    QSet<QString> m_queued;
    int m_next = 0;
};

// Lets events run until nothing more is posted (a few rounds), and deletes what was released.
void settle();

// The top-level windows shown now (not popups or tool tips).
QSet<QWidget *> shownWindows();

} // namespace sweep
