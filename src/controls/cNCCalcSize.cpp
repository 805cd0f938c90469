/*
 * Gives a window a frame of its own: margins are reserved around the client area, drawn by a
 * painter (INCAreaModifier), and mouse input in them is turned into moving, sizing or button
 * presses. Attach hooks the frame messages, records the painter on the window and ends in
 * calcSize. From then on WindowProc is the entry point, and its cases lead to calcSize, ncPaint,
 * HitTestFrame, mousePress and mouseRelease. These share m_applied, the margins in force, and
 * m_surface, an image of the whole window that is redrawn only while m_surfaceDirty is set. Detach
 * undoes the hooks, margins and window flag, and runs before each new Attach.
 */
#include "controls/cNCCalcSize.h"

#include "controls/MSubclass.h"
#include "controls/mDeclares.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QVariant>
#include <QWindow>
#include <qdrawutil.h>

using namespace NCMessage;

namespace {

// Window property holding a guarded pointer to the painter's life token. It lets the static
// implementationOf find the painter from the window alone.
constexpr char kImplementationProperty[] = "NCImplementation";

// The messages the layer takes, in the order they are attached; WM_SIZE only for an MDI child.
constexpr QEvent::Type kFrameMessages[] = {
    WM_NCCALCSIZE, WM_NCPAINT,     WM_NCACTIVATE,    WM_NCLBUTTONDOWN, WM_NCLBUTTONUP,
    WM_NCLBUTTONDBLCLK, WM_NCHITTEST, WM_INITMENUPOPUP, WM_STYLECHANGED, WM_SETTEXT,
    WM_ACTIVATEAPP, WM_ENTERMENULOOP, WM_EXITMENULOOP,
};

// The painter's address rides on its life token, which ends with the painter.
constexpr char kPainterAddress[] = "painterAddress";

// Turns a border hit code into the edges that sizing works on. Codes such as HTCAPTION give an
// empty set, which mousePress and sizeWindow take as nothing to size.
Qt::Edges ncEdgesOf(qint32 code)
{
    switch (code) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

// A window of fixed size, or one that asks for a fixed border, has no sizing frame.
bool ncIsFixed(const QWidget *w)
{
    // applyMargins grows both limits by the same amount, so this comparison holds with the skin's
    // margins on as well as off.
    return w->minimumSize() == w->maximumSize() || w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// A child of the workspace is sizable when neither its frame nor the form in it is fixed.
bool ncIsResizable(const QWidget *w)
{
    // Either test alone would miss a case: a fixed form can sit in a sub-window that has no limits
    // itself.
    if (ncIsFixed(w))
        return false;
    const auto *sub = qobject_cast<const QMdiSubWindow *>(w);
    return !(sub && sub->widget() && ncIsFixed(sub->widget()));
}

// The smallest size a widget's own wishes allow: its minimum size where one is set, else its
// layout's minimum.
QSize ncLeastSizeOf(const QWidget *w)
{
    // Width and height are chosen separately. A minimum of 120 by 0 with a hint of 80 by 40 gives
    // 120 by 40; an invalid hint of -1 counts as 0.
    const QSize set = w->minimumSize(), hint = w->minimumSizeHint();
    return QSize(set.width() > 0 ? set.width() : qMax(0, hint.width()),
                 set.height() > 0 ? set.height() : qMax(0, hint.height()));
}

} // namespace

cNCCalcSize::cNCCalcSize() = default;

cNCCalcSize::~cNCCalcSize()
{
    Detach();
}

qint32 cNCCalcSize::MsgResponse() const
{
    // The answer depends on the message in progress. The WindowProc cases of these four contain no
    // CallOldWindowProc, while for the others WindowProc decides itself whether and when to pass
    // the message on.
    const QEvent::Type msg = MSubclass::CurrentMessage();
    if (msg == WM_NCPAINT || msg == WM_NCACTIVATE || msg == WM_ACTIVATEAPP || msg == WM_NCLBUTTONUP)
        return ResponseBefore;
    return ResponseConsume;
}

void cNCCalcSize::setMsgResponse(qint32 response)
{
    m_response = response;
}

QWidget *cNCCalcSize::resolveWindow(QWidget *form) const
{
    if (!form)
        return nullptr;
    // The frame belongs round the sub-window, not round the form in it, so a form that sits
    // directly in a QMdiSubWindow is swapped for its parent. findMenu makes the reverse step.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return sub;
    return form;
}

QMenuBar *cNCCalcSize::findMenu() const
{
    QWidget *inner = m_window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(inner))
        inner = sub->widget();
    if (!inner)
        return nullptr;
    // menuWidget is used because QMainWindow::menuBar would create a menu bar where there is none.
    // A menu widget of another class gives null.
    if (auto *main = qobject_cast<QMainWindow *>(inner))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    // Only direct children count, so a menu bar deeper inside some nested widget is not taken for
    // the window's own.
    return inner->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void cNCCalcSize::hookAll(bool attach)
{
    // The list depends on m_isMdiChild, so the flag must be set before hooking and keep its value
    // until unhooking. Otherwise WM_SIZE would be missed or left attached.
    QList<QEvent::Type> messages(std::begin(kFrameMessages), std::end(kFrameMessages));
    if (m_isMdiChild)
        messages.append(WM_SIZE);
    for (QEvent::Type msg : messages) {
        if (attach)
            MSubclass::AttachMessage(this, m_window, msg);
        else
            MSubclass::DetachMessage(this, m_window, msg);
    }
}

void cNCCalcSize::Attach(INCAreaModifier *iTo)
{
    // Drops any earlier attachment first, so attaching twice does not add margins twice. With a
    // null painter the call amounts to a plain Detach.
    Detach();
    if (!iTo)
        return;
    QWidget *window = resolveWindow(iTo->hWnd());
    m_isMdiChild = qobject_cast<QMdiSubWindow *>(window) != nullptr;
    m_window = window;
    m_menu = nullptr;
    // Hooking comes before the window is changed in any way, so a failure here needs only the
    // hooks and two members put back before the exception goes on to the caller.
    try {
        hookAll(true);
    } catch (...) {
        if (m_window)
            hookAll(false);
        m_window = nullptr;
        m_isMdiChild = false;
        throw;
    }
    m_painterToken = iTo->lifeToken();
    m_menu = findMenu();

    // The window draws its own frame from now on.
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing a window flag hides the widget in Qt, so visibility is read beforehand and the
        // window shown again. m_addedFrameless makes Detach remove the flag only if it was added
        // here.
        const bool shown = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        m_addedFrameless = true;
        if (shown)
            window->show();
    }
    // Without tracking, Qt sends move events only while a button is down, and the frame could not
    // set cursors or follow the pointer. The old setting is kept for Detach.
    m_hadMouseTracking = window->hasMouseTracking();
    window->setMouseTracking(true);
    // The painter draws the menu now, and gives it back when it lets the window go.
    if (m_menu)
        m_menu->hide();

    // The fallback surface is as wide as the screen, or 1024 when the window has none, so that
    // DefaultNCPaint can draw a caption on it without creating a new surface for each width.
    const int screenWidth = window->screen() ? window->screen()->geometry().width() : 1024;
    m_fallback.CreateSurface(screenWidth, 4 * captionMetric(window));
    // The window keeps a guarded pointer to the token and the token keeps the painter's address.
    // Both must be in place before calcSize below, which finds the painter through them to ask for
    // its margins.
    window->setProperty(kImplementationProperty, QVariant::fromValue(QPointer<QObject>(m_painterToken)));
    m_painterToken->setProperty(kPainterAddress, QVariant::fromValue(reinterpret_cast<quintptr>(iTo)));
    m_windowActive = refreshActive();
    m_appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // The application's state change is sent to the window as an event, so it passes through the
    // message hooks and reaches the WM_ACTIVATEAPP case, which updates m_appActive.
    m_appStateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) {
                                       if (!m_window)
                                           return;
                                       NCAppStateEvent event(state == Qt::ApplicationActive);
                                       QCoreApplication::sendEvent(m_window, &event);
                                   });
    // A window that ends takes the attachment with it.
    m_destroyedConnection = connect(window, &QObject::destroyed, this, [this] { Detach(); });
    mDeclares::RegisterNCHandler(this);
    calcSize();
}

