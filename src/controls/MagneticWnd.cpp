/*
 * Watches the registered windows through an event filter and corrects each move or resize after Qt
 * reports it. eventFilter passes events to zSubclass_Proc, which hands geometry reports to
 * reported; this opens a sequence when needed, asks MagneticGeometry for the target and calls
 * place. exitSizeMove closes the sequence and runs CheckGlueing, whose rectangles become the
 * starting points of the next one. m_windows and m_rects run in parallel, and element 0 of both
 * belongs to the work area, so index 0 can also mean no window.
 */
#include "controls/MagneticWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

using MagneticGeometry::SnapRect;

namespace {

// The time a window stands still before its move or resize counts as ended.
constexpr int kStandStillMs = 300;

SnapRect magneticFrame(const QWidget *widget)
{
    return SnapRect::fromQRect(widget->frameGeometry());
}

bool magneticPlacementAllowed()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

MagneticWnd::MagneticWnd(QObject *parent) : QObject(parent)
{
    // Each report starts the timer afresh, so it fires only after the window has been still for
    // the whole interval.
    m_standStill.setSingleShot(true);
    m_standStill.setInterval(kStandStillMs);
    connect(&m_standStill, &QTimer::timeout, this, &MagneticWnd::exitSizeMove);
}

MagneticWnd::~MagneticWnd()
{
    // Windows that have already ended leave a null pointer and are passed over.
    for (int i = int(m_windows.size()) - 1; i >= 1; --i) {
        if (m_windows[std::size_t(i)].hWnd)
            m_windows[std::size_t(i)].hWnd->removeEventFilter(this);
    }
}

int MagneticWnd::indexOf(const QObject *hWnd) const
{
    for (std::size_t i = 1; i < m_windows.size(); ++i) {
        // Compares the stored address, not the QPointer, because the entry must still be found
        // while its widget is being destroyed. A null argument gives 0.
        if (hWnd && m_windows[i].id == quintptr(hWnd))
            return int(i);
    }
    return 0;
}

bool MagneticWnd::AddWindow(QWidget *hWnd, QWidget *hWndParent)
{
    // A second registration would put the same window in the lists twice, and indexOf would find
    // only the first entry.
    if (!hWnd || indexOf(hWnd) != 0 || !hWnd->isWindow())
        return false;
    if (hWndParent && !hWndParent->isWindow())
        return false;
    Window window;
    window.hWnd = hWnd;
    window.id = quintptr(hWnd);
    window.parent = hWndParent;
    window.parentId = quintptr(hWndParent);
    m_windows.push_back(window);
    // Both lists must grow together before CheckGlueing, which indexes them with the same numbers.
    m_rects.push_back(magneticFrame(hWnd));
    CheckGlueing();
    hWnd->installEventFilter(this);
    // A window that ends leaves the list; its children lose their parent.
    connect(hWnd, &QObject::destroyed, this, [this](QObject *gone) {
        // The QPointer is already cleared when destroyed is emitted, so the entry is looked up by
        // its id.
        for (std::size_t i = 1; i < m_windows.size(); ++i) {
            if (m_windows[i].id == quintptr(gone)) {
                removeAt(int(i), false);
                return;
            }
        }
    });
    return true;
}

bool MagneticWnd::RemoveWindow(QWidget *hWnd)
{
    const int index = indexOf(hWnd);
    if (index == 0)
        return false;
    removeAt(index, true);
    CheckGlueing();
    return true;
}

void MagneticWnd::removeAt(int index, bool watching)
{
    // A copy is needed, since the erase below destroys the entry while its id and widget are still
    // used.
    const Window window = m_windows[std::size_t(index)];
    m_windows.erase(m_windows.begin() + index);
    m_rects.erase(m_rects.begin() + index);
    for (Window &other : m_windows) {
        if (other.parentId != 0 && other.parentId == window.id) {
            other.parent = nullptr;
            other.parentId = 0;
        }
    }
    // Keeps m_moving on the same window after the entries have shifted: if 3 is moving and 1 is
    // removed, it becomes 2. Removing the moving window itself ends the sequence, and a timer
    // still running then finds nothing to do.
    if (m_moving == index)
        m_moving = 0;
    else if (m_moving > index)
        --m_moving;
    if (watching && window.hWnd) {
        window.hWnd->removeEventFilter(this);
        // Without this, registering the window again later would leave two destroyed connections
        // in place.
        disconnect(window.hWnd, &QObject::destroyed, this, nullptr);
    }
}

SnapRect MagneticWnd::workArea(const QWidget *near) const
{
    QScreen *screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the work area is an empty rectangle at 0, 0.
    return screen ? SnapRect::fromQRect(screen->availableGeometry()) : SnapRect{};
}

void MagneticWnd::CheckGlueing()
{
    // Element 0 is never removed, so the size is at least 1 and this cannot go below zero.
    const std::size_t count = m_windows.size() - 1;
    std::vector<int> parentIndex(count + 1, 0);
    std::vector<quintptr> parentId(count + 1, 0);
    // The first registered window decides which screen's work area is used here.
    m_rects[0] = workArea(count > 0 ? m_windows[1].hWnd.data() : nullptr);
    for (std::size_t i = 1; i <= count; ++i) {
        Window &window = m_windows[i];
        if (window.hWnd)
            m_rects[i] = magneticFrame(window.hWnd);
        window.glued = false;
        parentId[i] = window.parentId;
        // A parent that is not registered gives 0, so its child is tested against the work area
        // instead. Registering the parent later changes that at the next check.
        parentIndex[i] = window.parentId != 0 ? indexOf(window.parent.data()) : 0;
    }
    const std::vector<bool> glued = MagneticGeometry::glueing(m_rects, parentIndex, parentId);
    for (std::size_t i = 1; i <= count; ++i)
        m_windows[i].glued = glued[i];
}

bool MagneticWnd::isGlued(const QWidget *hWnd) const
{
    const int index = indexOf(hWnd);
    return index != 0 && m_windows[std::size_t(index)].glued;
}

bool MagneticWnd::eventFilter(QObject *watched, QEvent *event)
{
    const int index = indexOf(watched);
    if (index == 0)
        return false;
    QWidget *widget = m_windows[std::size_t(index)].hWnd;
    bool handled = false;
    qint32 result = 0;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        zSubclass_Proc(true, handled, result, widget, event);
        return handled;
    case QEvent::WindowStateChange:
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
        // Asked for after the window's own handling, but nothing done here depends on it (the
        // state and the geometry are already the new ones): Qt delivers the event on, so other
        // filters of the window still hear of it.
        zSubclass_Proc(false, handled, result, widget, event);
        return false;
    default:
        return false;
    }
}

