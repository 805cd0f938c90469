/*
 * Opens a window, clicks the buttons it shows one after another and fails the test when nothing
 * listens to a click or when a raw engine message comes up. Sweeper keeps a queue of button paths
 * that outlives a single opening, so a window that a click closed is opened again and the sweep
 * goes on at the next path. ModalCloser works from a timer, also inside nested event loops, and
 * closes and notes the boxes that would otherwise block a click. act ties the two together: it
 * gives one input, lets events run and gathers what came up. The window under test must be
 * protected from the closer while it is swept.
 */
#include "sweep/ButtonSweep.h"

#include "support/WidgetEvents.h"
#include "support/WindowChecks.h"

#include "controls/QvButton.h"
#include "widgets/Frm_MsgBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace sweep {

namespace {

// Up to this many clicks in one case: a window whose clicks keep revealing new buttons ends there.
constexpr int kMaxClicks = 400;
// A modal window that its dismissal does not close is hidden after this many tries.
constexpr int kDismissTries = 4;
// Rounds of the event loop a modal window under test has to come up in.
constexpr int kModalPolls = 1000;

// The object name is left out when it equals the class name. A plain QDialog titled Left reads:
// QDialog "Left".
QString describe(const QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty() && window->objectName() != text)
        text += QLatin1Char(' ') + window->objectName();
    if (!window->windowTitle().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(window->windowTitle());
    return text;
}

// QObject::receivers and isSignalConnected are protected: read through a class that makes them public.
class ReceiverPeek : public QObject
{
public:
    using QObject::isSignalConnected;
    using QObject::receivers;
};

// The signal is the text made by the SIGNAL macro. This gives a number, where connected below
// gives only yes or no; QvButton needs the number, since it listens to its own clicked.
int receiverCount(const QObject *object, const char *signal)
{
    return static_cast<const ReceiverPeek *>(object)->receivers(signal);
}

template <typename Signal>
bool connected(const QObject *object, Signal signal)
{
    return static_cast<const ReceiverPeek *>(object)->isSignalConnected(QMetaMethod::fromSignal(signal));
}

// The receivers a new QvButton gives its own `clicked`.
int ownClickedReceivers()
{
    // Counted once, on the first call, on a button that nothing outside has connected to. Making a
    // widget needs the QApplication to exist already.
    static const int count = [] {
        QvButton fresh;
        return receiverCount(&fresh, SIGNAL(clicked(bool)));
    }();
    return count;
}

// An action that opens a menu counts as handled. A group's triggered also reports its members, so
// a listener there serves an action that has none itself.
bool actionIsHandled(const QAction *action)
{
    if (action->menu() || connected(action, &QAction::triggered) || connected(action, &QAction::toggled))
        return true;
    const QActionGroup *group = action->actionGroup();
    return group && connected(group, &QActionGroup::triggered);
}

// The segment of one object in a button's path.
QString segment(const QObject *object)
{
    // Siblings are alike when class and object name both match. For the second of three alike,
    // index ends as 1 and alike as 3. Two unnamed QPushButtons become QPushButton[0] and
    // QPushButton[1], while a name that is unique among its siblings stays without a number.
    const QObject *parent = object->parent();
    int index = 0;
    int alike = 0;
    if (parent) {
        for (const QObject *sibling : parent->children()) {
            if (sibling->metaObject() != object->metaObject() || sibling->objectName() != object->objectName())
                continue;
            if (sibling == object)
                index = alike;
            ++alike;
        }
    }
    QString name = object->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(object->metaObject()->className());
    if (alike > 1 || object->objectName().isEmpty())
        name += QStringLiteral("[%1]").arg(index);
    return name;
}

// The buttons of the window a person sees now: visible, enabled, in this window and not in a window
// of their own inside it.
QList<QAbstractButton *> shownButtons(QWidget *window)
{
    QList<QAbstractButton *> buttons;
    // findChildren also goes into dialogs that have this window as parent, so each button's own
    // window is looked up below.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // A button of no size (a table's corner button without row headers) is not there to see.
        if (!button->isVisible() || !button->isEnabled() || button->width() <= 0 || button->height() <= 0)
            continue;
        bool inWindow = false;
        for (const QWidget *w = button; w; w = w->parentWidget()) {
            // Tested before isWindow, because the window itself is one and would end the walk too
            // early.
            if (w == window) {
                inWindow = true;
                break;
            }
            if (w->isWindow())
                break;
        }
        if (inWindow)
            buttons << button;
    }
    return buttons;
}

