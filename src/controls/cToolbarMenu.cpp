/*
 * Each pass of the loop in TrackMenus runs one popup with a nested exec, and the input seen
 * meanwhile decides whether another pass follows. The filter installed through mDeclares hands key
 * presses and mouse input to FilterMessage; for a move to another title, SwitchToMenu notes the
 * title in m_next and posts WM_CANCELMODE. The handler of that event closes the popups, exec
 * returns, and the loop goes on with m_next. AttachOwner has to come first, because without a bar
 * TrackMenus returns 0.
 */
#include "controls/cToolbarMenu.h"

#include "controls/INCAreaModifier.h"
#include "controls/MSubclass.h"
#include "controls/mDeclares.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace NCMessage;

cToolbarMenu::cToolbarMenu() = default;

cToolbarMenu::~cToolbarMenu()
{
    DetachOwner();
}

void cToolbarMenu::AttachOwner(QWidget *window, cMenuBar *bar)
{
    // Must run while m_window still names the old window, which gets its WM_EXITMENULOOP and loses
    // its message subscription here.
    DetachOwner();
    m_state = 0;
    m_window = window;
    if (window) {
        QEvent enter(WM_ENTERMENULOOP);
        QCoreApplication::sendEvent(window, &enter);
        MSubclass::AttachMessage(this, window, WM_MENUSELECT);
    }
    m_bar = bar;
}

void cToolbarMenu::DetachOwner()
{
    if (m_window) {
        QEvent exit(WM_EXITMENULOOP);
        QCoreApplication::sendEvent(m_window, &exit);
        MSubclass::DetachMessage(this, m_window, WM_MENUSELECT);
    }
    m_window = nullptr;
    m_bar = nullptr;
}

qint32 cToolbarMenu::WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
{
    // Counts only while tracking, when m_state is above 0. An item that carries a menu clears
    // m_noSubmenu, so Right is left to the popup instead of moving to the next title.
    Q_UNUSED(hWnd)
    if (iMsg == WM_MENUSELECT && m_state > 0) {
        const auto *select = static_cast<NCMenuEvent *>(event);
        m_noSubmenu = !(select->item() && select->item()->menu());
        m_inTopPopup = select->menu() == m_topPopup;
    }
    return 0;
}

// Tells the window which item is highlighted and which popup is about to open, for the whole
// cascade under `menu`.
void cToolbarMenu::watchPopups(QMenu *menu, bool watch)
{
    if (!menu)
        return;
    if (!watch) {
        // Drops both connections made below; otherwise running the same popup again would send
        // each message twice.
        disconnect(menu, nullptr, this, nullptr);
    } else {
        connect(menu, &QMenu::hovered, this, [this, menu](QAction *item) {
            if (!m_window)
                return;
            NCMenuEvent select(WM_MENUSELECT, menu, item);
            QCoreApplication::sendEvent(m_window, &select);
        });
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (!m_window)
                return;
            NCMenuEvent init(WM_INITMENUPOPUP, menu);
            QCoreApplication::sendEvent(m_window, &init);
        });
    }
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->menu() && action->menu() != menu)
            watchPopups(action->menu(), watch);
    }
}

qint32 cToolbarMenu::TrackMenus(qint32 index)
{
    // One loop at a time: a title opened from inside the loop waits for it.
    if (m_tracking)
        return 0;
    m_tracking = true;
    m_next = index;
    if (!m_bar) {
        m_tracking = false;
        return 0;
    }
    qint32 result = 0;
    while (m_next >= 0 && m_bar) {
        // Cleared before the popup opens, so that a title found here afterwards was put there by
        // SwitchToMenu; -1 ends the loop.
        m_next = -1;
        result = 0;
        const bool inRange = index >= 1 && index <= m_bar->ItemCount();
        if (inRange)
            m_bar->SetPressedIndex(index, true);
        m_state = 2;
        m_bar->SetHotIndex(index);
        m_noSubmenu = true;
        m_inTopPopup = true;
        m_current = index;
        mDeclares::InstallMenuFilter(this);
        const QRect title = inRange ? m_bar->GetItemScreenRect(index) : QRect();
        if (QMenu *popup = m_bar->PopupHandle(index)) {
            m_topPopup = popup;
            watchPopups(popup, true);
            // exec runs an event loop in which the popup or the bar can be destroyed, so both are
            // checked again through guarded pointers.
            const QPointer<QMenu> guard(popup);
            result = popup->exec(QPoint(title.left(), title.bottom() + 1)) ? 1 : 0;
            if (guard)
                watchPopups(guard, false);
        }
        mDeclares::RemoveMenuFilter();
        if (!m_bar)
            break;
        m_bar->SetPressedIndex(index, false);
        m_state = 0;
        m_bar->SetHotIndex(-1);
        index = m_next;
    }
    m_state = 0;
    m_tracking = false;
    return result;
}

bool cToolbarMenu::FilterMessage(QMenu *menu, QEvent *event)
{
    if (!m_bar || !menu)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The popup that has the keys tells where the highlight is.
        m_inTopPopup = menu == m_topPopup;
        m_noSubmenu = !(menu->activeAction() && menu->activeAction()->menu());
        // Left inside a submenu is left to that popup; only in the top popup does it change
        // titles. Right changes titles from any depth when the highlighted item has no submenu.
        // The key is consumed even if SwitchToMenu declines.
        if ((key == Qt::Key_Left && m_inTopPopup) || (key == Qt::Key_Right && m_noSubmenu)) {
            SwitchToMenu(NextIndex(m_current, key == Qt::Key_Left));
            return true;
        }
        return false; // Escape and the rest: the popup's own keys
    }
    case QEvent::MouseMove: {
        const qint32 title = m_bar->HitIndexAtPoint(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        if (title > 0 && title != m_current)
            SwitchToMenu(title);
        return false;
    }
    case QEvent::MouseButtonPress:
        // A click on the open title would close the popup and open it again at once.
        return m_bar->HitIndexAtPoint(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()) == m_current;
    default:
        return false;
    }
}

void cToolbarMenu::SwitchToMenu(qint32 index)
{
    if (index <= 0 || index == m_current || !m_bar || !m_bar->PopupHandle(index))
        return;
    // Posted, not sent: the popup is still handling the input event, so closing waits until
    // control is back in the event loop. By then m_next is set.
    QCoreApplication::postEvent(this, new QEvent(WM_CANCELMODE));
    m_next = index;
}

// Wraps at both ends: with 3 titles, backwards from 1 gives 3, and forwards from 3 gives 4, which
// exceeds the count and becomes 1.
qint32 cToolbarMenu::NextIndex(qint32 current, bool backwards) const
{
    const qint32 count = m_bar ? m_bar->ItemCount() : 0;
    if (backwards)
        return current >= 2 ? current - 1 : count;
    return current + 1 > count ? 1 : current + 1;
}

bool cToolbarMenu::event(QEvent *event)
{
    if (event->type() == WM_CANCELMODE) {
        // Closes the cascade from the innermost popup out; the top one ends the running exec.
        for (int guard = 0; guard < 32; ++guard) {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!open)
                break;
            open->close();
        }
        // The loop above can stop early, at an active popup that is not a QMenu or after 32
        // rounds; a top popup left visible would keep exec running.
        if (m_topPopup && m_topPopup->isVisible())
            m_topPopup->close();
        return true;
    }
    return QObject::event(event);
}