void MagneticWnd::zSubclass_Proc(bool bBefore, bool &bHandled, qint32 &lReturn, QWidget *lng_hWnd, QEvent *uMsg)
{
    Q_UNUSED(bBefore)
    const int index = indexOf(lng_hWnd);
    if (index == 0)
        return;
    switch (uMsg->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A report of where the window now is, not an offer: the window still hears of it.
        reported(index);
        bHandled = false;
        lReturn = 1;
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates now = lng_hWnd->windowState();
        const auto *change = static_cast<QWindowStateChangeEvent *>(uMsg);
        // True only when the window leaves the minimized or maximized state for neither of them.
        // Changing to maximized does not trigger a check.
        const bool restored = (change->oldState() & (Qt::WindowMinimized | Qt::WindowMaximized))
                              && !(now & (Qt::WindowMinimized | Qt::WindowMaximized));
        if ((now & Qt::WindowMinimized) || restored)
            CheckGlueing();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
        // A release in another registered window leaves the running sequence alone.
        if (m_moving == index)
            exitSizeMove();
        break;
    default:
        break;
    }
}

void MagneticWnd::enterSizeMove(int index)
{
    // The moving window's start is where the last check saw it; Qt reports it already moved.
    m_moving = index;
    m_rects[0] = workArea(m_windows[std::size_t(index)].hWnd);
    for (std::size_t i = 1; i < m_windows.size(); ++i) {
        const Window &window = m_windows[i];
        // Forgets the places set during the previous sequence; otherwise a user's move back to
        // exactly such a place would be taken for our own.
        m_windows[i].hasPlaced = false;
        // The moving window keeps the rectangle from the last CheckGlueing, since its present
        // frame already includes part of the move.
        if (int(i) == index || !window.hWnd)
            continue;
        // A maximized window offers the edges of the work area, not those of its own frame.
        m_rects[i] = window.hWnd->isMaximized() ? m_rects[0] : magneticFrame(window.hWnd);
    }
    m_lastReport = m_rects[std::size_t(index)];
}