// Looks the button up anew by its path, as pointers from an earlier opening are no longer good.
// Hidden and disabled buttons are found too; the caller has to test for them.
QAbstractButton *findButton(QWidget *window, const QString &path)
{
    if (!window)
        return nullptr;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (buttonPath(window, button) == path)
            return button;
    }
    return nullptr;
}

// The centre is the point tested because a button can be visible and enabled and still lie under
// another widget or behind a modal window.
bool clickable(const QWidget *window, QAbstractButton *button)
{
    return window && window->isVisible() && button && button->isVisible() && button->isEnabled()
           && whyUnreachable(button, button->rect().center()).isEmpty();
}

// A fixed buffer, filled beforehand by setCurrentAction, so that the signal handler need not
// allocate or touch a QString.
char g_action[2048] = {};

// Uses only write and strnlen on fixed memory, since the heap and the streams may be in any state
// when a signal arrives.
void crashNote(int signal)
{
    static const char head[] = "\n[sweep] the process crashed while: ";
    ssize_t ignored = ::write(STDERR_FILENO, head, sizeof head - 1);
    ignored = ::write(STDERR_FILENO, g_action, ::strnlen(g_action, sizeof g_action));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    // With the default action back in place, the process still ends by the same signal, and
    // whoever started it sees a crash.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// --- closing what comes up -------------------------------------------------------------------------

ModalCloser::ModalCloser()
{
    // An interval of 0 fires on each round of whichever event loop is running. That includes the
    // loop of a modal box, so the box is closed while the click that opened it is still waiting
    // for it.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer.start();
}

void ModalCloser::protect(QWidget *window)
{
    if (window && !isProtected(window))
        m_protected << window;
}

// The second removal clears entries whose window has been deleted meanwhile; their pointers have
// turned null.
void ModalCloser::forget(QWidget *window)
{
    m_protected.removeAll(QPointer<QWidget>(window));
    m_protected.removeAll(QPointer<QWidget>());
}

// Holds one class at a time: a new name replaces the last, and an empty one ends the sparing. tick
// compares with inherits, so derived classes are spared as well.
void ModalCloser::spare(const QString &windowClass)
{
    m_spared = windowClass.toLatin1();
}

bool ModalCloser::isProtected(const QWidget *window) const
{
    for (const QPointer<QWidget> &kept : m_protected) {
        if (kept == window)
            return true;
    }
    return false;
}

// Hands over the notes and empties the list, so each note is given out once. Callers also use it
// just to drop what came up earlier.
QStringList ModalCloser::takeSeen()
{
    return std::exchange(m_seen, {});
}

// Must run while the window still has its text. For the two message windows the text itself is
// kept, as act searches it for engine messages; other windows are only described.
void ModalCloser::record(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        m_seen << QStringLiteral("消息框: ") + box->text();
    } else if (auto *error = qobject_cast<Frm_MsgBox *>(window)) {
        m_seen << QStringLiteral("错误窗口: ") + error->Txt_Exp->text() + QStringLiteral(" | ")
                      + error->Txt_Err->toPlainText();
    } else {
        m_seen << QStringLiteral("模式窗口: ") + describe(window);
    }
}

