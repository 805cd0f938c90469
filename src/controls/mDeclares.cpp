/*
 * Keeps one shared HookState behind two application event filters and decides which events they
 * swallow. Registered layers bring the keyboard filter into being, and the last one to leave takes
 * it away; the menu filter comes and goes with each popup that cToolbarMenu runs. The filter
 * objects only forward to the two Proc functions, which look up the current target in the shared
 * state.
 */
#include "controls/mDeclares.h"

#include "controls/cNCCalcSize.h"
#include "controls/cToolbarMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace {

class KeyboardHookFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && mDeclares::KeyboardHookProc(watched, static_cast<QKeyEvent *>(event));
    }
};

class MenuFilterHook : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return mDeclares::MenuFilterHookProc(watched, event);
    }
};

struct HookState
{
    std::unique_ptr<KeyboardHookFilter> keyboardHook;
    QList<QPointer<cNCCalcSize>> subclassers;
    std::unique_ptr<MenuFilterHook> menuFilter;
    QPointer<cToolbarMenu> filterTarget;
};

// Created on first use, so no hook state exists before the first call into this namespace.
HookState &hookState()
{
    static HookState state;
    return state;
}

} // namespace

namespace mDeclares {

void RegisterNCHandler(cNCCalcSize *subclasser)
{
    HookState &state = hookState();
    if (!state.keyboardHook && QCoreApplication::instance()) {
        state.keyboardHook = std::make_unique<KeyboardHookFilter>();
        QCoreApplication::instance()->installEventFilter(state.keyboardHook.get());
    }
    // A destroyed layer leaves a null guard in the list; these are purged here so they do not pile
    // up.
    state.subclassers.removeAll(QPointer<cNCCalcSize>());
    if (subclasser && !state.subclassers.contains(subclasser))
        state.subclassers.append(subclasser);
}

void UnregisterNCHandler(cNCCalcSize *subclasser)
{
    HookState &state = hookState();
    state.subclassers.removeAll(QPointer<cNCCalcSize>());
    state.subclassers.removeAll(subclasser);
    // Purging dead guards first matters: a leftover null entry would keep the list non-empty and
    // the filter installed.
    if (state.subclassers.isEmpty() && state.keyboardHook) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(state.keyboardHook.get());
        state.keyboardHook.reset();
    }
}

bool KeyboardHookProc(QObject *receiver, QKeyEvent *key)
{
    Q_UNUSED(receiver)
    HookState &state = hookState();
    if (!state.keyboardHook || !key)
        return false;
    const int vKey = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Alt+F passes this test and the next one, while Alt+F4 or Ctrl+Alt+F goes on to Qt untouched.
    if (!mods.testFlag(Qt::AltModifier) || vKey == Qt::Key_Alt || vKey <= 0)
        return false;
    if (mods.testFlag(Qt::ControlModifier) || (vKey >= Qt::Key_F1 && vKey <= Qt::Key_F12)
        || vKey == Qt::Key_Escape || vKey == Qt::Key_Delete)
        return false;
    // A copy: the painter may attach or detach layers while it opens its menu.
    const QList<QPointer<cNCCalcSize>> subclassers = state.subclassers;
    for (const QPointer<cNCCalcSize> &subclasser : subclassers) {
        if (subclasser && subclasser->WindowActive()) {
            // A painter's fault must not escape into Qt's event delivery: the key then goes on.
            try {
                // The first active layer's answer is final: even when it is false, later layers
                // are not asked.
                return subclasser->RelayAltKey(vKey);
            } catch (...) {
                return false;
            }
        }
    }
    return false;
}

void InstallMenuFilter(cToolbarMenu *toolbarMenu)
{
    // Removes a filter still in place, so at most one is installed and it serves the newest menu
    // loop.
    RemoveMenuFilter();
    HookState &state = hookState();
    state.filterTarget = toolbarMenu;
    if (QCoreApplication::instance()) {
        state.menuFilter = std::make_unique<MenuFilterHook>();
        QCoreApplication::instance()->installEventFilter(state.menuFilter.get());
    }
}

void RemoveMenuFilter()
{
    // The target stays set, but without menuFilter MenuFilterHookProc forwards nothing.
    HookState &state = hookState();
    if (state.menuFilter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(state.menuFilter.get());
        state.menuFilter.reset();
    }
}

bool MenuFilterHookProc(QObject *receiver, QEvent *event)
{
    HookState &state = hookState();
    // An application filter sees the events of every object in its thread; only menus pass, which
    // also makes the static_cast below valid.
    if (!state.menuFilter || !state.filterTarget || !qobject_cast<QMenu *>(receiver))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        return state.filterTarget->FilterMessage(static_cast<QMenu *>(receiver), event);
    default:
        return false;
    }
}

bool keyboardHookInstalled()
{
    return hookState().keyboardHook != nullptr;
}

bool menuFilterInstalled()
{
    return hookState().menuFilter != nullptr;
}

int registeredCount()
{
    HookState &state = hookState();
    // Guards of destroyed layers would otherwise be counted.
    state.subclassers.removeAll(QPointer<cNCCalcSize>());
    return int(state.subclassers.size());
}

} // namespace mDeclares