void cNCCalcSize::Detach()
{
    // May be called at any time and repeatedly: without a window only members are reset. The
    // members are cleared last, because hookAll reads m_isMdiChild and applyMargins needs
    // m_applied and m_maxMdiChild to work out what to take back.
    mDeclares::UnregisterNCHandler(this);
    disconnect(m_appStateConnection);
    disconnect(m_destroyedConnection);
    m_dragging = false;
    m_sizing = {};
    if (m_window) {
        QWidget *window = m_window;
        // Unhooked before the margins go, so the resize in applyMargins does not come back through
        // WindowProc and put margins on again.
        hookAll(false);
        // Empty margins shrink the window by exactly what m_applied added, and a layoutless
        // window's children move back up and left.
        applyMargins(QMargins());
        window->setMouseTracking(m_hadMouseTracking);
        if (m_addedFrameless) {
            const bool shown = window->isVisible();
            window->setWindowFlag(Qt::FramelessWindowHint, false);
            if (shown)
                window->show();
        }
        window->setProperty(kImplementationProperty, QVariant());
        window->unsetCursor();
        window->update();
    }
    m_fallback.ReleaseSurface();
    m_surface = QImage();
    m_window = nullptr;
    m_menu = nullptr;
    m_painterToken = nullptr;
    m_isMdiChild = false;
    m_addedFrameless = false;
    m_applied = QMargins();
    m_maxMdiChild = false;
    m_keepSize = false;
}