void ModalCloser::tick()
{
    // A popup is dealt with before any modal window, and one per tick. Its menu items are noted
    // before it closes.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QString text = describe(popup);
        if (auto *menu = qobject_cast<QMenu *>(popup)) {
            QStringList items;
            for (const QAction *action : menu->actions())
                items << action->text();
            text += QStringLiteral(" [") + items.join(QLatin1Char('|')) + QLatin1Char(']');
        }
        m_seen << QStringLiteral("弹出: ") + text;
        popup->close();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != m_current) {
        // Another window, or the same one shown again after it closed: a new one to close.
        m_current = nullptr;
        m_tries = 0;
    }
    if (!modal || !modal->isVisible() || isProtected(modal))
        return;
    // Covers a modal window that is expected but whose pointer is not known yet, so it cannot be
    // protected.
    if (!m_spared.isEmpty() && modal->inherits(m_spared.constData()))
        return;
    if (!m_current) {
        m_current = modal;
        record(modal);
    }
    // Ticks 1 to 4 try to dismiss the window as a person would; from the fifth on it is hidden.
    // Without this, a window that refuses to close would keep the click waiting for good.
    if (++m_tries > kDismissTries) {
        modal->hide();
        return;
    }
    // A message box with no button for Escape ignores the key and is hidden in the end.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else if (auto *error = qobject_cast<Frm_MsgBox *>(modal); error && m_tries == 1) {
        clickWidget(error->QvBut_OK);
    } else {
        dismissWindow(modal);
    }
}

// --- what a button does ----------------------------------------------------------------------------

bool clickIsHandled(const QAbstractButton *button)
{
    // A QvButton always has receivers on clicked, its own, so only a count above that of a fresh
    // one shows a listener from outside. Its Click signal is the other way to listen.
    if (qobject_cast<const QvButton *>(button)) {
        if (receiverCount(button, SIGNAL(clicked(bool))) > ownClickedReceivers())
            return true;
        return connected(button, &QvButton::Click);
    }
    if (connected(button, &QAbstractButton::clicked))
        return true;
    // QToolButton connects to its own pressed and released, so for a tool button those signals
    // prove nothing and only its menu and default action are looked at.
    if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        if (tool->menu() || (tool->defaultAction() && actionIsHandled(tool->defaultAction())))
            return true;
    } else if (connected(button, &QAbstractButton::pressed) || connected(button, &QAbstractButton::released)) {
        return true;
    }
    if (auto *push = qobject_cast<const QPushButton *>(button); push && push->menu())
        return true;
    // A listener on the group hears the button even when nothing is connected to the button
    // itself.
    if (const QButtonGroup *group = button->group()) {
        if (connected(group, &QButtonGroup::buttonClicked) || connected(group, &QButtonGroup::idClicked)
            || connected(group, &QButtonGroup::buttonToggled) || connected(group, &QButtonGroup::idToggled))
            return true;
    }
    // A checkable button changes its state when clicked, which is an effect without any listener.
    return button->isCheckable();
}

// Walks from the button up to the window, which is left out: a button OK in a panel Panel1 gives
// Panel1/OK. The path is the button's identity across openings, so it relies on the window
// creating alike siblings in the same order each time.
QString buttonPath(const QWidget *window, const QAbstractButton *button)
{
    QStringList segments;
    for (const QObject *object = button; object && object != window; object = object->parent())
        segments.prepend(segment(object));
    return segments.join(QLatin1Char('/'));
}

// Takes the first that is not empty of caption, text, default action's text and tool tip. Removing
// & turns &Save into Save.
QString buttonText(const QAbstractButton *button)
{
    QString text;
    if (auto *qv = qobject_cast<const QvButton *>(button))
        text = qv->Caption();
    if (text.isEmpty())
        text = button->text();
    if (text.isEmpty())
        if (auto *tool = qobject_cast<const QToolButton *>(button); tool && tool->defaultAction())
            text = tool->defaultAction()->text();
    if (text.isEmpty())
        text = button->toolTip();
    return text.remove(QLatin1Char('&'));
}