void MagneticWnd::reported(int index)
{
    Window &window = m_windows[std::size_t(index)];
    if (!window.hWnd || !magneticPlacementAllowed())
        return;
    const SnapRect now = magneticFrame(window.hWnd);
    // Our own placing of a window, heard now or later, starts nothing.
    if (window.hasPlaced && window.placed == now)
        return;
    // Only one sequence runs at a time, so a move of a different window closes the old one first
    // and refreshes the start rectangles.
    if (m_moving != 0 && m_moving != index)
        exitSizeMove();
    if (m_moving == 0) {
        // A report that matches the known rectangle is no movement and must not open a sequence.
        if (now == m_rects[std::size_t(index)])
            return;
        enterSizeMove(index);
    }
    if (now == m_lastReport)
        return;
    const SnapRect start = m_rects[std::size_t(index)];
    SnapRect target;
    // An unchanged size means a move. It is compared with the start of the sequence, not the last
    // report, so corrections never add up.
    if (now.width() == start.width() && now.height() == start.height()) {
        std::vector<bool> gluedChild(m_windows.size(), false);
        std::vector<bool> glued(m_windows.size(), false);
        for (std::size_t i = 1; i < m_windows.size(); ++i) {
            glued[i] = m_windows[i].glued;
            // Only direct children follow; the children of a glued child stay where they are.
            gluedChild[i] = glued[i] && m_windows[i].parentId == window.id;
        }
        const QPoint moved(now.left - start.left, now.top - start.top);
        const QPoint shift =
            MagneticGeometry::snapMove(now, index, m_rects, gluedChild, glued, moved, m_snapWidth);
        // Both edges of an axis get the same shift, which keeps the size. With SnapWidth 10, a
        // left edge at 193 near one at 200 gets a shift of 7.
        target = {now.left + shift.x(), now.top + shift.y(), now.right + shift.x(), now.bottom + shift.y()};
        place(index, target);
        for (std::size_t c = 1; c < m_windows.size(); ++c) {
            if (!gluedChild[c])
                continue;
            const SnapRect &from = m_rects[c];
            // Children keep their starting distance: parent from 100 to 200, child from 300 to
            // 400. Working from start positions avoids drift over many reports.
            const int left = target.left + (from.left - start.left);
            const int top = target.top + (from.top - start.top);
            place(int(c), {left, top, left + from.width(), top + from.height()});
        }
    } else {
        // Sizing affects this window alone; glued children are not moved.
        target = MagneticGeometry::snapSizing(now, MagneticGeometry::sizingEdge(start, now), m_rects, index,
                                              m_snapWidth);
        place(index, target);
    }
    m_lastReport = target;
    m_standStill.start();
}

void MagneticWnd::place(int index, const SnapRect &frame)
{
    Window &window = m_windows[std::size_t(index)];
    QWidget *widget = window.hWnd;
    if (!widget)
        return;
    // Must be recorded before the widget moves, because Qt may report the move from within the
    // call below, and reported recognises it by this value.
    window.placed = frame;
    window.hasPlaced = true;
    const SnapRect current = magneticFrame(widget);
    if (current == frame)
        return;
    if (current.width() == frame.width() && current.height() == frame.height()) {
        // move positions the frame, so the frame's corner can be passed as it is.
        widget->move(frame.left, frame.top);
    } else {
        // The frame around the client area stays as it is.
        const QRect client = widget->geometry();
        const QRect outer = widget->frameGeometry();
        // setGeometry expects the client area, so the frame's margins are taken off. With a left
        // border of 8 and 16 in total, a frame at 100 with width 400 gives a client at 108 with
        // width 384.
        widget->setGeometry(QRect(QPoint(frame.left + (client.left() - outer.left()), frame.top + (client.top() - outer.top())),
                                  QSize(frame.width() - (outer.width() - client.width()),
                                        frame.height() - (outer.height() - client.height()))));
    }
}

void MagneticWnd::exitSizeMove()
{
    m_standStill.stop();
    if (m_moving == 0)
        return;
    // Cleared before the check, which then takes fresh rectangles for all windows as the start of
    // the next sequence.
    m_moving = 0;
    CheckGlueing();
}