bool cNCCalcSize::GetImplementation(INCAreaModifier *&iTo) const
{
    // The caller's pointer is written only on success; on false it keeps its old value.
    INCAreaModifier *found = implementationOf(m_window);
    if (!found)
        return false;
    iTo = found;
    return true;
}

INCAreaModifier *cNCCalcSize::implementationOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    // The guarded pointer turns null when the token is destroyed, so the bare address stored on
    // the token is not read once the painter has ended.
    const auto token = window->property(kImplementationProperty).value<QPointer<QObject>>();
    if (!token)
        return nullptr;
    return reinterpret_cast<INCAreaModifier *>(token->property(kPainterAddress).value<quintptr>());
}

bool cNCCalcSize::RelayAltKey(qint32 vKey)
{
    INCAreaModifier *painter = nullptr;
    return GetImplementation(painter) && painter->AltKeyAccelerator(vKey);
}

qint32 cNCCalcSize::captionMetric(const QWidget *window)
{
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

qint32 cNCCalcSize::frameMetric(const QWidget *window)
{
    // At least 4 pixels, so that a style with a thinner or zero frame width still leaves a border
    // wide enough to grab.
    return qMax(4, window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
}

bool cNCCalcSize::isMaximisedMdiChild() const
{
    return m_isMdiChild && m_window && m_window->isMaximized();
}

bool cNCCalcSize::refreshActive()
{
    if (!m_window)
        return false;
    // Both tests are needed for a child: isActiveWindow is true for all children of an active main
    // window, and the WindowActive state alone can stay set while that main window is in the
    // background.
    if (m_isMdiChild)
        return m_window->windowState().testFlag(Qt::WindowActive) && m_window->isActiveWindow();
    return m_window->isActiveWindow();
}

// The margins the painter asks for (or the plain frame's), put in force.
void cNCCalcSize::calcSize()
{
    if (!m_window)
        return;
    // The old state is read before it is replaced, since only the step from maximised to restored
    // sets m_keepSize. Both flags must be current before applyMargins, which reads them.
    const bool wasMaximised = m_maxMdiChild;
    m_maxMdiChild = isMaximisedMdiChild();
    // Qt restores a child to the size it had, margins included.
    m_keepSize = wasMaximised && !m_maxMdiChild;
    // Defaults that the painter may overwrite. A frame of 4 and a caption of 22 give margins of 4
    // left, right and below, and 26 on top. A maximised child has no margins and its painter is
    // not asked.
    qint32 left = frameMetric(m_window), right = left, bottom = left;
    qint32 top = captionMetric(m_window) + bottom;
    INCAreaModifier *painter = nullptr;
    if (!m_maxMdiChild && GetImplementation(painter)) {
        painter->GetLeftMarginWidth(left);
        painter->GetTopMarginHeight(top);
        painter->GetRightMarginWidth(right);
        painter->GetBottomMarginHeight(bottom);
    }
    applyMargins(m_maxMdiChild ? QMargins() : QMargins(left, top, right, bottom));
    m_surfaceDirty = true;
}

void cNCCalcSize::applyMargins(const QMargins &want)
{
    QWidget *w = m_window;
    if (!w)
        return;
    if (m_isMdiChild) {
        // The sub-window sets contents margins for its own frame; ours replace them while skinned.
        const QMargins before = m_applied;
        // Stored before the resize because that can bring a WM_SIZE back into WindowProc, which
        // compares the contents margins with m_applied.
        m_applied = want;
        if (!m_maxMdiChild) {
            // Grows by the difference so the form keeps its room: going from none to 4, 26, 4, 4
            // adds 8 by 30. After a restore m_applied is still empty, so the full 8 by 30 would be
            // added to a size that already includes it; m_keepSize prevents that.
            if (!m_keepSize)
                w->resize(w->size() + QSize(want.left() + want.right() - before.left() - before.right(),
                                            want.top() + want.bottom() - before.top() - before.bottom()));
            w->setContentsMargins(want);
        }
        return;
    }
    // Only the change is applied, on top of contents margins the window may have had itself.
    // Asking for the same margins again therefore does nothing.
    const QMargins delta = want - m_applied;
    if (delta.isNull())
        return;
    const QSize grow(delta.left() + delta.right(), delta.top() + delta.bottom());
    w->setContentsMargins(w->contentsMargins() + delta);
    if (!w->layout()) {
        // A layout keeps clear of the contents margins by itself; without one the children are
        // moved by hand. Child windows such as dialogs have screen positions and stay where they
        // are.
        for (QObject *child : w->children()) {
            auto *cw = qobject_cast<QWidget *>(child);
            if (cw && !cw->isWindow())
                cw->move(cw->pos() + QPoint(delta.left(), delta.top()));
        }
    }
    // A fixed-size window stays fixed, at its new size.
    const QSize minimum = w->minimumSize(), maximum = w->maximumSize();
    // A null minimum means none was set and is left so. A window fixed at 200 by 100 with margins
    // 4, 26, 4, 4 gets both limits at 208 by 130, so ncIsFixed still recognises it.
    if (!minimum.isNull())
        w->setMinimumSize((minimum + grow).expandedTo(QSize(0, 0)));
    if (maximum.width() < QWIDGETSIZE_MAX && maximum.height() < QWIDGETSIZE_MAX)
        w->setMaximumSize((maximum + grow).expandedTo(QSize(0, 0)));
    w->resize(w->size() + grow);
    m_applied = want;
}

void cNCCalcSize::Redraw(QWidget *hWnd)
{
    if (!hWnd)
        return;
    if (hWnd == m_window)
        m_surfaceDirty = true;
    hWnd->update();
    const auto children = hWnd->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->update();
}

void cNCCalcSize::Display(QWidget *form)
{
    if (form)
        form->update();
    if (!m_window)
        return;
    // Sent as a message rather than calling calcSize directly, so it takes the same route through
    // the hooks as any other frame change and also marks the surface stale.
    QEvent event(WM_NCCALCSIZE);
    QCoreApplication::sendEvent(m_window, &event);
}

void cNCCalcSize::repaint()
{
    // Forces the painter to draw the whole frame afresh. A plain update on the window only copies
    // the existing surface again.
    m_surfaceDirty = true;
    if (m_window)
        m_window->update();
}

void cNCCalcSize::SysCommand(qint32 eCmd)
{
    // Posted, as the button's release is still being handled.
    QPointer<QWidget> window = m_window;
    // The guarded pointer covers a window that ends before the queued call runs, and passing this
    // as context drops the call if this object ends first.
    QMetaObject::invokeMethod(
        this,
        [window, eCmd] {
            if (!window)
                return;
            switch (eCmd) {
            case SC_CLOSE: window->close(); break;
            case SC_MAXIMIZE: window->showMaximized(); break;
            case SC_RESTORE: window->showNormal(); break;
            case SC_MINIMIZE: window->showMinimized(); break;
            default: break;
            }
        },
        Qt::QueuedConnection);
}

void cNCCalcSize::TitleBarMouseDown()
{
    if (!m_window)
        return;
    // For a workspace child, window() is the main window, so a system move would drag the wrong
    // one. Children, and platforms where startSystemMove returns false, use dragWindow instead.
    QWindow *handle = m_window->window()->windowHandle();
    if (!m_isMdiChild && handle && handle->startSystemMove())
        return;
    dragWindow(QCursor::pos(), QGuiApplication::mouseButtons());
}

// Follows the pointer until the left button is released; the window itself moves, no outline.
void cNCCalcSize::dragWindow(QPoint globalPos, Qt::MouseButtons buttons)
{
    // Only records the starting point; the moving is done in the WM_NCHITTEST case. A maximised
    // window or a button already released leaves the drag off.
    m_dragging = false;
    if (!m_window || !buttons.testFlag(Qt::LeftButton) || m_window->isMaximized())
        return;
    m_dragging = true;
    m_dragStartGlobal = globalPos;
    m_dragStartPos = m_window->pos();
}

// Sizes the window from the edges pressed until the left button is released, as the window
// system's own sizing does for a top-level window: the opposite edges stay put.
void cNCCalcSize::sizeWindow(Qt::Edges edges, QPoint globalPos, Qt::MouseButtons buttons)
{
    m_sizing = {};
    if (!m_window || !edges || !buttons.testFlag(Qt::LeftButton) || m_window->isMaximized()
        || m_window->isMinimized() || !ncIsResizable(m_window))
        return;
    // The start geometry is kept so that sizeTo can work out each step from it instead of from the
    // previous step.
    m_sizing = edges;
    m_sizeStartGlobal = globalPos;
    m_sizeStartGeometry = m_window->geometry();
}

QSize cNCCalcSize::minimumTrackSize() const
{
    if (!m_window)
        return {};
    const QSize frame(m_applied.left() + m_applied.right(), m_applied.top() + m_applied.bottom());
    // Never smaller than the frame with room in the caption for the system box and three buttons.
    QSize least = frame + QSize(4 * captionMetric(m_window), 0);
    // A child of the workspace: the form in it decides (the sub-window's own hint is for the
    // frame that ours replaces).
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(m_window.data())) {
        least = least.expandedTo(sub->minimumSize());
        if (sub->widget())
            least = least.expandedTo(ncLeastSizeOf(sub->widget()) + frame);
        return least;
    }
    // No frame is added for a top-level window: applyMargins has already put it into a minimum
    // size that was set, and a layout's minimum counts the contents margins.
    return least.expandedTo(ncLeastSizeOf(m_window));
}

QSize cNCCalcSize::maximumTrackSize() const
{
    if (!m_window)
        return {};
    QSize most = m_window->maximumSize();
    // A limit on the form limits the sub-window too, with the frame added. Width and height are
    // treated apart, as a form may be limited in one direction only.
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(m_window.data()); sub && sub->widget()) {
        const QSize inner = sub->widget()->maximumSize();
        const QSize frame(m_applied.left() + m_applied.right(), m_applied.top() + m_applied.bottom());
        if (inner.width() < QWIDGETSIZE_MAX)
            most.setWidth(qMin(most.width(), inner.width() + frame.width()));
        if (inner.height() < QWIDGETSIZE_MAX)
            most.setHeight(qMin(most.height(), inner.height() + frame.height()));
    }
    return most;
}