// Finds a pattern anywhere in the text, in either case, so a message wrapped in the program's own
// words is still recognised.
bool looksLikeEngineMessage(const QString &text)
{
    static const QRegularExpression engine(
        QStringLiteral("no such (table|column|function|savepoint)|syntax error|SQL logic error|constraint failed|"
                       "SQLITE_|unrecognized token|datatype mismatch|database is locked|ambiguous column name|"
                       "has no column named|incomplete input|misuse of aggregate|near \"[^\"]*\": |"
                       "already exists|cannot start a transaction|no transaction is active|values were supplied|"
                       "wrong number of arguments|not an error|out of memory|disk I/O error|"
                       "cannot commit|cannot rollback|file is not a database|unable to open database|"
                       // The data layer's own faults, in the words of its interface.
                       "connection cannot be used to perform|Operation is not allowed|Either BOF or EOF is True|"
                       "Item cannot be found in the collection|does not support updating|Multiple-step operation|"
                       "Row cannot be located for updating|nested transactions are not supported"),
        QRegularExpression::CaseInsensitiveOption);
    return engine.match(text).hasMatch();
}

void setCurrentAction(const QString &action)
{
    // Cut to 2047 bytes, which leaves room for the closing zero in the buffer of 2048.
    const QByteArray text = action.toUtf8().left(int(sizeof g_action) - 1);
    std::memcpy(g_action, text.constData(), size_t(text.size()));
    g_action[text.size()] = '\0';
}

void installCrashNote()
{
    // The handlers hold for the whole process. SIGABRT is among them because abort and fatal Qt
    // messages end that way.
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, crashNote);
}

// Goes round three times because handling one event may post another. Deferred deletes are sent by
// name, since processEvents can leave them for an outer event loop; afterwards a window closed
// with deleteLater is really gone and its QPointer is null.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Popups and tool tips are left out: the closer deals with popups, and a tool tip is not a
        // window that an input opened.
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            windows.insert(window);
    }
    return windows;
}

// --- the sweep -------------------------------------------------------------------------------------

Sweeper::Sweeper(ModalCloser &closer, const QList<AllowedButton> &allowed, const QList<KnownFault> &known,
                 std::function<QStringList()> newErrorLogRows)
    : m_closer(closer), m_allowed(allowed), m_known(known), m_newErrorLogRows(std::move(newErrorLogRows))
{
}

bool Sweeper::isAllowed(const QString &window, const QAbstractButton *button) const
{
    // Compares the object name and not the path, so one entry covers all buttons of that name in
    // the window.
    for (const AllowedButton &entry : m_allowed) {
        const QString name = QString::fromLatin1(entry.window);
        // A window swept in several ways has the cases "<window>_<way>".
        const bool sameWindow = window == name || window.startsWith(name + QLatin1Char('_'));
        if (sameWindow && button->objectName() == QLatin1String(entry.button))
            return true;
    }
    return false;
}

// Returns null when the window did not open and also when it went away while events ran, so the
// caller must test the result.
QWidget *Sweeper::openWindow(const Opening &opening)
{
    setCurrentAction(opening.label + QStringLiteral(": opening"));
    QPointer<QWidget> window = opening.open();
    if (window)
        m_closer.protect(window); // before events run: the closer would take a modal one for a box
    settle();
    return window;
}

// Also called when a click has already destroyed the window; opening.close then gets a null
// pointer. What comes up during closing is dropped, so it is not blamed on a button.
void Sweeper::closeWindow(const Opening &opening, QWidget *window)
{
    setCurrentAction(opening.label + QStringLiteral(": closing"));
    QPointer<QWidget> guard(window);
    if (guard)
        m_closer.forget(guard);
    opening.close(guard);
    settle();
    m_closer.takeSeen();
}

