#pragma once

#include "controls/INCAreaModifier.h"
#include "controls/ISubclass.h"
#include "controls/QvForm_global.h"
#include "controls/cMemDC.h"

#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMdiSubWindow;
class QMenuBar;
class QPainter;
class QWidget;

// Gives one top-level window, or one MDI child window, a non-client area drawn by a painter.
//
// The window becomes frameless and the layer reserves a band of margins around its client area:
// the window grows by the margins and its children move by them (a window with a layout gets them
// as contents margins), so the client layout is unchanged; detaching takes all of it back. The
// band is painted after the window's own painting onto a kept surface of the window (what a mouse
// handler draws there stays until the next full frame paint), and mouse input in the band becomes
// moving, sizing, caption double clicks and the painter's button handling. A maximised MDI child
// keeps Qt's own frame. The window's QMenuBar is hidden while attached; the painter draws the menu.
//
// The window holds the property "NCImplementation" while attached: a guarded reference to the
// painter's life token, read back by GetImplementation.
class QVFORM_EXPORT cNCCalcSize : public QObject, public ISubclass
{
public:
    cNCCalcSize();
    ~cNCCalcSize() override;

    // The response is fixed per message (the window's own handling first for painting, activation
    // and button release); a value set from outside is kept but not used.
    qint32 MsgResponse() const override;
    void setMsgResponse(qint32 response) override;
    qint32 WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event) override;

    // Repaints the whole window, frame included.
    void Redraw(QWidget *hWnd);
    // Refreshes the form and takes the margins afresh, repainting the frame.
    void Display(QWidget *form);
    bool WindowActive() const { return m_windowActive; }
    bool AppActive() const { return m_appActive; }
    // Moves the window with the pointer: the window system's move where it offers one, else
    // DragWindow.
    void TitleBarMouseDown();
    // Posts a window command (NCSysCommand) to the window.
    void SysCommand(qint32 eCmd);
    void Attach(INCAreaModifier *iTo);
    QMenuBar *hMenu() const { return m_menu; }
    void Detach();
    void DefaultNCPaint(QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight, qint32 lBottom);
    // The painter of the window (read from its property); false when it has none.
    bool GetImplementation(INCAreaModifier *&iTo) const;

    // Asks the painter to use an Alt+key combination.
    bool RelayAltKey(qint32 vKey);

    // The frame's hit-test code at a point in window coordinates (HTNOWHERE without painter).
    qint32 HitTestFrame(QPoint windowPoint) const;

    // The window being served (the MDI sub-window for an MDI child), and the margins in force.
    QWidget *window() const { return m_window; }
    QMargins margins() const { return m_applied; }
    // The window's non-client surface: what a painter draws outside NCPaint shows at the next
    // paint. Null before the first paint.
    QImage *surface() { return m_surface.isNull() ? nullptr : &m_surface; }
    bool isMdiChild() const { return m_isMdiChild; }
    bool isMaximisedMdiChild() const;

    // The system metrics the plain frame and the hit test use: caption height and frame width.
    static qint32 captionMetric(const QWidget *window);
    static qint32 frameMetric(const QWidget *window);

    // Painter and properties by window, for the keyboard hook and callers that have only the window.
    static INCAreaModifier *implementationOf(const QWidget *window);

private:
    void calcSize();
    void applyMargins(const QMargins &want);
    void ncPaint();
    void ensureSurface();
    void repaint();
    bool inBand(QPoint windowPoint) const;
    void setCursorFor(qint32 code);
    bool mousePress(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    void dragWindow(QPoint globalPos, Qt::MouseButtons buttons);
    void sizeWindow(Qt::Edges edges, QPoint globalPos, Qt::MouseButtons buttons);
    void sizeTo(QPoint globalPos);
    QSize minimumTrackSize() const;
    QSize maximumTrackSize() const;
    bool refreshActive();
    QWidget *resolveWindow(QWidget *form) const;
    QMenuBar *findMenu() const;
    void hookAll(bool attach);

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menu;
    QPointer<QObject> m_painterToken;
    bool m_isMdiChild = false;
    bool m_windowActive = false;
    bool m_appActive = true;
    bool m_maxMdiChild = false;
    bool m_keepSize = false;
    bool m_addedFrameless = false;
    bool m_hadMouseTracking = false;
    QMargins m_applied;
    qint32 m_lastHit = HTNOWHERE;
    qint32 m_response = ResponseConsume;
    cMemDC m_fallback;       // the plain frame's caption is drawn here first
    QImage m_surface;        // the window's non-client picture
    bool m_surfaceDirty = true;
    bool m_dragging = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartPos;
    Qt::Edges m_sizing;          // the edges being dragged; none while not sizing
    QPoint m_sizeStartGlobal;
    QRect m_sizeStartGeometry;
    QMetaObject::Connection m_appStateConnection;
    QMetaObject::Connection m_destroyedConnection;
};