void cNCCalcSize::sizeTo(QPoint globalPos)
{
    const QPoint d = globalPos - m_sizeStartGlobal;
    const QSize least = minimumTrackSize();
    // The minimum wins when the limits conflict, which also keeps the lower bound given to qBound
    // from exceeding the upper one.
    const QSize most = maximumTrackSize().expandedTo(least);
    QRect g = m_sizeStartGeometry;
    // The width is bounded first and the left edge derived from it, so the right edge stays put.
    // From left 100 and width 300, a pull of 50 to the right gives width 250 and left 150; with a
    // least width of 280 the left edge stops at 120.
    if (m_sizing.testFlag(Qt::LeftEdge))
        g.setLeft(g.right() + 1 - qBound(least.width(), g.width() - d.x(), most.width()));
    else if (m_sizing.testFlag(Qt::RightEdge))
        g.setWidth(qBound(least.width(), g.width() + d.x(), most.width()));
    if (m_sizing.testFlag(Qt::TopEdge))
        g.setTop(g.bottom() + 1 - qBound(least.height(), g.height() - d.y(), most.height()));
    else if (m_sizing.testFlag(Qt::BottomEdge))
        g.setHeight(qBound(least.height(), g.height() + d.y(), most.height()));
    if (g != m_window->geometry())
        m_window->setGeometry(g);
}