// Each path is queued once, at the end. Calling this again after a click adds only the buttons
// that have newly appeared, and they get their turn later.
void Sweeper::collect(QWidget *window)
{
    for (QAbstractButton *button : shownButtons(window)) {
        const QString path = buttonPath(window, button);
        if (!m_queued.contains(path)) {
            m_queued.insert(path);
            m_queue << path;
        }
    }
}

// Returns true when the queue is finished or the limit is reached, and false when the window has
// to be opened again; m_next then still points at the button not yet clicked. If the first of
// three buttons closes the window, the call stops with m_next at 1, and the next opening starts
// with the second button.
bool Sweeper::clickThrough(const Opening &opening, QPointer<QWidget> &window)
{
    if (m_queue.isEmpty()) {
        collect(window);
        shownAtOpening = m_queue.size();
    }
    m_closer.takeSeen(); // what came up as it opened belongs to no button
    // True until the first click of this opening. A button missing from a fresh window is skipped,
    // because opening the window once more would show the same; after a click, its absence may be
    // that click's doing.
    bool fresh = true;
    // The limit counts places in the queue, so skipped buttons use it up too.
    for (; m_next < m_queue.size() && m_next < kMaxClicks; ++m_next) {
        const QString path = m_queue.at(m_next);
        QAbstractButton *button = findButton(window, path);
        // A window that a click closed or changed is opened again for the next button.
        if (!fresh && !clickable(window, button))
            return false;
        // A button that only an earlier click showed or enabled.
        if (!window || !button || !button->isVisible() || !button->isEnabled())
            continue;
        const QString shown = path + QStringLiteral(" \"") + buttonText(button) + QLatin1Char('"');
        // Noted in a list for the caller rather than reported as a failure here.
        if (const QString why = whyUnreachable(button, button->rect().center()); !why.isEmpty()) {
            unreachable << shown + QStringLiteral(": ") + why;
            continue;
        }
        if (!clickIsHandled(button) && !isAllowed(opening.label, button)) {
            ADD_FAILURE() << opening.label.toStdString() << ": nothing listens to a click on " << shown.toStdString();
        }
        fresh = false;
        // The click may delete the window, so the QPointer is tested again before its buttons are
        // read.
        click(opening, window, button, path, QStringLiteral("clicking ") + shown);
        if (window && window->isVisible())
            collect(window);
    }
    return true;
}

// Starts a new queue but keeps the outcomes of earlier runs. The loop ends because each opening
// begins fresh and so gets past at least one queued button, by a click or a skip.
void Sweeper::run(const Opening &opening)
{
    m_queue.clear();
    m_queued.clear();
    m_next = 0;
    if (!opening.modalClass.isEmpty()) {
        runModal(opening);
        return;
    }
    for (int opened = 0;; ++opened) {
        QPointer<QWidget> window = openWindow(opening);
        if (!window) {
            ADD_FAILURE() << opening.label.toStdString() << (opened ? " did not come up again" : " did not come up");
            return;
        }
        const bool done = clickThrough(opening, window);
        closeWindow(opening, window);
        if (done)
            return;
    }
}