bool cNCCalcSize::inBand(QPoint p) const
{
    if (!m_window || m_maxMdiChild)
        return false;
    const QRect all = m_window->rect();
    // The band is what m_applied cuts off the window's rectangle. A maximised child has no band,
    // so its mouse input is left to Qt.
    return all.contains(p) && !all.marginsRemoved(m_applied).contains(p);
}

qint32 cNCCalcSize::HitTestFrame(QPoint windowPoint) const
{
    INCAreaModifier *painter = nullptr;
    if (!m_window || !GetImplementation(painter))
        return HTNOWHERE;
    const int x = windowPoint.x(), y = windowPoint.y();
    const int W = m_window->width(), H = m_window->height();
    const int L = m_applied.left(), T = m_applied.top(), R = m_applied.right(), B = m_applied.bottom();
    // HTCLIENT stands unless a case below applies, so the border of a fixed window is not reported
    // as a sizing edge.
    qint32 code = HTCLIENT;
    if (x >= 0 && y >= 0 && x < W && y < H) {
        // Corners are tested within the side strips. With margins of 4 and a width of 300, the
        // point (2, 3) is HTTOPLEFT, (2, 100) on a taller window is HTLEFT and (150, 2) is HTTOP.
        if (ncIsResizable(m_window)) {
            // The top sizing band is as thick as the bottom one.
            if (x <= L)
                code = y <= B ? HTTOPLEFT : (y >= H - B ? HTBOTTOMLEFT : HTLEFT);
            else if (x >= W - R)
                code = y <= B ? HTTOPRIGHT : (y >= H - B ? HTBOTTOMRIGHT : HTRIGHT);
            else if (y <= B)
                code = HTTOP;
            else if (y >= H - B)
                code = HTBOTTOM;
        }
        // Below the caption the top margin holds the menu bar, which takes client mouse input.
        if (x > L && x < W - R && y > B && y <= T) {
            // With margins 4, 46, 4, 4 and a caption of 22, rows 5 to 26 are caption, of which
            // columns 5 to 22 are the system menu. Rows 27 to 46 stay HTCLIENT for the menu.
            const int caption = captionMetric(m_window);
            if (y <= B + caption)
                code = x <= caption ? HTSYSMENU : HTCAPTION;
        }
    }
    // The painter is asked last, with the code found so far. Nothing above yields HTMENU, which
    // the callers turn into HTCLIENT.
    painter->HitTest(x, y, code);
    return code;
}

void cNCCalcSize::setCursorFor(qint32 code)
{
    switch (code) {
    case HTLEFT:
    case HTRIGHT: m_window->setCursor(Qt::SizeHorCursor); break;
    case HTTOP:
    case HTBOTTOM: m_window->setCursor(Qt::SizeVerCursor); break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: m_window->setCursor(Qt::SizeFDiagCursor); break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: m_window->setCursor(Qt::SizeBDiagCursor); break;
    default: m_window->unsetCursor(); break;
    }
}

void cNCCalcSize::ensureSurface()
{
    if (m_window && m_surface.size() != m_window->size()) {
        // A new QImage has undefined pixels, so it is marked stale to have ncPaint fill and redraw
        // it.
        m_surface = QImage(m_window->size(), QImage::Format_RGB32);
        m_surfaceDirty = true;
    }
}

bool cNCCalcSize::mousePress(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // False hands the press on to the window's former handling; true ends it here.
    if (event->button() != Qt::LeftButton || !inBand(at))
        return false;
    const qint32 code = HitTestFrame(at);
    m_lastHit = code == HTMENU ? HTCLIENT : code;
    if (m_lastHit == HTCLIENT)
        return m_isMdiChild; // the menu band: the window's own input (a workspace child has none there)
    // The painter draws straight onto the surface below, so it must match the window's present
    // size even if no paint has come since a resize.
    ensureSurface();
    INCAreaModifier *painter = nullptr;
    if (GetImplementation(painter)) {
        if (m_lastHit == HTCAPTION) {
            if (!m_window->isActiveWindow())
                m_window->activateWindow();
            QWindow *handle = m_window->window()->windowHandle();
            if (m_isMdiChild || !handle || !handle->startSystemMove())
                dragWindow(event->globalPosition().toPoint(), event->buttons());
            return true;
        }
        bool handled = false;
        {
            // The inner block ends this QPainter before anything else may open one on the same
            // image.
            QPainter dc(&m_surface);
            painter->NCMouseDown(at.x(), at.y(), handled, dc, 0, 0, m_window->width(), m_window->height());
        }
        // Copies what the painter just drew, such as a pressed button. repaint() would mark the
        // surface stale and have it all drawn again by NCPaint, so it is used only when the
        // painter did not handle the press.
        m_window->update();
        if (handled)
            return true;
    }
    // The sizing border: the window system sizes a top-level window where it can; a child of the
    // workspace, or a window the system will not size, follows the pointer itself.
    const Qt::Edges edges = ncEdgesOf(code);
    if (edges && ncIsResizable(m_window) && !m_window->isMaximized()) {
        QWindow *handle = m_window->window()->windowHandle();
        if (m_isMdiChild || !handle || !handle->startSystemResize(edges))
            sizeWindow(edges, event->globalPosition().toPoint(), event->buttons());
    }
    repaint();
    return true;
}