// A modal window's opener does not return until the window closes, so the sweep is queued
// beforehand and runs inside the window's own event loop. As in run, the window is opened again
// until the queue is done.
void Sweeper::runModal(const Opening &opening)
{
    for (int opened = 0;; ++opened) {
        bool reached = false;
        bool done = false;
        int polls = 0;
        // Runs inside the window's own event loop once it is up: every button it can, then the window
        // is dismissed, and its opener returns.
        std::function<void()> sweepInside;
        sweepInside = [&] {
            QPointer<QWidget> window = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || !window->inherits(opening.modalClass.toLatin1().constData())) {
                // Not up yet: look again on the next round of the event loop, up to the limit.
                if (++polls < kModalPolls)
                    QTimer::singleShot(0, sweepInside);
                return;
            }
            reached = true;
            // From here the pointer protects the window, and the class is no longer spared.
            // Another modal window of the same class that a click opens is then closed like any
            // other.
            m_closer.protect(window);
            m_closer.spare(QString());
            settle();
            done = clickThrough(opening, window);
            setCurrentAction(opening.label + QStringLiteral(": closing"));
            // A click may already have closed and deleted the window.
            if (window) {
                m_closer.forget(window);
                dismissWindow(window);
            }
            // Hiding a dialog ends its exec, so the opener returns even if the dismissal was
            // refused.
            if (window && window->isVisible())
                window->hide();
        };
        // Set before opening, as the closer's timer could otherwise dismiss the window before the
        // sweep reaches it.
        m_closer.spare(opening.modalClass);
        QTimer::singleShot(0, sweepInside);
        setCurrentAction(opening.label + QStringLiteral(": opening"));
        opening.open(); // returns once the window has closed
        m_closer.spare(QString());
        settle();
        m_closer.takeSeen();
        if (!reached) {
            ADD_FAILURE() << opening.label.toStdString() << (opened ? " did not come up again" : " did not come up");
            return;
        }
        if (done)
            return;
    }
}

void Sweeper::click(const Opening &opening, QWidget *window, QAbstractButton *button, const QString &path,
                    const QString &shown)
{
    ClickOutcome outcome =
        act(m_closer, opening.label, shown, [button] { clickWidget(button); }, window, m_newErrorLogRows);
    const KnownFault *known = nullptr;
    for (const KnownFault &fault : m_known) {
        if (opening.label == QLatin1String(fault.window) && path == QLatin1String(fault.button))
            known = &fault;
    }
    // Fails in both directions: a new raw message is a fault, and a listed fault that no longer
    // shows must leave the list, or it would hide the same fault coming back.
    if (known && outcome.engineMessage.isEmpty())
        ADD_FAILURE() << opening.label.toStdString() << ": " << shown.toStdString()
                      << " no longer shows the raw message of its known fault; take it off the list";
    else if (!known && !outcome.engineMessage.isEmpty())
        ADD_FAILURE() << opening.label.toStdString() << ": " << shown.toStdString()
                      << " shows a raw engine message: " << outcome.engineMessage.toStdString();
    outcomes << outcome;
}

// Gives one input and reports what followed. Notes and log rows from before are read and dropped
// first, so that the outcome holds only what this input caused.
ClickOutcome act(ModalCloser &closer, const QString &label, const QString &what, const std::function<void()> &input,
                 const QWidget *underTest, const std::function<QStringList()> &newErrorLogRows)
{
    // The input may destroy the window under test, so it is watched through a QPointer.
    const QPointer<const QWidget> window(underTest);
    const QSet<QWidget *> before = shownWindows();
    closer.takeSeen();
    newErrorLogRows();
    setCurrentAction(label + QStringLiteral(": ") + what);

    // May stay in here for as long as a modal box is open; the closer's timer ends the box and
    // lets it return.
    input();
    settle();

    ClickOutcome outcome;
    outcome.what = what;
    // Windows of their own that the input opened without making them modal.
    for (QWidget *other : shownWindows()) {
        if (before.contains(other) || other == window || closer.isProtected(other))
            continue;
        // Dismissing may delete the window, and the pointer then turns null before the visibility
        // test.
        const QPointer<QWidget> opened(other);
        outcome.cameUp << QStringLiteral("窗口: ") + describe(other);
        dismissWindow(other);
        settle();
        if (opened && opened->isVisible())
            opened->hide();
    }
    // Read after the dismissals, so boxes raised by closing those windows are included. The
    // closer's notes come first, then the windows found here.
    outcome.cameUp = closer.takeSeen() + outcome.cameUp;
    outcome.errorsLogged = newErrorLogRows();
    // The first text that looks like an engine message is kept; later ones remain in cameUp.
    for (const QString &text : outcome.cameUp) {
        if (looksLikeEngineMessage(text) && outcome.engineMessage.isEmpty())
            outcome.engineMessage = text;
    }
    return outcome;
}

} // namespace sweep