bool cNCCalcSize::mouseRelease(QMouseEvent *event)
{
    if (m_dragging || m_sizing) {
        // The last pointer position is applied before m_sizing is cleared, since sizeTo reads the
        // edges from it.
        if (m_sizing && event->button() == Qt::LeftButton)
            sizeTo(event->globalPosition().toPoint());
        m_dragging = false;
        m_sizing = {};
        return true;
    }
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !inBand(at))
        return false;
    ensureSurface();
    INCAreaModifier *painter = nullptr;
    if (GetImplementation(painter)) {
        {
            QPainter dc(&m_surface);
            bool handled = false;
            painter->NCMouseDown(at.x(), at.y(), handled, dc, 0, 0, m_window->width(), m_window->height());
            painter->NCMouseUp(at.x(), at.y(), dc, 0, 0, m_window->width(), m_window->height());
        }
        m_window->update();
    }
    return true;
}

void cNCCalcSize::ncPaint()
{
    if (!m_window || !m_window->isVisible() || m_maxMdiChild)
        return;
    // The surface covers the whole window, client area included, but is refilled only when stale.
    // Ordinary repaints of the window just copy it.
    ensureSurface();
    if (m_surfaceDirty) {
        m_surface.fill(m_window->palette().color(QPalette::Window));
        QPainter dc(&m_surface);
        INCAreaModifier *painter = nullptr;
        if (GetImplementation(painter))
            painter->NCPaint(dc, 0, 0, m_window->width(), m_window->height());
        else
            DefaultNCPaint(dc, 0, 0, m_window->width(), m_window->height());
        m_surfaceDirty = false;
    }
    // Only the band: the client area is the window's own.
    QPainter p(m_window);
    const QRect all = m_window->rect();
    const QRect client = all.marginsRemoved(m_applied);
    QRegion band = QRegion(all).subtracted(QRegion(client));
    p.setClipRegion(band);
    p.drawImage(0, 0, m_surface);
}

void cNCCalcSize::DefaultNCPaint(QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight, qint32 lBottom)
{
    if (!m_window)
        return;
    // The right and bottom arguments are exclusive, hence the minus 1. In a window 300 wide with a
    // right margin of 4, the strip below starts at 299 - 4 + 1 = 296 and covers columns 296 to
    // 299.
    const QRect all(QPoint(lLeft, lTop), QPoint(lRight - 1, lBottom - 1));
    const QPalette &pal = m_window->palette();
    const bool active = m_windowActive;
    const QColor border = pal.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Mid);
    const int L = m_applied.left(), T = m_applied.top(), R = m_applied.right(), B = m_applied.bottom();
    hDC.fillRect(QRect(all.left(), all.top(), L, all.height()), border);
    hDC.fillRect(QRect(all.right() - R + 1, all.top(), R, all.height()), border);
    hDC.fillRect(QRect(all.left(), all.bottom() - B + 1, all.width(), B), border);
    hDC.fillRect(QRect(all.left(), all.top(), all.width(), B), border);

    // Caption with icon, title and the three buttons, drawn first on the fallback surface.
    const int caption = qMax(1, T - B);
    const QRect captionRect(0, 0, qMax(1, all.width() - L - R), caption);
    if (QImage *surface = m_fallback.hDC()) {
        QPainter mem(surface);
        QStyleOptionTitleBar opt;
        opt.initFrom(m_window);
        opt.rect = captionRect;
        opt.text = m_window->windowTitle();
        opt.icon = m_window->windowIcon();
        opt.titleBarFlags = m_window->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowTitleHint;
        opt.titleBarState = int(m_window->windowState()) | (active ? int(Qt::WindowActive) : 0);
        opt.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | QStyle::SC_TitleBarCloseButton
                          | (m_window->isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton)
                          | QStyle::SC_TitleBarMinButton;
        if (active)
            opt.state |= QStyle::State_Active;
        mem.fillRect(captionRect, pal.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        m_window->style()->drawComplexControl(QStyle::CC_TitleBar, &opt, &mem, m_window);
        // Painting on the surface must end before the surface is itself drawn as an image.
        mem.end();
        hDC.drawImage(QPoint(L, B), *surface, captionRect);
    }
    qDrawShadePanel(&hDC, all, pal, false, 1);
}

qint32 cNCCalcSize::WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
{
    if (!m_window || hWnd != m_window)
        return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
    INCAreaModifier *painter = nullptr;
    switch (int(iMsg)) {
    case WM_NCCALCSIZE:
        calcSize();
        repaint();
        return 0;
    case WM_NCPAINT:
        ncPaint();
        return 0;
    case WM_NCACTIVATE:
        m_windowActive = refreshActive();
        repaint();
        return 0;
    case WM_ACTIVATEAPP:
        m_appActive = static_cast<NCAppStateEvent *>(event)->active();
        return 0;
    case WM_SETTEXT: {
        // The former handling runs first, so the frame is redrawn after the window has dealt with
        // the new title.
        const qint32 result = MSubclass::CallOldWindowProc(hWnd, iMsg, event);
        repaint();
        return result;
    }
    case WM_STYLECHANGED: {
        // Maximising or restoring an MDI child gives the frame back to Qt or takes it again.
        const qint32 result = MSubclass::CallOldWindowProc(hWnd, iMsg, event);
        if (m_isMdiChild)
            calcSize();
        m_windowActive = refreshActive();
        repaint();
        return result;
    }
    case WM_SIZE: {
        const qint32 result = MSubclass::CallOldWindowProc(hWnd, iMsg, event);
        // Catches a maximise or restore that shows up first as a size change. Otherwise only
        // margins that Qt has replaced are put back, without another resize. calcSize updates
        // m_maxMdiChild before it resizes, so a nested WM_SIZE does not enter this branch again.
        if (m_isMdiChild && isMaximisedMdiChild() != m_maxMdiChild)
            calcSize();
        else if (m_isMdiChild && !m_maxMdiChild && m_window->contentsMargins() != m_applied)
            m_window->setContentsMargins(m_applied);
        repaint();
        return result;
    }
    case WM_NCHITTEST: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A sizing or move in progress comes before hit testing, as the pointer may be far outside
        // the band. If the left button is no longer down, the release went elsewhere; the state is
        // dropped and the event handled as a normal move.
        if (m_sizing) {
            if (!mouse->buttons().testFlag(Qt::LeftButton)) {
                m_sizing = {};
            } else {
                sizeTo(mouse->globalPosition().toPoint());
                return 0;
            }
        }
        if (m_dragging) {
            if (!mouse->buttons().testFlag(Qt::LeftButton)) {
                m_dragging = false;
            } else {
                // Only the pointer's travel is used, so screen coordinates also serve a child
                // whose position is relative to the workspace. Pressed at (150, 90) and now at
                // (170, 95), a window from (100, 80) goes to (120, 85).
                m_window->move(m_dragStartPos + (mouse->globalPosition().toPoint() - m_dragStartGlobal));
                return 0;
            }
        }
        const QPoint at = mouse->position().toPoint();
        if (inBand(at) && GetImplementation(painter)) {
            const qint32 code = HitTestFrame(at);
            m_lastHit = code == HTMENU ? HTCLIENT : code;
            setCursorFor(m_lastHit);
            m_window->update(QRect(0, 0, m_window->width(), m_applied.top())); // buttons the painter redrew
            // The band of a workspace child is ours alone: the sub-window's own frame handling
            // (its sizing cursors, moving and sizing) must not act under the skin.
            if (m_lastHit != HTCLIENT || m_isMdiChild)
                return 0;
        } else if (m_window->testAttribute(Qt::WA_SetCursor)) {
            // Takes back a sizing cursor once the pointer leaves the band; otherwise it would
            // remain over the client area.
            m_window->unsetCursor();
        }
        return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
    }
    case WM_NCLBUTTONDOWN:
        if (mousePress(static_cast<QMouseEvent *>(event)))
            return 0;
        return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
    case WM_NCLBUTTONUP:
        mouseRelease(static_cast<QMouseEvent *>(event));
        return 0;
    case WM_NCLBUTTONDBLCLK: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (!inBand(at) || mouse->button() != Qt::LeftButton)
            return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
        // A fixed window does not react to a double click on its caption. SC_RESTORE arises only
        // for a top-level window, as a maximised child has no band and was passed on above.
        if (HitTestFrame(at) == HTCAPTION && ncIsResizable(m_window))
            SysCommand(m_window->isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
        repaint();
        return 0;
    }
    case WM_INITMENUPOPUP:
        // The surface is marked stale before the painter is told about the popup, so the next
        // paint shows the frame in its new state.
        repaint();
        if (GetImplementation(painter))
            painter->InitMenuPopup(static_cast<NCMenuEvent *>(event)->menu(), 0);
        return 0;
    case WM_ENTERMENULOOP:
        repaint();
        return 0;
    case WM_EXITMENULOOP:
        repaint();
        if (GetImplementation(painter))
            painter->ExitMenuLoop();
        return 0;
    default:
        return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
    }
}
